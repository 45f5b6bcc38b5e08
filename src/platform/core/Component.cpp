/*
 * Binds components to their game object, passes name, tag and time queries on to it, and reports
 * enabled changes to the world.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {

// A copy belongs to nobody until it is attached, and starts its lifecycle afresh.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), type_(other.type_) {}

void Component::BindTo(GameObject& owner) {
  gameObject_ = &owner;
  transform_ = &owner.transform();
  world_ = &owner.world();
}

// This and the three below need BindTo first: gameObject_ is null until then, also in a fresh
// copy.
const Time& Component::worldTime() const { return gameObject_->world().time(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Before Awake, or on an inactive object, only the flag changes and the world is not told.
  if (!gameObject().activeInHierarchy() || !awoken_) return;
  if (enabled)
    world().EnableComponent(*this);
  else
    world().DisableComponent(*this);
}

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // When demangling fails the mangled name is kept, and free accepts the null pointer.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Content names types without their namespace.
  if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}

}  // namespace sk
