#include "crowd/EnemyStats.h"

namespace sk {

void EnemyStats::Awake() { instance = this; }

void EnemyStats::Reflect(Reflector<EnemyStats>& r) {
  r.Field("_maxHP", &EnemyStats::_maxHP)
      .Field("_currentHP", &EnemyStats::_currentHP)
      .Field("_rewardGold", &EnemyStats::_rewardGold)
      .Field("_rewardKill", &EnemyStats::_rewardKill)
      .Field("_rewardGem", &EnemyStats::_rewardGem)
      .Field("atk", &EnemyStats::atk)
      .Field("atkspeed", &EnemyStats::atkspeed)
      .Field("size", &EnemyStats::size);
}

}  // namespace sk
