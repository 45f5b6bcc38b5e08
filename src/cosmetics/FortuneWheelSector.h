#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/SceneAction.h"

namespace sk {

// One sector of the fortune wheel, as the scene authors it.
struct FortuneWheelSector {
  Ref<GameObject> ValueTextObject;          // carries the sector's label, or none
  std::int32_t RewardValue = 100;           // the amount the label shows
  std::int32_t Probability = 100;           // the sector's weight in the draw
  std::vector<SceneAction> RewardCallback;  // run when the wheel stops here: the wheel's RewardCoins(n) or RewardGem(n)

  static void Reflect(RecordReflector<FortuneWheelSector>& r);
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk
