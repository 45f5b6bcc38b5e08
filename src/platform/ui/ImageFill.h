#pragma once

#include <vector>

#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// The visible part of a filled image, for the renderer. Linear fills are one rectangle with the
// matching part of the sprite; a radial fill is a polygon that is a triangle fan around its
// first point (the centre), because past half a turn it is no longer convex. Texture
// coordinates of a polygon point follow from its position inside the full rectangle.
struct FillShape {
  Rect rect;                           // linear fills: the visible rectangle (zero size when empty)
  Rect uv = {0.0f, 0.0f, 1.0f, 1.0f};  // linear fills: its part of the sprite
  std::vector<Vector2> polygon;        // radial fills, or the full rectangle's corners at amount 1
  bool radial = false;
  bool empty = false;
};

// `amount` is clamped to [0, 1] (NaN reads as 0). Radial fills sweep in the square of texture
// space, as the sprite is drawn, so a quarter of a wide rectangle ends at a corner's side midpoint.
FillShape ComputeFill(const Rect& rect, FillMethod method, float amount, int origin, bool clockwise);

}  // namespace sk
