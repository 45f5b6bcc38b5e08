#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sequence/Sequence.h"
#include "platform/sequence/SequenceClock.h"

namespace sk {

// Opaque to the scheduler; the scene graph maps its objects to keys and calls StopAll when one is
// deactivated or destroyed.
using OwnerKey = uint64_t;

// Slot index and generation, so an id kept after its sequence ended never reaches a newer one.
// 0 means none.
using SequenceId = uint64_t;

// Receives one line per error. Must not throw; may call back into the scheduler.
using SequenceErrorSink = std::function<void(std::string_view)>;

// Runs Sequences and resumes their waits, one scheduler per world. Owns every frame it was given.
// Main thread only, no locks. Every method may be called from inside a running sequence, except
// Tick and the destructor.
class SequenceScheduler {
 public:
  // An empty sink writes to stderr.
  explicit SequenceScheduler(SequenceErrorSink errorSink = {});
  // Destroys every live frame. Code in their destructors may still call Stop and StopAll; Start
  // is reported and refused.
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Call at the start of every frame, before anything can start a sequence.
  void SetClock(const SequenceClock& clock) noexcept { clock_ = clock; }
  const SequenceClock& Clock() const noexcept { return clock_; }

  // Runs `sequence` at once, inside this call, up to its first wait. Returns its id, or 0 if it
  // already ended (returned, threw, was stopped, or was empty).
  SequenceId Start(OwnerKey owner, Sequence sequence);

  // The sequences phase of a frame. Resumes every wait that is due, ordered by wake time, then by
  // the order the waits began; game-time and real-time waits interleave by how long they have
  // been over. A wait begun during this Tick waits for a later frame. Exceptions leaving a
  // sequence go to the error sink and end that sequence.
  void Tick();

  // Ends the sequence and destroys its frame. A sequence that is running (the caller itself, or
  // one up the call stack) goes on to its next wait and is destroyed there. Stale ids are ignored.
  void Stop(SequenceId id);
  void StopAll(OwnerKey owner);

  // Sequences started and not yet ended or stopped.
  size_t ActiveCount() const noexcept { return activeCount_; }
  // False once stopped, even while a stopped sequence runs on to its next wait.
  bool IsRunning(SequenceId id) const noexcept;

 private:
  friend struct SequenceWait;

  struct Slot {
    Sequence::Handle root;           // empty while the slot is free
    std::coroutine_handle<> waiter;  // the innermost frame of the chain, parked on a wait
    OwnerKey owner = 0;
    uint64_t waitOrder = 0;  // order of the parked wait, matched against queue entries; 0 = none
    uint32_t generation = 1;
    uint32_t prevOfOwner = 0;
    uint32_t nextOfOwner = 0;  // also links the free slots
    bool running = false;
    bool stopRequested = false;
    bool waitQueued = false;  // the parked wait has left pending_ for a queue
  };

  struct WaitEntry {
    double wakeTime;
    uint64_t order;
    uint32_t slot;
  };

  enum class Queue : uint8_t { NextFrame, Game, Real };

  struct PendingWait {
    WaitEntry entry;
    uint64_t frame;
    Queue queue;
  };

  void Park(uint32_t slot, std::coroutine_handle<> waiter, double seconds, bool realtime);
  void Run(uint32_t slot, std::coroutine_handle<> frame);
  void Release(uint32_t slot);
  bool Resolve(SequenceId id, uint32_t& slot) const noexcept;
  bool IsStale(const WaitEntry& entry) const noexcept { return slots_[entry.slot].waitOrder != entry.order; }
  void LinkOwner(uint32_t slot);
  void UnlinkOwner(uint32_t slot);
  void FlushPending();
  void DropStaleEntries();
  void PopStale(std::vector<WaitEntry>& heap);
  void Report(std::string_view message) const;

  SequenceClock clock_;
  SequenceErrorSink errorSink_;
  std::vector<Slot> slots_;
  uint32_t freeHead_;
  std::unordered_map<OwnerKey, uint32_t> ownerHeads_;
  // Waits begun in an earlier frame; waits of the current frame stay in pending_, so that the
  // queues hold only waits whose frame rule is met and a Tick stops at the first not yet due.
  // Zero-length game waits (NextFrame) are all due at the next Tick and arrive in wake order:
  // a plain list serves them, without the heap's cost.
  std::vector<WaitEntry> nextFrame_;
  std::vector<WaitEntry> gameHeap_;
  std::vector<WaitEntry> realHeap_;
  std::vector<PendingWait> pending_;
  uint64_t nextWaitOrder_ = 1;
  size_t staleEntries_ = 0;  // queue entries of waits that were dropped
  size_t activeCount_ = 0;
  bool ticking_ = false;
  bool destroying_ = false;
};

}  // namespace sk
