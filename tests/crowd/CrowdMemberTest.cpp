/*
 * Drives crowd members frame by frame through wandering, the view test, falling and getting up,
 * walking the ground, and running to and attacking the boss. Tests steer a member by writing its
 * public fields between frames, often `time`, the length of the current walk or pause, and read
 * the result from its transform, animator, bodies and colliders. Rectangles and speeds are set
 * right after spawning, before the first frame uses them. The boss and attack fixtures build on
 * the crowd fixture, and each SetUp calls its base first because it needs the world made there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "../progression/EffectClips.h"
#include "CrowdMemberTestScene.h"
#include "crowd/BossStats.h"
#include "crowd/MemberStats.h"
#include "platform/audio/Audio.h"
#include "platform/sequence/Sequences.h"
#include "progression/SoundManager.h"
#include "stage/GameManager.h"

namespace sk {
namespace {

using test::CrowdMemberTest;

float Movement(const CrowdMember& member) { return member.Anim->GetFloat(CrowdMember::MovementID); }

// Horizontal distance from p to the member's rectangle, zero inside it or on its edge; height is
// ignored. On each axis at most one of the two differences is positive, so the max picks the
// overshoot. With both axes running from -1 to 1, the point (4, 4) gives 3 and 3, about 4.24.
float DistanceOutside(Vector3 p, const CrowdMember& m) {
  const float dx = std::max({m.MinX - p.x, 0.0f, p.x - m.MaxX});
  const float dz = std::max({m.MinZ - p.z, 0.0f, p.z - m.MaxZ});
  return std::sqrt(dx * dx + dz * dz);
}

// ---- wandering ------------------------------------------------------------------------------

TEST_F(CrowdMemberTest, FirstWalkLastsWholeSecondsThenPausesAndWalksForRealValuedTimes) {
  std::set<float> firstWalks;
  std::vector<Ref<CrowdMember>> crowd;
  // Each in a rectangle of its own, so that nobody bumps a pausing member.
  for (int i = 0; i < 12; ++i) {
    // Centres run from -8.8 to 8.8 in steps of 1.6. Each rectangle is 1 wide, which leaves gaps of
    // 0.6 between neighbours and keeps the outermost edge, 9.3, on the ground that ends at 10.
    const float x = -8.8f + 1.6f * static_cast<float>(i);
    crowd.emplace_back(Spawn("Runner", {x, 0, 0}, x - 0.5f, x + 0.5f, -0.5f, 0.5f));
  }
  // Runs the starts without a frame, so `time` is read as first drawn and the world clock still
  // stands at zero for the comparison with `walked` below.
  world().RunPendingStarts();
  for (const auto& m : crowd) {
    EXPECT_EQ(m->time, std::floor(m->time));
    EXPECT_GE(m->time, 5.0f);
    EXPECT_LE(m->time, 9.0f);
    firstWalks.insert(m->time);
  }
  // Whole seconds from 5 to 9 give five possible values for twelve members, so repeats are
  // certain. Three different ones are enough to rule out a single shared draw.
  EXPECT_GE(firstWalks.size(), 3u) << "drawn per member";

  CrowdMember& m = *crowd.front();
  const float firstWalk = m.time;
  // The 10 s limit lies above the longest first walk of 9 s. If the member never stops, -1 makes
  // the next check fail, as no first walk is shorter than 5.
  const float walked = RunUntil(10.0f, [&] { return !m.Moveable; }) ? static_cast<float>(world().time().time) : -1.0f;
  EXPECT_NEAR(walked, firstWalk, 2 * kStep);
  EXPECT_EQ(Movement(m), 0.0f);
  EXPECT_GE(m.time, 5.0f);
  EXPECT_LE(m.time, 11.0f);
  // A fraction shows that the pause comes from a continuous range, unlike the first walk.
  EXPECT_NE(m.time, std::floor(m.time));

  const float pause = m.time;
  const Vector3 stoppedAt = m.transform().position();
  const double pauseBegan = world().time().time;
  ASSERT_TRUE(RunUntil(12.0f, [&] { return m.Moveable; }));
  EXPECT_NEAR(world().time().time - pauseBegan, pause, 2 * kStep);
  EXPECT_NEAR(Vector3::Distance(m.transform().position(), stoppedAt), 0.0f, 0.01f) << "a pause stands still";
  EXPECT_GE(m.time, 5.0f);
  EXPECT_LE(m.time, 10.0f);
  Run(0.1f);
  EXPECT_EQ(Movement(m), 1.0f);
}

TEST_F(CrowdMemberTest, OutsideTheRectangleItTurnsBackInEveryFrameUntilInside) {
  CrowdMember& m = Spawn("Runner", {4.0f, 0, 4.0f}, -1, 1, -1, 1);
  m.transform().SetRotation(Quaternion::LookRotation(Vector3::Right()));  // facing away
  world().RunPendingStarts();
  // A very long walk keeps a pause from falling into the test.
  m.time = 100.0f;
  float outside = DistanceOutside(m.transform().position(), m);
  std::set<float> headings;
  while (outside > 0.0f) {
    world().Frame(kStep);
    const float now = DistanceOutside(m.transform().position(), m);
    // The rectangle is convex, so a step towards any of its points cannot take the member farther
    // from it, whichever point was drawn; the margin absorbs rounding.
    ASSERT_LE(now, outside + 1e-4f) << "it never walks away from the rectangle";
    headings.insert(m.transform().eulerAngles().y);
    outside = now;
    ASSERT_LT(world().time().time, 5.0) << "it should have been back long ago";
  }
  EXPECT_GT(headings.size(), 10u) << "a new point is drawn every frame outside";
}

TEST_F(CrowdMemberTest, SinglePointRectangleWalksBackAndForthAcrossThePoint) {
  // With equal minimum and maximum the rectangle shrinks to the point (1, 2). Just that exact spot
  // counts as inside, so the member keeps stepping over it and turning back.
  CrowdMember& m = Spawn("Runner", {0, 0, 0}, 1, 1, 2, 2);
  world().RunPendingStarts();
  m.time = 100.0f;
  const Vector3 point{1, 0, 2};
  // The height is dropped because `point` lies at y = 0 and the member's own height must not add
  // to the distance.
  auto flat = [&] { return Vector3::Scale(m.transform().position(), {1, 0, 1}); };
  ASSERT_TRUE(RunUntil(5.0f, [&] { return Vector3::Distance(flat(), point) < 0.1f; }));
  const float step = m.Speed * kStep;
  int turns = 0;
  float lastHeading = m.transform().eulerAngles().y;
  for (int i = 0; i < 100; ++i) {
    world().Frame(kStep);
    EXPECT_LE(Vector3::Distance(flat(), point), 2.5f * step);
    const float heading = m.transform().eulerAngles().y;
    // Headings wrap at 360, so the raw difference can mislead: from 350 to 10 it is 340, though
    // the turn is 20 degrees. Differences between 90 and 270 are real about-turns in either
    // direction.
    if (std::abs(heading - lastHeading) > 90.0f && std::abs(heading - lastHeading) < 270.0f) ++turns;
    lastHeading = heading;
  }
  EXPECT_GT(turns, 20);
}

TEST_F(CrowdMemberTest, FreezeStageStandsStillKeepsSpeedAndStillHidesOutsideTheView) {
  PlayStageOfKind(Stage::Kind::freeze);
  CrowdMember& m = Spawn("Sprinter", {0, 0, 0});
  world().RunPendingStarts();
  // Walking writes 1 and pausing writes 0, so 0.7 survives just as long as neither of them touches
  // the animator.
  m.Anim->SetFloat(CrowdMember::MovementID, 0.7f);
  const Vector3 start = m.transform().position();
  // Longer than the longest first walk of 9 s, so a member that was still switching between walk
  // and pause would have cleared Moveable by now.
  Run(12.0f);
  EXPECT_NEAR(m.transform().position().x, start.x, 1e-4f);
  EXPECT_NEAR(m.transform().position().z, start.z, 1e-4f);
  EXPECT_FLOAT_EQ(Movement(m), 0.7f);
  EXPECT_TRUE(m.Moveable);

  // The camera stands at (0, 8, -8), so this turns it straight away from the member at the origin.
  // The view test has to work even though the member is frozen.
  camera->transform().LookAt({0, 8, -20});
  Run(kStep);
  EXPECT_FALSE(m.transform().GetChild(0)->gameObject().activeSelf());
}

// ---- view test -------------------------------------------------------------------------------

TEST_F(CrowdMemberTest, ViewTestSwitchesTheBodyAndTheAnimator) {
  CrowdMember& m = Spawn("Jogger", {0, 0, 0});
  const GameObject& body = m.transform().GetChild(0)->gameObject();
  struct Case {
    Vector3 lookAt;
    bool visible;
  };
  // The order matters: away, at the member, then sideways. The body has to come back after being
  // hidden and then go again, which covers both directions of the switch.
  for (const Case& c : {Case{{0, 8, -20}, false}, Case{{0, 0, 0}, true}, Case{{20, 8, -8}, false}}) {
    camera->transform().LookAt(c.lookAt);
    Run(kStep);
    EXPECT_EQ(body.activeSelf(), c.visible);
    EXPECT_EQ(m.Anim->enabled(), c.visible);
  }
}

// ---- ragdoll ---------------------------------------------------------------------------------

TEST_F(CrowdMemberTest, RagdollSwitchFlipsBodiesCollidersAndTheAnimator) {
  CrowdMember& m = Spawn("Brute", {1, 0, 1});
  Run(0.1f);
  ASSERT_EQ(m._rbRagdoll.size(), 6u);   // the root and five bones
  ASSERT_EQ(m._colRagdoll.size(), 7u);  // the main collider, the attack range, five bones
  // One joint fewer than there are bones, because the hips are the bone that the others hang from.
  EXPECT_EQ(m._joints.size(), 4u);
  auto isBone = [&](const Component& c) { return &c.gameObject() != &m.gameObject(); };

  for (bool ragdoll : {true, false}) {
    SCOPED_TRACE(ragdoll ? "ragdoll on" : "ragdoll off");
    // The argument is the state of the standing member, the inverse of `ragdoll`: false makes it
    // limp and true puts it upright.
    m.ToggleRagDoll(!ragdoll);
    EXPECT_EQ(m.bIsRagdoll, ragdoll);
    // Bones and root swap roles: while limp the bones are free and the root is kinematic, while
    // upright it is the reverse. The root is therefore left out here and checked through `rb`
    // below.
    for (const auto& b : m._rbRagdoll) {
      if (isBone(*b)) {
        EXPECT_EQ(b->isKinematic(), !ragdoll) << b->name();
      }
    }
    for (const auto& c : m._colRagdoll) {
      // The attack range is in this list too and is switched together with the bone colliders; the
      // main collider alone goes the opposite way.
      if (c != m.npcCollider) {
        EXPECT_EQ(c->enabled(), ragdoll) << c->name();
      }
    }
    EXPECT_EQ(m.npcCollider->enabled(), !ragdoll);
    EXPECT_EQ(m.rb->isKinematic(), ragdoll);
    EXPECT_EQ(m.Anim->enabled(), !ragdoll);
    Run(0.5f);
  }
}

TEST_F(CrowdMemberTest, RagdollSwitchOnADestroyedMemberChangesNothing) {
  CrowdMember& m = Spawn("Runner", {0, 0, 0});
  Run(0.1f);
  // Setting the flag by hand keeps the object alive, so its bodies and colliders can still be
  // inspected after the call.
  m.isDestroyed = true;  // as its OnDestroy leaves it
  m.ToggleRagDoll(false);
  EXPECT_FALSE(m.bIsRagdoll);
  EXPECT_TRUE(m.npcCollider->enabled());
  EXPECT_FALSE(m.rb->isKinematic());
  for (const auto& b : m._rbRagdoll) {
    if (b != m.rb) {
      EXPECT_TRUE(b->isKinematic());
    }
  }
}

// ---- getting up ------------------------------------------------------------------------------

struct RestPose {
  std::vector<Vector3> positions;
  std::vector<Quaternion> rotations;
};

// Takes local poses, so a move of the whole member does not count as a move of its bones. The root
// is skipped. Entries keep the order of _rbRagdoll, which lets two poses of the same member be
// compared index by index.
RestPose BonesOf(const CrowdMember& m) {
  RestPose pose;
  for (const auto& b : m._rbRagdoll) {
    if (b == m.rb) continue;
    pose.positions.push_back(b->transform().localPosition());
    pose.rotations.push_back(b->transform().localRotation());
  }
  return pose;
}

TEST_F(CrowdMemberTest, KnockedOverOnSolidGroundItGetsUpWithItsBonesInPlace) {
  CrowdMember& m = Spawn("Runner", {2, 0, 2});
  Run(0.5f);
  const RestPose rest = BonesOf(m);
  KnockOver(m);

  Run(2.0f);
  const RestPose fallen = BonesOf(m);
  float moved = 0.0f;
  for (std::size_t i = 0; i < rest.positions.size(); ++i)
    moved = std::max(moved, Vector3::Distance(rest.positions[i], fallen.positions[i]));
  EXPECT_GT(moved, 0.02f) << "the bones fall as free bodies";
  for (const auto& b : m._rbRagdoll) EXPECT_GT(b->transform().position().y, -0.05f) << b->name() << " sank";

  ASSERT_TRUE(RunUntil(m.respawn, [&] { return !m.bIsRagdoll; }));
  // KnockOver itself takes no time, so the wait counts from the 0.5 s run before it, and the 2 s
  // spent watching the fall are part of it.
  EXPECT_NEAR(world().time().time, 0.5 + m.respawn, 2 * kStep);
  // It is set upright 0.2 above the ground and has to drop the rest by itself, which the last part
  // of the test follows.
  EXPECT_FLOAT_EQ(m.transform().position().y, 0.2f);
  EXPECT_FALSE(m.transform().GetChild(1)->gameObject().activeSelf()) << "fall marker";
  const RestPose up = BonesOf(m);
  for (std::size_t i = 0; i < rest.positions.size(); ++i) {
    EXPECT_LT(Vector3::Distance(up.positions[i], rest.positions[i]), 1e-4f) << i;
    // q and -q describe the same rotation, so the dot product is compared by size: near 1 or near
    // -1 both mean that the bone is back.
    EXPECT_GT(std::abs(Quaternion::Dot(up.rotations[i], rest.rotations[i])), 1.0f - 1e-5f) << i;
  }
  // KnockOver let the main collider pass the solid ground and hit the cut one; getting up has to
  // swap both back, or the member would go on walking on the cut ground.
  EXPECT_FALSE(physics().IsIgnoring(*m.npcCollider, *solid));
  EXPECT_TRUE(physics().IsIgnoring(*m.npcCollider, *cut));

  // It lands and walks on.
  m.time = 100.0f;
  const Vector3 before = m.transform().position();
  Run(1.0f);
  EXPECT_TRUE(m.Grounded);
  EXPECT_LT(m.transform().position().y, 0.05f);
  // A full second at Speed would cover Speed metres; half of that leaves time for the landing.
  EXPECT_GT(Vector3::Distance(m.transform().position(), before), 0.5f * m.Speed);
}

TEST_F(CrowdMemberTest, InTheAirItTriesAgainOnItsOwnComponent) {
  CrowdMember& m = Spawn("Stroller", {-2, 0, 1});
  Run(0.2f);
  KnockOver(m);
  m.transform().SetPosition({-2, 3, 1});  // the limp root stays where it is put
  // Just past the first attempt, which finds the member 3 above the ground and leaves it limp.
  Run(m.respawn + 0.1f);
  EXPECT_TRUE(m.bIsRagdoll);
  holeModifier->gameObject().SetActive(false);  // the hole's sequences stop; the retry is the member's

  m.transform().SetPosition({-2, 0, 1});
  ASSERT_TRUE(RunUntil(m.respawn, [&] { return !m.bIsRagdoll; }));
  EXPECT_FLOAT_EQ(m.transform().position().y, 0.2f);
}

TEST_F(CrowdMemberTest, SwallowedWhileDownItIsLeftAlone) {
  Ref<CrowdMember> m = Spawn("Runner", {0, 0, 3});
  Run(0.2f);
  KnockOver(*m);
  Run(1.0f);
  LogCapture log;
  world().Destroy(m->gameObject());
  // respawn can be read from a live member alone, so six seconds are waited if the Ref is already
  // empty. The sequence was started on the hole, not on the member, so it outlives the member and
  // has to end by itself without logging an error.
  Run(m.Get() ? m->respawn : 6.0f);
  EXPECT_FALSE(m);
  EXPECT_EQ(world().Service<Sequences>().ActiveCount(), 0u);
  EXPECT_TRUE(log.Errors().empty());
}

// A flat 20 m square on y = 0 with a square opening of half-size `half` around the origin.
MeshPtr GroundWithOpening(float half) {
  auto mesh = std::make_shared<Mesh>();
  auto quad = [&](float x0, float z0, float x1, float z1) {
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    // Going from (x0, z0) to (x0, z1) to (x1, z1) makes the triangles face up, provided that x0 <
    // x1 and z0 < z1. `half` must therefore lie between 0 and 10.
    mesh->vertices.insert(mesh->vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
    mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  // Two strips over the full width lie before and behind the opening, and two short pieces close
  // its left and right sides. They meet at their edges without overlapping.
  quad(-10, -10, 10, -half);
  quad(-10, half, 10, 10);
  quad(-10, -half, -half, half);
  quad(half, -half, 10, half);
  return mesh;
}

// The limp bones are free bodies: moved onto the cut ground over the opening, they drop
// through it, while the limp root stays where it was.
TEST_F(CrowdMemberTest, OverTheOpeningTheBonesDropThroughTheCutGround) {
  cut->SetSharedMesh(GroundWithOpening(0.5f));
  CrowdMember& m = Spawn("Brute", {0, 0, 0});
  Run(0.2f);
  KnockOver(m);
  // KnockOver swaps the grounds for the main collider alone. The bones would still rest on the
  // solid ground, so each collider gets the same swap here.
  for (const auto& c : m._colRagdoll) {
    physics().IgnoreCollision(*c, *solid, true);
    physics().IgnoreCollision(*c, *cut, false);
  }
  Run(1.0f);
  for (const auto& b : m._rbRagdoll) {
    if (b == m.rb) {
      EXPECT_NEAR(b->transform().position().y, 0.0f, 0.01f);
    } else {
      EXPECT_LT(b->transform().position().y, -1.0f) << b->name();
    }
  }
}

struct GroundCase {
  const char* member;
  Vector3 at;
};

class CrowdGroundTest : public CrowdMemberTest, public ::testing::WithParamInterface<GroundCase> {};

// Far from the hole a member keeps to the solid ground, whatever its size and speed.
TEST_P(CrowdGroundTest, NeverFallsThroughTheGround) {
  CrowdMember& m = Spawn(GetParam().member, GetParam().at, -8, 8, -8, 8);
  float lowest = 1.0f;
  int airborne = 0;
  // 5000 frames of 0.02 s are 100 s, enough for several walks and pauses. A single airborne frame
  // fails the test, the first one included.
  for (int i = 0; i < 5000; ++i) {
    world().Frame(kStep);
    lowest = std::min(lowest, m.transform().position().y);
    if (!m.Grounded) ++airborne;
  }
  EXPECT_GT(lowest, -0.02f);
  EXPECT_LT(m.transform().position().y, 0.02f);
  EXPECT_EQ(airborne, 0);
  // A member turns back once it is already outside, so it may be caught slightly over the edge.
  EXPECT_LE(DistanceOutside(m.transform().position(), m), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Templates, CrowdGroundTest,
                         ::testing::Values(GroundCase{"Stroller", {3, 0, 3}}, GroundCase{"Sprinter", {-5, 0, 2}},
                                           GroundCase{"Brute", {0, 0, -6}}),
                         [](const ::testing::TestParamInfo<GroundCase>& c) { return std::string(c.param.member); });

// ---- boss stage ------------------------------------------------------------------------------

class CrowdBossStageTest : public CrowdMemberTest {
 protected:
  void SetUp() override {
    CrowdMemberTest::SetUp();
    gameManager = &world().CreateGameObject("GameManager").AddComponent<GameManager>();
    GameObject& b = world().CreateGameObject("Boss");
    b.SetTag("BOSS");
    b.transform().SetPosition({1, 0, 4});
    bossStats = &b.AddComponent<BossStats>();
    bossStats->_maxHP = 100.0f;  // a boss without hit points is dead at its first frame
    gameManager->_boss = b;
    gameManager->BOSS = true;
  }
  // Dereferences the Ref, so it is for use while the boss exists.
  GameObject& boss() { return *gameManager->_boss; }

  GameManager* gameManager = nullptr;
  BossStats* bossStats = nullptr;
};

TEST_F(CrowdBossStageTest, EachMemberRunsToItsOwnSpotBeforeTheBossAndStands) {
  std::vector<Ref<CrowdMember>> allies;
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    CrowdMember& ally = Spawn("Runner", {x, 0, -3});
    ally.Speed = 1.0f;
    allies.emplace_back(ally);
  }
  // The longest way is from x = -1 to a spot at most 1.5, that is 2.5 across and 6.5 ahead, about
  // 7 m. At a speed of 1 that takes 7 s, which leaves two for standing.
  Run(9.0f);
  std::set<float> spots;
  for (const auto& a : allies) {
    EXPECT_GE(a->randomRun, -0.5f);
    EXPECT_LE(a->randomRun, 0.5f);
    // The spot is the boss's position (1, 4) shifted sideways by the member's own random offset
    // and 0.5 towards the crowd, hence z = 3.5.
    EXPECT_FLOAT_EQ(a->target.x, 1.0f + a->randomRun);
    EXPECT_FLOAT_EQ(a->target.z, 3.5f);
    EXPECT_LE(Vector3::Distance(a->transform().position(), a->target), 0.2f);
    EXPECT_EQ(Movement(*a), 0.0f);
    spots.insert(a->target.x);
  }
  EXPECT_EQ(spots.size(), allies.size());
}

TEST_F(CrowdBossStageTest, AMissingOrInactiveBossLeavesTheMemberStanding) {
  CrowdMember& ally = Spawn("Runner", {0, 0, -3});
  ally.Speed = 1.0f;
  boss().SetActive(false);
  Run(1.0f);
  EXPECT_NEAR(ally.transform().position().z, -3.0f, 1e-3f);
  // The inactive and the destroyed boss are different cases: the first Ref still points to an
  // object, the second does not. The member must stand still in both.
  world().Destroy(boss());
  Run(1.0f);
  EXPECT_NEAR(ally.transform().position().z, -3.0f, 1e-3f);
}

TEST_F(CrowdBossStageTest, TheBossesDeathIsReportedOncePerMember) {
  CrowdMember& ally = Spawn("Runner", {0, 0, -3});
  Run(0.1f);
  EXPECT_FALSE(gameManager->BossSceneClear);
  bossStats->isDead = true;
  Run(kStep);
  EXPECT_TRUE(gameManager->BossSceneClear);
  EXPECT_TRUE(ally.ended);
  // Lowering the flag by hand reveals a second report. The boss is still dead, so the condition
  // for one holds in each of the following frames.
  gameManager->BossSceneClear = false;
  Run(0.5f);
  EXPECT_FALSE(gameManager->BossSceneClear) << "this member has reported already";
}

// ---- attacks ---------------------------------------------------------------------------------

class CrowdAttackTest : public CrowdBossStageTest {
 protected:
  void SetUp() override {
    CrowdBossStageTest::SetUp();
    // With the trigger 1 m deep around z = 0.5, its near face lies at the member's position, so
    // the member reaches into it without walking.
    boss().transform().SetPosition({0, 0, 0.5f});
    auto& reach = boss().AddComponent<BoxCollider>();
    reach.SetIsTrigger(true);
    reach.SetSize({1.0f, 1.0f, 1.0f});
    gameManager->BOSS = false;  // standing still keeps the member inside the trigger
    PlayStageOfKind(Stage::Kind::freeze);
  }
};

TEST_F(CrowdAttackTest, AttacksOnePaceAtATimeAndNeverWhenDead) {
  CrowdMember& ally = Spawn("Runner", {0, 0, 0});
  const Sequences& sequences = world().Service<Sequences>();
  std::size_t most = 0;
  int starts = 0;
  bool was = false;
  for (int i = 0; i < 175; ++i) {  // 3.5 s with one second per attack
    world().Frame(kStep);
    most = std::max(most, sequences.ActiveCount());
    // Counts rising edges, so the flag has to drop between two attacks to be counted again. Starts
    // near 0, 1, 2 and 3 s give the four expected in 3.5 s.
    if (ally.isAttacking && !was) ++starts;
    was = ally.isAttacking;
  }
  EXPECT_EQ(most, 1u);
  EXPECT_EQ(starts, 4);
  EXPECT_EQ(ally.Boss.Get(), &boss());

  ally.npcStats->dead = true;
  // Longer than one attack, so the one under way can finish, while a new one would still be caught
  // running.
  Run(1.5f);
  EXPECT_FALSE(ally.isAttacking);
  EXPECT_EQ(sequences.ActiveCount(), 0u);
}

TEST_F(CrowdAttackTest, TheAttackClipsHitWithEitherBlowSoundAndRestartTheEffect) {
  GameObject& holder = world().CreateGameObject("SoundManager");
  auto& player = holder.AddComponent<AudioSource>();
  auto& sounds = holder.AddComponent<SoundManager>();
  sounds._clipArr = test::EffectClips();
  sounds._effectSound = player;
  RecordingAudioBackend& played = *world().Service<Audio>().recording();

  CrowdMember& ally = Spawn("Runner", {0, 0, 0});
  Run(5.0f);
  std::set<std::string> clips;
  for (const auto& p : played.played()) clips.insert(p.clip);
  EXPECT_GE(played.played().size(), 4u) << "one hit per attack clip";
  // Either sound may be picked for a hit, so the test accepts both and does not insist that both
  // occur.
  for (const std::string& clip : clips)
    EXPECT_TRUE(clip == test::EffectClip(SoundEffect::HitA) || clip == test::EffectClip(SoundEffect::HitB)) << clip;
  EXPECT_TRUE(ally.transform().GetChild(3)->gameObject().activeSelf());
}

}  // namespace
}  // namespace sk
