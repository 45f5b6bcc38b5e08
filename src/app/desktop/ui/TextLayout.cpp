/*
 * Lays out styled text with inline sprites in a box and adds the quads to a draw list. Runs are
 * first flattened into one list of measured items, which is then split into lines as index ranges,
 * so that a word may span several runs. Lines that don't fit the height are dropped, and the rest
 * are placed from the top down by the chosen alignment. Items point into the glyph atlas, so it
 * must not start over between collecting and drawing.
 */
#include "app/desktop/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ui/SpriteDrawing.h"
#include "app/desktop/ui/Utf8.h"

namespace sk::desktop {
namespace {

constexpr UiTexture kGlyphs{UiTexture::Kind::Glyphs, 0};

struct Item {
  enum class Kind { Glyph, Space, Sprite, Newline };
  Kind kind = Kind::Glyph;
  const GlyphAtlas::Glyph* glyph = nullptr;
  const SpriteRegion* sprite = nullptr;
  float advance = 0.0f;
  float size = 0.0f;     // screen pixels
  float stretch = 1.0f;  // glyph bitmap to screen, past the atlas's largest size
  FontMetrics metrics;
  Color color;
  bool breakBefore = false;  // a line may start here without cutting a word
};

// A half-open range [begin, end) into the item list; Measure fills in the sizes once the range is
// final.
struct Line {
  std::size_t begin = 0, end = 0;  // items
  float width = 0.0f;
  float ascender = 0.0f, descender = 0.0f, height = 0.0f;
};

// Chinese, Japanese and Korean scripts and their punctuation break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// The sprite's square reaches 0.85 of its size above the baseline and 0.15 below, so its middle
// lies 0.35 above. LayoutText relies on that same 0.35.
FontMetrics SpriteMetrics(float size) { return {size * 0.85f, size * 0.15f, size * 1.2f}; }

std::vector<Item> Collect(const std::vector<TextRun>& runs, float scale, GlyphAtlas& glyphs, SpriteAtlas& sprites) {
  std::vector<Item> items;
  // Carried across runs, so a change of style in the middle of a word does not allow a break
  // there.
  bool afterBreakable = true;
  for (const TextRun& run : runs) {
    const float size = run.size * scale;
    // Written as a negation so that a size that is not a number is skipped as well.
    if (!(size > 0.0f)) continue;
    if (run.kind == TextRun::Kind::Sprite) {
      Item item{Item::Kind::Sprite, nullptr, &sprites.Find(run.sprite), size, size, 1.0f, SpriteMetrics(size),
                run.color,          true};
      items.push_back(item);
      afterBreakable = true;
      continue;
    }
    const int px = static_cast<int>(std::lround(size));
    const FontMetrics metrics = glyphs.Metrics(px);
    // Glyphs are drawn at whole pixel sizes; a size past the atlas's largest is scaled up.
    const float stretch = px > GlyphAtlas::kMaxPixelSize ? size / GlyphAtlas::kMaxPixelSize : 1.0f;
    const FontMetrics scaled{metrics.ascender * stretch, metrics.descender * stretch, metrics.lineHeight * stretch};
    for (char32_t c : DecodeUtf8(run.text)) {
      if (c == U'\n') {
        items.push_back({Item::Kind::Newline, nullptr, nullptr, 0.0f, size, stretch, scaled, run.color, true});
        afterBreakable = true;
        continue;
      }
      const GlyphAtlas::Glyph* glyph = glyphs.Get(c == U'\t' ? U' ' : c, px);
      // A character without a glyph takes no room, and afterBreakable keeps its value for the next
      // one.
      if (!glyph) continue;
      const bool space = c == U' ' || c == U'\t' || c == 0x3000;
      const bool anywhere = BreaksAnywhere(c);
      Item item{space ? Item::Kind::Space : Item::Kind::Glyph,
                glyph,
                nullptr,
                glyph->advance * stretch,
                size,
                stretch,
                scaled,
                run.color,
                afterBreakable || anywhere};
      items.push_back(item);
      // A line may start after a space or after a character that breaks anywhere, even if the next
      // one is a Latin letter.
      afterBreakable = space || anywhere;
    }
  }
  return items;
}

void Measure(Line& line, const std::vector<Item>& items) {
  line.width = 0.0f;
  line.ascender = line.descender = line.height = 0.0f;
  std::size_t last = line.end;  // trailing spaces take no room
  while (last > line.begin && items[last - 1].kind == Item::Kind::Space) --last;
  // Spaces past last add nothing to the width but still count for the line's height.
  for (std::size_t i = line.begin; i < line.end; ++i) {
    if (i < last) line.width += items[i].advance;
    line.ascender = std::max(line.ascender, items[i].metrics.ascender);
    line.descender = std::max(line.descender, items[i].metrics.descender);
    line.height = std::max(line.height, items[i].metrics.lineHeight);
  }
}

std::vector<Line> BreakLines(const std::vector<Item>& items, float maxWidth) {
  std::vector<Line> lines;
  Line line;
  float width = 0.0f;
  std::size_t lastBreak = 0;  // where the line could be cut without splitting a word; 0 = nowhere
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == Item::Kind::Newline) {
      line.end = i + 1;  // the newline's own metrics give an empty line its height
      lines.push_back(line);
      line = {};
      line.begin = i + 1;
      width = 0.0f;
      lastBreak = 0;
      continue;
    }
    // Not at the line's first item, since a cut there would leave an empty line.
    if (item.breakBefore && i > line.begin) lastBreak = i;
    // A space never wraps: it hangs past the end of the line and is not measured there.
    if (item.kind != Item::Kind::Space && width + item.advance > maxWidth && i > line.begin) {
      // Falls back to cutting inside the word when it alone is too wide. With items 10 wide and
      // room for 50, "aaa bbb" overflows at the second b (index 5); lastBreak is 4, so the line
      // ends after the space and the next one starts at the first b.
      const std::size_t cut = lastBreak > line.begin ? lastBreak : i;
      line.end = cut;
      lines.push_back(line);
      line = {};
      line.begin = cut;
      while (line.begin < i && items[line.begin].kind == Item::Kind::Space) ++line.begin;
      width = 0.0f;
      // Items from the cut up to i have already been passed, so their width is added again for the
      // new line. In the example above that is one b, 10.
      for (std::size_t k = line.begin; k < i; ++k) width += items[k].advance;
      // The cut was the latest possible break, so none is left between it and i.
      lastBreak = 0;
    }
    width += item.advance;
  }
  line.end = items.size();
  // Text that ends in a newline gets no extra empty line.
  if (line.end > line.begin || lines.empty()) lines.push_back(line);
  for (Line& l : lines) Measure(l, items);
  return lines;
}

}  // namespace

void LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params, GlyphAtlas& glyphs,
                SpriteAtlas& sprites, UiDrawList& out) {
  const Rect box = Rect::MinMax(params.screen.XMin(), params.screen.YMin(), params.screen.XMax(), params.screen.YMax());
  const std::vector<Item> items = Collect(runs, params.scale, glyphs, sprites);
  if (items.empty()) return;
  std::vector<Line> lines = BreakLines(items, box.width);

  // Keep the lines that fit; the first always shows.
  float total = 0.0f;
  std::size_t shown = 0;
  for (const Line& line : lines) {
    const float h = std::max(line.height, line.ascender + line.descender);
    // The half pixel keeps rounding errors from dropping a line that just fits.
    if (shown > 0 && total + h > box.height + 0.5f) break;
    total += h;
    ++shown;
  }
  lines.resize(shown);

  // y runs up, so lines start at YMax and move down. With a box 100 high and 60 of text, Middle
  // lowers the start by 20 and Bottom by 40.
  float top = box.YMax();
  if (params.align.vertical == TextAlign::Vertical::Middle)
    top -= (box.height - total) * 0.5f;
  else if (params.align.vertical == TextAlign::Vertical::Bottom)
    top -= box.height - total;

  for (const Line& line : lines) {
    // The same height as in the fitting loop above; if they differed, the vertical alignment would
    // be off.
    const float h = std::max(line.height, line.ascender + line.descender);
    // Centre the glyph box (ascender + descender) in the line's height.
    const float baseline = std::round(top - (h - line.ascender - line.descender) * 0.5f - line.ascender);
    float pen = box.XMin();
    if (params.align.horizontal == TextAlign::Horizontal::Center)
      pen += (box.width - line.width) * 0.5f;
    else if (params.align.horizontal == TextAlign::Horizontal::Right)
      pen += box.width - line.width;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Item& item = items[i];
      const Color color = item.color * params.tint;
      if (item.kind == Item::Kind::Sprite) {
        const float middle = baseline + item.size * 0.35f;
        AddSprite(out, *item.sprite, {pen, middle - item.size * 0.5f, item.size, item.size}, color, params.scale);
      } else if (item.kind == Item::Kind::Glyph && item.glyph->width > 0) {
        const float stretch = item.stretch;
        // The drawn position is rounded but pen keeps its fraction, so rounding errors don't add
        // up along the line.
        const float x = std::round(pen) + item.glyph->left * stretch;
        const float yTop = baseline + item.glyph->top * stretch;
        out.AddQuad({x, yTop - item.glyph->height * stretch, item.glyph->width * stretch, item.glyph->height * stretch},
                    item.glyph->uv, color, kGlyphs);
      }
      // Spaces draw nothing and still move the pen; a newline has an advance of 0.
      pen += item.advance;
    }
    top -= h;
  }
}

}  // namespace sk::desktop
