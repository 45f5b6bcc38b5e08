/*
 * Keeps the passes that initialised and runs them in the order they were added, each frame over
 * freshly cleared bars and sky.
 */
#include "app/desktop/FrameDrawer.h"

#include "app/desktop/gl/Gl.h"
#include "platform/core/Log.h"

namespace sk::desktop {

bool FrameDrawer::Add(std::unique_ptr<DrawPass> pass) {
  // A pass that fails here is never stored and is destroyed on return.
  const std::string error = pass->Init(gles_);
  if (!error.empty()) {
    Log::Error("desktop: a draw pass is left out: " + error);
    return false;
  }
  passes_.push_back(std::move(pass));
  return true;
}

void FrameDrawer::Draw(const DrawContext& context) {
  // The bars first (a clear takes the whole drawable), then the sky inside the view only.
  gl::Disable(GL_SCISSOR_TEST);
  gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // glClear obeys the depth mask: had a pass left depth writes off, last frame's depths would
  // survive the clear.
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(context.x, context.y, context.width, context.height);
  gl::ClearColor(0.55f, 0.78f, 0.93f, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(context.x, context.y, context.width, context.height);
  for (const auto& pass : passes_) pass->Draw(context);
}

}  // namespace sk::desktop
