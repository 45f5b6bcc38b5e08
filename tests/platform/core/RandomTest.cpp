/*
 * Seeds one generator that is shared through static calls, then looks at the bounds and
 * repeatability of its draws. Integer ranges leave out their upper bound, while float ranges may
 * touch both ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

namespace sk {
namespace {

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(Random::Range(5, 10));
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(Random::Range(3, 3), 3);
  // An empty or reversed integer range still returns a value, its first argument.
  EXPECT_EQ(Random::Range(4, 2), 4);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-2, -1), -2);
}

TEST(Random, FloatDrawsStayInsideBothBounds) {
  Random::Seed(11);
  float lowest = 1e9f;
  float highest = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-0.5f, 0.5f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, -0.5f);
  EXPECT_LE(highest, 0.5f);
  // With 20000 draws over a width of 1, some are all but certain to land in the outer hundredth at
  // each end.
  EXPECT_LT(lowest, -0.49f);
  EXPECT_GT(highest, 0.49f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  const float reversed = Random::Range(3.0f, 1.0f);
  EXPECT_GE(reversed, 1.0f);
  EXPECT_LE(reversed, 3.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(42);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 10; ++i) first.push_back(Random::NextBits());
  Random::Seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::NextBits(), first[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace sk
