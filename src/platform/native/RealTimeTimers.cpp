/*
 * Runs repeating callbacks off the world's unscaled clock. Every stores a timer with its first due
 * time, and each BeginFrame collects the ids that are due, then runs them in the order the timers
 * were added.
 */
#include "platform/native/RealTimeTimers.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

RealTimeTimers::TimerId RealTimeTimers::Every(double periodSeconds, Ref<Component> owner, std::function<void()> tick) {
  // Written as a negation so that NaN is refused too.
  if (!(periodSeconds > 0.0) || !tick) {
    Log::Error("RealTimeTimers.Every: a timer needs a positive period and a tick; got " +
               std::to_string(periodSeconds) + " s");
    return 0;
  }
  const TimerId id = nextId_++;
  timers_.push_back({id, periodSeconds, world_.time().unscaledTime + periodSeconds, owner, std::move(tick)});
  return id;
}

void RealTimeTimers::Cancel(TimerId id) {
  std::erase_if(timers_, [id](const Timer& timer) { return timer.id == id; });
}

void RealTimeTimers::OnPhase(FramePhase phase, World& world) {
  if (phase != FramePhase::BeginFrame) return;
  const double now = world.time().unscaledTime;
  // Ids, not positions: a tick may add or cancel timers.
  std::vector<TimerId> due;
  // The small slack lets a due time that rounding left just past now still tick in this frame.
  for (const Timer& timer : timers_)
    if (timer.due <= now + 1e-9) due.push_back(timer.id);
  for (TimerId id : due) {
    // With period 1, due 5 and now 7.2, this ticks for 5, 6 and 7 and leaves due at 8.
    while (true) {
      auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& timer) { return timer.id == id; });
      if (it == timers_.end() || it->due > now + 1e-9) break;
      if (!it->owner) {
        timers_.erase(it);
        break;
      }
      // Moved on before the tick, which may invalidate `it`.
      it->due += it->period;
      // A copy: the tick may cancel its own timer.
      std::function<void()> tick = it->tick;
      tick();
    }
  }
}

void RealTimeTimers::OnComponentDestroyed(Component& component) {
  std::erase_if(timers_, [&component](const Timer& timer) { return timer.owner.Id() == component.Id(); });
}

}  // namespace sk
