/*
 * Ties the boss record's content keys to its members, so a renamed string needs the same change in
 * the content.
 */
#include "stage/StageBoss.h"

#include "platform/content/Reflector.h"

namespace sk {

void StageBoss::Reflect(RecordReflector<StageBoss>& r) {
  r.Field("prefabBoss", &StageBoss::prefabBoss)
      .Field("Atk", &StageBoss::Atk)
      .Field("MaxHP", &StageBoss::MaxHP)
      .Field("RewardGold", &StageBoss::RewardGold)
      .Field("RewardGems", &StageBoss::RewardGems)
      .Field("RewardKill", &StageBoss::RewardKill);
}

}  // namespace sk
