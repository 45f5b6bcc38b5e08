// The shared rules of a match that many components ask: the current stage and its kind, the
// stored-level variant the hole's level table uses, and the phase of the match.
#include <gtest/gtest.h>

#include <optional>

#include "GameTestWorld.h"
#include "MatchManagers.h"
#include "stage/CurrentStage.h"
#include "stage/MatchPhase.h"

namespace sk::test {
namespace {

using Kind = Stage::Kind;

// Fixture for the match rules. The rules are free functions that look up the static manager
// instances, so SetUp builds a fresh set for each test, and a test may null an instance without
// harm to the next. Info logging is one global switch, so TearDown turns it back on.
class MatchRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetInfoEnabled(false);
    managers.emplace(world());
  }
  void TearDown() override { Log::SetInfoEnabled(true); }
  World& world() { return game_.world(); }

  // Declared before `managers`, which keeps a reference to this world, so the world is destroyed
  // after it.
  GameTestWorld game_;
  // Empty until SetUp, as building it needs the world. Its default catalogue is normal, freeze and
  // money at 0, 1 and 2, which the rows below count on.
  std::optional<MatchManagers> managers;
};

// One row: the two stage numbers put in and the kind that each lookup must give. They can differ,
// as the match goes by LevelCount and the level table by the stored number.
struct StageCase {
  const char* name;
  int levelCount;
  std::optional<int> stored;  // none: nothing stored
  Kind current;               // by LevelCount
  Kind storedKind;            // by the stored "Level", LevelCount's outside the catalogue
};

class CurrentStageTest : public MatchRulesTest, public ::testing::WithParamInterface<StageCase> {};

// StoredStageKind takes the stored number when it is in the catalogue and LevelCount otherwise.
// With LevelCount 1 and 2 stored, the current kind is freeze and the stored one money; with
// LevelCount 2 and 3 stored, 3 is outside, so LevelCount gives money.
TEST_P(CurrentStageTest, KindByLevelCountAndByTheStoredLevel) {
  const StageCase& c = GetParam();
  managers->stages->LevelCount = c.levelCount;
  // An unset key reads as stage 0, which is in the catalogue, so LevelCount is not asked: with
  // LevelCount 2 the stored kind is still normal.
  if (c.stored) StoredKeys::Level.Set(game_.store(), *c.stored);
  // The 3 is the size of the fixture's default catalogue and must change with it. Outside 0 to 2
  // there is no stage, and the kind falls back to normal.
  const bool inCatalogue = c.levelCount >= 0 && c.levelCount < 3;
  EXPECT_EQ(CurrentStage(), inCatalogue ? &managers->stages->dataLevel[c.levelCount] : nullptr);
  EXPECT_EQ(CurrentStageKind(), c.current);
  EXPECT_EQ(IsFreezeStage(), c.current == Kind::freeze);
  EXPECT_EQ(IsBonusStage(), c.current != Kind::normal);
  EXPECT_EQ(StoredStageKind(*managers->game), c.storedKind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentStageTest,
    ::testing::Values(StageCase{"Normal", 0, 0, Kind::normal, Kind::normal},
                      StageCase{"Freeze", 1, 1, Kind::freeze, Kind::freeze},
                      StageCase{"Money", 2, 2, Kind::money, Kind::money},
                      StageCase{"StoredWinsForTheLevelTable", 1, 2, Kind::freeze, Kind::money},
                      StageCase{"NothingStoredIsStageZero", 2, std::nullopt, Kind::money, Kind::normal},
                      StageCase{"StoredPastTheCatalogue", 2, 3, Kind::money, Kind::money},
                      StageCase{"StoredBelowTheCatalogue", 1, -1, Kind::freeze, Kind::freeze},
                      StageCase{"LevelCountPastTheCatalogue", 3, 3, Kind::normal, Kind::normal},
                      StageCase{"LevelCountBelowTheCatalogue", -1, 5, Kind::normal, Kind::normal}),
    [](const ::testing::TestParamInfo<StageCase>& param) { return std::string(param.param.name); });

// Stage 1 would be freeze with the catalogue in place, so a normal answer can come only from the
// missing instance.
TEST_F(MatchRulesTest, WithoutACatalogueEveryStageIsNormal) {
  LevelManager::instance = nullptr;
  StoredKeys::Level.Set(game_.store(), 1);
  EXPECT_EQ(CurrentStage(), nullptr);
  EXPECT_EQ(CurrentStageKind(), Kind::normal);
  EXPECT_EQ(StoredStageKind(*managers->game), Kind::normal);
}

TEST_F(MatchRulesTest, EveryKindIsNamedAsContentWritesIt) {
  for (const auto& [name, kind] : EnumNames<Kind>::kValues) EXPECT_EQ(StageKindName(kind), name);
  EXPECT_EQ(StageKindName(static_cast<Kind>(7)), "unknown");
}

// One row: four facts set on the GameManager, then the phase and the three answers expected from
// them.
struct PhaseCase {
  const char* name;
  bool boss, changedScene, membersLeft, clear;
  MatchPhase phase;
  bool releasing, allOut, decided;
};

class MatchPhaseTest : public MatchRulesTest, public ::testing::WithParamInterface<PhaseCase> {};

// BOSS leaves the crowd phase, and changedScene then tells the arena from its set-up. A release is
// underway only in the arena with members left, while AllReleased needs only BOSS and an empty
// list, so it already holds during set-up when nobody was swallowed.
TEST_P(MatchPhaseTest, PhaseFromTheFlags) {
  const PhaseCase& c = GetParam();
  GameManager& game = *managers->game;
  game.BOSS = c.boss;
  game.changedScene = c.changedScene;
  game.BossSceneClear = c.clear;
  // One entry is enough to stand for members still waiting to be let out.
  if (c.membersLeft) game._eatenNPC.emplace_back(world().CreateTemplate("Stroller"));
  EXPECT_EQ(CurrentMatchPhase(), c.phase);
  EXPECT_EQ(InBossStage(), c.phase != MatchPhase::crowd);
  EXPECT_EQ(ReleaseUnderway(), c.releasing);
  EXPECT_EQ(AllReleased(), c.allOut);
  EXPECT_EQ(BossFightDecided(), c.decided);
}

// No row sets changedScene without BOSS, or BossSceneClear outside the arena, so those mixes are
// not pinned down here.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchPhaseTest,
    ::testing::Values(
        PhaseCase{"Crowd", false, false, false, false, MatchPhase::crowd, false, false, false},
        PhaseCase{"CrowdWithSwallowedMembers", false, false, true, false, MatchPhase::crowd, false, false, false},
        PhaseCase{"ArenaBeingBuilt", true, false, true, false, MatchPhase::bossSetUp, false, false, false},
        PhaseCase{"ArenaBeingBuiltWithNobodySwallowed", true, false, false, false, MatchPhase::bossSetUp, false, true,
                  false},
        PhaseCase{"Releasing", true, true, true, false, MatchPhase::arena, true, false, false},
        PhaseCase{"AllOut", true, true, false, false, MatchPhase::arena, false, true, false},
        PhaseCase{"DecidedDuringTheRelease", true, true, true, true, MatchPhase::arena, true, false, true},
        PhaseCase{"Decided", true, true, false, true, MatchPhase::arena, false, true, true}),
    [](const ::testing::TestParamInfo<PhaseCase>& param) { return std::string(param.param.name); });

// The flags match the "Decided" row, where AllReleased and BossFightDecided are true, so the
// answers here show that the instance is checked before them.
TEST_F(MatchRulesTest, WithoutAGameManagerTheMatchIsInItsCrowdPhase) {
  managers->EnterBossStage();
  managers->game->BossSceneClear = true;
  GameManager::instance = nullptr;
  EXPECT_EQ(CurrentMatchPhase(), MatchPhase::crowd);
  EXPECT_FALSE(ReleaseUnderway());
  EXPECT_FALSE(AllReleased());
  EXPECT_FALSE(BossFightDecided());
}

}  // namespace
}  // namespace sk::test
