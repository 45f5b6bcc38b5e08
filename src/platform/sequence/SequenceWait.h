#pragma once

#include "platform/sequence/Sequence.h"
#include "platform/sequence/SequenceScheduler.h"

namespace sk {

// What a Sequence awaits to let frames pass. A wait begun at clock time T for t seconds resumes in
// the first Tick whose clock time reaches T + t, and never in the frame it began in.
struct SequenceWait {
  double seconds = 0.0;
  bool realtime = false;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle waiter) const {
    const Sequence::promise_type& promise = waiter.promise();
    assert(promise.scheduler_ && "a Sequence waits only when a scheduler runs it");
    promise.scheduler_->Park(promise.slot_, waiter, seconds, realtime);
  }
  void await_resume() const noexcept {}
};

// Game time: follows the time scale. A negative duration waits one frame; NaN is reported and
// waits one frame.
[[nodiscard]] inline SequenceWait WaitSeconds(float seconds) noexcept { return {seconds, false}; }

// Real time: ignores the time scale, for what has to go on while the game is paused or slowed.
[[nodiscard]] inline SequenceWait WaitSecondsRealtime(float seconds) noexcept { return {seconds, true}; }

// Resumes in the next frame's Tick, even while the game is paused.
[[nodiscard]] inline SequenceWait NextFrame() noexcept { return {0.0, false}; }

}  // namespace sk
