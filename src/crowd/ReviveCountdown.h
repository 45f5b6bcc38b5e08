#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk {

// The countdown inside the extra-time offer: shows the seconds left and drains its bar once a
// second while the tick loop plays; when it runs out it closes the offer and begins the boss
// stage. Hiding the offer (the player accepted it) stops it at once, since the countdown belongs
// to this component's object.
class ReviveCountdown : public Behaviour {
 public:
  Ref<Text> timeTxt;
  Ref<Image> CDBar;  // full at the start
  // Seconds still to count, counted down in place: a second showing starts from what is left.
  float time = 0.0f;

  void OnEnable() override;

  static Sequence CountDown(Ref<ReviveCountdown> countdown);

  static void Reflect(Reflector<ReviveCountdown>& r);
};

}  // namespace sk
