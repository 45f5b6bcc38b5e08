#pragma once

#include <type_traits>

#include "platform/core/math/Vector3.h"

namespace sk {

// The points p with Dot(normal, p) + distance == 0; normal is unit length, and the side it points to
// is the positive side.
struct Plane {
  Vector3 normal = Vector3::Up();
  float distance = 0.0f;

  // normal need not be unit length. A zero normal gives a plane with a zero normal, on which every
  // point has distance 0 and GetSide is false.
  static Plane FromNormalAndPoint(Vector3 normal, Vector3 point) {
    Vector3 n = normal.Normalized();
    return {n, -Vector3::Dot(n, point)};
  }
  // Normal along Cross(b - a, c - a): in our left-handed frame, the side from which a, b, c appear
  // clockwise. Collinear points give the zero-normal plane.
  static Plane FromPoints(Vector3 a, Vector3 b, Vector3 c) {
    return FromNormalAndPoint(Vector3::Cross(b - a, c - a), a);
  }

  // Signed: positive on the side the normal points to.
  constexpr float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  constexpr bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
  constexpr Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }

  friend constexpr bool operator==(const Plane&, const Plane&) = default;
};

static_assert(std::is_trivially_copyable_v<Plane> && std::is_aggregate_v<Plane>);

}  // namespace sk
