#pragma once

#include <cstdint>
#include <string>

namespace sk {

// A number with ',' between thousands and exactly two decimals ("N2"), rounded half away from
// zero on the value as given: 1234.5 → "1,234.50".
std::string FormatN2(double value);

// Money and gem balances on the HUD: below 1 000 plain ("950"), then thousands ("1.23K"), from
// 1 000 000 millions ("2.50M"), the quotient taken as a 32-bit float as the game always has.
std::string FormatBalance(std::int32_t n);

}  // namespace sk
