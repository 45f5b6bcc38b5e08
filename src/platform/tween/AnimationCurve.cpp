/*
 * Builds keyframe curves and samples them by cubic Hermite interpolation. FromKeys validates
 * authored keys before handing them to the private constructor, which checks nothing, so Evaluate
 * can rely on at least one key and strictly rising times.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace sk {

AnimationCurve::AnimationCurve() : keys_{Keyframe{}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

std::optional<AnimationCurve> AnimationCurve::FromKeys(std::vector<Keyframe> keys, std::string* error) {
  auto refuse = [error](std::string message) -> std::optional<AnimationCurve> {
    if (error != nullptr) *error = std::move(message);
    return std::nullopt;
  };
  if (keys.empty()) return refuse("curve has no keys");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Keyframe& k = keys[i];
    // An infinite tangent would turn the Hermite weights into inf * 0 = NaN at the keys.
    if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
        !std::isfinite(k.outTangent)) {
      return refuse("key " + std::to_string(i) + ": time, value and tangents must be finite numbers");
    }
    // Equal times are refused too: they would make span zero in Evaluate and divide by it.
    if (i > 0 && !(k.time > keys[i - 1].time)) {
      return refuse("key " + std::to_string(i) + ": time " + std::to_string(k.time) +
                    (k.time == keys[i - 1].time
                         ? " repeats the previous key's time"
                         : " is before the previous key's time " + std::to_string(keys[i - 1].time)));
    }
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({Keyframe{0.0f, value, 0.0f, 0.0f}}); }

AnimationCurve AnimationCurve::Linear01() {
  // With slope 1 at both keys the cubic terms cancel, leaving exactly s.
  return AnimationCurve({Keyframe{0.0f, 0.0f, 1.0f, 1.0f}, Keyframe{1.0f, 1.0f, 1.0f, 1.0f}});
}

float AnimationCurve::Evaluate(float t) const {
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  // The negated test also catches NaN. Past it, some key lies at or before t, so next - 1 is
  // valid.
  if (!(t > first.time)) return first.value;
  // Guarantees a key later than t, so the search below cannot return end().
  if (t >= last.time) return last.value;
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  const float s = (t - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit of time, so span rescales them to s. Linear01 at 0.5 gives 0 + 0.125 +
  // 0.5 - 0.125 = 0.5.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace sk
