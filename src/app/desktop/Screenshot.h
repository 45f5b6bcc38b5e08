#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sk::desktop {

// An RGBA picture, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The current framebuffer (the back buffer, before the swap), top row first.
Picture ReadFramebuffer(int width, int height);

// Writes an 8-bit RGB PNG. An empty string on success, else why not (the file is then removed).
std::string WritePng(const std::filesystem::path& path, const Picture& picture);
// Reads a PNG back as RGBA, for tests; an empty picture when it cannot.
Picture ReadPng(const std::filesystem::path& path);

}  // namespace sk::desktop
