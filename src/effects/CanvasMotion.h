#pragma once

#include "platform/core/math/Vector2.h"
#include "platform/tween/TweenManager.h"

namespace sk {

class RectTransform;

// UI elements are placed by their anchored position, not by their transform's position, so the
// effects that fly an element to a spot of the canvas go through these.

// Where the element's pivot is drawn, in canvas pixels.
Vector2 PivotOnCanvas(const RectTransform& element);
// The anchored position that draws the element's pivot at `canvasPoint`, under its parents'
// current scales.
Vector2 AnchoredPositionAt(const RectTransform& element, Vector2 canvasPoint);
// Tweens the anchored position; held by the element's handle, killed by KillTweens(element).
TweenId DoAnchorPos(RectTransform& element, Vector2 to, float duration, TweenParams params = {});

}  // namespace sk
