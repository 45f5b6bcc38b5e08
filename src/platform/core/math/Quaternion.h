#pragma once

#include <type_traits>

#include "platform/core/math/Vector3.h"

namespace sk {

// A rotation as a unit quaternion (x, y, z imaginary, w real). Angles in degrees.
// Euler angles (x, y, z) turn about z first, then x, then y: Euler(e) = AngleAxis(y, Up) *
// AngleAxis(x, Right) * AngleAxis(z, Forward). A positive angle turns +z toward +x about +y,
// +y toward +z about +x and +x toward +y about +z.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;  // default-constructed is the identity, never the degenerate zero quaternion

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) { return Euler(Vector3{xDeg, yDeg, zDeg}); }
  // Each component in [0, 360); Euler(q.EulerAngles()) is q again (up to sign), also at x = 90 / 270
  // where z is reported as 0.
  Vector3 EulerAngles() const;

  // Zero axis gives the identity; the axis need not be unit length.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Angle in [0, 180] and unit axis; the identity reports 0 about Right.
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  // Rotation whose +z is forward and whose +y is as close to up as possible. Zero forward gives the
  // identity; forward parallel to up gives the shortest turn from +z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation taking the direction of from to the direction of to; identity if either is zero.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Orthonormal left-handed axes (Cross(up, forward) == right) to the rotation that maps Right, Up,
  // Forward onto them.
  static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);

  // Turns from toward to by at most maxDegreesDelta, returning to exactly once it is within reach.
  // A negative delta is treated as zero.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Spherical and normalised-linear interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations, [0, 180].
  static float Angle(Quaternion a, Quaternion b);

  // The opposite rotation; the zero quaternion gives the identity.
  Quaternion Inverse() const;
  // Unit length; the zero quaternion gives the identity.
  Quaternion Normalized() const;

  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  Quaternion& operator*=(Quaternion o) { return *this = *this * o; }

  // Rotates v (q must be unit): v + 2w(u x v) + 2u x (u x v), cheaper than the full q v q* product.
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
  }

  // Same rotation within about 0.16 degrees; q and -q are the same rotation, length does not matter.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    constexpr float kCos = 1.0f - 1e-6f;
    float d = Dot(a, b);
    return d * d >= kCos * kCos * Dot(a, a) * Dot(b, b);
  }
};

static_assert(std::is_trivially_copyable_v<Quaternion> && std::is_aggregate_v<Quaternion>);

}  // namespace sk
