#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"

#include <string>

namespace sk {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// A sprite drawn in a rectangle of the canvas, optionally filled only in part (bars, rings).
class Image : public Behaviour {
 public:
  std::string sprite;
  Color color = Color::White();
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // in [0, 1]
  bool raycastTarget = true;

  void SetFillAmount(float value);

  static void Reflect(Reflector<Image>& r);
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::FillMethod> {
  static constexpr std::pair<std::string_view, sk::FillMethod> kValues[] = {
      {"Horizontal", sk::FillMethod::Horizontal},
      {"Vertical", sk::FillMethod::Vertical},
      {"Radial360", sk::FillMethod::Radial360},
  };
};
