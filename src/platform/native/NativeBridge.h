#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace sk {

// The game's side of a callback object handed to native code. The native side may call
// OnResult on any thread, any number of times, for as long as it keeps the proxy.
class NativeProxy {
 public:
  virtual ~NativeProxy() = default;
  virtual void OnResult(std::int32_t value) = 0;
};

// One native class with static methods, called by name. Calls are made on the main thread and
// return at once; results come back later through the proxy, on whatever thread the native side
// likes. The bridge shares ownership of each proxy until it is done with it; the caller need
// keep none.
//
// Desktop builds install a stand-in; an Android build installs the JNI one (jni/JniBridge.h).
class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  // The static method `method` with `proxy` as its one argument.
  virtual void CallStatic(std::string_view method, std::shared_ptr<NativeProxy> proxy) = 0;
  // The static method `method` with no argument.
  virtual void CallStatic(std::string_view method) = 0;
};

}  // namespace sk
