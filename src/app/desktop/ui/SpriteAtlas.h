#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/math/Rect.h"

namespace sk::desktop {

// The shapes the UI's sprites are drawn as; we ship no sprite images.
// Gauge: the upper half of a ring centred on the bottom edge, round when drawn twice as wide as
// high. Video, Restart and Person: icons in white over a shape of the sprite's colour. Bolt: a
// lightning flash, the experience power's icon.
enum class SpriteShape {
  Rect,
  RoundedRect,
  Bar,
  Circle,
  Ring,
  Coin,
  Gem,
  Pointer,
  Gauge,
  Video,
  Restart,
  Person,
  Bolt
};

struct SpriteDef {
  std::string name;
  SpriteShape shape = SpriteShape::RoundedRect;
  Color color = Color::White();
};

// Sprite definitions read from a file, or why not.
struct SpriteDefsResult {
  std::vector<SpriteDef> defs;
  std::string error;  // empty on success
};

// `{"name": {"shape": "ring", "color": "#RRGGBB[AA]"}, ...}`, optionally under a top-level
// "sprites" key. Shapes: rect, roundedRect, bar, circle, ring, coin, gem, pointer, gauge, video,
// restart, person, bolt.
SpriteDefsResult LoadSpriteDefs(const std::filesystem::path& file);
// Shapes for the names the game is known to use; a loaded file overrides them name by name.
std::vector<SpriteDef> DefaultSpriteDefs();
std::vector<SpriteDef> MergeSpriteDefs(std::vector<SpriteDef> base, const std::vector<SpriteDef>& overrides);

// Where a sprite sits in the atlas. Sliced sprites keep their corners at a fixed on-screen size
// (`corner` canvas pixels, or half the shorter side for bars) and stretch the middle.
struct SpriteRegion {
  Rect uv;                  // atlas space, y = first row of the cell
  float sliceFraction = 0;  // the corner's share of the region on each axis, (0, 0.5]; 0 = not sliced
  float corner = 0;         // canvas pixels; < 0: half the shorter side of the drawn rect
};

// Every sprite drawn procedurally into one RGBA atlas at creation. Main thread only.
class SpriteAtlas {
 public:
  static constexpr int kCell = 128;

  explicit SpriteAtlas(const std::vector<SpriteDef>& defs);

  // The sprite's region. An empty name is a plain white rect (an image without a sprite); an
  // unknown name also draws white, and is logged once.
  const SpriteRegion& Find(std::string_view name);
  const SpriteRegion& White() const { return regions_.front(); }
  bool Has(std::string_view name) const { return byName_.contains(std::string(name)); }

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA8, rows from the top; colour is kept under transparent texels so filtering shows no fringe.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  void Draw(int cell, const SpriteDef& def);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<SpriteRegion> regions_;  // [0] is white
  std::unordered_map<std::string, std::size_t> byName_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace sk::desktop
