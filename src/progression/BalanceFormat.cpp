/*
 * Formats numbers for display by rounding to whole hundredths first, then splitting those into
 * digits.
 */
#include "progression/BalanceFormat.h"

#include <cmath>
#include <cstdio>

namespace sk {

std::string FormatN2(double value) {
  const bool negative = value < 0;
  // Rounding before the split lets a carry reach the whole part: 1.999 gives 200 hundredths, so
  // "2.00".
  const double hundredths = std::floor(std::fabs(value) * 100.0 + 0.5);
  const auto whole = static_cast<long long>(hundredths / 100.0);
  const auto cents = static_cast<int>(hundredths - static_cast<double>(whole) * 100.0);
  std::string digits = std::to_string(whole);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  char fraction[4];
  std::snprintf(fraction, sizeof fraction, "%02d", cents);
  // A value that rounds to zero loses its sign: -0.001 gives "0.00".
  return (negative && hundredths > 0 ? "-" : "") + grouped + "." + fraction;
}

std::string FormatBalance(std::int32_t n) {
  if (n >= 1000000) return FormatN2(static_cast<float>(n) / 1000000.0f) + "M";
  // Negative balances also end here, ungrouped: -5000 gives "-5000".
  if (n < 1000) return std::to_string(n);
  return FormatN2(static_cast<float>(n) / 1000.0f) + "K";
}

}  // namespace sk
