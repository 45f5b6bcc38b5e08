/*
 * Loads the shipped game scene and holds the stage catalogue against what the game makes of it.
 * Two tests cover which stage a start picks, one loads each stage and checks the crowd, pieces and
 * boss left in the scene, and the last goes over the catalogue's data. The stage is picked during
 * LoadShippedGame, so a test stores its level before that call. The static manager instances are
 * usable only after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "GameTestWorld.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "progression/StoredKeys.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

// The catalogue as authored: the spawner counts the groups down, so the counts come from here.
nlohmann::json AuthoredCatalogue() {
  // If the file cannot be opened, parse throws on the empty input and the test fails there.
  std::ifstream in(std::string(SINKHOLE_SOURCE_CONTENT_DIR) + "/catalogue/stages.json");
  return nlohmann::json::parse(in);
}

// Adds up `number` over the stage's groups, so groups of 3 and 4 give 7.
int AuthoredMembers(const nlohmann::json& stage) {
  int total = 0;
  // Reading a missing key of a const json object is undefined, so a stage without groups is caught
  // here and counts 0.
  if (stage.contains("npc"))
    for (const auto& group : stage["npc"]) total += group["number"].get<int>();
  return total;
}

// Compares names, not objects, because a spawned member is a different object from its template
// but carries the same name. Empty references in the list are skipped.
bool RegistryHas(const std::string& name) {
  const auto& npc = TemplateRegistry::instance->NPC;
  return std::any_of(npc.begin(), npc.end(), [&](const Ref<GameObject>& t) { return t && t->name() == name; });
}

TEST(ShippedStages, FreshStartPlaysStageZeroAndStoresNothing) {
  test::GameTestWorld game;
  ASSERT_TRUE(game.LoadShippedGame());
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(LevelManager::instance->LevelCount, 0);
  EXPECT_FALSE(game.store().HasKey(StoredKeys::Level.name));
}

// The catalogue's size is one past its last index: with 6 stages, a stored 6 names none, so play
// goes to stage 1 and that number is written back to the store.
TEST(ShippedStages, AfterTheLastStagePlayGoesOnAtStageOne) {
  const int stages = static_cast<int>(AuthoredCatalogue().size());
  test::GameTestWorld game;
  StoredKeys::Level.Set(game.store(), stages);
  ASSERT_TRUE(game.LoadShippedGame());
  EXPECT_EQ(LevelManager::instance->LevelCount, 1);
  EXPECT_EQ(StoredKeys::Level.Get(game.store()), 1);
}

// Plays the creation step of every shipped stage and checks what it leaves in the scene.
TEST(ShippedStages, EveryStageSpawnsWhatItsKindNeeds) {
  const nlohmann::json authored = AuthoredCatalogue();
  for (int i = 0; i < static_cast<int>(authored.size()); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i));
    // A new world for each stage, so that nothing spawned or stored for one is counted in the
    // next.
    test::GameTestWorld game;
    StoredKeys::Level.Set(game.store(), i);
    // Made before the load, so that errors logged while the stage is spawned are caught.
    LogCapture log;
    ASSERT_TRUE(game.LoadShippedGame());
    EXPECT_TRUE(log.Errors().empty());
    LevelManager& manager = *LevelManager::instance;
    ASSERT_EQ(manager.LevelCount, i);
    const Stage& level = manager.dataLevel[static_cast<std::size_t>(i)];
    ASSERT_TRUE(manager.Holder);
    const Transform& holder = manager.Holder->transform();

    if (level.type == Stage::Kind::normal) {
      EXPECT_EQ(holder.childCount(), AuthoredMembers(authored[static_cast<std::size_t>(i)]));
      for (const Transform* member : holder.children()) {
        EXPECT_EQ(member->position().y, 0.0f);
        EXPECT_TRUE(RegistryHas(member->gameObject().name())) << member->gameObject().name();
      }
    } else {
      // The authored member count does not apply to a bonus stage, so it is only required to have
      // something in it.
      EXPECT_GT(holder.childCount(), 0);
    }
    if (level.type == Stage::Kind::money) {
      for (const Transform* piece : holder.children()) EXPECT_EQ(piece->gameObject().tag(), "GOLD");
      EXPECT_FALSE(manager.newBoss);
      EXPECT_FALSE(GameManager::instance->_boss);
      // The rest is about the boss, which a money stage does not have.
      continue;
    }
    ASSERT_TRUE(manager.newBoss);
    ASSERT_TRUE(manager.bossStats);
    // After the creation step the boss exists but is inactive and 5 units up, and the GameManager
    // must hold this very instance.
    EXPECT_FALSE(manager.newBoss->activeSelf());
    EXPECT_FLOAT_EQ(manager.newBoss->transform().position().y, 5.0f);
    EXPECT_EQ(GameManager::instance->_boss.Get(), manager.newBoss.Get());
    EXPECT_EQ(manager.bossStats->_maxHP, level.boss.MaxHP);
    // Only a normal stage takes its gems from the catalogue; a freeze stage keeps those of the
    // boss template. With 30 in the catalogue and 10 on the template, the boss gives 30 in a
    // normal stage and 10 in a freeze one.
    const int templateGems = level.boss.prefabBoss->GetComponent<BossStats>()->_rewardGem;
    EXPECT_EQ(manager.bossStats->_rewardGem, level.type == Stage::Kind::normal ? level.boss.RewardGems : templateGems);
  }
}

// A guard for content authors: what the game expects of the catalogue and its templates.
TEST(ShippedStages, CatalogueMeetsWhatTheGameExpects) {
  const nlohmann::json authored = AuthoredCatalogue();
  test::GameTestWorld game;
  ASSERT_TRUE(game.LoadShippedGame());
  const std::vector<Stage>& stages = LevelManager::instance->dataLevel;
  ASSERT_GE(stages.size(), 2u) << "play returns to stage 1 after the last stage";
  EXPECT_EQ(stages[0].type, Stage::Kind::normal);

  std::set<Stage::Kind> kinds;
  // Highest point so far among normal stages only. Starting at 0 lets the first one pass, and
  // freeze bosses are left out of the comparison.
  float previousHP = 0.0f;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(i));
    const Stage& level = stages[i];
    kinds.insert(level.type);
    switch (level.type) {
      case Stage::Kind::normal:
        EXPECT_GT(AuthoredMembers(authored[i]), 0);
        for (const CrowdGroup& group : level.npc) {
          // ASSERT, not EXPECT, since the lines after it go through the reference.
          ASSERT_TRUE(group.PrefabNPC);
          EXPECT_NE(group.PrefabNPC->GetComponent<CrowdMember>(), nullptr) << group.PrefabNPC->name();
          EXPECT_TRUE(RegistryHas(group.PrefabNPC->name()))
              << group.PrefabNPC->name() << " would never count as swallowed";
          EXPECT_LE(group.MinX, group.MaxX);
          EXPECT_LE(group.MinZ, group.MaxZ);
          // The whole spawn area must lie within -10 to 10 in x and -20 to 20 in z. With the order
          // of the bounds checked above, testing the outer ends is enough.
          EXPECT_GE(group.MinX, -10.0f);
          EXPECT_LE(group.MaxX, 10.0f);
          EXPECT_GE(group.MinZ, -20.0f);
          EXPECT_LE(group.MaxZ, 20.0f);
        }
        // A normal stage needs a usable boss just as a freeze stage does, so both run the checks
        // below.
        [[fallthrough]];
      case Stage::Kind::freeze:
        ASSERT_TRUE(level.boss.prefabBoss);
        EXPECT_NE(level.boss.prefabBoss->GetComponent<BossStats>(), nullptr) << level.boss.prefabBoss->name();
        EXPECT_EQ(level.boss.prefabBoss->tag(), "BOSS");
        EXPECT_GT(level.boss.MaxHP, 0.0f);
        if (level.type == Stage::Kind::normal) {
          EXPECT_GE(level.boss.MaxHP, previousHP) << "bosses get stronger";
          previousHP = level.boss.MaxHP;
        }
        if (level.type == Stage::Kind::freeze) {
          EXPECT_TRUE(level.freezeMap.prefabFreezeMap);
        }
        break;
      case Stage::Kind::money:
        ASSERT_TRUE(level.moneyMap.prefabMoneyMap);
        for (const Transform* piece : level.moneyMap.prefabMoneyMap->transform().children())
          EXPECT_EQ(piece->gameObject().tag(), "GOLD");
        break;
    }
  }
  // The set drops repeats, so 3 means that normal, freeze and money each occur at least once.
  EXPECT_EQ(kinds.size(), 3u) << "every kind of stage is played";
}

}  // namespace
}  // namespace sk
