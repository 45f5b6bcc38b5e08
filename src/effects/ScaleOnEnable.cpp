/*
 * Activates `notksBtn` three seconds after each enabling, by way of a sequence started on this
 * component.
 */
#include "effects/ScaleOnEnable.h"

#include "platform/sequence/Sequences.h"
#include "platform/ui/CanvasGroup.h"

namespace sk {

void ScaleOnEnable::Reflect(Reflector<ScaleOnEnable>& r) {
  r.Field("delay", &ScaleOnEnable::delay).Field("notksBtn", &ScaleOnEnable::notksBtn).Field("isTimeUp", &ScaleOnEnable::isTimeUp);
}

void ScaleOnEnable::OnEnable() {
  canvas = gameObject().GetComponent<CanvasGroup>();
  StartSequence(*this, Reveal(Ref<ScaleOnEnable>(this)));
}

Sequence ScaleOnEnable::Reveal(Ref<ScaleOnEnable> self) {
  co_await WaitSeconds(3.0f);
  // The wait outlasts many frames, so the handle is tested before use in case the component was
  // destroyed meanwhile.
  if (!self) co_return;
  if (GameObject* button = self->notksBtn.Get()) button->SetActive(true);
}

}  // namespace sk
