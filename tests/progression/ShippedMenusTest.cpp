/*
 * Plays the shipped scene's menus from the outside: taps go through the Input service and frames
 * are run, then the tests look at which screens are shown and what was stored. Tap turns a path
 * into a screen position and spends two frames on a press and a release, while Seconds lets
 * animations finish. The last test asks ButtonFocus which buttons can be reached and closes
 * pop-ups with its back action. Paths are relative to the UI object and carry no "UI/" prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk {
namespace {

// The shipped game scene played with the pointer on its start screen, before the match begins.
class ShippedMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetInfoEnabled(false);
    ASSERT_TRUE(game.LoadShippedGame());
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    // Gives the scene a few frames to start up before the first tap.
    Seconds(0.1f);
  }
  void TearDown() override { Log::SetInfoEnabled(true); }

  GameObject* At(std::string_view path) {
    const Transform* found = ui->transform().Find(path);
    return found ? &found->gameObject() : nullptr;
  }
  // A tap at the centre of `path` (under UI), as the window's mouse gives it.
  void Tap(std::string_view path) {
    // Press and release each get a frame of their own, so the game sees the button go down and
    // then up. The centre is scaled from canvas units to screen pixels. An unknown path fails the
    // test but leaves only this helper, so the test body runs on.
    GameObject* object = At(path);
    ASSERT_NE(object, nullptr) << path;
    const Canvas* canvas = ui->gameObject().GetComponent<Canvas>();
    const Vector2 at = object->GetComponent<RectTransform>()->WorldRect().Center() * canvas->ScaleFactor();
    Input& input = game.world().Service<Input>();
    input.PointerDown(at);
    game.world().Frame(kFrame);
    input.PointerUp();
    game.world().Frame(kFrame);
  }
  void Seconds(float seconds) {
    // Runs whole frames of 0.02 s, so 0.4 s is about 20 frames; float rounding can add one. Zero
    // runs none.
    for (float t = 0.0f; t < seconds; t += kFrame) game.world().Frame(kFrame);
  }
  bool Shown(std::string_view path) {
    const GameObject* object = At(path);
    // A path that does not exist also counts as not shown, so a check for false means most beside
    // a check for true on the same path.
    return object && object->activeInHierarchy();
  }
  float PanelHeight() { return ui->_settings->gameObject().GetComponent<RectTransform>()->WorldRect().height; }

  static constexpr float kFrame = 0.02f;
  test::GameTestWorld game;
  UiManager* ui = nullptr;
};

TEST_F(ShippedMenusTest, TheSettingsPanelUnfoldsAroundItsButtonsAndTheyMuteWithoutStartingTheMatch) {
  ASSERT_TRUE(ui->_settings && ui->_setting && ui->_volume && ui->_music);
  EXPECT_FLOAT_EQ(PanelHeight(), 120.0f) << "folded as authored";
  Tap("StartScreen/Menus/Settings/Gear");
  // The panel grows from 120 to 340 over several frames; reading its height right after the tap
  // would catch it part of the way.
  Seconds(0.4f);
  EXPECT_TRUE(ui->settingsOpen);
  EXPECT_FLOAT_EQ(PanelHeight(), 340.0f);
  const Rect panel = ui->_settings->gameObject().GetComponent<RectTransform>()->WorldRect();
  for (GameObject* button : {ui->_volume.Get(), ui->_music.Get()}) {
    EXPECT_TRUE(button->activeInHierarchy()) << button->name();
    const Rect r = button->GetComponent<RectTransform>()->WorldRect();
    EXPECT_TRUE(r.YMin() >= panel.YMin() && r.YMax() <= panel.YMax()) << button->name() << " inside the unfolded panel";
  }

  Tap("StartScreen/Menus/Settings/Sound");
  Tap("StartScreen/Menus/Settings/Music");
  // True goes with muted here: the same tap shows the Off mark and stores 1 under EffectsMuted.
  EXPECT_TRUE(SoundManager::instance->Sound);
  EXPECT_TRUE(Shown("StartScreen/Menus/Settings/Sound/Off"));
  EXPECT_TRUE(Shown("StartScreen/Menus/Settings/Music/Off"));
  const SettingsStore& store = game.store();
  EXPECT_EQ(StoredKeys::EffectsMuted.Get(store), 1);
  EXPECT_EQ(StoredKeys::MusicOff.Get(store), 1);

  EXPECT_FALSE(ui->joystickTouched) << "the taps went to the buttons, not to the joystick";
  EXPECT_FALSE(ui->timeOn);
  EXPECT_TRUE(Shown("StartScreen"));
}

TEST_F(ShippedMenusTest, TheShopAndTheWheelOpenOverTheStartScreenAndCloseBackToIt) {
  Tap("StartScreen/Menus/ShopBtn");
  EXPECT_TRUE(Shown("SHOP"));
  EXPECT_FALSE(Shown("StartScreen"));
  // Two booleans that differ mean exactly one tab is shown. Which one comes first is left open;
  // the tap below only has to swap them.
  EXPECT_NE(Shown("SHOP/ProShop"), Shown("SHOP/HackerShop"));
  const bool pro = Shown("SHOP/ProShop");
  Tap("SHOP/TabBtn");
  EXPECT_EQ(Shown("SHOP/ProShop"), !pro);
  EXPECT_NE(Shown("SHOP/ProShop"), Shown("SHOP/HackerShop"));
  Tap("SHOP/CloseBtn");
  EXPECT_FALSE(Shown("SHOP"));
  EXPECT_TRUE(Shown("StartScreen"));

  Tap("StartScreen/Menus/WheelBtn");
  EXPECT_TRUE(Shown("LuckyPopUp"));
  Tap("LuckyPopUp/Panel/CloseBtn");
  EXPECT_FALSE(Shown("LuckyPopUp"));
  EXPECT_FALSE(ui->joystickTouched);
}

// Without a pointer: the focus finds the menu buttons on the start screen and only the pop-up's
// own while one is open, and back closes the shop and the wheel.
TEST_F(ShippedMenusTest, TheFocusReachesTheMenusAndBackClosesThePopUps) {
  ButtonFocus& focus = game.world().Service<ButtonFocus>();
  // Asks for the candidates anew on each call, because they change as screens open and close.
  const auto focusable = [&] {
    std::vector<const GameObject*> objects;
    for (const ButtonFocus::Candidate& c : focus.Candidates()) objects.push_back(&c.button->gameObject());
    return objects;
  };
  const auto has = [](const std::vector<const GameObject*>& objects, const GameObject* object) {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  };
  const std::vector<const GameObject*> start = focusable();
  for (const char* path : {"StartScreen/Menus/ShopBtn", "StartScreen/Menus/WheelBtn", "StartScreen/Menus/GemBtn",
                           "StartScreen/Menus/Settings/Gear"})
    EXPECT_TRUE(has(start, At(path))) << path;

  struct PopUp {
    const char* opener;
    const char* screen;
    std::vector<const char*> buttons;
  };
  // The shop opens on its PRO tab: the plain look's card and the six PRO cards.
  const PopUp popUps[] = {
      {"StartScreen/Menus/ShopBtn",
       "SHOP",
       {"SHOP/TabBtn", "SHOP/CloseBtn", "SHOP/ProShop/Plain", "SHOP/ProShop/Pro0", "SHOP/ProShop/Pro1",
        "SHOP/ProShop/Pro2", "SHOP/ProShop/Pro3", "SHOP/ProShop/Pro4", "SHOP/ProShop/Pro5"}},
      {"StartScreen/Menus/WheelBtn", "LuckyPopUp", {"LuckyPopUp/Panel/FreeTurnButton", "LuckyPopUp/Panel/CloseBtn"}}};
  for (const PopUp& popUp : popUps) {
    SCOPED_TRACE(popUp.screen);
    Tap(popUp.opener);
    ASSERT_TRUE(Shown(popUp.screen));
    const std::vector<const GameObject*> open = focusable();
    // Together with the loop below this makes the two sets equal: nine buttons in the shop, two on
    // the wheel, each of them found and none left over.
    EXPECT_EQ(open.size(), popUp.buttons.size()) << "what lies under the pop-up is out of reach";
    for (const char* path : popUp.buttons) EXPECT_TRUE(has(open, At(path))) << path;
    // Back must report that it acted, and a frame is run before the result is read. The start
    // screen has to be back by then, as the next opener is tapped on it.
    EXPECT_TRUE(focus.Back());
    game.world().Frame(kFrame);
    EXPECT_FALSE(Shown(popUp.screen));
    EXPECT_TRUE(Shown("StartScreen"));
  }
}

}  // namespace
}  // namespace sk
