/*
 * Checks a scene in two passes over one table of roles. The first pass decides whether the scene
 * is a game scene at all, and the second demands exactly one component per role. Both count
 * through the same function pointers, so a new table row extends the test and the list in its
 * message together.
 */
#include "stage/GameSceneRoles.h"

#include <string>

#include "hole/GroundCutter.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "platform/core/GameObject.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {

namespace {

template <class T>
std::size_t CountIn(const std::vector<GameObject*>& roots) {
  std::size_t count = 0;
  for (const GameObject* root : roots) count += root->GetComponentsInChildren<T>(true).size();
  return count;
}

struct Role {
  const char* name;
  std::size_t (*count)(const std::vector<GameObject*>&);
};

// The names serve only the messages and need not match the C++ types: "UIManger" counts UiManager.
const Role kMatchRoles[] = {
    {"GameManager", &CountIn<GameManager>},   {"LevelManager", &CountIn<LevelManager>},
    {"UIManger", &CountIn<UiManager>},        {"PrefabsCollector", &CountIn<TemplateRegistry>},
    {"HoleStats", &CountIn<HoleStats>},       {"HoleControls", &CountIn<HoleControls>},
    {"HoleModifier", &CountIn<GroundCutter>},
};

std::string RoleNames() {
  std::string names;
  for (const Role& role : kMatchRoles) names += (names.empty() ? "" : ", ") + std::string(role.name);
  return names;
}

}  // namespace

bool CheckSceneRoles(const std::vector<GameObject*>& roots, ContentCheck& check) {
  // This counts roles, not components: two GameManagers and nothing else still give 1.
  std::size_t present = 0;
  for (const Role& role : kMatchRoles) present += role.count(roots) > 0 ? 1 : 0;
  if (present == 0) return true;
  // Table order decides which failure is reported. A scene with only a LevelManager stops at
  // GameManager, "found 0".
  for (const Role& role : kMatchRoles) {
    const std::size_t count = role.count(roots);
    if (!check.Expect(count == 1, "",
                      "one " + std::string(role.name) + " in a game scene (one that holds any of " + RoleNames() +
                          "), found " + std::to_string(count)))
      return false;
  }
  return true;
}

}  // namespace sk
