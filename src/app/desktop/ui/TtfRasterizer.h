#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop/ui/GlyphRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace sk::desktop {

// Glyphs from a font file through SDL2_ttf (FreeType underneath). Main thread only.
class TtfRasterizer final : public GlyphRasterizer {
 public:
  struct OpenResult {
    std::unique_ptr<TtfRasterizer> font;  // null on failure
    std::string error;
  };
  // `faceIndex` picks a face inside a collection (.ttc). Starts SDL2_ttf if needed.
  static OpenResult Open(const std::filesystem::path& file, int faceIndex = 0);
  ~TtfRasterizer() override;
  TtfRasterizer(const TtfRasterizer&) = delete;
  TtfRasterizer& operator=(const TtfRasterizer&) = delete;

  FontMetrics Metrics(int pixelSize) override;
  bool Render(char32_t codePoint, int pixelSize, GlyphBitmap& out) override;

 private:
  explicit TtfRasterizer(TTF_Font* font) : font_(font) {}
  bool SetSize(int pixelSize);

  TTF_Font* font_;
  int size_ = 0;
};

// The UI font with Chinese glyphs: $SINKHOLE_FONT if set, the fonts-wqy-microhei file, else what
// fontconfig's fc-match offers for Chinese. Empty when none exists.
std::filesystem::path FindUiFont();

}  // namespace sk::desktop
