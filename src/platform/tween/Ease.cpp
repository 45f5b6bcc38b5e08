#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace sk {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The In half of each family; Out and InOut are derived from it so that the three
// cannot disagree about a constant.
float In(Ease family, float t, float s) {
  switch (family) {
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::InQuad:
      return t * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::InExpo:
      return std::exp2(10.0f * t - 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::InElastic:
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::InBack:
      return (s + 1.0f) * t * t * t - s * t * t;
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    default:
      return t;
  }
}

// InOut elastic and back are not the mirrored In curve: Penner widens their constants.
float InOutElastic(float t) {
  constexpr float c = 2.0f * kPi / 4.5f;
  if (t < 0.5f) return -0.5f * std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c);
  return 0.5f * std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) + 1.0f;
}

float InOutBack(float t, float s) {
  const float c = s * 1.525f;
  if (t < 0.5f) {
    const float u = 2.0f * t;
    return 0.5f * u * u * ((c + 1.0f) * u - c);
  }
  const float u = 2.0f * t - 2.0f;
  return 0.5f * (u * u * ((c + 1.0f) * u + c) + 2.0f);
}

}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
  // Endpoints are returned, not computed: Expo and Elastic do not reach 0 and 1 by formula.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (ease == Ease::Linear) return t;
  const auto index = static_cast<unsigned>(ease) - 1;
  if (index >= 30) return t;  // a value cast from bad data
  const auto family = static_cast<Ease>(1 + index / 3 * 3);
  switch (index % 3) {
    case 0:
      return In(family, t, overshoot);
    case 1:
      return 1.0f - In(family, 1.0f - t, overshoot);
    default:
      if (family == Ease::InElastic) return InOutElastic(t);
      if (family == Ease::InBack) return InOutBack(t, overshoot);
      if (t < 0.5f) return 0.5f * In(family, 2.0f * t, overshoot);
      return 1.0f - 0.5f * In(family, 2.0f - 2.0f * t, overshoot);
  }
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& [named, ease] : EnumNames<Ease>::kValues) {
    if (named == name) return ease;
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  const auto index = static_cast<std::size_t>(ease);
  return index < std::size(EnumNames<Ease>::kValues) ? EnumNames<Ease>::kValues[index].first
                                                     : std::string_view{"Linear"};
}

}  // namespace sk
