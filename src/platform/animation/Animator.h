#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorHash.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

struct CompiledController;

// Plays one layer of an AnimatorController on its object. Advanced by the world's Animation
// service while active and enabled. A clip event calls the method of that name on every
// component of the object that registers one (enabled or not, in component order); nothing more
// is called once the event's code destroys the object or stops this animator.
// The controller is read on first use; change it afterwards only through SetController.
class Animator final : public Behaviour {
 public:
  Animator() = default;
  explicit Animator(AnimatorController controller);
  // A copy shares the original's compiled controller and starts afresh in its default state.
  Animator(const Animator& other);

  static void Reflect(Reflector<Animator>& r);
  // Hash once (a static of the caller) and use the int overloads in per-frame code.
  static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

  // Replaces the controller and starts again in its default state with default parameters.
  void SetController(AnimatorController controller);

  // A request for the state already playing leaves it running (even when it has ended).
  // An unknown name logs once per name and changes nothing.
  void Play(std::string_view state);
  // Restarts `state` at `normalizedTime` (0..1 of its length) even when it is playing.
  void Play(std::string_view state, float normalizedTime);

  // Unknown parameters log once per name; GetFloat then answers 0.
  void SetFloat(std::string_view name, float value) { SetFloatAt(ParameterIndex(StringToHash(name), name), value); }
  void SetFloat(int id, float value) { SetFloatAt(ParameterIndex(id, {}), value); }
  float GetFloat(std::string_view name) const { return GetFloatAt(ParameterIndex(StringToHash(name), name)); }
  float GetFloat(int id) const { return GetFloatAt(ParameterIndex(id, {})); }

  bool IsCurrentState(std::string_view name) const;
  // Empty when the controller has no states.
  const std::string& CurrentStateName() const;
  // Position in the current cycle, 0..1; a non-looping state that has ended stays at 1.
  float NormalizedTime() const;

  bool applyRootMotion = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Animation;

  // Called by the Animation service. May run arbitrary game code through events: the caller
  // must not touch this animator afterwards without re-resolving it.
  void Advance(float deltaTime);

  const CompiledController& Graph() const;
  int CurrentIndex() const;                // the default state until playback has begun
  int StateIndex(std::string_view state);  // -1 (logged once) for an unknown state
  // -1 (logged once) for an unknown parameter; `name` only words the message.
  int ParameterIndex(int id, std::string_view name) const;
  void SetFloatAt(int index, float value);
  float GetFloatAt(int index) const;
  void EnsurePlaying();
  void Enter(int state, float normalizedTime);
  void ApplyTransitions();
  // False when the event's code destroyed this animator or stopped its playback.
  bool Fire(const AnimationEvent& event, std::uint64_t serial);
  bool ReportOnce(std::string key) const;

  AnimatorController controller_;
  mutable std::shared_ptr<const CompiledController> graph_;  // built on first use

  bool playing_ = false;  // runtime below is set up
  int state_ = -1;
  float time_ = 0.0f;  // seconds into the current cycle, in the state's own time
  std::size_t nextEvent_ = 0;
  bool ended_ = false;
  std::uint64_t serial_ = 0;  // changes with every state entry, so Advance sees a Play from an event
  std::vector<float> values_;
  mutable std::set<std::string, std::less<>> reported_;

  int slot_ = -1;  // index in the Animation service's list while registered
};

}  // namespace sk
