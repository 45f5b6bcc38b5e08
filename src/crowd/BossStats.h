#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Color.h"

namespace sk {

// The boss's numbers: hit points, attack and the rewards for beating it. The spawner overwrites
// the stage's values while the boss is still hidden; the fight starts from `_maxHP`.
class BossStats : public Behaviour {
 public:
  static inline Ref<BossStats> instance;  // the boss created last

  float _maxHP = 0.0f;
  float _currentHP = 0.0f;
  std::int32_t _rewardGold = 0;  // money per percent of hit points taken
  std::int32_t _rewardKill = 0;  // flat money for the boss
  std::int32_t _rewardGem = 0;
  std::int32_t atk = 0;   // damage to each member it hits
  float atkspeed = 0.0f;  // seconds one attack sequence lasts
  float size = 0.0f;
  float trueSize = 0.0f;
  // The fight is over for the boss: set here on death, and by the match supervisor when the
  // fight ends with the boss alive (which does not ragdoll it).
  bool isDead = false;
  // What the front ends draw the figure in, authored per boss; the fight never reads them.
  Color skin = Color::White();
  Color cloth = Color::White();

  void Awake() override;
  void Start() override;
  // The death check: once the hit points are used up they are set to exactly 0 and the boss
  // drops as a ragdoll, once.
  void Update() override;

  void TakeDamage(int dmg);

  static void Reflect(Reflector<BossStats>& r);
};

}  // namespace sk
