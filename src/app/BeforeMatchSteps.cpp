#include "app/BeforeMatchSteps.h"

#include <array>
#include <cstdint>

#include "app/SkinShopStep.h"
#include "app/WheelTurnStep.h"
#include "platform/core/GameObject.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace sk::app {

namespace {

constexpr float kLookAtTheStartScreen = 1.2f;  // the tutorials show 1 s after the scene starts
constexpr float kPauseBetweenTaps = 0.4f;

bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeInHierarchy();
}

// Taps `method` (with `argument`) after a pause; done once the overlay is gone, or when it
// offers nothing to tap (the pilot then plays on with it shown rather than wait for ever).
StepProgress TapThroughOverlay(PilotHands& hands, const Ref<GameObject>& overlay,
                               std::initializer_list<std::pair<const char*, int>> buttons) {
  if (!Shown(overlay)) return StepProgress::Done;
  if (!hands.Waited(overlay.Get(), kPauseBetweenTaps)) return StepProgress::Busy;
  hands.LookAway();
  for (const auto& [method, argument] : buttons)
    if (hands.Tap(method, argument)) return StepProgress::Busy;
  return StepProgress::Done;
}

StepProgress LookAtTheStartScreen(PilotHands& hands) {
  static constexpr char kStartScreen = 0;
  return hands.Waited(&kStartScreen, kLookAtTheStartScreen) ? StepProgress::Done : StepProgress::Busy;
}

// Only the step on show is interactable, so the first of the three that taps is the right one.
StepProgress TapThroughTheUpgradeTutorial(PilotHands& hands) {
  const UiManager* ui = UiManager::instance.Get();
  if (!ui) return StepProgress::Done;
  return TapThroughOverlay(hands, ui->Tutorial, {{"UpgradeTut", 1}, {"UpgradeTut", 2}, {"UpgradeTut", 3}});
}

StepProgress TakeTheTutorialMagnet(PilotHands& hands) {
  const UiManager* ui = UiManager::instance.Get();
  if (!ui) return StepProgress::Done;
  return TapThroughOverlay(hands, ui->TutMagnet, {{"BtnTutMagnet", 0}});
}

// One purchase at a time, the cheapest first (the order on screen breaks a tie), until the
// money covers none.
StepProgress BuyTheCheapestUpgrades(PilotHands& hands) {
  const UiManager* ui = UiManager::instance.Get();
  if (!ui) return StepProgress::Done;
  struct Offer {
    std::int32_t level, price;
    const Ref<GameObject>& moneyButton;
  };
  const std::array<Offer, 3> offers{{{ui->lvlTime, ui->priceTime, ui->_goldTime},
                                     {ui->lvlSize, ui->priceSize, ui->_goldSize},
                                     {ui->lvlPower, ui->pricePower, ui->_goldPower}}};
  const Offer* cheapest = nullptr;
  for (const Offer& offer : offers)
    if (offer.level < StoredKeys::kTopUpgradeLevel && offer.price <= ui->_money &&
        (!cheapest || offer.price < cheapest->price))
      cheapest = &offer;
  if (!cheapest) return StepProgress::Done;
  static constexpr char kUpgradeCards = 0;
  if (!hands.Waited(&kUpgradeCards, kPauseBetweenTaps)) return StepProgress::Busy;
  hands.LookAway();
  // The card shows its money button once the money covers the price; a card that does not is
  // left alone rather than tapped into a video.
  return hands.TapOn(cheapest->moneyButton.Get()) ? StepProgress::Busy : StepProgress::Done;
}

// Each boost's video is asked for once a match: a video that pays nothing leaves its button on
// show, and a player does not ask again and again. A boost already had (the tutorial magnet
// hides the magnet's button) is passed over.
BeforeMatchStep TakeTheBoosts() {
  return [asked = std::size_t{0}](PilotHands& hands) mutable {
    static constexpr std::array kBoosts{"AdsWatchTimer", "AdsWatchMagnet", "AdsWatchSpeed"};
    static constexpr char kBoostRow = 0;
    // The pause after the last request lets its reward land before the match begins.
    if (!hands.Waited(&kBoostRow, kPauseBetweenTaps)) return StepProgress::Busy;
    if (asked == kBoosts.size()) return StepProgress::Done;
    hands.LookAway();
    hands.Tap(kBoosts[asked++]);
    return StepProgress::Busy;
  };
}

}  // namespace

std::vector<BeforeMatchStep> SpendingSteps() {
  return {LookAtTheStartScreen,    TapThroughTheUpgradeTutorial, TakeTheTutorialMagnet, TakeTheFreeWheelTurn(),
          BuyTheCheapestProSkin(), BuyTheCheapestUpgrades,       TakeTheBoosts()};
}

}  // namespace sk::app
