#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../progression/EffectClips.h"
#include "CrowdMemberTestScene.h"
#include "crowd/BossMoveSet.h"
#include "crowd/BossStats.h"
#include "crowd/MemberStats.h"
#include "effects/ParticleManager.h"
#include "hole/CameraFollow.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Colliders.h"
#include "progression/SoundManager.h"
#include "stage/GameManager.h"

namespace sk::test {

// The crowd scene plus what a fight talks to: the match flags, the numbered sounds (recorded),
// an effect registry of eight templates "Effect0".."Effect7" and the camera rig's landing view.
class BossFightTest : public CrowdMemberTest {
 protected:
  void SetUp() override {
    CrowdMemberTest::SetUp();
    World::ActivationBatch batch(world());
    gameManager = &world().CreateGameObject("GameManager").AddComponent<GameManager>();

    GameObject& sound = world().CreateGameObject("SoundManager");
    auto& player = sound.AddComponent<AudioSource>();
    sounds = &sound.AddComponent<SoundManager>();
    sounds->_clipArr = EffectClips();
    sounds->_effectSound = player;

    GameObject& registry = world().CreateGameObject("ParticleManager");
    auto& effects = registry.AddComponent<ParticleManager>();
    for (int i = 0; i < 8; ++i) effects.particles.emplace_back(world().CreateTemplate("Effect" + std::to_string(i)));

    GameObject& rig = world().CreateGameObject("CameraFollow");
    landingView = &world().CreateGameObject("BossSceneHighCam").AddComponent<VirtualCamera>();
    rig.AddComponent<CameraFollow>().BossSceneHighCam = *landingView;
  }

  // The shipped boss template's copy, standing or hanging at `at`.
  BossMoveSet& SpawnBoss(Vector3 at, const char* templateName = "Golem") {
    GameObject* original = world().FindTemplate(templateName);
    EXPECT_NE(original, nullptr) << templateName;
    GameObject& boss = world().Instantiate(*original, at, Quaternion::Euler(0.0f, -180.0f, 0.0f));
    gameManager->_boss = boss;
    return *boss.GetComponent<BossMoveSet>();
  }

  // A crowd member reduced to what the boss looks at: a "Player" root with a small collider.
  MemberStats& Dummy(Vector3 at, int dmg = 10, int hp = 100) {
    GameObject& member = world().CreateGameObject("Dummy");
    member.SetTag("Player");
    member.transform().SetPosition(at);
    member.AddComponent<SphereCollider>().radius = 0.05f;
    MemberStats& stats = member.AddComponent<MemberStats>();
    stats.dmg = dmg;
    stats.hp = hp;
    return stats;
  }

  int Spawned(const std::string& effect) {
    const auto& roots = world().Roots();
    return static_cast<int>(std::count_if(roots.begin(), roots.end(),
                                          [&](const GameObject* o) { return o->name() == effect + "(Clone)"; }));
  }

  int Played(SoundEffect effect) { return TimesPlayed(*world().Service<Audio>().recording(), effect); }

  GameManager* gameManager = nullptr;
  SoundManager* sounds = nullptr;
  VirtualCamera* landingView = nullptr;
};

}  // namespace sk::test
