#pragma once

#include "platform/camera/Ray.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Matrix4x4.h"
#include "platform/core/math/Plane.h"
#include "platform/core/math/Vector3.h"

namespace sk {

class World;

// A perspective view from its object's transform (looking down the object's +z). The camera
// rig moves the main camera; the front end sets the pixel size to its drawing surface.
//
// Lens values that cannot make a projection (fieldOfView outside (0, 180), nearClipPlane <= 0,
// farClipPlane <= nearClipPlane, a pixel size <= 0) are used as their defaults instead, and the
// first such use logs an error; the fields keep what was written.
class Camera final : public Behaviour {
 public:
  static constexpr float kDefaultFieldOfView = 60.0f;
  static constexpr float kDefaultNearClipPlane = 0.3f;
  static constexpr float kDefaultFarClipPlane = 1000.0f;
  static constexpr int kDefaultPixelWidth = 1080;  // portrait, the reference canvas
  static constexpr int kDefaultPixelHeight = 1920;

  float fieldOfView = kDefaultFieldOfView;  // vertical, degrees
  float nearClipPlane = kDefaultNearClipPlane;
  float farClipPlane = kDefaultFarClipPlane;
  int pixelWidth = kDefaultPixelWidth;  // of the target surface
  int pixelHeight = kDefaultPixelHeight;

  static void Reflect(Reflector<Camera>& r);

  // The first active and enabled Camera on an object tagged "MainCamera", or null.
  // Resolve it again each frame rather than keeping the pointer.
  static Camera* main(const World& world);

  void OnEnable() override;
  void OnDisable() override;

  float aspect() const;  // width / height
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // Pixels with the origin at the bottom-left; z is the distance in world units in front of the
  // camera along its forward axis. For z <= 0 (behind the camera or on its plane) x and y carry
  // no meaning.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // From the near plane through the pixel (x, y); z of the argument is ignored.
  Ray ScreenPointToRay(Vector3 screen) const;
  // The six view planes in world space, normals inward, order left, right, bottom, top, near, far,
  // ready for TestPlanesAABB. Computed afresh from the current pose: call it once per frame and
  // reuse the planes for many boxes.
  void CalculateFrustumPlanes(Plane planes[6]) const;

 private:
  struct Lens {
    float fieldOfView, nearClipPlane, farClipPlane, width, height;
    float Aspect() const { return width / height; }
  };
  Lens SafeLens() const;

  mutable bool reportedLens_ = false;
  mutable Plane cachedPlanes_[6];
  mutable std::uint64_t cachedVersion_ = ~std::uint64_t{0};
  mutable Lens cachedLens_{};
};

}  // namespace sk
