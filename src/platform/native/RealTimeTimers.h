#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace sk {

class Component;

// Repeating timers counted in real time: the frame's unscaled seconds, so a paused or slowed game
// clock does not hold them back. Ticks run on the main thread at the start of a frame, before
// Start and Update. A frame that spans several periods (a hitch) ticks once for each.
class RealTimeTimers : public WorldService {
 public:
  using TimerId = std::uint64_t;  // 0 is no timer

  explicit RealTimeTimers(World& world) : world_(world) {}

  // Main thread. `tick` runs every `periodSeconds` (> 0), the first time one period from now, until
  // `owner` is destroyed or Cancel. A period of 0 or less is logged and makes no timer (0).
  TimerId Every(double periodSeconds, Ref<Component> owner, std::function<void()> tick);
  void Cancel(TimerId id);
  std::size_t Count() const { return timers_.size(); }

  void OnPhase(FramePhase phase, World& world) override;
  void OnComponentDestroyed(Component& component) override;

 private:
  struct Timer {
    TimerId id = 0;
    double period = 0.0;
    double due = 0.0;  // on the world's unscaled clock
    Ref<Component> owner;
    std::function<void()> tick;
  };

  World& world_;
  std::vector<Timer> timers_;
  TimerId nextId_ = 1;
};

}  // namespace sk
