/*
 * Converts canvas points to anchored positions and tweens elements along them. AnchoredPositionAt
 * measures how far the pivot is drawn from the wanted point, undoes the parent's drawn scale and
 * adds the result to the current anchored position. That is a snapshot: an end value handed to
 * DoAnchorPos does not follow later changes of the parent.
 */
#include "effects/CanvasMotion.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace sk {

Vector2 PivotOnCanvas(const RectTransform& element) {
  // Scaling happens about the pivot, so this holds at scale 0 too.
  const Rect drawn = element.WorldRect();
  return drawn.Position() + Vector2{drawn.width * element.pivot.x, drawn.height * element.pivot.y};
}

Vector2 AnchoredPositionAt(const RectTransform& element, Vector2 canvasPoint) {
  // One anchored pixel is drawn as the parent's drawn size over its laid-out size.
  Vector2 scale = {1.0f, 1.0f};
  if (const Transform* parent = element.transform().parent())
    if (const auto* parentRect = parent->gameObject().GetComponent<RectTransform>()) {
      const Rect drawn = parentRect->WorldRect();
      const Rect laid = parentRect->LocalRect();
      // An axis laid out or drawn at almost no size keeps scale 1, so the division below cannot
      // meet 0.
      if (std::fabs(laid.width) > 1e-6f && std::fabs(drawn.width) > 1e-6f) scale.x = drawn.width / laid.width;
      if (std::fabs(laid.height) > 1e-6f && std::fabs(drawn.height) > 1e-6f) scale.y = drawn.height / laid.height;
    }
  const Vector2 off = canvasPoint - PivotOnCanvas(element);
  // Under a parent drawn at half size, a gap of 30 canvas pixels takes 30 / 0.5 = 60 anchored
  // pixels.
  return element.anchoredPosition + Vector2{off.x / scale.x, off.y / scale.y};
}

TweenId DoAnchorPos(RectTransform& element, Vector2 to, float duration, TweenParams params) {
  const Ref<RectTransform> ref = element;
  TweenSpec<Vector2> spec;
  spec.get = [ref] { return ref->anchoredPosition; };
  spec.set = [ref](const Vector2& v) { ref->anchoredPosition = v; };
  spec.to = to;
  spec.lerp = [](const Vector2& a, const Vector2& b, float k) { return a + (b - a) * k; };
  params.duration = duration;
  params.target = element.Id().Key();
  // The getter and setter dereference the handle unchecked; this tells the manager whether the
  // element still exists.
  params.alive = [ref] { return static_cast<bool>(ref); };
  return element.world().Service<Tweens>().manager().Start(std::move(spec), std::move(params));
}

}  // namespace sk
