#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace sk {

// An AnimatorController checked and indexed for playback: names resolved to indices, events
// sorted by time. Immutable once built, so every clone of a template shares one.
struct CompiledController {
  struct Transition {
    int to = -1;
    int parameter = -1;
    AnimatorCondition condition = AnimatorCondition::Greater;
    float threshold = 0.0f;
  };
  struct State {
    std::string name;
    int hash = 0;
    float length = 1.0f;
    bool loop = false;
    int next = -1;  // -1: hold the last frame
    float speed = 1.0f;
    std::vector<AnimationEvent> events;  // by time; equal times keep their authored order
    std::vector<Transition> transitions;
  };
  struct Parameter {
    std::string name;
    int hash = 0;
    float defaultValue = 0.0f;
  };

  std::vector<State> states;
  std::vector<Parameter> parameters;
  int defaultState = -1;  // -1 only when there are no states

  int FindState(std::string_view name) const;
  int FindParameter(int hash) const;
};

// The shortest state length accepted: a zero-length looping state would never let time pass.
inline constexpr float kMinimumStateLength = 1e-3f;

// Never fails: every authoring error is logged (naming `owner`) and replaced by a safe value.
std::shared_ptr<const CompiledController> CompileController(const AnimatorController& authored, std::string_view owner);

}  // namespace sk
