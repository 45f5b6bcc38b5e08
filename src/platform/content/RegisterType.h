#pragma once

// TypeRegistry::Register, with the reflection machinery (and the JSON library) it needs: only
// the files that register types include it.

#include <memory>
#include <string>

#include "platform/content/Reflector.h"
#include "platform/content/TypeRegistry.h"

namespace sk {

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
