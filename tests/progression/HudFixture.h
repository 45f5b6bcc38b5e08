/*
 * Gives HUD tests a ready scene and the means to drive it. SetUp installs only the scripted SDK;
 * the test then calls Load() once, after any store changes, and the raw pointers become valid.
 * From there RunOut, Frames and Seconds advance the world, while Sounds and the SDK's request list
 * show what the HUD did. The test plays the ad provider by calling Answer on a kept request.
 */
#pragma once

// The HUD's part of a game scene built in code: the managers it reads, a hole, the sound
// holders and every label, bar and panel the countdown and the results screen write. The scene
// is built by Load(), so that a test can fill the store first.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "EffectClips.h"
#include "crowd/BossStats.h"
#include "effects/MultiplierPointer.h"
#include "effects/SquashButton.h"
#include "hole/HoleStats.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/native/NativeBridge.h"
#include "platform/ui/Button.h"
#include "progression/MusicHolder.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk::test {

// The publisher's SDK as the test wants it: requests are kept, and the test answers them.
class ScriptedBridge : public NativeBridge {
 public:
  // The proxy is null when the call came without one; such requests are counted but cannot be
  // answered.
  struct Request {
    std::string method;
    std::shared_ptr<NativeProxy> proxy;
  };
  void CallStatic(std::string_view method, std::shared_ptr<NativeProxy> proxy) override {
    requests.push_back({std::string(method), std::move(proxy)});
  }
  void CallStatic(std::string_view method) override { requests.push_back({std::string(method), nullptr}); }

  // Counts requests of both kinds, with and without a proxy.
  int Count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [&](const Request& r) { return r.method == method; }));
  }
  // Answers the index-th request that came with a proxy.
  void Answer(std::size_t index, Vx::AdState state) {
    // seen advances only on requests that carry a proxy, because the && stops before it otherwise.
    // With requests A (none), B and C (both with one), index 1 answers C. An index past the end
    // answers nothing and reports nothing.
    std::size_t seen = 0;
    for (const Request& r : requests)
      if (r.proxy && seen++ == index) r.proxy->OnResult(static_cast<std::int32_t>(state));
  }

  std::vector<Request> requests;
};

// The fixture's catalogue by stage index: 0 to 2 normal, then a freeze and a money stage.
inline constexpr int kNormal = 1;
// These indices must follow the order in which Load() fills dataLevel; reordering the kinds there
// changes which stage a test runs.
inline constexpr int kFreeze = 3;
inline constexpr int kMoney = 4;

class HudFixture : public ::testing::Test {
 protected:
  // Fifty frames make one second.
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    // Turned back on in TearDown, since the switch is global and would otherwise carry over into
    // later tests.
    Log::SetInfoEnabled(false);
    // Installed before the scene exists, so components created by Load() already find the SDK in
    // place.
    Vx::Sdk::Install(sdk, world());
  }
  void TearDown() override {
    Vx::Sdk::Uninstall();
    Log::SetInfoEnabled(true);
  }

  // Builds the scene in the game's load order: managers, hole, UI, then the sound holders.
  void Load() {
    // Kept open to the end of Load(), so the cross references between managers, hole and UI are
    // filled in within one batch.
    World::ActivationBatch batch(world());
    GameObject& managers = world().CreateGameObject("GameManager");
    game = &managers.AddComponent<GameManager>();
    joystick = &world().CreateGameObject("Joystick");
    game->_lockJoystick = joystick;

    GameObject& catalogue = world().CreateGameObject("LevelManager");
    catalogue.SetActive(false);  // its spawning is not under test
    stages = &catalogue.AddComponent<LevelManager>();
    for (Stage::Kind kind :
         {Stage::Kind::normal, Stage::Kind::normal, Stage::Kind::normal, Stage::Kind::freeze, Stage::Kind::money})
      stages->dataLevel.push_back(Stage{kind, {}, {}, {}, {}});
    stages->LevelCount = kNormal;
    // Assigned by hand because the catalogue object has been switched off, yet other code still
    // looks it up through the instance.
    LevelManager::instance = stages;
    boss = &world().CreateGameObject("Boss").AddComponent<BossStats>();
    // Current and maximum health are equal, so the boss starts at full health.
    boss->_maxHP = 100.0f;
    boss->_currentHP = 100.0f;
    boss->_rewardGold = 3;
    boss->_rewardKill = 50;
    stages->bossStats = boss;

    hole = &world().CreateGameObject("Hole");
    stats = &hole->AddComponent<HoleStats>();
    // Two rows make levels 0 and 1 valid indices; row 0 keeps its defaults.
    stats->level = {HoleStats::LevelRow{}, HoleStats::LevelRow{{4.0f, 3.0f, 1.0f}, {}, {}}};
    stats->speedTemp = 1.0f;
    stats->currentExp = 1.0f;
    magnetArea = &world().CreateGameObject("MagnetArea", &hole->transform());
    magnetArea->SetActive(false);
    world().CreateGameObject("LevelUpEffect", &hole->transform()).SetActive(false);
    world().CreateGameObject("UpgradeEffect", &hole->transform()).SetActive(false);

    GameObject& canvas = world().CreateGameObject("UI");
    ui = &canvas.AddComponent<UiManager>();
    ui->originTime = 60.0f;
    ui->originScale = 2.0f;
    ui->_holeToMagnet = hole;
    ui->_currentMoney = Label(canvas, "Money");
    ui->_currentGems = Label(canvas, "Gems");
    ui->_cdtext = Label(canvas, "Countdown");
    ui->_attempts = Label(canvas, "Attempts");
    ui->lvlcount = Label(canvas, "Stage");
    ui->notiTxt = Label(canvas, "NotiText");
    ui->timeTxt = Label(canvas, "TimeRevive");
    ui->_percent = Label(canvas, "Percent");
    ui->_totalGems = Label(canvas, "TotalGems");
    ui->_totalMoney = Label(canvas, "TotalMoney");
    ui->_multipleMoney = Label(canvas, "MultipleMoney");
    // The last argument is the starting fill: the ring and the boss bar begin full, the progress
    // and experience bars empty.
    ui->fillAmount = Bar(canvas, "Ring", 1.0f);
    ui->ProgressBar = Bar(canvas, "Progress", 0.0f);
    ui->bossBar = world().CreateGameObject("BossBar", &canvas.transform());
    ui->bossHpFill = Bar(*ui->bossBar, "BossBarFill", 1.0f);
    ui->crowdBar = world().CreateGameObject("ProgressBar", &canvas.transform());
    ui->filledEXP = Bar(canvas, "ExpBar", 0.0f);
    GameObject& clockWidget = world().CreateGameObject("Clock", &canvas.transform());
    // The clock's animator knows these three looping states by name and no others, so a state the
    // HUD asks for has to be in this list.
    AnimatorController controller;
    for (const char* state : {"nothing", "Scalingg", "Scalingg 0"})
      controller.states.push_back(AnimatorState{.name = state, .loop = true});
    clockWidget.AddComponent<Animator>(controller);
    ui->clock = clockWidget;
    // Panels start hidden, so one found active later was opened by the code under test.
    ui->NotiPopUp = Panel(canvas, "NotiPopUp");
    ui->BuyMoreTimeNoti = Panel(canvas, "BuyMoreTimeNoti");
    ui->Reward = Panel(canvas, "Reward");
    ui->NewCharPopUP = Panel(canvas, "NewCharPopUP");
    ui->Tutorial = Panel(canvas, "Tutorial");
    ui->TutMagnet = Panel(canvas, "TutMagnet");
    ui->_volumeoff = Panel(canvas, "VolumeOff");
    ui->_musicoff = Panel(canvas, "MusicOff");
    notiParent = &world().CreateGameObject("NotiParent", &canvas.transform());
    ui->NotiParent = notiParent;
    ui->FlyingCoin = world().CreateTemplate("TestCoins");
    GameObject& winGold = world().CreateGameObject("ic_WinGold", &canvas.transform());
    // Placed off the origin, so a position taken from this icon cannot be confused with a default
    // one.
    winGold.transform().SetPosition({3.0f, 4.0f, 0.0f});
    ui->ic_WinGold = winGold.transform();
    // Needs the Reward panel created above, since the buttons and the pointer are parented to it
    // and stay hidden along with it.
    GameObject& plain = world().CreateGameObject("noTks", &ui->Reward->transform());
    plainButton = &plain.AddComponent<Button>();
    ui->noTks = plain;
    GameObject& multiply = world().CreateGameObject("btnMulti", &ui->Reward->transform());
    multiply.AddComponent<Button>();
    multiplyButton = &multiply.AddComponent<SquashButton>();
    ui->btnMulti = multiply;
    GameObject& needle = world().CreateGameObject("Pointer", &ui->Reward->transform());
    needle.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    pointer = &needle.AddComponent<MultiplierPointer>();
    ui->Pointer = needle;

    GameObject& speakers = world().CreateGameObject("SoundManager");
    auto& effects = speakers.AddComponent<AudioSource>();
    // Two audio sources share this object, so the pointer from AddComponent is kept; a lookup by
    // type could not tell them apart.
    tick = &speakers.AddComponent<AudioSource>();
    tick->loop = true;
    sounds = &speakers.AddComponent<SoundManager>();
    sounds->_effectSound = effects;
    sounds->_effectLoopSound = *tick;
    // Clip names are derived from the effects, which is what lets Sounds() count plays by effect.
    sounds->_clipArr = EffectClips();

    GameObject& holder = world().CreateGameObject("BGMUSIC");
    music = &holder.AddComponent<AudioSource>();
    music->music = true;
    holder.AddComponent<MusicHolder>();
  }

  // A running countdown on stage `stageIndex`, at its last moment.
  void RunOut(int stageIndex, float eaten = 0.0f) {
    // Requires Load() first, as stages and ui are null until then. Setting the time to zero with
    // the clock on makes the single frame below the one that handles the end of the countdown.
    stages->LevelCount = stageIndex;
    ui->eatenProcessBar = eaten;
    ui->timeOn = true;
    ui->TimeLeft = 0.0f;
    Frames(1);
  }

  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) world().Frame(dt);
  }
  // Adding 0.5 before the cast rounds to the nearest frame count: a quotient of 49.99 for one
  // second becomes 50 frames instead of 49.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Counts from the creation of the world, not from the last call, so compare before and after
  // when an earlier play may exist.
  int Sounds(SoundEffect effect) { return TimesPlayed(*world().Service<Audio>().recording(), effect); }

  World& world() { return game_.world(); }
  SettingsStore& store() { return game_.store(); }

  // Declared first, so the world is built before the other members and destroyed after them.
  GameTestWorld game_;
  std::shared_ptr<ScriptedBridge> sdk = std::make_shared<ScriptedBridge>();
  // The pointers from here on do not own anything: the objects belong to the world, and Load()
  // fills them in.
  GameManager* game = nullptr;
  LevelManager* stages = nullptr;
  BossStats* boss = nullptr;
  GameObject* joystick = nullptr;
  GameObject* hole = nullptr;
  HoleStats* stats = nullptr;
  GameObject* magnetArea = nullptr;
  UiManager* ui = nullptr;
  GameObject* notiParent = nullptr;
  Button* plainButton = nullptr;
  SquashButton* multiplyButton = nullptr;
  MultiplierPointer* pointer = nullptr;
  SoundManager* sounds = nullptr;
  AudioSource* tick = nullptr;
  AudioSource* music = nullptr;

 private:
  Text& Label(GameObject& canvas, std::string name) {
    return world().CreateGameObject(std::move(name), &canvas.transform()).AddComponent<Text>();
  }
  Image& Bar(GameObject& canvas, std::string name, float fill) {
    auto& image = world().CreateGameObject(std::move(name), &canvas.transform()).AddComponent<Image>();
    image.fillAmount = fill;
    return image;
  }
  GameObject& Panel(GameObject& canvas, std::string name) {
    GameObject& panel = world().CreateGameObject(std::move(name), &canvas.transform());
    panel.SetActive(false);
    return panel;
  }
};

}  // namespace sk::test
