#include <utility>

#include "platform/sequence/Sequences.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"

namespace sk {

void UiManager::RequestVideoReward(std::function<void(UiManager&)> reward) {
  // The answer may come after a scene load: hold this UiManager by handle only.
  Vx::Sdk::showVideo([self = Ref<UiManager>(this), reward = std::move(reward)](Vx::AdState state) {
    if (state != Vx::AdState::SUCC) return;
    if (UiManager* ui = self.Get()) StartSequence(*ui, ShowVideoCbk(self, reward));
  });
}

Sequence UiManager::ShowVideoCbk(Ref<UiManager> self, std::function<void(UiManager&)> action) {
  co_await WaitSeconds(0.1f);
  if (UiManager* ui = self.Get(); ui && action) action(*ui);
}

}  // namespace sk
