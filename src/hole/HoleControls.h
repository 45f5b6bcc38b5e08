#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"

namespace sk {

// Steers the hole's body with the joystick once per physics step: freely in the crowd phase,
// sideways within a narrow band while the boss stage releases the swallowed crowd, then back to
// the centre line; in every phase the whole opening stays on the ground. The joystick's first
// press of a match also starts the match clock.
class HoleControls : public Behaviour {
 public:
  Ref<Rigidbody> _rb;
  Ref<DynamicJoystick> _joystick;
  bool isUsing = false;  // the primary pointer was held at the last physics step
  // Set by the first press; lives with this scene load, as the joystick does.
  bool loaded = false;

  // Becomes the joystick's press listener (which runs before the joystick's own handling).
  void Start() override;
  void FixedUpdate() override;

  // The press handler: shows the restart button, hides the intro UI and starts the countdown
  // outside the boss stage; the first press also fixes the match time.
  void OnJoystickDown();

  static void Reflect(Reflector<HoleControls>& r);
  // Without its body or its joystick the hole never moves and the match clock never starts.
  bool CheckContent(ContentCheck& check) const;

 private:
  // Past the ground's edge there is nothing to swallow and nothing to stand on: the hole is held
  // where the whole opening stays on the ground, and its velocity is cut so that the coming
  // physics step cannot carry it over either.
  void KeepOnGround(Rigidbody* body);

  TweenId centring_;            // the back-to-centre tween started last
  bool centringStill_ = false;  // ... at the centre line, with the body still sideways
};

}  // namespace sk
