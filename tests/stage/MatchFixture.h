#pragma once

// A match built in code on the game test world: the two managers over a three-stage catalogue
// (normal, freeze, money), the results screen and notice of the HUD, the numbered sounds, the
// boss-stage views, the hole, the arena pieces and the released members' parent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../progression/EffectClips.h"
#include "GameTestWorld.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "crowd/MemberStats.h"
#include "hole/CameraFollow.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk::test {

// Public throughout: the tables of cases arrange a match through it.
class MatchFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kCrowd = 3;
  static constexpr float kBossHP = 100.0f;
  static constexpr int kGold = 10;
  static constexpr int kKill = 50;
  static constexpr int kGems = 4;
  static constexpr int kTemplateGems = 9;  // the boss template's own, kept on freeze stages

  void SetUp() override {
    Log::SetInfoEnabled(false);
    walker = MakeMember("Walker", 0.9f);
    sprinter = MakeMember("Sprinter", 1.2f);

    GameObject& brute = world().CreateTemplate("Brute");
    brute.SetTag("BOSS");
    brute.transform().SetPosition({0.0f, 0.0f, 8.0f});
    brute.AddComponent<BossStats>()._rewardGem = kTemplateGems;
    bossTemplate = brute;

    GameObject& freeze = world().CreateTemplate("FreezeMap");
    world().CreateGameObject("IceCube", &freeze.transform());
    freezeMap = freeze;
    GameObject& money = world().CreateTemplate("MoneyMap");
    world().CreateGameObject("Coin", &money.transform());
    moneyMap = money;
  }

  void TearDown() override { Log::SetInfoEnabled(true); }

  // A crowd template laid out as the shipped ones: body capsule, disabled attack box, children
  // body, fall marker and the inactive release marker at index 2.
  Ref<GameObject> MakeMember(std::string memberName, float scale) {
    GameObject& t = world().CreateTemplate(std::move(memberName));
    t.SetTag("Player");
    t.SetLayer(10);
    t.transform().SetLocalScale({scale, scale, scale});
    t.AddComponent<Rigidbody>();
    auto& capsule = t.AddComponent<CapsuleCollider>();
    capsule.radius = 0.075f;
    capsule.height = 0.3f;
    capsule.center = {0.0f, 0.15f, 0.0f};
    auto& range = t.AddComponent<BoxCollider>();
    range.isTrigger = true;
    range.SetEnabled(false);
    auto& runner = t.AddComponent<CrowdMember>();
    runner.Speed = 1.5f;
    runner.npcCollider = capsule;
    runner.GroundLayers = 1 << 9;
    t.AddComponent<MemberStats>();
    world().CreateGameObject("Body", &t.transform());
    world().CreateGameObject("FallMarker", &t.transform()).SetActive(false);
    world().CreateGameObject("ReleaseMarker", &t.transform()).SetActive(false);
    return t;
  }

  // The scene of one match on stage `kind` (the stored "Level" picks it).
  void Load(Stage::Kind kind) {
    StoredKeys::Level.Set(store(), static_cast<int>(kind));
    World::ActivationBatch batch(world());

    // Crowd members pass through each other, and the hole through the ground, as in the shipped
    // scene.
    world().CreateGameObject("Physics").AddComponent<PhysicsSettings>().ignoreLayerPairs = {{10.0f, 10.0f},
                                                                                            {8.0f, 9.0f}};
    spawnManager = &world().CreateGameObject("SpawnManager");

    GameObject& ground = world().CreateGameObject("Ground");
    ground.SetLayer(9);
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.size = {40.0f, 1.0f, 40.0f};
    floor.center = {0.0f, -0.5f, 0.0f};

    GameObject& ui = world().CreateGameObject("UI");
    hud = &ui.AddComponent<UiManager>();
    reward = &world().CreateGameObject("Reward", &ui.transform());
    reward->SetActive(false);
    hud->Reward = reward;
    notice = &world().CreateGameObject("NotiPopUp", &ui.transform());
    notice->SetActive(false);
    hud->NotiPopUp = notice;
    noticeText = &notice->AddComponent<Text>();
    hud->notiTxt = noticeText;
    progress = &world().CreateGameObject("ProgressBar", &ui.transform()).AddComponent<Image>();
    progress->fillAmount = 0.0f;
    hud->ProgressBar = progress;
    joystick = &world().CreateGameObject("Joystick", &ui.transform());
    bossSceneOnly = &world().CreateGameObject("BossSceneOnly", &ui.transform());
    turnOff = &world().CreateGameObject("TurnOffWhenKillBoss", &ui.transform());
    bossNotice = &world().CreateGameObject("BossUINoti", &ui.transform());
    bossNotice->SetActive(false);

    GameObject& speakers = world().CreateGameObject("SoundManager");
    auto& speaker = speakers.AddComponent<AudioSource>();
    sounds = &speakers.AddComponent<SoundManager>();
    sounds->_effectSound = speaker;
    sounds->_clipArr = EffectClips();

    GameObject& views = world().CreateGameObject("Cameras");
    follow = &views.AddComponent<CameraFollow>();
    changeView = &AddView(views, "ChangeSceneCam");
    bossView = &AddView(views, "BossSceneCam");
    highView = &AddView(views, "BossSceneHighCam");
    follow->ChangeSceneCam = changeView;
    follow->BossSceneCam = bossView;
    follow->BossSceneHighCam = highView;

    hole = &world().CreateGameObject("Hole");
    hole->transform().SetPosition({1.5f, 0.0f, -4.0f});
    hole->transform().SetLocalScale({2.0f, 2.0f, 2.0f});

    castle = &world().CreateGameObject("Arena");
    castle->SetActive(false);
    filled = &world().CreateGameObject("Filled", &castle->transform());
    filled->SetActive(false);
    dressing = &world().CreateGameObject("Dressing");

    GameObject& managers = world().CreateGameObject("LevelManager");
    levels = &managers.AddComponent<LevelManager>();
    levels->SpawnManager = spawnManager;
    levels->dataLevel = {
        Stage{Stage::Kind::normal, {CrowdGroup{walker, -1.0f, 1.0f, 2.0f, 3.0f, kCrowd}}, Boss(), {}, {}},
        Stage{Stage::Kind::freeze, {}, Boss(), {freezeMap}, {}},
        Stage{Stage::Kind::money, {}, {}, {}, {moneyMap}},
    };
    // Created after LevelManager in the same load: the execution order still wakes it first.
    game = &world().CreateGameObject("GameManager").AddComponent<GameManager>();
    game->_spawnManager = spawnManager->transform();
    game->Hole = hole;
    game->_castle = castle;
    game->_bossScenefilled = filled;
    game->_changeGround = dressing;
    game->_lockJoystick = joystick;
    game->_bossSceneOnly = bossSceneOnly;
    game->TurnOffWhenKillBoss = turnOff;
    game->BossUINoti = bossNotice;
  }

  // The countdown running, far from its end.
  void StartClock() {
    hud->TimeLeft = 100.0f;
    hud->timeOn = true;
  }

  StageBoss Boss() const { return {bossTemplate, 5, kBossHP, kGold, kGems, kKill}; }

  VirtualCamera& AddView(GameObject& parent, std::string viewName) {
    auto& view = world().CreateGameObject(std::move(viewName), &parent.transform()).AddComponent<VirtualCamera>();
    view.SetEnabled(false);
    return view;
  }

  int Sounds(SoundEffect effect) { return TimesPlayed(*world().Service<Audio>().recording(), effect); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world().Frame(kFrame);
  }
  // Frames until `seconds` of game time have passed since now.
  void Run(float seconds) {
    const double end = world().time().time + seconds;
    while (world().time().time < end - 1e-6) world().Frame(kFrame);
  }

  BossStats& BossNumbers() { return *levels->bossStats; }
  // Swallows what is left of the map at once: its pieces go at the end of the frame.
  void EmptyHolder() {
    const std::vector<Transform*> left = levels->Holder->transform().children();
    for (Transform* piece : left) world().Destroy(piece->gameObject());
  }

  World& world() { return game_.world(); }
  SettingsStore& store() { return game_.store(); }

  GameTestWorld game_;
  Ref<GameObject> walker, sprinter, bossTemplate, freezeMap, moneyMap;
  GameObject* spawnManager = nullptr;
  UiManager* hud = nullptr;
  GameObject* reward = nullptr;
  GameObject* notice = nullptr;
  Text* noticeText = nullptr;
  Image* progress = nullptr;
  GameObject* joystick = nullptr;
  GameObject* bossSceneOnly = nullptr;
  GameObject* turnOff = nullptr;
  GameObject* bossNotice = nullptr;
  SoundManager* sounds = nullptr;
  CameraFollow* follow = nullptr;
  VirtualCamera* changeView = nullptr;
  VirtualCamera* bossView = nullptr;
  VirtualCamera* highView = nullptr;
  GameObject* hole = nullptr;
  GameObject* castle = nullptr;
  GameObject* filled = nullptr;
  GameObject* dressing = nullptr;
  LevelManager* levels = nullptr;
  GameManager* game = nullptr;
};

}  // namespace sk::test
