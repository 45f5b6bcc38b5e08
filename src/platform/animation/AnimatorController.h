#pragma once

#include <string>
#include <vector>

#include "platform/content/ReflectorFwd.h"

namespace sk {

// A named operation called on the behaviours of the animator's object when playback crosses
// `time` (seconds into the state).
struct AnimationEvent {
  float time = 0.0f;
  std::string function{};
  int intParameter = 0;  // passed to methods that take an int, ignored by the others

  static void Reflect(RecordReflector<AnimationEvent>& r);
};

// One clip: there are no skeletal meshes, so a state is just a timeline the renderer poses from.
struct AnimatorState {
  std::string name{};
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  std::string next{};  // played when a non-looping state ends; empty: hold the last frame
  float speed = 1.0f;
  std::vector<AnimationEvent> events{};

  static void Reflect(RecordReflector<AnimatorState>& r);
};

struct AnimatorParameter {
  std::string name{};
  float defaultValue = 0.0f;

  static void Reflect(RecordReflector<AnimatorParameter>& r);
};

enum class AnimatorCondition { Greater, Less };

// Leaves `from` for `to` as soon as the float `parameter` is above (Greater) or below (Less)
// `threshold`; checked once per frame before the state advances.
struct AnimatorTransition {
  std::string from{};
  std::string to{};
  std::string parameter{};
  AnimatorCondition condition = AnimatorCondition::Greater;
  float threshold = 0.0f;

  static void Reflect(RecordReflector<AnimatorTransition>& r);
};

// The authored state machine of an Animator (one layer).
struct AnimatorController {
  std::vector<AnimatorState> states{};
  std::vector<AnimatorParameter> parameters{};
  std::vector<AnimatorTransition> transitions{};
  std::string defaultState{};  // empty: the first state

  static void Reflect(RecordReflector<AnimatorController>& r);
};

}  // namespace sk
