/*
 * Tweens the label's anchored y from wherever it stands to `riseTo` and destroys the object when
 * the tween completes. An object without a RectTransform is destroyed at once.
 */
#include "effects/FloatingLabel.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace sk {

void FloatingLabel::Reflect(Reflector<FloatingLabel>& r) { r.Field("wTGo", &FloatingLabel::riseTo); }

void FloatingLabel::OnEnable() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) {
    // Nothing to rise; still gone, as a label that stayed would hang on screen for good.
    Log::Error("SizeUp '" + name() + "': no RectTransform on its object");
    world().Destroy(gameObject());
    return;
  }
  const Ref<RectTransform> ref(rect);
  // The completion callback runs half a second later, when the object may already be gone, so it
  // captures a handle and looks the label up again.
  const Ref<GameObject> object(&gameObject());
  DoFloat(
      *rect, [ref] { return ref->anchoredPosition.y; }, [ref](float y) { ref->anchoredPosition.y = y; }, riseTo, 0.5f,
      {.onComplete = [object] {
        if (GameObject* label = object.Get()) label->world().Destroy(*label);
      }});
}

}  // namespace sk
