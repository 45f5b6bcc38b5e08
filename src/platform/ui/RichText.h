#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/Color.h"

namespace sk {

// A piece of a text with one style: either characters or one inline sprite.
struct TextRun {
  enum class Kind { Text, Sprite };
  Kind kind = Kind::Text;
  std::string text;    // Text: UTF-8, tags removed
  std::string sprite;  // Sprite: the sprite asset's name
  int spriteIndex = 0;
  Color color = Color::White();
  float size = 0.0f;  // canvas pixels

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits a rich text into runs. Understood: <sprite="name" index=N> (quotes and index optional),
// <color=#RRGGBB> or <color=#RRGGBBAA> … </color>, <size=N> … </size> (N canvas pixels).
// Anything else between angle brackets, a tag that does not parse and a closing tag with no
// opening one are kept as plain characters. Open tags left at the end simply run to the end.
// Neighbouring characters of one style form one run.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, float baseSize);

}  // namespace sk
