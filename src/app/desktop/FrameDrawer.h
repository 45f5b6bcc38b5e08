#pragma once

#include <memory>
#include <vector>

#include "app/desktop/DrawPass.h"

namespace sk::desktop {

// Draws one frame: clears, then runs its passes in the order they were added.
class FrameDrawer {
 public:
  explicit FrameDrawer(bool gles) : gles_(gles) {}
  // Inits the pass; a pass that fails to init is logged and dropped (returns false).
  bool Add(std::unique_ptr<DrawPass> pass);
  void Draw(const DrawContext& context);
  std::size_t PassCount() const { return passes_.size(); }

 private:
  bool gles_;
  std::vector<std::unique_ptr<DrawPass>> passes_;
};

}  // namespace sk::desktop
