#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/TypeInfo.h"

namespace sk {

class Component;
class GameObject;
template <class Owner>
struct FieldTable;

// Component types by the name content uses for them. Fill it once at start-up.
class TypeRegistry {
 public:
  // Defined in platform/content/RegisterType.h, which the files that register types include.
  template <class T>
  void Register(std::string name);

  const TypeInfo* Find(std::string_view name) const;
  std::string KnownNames() const;
  static const FieldTable<Component>* FieldsOf(const TypeInfo& type);

  // A rule about a whole scene, run once its objects exist and every reference and component
  // check passed; `roots` are the scene file's objects, failures are recorded at "/objects".
  using SceneCheck = std::function<bool(const std::vector<GameObject*>& roots, ContentCheck& check)>;
  void AddSceneCheck(SceneCheck check) { sceneChecks_.push_back(std::move(check)); }
  const std::vector<SceneCheck>& SceneChecks() const { return sceneChecks_; }

 private:
  std::map<std::string, TypeInfo*, std::less<>> types_;
  std::vector<SceneCheck> sceneChecks_;
};

}  // namespace sk
