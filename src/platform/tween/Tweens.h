#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"
#include "platform/core/math/Vector3.h"
#include "platform/tween/TweenManager.h"

namespace sk {

class Component;
class Transform;

// The world's tweens, advanced once per frame after the sequences (by the scaled frame time,
// or the unscaled one for real-time tweens). Every tween below holds its target by handle and
// ends quietly when the target is gone.
class Tweens final : public WorldService {
 public:
  explicit Tweens(World& world);
  TweenManager& manager() { return manager_; }
  void OnPhase(FramePhase phase, World& world) override;

 private:
  World& world_;
  TweenManager manager_;
};

// The typed tween kinds. `params` may set ease, curve, delay, loops, real time and onComplete;
// duration, target and liveness are filled in here.
TweenId DoMove(Transform& target, const Vector3& to, float duration, TweenParams params = {});
TweenId DoMoveX(Transform& target, float to, float duration, TweenParams params = {});
TweenId DoMoveY(Transform& target, float to, float duration, TweenParams params = {});
TweenId DoLocalMove(Transform& target, const Vector3& to, float duration, TweenParams params = {});
TweenId DoScale(Transform& target, const Vector3& to, float duration, TweenParams params = {});
TweenId DoRotate(Transform& target, const Vector3& eulerDegrees, float duration, TweenParams params = {});
TweenId DoLookAt(Transform& target, const Vector3& worldPoint, float duration, TweenParams params = {});
// Moves to `to` over `duration` while hopping `jumps` times `height` above the straight path.
TweenId DoJump(Transform& target, const Vector3& to, float height, int jumps, float duration, TweenParams params = {});
// Any float property of a component (fill amounts, anchored positions, ...), held by the
// component's handle: get and set are only called while it is alive.
TweenId DoFloat(Component& target, std::function<float()> get, std::function<void(float)> set, float to, float duration,
                TweenParams params = {});

// Kills every tween of this transform / component (complete = jump to their end values).
int KillTweens(const Transform& target, bool complete = false);
int KillTweens(const Component& target, bool complete = false);

}  // namespace sk
