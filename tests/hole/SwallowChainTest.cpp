// The whole chain in the shipped game scene, with real physics: a standing crowd member meets
// the hole, goes limp, tumbles through the opening and is swallowed exactly once.
#include <gtest/gtest.h>

#include "../stage/GameTestWorld.h"
#include "crowd/CrowdMember.h"
#include "crowd/MemberStats.h"
#include "hole/HoleStats.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

TEST(SwallowChain, AMemberMetByTheHoleFallsInAndIsCountedOnce) {
  test::GameTestWorld game;
  ASSERT_TRUE(game.LoadShippedGame());
  World& world = game.world();
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);

  GameObject* holder = LevelManager::instance->Holder.Get();
  ASSERT_NE(holder, nullptr);
  ASSERT_GE(holder->transform().childCount(), 2);
  // One member stays; the rest are sent to the far corner, out of the hole's way.
  Ref<GameObject> member = &holder->transform().GetChild(0)->gameObject();
  for (int i = 1; i < holder->transform().childCount(); ++i)
    holder->transform().GetChild(i)->SetPosition({8.0f, 0.0f, 17.0f});
  const MemberStats& stats = *member->GetComponent<MemberStats>();
  const float exp = stats.exp;
  const int dmg = stats.dmg;
  const std::string name = member->name();
  UiManager::instance->_upgradePower = 1.5f;

  // The hole slides up to the member as if steered there.
  Transform& hole = HoleStats::instance->transform();
  const Vector3 target = member->transform().position();
  hole.SetPosition({target.x, 0.0f, target.z - 0.8f});
  Ref<CrowdMember> runner = member->GetComponent<CrowdMember>();
  bool knockedOver = false;
  for (int i = 0; i < 300 && member; ++i) {
    hole.SetPosition(Vector3::MoveTowards(hole.position(), {target.x, 0.0f, target.z}, 0.02f));
    world.Frame(1.0f / 60.0f);
    if (runner && runner->bIsRagdoll) knockedOver = true;
  }
  EXPECT_TRUE(knockedOver) << "the catchment knocks it over";
  EXPECT_FALSE(member) << "it fell through the opening and was swallowed";
  ASSERT_EQ(GameManager::instance->_eatenNPC.size(), 1u) << "once, for all its bones";
  EXPECT_EQ(GameManager::instance->_eatenNPC[0]->name(), name) << "its template is remembered";
  EXPECT_FLOAT_EQ(HoleStats::instance->currentExp, exp * 1.5f);
  EXPECT_FLOAT_EQ(UiManager::instance->eatenProcessBar, static_cast<float>(dmg));
}

}  // namespace
}  // namespace sk
