#pragma once

#include <string>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Rect.h"

namespace sk {

// A texture (not a sprite from an atlas) drawn in a canvas rectangle, e.g. a render of a skin.
class RawImage : public Behaviour {
 public:
  std::string texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // the part of the texture drawn, in texture coordinates (0..1, y up)
  Color color = Color::White();
  bool raycastTarget = true;

  static void Reflect(Reflector<RawImage>& r);
};

}  // namespace sk
