/*
 * Checks how hand-made SDL events are read, with no window and no call into SDL. KeyCommandOf
 * turns an event into one command, and IsPressRelease tells whether an event lets go of a key or
 * button that presses. Small builders fill in the fields a row needs, and each test walks a table
 * of events with the expected answer.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "app/desktop/KeyCommands.h"

namespace sk::desktop {
namespace {

// Leaves the modifiers alone; ShiftTab sets its own on top.
SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event ShiftTab() {
  SDL_Event e = KeyDown(SDLK_TAB);
  // Only the left Shift is tried; SDL gives the right one a separate bit, KMOD_RSHIFT.
  e.key.keysym.mod = KMOD_LSHIFT;
  return e;
}

// Down and up events share the cbutton member, so here the type alone tells them apart;
// cbutton.state is not filled in.
SDL_Event Pad(Uint32 type, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST(KeyCommands, KeysAndPadButtonsMapToMovesPressAndBack) {
  struct Case {
    const char* what;
    SDL_Event event;
    KeyCommand command;
  };
  SDL_Event up = KeyDown(SDLK_RETURN);
  // SDL_KEYUP uses the same key member, so the keycode set above still holds.
  up.type = SDL_KEYUP;
  // Repeats count for moves but not for press or back: a held right arrow gives right again, a
  // held Enter gives none.
  const Case cases[] = {
      {"up arrow", KeyDown(SDLK_UP), KeyCommand::up},
      {"a held arrow walks on", KeyDown(SDLK_RIGHT, true), KeyCommand::right},
      {"Enter", KeyDown(SDLK_RETURN), KeyCommand::press},
      {"the keypad's Enter", KeyDown(SDLK_KP_ENTER), KeyCommand::press},
      {"a held Enter presses once", KeyDown(SDLK_RETURN, true), KeyCommand::none},
      {"Esc", KeyDown(SDLK_ESCAPE), KeyCommand::back},
      {"a held Esc goes back once", KeyDown(SDLK_ESCAPE, true), KeyCommand::none},
      {"W steers, it does not walk the focus", KeyDown(SDLK_w), KeyCommand::none},
      {"Tab", KeyDown(SDLK_TAB), KeyCommand::next},
      {"Shift+Tab", ShiftTab(), KeyCommand::previous},
      {"a release", up, KeyCommand::none},
      {"d-pad left", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), KeyCommand::left},
      {"d-pad down", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN), KeyCommand::down},
      {"A", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), KeyCommand::press},
      {"B", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), KeyCommand::back},
      {"A let go", Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), KeyCommand::none},
      {"X", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X), KeyCommand::none},
      {"right shoulder", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), KeyCommand::next},
      {"left shoulder", Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), KeyCommand::previous},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeyCommandOf(c.event), c.command);
  }
}

TEST(KeyCommands, OnlyTheReleaseOfAPressingKeyOrButtonEndsAPress) {
  SDL_Event enterUp = KeyDown(SDLK_RETURN);
  enterUp.type = SDL_KEYUP;
  SDL_Event padEnterUp = KeyDown(SDLK_KP_ENTER);
  padEnterUp.type = SDL_KEYUP;
  SDL_Event escUp = KeyDown(SDLK_ESCAPE);
  escUp.type = SDL_KEYUP;
  const std::pair<SDL_Event, bool> cases[] = {
      {enterUp, true},
      {padEnterUp, true},
      {Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), true},
      {KeyDown(SDLK_RETURN), false},
      {escUp, false},
      {Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), false},
      {Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The pairs carry no label, so the trace gives the index: 4 is the release of Esc.
    SCOPED_TRACE(i);
    EXPECT_EQ(IsPressRelease(cases[i].first), cases[i].second);
  }
}

}  // namespace
}  // namespace sk::desktop
