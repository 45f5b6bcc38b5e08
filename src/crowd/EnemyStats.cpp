/*
 * Keeps hit points and triggers the ragdoll when they run out. Damage only lowers the total; the
 * next Update sets it to zero, raises `isDead` so that this happens once, and calls the
 * BossMoveSet on the same object.
 */
#include "crowd/EnemyStats.h"

#include "crowd/BossMoveSet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace sk {

void EnemyStats::Awake() { instance = this; }

void EnemyStats::Start() {
  _currentHP = _maxHP;
  trueSize = transform().localScale().x;
}

void EnemyStats::Update() {
  if (_currentHP > 0.0f || isDead) return;
  _currentHP = 0.0f;
  isDead = true;
  if (BossMoveSet* moves = gameObject().GetComponent<BossMoveSet>())
    moves->ToggleRagDoll();
  else
    Log::Error("EnemyStats on '" + gameObject().name() + "': no BossMoveSet to drop as a ragdoll");
}

// May go below zero until Update runs: 10 points less hits of 6 and 7 leave -3, which then becomes
// 0.
void EnemyStats::TakeDamage(int dmg) { _currentHP -= static_cast<float>(dmg); }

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
