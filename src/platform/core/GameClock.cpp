/*
 * Calendar arithmetic and the game's current day. Dates are converted to a day count, shifted or
 * subtracted there, and converted back, so month lengths and leap years are left to std::chrono.
 * The clock has two modes: a fixed date that is moved directly, or the local date plus a stored
 * offset, and Today clamps either to the supported range.
 */
#include "platform/core/GameClock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace sk {
namespace {

namespace chr = std::chrono;

chr::sys_days ToDays(const CalendarDate& date) {
  return chr::sys_days{chr::year{date.year} / chr::month{static_cast<unsigned>(date.month)} /
                       chr::day{static_cast<unsigned>(date.day)}};
}

CalendarDate FromDays(chr::sys_days days) {
  const chr::year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Digits are checked first because from_chars would accept a minus sign; a number too large for
// int fails through its error code.
bool ParseDigits(std::string_view text, int& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::from_chars(text.data(), text.data() + text.size(), out).ec == std::errc{};
}

CalendarDate LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

std::optional<CalendarDate> ParseCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  CalendarDate date;
  if (!ParseDigits(text.substr(0, 4), date.year) || !ParseDigits(text.substr(5, 2), date.month) ||
      !ParseDigits(text.substr(8, 2), date.day))
    return std::nullopt;
  // Year 0 is valid to std::chrono, so ok() below would let "0000-01-01" through.
  if (date.year < 1) return std::nullopt;
  const chr::year_month_day ymd{chr::year{date.year} / chr::month{static_cast<unsigned>(date.month)} /
                                chr::day{static_cast<unsigned>(date.day)}};
  // Refuses days the month lacks: "2026-02-29" fails, "2024-02-29" passes.
  if (!ymd.ok()) return std::nullopt;
  return date;
}

std::string FormatCalendarDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// The + 1 makes January 1st day 1: February 1st is 31 days later, so day 32.
int DayOfYear(const CalendarDate& date) { return DaysBetween({date.year, 1, 1}, date) + 1; }

CalendarDate DateOfDayOfYear(int year, int dayOfYear) { return AddDays({year, 1, 1}, dayOfYear - 1); }

CalendarDate AddDays(const CalendarDate& date, int days) { return FromDays(ToDays(date) + chr::days{days}); }

int DaysBetween(const CalendarDate& from, const CalendarDate& to) {
  return static_cast<int>((ToDays(to) - ToDays(from)).count());
}

CalendarDate GameClock::Today() const {
  return std::clamp(fixed_ ? *fixed_ : AddDays(LocalDate(), advancedDays_), kFirstDay, kLastDay);
}

void GameClock::Set(const CalendarDate& date) { fixed_ = date; }

void GameClock::FollowLocalDate() {
  fixed_.reset();
  advancedDays_ = 0;
}

void GameClock::AdvanceDays(int days) {
  // Past year 9999 a stored free-turn year would be one its own reader refuses.
  const int span = DaysBetween(kFirstDay, kLastDay);
  // The step is clamped before it is added, so even an extreme int cannot overflow the sum or
  // leave the years std::chrono can hold.
  if (fixed_)
    fixed_ = std::clamp(AddDays(*fixed_, std::clamp(days, -span, span)), kFirstDay, kLastDay);
  else
    advancedDays_ = std::clamp(advancedDays_ + std::clamp(days, -span, span), -span, span);
}

}  // namespace sk
