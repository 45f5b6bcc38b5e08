/*
 * Runs a weighted prize wheel from button press to payout. A turn picks its sector first, and the
 * frame updates then only animate the disc towards the angle already chosen. When the time is up,
 * the sector's scene actions call back into the reward methods, which change the balances and mark
 * the spin as paid. That mark decides whether a free turn is used up or given back. The turn
 * buttons and the way out stay disabled from the start of a spin until a reward, or the fallback
 * for a missing one, enables them.
 */
#include "cosmetics/FortuneWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "cosmetics/FreeTurnDay.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Saturating.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"

namespace sk {
namespace {

constexpr float kVideoRewardDelay = 0.1f;
constexpr float kDisabledAlpha = 0.5f;
// Together with the heaviest weight this keeps the sum of weights at 64,000,000 or less, well
// inside the int the draw uses; it also keeps the whole-degree sector step at 5 or more.
constexpr std::int32_t kMostSectors = 64;
constexpr std::int32_t kHeaviestWeight = 1'000'000;

// The reward effect under the HUD's notice parent, starting at the wheel.
void Fly(World& world, const Ref<GameObject>& effect, const Transform* from) {
  // The effect is decoration: a missing prefab or UiManager ends this quietly, and the callers
  // have already changed the balance by then.
  const GameObject* source = effect.Get();
  const UiManager* ui = UiManager::instance.Get();
  if (!source || !ui) return;
  GameObject* parent = ui->NotiParent.Get();
  world.Instantiate(*source, from ? from->position() : Vector3::Zero(), Quaternion::Identity(),
                    parent ? &parent->transform() : nullptr);
}

}  // namespace

void FortuneWheelSector::Reflect(RecordReflector<FortuneWheelSector>& r) {
  r.Field("ValueTextObject", &FortuneWheelSector::ValueTextObject)
      .Field("RewardValue", &FortuneWheelSector::RewardValue)
      .Field("Probability", &FortuneWheelSector::Probability)
      .Field("RewardCallback", &FortuneWheelSector::RewardCallback);
}

bool FortuneWheelSector::CheckContent(ContentCheck& check) const {
  // The draw needs positive weights, and a sector with no reward would leave the buttons off.
  bool ok =
      check.Count(Probability, 1, kHeaviestWeight, "Probability", "the sector's weight") &&
      check.Expect(!RewardCallback.empty(), "RewardCallback", "at least one reward action (RewardCoins or RewardGem)");
  // A sector pays; a negative amount would take the player's money or gems away.
  for (std::size_t i = 0; i < RewardCallback.size(); ++i) {
    const SceneAction& action = RewardCallback[i];
    const std::string at = "RewardCallback/" + std::to_string(i) + "/";
    // The earlier result is joined last, so each action is still checked after another has failed.
    ok = check.Expect(action.method == "RewardCoins" || action.method == "RewardGem", at + "method",
                      "RewardCoins or RewardGem, not '" + action.method + "'") &&
         check.Count(action.argument, 0, StoredKeys::kCounterMax, at + "argument", "the money or gems paid") && ok;
  }
  return ok;
}

// The reward method names must stay the same as those FortuneWheelSector::CheckContent accepts,
// since scene actions refer to them by name.
void FortuneWheel::Reflect(Reflector<FortuneWheel>& r) {
  r.Field("PaidTurnButton", &FortuneWheel::PaidTurnButton)
      .Field("FreeTurnButton", &FortuneWheel::FreeTurnButton)
      .Field("BackToHome", &FortuneWheel::BackToHome)
      .Field("Circle", &FortuneWheel::Circle)
      .Field("Sectors", &FortuneWheel::Sectors)
      .Method("TurnWheelButtonClick", &FortuneWheel::TurnWheelButtonClick)
      .Method("RewardCoins", &FortuneWheel::RewardCoins)
      .Method("RewardGem", &FortuneWheel::RewardGem);
}

bool FortuneWheel::CheckContent(ContentCheck& check) const {
  return check.Count(static_cast<std::int64_t>(Sectors.size()), 1, kMostSectors, "Sectors", "wheel sectors") &&
         check.Set(Circle, "Circle", "the wheel's disc");
}

int FortuneWheel::SectorAngle(std::size_t index, std::size_t count) {
  // The division is done in integers, so count must not be 0; TurnWheel returns early on an empty
  // list. Twelve sectors give 30 for index 0 and 360 for index 11, seven give steps of 51.
  return (360 / static_cast<int>(count)) * static_cast<int>(index + 1);
}

std::size_t FortuneWheel::SectorOfDraw(const std::vector<FortuneWheelSector>& sectors, std::int64_t r) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    sum += sectors[i].Probability;
    // With weights 100, 50 and 50, a draw of 100 gives sector 0, 101 gives sector 1 and 151 gives
    // sector 2.
    if (r <= sum) return i;
  }
  return 0;  // past every weight: the first sector, as the walk starts with it
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with no speed at either end, so the disc starts and stops
// without a jerk.
float FortuneWheel::Ease(float t) { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

void FortuneWheel::Awake() {
  for (const FortuneWheelSector& sector : Sectors) {
    GameObject* label = sector.ValueTextObject.Get();
    if (!label) continue;
    if (Text* text = label->GetComponent<Text>())
      text->text = "+" + std::to_string(sector.RewardValue);
    else
      Log::Error("FortuneWheel: sector label '" + label->name() + "' has no Text");
  }
  freeTurnAvailable_ = CheckFreeTurn();
}

bool FortuneWheel::CheckFreeTurn() const {
  return IsFreeTurnDue(ReadLastFreeTurn(SettingsOf(*this)), world().Service<GameClock>().Today());
}

void FortuneWheel::TurnWheelButtonClick() {
  if (freeTurnAvailable_) {
    TurnWheel(true);
    return;
  }
  // The answer may come after the pop-up is gone: hold the wheel by handle only.
  Vx::Sdk::showVideo([self = Ref<FortuneWheel>(this)](Vx::AdState state) {
    if (state != Vx::AdState::SUCC) return;
    if (FortuneWheel* wheel = self.Get()) StartSequence(*wheel, ShowVideoCbk(self));
  });
}

// Static, with the handle passed by value, so the coroutine keeps no pointer to the wheel across
// the wait; the handle is resolved again afterwards because the wheel may have gone meanwhile.
Sequence FortuneWheel::ShowVideoCbk(Ref<FortuneWheel> self) {
  co_await WaitSeconds(kVideoRewardDelay);
  if (FortuneWheel* wheel = self.Get()) wheel->TurnWheel(false);
}

void FortuneWheel::TurnWheel(bool isFree) {
  if (Sectors.empty()) {
    Log::Error("FortuneWheel: no sectors; the wheel does not turn");
    return;
  }
  if (spinning_) {
    // Only a second video can end here (the buttons are off while the wheel spins); it is kept.
    ++turnsWaiting_;
    return;
  }
  spinTime_ = 0.0f;
  std::int64_t weights = 0;
  for (const FortuneWheelSector& sector : Sectors) weights += sector.Probability;
  // Summed in 64 bits and capped before narrowing, so an oversized total cannot wrap to a negative
  // bound.
  const int upper = static_cast<int>(std::min<std::int64_t>(weights, std::numeric_limits<int>::max()));
  const int r = drawInteger ? drawInteger(1, upper) : Random::Range(1, upper);
  finalSector_ = SectorOfDraw(Sectors, r);
  // With 12 sectors, index 0 gives 30 - 1800 - 15 = -1785 degrees, which is the same disc position
  // as 15.
  finalAngle_ = static_cast<float>(SectorAngle(finalSector_, Sectors.size()) - 360 * kTurnsBeforeStop) + kPointerOffset;
  spinning_ = true;
  DisableButton(FreeTurnButton);
  DisableButton(PaidTurnButton);
  // Kept until EndSpin, which needs it to tell whether the day must be stored or the free turn
  // restored.
  spinIsFree_ = isFree;
  // The day is stored with the reward, in one change: a game stopped mid-spin keeps its free turn.
  if (isFree) freeTurnAvailable_ = false;
}

void FortuneWheel::Update() {
  // Runs even when no spin is active, so a change of freeTurnAvailable_ shows at the next update
  // without further calls.
  ShowTurnButtons();
  if (!spinning_) return;
  spinTime_ += worldTime().deltaTime;
  if (spinTime_ > kSpinSeconds) {
    EndSpin();
    return;
  }
  const float e = Ease(spinTime_ / kSpinSeconds);
  // Going from 0 to -1785, the disc is at -892.5 after 2 of the 4 seconds.
  if (Transform* disc = Circle.Get()) disc->SetEulerAngles({0.0f, 0.0f, startAngle_ + (finalAngle_ - startAngle_) * e});
}

void FortuneWheel::EndSpin() {
  spinTime_ = kSpinSeconds;
  spinning_ = false;
  // Drops whole turns but keeps the sign: -1785 becomes -345, the same position, so the next spin
  // starts where this one ends and the angles do not grow from spin to spin.
  startAngle_ = std::fmod(finalAngle_, 360.0f);
  const Ref<FortuneWheel> self(this);
  SettingsStore& store = SettingsOf(*this);
  // Opened before the rewards run, so the money they store and the day of the free turn go into
  // the same change.
  SettingsStore::Batch payout = store.BeginBatch();
  // Set again only by PaidOut. An action that runs without error but reaches neither reward method
  // therefore still counts as paying nothing.
  paidThisSpin_ = false;
  for (const SceneAction& action : Sectors[finalSector_].RewardCallback) {
    std::string why;
    if (!RunSceneAction(world(), action, &why))
      Log::Error("FortuneWheel: sector " + std::to_string(finalSector_) + " reward: " + why);
  }
  // A reward action may end the wheel, so the handle is tested before further members are read;
  // the batch is committed either way to keep what was already stored.
  if (!self) {
    payout.Commit();
    return;
  }
  if (paidThisSpin_) {
    if (spinIsFree_) StoreFreeTurn(store, world().Service<GameClock>().Today());
  } else {
    // Only the reward turns the buttons back on: without one the player would be shut in the
    // pop-up, and a free turn that paid nothing is still due.
    Log::Error("FortuneWheel: sector " + std::to_string(finalSector_) + " paid nothing; the turn is given back");
    if (spinIsFree_) freeTurnAvailable_ = true;
    EnableButton(FreeTurnButton);
    EnableButton(PaidTurnButton);
  }
  payout.Commit();
  // Comes after the commit, so the next spin starts with this payout closed. One waiting turn is
  // used per stop, and TurnWheel disables the buttons that the reward has just enabled.
  if (turnsWaiting_ > 0) {
    --turnsWaiting_;
    TurnWheel(false);
  }
}

void FortuneWheel::RewardCoins(int amount) {
  if (UiManager* ui = UiManager::instance.Get()) {
    // The sum stops at the limit instead of overflowing, and the stored value is taken from the
    // result so that both agree.
    ui->_money = SaturatingAdd(ui->_money, amount);
    StoredKeys::Money.Set(SettingsOf(*this), ui->_money);
    Fly(world(), ui->FlyingCoin, Circle.Get());
  } else {
    Log::Error("FortuneWheel: no UIManger; the money reward is lost");
  }
  // Reached without a UiManager too, so the spin counts as paid and the buttons come back.
  PaidOut({Payout::Kind::Money, amount, spinIsFree_});
}

void FortuneWheel::RewardGem(int amount) {
  if (UiManager* ui = UiManager::instance.Get()) {
    ui->UpdateGems(amount);
    Fly(world(), ui->FlyingGem, Circle.Get());
  } else {
    Log::Error("FortuneWheel: no UIManger; the gem reward is lost");
  }
  PaidOut({Payout::Kind::Gems, amount, spinIsFree_});
}

void FortuneWheel::PaidOut(Payout payout) {
  // If a sector has several reward actions, the last one to run is what remains here.
  lastPayout_ = payout;
  paidThisSpin_ = true;
  EnableButton(FreeTurnButton);
  EnableButton(PaidTurnButton);
}

void FortuneWheel::ShowTurnButtons() {
  // One flag drives both buttons in opposite directions, so just one of them is on offer at a
  // time.
  if (Button* free = FreeTurnButton.Get()) free->gameObject().SetActive(freeTurnAvailable_);
  if (Button* paid = PaidTurnButton.Get()) paid->gameObject().SetActive(!freeTurnAvailable_);
}

void FortuneWheel::EnableButton(const Ref<Button>& button) {
  // Done before the null check, so the way out is unlocked even when the turn button is not set.
  if (Button* b = BackToHome.Get()) b->interactable = true;
  Button* b = button.Get();
  if (!b) return;
  b->interactable = true;
  if (Image* image = b->gameObject().GetComponent<Image>()) image->color.a = 1.0f;
}

void FortuneWheel::DisableButton(const Ref<Button>& button) {
  if (Button* b = BackToHome.Get()) b->interactable = false;
  Button* b = button.Get();
  if (!b) return;
  b->interactable = false;
  // The button keeps its tint (our sprites are white and take their colour from the image).
  if (Image* image = b->gameObject().GetComponent<Image>()) image->color.a = kDisabledAlpha;
}

}  // namespace sk
