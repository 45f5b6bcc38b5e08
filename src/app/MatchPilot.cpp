/*
 * Decides once per frame what the pilot does, taking the first case that applies: lift a pending
 * tap, close the new character notice, leave the results, answer the time offer, work through the
 * start screen's steps, and only then play. Button taps and the joystick thumb drive the same
 * pointer, so the joystick is let go before a button is pressed. Waits are measured by hands_,
 * which remembers one screen at a time.
 */
#include "app/MatchPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hole/GroundCutter.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scenes/SceneManager.h"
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

}  // namespace

void MatchPilot::ReleaseAll() {
  steering_.Release();
  ReleaseThumb();
}

void MatchPilot::ReleaseThumb() { thumb_.Lift(); }

// Picks its target afresh on every call, so a piece that drops or goes inactive is simply
// replaced. With no hole, no holder or nothing left to steer for, the thumb is lifted.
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
    // Half the wider horizontal side of the bounds. A piece without a collider keeps 0 and so
    // counts as fitting any opening above zero.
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
    // Fitting outranks distance: with an opening of 1, a piece of footprint 0.5 at distance 6
    // beats one of 1.5 at distance 2. Distance decides only between two that both fit or both do
    // not.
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
  // The push follows from this length: 0.5 gives the full 1.0, 0.1 gives 0.4, and 0.01 is raised
  // to the floor of 0.2. Below 1e-4 the direction becomes zero, which avoids dividing by almost
  // nothing.
  const float length = flat.Magnitude();
  // Full reach until the hole is nearly over the piece, then gently, so as not to overshoot it.
  const float push = std::clamp(length / 0.25f, 0.2f, 1.0f);
  const Vector2 direction = length > 1e-4f ? flat * (1.0f / length) : Vector2{0.0f, 0.0f};
  thumb_.Push(direction, push);
}

std::vector<BeforeMatchStep> MatchPilot::StepsBeforeTheMatch() const {
  std::vector<BeforeMatchStep> steps;
  if (choices_.spend == SpendChoice::Greedy) steps = SpendingSteps();
  return steps;
}

// A Busy step is called again next frame, while a finished one hands over to the next within the
// same call. The list is rebuilt when the load count changes, and loadsSeen_ starting at -1 makes
// the first call build it.
bool MatchPilot::TakeStepsBeforeTheMatch() {
  const int loads = world_.Service<SceneManager>().LoadsCompleted();
  if (loads != loadsSeen_) {
    loadsSeen_ = loads;
    steps_ = StepsBeforeTheMatch();
    stepsTaken_ = 0;
    hands_.LookAway();
  }
  while (stepsTaken_ < steps_.size()) {
    if (steps_[stepsTaken_](hands_) == StepProgress::Busy) return true;
    ++stepsTaken_;
    hands_.LookAway();
  }
  return false;
}

void MatchPilot::Act() {
  // The lift takes the whole frame, so a press and its release never share one and no second press
  // comes before the first is up.
  if (hands_.LiftPending()) return;
  const UiManager* ui = UiManager::instance.Get();
  if (!ui) return;

  if (Shown(ui->NewCharPopUP)) {
    ReleaseAll();
    if (hands_.Waited(ui->NewCharPopUP.Get(), 0.8f)) hands_.Tap("CloseNewPopup", 0);
    return;
  }
  if (Shown(ui->Reward)) {
    ReleaseAll();
    const void* screen = ui->Reward.Get();
    // A match that paid nothing has no offer to multiply: then the plain button it is.
    if (choices_.results == ResultsChoice::Multiply && multiplyTries_ == 0 && hands_.Waited(screen, 1.2f) &&
        hands_.Tap("stopPointing", 1)) {
      // Counted only when a button was really pressed. The wait on this screen is not restarted,
      // so the plain button follows 5 s after the screen was first seen, not 5 s after this tap.
      ++multiplyTries_;
      return;
    }
    // Plain from the start, or after a video that paid nothing; the plain button shows after 3 s.
    if (hands_.Waited(screen, choices_.results == ResultsChoice::Plain ? 3.5f : 5.0f)) hands_.Tap("stopPointing", 0);
    return;
  }
  if (Shown(ui->BuyMoreTimeNoti)) {
    ReleaseAll();
    if (!hands_.Waited(ui->BuyMoreTimeNoti.Get(), 0.6f)) return;
    if (choices_.extraTime == ExtraTimeAnswer::Accept) hands_.Tap("AdsBuyMoreTime", 0);
    if (choices_.extraTime == ExtraTimeAnswer::Decline) hands_.Tap("NoBuyMoreTime", 0);
    return;
  }
  // Reached only when none of the three screens above is up, so the next results screen gets its
  // own try at multiplying.
  multiplyTries_ = 0;
  // Once the joystick has been touched the steps are no longer called, even if some are left.
  if (!ui->joystickTouched && TakeStepsBeforeTheMatch()) {
    ReleaseAll();
    return;
  }
  // Forgets the last screen, so a notice that returns at the same address is waited for in full
  // again.
  hands_.LookAway();
  if (InBossStage()) {
    ReleaseAll();
    return;
  }
  if (IsBonusStage()) {
    // The thumb and the autopilot take turns at steering; whichever is not in use is released
    // before the other acts.
    steering_.Release();
    SteerToPieces();
    return;
  }
  ReleaseThumb();
  steering_.Steer();
}

}  // namespace sk::app
