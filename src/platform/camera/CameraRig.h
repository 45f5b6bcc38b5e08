#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace sk {

class VirtualCamera;

// Shows one virtual camera through the main camera (Camera::main). In the CameraRig phase of
// each frame, after every LateUpdate, it picks the live camera: of the active and enabled virtual
// cameras the one of highest priority, ties going to the most recently enabled. When the live
// camera changes it blends from what was shown to the new one over BlendTime() seconds of
// scaled time with an ease-in-out (a cut when the blend time is 0, after a time without any
// live camera and after a scene unload), then writes position, rotation and field of view to
// the main camera.
//
// A blend starts from the previous live camera, which keeps moving while it is still enabled; if
// it has gone (disabled, destroyed), or a blend was under way, from where the view was at that
// moment, so that the shown view never jumps. With no virtual camera the main camera is left
// where it is. Created on first use by World::Service; main thread only.
class CameraRig final : public WorldService {
 public:
  static constexpr float kDefaultBlendTime = 2.0f;

  explicit CameraRig(World& world);

  // Seconds; a negative or non-finite value logs and counts as 0. Affects blends started later.
  void SetBlendTime(float seconds);
  float BlendTime() const { return blendTime_; }

  // The camera picked in the last CameraRig phase: null if there was none or it has since been
  // destroyed. Do not keep the pointer; ask again.
  VirtualCamera* LiveCamera() const { return live_.Get(); }
  bool IsBlending() const { return blend_.has_value(); }
  // 0..1 through the current blend (before easing); 1 when not blending.
  float BlendProgress() const;

  void OnPhase(FramePhase phase, World& world) override;
  void OnSceneUnloaded(World& world) override;

 private:
  friend class VirtualCamera;

  struct Candidate {
    Ref<VirtualCamera> camera;
    std::uint64_t enabledAt;
  };
  struct Blend {
    Ref<VirtualCamera> from;  // still moving while it stays enabled; empty once frozen
    CameraState fromState;
    float elapsed = 0.0f;
    float duration = 0.0f;
  };

  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  bool IsCandidate(const VirtualCamera& camera) const;
  VirtualCamera* PickLive() const;
  void Step(World& world);

  std::vector<Candidate> candidates_;
  std::uint64_t enableCounter_ = 0;
  float blendTime_ = kDefaultBlendTime;
  Ref<VirtualCamera> live_;
  std::optional<Blend> blend_;
  std::optional<CameraState> shown_;  // what went to the main camera last
};

}  // namespace sk
