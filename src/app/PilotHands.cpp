/*
 * Turns a wish to press a button into a pointer press at its centre, and a later call into the
 * release. TapOn sets releasePending_ and LiftPending clears it, so the caller must ask
 * LiftPending first in each frame.
 */
#include "app/PilotHands.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace sk::app {

namespace {

bool Runs(const Button& button, std::string_view method, int argument) {
  for (const Button::ClickAction& action : button.onClick)
    if (action.method == method && action.argument == argument) return true;
  return false;
}

}  // namespace

bool PilotHands::TapOn(const GameObject* object) {
  const Button* button = object ? object->GetComponent<Button>() : nullptr;
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!button || !rect || !button->IsInteractable()) return false;
  world_.Service<Input>().PointerDown(rect->WorldRect().Center());
  releasePending_ = true;
  return true;
}

// A matching button that cannot be pressed is passed over and the search goes on.
bool PilotHands::Tap(std::string_view method, int argument) {
  for (const Button* button : world_.FindObjectsOfType<Button>())
    if (Runs(*button, method, argument) && TapOn(&button->gameObject())) return true;
  return false;
}

bool PilotHands::LiftPending() {
  if (!releasePending_) return false;
  world_.Service<Input>().PointerUp();
  releasePending_ = false;
  return true;
}

// A new screen starts at zero: first seen at 10.0 s, a wait of 0.8 s is over at 10.8 s.
bool PilotHands::Waited(const void* screen, float seconds) {
  const float now = world_.time().time;
  if (screen_ != screen) {
    screen_ = screen;
    screenSince_ = now;
  }
  return now - screenSince_ >= seconds;
}

}  // namespace sk::app
