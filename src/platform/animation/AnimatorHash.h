#pragma once

#include <cstdint>
#include <string_view>

namespace sk {

// 32-bit FNV-1a of the name: the same on every platform and run, so it may be stored or
// computed at compile time.
constexpr int AnimatorHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

}  // namespace sk
