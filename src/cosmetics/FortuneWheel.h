#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cosmetics/FortuneWheelSector.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/Button.h"

namespace sk {

// The fortune wheel of the wheel pop-up: a free turn once per calendar day, any number of turns
// for a rewarded video. A turn draws its sector by weight before the wheel moves, spins the disc
// for 4 seconds with a quintic ease-in-out so that it stops on that sector, then pays the
// sector's reward. Created when the pop-up first opens; whether the free turn is due is decided
// then, for the life of the component (the game scene is loaded again for every match).
class FortuneWheel : public Behaviour {
 public:
  static constexpr float kSpinSeconds = 4.0f;
  static constexpr int kTurnsBeforeStop = 5;       // whole turns backwards before the sector's angle
  static constexpr float kPointerOffset = -15.0f;  // degrees, so that the pointer stops inside the sector

  // What the last reward paid.
  struct Payout {
    enum class Kind { Money, Gems } kind = Kind::Money;
    int amount = 0;
    bool freeTurn = false;
  };

  Ref<Button> PaidTurnButton;
  Ref<Button> FreeTurnButton;
  Ref<Button> BackToHome;                   // closes the pop-up; not usable while the wheel spins
  Ref<Transform> Circle;                    // the disc, turned about z
  std::vector<FortuneWheelSector> Sectors;  // in their order round the wheel, clockwise from the pointer

  static void Reflect(Reflector<FortuneWheel>& r);
  bool CheckContent(ContentCheck& check) const;

  // Writes the sector labels ("+100") and decides whether today's free turn is due.
  void Awake() override;
  // Shows the button of the turn on offer and turns the disc while a spin runs.
  void Update() override;

  // Both turn buttons: the free turn while it is due, else a turn for a watched video (the spin
  // starts 0.1 s after the video's SUCC; any other answer gives nothing).
  void TurnWheelButtonClick();
  // Draws the sector and starts the spin. A turn won while the wheel still spins starts when it stops.
  void TurnWheel(bool isFree);
  // The sector rewards: add money or gems (stored), fly them to the counter, give the buttons back.
  void RewardCoins(int amount);
  void RewardGem(int amount);

  // Today's free turn: true if none is remembered for today (see IsFreeTurnDue).
  bool CheckFreeTurn() const;
  bool FreeTurnAvailable() const { return freeTurnAvailable_; }
  bool IsSpinning() const { return spinning_; }
  float SpinTime() const { return spinTime_; }
  float StartAngle() const { return startAngle_; }
  float FinalAngle() const { return finalAngle_; }
  std::size_t FinalSector() const { return finalSector_; }
  const std::optional<Payout>& LastPayout() const { return lastPayout_; }

  // The angle of sector `index` of `count`: (360 / count, in whole degrees) × (index + 1).
  static int SectorAngle(std::size_t index, std::size_t count);
  // The sector a draw r (1 ≤ r < the weights' sum) lands on: the first whose running sum reaches r.
  static std::size_t SectorOfDraw(const std::vector<FortuneWheelSector>& sectors, std::int64_t r);
  // The quintic smooth step 6t⁵ − 15t⁴ + 10t³.
  static float Ease(float t);

  // The integer draw a to b − 1; Random::Range unless a test sets another.
  std::function<int(int, int)> drawInteger;

 private:
  void ShowTurnButtons();
  void EnableButton(const Ref<Button>& button);
  void DisableButton(const Ref<Button>& button);
  void EndSpin();
  void PaidOut(Payout payout);
  static Sequence ShowVideoCbk(Ref<FortuneWheel> self);

  bool spinning_ = false;
  float finalAngle_ = 0.0f;
  float startAngle_ = 0.0f;
  float spinTime_ = 0.0f;
  bool freeTurnAvailable_ = false;
  bool spinIsFree_ = false;
  std::size_t finalSector_ = 0;
  int turnsWaiting_ = 0;  // paid turns won during a spin
  bool paidThisSpin_ = false;
  std::optional<Payout> lastPayout_;
};

}  // namespace sk
