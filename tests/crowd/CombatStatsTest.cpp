/*
 * Checks how hit points turn into death on both sides of the boss fight, and how a member's blow
 * reaches the boss. The member tests write hp directly, or stand a bare boss at a chosen distance;
 * the boss tests let a spawned boss land first and then hurt it. A blow changes the hit points at
 * once, while death, the ragdoll and the clean-up follow in later frames, so frames must be run
 * before those are read.
 */
#include <gtest/gtest.h>

#include "BossFightTestScene.h"
#include "platform/core/Log.h"

namespace sk {
namespace {

using test::BossFightTest;

// ---- a member's death ------------------------------------------------------------------------

struct DeathCase {
  const char* name;
  int hp;
  bool offScreen;  // the view test had switched the animator off
  bool dies;
};

class MemberDeathTest : public BossFightTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(MemberDeathTest, AtZeroHitPointsItPlaysDeadOneAndIsRemovedWithThePuff) {
  const DeathCase& c = GetParam();
  CrowdMember& member = Spawn("Runner", {1, 0, 1});
  Run(0.5f);
  MemberStats& stats = *member.npcStats;
  stats.hp = c.hp;
  // Death must not depend on a running animator: ZeroOffScreen expects the same clip and removal
  // as Zero.
  if (c.offScreen) member.Anim->SetEnabled(false);
  // The Ref and the position are saved now because `member` and `stats` dangle once the object is
  // removed.
  Ref<GameObject> object = member.gameObject();
  const Vector3 at = member.transform().position();
  Run(kStep);
  EXPECT_EQ(stats.dead, c.dies);
  EXPECT_EQ(member.Anim->IsCurrentState("Dead1"), c.dies);
  EXPECT_EQ(member.Anim->applyRootMotion, c.dies) << "the death clip moves the body";
  if (!c.dies) return;

  Run(1.6f);  // the clip is 1.5 s long
  EXPECT_FALSE(object) << "removed at the end of its death clip";
  EXPECT_EQ(Spawned("Effect7"), 1);
  const GameObject* puff = world().Find("Effect7(Clone)");
  ASSERT_NE(puff, nullptr);
  EXPECT_LT(Vector3::Distance(puff->transform().position(), at), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(HitPoints, MemberDeathTest,
                         ::testing::Values(DeathCase{"Zero", 0, false, true}, DeathCase{"One", 1, false, false},
                                           DeathCase{"BelowZero", -7, false, true},
                                           DeathCase{"ZeroOffScreen", 0, true, true}),
                         [](const ::testing::TestParamInfo<DeathCase>& c) { return std::string(c.param.name); });

// ---- a member's blow -------------------------------------------------------------------------

struct BlowCase {
  const char* name;
  float distance;     // from the member to the boss's colliders
  int bossColliders;  // "BOSS"-tagged colliders on the boss object
  bool tagged;
  float damageTaken;
};

class MemberBlowTest : public BossFightTest, public ::testing::WithParamInterface<BlowCase> {};

TEST_P(MemberBlowTest, EveryBossColliderWithinTwoTakesTheBlow) {
  const BlowCase& c = GetParam();
  MemberStats& member = Dummy({0, 0.1f, 0}, 7);
  GameObject& boss = world().CreateGameObject("Boss");
  if (c.tagged) boss.SetTag("BOSS");
  boss.transform().SetPosition({0, 0.1f, c.distance});
  // The spheres are tiny so that `distance` is nearly the gap to their surface: 1.5 leaves about
  // 1.45 and 2.3 about 2.25, on either side of the limit of two.
  for (int i = 0; i < c.bossColliders; ++i) boss.AddComponent<SphereCollider>().radius = 0.05f;
  BossStats& stats = boss.AddComponent<BossStats>();
  stats._maxHP = 100.0f;
  // The boss takes its starting hit points from _maxHP in this frame, so `before` is read after
  // it.
  Run(kStep);
  const float before = stats._currentHP;
  member.DealDmg();
  EXPECT_FLOAT_EQ(before - stats._currentHP, c.damageTaken);
}

// Damage counts per collider, not per boss: 7 points land on each of two spheres, 14 in all.
// NotTaggedBoss stands just as close and has BossStats too, yet takes nothing, so the tag decides.
INSTANTIATE_TEST_SUITE_P(Reach, MemberBlowTest,
                         ::testing::Values(BlowCase{"InReach", 1.5f, 1, true, 7.0f},
                                           BlowCase{"OutOfReach", 2.3f, 1, true, 0.0f},
                                           BlowCase{"TwoBossColliders", 1.0f, 2, true, 14.0f},
                                           BlowCase{"NotTaggedBoss", 1.0f, 1, false, 0.0f}),
                         [](const ::testing::TestParamInfo<BlowCase>& c) { return std::string(c.param.name); });

// ---- the boss's death ------------------------------------------------------------------------

class BossDeathTest : public BossFightTest {
 protected:
  void SetUp() override {
    BossFightTest::SetUp();
    boss = &SpawnBoss({0, 0, 6});
    boss->gameObject().GetComponent<BossStats>()->_maxHP = 5.0f;
    Run(2.0f);  // lands and stands
    ASSERT_TRUE(boss->IsGrounded());
    ASSERT_FLOAT_EQ(boss->stats->_currentHP, 5.0f) << "the fight starts from _maxHP";
  }
  BossMoveSet* boss = nullptr;
};

TEST_F(BossDeathTest, ABlowPastZeroClampsAtZeroRagdollsOnceAndTheBodyVanishesOneSecondLater) {
  boss->stats->TakeDamage(8);
  // TakeDamage subtracts without a floor, 5 - 8 = -3; the next frame notices the death and clamps
  // to 0.
  EXPECT_FLOAT_EQ(boss->stats->_currentHP, -3.0f);
  Run(kStep);
  EXPECT_FLOAT_EQ(boss->stats->_currentHP, 0.0f);
  EXPECT_TRUE(boss->stats->isDead);
  EXPECT_FALSE(boss->bisAnimating);
  EXPECT_FALSE(boss->Anim->enabled());
  EXPECT_FALSE(boss->BossCollider->enabled());
  EXPECT_TRUE(boss->gameObject().GetComponent<Rigidbody>()->isKinematic());
  int bones = 0;
  for (const Ref<Rigidbody>& body : boss->_rbRagdoll) {
    // The root's own body is in the list as well but goes the other way, kinematic while the bones
    // are freed.
    if (&body->gameObject() == &boss->gameObject()) continue;
    ++bones;
    EXPECT_FALSE(body->isKinematic()) << body->gameObject().name();
    EXPECT_TRUE(body->gameObject().GetComponent<Collider>()->enabled()) << body->gameObject().name();
  }
  EXPECT_GE(bones, 3);

  boss->stats->TakeDamage(4);  // a late blow on the fallen boss
  // The two runs bracket the delay: the body still shows after 0.9 s and is gone by 1.1 s.
  Run(0.9f);
  GameObject& body = boss->transform().GetChild(2)->gameObject();
  EXPECT_TRUE(body.activeSelf());
  EXPECT_EQ(Spawned("Effect7"), 0);
  Run(0.2f);
  EXPECT_FALSE(body.activeSelf()) << "hidden one second after death";
  EXPECT_EQ(Spawned("Effect7"), 1);
  EXPECT_LT(Vector3::Distance(world().Find("Effect7(Clone)")->transform().position(), boss->transform().position()),
            1e-3f);
  Run(2.0f);
  EXPECT_EQ(Spawned("Effect7"), 1) << "the ragdoll is started once";
}

// Death follows from the hit points, not from the flag. The 1.5 s outlast the one-second delay, so
// a body that was going to vanish would have done so.
TEST_F(BossDeathTest, IsDeadSetFromOutsideWithHitPointsLeftDoesNotRagdoll) {
  boss->stats->isDead = true;
  Run(1.5f);
  EXPECT_FLOAT_EQ(boss->stats->_currentHP, 5.0f);
  EXPECT_TRUE(boss->bisAnimating);
  EXPECT_TRUE(boss->BossCollider->enabled());
  EXPECT_TRUE(boss->transform().GetChild(2)->gameObject().activeSelf());
  EXPECT_EQ(Spawned("Effect7"), 0);
}

}  // namespace
}  // namespace sk
