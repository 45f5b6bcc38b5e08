#pragma once

#include <string>

#include "platform/content/CurveCodec.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/TypeRegistration.h"

namespace sk {

// What a component type tells the engine about itself: its authored fields, the operations
// content may call by name, and its execution order. Filled by `static void Reflect(Reflector<T>&)`.
template <class T>
class Reflector {
 public:
  Reflector(TypeInfo& info, FieldTable<Component>& table) : info_(info), table_(table) {}

  template <class M, class Owner>
    requires std::is_base_of_v<Owner, T>
  Reflector& Field(std::string name, M Owner::*member) {
    typename FieldTable<Component>::Entry entry;
    entry.name = std::move(name);
    entry.read = [member](Component& c, const Json& value, ReadContext& ctx) {
      return ReadField(value, static_cast<T&>(c).*member, ctx);
    };
    if constexpr (FieldCodec<M>::kHasRefs)
      entry.remap = [member](Component& c, const RefRemapper& map) {
        FieldCodec<M>::Remap(static_cast<T&>(c).*member, map);
      };
    table_.entries.push_back(std::move(entry));
    return *this;
  }

  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  Reflector& Method(std::string name, void (Owner::*method)()) {
    info_.methods.push_back({std::move(name), [method](Component& c, int) { (static_cast<T&>(c).*method)(); }, false});
    return *this;
  }

  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  Reflector& Method(std::string name, void (Owner::*method)(int)) {
    info_.methods.push_back(
        {std::move(name), [method](Component& c, int argument) { (static_cast<T&>(c).*method)(argument); }, true});
    return *this;
  }

  // For content a flag is an int argument: anything but 0 is true.
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  Reflector& Method(std::string name, void (Owner::*method)(bool)) {
    info_.methods.push_back(
        {std::move(name), [method](Component& c, int argument) { (static_cast<T&>(c).*method)(argument != 0); }, true});
    return *this;
  }

  Reflector& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

 private:
  TypeInfo& info_;
  FieldTable<Component>& table_;
};

}  // namespace sk
