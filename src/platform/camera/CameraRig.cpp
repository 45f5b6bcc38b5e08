/*
 * Chooses one virtual camera per frame and copies its view, blended if need be, to the main
 * camera. Virtual cameras enter and leave candidates_ as they are enabled and disabled, and Step
 * does the rest in the CameraRig phase: pick, start a blend if the pick changed, evaluate, mix,
 * write. shown_ remembers the last result, which is where a new blend starts.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"

namespace sk {

CameraRig::CameraRig(World&) {}

void CameraRig::SetBlendTime(float seconds) {
  // Negated so that NaN fails too.
  if (!(seconds >= 0.0f && std::isfinite(seconds))) {
    Log::Error("CameraRig: blend time " + std::to_string(seconds) + " must be a number of seconds >= 0; using 0");
    seconds = 0.0f;
  }
  blendTime_ = seconds;
}

// The division is sound because Step creates a blend only when blendTime_ is above 0.
float CameraRig::BlendProgress() const { return blend_ ? blend_->elapsed / blend_->duration : 1.0f; }

// The counter grows with each enabling, so re-enabling a camera makes it the newest and lets it
// win ties.
void CameraRig::Add(VirtualCamera& camera) { candidates_.push_back({Ref<VirtualCamera>(camera), ++enableCounter_}); }

void CameraRig::Remove(VirtualCamera& camera) {
  std::erase_if(candidates_, [&camera](const Candidate& c) { return c.camera == &camera; });
}

bool CameraRig::IsCandidate(const VirtualCamera& camera) const {
  return std::any_of(candidates_.begin(), candidates_.end(),
                     [&camera](const Candidate& c) { return c.camera == &camera; });
}

VirtualCamera* CameraRig::PickLive() const {
  const Candidate* best = nullptr;
  VirtualCamera* bestCamera = nullptr;
  for (const Candidate& c : candidates_) {
    VirtualCamera* camera = c.camera.Get();
    if (!camera) continue;
    // Priorities 10, 20, 20 enabled in that order pick the third: the second wins on priority, the
    // third on the later enabledAt.
    if (!best || camera->priority > bestCamera->priority ||
        (camera->priority == bestCamera->priority && c.enabledAt > best->enabledAt)) {
      best = &c;
      bestCamera = camera;
    }
  }
  return bestCamera;
}

void CameraRig::OnPhase(FramePhase phase, World& world) {
  if (phase == FramePhase::CameraRig) Step(world);
}

void CameraRig::OnSceneUnloaded(World&) {
  // The next scene's first view is a cut, not a blend from a view of the old one.
  live_.Reset();
  blend_.reset();
  shown_.reset();
}

void CameraRig::Step(World& world) {
  std::erase_if(candidates_, [](const Candidate& c) { return !c.camera; });
  const float deltaTime = world.time().deltaTime;
  const std::uint64_t frame = world.time().frameCount;

  VirtualCamera* next = PickLive();
  if (!next) {
    // Clearing live_ makes the next pick a cut, because hadLive will then be false.
    live_.Reset();
    blend_.reset();
    return;
  }
  if (next != live_.Get()) {
    VirtualCamera* previous = live_.Get();
    // Tests the reference's id rather than its pointer, so a live camera that was destroyed still
    // counts and the view blends away from it.
    const bool hadLive = !live_.Id().IsEmpty();
    if (hadLive && shown_ && blendTime_ > 0.0f) {
      Blend blend;
      // Mid-blend, or with the old camera gone, what is on screen now is the only smooth start.
      if (previous && !blend_ && IsCandidate(*previous)) blend.from = previous;
      blend.fromState = *shown_;
      // Copied, so a later SetBlendTime leaves this blend's length alone.
      blend.duration = blendTime_;
      blend_ = blend;
    } else {
      blend_.reset();
    }
    live_ = next;
  }

  CameraState state = next->Evaluate(deltaTime, frame);
  if (blend_) {
    // Time is added before mixing, so the frame that starts a blend already moves: with 2 s and a
    // 0.1 s frame it shows progress 0.05.
    blend_->elapsed += deltaTime;
    VirtualCamera* from = blend_->from.Get();
    if (from && IsCandidate(*from))
      blend_->fromState = from->Evaluate(deltaTime, frame);
    else
      blend_->from.Reset();  // frozen where it was last shown
    // When the time is up, state is already the new camera's own view and needs no mixing.
    if (blend_->elapsed >= blend_->duration)
      blend_.reset();
    else
      state = CameraState::Lerp(blend_->fromState, state,
                                EvaluateEase(Ease::InOutSine, blend_->elapsed / blend_->duration));
  }
  // Keeps the mixed state, so a change in mid-blend starts from what was on screen. It is stored
  // even when there is no main camera to write to.
  shown_ = state;

  if (Camera* camera = Camera::main(world)) {
    camera->transform().SetPositionAndRotation(state.position, state.rotation);
    camera->fieldOfView = state.fieldOfView;
  }
}

}  // namespace sk
