#pragma once

#include <vector>

#include "app/desktop/ui/GlyphAtlas.h"
#include "app/desktop/ui/SpriteAtlas.h"
#include "app/desktop/ui/UiDrawList.h"
#include "platform/ui/RichText.h"

namespace sk::desktop {

struct TextAlign {
  enum class Horizontal { Left, Center, Right };
  enum class Vertical { Top, Middle, Bottom };
  Horizontal horizontal = Horizontal::Center;
  Vertical vertical = Vertical::Middle;
};

struct TextLayoutParams {
  Rect screen;         // where the text goes, screen pixels
  float scale = 1.0f;  // screen pixels per canvas pixel (run sizes are canvas pixels)
  TextAlign align;
  Color tint = Color::White();  // multiplies every run's colour (group alpha, press feedback)
};

// Lays the runs out in the rectangle and adds their glyph quads and inline sprite icons.
// Lines wrap at spaces and between Chinese characters (a word longer than the line is cut
// anywhere) and break at '\n'. Lines below the rectangle are dropped, except the first, which
// always shows. An icon is a square as high as its run's size, centred on the text's middle.
void LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params, GlyphAtlas& glyphs,
                SpriteAtlas& sprites, UiDrawList& out);

}  // namespace sk::desktop
