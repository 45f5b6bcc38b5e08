#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"

#include <cstdint>

namespace sk {

// A crowd member's combat values. Fields only for now: blows and death come with the boss fight;
// the overlap result list comes with physics.
class Stats : public Behaviour {
 public:
  std::int32_t dmg = 0;  // per blow on the boss; also its weight in the swallow progress
  std::int32_t atkSpeed = 0;  // seconds one attack sequence lasts
  std::int32_t atkRange = 0;
  std::int32_t hp = 0;  // may go below 0
  float exp = 0.0f;  // experience the hole gains by swallowing it
  bool dead = false;

  static void Reflect(Reflector<Stats>& r);
};

}  // namespace sk
