#include <gtest/gtest.h>

#include <optional>

#include "../stage/GameTestWorld.h"
#include "cosmetics/FreeTurnDay.h"
#include "progression/StoredKeys.h"

namespace sk {
namespace {

// The wheel's free turn from what the store holds: the day of the year of the last free turn
// ("FreeSpin") and its year ("FreeSpinYear"), either of them possibly absent.
TEST(FreeTurnDay, IsDueOncePerCalendarDayFromWhatTheStoreHolds) {
  struct Case {
    const char* what;
    std::optional<int> day, year;
    CalendarDate today;
    bool due;
  };
  const Case cases[] = {
      {"never turned", std::nullopt, std::nullopt, {2026, 3, 14}, true},
      {"turned today", 73, 2026, {2026, 3, 14}, false},
      {"turned yesterday", 72, 2026, {2026, 3, 14}, true},
      {"turned long ago", 200, 2019, {2026, 3, 14}, true},
      {"the turn of the year: Dec 31 then Jan 1", 365, 2026, {2027, 1, 1}, true},
      {"the same day of the year, a year later", 73, 2026, {2027, 3, 14}, true},
      {"a leap year's Dec 31 (day 366), then Jan 1", 366, 2028, {2029, 1, 1}, true},
      {"a leap year's Dec 31, the same day", 366, 2028, {2028, 12, 31}, false},
      {"clock set back a day after the turn", 74, 2026, {2026, 3, 14}, false},
      {"stored on a later date this year", 365, 2026, {2026, 1, 5}, false},
      {"a later date of next year, within a year", 40, 2027, {2026, 3, 14}, false},
      {"more than a year ahead: damaged", 1, 2029, {2026, 3, 14}, true},
      {"an older save with the day alone, today", 73, std::nullopt, {2026, 3, 14}, false},
      {"an older save with the day alone, another day", 365, std::nullopt, {2027, 1, 1}, true},
      // Damaged days count as never taken, not as the nearest day (which would be today here).
      {"day 0", 0, 2026, {2026, 1, 1}, true},
      {"day 999", 999, 2025, {2026, 1, 1}, true},
      {"day -1 without a year", -1, std::nullopt, {2026, 1, 1}, true},
      {"day 366 of a common year", 366, 2025, {2026, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameTestWorld game;
    if (c.day) StoredKeys::FreeSpin.Set(game.store(), *c.day);
    if (c.year) StoredKeys::FreeSpinYear.Set(game.store(), *c.year);
    EXPECT_EQ(IsFreeTurnDue(ReadLastFreeTurn(game.store()), c.today), c.due);
  }
}

TEST(FreeTurnDay, TakingTheTurnStoresTheDayOfTheYearAndTheYear) {
  test::GameTestWorld game;
  StoreFreeTurn(game.store(), {2028, 12, 31});
  EXPECT_EQ(StoredKeys::FreeSpin.Get(game.store()), 366);
  EXPECT_EQ(StoredKeys::FreeSpinYear.Get(game.store()), 2028);
  EXPECT_FALSE(IsFreeTurnDue(ReadLastFreeTurn(game.store()), {2028, 12, 31}));
  EXPECT_TRUE(IsFreeTurnDue(ReadLastFreeTurn(game.store()), {2029, 1, 1}));
}

}  // namespace
}  // namespace sk
