#pragma once

#include "platform/core/Behaviour.h"

namespace sk {

// Carried by some authored objects; no fields, no behaviour.
class AnimatorToggle : public Behaviour {};

}  // namespace sk
