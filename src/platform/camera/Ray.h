#pragma once

#include <type_traits>

#include "platform/core/math/Vector3.h"

namespace sk {

// A half-line from origin along direction (unit length when made by the engine).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();

  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

static_assert(std::is_trivially_copyable_v<Ray> && std::is_aggregate_v<Ray>);

}  // namespace sk
