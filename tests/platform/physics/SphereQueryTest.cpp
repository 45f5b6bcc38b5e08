/*
 * Asks whether a sphere touches a collider and compares the answer with distances worked out by
 * hand. Colliders stand far apart or on layers of their own, so a layer mask decides which one a
 * query can see. The first test measures each shape just within and just beyond reach; the second
 * changes one body's state between queries and expects every change to show without a frame in
 * between.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sk {
namespace {

// Each shape measured directly must agree with plain geometry, a little inside and outside.
TEST(SphereQuery, TouchesWhatIsWithinReachOfEachShape) {
  // No frame is run in this test: the colliders must be found as soon as they are set up.
  World world;
  PhysicsWorld& physics = world.Service<PhysicsWorld>();
  {
    GameObject& ball = world.CreateGameObject("ball");
    ball.transform().SetPosition({0, 0, 0});
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    ball.SetLayer(1);
    GameObject& crate = world.CreateGameObject("crate");
    crate.transform().SetPosition({10, 0, 0});
    // Turned by 45°, the 2 x 2 base reaches √2, about 1.414, along x instead of 1.
    crate.transform().SetEulerAngles({0, 45, 0});
    crate.AddComponent<BoxCollider>().size = {2, 1, 2};
    crate.SetLayer(2);
    GameObject& pill = world.CreateGameObject("pill");
    pill.transform().SetPosition({20, 0, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.radius = 0.2f;
    capsule.height = 2.0f;
    capsule.center = {0, 1, 0};  // stands on its origin, as crowd members do
    pill.SetLayer(3);
    GameObject& floor = world.CreateGameObject("floor");
    floor.transform().SetPosition({30, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    floor.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    floor.SetLayer(4);
  }
  struct Case {
    const char* label;
    Vector3 center;
    float radius;
    int layer;
    bool touches;
  };
  // A sphere touches when its radius exceeds the gap. The balls meet at 0.9 < 0.5 + 0.5 and miss
  // at 1.1. The capsule stands from y = 0 to 2, so 2.05 - 0.1 reaches its head and 2.15 - 0.1 does
  // not. Past the mesh's edge at x = 31 the gap is 0.3, more than 0.2.
  const Case cases[] = {
      {"sphere: overlapping", {0.9f, 0, 0}, 0.5f, 1, true},
      {"sphere: apart", {1.1f, 0, 0}, 0.5f, 1, false},
      {"box: near a face", {10 + 1.414f + 0.2f, 0, 0}, 0.3f, 2, true},  // turned 45°: a corner points along x
      {"box: beyond the corner", {10 + 1.414f + 0.4f, 0, 0}, 0.3f, 2, false},
      {"box: above the top", {10, 0.5f + 0.04f + 0.1f, 0}, 0.05f, 2, false},
      {"capsule: at its head", {20, 2.05f, 0}, 0.1f, 3, true},
      {"capsule: above its head", {20, 2.15f, 0}, 0.1f, 3, false},
      {"capsule: beside its middle", {20.35f, 1.0f, 0}, 0.2f, 3, true},
      {"capsule: below its feet", {20, -0.35f, 0}, 0.1f, 3, false},
      {"mesh: ground check just above", {30.5f, 0.14f, 0.5f}, 0.2f, 4, true},
      {"mesh: high above", {30.5f, 0.3f, 0.5f}, 0.2f, 4, false},
      {"mesh: past its edge", {31.3f, 0.0f, 0.0f}, 0.2f, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(physics.CheckSphere(c.center, c.radius, 1u << c.layer), c.touches);
    EXPECT_FALSE(physics.CheckSphere(c.center, c.radius, ~(1u << c.layer))) << "other layers see nothing";
  }
}

// A layer's static colliders are read from a short list only while nothing that moves is on the
// layer: a body that joins the layer, leaves it or switches to kinematic must still be found.
TEST(SphereQuery, SeesBodiesOnALayerThatAlsoHoldsStaticColliders) {
  World world;
  PhysicsWorld& physics = world.Service<PhysicsWorld>();
  GameObject& floor = world.CreateGameObject("floor");
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  floor.AddComponent<MeshCollider>().SetSharedMesh(mesh);
  floor.SetLayer(4);
  GameObject& ball = world.CreateGameObject("ball");
  ball.SetLayer(4);
  ball.transform().SetPosition({10, 5, 0});
  ball.AddComponent<SphereCollider>().radius = 0.5f;
  auto& body = ball.AddComponent<Rigidbody>();
  // Without gravity the ball stays where it was put, so one position serves all later queries.
  body.useGravity = false;
  world.Frame(0.02f);
  const Vector3 atBall = ball.transform().position();
  EXPECT_TRUE(physics.CheckSphere(atBall, 0.1f, 1u << 4)) << "dynamic";
  EXPECT_TRUE(physics.CheckSphere({0, 0.1f, 0}, 0.2f, 1u << 4)) << "the floor beside it";
  // No frame follows this switch or the ones below, so the query must not rely on a step to learn
  // of them.
  body.SetIsKinematic(true);
  EXPECT_TRUE(physics.CheckSphere(atBall, 0.1f, 1u << 4)) << "kinematic";
  ball.SetActive(false);
  EXPECT_FALSE(physics.CheckSphere(atBall, 0.1f, 1u << 4)) << "gone";
  EXPECT_EQ(physics.OverlapSphere({0, 0.1f, 0}, 0.2f, 1u << 4).size(), 1u) << "the floor alone";
  ball.SetActive(true);
  // Exactly one: coming back must not leave the ball listed twice.
  EXPECT_EQ(physics.OverlapSphere(atBall, 0.1f, 1u << 4).size(), 1u) << "back";
}

}  // namespace
}  // namespace sk
