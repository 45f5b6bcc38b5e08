#pragma once

#include <optional>
#include <type_traits>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"
#include "platform/core/math/Vector4.h"

namespace sk {

// 4x4 float matrix, column-major like OpenGL: element (row r, column c) is m[c * 4 + r], translation
// sits in m[12..14], and m can be uploaded with glUniformMatrix4fv(..., GL_FALSE, m).
// Points are columns: (A * B).MultiplyPoint(p) applies B first.
//
// Camera convention: camera space is the camera's own local frame (left-handed, looking down +z), the
// same as every other object. Perspective() maps depth +z to clip w, near to NDC z = -1 and far to +1.
// GL's NDC is itself left-handed (x right, y up, z into the screen), so no mirror is involved: a
// triangle that looks counter-clockwise from the camera is counter-clockwise on screen.
struct Matrix4x4 {
  float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // default is the identity

  static constexpr Matrix4x4 Identity() { return {}; }
  static constexpr Matrix4x4 Zero() {
    return {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  }

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr Vector4 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
  constexpr Vector4 Row(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
  constexpr Vector3 Translation() const { return {m[12], m[13], m[14]}; }

  // Translation * Rotation * Scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
  static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::Zero(), r, Vector3::One()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::Zero(), Quaternion::Identity(), s); }

  // OpenGL-style projection for our +z-looking camera space (see above). Invalid arguments (fov
  // outside (0, 180), aspect <= 0, near <= 0, far <= near) give the identity.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  // Box [left, right] x [bottom, top] x [near, far] of camera space onto the NDC cube; a degenerate
  // box gives the identity.
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
  // View matrix of a camera at position with rotation: world to camera space, the inverse of TR.
  static Matrix4x4 WorldToCamera(Vector3 position, Quaternion rotation);

  float Determinant() const;
  // General inverse; nullopt when the matrix is singular (determinant 0 or not finite).
  std::optional<Matrix4x4> TryInverse() const;
  // TryInverse, or the zero matrix when singular (such as a transform scaled to zero).
  Matrix4x4 Inverse() const { return TryInverse().value_or(Zero()); }
  constexpr Matrix4x4 Transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t.m[r * 4 + c] = m[c * 4 + r];
    return t;
  }

  // Full projective transform with divide by w; w == 0 (a point on the camera plane) skips the divide.
  constexpr Vector3 MultiplyPoint(Vector3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
  }
  // Affine transform: ignores the bottom row, so no divide. The fast path for TRS matrices.
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction: the upper 3x3 only, no translation.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }
  friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
      const float* bc = &b.m[c * 4];
      for (int row = 0; row < 4; ++row)
        r.m[c * 4 + row] = a.m[row] * bc[0] + a.m[4 + row] * bc[1] + a.m[8 + row] * bc[2] + a.m[12 + row] * bc[3];
    }
    return r;
  }
  friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

static_assert(std::is_trivially_copyable_v<Matrix4x4> && std::is_aggregate_v<Matrix4x4>);

}  // namespace sk
