// Whole matches played by the match pilot on the shipped content, in process and through the
// command line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "../TempDir.h"
#include "RunCommand.h"
#include "app/GameSession.h"
#include "app/MatchLog.h"
#include "app/MatchPilot.h"
#include "cosmetics/FreeTurnDay.h"
#include "hole/CameraFollow.h"
#include "hole/HoleStats.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"

namespace {

using namespace sk;

// A game session on the shipped content over the store in `dir`; the error says why not.
std::variant<std::unique_ptr<app::GameSession>, std::string> StartIn(const std::filesystem::path& dir,
                                                                     Vx::DesktopSdkPolicy ads, std::uint32_t seed = 1,
                                                                     std::function<void()> beforeStoreWrite = {}) {
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  config.seed = seed;
  config.firstScene = 1;  // straight into the match; the loading scene's pass has its own test
  config.ads = {.policy = ads, .delay = std::chrono::milliseconds(0)};
  config.beforeStoreWrite = std::move(beforeStoreWrite);
  return app::GameSession::Start(config);
}

struct PlayedMatch {
  bool ended = false;
  bool cleared = false;  // what the results screen said: 100 % on a normal stage
  int moneyBefore = 0;
  int moneyAtTouch = -1;  // stored when the joystick was first touched: after the start screen's spending
  std::string line;
};

// Plays one match from the saved progress and returns once the game scene has loaded again.
PlayedMatch PlayOne(app::GameSession& session, app::MatchPilot::Choices choices) {
  World& world = session.world();
  PlayedMatch played;
  played.moneyBefore = StoredKeys::Money.Get(world.Service<Settings>().store());
  std::ostringstream out;
  app::MatchLog log(out);
  app::MatchPilot pilot(world, choices);
  log.AfterFrame(world);
  for (int frame = 0; frame < 60 * 60 * 5 && log.matchesDone() == 0; ++frame) {
    session.ads().WaitIdle();
    pilot.Act();
    const UiManager* ui = UiManager::instance.Get();
    if (ui && ui->Reward.Get() && ui->Reward->activeInHierarchy())
      played.cleared = ui->_percent.Get() && ui->_percent->text == "100 %";
    if (ui && ui->joystickTouched && played.moneyAtTouch < 0)
      played.moneyAtTouch = StoredKeys::Money.Get(world.Service<Settings>().store());
    if (!session.Frame(app::GameSession::kFrameSeconds)) break;
    log.AfterFrame(world);
  }
  played.ended = log.matchesDone() == 1;
  played.line = out.str();
  return played;
}

struct MatchCase {
  const char* name;
  Vx::DesktopSdkPolicy ads;
  app::MatchPilot::Choices choices;
};

class NormalMatch : public testing::TestWithParam<MatchCase> {};

// From the first touch to the reload, whatever the pilot answers: the attempt is counted or the
// stage advances with its upgrades deleted, and the payout reaches "money" once.
TEST_P(NormalMatch, EndsWithTheResultStoredAndTheGameSceneLoadedAgain) {
  const MatchCase& c = GetParam();
  Log::SetInfoEnabled(false);
  const test::TempDir dir{std::string("match-") + c.name};
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    StoredKeys::Level.Set(*store.store, 1);
    StoredKeys::LvlSize.Set(*store.store, 3);  // a stage upgrade, deleted only when the stage is cleared
  }
  auto started = StartIn(dir.path(), c.ads);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);

  const PlayedMatch played = PlayOne(session, c.choices);
  ASSERT_TRUE(played.ended) << "the match never reached the reload";
  const SettingsStore& store = session.world().Service<Settings>().store();
  EXPECT_GT(StoredKeys::Money.Get(store), played.moneyBefore) << played.line;
  if (played.cleared) {
    EXPECT_EQ(StoredKeys::Level.Get(store), 2) << played.line;
    EXPECT_FALSE(StoredKeys::Attempt.IsStored(store));
    EXPECT_FALSE(StoredKeys::LvlSize.IsStored(store));
  } else {
    EXPECT_EQ(StoredKeys::Level.Get(store), 1) << played.line;
    EXPECT_EQ(StoredKeys::Attempt.Get(store), 1);
    EXPECT_EQ(StoredKeys::LvlSize.Get(store), 3);
  }
  ASSERT_NE(LevelManager::instance.Get(), nullptr) << "the game scene is loaded again";
  EXPECT_EQ(LevelManager::instance->LevelCount, StoredKeys::Level.Get(store));
}

using app::ExtraTimeAnswer;
using app::ResultsChoice;
INSTANTIATE_TEST_SUITE_P(PilotAnswers, NormalMatch,
                         testing::Values(MatchCase{"accept_multiply",
                                                   Vx::DesktopSdkPolicy::AlwaysReward,
                                                   {ExtraTimeAnswer::Accept, ResultsChoice::Multiply}},
                                         MatchCase{"decline_plain",
                                                   Vx::DesktopSdkPolicy::AlwaysReward,
                                                   {ExtraTimeAnswer::Decline, ResultsChoice::Plain}},
                                         // A skipped video pays nothing: the pilot falls back to the plain button.
                                         MatchCase{"skipped_videos",
                                                   Vx::DesktopSdkPolicy::NeverReward,
                                                   {ExtraTimeAnswer::Accept, ResultsChoice::Multiply}},
                                         MatchCase{"let_it_expire",
                                                   Vx::DesktopSdkPolicy::AlwaysReward,
                                                   {ExtraTimeAnswer::Expire, ResultsChoice::Plain}}),
                         [](const testing::TestParamInfo<MatchCase>& param) { return std::string(param.param.name); });

// The first stage has no countdown: with a crowd member left lying about it would never end.
// A fresh store plays it; several seeds lay members down in different places.
class FirstStageMatch : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FirstStageMatch, EndsWithEveryMemberSwallowed) {
  Log::SetInfoEnabled(false);
  const test::TempDir dir{"match-first-stage-" + std::to_string(GetParam())};
  auto started = StartIn(dir.path(), Vx::DesktopSdkPolicy::AlwaysReward, GetParam());
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
  ASSERT_EQ(LevelManager::instance->LevelCount, 0);
  const PlayedMatch played = PlayOne(session, {});
  ASSERT_TRUE(played.ended) << "the crowd phase never ended";
  EXPECT_NE(played.line.find("stage 0, normal, swallowed 8,"), std::string::npos) << played.line;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstStageMatch, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// Bonus stages are pieces against the clock: the pilot drags the joystick from piece to piece,
// those that fit first, and clears most of the map before the countdown ends.
struct BonusCase {
  int stage;
  float leftAtMost;  // share of the pieces still on the map at the results
};

class BonusStageMatch : public testing::TestWithParam<BonusCase> {};

TEST_P(BonusStageMatch, ThePilotSwallowsMostOfTheMap) {
  Log::SetInfoEnabled(false);
  const test::TempDir dir{"match-bonus-" + std::to_string(GetParam().stage)};
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    StoredKeys::Level.Set(*store.store, GetParam().stage);
  }
  auto started = StartIn(dir.path(), Vx::DesktopSdkPolicy::AlwaysReward);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
  World& world = session.world();
  const LevelManager& levels = *LevelManager::instance;
  ASSERT_NE(levels.dataLevel[static_cast<std::size_t>(levels.LevelCount)].type, Stage::Kind::normal);
  const int pieces = levels.Holder->transform().childCount();
  app::MatchPilot pilot(world, {});
  const UiManager& ui = *UiManager::instance;
  for (int frame = 0; frame < 60 * 90 && !ui.Reward->activeInHierarchy(); ++frame) {
    session.ads().WaitIdle();
    pilot.Act();
    ASSERT_TRUE(session.Frame(app::GameSession::kFrameSeconds));
  }
  ASSERT_TRUE(ui.Reward->activeInHierarchy()) << "the results never showed";
  EXPECT_LE(static_cast<float>(levels.Holder->transform().childCount()),
            GetParam().leftAtMost * static_cast<float>(pieces))
      << "of " << pieces;
}

// A freeze map (its big pieces need a grown hole) and a money map. The freeze map is too wide to
// sweep in its 30 s: the pilot leaves 9 to 12 of its 55 pieces, by the order in which the
// physics happens to meet the pairs.
INSTANTIATE_TEST_SUITE_P(Stages, BonusStageMatch, testing::Values(BonusCase{3, 0.25f}, BonusCase{5, 0.3f}));

// What the pilot has bought and been given on the start screen when it first touches the
// joystick. Equal prices go in the order of the cards (time, size, power).
struct SpendingCase {
  const char* name;
  int stage;
  int money;
  int timeLevel;  // stored before the match
  Vx::DesktopSdkPolicy ads;
  app::SpendChoice spend;
  const char* kit;  // the end of the match line
  int moneyLeft;
};

void PrintTo(const SpendingCase& c, std::ostream* out) { *out << c.name; }

class SpendingPilot : public testing::TestWithParam<SpendingCase> {};

TEST_P(SpendingPilot, BeginsTheMatchWithWhatAPlayerWouldHaveBought) {
  const SpendingCase& c = GetParam();
  Log::SetInfoEnabled(false);
  const test::TempDir dir{std::string("match-spending-") + c.name};
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    StoredKeys::Level.Set(*store.store, c.stage);
    StoredKeys::Money.Set(*store.store, c.money);
    StoredKeys::LvlTime.Set(*store.store, c.timeLevel);
    // The day's free wheel turn already taken: its winnings would blur what was bought.
    StoreFreeTurn(*store.store, GameClock::kFixedStart);
  }
  auto started = StartIn(dir.path(), c.ads);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  const PlayedMatch played = PlayOne(*std::get<std::unique_ptr<app::GameSession>>(started), {.spend = c.spend});
  ASSERT_TRUE(played.ended) << "the match never reached the reload";
  EXPECT_NE(played.line.find(std::string(c.kit) + "\n"), std::string::npos) << played.line;
  EXPECT_EQ(played.moneyAtTouch, c.moneyLeft);
}

using app::SpendChoice;
INSTANTIATE_TEST_SUITE_P(
    StartScreens, SpendingPilot,
    testing::Values(
        // 3 x 50, 3 x 150, then 300 for time: 100 is left, short of the next 300.
        SpendingCase{"cheapest_first", 0, 1000, 1, Vx::DesktopSdkPolicy::AlwaysReward, SpendChoice::Greedy,
                     "upgrades time 4 size 3 power 3, boosts +10s magnet speed", 100},
        SpendingCase{"videos_refused", 0, 1000, 1, Vx::DesktopSdkPolicy::NeverReward, SpendChoice::Greedy,
                     "upgrades time 4 size 3 power 3, boosts none", 100},
        // A fully upgraded card is not bought again, though its last price is the lowest.
        SpendingCase{"top_level_passed_over", 0, 100, 10, Vx::DesktopSdkPolicy::NeverReward, SpendChoice::Greedy,
                     "upgrades time 10 size 2 power 2, boosts none", 0},
        // The tutorial gives a level of each; then 150 for time and for size.
        SpendingCase{"upgrade_tutorial", 1, 400, 1, Vx::DesktopSdkPolicy::NeverReward, SpendChoice::Greedy,
                     "upgrades time 3 size 3 power 2, boosts none", 100},
        // The tutorial's magnet, with no video watched.
        SpendingCase{"magnet_tutorial", 2, 0, 1, Vx::DesktopSdkPolicy::NeverReward, SpendChoice::Greedy,
                     "upgrades time 1 size 1 power 1, boosts magnet", 0},
        SpendingCase{"spends_nothing", 1, 1000, 1, Vx::DesktopSdkPolicy::AlwaysReward, SpendChoice::None,
                     "upgrades time 1 size 1 power 1, boosts none", 1000}),
    [](const testing::TestParamInfo<SpendingCase>& param) { return std::string(param.param.name); });

// A cleared stage deletes its upgrades: the next match, on the next stage, starts them at level 1
// with the first prices, no added seconds and the hole at its own size.
TEST(MatchRun, ClearingAStageStartsTheUpgradesAgainAtLevelOne) {
  Log::SetInfoEnabled(false);
  const test::TempDir dir{"match-upgrades-reset"};
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    SettingsStore& s = *store.store;
    StoredKeys::LvlTime.Set(s, 4);
    StoredKeys::PriceTime.Set(s, 500);
    StoredKeys::UpgradeTime.Set(s, 6);
    StoredKeys::LvlSize.Set(s, 3);
    StoredKeys::PriceSize.Set(s, 300);
    StoredKeys::UpgradeSize.Set(s, 1.2f);
    StoredKeys::LvlPower.Set(s, 5);
    StoredKeys::PricePower.Set(s, 750);
    StoredKeys::UpgradePower.Set(s, 1.8f);
    StoredKeys::OffsetY.Set(s, 0.4f);
  }
  auto started = StartIn(dir.path(), Vx::DesktopSdkPolicy::AlwaysReward);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
  const SettingsStore& store = session.world().Service<Settings>().store();

  // The first stage is always cleared: its crowd is swallowed whole.
  const PlayedMatch first = PlayOne(session, {.spend = app::SpendChoice::None});
  ASSERT_TRUE(first.ended && first.cleared) << first.line;
  EXPECT_NE(first.line.find("upgrades time 4 size 3 power 5"), std::string::npos) << first.line;
  for (std::string_view key : StoredKeys::kStageClearDeletions) EXPECT_FALSE(store.HasKey(key)) << key;

  const UiManager& ui = *UiManager::instance;
  EXPECT_EQ(std::tuple(ui.lvlTime, ui.priceTime, ui._upgradeTime), std::tuple(1, 50, 0));
  EXPECT_EQ(std::tuple(ui.lvlSize, ui.priceSize, ui._upgradeSize), std::tuple(1, 50, 1.0f));
  EXPECT_EQ(std::tuple(ui.lvlPower, ui.pricePower, ui._upgradePower), std::tuple(1, 50, 1.0f));
  EXPECT_EQ(ui.TimeLeft, ui.originTime + ui.adsTimer);
  ASSERT_NE(HoleStats::instance.Get(), nullptr);
  EXPECT_EQ(HoleStats::instance->sizeUp, 1.0f);
  ASSERT_NE(CameraFollow::instance.Get(), nullptr);
  EXPECT_EQ(CameraFollow::instance->offsetY, 0.0f);

  const PlayedMatch second = PlayOne(session, {.spend = app::SpendChoice::None});
  ASSERT_TRUE(second.ended);
  EXPECT_NE(second.line.find("stage 1,"), std::string::npos) << second.line;
  EXPECT_NE(second.line.find("upgrades time 1 size 1 power 1"), std::string::npos) << second.line;
}

// From a fresh store, the same seed: the pilot that spends clears more stages and gets further
// than the one that does not, and its match lines show the levels it bought.
TEST(MatchRun, ThePilotThatSpendsGetsFurther) {
  const auto run = [](const char* spend) {
    const test::TempDir dir{std::string("match-spend-") + spend};
    return test::RunSinkhole(std::string("--headless --autopilot --matches 12 --seed 5 --spend ") + spend +
                             " --store " + (dir / "s.db").string());
  };
  const test::Outcome none = run("none");
  const test::Outcome greedy = run("greedy");
  ASSERT_EQ(none.exitCode, 0) << none.output;
  ASSERT_EQ(greedy.exitCode, 0) << greedy.output;
  const auto summary = [](const std::string& out) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(out, m, std::regex(R"(stages cleared (\d+), furthest stage (\d+))"))) << out;
    return m.empty() ? std::pair(0, 0) : std::pair(std::stoi(m[1].str()), std::stoi(m[2].str()));
  };
  const auto [noneCleared, noneFurthest] = summary(none.output);
  const auto [greedyCleared, greedyFurthest] = summary(greedy.output);
  EXPECT_GT(greedyCleared, noneCleared) << greedy.output << none.output;
  EXPECT_GT(greedyFurthest, noneFurthest) << greedy.output << none.output;
  const std::regex bought(R"(upgrades time \d+ size \d+ power \d+)");
  const std::regex allFirst(R"(upgrades time 1 size 1 power 1, boosts none)");
  int boughtLines = 0;
  for (auto it = std::sregex_iterator(greedy.output.begin(), greedy.output.end(), bought); it != std::sregex_iterator();
       ++it)
    if (it->str() != "upgrades time 1 size 1 power 1") ++boughtLines;
  EXPECT_GT(boughtLines, 0) << greedy.output;
  const auto noneLines = std::distance(std::sregex_iterator(none.output.begin(), none.output.end(), allFirst), {});
  EXPECT_EQ(noneLines, 12) << none.output;
}

// A hole too small for the crowd to fall in: no boss fight to speak of, nothing paid, so the results offer
// no video to multiply; the pilot that would take the video takes the plain payout instead of
// waiting for the offer for ever. On stage 1: the first stage has no clock and ends only with its
// whole crowd swallowed.
TEST(MatchRun, AMatchThatPaysNothingEndsWithThePlainPayout) {
  const test::TempDir dir{"match-pays-nothing"};
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(SINKHOLE_SOURCE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const std::filesystem::path table = content / "scenes/game/hole/HoleStats.json";
  std::string text;
  {
    std::ifstream in(table);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  text = std::regex_replace(text, std::regex(R"("sizeLvl": [0-9.]+)"), R"("sizeLvl": 0.1)");
  std::ofstream(table) << text;
  {
    auto store = SettingsStore::Open(dir / "s.db", {});
    ASSERT_TRUE(store) << store.error;
    StoredKeys::Level.Set(*store.store, 1);
  }
  const test::Outcome run = test::RunSinkhole(
      "--headless --autopilot --matches 1 --spend none --results multiply"
      " --content " +
      content.string() + " --store " + (dir / "s.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(match 1: stage 1, .* 0 %, paid 0 money)"))) << run.output;
}

// Twelve matches from a fresh store reach a won and a lost boss fight, a freeze and a money
// stage; the same seed plays the same matches. The pilot spends nothing: one that spends (and
// takes the wheel's money) wins every boss of the first twelve stages.
TEST(MatchRun, TwelveMatchesFromAFreshStoreReachEveryEnding) {
  const test::TempDir firstDir{"match-twelve"}, againDir{"match-twelve"};
  const test::Outcome firstRun =
      test::RunSinkhole("--headless --autopilot --matches 12 --spend none --store " + (firstDir / "s.db").string());
  const std::string& first = firstRun.output;
  ASSERT_EQ(firstRun.exitCode, 0) << first;
  EXPECT_NE(first.find("match 12: stage "), std::string::npos) << first;
  EXPECT_NE(first.find("seen: boss won yes, boss lost yes, freeze yes, money yes"), std::string::npos) << first;
  EXPECT_NE(first.find("stored keys: "), std::string::npos) << first;
  // The clock overshoots by a fraction of a frame when it runs out; that is no time left, not "-0.0 s".
  EXPECT_EQ(first.find("time left -"), std::string::npos) << first;

  const test::Outcome againRun =
      test::RunSinkhole("--headless --autopilot --matches 12 --spend none --store " + (againDir / "s.db").string());
  const std::string& again = againRun.output;
  ASSERT_EQ(againRun.exitCode, 0) << again;
  const auto matches = [](const std::string& out) { return out.substr(out.find("match 1:")); };
  EXPECT_EQ(matches(first), matches(again));
}

// A match stopped at any write of its results leaves the store as it was before the match or
// as the whole match left it, never half-saved. Each run below is a child process that plays
// one match and is killed with SIGKILL just before its Nth write, so what is checked is what
// SQLite left on disk.
constexpr const char* kKillDirVariable = "SK_KILL_MATCH_STORE_DIR";
constexpr const char* kKillAtVariable = "SK_KILL_MATCH_AT_WRITE";

// Only ever run as the child of KilledAtEveryWriteItHoldsTheStateBeforeOrAfter.
TEST(MatchKill, DISABLED_PlayOneMatchAndDieAtTheGivenWrite) {
  const char* dir = std::getenv(kKillDirVariable);
  const char* at = std::getenv(kKillAtVariable);
  if (!dir || !at) GTEST_SKIP() << "run by MatchKill.KilledAtEveryWriteItHoldsTheStateBeforeOrAfter";
  Log::SetInfoEnabled(false);
  const int killAt = std::atoi(at);
  int writes = 0;
  auto started = StartIn(dir, Vx::DesktopSdkPolicy::AlwaysReward, 1, [&] {
    if (++writes == killAt) std::raise(SIGKILL);
  });
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  const PlayedMatch played = PlayOne(*std::get<std::unique_ptr<app::GameSession>>(started), {});
  ASSERT_TRUE(played.ended);
  std::printf("writes: %d, cleared: %d\n", writes, played.cleared ? 1 : 0);
}

std::string Describe(const std::filesystem::path& file) {
  SettingsStore::OpenResult opened = SettingsStore::Open(file, {});
  if (!opened) return "cannot open: " + opened.error;
  std::string text;
  for (const SettingsStore::Entry& entry : opened.store->Entries()) {
    text += entry.key + "=";
    text += std::holds_alternative<int>(entry.value) ? std::to_string(std::get<int>(entry.value))
                                                     : std::to_string(std::get<float>(entry.value)) + "f";
    text += " ";
  }
  return text;
}

test::Outcome RunMatchChild(const std::filesystem::path& dir, int killAt) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return test::RunCommand("exec env " + std::string(kKillDirVariable) + "=" + dir.string() + " " + kKillAtVariable +
                          "=" + std::to_string(killAt) + " " + self +
                          " --gtest_also_run_disabled_tests --gtest_filter=MatchKill.DISABLED_*");
}

TEST(MatchKill, KilledAtEveryWriteItHoldsTheStateBeforeOrAfter) {
  const test::TempDir temp{"match-kill-at-every-write"};
  const auto dir = temp / "store";
  std::filesystem::create_directories(dir);
  const auto file = dir / "settings.db";
  // Progress of every kind the results touch: stage upgrades, the attempt, both balances.
  {
    auto store = SettingsStore::Open(file, {});
    ASSERT_TRUE(store) << store.error;
    StoredKeys::Level.Set(*store.store, 1);
    StoredKeys::Money.Set(*store.store, 100);
    StoredKeys::Gems.Set(*store.store, 4);
    StoredKeys::Attempt.Set(*store.store, 2);
    StoredKeys::LvlSize.Set(*store.store, 3);
    StoredKeys::UpgradeSize.Set(*store.store, 1.2f);
    // The skin worn, which the match stores again as it starts: a change of its own before the results.
    StoredKeys::SkinType.Set(*store.store, 0);
    StoredKeys::SkinID.Set(*store.store, 0);
  }
  const std::string before = Describe(file);
  const auto pristine = temp / "pristine.db";
  std::filesystem::copy_file(file, pristine, std::filesystem::copy_options::overwrite_existing);
  // The start of the game scene is counted for analytics at once, in a write of its own.
  std::string startCounted;
  {
    const auto counted = temp / "counted.db";
    std::filesystem::copy_file(pristine, counted, std::filesystem::copy_options::overwrite_existing);
    {
      auto store = SettingsStore::Open(counted, {});
      ASSERT_TRUE(store) << store.error;
      StoredKeys::JoinGame.Set(*store.store, 1);
    }
    startCounted = Describe(counted);
  }

  const test::Outcome whole = RunMatchChild(dir, 0);
  ASSERT_EQ(whole.exitCode, 0) << whole.output;
  int writes = 0;
  int cleared = 0;
  const auto report = whole.output.find("writes: ");
  ASSERT_NE(report, std::string::npos) << whole.output;
  ASSERT_EQ(std::sscanf(whole.output.c_str() + report, "writes: %d, cleared: %d", &writes, &cleared), 2);
  EXPECT_EQ(cleared, 1) << "the stage is cleared, so the results delete the stage keys as well";
  EXPECT_GT(writes, 2);
  const std::string after = Describe(file);
  ASSERT_NE(after, before);

  for (int killAt = 1; killAt <= writes; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt) + " of " + std::to_string(writes));
    std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
    for (const char* sidecar : {"-wal", "-shm"}) std::filesystem::remove(file.string() + sidecar);
    const test::Outcome killed = RunMatchChild(dir, killAt);
    EXPECT_EQ(killed.exitCode, -1) << "not killed: " << killed.output;
    const std::string left = Describe(file);
    EXPECT_TRUE(left == before || left == startCounted || left == after)
        << "half-saved: " << left << "\nbefore: " << before << "\nstarted: " << startCounted << "\nafter:  " << after;
  }
}

}  // namespace
