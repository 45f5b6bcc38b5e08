package com.sinkhole.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The Java face of a native proxy: implements any callback interface whose methods take one int,
 * and hands every such call to the native proxy whose handle it holds. Looked up by name from
 * native code (sk::JniBridge); a shrinker must keep it and its native methods.
 */
public final class NativeProxyHandler implements InvocationHandler {
  // Owned from the moment the proxy exists; 0 before. Read on the SDK's threads and the
  // finalizer's.
  private volatile long handle;

  private NativeProxyHandler() {}

  /** A new object implementing {@code callbackInterface}; it owns {@code handle} once returned. */
  static Object create(Class<?> callbackInterface, long handle) {
    NativeProxyHandler handler = new NativeProxyHandler();
    Object proxy = Proxy.newProxyInstance(
        callbackInterface.getClassLoader(), new Class<?>[] {callbackInterface}, handler);
    handler.handle = handle;
    return proxy;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        default:
          return "NativeProxy@" + Long.toHexString(handle);
      }
    }
    if (args == null || args.length != 1 || !(args[0] instanceof Integer)) {
      throw new UnsupportedOperationException(method + " does not take one int");
    }
    onResult(handle, (Integer) args[0]);
    return null;
  }

  // Cleaner would do, but Android has it only from API 33 on.
  @SuppressWarnings("deprecation")
  @Override
  protected void finalize() {
    long owned = handle;
    handle = 0;
    if (owned != 0) release(owned);
  }

  // Instance methods, not static: the handler then stays reachable (and unfinalized) while the
  // native side still uses its handle.
  private native void onResult(long handle, int value);

  private native void release(long handle);
}
