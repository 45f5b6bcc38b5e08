#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk::desktop {

// Which texture a batch samples. The two atlases belong to the UI pass; an external texture is a
// GL texture name handed out by the window side for a raw image.
struct UiTexture {
  enum class Kind : std::uint8_t { Sprites, Glyphs, External };
  Kind kind = Kind::Sprites;
  std::uint32_t handle = 0;  // External only

  friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

// Screen pixels, origin bottom-left, y up (as Canvas and Input). uv: atlas texels normalised,
// v = 0 at the atlas's first row. Straight (not premultiplied) alpha.
struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

// A run of consecutive triangles that share a texture.
struct UiBatch {
  UiTexture texture;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
};

// What the UI pass draws this frame: plain triangles in drawing order, batched by texture.
class UiDrawList {
 public:
  void Clear();

  // A quad; `uv` is given top-left to bottom-right in atlas space (x, y = first row, width,
  // height), so that the top edge of `screen` takes the atlas row at uv.y.
  void AddQuad(const Rect& screen, const Rect& uv, Color color, UiTexture texture);
  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, UiTexture texture);
  // Turns the vertices from `firstVertex` on by `degrees` counter-clockwise about `pivot`.
  void Rotate(std::size_t firstVertex, Vector2 pivot, float degrees);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<UiBatch>& Batches() const { return batches_; }
  bool Empty() const { return vertices_.empty(); }

 private:
  void Reserve(UiTexture texture, std::uint32_t count);

  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
};

}  // namespace sk::desktop
