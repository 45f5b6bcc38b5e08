/*
 * Turns an authored controller into the indexed form used for playback, logging and repairing or
 * dropping what it cannot use. States are compiled first, then their successors are resolved, then
 * parameters, then transitions, because each later step looks up indices made by an earlier one.
 * The result is handed out as a pointer to const, so this is the only place where its contents are
 * set.
 */
#include "platform/animation/internal/CompiledController.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimatorHash.h"
#include "platform/core/Log.h"

namespace sk {

namespace {

class Problems {
 public:
  explicit Problems(std::string_view owner) : prefix_("Animator on '" + std::string(owner) + "': ") {}
  void Report(const std::string& line) const { Log::Error(prefix_ + line); }

 private:
  std::string prefix_;
};

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Fills in what depends on this state alone. next and transitions keep their defaults, since they
// need the indices of other states and CompileController sets them later.
CompiledController::State CompileState(const AnimatorState& authored, const Problems& problems) {
  CompiledController::State state;
  state.name = authored.name;
  state.hash = AnimatorHash(authored.name);
  state.loop = authored.loop;
  const std::string where = "state " + Quoted(authored.name);

  state.length = authored.length;
  // A finite length that is too short, such as 0 or -2, becomes 0.001 s; NaN or infinity gives no
  // hint of the intended size and becomes 1 s.
  if (!std::isfinite(state.length) || state.length < kMinimumStateLength) {
    state.length = std::isfinite(state.length) ? kMinimumStateLength : 1.0f;
    problems.Report(where + " has length " + std::to_string(authored.length) + "; using " +
                    std::to_string(state.length) + " s");
  }
  state.speed = authored.speed;
  // Zero is accepted as a speed; only negative and non-finite values are replaced.
  if (!std::isfinite(state.speed) || state.speed < 0.0f) {
    problems.Report(where + " has speed " + std::to_string(authored.speed) + "; using 1");
    state.speed = 1.0f;
  }

  for (const AnimationEvent& event : authored.events) {
    if (event.function.empty()) {
      problems.Report(where + " has an event that names no function; dropped");
      continue;
    }
    AnimationEvent kept = event;
    // Checks against the corrected length, not the authored one. In a 2 s state an event at 2.5
    // moves to 2, one at -1 moves to 0, and one at exactly 2 stays; a NaN or infinite time becomes
    // 0.
    if (!std::isfinite(kept.time) || kept.time < 0.0f || kept.time > state.length) {
      kept.time = std::isfinite(kept.time) ? std::clamp(kept.time, 0.0f, state.length) : 0.0f;
      problems.Report(where + ": event " + Quoted(event.function) + " at " + std::to_string(event.time) +
                      " s lies outside the clip; moved to " + std::to_string(kept.time) + " s");
    }
    state.events.push_back(std::move(kept));
  }
  // Sorting has to follow the repair above: a NaN time would break the strict ordering that
  // stable_sort requires, and an infinite time has moved to the front.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return state;
}

}  // namespace

// The hash is a quick filter and the name settles the match, so an unknown name that happens to
// share a hash still gives -1.
int CompiledController::FindState(std::string_view name) const {
  const int hash = AnimatorHash(name);
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash && states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Compares the hash alone, since a caller using the Animator's int overloads has no name to offer.
int CompiledController::FindParameter(int hash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const CompiledController> CompileController(const AnimatorController& authored,
                                                            std::string_view owner) {
  const Problems problems(owner);
  auto compiled = std::make_shared<CompiledController>();

  // Lookups go by hash, so two names with one hash would be as ambiguous as one name twice.
  std::vector<const AnimatorState*> kept;
  for (const AnimatorState& state : authored.states) {
    const int hash = AnimatorHash(state.name);
    const bool taken = std::any_of(compiled->states.begin(), compiled->states.end(),
                                   [&](const CompiledController::State& s) { return s.hash == hash; });
    if (taken) {
      problems.Report("state " + Quoted(state.name) + " is defined twice (or shares a hash); the first is kept");
      continue;
    }
    compiled->states.push_back(CompileState(state, problems));
    // Grows in step with compiled->states, so kept[i] is the source of states[i] even after a
    // skipped duplicate: for Idle, Idle, Run, index 1 is Run in both.
    kept.push_back(&state);
  }
  // Needs a pass of its own because a state may be followed by one that is listed after it. A
  // failed lookup returns -1, which is already the value for holding the last frame.
  for (std::size_t i = 0; i < compiled->states.size(); ++i) {
    const std::string& next = kept[i]->next;
    if (next.empty()) continue;
    compiled->states[i].next = compiled->FindState(next);
    if (compiled->states[i].next < 0)
      problems.Report("state " + Quoted(compiled->states[i].name) + " is followed by unknown state " + Quoted(next) +
                      "; it holds its last frame instead");
  }

  for (const AnimatorParameter& parameter : authored.parameters) {
    const int hash = AnimatorHash(parameter.name);
    // The first parameter with a given hash wins. Dropping one shifts the indices of those after
    // it, so transitions take theirs from FindParameter and not from the authored position.
    if (parameter.name.empty() || compiled->FindParameter(hash) >= 0) {
      problems.Report("parameter " + Quoted(parameter.name) + " is unnamed or defined twice; dropped");
      continue;
    }
    compiled->parameters.push_back({parameter.name, hash, parameter.defaultValue});
  }

  for (const AnimatorTransition& transition : authored.transitions) {
    const int from = compiled->FindState(transition.from);
    const int to = compiled->FindState(transition.to);
    const int parameter = compiled->FindParameter(AnimatorHash(transition.parameter));
    if (from < 0 || to < 0 || from == to || parameter < 0 || !std::isfinite(transition.threshold)) {
      problems.Report("transition " + Quoted(transition.from) + " -> " + Quoted(transition.to) + " on " +
                      Quoted(transition.parameter) +
                      " needs two different known states, a known parameter and a finite threshold; dropped");
      continue;
    }
    // Stored under the state it leaves, so the transitions of one state keep their authored order
    // among themselves.
    compiled->states[static_cast<std::size_t>(from)].transitions.push_back(
        {to, parameter, transition.condition, transition.threshold});
  }

  if (!compiled->states.empty()) {
    // No name given selects index 0; an unknown name gives -1 here and falls back to 0 below, with
    // a message.
    compiled->defaultState = authored.defaultState.empty() ? 0 : compiled->FindState(authored.defaultState);
    if (compiled->defaultState < 0) {
      problems.Report("default state " + Quoted(authored.defaultState) + " is unknown; starting in " +
                      Quoted(compiled->states.front().name));
      compiled->defaultState = 0;
    }
  } else if (!authored.defaultState.empty()) {
    problems.Report("default state " + Quoted(authored.defaultState) + " given, but there are no states");
  }
  return compiled;
}

}  // namespace sk
