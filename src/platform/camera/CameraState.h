#pragma once

#include "platform/core/math/Mathf.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// What the rig gives the main camera: a pose and a vertical field of view in degrees.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;

  // Exactly a at t <= 0 and exactly b at t >= 1.
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
            sk::Lerp(a.fieldOfView, b.fieldOfView, t)};
  }
};

}  // namespace sk
