// The start screen's menus in a real window: videos that pay, the gamepad's stick, back, the
// restart button without a pointer, and what a press looks like.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "DesktopAppFixture.h"
#include "app/desktop/KeyCommands.h"
#include "crowd/CrowdMember.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk::desktop {
namespace {

using Vx::AdState;

class MenusWindowTest : public DesktopAppTest {
 protected:
  // The stand-in SDK as `--ads script:SHOW,SUCC,CLOSE;...` sets it for the next window: so many
  // videos, each watched to the end.
  void WatchVideos(int videos) {
    ads_.policy = Vx::DesktopSdkPolicy::Scripted;
    ads_.script.assign(static_cast<std::size_t>(videos), {AdState::SHOW, AdState::SUCC, AdState::CLOSE});
  }

  // Frames until `done` holds, by wall time: the SDK answers from its own thread. False after 10 s.
  bool FramesUntil(const std::function<bool()>& done) {
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < deadline;) {
      if (done()) return true;
      Frames(1);
      if (HasFatalFailure()) return false;
    }
    return done();
  }

  // Opens the game on its start screen: null when there is no window here (the test is skipped).
  UiManager* OpenStartScreen() {
    Log::SetInfoEnabled(false);
    Open();
    if (!app_) return nullptr;
    Frames(3);
    UiManager* ui = UiManager::instance.Get();
    EXPECT_NE(ui, nullptr) << "the game scene has its UIManger";
    return ui;
  }
};

const Button* ButtonOf(const GameObject* object) { return object ? object->GetComponent<Button>() : nullptr; }

const GameObject* StartScreenObject(const UiManager& ui, const char* path) {
  const Transform* found = ui.transform().Find(std::string("StartScreen/") + path);
  return found ? &found->gameObject() : nullptr;
}

// Where an element is drawn, in view pixels (y up).
Rect ScreenRect(const GameObject& object) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  const Canvas* canvas = object.GetComponentInParent<Canvas>();
  if (!rect || !canvas) return {};
  const float s = canvas->ScaleFactor();
  const Rect r = rect->WorldRect();
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Mean luminance of the middle half of `r` (view pixels, y up) on the picture.
float LuminanceInside(const Picture& picture, const Rect& r) {
  double sum = 0.0;
  int n = 0;
  for (int y = static_cast<int>(r.y + r.height / 4); y < static_cast<int>(r.YMax() - r.height / 4); ++y)
    for (int x = static_cast<int>(r.x + r.width / 4); x < static_cast<int>(r.XMax() - r.width / 4); ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const std::uint8_t* p = picture.Pixel(x, picture.height - 1 - y);
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      ++n;
    }
  return n ? static_cast<float>(sum / n) : 0.0f;
}

// Whether a point of the view (pixels, y up) lies under a shown, mostly opaque picture of the
// interface: a card, a button, a bar.
bool UnderTheInterface(const World& world, Vector2 point) {
  bool under = false;
  std::function<void(const Transform&)> visit = [&](const Transform& node) {
    const GameObject& object = node.gameObject();
    if (under || !object.activeInHierarchy()) return;
    const Image* image = object.GetComponent<Image>();
    if (image && image->enabled() && image->color.a >= 0.5f && CanvasGroup::EffectiveAlpha(object) >= 0.5f &&
        ScreenRect(object).Contains(point))
      under = true;
    for (const Transform* child : node.children()) visit(*child);
  };
  for (const GameObject* root : world.Roots())
    if (root->GetComponent<Canvas>()) visit(root->transform());
  return under;
}

// The start screen as a player first sees it: the opening and most of the crowd it is to
// swallow in view, none of it under the cards, buttons or bars.
TEST_F(MenusWindowTest, TheStartScreenShowsTheOpeningAndTheCrowdClearOfItsCards) {
  Log::SetInfoEnabled(false);
  Open();
  if (!app_) return;
  Frames(30);
  World& world = app_->world();
  const Camera* camera = Camera::main(world);
  const HoleStats* hole = HoleStats::instance.Get();
  ASSERT_TRUE(camera && hole);
  const Vector2 view{static_cast<float>(camera->pixelWidth), static_cast<float>(camera->pixelHeight)};
  const auto shown = [&](Vector3 world_point) {
    const Vector3 at = camera->WorldToScreenPoint(world_point);
    const Vector2 p{at.x, at.y};
    return at.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x < view.x && p.y < view.y && !UnderTheInterface(world, p);
  };
  EXPECT_TRUE(shown(hole->transform().position())) << "the opening is in view and clear";
  int members = 0, visible = 0;
  for (const CrowdMember* member : world.FindObjectsOfType<CrowdMember>()) {
    ++members;
    visible += shown(member->transform().position());
  }
  ASSERT_GT(members, 0);
  EXPECT_GE(2 * visible, members) << visible << " of " << members << " crowd members in view and clear";
  KeepScreenshot("start-screen.png", Capture());
}

// Money short of the price: the card offers the video, a click on it plays one, and the level
// comes with the video's success, the money untouched, all of it stored.
TEST_F(MenusWindowTest, AnUpgradeShortOfMoneyIsPaidByAVideo) {
  WatchVideos(1);
  UiManager* ui = OpenStartScreen();
  if (!ui) return;
  ASSERT_TRUE(ui && ui->_adsTime && ui->_goldTime && ui->_levelTime);
  ui->_money = 20;
  Frames(1);
  ASSERT_TRUE(ui->_adsTime->activeInHierarchy()) << "20 is short of 50: the video variant";
  TapOn(*ui->_adsTime, Capture());
  ASSERT_TRUE(FramesUntil([&] { return ui->lvlTime == 2; })) << "the video's success brought the level";
  Frames(1);  // the cards refresh in the frame after
  EXPECT_EQ(ui->_money, 20) << "a video-paid level takes no money";
  EXPECT_EQ(ui->_levelTime->text, "时间 LV 2");
  EXPECT_EQ(ui->_moneyTime->text, "150") << "the price rises as for a paid level";
  const SettingsStore& store = SettingsOf(*ui);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store), 2);
  EXPECT_EQ(StoredKeys::PriceTime.Get(store), 150);
  EXPECT_EQ(StoredKeys::Money.Get(store), 20);
  EXPECT_FALSE(ui->joystickTouched) << "the tap went to the card, not to the joystick";
}

// The gem button, clicked where it is drawn, twice: three gems a video, stored each time.
TEST_F(MenusWindowTest, TheGemButtonPaysThreeGemsForEachVideo) {
  WatchVideos(2);
  UiManager* ui = OpenStartScreen();
  if (!ui) return;
  const GameObject* gemButton = StartScreenObject(*ui, "Menus/GemBtn");
  ASSERT_NE(gemButton, nullptr);
  for (const int gems : {3, 6}) {
    SCOPED_TRACE(gems);
    TapOn(*gemButton, Capture());
    ASSERT_TRUE(FramesUntil([&] { return StoredKeys::Gems.Get(SettingsOf(*ui)) == gems; }))
        << "stored: " << StoredKeys::Gems.Get(SettingsOf(*ui));
    EXPECT_EQ(ui->_gems, gems);
  }
  EXPECT_FALSE(ui->joystickTouched);
}

// Unfolded, the settings panel is the screen's back: Esc folds it; folded, Esc pauses as on the
// bare start screen.
TEST_F(MenusWindowTest, EscFoldsTheUnfoldedSettingsPanel) {
  UiManager* ui = OpenStartScreen();
  if (!ui) return;
  ASSERT_TRUE(ui && ui->_setting && ui->_volume && ui->_music);
  TapOn(ui->_setting->gameObject(), Capture());
  Frames(30);  // the 0.3 s unfold
  ASSERT_TRUE(ui->settingsOpen);
  ASSERT_TRUE(ui->_volume->activeInHierarchy());
  KeepScreenshot("settings-open.png", Capture());

  PressKey(SDLK_ESCAPE);
  Frames(30);
  EXPECT_FALSE(ui->settingsOpen);
  EXPECT_FALSE(ui->_volume->activeInHierarchy());
  EXPECT_FALSE(ui->_music->activeInHierarchy());
  EXPECT_FALSE(app_->Paused()) << "back folded the panel instead of pausing";

  PressKey(SDLK_ESCAPE);
  Frames(1);
  EXPECT_TRUE(app_->Paused()) << "the folded panel is no longer the screen's back";
  EXPECT_FALSE(ui->settingsOpen);
}

// A virtual gamepad, as SDL makes one: its left stick walks the shown focus like the d-pad, and
// after back has dropped the focus it steers the hole again.
TEST_F(MenusWindowTest, TheLeftStickWalksTheFocusAndAfterBackItSteers) {
  Log::SetInfoEnabled(false);
  Open();
  if (!app_) return;
  // A window of a virtual screen never has the focus; SDL drops a pad's events without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual gamepad here: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  const auto stick = [&](float x, float y) {
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767.0f));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767.0f));
    Frames(2);
  };
  Frames(3);  // the game opens the pad as it arrives
  UiManager* ui = UiManager::instance.Get();
  const HoleControls* hole = app_->world().FindObjectOfType<HoleControls>();
  ASSERT_TRUE(ui && hole);

  PressKey(SDLK_DOWN);
  Frames(1);
  const Button* first = focus().Focused();
  ASSERT_NE(first, nullptr) << "the d-pad's first press shows the focus";
  const Rect from = *focus().FocusedScreenRect();
  stick(1.0f, 0.0f);
  const Button* second = focus().Focused();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << "the stick moved the focus";
  EXPECT_GT(focus().FocusedScreenRect()->Center().x, from.Center().x) << "to the right, the stick's way";
  const Rect right = *focus().FocusedScreenRect();
  stick(0.0f, 0.0f);
  stick(-1.0f, 0.0f);
  ASSERT_NE(focus().Focused(), nullptr);
  EXPECT_LT(focus().FocusedScreenRect()->Center().x, right.Center().x) << "and back to the left";
  stick(0.0f, 0.0f);
  EXPECT_FALSE(ui->joystickTouched) << "walking the buttons did not start the match";

  PressKey(SDLK_ESCAPE);  // B does the same; the pad's buttons are read as the same commands
  Frames(1);
  EXPECT_EQ(focus().Focused(), nullptr) << "back dropped the focus";
  EXPECT_FALSE(app_->Paused());
  const Vector3 start = hole->transform().position();
  stick(1.0f, 0.0f);
  Frames(20);
  stick(0.0f, 0.0f);
  EXPECT_TRUE(ui->joystickTouched) << "the stick started the match";
  EXPECT_GT(hole->transform().position().x - start.x, 0.5f) << "and steered the hole right";

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
}

// In a match the arrows steer, so Tab (or a shoulder button) walks the focus to the restart
// button and Enter (or A) presses it: the match starts again.
TEST_F(MenusWindowTest, AKeyOrThePadReachesTheRestartButtonInAMatch) {
  Log::SetInfoEnabled(false);
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "the right shoulder and A" : "Tab and Enter");
    app_.reset();
    Open();
    if (!app_) return;
    Frames(3);
    SDL_Event hold{};
    hold.type = SDL_KEYDOWN;
    hold.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&hold);
    Frames(10);
    hold.type = SDL_KEYUP;
    SDL_PushEvent(&hold);
    Frames(1);
    ASSERT_TRUE(MatchInPlay()) << "D started the match";
    UiManager* ui = UiManager::instance.Get();
    ASSERT_TRUE(ui && ui->_RestartBtn && ui->_RestartBtn->activeInHierarchy());
    const Button* restart = ButtonOf(ui->_RestartBtn.Get());
    for (int i = 0; i < 8 && focus().Focused() != restart; ++i) {
      if (pad)
        PressPad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
      else
        PressKey(SDLK_TAB);
      Frames(1);
    }
    ASSERT_EQ(focus().Focused(), restart);
    EXPECT_TRUE(MatchInPlay()) << "walking the focus left the match running";
    const ObjectId before = GameManager::instance->Id();
    if (pad)
      PressPad(SDL_CONTROLLER_BUTTON_A);
    else
      PressKey(SDLK_RETURN);
    EXPECT_TRUE(WaitForNewGameManager(before)) << "the restart loaded the game scene again";
  }
}

// The shop and the wheel, opened by a tap on their start-screen buttons, close again with back
// (Esc, B), which presses their close buttons rather than pausing.
TEST_F(MenusWindowTest, TheShopAndTheWheelOpenWithATapAndBackClosesThem) {
  Log::SetInfoEnabled(false);
  struct Case {
    const char* button;
    Ref<GameObject> UiManager::*popUp;
    const char* screenshot;
  };
  const Case cases[] = {
      {"Menus/ShopBtn", &UiManager::SHOP, "shop.png"},
      {"Menus/WheelBtn", &UiManager::LuckyPopUp, "wheel.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    app_.reset();
    UiManager* ui = OpenStartScreen();
    if (!ui) return;
    const GameObject* button = StartScreenObject(*ui, c.button);
    ASSERT_TRUE(button && (ui->*c.popUp));
    const GameObject& popUp = *(ui->*c.popUp);
    const Picture before = Capture();
    TapOn(*button, before);
    Frames(40);  // past the pop-up's opening
    ASSERT_TRUE(popUp.activeInHierarchy());
    const Picture open = Capture();
    KeepScreenshot(c.screenshot, open);
    EXPECT_LT(MeanLuminance(open), 0.9f * MeanLuminance(before)) << "the pop-up's backdrop dims the start screen";

    PressKey(SDLK_ESCAPE);
    Frames(5);
    EXPECT_FALSE(popUp.activeInHierarchy()) << "back closed it";
    EXPECT_FALSE(app_->Paused());
    EXPECT_FALSE(ui->joystickTouched);
  }
}

// A button held down, by the mouse or by the key that pressed it from the focus, is drawn darker
// until it is let go.
TEST_F(MenusWindowTest, AHeldButtonIsDrawnPressed) {
  UiManager* ui = OpenStartScreen();
  if (!ui) return;
  const GameObject* gemButton = StartScreenObject(*ui, "Menus/GemBtn");
  ASSERT_NE(gemButton, nullptr);
  const Rect at = ScreenRect(*gemButton);
  const float up = LuminanceInside(Capture(), at);
  ASSERT_GT(up, 40.0f) << "the button is drawn there";

  struct Case {
    const char* what;
    std::function<void()> down, release;
  };
  SDL_Event key{}, mouseUp{};
  key.key.keysym.sym = SDLK_RETURN;
  const Case cases[] = {
      {"the mouse",
       [&] {
         const Picture picture = Capture();
         TapOn(*gemButton, picture);  // down and up: drop the up, keep the button held
         SDL_Event events[2];
         const int n = SDL_PeepEvents(events, 2, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
         ASSERT_EQ(n, 2);
         SDL_PushEvent(&events[0]);
         mouseUp = events[1];
       },
       [&] { SDL_PushEvent(&mouseUp); }},
      {"Enter on the focused button",
       [&] {
         ASSERT_TRUE(TabTo(ButtonOf(gemButton)));
         key.type = SDL_KEYDOWN;
         SDL_PushEvent(&key);
       },
       [&] {
         key.type = SDL_KEYUP;
         SDL_PushEvent(&key);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.down();
    if (HasFatalFailure()) return;
    Frames(1);
    const Picture held = Capture();
    KeepScreenshot("pressed-button.png", held);
    EXPECT_LT(LuminanceInside(held, at), 0.9f * up) << "held: shaded";
    c.release();
    Frames(1);
    EXPECT_GT(LuminanceInside(Capture(), at), 0.97f * up) << "let go: as before";
  }
}

}  // namespace
}  // namespace sk::desktop
