/*
 * Follows a boss from its fall to the end of its fight: landing, choosing and chasing a member,
 * the blow, members passing into its body, and the closing clip. Members are placed with Dummy,
 * and stepping the world lets the boss fill in NPC and maxDistance itself. The tables for the blow
 * and the ending call CheckNPC and Ending directly, so they need not wait for an animation. How
 * many members a blow hits depends on the shared random generator, which has to be seeded just
 * before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BossFightTestScene.h"
#include "platform/core/Log.h"

namespace sk {
namespace {

using test::BossFightTest;

// ---- falling and landing ---------------------------------------------------------------------

TEST_F(BossFightTest, TheBossFallsFromItsSpawnHeightAndLandsOnceWithSoundTwelveDustAndShake) {
  BossMoveSet& boss = SpawnBoss({0, 5, 6});
  // With a member in reach, an empty AllNPC during the fall shows that the boss is not searching
  // yet, rather than that there was nobody to find.
  Dummy({0, 0, 4});
  bool shook = false;
  for (int i = 0; i < 60 && !boss.IsGrounded(); ++i) {
    world().Frame(kStep);
    // The boss may land within this very frame, and the checks below hold only while it floats.
    if (boss.IsGrounded()) break;
    EXPECT_TRUE(boss.Anim->IsCurrentState("Floating")) << "step " << i;
    EXPECT_TRUE(boss.AllNPC.empty()) << "while floating nothing else happens";
  }
  ASSERT_TRUE(boss.IsGrounded()) << "y " << boss.transform().position().y;
  // These steps run past the end of the landing clip. The shake is sampled in each of them because
  // it is over by the time the loop ends, and the counts of one below show that the landing did
  // not repeat.
  for (int i = 0; i < 100; ++i) {
    world().Frame(kStep);
    shook = shook || landingView->noise.amplitudeGain == 2.0f;
  }
  EXPECT_GT(boss.transform().position().y, -0.1f) << "stands on the arena ground";
  EXPECT_EQ(Played(SoundEffect::BossLanding), 1);
  EXPECT_EQ(Spawned("Effect3"), 1);
  const GameObject* dust = world().Find("Effect3(Clone)");
  ASSERT_NE(dust, nullptr);
  // The dust belongs on the ground at height 0, wherever the boss's own origin is.
  EXPECT_FLOAT_EQ(dust->transform().position().y, 0.0f);
  EXPECT_NEAR(dust->transform().eulerAngles().x, 270.0f, 1e-2f);
  EXPECT_TRUE(shook) << "the landing clip shakes the camera";
  EXPECT_EQ(landingView->noise.amplitudeGain, 0.0f) << "and stops the shake at its end";
}

// ---- choosing a target -----------------------------------------------------------------------

class BossTargetTest : public BossFightTest {
 protected:
  void SetUp() override {
    BossFightTest::SetUp();
    boss = &SpawnBoss({0, 0.05f, 0});
    // Standing where it is keeps the distances exact.
    boss->gameObject().GetComponent<Rigidbody>()->SetIsKinematic(true);
  }
  BossMoveSet* boss = nullptr;
};

TEST_F(BossTargetTest, OfTwoMembersAtTheSameDistanceTheOneFoundLaterIsTargeted) {
  Dummy({3, 0.05f, 0});
  MemberStats& later = Dummy({-3, 0.05f, 0});
  Run(kStep);
  // Both members are 3 away, so an equal distance has to replace the target already found.
  EXPECT_EQ(boss->NPC.Get(), &later.gameObject());
  EXPECT_FLOAT_EQ(boss->maxDistance, 3.0f);
}

TEST_F(BossTargetTest, BeyondThirtyTheSearchWidensToFortyAndALostTargetWidensItAgain) {
  // 35 lies between the two search ranges: the first step finds nobody within 30 and widens the
  // range to 40, and the second step finds this member and narrows maxDistance to 35.
  MemberStats& far = Dummy({0, 0.05f, 35});
  Run(kStep);
  EXPECT_FALSE(boss->NPC);
  EXPECT_FLOAT_EQ(boss->maxDistance, 40.0f);
  Run(kStep);
  EXPECT_EQ(boss->NPC.Get(), &far.gameObject());
  EXPECT_NEAR(boss->maxDistance, 35.0f, 1e-3f);

  // At 20 this member is inside the current 35, so it takes over from a target that is still
  // there.
  MemberStats& near = Dummy({0, 0.05f, 20});
  Run(kStep);
  EXPECT_EQ(boss->NPC.Get(), &near.gameObject());
  world().Destroy(near.gameObject());
  Run(kStep);  // destroyed at the end of that frame
  Run(kStep);
  EXPECT_FLOAT_EQ(boss->maxDistance, 40.0f) << "the destroyed target is dropped";
  Run(kStep);
  EXPECT_EQ(boss->NPC.Get(), &far.gameObject());

  // Running with nobody within 40 leaves it without a target, step after step.
  world().Destroy(far.gameObject());
  // The 45 is measured from where the boss stands now and lies beyond the widest range of 40.
  Dummy(boss->transform().position() + Vector3{0, 0, 45});
  Run(1.0f);
  EXPECT_TRUE(boss->Anim->IsCurrentState("Run"));
  EXPECT_FALSE(boss->NPC);
  EXPECT_FLOAT_EQ(boss->maxDistance, 40.0f);
}

TEST_F(BossTargetTest, ItRunsAtTheNearestMemberThenFacesItAndAttacks) {
  MemberStats& member = Dummy({0, 0.05f, 3});
  // Undoes the setup's kinematic body, since here the boss has to move.
  boss->gameObject().GetComponent<Rigidbody>()->SetIsKinematic(false);
  ASSERT_TRUE(RunUntil(4.0f, [&] { return boss->isAttacking; }));
  EXPECT_LE(boss->maxDistance, 1.0f);
  EXPECT_TRUE(boss->Anim->IsCurrentState("Attack1") || boss->Anim->IsCurrentState("Attack2"));
  // checkatk holds the number of the chosen attack, and the animator state must be the one with
  // that number.
  EXPECT_EQ(boss->Anim->CurrentStateName(), "Attack" + std::to_string(boss->checkatk));
  const Vector3 toMember = member.transform().position() - boss->transform().position();
  // For unit vectors a dot product above 0.99 allows about 8 degrees between the facing and the
  // member.
  EXPECT_GT(Vector3::Dot(boss->transform().forward(), toMember.Normalized()), 0.99f);
  EXPECT_NEAR(boss->transform().eulerAngles().x, 0.0f, 1e-2f) << "kept upright";
  // One attack at a time, for atkspeed seconds.
  Run(boss->stats->atkspeed - 0.1f);
  EXPECT_TRUE(boss->isAttacking);
  // The run above stopped 0.1 s short of atkspeed, and this one ends 0.1 s past it.
  Run(0.2f);
  EXPECT_LT(member.hp, 100) << "the clip's blow hit it";
}

// ---- the blow --------------------------------------------------------------------------------

struct Member {
  int dmg;
  bool dead;
};

// One blow: the members in the order they are created, the boss's hit points that their summed dmg
// is compared with, and the number of members that must be hurt.
struct BlowCase {
  const char* name;
  std::vector<Member> members;
  float bossHP;
  int hits;
};

class BossBlowTest : public BossTargetTest, public ::testing::WithParamInterface<BlowCase> {
 protected:
  void SetUp() override {
    BossTargetTest::SetUp();
    // This step runs before any member exists, so the blow tests set NPC by hand.
    Run(kStep);
  }
  // Members in a cluster 5 m in front of the boss, out of its own reach.
  std::vector<MemberStats*> Cluster(const std::vector<Member>& members) {
    std::vector<MemberStats*> out;
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Members stand in rows of five, 0.1 apart: number 7 is at x 0.2, z -4.9. The z is negative
      // because SpawnBoss turns the boss by 180 degrees.
      MemberStats& s =
          Dummy({0.1f * static_cast<float>(i % 5), 0.05f, -5.0f + 0.1f * static_cast<float>(i / 5)}, members[i].dmg);
      s.dead = members[i].dead;
      out.push_back(&s);
    }
    return out;
  }
  // Seeds the generator so that the next blow's budget is `budget` (normal stage: 3..5).
  static void SeedForBudget(int budget) {
    // Tries seeds until the first draw gives the wanted budget, then seeds again because the trial
    // used up that draw. The upper bound 6 is exclusive, so a budget outside 3..5 would loop
    // forever. Nothing else may draw between this call and the blow.
    for (std::uint32_t seed = 1;; ++seed) {
      Random::Seed(seed);
      if (Random::Range(3, 6) == budget) return Random::Seed(seed);
    }
  }
};

TEST_P(BossBlowTest, BudgetThreeHitsTheFirstMembersUntilTheirSumReachesTheBossesHitPoints) {
  const BlowCase& c = GetParam();
  std::vector<MemberStats*> members = Cluster(c.members);
  boss->stats->_currentHP = c.bossHP;
  boss->NPC = members.front()->gameObject();
  SeedForBudget(3);
  boss->CheckNPC(3);
  int hits = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Dummy gives each member 100 hit points, so anything lower means the blow reached it.
    const bool hit = members[i]->hp < 100;
    if (hit) ++hits;
    if (members[i]->dead) {
      EXPECT_FALSE(hit) << "member " << i << " is dead";
    } else if (hit) {
      EXPECT_EQ(members[i]->hp, 100 - boss->stats->atk);
    }
  }
  EXPECT_EQ(hits, c.hits);
  EXPECT_EQ(boss->checkHP, 0.0f) << "reset after every blow";
  EXPECT_TRUE(boss->transform().GetChild(3)->gameObject().activeSelf()) << "the smash effect";
  EXPECT_EQ(Played(SoundEffect::HitB), 1);
}

// With dmg 0 the sum stays at 0, so the budget alone ends the second row: 3 + 1 = 4 of 6 members.
// In the third row the living members see sums of 0, 10 and 20 and are hit, while the last sees 30
// and is spared. In the last row the first sum, 0, is already not below 0.
INSTANTIATE_TEST_SUITE_P(Sparing, BossBlowTest,
                         ::testing::Values(
                             // Sums before them 0, 10, 20: hit; 30 and 40 are not below 25.
                             BlowCase{"SparedOnceTheSumReachesTheHitPoints",
                                      {{10, false}, {10, false}, {10, false}, {10, false}, {10, false}},
                                      25.0f,
                                      3},
                             BlowCase{"BudgetPlusOneAtMost",
                                      {{0, false}, {0, false}, {0, false}, {0, false}, {0, false}, {0, false}},
                                      1000.0f,
                                      4},
                             BlowCase{"DeadMembersNeitherHitNorCounted",
                                      {{10, true}, {10, false}, {10, true}, {10, false}, {10, false}, {10, false}},
                                      25.0f,
                                      3},
                             BlowCase{"NothingLeftToSpareForAtZero", {{10, false}, {10, false}}, 0.0f, 0}),
                         [](const ::testing::TestParamInfo<BlowCase>& c) { return std::string(c.param.name); });

TEST_F(BossBlowTest, OnAFreezeStageABlowHitsElevenToTwentyMembers) {
  PlayStageOfKind(Stage::Kind::freeze);
  // Members without dmg against 1000 hit points leave the budget as the one limit, and 25 of them
  // are more than the 20 a blow may hit.
  std::vector<MemberStats*> members = Cluster(std::vector<Member>(25, Member{0, false}));
  boss->stats->_currentHP = 1000.0f;
  boss->NPC = members.front()->gameObject();
  std::set<int> seen;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    // Hits are counted from lost hit points, so each blow has to start with everyone back at 100.
    for (MemberStats* m : members) m->hp = 100;
    Random::Seed(seed);
    boss->CheckNPC(3);
    const int hits =
        static_cast<int>(std::count_if(members.begin(), members.end(), [](MemberStats* m) { return m->hp < 100; }));
    EXPECT_GE(hits, 11);
    EXPECT_LE(hits, 20);
    seen.insert(hits);
  }
  EXPECT_GT(seen.size(), 3u) << "the budget is drawn per blow";
}

TEST_F(BossBlowTest, ATargetDestroyedBeforeTheBlowLeavesEveryoneUnhurt) {
  std::vector<MemberStats*> members = Cluster({{10, false}, {10, false}});
  boss->stats->_currentHP = 100.0f;
  boss->NPC = members.front()->gameObject();
  world().Destroy(members.front()->gameObject());
  Run(kStep);
  ASSERT_FALSE(boss->NPC);
  // A value other than 0 makes the reset visible even though the blow hits nobody.
  boss->checkHP = 5.0f;
  LogCapture log;
  boss->CheckNPC(3);
  EXPECT_EQ(members.back()->hp, 100);
  EXPECT_TRUE(boss->transform().GetChild(3)->gameObject().activeSelf());
  EXPECT_EQ(Played(SoundEffect::HitB), 1);
  EXPECT_EQ(boss->checkHP, 0.0f);
  EXPECT_TRUE(log.Errors().empty());
}

// ---- members against the body ----------------------------------------------------------------

TEST_F(BossTargetTest, AMemberPressingAgainstTheBodyPassesIntoItFromThenOn) {
  CrowdMember& member = Spawn("Runner", {0, 0, 1.5f});
  Run(kStep);
  Collider& own = *member.npcCollider;
  // The pair must still collide here, otherwise the check after the call would prove nothing.
  ASSERT_FALSE(physics().IsIgnoring(own, *boss->BossCollider));
  // The handler gets a hand-made contact, so the result does not depend on the two bodies really
  // touching.
  boss->OnCollisionStay(Collision{&own});
  EXPECT_TRUE(physics().IsIgnoring(own, *boss->BossCollider));
  // Were the ground treated like a member, the boss would fall through it.
  Collider& ground = *solid;
  boss->OnCollisionStay(Collision{&ground});
  EXPECT_FALSE(physics().IsIgnoring(ground, *boss->BossCollider)) << "only crowd members pass";
}

// ---- the end of the fight --------------------------------------------------------------------

TEST_F(BossFightTest, WithNobodyLeftTheBossTurnsToTheHoleAndItsClosingClipEndsTheFight) {
  BossMoveSet& boss = SpawnBoss({2, 0, 6});
  ASSERT_TRUE(RunUntil(6.0f, [&] { return gameManager->BossSceneClear; }));
  EXPECT_TRUE(boss.Anim->IsCurrentState("Ending"));
  // The hole is at the origin, so the way to it is the negated position. Height is left out below
  // because the boss turns while staying upright.
  const Vector3 toHole = -boss.transform().position();
  EXPECT_GT(Vector3::Dot(boss.transform().forward(), Vector3{toHole.x, 0, toHole.z}.Normalized()), 0.99f);
}

struct EndingCase {
  const char* name;
  bool memberFound;
  bool waitingInTheHole;
  bool clears;
};

class BossEndingTest : public BossTargetTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(BossEndingTest, TheClosingClipEndsTheFightOnlyWithNobodyFoundAndNobodyWaiting) {
  const EndingCase& c = GetParam();
  if (c.memberFound) Dummy({0, 0.05f, 8});
  // The entry only has to make the list of eaten members non-empty, so a template is enough.
  if (c.waitingInTheHole) gameManager->_eatenNPC.emplace_back(world().CreateTemplate("Stroller"));
  // The boss has to search once before Ending, so that the member 8 away, well within its first
  // range, is known to it.
  Run(kStep);
  boss->Ending();
  EXPECT_EQ(gameManager->BossSceneClear, c.clears);
}

// The fight ends when both conditions hold, and each of the two failing rows breaks just one of
// them.
INSTANTIATE_TEST_SUITE_P(Cases, BossEndingTest,
                         ::testing::Values(EndingCase{"NobodyLeft", false, false, true},
                                           EndingCase{"AMemberStillFights", true, false, false},
                                           EndingCase{"MembersWaitInTheHole", false, true, false}),
                         [](const ::testing::TestParamInfo<EndingCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sk
