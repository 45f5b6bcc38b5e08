#include "app/desktop/Window.h"

#include <SDL.h>

#include <algorithm>

#include "app/desktop/gl/Gl.h"

namespace sk::desktop {

namespace {

// The window and context for one profile, or null window (SDL_GetError says why).
bool TryOpen(const WindowDef& def, bool gles, SDL_Window*& window, SDL_GLContext& context) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window =
      SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

std::variant<std::unique_ptr<Window>, std::string> Window::Open(const WindowDef& def) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display (") + SDL_GetError() + ")";
  std::unique_ptr<Window> result(new Window());
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  if (!TryOpen(def, false, window, context)) {
    const std::string coreError = SDL_GetError();
    if (!TryOpen(def, true, window, context)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return "cannot open an OpenGL window (" + coreError + ")";
    }
    result->gles_ = true;
  }
  result->window_ = window;
  result->context_ = context;
  if (const char* missing = gl::Load(&SDL_GL_GetProcAddress)) return std::string("the OpenGL driver lacks ") + missing;
  // Adaptive vsync first (a late frame tears instead of waiting a whole interval), then plain.
  if (def.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!def.vsync) SDL_GL_SetSwapInterval(0);
  return result;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

float Window::PixelScale() const {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return w > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

void Window::SetFullscreen(bool on) {
  // A borderless window over the whole display rather than SDL's desktop fullscreen, which asks
  // the window manager: with none (a bare X server), the window kept its size while SDL reported
  // the screen's, and the picture was drawn for a surface that was not there.
  if (on == fullscreen_) return;
  if (on) {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  fullscreen_ = on;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

std::string Window::Renderer() const {
  const GLubyte* name = gl::GetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace sk::desktop
