/*
 * Relates the real screen size to the resolution the content was authored for. SetScreenSize
 * stores only positive finite sizes, so ScaleFactor can divide and take logarithms without
 * checking the screen again, and CanvasRect divides the stored size by that factor.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"

namespace sk {

void Canvas::Reflect(Reflector<Canvas>& r) {
  r.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::SetScreenSize(Vector2 size) {
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    Log::Error("Canvas '" + name() + "': screen size " + std::to_string(size.x) + " x " + std::to_string(size.y) +
               " is not positive; keeping the old one");
    return;
  }
  screenSize_ = size;
}

float Canvas::ScaleFactor() const {
  const Vector2 ref = referenceResolution;
  if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.0f;
  const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
  const float logWidth = std::log2(screenSize_.x / ref.x);
  const float logHeight = std::log2(screenSize_.y / ref.y);
  // With a reference of 1080 x 1920, a 2160 x 1920 screen gives logs 1 and 0: match 0 yields 2,
  // match 1 yields 1 and match 0.5 about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::CanvasRect() const { return Rect::FromPositionSize({0.0f, 0.0f}, screenSize_ / ScaleFactor()); }

}  // namespace sk
