/*
 * Sells and gives the time, size and power upgrades, and grants the video and tutorial bonuses for
 * the match. PartsOf maps an upgrade to its fields, so buying, applying and drawing are written
 * once for all three. BuyUpgrade pays with money or asks for a video; both ways, like the
 * tutorial, end in ApplyUpgradeLevel, which changes memory only and leaves storing to its caller.
 * The buttons are redrawn from UiManager's level, price and money every frame, so code that
 * changes those need not touch a label.
 */
#include <string>

#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace sk {
namespace {

constexpr float kAdsRewardDelay = 0.5f;  // after ShowVideoCbk's 0.1 s: the level lands 0.6 s after the video
constexpr float kAdsExtraSeconds = 10.0f;
constexpr float kAdsSpeedFactor = 1.5f;
constexpr float kTutorialMagnetFactor = 1.7f;

// What one upgrade's button and stored keys are made of, so the three share one code path.
struct UpgradeParts {
  // References into the UiManager: writing through a const UpgradeParts still changes the
  // manager's own fields, and the parts must not outlive it.
  std::int32_t& level;
  std::int32_t& price;
  Ref<Text>& levelLabel;
  Ref<Text>& priceLabel;
  Ref<GameObject>& videoButton;
  Ref<GameObject>& moneyButton;
  const char* topLabel;  // at the level limit, directly followed by the level
  const char* levelPrefix;
  SoundEffect sound;
};

UpgradeParts PartsOf(UiManager& ui, UiManager::Upgrade type) {
  switch (type) {
    case UiManager::Upgrade::Time:
      return {ui.lvlTime,   ui.priceTime, ui._levelTime, ui._moneyTime,           ui._adsTime,
              ui._goldTime, "TIME LVL",   "时间 LV ",    SoundEffect::UpgradeTime};
    case UiManager::Upgrade::Size:
      return {ui.lvlSize,   ui.priceSize, ui._levelSize, ui._moneySize,           ui._adsSize,
              ui._goldSize, "SIZE LVL",   "大小 LV ",    SoundEffect::UpgradeSize};
    case UiManager::Upgrade::Power:
      break;
  }
  return {ui.lvlPower,   ui.pricePower, ui._levelPower, ui._moneyPower,           ui._adsPower,
          ui._goldPower, "POWER LVL",   "力量 LV ",     SoundEffect::UpgradePower};
}

// Writes the upgrade's level, price and value into an open transaction.
void WriteUpgradeKeys(const UiManager& ui, SettingsStore& store, UiManager::Upgrade type) {
  switch (type) {
    case UiManager::Upgrade::Time:
      StoredKeys::LvlTime.Set(store, ui.lvlTime);
      StoredKeys::PriceTime.Set(store, ui.priceTime);
      StoredKeys::UpgradeTime.Set(store, ui._upgradeTime);
      return;
    case UiManager::Upgrade::Size:
      StoredKeys::LvlSize.Set(store, ui.lvlSize);
      StoredKeys::PriceSize.Set(store, ui.priceSize);
      StoredKeys::UpgradeSize.Set(store, ui._upgradeSize);
      return;
    case UiManager::Upgrade::Power:
      StoredKeys::LvlPower.Set(store, ui.lvlPower);
      StoredKeys::PricePower.Set(store, ui.pricePower);
      StoredKeys::UpgradePower.Set(store, ui._upgradePower);
      return;
  }
}

// The tutorial's step `next` replaces the one before it.
void ShowTutorialStep(Transform* steps, int next) {
  // Both `next` and the child before it must exist: step 2 needs at least three children. `next`
  // has to be 1 or more.
  if (!steps || steps->childCount() <= next) return;
  steps->GetChild(next - 1)->gameObject().SetActive(false);
  steps->GetChild(next)->gameObject().SetActive(true);
}

}  // namespace

void UiManager::UpgradeTime() { BuyUpgrade(Upgrade::Time); }
void UiManager::UpgradeSize() { BuyUpgrade(Upgrade::Size); }
void UiManager::UpgradePower() { BuyUpgrade(Upgrade::Power); }

void UiManager::BuyUpgrade(Upgrade type) {
  const UpgradeParts parts = PartsOf(*this, type);
  if (parts.level < StoredKeys::kTopUpgradeLevel) {
    // Money equal to the price is enough to buy. RefreshUpgradeButton makes the same comparison,
    // so the button on show matches the branch taken here.
    if (_money < parts.price) {
      RequestVideoReward([type](UiManager& ui) { StartSequence(ui, DelayAdsReward(&ui, type)); });
    } else {
      PlayUpgradeEffect();
      // Paid before the level is applied, because ApplyUpgradeLevel raises the price that
      // parts.price refers to. At level 1 and price 100 this takes 100 and the price then becomes
      // 200; the other way round it would take 200.
      _money -= parts.price;
      ApplyUpgradeLevel(type);
    }
  }
  // Level and money go into one batch, so a purchase is not stored without its payment. The call
  // also runs at the level limit, where it writes unchanged values.
  StoreUpgrade(type);
}

// Checks neither money nor the level limit; that is up to the caller.
void UiManager::ApplyUpgradeLevel(Upgrade type) {
  const UpgradeParts parts = PartsOf(*this, type);
  // Copied because parts.level is a reference and changes below, while the price step and the
  // added seconds are counted from the old level.
  const std::int32_t before = parts.level;
  SoundManager::Play(parts.sound);
  parts.level = before + 1;
  // The step grows with the level: going from 3 to 4 adds 200 to the price.
  parts.price += 50 * (before + 1);
  switch (type) {
    case Upgrade::Time:
      SpawnHoleNotice(*this, kTimeNotice, "+" + std::to_string(before) + "s");
      _upgradeTime += before;
      // Rebuilt from its parts, not added to: with originTime 60, _upgradeTime going from 3 to 6
      // and adsTimer 10, the clock stands at 76.
      TimeLeft = originTime + static_cast<float>(_upgradeTime) + adsTimer;
      ShowCountdown(TimeLeft);
      return;
    case Upgrade::Size:
      _upgradeSize += _upgradeSizePerLevel;
      if (HoleStats* hole = HoleStats::instance.Get())
        hole->UpSizeFromUpgrade();
      else
        Log::Error("UIManger: no HoleStats; the size upgrade does not grow the hole until the next match");
      return;
    case Upgrade::Power:
      _upgradePower += _upgradePowerPerLevel;
      return;
  }
}

void UiManager::PlayUpgradeEffect() {
  GameObject* hole = _holeToMagnet.Get();
  if (!hole || hole->transform().childCount() < 3) return;
  GameObject& effect = hole->transform().GetChild(2)->gameObject();
  // Activating an object that is already active changes nothing, so it goes off first for the
  // effect to start again.
  effect.SetActive(false);
  effect.SetActive(true);
}

void UiManager::StoreUpgrade(Upgrade type) {
  SettingsStore& store = SettingsOf(*this);
  SettingsStore::Batch purchase = store.BeginBatch();
  WriteUpgradeKeys(*this, store, type);
  StoredKeys::Money.Set(store, _money);
  purchase.Commit();
}

Sequence UiManager::DelayAdsReward(Ref<UiManager> self, Upgrade type) {
  co_await WaitSeconds(kAdsRewardDelay);
  // The scene may have been left during the wait, so the manager is looked up only now.
  UiManager* ui = self.Get();
  if (!ui) co_return;
  ui->PlayUpgradeEffect();
  ui->ApplyUpgradeLevel(type);
  SettingsStore& store = SettingsOf(*ui);
  SettingsStore::Batch reward = store.BeginBatch();
  // The money is left out, as a level earned by video costs none.
  WriteUpgradeKeys(*ui, store, type);
  reward.Commit();
}

void UiManager::UpgradeTimeInGame() { RefreshUpgradeButton(Upgrade::Time); }
void UiManager::UpgradeSizeInGame() { RefreshUpgradeButton(Upgrade::Size); }
void UiManager::UpgradePowerInGame() { RefreshUpgradeButton(Upgrade::Power); }

// At the limit the money button stays up as a badge, and pressing it buys nothing. Below the limit
// exactly one of the two buttons is shown.
void UiManager::RefreshUpgradeButton(Upgrade type) {
  const UpgradeParts parts = PartsOf(*this, type);
  Text* levelLabel = parts.levelLabel.Get();
  if (parts.level >= StoredKeys::kTopUpgradeLevel) {
    SetShown(parts.videoButton, false);
    if (GameObject* button = parts.moneyButton.Get()) {
      button->SetActive(true);
      // The fully upgraded look: the price (children 0 and 1) gives way to child 2.
      Transform& look = button->transform();
      for (int i = 0; i < 3 && i < look.childCount(); ++i) look.GetChild(i)->gameObject().SetActive(i == 2);
    }
    if (levelLabel) levelLabel->text = parts.topLabel + std::to_string(parts.level);
    return;
  }
  if (levelLabel) levelLabel->text = parts.levelPrefix + std::to_string(parts.level);
  if (Text* priceLabel = parts.priceLabel.Get()) priceLabel->text = std::to_string(parts.price);
  const bool short_ = _money < parts.price;
  SetShown(parts.videoButton, short_);
  SetShown(parts.moneyButton, !short_);
}

// Steps 1 and 2 give their level free of charge and write nothing; any other number is taken as
// the last step, which stores all three upgrades in one batch.
void UiManager::UpgradeTut(int num) {
  if (num == 1) {
    ApplyUpgradeLevel(Upgrade::Time);
    ShowTutorialStep(TutHolder.Get(), 1);
    return;
  }
  PlayUpgradeEffect();
  if (num == 2) {
    ApplyUpgradeLevel(Upgrade::Size);
    ShowTutorialStep(TutHolder.Get(), 2);
    return;
  }
  ApplyUpgradeLevel(Upgrade::Power);
  SetShown(Tutorial, false);
  tutorialDone = true;
  SettingsStore& store = SettingsOf(*this);
  SettingsStore::Batch gift = store.BeginBatch();
  for (Upgrade type : {Upgrade::Time, Upgrade::Size, Upgrade::Power}) WriteUpgradeKeys(*this, store, type);
  gift.Commit();
}

void UiManager::AdsWatchTimer() {
  SoundManager::Play(SoundEffect::Button);
  RequestVideoReward([](UiManager& ui) {
    SetShown(ui._adsTimer, false);
    // Kept as well as added to TimeLeft: a later time upgrade rebuilds the clock from its parts
    // and would otherwise drop these ten seconds.
    ui.adsTimer = kAdsExtraSeconds;
    ui.TimeLeft += kAdsExtraSeconds;
  });
}

void UiManager::AdsWatchMagnet() {
  SoundManager::Play(SoundEffect::Button);
  RequestVideoReward([](UiManager& ui) {
    SetShown(ui._adsMagnet, false);
    // Makes Update shrink the magnet's area object to 0.7 scale; the tutorial's magnet leaves this
    // flag alone.
    ui.vipMagnet = true;
    ui.isMagnet = true;
    ui.ScaleCatchment(ui.magnetAds);
  });
}

void UiManager::AdsWatchSpeed() {
  RequestVideoReward([](UiManager& ui) {
    SetShown(ui._adsSpeed, false);
    ui.adsSpeed = kAdsSpeedFactor;
  });
}

void UiManager::BtnTutMagnet() {
  SoundManager::Play(SoundEffect::Button);
  SetShown(_adsMagnet, false);
  isMagnet = true;
  ScaleCatchment(kTutorialMagnetFactor);
  SetShown(TutMagnet, false);
}

void UiManager::ScaleCatchment(float factor) {
  GameObject* hole = _holeToMagnet.Get();
  SphereCollider* catchment = hole ? hole->GetComponent<SphereCollider>() : nullptr;
  if (!catchment) {
    Log::Error("UIManger: the hole has no sphere trigger; the magnet shows but reaches no further");
    return;
  }
  // Multiplies the current radius, so calls build on each other: 2 scaled by 1.7 is 3.4, and a
  // further call starts from 3.4.
  catchment->SetRadius(catchment->radius * factor);
}

}  // namespace sk
