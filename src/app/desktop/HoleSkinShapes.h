#pragma once

#include "app/desktop/SceneSnapshot.h"
#include "cosmetics/SkinLook.h"

namespace sk::desktop {

// Dresses the opening at `centre` (on the ground) of `radius` in `look`: the band and its
// pattern as solids lying on the ground around the edge, motes as particles above it. `seconds`
// turns the pattern and moves the motes.
void AddHoleSkin(const SkinLook& look, Vector3 centre, float radius, float seconds, SceneSnapshot& out);

}  // namespace sk::desktop
