/*
 * Starts a sequence on each enabling that waits and then activates the button.
 */
#include "effects/DelayedReveal.h"

#include "platform/content/Reflector.h"
#include "platform/sequence/Sequences.h"
#include "platform/ui/CanvasGroup.h"

namespace sk {

void DelayedReveal::Reflect(Reflector<DelayedReveal>& r) {
  r.Field("delay", &DelayedReveal::delay)
      .Field("notksBtn", &DelayedReveal::plainPayoutButton)
      .Field("isTimeUp", &DelayedReveal::isTimeUp);
}

void DelayedReveal::OnEnable() {
  canvas = gameObject().GetComponent<CanvasGroup>();
  StartSequence(*this, Reveal(Ref<DelayedReveal>(this)));
}

Sequence DelayedReveal::Reveal(Ref<DelayedReveal> self) {
  co_await WaitSeconds(3.0f);
  // The component may be gone after the wait; the sequence holds a handle rather than a pointer so
  // that this can be tested.
  if (!self) co_return;
  if (GameObject* button = self->plainPayoutButton.Get()) button->SetActive(true);
}

}  // namespace sk
