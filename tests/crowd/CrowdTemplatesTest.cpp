#include "../stage/GameTestWorld.h"

#include "crowd/EnemyStats.h"
#include "crowd/RandomRunning.h"
#include "crowd/Stats.h"
#include "stage/PrefabsCollector.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sk {
namespace {

// The shipped crowd and boss templates have the shape that the spawner, the swallow checks and
// the boss stage rely on.
class CrowdTemplates : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.LoadShippedGame()); }
  test::GameTestWorld game;
};

TEST_F(CrowdTemplates, CrowdMembersCarryTheirBehaviourAndFourMarkersInOrder) {
  const auto& npc = PrefabsCollector::instance->NPC;
  ASSERT_GE(npc.size(), 4u);
  std::set<std::string> names;
  for (const Ref<GameObject>& ref : npc) {
    ASSERT_TRUE(ref);
    const GameObject& member = *ref;
    SCOPED_TRACE(member.name());
    EXPECT_TRUE(names.insert(member.name()).second) << "names identify swallowed members";
    EXPECT_EQ(member.tag(), "Player");
    const RandomRunning* running = member.GetComponent<RandomRunning>();
    ASSERT_NE(running, nullptr);
    EXPECT_GT(running->Speed, 0.0f);
    const Stats* stats = member.GetComponent<Stats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->dmg, 0);
    EXPECT_GT(stats->hp, 0);

    const char* children[] = {"Body", "FallMarker", "ReleaseMarker", "HitEffect"};
    ASSERT_EQ(member.transform().childCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const GameObject& child = member.transform().GetChild(i)->gameObject();
      EXPECT_EQ(child.name(), children[i]);
      EXPECT_EQ(child.activeSelf(), i == 0) << child.name();
    }
  }
}

TEST_F(CrowdTemplates, BossesCarryTheirStatsAndTheirOwnSpawnPoints) {
  const auto& bosses = PrefabsCollector::instance->Enemy;
  ASSERT_GE(bosses.size(), 3u);
  std::set<std::pair<float, float>> spots;
  for (const Ref<GameObject>& ref : bosses) {
    ASSERT_TRUE(ref);
    SCOPED_TRACE(ref->name());
    EXPECT_EQ(ref->tag(), "BOSS");
    EXPECT_NE(ref->GetComponent<EnemyStats>(), nullptr);
    EXPECT_GE(ref->transform().childCount(), 3) << "child 2 is the body that hides when the boss vanishes";
    const Vector3 p = ref->transform().position();
    EXPECT_TRUE(spots.insert({p.x, p.z}).second);
  }
}

}  // namespace
}  // namespace sk
