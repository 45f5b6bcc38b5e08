#include "platform/sequence/Sequences.h"
#include "progression/UIManger.h"
#include "services/Sdk.h"

#include <utility>

namespace sk {

void UIManger::RequestVideoReward(std::function<void(UIManger&)> reward) {
  // The answer may come after a scene load: hold this UIManger by handle only.
  Vx::Sdk::showVideo([self = Ref<UIManger>(this), reward = std::move(reward)](Vx::AdState state) {
    if (state != Vx::AdState::SUCC) return;
    if (UIManger* ui = self.Get()) StartSequence(*ui, ShowVideoCbk(self, reward));
  });
}

Sequence UIManger::ShowVideoCbk(Ref<UIManger> self, std::function<void(UIManger&)> action) {
  co_await WaitSeconds(0.1f);
  if (UIManger* ui = self.Get(); ui && action) action(*ui);
}

}  // namespace sk
