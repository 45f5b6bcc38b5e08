#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/TriggerBoxOverlap.h"

namespace sk {
namespace {

// Bullet's own distance between two boxes (negative when they overlap).
btScalar GjkDistance(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB) {
  btBoxShape boxA(halfA), boxB(halfB);
  boxA.setMargin(0);
  boxB.setMargin(0);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector detector(&boxA, &boxB, &simplex, &depth);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = a;
  input.m_transformB = b;
  btPointCollector result;
  detector.getClosestPoints(input, result, nullptr);
  return result.m_distance;
}

// The separating-axis test agrees with Bullet's distance on boxes in any pose, from far apart to
// deep inside each other; near-touching poses, where either answer is right, are left out.
TEST(BoxesOverlap, AgreesWithBulletsDistanceInAnyPose) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> size(0.05f, 2.0f), at(-2.5f, 2.5f), angle(-3.2f, 3.2f);
  int overlapping = 0, apart = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const btVector3 halfA(size(random), size(random), size(random)), halfB(size(random), size(random), size(random));
    const btTransform a(btQuaternion(angle(random), angle(random), angle(random)),
                        btVector3(at(random), at(random), at(random)));
    btTransform b(btQuaternion(angle(random), angle(random), angle(random)),
                  btVector3(at(random), at(random), at(random)));
    if (trial % 3 == 0) b.setBasis(a.getBasis());  // parallel faces and edges
    const btScalar distance = GjkDistance(a, halfA, b, halfB);
    if (std::abs(distance) < 1e-3f) continue;
    const bool overlap = BoxesOverlap(a, halfA, b, halfB);
    ASSERT_EQ(overlap, distance < 0) << "trial " << trial << ", distance " << distance;
    ++(overlap ? overlapping : apart);
  }
  EXPECT_GT(overlapping, 300);
  EXPECT_GT(apart, 300);
}

class Journal : public Behaviour {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.name()); }
};

// A box trigger carried across a box floor and a tilted box: it enters where the boxes start to
// overlap and leaves where they stop, and solid boxes still rest on each other.
TEST(TriggerBoxOverlap, ABoxTriggerEntersAndLeavesBoxesWhereTheyOverlap) {
  World world;
  GameObject& floor = world.CreateGameObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {4, 1, 4};
  GameObject& tilted = world.CreateGameObject("Tilted");
  tilted.transform().SetPosition({6, 0.5f, 0});
  tilted.transform().SetRotation(Quaternion::Euler(0, 45, 0));
  tilted.AddComponent<BoxCollider>().size = {1, 1, 1};

  GameObject& zone = world.CreateGameObject("Zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {0.5f, 0.5f, 0.5f};
  box.isTrigger = true;
  zone.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& journal = zone.AddComponent<Journal>();

  GameObject& crate = world.CreateGameObject("Crate");
  crate.transform().SetPosition({-1, 1, -1});
  crate.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  crate.AddComponent<Rigidbody>();

  // Along x at a height where the zone just dips into the floor, then over the tilted box.
  std::vector<std::pair<float, std::string>> seen;
  for (int step = 0; step <= 500; ++step) {
    const float x = -3.0f + 0.02f * static_cast<float>(step);
    zone.transform().SetPosition({x, 0.2f, 0});
    world.Frame(0.02f);
    for (const std::string& e : journal.events) seen.emplace_back(x, e);
    journal.events.clear();
  }
  ASSERT_EQ(seen.size(), 4u);
  // The zone (half 0.25) overlaps the floor (half 2) for |x| < 2.25; the tilted box's corner
  // reaches sqrt(0.5) from its centre along x, at 6 - 0.707 - 0.25.
  EXPECT_EQ(seen[0].second, "enter Floor");
  EXPECT_NEAR(seen[0].first, -2.25f, 0.05f);
  EXPECT_EQ(seen[1].second, "exit Floor");
  EXPECT_NEAR(seen[1].first, 2.25f, 0.05f);
  EXPECT_EQ(seen[2].second, "enter Tilted");
  EXPECT_NEAR(seen[2].first, 6.0f - 0.7071f - 0.25f, 0.05f);
  EXPECT_EQ(seen[3].second, "exit Tilted");
  EXPECT_NEAR(seen[3].first, 6.0f + 0.7071f + 0.25f, 0.05f);

  EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.02f) << "solid boxes still collide";
}

}  // namespace
}  // namespace sk
