/*
 * Turns requests such as "move this transform there" into a getter, a setter and an interpolation,
 * and starts them on the tween manager of the target's world. Nothing changes at the call: start
 * values are read at the first apply, during the Tweens phase. The closures outlive the call, so
 * they hold targets through Ref and dereference it unchecked, relying on the manager to ask
 * `alive` before every apply. Starting a tween does not stop an earlier one on the same property.
 */
#include "platform/tween/Tweens.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

namespace {

TweenManager& ManagerOf(const Component& component) { return component.world().Service<Tweens>().manager(); }

// Fills in what every kind shares: duration, target key and the liveness check.
template <class T>
TweenParams Targeted(const T& target, float duration, TweenParams params) {
  // These three fields overwrite whatever the caller put there; the rest of params passes through
  // untouched.
  params.duration = duration;
  params.target = target.Id().Key();
  // Captures a Ref and not the pointer, so the test turns false once the target is gone instead of
  // dangling.
  params.alive = [ref = Ref<const T>(&target)] { return static_cast<bool>(ref); };
  return params;
}

template <class Get, class Set>
TweenId StartVector(Transform& target, const Vector3& to, float duration, TweenParams params, Get get, Set set) {
  Ref<Transform> ref = target;
  TweenSpec<Vector3> spec;
  spec.get = [ref, get] { return get(*ref); };
  spec.set = [ref, set](const Vector3& v) { set(*ref, v); };
  spec.to = to;
  // With a = 0, b = 10 and an ease that reaches k = 1.1, this gives 11; clamping would flatten the
  // overshoot.
  spec.lerp = [](const Vector3& a, const Vector3& b, float k) { return Vector3::LerpUnclamped(a, b, k); };
  return ManagerOf(target).Start(std::move(spec), Targeted(target, duration, std::move(params)));
}

}  // namespace

Tweens::Tweens(World& world) : world_(world) {
  manager_.SetErrorSink([](std::string_view line) { Log::Error(line); });
}

void Tweens::OnPhase(FramePhase phase, World&) {
  // Reacting to one phase only keeps time from advancing several times in a frame.
  if (phase == FramePhase::Tweens) manager_.Tick(world_.time().deltaTime, world_.time().unscaledDeltaTime);
}

TweenId DoMove(Transform& target, const Vector3& to, float duration, TweenParams params) {
  return StartVector(
      target, to, duration, std::move(params), [](Transform& t) { return t.position(); },
      [](Transform& t, const Vector3& v) { t.SetPosition(v); });
}

// The end point is relative to the parent, so the motion follows a moving parent, while DoMove
// keeps writing world positions.
TweenId DoLocalMove(Transform& target, const Vector3& to, float duration, TweenParams params) {
  return StartVector(
      target, to, duration, std::move(params), [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}

TweenId DoScale(Transform& target, const Vector3& to, float duration, TweenParams params) {
  return StartVector(
      target, to, duration, std::move(params), [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
}

namespace {

TweenId StartAxis(Transform& target, int axis, float to, float duration, TweenParams params) {
  Ref<Transform> ref = target;
  TweenSpec<float> spec;
  spec.get = [ref, axis] {
    const Vector3 p = ref->position();
    return axis == 0 ? p.x : p.y;
  };
  spec.set = [ref, axis](const float& value) {
    // The position is read afresh on each apply and one axis replaced, so an X and a Y tween can
    // run together without undoing each other.
    Vector3 p = ref->position();
    (axis == 0 ? p.x : p.y) = value;
    ref->SetPosition(p);
  };
  spec.to = to;
  return ManagerOf(target).Start(std::move(spec), Targeted(target, duration, std::move(params)));
}

TweenId StartRotation(Transform& target, const Quaternion& to, float duration, TweenParams params) {
  Ref<Transform> ref = target;
  TweenSpec<Quaternion> spec;
  spec.get = [ref] { return ref->rotation(); };
  spec.set = [ref](const Quaternion& q) { ref->SetRotation(q); };
  spec.to = to;
  // Unclamped: overshooting eases swing past the end and back.
  spec.lerp = [](const Quaternion& a, const Quaternion& b, float k) { return Quaternion::SlerpUnclamped(a, b, k); };
  return ManagerOf(target).Start(std::move(spec), Targeted(target, duration, std::move(params)));
}

}  // namespace

TweenId DoMoveX(Transform& target, float to, float duration, TweenParams params) {
  return StartAxis(target, 0, to, duration, std::move(params));
}

TweenId DoMoveY(Transform& target, float to, float duration, TweenParams params) {
  return StartAxis(target, 1, to, duration, std::move(params));
}

// The angles become one orientation before the tween starts, so 370 degrees ends where 10 does;
// the slerp chooses the path, not the separate angles.
TweenId DoRotate(Transform& target, const Vector3& eulerDegrees, float duration, TweenParams params) {
  return StartRotation(target, Quaternion::Euler(eulerDegrees), duration, std::move(params));
}

TweenId DoLookAt(Transform& target, const Vector3& worldPoint, float duration, TweenParams params) {
  // The direction is taken at the call, not after the delay: if the target moves meanwhile, the
  // end rotation still aims from its old position.
  const Vector3 direction = worldPoint - target.position();
  // Points within about 1e-6 units give no usable direction. No tween starts then, so onComplete
  // does not run either.
  if (direction.SqrMagnitude() < 1e-12f) return {};
  return StartRotation(target, Quaternion::LookRotation(direction), duration, std::move(params));
}

TweenId DoJump(Transform& target, const Vector3& to, float height, int jumps, float duration, TweenParams params) {
  Ref<Transform> ref = target;
  const int hops = jumps < 1 ? 1 : jumps;
  // The arc depends on k itself, which a start-to-end lerp cannot express, so this bypasses
  // TweenSpec and keeps its own start value, read once.
  auto apply = [ref, to, height, hops, from = std::optional<Vector3>()](float k) mutable {
    if (!from) from = ref->position();
    Vector3 p = Vector3::LerpUnclamped(*from, to, k);
    // Outside the open range the point stays on the straight line, so an ease that overshoots past
    // 1 does not begin another hop.
    if (k > 0.0f && k < 1.0f) {
      // One parabola per hop, its top `height` above the straight line.
      const float phase = k * static_cast<float>(hops);
      // With 2 hops, k = 0.25 gives f = 0.5 and the full height, and k = 0.5 gives f = 0, back on
      // the line. As k is already eased, the ease also sets the rhythm of the hops.
      const float f = phase - std::floor(phase);
      p.y += height * 4.0f * f * (1.0f - f);
    }
    ref->SetPosition(p);
  };
  return ManagerOf(target).Start(std::move(apply), Targeted(target, duration, std::move(params)));
}

TweenId DoFloat(Component& target, std::function<float()> get, std::function<void(float)> set, float to, float duration,
                TweenParams params) {
  // The component supplies the manager, the key and the liveness test; anything else that get and
  // set capture must outlive the tween by itself.
  TweenSpec<float> spec;
  spec.get = std::move(get);
  spec.set = [set = std::move(set)](const float& v) { set(v); };
  spec.to = to;
  return ManagerOf(target).Start(std::move(spec), Targeted(target, duration, std::move(params)));
}

int KillTweens(const Transform& target, bool complete) {
  return ManagerOf(target).KillAllForTarget(target.Id().Key(), complete);
}

int KillTweens(const Component& target, bool complete) {
  return ManagerOf(target).KillAllForTarget(target.Id().Key(), complete);
}

}  // namespace sk
