#include "app/MatchPilot.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progression/UIManger.h"
#include "stage/GameManager.h"

namespace sk::app {

namespace {

bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeInHierarchy();
}

bool Runs(const Button& button, std::string_view method, int argument) {
  for (const Button::ClickAction& action : button.onClick)
    if (action.method == method && action.argument == argument) return true;
  return false;
}

}  // namespace

bool MatchPilot::Waited(const void* screen, float seconds) {
  const float now = world_.time().time;
  if (screen_ != screen) {
    screen_ = screen;
    screenSince_ = now;
  }
  return now - screenSince_ >= seconds;
}

bool MatchPilot::Tap(std::string_view method, int argument) {
  for (const Button* button : world_.FindObjectsOfType<Button>()) {
    if (!button->IsInteractable() || !Runs(*button, method, argument)) continue;
    const RectTransform* rect = button->gameObject().GetComponent<RectTransform>();
    if (!rect) continue;
    world_.Service<Input>().PointerDown(rect->WorldRect().Center());
    releasePending_ = true;
    return true;
  }
  return false;
}

void MatchPilot::Act() {
  if (releasePending_) {
    world_.Service<Input>().PointerUp();
    releasePending_ = false;
    return;
  }
  const UIManger* ui = UIManger::instance.Get();
  const GameManager* game = GameManager::instance.Get();
  if (!ui) return;

  if (Shown(ui->NewCharPopUP)) {
    steering_.Release();
    if (Waited(ui->NewCharPopUP.Get(), 0.8f)) Tap("CloseNewPopup", 0);
    return;
  }
  if (Shown(ui->Reward)) {
    steering_.Release();
    const void* screen = ui->Reward.Get();
    if (choices_.results == ResultsChoice::Multiply && multiplyTries_ == 0 && Waited(screen, 1.2f)) {
      if (Tap("stopPointing", 1)) ++multiplyTries_;
      return;
    }
    // Plain from the start, or after a video that paid nothing; the plain button shows after 3 s.
    if (Waited(screen, choices_.results == ResultsChoice::Plain ? 3.5f : 5.0f)) Tap("stopPointing", 0);
    return;
  }
  if (Shown(ui->BuyMoreTimeNoti)) {
    steering_.Release();
    if (!Waited(ui->BuyMoreTimeNoti.Get(), 0.6f)) return;
    if (choices_.extraTime == ExtraTimeAnswer::Accept) Tap("AdsBuyMoreTime", 0);
    if (choices_.extraTime == ExtraTimeAnswer::Decline) Tap("NoBuyMoreTime", 0);
    return;
  }
  screen_ = nullptr;
  multiplyTries_ = 0;
  if (game && game->BOSS) {
    steering_.Release();
    return;
  }
  steering_.Steer();
}

}  // namespace sk::app
