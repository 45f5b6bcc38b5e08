#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace sk {

// A crowd member's combat values, authored per template. Swallowing reads `exp` and `dmg`; the
// boss fight (blows, damage taken, death) comes later and is the only writer of `hp` and `dead`.
class Stats : public Behaviour {
 public:
  std::int32_t dmg = 0;  // per blow on the boss; also its weight in the swallow progress
  std::int32_t atkSpeed = 0;  // seconds one attack sequence lasts
  std::int32_t atkRange = 0;
  std::int32_t hp = 0;  // may go below 0
  float exp = 0.0f;  // experience the hole gains by swallowing it
  bool dead = false;  // never cleared
  std::vector<Ref<Collider>> colliders;  // what the last blow's overlap found

  static void Reflect(Reflector<Stats>& r);
};

}  // namespace sk
