/*
 * Checks AnimationCurve from both sides: curves built by FromKeys are evaluated at, between and
 * beyond their keys, and bad key lists have to come back empty with a message that points at the
 * problem. A keyframe is written as time, value, in tangent, out tangent, and the span between two
 * keys is a cubic Hermite. Expected values are worked out by hand, so a change to the basis or to
 * the tangent scaling shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/tween/AnimationCurve.h"

namespace sk {
namespace {

// A failure here is non-fatal: the test goes on with a default curve, which evaluates to 0, so the
// streamed error explains the mismatches that follow.
AnimationCurve Make(std::vector<Keyframe> keys) {
  std::string error;
  auto curve = AnimationCurve::FromKeys(std::move(keys), &error);
  EXPECT_TRUE(curve.has_value()) << error;
  return curve.value_or(AnimationCurve{});
}

TEST(AnimationCurve, HitsKeysAndHoldsOutside) {
  const AnimationCurve curve = Make({{0.0f, 1.0f, 0.0f, 5.0f}, {0.5f, 3.0f, -2.0f, 7.0f}, {2.0f, -1.0f, 4.0f, 0.0f}});
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 3.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), -1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-10.0f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(10.0f), -1.0f);
  // NaN gives the first key's value, the same as a time before the curve.
  EXPECT_FLOAT_EQ(curve.Evaluate(std::nanf("")), 1.0f);
}

TEST(AnimationCurve, HermiteBetweenKeys) {
  // Flat tangents on a unit span: smoothstep, 3s^2 - 2s^3.
  const AnimationCurve smooth = Make({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);

  // A span of 2 scales the tangents: at s = 0.5, h10 = 1/8, so out 1 adds 2 * 1/8.
  const AnimationCurve sloped = Make({{1.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 4.0f, 0.0f, 0.0f}});
  EXPECT_FLOAT_EQ(sloped.Evaluate(2.0f), 2.25f);
  // The in tangent of the later key counts, not its out tangent.
  const AnimationCurve arriving = Make({{1.0f, 0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 1.0f, 99.0f}});
  EXPECT_FLOAT_EQ(arriving.Evaluate(2.0f), 1.75f);
}

TEST(AnimationCurve, Helpers) {
  const AnimationCurve linear = AnimationCurve::Linear01();
  // Steps of 0.125 add up without rounding, so the loop does reach t = 1.
  for (float t = 0.0f; t <= 1.0f; t += 0.125f) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f);
  EXPECT_EQ(linear.Evaluate(2.0f), 1.0f);

  EXPECT_EQ(AnimationCurve::Constant(3.5f).Evaluate(-1.0f), 3.5f);
  EXPECT_EQ(AnimationCurve::Constant(3.5f).Evaluate(0.7f), 3.5f);
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.7f), 0.0f);
}

TEST(AnimationCurve, RefusesBadKeys) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<Keyframe> keys;
    const char* messagePart;
  };
  // Key numbers in the messages count from 0: in the unsorted list, time 0.5 after 1.0 is key 2.
  const Case cases[] = {
      {"empty", {}, "no keys"},
      {"unsorted", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 2.0f}}, "key 2"},
      {"duplicate time", {{0.0f, 0.0f}, {0.0f, 1.0f}}, "repeats"},
      {"NaN time", {{0.0f, 0.0f}, {nan, 1.0f}}, "key 1"},
      {"NaN value", {{0.0f, nan}}, "key 0"},
      {"infinite tangent", {{0.0f, 0.0f, 0.0f, inf}, {1.0f, 1.0f}}, "key 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AnimationCurve::FromKeys(c.keys, &error).has_value());
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    // The error pointer is optional; null must not change the refusal.
    EXPECT_FALSE(AnimationCurve::FromKeys(c.keys, nullptr).has_value());
  }
}

}  // namespace
}  // namespace sk
