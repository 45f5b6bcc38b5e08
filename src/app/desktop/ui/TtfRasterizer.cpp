/*
 * Opens a font with SDL2_ttf, turns single characters into tightly cropped coverage bitmaps and
 * looks up a font file to use. Open yields either a rasterizer that owns its font or an error
 * text. Metrics and Render both pass through SetSize first, because the one font object carries a
 * single current size. Any caller may therefore mix sizes freely, but each change of size costs a
 * call into the library.
 */
#include "app/desktop/ui/TtfRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace sk::desktop {

namespace {

constexpr int kOpenSize = 32;  // any size: every request sets its own

}  // namespace

TtfRasterizer::OpenResult TtfRasterizer::Open(const std::filesystem::path& file, int faceIndex) {
  // TTF_Init counts its calls, so it runs only when the library is not up yet.
  if (!TTF_WasInit() && TTF_Init() != 0) return {nullptr, std::string("SDL2_ttf cannot start: ") + TTF_GetError()};
  TTF_Font* font = TTF_OpenFontIndex(file.c_str(), kOpenSize, faceIndex);
  if (!font)
    return {nullptr, file.string() + ": cannot open face " + std::to_string(faceIndex) + ": " + TTF_GetError()};
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<TtfRasterizer> rasterizer(new TtfRasterizer(font));
  rasterizer->size_ = kOpenSize;
  return {std::move(rasterizer), {}};
}

// After a TTF_Quit elsewhere the font can no longer be closed, hence the TTF_WasInit test.
TtfRasterizer::~TtfRasterizer() {
  // SDL2_ttf itself stays up: other fonts (the window's own) may still be open.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

bool TtfRasterizer::SetSize(int pixelSize) {
  if (pixelSize == size_) return true;
  if (TTF_SetFontSize(font_, pixelSize) != 0) return false;
  // Stored only after success, so a failed change leaves the old size on record and the next
  // request tries again.
  size_ = pixelSize;
  return true;
}

FontMetrics TtfRasterizer::Metrics(int pixelSize) {
  if (!SetSize(pixelSize)) return {};
  // SDL2_ttf gives the descent as a negative number below the baseline; a descent of -7 is
  // returned as 7.
  return {static_cast<float>(TTF_FontAscent(font_)), static_cast<float>(-TTF_FontDescent(font_)),
          static_cast<float>(TTF_FontLineSkip(font_))};
}

bool TtfRasterizer::Render(char32_t codePoint, int pixelSize, GlyphBitmap& out) {
  if (!SetSize(pixelSize)) return false;
  int advance = 0;
  if (TTF_GlyphMetrics32(font_, codePoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return false;
  out = {};
  out.advance = static_cast<float>(advance);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return true;  // blank glyphs (space) render nothing but still advance
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  // Freed before the check below, so a failed conversion leaks nothing.
  SDL_FreeSurface(rendered);
  if (!surface) return false;
  // The surface is a whole line cell with the baseline at the ascent; keep only the inked part.
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  // In ARGB8888 alpha is the top byte of the 32-bit value on either byte order. Rows are stepped
  // by pitch, which may exceed four bytes per pixel times the width.
  auto alpha = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, pixels + static_cast<std::size_t>(y) * surface->pitch + static_cast<std::size_t>(x) * 4, 4);
    return static_cast<std::uint8_t>(p >> 24);
  };
  // The box starts inside out, so x1 stays -1 when no pixel has ink and the bitmap keeps its empty
  // size.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (alpha(x, y) != 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.left = x0;
    // Height of the first inked row above the baseline: with an ascent of 26 and ink from row 6,
    // top is 20.
    out.top = TTF_FontAscent(font_) - y0;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.coverage[static_cast<std::size_t>(y) * out.width + x] = alpha(x0 + x, y0 + y);
  }
  SDL_FreeSurface(surface);
  return true;
}

std::filesystem::path FindUiFont() {
  std::error_code ec;
  // Returned without a look at the disk; a wrong path surfaces as the error from Open.
  if (const char* chosen = std::getenv("SINKHOLE_FONT"); chosen && *chosen) return chosen;
  const std::filesystem::path known = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (std::filesystem::exists(known, ec)) return known;
  std::filesystem::path found;
  // The format prints the bare path with no newline, so the output can be used as a path directly.
  if (FILE* pipe = popen("fc-match -f '%{file}' ':lang=zh-cn' 2>/dev/null", "r")) {
    std::array<char, 512> buffer{};
    std::string path;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) path += buffer.data();
    pclose(pipe);
    if (!path.empty() && std::filesystem::exists(path, ec)) found = path;
  }
  return found;
}

}  // namespace sk::desktop
