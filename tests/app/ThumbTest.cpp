#include <gtest/gtest.h>

#include <string>

#include "app/Thumb.h"
#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"

namespace sk {
namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  Vector2 press;  // where the thumb goes down, pixels from the bottom left
};

class ThumbOnScreen : public testing::TestWithParam<ScreenCase> {};

// The pilot's thumb goes down where a player's would, on any screen: the reference screen's
// point must not move (every seeded run depends on it), and a window's must stay on the screen.
TEST_P(ThumbOnScreen, GoesDownHalfWayAcrossAboveTheBottomThird) {
  const ScreenCase& c = GetParam();
  World world;
  world.Service<Input>().SetScreenSize(c.width, c.height);
  DynamicJoystick& joystick = world.CreateGameObject("joystick").AddComponent<DynamicJoystick>();
  app::Thumb thumb(world);
  thumb.Push({1.0f, 0.0f}, 0.0f);
  world.Frame(0.02f);
  ASSERT_TRUE(joystick.IsVisible());
  EXPECT_EQ(joystick.BasePosition().x, c.press.x);
  EXPECT_EQ(joystick.BasePosition().y, c.press.y);
}

INSTANTIATE_TEST_SUITE_P(Screens, ThumbOnScreen,
                         testing::Values(ScreenCase{"Reference", 1080, 1920, {540.0f, 700.0f}},
                                         ScreenCase{"PortraitWindow", 540, 960, {270.0f, 350.0f}},
                                         ScreenCase{"Landscape", 1280, 720, {640.0f, 262.5f}}),
                         [](const testing::TestParamInfo<ScreenCase>& c) { return std::string(c.param.name); });

// The pilot pushes by a share of the joystick's reach on the screen, whatever the interface's
// scale: a push of one stays just inside a full deflection.
TEST(Thumb, PushesByAShareOfTheJoysticksReachOnTheScreen) {
  World world;
  world.Service<Input>().SetScreenSize(540, 960);
  DynamicJoystick& joystick = world.CreateGameObject("joystick").AddComponent<DynamicJoystick>();
  joystick.handleRange = 100.0f;
  joystick.SetUnitPixels(0.5f);
  app::Thumb thumb(world);
  thumb.Push({1.0f, 0.0f}, 1.0f);
  world.Frame(0.02f);
  EXPECT_NEAR(joystick.Horizontal(), 0.95f, 1e-5f);
}

}  // namespace
}  // namespace sk
