// The shipped game in a real window: results, pause, letterbox, keys and the start screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DesktopAppFixture.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/KeyCommands.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/ui/UiDrawBuilder.h"
#include "hole/HoleControls.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Sanitizers.h"
#include "platform/scenes/SceneManager.h"
#include "platform/storage/Settings.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk::desktop {
namespace {

TEST_F(DesktopAppTest, ResultsScreenshotShowsTheResultsTexts) {
  Log::SetInfoEnabled(false);
  Open();
  if (!app_) return;
  Frames(30);
  UiManager* ui = UiManager::instance.Get();
  ASSERT_TRUE(ui && ui->Reward && ui->_percent && ui->_totalMoney);
  const Picture crowdPhase = Capture();
  ASSERT_EQ(crowdPhase.width, 540);

  // The game's own way to the results: fill them in, then show the screen, as the end of a
  // match does.
  ui->BossDead(57, 1234, 2);
  ui->Reward->SetActive(true);
  Frames(90);  // past the panel's opening
  const Picture results = Capture();
  ASSERT_EQ(results.width, crowdPhase.width);
  EXPECT_EQ(ui->_percent->text, "57 %");

  const Text* texts[] = {ui->_percent.Get(), ui->_totalMoney.Get()};
  for (const Text* text : texts) {
    SCOPED_TRACE(text->gameObject().name());
    const Box b = OnPicture(*text, results);
    ASSERT_GT((b.x1 - b.x0) * (b.y1 - b.y0), 400) << "the text's box lies on the screen";
    const int shown = InkPixels(*text, results), before = InkPixels(*text, crowdPhase);
    EXPECT_GT(shown, 60) << "the glyphs are drawn in the text's colour";
    EXPECT_GT(shown, 4 * before + 20) << "the crowd phase has no such ink there: " << before;
  }
}

TEST_F(DesktopAppTest, TheDebugKeysFlagReachesEveryLoadedGameManager) {
  Log::SetInfoEnabled(false);
  for (const bool flag : {true, false}) {
    SCOPED_TRACE(flag ? "--debug-keys" : "without the flag");
    app_.reset();
    Open(flag);
    if (!app_) return;
    Frames(2);
    const GameManager* first = GameManager::instance.Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->debugKeys, flag);
    for (int load = 0; load < 2; ++load) {
      const ObjectId before = first ? first->Id() : ObjectId{};
      app_->world().Service<SceneManager>().LoadScene(1);
      const GameManager* game = WaitForNewGameManager(before);
      ASSERT_TRUE(game) << "the load made a new GameManager";
      Frames(1);
      EXPECT_EQ(game->debugKeys, flag) << "after load " << load + 1;
      first = game;
    }
  }
}

struct PauseCase {
  const char* keys;  // one letter a key: E Esc, Q, X any other key
  bool paused;
  bool quit;
};

// Keyboard alone: Esc pauses and resumes, Q quits only from the pause, other keys change nothing.
TEST_F(DesktopAppTest, EscTogglesThePauseAndQQuitsFromIt) {
  Log::SetInfoEnabled(false);
  const PauseCase cases[] = {
      {"E", true, false},  {"EE", false, false}, {"EEE", true, false},  {"EQ", false, true},
      {"Q", false, false}, {"EX", true, false},  {"EXE", false, false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.keys);
    app_.reset();
    Open();
    if (!app_) return;
    Frames(2);
    bool running = true;
    for (const char* k = c.keys; *k && running; ++k) {
      PressKey(*k == 'E' ? SDLK_ESCAPE : *k == 'Q' ? SDLK_q : SDLK_x);
      running = app_->Step(app::GameSession::kFrameSeconds);
    }
    EXPECT_EQ(!running, c.quit);
    if (!running) continue;
    EXPECT_EQ(app_->Paused(), c.paused);
    const float before = app_->world().time().time;
    Frames(3);
    EXPECT_EQ(app_->world().time().time > before, !c.paused) << "the game runs exactly when not paused";
  }
}

// The pause is on the picture: dimmed, with its word and its keys in the middle.
TEST_F(DesktopAppTest, ThePausedPictureIsDimmedAndSaysSo) {
  Log::SetInfoEnabled(false);
  Open();
  if (!app_) return;
  Frames(10);
  const Picture running = Capture();
  PressKey(SDLK_ESCAPE);
  const Picture paused = Capture();
  ASSERT_TRUE(app_->Paused());
  ASSERT_EQ(paused.width, running.width);
  EXPECT_LT(MeanLuminance(paused), 0.75f * MeanLuminance(running));
  // White glyphs in the middle band, where the running picture has the ground.
  const auto whiteInMiddle = [](const Picture& picture) {
    int white = 0;
    for (int y = picture.height * 3 / 8; y < picture.height * 5 / 8; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t* p = picture.Pixel(x, y);
        white += p[0] > 230 && p[1] > 230 && p[2] > 230;
      }
    return white;
  };
  EXPECT_GT(whiteInMiddle(paused), 200) << "the word for the pause";
  PressKey(SDLK_ESCAPE);
  const Picture resumed = Capture();
  EXPECT_FALSE(app_->Paused());
  EXPECT_GT(MeanLuminance(resumed), 0.9f * MeanLuminance(running));
}

// Lit pixels on the bars beside (or above and below) the view, and inside it, every fourth pixel.
struct Lit {
  int bars = 0;
  int view = 0;
};
Lit LitPixels(const Picture& picture, const Letterbox& box) {
  Lit lit;
  for (int y = 0; y < picture.height; y += 4)
    for (int x = 0; x < picture.width; x += 4) {
      const std::uint8_t* p = picture.Pixel(x, y);
      const int row = picture.height - 1 - y;  // the box counts from the bottom
      const bool onView = x >= box.x && x < box.x + box.width && row >= box.y && row < box.y + box.height;
      if (p[0] + p[1] + p[2] > 30) ++(onView ? lit.view : lit.bars);
    }
  return lit;
}

// A landscape window, and F11 on a landscape screen, show the portrait canvas whole between two
// bars, and a tap on a button, mapped through the same fit, presses it.
TEST_F(DesktopAppTest, ALandscapeSurfaceShowsTheWholePortraitCanvasBetweenBarsAndTapsStillHit) {
  Log::SetInfoEnabled(false);
  for (const bool f11 : {false, true}) {
    SCOPED_TRACE(f11 ? "F11" : "a 1280 x 720 window");
    app_.reset();
    if (f11) {
      Open();
      if (!app_) return;
      SDL_Rect display{};
      SDL_GetDisplayBounds(0, &display);
      if (display.w <= display.h) continue;  // a portrait screen has no bars to show
      PressKey(SDLK_F11);
    } else {
      Open(false, 1280, 720);
      if (!app_) return;
    }
    Frames(3);
    const Picture picture = Capture();
    ASSERT_GT(picture.width, picture.height) << "the surface is landscape";
    UiManager* ui = UiManager::instance.Get();
    ASSERT_TRUE(ui && ui->_RestartBtn);
    const Canvas* canvas = ui->gameObject().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    const Rect whole = canvas->CanvasRect();
    EXPECT_NEAR(whole.width, 1080.0f, 1.0f);
    EXPECT_NEAR(whole.height, 1920.0f, 1.0f) << "the canvas keeps its portrait shape: nothing is cut off";

    const Letterbox box = FitPortrait(picture.width, picture.height);
    ASSERT_LT(box.width, picture.width);
    const Lit lit = LitPixels(picture, box);
    EXPECT_EQ(lit.bars, 0) << "the bars are empty";
    EXPECT_GT(lit.view, box.width * box.height / 16 / 4) << "the game is drawn in its view (the pit is dark)";

    // The restart button, pressed where it is drawn.
    ui->_RestartBtn->SetActive(true);
    Frames(1);
    const ObjectId before = GameManager::instance->Id();
    TapOn(*ui->_RestartBtn, picture);
    EXPECT_TRUE(WaitForNewGameManager(before)) << "the tap restarted the match: the game scene loaded again";
  }
}

void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// Pixels of the focus mark's colour in a band just outside `button` (view pixels, y up).
int FocusMarkPixels(const Picture& picture, const Rect& button) {
  const int pad = 12;
  int marked = 0;
  for (int y = static_cast<int>(button.y) - pad; y <= static_cast<int>(button.YMax()) + pad; ++y)
    for (int x = static_cast<int>(button.x) - pad; x <= static_cast<int>(button.XMax()) + pad; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const bool inside = x > button.x + 2 && x < button.XMax() - 2 && y > button.y + 2 && y < button.YMax() - 2;
      if (inside) continue;
      const std::uint8_t* p = picture.Pixel(x, picture.height - 1 - y);
      marked += p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 40;
    }
  return marked;
}

// Without a pointer: WASD and, in the match, the arrows steer the hole through the joystick; on
// the results the arrows walk a visible focus, Enter presses the focused button and Esc presses
// the screen's cancel button.
TEST_F(DesktopAppTest, KeysSteerTheHoleAndTheFocusPressesTheResultsButtons) {
  Log::SetInfoEnabled(false);
  Open();
  if (!app_) return;
  Frames(5);
  const HoleControls* hole = app_->world().FindObjectOfType<HoleControls>();
  UiManager* ui = UiManager::instance.Get();
  ASSERT_TRUE(hole && ui && ui->_RestartBtn);
  EXPECT_FALSE(MatchInPlay());

  struct Steer {
    SDL_Keycode key;
    int axis;  // 0 x, 2 z
    float sign;
  };
  // D starts the match like a first touch; then, with the restart button on the screen, the
  // arrows still steer rather than walk to it.
  const Steer steers[] = {{SDLK_d, 0, 1.0f}, {SDLK_w, 2, 1.0f}, {SDLK_LEFT, 0, -1.0f}, {SDLK_DOWN, 2, -1.0f}};
  for (const Steer& steer : steers) {
    SCOPED_TRACE(SDL_GetKeyName(steer.key));
    const Vector3 from = hole->transform().position();
    PushKey(SDL_KEYDOWN, steer.key);
    Frames(20);
    const Vector3 to = hole->transform().position();
    const float moved = steer.axis == 0 ? to.x - from.x : to.z - from.z;
    const float aside = steer.axis == 0 ? to.z - from.z : to.x - from.x;
    EXPECT_GT(moved * steer.sign, 0.5f) << "the hole goes the key's way";
    EXPECT_LT(std::fabs(aside), 0.05f * std::fabs(moved)) << "and nowhere else";
    PushKey(SDL_KEYUP, steer.key);
    Frames(2);
    const Vector3 stopped = hole->transform().position();
    Frames(10);
    EXPECT_LT(Vector3::Distance(hole->transform().position(), stopped), 0.01f) << "letting go stops it";
  }
  EXPECT_TRUE(ui->joystickTouched) << "the keys started the match";
  EXPECT_TRUE(MatchInPlay());
  EXPECT_TRUE(ui->_RestartBtn->activeInHierarchy());
  EXPECT_EQ(app_->world().Service<ButtonFocus>().Focused(), nullptr) << "the arrows steered";

  // The results, opened the game's way (as in the results test, in a fresh match).
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter on the focused button" : "Esc");
    app_.reset();
    Open();
    if (!app_) return;
    Frames(30);
    ui = UiManager::instance.Get();
    ASSERT_TRUE(ui && ui->Reward);
    ui->BossDead(57, 1234, 2);
    ui->Reward->SetActive(true);
    Frames(240);  // past the opening and the delay before "no thanks" shows
    const Button* noThanks = ui->Reward->transform().Find("Panel/NoThanksBtn")->gameObject().GetComponent<Button>();
    ASSERT_NE(noThanks, nullptr);
    const int money = ui->_money;
    ButtonFocus& focus = app_->world().Service<ButtonFocus>();
    if (enter) {
      PressKey(SDLK_DOWN);
      PressKey(SDLK_DOWN);
      Frames(1);
      ASSERT_EQ(focus.Focused(), noThanks) << "nothing to multiply, so no video offer: the one button takes the focus";
      const Picture picture = Capture();
      if (const char* keep = std::getenv("SK_KEEP_SCREENSHOTS"))
        WritePng(std::string(keep) + "/focus-results.png", picture);
      EXPECT_GT(FocusMarkPixels(picture, *focus.FocusedScreenRect()), 200) << "the focus mark is drawn round it";
      PressKey(SDLK_RETURN);
    } else {
      PressKey(SDLK_ESCAPE);
    }
    Frames(1);
    EXPECT_EQ(ui->_money, money + 1234) << "declining the video paid the match's money";
    EXPECT_FALSE(app_->Paused()) << "on the results, back is the cancel button, not the pause";
  }
}

// The start screen's upgrade card bought with a click and with the keyboard focus: the money,
// the level label and the stored keys follow, and with the money short the card offers the
// video instead.
TEST_F(DesktopAppTest, AnUpgradeCardIsBoughtWithAClickOrTheKeyboardFocus) {
  Log::SetInfoEnabled(false);
  for (const bool keys : {false, true}) {
    SCOPED_TRACE(keys ? "arrows and Enter" : "a click");
    app_.reset();
    for (const auto& file : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(file.path());
    Open();
    if (!app_) return;
    Frames(3);
    UiManager* ui = UiManager::instance.Get();
    ASSERT_TRUE(ui && ui->_goldTime && ui->_adsTime && ui->_levelTime);
    ui->_money = 180;
    Frames(1);
    ASSERT_TRUE(ui->_goldTime->activeInHierarchy()) << "180 money buys level 2 for 50";
    const Button* card = ui->_goldTime->GetComponent<Button>();
    if (keys) {
      ButtonFocus& focus = app_->world().Service<ButtonFocus>();
      for (int i = 0; i < 4 && focus.Focused() != card; ++i) {
        PressKey(SDLK_DOWN);
        Frames(1);
      }
      ASSERT_EQ(focus.Focused(), card) << "the boosts row, then the upgrade row below it";
      const Picture picture = Capture();
      if (const char* keep = std::getenv("SK_KEEP_SCREENSHOTS"))
        WritePng(std::string(keep) + "/focus-upgrade.png", picture);
      EXPECT_GT(FocusMarkPixels(picture, *focus.FocusedScreenRect()), 200) << "the focus mark is drawn round it";
      PressKey(SDLK_RETURN);
    } else {
      TapOn(*ui->_goldTime, Capture());
    }
    Frames(2);
    EXPECT_EQ(ui->lvlTime, 2);
    EXPECT_EQ(ui->_money, 130);
    EXPECT_EQ(ui->_levelTime->text, "时间 LV 2");
    EXPECT_EQ(ui->_moneyTime->text, "150");
    const SettingsStore& store = SettingsOf(*ui);
    EXPECT_EQ(StoredKeys::LvlTime.Get(store), 2);
    EXPECT_EQ(StoredKeys::PriceTime.Get(store), 150);
    EXPECT_EQ(StoredKeys::Money.Get(store), 130);
    EXPECT_TRUE(ui->_adsTime->activeInHierarchy()) << "130 is short of 150: the video variant";
    EXPECT_FALSE(ui->_goldTime->activeInHierarchy());
    EXPECT_FALSE(ui->joystickTouched) << "buying did not start the match";
  }
}

// Effects the window's sound output has: sounding on the mixer when one opened, else all ever
// given to the recording.
int OneShotsNow(World& world) {
  AudioBackend& backend = world.Service<Audio>().backend();
  if (const auto* mixer = dynamic_cast<const SdlMixerBackend*>(&backend)) return mixer->SoundingOneShots();
  return static_cast<int>(world.Service<Audio>().recording()->oneShotsPlayed());
}
bool OnTheMixer(World& world) { return dynamic_cast<const SdlMixerBackend*>(&world.Service<Audio>().backend()); }
bool MusicSilent(World& world) {
  AudioBackend& backend = world.Service<Audio>().backend();
  if (const auto* mixer = dynamic_cast<const SdlMixerBackend*>(&backend))
    return mixer->music().muted && (!mixer->MusicRunning() || mixer->MusicVolume() == 0);
  return world.Service<Audio>().recording()->music().muted;
}

// The settings gear and the sound and music buttons, clicked where they are drawn: the panel
// unfolds, the sound button silences the mixer's effects and the music button its music at once,
// both stored, and a second click brings them back; none of the clicks starts the match.
TEST_F(DesktopAppTest, ClicksUnfoldTheSettingsAndTheSoundButtonsSilenceTheMixer) {
  Log::SetInfoEnabled(false);
  const bool noDriver = !std::getenv("SDL_AUDIODRIVER");
  if (noDriver) setenv("SDL_AUDIODRIVER", "dummy", 1);  // a mixer even without a sound card
  Open();
  if (noDriver) unsetenv("SDL_AUDIODRIVER");
  if (!app_) return;
  Frames(3);
  World& world = app_->world();
  UiManager* ui = UiManager::instance.Get();
  ASSERT_TRUE(ui && ui->_setting && ui->_volume && ui->_music && ui->_volumeoff && ui->_musicoff);
  const Picture start = Capture();
  const auto click = [&](const GameObject& object) {
    TapOn(object, start);
    Frames(2);
  };

  click(ui->_setting->gameObject());
  Frames(30);  // the 0.3 s unfold
  ASSERT_TRUE(ui->settingsOpen);
  ASSERT_TRUE(ui->_volume->activeInHierarchy() && ui->_music->activeInHierarchy());
  const SettingsStore& store = SettingsOf(*ui);
  for (const bool muted : {true, false}) {
    SCOPED_TRACE(muted ? "muting" : "unmuting");
    click(*ui->_volume);
    click(*ui->_music);
    EXPECT_EQ(SoundManager::instance->Sound, muted);
    EXPECT_EQ(ui->_volumeoff->activeSelf(), muted);
    EXPECT_EQ(ui->_musicoff->activeSelf(), muted);
    EXPECT_EQ(StoredKeys::EffectsMuted.Get(store), muted ? 1 : 0);
    EXPECT_EQ(StoredKeys::MusicOff.Get(store), muted ? 1 : 0);
    EXPECT_EQ(MusicSilent(world), muted);
    const int before = OneShotsNow(world);
    SoundManager::Play(SoundEffect::Swallow);
    if (muted)
      EXPECT_LE(OneShotsNow(world), before) << "no effect reaches the mixer";
    else
      EXPECT_GE(OneShotsNow(world), OnTheMixer(world) ? 1 : before + 1) << "the effect sounds again";
  }
  EXPECT_FALSE(ui->joystickTouched) << "the clicks went to the buttons, not to the joystick";
}

// The start screen without a pointer: the arrows walk the focus to the size upgrade and Enter buys
// a level with money, as a tap on it would.
TEST_F(DesktopAppTest, TheKeyboardFocusBuysAnUpgradeOnTheStartScreen) {
  Log::SetInfoEnabled(false);
  {
    // A player past the tutorials' stages with money to spend.
    SettingsStore::OpenResult opened = SettingsStore::Open(dir_ / "settings.db");
    ASSERT_TRUE(opened) << "a fresh store";
    StoredKeys::Money.Set(*opened.store, 500);
    StoredKeys::Level.Set(*opened.store, 2);
  }
  Open();
  if (!app_) return;
  Frames(10);
  UiManager* ui = UiManager::instance.Get();
  ASSERT_TRUE(ui && ui->_levelSize);
  ASSERT_EQ(ui->_money, 500);
  const Transform* sizeCard = ui->transform().Find("StartScreen/Upgrades/Size/Gold");
  ASSERT_NE(sizeCard, nullptr);
  const Button* sizeButton = sizeCard->gameObject().GetComponent<Button>();
  ButtonFocus& focus = app_->world().Service<ButtonFocus>();
  const std::vector<ButtonFocus::Candidate> shown = focus.Candidates();
  const auto target =
      std::find_if(shown.begin(), shown.end(), [&](const ButtonFocus::Candidate& c) { return c.button == sizeButton; });
  ASSERT_NE(target, shown.end()) << "the size upgrade is one of the start screen's buttons";
  // The first press shows the focus; then each arrow points the way to the size card.
  for (int step = 0; step < 12 && focus.Focused() != sizeButton; ++step) {
    SDL_Keycode key = SDLK_DOWN;
    if (const std::optional<Rect> at = focus.FocusedScreenRect()) {
      const Vector2 d = target->screen.Center() - at->Center();
      key = std::fabs(d.x) > std::fabs(d.y) ? (d.x > 0 ? SDLK_RIGHT : SDLK_LEFT) : (d.y > 0 ? SDLK_UP : SDLK_DOWN);
    }
    PressKey(key);
    Frames(1);
  }
  ASSERT_EQ(focus.Focused(), sizeButton) << "the arrows reach the size upgrade";
  EXPECT_FALSE(ui->joystickTouched) << "the arrows walked the focus; they did not start the match";
  const Picture picture = Capture();
  if (const char* keep = std::getenv("SK_KEEP_SCREENSHOTS")) WritePng(std::string(keep) + "/focus-start.png", picture);
  EXPECT_GT(FocusMarkPixels(picture, *focus.FocusedScreenRect()), 200) << "the focus mark is drawn round it";

  const std::string before = ui->_levelSize->text;
  PressKey(SDLK_RETURN);
  Frames(2);
  EXPECT_EQ(ui->_money, 450) << "the first size level costs 50";
  EXPECT_EQ(StoredKeys::LvlSize.Get(SettingsOf(*ui)), 2);
  EXPECT_EQ(StoredKeys::Money.Get(SettingsOf(*ui)), 450);
  EXPECT_NE(ui->_levelSize->text, before);
  EXPECT_NE(ui->_levelSize->text.find('2'), std::string::npos) << ui->_levelSize->text;
}

}  // namespace
}  // namespace sk::desktop
