#pragma once

#include "platform/physics/Rigidbody.h"

namespace sk {

// The extra downward pull of bonus pieces and fallen members, `acceleration` on top of gravity,
// whatever their mass; for one physics step.
inline void PullDown(Rigidbody* body, float acceleration) {
  if (body) body->AddForce({0.0f, -acceleration, 0.0f}, ForceMode::Acceleration);
}

}  // namespace sk
