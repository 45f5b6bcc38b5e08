#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/WorldService.h"

namespace sk {

class World;

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
  int year = 2026;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's length

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// "YYYY-MM-DD" with a real day of the calendar (years 1 to 9999); nothing otherwise.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text);
std::string FormatCalendarDate(const CalendarDate& date);
// 1 for January 1st, up to 365 or 366.
int DayOfYear(const CalendarDate& date);
// The date of day `dayOfYear` of `year`; day 366 of a common year is January 1st of the next.
CalendarDate DateOfDayOfYear(int year, int dayOfYear);
CalendarDate AddDays(const CalendarDate& date, int days);
// Days from `from` to `to`: negative when `to` comes first.
int DaysBetween(const CalendarDate& from, const CalendarDate& to);

// "Today" for the game's daily rewards. A world starts on a fixed date, so that tests and seeded
// runs never depend on when they run; the window's front end makes it follow the local date.
class GameClock : public WorldService {
 public:
  static constexpr CalendarDate kFixedStart{2026, 1, 1};
  // The calendar the game reads and stores (years 1 to 9999): advancing stops at its ends.
  static constexpr CalendarDate kFirstDay{1, 1, 1};
  static constexpr CalendarDate kLastDay{9999, 12, 31};

  explicit GameClock(World&) {}

  CalendarDate Today() const;
  // From now on a fixed date, which moves only by AdvanceDays.
  void Set(const CalendarDate& date);
  // The machine's local date, read at every call (plus the days advanced since).
  void FollowLocalDate();
  void AdvanceDays(int days);
  bool FollowsLocalDate() const { return !fixed_; }

 private:
  std::optional<CalendarDate> fixed_ = kFixedStart;
  int advancedDays_ = 0;  // while following the local date
};

}  // namespace sk
