#include <gtest/gtest.h>

#include "../../stage/GameTestWorld.h"
#include "app/desktop/CrowdPose.h"
#include "app/desktop/SceneSnapshot.h"
#include "crowd/CrowdMember.h"
#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "platform/physics/Colliders.h"
#include "stage/GameManager.h"

namespace {

using namespace sk;
using desktop::SceneSnapshot;
using desktop::Shape;

class SceneSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.LoadShippedGame());
    for (int i = 0; i < 30; ++i) game.world().Frame(1.0f / 60.0f);
  }
  // Whether some cube of the snapshot sits at `centre` (its model's translation).
  static bool CubeAt(const SceneSnapshot& shot, Vector3 centre) {
    for (const desktop::ShapeInstance& cube : shot.Of(Shape::Cube))
      if (Vector3::Distance(cube.model.Translation(), centre) < 1e-3f) return true;
    return false;
  }
  test::GameTestWorld game;
};

TEST_F(SceneSnapshotTest, GroundIsTheCutMeshAndThePitMatchesItsOpening) {
  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 0.0f, shot);
  ASSERT_TRUE(shot.hasView);
  ASSERT_TRUE(GroundCutter::instance);
  EXPECT_EQ(shot.ground, GroundCutter::instance->GenaratedMeshColider->sharedMesh());
  ASSERT_TRUE(shot.hasHole);
  const Transform& hole = HoleStats::instance->transform();
  EXPECT_NEAR(shot.holeCentre.x, hole.position().x, 0.02f);
  EXPECT_NEAR(shot.holeCentre.z, hole.position().z, 0.02f);
  // The pit follows the outline that was cut, which is the hole's opening.
  EXPECT_NEAR(shot.holeRadius, 0.5f * hole.lossyScale().x, 0.1f * hole.lossyScale().x);
  EXPECT_GT(shot.crowdMembers, 0);
}

TEST_F(SceneSnapshotTest, RagdolledMembersAreDrawnWhereTheirBonesFell) {
  std::vector<CrowdMember*> members = game.world().FindObjectsOfType<CrowdMember>();
  ASSERT_FALSE(members.empty());
  CrowdMember& member = *members.front();
  member.ToggleRagDoll(false);
  for (int i = 0; i < 60; ++i) game.world().Frame(1.0f / 60.0f);

  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 1.0f, shot);
  int boxes = 0;
  for (const Transform* bone : member.transform().children()) {
    const auto* box = bone->gameObject().GetComponent<BoxCollider>();
    if (!box) continue;
    ++boxes;
    const Vector3 centre = bone->TransformPoint(box->center);
    EXPECT_TRUE(CubeAt(shot, centre)) << bone->gameObject().name() << " is not drawn at its body";
  }
  EXPECT_GT(boxes, 0);
}

TEST_F(SceneSnapshotTest, AMembersShirtIsTheColourItsContentGives) {
  std::vector<CrowdMember*> members = game.world().FindObjectsOfType<CrowdMember>();
  ASSERT_FALSE(members.empty());
  EXPECT_NE(members.front()->shirt, CrowdMember::kPlainShirt) << "the shipped crowd templates say what they wear";
  const Color dyed{0.1f, 0.9f, 0.2f, 1.0f};
  members.front()->shirt = dyed;

  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 0.0f, shot);
  int dyedShapes = 0;
  for (int shape = 0; shape < static_cast<int>(Shape::kCount); ++shape)
    for (const desktop::ShapeInstance& drawn : shot.Of(static_cast<Shape>(shape))) dyedShapes += drawn.color == dyed;
  EXPECT_GT(dyedShapes, 0) << "the member is not drawn in its shirt";
}

TEST_F(SceneSnapshotTest, ALivingBossIsDrawnAsItsFigureNotItsCapsule) {
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->BossScene();
  for (int i = 0; i < 120; ++i) game.world().Frame(1.0f / 60.0f);
  const GameObject* boss = game.world().FindWithTag("BOSS");
  ASSERT_TRUE(boss);
  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 2.0f, shot);
  // The figure's parts stand within its height of its feet; crowd members are a tenth of it.
  const Vector3 feet = boss->transform().position();
  const float height = boss->transform().lossyScale().y;
  int parts = 0;
  for (const desktop::ShapeInstance& cube : shot.Of(Shape::Cube)) {
    const Vector3 at = cube.model.Translation();
    if (Vector3::Distance({at.x, feet.y, at.z}, feet) < 0.6f * height && at.y > feet.y && at.y < feet.y + height)
      ++parts;
  }
  EXPECT_GE(parts, 7) << "legs, belly, chest, head and arms";
  const auto* capsule = boss->GetComponent<CapsuleCollider>();
  ASSERT_TRUE(capsule);
  const Vector3 body = boss->transform().TransformPoint(capsule->center);
  for (const desktop::ShapeInstance& drawn : shot.Of(Shape::Capsule))
    EXPECT_GT(Vector3::Distance(drawn.model.Translation(), body), 1e-2f) << "the movement capsule is drawn";
}

TEST(CrowdPose, StateNamesPickTheirPose) {
  const std::pair<const char*, desktop::PoseKind> cases[] = {
      {"Walk", desktop::PoseKind::Walk},         {"Idle", desktop::PoseKind::Idle},
      {"Attack1", desktop::PoseKind::Attack},    {"Attack3", desktop::PoseKind::Attack},
      {"Floating", desktop::PoseKind::Floating}, {"Landing", desktop::PoseKind::Landing},
      {"FaceDown", desktop::PoseKind::FaceDown}, {"Dead1", desktop::PoseKind::Dead},
      {"Dance", desktop::PoseKind::Dance},       {"", desktop::PoseKind::Rest},
      {"Swim", desktop::PoseKind::Rest},
  };
  for (const auto& [state, kind] : cases) EXPECT_EQ(desktop::PoseFromState(state), kind) << state;
}

}  // namespace
