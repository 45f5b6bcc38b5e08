/*
 * Answers lookups in the name-sorted map that Register fills; an unknown name gives null.
 */
#include "platform/content/TypeRegistry.h"

namespace sk {

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::string TypeRegistry::KnownNames() const {
  std::string out;
  for (const auto& [name, info] : types_) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// The cast relies on Register having stored a FieldTable<Component> in fields.
const FieldTable<Component>* TypeRegistry::FieldsOf(const TypeInfo& type) {
  return static_cast<const FieldTable<Component>*>(type.fields.get());
}

}  // namespace sk
