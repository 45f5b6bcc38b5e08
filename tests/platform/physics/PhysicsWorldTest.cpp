/*
 * Runs whole frames of 0.02 s on a small scene, then checks where bodies ended up, which callbacks
 * arrived and what queries return. Tests build their objects first, step the world, then read the
 * results through transforms, since poses computed by the physics are written back there. The
 * ground lies at y = 0, so a resting ball has its centre at its own radius, and one that fell
 * through has a negative y. Callback order is compared as plain strings gathered by a probe
 * component on the objects involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlatTestMeshes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sk {
namespace {

// Records trigger and collision callbacks as "<event> <other object's name>".
class ContactProbe : public Behaviour {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.name()); }
  void OnTriggerStay(Collider& other) override { Count("stay " + other.name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.name()); }
  void OnCollisionEnter(const Collision& c) override { events.push_back("hit " + c.collider->name()); }

 private:
  // Stays are collapsed so that the journal reads enter, stay, exit.
  void Count(const std::string& e) {
    // Only the last entry is compared, so a run of equal stays gives one entry, while stays from
    // two colliders in turn would still be logged one by one.
    if (events.empty() || events.back() != e) events.push_back(e);
  }
};

using test::FlatGround;

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // The default mesh reaches from -10 to 10 in x and z. The object gets no Rigidbody, so it stays
  // put and is not part of the body count.
  GameObject& Ground(MeshPtr mesh = FlatGround(20)) {
    GameObject& ground = world.CreateGameObject("Ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(std::move(mesh));
    return ground;
  }
  // The position is set before the collider and body are added, so a ball starts where it is asked
  // to and needs no later teleport.
  GameObject& Ball(const std::string& name, const Vector3& at, float radius = 0.25f) {
    GameObject& ball = world.CreateGameObject(name);
    ball.transform().SetPosition(at);
    ball.AddComponent<SphereCollider>().radius = radius;
    ball.AddComponent<Rigidbody>();
    return ball;
  }
  // Fifty frames make one simulated second.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  }

  World world;
  // Initialised from `world`, so it must stay declared after it.
  PhysicsWorld& physics = world.Service<PhysicsWorld>();
};

TEST_F(PhysicsWorldTest, DynamicBodyFallsRestsAndWritesItsPoseBack) {
  Ground();
  GameObject& ball = Ball("ball", {0, 2, 0});
  // Three seconds, well beyond the 0.6 s or so that a fall of 1.75 m takes at 9.8 m/s², which
  // leaves time for the velocity to die down.
  Step(150);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, MovingATransformTeleportsItsBody) {
  Ground();
  GameObject& ball = Ball("ball", {0, 0.25f, 0});
  Step(10);
  // The height stays the same, so only x and z are at stake. If the body's old pose were written
  // back over the transform, the next frame would return the ball to x = 0.
  ball.transform().SetPosition({5, 0.25f, 5});
  Step(1);
  EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().position().z, 5.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, TriggerCallbacksReachBothObjects) {
  GameObject& zone = world.CreateGameObject("Zone");
  // The zone spans y = 0.75 to 1.25. The ball starts at 3 with nothing below to stop it, so within
  // 60 frames it enters the zone, crosses it and leaves.
  zone.transform().SetPosition({0, 1, 0});
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {2, 0.5f, 2};
  box.isTrigger = true;
  auto& zoneProbe = zone.AddComponent<ContactProbe>();
  GameObject& ball = Ball("ball", {0, 3, 0}, 0.1f);
  auto& ballProbe = ball.AddComponent<ContactProbe>();
  Step(60);
  EXPECT_EQ(zoneProbe.events, (std::vector<std::string>{"enter ball", "stay ball", "exit ball"}));
  EXPECT_EQ(ballProbe.events, (std::vector<std::string>{"enter Zone", "stay Zone", "exit Zone"}));
}

// Receivers added while touching, cloned with their object or destroyed are all accounted for:
// the physics skips only objects with no callback component at all.
TEST_F(PhysicsWorldTest, CallbacksReachReceiversAddedClonedOrLeftAfterOthersGo) {
  GameObject& zone = world.CreateGameObject("Zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {4, 4, 4};
  box.isTrigger = true;
  GameObject& ball = Ball("ball", {0, 0, 0}, 0.1f);
  ball.GetComponent<Rigidbody>()->useGravity = false;
  // The pair starts touching while neither object has a receiver. The probe added afterwards has
  // missed the enter, and none is replayed for it: it hears stays only.
  Step(3);
  auto& late = ball.AddComponent<ContactProbe>();
  Step(3);
  EXPECT_EQ(late.events, (std::vector<std::string>{"stay Zone"}));

  // At x = 0.5 the copy is inside the zone, which reaches to 2, and clear of the original, since
  // two radii of 0.1 add up to less than the distance. No ball contact can therefore slip into the
  // journals.
  GameObject& copy = world.Instantiate(ball, {0.5f, 0, 0}, Quaternion::Identity());
  copy.GetComponent<ContactProbe>()->events.clear();  // cloned with the rest
  auto& gone = copy.AddComponent<ContactProbe>();
  Step(3);
  EXPECT_EQ(copy.GetComponents<ContactProbe>().front()->events, (std::vector<std::string>{"enter Zone", "stay Zone"}))
      << "the cloned probe";
  // One of two probes on the same object goes, so the object must still count as having a
  // receiver. The move to x = 10 then takes it out of the zone, and the exit has to reach the
  // probe that is left.
  world.Destroy(gone);
  Step(1);
  copy.transform().SetPosition({10, 0, 0});
  Step(2);
  EXPECT_EQ(copy.GetComponent<ContactProbe>()->events,
            (std::vector<std::string>{"enter Zone", "stay Zone", "exit Zone"}))
      << "the cloned probe, after the other left";
}

TEST_F(PhysicsWorldTest, IgnoringAPairThatAlreadyTouchesTakesEffect) {
  GameObject& ground = Ground();
  GameObject& ball = Ball("ball", {0, 0.25f, 0});
  Step(20);
  ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  auto& groundCollider = *ground.GetComponent<Collider>();
  auto& ballCollider = *ball.GetComponent<Collider>();
  // The contact is already 20 frames old, so the ignore must also act on an existing pair, not
  // just on pairs found later.
  physics.IgnoreCollision(ballCollider, groundCollider, true);
  physics.IgnoreCollision(ballCollider, groundCollider, true);  // twice, as the game may
  Step(20);
  // Free fall covers about 0.8 m in 20 frames, which takes the centre from 0.25 to about -0.55.
  // The limit of -0.5 thus allows hardly any delay before the ball lets go.
  EXPECT_LT(ball.transform().position().y, -0.5f) << "falls through the ground it ignores";
  physics.IgnoreCollision(ballCollider, groundCollider, false);
  EXPECT_FALSE(physics.IsIgnoring(ballCollider, groundCollider)) << "one un-ignore undoes a double ignore";
}

// As the hole's catchment does: a body resting on one ground is switched to another in the same
// place, in one go. It must not sink, though nothing moved that would make the broadphase look.
TEST_F(PhysicsWorldTest, ABodySwitchedToAnotherGroundUnderItKeepsStanding) {
  // Two grounds in the same place. Ignoring `second` before the first step leaves the ball resting
  // on `first` alone.
  auto& first = *Ground().GetComponent<Collider>();
  auto& second = *Ground().GetComponent<Collider>();
  GameObject& ball = Ball("ball", {0, 0.25f, 0});
  auto& ballCollider = *ball.GetComponent<Collider>();
  physics.IgnoreCollision(ballCollider, second, true);
  Step(30);
  ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  for (int change = 0; change < 6; ++change) {
    // Even changes go from `first` to `second` and odd ones back, so `from` is the ground that
    // carries the ball at that moment.
    Collider& from = change % 2 == 0 ? first : second;
    Collider& to = change % 2 == 0 ? second : first;
    physics.IgnoreCollision(ballCollider, from, true);
    physics.IgnoreCollision(ballCollider, to, false);
    // The lowest height over every frame is kept, because a short dip that recovers would not show
    // in the final position.
    float lowest = ball.transform().position().y;
    for (int step = 0; step < 10; ++step) {
      Step(1);
      lowest = std::min(lowest, ball.transform().position().y);
    }
    EXPECT_GT(lowest, 0.23f) << "change " << change;
  }
}

TEST_F(PhysicsWorldTest, LayersThatIgnoreEachOtherPassThrough) {
  GameObject& ground = Ground();
  ground.SetLayer(3);
  GameObject& ball = Ball("ball", {0, 1, 0});
  ball.SetLayer(5);
  physics.IgnoreLayerCollision(3, 5);
  // In 0.6 s the ball falls about 1.8 m, from 1 to well below the surface.
  Step(30);
  EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST_F(PhysicsWorldTest, KinematicSwitchAtRunTime) {
  Ground();
  GameObject& ball = Ball("ball", {0, 2, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.SetIsKinematic(true);
  Step(30);
  EXPECT_NEAR(ball.transform().position().y, 2.0f, 1e-5f) << "kinematic bodies ignore gravity";
  body.SetIsKinematic(false);
  Step(100);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "dynamic again: falls and lands";
  // Switched back while resting on the ground, then lifted by its transform. Ten frames of gravity
  // would lower it by about 0.2 m, far more than the tolerance.
  body.SetIsKinematic(true);
  ball.transform().SetPosition({1, 3, 0});
  Step(10);
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, ReplacedGroundMeshOpensAHoleUnderARestingBody) {
  GameObject& ground = Ground();
  GameObject& ball = Ball("ball", {0, 0.25f, 0}, 0.2f);
  Step(30);
  ASSERT_NEAR(ball.transform().position().y, 0.2f, 0.02f);
  // The region covers x and z from -1 to 1 and so contains both openings, of half-width 0.5 and
  // 0.6. The whole mesh is replaced each time; the region must enclose what differs.
  const Bounds region = Bounds::FromCenterSize({0, 0, 0}, {2, 1, 2});
  ground.GetComponent<MeshCollider>()->SetSharedMesh(FlatGround(20, 0.5f), &region);
  Step(30);
  EXPECT_LT(ball.transform().position().y, -0.5f) << "no stale contact holds it up";

  // A body away from the change keeps resting.
  GameObject& far = Ball("far", {5, 0.2f, 5}, 0.2f);
  Step(30);
  ground.GetComponent<MeshCollider>()->SetSharedMesh(FlatGround(20, 0.6f), &region);
  Step(30);
  EXPECT_NEAR(far.transform().position().y, 0.2f, 0.02f);
}

TEST_F(PhysicsWorldTest, OverlapAndCheckSphereByLayerAndTrigger) {
  GameObject& solid = world.CreateGameObject("solid");
  solid.AddComponent<BoxCollider>();
  solid.SetLayer(2);
  GameObject& trigger = world.CreateGameObject("trigger");
  trigger.transform().SetPosition({0.5f, 0, 0});
  trigger.AddComponent<SphereCollider>().isTrigger = true;
  // Triggers are left out unless the last argument asks for them, so the same sphere finds one
  // collider and then two.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.2f).size(), 1u);
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.2f, ~0u, true).size(), 2u);
  // The mask has one bit per layer: 1u << 2 selects the box's layer, and 1u << 3 a layer on which
  // neither object was put.
  EXPECT_TRUE(physics.CheckSphere({0, 0.6f, 0}, 0.2f, 1u << 2));
  EXPECT_FALSE(physics.CheckSphere({0, 0.6f, 0}, 0.2f, 1u << 3));
  EXPECT_FALSE(physics.CheckSphere({0, 2.0f, 0}, 0.2f));
}

TEST_F(PhysicsWorldTest, JointedBodyHangsFromItsAnchor) {
  GameObject& anchor = world.CreateGameObject("anchor");
  anchor.transform().SetPosition({0, 5, 0});
  anchor.AddComponent<SphereCollider>().radius = 0.1f;
  anchor.AddComponent<Rigidbody>().SetIsKinematic(true);
  GameObject& bob = Ball("bob", {0.5f, 5, 0}, 0.1f);
  auto& joint = bob.AddComponent<CharacterJoint>();
  joint.connectedBody = anchor.GetComponent<Rigidbody>();
  // In the bob's own space, so the pivot falls at 0.5 - 0.5 = 0, on the anchor's centre. The bob
  // must then keep its distance of 0.5 however it swings.
  joint.anchor = {-0.5f, 0, 0};
  // Wide enough for the bob to swing from level to straight down.
  joint.swingLimit = 180.0f;
  // The joint is made when both bodies are in the world: re-enable it now that they are.
  joint.OnDisable();
  joint.OnEnable();
  Step(200);
  EXPECT_NEAR(Vector3::Distance(bob.transform().position(), anchor.transform().position()), 0.5f, 0.05f);
  EXPECT_LT(bob.transform().position().y, 5.0f);
}

TEST_F(PhysicsWorldTest, AFreshWorldPerLoadRepeatsExactly) {
  auto run = [](World& w) {
    PhysicsWorld& p = w.Service<PhysicsWorld>();
    GameObject& ground = w.CreateGameObject("Ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(FlatGround(20));
    for (int i = 0; i < 20; ++i) {
      GameObject& ball = w.CreateGameObject("b");
      // Neighbours are about 0.31 apart, less than the 0.4 of two radii, so the balls overlap from
      // the start and the result depends on how many contacts are solved.
      ball.transform().SetPosition({0.05f * i, 1.0f + 0.3f * i, 0.02f * i});
      ball.AddComponent<SphereCollider>().radius = 0.2f;
      ball.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 120; ++i) w.Frame(0.02f);
    return p.StateHash();
  };
  World first;
  World second;
  // Both worlds are alive at once and must reach the same hash, so the result may not depend on
  // addresses or on state left by the other run.
  EXPECT_EQ(run(first), run(second));
  // After an unload the survivors go into a new Bullet world and still simulate.
  GameObject& keeper = Ball("keeper", {0, 3, 0});
  world.DontDestroyOnLoad(keeper);
  Step(5);
  world.UnloadSceneObjects();
  const float before = keeper.transform().position().y;
  Step(5);
  EXPECT_LT(keeper.transform().position().y, before);
}

TEST_F(PhysicsWorldTest, DestroyingBodiesMidContactIsSafe) {
  Ground();
  std::vector<GameObject*> balls;
  // Spaced 0.6 apart with a diameter of 0.5: the balls touch the ground but not each other.
  for (int i = 0; i < 10; ++i) balls.push_back(&Ball("b" + std::to_string(i), {0.6f * i, 0.25f, 0}));
  // Body before collider: the body leaves first, and its collider's leaving must not call it back.
  for (int i = 0; i < 5; ++i) {
    GameObject& ball = world.CreateGameObject("r" + std::to_string(i));
    ball.transform().SetPosition({0.6f * i, 0.25f, 2});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    balls.push_back(&ball);
  }
  Step(10);
  for (GameObject* ball : balls) world.Destroy(*ball);
  Step(10);  // ASan catches any use of freed Bullet objects
  // The ground is still there, but it has no Rigidbody and does not count.
  EXPECT_EQ(physics.BodyCount(), 0u);
}

}  // namespace
}  // namespace sk
