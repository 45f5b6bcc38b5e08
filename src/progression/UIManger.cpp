/*
 * Prepares the match's HUD controller from the settings store. Awake publishes the instance and
 * copies balances and upgrade values into fields; Start then applies the stored mutes, fills the
 * experience bar and schedules the tutorial check. Two upgrades act at once during loading: the
 * size factor goes to HoleStats and to the hole's transform, and the time bonus goes into
 * TimeLeft. HoleStats::instance therefore has to be set before Awake runs, while SoundManager and
 * BGMUSIC are first needed in Start. Reflect ties string keys to the fields and button handlers.
 */
#include "progression/UIManger.h"

#include "hole/HoleStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "progression/BGMUSIC.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"

namespace sk {

void UIManger::Awake() {
  instance = this;
  // This value lasts only until loadSave, which sets TimeLeft again with the time bonuses added.
  TimeLeft = originTime;
  loadSave();
}

void UIManger::Start() {
  // Without a clock widget AnimClock keeps the value it had.
  if (GameObject* widget = clock.Get()) AnimClock = widget->GetComponent<Animator>();
  // A maxExp of zero or less shows an empty bar instead of dividing by it. With currentExp 30 and
  // maxExp 120 the fill is 0.25. If the bar or HoleStats is absent, the fill is left as it was.
  if (Image* bar = filledEXP.Get())
    if (const HoleStats* hole = HoleStats::instance.Get())
      bar->SetFillAmount(hole->maxExp > 0.0f ? hole->currentExp / hole->maxExp : 0.0f);
  loadState();
  StartSequence(*this, DelayTut(this));
}

// Overwrites the fields with the stored values, so whatever they held before is lost. Nothing is
// written back to the store here, and each derived value is computed only after the field it
// depends on has been read.
void UIManger::loadSave() {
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
  // The hole receives a copy of the factor, not a link to it: code that changes _upgradeSize later
  // has to pass it on again.
  if (HoleStats* hole = HoleStats::instance.Get())
    hole->sizeUp = _upgradeSize;
  else
    Log::Error("UIManger: no HoleStats yet when the save loads; the hole's size factor stays as authored");
  if (GameObject* hole = _holeToMagnet.Get()) {
    // Starting from originScale rather than from the current scale keeps a repeated load from
    // enlarging the hole twice. An originScale of 2 and a factor of 1.5 give 3 on each axis.
    const float scale = originScale * _upgradeSize;
    hole->transform().SetLocalScale({scale, scale, scale});
  }
  lvlTime = StoredKeys::LvlTime.Get(store);
  priceTime = StoredKeys::PriceTime.Get(store);
  _upgradeTime = StoredKeys::UpgradeTime.Get(store);
  // Built from originTime instead of being added to TimeLeft, so loading again cannot count a
  // bonus twice. With originTime 60, _upgradeTime 10 and adsTimer 0 the result is 70.
  TimeLeft = originTime + static_cast<float>(_upgradeTime) + adsTimer;
}

void UIManger::loadState() {
  const SettingsStore& store = SettingsOf(*this);
  // Despite its name the flag means muted when true: a stored 1 sets it, and any other number
  // clears it. SoundManager::Sound takes it over with the same sense.
  VoulumeOn = StoredKeys::VoulumeOn.Get(store) == 1;
  if (SoundManager* sounds = SoundManager::instance.Get())
    sounds->Sound = VoulumeOn;
  else
    Log::Error("UIManger: no SoundManager at start; the effects ignore the stored mute");
  // The marker's visibility has a key of its own and is not derived from the flag above. Code that
  // changes the mute must keep both keys in step, or icon and sound disagree after the next load.
  if (GameObject* marker = _volumeoff.Get()) marker->SetActive(StoredKeys::VolumeOffIsActive.Get(store) == 1);

  // True silences the music, since the value goes straight into SetMute.
  MusicOn = StoredKeys::MusicOff.Get(store) == 1;
  if (BGMUSIC* holder = BGMUSIC::instance.Get()) {
    // On the first load the holder takes its player in its own start, which may come after ours.
    AudioSource* music = holder->BGM ? holder->BGM.Get() : holder->gameObject().GetComponent<AudioSource>();
    if (music) music->SetMute(MusicOn);
  } else {
    Log::Error("UIManger: no BGMUSIC at start; the stored music mute is not applied");
  }
  if (GameObject* marker = _musicoff.Get()) marker->SetActive(StoredKeys::MusicOffIsActive.Get(store) == 1);
}

// Takes a handle because the UIManger may be destroyed during the wait; the pointer is fetched
// only after resuming, and a dead handle ends the sequence.
Sequence UIManger::DelayTut(Ref<UIManger> self) {
  co_await WaitSeconds(1.0f);
  UIManger* ui = self.Get();
  if (!ui) co_return;
  const int stage = StoredKeys::Level.Get(SettingsOf(*ui));
  // The flags are read after the one-second wait, so a change made within that second still
  // counts. PLayed holds back both overlays, showAdsYet only the one for stage 1. As stage cannot
  // be 1 and 2 at once, at most one overlay opens.
  if (!ui->showAdsYet && stage == 1 && !ui->PLayed)
    if (GameObject* overlay = ui->Tutorial.Get()) overlay->SetActive(true);
  if (stage == 2 && !ui->PLayed)
    if (GameObject* overlay = ui->TutMagnet.Get()) overlay->SetActive(true);
}

// The strings are the names under which members are known outside the C++ code, odd spellings
// included. A member can be renamed freely as long as its string stays, whereas changing a string
// cuts off whatever refers to it. The Method entries at the end do the same for handlers called by
// name.
void UIManger::Reflect(Reflector<UIManger>& r) {
  r
      .Field("changedScene", &UIManger::changedScene)
      .Field("NotiParent", &UIManger::NotiParent)
      .Field("FlyingCoin", &UIManger::FlyingCoin)
      .Field("ic_golds", &UIManger::ic_golds)
      .Field("ic_gems", &UIManger::ic_gems)
      .Field("_RestartBtn", &UIManger::_RestartBtn)
      .Field("_money", &UIManger::_money)
      .Field("_currentMoney", &UIManger::_currentMoney)
      .Field("_gems", &UIManger::_gems)
      .Field("_currentGems", &UIManger::_currentGems)
      .Field("originTime", &UIManger::originTime)
      .Field("TimeLeft", &UIManger::TimeLeft)
      .Field("timeOn", &UIManger::timeOn)
      .Field("clock", &UIManger::clock)
      .Field("AnimClock", &UIManger::AnimClock)
      .Field("fillAmount", &UIManger::fillAmount)
      .Field("_cdtext", &UIManger::_cdtext)
      .Field("seconds", &UIManger::seconds)
      .Field("minutes", &UIManger::minutes)
      .Field("ProgressBar", &UIManger::ProgressBar)
      .Field("attempt", &UIManger::attempt)
      .Field("_attempts", &UIManger::_attempts)
      .Field("_settings", &UIManger::_settings)
      .Field("_setting", &UIManger::_setting)
      .Field("Setting", &UIManger::Setting)
      .Field("_volume", &UIManger::_volume)
      .Field("_volumeoff", &UIManger::_volumeoff)
      .Field("VoulumeOn", &UIManger::VoulumeOn)
      .Field("_music", &UIManger::_music)
      .Field("_musicoff", &UIManger::_musicoff)
      .Field("MusicOn", &UIManger::MusicOn)
      .Field("_adsTimer", &UIManger::_adsTimer)
      .Field("_adsManet", &UIManger::_adsManet)
      .Field("_adsSpeed", &UIManger::_adsSpeed)
      .Field("adsTimer", &UIManger::adsTimer)
      .Field("_holeToMagnet", &UIManger::_holeToMagnet)
      .Field("isMagnet", &UIManger::isMagnet)
      .Field("adsSpeed", &UIManger::adsSpeed)
      .Field("lvlcount", &UIManger::lvlcount)
      .Field("_holeNoti", &UIManger::_holeNoti)
      .Field("_moneyTime", &UIManger::_moneyTime)
      .Field("_levelTime", &UIManger::_levelTime)
      .Field("_adsTime", &UIManger::_adsTime)
      .Field("_goldTime", &UIManger::_goldTime)
      .Field("priceTime", &UIManger::priceTime)
      .Field("lvlTime", &UIManger::lvlTime)
      .Field("_upgradeTime", &UIManger::_upgradeTime)
      .Field("_moneySize", &UIManger::_moneySize)
      .Field("_levelSize", &UIManger::_levelSize)
      .Field("originScale", &UIManger::originScale)
      .Field("_adsSize", &UIManger::_adsSize)
      .Field("_goldSize", &UIManger::_goldSize)
      .Field("_upgradeSizePerLevel", &UIManger::_upgradeSizePerLevel)
      .Field("priceSize", &UIManger::priceSize)
      .Field("lvlSize", &UIManger::lvlSize)
      .Field("_upgradeSize", &UIManger::_upgradeSize)
      .Field("_moneyPower", &UIManger::_moneyPower)
      .Field("_levelPower", &UIManger::_levelPower)
      .Field("_adsPower", &UIManger::_adsPower)
      .Field("_goldPower", &UIManger::_goldPower)
      .Field("_upgradePowerPerLevel", &UIManger::_upgradePowerPerLevel)
      .Field("pricePower", &UIManger::pricePower)
      .Field("lvlPower", &UIManger::lvlPower)
      .Field("_upgradePower", &UIManger::_upgradePower)
      .Field("NotiPopUp", &UIManger::NotiPopUp)
      .Field("notiTxt", &UIManger::notiTxt)
      .Field("BuyMoreTimeNoti", &UIManger::BuyMoreTimeNoti)
      .Field("timeRevive", &UIManger::timeRevive)
      .Field("timeTxt", &UIManger::timeTxt)
      .Field("icon", &UIManger::icon)
      .Field("FilledNPC", &UIManger::FilledNPC)
      .Field("_countNPC", &UIManger::_countNPC)
      .Field("fullfiled", &UIManger::fullfiled)
      .Field("bossBar", &UIManger::bossBar)
      .Field("crowdBar", &UIManger::crowdBar)
      .Field("NewCharPopUP", &UIManger::NewCharPopUP)
      .Field("Reward", &UIManger::Reward)
      .Field("_percent", &UIManger::_percent)
      .Field("_totalGems", &UIManger::_totalGems)
      .Field("_totalMoney", &UIManger::_totalMoney)
      .Field("_multipleMoney", &UIManger::_multipleMoney)
      .Field("noTks", &UIManger::noTks)
      .Field("btnMulti", &UIManger::btnMulti)
      .Field("ic_WinGold", &UIManger::ic_WinGold)
      .Field("SHOP", &UIManger::SHOP)
      .Field("proShop", &UIManger::proShop)
      .Field("hackerShop", &UIManger::hackerShop)
      .Field("filledEXP", &UIManger::filledEXP)
      .Field("Tutorial", &UIManger::Tutorial)
      .Field("TutMagnet", &UIManger::TutMagnet)
      .Field("TutHolder", &UIManger::TutHolder)
      .Field("LuckyPopUp", &UIManger::LuckyPopUp)
      .Field("showAdsYet", &UIManger::showAdsYet)
      .Field("PLayed", &UIManger::PLayed)
      .Field("eatenProcessBar", &UIManger::eatenProcessBar)
      .Field("progressAmount", &UIManger::progressAmount)
      .Field("revived", &UIManger::revived)
      .Field("LevelToUnlock", &UIManger::LevelToUnlock)
      .Field("speedTemp", &UIManger::speedTemp)
      .Field("magnetAds", &UIManger::magnetAds)
      .Field("vipMagnet", &UIManger::vipMagnet)
      .Field("skinBuffPower", &UIManger::skinBuffPower)
      .Field("multipledMoney", &UIManger::multipledMoney)
      .Field("trueMoney", &UIManger::trueMoney)
      .Field("gems", &UIManger::gems)
      .Field("Pointer", &UIManger::Pointer)
      .Method("BuyMoreTime", &UIManger::BuyMoreTime)
      .Method("NoBuyMoreTime", &UIManger::NoBuyMoreTime)
      .Method("AdsBuyMoreTime", &UIManger::AdsBuyMoreTime)
      .Method("CloseNewPopup", &UIManger::CloseNewPopup)
      .Method("stopPointing", &UIManger::stopPointing)
      .Method("RestartBtn", &UIManger::RestartBtn);
}

}  // namespace sk
