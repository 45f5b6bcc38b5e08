#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/desktop/SdlInput.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace {

using sk::Vector2;
using sk::desktop::FitPortrait;
using sk::desktop::SdlInput;

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // Feeds the events, then runs a frame so that Input applies them.
  void Feed(SdlInput& sdl, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) sdl.Handle(e, input());
    world.Frame(1.0f / 60.0f);
  }
  sk::Input& input() { return world.Service<sk::Input>(); }
  sk::World world;
};

// Positions are pixels of the game's view from its bottom-left: the whole drawable on a portrait
// window, the part between the bars on any other shape, where a press on a bar is not the game's.
TEST_F(SdlInputTest, PointerPositionsArePixelsOfTheViewFromItsBottomLeft) {
  struct Case {
    const char* what;
    Vector2 drawable;
    float scale;
    SDL_Event press;
    std::optional<Vector2> expected;  // nullopt: not taken
  };
  const Case cases[] = {
      {"mouse", {540, 960}, 1.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), Vector2{100, 760}},
      {"mouse on a doubled high-DPI screen",
       {1080, 1920},
       2.0f,
       MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200),
       Vector2{200, 1520}},
      {"finger, normalised to the window", {540, 960}, 1.0f, Finger(SDL_FINGERDOWN, 0.5f, 0.25f), Vector2{270, 720}},
      // 1280 x 720: a view of 405 x 720 from x 437.
      {"mouse, landscape", {1280, 720}, 1.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 640, 120), Vector2{203, 600}},
      {"finger, landscape", {1280, 720}, 1.0f, Finger(SDL_FINGERDOWN, 0.625f, 0.5f), Vector2{363, 360}},
      {"mouse on the left bar", {1280, 720}, 1.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 360), std::nullopt},
      {"finger on the right bar", {1280, 720}, 1.0f, Finger(SDL_FINGERDOWN, 0.9f, 0.5f), std::nullopt},
      // 1080 x 2400: a view of 1080 x 1920 from y 240.
      {"mouse, taller phone", {1080, 2400}, 1.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 540, 1200), Vector2{540, 960}},
      {"finger above the view", {1080, 2400}, 1.0f, Finger(SDL_FINGERDOWN, 0.5f, 0.05f), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlInput sdl({});
    sdl.SetSurface(FitPortrait(static_cast<int>(c.drawable.x), static_cast<int>(c.drawable.y)), c.scale);
    Feed(sdl, {c.press});
    ASSERT_EQ(input().GetMouseButton(0), c.expected.has_value());
    if (!c.expected) continue;
    EXPECT_FLOAT_EQ(input().mousePosition().x, c.expected->x);
    EXPECT_FLOAT_EQ(input().mousePosition().y, c.expected->y);
    sdl.Release(input());
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(input().GetMouseButton(0));
  }
}

TEST_F(SdlInputTest, ATouchCountsOnceAndASecondFingerDoesNotTakeThePointer) {
  SdlInput sdl({});
  sdl.SetSurface(FitPortrait(540, 960), 1.0f);
  // SDL also reports the touch as a mouse press from the touch "mouse"; that one is dropped.
  Feed(sdl, {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID),
             Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8)});
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(input().mousePosition().x, 270.0f);
  EXPECT_FLOAT_EQ(input().mousePosition().y, 480.0f);

  // The second finger lifting does not release the first; the first does.
  Feed(sdl, {Finger(SDL_FINGERUP, 0.1f, 0.1f, 8)});
  EXPECT_TRUE(input().GetMouseButton(0));
  Feed(sdl, {Finger(SDL_FINGERUP, 0.5f, 0.5f)});
  EXPECT_FALSE(input().GetMouseButton(0));
}

TEST_F(SdlInputTest, DebugKeysReachTheGameOnlyWhenAllowed) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "debug keys on" : "debug keys off");
    SdlInput sdl({.debugKeys = allowed});
    Feed(sdl, {Key(SDL_KEYDOWN, SDLK_s), Key(SDL_KEYDOWN, SDLK_m), Key(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_EQ(input().GetKeyDown("S"), allowed);
    EXPECT_EQ(input().GetKeyDown("M"), allowed);
    EXPECT_TRUE(input().GetKeyDown("Space"));
    Feed(sdl, {Key(SDL_KEYUP, SDLK_s), Key(SDL_KEYUP, SDLK_m), Key(SDL_KEYUP, SDLK_SPACE)});
  }
}

// Held keys steer like a thumb on the joystick: a full push from the stick's resting spot.
TEST_F(SdlInputTest, HeldSteeringKeysPushThePointerLikeAThumb) {
  struct Case {
    const char* what;
    bool debugKeys;
    std::vector<SDL_Keycode> held;
    Vector2 steering;
  };
  const float d = 0.70710678f;
  const Case cases[] = {
      {"D", false, {SDLK_d}, {1, 0}},
      {"W", false, {SDLK_w}, {0, 1}},
      {"S", false, {SDLK_s}, {0, -1}},
      {"left arrow", false, {SDLK_LEFT}, {-1, 0}},
      {"W and D: a diagonal of full length", false, {SDLK_w, SDLK_d}, {d, d}},
      {"W and Up are one push", false, {SDLK_w, SDLK_UP}, {0, 1}},
      {"A and D cancel", false, {SDLK_a, SDLK_d}, {0, 0}},
      {"S is the debug key when those are on", true, {SDLK_s}, {0, 0}},
      {"the down arrow still steers then", true, {SDLK_DOWN}, {0, -1}},
      {"other keys do not steer", false, {SDLK_SPACE, SDLK_RETURN}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlInput sdl({.debugKeys = c.debugKeys});
    sdl.SetSurface(FitPortrait(540, 960), 1.0f);
    for (const SDL_Keycode key : c.held) sdl.Handle(Key(SDL_KEYDOWN, key), input());
    EXPECT_NEAR(sdl.Steering().x, c.steering.x, 1e-5f);
    EXPECT_NEAR(sdl.Steering().y, c.steering.y, 1e-5f);
    const bool steers = c.steering.x != 0.0f || c.steering.y != 0.0f;
    EXPECT_EQ(sdl.StickInUse(), steers);
    if (sdl.StickInUse()) sdl.ApplyStick(input(), 100.0f);
    world.Frame(1.0f / 60.0f);
    ASSERT_EQ(input().GetMouseButton(0), steers);
    if (steers) {
      // From the resting spot at (270, 288), the whole reach along the keys' direction.
      EXPECT_NEAR(input().mousePosition().x, 270.0f + 100.0f * c.steering.x, 1e-3f);
      EXPECT_NEAR(input().mousePosition().y, 288.0f + 100.0f * c.steering.y, 1e-3f);
    }
    // Letting go of the keys lets go of the pointer.
    for (const SDL_Keycode key : c.held) sdl.Handle(Key(SDL_KEYUP, key), input());
    EXPECT_EQ(sdl.StickInUse(), steers) << "still holds the pointer until the next frame's push";
    sdl.ApplyStick(input(), 100.0f);
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(input().GetMouseButton(0));
    EXPECT_FALSE(sdl.StickInUse());
  }
}

TEST_F(SdlInputTest, APauseDropsTheHeldSteeringKeys) {
  SdlInput sdl({});
  sdl.SetSurface(FitPortrait(540, 960), 1.0f);
  sdl.Handle(Key(SDL_KEYDOWN, SDLK_d), input());
  sdl.ApplyStick(input(), 100.0f);
  world.Frame(1.0f / 60.0f);
  ASSERT_TRUE(input().GetMouseButton(0));
  // The key comes up while the game is paused, where its release never reaches this.
  sdl.Release(input());
  world.Frame(1.0f / 60.0f);
  EXPECT_FALSE(input().GetMouseButton(0));
  EXPECT_FALSE(sdl.StickInUse()) << "the key steers no more after the pause";
}

}  // namespace
