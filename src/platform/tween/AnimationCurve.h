#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sk {

// Tangents are slopes (value per unit of time), as an editor's curve handles give them.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// An authored curve: cubic Hermite between neighbouring keys, held flat at the first
// and last key's value outside their times. Always has at least one key.
class AnimationCurve {
 public:
  // The constant 0.
  AnimationCurve();

  // Refuses an empty list, a non-finite field, and times that are not strictly
  // increasing; `error` (may be null) then names the key and the reason.
  static std::optional<AnimationCurve> FromKeys(std::vector<Keyframe> keys, std::string* error);
  static AnimationCurve Constant(float value);
  // 0 at time 0 to 1 at time 1, straight.
  static AnimationCurve Linear01();

  // NaN reads as the first key's time.
  float Evaluate(float t) const;
  std::span<const Keyframe> Keys() const { return keys_; }

 private:
  explicit AnimationCurve(std::vector<Keyframe> keys);

  std::vector<Keyframe> keys_;
};

}  // namespace sk
