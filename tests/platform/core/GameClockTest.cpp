/*
 * Checks the calendar arithmetic under GameClock first, then the clock itself. Tables of dates run
 * through parsing, formatting, day-of-year and day-offset functions, with both directions checked
 * where one undoes the other. The clock tests take the service from a fresh World, choose a fixed
 * or local date, move it by whole days and compare Today() with the date expected.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/core/GameClock.h"
#include "platform/core/World.h"

namespace sk {
namespace {

TEST(CalendarDate, ParsesRealDaysOnlyAndFormatsThemBack) {
  const struct {
    const char* text;
    std::optional<CalendarDate> date;
  } cases[] = {
      {"2026-03-14", CalendarDate{2026, 3, 14}},
      {"2024-02-29", CalendarDate{2024, 2, 29}},  // a leap year
      {"0001-01-01", CalendarDate{1, 1, 1}},
      {"2026-02-29", std::nullopt},
      {"2100-02-29", std::nullopt},  // not a leap year
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-04-31", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"2026-3-14", std::nullopt},
      {"2026/03/14", std::nullopt},
      {"+026-03-14", std::nullopt},
      {"2026-03-1x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCalendarDate(c.text), c.date);
    // An accepted text must format back to the same characters, so year 1 has to come out padded
    // as 0001.
    if (c.date) {
      EXPECT_EQ(FormatCalendarDate(*c.date), c.text);
    }
  }
}

TEST(CalendarDate, CountsDaysOfTheYearAndDaysBetweenAcrossYears) {
  const struct {
    CalendarDate date;
    // Counted from 1: 2026-03-14 is 31 + 28 + 14 = 73. March 1 is day 61 in 2028 but 60 in 2100, a
    // century year without a leap day.
    int dayOfYear;
  } days[] = {{{2026, 1, 1}, 1},     {{2026, 3, 14}, 73}, {{2026, 12, 31}, 365},
              {{2028, 12, 31}, 366}, {{2028, 3, 1}, 61},  {{2100, 3, 1}, 60}};
  for (const auto& c : days) {
    SCOPED_TRACE(FormatCalendarDate(c.date));
    EXPECT_EQ(DayOfYear(c.date), c.dayOfYear);
    EXPECT_EQ(DateOfDayOfYear(c.date.year, c.dayOfYear), c.date);
  }
  EXPECT_EQ(DateOfDayOfYear(2026, 366), (CalendarDate{2027, 1, 1})) << "day 366 of a common year runs over";
  EXPECT_EQ(AddDays({2026, 12, 31}, 1), (CalendarDate{2027, 1, 1}));
  EXPECT_EQ(AddDays({2028, 2, 28}, 1), (CalendarDate{2028, 2, 29}));
  EXPECT_EQ(AddDays({2026, 1, 1}, -1), (CalendarDate{2025, 12, 31}));
  // The result is the second date minus the first, so swapping the arguments flips the sign.
  EXPECT_EQ(DaysBetween({2026, 12, 31}, {2027, 1, 1}), 1);
  EXPECT_EQ(DaysBetween({2027, 1, 1}, {2026, 1, 1}), -365);
}

TEST(GameClock, StartsOnAFixedDateThatMovesOnlyWhenAdvancedOrSet) {
  World world;
  GameClock& clock = world.Service<GameClock>();
  EXPECT_FALSE(clock.FollowsLocalDate());
  EXPECT_EQ(clock.Today(), GameClock::kFixedStart);
  clock.AdvanceDays(3);
  EXPECT_EQ(clock.Today(), (CalendarDate{2026, 1, 4}));
  clock.Set({2026, 12, 31});
  clock.AdvanceDays(1);
  EXPECT_EQ(clock.Today(), (CalendarDate{2027, 1, 1}));
}

TEST(GameClock, StopsAtTheEndsOfTheCalendarItStores) {
  World world;
  GameClock& clock = world.Service<GameClock>();
  // Moves past either end stop at 9999-12-31 or 0001-01-01. Five days back from 0001-01-02 has
  // only one day to go.
  const struct {
    CalendarDate start;
    int days;
    CalendarDate today;
  } cases[] = {
      {{9999, 12, 31}, 1, {9999, 12, 31}},           {{9999, 12, 30}, 366, {9999, 12, 31}},
      {{9999, 1, 1}, 2'000'000'000, {9999, 12, 31}}, {{1, 1, 2}, -5, {1, 1, 1}},
      {{2026, 1, 1}, -2'000'000'000, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FormatCalendarDate(c.start) + " + " + std::to_string(c.days));
    // One clock serves all rows, so each must set its own start.
    clock.Set(c.start);
    clock.AdvanceDays(c.days);
    EXPECT_EQ(FormatCalendarDate(clock.Today()), FormatCalendarDate(c.today));
  }
}

TEST(GameClock, FollowingTheLocalDateReadsTheMachinesCalendar) {
  World world;
  GameClock& clock = world.Service<GameClock>();
  clock.FollowLocalDate();
  const auto local = [] {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
    localtime_r(&now, &tm);
    return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  };
  const CalendarDate before = local();
  const CalendarDate today = clock.Today();
  // The second local() runs after Today(), so the two readings bracket it.
  EXPECT_TRUE(today == before || today == local()) << "read at midnight, either day will do";
  // Advancing while following keeps the clock two days ahead of the machine's date.
  clock.AdvanceDays(2);
  EXPECT_EQ(DaysBetween(local(), clock.Today()), 2);
}

}  // namespace
}  // namespace sk
