#pragma once

#include <filesystem>
#include <memory>

#include "app/desktop/DrawPass.h"
#include "app/desktop/ui/UiDrawBuilder.h"

namespace sk::desktop {

class AdOverlay;

struct UiPassDef {
  std::filesystem::path contentRoot;  // where ui/sprites.json is read from; empty: found as the game finds it
  std::filesystem::path fontFile;     // empty: FindUiFont()
  int faceIndex = 0;
  const AdOverlay* overlay = nullptr;  // not owned; drawn over everything while it shows an ad
};

// Draws every canvas over the 3D scene, then the joystick, then the ad overlay, with one shader
// and one stream vertex buffer, alpha blended. Main thread, context current.
std::unique_ptr<DrawPass> MakeUiPass(UiPassDef def = {});

}  // namespace sk::desktop
