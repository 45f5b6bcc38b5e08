#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Component.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk {

class Canvas;

// Where a canvas element sits inside its parent's rectangle (canvas pixels, y up).
//
// The element's rectangle is laid out in its parent's unscaled rectangle; the local scale of the
// transform (x and y) then scales it about its pivot, and scales its children with it, so that a
// notice that pops in from scale 0 is also hit at its drawn size. Rotation is not applied.
class RectTransform : public Component {
 public:
  Vector2 anchorMin = {0.5f, 0.5f};
  Vector2 anchorMax = {0.5f, 0.5f};
  Vector2 pivot = {0.5f, 0.5f};
  Vector2 anchoredPosition = {0.0f, 0.0f};
  Vector2 sizeDelta = {100.0f, 100.0f};

  static void Reflect(Reflector<RectTransform>& r);

  // The drawn rectangle in canvas pixels. The element on the canvas's own object fills the canvas;
  // an element with no canvas above it lays out in an empty rectangle at the origin. Cached: the
  // layout is redone only when a field, a scale, the parent or the canvas size changed.
  Rect WorldRect() const;
  // The rectangle before any scale, in the parent's unscaled frame (what children anchor to).
  Rect LocalRect() const;
  // The nearest canvas on this object or above it, or null.
  Canvas* ParentCanvas() const;

 private:
  // Maps the parent's unscaled frame to canvas pixels: canvas = offset + scale * local.
  struct Layout {
    Rect local;
    Vector2 offset;
    Vector2 scale;
  };
  struct Inputs {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, localScale;
    Rect parentLocal;
    Vector2 parentOffset, parentScale;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  const Layout& Resolve() const;

  mutable Layout layout_{};
  mutable Inputs inputs_{};
  mutable bool valid_ = false;
};

}  // namespace sk
