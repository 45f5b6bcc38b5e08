#include "platform/core/math/Bounds.h"

#include <cmath>

namespace sk {

void CalculateFrustumPlanes(const Matrix4x4& viewProjection, Plane out[6]) {
  // Clip space keeps -w <= x, y, z <= w, so each plane is the last row plus or minus another row.
  const Vector4 w = viewProjection.Row(3);
  const Vector4 rows[3] = {viewProjection.Row(0), viewProjection.Row(1), viewProjection.Row(2)};
  for (int i = 0; i < 6; ++i) {
    Vector4 p = (i % 2 == 0) ? w + rows[i / 2] : w - rows[i / 2];
    float len = p.Xyz().Magnitude();
    out[i] = len > 0.0f ? Plane{p.Xyz() / len, p.w / len} : Plane{Vector3::Zero(), p.w};
  }
}

bool TestPlanesAABB(const Plane planes[6], const Bounds& bounds) {
  for (int i = 0; i < 6; ++i) {
    const Vector3 n = planes[i].normal;
    // Half the box's thickness along the normal: how far the nearest corner reaches past the center.
    float reach =
        bounds.extents.x * std::fabs(n.x) + bounds.extents.y * std::fabs(n.y) + bounds.extents.z * std::fabs(n.z);
    if (planes[i].GetDistanceToPoint(bounds.center) + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace sk
