#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlatTestMeshes.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/FlatGroundContact.h"

namespace sk {
namespace {

// Squares of `size` metres on y = 0 with their own vertices, and an optional opening.
MeshPtr Squares(float size, float openingHalf) {
  if (openingHalf > 0) return test::FlatGround(size, openingHalf);
  auto mesh = std::make_shared<Mesh>();
  const float h = size / 2;
  test::AddQuad(*mesh, -h, -h, 0, h);  // two halves that meet along x = 0, each with vertices of its own
  test::AddQuad(*mesh, 0, -h, h, h);
  return mesh;
}

TEST(FlatMesh, FindsTheBorderEdgesByPosition) {
  Mesh square;
  square.vertices = {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
  square.indices = {0, 1, 2, 0, 2, 3};
  Mesh tee = square;  // a third triangle on the right edge, split in the middle: a T
  tee.vertices.insert(tee.vertices.end(), {{1, 1, 0.5f}, {2, 1, 0.5f}});
  tee.indices.insert(tee.indices.end(), {3, 4, 5});
  Mesh slope = square;
  slope.vertices[2].y = 1.5f;
  struct Case {
    const char* label;
    const Mesh* mesh;
    std::vector<std::uint8_t> borders;  // per triangle; empty: not flat
  };
  const Case cases[] = {
      // Triangle 0 (0, 1, 2): edges 0-1 and 1-2 outside, the diagonal 2-0 shared.
      {"square", &square, {0b011, 0b110}},
      {"T-junction counts as border", &tee, {0b011, 0b110, 0b111}},
      {"not flat", &slope, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto flat = FlatMesh::Analyse(*c.mesh);
    ASSERT_EQ(flat != nullptr, !c.borders.empty());
    if (!flat) continue;
    EXPECT_EQ(flat->height(), 1.0f);
    for (std::size_t t = 0; t < c.borders.size(); ++t)
      EXPECT_EQ(flat->BorderEdges(static_cast<int>(t)), c.borders[t]) << t;
  }
}

// Upright crowd-sized capsules on flat ground: they stand where the ground is and fall where it
// is not, across inner edges, past the border and into an opening; on a mesh and on a box, with
// the ground made before or after the member (Bullet pairs them in either order).
TEST(FlatGroundContact, CapsulesStandOnTheGroundAndFallOffIt) {
  enum class Ground { Mesh, MeshWithOpening, Box };
  struct Case {
    const char* label;
    Ground ground;
    Vector3 start;
    Vector3 velocity;  // kept up while it stands
    bool stands;
  };
  const Case cases[] = {
      {"inside", Ground::Mesh, {-3, 0.02f, 2}, {0, 0, 0}, true},
      {"walking across the seam of two squares and a diagonal", Ground::Mesh, {-1, 0.0f, -1}, {1, 0, 1}, true},
      {"walking off the border", Ground::Mesh, {9.5f, 0.0f, 0}, {1, 0, 0}, false},
      {"beside the opening", Ground::MeshWithOpening, {1.2f, 0.02f, 0}, {0, 0, 0}, true},
      {"over the opening", Ground::MeshWithOpening, {0.3f, 0.02f, 0.3f}, {0, 0, 0}, false},
      {"walking into the opening", Ground::MeshWithOpening, {2.0f, 0.0f, 0}, {-1, 0, 0}, false},
      {"on a box", Ground::Box, {-3, 0.02f, 2}, {0, 0, 0}, true},
      {"walking over a box", Ground::Box, {-1, 0.0f, -1}, {1, 0, 1}, true},
      {"walking off a box", Ground::Box, {9.5f, 0.0f, 0}, {1, 0, 0}, false},
  };
  for (const Case& c : cases)
    for (const bool groundFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (groundFirst ? ", ground first" : ", member first"));
      World world;
      auto makeGround = [&] {
        GameObject& ground = world.CreateGameObject("Ground");
        if (c.ground == Ground::Box) {
          auto& box = ground.AddComponent<BoxCollider>();
          box.SetSize({20, 1, 20});
          box.center = {0, -0.5f, 0};
        } else {
          ground.AddComponent<MeshCollider>().SetSharedMesh(Squares(20, c.ground == Ground::Mesh ? 0 : 1));
        }
      };
      if (groundFirst) makeGround();
      GameObject& member = world.CreateGameObject("Member");
      member.transform().SetPosition(c.start);
      auto& body = member.AddComponent<Rigidbody>();
      body.constraints = FreezeRotation;
      auto& capsule = member.AddComponent<CapsuleCollider>();
      capsule.radius = 0.075f;
      capsule.height = 0.3f;
      capsule.center = {0, 0.15f, 0};
      if (!groundFirst) makeGround();
      float lowest = 1.0f, highest = -1.0f;
      for (int frame = 0; frame < 150; ++frame) {
        const float y = member.transform().position().y;
        if (y > -0.05f) body.SetVelocity({c.velocity.x, body.velocity().y, c.velocity.z});
        world.Frame(0.02f);
        if (frame >= 25) {
          lowest = std::min(lowest, member.transform().position().y);
          highest = std::max(highest, member.transform().position().y);
        }
      }
      if (c.stands) {
        EXPECT_NEAR(lowest, 0.0f, 0.01f);
        EXPECT_NEAR(highest, 0.0f, 0.01f);
      } else {
        EXPECT_LT(lowest, -1.0f);
      }
    }
}

}  // namespace
}  // namespace sk
