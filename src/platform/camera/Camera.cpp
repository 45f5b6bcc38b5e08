/*
 * Turns a camera's transform and lens fields into matrices, screen points, rays and frustum
 * planes. Everything that needs the lens goes through SafeLens, so the results agree with each
 * other even when the fields hold unusable values. Enabled cameras register in a per-world list,
 * which Camera::main searches by tag. The frustum planes are cached against the transform's
 * version and the repaired lens.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/core/math/Bounds.h"

namespace sk {

void Camera::Reflect(Reflector<Camera>& r) {
  r.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("pixelWidth", &Camera::pixelWidth)
      .Field("pixelHeight", &Camera::pixelHeight);
}

namespace {

// The enabled cameras of a world, so that finding the main one does not walk every object
// (the rig asks once a frame; a crowd of thousands makes that walk the cost of a frame).
class EnabledCameras final : public WorldService {
 public:
  explicit EnabledCameras(World&) {}
  // Raw pointers in order of enabling; OnEnable and OnDisable must stay paired, or a pointer
  // outlives its camera.
  std::vector<Camera*> cameras;
};

}  // namespace

void Camera::OnEnable() { world().Service<EnabledCameras>().cameras.push_back(this); }

void Camera::OnDisable() {
  auto& cameras = world().Service<EnabledCameras>().cameras;
  // std::remove keeps the order of the others, so among several tagged cameras main() still
  // prefers the one enabled earliest.
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::main(const World& world) {
  // Finds the list without creating it; a world in which no camera was ever enabled has none.
  const auto* enabled = world.FindService<EnabledCameras>();
  if (!enabled) return nullptr;
  for (Camera* camera : enabled->cameras)
    if (camera->CompareTag("MainCamera") && camera->IsActiveAndEnabled()) return camera;
  return nullptr;
}

// Repairs a copy and leaves the fields alone. The tests are written as !(good) rather than as
// (bad) because every comparison with NaN is false, so NaN is replaced as well.
Camera::Lens Camera::SafeLens() const {
  Lens lens{fieldOfView, nearClipPlane, farClipPlane, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
  bool bad = false;
  if (!(lens.fieldOfView > 0.0f && lens.fieldOfView < 180.0f)) {
    lens.fieldOfView = kDefaultFieldOfView;
    bad = true;
  }
  if (!(lens.nearClipPlane > 0.0f && std::isfinite(lens.nearClipPlane))) {
    lens.nearClipPlane = kDefaultNearClipPlane;
    bad = true;
  }
  // Runs after the near plane is settled, since it compares with the repaired value. Near 800 with
  // far 500 gives max(1000, 1600) = 1600.
  if (!(lens.farClipPlane > lens.nearClipPlane && std::isfinite(lens.farClipPlane))) {
    // The default far plane may itself sit below a large valid near plane.
    lens.farClipPlane = std::fmax(kDefaultFarClipPlane, lens.nearClipPlane * 2.0f);
    bad = true;
  }
  // One bad dimension replaces both, so the aspect ratio never mixes a real size with a default
  // one.
  if (!(pixelWidth > 0 && pixelHeight > 0)) {
    lens.width = static_cast<float>(kDefaultPixelWidth);
    lens.height = static_cast<float>(kDefaultPixelHeight);
    bad = true;
  }
  // Logged once per camera, as this runs several times a frame.
  if (bad && !reportedLens_) {
    reportedLens_ = true;
    Log::Error("Camera '" + name() + "': fieldOfView " + std::to_string(fieldOfView) + ", clip planes " +
               std::to_string(nearClipPlane) + " .. " + std::to_string(farClipPlane) + ", pixel size " +
               std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight) +
               " cannot make a view; using defaults for the bad values");
  }
  return lens;
}

float Camera::aspect() const { return SafeLens().Aspect(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::WorldToCamera(t.position(), t.rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
  const Lens lens = SafeLens();
  return Matrix4x4::Perspective(lens.fieldOfView, lens.Aspect(), lens.nearClipPlane, lens.farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Lens lens = SafeLens();
  const Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(world);
  // The projection's x and y before the divide by depth; no full matrix needed.
  const float f = 1.0f / std::tan(lens.fieldOfView * kDeg2Rad * 0.5f);
  // A point on the camera's own plane would divide by zero; 1 keeps x and y finite, and the
  // returned z still reports 0.
  const float depth = local.z != 0.0f ? local.z : 1.0f;
  // The field of view is vertical, so only x is corrected by the aspect ratio.
  const float ndcX = local.x * f / lens.Aspect() / depth;
  const float ndcY = local.y * f / depth;
  // Maps -1..1 to 0..size: on a width of 1080, 0 becomes 540 and 0.5 becomes 810.
  return {(ndcX + 1.0f) * 0.5f * lens.width, (ndcY + 1.0f) * 0.5f * lens.height, local.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Lens lens = SafeLens();
  const float tanHalf = std::tan(lens.fieldOfView * kDeg2Rad * 0.5f);
  // The pixel's point on the camera-space plane z = 1.
  const Vector3 local{(screen.x / lens.width * 2.0f - 1.0f) * tanHalf * lens.Aspect(),
                      (screen.y / lens.height * 2.0f - 1.0f) * tanHalf, 1.0f};
  const Transform& t = transform();
  const Quaternion rotation = t.rotation();
  // The origin uses the unnormalized vector, whose z is 1, so scaling it by the near distance
  // lands on the near plane for every pixel. Normalizing first would pull the origins of edge
  // pixels in front of that plane.
  return {t.position() + rotation * (local * lens.nearClipPlane), (rotation * local).Normalized()};
}

void Camera::CalculateFrustumPlanes(Plane planes[6]) const {
  // Every crowd member asks once a frame; the planes change only with the pose or the lens.
  const Lens lens = SafeLens();
  const std::uint64_t version = transform().ChangeVersion();
  // cachedVersion_ starts at the largest 64-bit value, so the first call is expected to compute.
  // The repaired lens is compared, not the fields; a new lens value that affects the projection
  // must be added here.
  if (version != cachedVersion_ || lens.fieldOfView != cachedLens_.fieldOfView ||
      lens.nearClipPlane != cachedLens_.nearClipPlane || lens.farClipPlane != cachedLens_.farClipPlane ||
      lens.width != cachedLens_.width || lens.height != cachedLens_.height) {
    // The sk:: is needed because the member function of the same name hides the free one.
    sk::CalculateFrustumPlanes(projectionMatrix() * worldToCameraMatrix(), cachedPlanes_);
    cachedVersion_ = version;
    cachedLens_ = lens;
  }
  std::copy(cachedPlanes_, cachedPlanes_ + 6, planes);
}

}  // namespace sk
