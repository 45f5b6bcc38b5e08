/*
 * Steps the match HUD through simulated frames and checks what it shows and decides: counters,
 * clock, time ring, progress and boss bars, and the end of the time. Tests write the HUD's fields
 * directly, advance the world with Frames or Seconds, then read the texts, images and object
 * states; some call updateTime by hand to look at a single value without a countdown. On a normal
 * stage a time-out opens an offer of extra time or starts the boss stage, and the offer is
 * answered by BuyMoreTime, NoBuyMoreTime or a watched video. On the freeze and money stages it
 * leads straight to the results.
 */
#include "HudFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

namespace sk::test {
namespace {

class UiManagerHudTest : public HudFixture {
 protected:
  void SetUp() override {
    // gtest calls only the most derived SetUp, so the base's has to be called by hand, and before
    // the scene is loaded.
    HudFixture::SetUp();
    Load();
    // The test bodies start from a HUD that has already updated once.
    Frames(1);
  }
  const std::string& Clock() const { return ui->_cdtext->text; }
};

TEST_F(UiManagerHudTest, CountersShowTheBalancesStageAndAttempts) {
  // The texts follow these fields a frame later: 1500 is shortened to "1.50K" while 999 is still
  // written in full.
  ui->_money = 1500;
  ui->_gems = 999;
  ui->attempt = 4;
  Frames(1);
  EXPECT_EQ(ui->_currentMoney->text, "1.50K");
  EXPECT_EQ(ui->_currentGems->text, "999");
  EXPECT_EQ(ui->lvlcount->text, "1");
  EXPECT_EQ(ui->_attempts->text, "挑战 : 4");
}

TEST_F(UiManagerHudTest, BeforeTheFirstTouchTheClockShowsTheWholeTimeAndStands) {
  Frames(30);
  EXPECT_EQ(ui->TimeLeft, 60.0f);
  EXPECT_EQ(Clock(), "01 : 00") << "no second added before the countdown runs";
  // 65 s is shown as it is, 1 min 5 s. With the countdown running, the same time left would show a
  // second more.
  ui->TimeLeft = 65.0f;
  Frames(1);
  EXPECT_EQ(Clock(), "01 : 05");
}

TEST_F(UiManagerHudTest, ARunningClockIsOneSecondAheadOfTheTimeLeft) {
  struct Case {
    float timeLeft;
    const char* shown;
  };
  // The shown second is the time left rounded down, plus one: 58.99 gives 58 + 1 = 59, and 119
  // gives 120, "02 : 00". 59.0 must still show 60, which plain rounding up would turn into 59.
  for (const Case c : {Case{59.5f, "01 : 00"}, Case{59.0f, "01 : 00"}, Case{58.99f, "00 : 59"}, Case{0.01f, "00 : 01"},
                       Case{119.0f, "02 : 00"}}) {
    ui->TimeLeft = c.timeLeft;
    ui->updateTime(c.timeLeft);
    EXPECT_EQ(Clock(), c.shown) << c.timeLeft;
  }
}

TEST_F(UiManagerHudTest, TheFrameCountsDownAndDrainsTheRing) {
  // The ring is the time left divided by originTime, so both are set to give a known share.
  ui->originTime = 60.0f;
  ui->TimeLeft = 59.25f;
  ui->timeOn = true;
  // 59.25 - 0.25 is exact in floats, hence the exact comparison. The clock then reads 59 + 1
  // seconds.
  Frames(1, 0.25f);
  EXPECT_EQ(ui->TimeLeft, 59.0f);
  EXPECT_EQ(Clock(), "01 : 00");
  EXPECT_FLOAT_EQ(ui->fillAmount->fillAmount, 59.0f / 60.0f);
}

// The last frame can take the clock below zero; when the boss stage then stops the countdown
// the clock must not read "-01 : -01".
TEST_F(UiManagerHudTest, AClockThatRanBelowZeroReadsZero) {
  // timeOn is not set, as after the boss stage stopped the countdown. Rounding down alone would
  // make -0.01 into -1.
  ui->TimeLeft = -0.01f;
  Frames(1);
  EXPECT_EQ(Clock(), "00 : 00");
}

TEST_F(UiManagerHudTest, RingColourAndClockStateFollowTheTimeLeftNotTheShownValue) {
  struct Case {
    float timeLeft;
    Color colour;
    const char* state;
  };
  const Color calm{76.0f / 255.0f, 1.0f, 145.0f / 255.0f, 1.0f};
  const Color hurry{1.0f, 0.9215686321258545f, 0.01568627543747425f, 1.0f};
  const Color last{1.0f, 0.0f, 0.0f, 1.0f};
  const Animator& clock = *ui->AnimClock;
  // The limits belong to the calmer side's end: above 10 s calm, from 10 down to just above 5
  // hurry, from 5 on last. At 10.0 a running clock still shows 11, yet the ring has already
  // changed.
  for (const Case c :
       {Case{30.0f, calm, "nothing"}, Case{10.01f, calm, "nothing"}, Case{10.0f, hurry, "Scalingg"},
        Case{5.01f, hurry, "Scalingg"}, Case{5.0f, last, "Scalingg 0"}, Case{0.5f, last, "Scalingg 0"}}) {
    ui->TimeLeft = c.timeLeft;
    ui->updateTime(c.timeLeft);
    const Color& ring = ui->fillAmount->color;
    EXPECT_EQ(ring.r, c.colour.r) << c.timeLeft;
    EXPECT_EQ(ring.g, c.colour.g) << c.timeLeft;
    EXPECT_EQ(ring.b, c.colour.b) << c.timeLeft;
    EXPECT_EQ(clock.CurrentStateName(), c.state) << c.timeLeft;
  }
}

TEST_F(UiManagerHudTest, ProgressEasesTowardsTheSwallowedShareAndTheBossBarFollowsItsHitPoints) {
  // 50 swallowed is a share of 0.5, and the empty bar moves a fifth of the way there: 0.5 / 5 =
  // 0.1.
  ui->eatenProcessBar = 50.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(ui->progressAmount, 0.5f);
  EXPECT_FLOAT_EQ(ui->ProgressBar->fillAmount, 0.1f) << "a fifth of the way each frame";
  // The share may pass 1, here 300 / 100 = 3, but the drawn bar ends at 1.
  ui->eatenProcessBar = 300.0f;
  Frames(200);
  EXPECT_FLOAT_EQ(ui->progressAmount, 3.0f) << "not clamped";
  EXPECT_EQ(ui->ProgressBar->fillAmount, 1.0f);

  // 25 of 100 hit points aim at 0.25. After 10 frames the bar must lie strictly between start and
  // target; 300 frames are enough to settle within 0.001.
  boss->_currentHP = 25.0f;
  Frames(10);
  EXPECT_LT(ui->bossHpFill->fillAmount, 1.0f);
  EXPECT_GT(ui->bossHpFill->fillAmount, 0.25f) << "eased, not set";
  Frames(300);
  EXPECT_NEAR(ui->bossHpFill->fillAmount, 0.25f, 1e-3f);
}

// A fresh boss-bar tween every frame, with the older ones ended early: the bar must take exactly
// the path it takes with every one of them left running.
TEST_F(UiManagerHudTest, BossBarMovesAsWithEveryFramesTweenLeftRunning) {
  // Plays the plain variant: a new 2 s tween every frame and none ended early. The boss bar is
  // compared with it.
  Image& reference = world().CreateGameObject("Reference").AddComponent<Image>();
  reference.fillAmount = 1.0f;
  const float hitPoints[] = {100.0f, 60.0f, 60.0f, 20.0f, 90.0f};
  // The row has a fall, an unchanged value, another fall and a rise. A 2 s tween lasts 100 frames
  // of 0.02 s, so each new target arrives after 40 frames while older tweens are still moving.
  for (const float hp : hitPoints) {
    boss->_currentHP = hp;
    for (int frame = 0; frame < 40; ++frame) {
      // The tween keeps both lambdas beyond this pass of the loop, so they hold the Ref by value.
      const Ref<Image> ref(reference);
      DoFloat(
          reference, [ref] { return ref->fillAmount; }, [ref](float v) { ref->SetFillAmount(v); },
          boss->_currentHP / boss->_maxHP, 2.0f);
      Frames(1);
      // Exact on purpose: a tolerance could hide a path that drifts slightly. ASSERT stops at the
      // first frame that differs.
      ASSERT_EQ(ui->bossHpFill->fillAmount, reference.fillAmount) << hp << ", frame " << frame;
    }
  }
  // KillTweens returns how many it ended, which serves here as the count of those still running.
  EXPECT_GT(KillTweens(reference), 50) << "the reference keeps its tweens running";
  EXPECT_LE(KillTweens(*ui->bossHpFill), 2) << "the bar keeps only the newest";
}

TEST_F(UiManagerHudTest, MagnetAreaIsShownWhileTheMagnetIsOn) {
  ui->isMagnet = true;
  Frames(1);
  EXPECT_TRUE(magnetArea->activeSelf());
  EXPECT_EQ(magnetArea->transform().localScale(), Vector3::One()) << "a tutorial magnet keeps the authored scale";
  ui->vipMagnet = true;
  Frames(1);
  EXPECT_EQ(magnetArea->transform().localScale(), Vector3(0.7f, 0.7f, 0.7f));
  // vipMagnet stays set: it decides the scale, while isMagnet alone decides whether the area is
  // shown.
  ui->isMagnet = false;
  Frames(1);
  EXPECT_FALSE(magnetArea->activeSelf());
}

TEST_F(UiManagerHudTest, LockingAndUnlockingGivesTheHoleItsSpeedBack) {
  const float speed = stats->speed;
  // With a speed of 0 the check for the restored speed would pass without proving anything.
  ASSERT_GT(speed, 0.0f);
  // The argument tells whether the player has control: false locks, true gives it back.
  ui->LockControl(false);
  EXPECT_EQ(stats->speed, 0.0f);
  EXPECT_FALSE(joystick->activeSelf());
  ui->LockControl(true);
  EXPECT_EQ(stats->speed, speed);
  EXPECT_TRUE(joystick->activeSelf());
}

TEST_F(UiManagerHudTest, StageZeroHasNoCountdown) {
  stages->LevelCount = 0;
  // One second left and three simulated: with a countdown this would run out and open an offer or
  // the results.
  ui->TimeLeft = 1.0f;
  ui->timeOn = true;
  Seconds(3.0f);
  EXPECT_EQ(ui->TimeLeft, 1.0f);
  EXPECT_FALSE(ui->changedScene);
  EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf());
  EXPECT_FALSE(ui->Reward->activeSelf());
}

// One time-out on a normal stage. The table fixes the steps: below 50 % gives 20 s, from 50 % 15
// s, from 80 % 10 s, and from 100 % there is no offer.
struct ReviveCase {
  const char* name;
  float eaten;    // of the boss's 100 hit points
  float offered;  // 0: no offer, the boss stage begins
  const char* text;
};

class UiManagerReviveTest : public UiManagerHudTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(UiManagerReviveTest, TimeOutOffersExtraTimeByProgress) {
  const ReviveCase& c = GetParam();
  RunOut(kNormal, c.eaten);
  EXPECT_EQ(Clock(), "00 : 00");
  EXPECT_FALSE(ui->timeOn);
  EXPECT_EQ(game->BOSS, c.offered == 0.0f);
  if (c.offered == 0.0f) {
    EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf());
    EXPECT_FALSE(ui->NotiPopUp->activeSelf());
    EXPECT_FALSE(ui->extraTimeOffered);
    // Without an offer the texts and pop-ups checked below were not filled in, so they say nothing
    // here.
    return;
  }
  EXPECT_EQ(ui->timeRevive, c.offered);
  EXPECT_EQ(ui->timeTxt->text, c.text);
  EXPECT_EQ(ui->notiTxt->text, "时间到!!!");
  EXPECT_TRUE(ui->NotiPopUp->activeSelf());
  EXPECT_TRUE(ui->BuyMoreTimeNoti->activeSelf());
  EXPECT_TRUE(ui->changedScene);
  EXPECT_TRUE(ui->extraTimeOffered);
  EXPECT_EQ(stats->speed, 0.0f) << "controls locked while the offer is shown";
  EXPECT_FALSE(ui->Reward->activeSelf());
}

// 80 / 100 in floats is the float nearest 0.8, which lies above 0.8 in double precision.
INSTANTIATE_TEST_SUITE_P(
    Progress, UiManagerReviveTest,
    ::testing::Values(ReviveCase{"Below half", 49.0f, 20.0f, "+20s"}, ReviveCase{"Half", 50.0f, 15.0f, "+15s"},
                      ReviveCase{"Short of 0_8", 79.0f, 15.0f, "+15s"}, ReviveCase{"Float 0_8", 80.0f, 10.0f, "+10s"},
                      ReviveCase{"Full", 100.0f, 0.0f, ""}, ReviveCase{"Beyond full", 130.0f, 0.0f, ""}),
    [](const ::testing::TestParamInfo<ReviveCase>& param) {
      // gtest allows only letters, digits and underscores in these names, so the spaces go and 0.8
      // is written 0_8: "Short of 0_8" becomes "Shortof0_8".
      std::string name = param.param.name;
      std::erase(name, ' ');
      return name;
    });

TEST_F(UiManagerHudTest, AcceptingTheOfferResumesAndTheSecondTimeOutGoesToTheBoss) {
  const float speed = stats->speed;
  // 10 % swallowed is in the lowest step, hence the 20 s granted below.
  RunOut(kNormal, 10.0f);
  tick->SetMute(false);  // the revive countdown's tick
  ui->BuyMoreTime();
  EXPECT_EQ(ui->TimeLeft, 20.0f);
  EXPECT_TRUE(ui->timeOn);
  EXPECT_FALSE(ui->changedScene);
  // Stays set after the offer is taken; the next time-out then goes to the boss instead of
  // offering again.
  EXPECT_TRUE(ui->extraTimeOffered);
  EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf());
  EXPECT_FALSE(ui->NotiPopUp->activeSelf());
  EXPECT_EQ(stats->speed, speed);
  EXPECT_TRUE(tick->mute);
  Seconds(1.0f);
  EXPECT_LT(ui->TimeLeft, 20.0f);

  EXPECT_FALSE(game->BOSS);
  ui->TimeLeft = 0.0f;
  Frames(1);
  EXPECT_TRUE(game->BOSS);
  EXPECT_FALSE(ui->timeOn);
  EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf()) << "one offer per match";
  EXPECT_FALSE(ui->Reward->activeSelf());
}

TEST_F(UiManagerHudTest, DecliningTheOfferClosesItAndStopsTheTick) {
  RunOut(kNormal, 10.0f);
  // Unmuted first, so that the mute found after declining is the work of NoBuyMoreTime.
  tick->SetMute(false);
  ui->NoBuyMoreTime();
  EXPECT_TRUE(game->BOSS);
  EXPECT_TRUE(tick->mute);
  EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf());
  EXPECT_FALSE(ui->NotiPopUp->activeSelf());
  EXPECT_FALSE(ui->timeOn);
}

// The accept button asks for a video and grants the time 0.1 s after it was watched.
TEST_F(UiManagerHudTest, TheVideoAcceptGrantsOnceAndOnlyWhileTheOfferIsOpen) {
  RunOut(kNormal, 10.0f);
  ui->AdsBuyMoreTime();
  // Nothing is granted before an answer, so a second press sends a second request, and the two
  // answers can be played separately.
  ui->AdsBuyMoreTime();
  EXPECT_EQ(Sounds(SoundEffect::Button), 2);
  ASSERT_EQ(sdk->Count("showVideo"), 2);
  sdk->Answer(0, Vx::AdState::SHOW);
  sdk->Answer(0, Vx::AdState::CLOSE);
  Seconds(0.5f);
  EXPECT_EQ(ui->TimeLeft, 0.0f) << "closed without a reward";
  sdk->Answer(1, Vx::AdState::SUCC);
  // Two frames are 0.04 s, still short of the delay.
  Frames(2);
  EXPECT_EQ(ui->TimeLeft, 0.0f) << "not before 0.1 s";
  Seconds(0.1f);
  EXPECT_TRUE(ui->timeOn);
  // The countdown is running again by the time this is read, so a little of the 20 s may already
  // be gone.
  EXPECT_NEAR(ui->TimeLeft, 20.0f, 0.1f);

  ui->AdsBuyMoreTime();
  sdk->Answer(2, Vx::AdState::SUCC);
  Seconds(0.2f);
  EXPECT_LT(ui->TimeLeft, 20.0f) << "the offer was taken; a later video adds nothing";
}

TEST_F(UiManagerHudTest, AVideoWatchedAfterTheOfferExpiredGrantsNothing) {
  RunOut(kNormal, 10.0f);
  // Asked for while the offer is open and answered after it closed, so the offer has to be looked
  // at when the time is granted, not just when the button is pressed.
  ui->AdsBuyMoreTime();
  ui->BuyMoreTimeNoti->SetActive(false);  // what the revive countdown does when it runs out
  sdk->Answer(0, Vx::AdState::SUCC);
  Seconds(0.2f);
  EXPECT_EQ(ui->TimeLeft, 0.0f);
  EXPECT_FALSE(ui->timeOn);
}

TEST_F(UiManagerHudTest, FreezeStageTimeOutShowsTheResults) {
  ui->ProgressBar->fillAmount = 0.379f;
  Log::SetInfoEnabled(true);
  LogCapture log;
  // The shown percent is cut, not rounded: 37.9 gives "37 %".
  RunOut(kFreeze, 37.9f);
  EXPECT_TRUE(log.Contains("展示插屏"));
  EXPECT_EQ(sdk->Count("showInter"), 1);
  EXPECT_EQ(ui->_percent->text, "37 %");
  EXPECT_EQ(ui->trueMoney, kFreeze * 87);
  EXPECT_EQ(ui->_totalMoney->text, "+" + std::to_string(kFreeze * 87));
  EXPECT_EQ(ui->gems, 1);
  EXPECT_EQ(ui->_totalGems->text, "+1");
  EXPECT_TRUE(ui->Reward->activeSelf());
  EXPECT_FALSE(ui->BuyMoreTimeNoti->activeSelf()) << "bonus stages offer no extra time";
  EXPECT_FALSE(ui->timeOn);
  EXPECT_TRUE(ui->changedScene);
  EXPECT_EQ(stats->speed, 0.0f);
  // The match is over but the frames go on; a time-out handled anew in each would ask for more
  // interstitials.
  Frames(5);
  EXPECT_EQ(sdk->Count("showInter"), 1) << "handled once";
}

TEST_F(UiManagerHudTest, MoneyStageTimeOutPaysWhatWasCollected) {
  // Set before the time-out as the money picked up during the stage. It is paid unchanged,
  // although the percent is 0.
  ui->trueMoney = 123;
  Log::SetInfoEnabled(true);
  LogCapture log;
  RunOut(kMoney);
  EXPECT_TRUE(log.Contains("展示插屏"));
  EXPECT_EQ(sdk->Count("showInter"), 1);
  EXPECT_EQ(ui->_percent->text, "0 %");
  EXPECT_EQ(ui->_totalMoney->text, "+123");
  EXPECT_EQ(ui->_totalGems->text, "+0");
  EXPECT_TRUE(ui->Reward->activeSelf());
  EXPECT_FALSE(ui->timeOn);
}

// Each stage kind shows the bars it fills: a boss bar only where there is a boss fight, the
// progress bar where swallowing fills it. After a payout the next stage's kind (and its
// missing boss) is no business of this match's HUD.
TEST_F(UiManagerHudTest, EachStageKindShowsItsOwnBarsAndThePayoutChangesNone) {
  struct Case {
    const char* name;
    int stage;
    bool bossBar;
    bool crowdBar;
  };
  // Normal comes first and last, so the bars must also come back after the money stage hid both.
  for (const Case& c : {Case{"normal", kNormal, true, true}, Case{"freeze", kFreeze, false, true},
                        Case{"money", kMoney, false, false}, Case{"normal again", kNormal, true, true}}) {
    SCOPED_TRACE(c.name);
    stages->LevelCount = c.stage;
    Frames(1);
    EXPECT_EQ(ui->bossBar->activeSelf(), c.bossBar);
    EXPECT_EQ(ui->crowdBar->activeSelf(), c.crowdBar);
  }

  // A money stage spawns no boss; its payout moves on to a normal stage.
  stages->dataLevel.push_back(Stage{Stage::Kind::normal, {}, {}, {}, {}});
  // The payout raises LevelCount to the normal stage appended above while there is still no boss.
  // A HUD that went by the new kind would then look for a boss that is missing.
  stages->bossStats = nullptr;
  ui->trueMoney = 40;
  LogCapture log;
  RunOut(kMoney);
  ASSERT_TRUE(ui->Reward->activeSelf());
  ui->stopPointing(false);
  Frames(10);
  EXPECT_EQ(stages->LevelCount, kMoney + 1);
  // Compared with an empty list rather than by size, so a failure prints the messages themselves.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});
  EXPECT_FALSE(ui->bossBar->activeSelf()) << "the money stage's HUD stays as it was";
  EXPECT_FALSE(ui->crowdBar->activeSelf());
}

}  // namespace
}  // namespace sk::test
