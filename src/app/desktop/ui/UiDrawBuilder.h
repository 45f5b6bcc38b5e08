#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/ui/GlyphAtlas.h"
#include "app/desktop/ui/SpriteAtlas.h"
#include "app/desktop/ui/TextLayout.h"
#include "app/desktop/ui/UiDrawList.h"

namespace sk {
class Button;
class DynamicJoystick;
class Transform;
class World;
}  // namespace sk

namespace sk::desktop {

// Turns the UI model into a draw list: no GL here, so that tests read what would be drawn.
// Main thread only.
class UiDrawBuilder {
 public:
  // A raw image's texture by name: a GL texture name, or nullopt when there is none by that name.
  using TextureResolver = std::function<std::optional<std::uint32_t>(std::string_view name)>;

  // Colour factor of a button held down (by the pointer, or by the key that pressed it from the
  // focus) and of what it holds.
  static constexpr float kPressedShade = 0.78f;
  static constexpr Color kFocusMark{1.0f, 0.84f, 0.0f, 1.0f};  // the frame round the focused button
  static constexpr Color kFocusRim{0.08f, 0.08f, 0.12f, 1.0f};

  // Neither atlas is owned; both must outlive the builder.
  UiDrawBuilder(SpriteAtlas& sprites, GlyphAtlas& glyphs) : sprites_(sprites), glyphs_(glyphs) {}
  void SetTextureResolver(TextureResolver resolver) { resolveTexture_ = std::move(resolver); }

  // Clears `out`, then adds every active root canvas (lower sorting order first, equal orders in
  // hierarchy order; inside a canvas parents before children, siblings in order), then the
  // keyboard focus's mark, then the joysticks that are held, on top. Canvases draw at the screen size they were last
  // given.
  void Build(const World& world, UiDrawList& out);

  // Overlays drawn straight in screen pixels.
  void AddSprite(UiDrawList& out, std::string_view sprite, const Rect& screen, Color color, float scale = 1.0f);
  void AddText(UiDrawList& out, std::string_view utf8, const Rect& screen, float pixelSize, Color color,
               TextAlign align = {});

 private:
  void DrawNode(const Transform& node, float alpha, float shade, float scale, UiDrawList& out);
  void DrawFocusMark(const Rect& button, UiDrawList& out);
  void DrawJoysticks(const std::vector<const DynamicJoystick*>& sticks, UiDrawList& out);

  SpriteAtlas& sprites_;
  GlyphAtlas& glyphs_;
  TextureResolver resolveTexture_;
  std::set<std::string, std::less<>> missingTextures_;
  const Button* heldByKey_ = nullptr;  // during Build only
  bool reportedNoFont_ = false;
};

}  // namespace sk::desktop
