/*
 * Checks the end of a match: what the results screen offers, what a payout adds to the balances
 * and the store, and the load of the next match. ShowResults hands BossDead the percent, the plain
 * money and the gems. After that stopPointing(false) pays the plain money at once, while
 * stopPointing(true) asks for a video and pays the multiplied money once it was watched. A match
 * pays a single time, so several tests press again and compare the balance. The scene tests add
 * the content templates, so that a following match can really load.
 */
#include "HudFixture.h"
#include "platform/content/ContentLibrary.h"
#include "platform/scenes/SceneManager.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

class UiManagerResultsTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    Load();
    Frames(1);
  }

  // The results of a normal stage: RewardGold 3 per percent, RewardKill 50.
  void ShowResults(int percent, int gem = 0) {
    stages->percent = percent;
    // The kill reward belongs to 100 percent alone: 100 gives 50 + 300 = 350, while 99 gives 297.
    ui->BossDead(percent, (percent == 100 ? 50 : 0) + percent * 3, gem);
    ui->Reward->SetActive(true);
    Frames(1);
  }

  // A payout adds one child to notiParent, so the number of children tells how many payouts ran.
  int Coins() const { return notiParent->transform().childCount(); }
};

TEST_F(UiManagerResultsTest, ThePlainButtonPaysOnceAndSpendsBothButtons) {
  ShowResults(100);
  EXPECT_EQ(ui->_totalMoney->text, "+350");
  ui->stopPointing(false);
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  EXPECT_EQ(ui->_money, 350);
  EXPECT_EQ(Coins(), 1);
  EXPECT_EQ(notiParent->transform().GetChild(0)->position(), Vector3(3.0f, 4.0f, 0.0f)) << "from ic_WinGold";
  EXPECT_FALSE(plainButton->enabled());
  EXPECT_FALSE(multiplyButton->enabled());
  EXPECT_FALSE(pointer->enabled()) << "the pointer stops";

  // Called directly, past the disabled buttons, so stopPointing itself has to refuse the second
  // payout and the video request.
  ui->stopPointing(false);
  ui->stopPointing(true);
  Frames(1);
  EXPECT_EQ(ui->_money, 350);
  EXPECT_EQ(Coins(), 1);
  EXPECT_EQ(sdk->Count("showVideo"), 0);
  EXPECT_EQ(StoredKeys::Money.Get(store()), 350);
}

TEST_F(UiManagerResultsTest, AVideoWithoutRewardLeavesTheChoiceOpen) {
  ShowResults(100);
  ui->stopPointing(true);
  sdk->Answer(0, Vx::AdState::SHOW);
  sdk->Answer(0, Vx::AdState::CLOSE);
  // Well past the delay after which a watched video pays, so a late grant would show here.
  Seconds(0.5f);
  EXPECT_EQ(ui->_money, 0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(plainButton->enabled());
  // The closed video has not used up the choice: the plain money can still be taken, in full.
  ui->stopPointing(false);
  EXPECT_EQ(ui->_money, 350);
}

// Two presses of the multiply button before the first video answers: each video succeeds, and
// the match must still pay once and run one payout.
TEST_F(UiManagerResultsTest, TwoWatchedVideosForTheMultiplierPayOnce) {
  ShowResults(100);
  // Stops the swing; otherwise the next frame would move the angle away from the 0 set below.
  pointer->SetEnabled(false);
  pointer->angle = 0.0f;  // factor 2
  Frames(1);
  ui->stopPointing(true);
  ui->stopPointing(true);
  ASSERT_EQ(sdk->Count("showVideo"), 2);
  sdk->Answer(0, Vx::AdState::SUCC);
  sdk->Answer(1, Vx::AdState::SUCC);
  Seconds(0.2f);
  EXPECT_EQ(ui->multipliedMoney, 650) << "100 % × 3 × 2, and the kill reward of 50 once";
  EXPECT_EQ(ui->_money, 650);
  EXPECT_EQ(Coins(), 1);
  EXPECT_EQ(StoredKeys::Money.Get(store()), 650);
  // The plain button must find the match already paid by the video.
  ui->stopPointing(false);
  EXPECT_EQ(ui->_money, 650);
}

TEST_F(UiManagerResultsTest, ThePointerPicksTheMultiplier) {
  struct Case {
    float angle;
    int money;
    const char* shown;
  };
  ShowResults(100);
  pointer->SetEnabled(false);  // held still, so that the angle is the test's
  // With 300 for the percent and 50 for the kill, the bands give 300 × 1.5 + 50 = 500 down to 32,
  // × 2 = 650 down to -30, × 2.5 = 800 as far as -70, and × 3 = 950 at -80 and -90. -95 is past
  // the end and keeps the last amount, which is why it appears twice, once with 950 and once with
  // 500.
  for (const Case c :
       {Case{40.0f, 500, "500"}, Case{32.0f, 500, "500"}, Case{31.9f, 650, "650"}, Case{0.0f, 650, "650"},
        Case{-30.0f, 650, "650"}, Case{-30.1f, 800, "800"}, Case{-50.0f, 800, "800"}, Case{-70.0f, 800, "800"},
        Case{-80.0f, 950, "950"}, Case{-90.0f, 950, "950"}, Case{-95.0f, 950, "950"}, Case{40.0f, 500, "500"},
        Case{-95.0f, 500, "500"}}) {
    pointer->angle = c.angle;
    Frames(1);
    EXPECT_EQ(ui->multipliedMoney, c.money) << c.angle;
    EXPECT_EQ(ui->_multipleMoney->text, c.shown) << c.angle;
  }
}

TEST_F(UiManagerResultsTest, OnABonusStageTheWholeMoneyIsMultiplied) {
  stages->LevelCount = kMoney;
  stages->percent = 0;
  ui->BossDead(0, 1234, 0);
  ui->Reward->SetActive(true);
  pointer->SetEnabled(false);
  pointer->angle = 40.0f;
  Frames(1);
  // 1234 × 1.5 = 1851: no kill reward is held back here, unlike on a normal stage.
  EXPECT_EQ(ui->multipliedMoney, 1851);
  EXPECT_EQ(ui->_multipleMoney->text, "1.85K");
}

// Whatever the result and wherever the pointer stands, the video pays at least what declining
// pays, and it is offered only where it pays more.
TEST_F(UiManagerResultsTest, TheVideoNeverPaysLessThanDecliningAndIsOfferedOnlyForMore) {
  struct Case {
    const char* name;
    int stage;
    int percent;
    int rewardGold;
    int rewardKill;
    int plain;      // what BossDead is given
    int atFactor2;  // the video's money with the pointer on x2
    bool offered;
  };
  // On a normal stage only the percent's money is doubled and the kill reward added once: 300 × 2
  // + 150 = 750. Elsewhere the whole sum doubles: 60 × 4 + 250 = 490 becomes 980. In the last row
  // the double of 2,000,000,000 no longer fits an int, so the amount stops at 2,147,483,647.
  const Case cases[] = {
      // The shipped second stage: 100 % × 3 + 150 plain; x1.5 used to pay 450 against 450 + 150.
      {"boss defeated", kNormal, 100, 3, 150, 450, 750, true},
      {"boss defeated, big kill reward", kNormal, 100, 1, 1000, 1100, 1200, true},
      {"boss alive", kNormal, 40, 3, 150, 120, 240, true},
      {"boss untouched", kNormal, 0, 3, 150, 0, 0, false},
      {"freeze map swallowed", kFreeze, 60, 4, 250, 490, 980, true},
      {"money stage with money", kMoney, 0, 3, 150, 37, 74, true},
      {"money stage with nothing", kMoney, 0, 3, 150, 0, 0, false},
      {"near the top of the balance", kNormal, 100, 20'000'000, 500, 2'000'000'500, 2'147'483'647, true},
  };
  pointer->SetEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stages->LevelCount = c.stage;
    stages->percent = c.percent;
    // The boss's rewards must be in place before BossDead, and match the plain sum given to it.
    boss->_rewardGold = c.rewardGold;
    boss->_rewardKill = c.rewardKill;
    pointer->angle = -180.0f;  // past the far end: nothing read yet
    ui->BossDead(c.percent, c.plain, 0);
    ui->Reward->SetActive(true);
    Frames(1);
    // With no angle read yet, the amount must start from this case's plain money and not from what
    // the previous case left behind.
    EXPECT_EQ(ui->multipliedMoney, c.plain) << "before the pointer is read";
    // 32, 0, -50 and -90 fall into the bands for 1.5, 2, 2.5 and 3.
    for (const float angle : {90.0f, 32.0f, 0.0f, -50.0f, -90.0f}) {
      pointer->angle = angle;
      Frames(1);
      EXPECT_GE(ui->multipliedMoney, c.plain) << angle;
    }
    pointer->angle = 0.0f;
    Frames(1);
    EXPECT_EQ(ui->multipliedMoney, c.atFactor2);
    // Doubling nothing is still nothing, so a plain sum of 0 shows no video button.
    EXPECT_EQ(ui->btnMulti->activeSelf(), c.offered);
    ui->Reward->SetActive(false);
  }
}

// Balances and the attempt counter stop at the top of their range instead of wrapping (money
// once went to -2,147,482,659).
TEST_F(UiManagerResultsTest, APayoutOnAFullBalanceStopsAtTheTop) {
  ui->_money = 2147483647 - 100;
  ui->attempt = 2147483647;
  // 99 percent pays 297 where there is room for 100. It also counts as another attempt, with that
  // counter already at its top.
  ShowResults(99);
  ui->stopPointing(false);
  EXPECT_EQ(ui->_money, 2147483647);
  EXPECT_EQ(StoredKeys::Money.Get(store()), 2147483647);
  EXPECT_EQ(StoredKeys::Attempt.Get(store()), 2147483647);

  ui->_gems = 2147483647 - 1;
  // Adds to the balance and stores it at once; of the 3 gems just 1 fits.
  ui->UpdateGems(3);
  EXPECT_EQ(StoredKeys::Gems.Get(store()), 2147483647);
}

// A normal stage is cleared at 100 percent, a freeze or money stage with whatever was reached. The
// name becomes part of the test's name unchanged, so it may hold no spaces.
struct ClearCase {
  const char* name;
  int stage;
  int percent;
  int gem;
  bool cleared;
};

class UiManagerPayoutKeysTest : public UiManagerResultsTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(UiManagerPayoutKeysTest, ThePayoutStoresTheMatchAndResetsAClearedStage) {
  const ClearCase& c = GetParam();
  StoredKeys::Attempt.Set(store(), 2);
  StoredKeys::LvlTime.Set(store(), 3);
  StoredKeys::UpgradeSize.Set(store(), 1.2f);
  StoredKeys::PricePower.Set(store(), 150);
  StoredKeys::OffsetY.Set(store(), 0.4f);
  StoredKeys::Level.Set(store(), c.stage);
  // The scene was loaded in SetUp, before the store was filled, so the HUD's own counters have to
  // be set to match.
  ui->attempt = 2;
  ui->_gems = 5;
  ui->_money = 10;
  stages->LevelCount = c.stage;
  ShowResults(c.percent, c.gem);
  ui->stopPointing(false);

  EXPECT_EQ(StoredKeys::Money.Get(store()), 10 + ui->trueMoney);
  // These were all written above, so a missing key can only mean that the payout deleted it.
  for (std::string_view key : {StoredKeys::Attempt.name, StoredKeys::LvlTime.name, StoredKeys::UpgradeSize.name,
                               StoredKeys::PricePower.name, StoredKeys::OffsetY.name})
    EXPECT_EQ(store().HasKey(key), !c.cleared) << key;
  if (c.cleared) {
    EXPECT_EQ(StoredKeys::Gems.Get(store()), 5 + c.gem);
    EXPECT_EQ(StoredKeys::Level.Get(store()), c.stage + 1);
    EXPECT_EQ(stages->LevelCount, c.stage + 1);
  } else {
    // One more than the 2 set above: a lost fight counts as an attempt and keeps the upgrades.
    EXPECT_EQ(StoredKeys::Attempt.Get(store()), 3);
    EXPECT_EQ(StoredKeys::LvlTime.Get(store()), 3);
    EXPECT_FALSE(store().HasKey(StoredKeys::Gems.name)) << "a lost fight pays no gems";
    EXPECT_EQ(StoredKeys::Level.Get(store()), c.stage);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, UiManagerPayoutKeysTest,
                         ::testing::Values(ClearCase{"BossDefeated", kNormal, 100, 2, true},
                                           ClearCase{"BossAt99", kNormal, 99, 0, false},
                                           ClearCase{"Freeze", kFreeze, 37, 1, true},
                                           ClearCase{"Money", kMoney, 0, 0, true}),
                         [](const ::testing::TestParamInfo<ClearCase>& param) { return param.param.name; });

class UiManagerSceneLoadTest : public UiManagerResultsTest {
 protected:
  void SetUp() override {
    UiManagerResultsTest::SetUp();
    // FAIL leaves SetUp at once, and gtest then skips the test body, so no test runs without
    // templates.
    if (auto error = library.LoadTemplates(world())) FAIL() << error->Message();
    scenes.SetContent(&library);
  }
  // The scene manager is given this object's address, so it is a member that lasts through the
  // test and not a local of SetUp.
  ContentLibrary library{game_.registry(), SINKHOLE_SOURCE_CONTENT_DIR};
  SceneManager& scenes = world().Service<SceneManager>();
};

TEST_F(UiManagerSceneLoadTest, TheNextMatchLoadsTwoSecondsAfterThePayout) {
  ShowResults(99);
  ui->stopPointing(false);
  // 1.9 s and then 2.1 s enclose the two-second delay from both sides.
  Seconds(1.9f);
  EXPECT_EQ(scenes.LoadsCompleted(), 0);
  Seconds(0.2f);
  EXPECT_EQ(scenes.LoadsCompleted(), 1);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
}

TEST_F(UiManagerSceneLoadTest, RestartAbandonsTheMatchWithoutStoringIt) {
  // Values that would show in the store if the restart saved the match; at the end both keys must
  // be absent.
  ui->_money = 70;
  ui->attempt = 1;
  ui->RestartBtn();
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  // The scene is parsed on a worker thread: give it wall time, not a count of frames.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Ends with the first completed load or at the deadline, so a load that never finishes fails the
  // check below instead of hanging the run.
  while (scenes.LoadsCompleted() == 0 && std::chrono::steady_clock::now() < deadline) {
    Frames(1);
    // Gives the worker thread time between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(scenes.LoadsCompleted(), 1);
  EXPECT_FALSE(store().HasKey(StoredKeys::Money.name));
  EXPECT_FALSE(store().HasKey(StoredKeys::Attempt.name));
}

}  // namespace
}  // namespace sk::test
