#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

class GroundCutter;

// The swallow trigger under the opening: whatever falls through pays experience and progress,
// is remembered for the boss stage and is destroyed.
class SwallowTrigger : public Behaviour {
 public:
  std::int32_t _killed = 0;
  Ref<GroundCutter> holeScripts;
  float eatenEXP = 0.0f;

  void OnTriggerEnter(Collider& other) override;
  void PayExperience();
  // Pays for and removes a crowd member (matched by name against the registry); also for one
  // that fell through the opening past this trigger.
  void Swallow(GameObject& member);

  static void Reflect(Reflector<SwallowTrigger>& r);
};

}  // namespace sk
