#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"

#include <string>

namespace sk {

// A line of text on the canvas. Rich text may carry inline sprite tags such as
// <sprite="ic_gold" index=0>, which the front end draws as icons.
class Text : public Behaviour {
 public:
  std::string text;
  bool richText = false;
  float fontSize = 48.0f;  // canvas pixels
  Color color = Color::White();

  static void Reflect(Reflector<Text>& r);
};

}  // namespace sk
