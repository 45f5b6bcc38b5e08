#include "platform/core/math/Quaternion.h"

#include <cmath>

namespace sk {
namespace {

// Half of an angle in radians. Reducing modulo 720 first is exact (fmod) and keeps the sign of the
// quaternion, so big or accumulated angles lose no precision.
float HalfRadians(float degrees) { return std::fmod(degrees, 720.0f) * (kDeg2Rad * 0.5f); }

Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

float Length4(Quaternion q) { return std::sqrt(Quaternion::Dot(q, q)); }

// Two rotations as unit quaternions on the same hemisphere, and the 4D angle between them (half the
// rotation angle). atan2 of the chord lengths stays exact for small angles where acos(dot) does not.
struct ShortArc {
  Quaternion a, b;
  float arc;
};

ShortArc ShortArcBetween(Quaternion a, Quaternion b) {
  a = a.Normalized();
  b = b.Normalized();
  if (Quaternion::Dot(a, b) < 0.0f) b = Negated(b);
  Quaternion d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  Quaternion s{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  return {a, b, 2.0f * std::atan2(Length4(d), Length4(s))};
}

Quaternion NlerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Quaternion::Dot(a, b) < 0.0f) b = Negated(b);
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion SlerpAlong(const ShortArc& s, float t) {
  float sinArc = std::sin(s.arc);
  if (sinArc < 1e-6f) return NlerpUnclamped(s.a, s.b, t);
  float wa = std::sin((1.0f - t) * s.arc) / sinArc;
  float wb = std::sin(t * s.arc) / sinArc;
  return Quaternion{wa * s.a.x + wb * s.b.x, wa * s.a.y + wb * s.b.y, wa * s.a.z + wb * s.b.z, wa * s.a.w + wb * s.b.w}
      .Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
  float hx = HalfRadians(degrees.x), hy = HalfRadians(degrees.y), hz = HalfRadians(degrees.z);
  Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  // The rotation matrix entries that the decomposition R = Ry * Rx * Rz needs (row, column).
  float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float m01 = 2.0f * (q.x * q.y - q.w * q.z);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  float m21 = 2.0f * (q.y * q.z + q.w * q.x);

  // cos(x) from the row with cos(x)sin(z), cos(x)cos(z): atan2 keeps x exact near +-90 where asin does not.
  float cosX = std::sqrt(m10 * m10 + m11 * m11);
  float ex = std::atan2(-m12, cosX);
  // At gimbal lock only y - z (or y + z) is defined; report z = 0. The threshold is just above float noise,
  // so the rotation lost by zeroing z stays far below the == tolerance.
  float ez = 0.0f, cz = 1.0f, sz = 0.0f;
  if (cosX > 1e-5f) {
    ez = std::atan2(m10, m11);
    cz = m11 / cosX;
    sz = m10 / cosX;
  }
  // y from R * Rz(-z) = Ry * Rx, consistent with the z just chosen, so a noisy z near gimbal lock is
  // compensated instead of doubled.
  float ey = std::atan2(-(m20 * cz - m21 * sz), m00 * cz - m01 * sz);
  return {Repeat(ex * kRad2Deg, 360.0f), Repeat(ey * kRad2Deg, 360.0f), Repeat(ez * kRad2Deg, 360.0f)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  float h = HalfRadians(degrees);
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalized();
  if (q.w < 0.0f) q = Negated(q);
  Vector3 v{q.x, q.y, q.z};
  float s = v.Magnitude();
  if (s <= 1e-7f) {
    degrees = 0.0f;
    axis = Vector3::Right();
    return;
  }
  degrees = 2.0f * std::atan2(s, q.w) * kRad2Deg;
  axis = v / s;
}

Quaternion Quaternion::FromAxes(Vector3 r, Vector3 u, Vector3 f) {
  // Columns of the rotation matrix are r, u, f; pick the largest diagonal term to divide by.
  float trace = r.x + u.y + f.z;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  Vector3 r = Vector3::Cross(up.Normalized(), f);
  if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
  // With up nearly along forward, rounding leaves r visibly off perpendicular to f; forward must win.
  r = (r - f * Vector3::Dot(r, f)).Normalized();
  return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized();
  Vector3 b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  float d = Vector3::Dot(a, b);
  Vector3 c = Vector3::Cross(a, b);
  // The half-way formula (c, 1 + d) cancels catastrophically as b nears -a.
  if (d > -0.9f) return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
  // Near opposite: take the angle from atan2, which stays exact, about an axis made exactly
  // perpendicular to a, since rounding noise along a would tilt a half turn visibly off b.
  Vector3 axis = c - a * Vector3::Dot(c, a);
  float s = axis.Magnitude();
  if (s < 1e-7f) {
    // Opposite: any perpendicular axis works; prefer the one nearest Up so that turning a ground
    // direction around is a yaw, not a flip.
    axis = Vector3::ProjectOnPlane(Vector3::Up(), a);
    // Right takes over before Up's remainder gets short enough for rounding to tilt it toward a.
    if (axis.SqrMagnitude() < 0.25f) axis = Vector3::ProjectOnPlane(Vector3::Right(), a);
    return AngleAxis(180.0f, axis);
  }
  float half = 0.5f * std::atan2(s, d);
  axis *= std::sin(half) / s;
  return {axis.x, axis.y, axis.z, std::cos(half)};
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  ShortArc s = ShortArcBetween(from, to);
  float angle = s.arc * 2.0f * kRad2Deg;
  if (angle <= maxDegreesDelta || angle == 0.0f) return to;
  if (maxDegreesDelta <= 0.0f) return from;
  return SlerpAlong(s, maxDegreesDelta / angle);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  return SlerpAlong(ShortArcBetween(a, b), t);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  return NlerpUnclamped(a.Normalized(), b.Normalized(), t);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float Quaternion::Angle(Quaternion a, Quaternion b) { return ShortArcBetween(a, b).arc * 2.0f * kRad2Deg; }

Quaternion Quaternion::Inverse() const {
  float n2 = Dot(*this, *this);
  if (n2 < 1e-30f) return Identity();
  return {-x / n2, -y / n2, -z / n2, w / n2};
}

Quaternion Quaternion::Normalized() const {
  float n = Length4(*this);
  if (n < 1e-15f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

}  // namespace sk
