#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The boss of a stage and the values copied onto its BossStats when it is spawned.
struct StageBoss {
  Ref<GameObject> prefabBoss;  // template carrying BossStats; its x and z are the spawn point
  std::int32_t Atk = 0;
  float MaxHP = 0.0f;
  std::int32_t RewardGold = 0;  // money per percent of the boss defeated
  std::int32_t RewardGems = 0;  // copied on normal stages only
  std::int32_t RewardKill = 0;  // flat money for the boss

  static void Reflect(RecordReflector<StageBoss>& r);
};

}  // namespace sk
