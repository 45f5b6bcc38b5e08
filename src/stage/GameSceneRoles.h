#pragma once

#include <vector>

#include "platform/content/ContentCheck.h"

namespace sk {

class GameObject;

// A scene holding any of the components a match runs on is a game scene, and holds each of them
// exactly once: without one of them the match never ends, with two the singletons fight.
// Scenes holding none (the loading scene, a scene of effects) are not asked. Registered as a
// scene check with the game's types.
bool CheckSceneRoles(const std::vector<GameObject*>& roots, ContentCheck& check);

}  // namespace sk
