/*
 * Checks what LevelManager has spawned by the time a scene load ends: a crowd or a bonus map, the
 * boss, and the stage index it settles on from the stored "Level" value. The fixture builds the
 * templates, its small helpers turn them into catalogue entries, and Load wakes both managers in
 * one batch. A test that wants a stage other than the first writes the stored level before calling
 * Load, and one that counts errors starts its LogCapture before it too. Results are read straight
 * after Load, with no frame run in between.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "GameTestWorld.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "platform/core/Random.h"
#include "progression/StoredKeys.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

// A tiny catalogue built by hand: two crowd templates, a boss, and the two bonus maps.
class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes each run draw the same random values, so a failure can be repeated.
    Random::Seed(7);
    runner = MakeCrowdTemplate("Runner");
    jogger = MakeCrowdTemplate("Jogger");

    GameObject& brute = world().CreateTemplate("Brute");
    brute.SetTag("BOSS");
    brute.transform().SetPosition({4.0f, 0.0f, -6.0f});
    auto& stats = brute.AddComponent<BossStats>();
    // These differ from the values in Boss() on purpose: 1 against 250 hit points and 7 against 99
    // gems show whether a spawned boss kept the template's number or took the stage's.
    stats._currentHP = 1.0f;
    stats._rewardGem = 7;
    stats.atkspeed = 2.5f;
    boss = brute;

    GameObject& freeze = world().CreateTemplate("FreezeMap");
    world().CreateGameObject("IceBlock", &freeze.transform());
    world().CreateGameObject("IceBlock", &freeze.transform());
    freezeMap = freeze;

    GameObject& money = world().CreateTemplate("MoneyMap");
    for (int i = 0; i < 3; ++i) world().CreateGameObject("Coin", &money.transform()).SetTag("GOLD");
    moneyMap = money;

    spawnManager = world().CreateGameObject("SpawnManager");
  }

  Ref<GameObject> MakeCrowdTemplate(std::string name) {
    GameObject& t = world().CreateTemplate(std::move(name));
    t.SetTag("Player");
    t.AddComponent<CrowdMember>().Speed = 1.5f;
    return t;
  }

  // The count comes second here but last in CrowdGroup, so the return line reorders the arguments.
  static CrowdGroup Group(const Ref<GameObject>& prefab, int number, float minX, float maxX, float minZ, float maxZ) {
    return {prefab, minX, maxX, minZ, maxZ, number};
  }
  // In order: template, attack, hit points, gold, gems and kill reward. The numbers all differ, so
  // two fields swapped while copying would fail the boss test.
  StageBoss Boss() const { return {boss, 11, 250.0f, 3, 99, 120}; }
  Stage Normal(std::vector<CrowdGroup> groups) const {
    return {Stage::Kind::normal, std::move(groups), Boss(), {}, {}};
  }
  Stage Freeze() const { return {Stage::Kind::freeze, {}, Boss(), {freezeMap}, {}}; }
  Stage Money() const { return {Stage::Kind::money, {}, {}, {}, {moneyMap}}; }

  // Creates the managers in one load, as a scene does; the LevelManager first when asked, to
  // show that the execution order, not the file order, puts GameManager's creation first.
  LevelManager& Load(std::vector<Stage> catalogue, bool levelManagerFirst = false) {
    // Holds back activation until Load returns. The catalogue and SpawnManager are assigned after
    // AddComponent, so without the batch LevelManager could wake before it has them.
    World::ActivationBatch batch(world());
    if (!levelManagerFirst) world().CreateGameObject("GameManager").AddComponent<GameManager>();
    auto& manager = world().CreateGameObject("LevelManager").AddComponent<LevelManager>();
    manager.dataLevel = std::move(catalogue);
    manager.SpawnManager = spawnManager;
    if (levelManagerFirst) world().CreateGameObject("GameManager").AddComponent<GameManager>();
    return manager;
  }

  World& world() { return game.world(); }

  // Declared before the refs, so it is destroyed after them and the world outlives the handles
  // into it.
  test::GameTestWorld game;
  Ref<GameObject> runner, jogger, boss, freezeMap, moneyMap, spawnManager;
};

struct StoredLevelCase {
  const char* label;
  // None means the key is never written, as on a first run.
  std::optional<int> stored;
  int expectedStage;
  std::optional<int> expectedStored;  // none: still absent
  bool logsError;
};

class StoredLevelTest : public LevelManagerTest, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(StoredLevelTest, PicksTheStageAndMendsTheStoredValue) {
  const StoredLevelCase& c = GetParam();
  if (c.stored) StoredKeys::Level.Set(game.store(), *c.stored);
  LogCapture log;
  // Stage i spawns i + 1 members, so the crowd shows which stage was spawned.
  LevelManager& manager = Load({Normal({Group(runner, 1, 0, 0, 0, 0)}), Normal({Group(runner, 2, 0, 0, 0, 0)}),
                                Normal({Group(runner, 3, 0, 0, 0, 0)})});

  EXPECT_EQ(manager.LevelCount, c.expectedStage);
  ASSERT_TRUE(manager.Holder);
  EXPECT_EQ(manager.Holder->transform().childCount(), c.expectedStage + 1);
  // INT_MIN is the fallback for a missing key. No case expects it as the stored result, so a lost
  // key cannot pass for a right one.
  if (c.expectedStored)
    EXPECT_EQ(game.store().GetInt("Level", INT_MIN), *c.expectedStored);
  else
    EXPECT_FALSE(game.store().HasKey("Level"));
  EXPECT_EQ(log.Errors().size(), c.logsError ? 1u : 0u);
}

// The catalogue has three stages, so 0 to 2 are valid and kept. Anything outside falls back to
// stage 1 and is written back: a stored 1000 gives LevelCount 1, two members and a stored 1. Being
// past the end is silent, while a negative value also logs one error.
INSTANTIATE_TEST_SUITE_P(Catalogue, StoredLevelTest,
                         ::testing::Values(StoredLevelCase{"Absent", std::nullopt, 0, std::nullopt, false},
                                           StoredLevelCase{"First", 0, 0, 0, false},
                                           StoredLevelCase{"Last", 2, 2, 2, false},
                                           StoredLevelCase{"CatalogueLength", 3, 1, 1, false},
                                           StoredLevelCase{"FarPastTheEnd", 1000, 1, 1, false},
                                           StoredLevelCase{"MinusOne", -1, 1, 1, true},
                                           StoredLevelCase{"Lowest", INT_MIN, 1, 1, true}),
                         [](const ::testing::TestParamInfo<StoredLevelCase>& p) { return std::string(p.param.label); });

TEST_F(LevelManagerTest, CrowdSpawnsGroupByGroupOnTheGroundWithTheTemplateNameAndArea) {
  LevelManager& manager =
      Load({Normal({Group(runner, 3, -4, -1, 2, 6), Group(runner, 0, -9, 9, -9, 9), Group(jogger, 2, 5, 8, -3, -1)})});

  GameObject* holder = manager.Holder.Get();
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder, spawnManager.Get());
  ASSERT_EQ(holder->transform().childCount(), 5);  // the group of 0 adds nothing
  struct Area {
    const char* name;
    float minX, maxX, minZ, maxZ;
  };
  // One row per expected child: members keep the order of the groups, so children 0 to 2 are
  // runners and 3 and 4 joggers.
  const Area areas[] = {{"Runner", -4, -1, 2, 6},
                        {"Runner", -4, -1, 2, 6},
                        {"Runner", -4, -1, 2, 6},
                        {"Jogger", 5, 8, -3, -1},
                        {"Jogger", 5, 8, -3, -1}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Area& a = areas[i];
    GameObject& member = holder->transform().GetChild(i)->gameObject();
    EXPECT_EQ(member.name(), a.name);
    const Vector3 p = member.transform().position();
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_GE(p.x, a.minX);
    EXPECT_LE(p.x, a.maxX);
    EXPECT_GE(p.z, a.minZ);
    EXPECT_LE(p.z, a.maxZ);
    auto* zone = member.GetComponent<CrowdMember>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->MinX, a.minX);
    EXPECT_EQ(zone->MaxX, a.maxX);
    EXPECT_EQ(zone->MinZ, a.minZ);
    EXPECT_EQ(zone->MaxZ, a.maxZ);
  }
  // Zone ends up on the last member spawned, here the second jogger.
  EXPECT_EQ(manager.Zone.Get(), holder->transform().GetChild(4)->gameObject().GetComponent<CrowdMember>());
  // Spawning uses up the counts in the manager's own catalogue: 3, 0 and 2 all end at 0. Code that
  // reads a group's number after the load will not find the authored size.
  for (const CrowdGroup& group : manager.dataLevel[0].npc) EXPECT_EQ(group.number, 0);
}

TEST_F(LevelManagerTest, AZeroAreaPutsTheWholeGroupOnOnePoint) {
  LevelManager& manager = Load({Normal({Group(runner, 4, 2.5f, 2.5f, -7.0f, -7.0f)})});

  ASSERT_EQ(manager.Holder->transform().childCount(), 4);
  for (Transform* member : manager.Holder->transform().children()) {
    const Vector3 p = member->position();
    // Compared exactly: with equal bounds the random pick must return the bound itself.
    EXPECT_EQ(p.x, 2.5f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -7.0f);
  }
}

TEST_F(LevelManagerTest, BossWaitsHiddenAboveItsSpotWithTheStageValues) {
  LevelManager& manager = Load({Normal({Group(runner, 1, 0, 0, 0, 0)})});

  GameObject* spawned = manager.newBoss.Get();
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(manager.Boss.Get(), boss.Get());
  EXPECT_FALSE(spawned->activeSelf());
  // The boss is a root object, so it never counts among Holder's children.
  EXPECT_EQ(spawned->transform().parent(), nullptr);
  // The template stands at (4, 0, -6); the copy keeps x and z and waits at height 5.
  const Vector3 p = spawned->transform().position();
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 5.0f);
  EXPECT_FLOAT_EQ(p.z, -6.0f);
  EXPECT_TRUE(spawned->transform().rotation() == Quaternion::Euler(0.0f, -180.0f, 0.0f));

  BossStats* stats = manager.bossStats.Get();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats, spawned->GetComponent<BossStats>());
  EXPECT_EQ(stats->_maxHP, 250.0f);
  EXPECT_EQ(stats->_currentHP, 250.0f);
  EXPECT_EQ(stats->atk, 11);
  EXPECT_EQ(stats->_rewardGold, 3);
  EXPECT_EQ(stats->_rewardGem, 99);
  EXPECT_EQ(stats->_rewardKill, 120);
  EXPECT_EQ(stats->atkspeed, 2.5f);  // not in the stage record: the template's
  // The boss is handed over during the load, so GameManager::instance must already be set when
  // LevelManager spawns it.
  EXPECT_EQ(GameManager::instance->_boss.Get(), spawned);
}

TEST_F(LevelManagerTest, GameManagerIsCreatedFirstWhicheverComesFirstInTheScene) {
  LevelManager& manager = Load({Normal({Group(runner, 1, 0, 0, 0, 0)})}, /*levelManagerFirst=*/true);

  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->_boss.Get(), manager.newBoss.Get());
  EXPECT_TRUE(manager.newBoss);
}

TEST_F(LevelManagerTest, FreezeStageSpawnsItsMapAndABossWithTheTemplatesGems) {
  StoredKeys::Level.Set(game.store(), 1);
  LevelManager& manager = Load({Normal({}), Freeze()});

  ASSERT_TRUE(manager.Holder);
  // A map keeps the "(Clone)" suffix, unlike crowd members, which carry the bare template name.
  EXPECT_EQ(manager.Holder->name(), "FreezeMap(Clone)");
  EXPECT_EQ(manager.Holder->transform().childCount(), 2);
  ASSERT_TRUE(manager.bossStats);
  // Gems come from the template (7, not the stage's 99), while hit points and kill reward still
  // come from the stage.
  EXPECT_EQ(manager.bossStats->_rewardGem, 7);
  EXPECT_EQ(manager.bossStats->_maxHP, 250.0f);
  EXPECT_EQ(manager.bossStats->_rewardKill, 120);
  EXPECT_FALSE(manager.newBoss->activeSelf());
  EXPECT_EQ(GameManager::instance->_boss.Get(), manager.newBoss.Get());
}

TEST_F(LevelManagerTest, MoneyStageSpawnsOnlyItsMap) {
  StoredKeys::Level.Set(game.store(), 1);
  LogCapture log;
  LevelManager& manager = Load({Normal({}), Money()});

  ASSERT_TRUE(manager.Holder);
  EXPECT_EQ(manager.Holder->name(), "MoneyMap(Clone)");
  ASSERT_EQ(manager.Holder->transform().childCount(), 3);
  for (Transform* piece : manager.Holder->transform().children()) EXPECT_EQ(piece->gameObject().tag(), "GOLD");
  EXPECT_FALSE(manager.Boss);
  EXPECT_FALSE(manager.newBoss);
  EXPECT_FALSE(manager.bossStats);
  EXPECT_FALSE(GameManager::instance->_boss);
  // A stray boss would be a hidden root outside Holder, so every root is searched. The Brute
  // template has BossStats as well, so this also relies on Roots leaving templates out.
  for (GameObject* root : world().Roots()) EXPECT_TRUE(root->GetComponentsInChildren<BossStats>(true).empty());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LevelManagerTest, MissingPiecesAreReportedAndSkipped) {
  LogCapture log;
  Stage broken = Normal({Group({}, 3, 0, 1, 0, 1), Group(runner, 2, 0, 1, 0, 1)});
  broken.boss.prefabBoss.Reset();
  LevelManager& manager = Load({broken, Freeze()});

  ASSERT_TRUE(manager.Holder);
  EXPECT_EQ(manager.Holder->transform().childCount(), 2);
  EXPECT_FALSE(manager.newBoss);
  EXPECT_EQ(log.Errors().size(), 2u);  // the group without a template, the missing boss

  log.Clear();
  // The catalogue has two entries, so index 5 is out of range and must log one error instead of
  // reading past the end.
  manager.SpawnNPC(5);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(LevelManagerTest, EmptyCatalogueSpawnsNothing) {
  LogCapture log;
  LevelManager& manager = Load({});
  EXPECT_FALSE(manager.Holder);
  EXPECT_EQ(log.Errors().size(), 1u);
  // With no stage to fall back to, no level is written either.
  EXPECT_FALSE(game.store().HasKey("Level"));
}

}  // namespace
}  // namespace sk
