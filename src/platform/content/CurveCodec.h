/*
 * Turns authored JSON into curves and easing choices. Both codecs build a local value first and
 * assign `out` last, so a failed read leaves the field as it was.
 */
#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace sk {

// A curve is authored as its keys: [[time, value, inTangent, outTangent], ...] (tangents may be
// left out for flat ones).
template <>
struct FieldCodec<AnimationCurve> : PlainCodec<AnimationCurve> {
  static bool Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    if (!j.is_array() || j.empty()) return ctx.Fail("curve keys [[time, value, inTangent, outTangent], ...]", j);
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
      // The key must be declared before the scope: the scope is destroyed first and puts back the
      // path that the key then pops.
      ReadContext::Key key(ctx, i);
      ReadContext::FileScope scope(ctx, j[i]);
      if (!scope.value()) return false;
      const Json& keyValue = *scope.value();
      float v[4] = {0, 0, 0, 0};
      // A non-array counts as 0 and is refused below. [0.5, 2] gives count 2, so both tangents
      // stay 0; three numbers are refused, as a lone tangent would be ambiguous.
      const std::size_t count = keyValue.is_array() ? keyValue.size() : 0;
      if (count != 2 && count != 4)
        return ctx.Fail("a key [time, value] or [time, value, inTangent, outTangent]", keyValue);
      if (!ReadFloats(keyValue, v, count, ctx, "a curve key of numbers")) return false;
      keys.push_back({v[0], v[1], v[2], v[3]});
    }
    std::string error;
    auto curve = AnimationCurve::FromKeys(std::move(keys), &error);
    if (!curve) return ctx.Fail("a valid curve: " + error);
    out = std::move(*curve);
    return true;
  }
};

template <>
struct FieldCodec<Ease> : PlainCodec<Ease> {
  static bool Read(const Json& j, Ease& out, ReadContext& ctx) {
    auto ease = j.is_string() ? EaseFromName(j.get<std::string>()) : std::nullopt;
    if (!ease) return ctx.Fail("an ease name such as \"Linear\", \"OutBack\" or \"InOutSine\"", j);
    out = *ease;
    return true;
  }
};

}  // namespace sk
