/*
 * Checks balance texts: plain below 1000, then two decimals with K or M.
 */
#include <gtest/gtest.h>

#include "progression/BalanceFormat.h"

namespace sk {
namespace {

TEST(BalanceFormat, PlainThousandsAndMillions) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {-250, "-250"},
      {1000, "1.00K"},
      {1234, "1.23K"},
      {1235, "1.24K"},
      {12500, "12.50K"},
      {999994, "999.99K"},
      {999999, "1,000.00K"},  // rounds up past 1 000 while still below a million
      {1000000, "1.00M"},
      {2500000, "2.50M"},
      {2147483647, "2,147.48M"},
  };
  for (const auto& [n, expected] : cases) EXPECT_EQ(FormatBalance(n), expected) << n;
}

// A half rounds up, so 0.125 gives 0.13, and a negative amount that rounds to zero loses its minus
// sign.
TEST(BalanceFormat, N2GroupsAndRounds) {
  EXPECT_EQ(FormatN2(1234567.891), "1,234,567.89");
  EXPECT_EQ(FormatN2(0.125), "0.13");
  EXPECT_EQ(FormatN2(-1.5), "-1.50");
  EXPECT_EQ(FormatN2(-0.001), "0.00");
}

}  // namespace
}  // namespace sk
