/*
 * Brings the stored progress into a new match and exposes the controller to content. Awake
 * publishes the instance and runs loadSave, which fills the balance and upgrade fields, sizes the
 * hole and sets the match time. Start follows with the parts that need other objects: the clock's
 * Animator, the experience bar, the mutes in SoundManager and MusicHolder, and a delayed tutorial
 * check. The store is only read here, never written. Reflect maps content keys to members, several
 * of which carry a different name in C++.
 */
#include "progression/UiManager.h"

#include "hole/HoleStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "progression/MusicHolder.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"

namespace sk {

void UiManager::Awake() {
  instance = this;
  // Provisional: loadSave replaces it with the sum that includes the upgrade and video seconds.
  TimeLeft = originTime;
  loadSave();
}

void UiManager::Start() {
  // Replaces the AnimClock reference only when a clock widget is bound; otherwise the earlier
  // reference stays.
  if (GameObject* widget = clock.Get()) AnimClock = widget->GetComponent<Animator>();
  // The fill is a share from currentExp and maxExp, for example 45 of 60 gives 0.75. A maxExp that
  // is not positive gives 0, which avoids a division by zero. This sets the bar once and does not
  // follow later gains.
  if (Image* bar = filledEXP.Get())
    if (const HoleStats* hole = HoleStats::instance.Get())
      bar->SetFillAmount(hole->maxExp > 0.0f ? hole->currentExp / hole->maxExp : 0.0f);
  loadState();
  // Passes a handle to this object, since the sequence goes on after Start has returned.
  StartSequence(*this, DelayTut(this));
}

// Reads the three upgrades as triples of level, price and effect. The effects are stored ready to
// use and are not recomputed from the levels, so code that raises a level must store the matching
// effect too.
void UiManager::loadSave() {
  const SettingsStore& store = SettingsOf(*this);
  _money = StoredKeys::Money.Get(store);
  _gems = StoredKeys::Gems.Get(store);
  attempt = StoredKeys::Attempt.Get(store);
  lvlPower = StoredKeys::LvlPower.Get(store);
  pricePower = StoredKeys::PricePower.Get(store);
  _upgradePower = StoredKeys::UpgradePower.Get(store);
  lvlSize = StoredKeys::LvlSize.Get(store);
  priceSize = StoredKeys::PriceSize.Get(store);
  _upgradeSize = StoredKeys::UpgradeSize.Get(store);
  // HoleStats must exist by now, because the factor is handed over only once in this load. If it
  // is absent, the error is logged and loading continues; the transform below is still scaled.
  if (HoleStats* hole = HoleStats::instance.Get())
    hole->sizeUp = _upgradeSize;
  else
    Log::Error("UIManger: no HoleStats yet when the save loads; the hole's size factor stays as authored");
  if (GameObject* hole = _holeToMagnet.Get()) {
    // Multiplying the base scale, not the present one, makes the result independent of how often
    // this runs. A base of 0.5 with a factor of 1.2 gives 0.6 on all three axes, so the hole keeps
    // no uneven scale from before.
    const float scale = originScale * _upgradeSize;
    hole->transform().SetLocalScale({scale, scale, scale});
  }
  lvlTime = StoredKeys::LvlTime.Get(store);
  priceTime = StoredKeys::PriceTime.Get(store);
  _upgradeTime = StoredKeys::UpgradeTime.Get(store);
  // Must come after _upgradeTime has been read. The sum starts from originTime, so the bonus is
  // counted once however often the save is loaded: 90 plus 15 from the upgrade plus 0 from the
  // video gives 105.
  TimeLeft = originTime + static_cast<float>(_upgradeTime) + adsTimer;
}

// Handles effects and music separately, so a missing SoundManager or MusicHolder costs only its
// own mute and the rest is still restored. The log lines begin with UIManger, which is the
// spelling to search for.
void UiManager::loadState() {
  const SettingsStore& store = SettingsOf(*this);
  // Only a stored 1 counts as muted. The field is set even without a SoundManager, so it reflects
  // the store in either case.
  effectsMuted = StoredKeys::EffectsMuted.Get(store) == 1;
  if (SoundManager* sounds = SoundManager::instance.Get())
    sounds->Sound = effectsMuted;
  else
    Log::Error("UIManger: no SoundManager at start; the effects ignore the stored mute");
  // Visibility comes from a separate key, not from effectsMuted. Both keys have to be stored
  // together for the marker to match the sound at the next start.
  if (GameObject* marker = _volumeoff.Get()) marker->SetActive(StoredKeys::VolumeOffIsActive.Get(store) == 1);

  // Read before the holder is looked up, so the field is right even when there is no player to
  // mute.
  musicMuted = StoredKeys::MusicOff.Get(store) == 1;
  if (MusicHolder* holder = MusicHolder::instance.Get()) {
    // On the first load the holder takes its player in its own start, which may come after ours.
    if (AudioSource* music = holder->Player()) music->SetMute(musicMuted);
  } else {
    Log::Error("UIManger: no BGMUSIC at start; the stored music mute is not applied");
  }
  if (GameObject* marker = _musicoff.Get()) marker->SetActive(StoredKeys::MusicOffIsActive.Get(store) == 1);
}

// Static and given a handle, because a scene change during the wait can destroy the controller.
// Nothing of the object is touched until the handle has been resolved after the wait.
Sequence UiManager::DelayTut(Ref<UiManager> self) {
  co_await WaitSeconds(1.0f);
  UiManager* ui = self.Get();
  if (!ui) co_return;
  // The stage comes from the store and is read after the wait, so it is the number stored at that
  // moment.
  const int stage = StoredKeys::Level.Get(SettingsOf(*ui));
  // Touching the joystick within the first second suppresses either overlay. Completing the
  // upgrade tutorial suppresses only the stage 1 overlay, so on stage 2 tutorialDone plays no
  // part. From stage 3 on neither condition holds and nothing is shown.
  if (!ui->tutorialDone && stage == 1 && !ui->joystickTouched)
    if (GameObject* overlay = ui->Tutorial.Get()) overlay->SetActive(true);
  if (stage == 2 && !ui->joystickTouched)
    if (GameObject* overlay = ui->TutMagnet.Get()) overlay->SetActive(true);
}

// Keys and member names differ in places: "VoulumeOn" leads to effectsMuted, "showAdsYet" to
// tutorialDone, "PLayed" to joystickTouched and "revived" to extraTimeOffered. The key is what
// content refers to, so it has to keep its spelling even when the member is renamed. A new field
// or button handler cannot be reached by name until it is registered here or in ReflectMenus.
void UiManager::Reflect(Reflector<UiManager>& r) {
  r.Field("changedScene", &UiManager::changedScene)
      .Field("NotiParent", &UiManager::NotiParent)
      .Field("FlyingCoin", &UiManager::FlyingCoin)
      .Field("FlyingGem", &UiManager::FlyingGem)
      .Field("ic_golds", &UiManager::ic_golds)
      .Field("ic_gems", &UiManager::ic_gems)
      .Field("_RestartBtn", &UiManager::_RestartBtn)
      .Field("_money", &UiManager::_money)
      .Field("_currentMoney", &UiManager::_currentMoney)
      .Field("_gems", &UiManager::_gems)
      .Field("_currentGems", &UiManager::_currentGems)
      .Field("originTime", &UiManager::originTime)
      .Field("TimeLeft", &UiManager::TimeLeft)
      .Field("timeOn", &UiManager::timeOn)
      .Field("clock", &UiManager::clock)
      .Field("AnimClock", &UiManager::AnimClock)
      .Field("fillAmount", &UiManager::fillAmount)
      .Field("_cdtext", &UiManager::_cdtext)
      .Field("seconds", &UiManager::seconds)
      .Field("minutes", &UiManager::minutes)
      .Field("ProgressBar", &UiManager::ProgressBar)
      .Field("attempt", &UiManager::attempt)
      .Field("_attempts", &UiManager::_attempts)
      .Field("_settings", &UiManager::_settings)
      .Field("_setting", &UiManager::_setting)
      .Field("Setting", &UiManager::settingsOpen)
      .Field("_volume", &UiManager::_volume)
      .Field("_volumeoff", &UiManager::_volumeoff)
      .Field("VoulumeOn", &UiManager::effectsMuted)
      .Field("_music", &UiManager::_music)
      .Field("_musicoff", &UiManager::_musicoff)
      .Field("MusicOn", &UiManager::musicMuted)
      .Field("_adsTimer", &UiManager::_adsTimer)
      .Field("_adsManet", &UiManager::_adsMagnet)
      .Field("_adsSpeed", &UiManager::_adsSpeed)
      .Field("adsTimer", &UiManager::adsTimer)
      .Field("_holeToMagnet", &UiManager::_holeToMagnet)
      .Field("isMagnet", &UiManager::isMagnet)
      .Field("adsSpeed", &UiManager::adsSpeed)
      .Field("lvlcount", &UiManager::lvlcount)
      .Field("_holeNoti", &UiManager::_holeNoti)
      .Field("_moneyTime", &UiManager::_moneyTime)
      .Field("_levelTime", &UiManager::_levelTime)
      .Field("_adsTime", &UiManager::_adsTime)
      .Field("_goldTime", &UiManager::_goldTime)
      .Field("priceTime", &UiManager::priceTime)
      .Field("lvlTime", &UiManager::lvlTime)
      .Field("_upgradeTime", &UiManager::_upgradeTime)
      .Field("_moneySize", &UiManager::_moneySize)
      .Field("_levelSize", &UiManager::_levelSize)
      .Field("originScale", &UiManager::originScale)
      .Field("_adsSize", &UiManager::_adsSize)
      .Field("_goldSize", &UiManager::_goldSize)
      .Field("_upgradeSizePerLevel", &UiManager::_upgradeSizePerLevel)
      .Field("priceSize", &UiManager::priceSize)
      .Field("lvlSize", &UiManager::lvlSize)
      .Field("_upgradeSize", &UiManager::_upgradeSize)
      .Field("_moneyPower", &UiManager::_moneyPower)
      .Field("_levelPower", &UiManager::_levelPower)
      .Field("_adsPower", &UiManager::_adsPower)
      .Field("_goldPower", &UiManager::_goldPower)
      .Field("_upgradePowerPerLevel", &UiManager::_upgradePowerPerLevel)
      .Field("pricePower", &UiManager::pricePower)
      .Field("lvlPower", &UiManager::lvlPower)
      .Field("_upgradePower", &UiManager::_upgradePower)
      .Field("NotiPopUp", &UiManager::NotiPopUp)
      .Field("notiTxt", &UiManager::notiTxt)
      .Field("BuyMoreTimeNoti", &UiManager::BuyMoreTimeNoti)
      .Field("timeRevive", &UiManager::timeRevive)
      .Field("timeTxt", &UiManager::timeTxt)
      .Field("icon", &UiManager::icon)
      .Field("FilledNPC", &UiManager::FilledNPC)
      .Field("_countNPC", &UiManager::_countNPC)
      .Field("fullfiled", &UiManager::bossHpFill)
      .Field("bossBar", &UiManager::bossBar)
      .Field("crowdBar", &UiManager::crowdBar)
      .Field("NewCharPopUP", &UiManager::NewCharPopUP)
      .Field("Reward", &UiManager::Reward)
      .Field("_percent", &UiManager::_percent)
      .Field("_totalGems", &UiManager::_totalGems)
      .Field("_totalMoney", &UiManager::_totalMoney)
      .Field("_multipleMoney", &UiManager::_multipleMoney)
      .Field("noTks", &UiManager::noTks)
      .Field("btnMulti", &UiManager::btnMulti)
      .Field("ic_WinGold", &UiManager::ic_WinGold)
      .Field("SHOP", &UiManager::SHOP)
      .Field("proShop", &UiManager::proShop)
      .Field("hackerShop", &UiManager::hackerShop)
      .Field("filledEXP", &UiManager::filledEXP)
      .Field("Tutorial", &UiManager::Tutorial)
      .Field("TutMagnet", &UiManager::TutMagnet)
      .Field("TutHolder", &UiManager::TutHolder)
      .Field("LuckyPopUp", &UiManager::LuckyPopUp)
      .Field("showAdsYet", &UiManager::tutorialDone)
      .Field("PLayed", &UiManager::joystickTouched)
      .Field("eatenProcessBar", &UiManager::eatenProcessBar)
      .Field("progressAmount", &UiManager::progressAmount)
      .Field("revived", &UiManager::extraTimeOffered)
      .Field("LevelToUnlock", &UiManager::LevelToUnlock)
      .Field("speedTemp", &UiManager::speedTemp)
      .Field("magnetAds", &UiManager::magnetAds)
      .Field("vipMagnet", &UiManager::vipMagnet)
      .Field("skinBuffPower", &UiManager::skinBuffPower)
      .Field("multipledMoney", &UiManager::multipliedMoney)
      .Field("trueMoney", &UiManager::trueMoney)
      .Field("gems", &UiManager::gems)
      .Field("Pointer", &UiManager::Pointer)
      .Method("BuyMoreTime", &UiManager::BuyMoreTime)
      .Method("NoBuyMoreTime", &UiManager::NoBuyMoreTime)
      .Method("AdsBuyMoreTime", &UiManager::AdsBuyMoreTime)
      .Method("CloseNewPopup", &UiManager::CloseNewPopup)
      .Method("stopPointing", &UiManager::stopPointing)
      .Method("RestartBtn", &UiManager::RestartBtn)
      .Method("UpgradeTime", &UiManager::UpgradeTime)
      .Method("UpgradeSize", &UiManager::UpgradeSize)
      .Method("UpgradePower", &UiManager::UpgradePower)
      .Method("UpgradeTut", &UiManager::UpgradeTut)
      .Method("AdsWatchTimer", &UiManager::AdsWatchTimer)
      .Method("AdsWatchMagnet", &UiManager::AdsWatchMagnet)
      .Method("AdsWatchSpeed", &UiManager::AdsWatchSpeed)
      .Method("BtnTutMagnet", &UiManager::BtnTutMagnet);
  // The menu buttons' handlers are registered separately on the same reflector; without this call
  // their names would be unknown to content.
  ReflectMenus(r);
}

}  // namespace sk
