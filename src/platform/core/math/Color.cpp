/*
 * Converts colours to and from hex text through one byte per channel, so text that parses prints
 * back as the same digits in upper case.
 */
#include "platform/core/math/Color.h"

#include <cmath>
#include <string>

namespace sk {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char ToHexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return std::nullopt;
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 1; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // i runs 1, 3, 5, 7, so i / 2 picks channels 0 to 3; six digits leave alpha at 255.
    bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::string Color::ToHex() const {
  std::string out = "#";
  for (float c : {r, g, b, a}) {
    // NaN clamps to 0 rather than reaching the cast.
    int v = static_cast<int>(std::lround((c > 0.0f ? Clamp01(c) : 0.0f) * 255.0f));
    // High digit first: 0.5 rounds to 128, giving "80".
    out += ToHexDigit(v >> 4);
    out += ToHexDigit(v);
  }
  return out;
}

}  // namespace sk
