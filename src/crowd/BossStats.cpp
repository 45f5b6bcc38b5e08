/*
 * Keeps the boss's hit points and ends it once they run out. TakeDamage only subtracts; the next
 * Update finds the total at or below zero, marks the boss dead and has the BossMoveSet on the same
 * object go limp.
 */
#include "crowd/BossStats.h"

#include "crowd/BossMoveSet.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace sk {

void BossStats::Awake() { instance = this; }

void BossStats::Start() {
  // Needs the final `_maxHP` by now: left at its default 0, the boss would count as dead on its
  // first Update.
  _currentHP = _maxHP;
  trueSize = transform().localScale().x;
}

void BossStats::Update() {
  if (_currentHP > 0.0f || isDead) return;
  _currentHP = 0.0f;
  isDead = true;
  if (BossMoveSet* moves = gameObject().GetComponent<BossMoveSet>())
    moves->ToggleRagDoll();
  else
    Log::Error("EnemyStats on '" + gameObject().name() + "': no BossMoveSet to drop as a ragdoll");
}

void BossStats::TakeDamage(int dmg) { _currentHP -= static_cast<float>(dmg); }

void BossStats::Reflect(Reflector<BossStats>& r) {
  r.Field("_maxHP", &BossStats::_maxHP)
      .Field("_currentHP", &BossStats::_currentHP)
      .Field("_rewardGold", &BossStats::_rewardGold)
      .Field("_rewardKill", &BossStats::_rewardKill)
      .Field("_rewardGem", &BossStats::_rewardGem)
      .Field("atk", &BossStats::atk)
      .Field("atkspeed", &BossStats::atkspeed)
      .Field("size", &BossStats::size)
      .Field("skin", &BossStats::skin)
      .Field("cloth", &BossStats::cloth);
}

}  // namespace sk
