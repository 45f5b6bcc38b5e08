#pragma once

#include <memory>
#include <string>
#include <variant>

struct SDL_Window;

namespace sk::desktop {

struct WindowDef {
  std::string title = "Sinkhole";
  int width = 540;  // window units; portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
};

// The SDL window with its GL context (3.3 core, or GLES 3.0 where core is refused) and the GL
// entry points loaded. One at a time; main thread only. Closing it shuts SDL's video down.
class Window {
 public:
  // An expected failure (no display, no GL) returns a one-line reason.
  static std::variant<std::unique_ptr<Window>, std::string> Open(const WindowDef& def);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  bool gles() const { return gles_; }
  // Pixels of the drawing surface (more than the window size on a high-DPI screen).
  void DrawableSize(int& width, int& height) const;
  // Drawable pixels per window unit, for mapping mouse positions.
  float PixelScale() const;
  bool Fullscreen() const { return fullscreen_; }
  // Full screen: the window borderless over its whole display; off, back to where and how big it was.
  void SetFullscreen(bool on);
  void Swap();
  // The GL renderer's name, for the log.
  std::string Renderer() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // the window before full screen
};

}  // namespace sk::desktop
