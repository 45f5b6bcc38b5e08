#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/native/MainThreadQueue.h"
#include "platform/native/NativeBridge.h"
#include "services/AdState.h"

namespace Vx {

using AdCallback = std::function<void(AdState)>;

// The proxy handed to the SDK with a request: it stands for the Java callback interface and
// passes each result to the game's callback. One per request; the SDK owns it.
class NativeCallback : public sk::NativeProxy {
 public:
  static constexpr std::string_view kInterface = "com.vx.Interface.NativeCallback";
  static constexpr std::string_view kResultLine = ">>>>>>>>>>>>>>>>>>";

  // Results are handed to the main thread through `mainThread`; an empty poster drops them.
  explicit NativeCallback(sk::MainThreadPoster mainThread);

  // Any thread. An empty callback makes the proxy ignore results again. The callback may be
  // destroyed on the SDK's thread, so it should capture handles, not own scene state.
  void setListener(AdCallback callback);

  // Any thread (the SDK calls it on its own). Without a callback: nothing at all. Otherwise, on
  // the main thread at its next drain: the callback for the values 0 to 4, then the line
  // ">>>>>>>>>>>>>>>>>>" followed by the value on the standard output, also for other values.
  // SUCC reaches the callback once per proxy: a repeated SUCC is only logged, since every caller
  // grants its reward on SUCC.
  void onResult(std::int32_t adState);

  void OnResult(std::int32_t value) override { onResult(value); }

 private:
  std::mutex mutex_;
  // Shared with the queued deliveries, so that a result need not copy the callback.
  std::shared_ptr<const AdCallback> callbackAction;
  bool succSeen_ = false;
  sk::MainThreadPoster mainThread_;
};

}  // namespace Vx
