#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace sk {

// Weak reference to an engine object (game object or component). Tests empty once the object
// has been destroyed; resolve it again after every frame or co_await instead of keeping T*.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
  Ref(T& object) : id_(static_cast<const Object&>(object).Id()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  static Ref FromId(ObjectId id) {
    Ref ref;
    ref.id_ = id;
    return ref;
  }

  T* Get() const { return static_cast<T*>(ResolveObject(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

  // Compares what the references resolve to: a destroyed object equals null, as users expect.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  ObjectId id_;
};

}  // namespace sk
