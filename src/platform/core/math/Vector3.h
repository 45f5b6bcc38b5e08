#pragma once

#include <cmath>
#include <type_traits>

#include "platform/core/math/Mathf.h"

namespace sk {

// A point or direction in the left-handed world: +x right, +y up, +z forward.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A zero (or vanishingly short) vector stays zero instead of turning into NaN.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-15f ? Vector3{x / m, y / m, z / m} : Zero();
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The usual component formula; in our left-handed frame Cross(Right, Up) = Forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude(); }

  // Exact at t = 0 and t = 1, like the scalar Lerp; std::lerp per component would cost five times as much.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    if (t == 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

  // Steps at most maxDelta along the straight line and lands exactly on target.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
    float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    float s = maxDelta / dist;
    return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
  }

  // Shortened to maxLength if longer.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sqr = v.SqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    float s = maxLength / std::sqrt(sqr);
    return {v.x * s, v.y * s, v.z * s};
  }

  // Projection onto the line along onNormal (need not be unit); zero if onNormal is zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sqr = Dot(onNormal, onNormal);
    if (sqr < 1e-30f) return Zero();
    float s = Dot(v, onNormal) / sqr;
    return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    Vector3 p = Project(v, planeNormal);
    return {v.x - p.x, v.y - p.y, v.z - p.z};
  }

  // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero. atan2 keeps small angles precise.
  static float Angle(Vector3 a, Vector3 b) { return std::atan2(Cross(a, b).Magnitude(), Dot(a, b)) * kRad2Deg; }
  // Positive when a positive rotation about axis turns from toward to: SignedAngle(Forward, Right, Up) = 90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
  }

  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  // Exact comparison; use Distance or component-wise Approximately for tolerance.
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
};

static_assert(std::is_trivially_copyable_v<Vector3> && std::is_aggregate_v<Vector3>);

}  // namespace sk
