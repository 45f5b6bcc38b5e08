#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk {

// The root of a UI tree. Content is authored against the reference resolution; the front end
// tells the canvas the real screen size, and the canvas scales between the two.
class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution = {1080.0f, 1920.0f};
  // 0 keeps the reference width on screen, 1 the reference height, between them a blend
  // in log space (at 0.5 a screen twice as wide and half as high keeps scale 1).
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;  // a higher order draws and hits on top of a lower one

  static void Reflect(Reflector<Canvas>& r);

  // Pixels of the drawing surface; a size that is not positive is logged and the old one kept.
  void SetScreenSize(Vector2 size);
  Vector2 ScreenSize() const { return screenSize_; }
  // Screen pixels per canvas pixel. Falls back to 1 when the reference resolution is unusable.
  float ScaleFactor() const;
  // The canvas in canvas pixels: origin bottom-left, size = screen size / scale factor.
  Rect CanvasRect() const;
  Vector2 ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }

 private:
  Vector2 screenSize_ = {1080.0f, 1920.0f};
};

}  // namespace sk
