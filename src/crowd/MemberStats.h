#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace sk {

// A crowd member's combat values, authored per template. Swallowing reads `exp` and `dmg`; in
// the boss fight the member deals blows on the boss and dies once its hit points are used up.
class MemberStats : public Behaviour {
 public:
  std::int32_t dmg = 0;       // per blow on the boss; also its weight in the swallow progress
  std::int32_t atkSpeed = 0;  // seconds one attack sequence lasts
  std::int32_t atkRange = 0;
  std::int32_t hp = 0;                   // may go below 0
  float exp = 0.0f;                      // experience the hole gains by swallowing it
  bool dead = false;                     // never cleared
  std::vector<Ref<Collider>> colliders;  // what the last blow's overlap found

  static constexpr float kBlowRadius = 2.0f;

  // The death check: at 0 hit points or fewer the member is dead and plays "Dead1".
  void Update() override;

  void TakeDamage(int damage);
  // The hit of the attack clips: every "BOSS"-tagged collider within kBlowRadius, triggers
  // included, takes `dmg` (a boss with two such colliders in reach takes the blow twice).
  void DealDmg();
  // The end of the death clip: the removal puff, then the member is destroyed.
  void DestroyOnDead();

  static void Reflect(Reflector<MemberStats>& r);
};

}  // namespace sk
