/*
 * Calls static Java methods by name and brings their results back to game proxies. Create resolves
 * the classes and registers the two native callbacks before a bridge is handed out. A call with a
 * proxy wraps it in a heap handle, has the Java handler class build an object around that handle,
 * and passes the object to the method. Java then calls OnResult with the handle and finally
 * Release, which frees it. Each JNI step that can throw is followed by Failed, which logs and
 * clears the exception.
 */
#include "platform/native/jni/JniBridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <iostream>
#include <utility>

#include "platform/core/Log.h"

namespace sk {
namespace {

std::string Slashed(std::string_view name) {
  std::string slashed(name);
  // JNI names classes with slashes: a.b.C becomes a/b/C.
  std::replace(slashed.begin(), slashed.end(), '.', '/');
  return slashed;
}

// What a Java proxy holds: the game's proxy, owned until Java releases it.
using ProxyHandle = std::shared_ptr<NativeProxy>;

std::atomic<std::size_t> proxiesHeld{0};

ProxyHandle& FromHandle(jlong handle) { return *reinterpret_cast<ProxyHandle*>(static_cast<std::intptr_t>(handle)); }

jlong NewHandle(std::shared_ptr<NativeProxy> proxy) {
  ++proxiesHeld;
  // The handle is the address of a heap-allocated shared_ptr, which holds one share of the proxy.
  // Each handle must reach DeleteHandle exactly once: never leaks the proxy, twice frees it again.
  return static_cast<jlong>(reinterpret_cast<std::intptr_t>(new ProxyHandle(std::move(proxy))));
}

void DeleteHandle(jlong handle) {
  delete &FromHandle(handle);
  --proxiesHeld;
}

// Runs on the Java thread that called the callback interface. Nothing may unwind into the VM, and
// the engine's log is the main thread's, so a failure here can only be written out.
void JNICALL OnResult(JNIEnv*, jobject, jlong handle, jint value) {
  try {
    FromHandle(handle)->OnResult(value);
  } catch (const std::exception& error) {
    std::cerr << "JniBridge: a proxy's result " << value << " failed: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "JniBridge: a proxy's result " << value << " failed" << std::endl;
  }
}

// The finalizer thread, once the Java side has dropped the proxy.
void JNICALL Release(JNIEnv*, jobject, jlong handle) { DeleteHandle(handle); }

// A thread the bridge attached stays attached until it ends.
struct AttachedThread {
  JavaVM* vm;
  ~AttachedThread() { vm->DetachCurrentThread(); }
};

}  // namespace

// The signature is built from callbackName_, so that member must be declared before
// callbackSignature_. For a/b/Callback it is (La/b/Callback;)V, a method taking the callback and
// returning nothing.
JniBridge::JniBridge(JavaVM* vm, std::string bridgeClass, std::string callbackInterface)
    : vm_(vm),
      bridgeName_(std::move(bridgeClass)),
      callbackName_(std::move(callbackInterface)),
      callbackSignature_("(L" + callbackName_ + ";)V") {}

std::unique_ptr<JniBridge> JniBridge::Create(JavaVM* vm, std::string_view bridgeClass,
                                             std::string_view callbackInterface) {
  std::unique_ptr<JniBridge> bridge(new JniBridge(vm, Slashed(bridgeClass), Slashed(callbackInterface)));
  JNIEnv* env = bridge->Env();
  // When a lookup fails, the bridge's destructor drops the global references made so far.
  if (!env || !bridge->LookUp(env)) return nullptr;
  return bridge;
}

bool JniBridge::LookUp(JNIEnv* env) {
  // Most JNI calls are not allowed while an exception is pending, so an earlier one is logged and
  // cleared first.
  Failed(env, "an exception was pending before the class lookup");
  // FindClass gives a local reference, valid only on this thread and for a limited time. The
  // global one can be kept in a member and keeps the class loaded, which its method ids depend on.
  auto global = [&](const std::string& name, jclass& into) {
    jclass local = env->FindClass(name.c_str());
    if (Failed(env, "no class " + name) || !local) return false;
    into = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return into != nullptr;
  };
  // Throwable comes first so that Failed can describe errors from the lookups after it.
  if (!global("java/lang/Throwable", throwable_)) return false;
  toString_ = env->GetMethodID(throwable_, "toString", "()Ljava/lang/String;");
  if (!global(bridgeName_, bridge_) || !global(callbackName_, callback_) || !global(Slashed(kHandlerClass), handler_))
    return false;
  create_ = env->GetStaticMethodID(handler_, "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
  if (Failed(env, "no proxy factory in " + Slashed(kHandlerClass))) return false;
  const JNINativeMethod natives[] = {
      {const_cast<char*>("onResult"), const_cast<char*>("(JI)V"), reinterpret_cast<void*>(&OnResult)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
  };
  env->RegisterNatives(handler_, natives, 2);
  return !Failed(env, "the proxy's native methods could not be registered");
}

JniBridge::~JniBridge() {
  JNIEnv* env = Env();
  if (!env) return;
  for (jclass global : {bridge_, callback_, handler_, throwable_})
    if (global) env->DeleteGlobalRef(global);
}

JNIEnv* JniBridge::Env() const {
  JNIEnv* env = nullptr;
  const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    // Constructed only on a thread attached just above, so threads that already belonged to the VM
    // are not detached. Its destructor runs when the thread ends.
    thread_local AttachedThread attached{vm_};
    return env;
  }
  Log::Error("JniBridge: this thread cannot reach the Java VM; nothing is called");
  return nullptr;
}

bool JniBridge::Failed(JNIEnv* env, std::string_view what) {
  if (!env->ExceptionCheck()) return false;
  jthrowable error = env->ExceptionOccurred();
  // Must be cleared before toString is called below. If toString throws as well, that exception is
  // cleared too and the generic text stays.
  env->ExceptionClear();
  std::string text = "an exception";
  if (error && toString_) {
    auto described = static_cast<jstring>(env->CallObjectMethod(error, toString_));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (described) {
      if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(described, chars);
      }
      env->DeleteLocalRef(described);
    }
  }
  if (error) env->DeleteLocalRef(error);
  Log::Error("JniBridge: " + std::string(what) + ": " + text);
  return true;
}

jmethodID JniBridge::StaticMethod(JNIEnv* env, std::string_view method, const std::string& signature) {
  // Name and signature together form the key, so a method's overloads with and without a callback
  // get separate entries. A failed lookup is not stored and is tried again on the next call.
  std::string key = std::string(method) + signature;
  if (auto found = methods_.find(key); found != methods_.end()) return found->second;
  jmethodID id = env->GetStaticMethodID(bridge_, std::string(method).c_str(), signature.c_str());
  if (Failed(env, "no static method " + bridgeName_ + "." + std::string(method) + signature) || !id) return nullptr;
  methods_.emplace(std::move(key), id);
  return id;
}

void JniBridge::CallStatic(std::string_view method, std::shared_ptr<NativeProxy> proxy) {
  JNIEnv* env = Env();
  if (!env) return;
  Failed(env, "an exception was pending before " + std::string(method));
  jmethodID id = StaticMethod(env, method, callbackSignature_);
  if (!id) return;
  // Made only after the method is known to exist, so the early returns above have no handle to
  // free.
  const jlong handle = NewHandle(std::move(proxy));
  jobject javaProxy = env->CallStaticObjectMethod(handler_, create_, callback_, handle);
  if (Failed(env, "the proxy for " + std::string(method) + " could not be made") || !javaProxy) {
    DeleteHandle(handle);  // no Java object owns it
    return;
  }
  env->CallStaticVoidMethod(bridge_, id, javaProxy);
  // The handle is not deleted here even if the method threw: the Java object owns it now and frees
  // it through Release.
  Failed(env, bridgeName_ + "." + std::string(method) + " threw");
  // On a natively attached thread, local references would otherwise pile up until it detaches.
  env->DeleteLocalRef(javaProxy);
}

void JniBridge::CallStatic(std::string_view method) {
  JNIEnv* env = Env();
  if (!env) return;
  Failed(env, "an exception was pending before " + std::string(method));
  jmethodID id = StaticMethod(env, method, "()V");
  if (!id) return;
  env->CallStaticVoidMethod(bridge_, id);
  Failed(env, bridgeName_ + "." + std::string(method) + " threw");
}

// One count for the whole process, shared by all bridges. It falls when Java releases a proxy,
// which may be long after the call that passed it.
std::size_t JniBridge::ProxiesHeldByJava() { return proxiesHeld; }

}  // namespace sk
