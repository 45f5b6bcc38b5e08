#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSpec.h"

namespace sk {

// Identifies whatever a tween animates (an object handle, packed by the caller). 0 = none.
using TargetKey = std::uint64_t;

// A slot index plus a generation: a finished or killed tween's id never matches a later
// tween. The default value is empty.
struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TweenId, TweenId) = default;
};

enum class LoopType : std::uint8_t {
  Restart,  // every loop runs start to end
  Yoyo,     // odd loops run back from end to start
};

struct TweenParams {
  float duration = 1.0f;  // seconds; 0 finishes on the first update, writing the end value
  Ease ease = Ease::OutQuad;
  std::optional<AnimationCurve> curve{};  // when set, replaces `ease`; read at progress 0..1
  float overshoot = kDefaultOvershoot;
  float delay = 0.0f;  // seconds before the first apply; the start value is read after it
  int loops = 1;       // plays in all; -1 endless. 0 is read as 1
  LoopType loopType = LoopType::Restart;
  bool realTime = false;  // advance by the unscaled frame time
  TargetKey target = 0;
  // Asked before every apply; false ends the tween quietly (no onComplete).
  std::function<bool()> alive{};
  // Once, after the last loop's end value is written. Endless tweens only call it when
  // killed with complete. The tween's id is already inactive when it runs.
  std::function<void()> onComplete{};
};

// Runs tweens in start order, so of several tweens on one property the one started last
// writes last. Main thread only. Every callback may Start, Kill, Restart and
// KillAllForTarget; a tween started from a callback first advances in the next Tick.
// A callback that throws is reported through the error sink and its tween dropped;
// nothing escapes Tick or the other calls.
class TweenManager {
 public:
  using ErrorSink = std::function<void(std::string_view)>;

  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // apply(k) receives the eased progress (or the curve's value). Nothing is applied
  // until the next Tick. An empty apply is reported and gives an empty id; bad numbers
  // in params are reported and replaced by safe ones.
  TweenId Start(std::function<void(float)> apply, TweenParams params);
  template <class T>
  TweenId Start(TweenSpec<T> spec, TweenParams params);

  // complete = write the end value (of the last loop) and call onComplete.
  // False when the id is not active.
  bool Kill(TweenId id, bool complete = false);
  // Back to the start value (if it had been applied) and the full delay; loops begin anew.
  bool Restart(TweenId id);
  // Returns how many were killed; key 0 kills nothing.
  int KillAllForTarget(TargetKey target, bool complete = false);

  bool IsActive(TweenId id) const;
  std::size_t ActiveCount() const;

  // Tweens with realTime advance by unscaledDt, the rest by dt. Negative or non-finite
  // times are reported and read as 0.
  void Tick(float dt, float unscaledDt);

  // Misuse and callback exceptions go here; an empty sink restores the default (stderr).
  void SetErrorSink(ErrorSink sink);

 private:
  void ReportMisuse(std::string_view message);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <class T>
TweenId TweenManager::Start(TweenSpec<T> spec, TweenParams params) {
  if (!spec.IsComplete()) {
    ReportMisuse("tween spec needs get, set and (except for float) lerp; nothing started");
    return {};
  }
  return Start(MakeTweenApply(std::move(spec)), std::move(params));
}

}  // namespace sk
