#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// A floating label: when enabled it rises to the anchored height `riseTo` over 0.5 s and then
// destroys its object. Lives for one rise.
class FloatingLabel : public Behaviour {
 public:
  float riseTo = 0.0f;

  static void Reflect(Reflector<FloatingLabel>& r);

  void OnEnable() override;
};

}  // namespace sk
