#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sk {
namespace {

// Bonus pieces and gold are pulled down ten times harder than gravity; on the flat ground of a
// plane they must rest on it, not sink through.
TEST(PlaneGround, HeavyBodiesPulledDownHardRestOnIt) {
  struct Case {
    const char* shape;
    float size;
  };
  const Case cases[] = {{"box", 0.2f}, {"box", 0.5f}, {"box", 1.0f}, {"sphere", 0.3f}, {"sphere", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.size));
    World world;
    {
      World::ActivationBatch batch(world);
      auto& ground = world.CreateGameObject("Ground").AddComponent<MeshCollider>();
      ground.planeSize = {20.0f, 40.0f};
      ground.planeCell = 10.0f;
    }
    GameObject& piece = world.CreateGameObject("Piece");
    piece.transform().SetPosition({1.3f, c.size / 2 + 0.01f, 2.7f});
    auto& body = piece.AddComponent<Rigidbody>();
    if (std::string(c.shape) == "box")
      piece.AddComponent<BoxCollider>().SetSize({c.size, c.size, c.size});
    else
      piece.AddComponent<SphereCollider>().SetRadius(c.size / 2);
    float lowest = 10.0f;
    for (int step = 0; step < 300; ++step) {
      body.AddForce({0.0f, -body.mass * 200.0f, 0.0f});
      world.Frame(0.02f);
      lowest = std::min(lowest, piece.transform().position().y);
    }
    EXPECT_GT(lowest, c.size / 2 - 0.1f);
    EXPECT_NEAR(piece.transform().position().y, c.size / 2, 0.05f);
  }
}

// Past the edge of the plane there is no ground, slab or not.
TEST(PlaneGround, EndsAtItsEdge) {
  World world;
  {
    World::ActivationBatch batch(world);
    auto& ground = world.CreateGameObject("Ground").AddComponent<MeshCollider>();
    ground.planeSize = {4.0f, 4.0f};
  }
  GameObject& piece = world.CreateGameObject("Piece");
  piece.transform().SetPosition({2.5f, 0.3f, 0.0f});
  piece.AddComponent<Rigidbody>();
  piece.AddComponent<BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
  for (int step = 0; step < 100; ++step) world.Frame(0.02f);
  EXPECT_LT(piece.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace sk
