/*
 * Copies the framebuffer into a top-down RGBA picture and moves such pictures to and from PNG
 * files through libpng's simplified API. Failures are reported by value: writing returns a message
 * and reading returns an empty picture.
 */
#include "app/desktop/Screenshot.h"

#include <png.h>

#include <algorithm>

#include "app/desktop/gl/Gl.h"

namespace sk::desktop {

Picture ReadFramebuffer(int width, int height) {
  Picture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  std::vector<std::uint8_t> bottomUp(picture.rgba.size());
  // Tells GL to pack rows without padding, matching the row length used below. The setting stays
  // in force after the call.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: at height 3, row 0 comes from
  // row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[(static_cast<std::size_t>(height - 1 - y)) * row], row, &picture.rgba[y * row]);
  return picture;
}

std::string WritePng(const std::filesystem::path& path, const Picture& picture) {
  // The size check also keeps the copy below inside the buffer.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    return "the picture is empty";
  // The picture is opaque; RGB keeps the file a quarter smaller.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
  // Drops each fourth byte: a 4 by 2 picture goes from 32 bytes to 24.
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = picture.rgba[i * 4 + c];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    // The error code overload keeps a failed removal from throwing, so the caller still gets the
    // write error.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return "cannot write " + path.string() + ": " + image.message;
  }
  return "";
}

Picture ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Must be set after the header is read and before the size is computed, since PNG_IMAGE_SIZE
  // depends on it; libpng converts other formats to RGBA.
  image.format = PNG_FORMAT_RGBA;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                  std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return picture;
}

}  // namespace sk::desktop
