#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// Marks the extra-time offer's pop-up; it has no behaviour of its own.
class RevivePopUp : public Behaviour {
 public:
  static void Reflect(Reflector<RevivePopUp>&) {}
};

}  // namespace sk
