#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Component.h"
#include "platform/core/math/Vector2.h"

namespace sk {

// Where a canvas element sits inside its parent's rectangle (canvas pixels, y up).
class RectTransform : public Component {
 public:
  Vector2 anchorMin = {0.5f, 0.5f};
  Vector2 anchorMax = {0.5f, 0.5f};
  Vector2 pivot = {0.5f, 0.5f};
  Vector2 anchoredPosition = {0.0f, 0.0f};
  Vector2 sizeDelta = {100.0f, 100.0f};

  static void Reflect(Reflector<RectTransform>& r);
};

}  // namespace sk
