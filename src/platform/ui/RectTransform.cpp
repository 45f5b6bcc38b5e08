/*
 * Computes where an element lies in canvas pixels from its anchors, pivot, offsets and parent.
 * Resolve gathers everything the layout depends on, recursing up the parents, and reworks the
 * cached layout only when that set has changed. The result keeps the element's unscaled rectangle
 * apart from the mapping of its parent's frame to the canvas: LocalRect returns the first, while
 * WorldRect applies the element's own scale and then the mapping.
 */
#include "platform/ui/RectTransform.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace sk {

void RectTransform::Reflect(Reflector<RectTransform>& r) {
  r.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

Canvas* RectTransform::ParentCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

const RectTransform::Layout& RectTransform::Resolve() const {
  // The fields are public and written directly by the game and by tweens, so a dirty flag set by
  // setters would miss changes; comparing the handful of inputs is as cheap and cannot go stale.
  Inputs now{};
  if (const Canvas* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
    // The canvas's own element is the whole canvas, whatever its fields say.
    now.parentLocal = canvas->CanvasRect();
    now.parentScale = Vector2::One();
    now.anchorMin = {0.0f, 0.0f};
    now.anchorMax = {1.0f, 1.0f};
    now.pivot = {0.0f, 0.0f};
    now.localScale = Vector2::One();
  } else {
    now.anchorMin = anchorMin;
    now.anchorMax = anchorMax;
    now.pivot = pivot;
    now.anchoredPosition = anchoredPosition;
    now.sizeDelta = sizeDelta;
    const Vector3 scale = transform().localScale();
    now.localScale = {scale.x, scale.y};
    now.parentScale = Vector2::One();
    const Transform* parent = transform().parent();
    // Only the direct parent is asked. If it has no RectTransform, the element lays out in the
    // full rectangle of the nearest canvas above, whatever elements lie between.
    const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (parentRect) {
      // This call also refreshes the parent's inputs_, which the next lines read. Its public
      // fields would not do, because a parent on the canvas's own object overrides them.
      const Layout& up = parentRect->Resolve();
      now.parentLocal = up.local;
      // The parent's own scale about its pivot, folded into its mapping.
      const Vector2 pivotPoint = up.local.Position() + Vector2{up.local.width * parentRect->inputs_.pivot.x,
                                                               up.local.height * parentRect->inputs_.pivot.y};
      const Vector2 s = parentRect->inputs_.localScale;
      // canvas = up.offset + up.scale * (pivotPoint + s * (p - pivotPoint))
      now.parentScale = {up.scale.x * s.x, up.scale.y * s.y};
      // The part of the formula that does not depend on p. A parent 200 wide at 0 with pivot 0.5
      // and scale 0.5 has its pivot at 100, so the offset is 50 and its edges land at 50 and 150.
      now.parentOffset =
          up.offset + Vector2{up.scale.x * pivotPoint.x * (1.0f - s.x), up.scale.y * pivotPoint.y * (1.0f - s.y)};
    } else if (parent) {
      if (const Canvas* above = parent->gameObject().GetComponentInParent<Canvas>())
        now.parentLocal = above->CanvasRect();
    }
  }
  // The walk up the parents has already happened by now; the cache saves only the arithmetic
  // below.
  if (valid_ && now == inputs_) return layout_;

  const Rect& p = now.parentLocal;
  const Vector2 anchorLow = p.Position() + Vector2{p.width * now.anchorMin.x, p.height * now.anchorMin.y};
  const Vector2 anchorHigh = p.Position() + Vector2{p.width * now.anchorMax.x, p.height * now.anchorMax.y};
  // With anchors 0 and 1 in a parent 300 wide, a sizeDelta of -20 gives 280. With equal anchors
  // the distance is 0 and sizeDelta is the size itself.
  const Vector2 size = anchorHigh - anchorLow + now.sizeDelta;
  const Vector2 reference =
      anchorLow + Vector2{(anchorHigh.x - anchorLow.x) * now.pivot.x, (anchorHigh.y - anchorLow.y) * now.pivot.y};
  const Vector2 pivotPoint = reference + now.anchoredPosition;
  // The rectangle hangs from its pivot point: a width of 100 with pivot 0.5 and the pivot point at
  // 160 starts at 110.
  layout_.local = Rect::FromPositionSize(pivotPoint - Vector2{size.x * now.pivot.x, size.y * now.pivot.y}, size);
  layout_.offset = now.parentOffset;
  layout_.scale = now.parentScale;
  // Stored together with the layout, since WorldRect and the children read pivot and scale from
  // here and must see the values the layout was made with.
  inputs_ = now;
  valid_ = true;
  return layout_;
}

Rect RectTransform::LocalRect() const { return Resolve().local; }

Rect RectTransform::WorldRect() const {
  // Has to come before inputs_ is read, because it may replace it.
  const Layout& l = Resolve();
  const Vector2 s = inputs_.localScale;
  const Vector2 pivotPoint =
      l.local.Position() + Vector2{l.local.width * inputs_.pivot.x, l.local.height * inputs_.pivot.y};
  const Vector2 low = pivotPoint + Vector2{(l.local.x - pivotPoint.x) * s.x, (l.local.y - pivotPoint.y) * s.y};
  const Vector2 size = {l.local.width * s.x, l.local.height * s.y};
  return Rect::FromPositionSize(l.offset + Vector2{l.scale.x * low.x, l.scale.y * low.y},
                                {l.scale.x * size.x, l.scale.y * size.y});
}

}  // namespace sk
