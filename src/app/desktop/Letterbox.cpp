/*
 * Computes the centred portrait view inside a window and tests whether a point falls on it.
 */
#include "app/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace sk::desktop {

bool Letterbox::Covers(Vector2 drawable) const {
  const Vector2 p = ToView(drawable);
  return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(width) && p.y < static_cast<float>(height);
}

Letterbox FitPortrait(int drawableWidth, int drawableHeight, float aspect) {
  Letterbox box;
  box.drawableWidth = std::max(drawableWidth, 1);
  box.drawableHeight = std::max(drawableHeight, 1);
  box.width = box.drawableWidth;
  box.height = box.drawableHeight;
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) return box;
  // Rounded to whole pixels, the bars split evenly (an odd pixel goes to the right or top bar).
  const int fitWidth = static_cast<int>(std::lround(static_cast<double>(box.drawableHeight) * aspect));
  // At 1920 × 1080 the fitted width is 607.5, rounded to 608, so x is 656. At 1080 × 2400 it would
  // be 1350, too wide, so the height becomes 1920 and y 240.
  if (fitWidth < box.drawableWidth) {
    box.width = std::max(fitWidth, 1);
  } else {
    box.height = std::clamp(static_cast<int>(std::lround(static_cast<double>(box.drawableWidth) / aspect)), 1,
                            box.drawableHeight);
  }
  box.x = (box.drawableWidth - box.width) / 2;
  box.y = (box.drawableHeight - box.height) / 2;
  return box;
}

}  // namespace sk::desktop
