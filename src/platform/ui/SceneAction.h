#pragma once

#include <string>

#include "platform/content/ReflectorFwd.h"

namespace sk {

class Component;
class GameObject;
class World;
struct MethodInfo;

// A call that content binds to a scene event (a button's click, a wheel sector's reward): the
// operation `method` of the first component of the object at `target` that offers it.
struct SceneAction {
  std::string target;  // path from a root, "Canvas/Shop"; the object may be inactive
  std::string method;
  int argument = 0;  // for a method taking an int; one taking none ignores it
  static void Reflect(RecordReflector<SceneAction>& r);
};

struct ResolvedSceneAction {
  Component* component = nullptr;
  const MethodInfo* method = nullptr;  // null: `error` says what is missing
  std::string error;
};
// The `target` that names `object`: its name after its parents' names, from its root.
std::string SceneActionTarget(const GameObject& object);
ResolvedSceneAction ResolveSceneAction(const World& world, const SceneAction& action);
// Resolves and runs the action; false (with the error) when it cannot be found.
bool RunSceneAction(const World& world, const SceneAction& action, std::string* error = nullptr);

}  // namespace sk
