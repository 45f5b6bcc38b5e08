/*
 * Pins down the easing functions through EvaluateEase and the lookup between eases and their
 * names. Endpoint, clamping and naming checks walk the enum from 0 to InOutBounce, a table
 * compares single points with known results, and the symmetry test ties the In, Out and InOut
 * forms of a family together. The table catches a formula that is wrong as a whole, which symmetry
 * alone could miss, so a new family belongs in both the table and kFamilies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/tween/Ease.h"

namespace sk {
namespace {

// Relies on the enum running from 0 without gaps and ending with InOutBounce. An ease placed after
// that one would not be visited by the tests that use this list.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

// Joined with the prefixes In, Out and InOut to form the names given to EaseFromName. Linear has
// no such forms, so it is absent.
const char* const kFamilies[] = {"Sine", "Quad", "Cubic",   "Quart", "Quint",
                                 "Expo", "Circ", "Elastic", "Back",  "Bounce"};

// An unknown name fails the test but still yields Linear, so the caller can run on.
Ease Named(const std::string& name) {
  const auto ease = EaseFromName(name);
  EXPECT_TRUE(ease.has_value()) << name;
  return ease.value_or(Ease::Linear);
}

TEST(Ease, EndpointsAreExactAndOutsideIsClamped) {
  for (const Ease ease : AllEases()) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
    EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(ease, 3.0f), 1.0f);
    EXPECT_EQ(EvaluateEase(ease, std::nanf("")), 0.0f);
  }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (const Ease ease : AllEases()) {
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
  // The match is case-sensitive and covers the whole name, so neither a lower-case spelling nor a
  // trailing letter gets through.
  EXPECT_EQ(EaseFromName("outback"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  EXPECT_EQ(EaseFromName("OutBackX"), std::nullopt);
}

struct KnownValue {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, KnownValues) {
  // InOut samples at 0.25 sit halfway through the first half, so for Quad the result is
  // InQuad(0.5) / 2 = 0.125. Back and Elastic do not follow that halving: InOutBack gives -0.0997,
  // not -0.0877 / 2, because their InOut forms use other constants. OutBounce has four samples,
  // one for each of its parabolas; at 0.2 the first gives 7.5625 * 0.04 = 0.3025.
  const KnownValue cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},
      {Ease::InOutCirc, 0.25f, 0.06698730f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.01196944f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.09968184f},
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const KnownValue& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
  }
}

// In(t) = 1 - Out(1 - t) and InOut is point-symmetric about (0.5, 0.5) in every family:
// a wrong sign or constant in one of the three breaks one of these.
TEST(Ease, FamiliesAreMirrorImages) {
  for (const char* family : kFamilies) {
    SCOPED_TRACE(family);
    const Ease in = Named(std::string("In") + family);
    const Ease out = Named(std::string("Out") + family);
    const Ease inOut = Named(std::string("InOut") + family);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      EXPECT_NEAR(EvaluateEase(in, t), 1.0f - EvaluateEase(out, 1.0f - t), 1e-5f) << t;
      EXPECT_NEAR(EvaluateEase(inOut, t) + EvaluateEase(inOut, 1.0f - t), 1.0f, 1e-5f) << t;
    }
    // Follows from the point symmetry, but the loop's accumulated steps may miss 0.5 itself, where
    // the two halves join.
    EXPECT_NEAR(EvaluateEase(inOut, 0.5f), 0.5f, 1e-6f);
  }
}

TEST(Ease, OutBackOvershootsThenSettles) {
  float peak = 0.0f;
  float previous = 0.0f;
  bool fallingAfterPeak = true;
  for (int i = 1; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100.0f;
    const float v = EvaluateEase(Ease::OutBack, t);
    // The peak lies near t = 0.58, so beyond 0.8 each sample has to be no higher than the one
    // before it.
    if (t > 0.8f && v > previous) fallingAfterPeak = false;
    peak = std::max(peak, v);
    previous = v;
  }
  EXPECT_NEAR(peak, 1.0998f, 1e-3f);  // the familiar ~10 % overshoot
  EXPECT_TRUE(fallingAfterPeak);
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.99f), 1.0f);
  EXPECT_EQ(EvaluateEase(Ease::OutBack, 1.0f), 1.0f);

  // The overshoot parameter shapes the curve; 0 takes the overshoot away.
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, 3.0f), EvaluateEase(Ease::OutBack, 0.7f));
  for (float t = 0.05f; t < 1.0f; t += 0.05f) EXPECT_LE(EvaluateEase(Ease::OutBack, t, 0.0f), 1.0f);
}

}  // namespace
}  // namespace sk
