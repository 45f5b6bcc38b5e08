#include "cosmetics/FreeTurnDay.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"
#include "progression/StoredKeys.h"

namespace sk {
namespace {

constexpr int kLongestPlausibleClockError = 366;  // days

}  // namespace

std::optional<LastFreeTurn> ReadLastFreeTurn(const SettingsStore& store) {
  if (!StoredKeys::FreeSpin.IsStored(store)) return std::nullopt;
  // A day no year has is damaged: the nearest real day (1 or 366) could be today and hold the
  // turn back, so it counts as never taken.
  const int day = store.GetInt(StoredKeys::FreeSpin.name, 0);
  if (day < StoredKeys::FreeSpin.min || day > StoredKeys::FreeSpin.max) {
    Log::Error("FortuneWheel: the stored day of the last free turn is " + std::to_string(day) +
               ", no day of a year; the free turn is due");
    return std::nullopt;
  }
  LastFreeTurn last{day, std::nullopt};
  if (StoredKeys::FreeSpinYear.IsStored(store)) last.year = StoredKeys::FreeSpinYear.Get(store);
  // Day 366 of a common year was never written by a turn; read on, it would be the next Jan 1st.
  if (last.year && day > DayOfYear({*last.year, 12, 31})) {
    Log::Error("FortuneWheel: the last free turn is stored as day " + std::to_string(day) + " of " +
               std::to_string(*last.year) + ", which has no such day; the free turn is due");
    return std::nullopt;
  }
  return last;
}

void StoreFreeTurn(SettingsStore& store, const CalendarDate& today) {
  StoredKeys::FreeSpin.Set(store, DayOfYear(today));
  StoredKeys::FreeSpinYear.Set(store, today.year);
}

bool IsFreeTurnDue(const std::optional<LastFreeTurn>& last, const CalendarDate& today) {
  if (!last) return true;
  if (!last->year) return last->dayOfYear != DayOfYear(today);
  const CalendarDate taken = DateOfDayOfYear(*last->year, last->dayOfYear);
  const int ahead = DaysBetween(today, taken);
  if (ahead > kLongestPlausibleClockError) {
    Log::Error("FortuneWheel: the last free turn is stored for " + FormatCalendarDate(taken) +
               ", more than a year after " + FormatCalendarDate(today) +
               "; taking it as damaged, the free turn is due");
    return true;
  }
  return ahead < 0;
}

}  // namespace sk
