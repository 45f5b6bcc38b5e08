#pragma once

#include <cstdint>

#include "platform/camera/CameraState.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// One way of placing the main camera. While active and enabled it is a candidate of the world's
// CameraRig, which shows the candidate of highest priority. Enabling or disabling a virtual
// camera is how game code switches views.
//
// Placement, evaluated by the rig each frame while this camera is shown (live or blending out):
// - position: with a follow target, the target's world position + followOffset × offsetScale,
//   reached with `damping`; without one, this object's own position.
// - rotation: looking from that position at lookAt + lookAtOffset when lookAt is set (world up),
//   else this object's own rotation.
// The placement is written back to this object's transform, so the transform shows where the
// view is; the noise shake is added on top and goes only to the main camera.
//
// Game code that keeps a "part" of a view (the follow offset, the noise) keeps a Ref to the
// VirtualCamera and writes `followOffset` or `noise` through it each frame: the fields are read
// afresh at every evaluation.
class VirtualCamera final : public Behaviour {
 public:
  // A smooth, deterministic shake. Both gains scale a fixed profile: at amplitudeGain 1 the
  // camera wanders up to positionAmplitude world units along its own axes and turns up to
  // rotationAmplitude degrees about them; at frequencyGain 1 the slowest wave runs at frequency
  // Hz. amplitudeGain 0 leaves the view exactly still. Changing frequencyGain changes the speed
  // without a jump.
  struct Noise {
    float amplitudeGain = 0.0f;
    float frequencyGain = 1.0f;
    float positionAmplitude = 0.1f;
    float rotationAmplitude = 1.0f;
    float frequency = 1.5f;

    static void Reflect(RecordReflector<Noise>& r);
  };

  int priority = 10;  // higher wins; ties go to the most recently enabled
  Ref<Transform> follow;
  // In world space (not turned with the target), from the follow target to the camera.
  Vector3 followOffset{0.0f, 5.0f, -10.0f};
  // World units per unit of followOffset: game code writes the offset in its own units, and the
  // scene sets how large those are in its world.
  float offsetScale = 1.0f;
  // Seconds until the camera has closed 99% of a sudden jump of its follow point; 0 (or less) is
  // rigid. Independent of the frame rate.
  float damping = 0.0f;
  Ref<Transform> lookAt;
  // World units from lookAt to the point aimed at: a follow view aims ahead of its target.
  Vector3 lookAtOffset{0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  Noise noise;

  static void Reflect(Reflector<VirtualCamera>& r);
  bool CheckContent(ContentCheck& check) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraRig;

  // Places this camera for a frame of deltaTime seconds (frame is the world's frame count). A
  // camera not evaluated in the previous frame starts from its rigid placement, not from
  // wherever it was last shown.
  CameraState Evaluate(float deltaTime, std::uint64_t frame);
  void AddNoise(CameraState& state) const;

  double noiseTime_ = 0.0;  // noise clock in seconds at frequencyGain 1
  std::uint64_t lastFrame_ = 0;
  bool evaluated_ = false;
};

}  // namespace sk
