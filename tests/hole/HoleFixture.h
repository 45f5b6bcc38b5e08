/*
 * Wires a hole that cuts, catches and swallows, so that tests can drop things near it and step
 * real physics. The constructor connects the parts, and the first frames let the cutter replace
 * the generated ground's plain mesh by one with an opening. MemberTemplate makes and registers an
 * original, Spawn places copies of it, and Steps advances the world. The pointers belong to the
 * world and are valid as long as the fixture.
 */
#pragma once

// A small hole scene built in code: the solid and the generated ground, their outlines, the hole
// with its catchment and swallow trigger, on the match's managers. Real physics.

#include <cmath>
#include <string>

#include "../stage/MatchManagers.h"
#include "crowd/MemberStats.h"
#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "hole/SwallowTrigger.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sk::testing {

// A flat rectangle around the origin, made of two triangles that share a diagonal: PlaneMesh(20,
// 40) reaches from -10 to 10 in x and from -20 to 20 in z.
inline MeshPtr PlaneMesh(float sizeX, float sizeZ) {
  auto mesh = std::make_shared<Mesh>();
  const float x = sizeX / 2;
  const float z = sizeZ / 2;
  mesh->vertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

class HoleFixture {
 public:
  static constexpr int kGroundLayer = 9;

  HoleFixture() {
    // The batch lasts to the end of the constructor, so the components wake with the references
    // set below already in place.
    World::ActivationBatch batch(world);
    GameObject& ground = world.CreateGameObject("Ground");
    ground.SetLayer(kGroundLayer);
    solid = &ground.AddComponent<MeshCollider>();
    solid->SetSharedMesh(PlaneMesh(20, 40));
    GameObject& generated = world.CreateGameObject("GeneratedGround");
    generated.SetLayer(kGroundLayer);
    cut = &generated.AddComponent<MeshCollider>();
    // The generated ground starts as the same full plane as the solid one, and the opening comes
    // with the cutter's first rebuild.
    cut->SetSharedMesh(PlaneMesh(20, 40));

    auto& groundOutline = world.CreateGameObject("Ground2D").AddComponent<Polygon2D>();
    groundOutline.SetPathCount(1);
    // The outline's second coordinate stands for world z, and the corners match those of the
    // ground planes.
    groundOutline.SetPath(0, {{-10, -20}, {10, -20}, {10, 20}, {-10, 20}});
    auto& holeOutline = world.CreateGameObject("Hole2D").AddComponent<Polygon2D>();
    std::vector<Vector2> circle;
    for (int i = 0; i < 48; ++i) {
      // The 48 points lie 7.5 degrees apart on a circle of radius 1. With the cutter's initial
      // scale of 0.5 the opening gets a radius of 0.5.
      const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 48.0f;
      circle.push_back({std::cos(a), std::sin(a)});
    }
    holeOutline.SetPathCount(1);
    holeOutline.SetPath(0, circle);

    hole = &world.CreateGameObject("Hole");
    hole->SetLayer(8);
    body = &hole->AddComponent<Rigidbody>();
    body->useGravity = false;
    // With height and rotation frozen and no gravity, the hole moves over the plane only.
    body->constraints = FreezePositionY | FreezeRotation;
    catchment = &hole->AddComponent<SphereCollider>();
    catchment->isTrigger = true;
    // The catchment is a little wider than the opening, 0.6 against 0.5, so things change grounds
    // before they reach the rim.
    catchment->radius = 0.6f;
    stats = &hole->AddComponent<HoleStats>();
    modifier = &hole->AddComponent<GroundCutter>();
    modifier->_2DHole = holeOutline;
    modifier->_2DGround = groundOutline;
    modifier->_ground = solid;
    modifier->GenaratedMeshColider = cut;
    GameObject& swallow = world.CreateGameObject("SwallowTrigger", &hole->transform());
    // With the hole at height 0 the box spans y -1.5 to -0.9, so only what has dropped well
    // through the opening touches it. As a child of the hole it moves and grows with it.
    swallow.transform().SetLocalPosition({0, -1.2f, 0});
    auto& box = swallow.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {1.2f, 0.6f, 1.2f};
    swallowTrigger = &swallow.AddComponent<SwallowTrigger>();
  }

  // A crowd member stand-in: a Player-tagged dynamic capsule with MemberStats, from a template that the
  // registry knows by name.
  GameObject& MemberTemplate(const std::string& name, float exp, int dmg) {
    GameObject& t = world.CreateTemplate(name);
    t.SetTag("Player");
    t.SetLayer(10);
    auto& s = t.AddComponent<MemberStats>();
    s.exp = exp;
    s.dmg = dmg;
    t.AddComponent<Rigidbody>().constraints = FreezeRotation;
    auto& capsule = t.AddComponent<CapsuleCollider>();
    capsule.radius = 0.075f;
    capsule.height = 0.3f;
    // Half the height as centre puts the capsule's foot at the object's origin, so a member
    // spawned at y 0 stands on the ground.
    capsule.center = {0, 0.15f, 0};
    registry->NPC.emplace_back(t);
    return t;
  }

  GameObject& Spawn(const GameObject& original, const Vector3& at) {
    GameObject& member = world.Instantiate(original, at, Quaternion::Identity());
    // The copy takes the original's name, because the name leads from a swallowed member back to
    // its template.
    member.SetName(original.name());
    return member;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.Frame(0.02f);
  }

  // The order of the members matters: the world has to exist before the physics service and the
  // managers taken from it, and those before the pointers copied out of match.
  World world;
  PhysicsWorld& physics = world.Service<PhysicsWorld>();
  test::MatchManagers match{world};
  GameManager* game = match.game;
  TemplateRegistry* registry = match.registry;
  UiManager* ui = match.ui;
  MeshCollider* solid = nullptr;
  MeshCollider* cut = nullptr;
  GameObject* hole = nullptr;
  Rigidbody* body = nullptr;
  SphereCollider* catchment = nullptr;
  HoleStats* stats = nullptr;
  GroundCutter* modifier = nullptr;
  SwallowTrigger* swallowTrigger = nullptr;
};

}  // namespace sk::testing
