// The fortune wheel in a real window: opened and turned with the mouse or the keyboard, the disc
// drawn turning with its sectors, and stopping with the drawn sector under the pointer.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DesktopAppFixture.h"
#include "cosmetics/FortuneWheel.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace sk::desktop {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

class WheelWindowTest : public DesktopAppTest {
 protected:
  // The shown wheel, once the pop-up is open.
  FortuneWheel* Wheel() {
    const UiManager* ui = UiManager::instance.Get();
    GameObject* popUp = ui ? ui->LuckyPopUp.Get() : nullptr;
    return popUp && popUp->activeInHierarchy() ? popUp->GetComponent<FortuneWheel>() : nullptr;
  }

  // The picture's colour at `degrees` clockwise from the top of the disc and `radius` canvas
  // pixels from its centre.
  Color OnTheDisc(const Picture& picture, float degrees, float radius) {
    const Transform& disc = Wheel()->Circle->transform();
    const RectTransform* rect = disc.gameObject().GetComponent<RectTransform>();
    const float s = disc.gameObject().GetComponentInParent<Canvas>()->ScaleFactor();
    const Vector2 centre = rect->WorldRect().Center();
    const float x = (centre.x + radius * std::sin(degrees * kDegToRad)) * s;
    const float y = (centre.y + radius * std::cos(degrees * kDegToRad)) * s;
    const std::uint8_t* p = picture.Pixel(static_cast<int>(x), picture.height - 1 - static_cast<int>(y));
    return Color::FromBytes(p[0], p[1], p[2]);
  }

  Color SectorColour(std::size_t index) {
    const Transform* sector = Wheel()->Circle->transform().GetChild(static_cast<int>(index));
    return sector->gameObject().GetComponent<Image>()->color;
  }

  // The start screen's wheel button, in a fresh game opened in the window; null without a window.
  const GameObject* OpenAtTheMenu() {
    Log::SetInfoEnabled(false);
    Open();
    if (!app_) return nullptr;
    Frames(3);
    const UiManager* ui = UiManager::instance.Get();
    const Transform* button = ui ? ui->transform().Find("StartScreen/Menus/WheelBtn") : nullptr;
    EXPECT_NE(button, nullptr);
    return button ? &button->gameObject() : nullptr;
  }
};

::testing::AssertionResult Near(Color drawn, Color expected) {
  const float d = std::fabs(drawn.r - expected.r) + std::fabs(drawn.g - expected.g) + std::fabs(drawn.b - expected.b);
  if (d < 0.12f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn (" << drawn.r << ", " << drawn.g << ", " << drawn.b << "), expected ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// The free turn taken with the mouse: the disc is drawn turning under the fixed pointer and
// stops with the drawn sector under it, as the reward says.
TEST_F(WheelWindowTest, TheMouseTurnsTheWheelAndItStopsWithTheDrawnSectorUnderThePointer) {
  const GameObject* menuButton = OpenAtTheMenu();
  if (!menuButton) return;
  const UiManager* ui = UiManager::instance.Get();
  TapOn(*menuButton, Capture());
  Frames(2);
  FortuneWheel* wheel = Wheel();
  ASSERT_NE(wheel, nullptr) << "the pop-up opened";
  // At rest the first sector lies clockwise of the top.
  const Picture rest = Capture();
  EXPECT_TRUE(Near(OnTheDisc(rest, 30.0f, 260.0f), SectorColour(0)));
  EXPECT_TRUE(Near(OnTheDisc(rest, 120.0f, 260.0f), SectorColour(2)));

  TapOn(wheel->FreeTurnButton->gameObject(), rest);
  Frames(2);
  ASSERT_TRUE(wheel->IsSpinning()) << "the free turn started";
  EXPECT_FALSE(wheel->BackToHome->IsInteractable());
  Frames(90);
  const Picture midSpin = Capture();
  KeepScreenshot("wheel-mid-spin.png", midSpin);
  // Mid-spin the sectors have moved round with the disc, each as far as the disc has turned.
  const float turned = std::fmod(360.0f - wheel->Circle->eulerAngles().z, 360.0f);  // clockwise
  ASSERT_GT(std::fabs(std::remainder(turned, 360.0f)), 10.0f) << "caught where it began";
  for (std::size_t sector : {0u, 3u, 6u})
    EXPECT_TRUE(
        Near(OnTheDisc(midSpin, 45.0f * static_cast<float>(sector) + 22.5f + turned, 260.0f), SectorColour(sector)))
        << "sector " << sector << ", turned " << turned;

  for (int frame = 0; frame < 400 && wheel->IsSpinning(); ++frame) Frames(1);
  ASSERT_FALSE(wheel->IsSpinning());
  Frames(1);
  const Picture stopped = Capture();
  KeepScreenshot("wheel-stopped.png", stopped);
  // Just clockwise of the pointer's tip: the pointer stops 15 degrees before the sector's end.
  EXPECT_TRUE(Near(OnTheDisc(stopped, 12.0f, 265.0f), SectorColour(wheel->FinalSector())))
      << "sector " << wheel->FinalSector();
  ASSERT_TRUE(wheel->LastPayout());
  const SettingsStore& store = SettingsOf(*ui);
  EXPECT_TRUE(StoredKeys::FreeSpin.IsStored(store));
  const int paid = wheel->LastPayout()->kind == FortuneWheel::Payout::Kind::Money ? StoredKeys::Money.Get(store)
                                                                                  : StoredKeys::Gems.Get(store);
  EXPECT_EQ(paid, wheel->Sectors[wheel->FinalSector()].RewardValue);
  EXPECT_FALSE(ui->joystickTouched) << "the taps went to the pop-up, not to the joystick";
}

// Without a pointer: Tab reaches the wheel's menu button and the free turn, Return and the pad's
// A press them; back cannot close the pop-up while the disc turns, and closes it once it stopped.
TEST_F(WheelWindowTest, TheKeyboardAndThePadTurnTheWheelAndBackWaitsForItToStop) {
  const GameObject* menuButton = OpenAtTheMenu();
  if (!menuButton) return;
  ASSERT_TRUE(TabTo(menuButton->GetComponent<Button>()));
  PressKey(SDLK_RETURN);
  Frames(2);
  FortuneWheel* wheel = Wheel();
  ASSERT_NE(wheel, nullptr) << "Return opened the pop-up";
  ASSERT_TRUE(TabTo(wheel->FreeTurnButton.Get())) << "the focus reaches the free turn";
  PressPad(SDL_CONTROLLER_BUTTON_A);
  Frames(2);
  ASSERT_TRUE(wheel->IsSpinning());

  PressKey(SDLK_ESCAPE);
  Frames(2);
  EXPECT_NE(Wheel(), nullptr) << "back does not close the wheel while it turns";
  // With nothing to go back to, back is the pause, as on the bare start screen; back resumes.
  if (app_->Paused()) {
    PressKey(SDLK_ESCAPE);
    Frames(1);
  }
  ASSERT_FALSE(app_->Paused());
  for (int frame = 0; frame < 400 && wheel->IsSpinning(); ++frame) Frames(1);
  ASSERT_FALSE(wheel->IsSpinning());
  Frames(1);
  EXPECT_TRUE(wheel->PaidTurnButton->gameObject().activeInHierarchy()) << "the next turn is the video's";
  PressKey(SDLK_ESCAPE);
  Frames(2);
  EXPECT_EQ(Wheel(), nullptr) << "once stopped, back closes it";
}

}  // namespace
}  // namespace sk::desktop
