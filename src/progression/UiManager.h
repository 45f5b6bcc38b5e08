#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sk {

// The HUD and progression controller of the game scene: one per match, reached through
// `instance`. Its steps are split over files by concern: loading (UiManager.cpp), countdown
// and HUD counters (UiManagerHud.cpp), results and the next match (UiManagerResults.cpp),
// upgrades and video boosts (UiManagerUpgrades.cpp).
class UiManager : public Behaviour {
 public:
  // The three upgrades sold level by level before a match.
  enum class Upgrade { Time, Size, Power };

  static inline Ref<UiManager> instance;

  bool changedScene = false;    // the countdown's end has been handled
  Ref<GameObject> NotiParent;   // parent of short notices (flying coins, messages)
  Ref<GameObject> FlyingCoin;   // the flying coins of the payout
  Ref<GameObject> FlyingGem;    // the flying gems of a gem reward
  Ref<Transform> ic_golds;      // money counter icon, target of flying coins
  Ref<Transform> ic_gems;       // gem counter icon, target of flying gems
  Ref<GameObject> _RestartBtn;  // restart button, shown at the first joystick touch
  std::int32_t _money = 0;      // money balance; mirrors "money"
  Ref<Text> _currentMoney;      // money counter
  std::int32_t _gems = 0;       // gem balance; mirrors "Gems"
  Ref<Text> _currentGems;       // gem counter
  float originTime = 0.0f;    // full match time; first value set in the scene, replaced by the skin application and, at
                              // the first joystick touch, by the whole countdown
  float TimeLeft = 0.0f;      // remaining match time
  bool timeOn = false;        // the countdown runs
  Ref<GameObject> clock;      // the clock widget
  Ref<Animator> AnimClock;    // the clock's controller, taken at start
  Ref<Image> fillAmount;      // the countdown's draining ring
  Ref<Text> _cdtext;          // the countdown text
  float seconds = 0.0f;       // seconds last shown
  float minutes = 0.0f;       // minutes last shown
  Ref<Image> ProgressBar;     // swallow progress towards the boss
  std::int32_t attempt = 0;   // attempt counter; mirrors "attempt"
  Ref<Text> _attempts;        // attempt counter label
  Ref<Image> _settings;       // settings panel background
  Ref<Image> _setting;        // settings gear
  bool settingsOpen = false;  // settings panel unfolded
  Ref<GameObject> _volume;    // sound button
  Ref<GameObject> _volumeoff;          // the sound button's off marker
  bool effectsMuted = false;           // content key "VoulumeOn"
  Ref<GameObject> _music;              // music button
  Ref<GameObject> _musicoff;           // the music button's off marker
  bool musicMuted = false;             // content key "MusicOn"
  Ref<GameObject> _adsTimer;           // the 10-seconds video button
  Ref<GameObject> _adsMagnet;          // the magnet video button
  Ref<GameObject> _adsSpeed;           // the speed video button
  float adsTimer = 0.0f;               // seconds won by the time video; 0 at the start of a match
  Ref<GameObject> _holeToMagnet;       // the hole; child 0 is the magnet area display, child 2 the upgrade effect; it
                                       // carries the hole's sphere trigger
  bool isMagnet = false;               // the magnet is on
  float adsSpeed = 1.0f;               // speed factor of the hole; 1 at the start of a match
  Ref<Text> lvlcount;                  // stage index
  Ref<GameObject> _holeNoti;           // parent of the floating notices over the hole
  Ref<Text> _moneyTime;                // Time price
  Ref<Text> _levelTime;                // Time level
  Ref<GameObject> _adsTime;            // Time upgrade's video variant
  Ref<GameObject> _goldTime;           // Time upgrade's money variant
  std::int32_t priceTime = 50;         // next Time price; mirrors "priceTime"
  std::int32_t lvlTime = 1;            // Time level; mirrors "lvlTime"
  std::int32_t _upgradeTime = 0;       // seconds added by the Time upgrade; mirrors "upgradeTime"
  Ref<Text> _moneySize;                // Size price
  Ref<Text> _levelSize;                // Size level
  float originScale = 1.0f;            // the hole's base scale, set in the scene
  Ref<GameObject> _adsSize;            // Size upgrade's video variant
  Ref<GameObject> _goldSize;           // Size upgrade's money variant
  float _upgradeSizePerLevel = 0.0f;   // size factor per level, set in the scene
  std::int32_t priceSize = 50;         // next Size price; mirrors "priceSize"
  std::int32_t lvlSize = 1;            // Size level; mirrors "lvlSize"
  float _upgradeSize = 1.0f;           // size factor; mirrors "upgradeSize"
  Ref<Text> _moneyPower;               // Power price
  Ref<Text> _levelPower;               // Power level
  Ref<GameObject> _adsPower;           // Power upgrade's video variant
  Ref<GameObject> _goldPower;          // Power upgrade's money variant
  float _upgradePowerPerLevel = 0.0f;  // experience factor per level, set in the scene
  std::int32_t pricePower = 50;        // next Power price; mirrors "pricePower"
  std::int32_t lvlPower = 1;           // Power level; mirrors "lvlPower"
  float _upgradePower = 1.0f;          // experience factor; mirrors "upgradePower"
  Ref<GameObject> NotiPopUp;           // the notice panel
  Ref<Text> notiTxt;                   // the notice text
  Ref<GameObject> BuyMoreTimeNoti;     // the extra-time offer
  float timeRevive = 0.0f;             // extra time offered
  Ref<Text> timeTxt;                   // the extra time shown
  Ref<RectTransform> icon;             // icon of the swallow counter
  Ref<Image> FilledNPC;                // bar of the swallow counter
  Ref<Text> _countNPC;                 // text of the swallow counter
  Ref<Image> bossHpFill;               // the boss's remaining hit points
  Ref<GameObject> bossBar;             // the boss bar as a whole, shown on stages with a boss
  Ref<GameObject> crowdBar;            // the progress bar as a whole, shown on stages that fill it
  Ref<GameObject> NewCharPopUP;        // the new character notice
  Ref<GameObject> Reward;              // the results screen
  Ref<Text> _percent;                  // results percentage
  Ref<Text> _totalGems;                // results gems
  Ref<Text> _totalMoney;               // results money
  Ref<Text> _multipleMoney;            // multiplied money
  Ref<GameObject> noTks;               // plain payout button
  Ref<GameObject> btnMulti;            // multiplied payout button
  Ref<Transform> ic_WinGold;           // start point of the flying coins
  Ref<GameObject> SHOP;                // the shop screen
  Ref<GameObject> proShop;             // the shop's `PRO` tab
  Ref<GameObject> hackerShop;          // the shop's `HACKER` tab
  Ref<Image> filledEXP;                // the hole's experience bar
  Ref<GameObject> Tutorial;            // the upgrade tutorial overlay
  Ref<GameObject> TutMagnet;           // the magnet tutorial overlay
  Ref<Transform> TutHolder;            // the upgrade tutorial's three steps (children 0, 1, 2)
  Ref<GameObject> LuckyPopUp;          // the fortune wheel pop-up
  bool tutorialDone = false;           // the upgrade tutorial has been completed in this match
  bool joystickTouched = false;        // the joystick has been touched in this match
  float eatenProcessBar = 0.0f;        // sum of the damage values swallowed in this match
  float progressAmount = 0.0f;         // progress towards the boss
  bool extraTimeOffered = false;       // the extra-time offer has been made in this match
  std::vector<std::int32_t> LevelToUnlock;  // stage indices that unlock a crowd character, set in the scene
  float speedTemp = 0.0f;                   // hole speed saved by the control lock
  float magnetAds = 1.5f;            // radius factor of the video magnet, 1.5 unless the scene sets another value
  bool vipMagnet = false;            // the magnet came from the video
  float skinBuffPower = 0.0f;        // power buff of the chosen skin (a share: 0.2 for +20 %)
  std::int32_t multipliedMoney = 0;  // money under the pointer's factor
  std::int32_t trueMoney = 0;        // money of the match
  std::int32_t gems = 0;             // gems of the result
  Ref<GameObject> Pointer;           // the swinging multiplier pointer
  // Publishes `instance` and loads the save; HoleStats.instance must already be set.
  void Awake() override;
  // Restores the sound settings and schedules the tutorial; SoundManager and MusicHolder exist by now.
  void Start() override;
  // The HUD and the countdown, including what a time-out leads to.
  void Update() override;

  void loadSave();                     // mirrors the stored progress into the fields and sizes the hole
  void loadState();                    // sound and music mute flags and their markers from the store
  void updateTime(float currentTime);  // ring, colour, clock state and text of the running countdown
  void UpdateMoneyInGame();
  void UpdateGemInGame();
  void UpdateGems(int var);            // adds `var` (may be negative) and stores "Gems"
  void LockControl(bool isNotLocked);  // false locks the hole's control, true gives it back
  void BuyMoreTime();                  // grants the offered seconds and lets the countdown run again
  void NoBuyMoreTime();                // declines the offer: the boss stage begins
  // Accept control of the offer: BuyMoreTime after a watched video, at most once per offer and
  // only while the offer is still open.
  void AdsBuyMoreTime();

  void BossDead(int percent, int totalMoney, int gem);  // fills the results screen
  void CheckLevel();                                    // the new character notice when this stage unlocks one
  void CloseNewPopup();
  void pointerMultipleMoney();  // the money under the pointer's factor, every frame of the results
  // The results buttons: true pays the multiplied money after a watched video, false the plain
  // money. A match pays once: after the first payout began, later presses and videos change nothing.
  void stopPointing(bool clicked);
  void RestartBtn();  // abandons the match and loads the game scene again in the background

  // The upgrade buttons: buy the next level with money, or ask for a video when the money is
  // short; at the top level nothing is bought. Each press stores the upgrade's keys and the money.
  void UpgradeTime();
  void UpgradeSize();
  void UpgradePower();
  // Per-frame look of the upgrade buttons: level label, price, video or money variant.
  void UpgradeTimeInGame();
  void UpgradeSizeInGame();
  void UpgradePowerInGame();
  // The stage 1 tutorial's steps: 1 Time, 2 Size, anything else Power (which closes it). Free,
  // and past the level limit if need be.
  void UpgradeTut(int num);
  // The video boosts of one match: 10 seconds more, the magnet, the speed.
  void AdsWatchTimer();
  void AdsWatchMagnet();
  void AdsWatchSpeed();
  void BtnTutMagnet();  // the stage 2 tutorial's free magnet
  // The level a video paid for, 0.5 s after ShowVideoCbk's wait; no money and no limit.
  static Sequence DelayAdsReward(Ref<UiManager> self, Upgrade type);

  // The menus between matches (UiManagerMenus.cpp), bound to buttons of the scene. The shop and
  // the wheel pop-up each open and close on one button; every shop opening and closing asks for
  // an interstitial.
  void OpenShop();
  void ChangeTabShop();  // shows one of the shop's two tabs, the other one hidden
  void BuyGem();         // 3 gems for a watched video, as often as the player likes
  void OpenLuckyWheel();
  void SettingBtn();  // unfolds or folds the settings panel
  // Flip the effects or the music mute, obey it at once and store it in one change.
  void SoundBtn();
  void MusicBtn();
  // The settings panel's 0.3-second unfold (true) or fold (false): gear turn, panel height, buttons.
  static Sequence AnimSettingBtn(Ref<UiManager> self, bool checkClick);

  // Asks for a rewarded video; on SUCC, after ShowVideoCbk's wait, runs `reward` on this
  // UiManager if it still exists. Every other answer grants nothing.
  void RequestVideoReward(std::function<void(UiManager&)> reward);
  // Waits 0.1 s, then runs `action` on `self` if both are still there.
  static Sequence ShowVideoCbk(Ref<UiManager> self, std::function<void(UiManager&)> action);

  static void Reflect(Reflector<UiManager>& r);
  static void ReflectMenus(Reflector<UiManager>& r);  // the menu buttons' operations

 private:
  static Sequence DelayTut(Ref<UiManager> self);
  static Sequence startFlying(Ref<UiManager> self);
  void Payout(int amount);
  // What the results multiplier works on: base × factor is multiplied, `flat` is added as it is.
  struct MultipliedShare {
    std::int32_t base = 0;
    std::int32_t factor = 1;
    std::int32_t flat = 0;
  };
  MultipliedShare ShareOfTheResult() const;
  void BeginBossStage();
  void ShowCountdown(float time);
  void BuyUpgrade(Upgrade type);
  void ApplyUpgradeLevel(Upgrade type);  // one level more, its price raised, its effect on the match
  void PlayUpgradeEffect();              // restarts the hole's upgrade effect (child 2)
  void StoreUpgrade(Upgrade type);       // the upgrade's three keys and the money, in one transaction
  void RefreshUpgradeButton(Upgrade type);
  void ScaleCatchment(float factor);  // the hole's sphere trigger, for the magnets

  bool offerOpen_ = false;  // the extra-time offer is shown and not yet answered
  bool paying_ = false;     // a payout has begun; the results buttons are spent
  bool missingBossReported_ = false;
  TweenId bossBarTween_{};  // the newest of the boss bar's tweens
};

}  // namespace sk
