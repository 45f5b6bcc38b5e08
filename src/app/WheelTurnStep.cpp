/*
 * Builds a start-screen step that takes the wheel's free turn by tapping: open the wheel, turn it,
 * wait for the payout, close it. Each call looks the wheel up again, and once it has been opened
 * its disappearance ends the step. Waits are keyed by what is being looked at, the menu first and
 * then the wheel, and LookAway restarts them between taps.
 */
#include "app/WheelTurnStep.h"

#include "cosmetics/FortuneWheel.h"
#include "cosmetics/FreeTurnDay.h"
#include "platform/core/GameClock.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "progression/UiManager.h"

namespace sk::app {

namespace {

constexpr float kPauseBetweenTaps = 0.4f;
// Longer than a spin: a turn that does not start (a tap that missed) is given up after this.
constexpr float kLongestWaitForTheReward = FortuneWheel::kSpinSeconds + 2.0f;

// Null covers a missing manager, a missing pop-up and a hidden one alike, so the stages below need
// a single check.
const FortuneWheel* ShownWheel() {
  const UiManager* ui = UiManager::instance.Get();
  const GameObject* popUp = ui ? ui->LuckyPopUp.Get() : nullptr;
  return popUp && popUp->activeInHierarchy() ? popUp->GetComponent<FortuneWheel>() : nullptr;
}

CalendarDate Today(PilotHands& hands) { return hands.world().Service<GameClock>().Today(); }

void Report(PilotHands& hands, const FortuneWheel::Payout& won) {
  std::ostream* out = hands.report();
  if (!out) return;
  *out << "wheel: free turn on " << FormatCalendarDate(Today(hands)) << " won " << won.amount
       << (won.kind == FortuneWheel::Payout::Kind::Money ? " money" : " gems") << "\n";
}

}  // namespace

// The stage and tappedOpen are kept in the closure between frames; a new step starts with both
// reset.
BeforeMatchStep TakeTheFreeWheelTurn() {
  enum class Stage { Open, Turn, Collect, Close };
  return [stage = Stage::Open, tappedOpen = false](PilotHands& hands) mutable {
    static constexpr char kMenu = 0;
    const FortuneWheel* wheel = ShownWheel();
    switch (stage) {
      case Stage::Open:
        // True when an earlier tap opened the wheel, or when it was already up. The pause in Turn
        // starts from zero, as the wheel is a different thing to look at than the menu.
        if (wheel) {
          stage = Stage::Turn;
          return StepProgress::Busy;
        }
        // A player remembers whether today's free turn is taken and does not look again.
        if (!tappedOpen && !IsFreeTurnDue(ReadLastFreeTurn(hands.world().Service<Settings>().store()), Today(hands)))
          return StepProgress::Done;
        // Serves twice: as the pause before the opening tap, and after it as the time the wheel
        // has to appear before the step gives up.
        if (!hands.Waited(&kMenu, kPauseBetweenTaps)) return StepProgress::Busy;
        hands.LookAway();
        // One tap: if that did not open it, something covers the menu, and the pilot plays on.
        if (tappedOpen || !hands.Tap("OpenLuckyWheel")) return StepProgress::Done;
        tappedOpen = true;
        return StepProgress::Busy;
      case Stage::Turn:
        if (!wheel) return StepProgress::Done;
        if (!hands.Waited(wheel, kPauseBetweenTaps)) return StepProgress::Busy;
        hands.LookAway();
        // With no free turn available, or a button that cannot be pressed, the wheel is closed
        // without a spin.
        stage = wheel->FreeTurnAvailable() && hands.TapOn(&wheel->FreeTurnButton->gameObject()) ? Stage::Collect
                                                                                                : Stage::Close;
        return StepProgress::Busy;
      case Stage::Collect:
        if (!wheel) return StepProgress::Done;
        // Both are needed: a payout must exist and the wheel must have come to rest, so the win is
        // not reported in mid-spin.
        if (wheel->LastPayout() && !wheel->IsSpinning()) {
          Report(hands, *wheel->LastPayout());
          hands.LookAway();
          stage = Stage::Close;
        } else if (hands.Waited(wheel, kLongestWaitForTheReward)) {
          // Time is up without a payout, so the wheel is closed and nothing is reported.
          hands.LookAway();
          stage = Stage::Close;
        }
        return StepProgress::Busy;
      case Stage::Close:
        if (!wheel) return StepProgress::Done;
        if (!hands.Waited(wheel, kPauseBetweenTaps)) return StepProgress::Busy;
        hands.LookAway();
        // A tap that lands returns Busy, and the step ends on a later call once the wheel is gone.
        // Without a usable button it ends at once and leaves the wheel as it is.
        return wheel->BackToHome && hands.TapOn(&wheel->BackToHome->gameObject()) ? StepProgress::Busy
                                                                                  : StepProgress::Done;
    }
    return StepProgress::Done;
  };
}

}  // namespace sk::app
