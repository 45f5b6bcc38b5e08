/*
 * Ties a SequenceScheduler to the world's frames: BeginFrame hands it the clock and the Sequences
 * phase ticks it. Sequences are started and stopped under the key of the owning component's id.
 */
#include "platform/sequence/Sequences.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

// Made on first use, perhaps mid-frame: start from the world's clock, not from zero.
Sequences::Sequences(World& world) : scheduler_([](std::string_view line) { Log::Error(line); }) {
  scheduler_.SetClock({world.time().time, world.time().unscaledTime, world.time().frameCount});
}

SequenceId Sequences::Start(Component& owner, Sequence sequence) {
  // The deactivation stop may already have run for such an object and would not catch a sequence
  // started now.
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().IsDestroyPending()) {
    Log::Error("Sequence not started: '" + owner.name() + "' is inactive or being destroyed");
    return 0;
  }
  return scheduler_.Start(owner.Id().Key(), std::move(sequence));
}

void Sequences::OnPhase(FramePhase phase, World& world) {
  if (phase == FramePhase::BeginFrame)
    scheduler_.SetClock({world.time().time, world.time().unscaledTime, world.time().frameCount});
  else if (phase == FramePhase::Sequences)
    scheduler_.Tick();
}

// Sequences are keyed by component, not by object, so each component is stopped in turn.
void Sequences::OnObjectDeactivated(GameObject& object) {
  for (const auto& component : object.components()) scheduler_.StopAll(component->Id().Key());
}

// Covers a component destroyed while its object stays active.
void Sequences::OnComponentDestroyed(Component& component) { scheduler_.StopAll(component.Id().Key()); }

SequenceId StartSequence(Component& owner, Sequence sequence) {
  return owner.world().Service<Sequences>().Start(owner, std::move(sequence));
}

}  // namespace sk
