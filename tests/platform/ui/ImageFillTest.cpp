/*
 * Checks ComputeFill, which works out the part of an image to draw for a given fill amount. It is
 * called with plain values, so no world or canvas is needed. Linear fills come back as a rectangle
 * with a matching cut of the sprite, radial ones as a polygon, and an amount of nothing as an
 * empty shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/ImageFill.h"

namespace sk {
namespace {

// Twice as high as it is wide, so mixed-up axes show. Its centre is (50, 100), where the partial
// radial polygons start.
constexpr Rect kRect = {0, 0, 100, 200};

TEST(ImageFillTest, LinearFillsCutTheRectangleAndTheSprite) {
  struct Case {
    FillMethod method;
    // Origin 0 fills from the left or the bottom, 1 from the right or the top. Horizontal from 1
    // at 0.25 keeps x 75 to 100 and the sprite's last quarter, u from 0.75.
    int origin;
    float amount;
    Rect rect, uv;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0, 25, 200}, {0, 0, 0.25f, 1}},
      {FillMethod::Horizontal, 0, 0.5f, {0, 0, 50, 200}, {0, 0, 0.5f, 1}},
      {FillMethod::Horizontal, 0, 1.0f, {0, 0, 100, 200}, {0, 0, 1, 1}},
      {FillMethod::Horizontal, 1, 0.25f, {75, 0, 25, 200}, {0.75f, 0, 0.25f, 1}},
      {FillMethod::Horizontal, 0, 7.0f, {0, 0, 100, 200}, {0, 0, 1, 1}},  // clamped
      {FillMethod::Vertical, 0, 0.25f, {0, 0, 100, 50}, {0, 0, 1, 0.25f}},
      {FillMethod::Vertical, 1, 0.5f, {0, 100, 100, 100}, {0, 0.5f, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    const FillShape shape = ComputeFill(kRect, c.method, c.amount, c.origin, true);
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " at " << c.amount);
    EXPECT_FALSE(shape.empty);
    EXPECT_FALSE(shape.radial);
    EXPECT_EQ(shape.rect, c.rect);
    EXPECT_EQ(shape.uv, c.uv);
  }
}

TEST(ImageFillTest, NothingShowsAtZeroOrNaN) {
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
    for (float amount : {0.0f, -1.0f, NAN}) {
      const FillShape shape = ComputeFill(kRect, method, amount, 0, true);
      EXPECT_TRUE(shape.empty);
      EXPECT_EQ(shape.rect.width * shape.rect.height, 0.0f);
      EXPECT_TRUE(shape.polygon.empty());
    }
}

TEST(ImageFillTest, RadialFillPolygonPassesTheCornersItSweeps) {
  struct Case {
    // Origins 0 to 3 start at the middle of the bottom, right, top and left edges.
    int origin;
    bool clockwise;
    float amount;
    // Centre, start point, corners in the order swept, then the end point; a full fill is just the
    // four corners. Angles are taken as if the rectangle were square, so an eighth of a turn
    // reaches a corner even at 100 x 200.
    std::vector<Vector2> polygon;
  };
  const Case cases[] = {
      // From the bottom, clockwise goes left first (as a clock hand from six o'clock).
      {0, true, 0.25f, {{50, 100}, {50, 0}, {0, 0}, {0, 100}}},
      {0, true, 0.5f, {{50, 100}, {50, 0}, {0, 0}, {0, 200}, {50, 200}}},
      {0, false, 0.25f, {{50, 100}, {50, 0}, {100, 0}, {100, 100}}},
      {2, true, 0.25f, {{50, 100}, {50, 200}, {100, 200}, {100, 100}}},
      {1, false, 0.125f, {{50, 100}, {100, 100}, {100, 200}}},  // ends exactly on a corner
      {3, true, 0.75f, {{50, 100}, {0, 100}, {0, 200}, {100, 200}, {100, 0}, {50, 0}}},
      {0, true, 1.0f, {{0, 0}, {100, 0}, {100, 200}, {0, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "origin " << c.origin << (c.clockwise ? " cw " : " ccw ") << c.amount);
    const FillShape shape = ComputeFill(kRect, FillMethod::Radial360, c.amount, c.origin, c.clockwise);
    EXPECT_TRUE(shape.radial);
    // Stops the test on a mismatch, as the loop below indexes both polygons by the expected size.
    ASSERT_EQ(shape.polygon.size(), c.polygon.size());
    for (std::size_t i = 0; i < c.polygon.size(); ++i) {
      EXPECT_NEAR(shape.polygon[i].x, c.polygon[i].x, 1e-3f) << i;
      EXPECT_NEAR(shape.polygon[i].y, c.polygon[i].y, 1e-3f) << i;
    }
  }
}

TEST(ImageFillTest, RadialFillEndsBetweenCornersAtTheSweptAngle) {
  // A sixth of a turn from the right, anticlockwise: 60 degrees in the unit square, which meets
  // the top edge at x = cot(60) of the half width.
  const FillShape shape = ComputeFill({0, 0, 200, 200}, FillMethod::Radial360, 1.0f / 6.0f, 1, false);
  ASSERT_EQ(shape.polygon.size(), 4u);
  // The sweep passes the corner at 45 degrees and ends at x = 100 + 57.7, about 157.7.
  EXPECT_NEAR(shape.polygon.back().x, 100 + 100 / std::sqrt(3.0f), 1e-2f);
  EXPECT_NEAR(shape.polygon.back().y, 200, 1e-3f);
}

}  // namespace
}  // namespace sk
