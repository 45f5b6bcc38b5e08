#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sk {

// For a component of which one lives per run while its scene is loaded again and again: the first
// becomes `instance`; a later one destroys its own object (at the end of the frame) and gets
// false. Call from Awake.
template <class T>
bool KeepFirstInstance(Ref<T>& instance, T& self) {
  if (T* live = instance.Get(); live && live != &self) {
    self.world().Destroy(self.gameObject());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace sk
