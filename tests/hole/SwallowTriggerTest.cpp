/*
 * Drops objects into the hole's swallow trigger under stepped physics and checks what is paid and
 * what is removed. A member whose template is in the registry is paid for, remembered in _eatenNPC
 * and destroyed; an unregistered one is only paid for.
 */
#include <gtest/gtest.h>

#include "HoleFixture.h"

namespace sk {
namespace {

using testing::HoleFixture;

TEST(SwallowTrigger, EveryBoneOfAMemberInOneStepCountsItOnce) {
  HoleFixture f;
  GameObject& runner = f.world.CreateTemplate("Runner");
  runner.SetTag("Player");
  runner.AddComponent<MemberStats>().exp = 2.0f;
  f.registry->NPC.emplace_back(runner);
  // Each bone has its own collider and body, so the trigger is met twice; counting per bone would
  // give 4 experience instead of 2.
  for (float x : {-0.2f, 0.2f}) {
    GameObject& bone = f.world.CreateGameObject("Bone", &runner.transform());
    bone.SetTag("NPC");
    bone.transform().SetLocalPosition({x, 0, 0});
    bone.AddComponent<SphereCollider>().radius = 0.05f;
    bone.AddComponent<Rigidbody>();
  }
  f.Steps(2);
  // Both bones start side by side in the swallow trigger's path and reach it in the same step.
  const Vector3 above = f.hole->transform().position() + Vector3{0, -0.5f, 0};
  Ref<GameObject> member = f.Spawn(runner, above);
  f.Steps(60);
  EXPECT_FALSE(member);
  EXPECT_EQ(f.game->_eatenNPC.size(), 1u);
  EXPECT_FLOAT_EQ(f.stats->currentExp, 2.0f);
}

TEST(SwallowTrigger, UnknownNamesPayButStay) {
  HoleFixture f;
  GameObject& stranger = f.world.CreateGameObject("Stranger");
  stranger.SetTag("Player");
  stranger.AddComponent<MemberStats>().exp = 1.0f;
  stranger.GetComponent<MemberStats>()->dmg = 4;
  auto& box = stranger.AddComponent<BoxCollider>();
  box.size = {0.1f, 0.1f, 0.1f};
  // Without a Rigidbody it stays where it is put, and three steps there still pay exp 1 and dmg 4
  // just once.
  stranger.transform().SetPosition(f.hole->transform().position() + Vector3{0, -1.2f, 0});
  f.Steps(3);
  EXPECT_TRUE(Ref<GameObject>(stranger)) << "not destroyed";
  EXPECT_TRUE(f.game->_eatenNPC.empty());
  EXPECT_FLOAT_EQ(f.stats->currentExp, 1.0f);
  EXPECT_FLOAT_EQ(f.ui->eatenProcessBar, 4.0f);
}

}  // namespace
}  // namespace sk
