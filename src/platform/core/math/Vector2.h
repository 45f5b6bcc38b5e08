/*
 * Provides the two-component float vector that Rect and the input code pass by value. Length-based
 * helpers build on SqrMagnitude, which skips the square root, while the clamped interpolation
 * defers to the unclamped one. Each operation works per component and leaves range checks to the
 * caller, except Normalized, which guards against a vanishing length.
 */
#pragma once

#include <cmath>
#include <type_traits>

#include "platform/core/math/Mathf.h"

namespace sk {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A zero (or vanishingly short) vector stays zero.
  Vector2 Normalized() const {
    // (3, 4) has m = 5 and gives (0.6, 0.8); at or below 1e-15 the division is skipped, since 0 /
    // 0 would be NaN.
    float m = Magnitude();
    return m > 1e-15f ? Vector2{x / m, y / m} : Zero();
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.Magnitude(); }
  // Exact at t = 0 and t = 1.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    // Rounding in b.x - a.x can miss b: from 1e8 to 1 the difference rounds to -1e8, and the sum
    // would be 0 instead of 1.
    if (t == 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // A finite result needs a non-zero s; DynamicJoystick::PointerMoved divides by a length only
  // after it has exceeded a threshold.
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

static_assert(std::is_trivially_copyable_v<Vector2> && std::is_aggregate_v<Vector2>);

}  // namespace sk
