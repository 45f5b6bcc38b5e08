#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace sk {

class CanvasGroup;

// Reveals `plainPayoutButton` 3 s after every enabling (the plain payout button under the multiplier
// offer). Deactivating the object first cancels the reveal.
class DelayedReveal : public Behaviour {
 public:
  float delay = 0.0f;  // authored, not used: the wait is always 3 s
  Ref<GameObject> plainPayoutButton;
  bool isTimeUp = false;  // authored, not used

  static void Reflect(Reflector<DelayedReveal>& r);

  void OnEnable() override;

 private:
  static Sequence Reveal(Ref<DelayedReveal> self);

  Ref<CanvasGroup> canvas;
};

}  // namespace sk
