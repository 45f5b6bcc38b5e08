#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/content/ReflectorFwd.h"

namespace sk {

// Linear plus the standard Penner set. The order (family by family, In/Out/InOut)
// is relied on by the name table; append new values at the end.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;

// Maps t in [0, 1] to the eased value; f(0) = 0 and f(1) = 1 exactly. t outside [0, 1]
// is clamped, NaN reads as 0. Back and Elastic leave [0, 1] in between. `overshoot`
// only shapes the Back family.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// Content names are the enumerator names ("Linear", "OutBack", "InOutSine"); exact case.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace sk

// Content names, in the enumeration's order (EaseName indexes it).
template <>
struct sk::EnumNames<sk::Ease> {
  static constexpr std::pair<std::string_view, sk::Ease> kValues[] = {
      {"Linear", sk::Ease::Linear},
      {"InSine", sk::Ease::InSine},
      {"OutSine", sk::Ease::OutSine},
      {"InOutSine", sk::Ease::InOutSine},
      {"InQuad", sk::Ease::InQuad},
      {"OutQuad", sk::Ease::OutQuad},
      {"InOutQuad", sk::Ease::InOutQuad},
      {"InCubic", sk::Ease::InCubic},
      {"OutCubic", sk::Ease::OutCubic},
      {"InOutCubic", sk::Ease::InOutCubic},
      {"InQuart", sk::Ease::InQuart},
      {"OutQuart", sk::Ease::OutQuart},
      {"InOutQuart", sk::Ease::InOutQuart},
      {"InQuint", sk::Ease::InQuint},
      {"OutQuint", sk::Ease::OutQuint},
      {"InOutQuint", sk::Ease::InOutQuint},
      {"InExpo", sk::Ease::InExpo},
      {"OutExpo", sk::Ease::OutExpo},
      {"InOutExpo", sk::Ease::InOutExpo},
      {"InCirc", sk::Ease::InCirc},
      {"OutCirc", sk::Ease::OutCirc},
      {"InOutCirc", sk::Ease::InOutCirc},
      {"InElastic", sk::Ease::InElastic},
      {"OutElastic", sk::Ease::OutElastic},
      {"InOutElastic", sk::Ease::InOutElastic},
      {"InBack", sk::Ease::InBack},
      {"OutBack", sk::Ease::OutBack},
      {"InOutBack", sk::Ease::InOutBack},
      {"InBounce", sk::Ease::InBounce},
      {"OutBounce", sk::Ease::OutBounce},
      {"InOutBounce", sk::Ease::InOutBounce},
  };
};
