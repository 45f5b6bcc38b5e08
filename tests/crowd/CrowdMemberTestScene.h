#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../stage/GameTestWorld.h"
#include "crowd/CrowdMember.h"
#include "hole/GroundCutter.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sequence/Sequences.h"
#include "stage/LevelManager.h"

namespace sk::test {

// Real physics under the shipped crowd templates: the solid "Ground" and the cut ground on
// layer 9 (20 x 20 m), the hole's GroundCutter (its catchment left out: tests knock members over
// the way the hole does), and a main camera looking down at the origin.
class CrowdMemberTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    Random::Seed(1234);
    ContentLibrary library(game.registry(), SINKHOLE_SOURCE_CONTENT_DIR);
    auto error = library.LoadTemplates(world());
    ASSERT_FALSE(error) << error->Message();
    World::ActivationBatch batch(world());
    solid = &Plane("Ground", 1.0f);
    cut = &Plane("GeneratedGround", 20.0f);
    GameObject& hole = world().CreateGameObject("Hole");
    hole.SetLayer(8);
    holeModifier = &hole.AddComponent<GroundCutter>();
    holeModifier->_ground = *solid;
    holeModifier->GenaratedMeshColider = *cut;
    GameObject& eye = world().CreateGameObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    eye.transform().SetPosition({0.0f, 8.0f, -8.0f});
    eye.transform().LookAt(Vector3::Zero());
    camera = eye;
  }

  // A member as the spawner makes it: the template's copy at `at`, then the group's rectangle.
  CrowdMember& Spawn(const std::string& templateName, Vector3 at, float minX = -5, float maxX = 5, float minZ = -5,
                     float maxZ = 5) {
    GameObject* original = world().FindTemplate(templateName);
    EXPECT_NE(original, nullptr) << templateName;
    GameObject& member = world().Instantiate(*original, at, Quaternion::Identity());
    auto& running = *member.GetComponent<CrowdMember>();
    running.MinX = minX;
    running.MaxX = maxX;
    running.MinZ = minZ;
    running.MaxZ = maxZ;
    return running;
  }

  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) world().Frame(kStep);
  }

  // Frames until `done` holds, at most `seconds`; false if it never did.
  template <class Done>
  bool RunUntil(float seconds, Done done) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) {
      world().Frame(kStep);
      if (done()) return true;
    }
    return false;
  }

  // What the hole does to a member that steps into its catchment.
  void KnockOver(CrowdMember& member) {
    physics().IgnoreCollision(*member.npcCollider, *solid, true);
    physics().IgnoreCollision(*member.npcCollider, *cut, false);
    member.transform().GetChild(1)->gameObject().SetActive(true);
    member.ToggleRagDoll(false);
    StartSequence(*holeModifier, CrowdMember::GetBackUp(member));
  }

  // The current stage's kind as LevelManager publishes it (stage 1 of two), without its spawning.
  void PlayStageOfKind(Stage::Kind type) {
    GameObject& holder = world().CreateGameObject("LevelManager");
    holder.SetActive(false);
    LevelManager& levels = holder.AddComponent<LevelManager>();
    levels.dataLevel.resize(2);
    levels.dataLevel[1].type = type;
    levels.LevelCount = 1;
    LevelManager::instance = levels;
  }

  World& world() { return game.world(); }
  PhysicsWorld& physics() { return world().Service<PhysicsWorld>(); }

  GameTestWorld game;
  MeshCollider* solid = nullptr;
  MeshCollider* cut = nullptr;
  GroundCutter* holeModifier = nullptr;
  Ref<GameObject> camera;

 private:
  MeshCollider& Plane(const char* name, float cell) {
    GameObject& object = world().CreateGameObject(name);
    object.SetLayer(9);
    auto& collider = object.AddComponent<MeshCollider>();
    collider.planeSize = {20.0f, 20.0f};
    collider.planeCell = cell;
    return collider;
  }
};

}  // namespace sk::test
