#include "services/NativeCallback.h"

#include <iostream>

namespace Vx {

NativeCallback::NativeCallback(sk::MainThreadPoster mainThread) : mainThread_(std::move(mainThread)) {}

void NativeCallback::setListener(AdCallback callback) {
  std::shared_ptr<const AdCallback> shared;
  if (callback) shared = std::make_shared<const AdCallback>(std::move(callback));
  std::lock_guard lock(mutex_);
  callbackAction = std::move(shared);
}

void NativeCallback::onResult(std::int32_t adState) {
  std::shared_ptr<const AdCallback> callback;
  bool call =
      adState >= static_cast<std::int32_t>(AdState::ERROR) && adState <= static_cast<std::int32_t>(AdState::CLICK);
  {
    std::lock_guard lock(mutex_);
    callback = callbackAction;
    if (!callback) return;
    if (adState == static_cast<std::int32_t>(AdState::SUCC)) {
      call = !succSeen_;
      succSeen_ = true;
    }
  }
  // The line is written at delivery, not on receipt: it then follows the callback's own output in
  // order, comes from one thread only, and lands in the frame whose state the callback changed.
  mainThread_.Post([callback = std::move(callback), adState, call] {
    if (call) (*callback)(static_cast<AdState>(adState));
    std::cout << kResultLine << adState << std::endl;
  });
}

}  // namespace Vx
