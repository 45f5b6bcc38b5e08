// The first stage has no countdown: its crowd phase ends only when every member is swallowed.
// Real physics on the shipped game scene: a member knocked over anywhere near the opening, one
// whose body missed the swallow trigger and one that left the map must not hold the match up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameTestWorld.h"
#include "crowd/CrowdMember.h"
#include "hole/HoleStats.h"
#include "platform/core/Log.h"
#include "progression/StoredKeys.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

class StageZeroTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override { Log::SetInfoEnabled(false); }
  void TearDown() override { Log::SetInfoEnabled(true); }

  // Stage 0 with one standing member at `at` (the rest of the crowd removed), the hole at `holeAt`.
  void Load(Vector3 at, Vector3 holeAt) {
    StoredKeys::Level.Set(game.store(), 0);
    ASSERT_TRUE(game.LoadShippedGame());
    world().Frame(kFrame);
    ASSERT_EQ(LevelManager::instance->LevelCount, 0);
    Transform& holder = LevelManager::instance->Holder->transform();
    ASSERT_GE(holder.childCount(), 2);
    member = &holder.GetChild(0)->gameObject();
    for (int i = 1; i < holder.childCount(); ++i) world().Destroy(holder.GetChild(i)->gameObject());
    runner = member->GetComponent<CrowdMember>();
    runner->Speed = 0.0f;  // it stays where it is put
    member->transform().SetPosition(at);
    hole().SetPosition(holeAt);
  }

  Transform& hole() { return HoleStats::instance->transform(); }
  World& world() { return game.world(); }

  test::GameTestWorld game;
  Ref<GameObject> member;
  Ref<CrowdMember> runner;
};

class StageZeroKnockOver : public StageZeroTest, public ::testing::WithParamInterface<float> {};

// Around the opening and on the rim of cut ground, with the hole standing still: the member falls
// in, or every time it lies down it is up again after `respawn` (then knocked over anew).
TEST_P(StageZeroKnockOver, ItFallsInOrGetsUpAgainAfterRespawn) {
  Load({GetParam(), 0.0f, 0.0f}, Vector3::Zero());
  const float respawn = runner->respawn;
  float limpSince = -1.0f;
  float longestLimp = 0.0f;
  bool knockedOver = false;
  for (int i = 0; i < 60 * 25 && runner; ++i) {
    world().Frame(kFrame);
    if (!runner) break;
    const float now = world().time().time;
    knockedOver = knockedOver || runner->bIsRagdoll;
    if (!runner->bIsRagdoll)
      limpSince = -1.0f;
    else if (limpSince < 0.0f)
      limpSince = now;
    if (limpSince >= 0.0f) longestLimp = std::max(longestLimp, now - limpSince);
  }
  EXPECT_TRUE(knockedOver);
  EXPECT_LE(longestLimp, respawn + 0.1f) << "it lay there and never got up";
}

// Over the opening, on the rim of cut ground, and just inside the catchment.
INSTANTIATE_TEST_SUITE_P(FromTheCentre, StageZeroKnockOver, ::testing::Values(0.3f, 0.52f, 0.56f, 0.6f, 0.65f));

// The hole moved on while the body dropped through: it passes under the swallow trigger and is
// counted all the same, once.
TEST_F(StageZeroTest, ABodyThatMissedTheSwallowTriggerIsSwallowed) {
  Load({0.2f, 0.0f, 0.0f}, Vector3::Zero());
  const std::string name = member->name();
  ASSERT_TRUE([&] {
    for (int i = 0; i < 120; ++i) {
      world().Frame(kFrame);
      if (runner->bIsRagdoll && runner->transform().GetChild(4)->position().y < -0.4f) return true;
    }
    return false;
  }()) << "the body drops into the opening";
  hole().SetPosition({4.0f, 0.0f, 3.0f});
  for (int i = 0; i < 60 * 4 && member; ++i) world().Frame(kFrame);
  EXPECT_FALSE(member) << "it fell for ever";
  ASSERT_EQ(GameManager::instance->_eatenNPC.size(), 1u);
  EXPECT_EQ(GameManager::instance->_eatenNPC[0]->name(), name);
}

// Off the edge of the map, far from the hole: its own depth check counts it, so the crowd phase
// can still end.
TEST_F(StageZeroTest, AMemberThatLeftTheMapIsCountedByItsDepth) {
  Load({10.3f, 0.0f, 2.0f}, {-3.0f, 0.0f, -3.0f});
  for (int i = 0; i < 60 * 3 && member; ++i) world().Frame(kFrame);
  EXPECT_FALSE(member);
  EXPECT_EQ(GameManager::instance->_eatenNPC.size(), 1u);
}

}  // namespace
}  // namespace sk
