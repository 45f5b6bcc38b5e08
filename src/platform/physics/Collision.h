#pragma once

#include "platform/core/Ref.h"
#include "platform/core/math/Vector3.h"

namespace sk {

class Collider;

// What a collision callback receives: the other collider and where they touch.
struct Collision {
  Collider* collider = nullptr;  // the other one
  Vector3 point = Vector3::Zero();
  Vector3 normal = Vector3::Up();  // pointing from the other collider toward this one
};

}  // namespace sk
