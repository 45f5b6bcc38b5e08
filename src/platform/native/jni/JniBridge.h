#pragma once

#include <jni.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/native/NativeBridge.h"

namespace sk {

// The native bridge over JNI: one Java class with static methods, called by name. Each proxy is
// handed over as a Java object implementing the callback interface (made by the game's own
// com.sinkhole.bridge.NativeProxyHandler, which must be on the class path); its calls reach the
// proxy's OnResult on the Java thread that made them, and the Java garbage collector releases the
// proxy once the Java side has dropped it. A Java exception thrown by a call is logged, and the
// game goes on. Main thread only (attached to the VM on first use if it is not already).
class JniBridge : public NativeBridge {
 public:
  static constexpr std::string_view kHandlerClass = "com.sinkhole.bridge.NativeProxyHandler";

  // Looks the classes up once (names dotted or slashed). Must run on a thread whose class loader
  // sees them (on Android: one Java started, not a thread attached from native code). Null, with
  // the reason logged, if one is missing.
  static std::unique_ptr<JniBridge> Create(JavaVM* vm, std::string_view bridgeClass,
                                           std::string_view callbackInterface);
  ~JniBridge() override;
  JniBridge(const JniBridge&) = delete;
  JniBridge& operator=(const JniBridge&) = delete;

  void CallStatic(std::string_view method, std::shared_ptr<NativeProxy> proxy) override;
  void CallStatic(std::string_view method) override;

  // Any thread: proxies handed to Java and not yet released by its collector, of every bridge.
  // One that only grows names an SDK that keeps its callbacks.
  static std::size_t ProxiesHeldByJava();

 private:
  JniBridge(JavaVM* vm, std::string bridgeClass, std::string callbackInterface);
  bool LookUp(JNIEnv* env);
  JNIEnv* Env() const;
  jmethodID StaticMethod(JNIEnv* env, std::string_view method, const std::string& signature);
  // Logs and clears a pending Java exception; false if there was none.
  bool Failed(JNIEnv* env, std::string_view what);

  JavaVM* vm_;
  std::string bridgeName_;
  std::string callbackName_;
  std::string callbackSignature_;  // "(L<interface>;)V"
  jclass bridge_ = nullptr;        // global references, for the life of the bridge
  jclass callback_ = nullptr;
  jclass handler_ = nullptr;
  jclass throwable_ = nullptr;
  jmethodID create_ = nullptr;
  jmethodID toString_ = nullptr;
  std::unordered_map<std::string, jmethodID> methods_;  // by name and signature
};

}  // namespace sk
