#pragma once

#include <any>

#include "platform/core/Object.h"

namespace sk {

// One listener on the event bus: a target object and the method it calls with the posted
// argument (empty when the sender passed none). Two callbacks built separately from the same
// object and method are equal, so a listener removes itself with a freshly built one. The
// target is held by handle, not owned: once it is destroyed, calling the callback does nothing.
class EventCallback {
 public:
  template <auto Method, class T>
  static EventCallback Of(T& target) {
    return EventCallback(static_cast<const Object&>(target).Id(), &methodKey<Method>,
                         [](Object& object, const std::any& param) { (static_cast<T&>(object).*Method)(param); });
  }

  void operator()(const std::any& param) const {
    if (Object* target = ResolveObject(target_)) invoke_(*target, param);
  }

  friend bool operator==(const EventCallback& a, const EventCallback& b) {
    return a.target_ == b.target_ && a.method_ == b.method_;
  }

 private:
  using Invoke = void (*)(Object&, const std::any&);

  // One address per method: the method's identity, comparable across separately built callbacks.
  template <auto Method>
  static inline constexpr char methodKey = 0;

  EventCallback(ObjectId target, const void* method, Invoke invoke)
      : target_(target), method_(method), invoke_(invoke) {}

  ObjectId target_;
  const void* method_;
  Invoke invoke_;
};

}  // namespace sk
