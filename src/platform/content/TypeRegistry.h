#pragma once

#include "platform/content/Reflector.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// Component types by the name content uses for them. Fill it once at start-up.
class TypeRegistry {
 public:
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

template <class T>
void TypeRegistry::Register(std::string name) {
  TypeInfo& info = TypeOf<T>();
  info.name = name;
  info.methods.clear();
  auto table = std::make_shared<FieldTable<Component>>();
  table->ownerName = name;
  if constexpr (requires(Reflector<T>& r) { T::Reflect(r); }) {
    Reflector<T> reflector(info, *table);
    T::Reflect(reflector);
  }
  if constexpr (CheckedContent<T>)
    table->check = [](const Component& c, ContentCheck& check) { return static_cast<const T&>(c).CheckContent(check); };
  if (table->HasRefs())
    info.remapRefs = [table](Component& c, const RefRemapper& map) { table->Remap(c, map); };
  else
    info.remapRefs = nullptr;
  info.fields = table;
  types_[name] = &info;
}

}  // namespace sk
