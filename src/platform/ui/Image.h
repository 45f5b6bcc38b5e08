#pragma once

#include <string>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/ui/ImageFill.h"

namespace sk {

// A sprite drawn in a rectangle of the canvas, optionally filled only in part (bars, rings).
class Image : public Behaviour {
 public:
  std::string sprite;
  Color color = Color::White();
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // in [0, 1]
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left. Out of range reads as 0.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  bool raycastTarget = true;

  void SetFillAmount(float value);
  // What to draw of `rect` (normally this object's WorldRect) at the current fill.
  FillShape FilledShape(const Rect& rect) const {
    return ComputeFill(rect, fillMethod, fillAmount, fillOrigin, fillClockwise);
  }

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
