#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/WorldService.h"

namespace sk {

class Animator;

// The world's animators: in the Animation phase of each frame, every active and enabled
// Animator advances by the frame's scaled time and fires its clip events.
class Animation final : public WorldService {
 public:
  explicit Animation(World& world);

  std::size_t ActiveCount() const;
  void OnPhase(FramePhase phase, World& world) override;

 private:
  friend class Animator;

  // Animators join in OnEnable and leave in OnDisable; the list holds no other pointers.
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Compact();

  World& world_;
  std::vector<Animator*> animators_;  // dense outside a tick; a leaver is nulled during one
  bool ticking_ = false;
  bool holes_ = false;
};

}  // namespace sk
