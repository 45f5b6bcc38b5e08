#include <gtest/gtest.h>

#include "HoleFixture.h"

namespace sk {
namespace {

using testing::HoleFixture;

// The area of the cut ground's mesh, on the x–z plane.
float CutArea(const Mesh& mesh) {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector3& a = mesh.vertices[mesh.indices[i]];
    const Vector3& b = mesh.vertices[mesh.indices[i + 1]];
    const Vector3& c = mesh.vertices[mesh.indices[i + 2]];
    area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2.0f;
  }
  return area;
}

// Twice the signed area of a triangle on the x–z plane: positive where it turns
// counter-clockwise seen from above (x right, z up the page).
float TurnSeenFromAbove(const Mesh& mesh, std::size_t first) {
  const Vector3& a = mesh.vertices[mesh.indices[first]];
  const Vector3& b = mesh.vertices[mesh.indices[first + 1]];
  const Vector3& c = mesh.vertices[mesh.indices[first + 2]];
  return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
}

// The window lights a ground by the way it faces: the authored ground the match opens on and
// the cut ground that replaces it in the first physics step must face up alike, or the first
// frame is drawn from below, dark.
TEST(GroundCutter, TheCutAndTheAuthoredGroundFaceTheSameWay) {
  HoleFixture f;
  f.Steps(2);
  ASSERT_TRUE(f.modifier->GenaratedMesh);
  const struct {
    const char* name;
    MeshPtr mesh;
  } grounds[] = {{"cut", f.modifier->GenaratedMesh},
                 {"authored grid", MakeGridMesh(20.0f, 40.0f, 10.0f)},
                 {"one-cell grid", MakeGridMesh(20.0f, 20.0f, 20.0f)}};
  for (const auto& ground : grounds) {
    SCOPED_TRACE(ground.name);
    ASSERT_FALSE(ground.mesh->indices.empty());
    for (std::size_t i = 0; i + 2 < ground.mesh->indices.size(); i += 3)
      ASSERT_GT(TurnSeenFromAbove(*ground.mesh, i), 0.0f) << "triangle " << i / 3;
  }
}

// A first frame at 60 Hz runs no physics step; the opening must be cut all the same.
TEST(GroundCutter, TheOpeningIsCutBeforeTheFirstFrameIsDrawn) {
  HoleFixture f;
  f.world.Frame(1.0f / 60.0f);
  ASSERT_TRUE(f.modifier->GenaratedMesh);
  EXPECT_EQ(f.cut->sharedMesh(), f.modifier->GenaratedMesh);
  EXPECT_NEAR(CutArea(*f.modifier->GenaratedMesh), 20.0f * 40.0f - 3.14159f * 0.25f, 0.05f)
      << "the ground minus the opening";
  const int first = f.modifier->RebuildCount();
  f.Steps(2);
  EXPECT_EQ(f.modifier->RebuildCount(), first) << "the first steps find the cut in place";
}

TEST(GroundCutter, CutFollowsTheHoleAndGrowsWithIt) {
  HoleFixture f;
  f.Steps(2);
  const int afterStart = f.modifier->RebuildCount();
  ASSERT_GE(afterStart, 1) << "the first step builds the cut";
  ASSERT_TRUE(f.modifier->GenaratedMesh);
  const float fullArea = 20.0f * 40.0f;
  // 48-gon of radius 1 × initialScale 0.5.
  const float opening = 0.5f * 48 * 0.25f * std::sin(2 * 3.14159265f / 48);
  EXPECT_NEAR(CutArea(*f.modifier->GenaratedMesh), fullArea - opening, 0.01f);

  f.Steps(20);
  EXPECT_EQ(f.modifier->RebuildCount(), afterStart) << "a hole that does not move triggers no rebuild";

  std::weak_ptr<const Mesh> previous = f.modifier->GenaratedMesh;
  f.body->SetVelocity({2, 0, 0});
  f.Steps(10);
  EXPECT_GT(f.modifier->RebuildCount(), afterStart + 5);
  EXPECT_TRUE(previous.expired()) << "exactly one generated mesh exists: the old one is gone";
  const std::vector<Vector2> path = f.modifier->_2DGround->GetPath(1);
  float cx = 0;
  for (const Vector2& v : path) cx += v.x / static_cast<float>(path.size());
  EXPECT_NEAR(cx, f.hole->transform().position().x, 0.05f) << "the opening is where the hole is";

  f.body->SetVelocity({0, 0, 0});
  f.Steps(2);
  const int still = f.modifier->RebuildCount();
  f.hole->transform().SetLocalScale({2, 2, 2});
  f.Steps(1);
  EXPECT_EQ(f.modifier->RebuildCount(), still + 1) << "growing without moving rebuilds";
  EXPECT_NEAR(CutArea(*f.modifier->GenaratedMesh), fullArea - 4 * opening, 0.02f);
}

// The pilots aim with it and the crowd's catchment check is sized by it.
TEST(GroundCutter, TheOpeningsRadiusIsTheOutlineScaledAsTheCutScalesIt) {
  const struct {
    float scale, initialScale, radius;
  } cases[] = {{1.0f, 0.5f, 0.5f}, {2.0f, 0.5f, 1.0f}, {3.0f, 0.25f, 0.75f}};
  for (const auto& c : cases) {
    HoleFixture f;
    f.hole->transform().SetLocalScale({c.scale, c.scale, c.scale});
    f.modifier->initialScale = c.initialScale;
    EXPECT_NEAR(f.modifier->OpeningRadius(), c.radius, 1e-5f) << "scale " << c.scale;
  }
}

TEST(GroundCutter, WhatFallsIntoTheOpeningIsSwallowedOnce) {
  HoleFixture f;
  const GameObject& runner = f.MemberTemplate("Runner", 2.0f, 3);
  f.ui->_upgradePower = 1.5f;
  f.Steps(2);
  Ref<GameObject> member = f.Spawn(runner, {0, 0.05f, -10 + 0.0f});
  member->transform().SetPosition(f.hole->transform().position() + Vector3{0, 0.05f, 0});
  f.Steps(150);
  EXPECT_FALSE(member) << "swallowed and destroyed";
  ASSERT_EQ(f.game->_eatenNPC.size(), 1u);
  EXPECT_EQ(f.game->_eatenNPC[0].Get(), &runner);
  EXPECT_FLOAT_EQ(f.stats->currentExp, 3.0f) << "exp 2 × power 1.5";
  EXPECT_FLOAT_EQ(f.ui->eatenProcessBar, 3.0f);
}

TEST(GroundCutter, SolidGroundHoldsWhatStaysOutsideTheCatchment) {
  HoleFixture f;
  const GameObject& runner = f.MemberTemplate("Runner", 1.0f, 1);
  Ref<GameObject> member = f.Spawn(runner, {3, 0.0f, 0});
  // The hole wanders near the member for a long time, rebuilding the cut all along.
  for (int i = 0; i < 3000; ++i) {
    const float t = static_cast<float>(i) * 0.02f;
    f.body->SetVelocity({std::sin(t) * 1.0f, 0, std::cos(t * 0.7f) * 1.0f});
    f.world.Frame(0.02f);
    ASSERT_TRUE(member);
    ASSERT_GT(member->transform().position().y, -0.05f) << "step " << i;
  }
  EXPECT_TRUE(f.game->_eatenNPC.empty());
}

TEST(GroundCutter, BossPartsSwitchGroundsInTheCatchmentAndBackOutside) {
  HoleFixture f;
  f.Steps(2);
  GameObject& part = f.world.CreateGameObject("BossFoot");
  part.SetTag("BOSS");
  part.transform().SetPosition(f.hole->transform().position() + Vector3{0.55f, 0.1f, 0});  // on the rim
  auto& box = part.AddComponent<BoxCollider>();
  box.size = {0.1f, 0.1f, 0.1f};
  part.AddComponent<Rigidbody>().SetIsKinematic(true);
  f.Steps(3);
  EXPECT_TRUE(f.physics.IsIgnoring(box, *f.solid));
  EXPECT_FALSE(f.physics.IsIgnoring(box, *f.cut));
  part.transform().SetPosition({5, 0.1f, 5});
  f.Steps(3);
  EXPECT_FALSE(f.physics.IsIgnoring(box, *f.solid)) << "outside again: back on the solid ground";
  EXPECT_TRUE(f.physics.IsIgnoring(box, *f.cut));
  EXPECT_TRUE(f.game->_eatenNPC.empty());
}

TEST(GroundCutter, GoldSwitchesGroundsAndFallsButIsNotCounted) {
  HoleFixture f;
  f.Steps(2);
  GameObject& gold = f.world.CreateGameObject("Coin");
  gold.SetTag("GOLD");
  gold.transform().SetPosition(f.hole->transform().position() + Vector3{0, 0.1f, 0});
  gold.AddComponent<SphereCollider>().radius = 0.08f;
  gold.AddComponent<Rigidbody>();
  f.Steps(100);
  EXPECT_LT(gold.transform().position().y, -1.0f) << "fell through the opening";
  EXPECT_TRUE(f.game->_eatenNPC.empty());
  EXPECT_FLOAT_EQ(f.stats->currentExp, 0.0f);
}

}  // namespace
}  // namespace sk
