/*
 * Exposes a boss record's template, combat values and rewards to reflection, each under its
 * member's own name.
 */
#include "stage/BossStat.h"

namespace sk {

void BossStat::Reflect(RecordReflector<BossStat>& r) {
  r.Field("prefabBoss", &BossStat::prefabBoss)
      .Field("Atk", &BossStat::Atk)
      .Field("MaxHP", &BossStat::MaxHP)
      .Field("RewardGold", &BossStat::RewardGold)
      .Field("RewardGems", &BossStat::RewardGems)
      .Field("RewardKill", &BossStat::RewardKill);
}

}  // namespace sk
