/*
 * Plays the states of a compiled controller graph: it moves time forward, fires clip events and
 * follows transitions. The graph is compiled on first need and shared with copies; EnsurePlaying
 * then sets parameters to their defaults and enters the default state. Advance does the work of a
 * frame, while Play, SetController and Enter may be called from an event in the middle of it. They
 * raise serial_, which tells the interrupted Advance to stop.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/internal/Animation.h"
#include "platform/animation/internal/CompiledController.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

namespace {

// Bounds the work of one frame when many short cycles fit into a long frame.
constexpr int kMaxSegmentsPerFrame = 4096;

// CurrentStateName returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

}  // namespace

Animator::Animator(AnimatorController controller) : controller_(std::move(controller)) {}

// The authored record is not copied: the shared compiled form is all a copy reads.
Animator::Animator(const Animator& other) : Behaviour(other), applyRootMotion(other.applyRootMotion) {
  // Compiles the source's graph now if it has none yet; otherwise the copy would later compile its
  // own empty controller_. Playback position and parameter values are not taken over.
  other.Graph();
  graph_ = other.graph_;
}

void Animator::Reflect(Reflector<Animator>& r) {
  r.Field("controller", &Animator::controller_).Field("applyRootMotion", &Animator::applyRootMotion);
}

// Starts the new controller at once from its default state, with all parameters back at their
// defaults. Clearing reported_ lets problems be logged afresh for the new graph.
void Animator::SetController(AnimatorController controller) {
  controller_ = std::move(controller);
  graph_.reset();
  reported_.clear();
  playing_ = false;
  ++serial_;  // an Advance in progress (SetController from an event) stops
  EnsurePlaying();
}

const CompiledController& Animator::Graph() const {
  if (!graph_) graph_ = CompileController(controller_, name());
  return *graph_;
}

void Animator::EnsurePlaying() {
  if (playing_) return;
  const CompiledController& graph = Graph();
  // values_ is rebuilt in the order of the graph's parameters, so one index serves both lists.
  // With no default state, state_ stays -1 and Advance does nothing until Play enters a state.
  playing_ = true;
  values_.clear();
  for (const CompiledController::Parameter& parameter : graph.parameters) values_.push_back(parameter.defaultValue);
  state_ = -1;
  if (graph.defaultState >= 0) Enter(graph.defaultState, 0.0f);
}

// Needs a compiled graph and a valid state index. The entry point is clamped to 0..1, and NaN or
// infinity becomes 0. Entering at 0.25 of a state of length 2 sets time_ to 0.5; with events at
// 0.2 and 0.5, nextEvent_ becomes 1 and the second still fires. The search relies on events being
// sorted by time.
void Animator::Enter(int state, float normalizedTime) {
  const CompiledController::State& s = graph_->states[static_cast<std::size_t>(state)];
  state_ = state;
  time_ = (std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) : 0.0f) * s.length;
  ended_ = false;
  // Events at the entry time itself are still to come.
  nextEvent_ = static_cast<std::size_t>(std::lower_bound(s.events.begin(), s.events.end(), time_,
                                                         [](const AnimationEvent& e, float t) { return e.time < t; }) -
                                        s.events.begin());
  ++serial_;
}

// True just the first time a key is seen, so a mistake repeated every frame is logged once.
bool Animator::ReportOnce(std::string key) const { return reported_.insert(std::move(key)).second; }

int Animator::StateIndex(std::string_view state) {
  EnsurePlaying();
  const int index = graph_->FindState(state);
  if (index < 0 && ReportOnce("state:" + std::string(state)))
    Log::Error("Animator on '" + name() + "': no state '" + std::string(state) + "' to play");
  return index;
}

// Does nothing when the state is already current, even if it has ended; the overload with a time
// re-enters it.
void Animator::Play(std::string_view state) {
  const int index = StateIndex(state);
  if (index >= 0 && index != state_) Enter(index, 0.0f);
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = StateIndex(state);
  if (index >= 0) Enter(index, normalizedTime);
}

int Animator::ParameterIndex(int id, std::string_view name) const {
  const int index = Graph().FindParameter(id);
  if (index < 0 && ReportOnce("parameter:" + std::to_string(id)))
    Log::Error("Animator on '" + this->name() + "': no float parameter " +
               (name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'"));
  return index;
}

void Animator::SetFloatAt(int index, float value) {
  if (index < 0) return;
  // Must precede the write: starting playback refills values_ with defaults, which would discard
  // the value.
  EnsurePlaying();
  values_[static_cast<std::size_t>(index)] = value;
}

float Animator::GetFloatAt(int index) const {
  if (index < 0) return 0.0f;
  const auto i = static_cast<std::size_t>(index);
  // Before playback values_ is not filled yet, so the default is returned. Reading graph_ directly
  // relies on the index coming from ParameterIndex, which compiles the graph.
  return playing_ ? values_[i] : graph_->parameters[i].defaultValue;
}

// Before playback this answers with the state that would be entered first.
int Animator::CurrentIndex() const { return playing_ ? state_ : Graph().defaultState; }

bool Animator::IsCurrentState(std::string_view name) const { return CurrentIndex() >= 0 && CurrentStateName() == name; }

const std::string& Animator::CurrentStateName() const {
  const int index = CurrentIndex();
  return index < 0 ? kNoState : Graph().states[static_cast<std::size_t>(index)].name;
}

float Animator::NormalizedTime() const {
  if (!playing_ || state_ < 0) return 0.0f;
  if (ended_) return 1.0f;
  return time_ / graph_->states[static_cast<std::size_t>(state_)].length;
}

void Animator::OnEnable() { world().Service<Animation>().Add(*this); }

void Animator::OnDisable() {
  // At world teardown the service may already be gone.
  if (Animation* animation = world().FindService<Animation>(); animation && slot_ >= 0) animation->Remove(*this);
}

// The first transition that matches wins and at most one is taken per call, so a chain of
// transitions needs one Advance per step. Both comparisons are strict: a value equal to the
// threshold triggers neither kind.
void Animator::ApplyTransitions() {
  for (const CompiledController::Transition& t : graph_->states[static_cast<std::size_t>(state_)].transitions) {
    const float value = values_[static_cast<std::size_t>(t.parameter)];
    if (t.condition == AnimatorCondition::Greater ? value > t.threshold : value < t.threshold) {
      Enter(t.to, 0.0f);
      return;
    }
  }
}

// Calls the named method on each component that has it and returns false when the walk in Advance
// must stop: the animator or its object is going away, it was disabled, or a receiver changed the
// state.
bool Animator::Fire(const AnimationEvent& event, std::uint64_t serial) {
  const Ref<Animator> self(this);
  GameObject& object = gameObject();
  bool received = false;
  // By index, re-reading the list: a receiver may add components to the object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component& receiver = *object.components()[i];
    if (receiver.IsDestroyPending()) continue;
    const MethodInfo* method = receiver.Type().FindMethod(event.function);
    if (!method) continue;
    received = true;
    method->call(receiver, event.intParameter);
    // Checked before any member is touched, because the receiver may have destroyed this animator.
    if (!self) return false;
    if (object.IsDestroyPending() || IsDestroyPending() || !IsActiveAndEnabled() || serial != serial_) return false;
  }
  if (!received && ReportOnce("event:" + event.function))
    Log::Error("Animator on '" + name() + "': clip event '" + event.function + "' of state '" + CurrentStateName() +
               "' calls no method on the object; skipped");
  return true;
}

void Animator::Advance(float deltaTime) {
  EnsurePlaying();
  // Written as a negation so that NaN is rejected along with negative steps.
  if (state_ < 0 || !(deltaTime >= 0.0f)) return;
  if (gameObject().IsDestroyPending() || IsDestroyPending()) return;
  ApplyTransitions();
  // Held here: an event may replace the controller while its state is being walked.
  const std::shared_ptr<const CompiledController> graph = graph_;
  float remaining = deltaTime;
  for (int segment = 0; segment < kMaxSegmentsPerFrame && !ended_; ++segment) {
    const CompiledController::State& s = graph->states[static_cast<std::size_t>(state_)];
    const std::uint64_t serial = serial_;
    const float start = time_;
    // At time 0.5 in a looping state of length 1 and speed 2, a step of 0.5 aims at 1.5. The walk
    // stops at 1, which uses 0.25 of the step, and the other 0.25 carries on from the start of the
    // cycle.
    const float target = start + remaining * s.speed;
    const bool reachesEnd = target >= s.length;
    const float until = reachesEnd ? s.length : target;
    while (nextEvent_ < s.events.size() && s.events[nextEvent_].time <= until) {
      // The index moves on before the call, so an event that interrupts the walk is not fired
      // again by the next Advance. Events exactly at the end of the state fire before it wraps or
      // moves on.
      const AnimationEvent& event = s.events[nextEvent_++];
      time_ = event.time;  // receivers read the time of their event
      if (!Fire(event, serial)) return;
    }
    if (!reachesEnd) {
      time_ = target;
      return;
    }
    // A speed of 0 gets here only when the time is already at the end; the test avoids dividing by
    // it and leaves nothing to carry over.
    remaining = s.speed > 0.0f ? std::max(0.0f, remaining - (s.length - start) / s.speed) : 0.0f;
    if (s.loop) {
      time_ = 0.0f;
      nextEvent_ = 0;
    } else if (s.next >= 0) {
      // Time left over is spent in the next state within the same frame. Transitions are not
      // tested again until the next Advance.
      Enter(s.next, 0.0f);
    } else {
      time_ = s.length;
      ended_ = true;
    }
  }
}

}  // namespace sk
