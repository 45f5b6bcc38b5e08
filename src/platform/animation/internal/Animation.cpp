/*
 * Keeps the registered animators in one list and advances them in the Animation phase. An animator
 * stores its own list index in slot_, so it can leave without a search, and whatever moves an
 * entry must update that index. Outside a tick the list stays dense; gaps made during a tick are
 * closed when the loop is done.
 */
#include "platform/animation/internal/Animation.h"

#include <algorithm>
#include <cassert>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace sk {

Animation::Animation(World& world) : world_(world) {}

// Skips nulls because a call from an event's code can come in mid-tick, before Compact has run.
std::size_t Animation::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a != nullptr; }));
}

void Animation::Add(Animator& animator) {
  assert(animator.slot_ < 0);
  animator.slot_ = static_cast<int>(animators_.size());
  animators_.push_back(&animator);
}

void Animation::Remove(Animator& animator) {
  const auto slot = static_cast<std::size_t>(animator.slot_);
  assert(animator.slot_ >= 0 && slot < animators_.size() && animators_[slot] == &animator);
  animator.slot_ = -1;
  if (ticking_) {
    // Swapping now would move an animator not yet advanced behind the loop's index.
    animators_[slot] = nullptr;
    holes_ = true;
    return;
  }
  // Removing slot 1 of A, B, C moves C into slot 1 and tells it so; removing C itself only needs
  // the pop.
  if (slot + 1 != animators_.size()) {
    animators_[slot] = animators_.back();
    animators_[slot]->slot_ = static_cast<int>(slot);
  }
  animators_.pop_back();
}

void Animation::Compact() {
  std::size_t kept = 0;
  for (Animator* animator : animators_) {
    if (!animator) continue;
    animator->slot_ = static_cast<int>(kept);
    // kept never passes the entry being read, so packing in place overwrites nothing still to be
    // visited.
    animators_[kept++] = animator;
  }
  animators_.resize(kept);
  holes_ = false;
}

void Animation::OnPhase(FramePhase phase, World&) {
  if (phase != FramePhase::Animation) return;
  const float deltaTime = world_.time().deltaTime;
  ticking_ = true;
  // Animators enabled by an event wait for the next frame, as do their events.
  const std::size_t count = animators_.size();
  // Goes by index because Advance can run game code that registers animators, and the push_back
  // may reallocate the list.
  for (std::size_t i = 0; i < count; ++i)
    if (Animator* animator = animators_[i]) animator->Advance(deltaTime);
  ticking_ = false;
  if (holes_) Compact();
}

}  // namespace sk
