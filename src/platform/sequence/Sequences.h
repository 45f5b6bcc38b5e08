#pragma once

#include "platform/core/Component.h"
#include "platform/core/WorldService.h"
#include "platform/sequence/SequenceScheduler.h"
#include "platform/sequence/SequenceWait.h"

namespace sk {

// The world's timed sequences. Each belongs to a component and stops when that component's
// object is deactivated or destroyed. Waits count the world's game time (or its unscaled time).
class Sequences final : public WorldService {
 public:
  explicit Sequences(World& world);

  // Runs the sequence up to its first wait, inside this call. An owner whose object is not
  // active cannot run sequences: that logs and returns 0.
  SequenceId Start(Component& owner, Sequence sequence);
  void Stop(SequenceId id) { scheduler_.Stop(id); }
  void StopAll(const Component& owner) { scheduler_.StopAll(owner.Id().Key()); }
  std::size_t ActiveCount() const { return scheduler_.ActiveCount(); }
  bool IsRunning(SequenceId id) const { return scheduler_.IsRunning(id); }

  void OnPhase(FramePhase phase, World& world) override;
  void OnObjectDeactivated(GameObject& object) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  SequenceScheduler scheduler_;
};

// Shorthand for components: StartSequence(*this, Waiting()).
SequenceId StartSequence(Component& owner, Sequence sequence);

}  // namespace sk
