#pragma once

// Scalar helpers shared by the vector, quaternion and colour types. Angles are in degrees.

#include <algorithm>
#include <cmath>

namespace sk {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Absolute floor for "close enough" tests; an epsilon down at the denormals would never trigger.
inline constexpr float kEpsilon = 1e-6f;

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// Exact at t = 0 and t = 1 (a + (b - a) * 1 can miss b by an ulp), so a tween's last step lands on its
// target. The vector and colour lerps use the same formula.
constexpr float LerpUnclamped(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// Steps from current toward target by at most maxDelta and never past it; a negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
  float diff = target - current;
  if (std::fabs(diff) <= maxDelta) return target;
  return current + (diff < 0.0f ? -maxDelta : maxDelta);
}

// Equal within a relative tolerance of 1e-6, with kEpsilon as the absolute floor near zero.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) <= kEpsilon * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// t wrapped into [0, length); length <= 0 gives 0.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land a tiny negative t exactly on length.
  return (r >= length || r < 0.0f) ? 0.0f : r + 0.0f;
}

// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
  float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

// Lerp along the shortest way around the circle.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (std::fabs(delta) <= maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

}  // namespace sk
