/*
 * Checks where FitPortrait places a 9:16 view inside a drawable, and that an aspect it cannot use
 * leaves the drawable whole.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/desktop/Letterbox.h"

namespace sk::desktop {
namespace {

TEST(Letterbox, ThePortraitViewFitsWholeAndCentredInAnyDrawable) {
  struct Case {
    const char* what;
    int drawableWidth, drawableHeight;
    int x, y, width, height;
  };
  // On 1280 x 720 the width is 720 * 9 / 16 = 405, and half of the remaining 875 is 437.5, cut to
  // 437.
  const Case cases[] = {
      {"portrait window", 540, 960, 0, 0, 540, 960},
      {"landscape screen, full screen", 1280, 720, 437, 0, 405, 720},
      {"1080p monitor: 607.5 rounds up", 1920, 1080, 656, 0, 608, 1080},
      {"taller phone", 1080, 2400, 0, 240, 1080, 1920},
      {"one pixel too wide", 541, 960, 0, 0, 540, 960},
      {"a square: 562.5 rounds up, the odd pixel to the right", 1000, 1000, 218, 0, 563, 1000},
      {"a collapsed window", 0, 0, 0, 0, 1, 1},
      {"a sliver", 3000, 1, 1499, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Letterbox box = FitPortrait(c.drawableWidth, c.drawableHeight);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
    // Compared with the box's own drawable size, not the row's: for 0 x 0 the view is still 1 x 1.
    EXPECT_LE(box.x + box.width, box.drawableWidth);
    EXPECT_LE(box.y + box.height, box.drawableHeight);
  }
}

TEST(Letterbox, AnUnusableAspectKeepsTheWholeDrawable) {
  for (const float aspect :
       {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    // The default aspect would give a width of 405 at x 437 here.
    const Letterbox box = FitPortrait(1280, 720, aspect);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.width, 1280);
    EXPECT_EQ(box.height, 720);
  }
}

}  // namespace
}  // namespace sk::desktop
