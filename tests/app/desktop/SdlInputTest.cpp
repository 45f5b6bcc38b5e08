#include "app/desktop/SdlInput.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using sk::Vector2;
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

TEST_F(SdlInputTest, PointerPositionsAreDrawablePixelsFromTheBottomLeft) {
  struct Case {
    const char* what;
    Vector2 drawable;
    float scale;
    SDL_Event press;
    Vector2 expected;
  };
  const Case cases[] = {
      {"mouse", {540, 960}, 1.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), {100, 760}},
      {"mouse on a doubled high-DPI screen", {1080, 1920}, 2.0f, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), {200, 1520}},
      {"finger, normalised to the window", {540, 960}, 1.0f, Finger(SDL_FINGERDOWN, 0.5f, 0.25f), {270, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SdlInput sdl({});
    sdl.SetSurface(c.drawable, c.scale);
    Feed(sdl, {c.press});
    EXPECT_TRUE(input().GetMouseButton(0));
    EXPECT_FLOAT_EQ(input().mousePosition().x, c.expected.x);
    EXPECT_FLOAT_EQ(input().mousePosition().y, c.expected.y);
    sdl.Release(input());
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(input().GetMouseButton(0));
  }
}

TEST_F(SdlInputTest, ATouchCountsOnceAndASecondFingerDoesNotTakeThePointer) {
  SdlInput sdl({});
  sdl.SetSurface({540, 960}, 1.0f);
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

}  // namespace
