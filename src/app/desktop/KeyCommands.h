#pragma once

#include "platform/core/math/Vector2.h"

union SDL_Event;

namespace sk::desktop {

// What a key or a gamepad button asks for when the player has no pointer.
enum class KeyCommand { none, up, down, left, right, next, previous, press, back };

// Arrow keys and the d-pad move (auto-repeat included, so that a held arrow walks on); Tab and the
// right shoulder go to the next button in reading order, Shift+Tab and the left shoulder to the
// previous one (these walk the focus in a match too, where the arrows steer); Enter, the keypad's
// Enter and the A button press; Esc and the B button go back. Key and button releases, and every
// other event, are none.
KeyCommand KeyCommandOf(const SDL_Event& event);
// The release of a key or button that presses (Enter, the keypad's Enter, A).
bool IsPressRelease(const SDL_Event& event);
// Screen directions, y up; zero for the commands that are not moves.
Vector2 DirectionOf(KeyCommand command);

// Whether the player steers the hole in a running match (the clock runs, or the boss fight is
// on): then the arrows steer and do not move the focus, even with a button on the screen.
bool MatchInPlay();

}  // namespace sk::desktop
