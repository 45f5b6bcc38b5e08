/*
 * Drives a FortuneWheel through whole spins in a HUD scene: the draw, the eased turn of the disc,
 * the payout and the choice between a free and a video-paid turn. Open builds the pop-up, replaces
 * the wheel's random draw with one that returns nextDraw, and activates it; a test then picks a
 * sector, starts a turn and lets frames pass until the wheel stops and pays. The clock and any
 * stored free-turn day are set before Open, since the free-turn check runs as the wheel is
 * created. The angle, draw and ease functions are static and tested without a scene.
 */
#include <sqlite3.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../progression/HudFixture.h"
#include "cosmetics/FortuneWheel.h"
#include "platform/core/GameClock.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

// What a sector pays: money or gems, and how much.
struct Prize {
  const char* method;  // "RewardCoins" or "RewardGem"
  int amount;
  // Relative share of the draw: with eight weights of 10, each sector holds 10 of the running
  // sum's 80.
  int weight;
};

// The HUD's scene with a wheel pop-up under the canvas: a disc, the three buttons with their
// images, and one labelled sector per prize, each bound to the wheel's reward of its amount.
class FortuneWheelTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    world().Service<GameClock>().Set(kToday);
  }

  // Builds the HUD and the wheel; the wheel's creation (and its free-turn check) runs last.
  FortuneWheel& Open(std::vector<Prize> prizes = EightPrizes()) {
    // `ui` stays from an earlier call, so a second Open in one test adds a new wheel to the same
    // HUD.
    if (!ui) Load();
    GameObject& canvas = ui->gameObject();
    GameObject& popUp = world().CreateGameObject("Wheel", &canvas.transform());
    // Inactive while it is put together, so that the wheel starts only at SetActive(true), with
    // its disc, buttons, sectors and draw in place.
    popUp.SetActive(false);
    wheel = &popUp.AddComponent<FortuneWheel>();
    wheel->Circle = world().CreateGameObject("Circle", &popUp.transform()).transform();
    wheel->FreeTurnButton = TurnButton(popUp, "FreeTurnButton");
    wheel->PaidTurnButton = TurnButton(popUp, "PaidTurnButton");
    wheel->BackToHome = TurnButton(popUp, "BackToHome");
    for (std::size_t i = 0; i < prizes.size(); ++i) {
      GameObject& label = world().CreateGameObject("Value" + std::to_string(i), &wheel->Circle->transform());
      label.AddComponent<Text>();
      FortuneWheelSector sector;
      sector.ValueTextObject = label;
      sector.RewardValue = prizes[i].amount;
      sector.Probability = prizes[i].weight;
      // The target is a path by object name, so it has to match the pop-up named "Wheel" under the
      // canvas.
      sector.RewardCallback = {{"UI/Wheel", prizes[i].method, prizes[i].amount}};
      wheel->Sectors.push_back(std::move(sector));
    }
    wheel->drawInteger = [this](int low, int high) {
      draws.emplace_back(low, high);
      return nextDraw;
    };
    popUp.SetActive(true);
    Frames(1);
    return *wheel;
  }

  // With these weights sector 2 takes the draws 21 to 30, and DrawSector(2) gives 25, well clear
  // of both edges.
  static std::vector<Prize> EightPrizes() {
    return {{"RewardCoins", 100, 10}, {"RewardGem", 3, 10},  {"RewardCoins", 200, 10}, {"RewardCoins", 500, 10},
            {"RewardCoins", 150, 10}, {"RewardGem", 10, 10}, {"RewardCoins", 300, 10}, {"RewardGem", 5, 10}};
  }

  // The draw that lands on sector `index` when every weight is 10.
  void DrawSector(int index) { nextDraw = 10 * index + 5; }

  float DiscAngle() const { return wheel->Circle->eulerAngles().z; }
  bool Usable(const Ref<Button>& button) const { return button->interactable; }
  float Alpha(const Ref<Button>& button) const { return button->gameObject().GetComponent<Image>()->color.a; }

  // 31 days of January, 28 of February and 14 of March make 73, the value that FreeSpin holds
  // after a free turn today.
  static constexpr CalendarDate kToday{2026, 3, 14};  // day 73

  FortuneWheel* wheel = nullptr;
  int nextDraw = 1;
  std::vector<std::pair<int, int>> draws;

 private:
  Button& TurnButton(GameObject& parent, std::string name) {
    GameObject& object = world().CreateGameObject(std::move(name), &parent.transform());
    // A tint other than white shows whether the fade touches alpha alone.
    object.AddComponent<Image>().color = {0.4f, 0.9f, 0.5f, 1.0f};
    return object.AddComponent<Button>();
  }
};

// Two angles are the same turn of the disc.
::testing::AssertionResult SameTurn(float a, float b) {
  // std::remainder gives the difference to the nearest whole turn, between -180 and 180: -1680 and
  // -240 differ by -1440, four turns, hence 0. Plain fmod could report 359.99 for two angles that
  // nearly match.
  const float d = std::fabs(std::remainder(a - b, 360.0f));
  if (d < 0.05f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b << " are " << d << " degrees apart";
}

// The step is cut to whole degrees before it is multiplied: 360 / 7 gives 51, so sector 2 of 7
// sits at 153, where rounding 3 * 360 / 7 down would give 154.
TEST(FortuneWheelAngles, EachSectorSitsAtItsShareOfTheTurnInWholeDegrees) {
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(FortuneWheel::SectorAngle(i, 8), 45 * static_cast<int>(i + 1));
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(FortuneWheel::SectorAngle(i, 7), 51 * static_cast<int>(i + 1));
  EXPECT_EQ(FortuneWheel::SectorAngle(6, 7), 357) << "the last of 7 stops short of a whole turn";
}

TEST(FortuneWheelDraw, TheRunningSumOfTheWeightsPicksTheSector) {
  // The sectors keep their default weight of 100, which puts the border between draws 100 and 101.
  std::vector<FortuneWheelSector> two(2);
  const struct {
    int r;
    std::size_t sector;
  } cases[] = {{1, 0}, {100, 0}, {101, 1}, {199, 1}};
  for (const auto& c : cases) EXPECT_EQ(FortuneWheel::SectorOfDraw(two, c.r), c.sector) << "r = " << c.r;

  // The running sums are 5, 6 and 26, and a draw belongs to the first sector whose sum reaches it:
  // 5 is still sector 0, 6 is all of sector 1, 7 opens sector 2.
  std::vector<FortuneWheelSector> uneven(3);
  uneven[0].Probability = 5;
  uneven[1].Probability = 1;
  uneven[2].Probability = 20;
  EXPECT_EQ(FortuneWheel::SectorOfDraw(uneven, 5), 0u);
  EXPECT_EQ(FortuneWheel::SectorOfDraw(uneven, 6), 1u);
  EXPECT_EQ(FortuneWheel::SectorOfDraw(uneven, 7), 2u);
}

TEST(FortuneWheelEase, TheQuinticStepStartsAndEndsAtRestAndPassesTheMiddleAtHalfTime) {
  // The values are those of 6t^5 - 15t^4 + 10t^3; at 0.25 that is 0.005859375 - 0.05859375 +
  // 0.15625 = 0.103515625. The curve is symmetric about its middle, so 0.75 gives 1 minus that.
  const struct {
    float t, e;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.103515625f}, {0.5f, 0.5f}, {0.75f, 0.896484375f}, {1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(FortuneWheel::Ease(c.t), c.e) << "t = " << c.t;
  // At rest at both ends: the steps next to them are far smaller than in the middle.
  EXPECT_LT(FortuneWheel::Ease(0.01f), 1e-5f);
  EXPECT_GT(FortuneWheel::Ease(0.99f), 1.0f - 1e-5f);
}

TEST_F(FortuneWheelTest, LabelsShowTheirRewardWithAPlus) {
  Open();
  for (const FortuneWheelSector& sector : wheel->Sectors)
    EXPECT_EQ(sector.ValueTextObject->GetComponent<Text>()->text, "+" + std::to_string(sector.RewardValue));
}

TEST_F(FortuneWheelTest, TheDrawRangeExcludesTheSumOfTheWeights) {
  Open({{"RewardCoins", 100, 100}, {"RewardCoins", 200, 100}});
  nextDraw = 101;
  wheel->TurnWheel(false);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], std::make_pair(1, 200)) << "r from 1 to 199";
  EXPECT_EQ(wheel->FinalSector(), 1u);
}

TEST_F(FortuneWheelTest, ASingleSectorOfWeightOneIsAlwaysDrawnByTheEngineRandom) {
  Open({{"RewardGem", 7, 1}});
  wheel->drawInteger = nullptr;  // Random::Range(1, 1): an empty range yields its lower bound
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    Random::Seed(seed);
    wheel->TurnWheel(false);
    EXPECT_EQ(wheel->FinalSector(), 0u);
    // Past the four seconds, so each spin has paid its 7 gems before the next begins; three make
    // 21.
    Seconds(4.1f);
  }
  EXPECT_EQ(ui->_gems, 21);
}

TEST_F(FortuneWheelTest, TheThirdOfEightSectorsStopsFiveTurnsBackAndTheNextSpinStartsThere) {
  Open();
  DrawSector(2);
  wheel->TurnWheel(false);
  // Sector 2 sits at 135 degrees, and 135 - 5 * 360 - 15 = -1680. Once stopped, the whole turns
  // are taken off for the next start: -1680 + 4 * 360 = -240.
  EXPECT_FLOAT_EQ(wheel->FinalAngle(), -1680.0f);
  EXPECT_FLOAT_EQ(wheel->StartAngle(), 0.0f);
  Seconds(4.1f);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FLOAT_EQ(wheel->StartAngle(), -240.0f);
  EXPECT_EQ(ui->_money, 200);

  DrawSector(0);  // angle 45: stops at 45 - 1800 - 15
  wheel->TurnWheel(false);
  Frames(1);
  EXPECT_TRUE(SameTurn(DiscAngle(), -240.0f)) << "the second spin sets off from where the first stopped";
  // The end angle does not depend on the start: this spin covers only 1530 degrees, from -240 to
  // -1770.
  EXPECT_FLOAT_EQ(wheel->FinalAngle(), -1770.0f);
}

TEST_F(FortuneWheelTest, TheDiscFollowsTheQuinticEaseForFourSecondsAndStopsOnTheDrawnSector) {
  Open();
  DrawSector(5);
  wheel->TurnWheel(false);
  const float finalAngle = wheel->FinalAngle();  // 270 - 1800 - 15
  EXPECT_FLOAT_EQ(finalAngle, -1545.0f);
  float elapsed = 0.0f;
  for (float checkpoint : {1.0f, 2.0f, 3.0f, 3.98f}) {
    // The half frame absorbs rounding in the summed `elapsed`, which could otherwise cost one
    // frame too many before a checkpoint.
    while (elapsed + kFrame / 2 < checkpoint) {
      Frames(1);
      elapsed += kFrame;
    }
    SCOPED_TRACE(checkpoint);
    EXPECT_TRUE(wheel->IsSpinning());
    // The plain product is enough because the first spin starts at 0; a later one would have to
    // blend from StartAngle. At 2 s the disc is at -1545 * 0.5 = -772.5.
    EXPECT_TRUE(SameTurn(DiscAngle(), finalAngle * FortuneWheel::Ease(wheel->SpinTime() / 4.0f)));
  }
  EXPECT_EQ(ui->_gems, 0) << "nothing is paid before the wheel stops";
  Frames(2);  // 4.00 s, still turning to its end; then past 4 s
  Frames(1);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_TRUE(SameTurn(DiscAngle(), finalAngle)) << "the pointer's sector is under it: 270 - 15 degrees";
  EXPECT_EQ(ui->_gems, 10);
  EXPECT_EQ(StoredKeys::Gems.Get(store()), 10);
}

TEST_F(FortuneWheelTest, AFrameThatJumpsPastFourSecondsEndsTheSpinAtOnceWithTheLastDrawnAngle) {
  Open();
  DrawSector(3);
  wheel->TurnWheel(false);
  Seconds(3.9f);
  // At 3.9 s the ease is within about 0.00015 of its end, so the angle kept here is about a
  // quarter of a degree short of -1635.
  const float drawn = DiscAngle();
  Frames(1, 0.3f);  // the longest frame the engine lets through
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FLOAT_EQ(wheel->SpinTime(), 4.0f);
  EXPECT_FLOAT_EQ(DiscAngle(), drawn) << "the jump does not move the disc";
  EXPECT_EQ(ui->_money, 500) << "and the reward is paid on that frame";
}

TEST_F(FortuneWheelTest, WhileItSpinsTheTurnButtonsFadeAndNoButtonCanBeUsedNotEvenClose) {
  Open();
  DrawSector(4);
  wheel->TurnWheel(false);
  for (const Ref<Button>* button : {&wheel->FreeTurnButton, &wheel->PaidTurnButton}) {
    EXPECT_FALSE(Usable(*button));
    EXPECT_FLOAT_EQ(Alpha(*button), 0.5f);
  }
  EXPECT_FALSE(wheel->BackToHome->Click()) << "the close button cannot be used while the wheel spins";
  Seconds(4.1f);
  for (const Ref<Button>* button : {&wheel->FreeTurnButton, &wheel->PaidTurnButton, &wheel->BackToHome}) {
    EXPECT_TRUE(Usable(*button));
    EXPECT_FLOAT_EQ(Alpha(*button), 1.0f);
  }
  EXPECT_FLOAT_EQ(wheel->PaidTurnButton->gameObject().GetComponent<Image>()->color.g, 0.9f) << "the tint stays";
}

TEST_F(FortuneWheelTest, TheFreeTurnIsTakenOnceAndTheVideoButtonShowsAfterIt) {
  Open();
  EXPECT_TRUE(wheel->FreeTurnAvailable()) << "never turned: the free turn is due";
  EXPECT_TRUE(wheel->FreeTurnButton->gameObject().activeSelf());
  EXPECT_FALSE(wheel->PaidTurnButton->gameObject().activeSelf());

  DrawSector(6);
  wheel->TurnWheelButtonClick();
  EXPECT_TRUE(wheel->IsSpinning());
  EXPECT_EQ(sdk->Count("showVideo"), 0) << "the free turn needs no video";
  Frames(1);
  EXPECT_FALSE(wheel->FreeTurnButton->gameObject().activeSelf());
  EXPECT_TRUE(wheel->PaidTurnButton->gameObject().activeSelf());
  Seconds(4.1f);
  EXPECT_EQ(StoredKeys::FreeSpin.Get(store()), 73);
  EXPECT_EQ(StoredKeys::FreeSpinYear.Get(store()), 2026);
  EXPECT_EQ(StoredKeys::Money.Get(store()), 300);
  ASSERT_TRUE(wheel->LastPayout());
  EXPECT_TRUE(wheel->LastPayout()->freeTurn);

  wheel->TurnWheelButtonClick();
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(sdk->Count("showVideo"), 1) << "the second turn of the day is paid by a video";
}

TEST_F(FortuneWheelTest, AVideoTurnStartsOnlyAfterSuccAndATenthOfASecond) {
  // Both keys name today, so the free turn is spent and each click goes to a video.
  StoredKeys::FreeSpin.Set(store(), DayOfYear(kToday));
  StoredKeys::FreeSpinYear.Set(store(), kToday.year);
  Open();
  ASSERT_FALSE(wheel->FreeTurnAvailable());
  const struct {
    Vx::AdState answer;
    bool turns;
  } answers[] = {{Vx::AdState::ERROR, false},
                 {Vx::AdState::SHOW, false},
                 {Vx::AdState::CLOSE, false},
                 {Vx::AdState::CLICK, false},
                 {Vx::AdState::SUCC, true}};
  // Click i makes video request i, so the index picks the request to answer. SUCC comes last
  // because it starts a spin, after which the "not before 0.1 s" check of a further round would
  // fail.
  for (std::size_t i = 0; i < std::size(answers); ++i) {
    SCOPED_TRACE(i);
    DrawSector(1);
    wheel->TurnWheelButtonClick();
    sdk->Answer(i, answers[i].answer);
    Frames(2);
    EXPECT_FALSE(wheel->IsSpinning()) << "not before 0.1 s";
    Seconds(0.1f);
    EXPECT_EQ(wheel->IsSpinning(), answers[i].turns);
  }
  Seconds(4.1f);
  EXPECT_EQ(ui->_gems, 3);
  EXPECT_FALSE(wheel->LastPayout()->freeTurn);
  EXPECT_EQ(StoredKeys::FreeSpin.Get(store()), 73) << "a paid turn leaves the free day alone";
}

TEST_F(FortuneWheelTest, AVideoWonWhileTheWheelSpinsTurnsItAgainWhenItStops) {
  StoredKeys::FreeSpin.Set(store(), DayOfYear(kToday));
  StoredKeys::FreeSpinYear.Set(store(), kToday.year);
  Open();
  DrawSector(0);
  wheel->TurnWheelButtonClick();
  wheel->TurnWheelButtonClick();  // pressed twice before the first video answered
  sdk->Answer(0, Vx::AdState::SUCC);
  Seconds(0.2f);
  // The first turn began about 0.1 s after its answer, so this success arrives with the wheel
  // already spinning and has to be kept until that spin stops.
  sdk->Answer(1, Vx::AdState::SUCC);
  Seconds(0.2f);
  EXPECT_TRUE(wheel->IsSpinning());
  Seconds(4.0f);
  EXPECT_EQ(ui->_money, 100);
  EXPECT_TRUE(wheel->IsSpinning()) << "the second video's turn follows";
  Seconds(4.1f);
  EXPECT_EQ(ui->_money, 200);
}

TEST_F(FortuneWheelTest, TheRewardsFlyTheirCoinsOrGemsUnderTheNoticeParent) {
  GameObject& gems = world().CreateTemplate("TestGems");
  Open();
  ui->FlyingGem = gems;
  DrawSector(0);
  wheel->TurnWheel(false);
  Seconds(4.1f);
  DrawSector(7);
  wheel->TurnWheel(false);
  Seconds(4.1f);
  std::vector<std::string> flown;
  for (const Transform* child : notiParent->transform().children()) flown.push_back(child->gameObject().name());
  EXPECT_EQ(flown, (std::vector<std::string>{"TestCoins(Clone)", "TestGems(Clone)"}));
  EXPECT_EQ(ui->_money, 100);
  EXPECT_EQ(ui->_gems, 5);
}

// The day of the free turn and its reward reach the file together: another reader of the file
// never sees one without the other, whatever statement the store is at.
TEST_F(FortuneWheelTest, TheFreeTurnsDayAndItsRewardAreStoredInOneChange) {
  const TempDir dir{"wheel-payout"};
  const std::filesystem::path file = dir / "settings.db";
  std::vector<std::pair<bool, bool>> seen;  // (money paid, day stored) as another connection reads them
  auto opened = SettingsStore::Open(
      file, {.errorSink = {}, .beforeWrite = [&] {
               // A connection of its own sees only committed changes, so this reads what another
               // process would find between two writes of the store.
               sqlite3* db = nullptr;
               if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
               bool money = false, day = false;
               sqlite3_stmt* query = nullptr;
               sqlite3_prepare_v2(db, "SELECT key FROM settings", -1, &query, nullptr);
               // If the table does not exist yet, prepare leaves `query` null: the loop is skipped
               // and finalize on null does nothing.
               while (query && sqlite3_step(query) == SQLITE_ROW) {
                 const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
                 money = money || key == "money";
                 day = day || key == "FreeSpin";
               }
               sqlite3_finalize(query);
               sqlite3_close(db);
               seen.emplace_back(money, day);
             }});
  ASSERT_TRUE(opened) << opened.error;
  // Attached before Open, so that the wheel's writes pass through the hook.
  world().Service<Settings>().Attach(std::move(opened.store));
  Open();
  DrawSector(2);
  wheel->TurnWheelButtonClick();
  Seconds(4.1f);
  ASSERT_EQ(StoredKeys::Money.Get(store()), 200);
  // With no write observed, the loop below would pass without checking a thing.
  ASSERT_FALSE(seen.empty());
  for (const auto& [money, day] : seen) EXPECT_EQ(money, day) << "one was on file without the other";
}

// A sector whose reward binding names nothing (a typo in content, a moved object) pays nothing:
// the wheel must not keep the player shut in the pop-up, nor spend the day's free turn on it.
TEST_F(FortuneWheelTest, ASectorWhoseRewardCannotBeFoundFreesTheButtonsAndKeepsTheFreeTurn) {
  const struct {
    const char* target;
    const char* method;
  } broken[] = {{"UI/NoSuchWheel", "RewardCoins"}, {"UI/Wheel", "RewardCoin"}};
  for (const auto& binding : broken) {
    SCOPED_TRACE(std::string(binding.target) + " " + binding.method);
    store().DeleteKey(StoredKeys::FreeSpin.name);
    store().DeleteKey(StoredKeys::FreeSpinYear.name);
    Open();
    wheel->Sectors[2].RewardCallback = {{binding.target, binding.method, 200}};
    DrawSector(2);
    wheel->TurnWheelButtonClick();
    Seconds(4.1f);
    EXPECT_FALSE(wheel->IsSpinning());
    for (const Ref<Button>* button : {&wheel->FreeTurnButton, &wheel->PaidTurnButton, &wheel->BackToHome})
      EXPECT_TRUE(Usable(*button)) << (*button)->name();
    EXPECT_FALSE(StoredKeys::FreeSpin.IsStored(store())) << "the day's free turn paid nothing";
    EXPECT_TRUE(wheel->FreeTurnAvailable());
    EXPECT_EQ(StoredKeys::Money.Get(store()), 0);
    // The old pop-up has the same path as the next one, "UI/Wheel", so it has to be gone, after a
    // frame, before the next binding is looked up.
    world().Destroy(wheel->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace sk::test
