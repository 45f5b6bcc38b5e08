#pragma once

#include <memory>

#include "app/desktop/DrawPass.h"

namespace sk::desktop {

// Over the UI: the crowd character a notice shows (the new character notice's dancing copy),
// drawn in 3D inside its holder's rectangle with a camera of its own.
std::unique_ptr<DrawPass> MakeNoticeFigurePass();

}  // namespace sk::desktop
