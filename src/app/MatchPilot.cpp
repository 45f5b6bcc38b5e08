#include "app/MatchPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hole/GroundCutter.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "progression/UiManager.h"
#include "stage/CurrentStage.h"
#include "stage/LevelManager.h"
#include "stage/MatchPhase.h"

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

void MatchPilot::ReleaseAll() {
  steering_.Release();
  ReleaseThumb();
}

void MatchPilot::ReleaseThumb() { thumb_.Lift(); }

void MatchPilot::SteerToPieces() {
  const LevelManager* levels = LevelManager::instance.Get();
  const GameObject* holder = levels ? levels->Holder.Get() : nullptr;
  const GroundCutter* hole = GroundCutter::instance.Get();
  if (!holder || !hole) {
    ReleaseThumb();
    return;
  }
  const Vector3 at = hole->transform().position();
  const float opening = hole->OpeningRadius();
  const Transform* best = nullptr;
  bool bestFits = false;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Transform* piece : holder->transform().children()) {
    if (!piece->gameObject().activeInHierarchy()) continue;
    const Vector3 p = piece->position();
    float footprint = 0.0f;
    if (const Collider* collider = piece->gameObject().GetComponent<Collider>()) {
      const Bounds b = collider->bounds();
      footprint = std::max(b.extents.x, b.extents.z);
    }
    const float dx = p.x - at.x, dz = p.z - at.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Already dropping, or wholly over the opening and about to: nothing to steer for.
    if (p.y < -0.05f || distance + footprint < opening) continue;
    const bool fits = footprint < opening;
    if ((fits && !bestFits) || (fits == bestFits && distance < bestDistance)) {
      best = piece;
      bestFits = fits;
      bestDistance = distance;
    }
  }
  if (!best) {
    ReleaseThumb();
    return;
  }
  const Vector3 d = best->position() - at;
  const Vector2 flat{d.x, d.z};
  const float length = flat.Magnitude();
  // Full reach until the hole is nearly over the piece, then gently, so as not to overshoot it.
  const float push = std::clamp(length / 0.25f, 0.2f, 1.0f);
  const Vector2 direction = length > 1e-4f ? flat * (1.0f / length) : Vector2{0.0f, 0.0f};
  thumb_.Push(direction, push);
}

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
  const UiManager* ui = UiManager::instance.Get();
  if (!ui) return;

  if (Shown(ui->NewCharPopUP)) {
    ReleaseAll();
    if (Waited(ui->NewCharPopUP.Get(), 0.8f)) Tap("CloseNewPopup", 0);
    return;
  }
  if (Shown(ui->Reward)) {
    ReleaseAll();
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
    ReleaseAll();
    if (!Waited(ui->BuyMoreTimeNoti.Get(), 0.6f)) return;
    if (choices_.extraTime == ExtraTimeAnswer::Accept) Tap("AdsBuyMoreTime", 0);
    if (choices_.extraTime == ExtraTimeAnswer::Decline) Tap("NoBuyMoreTime", 0);
    return;
  }
  screen_ = nullptr;
  multiplyTries_ = 0;
  if (InBossStage()) {
    ReleaseAll();
    return;
  }
  if (IsBonusStage()) {
    steering_.Release();
    SteerToPieces();
    return;
  }
  ReleaseThumb();
  steering_.Steer();
}

}  // namespace sk::app
