/*
 * Builds the matrices that place objects and carry points into camera and clip space, and inverts
 * general ones. The view matrix goes through TRS for its rotation, so quaternions are expanded in
 * one place. Both projections answer a rejected volume with the identity, while inversion reports
 * failure as nullopt. Determinant and inverse work from the same set of 2x2 minors.
 */
#include "platform/core/math/Matrix4x4.h"

#include <cmath>

namespace sk {
namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c); the determinant and all 16
// cofactors are built from these 12 products.
struct Minors {
  // Column pairs run 01, 02, 03, 12, 13, 23 in both sets. MinorsOf fills and TryInverse unpacks
  // these fields by position, so their order must not change.
  float s0, s1, s2, s3, s4, s5;
  float c0, c1, c2, c3, c4, c5;
  // Each minor meets the one from the other two columns: s0 (columns 0, 1) with c5 (columns 2, 3).
  float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors MinorsOf(const Matrix4x4& a) {
  return {a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1), a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2),
          a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3), a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2),
          a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3), a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3),
          a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1), a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2),
          a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3), a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2),
          a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3), a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)};
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Quaternion q = r.Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Each group of four is a column: a rotated axis times its scale. For 90 degrees about z, zz =
  // wz = 0.5, so the first is (0, 1, 0) * s.x.
  return {{(1.0f - 2.0f * (yy + zz)) * s.x, 2.0f * (xy + wz) * s.x, 2.0f * (xz - wy) * s.x, 0.0f,
           2.0f * (xy - wz) * s.y, (1.0f - 2.0f * (xx + zz)) * s.y, 2.0f * (yz + wx) * s.y, 0.0f,
           2.0f * (xz + wy) * s.z, 2.0f * (yz - wx) * s.z, (1.0f - 2.0f * (xx + yy)) * s.z, 0.0f, t.x, t.y, t.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  // Written as a negated conjunction so that a NaN argument also fails.
  if (!(fovYDegrees > 0.0f && fovYDegrees < 180.0f && aspect > 0.0f && nearPlane > 0.0f && farPlane > nearPlane))
    return Identity();
  float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  float depth = farPlane - nearPlane;
  Matrix4x4 p = Zero();
  p(0, 0) = f / aspect;
  p(1, 1) = f;
  // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives
  // 3 / 3 = 1.
  p(2, 2) = (farPlane + nearPlane) / depth;
  p(2, 3) = -2.0f * farPlane * nearPlane / depth;
  p(3, 2) = 1.0f;  // w = +z: the camera looks down +z
  return p;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  // Only equal bounds are rejected; swapped ones mirror that axis.
  if (!(right != left && top != bottom && farPlane != nearPlane)) return Identity();
  Matrix4x4 p;
  p(0, 0) = 2.0f / (right - left);
  p(1, 1) = 2.0f / (top - bottom);
  p(2, 2) = 2.0f / (farPlane - nearPlane);
  p(0, 3) = -(right + left) / (right - left);
  p(1, 3) = -(top + bottom) / (top - bottom);
  p(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return p;
}

Matrix4x4 Matrix4x4::WorldToCamera(Vector3 position, Quaternion rotation) {
  // Inverse of T * R is R^T * T(-position); no general inverse needed.
  Matrix4x4 v = Rotate(rotation.Normalized().Inverse());
  // v holds only the rotation so far; the position must be turned into camera axes before it
  // becomes the translation.
  Vector3 t = -v.MultiplyVector(position);
  v.m[12] = t.x;
  v.m[13] = t.y;
  v.m[14] = t.z;
  return v;
}

float Matrix4x4::Determinant() const { return MinorsOf(*this).Determinant(); }

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
  const Matrix4x4& a = *this;
  const Minors mi = MinorsOf(a);
  const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = mi;
  // A zero or NaN determinant, or one so tiny that its reciprocal overflows, leaves k non-finite.
  float k = 1.0f / mi.Determinant();
  if (!std::isfinite(k)) return std::nullopt;

  Matrix4x4 r;
  // Transposed cofactors times k. For diagonal (2, 4, 5, 1), c5 = 5 and the determinant is 40, so
  // this entry is 4 * 5 / 40 = 0.5.
  r(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
  r(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
  r(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
  r(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
  r(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
  r(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
  r(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
  r(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
  r(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
  r(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
  r(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
  r(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
  r(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
  r(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
  r(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
  r(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
  // Products can overflow even when k is finite, so a returned inverse has only finite entries.
  for (float v : r.m)
    if (!std::isfinite(v)) return std::nullopt;
  return r;
}

}  // namespace sk
