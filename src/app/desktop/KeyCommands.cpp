/*
 * Turns SDL key and gamepad events into focus commands, and tells when the player is steering
 * instead. KeyCommandOf classifies an event and DirectionOf gives the vector of a resulting move,
 * so a caller can chain the two; IsPressRelease recognises the other end of a press. MatchInPlay
 * reads the live UI and stage state. Nothing here keeps state between calls.
 */
#include "app/desktop/KeyCommands.h"

#include <SDL.h>

#include "progression/UiManager.h"
#include "stage/MatchPhase.h"

namespace sk::desktop {

KeyCommand KeyCommandOf(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) {
    switch (event.key.keysym.sym) {
      case SDLK_UP:
        return KeyCommand::up;
      case SDLK_DOWN:
        return KeyCommand::down;
      case SDLK_LEFT:
        return KeyCommand::left;
      case SDLK_RIGHT:
        return KeyCommand::right;
      case SDLK_TAB:
        // KMOD_SHIFT holds the bits of both Shift keys, so a nonzero result means that either one
        // is down.
        return (event.key.keysym.mod & KMOD_SHIFT) ? KeyCommand::previous : KeyCommand::next;
      // A held Enter or Esc must not press or go back again and again.
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return event.key.repeat ? KeyCommand::none : KeyCommand::press;
      case SDLK_ESCAPE:
        return event.key.repeat ? KeyCommand::none : KeyCommand::back;
      default:
        return KeyCommand::none;
    }
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    switch (event.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCommand::up;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCommand::down;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCommand::left;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCommand::right;
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCommand::next;
      case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCommand::previous;
      case SDL_CONTROLLER_BUTTON_A:
        return KeyCommand::press;
      case SDL_CONTROLLER_BUTTON_B:
        return KeyCommand::back;
      default:
        return KeyCommand::none;
    }
  }
  return KeyCommand::none;
}

bool IsPressRelease(const SDL_Event& event) {
  // The type is checked before the key or button is read, because SDL_Event is a union and only
  // the member matching its type is meaningful.
  if (event.type == SDL_KEYUP) return event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER;
  return event.type == SDL_CONTROLLERBUTTONUP && event.cbutton.button == SDL_CONTROLLER_BUTTON_A;
}

Vector2 DirectionOf(KeyCommand command) {
  switch (command) {
    case KeyCommand::up:
      return {0.0f, 1.0f};
    case KeyCommand::down:
      return {0.0f, -1.0f};
    case KeyCommand::left:
      return {-1.0f, 0.0f};
    case KeyCommand::right:
      return {1.0f, 0.0f};
    default:
      return {};
  }
}

bool MatchInPlay() {
  const UiManager* ui = UiManager::instance.Get();
  // Without a UI manager or a touched joystick the answer is false, whatever the clock or the boss
  // fight says.
  if (!ui || !ui->joystickTouched) return false;
  return ui->timeOn || (InBossStage() && !BossFightDecided());
}

}  // namespace sk::desktop
