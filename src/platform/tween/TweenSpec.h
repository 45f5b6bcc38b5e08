#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace sk {

// A tween of one property: read with `get` when the tween first applies (after its
// delay), then written with lerp(start, to, k) on every apply. `lerp` must not clamp k:
// Back and Elastic eases go beyond [0, 1]. It may be left empty for float.
template <class T>
struct TweenSpec {
  std::function<T()> get{};
  std::function<void(const T&)> set{};
  T to{};
  std::function<T(const T&, const T&, float)> lerp{};

  bool IsComplete() const { return get && set && (std::is_floating_point_v<T> || lerp); }
};

// The apply closure for a TweenManager; empty when the TweenSpec is not complete. The start
// value is read once and kept across loops and restarts. k = 1 writes `to` itself and
// k = 0 the start itself, so a finished tween lands exactly whatever the lerp's rounding.
template <class T>
std::function<void(float)> MakeTweenApply(TweenSpec<T> spec) {
  if (!spec.IsComplete()) return {};
  return [spec = std::move(spec), from = std::optional<T>()](float k) mutable {
    if (!from) from.emplace(spec.get());
    if (k == 1.0f) {
      spec.set(spec.to);
    } else if (k == 0.0f) {
      spec.set(*from);
    } else if constexpr (std::is_floating_point_v<T>) {
      spec.set(spec.lerp ? spec.lerp(*from, spec.to, k) : std::lerp(*from, spec.to, static_cast<T>(k)));
    } else {
      spec.set(spec.lerp(*from, spec.to, k));
    }
  };
}

}  // namespace sk
