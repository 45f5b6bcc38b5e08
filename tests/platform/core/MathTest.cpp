/*
 * Fixes the conventions of the math types by worked example: +z forward with +x right, angles in
 * degrees, Euler order z, x, y, products whose right factor applies first, and GL clip space. Most
 * tests walk a table of cases and compare through Near or SameRotation, which report both values
 * on failure. Rotations are checked first by where they send the axes; the matrix tests then use
 * quaternions as their reference, and the camera tests build frustum planes from a matrix product.
 * Degenerate input, such as zero vectors or flat matrices, is expected to give a defined result
 * instead of NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/math/Bounds.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Mathf.h"
#include "platform/core/math/Matrix4x4.h"
#include "platform/core/math/Plane.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// gtest finds PrintTo by argument-dependent lookup, which would not see into the unnamed namespace
// below. Both overloads therefore sit directly in sk.
void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler ";
  PrintTo(q.EulerAngles(), os);
}

namespace {

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
  // The tolerance bounds the straight-line distance, not each component. A NaN distance fails the
  // comparison and so counts as a mismatch.
  if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                       << ::testing::PrintToString(expected);
}

// Same rotation up to sign, far tighter than operator== (0.16 degrees).
::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float tolDegrees = 0.01f) {
  // Measured as the angle in degrees between the two rotations; a NaN angle also ends in the
  // failure branch.
  float angle = Quaternion::Angle(actual, expected);
  if (angle <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "off by " << angle << " deg: got " << ::testing::PrintToString(actual)
                                       << ", expected " << ::testing::PrintToString(expected);
}

// Distance around the circle, so 359.9999 and 0 count as equal.
float CircleDistance(float a, float b) { return std::fabs(DeltaAngle(a, b)); }

// ---- Scalars ----

TEST(MathScalar, LerpClampsAndLandsExactly) {
  EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Lerp(0.3f, 0.1f, 1.0f), 0.1f);  // a + (b - a) * 1 is 0.099999994 here
  // Without the clamp, t = 2 goes on past the end: 2 + 2 * 2 = 6.
  EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // An empty range would divide 0 by 0, so it has to yield 0.
  EXPECT_EQ(InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
  EXPECT_EQ(Vector3::Lerp(Vector3::One() * 0.3f, Vector3::One() * 0.1f, 7.0f), Vector3::One() * 0.1f);
  EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3::One(), -5.0f), Vector3::Zero());
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 4.0f),
                           Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), -4.0f),
                           Quaternion::Identity()));
}

TEST(MathScalar, MoveTowardsArrivesWithoutOvershoot) {
  EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_EQ(MoveTowards(0.0f, -1.0f, 0.3f), -0.3f);
  // Only 0.1 is left, less than the step, so the target itself comes back.
  EXPECT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
  // A negative step moves away from the target instead of being ignored. Quaternion::RotateTowards
  // differs here.
  EXPECT_EQ(MoveTowards(0.0f, 1.0f, -0.5f), -0.5f);

  Vector3 target{3.0f, 0.0f, 4.0f};
  Vector3 p = Vector3::Zero();
  // The target is 5 away. Three steps of 1.5 cover 4.5, nine tenths of the way; the fourth has 0.5
  // left and must land on the target.
  for (int i = 0; i < 3; ++i) p = Vector3::MoveTowards(p, target, 1.5f);
  EXPECT_TRUE(Near(p, target * 0.9f));
  p = Vector3::MoveTowards(p, target, 1.5f);
  EXPECT_EQ(p, target);
}

TEST(MathScalar, WrapsAngles) {
  struct Case {
    float t, length, expected;
  } cases[] = {{370.0f, 360.0f, 10.0f},
               {-10.0f, 360.0f, 350.0f},
               {720.0f, 360.0f, 0.0f},
               {-1e-8f, 360.0f, 0.0f},  // rounds onto 360 without the guard
               {5.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    // Repeat wraps into [0, length), so -10 becomes 350, and a length of 0 gives 0.
    float r = Repeat(c.t, c.length);
    EXPECT_FLOAT_EQ(r, c.expected) << c.t;
    // EXPECT_FLOAT_EQ tolerates a few units in the last place, so the half-open range is checked
    // on its own. A zero length has no upper bound to meet.
    EXPECT_TRUE(r >= 0.0f && (c.length <= 0.0f || r < c.length)) << c.t;
  }
  // The result is the signed short way from the first angle to the second: 350 to 10 is +20 across
  // zero. A half turn comes out as +180.
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  // Floats near 1000 are about 0.00006 apart, so 1000.0001f is a different value that must still
  // pass.
  EXPECT_TRUE(Approximately(1000.0f, 1000.0001f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

// ---- Vectors ----

TEST(MathVector, LeftHandedCrossAndAngles) {
  // The cross product uses the usual component formula, so x cross y is +z. With +z as forward and
  // +x as right, that makes the axes left-handed.
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f);
  // A zero vector has no direction; the angle is defined as 0.
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
  // The cosine of so small an angle is about 1 - 5e-9, which rounds to 1 in float. Taking the
  // arccosine of a float dot product would give 0 instead of about 0.0057 degrees.
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3{0.0f, 1e-4f, 1.0f}), 1e-4f * kRad2Deg, 1e-6f);
  // Turning from forward to right about up is positive, the same sense as a positive yaw.
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
}

TEST(MathVector, NormalizeAndProjectSurviveZero) {
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_TRUE(Near(Vector3{3.0f, 0.0f, 4.0f}.Normalized(), Vector3{0.6f, 0.0f, 0.8f}));
  Vector3 v{2.0f, 3.0f, 4.0f};
  // Projection divides by the squared length of the target, so a zero target needs its own answer.
  EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
  // The target need not be unit length: the dot product 15 over the squared length 25, times 5,
  // gives 3.
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3{0.0f, 5.0f, 0.0f}), Vector3{0.0f, 3.0f, 0.0f}));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::Up()), Vector3{2.0f, 0.0f, 4.0f}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3{0.0f, 0.0f, 10.0f}, 2.0f), Vector3{0.0f, 0.0f, 2.0f}));
}

// ---- Quaternions ----

TEST(MathEuler, ConventionTable) {
  struct Case {
    // Each row turns `in` by `euler` and expects `out`. For {90, 90, 0}, x first tips forward to
    // down, and y then leaves it there; with y first, forward would end at right.
    Vector3 euler, in, out;
  } cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},  // +y turns +z toward +x
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},   // +x turns +y toward +z, so +z toward -y
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},       // +z turns +x toward +y
      {{90, 0, 0}, Vector3::Up(), Vector3::Forward()},
      // Order z, then x, then y: these come out differently in the reverse order.
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
      {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
      {{0, 450, 0}, Vector3::Forward(), Vector3::Right()},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    EXPECT_TRUE(Near(q * c.in, c.out)) << ::testing::PrintToString(c.euler);
    // The rightmost factor applies first, so z, x, y order is written as y * x * z.
    Quaternion composed = Quaternion::AngleAxis(c.euler.y, Vector3::Up()) *
                          Quaternion::AngleAxis(c.euler.x, Vector3::Right()) *
                          Quaternion::AngleAxis(c.euler.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(q, composed)) << ::testing::PrintToString(c.euler);
  }
}

TEST(MathEuler, ReadsBackCanonicalAngles) {
  // At gimbal lock only y - z (x = 90) or y + z (x = 270) is defined, and z reads back as 0.
  struct Case {
    // Negative or large angles wrap, so {-30, -45, 400} reads {330, 315, 40}. At x = 90, y = 30
    // and z = 20 merge into y = 10; at x = 270 the same pair merges into 50.
    Vector3 in, expected;
  } cases[] = {
      {{30, 45, 60}, {30, 45, 60}},       {{-30, -45, 400}, {330, 315, 40}},  {{0, 0, 0}, {0, 0, 0}},
      {{89.9f, 10, 20}, {89.9f, 10, 20}}, {{90, 30, 20}, {90, 10, 0}},        {{-90, 30, 20}, {270, 50, 0}},
      {{270, 200, 100}, {270, 300, 0}},   {{0, 359.99f, 0}, {0, 359.99f, 0}}, {{0, -0.001f, 0}, {0, 359.999f, 0}},
  };
  for (const Case& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    // Compared around the circle because a tiny rounding error can turn an expected 0 into
    // 359.9999.
    EXPECT_LT(CircleDistance(e.x, c.expected.x), 0.01f)
        << ::testing::PrintToString(c.in) << " -> " << ::testing::PrintToString(e);
    EXPECT_LT(CircleDistance(e.y, c.expected.y), 0.01f)
        << ::testing::PrintToString(c.in) << " -> " << ::testing::PrintToString(e);
    EXPECT_LT(CircleDistance(e.z, c.expected.z), 0.01f)
        << ::testing::PrintToString(c.in) << " -> " << ::testing::PrintToString(e);
  }
}

TEST(MathEuler, RoundTripsEverywhereIncludingGimbalLock) {
  // The values just beside 90 and -90 fall on both sides of gimbal lock, where a small rounding
  // error can swing y and z widely.
  const float xs[] = {-450,   -270, -135,     -90.001f, -90, -89.999f, -30, 0,  45,
                      89.99f, 90,   90.0005f, 180,      270, 359.9f,   360, 725};
  const float yz[] = {-400, -90, -1e-3f, 0, 17, 90, 180, 271, 359.999f, 360, 1000};
  for (float x : xs)
    for (float y : yz)
      for (float z : yz) {
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.EulerAngles();
        // Each angle must lie in [0, 360), with 360 itself excluded. ASSERT stops at the first bad
        // one of the 2057 combinations instead of flooding the log.
        for (float c : {e.x, e.y, e.z}) ASSERT_TRUE(c >= 0.0f && c < 360.0f) << x << " " << y << " " << z << ": " << c;
        // Rotations are compared, not angles, because different triples can name the same one:
        // (180, 0, 0) equals (0, 180, 180).
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q)) << x << " " << y << " " << z;
      }
}

TEST(MathQuaternion, AlgebraAndEquality) {
  Quaternion a = Quaternion::Euler(10, 20, 30);
  Quaternion b = Quaternion::Euler(-40, 100, 5);
  EXPECT_TRUE(SameRotation(a * a.Inverse(), Quaternion::Identity(), 1e-3f));
  Vector3 p{1.0f, 2.0f, 3.0f};
  EXPECT_TRUE(Near((a * b) * p, a * (b * p)));  // b applies first
  // A quaternion and its negation describe the same rotation, and equality must treat them so. The
  // next check asks the same for one scaled by 3.
  EXPECT_TRUE((a == Quaternion{-a.x, -a.y, -a.z, -a.w}));
  EXPECT_TRUE((a == Quaternion{a.x * 3, a.y * 3, a.z * 3, a.w * 3}));
  EXPECT_FALSE(a == Quaternion::Euler(10, 20, 31));
  EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f);
  // Half of 0.01 degrees has a cosine that rounds to 1 in float, so an arccosine of the dot
  // product would report 0 here.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f),
                           Quaternion::Euler(0, 45, 0)));
  // A zero axis or an all-zero quaternion defines no rotation, so these three fall back to
  // identity instead of dividing by zero.
  EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity());
  EXPECT_EQ((Quaternion{0, 0, 0, 0}.Normalized()), Quaternion::Identity());
  EXPECT_EQ((Quaternion{0, 0, 0, 0}.Inverse()), Quaternion::Identity());
  float deg = 0;
  Vector3 axis;
  // A turn of -70 about up reads back as +70 about down: the angle comes out positive and the axis
  // as a unit vector, although the input axis was 2 long.
  Quaternion::AngleAxis(-70, Vector3{0, 2, 0}).ToAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 70.0f, 1e-4f);
  EXPECT_TRUE(Near(axis, Vector3::Down()));
}

TEST(MathQuaternion, LookRotation) {
  struct Case {
    Vector3 forward, up;
  } cases[] = {
      {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},      {{0, 0, -5}, {0, 1, 0}},
      {{1, 2, 3}, {0, 1, 0}},  {{-1, -1, 0.2f}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}},  // forward along up
      {{0, -3, 0}, {0, 1, 0}},                                                       // forward against up
      {{0, 0, 1}, {0, 0, 0}},                                                        // no up at all
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    SCOPED_TRACE(::testing::PrintToString(c.forward) + " up " + ::testing::PrintToString(c.up));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    // Forward is matched exactly, while up is only a hint that settles the roll.
    EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized()));
    Vector3 up = q * Vector3::Up();
    EXPECT_NEAR(Vector3::Dot(up, c.forward), 0.0f, 1e-5f);
    // The resulting up must not point away from the hint. Where the hint is zero or parallel to
    // forward the dot product is about 0, hence the small negative allowance.
    EXPECT_GE(Vector3::Dot(up, c.up), -1e-6f);
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
  // A positive roll turns +x toward +y, so bringing up over to the right takes -90.
  EXPECT_TRUE(
      SameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()), Quaternion::Euler(0, 0, -90)));
  // No direction to look along leaves the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(MathQuaternion, FromToRotation) {
  struct Case {
    // Neither vector need be unit length; only the directions matter. In the nearly opposite rows
    // 1 + dot is far below float resolution, so a formula resting on that sum would lose the
    // rotation axis.
    Vector3 from, to;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{1, 2, 3}, {-3, 0.5f, 2}},
      {{0, 0, 1}, {0, 0, -1}},
      {{0, 1, 0}, {0, -2, 0}},
      {{1, 0, 0}, {-1, 1e-4f, 0}},  // nearly opposite
      {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 3e-4f}},
      {{2, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // The tolerance is tighter than Near's default, so a result that is merely close near the half
    // turn does not pass.
    EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 2e-6f)) << ::testing::PrintToString(c.from);
  }
  // Turning a ground direction around is a yaw: up stays up.
  EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
  // A zero vector gives no direction to turn from, so the result is identity.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(MathQuaternion, RotateTowardsStepsAndArrivesExactly) {
  const Quaternion from = Quaternion::Euler(0, 0, 0);
  const Quaternion to = Quaternion::Euler(0, 95, 0);
  Quaternion q = from;
  float previous = Quaternion::Angle(q, to);
  int steps = 0;
  // Components are compared one by one because operator== already accepts rotations 0.16 degrees
  // apart and would hide a last step that stops short.
  while (!(q.x == to.x && q.y == to.y && q.z == to.z && q.w == to.w)) {
    q = Quaternion::RotateTowards(q, to, 10.0f);
    float left = Quaternion::Angle(q, to);
    ASSERT_LT(left, previous);
    // Each call closes the gap by 10 degrees, or by what is left if that is less. From 95 that
    // makes nine full steps and one of 5, ten in all.
    ASSERT_NEAR(previous - left, std::min(10.0f, previous), 1e-3f);
    EXPECT_LE(Quaternion::Angle(from, q), 95.0f + 1e-3f);  // never past the target
    previous = left;
    // Bounds the loop, which would otherwise run on if the target were never hit exactly.
    ASSERT_LE(++steps, 10);
  }
  EXPECT_EQ(steps, 10);
  // A negative step stays put, whereas the scalar MoveTowards backs away from its target.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, -5.0f), from);
  // Across the q / -q seam: the short way round is 20 degrees, not 340.
  Quaternion half = Quaternion::RotateTowards(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 10.0f);
  EXPECT_TRUE(SameRotation(half, Quaternion::Identity()));
}

// ---- Matrices ----

TEST(MathMatrix, TrsInverseAndPointsAgreeWithQuaternion) {
  struct Case {
    Vector3 t;
    Vector3 euler;
    Vector3 s;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{1, -2, 3}, {10, 20, 30}, {2, 2, 2}},
      {{-5, 0.5f, 8}, {90, 45, 0}, {0.5f, 3, 1}},
      {{100, 0, -40}, {-30, 200, 80}, {-1, 1, 1}},  // mirrored
  };
  const Vector3 p{0.3f, -1.2f, 2.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.euler));
    Quaternion r = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS(c.t, r, c.s);
    std::optional<Matrix4x4> inv = m.TryInverse();
    // ASSERT is needed because the optional is dereferenced next.
    ASSERT_TRUE(inv.has_value());
    Matrix4x4 i = m * *inv;
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(i.m[k], Matrix4x4::Identity().m[k], 1e-4f) << k;

    // The reference is built without matrices: scale first, then rotate, then translate. Any other
    // order gives a different point once scale is uneven or the translation is not zero.
    Vector3 expected = c.t + r * Vector3::Scale(c.s, p);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
    // MultiplyVector treats its input as a direction, so the translation drops out while rotation
    // and scale remain.
    EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(c.s, p), 1e-4f));
    EXPECT_TRUE(Near(inv->MultiplyPoint3x4(expected), p, 1e-4f));
  }
  Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 1, 1});
  Matrix4x4 b = Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(30, 0, 0), {1, 1, 3});
  // The right-hand matrix applies first, as with quaternions. Uneven scale combined with rotation
  // makes the two orders differ.
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
  EXPECT_EQ(a.Transpose().Transpose(), a);
  EXPECT_EQ(a.Transpose()(0, 3), a(3, 0));
  EXPECT_EQ(Matrix4x4::TRS({1, 2, 3}, Quaternion::Identity(), Vector3::One()).Translation(), (Vector3{1, 2, 3}));
}

TEST(MathMatrix, SingularMatrixHasNoInverse) {
  // A y scale of 0 flattens space onto a plane, which cannot be undone. TryInverse reports that as
  // an empty optional, Inverse as the zero matrix, so callers of Inverse must check for it.
  Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 30, 0), {1, 0, 1});
  EXPECT_FALSE(flat.TryInverse().has_value());
  EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
  EXPECT_EQ(flat.Determinant(), 0.0f);
  EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f);
}

// A 90-degree camera at (0, 1, -10) looking down +z, aspect 1, near 1, far 101.
class MathCamera : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so viewProj has to stay below view and proj. The
  // camera is unrotated, so an offset from eye equals its camera-space position, with +z ahead.
  Vector3 eye{0.0f, 1.0f, -10.0f};
  Matrix4x4 view = Matrix4x4::WorldToCamera(eye, Quaternion::Identity());
  Matrix4x4 proj = Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 101.0f);
  Matrix4x4 viewProj = proj * view;
};

TEST_F(MathCamera, PerspectiveMapsToGlClipSpace) {
  // Depth runs from -1 on the near plane to +1 on the far plane, 101 ahead.
  EXPECT_TRUE(Near(viewProj.MultiplyPoint(eye + Vector3{0, 0, 1}), {0, 0, -1}));
  EXPECT_TRUE(Near(viewProj.MultiplyPoint(eye + Vector3{0, 0, 101}), {0, 0, 1}, 1e-4f));
  // At 90 degrees the half-width of the view equals the depth, so (5, 5) at depth 5 lands on the
  // corner (1, 1). The next point gives -2 / 4 = -0.5.
  EXPECT_TRUE(Near(viewProj.MultiplyPoint(eye + Vector3{5, 5, 5}), {1, 1, proj.MultiplyPoint({0, 0, 5}).z}));
  EXPECT_TRUE(Near(viewProj.MultiplyPoint(eye + Vector3{-2, 0, 4}), {-0.5f, 0, proj.MultiplyPoint({0, 0, 4}).z}));
  // Perspective is not affine, so this exercises the full inverse.
  Matrix4x4 back = *viewProj.TryInverse();
  EXPECT_TRUE(Near(back.MultiplyPoint(viewProj.MultiplyPoint({0.5f, -2.0f, 7.0f})), {0.5f, -2.0f, 7.0f}, 1e-3f));

  // A camera turned to look down +x sees +x ahead and -z on its right.
  Matrix4x4 turned = proj * Matrix4x4::WorldToCamera(eye, Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Near(turned.MultiplyPoint(eye + Vector3{5, 0, 0}), {0, 0, proj.MultiplyPoint({0, 0, 5}).z}));
  EXPECT_GT(turned.MultiplyPoint(eye + Vector3{5, 0, -1}).x, 0.0f);
  // A near distance of 0 cannot form a perspective depth range, and the identity comes back
  // instead.
  EXPECT_EQ(Matrix4x4::Perspective(90.0f, 1.0f, 0.0f, 10.0f), Matrix4x4::Identity());
}

TEST_F(MathCamera, FrustumPlanes) {
  Plane planes[6];
  CalculateFrustumPlanes(viewProj, planes);
  // Each point is just outside one plane (index) or inside all (-1): checks order and inward normals.
  struct Case {
    Vector3 offset;
    // Planes come in the order left, right, bottom, top, near, far. At depth 10 the half-width is
    // 10, so x = -11 is outside plane 0 alone.
    int outside;
  } cases[] = {
      {{0, 0, 10}, -1}, {{-11, 0, 10}, 0}, {{11, 0, 10}, 1}, {{0, -11, 10}, 2},
      {{0, 11, 10}, 3}, {{0, 0, 0.5f}, 4}, {{0, 0, 102}, 5},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) {
      float d = planes[i].GetDistanceToPoint(eye + c.offset);
      // Checks all six planes for each point: the named one must give a negative distance and the
      // others must not, which catches swapped planes as well as flipped normals.
      EXPECT_EQ(d < 0.0f, i == c.outside) << ::testing::PrintToString(c.offset) << " plane " << i << " d " << d;
    }
  }
  for (const Plane& p : planes) EXPECT_NEAR(p.normal.Magnitude(), 1.0f, 1e-5f);
  // The left plane of a 90-degree frustum leans 45 degrees: unit distance is true distance.
  EXPECT_NEAR(planes[0].GetDistanceToPoint(eye + Vector3{0, 0, 10}), 10.0f / std::sqrt(2.0f), 1e-4f);

  struct BoxCase {
    // Size is the full extent. The box at x = -10 with width 4 spans -12 to -8, across the left
    // edge at -10. The enclosing box has no corner inside the frustum, so testing corners for
    // containment would wrongly cull it.
    Vector3 offset, size;
    bool visible;
  } boxes[] = {
      {{0, 0, 10}, {1, 1, 1}, true},       {{0, 0, -10}, {1, 1, 1}, false},  // behind the camera
      {{-10, 0, 10}, {4, 1, 1}, true},                                       // straddles the left plane
      {{0, 0, 101}, {1, 1, 1}, true},                                        // straddles the far plane
      {{30, 0, 10}, {4, 4, 4}, false},     {{0, 0, 0}, {1, 1, 3}, true},     // around the near plane
      {{0, 0, 50}, {500, 500, 500}, true},                                   // encloses the whole frustum
  };
  for (const BoxCase& b : boxes)
    EXPECT_EQ(TestPlanesAABB(planes, Bounds::FromCenterSize(eye + b.offset, b.size)), b.visible)
        << ::testing::PrintToString(b.offset);
}

// ---- Shapes and colours ----

TEST(MathShapes, PlaneBoundsRect) {
  // The normal is the cross product of the edges from the first point to the second and third,
  // here z cross x = +y. Swapping the last two points would flip it.
  Plane ground = Plane::FromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  EXPECT_TRUE(Near(ground.normal, Vector3::Up()));
  EXPECT_TRUE(ground.GetSide({5, 0.1f, -3}));
  EXPECT_FALSE(ground.GetSide({5, -0.1f, -3}));
  // The normal is scaled to unit length on the way in. The plane lies at y = 2, so y = 5 is 3
  // away, not 12.
  Plane raised = Plane::FromNormalAndPoint({0, 4, 0}, {7, 2, 7});
  EXPECT_FLOAT_EQ(raised.GetDistanceToPoint({0, 5, 0}), 3.0f);
  // Points on one line span no plane, which shows as a zero normal.
  EXPECT_EQ(Plane::FromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).normal, Vector3::Zero());

  // The corners are given in mixed order; each axis is sorted on its own.
  Bounds b = Bounds::FromMinMax({1, 1, 1}, {-1, 0, -1});
  EXPECT_EQ(b.Min(), (Vector3{-1, 0, -1}));
  EXPECT_EQ(b.Size(), (Vector3{2, 1, 2}));
  // Bounds include their surface, so a corner counts as contained.
  EXPECT_TRUE(b.Contains({1, 1, 1}));
  EXPECT_FALSE(b.Contains({1, 1.01f, 1}));
  // Grows the box just enough to reach the point: x up to 3 and y down to -2, the other sides
  // unchanged.
  b.Encapsulate(Vector3{3, -2, 0});
  EXPECT_EQ(b.Min(), (Vector3{-1, -2, -1}));
  EXPECT_EQ(b.Max(), (Vector3{3, 1, 1}));
  EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({3, 1, 1}, {4, 4, 4})));  // touching corner
  // A negative size counts by its absolute value, so this box still spans -1 to 1 in x.
  EXPECT_TRUE(Bounds::FromCenterSize({0, 0, 0}, {-2, 2, 2}).Contains({0.5f, 0, 0}));
  EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({3.1f, 0, 0}, {4, 4, 4})));

  Rect r{0, 0, 10, 5};
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({10, 2}));  // half-open: the neighbour at x = 10 owns it
  // A negative width and height extend back from the corner, so this rect covers 0 to 10 by 0 to
  // 5.
  EXPECT_TRUE((Rect{10, 5, -10, -5}.Contains({3, 3})));
  // Rects that merely share an edge do not overlap, unlike Bounds, where touching counts as
  // intersecting.
  EXPECT_FALSE(r.Overlaps(Rect{10, 0, 5, 5}));
  EXPECT_TRUE(r.Overlaps(Rect{9, 4, 5, 5}));
}

TEST(MathColor, ParsesHexAndRejectsMalformed) {
  struct Case {
    const char* text;
    // Only a hash with exactly six or eight hex digits parses, in either case. "#FF 000" has the
    // right length, but a number parser that skips leading blanks would let it through.
    std::optional<Color> expected;
  } cases[] = {
      {"#FF8000", Color::FromBytes(255, 128, 0)},
      {"#ff800080", Color::FromBytes(255, 128, 0, 128)},
      {"#000000", Color::Black()},
      {"FF8000", std::nullopt},
      {"#FF800", std::nullopt},
      {"#FF80000", std::nullopt},
      {"#GG8000", std::nullopt},
      {"#FF 000", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Color::FromHex(c.text), c.expected) << c.text;
  EXPECT_EQ(Color::FromHex("#12ABEF7F")->ToHex(), "#12ABEF7F");
  // Channels are clamped before conversion: 2 becomes FF, while -1 and NaN become 00. NaN needs
  // handling because converting it to an integer is undefined. 0.5 * 255 = 127.5 rounds up to 128,
  // hex 80.
  EXPECT_EQ((Color{2.0f, -1.0f, NAN, 0.5f}).ToHex(), "#FF000080");
}

}  // namespace
}  // namespace sk
