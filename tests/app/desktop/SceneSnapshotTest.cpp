/*
 * Checks that the picture data gathered from a running game matches the game's own objects. The
 * fixture loads the shipped game and lets it run; a test then changes something in the world, has
 * CollectScene fill a SceneSnapshot, and compares the shapes, colours and positions in it with the
 * components they stand for. The snapshot is taken at the moment of the call, so changes and
 * frames have to come before it. Two tests need no snapshot: one reads the templates' colours, the
 * other maps state names to poses.
 */
#include <gtest/gtest.h>

#include "../../stage/GameTestWorld.h"
#include "app/desktop/CrowdPose.h"
#include "app/desktop/SceneSnapshot.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "hole/FallCatcher.h"
#include "hole/GoldPiece.h"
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a world
    // that did not load.
    ASSERT_TRUE(game.LoadShippedGame());
    // Half a second of game time passes before a test looks at the world.
    for (int i = 0; i < 30; ++i) game.world().Frame(1.0f / 60.0f);
  }
  // Whether some cube of the snapshot sits at `centre` (its model's translation).
  static bool CubeAt(const SceneSnapshot& shot, Vector3 centre) {
    // The small tolerance absorbs rounding, as the two positions are reached by different
    // calculations.
    for (const desktop::ShapeInstance& cube : shot.Of(Shape::Cube))
      if (Vector3::Distance(cube.model.Translation(), centre) < 1e-3f) return true;
    return false;
  }
  // GoogleTest builds a new fixture for each test, so a ragdoll or a boss phase in one does not
  // carry over to the next.
  test::GameTestWorld game;
};

TEST_F(SceneSnapshotTest, GroundIsTheCutMeshAndThePitMatchesItsOpening) {
  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 0.0f, shot);
  ASSERT_TRUE(shot.hasView);
  ASSERT_TRUE(GroundCutter::instance);
  // Compared with the collider's mesh, so the ground that is drawn is the same cut ground that
  // physics uses.
  EXPECT_EQ(shot.ground, GroundCutter::instance->GenaratedMeshColider->sharedMesh());
  ASSERT_TRUE(shot.hasHole);
  // The hole's x scale is taken as the opening's diameter: a scale of 2 expects a radius of 1,
  // give or take 0.2.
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
  // One second for the bones to fall; the snapshot has to come after it to show where they ended
  // up.
  for (int i = 0; i < 60; ++i) game.world().Frame(1.0f / 60.0f);

  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 1.0f, shot);
  int boxes = 0;
  // Only direct children are visited, and those without a box collider are passed over.
  for (const Transform* bone : member.transform().children()) {
    const auto* box = bone->gameObject().GetComponent<BoxCollider>();
    if (!box) continue;
    ++boxes;
    // The collider's centre is in the bone's own space, so it is brought into world space before
    // it is compared with a drawn cube.
    const Vector3 centre = bone->TransformPoint(box->center);
    EXPECT_TRUE(CubeAt(shot, centre)) << bone->gameObject().name() << " is not drawn at its body";
  }
  // Without this, a member with no boxes would pass with nothing compared.
  EXPECT_GT(boxes, 0);
}

// How many shapes of the snapshot are drawn in `color`.
int ShapesIn(const SceneSnapshot& shot, Color color) {
  int n = 0;
  // Goes through each kind of shape up to kCount, adding 1 where the colour matches, so a caller
  // need not know which shape a thing is drawn with.
  for (int shape = 0; shape < static_cast<int>(Shape::kCount); ++shape)
    for (const desktop::ShapeInstance& drawn : shot.Of(static_cast<Shape>(shape))) n += drawn.color == color;
  return n;
}

// Every colour the picture gives the game's things is a field of their content: dye one, and it
// is drawn in the dye.
TEST_F(SceneSnapshotTest, EachThingIsDrawnInTheColoursItsContentGives) {
  std::vector<CrowdMember*> members = game.world().FindObjectsOfType<CrowdMember>();
  ASSERT_FALSE(members.empty());
  CrowdMember& member = *members.front();
  // The bonus maps, placed beside the crowd phase as a freeze or money stage places them.
  World& world = game.world();
  const GameObject* freezeMap = world.FindTemplate("FreezeMap");
  const GameObject* moneyMap = world.FindTemplate("MoneyMap");
  ASSERT_TRUE(freezeMap && moneyMap);
  GameObject& freeze = world.Instantiate(*freezeMap);
  GameObject& money = world.Instantiate(*moneyMap);
  world.Frame(1.0f / 60.0f);
  PieceFallCatcher* piece = freeze.GetComponentInChildren<PieceFallCatcher>();
  GoldPiece* gold = money.GetComponentInChildren<GoldPiece>();
  ASSERT_TRUE(piece && gold);

  struct Case {
    const char* what;
    Color* paint;
  };
  // These point into live components. No frame runs in the loop below, so the objects are not
  // disturbed between dyeing and collecting.
  const Case cases[] = {
      {"a member's shirt", &member.shirt}, {"a member's skin", &member.skin}, {"a member's trousers", &member.trousers},
      {"a bonus piece", &piece->color},    {"a gold piece", &gold->color},
  };
  const Color dye{0.1f, 0.9f, 0.2f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back at the end of the row; otherwise a dyed shirt would still be counted when the
    // skin's turn comes, and that row would pass without its own colour being drawn.
    const Color authored = *c.paint;
    *c.paint = dye;
    SceneSnapshot shot;
    desktop::CollectScene(world, 0.0f, shot);
    EXPECT_GT(ShapesIn(shot, dye), 0) << "not drawn in its content's colour";
    *c.paint = authored;
  }
}

// Nothing the game draws of its own is left to the renderer's unpainted white: each template
// that carries a look says it.
TEST_F(SceneSnapshotTest, TheShippedTemplatesPaintWhatTheyDraw) {
  // Counts the colours checked, not those that passed, so the last line fails only if no template
  // carried any of these components.
  int painted = 0;
  const auto check = [&](const GameObject& object, Color color, const char* what) {
    EXPECT_NE(color, Color::White()) << object.name() << ": " << what;
    ++painted;
  };
  for (const GameObject* root : game.world().Templates()) {
    for (const CrowdMember* member : root->GetComponentsInChildren<CrowdMember>(true)) {
      // The shirt is not checked here, so a template with a white shirt passes.
      check(member->gameObject(), member->skin, "skin");
      check(member->gameObject(), member->trousers, "trousers");
    }
    for (const BossStats* boss : root->GetComponentsInChildren<BossStats>(true)) {
      check(boss->gameObject(), boss->skin, "skin");
      check(boss->gameObject(), boss->cloth, "cloth");
    }
    for (const PieceFallCatcher* piece : root->GetComponentsInChildren<PieceFallCatcher>(true))
      check(piece->gameObject(), piece->color, "colour");
    for (const GoldPiece* gold : root->GetComponentsInChildren<GoldPiece>(true))
      check(gold->gameObject(), gold->color, "colour");
  }
  EXPECT_GT(painted, 0) << "the templates were looked at";
}

TEST_F(SceneSnapshotTest, ALivingBossIsDrawnAsItsFigureNotItsCapsule) {
  ASSERT_TRUE(GameManager::instance);
  GameManager::instance->BossScene();
  // Two seconds for the boss phase to get going before the boss is looked up by its tag.
  for (int i = 0; i < 120; ++i) game.world().Frame(1.0f / 60.0f);
  const GameObject* boss = game.world().FindWithTag("BOSS");
  ASSERT_TRUE(boss);
  SceneSnapshot shot;
  desktop::CollectScene(game.world(), 2.0f, shot);
  // The figure's parts stand within its height of its feet; crowd members are a tenth of it.
  const Vector3 feet = boss->transform().position();
  // The y scale serves as the figure's height, which makes the limits below grow with the boss.
  const float height = boss->transform().lossyScale().y;
  int parts = 0;
  for (const desktop::ShapeInstance& cube : shot.Of(Shape::Cube)) {
    const Vector3 at = cube.model.Translation();
    // Putting the feet's y into the first point leaves only the sideways distance. For a height of
    // 10, a cube counts when it is less than 6 away sideways and between 0 and 10 above the feet.
    if (Vector3::Distance({at.x, feet.y, at.z}, feet) < 0.6f * height && at.y > feet.y && at.y < feet.y + height)
      ++parts;
  }
  // Two legs, belly, chest, head and two arms make 7, which the colour counts below split into 4
  // of skin and 3 of cloth. Those two counts cover the whole snapshot, not just the space around
  // the boss.
  EXPECT_GE(parts, 7) << "legs, belly, chest, head and arms";
  const BossStats* stats = boss->GetComponent<BossStats>();
  ASSERT_TRUE(stats);
  EXPECT_GE(ShapesIn(shot, stats->skin), 4) << "chest, head and arms in the boss's skin";
  EXPECT_GE(ShapesIn(shot, stats->cloth), 3) << "legs and belly in its cloth";
  const auto* capsule = boss->GetComponent<CapsuleCollider>();
  ASSERT_TRUE(capsule);
  const Vector3 body = boss->transform().TransformPoint(capsule->center);
  // Other capsules may be drawn; only one centred on the boss's own collider fails.
  for (const desktop::ShapeInstance& drawn : shot.Of(Shape::Capsule))
    EXPECT_GT(Vector3::Distance(drawn.model.Translation(), body), 1e-2f) << "the movement capsule is drawn";
}

// Needs no world, so it does without the fixture. Numbered states share a pose, as Attack1 and
// Attack3 do, while an empty or unknown name falls back to Rest.
TEST(CrowdPose, StateNamesPickTheirPose) {
  const std::pair<const char*, desktop::PoseKind> cases[] = {
      {"Walk", desktop::PoseKind::Walk},         {"Idle", desktop::PoseKind::Idle},
      {"Attack1", desktop::PoseKind::Attack},    {"Attack3", desktop::PoseKind::Attack},
      {"Floating", desktop::PoseKind::Floating}, {"Landing", desktop::PoseKind::Landing},
      {"FaceDown", desktop::PoseKind::FaceDown}, {"Dead1", desktop::PoseKind::Dead},
      {"Dancing", desktop::PoseKind::Dance},     {"", desktop::PoseKind::Rest},
      {"Swim", desktop::PoseKind::Rest},
  };
  for (const auto& [state, kind] : cases) EXPECT_EQ(desktop::PoseFromState(state), kind) << state;
}

}  // namespace
