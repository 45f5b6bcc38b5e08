/*
 * Registers the members of the authored controller data with the reflectors under fixed field
 * names, from the controller down through its states, parameters and transitions to single events.
 * Values pass through unchecked here; CompileController judges and repairs them when it builds the
 * playback form.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/content/FieldCodec.h"

namespace sk {

// Maps each condition to its text name by hand, so a new enumerator needs its own entry. The
// specialisation must stand before any code that instantiates EnumNames for this type, as C++ does
// not allow it afterwards.
template <>
struct EnumNames<AnimatorCondition> {
  static constexpr std::pair<std::string_view, AnimatorCondition> kValues[] = {
      {"Greater", AnimatorCondition::Greater},
      {"Less", AnimatorCondition::Less},
  };
};

void AnimationEvent::Reflect(RecordReflector<AnimationEvent>& r) {
  r.Field("time", &AnimationEvent::time)
      .Field("function", &AnimationEvent::function)
      .Field("intParameter", &AnimationEvent::intParameter);
}

void AnimatorState::Reflect(RecordReflector<AnimatorState>& r) {
  r.Field("name", &AnimatorState::name)
      .Field("length", &AnimatorState::length)
      .Field("loop", &AnimatorState::loop)
      .Field("next", &AnimatorState::next)
      .Field("speed", &AnimatorState::speed)
      .Field("events", &AnimatorState::events);
}

void AnimatorParameter::Reflect(RecordReflector<AnimatorParameter>& r) {
  r.Field("name", &AnimatorParameter::name).Field("defaultValue", &AnimatorParameter::defaultValue);
}

void AnimatorTransition::Reflect(RecordReflector<AnimatorTransition>& r) {
  r.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("parameter", &AnimatorTransition::parameter)
      .Field("condition", &AnimatorTransition::condition)
      .Field("threshold", &AnimatorTransition::threshold);
}

void AnimatorController::Reflect(RecordReflector<AnimatorController>& r) {
  r.Field("states", &AnimatorController::states)
      .Field("parameters", &AnimatorController::parameters)
      .Field("transitions", &AnimatorController::transitions)
      .Field("defaultState", &AnimatorController::defaultState);
}

}  // namespace sk
