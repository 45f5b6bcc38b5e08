#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sk {

// Money, gems and the counters of progress stop at the ends of their 32-bit range instead of
// wrapping: a wrapped balance turns the richest player into a debtor, and is undefined behaviour.
constexpr std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  return Saturated(static_cast<std::int64_t>(a) + b);
}

constexpr std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
  return Saturated(static_cast<std::int64_t>(a) * b);
}

}  // namespace sk
