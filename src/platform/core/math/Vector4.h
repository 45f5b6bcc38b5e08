/*
 * Provides the four-component float vector, with w carried through arithmetic like the other
 * components. The compound operators hold the component work, and the binary ones, apart from
 * negation, are written in terms of them.
 */
#pragma once

#include <type_traits>

#include "platform/core/math/Vector3.h"

namespace sk {

// Homogeneous points, plane coefficients and colours-as-vectors.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  // By the homogeneous convention, w = 1 makes a point that translation moves and w = 0 a
  // direction that it does not.
  static constexpr Vector4 FromVector3(Vector3 v, float w) { return {v.x, v.y, v.z, w}; }

  // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), although the point it represents
  // is (1, 2, 3).
  constexpr Vector3 Xyz() const { return {x, y, z}; }
  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  constexpr Vector4& operator+=(Vector4 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
  }
  constexpr Vector4& operator-=(Vector4 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    w -= o.w;
    return *this;
  }
  constexpr Vector4& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  constexpr Vector4& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
  }

  // a is a by-value copy, so the compound operator can change it without touching the caller's
  // vector.
  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return a += b; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return a -= b; }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
  friend constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
  friend constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) = default;
};

static_assert(std::is_trivially_copyable_v<Vector4> && std::is_aggregate_v<Vector4>);

}  // namespace sk
