#pragma once

#include <string>

namespace sk {
class World;
}

namespace sk::desktop {

// What a pass sees each frame. The window's GL context is current and the viewport covers the
// game's view (the letterbox's, bars left aside); depth and blending are as the previous pass
// left them, so set what you need.
struct DrawContext {
  const World& world;  // read only: drawing never changes game state
  int x = 0;           // the view's bottom-left corner in the drawable
  int y = 0;
  int width = 0;  // the view's pixels: the game's screen
  int height = 0;
  float pixelScale = 1.0f;   // drawable pixels per window unit (2 on a doubled high-DPI screen)
  double realSeconds = 0.0;  // since the window opened, for looks that need a clock of their own
  bool gles = false;         // shaders need the GLSL ES header (gl::ShaderHeader)
  // The game stands still: the UI pass dims the picture and says so; a pause the player made
  // also names the keys that end it.
  bool paused = false;
  bool pauseKeysShown = false;
};

// One layer of the picture: the 3D scene, then the UI on top. Created and destroyed on the main
// thread with the context current.
class DrawPass {
 public:
  virtual ~DrawPass() = default;
  // Once, before the first Draw. A non-empty message means the pass cannot draw; it is logged
  // and the pass left out, the others go on.
  virtual std::string Init(bool gles) = 0;
  virtual void Draw(const DrawContext& context) = 0;
};

}  // namespace sk::desktop
