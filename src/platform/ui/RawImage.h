#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Rect.h"

#include <string>

namespace sk {

// A texture (not a sprite from an atlas) drawn in a canvas rectangle, e.g. a render of a skin.
class RawImage : public Behaviour {
 public:
  // The part of the texture drawn, in texture coordinates (0..1, y up).
  struct UvRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    Rect ToRect() const { return {x, y, width, height}; }
    static void Reflect(RecordReflector<UvRect>& r);
  };

  std::string texture;
  UvRect uvRect;
  Color color = Color::White();
  bool raycastTarget = true;

  static void Reflect(Reflector<RawImage>& r);
};

}  // namespace sk
