#pragma once

#include "platform/core/math/Vector2.h"

namespace sk::desktop {

// The portrait picture fitted whole into the window's drawable surface: the largest rectangle of
// the portrait aspect that fits, centred, with bars on the other two sides (left and right on a
// landscape screen, above and below on a taller one). Pixels from the bottom-left, as GL and
// Input count them. The game sees only the view: its size is the game's screen size.
struct Letterbox {
  int drawableWidth = 1;
  int drawableHeight = 1;
  int x = 0;  // the view's bottom-left corner in the drawable
  int y = 0;
  int width = 1;
  int height = 1;

  // A point of the drawable in the game's pixels (origin at the view's bottom-left).
  Vector2 ToView(Vector2 drawable) const {
    return {drawable.x - static_cast<float>(x), drawable.y - static_cast<float>(y)};
  }
  // Whether a point of the drawable lies on the view, not on a bar. Half-open, like Rect.
  bool Covers(Vector2 drawable) const;
};

// The reference canvas's shape, 1080 × 1920: the interface is laid out for it.
inline constexpr float kPortraitAspect = 1080.0f / 1920.0f;

// Sizes below one pixel count as one; an aspect that is not positive keeps the whole drawable.
Letterbox FitPortrait(int drawableWidth, int drawableHeight, float aspect = kPortraitAspect);

}  // namespace sk::desktop
