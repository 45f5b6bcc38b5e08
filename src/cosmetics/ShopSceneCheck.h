#pragma once

#include <vector>

#include "platform/content/ContentCheck.h"

namespace sk {

class GameObject;

// A scene with skin cards has one Shop, and every card names a skin of its catalogue (its buffs
// included): a card past the end of a list would have the hole read a skin that is not there.
// Registered as a scene check with the game's types.
bool CheckSkinShop(const std::vector<GameObject*>& roots, ContentCheck& check);

}  // namespace sk
