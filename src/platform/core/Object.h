#pragma once

#include "platform/core/ObjectId.h"

namespace sk {

// Base of everything a handle can point at (game objects and components).
// Registers itself in the object registry for its whole life; copies get a fresh id.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
};

// Resolves a handle: null once the object is gone (never a dangling pointer).
Object* ResolveObject(ObjectId id);
// Number of live objects (leak checks in tests and benchmarks).
std::size_t LiveObjectCount();

}  // namespace sk
