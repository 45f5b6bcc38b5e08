#pragma once

#include <optional>

#include "platform/core/GameClock.h"

namespace sk {

class SettingsStore;

// What the store remembers of the wheel's last free turn: "FreeSpin" (its day of the year) and,
// saved beside it since the year began to count, "FreeSpinYear".
struct LastFreeTurn {
  int dayOfYear = 1;
  std::optional<int> year;  // absent in saves that kept the day alone
};

std::optional<LastFreeTurn> ReadLastFreeTurn(const SettingsStore& store);
// Writes both keys (into the caller's batch, if one is open).
void StoreFreeTurn(SettingsStore& store, const CalendarDate& today);

// One free turn per calendar day:
// - never taken: due;
// - a day of the year without its year (an older save): due on any other day of the year;
// - a date before today, however long ago (a year to the day counts too): due;
// - today: not due;
// - a later date than today (the clock was set back after the turn): not due until that date has
//   passed, so that moving the clock back and forth gives no extra turns; a date more than a year
//   ahead cannot come from a clock that was merely wrong, and counts as damaged: due.
bool IsFreeTurnDue(const std::optional<LastFreeTurn>& last, const CalendarDate& today);

}  // namespace sk
