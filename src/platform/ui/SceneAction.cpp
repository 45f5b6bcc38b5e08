/*
 * Calls a component's method that is named by strings: an object path, a method name and an
 * argument. RunSceneAction resolves the action anew on each call and invokes the method only if
 * that succeeds. SceneActionTarget builds paths of the form FindTarget reads.
 */
#include "platform/ui/SceneAction.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {
namespace {

GameObject* FindTarget(const World& world, const std::string& path) {
  // World::Find sees active objects only, but an action often opens a panel that is hidden.
  const std::size_t slash = path.find('/');
  // "UI/Menu/Play" gives the root "UI" and leaves "Menu/Play" for the search below it. Without a
  // slash the whole path is the root's name.
  const std::string_view rootName = std::string_view(path).substr(0, slash);
  for (GameObject* root : world.Roots()) {
    if (root->name() != rootName || root->IsDestroyPending()) continue;
    if (slash == std::string::npos) return root;
    // A root that lacks the child does not end the search; another root of the same name may have
    // it.
    if (Transform* found = root->transform().Find(std::string_view(path).substr(slash + 1)))
      return &found->gameObject();
  }
  return nullptr;
}

}  // namespace

void SceneAction::Reflect(RecordReflector<SceneAction>& r) {
  r.Field("target", &SceneAction::target)
      .Field("method", &SceneAction::method)
      .Field("argument", &SceneAction::argument);
}

std::string SceneActionTarget(const GameObject& object) {
  std::string path = object.name();
  // Prepending on the way up gives "Play", "Menu/Play", "UI/Menu/Play". Where names repeat, the
  // path may lead FindTarget to another object.
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

ResolvedSceneAction ResolveSceneAction(const World& world, const SceneAction& action) {
  GameObject* target = FindTarget(world, action.target);
  if (!target) return {nullptr, nullptr, "no object at '" + action.target + "'"};
  for (const auto& component : target->components()) {
    if (component->IsDestroyPending()) continue;
    // The first component with the method wins. The result holds a plain pointer to it, valid only
    // while that component lives.
    if (const MethodInfo* method = component->Type().FindMethod(action.method)) return {component.get(), method, ""};
  }
  return {nullptr, nullptr, "no component of '" + action.target + "' has a method '" + action.method + "'"};
}

bool RunSceneAction(const World& world, const SceneAction& action, std::string* error) {
  const ResolvedSceneAction resolved = ResolveSceneAction(world, action);
  if (!resolved.method) {
    if (error) *error = resolved.error;
    return false;
  }
  resolved.method->call(*resolved.component, action.argument);
  return true;
}

}  // namespace sk
