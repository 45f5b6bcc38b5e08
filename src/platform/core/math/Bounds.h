#pragma once

#include <type_traits>

#include "platform/core/math/Matrix4x4.h"
#include "platform/core/math/Plane.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// Axis-aligned box: center and half-size (extents, each >= 0). Faces count as inside.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  // A negative size counts as its magnitude.
  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) {
    return {center, Vector3::Max(size, -size) * 0.5f};
  }
  // Corners in any order.
  static constexpr Bounds FromMinMax(Vector3 a, Vector3 b) {
    Vector3 lo = Vector3::Min(a, b), hi = Vector3::Max(a, b);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }

  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  constexpr Vector3 Size() const { return extents * 2.0f; }

  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Touching faces count as intersecting.
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 lo = Min(), hi = Max(), olo = o.Min(), ohi = o.Max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
  }
  // Grows to include p (or the box o).
  constexpr void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
  constexpr void Encapsulate(const Bounds& o) {
    *this = FromMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
  }

  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

static_assert(std::is_trivially_copyable_v<Bounds> && std::is_aggregate_v<Bounds>);

// The six planes of the view frustum of viewProjection (projection * view), in the order left, right,
// bottom, top, near, far, with unit normals pointing inward: a point is inside when it is on the
// positive side of all six.
void CalculateFrustumPlanes(const Matrix4x4& viewProjection, Plane out[6]);

// True when the box is inside the six planes or crosses one of them. Conservative: a box near a
// frustum corner, outside but not wholly behind any single plane, also reports true.
bool TestPlanesAABB(const Plane planes[6], const Bounds& bounds);

}  // namespace sk
