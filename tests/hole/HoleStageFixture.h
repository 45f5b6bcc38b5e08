/*
 * Prepares a hole whose levels, steering and camera can be tested without the shipped scene. SetUp
 * builds and links everything inside one activation batch, and tests then change values, call
 * PlayStage or run Frames to set it going. The helpers at the end read results such as sounds
 * played, notices on show and the hole's size. A derived fixture that overrides SetUp has to call
 * this one first, since the pointers are null before it.
 */
#pragma once

// The hole with the managers and views its levels, steering and camera talk to, built in code
// on the game test world and the match's managers (a three-stage catalogue: normal, freeze,
// money): a level table whose columns differ, an experience bar, a grow notice, and the near, far
// and high views.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "../stage/GameTestWorld.h"
#include "../stage/MatchManagers.h"
#include "hole/CameraFollow.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "platform/audio/Audio.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk::test {

// Counts how often its object became active: the level-up effect restarts by re-activation.
class EnableCounter : public Behaviour {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// Row r of the table; the columns differ in every value, so that a wrong column shows.
inline HoleStats::LevelRow Row(int r) {
  HoleStats::LevelRow row;
  const float rf = static_cast<float>(r);
  // Row 1, for example, has {3, 2, 1.25} for normal, {13, 3, 1.35} for freeze and {23, 4, 1.45}
  // for money. The next row adds 1, 1 and 0.25 to each.
  row.Normal = {rf + 2.0f, rf + 1.0f, 1.0f + rf / 4.0f};
  row.Freeze = {rf + 12.0f, rf + 2.0f, 1.1f + rf / 4.0f};
  row.Money = {rf + 22.0f, rf + 3.0f, 1.2f + rf / 4.0f};
  return row;
}

class HoleStageFixture : public ::testing::Test {
 protected:
  // This is shorter than a physics step of 0.02 s, so some frames run no step. Tests that count
  // steps pass their own frame time.
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kRows = 4;

  void SetUp() override {
    Log::SetInfoEnabled(false);
    // Components wake only when the batch closes at the end of SetUp, so the order in which they
    // are linked below does not matter to them.
    World::ActivationBatch batch(world());

    // The managers need the world, so they are built here rather than with the fixture, and inside
    // the batch so that they wake together with the hole.
    match.emplace(world());
    game = match->game;
    ui = match->ui;
    registry = match->registry;
    sound = match->sounds;
    stages = match->stages;

    bar = &world().CreateGameObject("ExpBar").AddComponent<Image>();
    bar->fillAmount = 0.0f;
    ui->filledEXP = bar;
    noticeAnchor = &world().CreateGameObject("HoleNoti");
    ui->_holeNoti = noticeAnchor;
    restartButton = &world().CreateGameObject("RestartBtn");
    // The restart button starts hidden and the intro shown, so a test can see the first touch swap
    // them.
    restartButton->SetActive(false);
    ui->_RestartBtn = restartButton;
    intro = &world().CreateGameObject("IntroUI");
    game->_hideUI = intro;
    registry->UiNoti = {world().CreateTemplate("TimeNotice"), world().CreateTemplate("GrowNotice")};

    hole = &world().CreateGameObject("Hole");
    body = &hole->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->constraints = FreezePositionY | FreezeRotation;
    auto& catchment = hole->AddComponent<SphereCollider>();
    catchment.isTrigger = true;
    catchment.radius = 0.6f;
    stats = &hole->AddComponent<HoleStats>();
    for (int r = 0; r < kRows; ++r) stats->level.push_back(Row(r));
    // Tests begin at level 1 of a table whose rows are numbered 0 to 3.
    stats->_level = 1;
    controls = &hole->AddComponent<HoleControls>();
    controls->_rb = body;
    world().CreateGameObject("MagnetArea", &hole->transform()).SetActive(false);
    GameObject& effect = world().CreateGameObject("LevelUpEffect", &hole->transform());
    levelUpEffect = &effect.AddComponent<EnableCounter>();
    // The effect is switched off before the batch closes, so that a level-up is what turns it on
    // and is counted.
    effect.SetActive(false);
    world().CreateGameObject("UpgradeEffect", &hole->transform()).SetActive(false);

    joystick = &world().CreateGameObject("Joystick").AddComponent<DynamicJoystick>();
    // A finger 100 screen units from the press is a full deflection.
    joystick->handleRange = 100.0f;
    controls->_joystick = joystick;

    GameObject& views = world().CreateGameObject("Views");
    camera = &views.AddComponent<CameraFollow>();
    // These offsets equal the bases the camera settles at, so without a lift the near and far
    // views have no way to go.
    nearView = &AddView("ZoomInCam", {0.25f, 1.3f, -0.5f});
    farView = &AddView("ZoomOutCam", {-0.25f, 3.3f, -1.0f});
    highView = &AddView("BossSceneHighCam", {0.0f, 8.0f, -6.0f});
    camera->ZoomInCam = nearView;
    camera->ZoomOutCam = farView;
    camera->BossSceneHighCam = highView;
  }

  void TearDown() override { Log::SetInfoEnabled(true); }

  // The view follows the hole, and the offset is measured from it. The camera component changes it
  // later, so a test reads the current value from the returned view.
  VirtualCamera& AddView(std::string viewName, Vector3 offset) {
    auto& view = world().CreateGameObject(std::move(viewName)).AddComponent<VirtualCamera>();
    view.follow = hole->transform();
    view.followOffset = offset;
    return view;
  }

  void PlayStage(Stage::Kind kind) { match->PlayStage(kind); }

  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) world().Frame(dt);
  }

  int Sounds(SoundEffect effect) { return match->Plays(effect); }
  // Counts the notices present now: one that has already gone is not included, so it has to be
  // read soon after the event.
  int Notices() const { return noticeAnchor->transform().childCount(); }
  // Reads x alone, which stands for the size as long as the hole is scaled evenly.
  float Scale() const { return hole->transform().localScale().x; }

  World& world() { return game_.world(); }
  SettingsStore& store() { return game_.store(); }

  // The test game is declared before the managers, so it outlives them when the fixture is
  // destroyed. The plain pointers below own nothing and point into its world.
  GameTestWorld game_;
  std::optional<MatchManagers> match;
  GameManager* game = nullptr;
  UiManager* ui = nullptr;
  TemplateRegistry* registry = nullptr;
  SoundManager* sound = nullptr;
  LevelManager* stages = nullptr;
  Image* bar = nullptr;
  GameObject* noticeAnchor = nullptr;
  GameObject* restartButton = nullptr;
  GameObject* intro = nullptr;
  GameObject* hole = nullptr;
  Rigidbody* body = nullptr;
  HoleStats* stats = nullptr;
  HoleControls* controls = nullptr;
  EnableCounter* levelUpEffect = nullptr;
  DynamicJoystick* joystick = nullptr;
  CameraFollow* camera = nullptr;
  VirtualCamera* nearView = nullptr;
  VirtualCamera* farView = nullptr;
  VirtualCamera* highView = nullptr;
};

}  // namespace sk::test
