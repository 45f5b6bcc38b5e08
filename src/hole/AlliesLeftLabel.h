#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// The boss stage's display of how many swallowed crowd members are still to be released.
class AlliesLeftLabel : public Behaviour {
 public:
  float countTemp = 0.0f;  // swallowed members when the display was enabled

  void OnEnable() override;
  void Update() override;

  static void Reflect(Reflector<AlliesLeftLabel>& r);
};

}  // namespace sk
