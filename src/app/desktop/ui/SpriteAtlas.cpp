/*
 * Turns a list of named, coloured shapes into one RGBA image with a grid of equal cells, and
 * answers lookups by name with the texture area of a cell. Definitions come from a built-in table
 * or a JSON file, and merging lets one list replace entries of another. The constructor then draws
 * each distinct name once by testing sample points against the shape's formula. Nothing is redrawn
 * later; a lookup that fails falls back to the white cell, which is drawn first.
 */
#include "app/desktop/ui/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"

namespace sk::desktop {
namespace {

constexpr int kPad = 2;  // texels around each shape, so that filtering never reads the neighbour
// The drawable width of a cell: 128 - 2 * 2 = 124 texels.
constexpr float kInner = SpriteAtlas::kCell - 2 * kPad;
constexpr float kRoundedRadius = 28.0f;  // texels of the inner area
constexpr float kRoundedCorner = 24.0f;  // canvas pixels on screen
constexpr int kSamples = 4;              // per axis, for antialiased edges

struct ShapeName {
  std::string_view name;
  SpriteShape shape;
};
constexpr ShapeName kShapeNames[] = {
    {"rect", SpriteShape::Rect},       {"roundedRect", SpriteShape::RoundedRect},
    {"bar", SpriteShape::Bar},         {"circle", SpriteShape::Circle},
    {"ring", SpriteShape::Ring},       {"coin", SpriteShape::Coin},
    {"gem", SpriteShape::Gem},         {"pointer", SpriteShape::Pointer},
    {"gauge", SpriteShape::Gauge},     {"video", SpriteShape::Video},
    {"restart", SpriteShape::Restart}, {"person", SpriteShape::Person},
    {"bolt", SpriteShape::Bolt},
};

std::optional<SpriteShape> ShapeFromName(std::string_view name) {
  for (const ShapeName& s : kShapeNames)
    if (s.name == name) return s.shape;
  return std::nullopt;
}

// A factor above 1 may push a channel past 1, which ToByte clamps when the texel is stored. Alpha
// is left as it is.
Color Shade(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

// Even-odd test: it counts the edges crossed by a ray going right from the point, and an odd count
// means inside. The first half of the condition holds for edges that span y, so a horizontal edge
// never reaches the division by b[1] - a[1].
bool InsidePolygon(float x, float y, const std::vector<std::array<float, 2>>& points) {
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto& a = points[i];
    const auto& b = points[j];
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
  }
  return inside;
}

// The shape's colour at a point of the inner area (0..kInner, y down), or nothing outside it.
std::optional<Color> Sample(SpriteShape shape, Color color, float x, float y) {
  // The centre, 62 on both axes, is also the radius of the largest circle that fits.
  const float c = kInner * 0.5f;
  const float dx = x - c, dy = y - c;
  const float r = std::sqrt(dx * dx + dy * dy);
  switch (shape) {
    case SpriteShape::Rect:
      return color;
    case SpriteShape::RoundedRect:
    case SpriteShape::Bar: {
      // With a radius of c a bar fills the cell as a full circle. It gets its long shape when
      // drawn, as its two halves become the ends and the middle is stretched.
      const float radius = shape == SpriteShape::Bar ? c : kRoundedRadius;
      // How far the point lies beyond the straight part on each axis, 0 within it. For a rounded
      // rect the straight part reaches 62 - 28 = 34 from the centre, so a point at dx = dy = 60
      // gives 26 and 26; 1352 exceeds 28 * 28 = 784, and the point is outside.
      const float qx = std::max(std::fabs(dx) - (c - radius), 0.0f);
      const float qy = std::max(std::fabs(dy) - (c - radius), 0.0f);
      if (qx * qx + qy * qy > radius * radius) return std::nullopt;
      return color;
    }
    case SpriteShape::Circle:
      return r <= c ? std::optional<Color>(color) : std::nullopt;
    case SpriteShape::Ring:
      return r <= c && r >= c * 0.78f ? std::optional<Color>(color) : std::nullopt;
    case SpriteShape::Coin:
      if (r > c) return std::nullopt;
      if (r > c * 0.84f) return Shade(color, 0.72f);                     // rim
      if (r > c * 0.62f && r < c * 0.7f) return Shade(color, 0.85f);     // stamped inner edge
      // y runs down, so a negative dy is the upper part of the coin.
      return dy < -c * 0.2f && dx < 0.0f ? Shade(color, 1.15f) : color;  // light from the top left
    case SpriteShape::Gem: {
      // A cut stone: flat table on top, girdle, pointed pavilion below.
      static const std::vector<std::array<float, 2>> outline = {
          {0.3f, 0.08f}, {0.7f, 0.08f}, {0.96f, 0.36f}, {0.5f, 0.94f}, {0.04f, 0.36f}};
      // Outlines are in fractions of the inner area, so points are divided by kInner before the
      // test.
      if (!InsidePolygon(x / kInner, y / kInner, outline)) return std::nullopt;
      if (y < 0.36f * kInner) return Shade(color, std::fabs(dx) < 0.2f * kInner ? 1.25f : 1.05f);  // crown
      return Shade(color, dx < 0.0f ? 0.8f : 0.95f);                                               // pavilion facets
    }
    case SpriteShape::Pointer: {
      // An arrow pointing up from its foot, the end a meter's needle turns about: head on top.
      static const std::vector<std::array<float, 2>> outline = {
          {0.36f, 0.96f}, {0.64f, 0.96f}, {0.64f, 0.5f}, {0.92f, 0.5f}, {0.5f, 0.04f}, {0.08f, 0.5f}, {0.36f, 0.5f}};
      return InsidePolygon(x / kInner, y / kInner, outline) ? std::optional<Color>(color) : std::nullopt;
    }
    case SpriteShape::Gauge: {
      // u runs from -1 to 1 across and v from 0 at the bottom to 1 at the top, which puts the
      // centre in the middle of the bottom edge. The top middle gives d = 1 and is painted; the
      // bottom middle gives d = 0 and stays empty.
      const float u = (x / kInner - 0.5f) * 2.0f, v = 1.0f - y / kInner;
      const float d = std::sqrt(u * u + v * v);
      return d <= 1.0f && d >= 0.88f ? std::optional<Color>(color) : std::nullopt;  // labels fit inside
    }
    case SpriteShape::Video: {
      const std::optional<Color> base = Sample(SpriteShape::RoundedRect, color, x, y);
      static const std::vector<std::array<float, 2>> play = {{0.36f, 0.26f}, {0.74f, 0.5f}, {0.36f, 0.74f}};
      // Outside the rounded rect base is empty and is returned as such, so the white triangle
      // can't spill over the edge.
      return base && InsidePolygon(x / kInner, y / kInner, play) ? Color::White() : base;
    }
    case SpriteShape::Restart: {
      if (r > c) return std::nullopt;
      // Three quarters of a ring, open at the top right, with an arrowhead at its upper end.
      static const std::vector<std::array<float, 2>> head = {{0.50f, 0.12f}, {0.72f, 0.26f}, {0.50f, 0.40f}};
      // Right of the centre and above it, the quarter left out of the ring.
      const bool open = dx > 0.0f && dy < 0.0f;
      const bool onRing = r <= c * 0.62f && r >= c * 0.42f && !open;
      return onRing || InsidePolygon(x / kInner, y / kInner, head) ? Color::White() : color;
    }
    case SpriteShape::Person: {
      if (r > c) return std::nullopt;
      const float hx = dx / c, hy = dy / c;
      const bool head = hx * hx + (hy + 0.3f) * (hy + 0.3f) <= 0.2f * 0.2f;
      // The half width grows from 0.22 at hy = 0.02 to the full 0.36 at hy = 0.16 and stays there
      // down to 0.6.
      const bool body =
          hy >= 0.02f && hy <= 0.6f && std::fabs(hx) <= 0.36f - std::max(0.0f, 0.16f - hy);  // sloped shoulders
      return head || body ? Color::White() : color;
    }
    case SpriteShape::Bolt: {
      // Slanted down from the top right, with the step in the middle; lit on its upper half.
      static const std::vector<std::array<float, 2>> outline = {{0.62f, 0.02f}, {0.16f, 0.58f}, {0.46f, 0.58f},
                                                                {0.34f, 0.98f}, {0.86f, 0.40f}, {0.55f, 0.40f},
                                                                {0.72f, 0.02f}};
      if (!InsidePolygon(x / kInner, y / kInner, outline)) return std::nullopt;
      return y < 0.5f * kInner ? Shade(color, 1.1f) : color;
    }
  }
  return std::nullopt;
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Stops at the first bad entry and describes it in error. Entries read before it remain in defs,
// so a caller has to look at error first.
SpriteDefsResult LoadSpriteDefs(const std::filesystem::path& file) {
  SpriteDefsResult result;
  std::ifstream in(file);
  if (!in) {
    result.error = file.string() + ": cannot be read";
    return result;
  }
  // The last argument turns exceptions off; bad input then gives a discarded value, tested next.
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (root.is_discarded()) {
    result.error = file.string() + ": not valid JSON";
    return result;
  }
  // For a root that is not an object, contains is false, and the check below rejects the root
  // itself.
  const nlohmann::json& table = root.contains("sprites") ? root["sprites"] : root;
  if (!table.is_object()) {
    result.error = file.string() + ": expected an object of sprite names";
    return result;
  }
  for (const auto& [name, entry] : table.items()) {
    const std::string where = file.string() + ": sprite \"" + name + "\"";
    if (!entry.is_object()) {
      result.error = where + ": expected an object with shape and color";
      return result;
    }
    // Both keys are optional: an entry of {} is a white rounded rect. A key that is present must
    // be valid, or the whole load fails.
    SpriteDef def{name, SpriteShape::RoundedRect, Color::White()};
    if (const auto shape = entry.find("shape"); shape != entry.end()) {
      const std::optional<SpriteShape> known =
          shape->is_string() ? ShapeFromName(shape->get<std::string>()) : std::nullopt;
      if (!known) {
        result.error = where + ": unknown shape " + shape->dump();
        return result;
      }
      def.shape = *known;
    }
    if (const auto color = entry.find("color"); color != entry.end()) {
      const std::optional<Color> parsed = color->is_string() ? Color::FromHex(color->get<std::string>()) : std::nullopt;
      if (!parsed) {
        result.error = where + ": color " + color->dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"";
        return result;
      }
      def.color = *parsed;
    }
    result.defs.push_back(std::move(def));
  }
  return result;
}

std::vector<SpriteDef> DefaultSpriteDefs() {
  return {
      {"ic_gold", SpriteShape::Coin, Color::FromBytes(255, 196, 40)},
      {"ic_gem", SpriteShape::Gem, Color::FromBytes(90, 200, 255)},
      {"ui/panel", SpriteShape::RoundedRect, Color::FromBytes(32, 36, 52, 235)},
      {"ui/button", SpriteShape::RoundedRect, Color::FromBytes(255, 255, 255)},
      {"ui/ring", SpriteShape::Ring, Color::White()},
      {"ui/circle", SpriteShape::Circle, Color::White()},
      {"ui/bar", SpriteShape::Bar, Color::White()},
      {"ui/exp_bar", SpriteShape::Bar, Color::FromBytes(110, 220, 90)},
      {"ui/pointer", SpriteShape::Pointer, Color::White()},
      {"ui/btn_restart", SpriteShape::Restart, Color::FromBytes(250, 140, 50)},
      {"ui/meter", SpriteShape::Gauge, Color::FromBytes(255, 180, 60)},
      {"ic_video", SpriteShape::Video, Color::FromBytes(255, 90, 90)},
      {"ic_crowd", SpriteShape::Person, Color::FromBytes(91, 227, 125)},
      {"ic_power", SpriteShape::Bolt, Color::FromBytes(124, 245, 255)},
      {"ui/joystick_base", SpriteShape::Ring, Color::FromBytes(255, 255, 255, 140)},
      {"ui/joystick_handle", SpriteShape::Circle, Color::FromBytes(255, 255, 255, 200)},
  };
}

// Replaces in place, so an overridden sprite keeps its position, and adds new names at the end. A
// name that occurs twice in overrides ends up with the later definition.
std::vector<SpriteDef> MergeSpriteDefs(std::vector<SpriteDef> base, const std::vector<SpriteDef>& overrides) {
  for (const SpriteDef& def : overrides) {
    auto same = std::find_if(base.begin(), base.end(), [&](const SpriteDef& d) { return d.name == def.name; });
    if (same != base.end())
      *same = def;
    else
      base.push_back(def);
  }
  return base;
}

SpriteAtlas::SpriteAtlas(const std::vector<SpriteDef>& defs) {
  // One more than the definitions, for the white cell.
  const std::size_t cells = defs.size() + 1;
  constexpr int kColumns = 8;
  width_ = kColumns * kCell;
  // Rounds up to whole rows, and the height then doubles until they fit. The 16 default sprites
  // need 17 cells, so (17 + 7) / 8 = 3 rows or 384 texels, and the atlas becomes 1024 by 512.
  const int rows = static_cast<int>((cells + kColumns - 1) / kColumns);
  height_ = kCell;
  while (height_ < rows * kCell) height_ *= 2;
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  regions_.reserve(cells);
  // Must be drawn first: White() returns the front region, and each Draw appends one.
  Draw(0, {"", SpriteShape::Rect, Color::White()});
  for (const SpriteDef& def : defs) {
    // The first definition of a name wins. A skipped duplicate uses up no cell, so region indices
    // and cell numbers stay equal.
    if (byName_.contains(def.name)) continue;
    // The index has to be taken before Draw, which adds the region and so changes the size.
    byName_[def.name] = regions_.size();
    Draw(static_cast<int>(regions_.size()), def);
  }
}

void SpriteAtlas::Draw(int cell, const SpriteDef& def) {
  // Must equal the constructor's column count, which sets the width that cells are placed in.
  constexpr int kColumns = 8;
  const int x0 = (cell % kColumns) * kCell, y0 = (cell / kColumns) * kCell;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      Color sum = Color::Clear();
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Sample points sit at the middle of a 4 by 4 grid in the texel, relative to the inner
          // area. Texel 2 starts at 0.125; texels in the padding fall below 0 or above kInner.
          // Rect accepts those as well, so its colour fills the padding and its edges don't fade
          // when filtered.
          const float px = x - kPad + (sx + 0.5f) / kSamples, py = y - kPad + (sy + 0.5f) / kSamples;
          if (std::optional<Color> c = Sample(def.shape, def.color, px, py)) {
            sum = sum + *c;
            ++hits;
          }
        }
      // Outside the shape the colour is the base colour at zero alpha (no dark fringe).
      const Color average = hits ? sum * (1.0f / hits) : def.color;
      const float coverage = static_cast<float>(hits) / (kSamples * kSamples);
      std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y0 + y) * width_ + x0 + x) * 4];
      p[0] = ToByte(average.r);
      p[1] = ToByte(average.g);
      p[2] = ToByte(average.b);
      p[3] = ToByte(average.a * coverage);
    }
  SpriteRegion region;
  // Leaves the padding out, so a sprite drawn with these coordinates spans the shape from edge to
  // edge.
  region.uv = {static_cast<float>(x0 + kPad) / width_, static_cast<float>(y0 + kPad) / height_, kInner / width_,
               kInner / height_};
  if (def.shape == SpriteShape::RoundedRect) {
    // The slice must match the radius used in Sample: 28 / 124 is about 0.226 of the region on
    // each side.
    region.sliceFraction = kRoundedRadius / kInner;
    region.corner = kRoundedCorner;
  } else if (def.shape == SpriteShape::Bar) {
    // Each end takes half of the region, and the negative corner makes its size follow the drawn
    // rect.
    region.sliceFraction = 0.5f;
    region.corner = -1.0f;
  }
  regions_.push_back(region);
}

const SpriteRegion& SpriteAtlas::Find(std::string_view name) {
  if (name.empty()) return White();
  if (auto it = byName_.find(std::string(name)); it != byName_.end()) return regions_[it->second];
  // insert reports true the first time a name is added, so a sprite missing in every frame logs
  // one line.
  if (reported_.insert(std::string(name)).second)
    Log::Error("UI: no sprite named \"" + std::string(name) + "\"; drawing a plain rect");
  return White();
}

}  // namespace sk::desktop
