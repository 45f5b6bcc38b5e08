#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "hole/HoleStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/core/math/Mathf.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "progression/BalanceFormat.h"
#include "progression/Saturating.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"
#include "stage/CurrentStage.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

constexpr float kBossBarSeconds = 2.0f;  // a new tween every frame, as the bar always has
constexpr float kProgressLerp = 0.2f;
constexpr Color kRingCalm{76.0f / 255.0f, 255.0f / 255.0f, 145.0f / 255.0f, 1.0f};
constexpr Color kRingHurry{1.0f, 0.9215686321258545f, 0.01568627543747425f, 1.0f};
constexpr Color kRingLast{1.0f, 0.0f, 0.0f, 1.0f};

// "{00:00} : {01:00}": each value rounded and padded to at least two digits.
std::string ClockText(float minutes, float seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02.0f : %02.0f", minutes, seconds);
  return text;
}

// A float in the general format: 20 → "20", 7.5 → "7.5".
std::string General(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : std::string("0");
}

void MuteReviveTick() {
  if (SoundManager* sounds = SoundManager::instance.Get())
    if (AudioSource* tick = sounds->_effectLoopSound.Get()) tick->SetMute(true);
}

// A boss to beat only on a normal stage; a money stage pays by the coin and fills no bar.
void ShowStageBars(const UiManager& ui, Stage::Kind kind) {
  SetShown(ui.bossBar, kind == Stage::Kind::normal);
  SetShown(ui.crowdBar, kind != Stage::Kind::money);
}

}  // namespace

void UiManager::Update() {
  if (GameObject* hole = _holeToMagnet.Get(); hole && hole->transform().childCount() > 0) {
    GameObject& area = hole->transform().GetChild(0)->gameObject();
    area.SetActive(isMagnet);
    if (isMagnet && vipMagnet) area.transform().SetLocalScale({0.7f, 0.7f, 0.7f});
  }

  LevelManager* stages = LevelManager::instance.Get();
  const Stage::Kind kind = CurrentStageKind();

  // Once the results are up the match is over: the payout moves LevelCount on to the next
  // stage, whose kind and boss are not this match's.
  const GameObject* results = Reward.Get();
  const bool resultsShown = results && results->activeInHierarchy();
  if (!resultsShown) ShowStageBars(*this, kind);

  if (stages && kind != Stage::Kind::money && !resultsShown) {
    if (const BossStats* boss = stages->bossStats.Get()) {
      if (Image* bar = bossHpFill.Get()) {
        const Ref<Image> barRef(bar);
        // The newest tween writes last, so each older one only spends time: the new one ends
        // the one before once it has read the bar that one wrote, which leaves the bar's path
        // exactly as with all of them running.
        TweenManager* tweens = &world().Service<Tweens>().manager();
        bossBarTween_ = DoFloat(
            *bar,
            [barRef, tweens, previous = bossBarTween_] {
              tweens->Kill(previous);
              return barRef->fillAmount;
            },
            [barRef](float v) { barRef->SetFillAmount(v); }, boss->_currentHP / boss->_maxHP, kBossBarSeconds);
      }
      progressAmount = eatenProcessBar / boss->_maxHP;
      if (Image* bar = ProgressBar.Get()) bar->SetFillAmount(Lerp(bar->fillAmount, progressAmount, kProgressLerp));
    } else if (!missingBossReported_) {
      missingBossReported_ = true;
      Log::Error("UIManger: the stage has no boss stats; the boss bar and the progress stand still");
    }
  }

  if (stages)
    if (Text* label = lvlcount.Get()) label->text = std::to_string(stages->LevelCount);
  UpdateMoneyInGame();
  UpdateGemInGame();
  if (Text* label = _attempts.Get()) label->text = "挑战 : " + std::to_string(attempt);
  if (resultsShown) pointerMultipleMoney();
  UpgradeTimeInGame();
  UpgradeSizeInGame();
  UpgradePowerInGame();

  ShowCountdown(TimeLeft);
  if (!timeOn || !stages || stages->LevelCount == 0) return;
  if (TimeLeft > 0.0f) {
    TimeLeft -= worldTime().deltaTime;
    updateTime(TimeLeft);
    return;
  }

  if (Text* label = _cdtext.Get()) label->text = "00 : 00";
  if (!changedScene && kind == Stage::Kind::normal) {
    if (progressAmount >= 1.0f || extraTimeOffered) {
      BeginBossStage();
      return;
    }
    if (Text* label = notiTxt.Get()) label->text = "时间到!!!";
    LockControl(false);
    SetShown(NotiPopUp, true);
    // Widened first: the float nearest 0.8 lies above 0.8 and so gets the short offer.
    const double progress = progressAmount;
    timeRevive = progressAmount < 0.5f ? 20.0f : progress <= 0.8 ? 15.0f : 10.0f;
    if (Text* label = timeTxt.Get()) label->text = "+" + General(timeRevive) + "s";
    SetShown(BuyMoreTimeNoti, true);
    TimeLeft = 0.0f;
    timeOn = false;
    changedScene = true;
    extraTimeOffered = true;
    offerOpen_ = true;
    return;
  }
  switch (kind) {
    case Stage::Kind::freeze: {
      Log::Info("展示插屏");
      Vx::Sdk::showInter();
      const Image* bar = ProgressBar.Get();
      const int percent = static_cast<int>((bar ? bar->fillAmount : 0.0f) * 100.0f);
      BossDead(percent, stages->LevelCount * (percent + 50), 1);
      break;
    }
    case Stage::Kind::money:
      Log::Info("展示插屏");
      Vx::Sdk::showInter();
      BossDead(0, trueMoney, 0);
      break;
    case Stage::Kind::normal:
      return;
  }
  SetShown(Reward, true);
  TimeLeft = 0.0f;
  timeOn = false;
  changedScene = true;
  LockControl(false);
}

void UiManager::ShowCountdown(float time) {
  // A last frame can take the clock just below zero; it reads 00 : 00, not -01 : -01.
  const float shown = time > 0.0f ? time : 0.0f;
  minutes = std::floor(shown / 60.0f);
  seconds = std::floor(std::fmod(shown, 60.0f));
  if (Text* label = _cdtext.Get()) label->text = ClockText(minutes, seconds);
}

void UiManager::updateTime(float currentTime) {
  Image* ring = fillAmount.Get();
  if (ring) ring->SetFillAmount(TimeLeft / originTime);
  // One second ahead: the last second reads 00 : 01, and 00 : 00 only once the time is out.
  ShowCountdown(currentTime + 1.0f);
  Animator* animator = AnimClock.Get();
  const auto look = [&](const Color& colour, const char* state) {
    if (ring) ring->color = colour;
    if (animator) animator->Play(state);
  };
  if (TimeLeft <= 5.0f)
    look(kRingLast, "Scalingg 0");
  else if (TimeLeft <= 10.0f)
    look(kRingHurry, "Scalingg");
  else
    look(kRingCalm, "nothing");
}

void UiManager::UpdateMoneyInGame() {
  if (Text* label = _currentMoney.Get()) label->text = FormatBalance(_money);
}

void UiManager::UpdateGemInGame() {
  if (Text* label = _currentGems.Get()) label->text = FormatBalance(_gems);
}

void UiManager::UpdateGems(int var) {
  _gems = SaturatingAdd(_gems, var);
  StoredKeys::Gems.Set(SettingsOf(*this), _gems);
}

void UiManager::LockControl(bool isNotLocked) {
  if (GameManager* game = GameManager::instance.Get())
    if (GameObject* joystick = game->_lockJoystick.Get()) joystick->SetActive(isNotLocked);
  GameObject* hole = _holeToMagnet.Get();
  HoleStats* stats = hole ? hole->GetComponent<HoleStats>() : nullptr;
  if (!stats) return;
  if (isNotLocked) {
    stats->speed = speedTemp;
  } else {
    speedTemp = stats->speed;
    stats->speed = 0.0f;
  }
}

void UiManager::BuyMoreTime() {
  offerOpen_ = false;
  TimeLeft += timeRevive;
  SetShown(NotiPopUp, false);
  SetShown(BuyMoreTimeNoti, false);
  LockControl(true);
  timeOn = true;
  changedScene = false;
  MuteReviveTick();
}

void UiManager::NoBuyMoreTime() {
  offerOpen_ = false;
  MuteReviveTick();
  SetShown(NotiPopUp, false);
  SetShown(BuyMoreTimeNoti, false);
  BeginBossStage();
}

void UiManager::AdsBuyMoreTime() {
  SoundManager::Play(SoundEffect::Button);
  RequestVideoReward([](UiManager& ui) {
    // The revive countdown may have run out, or another video paid, while this one played.
    const GameObject* offer = ui.BuyMoreTimeNoti.Get();
    if (!ui.offerOpen_ || (offer && !offer->activeInHierarchy())) return;
    ui.BuyMoreTime();
  });
}

void UiManager::BeginBossStage() {
  if (GameManager* game = GameManager::instance.Get()) {
    game->BossScene();
  } else {
    Log::Error("UIManger: no GameManager to begin the boss stage; the countdown stops");
    timeOn = false;
  }
}

}  // namespace sk
