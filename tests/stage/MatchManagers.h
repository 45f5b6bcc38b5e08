#pragma once

// The managers a match's components talk to through their instances, built in code so that a
// test of one component sets up a match in a line: GameManager, the HUD (UiManager), the template
// registry, SoundManager with a clip per effect ("sfx/swallow") on a recording speaker, and a stage
// catalogue whose own spawning stays off.

#include <algorithm>
#include <string>
#include <vector>

#include "../progression/EffectClips.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk::test {

class MatchManagers {
 public:
  // Call inside the world's activation batch of the scene, or alone.
  explicit MatchManagers(World& world, std::vector<Stage::Kind> kinds = {Stage::Kind::normal, Stage::Kind::freeze,
                                                                         Stage::Kind::money})
      : world_(world) {
    World::ActivationBatch batch(world);
    GameObject& managers = world.CreateGameObject("Managers");
    game = &managers.AddComponent<GameManager>();
    ui = &managers.AddComponent<UiManager>();
    registry = &managers.AddComponent<TemplateRegistry>();
    auto& speaker = managers.AddComponent<AudioSource>();
    sounds = &managers.AddComponent<SoundManager>();
    sounds->_effectSound = speaker;
    sounds->_clipArr = EffectClips();

    GameObject& catalogue = world.CreateGameObject("Catalogue");
    catalogue.SetActive(false);  // the stage is what is read; its spawning is not wanted
    stages = &catalogue.AddComponent<LevelManager>();
    for (Stage::Kind kind : kinds) stages->dataLevel.push_back(Stage{kind, {}, {}, {}, {}});
    LevelManager::instance = stages;
  }

  // Plays catalogue entry `index`, as LevelManager picks it: LevelCount and the stored "Level".
  void PlayStage(int index) {
    StoredKeys::Level.Set(world_.Service<Settings>().store(), index);
    stages->LevelCount = index;
  }
  void PlayStage(Stage::Kind kind) {
    const auto at = std::find_if(stages->dataLevel.begin(), stages->dataLevel.end(),
                                 [kind](const Stage& stage) { return stage.type == kind; });
    PlayStage(static_cast<int>(at - stages->dataLevel.begin()));
  }

  // The boss stage: begun, and with `arenaReady` the arena built and the release started.
  void EnterBossStage(bool arenaReady = true) {
    game->BOSS = true;
    game->changedScene = arenaReady;
  }

  int Plays(SoundEffect effect) { return TimesPlayed(*world_.Service<Audio>().recording(), effect); }

  GameManager* game = nullptr;
  UiManager* ui = nullptr;
  TemplateRegistry* registry = nullptr;
  SoundManager* sounds = nullptr;
  LevelManager* stages = nullptr;

 private:
  World& world_;
};

}  // namespace sk::test
