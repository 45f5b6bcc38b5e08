/*
 * Loads the shipped game and compares its crowd and boss templates with what the game code takes
 * for granted: child order, tags, layers, bodies, joints and animator states. Most checks read the
 * templates straight from TemplateRegistry; the rotation locks and the animator are checked on
 * instantiated copies, so playing states leaves the template alone. ASSERT is used where later
 * lines would dereference or index the result, and EXPECT where the loop can go on to report more.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../stage/GameTestWorld.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "crowd/MemberStats.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

// The shipped crowd and boss templates have the shape that the spawner, the swallow checks and
// the boss stage rely on.
class CrowdTemplates : public ::testing::Test {
 protected:
  // A failed load is fatal here, which skips the test body, so the bodies can use
  // TemplateRegistry::instance without checking it.
  void SetUp() override { ASSERT_TRUE(game.LoadShippedGame()); }
  test::GameTestWorld game;
};

TEST_F(CrowdTemplates, CrowdMembersCarryTheirBehaviourAndFourMarkersInOrder) {
  const auto& npc = TemplateRegistry::instance->NPC;
  ASSERT_GE(npc.size(), 4u);
  std::set<std::string> names;
  for (const Ref<GameObject>& ref : npc) {
    ASSERT_TRUE(ref);
    const GameObject& member = *ref;
    SCOPED_TRACE(member.name());
    // insert reports false in `second` when the name is already there, so a duplicate fails at the
    // template that repeats it.
    EXPECT_TRUE(names.insert(member.name()).second) << "names identify swallowed members";
    EXPECT_EQ(member.tag(), "Player");
    const CrowdMember* running = member.GetComponent<CrowdMember>();
    ASSERT_NE(running, nullptr);
    EXPECT_GT(running->Speed, 0.0f);
    const MemberStats* stats = member.GetComponent<MemberStats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_GT(stats->dmg, 0);
    EXPECT_GT(stats->hp, 0);

    // The order is part of the contract, because code reaches these children by index: 0 is the
    // body that the view test hides, 1 the fall marker. A new child must go after them.
    const char* children[] = {"Body", "FallMarker", "ReleaseMarker", "HitEffect"};
    ASSERT_GE(member.transform().childCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const GameObject& child = member.transform().GetChild(i)->gameObject();
      EXPECT_EQ(child.name(), children[i]);
      // Just the body starts active; the three markers wait until something switches them on.
      EXPECT_EQ(child.activeSelf(), i == 0) << child.name();
    }
  }
}

// What the ragdoll switch and the ground check rely on: a standing body on the root, limp
// bones that only a ragdoll wakes, joints that hold the bones to the hips.
TEST_F(CrowdTemplates, CrowdMembersAreStandingBodiesOverLimpBones) {
  for (const Ref<GameObject>& ref : TemplateRegistry::instance->NPC) {
    const GameObject& member = *ref;
    SCOPED_TRACE(member.name());
    EXPECT_EQ(member.layer(), 10);
    const Rigidbody* body = member.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    const Rigidbody& spawned = *game.world().Instantiate(member).GetComponent<Rigidbody>();
    // The mask is compared as a whole, so all the rotation bits must be set, while other
    // constraints may be present as well. A missing bit would let the standing body tip over.
    EXPECT_EQ(spawned.constraints & FreezeRotation, static_cast<std::uint32_t>(FreezeRotation));
    const CrowdMember& running = *member.GetComponent<CrowdMember>();
    ASSERT_TRUE(running.npcCollider);
    EXPECT_EQ(&running.npcCollider->gameObject(), &member);
    EXPECT_FALSE(running.npcCollider->isTrigger);
    EXPECT_TRUE(running.npcCollider->enabled());
    EXPECT_EQ(member.GetComponent<Collider>(), running.npcCollider.Get()) << "the view test uses the first";
    ASSERT_TRUE(running.AtkRange);
    EXPECT_TRUE(running.AtkRange->isTrigger);
    // A layer mask, not a layer number: bit 9 alone, 512, stands for the ground layer.
    EXPECT_EQ(running.GroundLayers, 1 << 9);
    EXPECT_GT(running.respawn, 0.0f);
    EXPECT_NE(member.GetComponent<Animator>(), nullptr);

    std::map<std::string, const GameObject*> bones;
    // Bones follow the four fixed children, so every child from index 4 on is held to the rules
    // for bones.
    for (int i = 4; i < member.transform().childCount(); ++i) {
      const GameObject& bone = member.transform().GetChild(i)->gameObject();
      bones[bone.name()] = &bone;
      EXPECT_EQ(bone.tag(), "NPC") << bone.name();
      EXPECT_EQ(bone.layer(), 10) << bone.name();
      const Rigidbody* boneBody = bone.GetComponent<Rigidbody>();
      ASSERT_NE(boneBody, nullptr) << bone.name();
      // Kinematic bodies and disabled colliders keep the bones from disturbing the standing member
      // until the ragdoll switch frees them.
      EXPECT_TRUE(boneBody->isKinematic()) << bone.name();
      const auto colliders = bone.GetComponents<Collider>();
      ASSERT_EQ(colliders.size(), 1u) << bone.name();
      EXPECT_FALSE(colliders[0]->enabled()) << bone.name();
      EXPECT_FALSE(colliders[0]->isTrigger) << bone.name();
    }
    // Each parent is listed before the bones that hang from it. It has therefore passed the count
    // check by the time bones[parent] looks it up; operator[] would otherwise insert a null
    // pointer.
    const std::pair<const char*, const char*> joints[] = {
        {"Hips", nullptr}, {"Spine", "Hips"}, {"Head", "Spine"}, {"LeftLeg", "Hips"}, {"RightLeg", "Hips"}};
    for (const auto& [bone, parent] : joints) {
      ASSERT_TRUE(bones.count(bone)) << bone;
      const CharacterJoint* joint = bones[bone]->GetComponent<CharacterJoint>();
      if (!parent) {
        EXPECT_EQ(joint, nullptr) << bone;
        continue;
      }
      ASSERT_NE(joint, nullptr) << bone;
      ASSERT_TRUE(joint->connectedBody) << bone;
      EXPECT_EQ(&joint->connectedBody->gameObject(), bones[parent]) << bone;
    }
  }
}

// Every state the behaviour and the clip events ask for exists.
TEST_F(CrowdTemplates, CrowdAnimatorsKnowEveryStateTheGameAsksFor) {
  const char* states[] = {"Idle",    "Walk",    "Floating", "Landing", "FaceDown",
                          "Attack1", "Attack2", "Attack3",  "Dead1",   "Dancing"};
  for (const Ref<GameObject>& ref : TemplateRegistry::instance->NPC) {
    SCOPED_TRACE(ref->name());
    GameObject& copy = game.world().Instantiate(*ref);
    Animator& animator = *copy.GetComponent<Animator>();
    // Capturing starts after the copy is made, so just the errors logged by Play and SetFloat
    // count.
    LogCapture log;
    for (const char* state : states) {
      // The state is checked without running a frame, so Play has to take effect at once.
      animator.Play(state);
      EXPECT_TRUE(animator.IsCurrentState(state)) << state;
    }
    animator.SetFloat(CrowdMember::MovementID, 1.0f);
    EXPECT_TRUE(log.Errors().empty());
  }
}

TEST_F(CrowdTemplates, BossesCarryTheirStatsAndTheirOwnSpawnPoints) {
  const auto& bosses = TemplateRegistry::instance->Enemy;
  ASSERT_GE(bosses.size(), 3u);
  std::set<std::pair<float, float>> spots;
  for (const Ref<GameObject>& ref : bosses) {
    ASSERT_TRUE(ref);
    SCOPED_TRACE(ref->name());
    EXPECT_EQ(ref->tag(), "BOSS");
    EXPECT_NE(ref->GetComponent<BossStats>(), nullptr);
    EXPECT_GE(ref->transform().childCount(), 3) << "child 2 is the body that hides when the boss vanishes";
    const Vector3 p = ref->transform().position();
    // Just x and z are compared, and exactly: two bosses at (0, 6) with different heights would
    // count as sharing a spot.
    EXPECT_TRUE(spots.insert({p.x, p.z}).second);
  }
}

}  // namespace
}  // namespace sk
