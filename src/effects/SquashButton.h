#pragma once

#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"

namespace sk {

// A button that squashes when tapped: runs its click actions, then scales to 0.9 and back to 1.0
// over 0.1 s each on real time. Needs a Button on its object, which delivers the taps.
//
// At creation it takes over that Button: the Button's own actions and `onClick` become one list
// that ends with a call to OnPointerClick here, so the actions may be authored on either. While
// this component is disabled the Button is not interactable, so "disable the AnimBtn" leaves the
// button inert whichever way it was authored. The Button reaches it by its path at creation, so
// that path should name it alone (the first object found there gets the call; an error says so).
class SquashButton : public Behaviour {
 public:
  std::vector<Button::ClickAction> onClick;

  static void Reflect(Reflector<SquashButton>& r);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The squash; called by the Button after the click actions. Does nothing while disabled.
  void OnPointerClick();

 private:
  Ref<Button> button_;
  TweenId squash_;
  bool switchedButtonOff_ = false;
  bool buttonWasInteractable_ = true;
};

}  // namespace sk
