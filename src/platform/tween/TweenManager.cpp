#include "platform/tween/TweenManager.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace sk {
namespace {

enum Flag : std::uint8_t {
  kDead = 1,     // finished or killed; the record waits for compaction
  kStarted = 2,  // applied at least once, so Restart has a start value to go back to
  kHeld = 4,     // restarted during this Tick ahead of the cursor: skip until the next
  kRealTime = 8,
};

// Touched every Tick; the closures live apart in TweenHooks.
struct TweenState {
  float elapsed = 0.0f;  // inside the current loop
  float duration = 0.0f;
  float delayLeft = 0.0f;
  float delay = 0.0f;
  float overshoot = kDefaultOvershoot;
  std::int32_t loops = 1;      // -1 endless
  std::int32_t loopIndex = 0;  // endless tweens keep only its parity
  std::uint32_t slot = 0;
  std::uint32_t epoch = 0;  // bumped by Restart, so a caller mid-callback sees it
  TargetKey target = 0;
  Ease ease = Ease::Linear;
  LoopType loopType = LoopType::Restart;
  std::uint8_t flags = 0;
};

struct TweenHooks {
  std::function<void(float)> apply;
  std::function<bool()> alive;
  std::function<void()> onComplete;
  std::optional<AnimationCurve> curve;
};

struct Slot {
  std::uint32_t generation = 1;
  std::uint32_t index = 0;
  std::uint8_t pool = 0;
  bool used = false;
};

float Progress(const TweenState& s) {
  const float t = s.elapsed / s.duration;
  const bool forward = s.loopType == LoopType::Restart || (s.loopIndex & 1) == 0;
  return forward ? t : 1.0f - t;
}

float FinalProgress(const TweenState& s) {
  if (s.loops < 0 || s.loopType == LoopType::Restart) return 1.0f;
  return ((s.loops - 1) & 1) == 0 ? 1.0f : 0.0f;
}

}  // namespace

struct TweenManager::Impl {
  // Live tweens in start order, dense for Tick. Tweens started while any callback runs
  // wait in `incoming`: the live vectors must not grow under a running closure, and a
  // deque keeps incoming records in place when a later Start appends.
  static constexpr std::uint8_t kLive = 0;
  static constexpr std::uint8_t kIncoming = 1;
  static constexpr std::size_t kNoCursor = std::numeric_limits<std::size_t>::max();

  struct Ref {
    std::uint8_t pool;
    std::uint32_t index;
  };

  std::vector<TweenState> liveState;
  std::vector<TweenHooks> liveHooks;
  std::size_t liveDead = 0;
  std::deque<TweenState> incomingState;
  std::deque<TweenHooks> incomingHooks;

  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t active = 0;
  int busy = 0;  // callbacks running; nothing is freed or moved meanwhile
  bool ticking = false;
  std::size_t cursor = kNoCursor;
  ErrorSink sink;

  TweenState& State(Ref r) { return r.pool == kLive ? liveState[r.index] : incomingState[r.index]; }
  TweenHooks& Hooks(Ref r) { return r.pool == kLive ? liveHooks[r.index] : incomingHooks[r.index]; }

  void Report(std::string_view message) {
    try {
      if (sink) {
        sink(message);
        return;
      }
    } catch (...) {
      // A failing sink falls back to stderr rather than losing the message.
    }
    std::fprintf(stderr, "tween: %.*s\n", static_cast<int>(message.size()), message.data());
  }

  TweenId IdOf(const TweenState& s) const { return TweenId{(std::uint64_t{slots[s.slot].generation} << 32) | s.slot}; }

  std::optional<Ref> Find(TweenId id) const {
    const auto slot = static_cast<std::uint32_t>(id.value & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id.value >> 32);
    if (slot >= slots.size()) return std::nullopt;
    const Slot& s = slots[slot];
    if (!s.used || s.generation != generation) return std::nullopt;
    return Ref{s.pool, s.index};
  }

  bool Gone(Ref r, std::uint32_t epoch) {
    const TweenState& s = State(r);
    return (s.flags & kDead) != 0 || s.epoch != epoch;
  }

  // Runs a callback; an exception is reported and drops the tween. False if it threw.
  template <class F>
  bool Guarded(Ref r, const char* what, F&& call) {
    ++busy;
    try {
      call();
      --busy;
      return true;
    } catch (const std::exception& e) {
      --busy;
      Report(std::string("exception in ") + what + ": " + e.what() + "; tween dropped");
    } catch (...) {
      --busy;
      Report(std::string("unknown exception in ") + what + "; tween dropped");
    }
    if ((State(r).flags & kDead) == 0) Drop(r);
    return false;
  }

  // Marks the record dead and frees its id at once; the closures go now if no callback
  // can be running inside them, else at the next compaction.
  void Drop(Ref r) {
    TweenState& s = State(r);
    s.flags |= kDead;
    Slot& slot = slots[s.slot];
    slot.used = false;
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots.push_back(s.slot);
    --active;
    if (r.pool == kLive) ++liveDead;
    if (busy == 0) Hooks(r) = TweenHooks{};
  }

  // False when the target is gone (the tween then ends quietly) or a callback ended it.
  bool CheckAlive(Ref r) {
    TweenHooks& hooks = Hooks(r);
    if (!hooks.alive) return true;
    const std::uint32_t epoch = State(r).epoch;
    bool alive = false;
    if (!Guarded(r, "alive", [&] { alive = hooks.alive(); })) return false;
    if (Gone(r, epoch)) return false;
    if (!alive) Drop(r);
    return alive;
  }

  bool Apply(Ref r, float progress) {
    TweenState& s = State(r);
    TweenHooks& hooks = Hooks(r);
    const float k = hooks.curve ? hooks.curve->Evaluate(progress) : EvaluateEase(s.ease, progress, s.overshoot);
    s.flags |= kStarted;
    const std::uint32_t epoch = s.epoch;
    return Guarded(r, "apply", [&] { hooks.apply(k); }) && !Gone(r, epoch);
  }

  // Writes the end value, ends the tween, then calls onComplete (the id is inactive by then).
  void Complete(Ref r) {
    if (!Apply(r, FinalProgress(State(r)))) return;
    std::function<void()> done = std::move(Hooks(r).onComplete);
    Drop(r);
    if (done) Guarded(r, "onComplete", done);
  }

  void Advance(std::uint32_t index, float dt, float unscaledDt) {
    const Ref r{kLive, index};
    {
      TweenState& s = liveState[index];
      if ((s.flags & kDead) != 0) return;
      if ((s.flags & kHeld) != 0) {
        s.flags &= static_cast<std::uint8_t>(~kHeld);
        return;
      }
    }
    if (!CheckAlive(r)) return;

    TweenState& s = liveState[index];
    float step = (s.flags & kRealTime) != 0 ? unscaledDt : dt;
    if (s.delayLeft > 0.0f) {
      s.delayLeft -= step;
      if (s.delayLeft > 0.0f) return;
      step = -s.delayLeft;  // the surplus already plays
      s.delayLeft = 0.0f;
    }
    if (s.duration <= 0.0f) {
      Complete(r);
      return;
    }
    double elapsed = double{s.elapsed} + step;
    if (elapsed >= s.duration) {
      // fmod is exact; counting whole loops from it keeps the loop and the remainder in step.
      const double rest = std::fmod(elapsed, double{s.duration});
      const double wraps = std::round((elapsed - rest) / s.duration);
      if (s.loops >= 0) {
        if (wraps >= static_cast<double>(s.loops - s.loopIndex)) {
          Complete(r);
          return;
        }
        s.loopIndex += static_cast<std::int32_t>(wraps);
      } else {
        s.loopIndex = (s.loopIndex + static_cast<std::int32_t>(std::fmod(wraps, 2.0))) & 1;
      }
      elapsed = rest;
    }
    s.elapsed = static_cast<float>(elapsed);
    Apply(r, Progress(s));
  }

  void Compact() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < liveState.size(); ++i) {
      if ((liveState[i].flags & kDead) != 0) continue;
      if (w != i) {
        liveState[w] = liveState[i];
        liveHooks[w] = std::move(liveHooks[i]);
      }
      slots[liveState[w].slot].index = static_cast<std::uint32_t>(w);
      ++w;
    }
    liveState.resize(w);
    liveHooks.resize(w);
    liveDead = 0;
  }

  // Only with no callback running and outside Tick.
  void Settle() {
    if (busy != 0 || ticking) return;
    for (std::size_t i = 0; i < incomingState.size(); ++i) {
      if ((incomingState[i].flags & kDead) != 0) continue;
      Slot& slot = slots[incomingState[i].slot];
      slot.pool = kLive;
      slot.index = static_cast<std::uint32_t>(liveState.size());
      liveState.push_back(incomingState[i]);
      liveHooks.push_back(std::move(incomingHooks[i]));
    }
    incomingState.clear();
    incomingHooks.clear();
    // Tick compacts every frame; this only bounds growth from Start/Kill without Ticks.
    if (liveDead > 256 && liveDead * 2 > liveState.size()) Compact();
  }

  float SanitizeTime(float value, const char* name) {
    if (std::isfinite(value) && value >= 0.0f) return value;
    Report(std::string(name) + " must be a finite number >= 0, got " + std::to_string(value) + "; using 0");
    return 0.0f;
  }
};

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}

TweenManager::~TweenManager() = default;

void TweenManager::ReportMisuse(std::string_view message) { impl_->Report(message); }

void TweenManager::SetErrorSink(ErrorSink sink) { impl_->sink = std::move(sink); }

TweenId TweenManager::Start(std::function<void(float)> apply, TweenParams params) {
  Impl& m = *impl_;
  if (!apply) {
    m.Report("Start with an empty apply; nothing started");
    return {};
  }
  TweenState s;
  s.duration = m.SanitizeTime(params.duration, "duration");
  s.delay = m.SanitizeTime(params.delay, "delay");
  s.delayLeft = s.delay;
  s.overshoot = params.overshoot;
  if (!std::isfinite(s.overshoot)) {
    m.Report("overshoot must be finite; using the default");
    s.overshoot = kDefaultOvershoot;
  }
  s.loops = params.loops == 0 ? 1 : params.loops;
  if (s.loops < -1) {
    m.Report("loops must be a count or -1 (endless), got " + std::to_string(params.loops) + "; playing once");
    s.loops = 1;
  }
  if (s.loops == -1 && s.duration <= 0.0f) {
    // It would finish a loop on every update forever.
    m.Report("an endless tween needs a positive duration; playing once");
    s.loops = 1;
  }
  s.target = params.target;
  s.ease = params.ease;
  s.loopType = params.loopType;
  if (params.realTime) s.flags |= kRealTime;

  std::uint32_t slotIndex;
  if (!m.freeSlots.empty()) {
    slotIndex = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slotIndex = static_cast<std::uint32_t>(m.slots.size());
    m.slots.emplace_back();
  }
  s.slot = slotIndex;
  TweenHooks hooks{std::move(apply), std::move(params.alive), std::move(params.onComplete), std::move(params.curve)};

  Slot& slot = m.slots[slotIndex];
  slot.used = true;
  if (m.busy != 0 || m.ticking) {
    slot.pool = Impl::kIncoming;
    slot.index = static_cast<std::uint32_t>(m.incomingState.size());
    m.incomingState.push_back(s);
    m.incomingHooks.push_back(std::move(hooks));
  } else {
    slot.pool = Impl::kLive;
    slot.index = static_cast<std::uint32_t>(m.liveState.size());
    m.liveState.push_back(s);
    m.liveHooks.push_back(std::move(hooks));
  }
  ++m.active;
  return m.IdOf(s);
}

bool TweenManager::Kill(TweenId id, bool complete) {
  Impl& m = *impl_;
  const auto r = m.Find(id);
  if (!r) return false;
  if (!complete) {
    m.Drop(*r);
  } else {
    if (m.CheckAlive(*r)) m.Complete(*r);
    // Its closures could not be freed while they ran.
    if (m.busy == 0 && (m.State(*r).flags & kDead) != 0) m.Hooks(*r) = TweenHooks{};
  }
  m.Settle();
  return true;
}

bool TweenManager::Restart(TweenId id) {
  Impl& m = *impl_;
  const auto r = m.Find(id);
  if (!r) return false;
  TweenState& s = m.State(*r);
  s.elapsed = 0.0f;
  s.loopIndex = 0;
  s.delayLeft = s.delay;
  ++s.epoch;
  // Like a fresh start, it first advances in the next Tick; one behind the cursor already had its turn.
  if (m.ticking && r->pool == Impl::kLive && r->index > m.cursor) s.flags |= kHeld;
  if ((s.flags & kStarted) != 0 && m.CheckAlive(*r)) m.Apply(*r, 0.0f);
  m.Settle();
  return true;
}

int TweenManager::KillAllForTarget(TargetKey target, bool complete) {
  Impl& m = *impl_;
  if (target == 0) return 0;
  // Ids first: completion callbacks may start or kill tweens while we go.
  std::vector<TweenId> ids;
  for (const TweenState& s : m.liveState) {
    if ((s.flags & kDead) == 0 && s.target == target) ids.push_back(m.IdOf(s));
  }
  for (const TweenState& s : m.incomingState) {
    if ((s.flags & kDead) == 0 && s.target == target) ids.push_back(m.IdOf(s));
  }
  int killed = 0;
  for (const TweenId id : ids) {
    if (Kill(id, complete)) ++killed;
  }
  return killed;
}

bool TweenManager::IsActive(TweenId id) const { return impl_->Find(id).has_value(); }

std::size_t TweenManager::ActiveCount() const { return impl_->active; }

void TweenManager::Tick(float dt, float unscaledDt) {
  Impl& m = *impl_;
  if (m.ticking || m.busy != 0) {
    m.Report("Tick called from inside a tween callback; ignored");
    return;
  }
  dt = m.SanitizeTime(dt, "dt");
  unscaledDt = m.SanitizeTime(unscaledDt, "unscaledDt");
  m.ticking = true;
  // The live vectors cannot grow during the loop (new tweens go to incoming).
  const std::size_t count = m.liveState.size();
  for (m.cursor = 0; m.cursor < count; ++m.cursor) {
    m.Advance(static_cast<std::uint32_t>(m.cursor), dt, unscaledDt);
  }
  m.cursor = Impl::kNoCursor;
  m.ticking = false;
  if (m.liveDead != 0) m.Compact();
  m.Settle();
}

}  // namespace sk
