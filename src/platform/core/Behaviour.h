#pragma once

#include "platform/core/Component.h"

namespace sk {

class Collider;
struct Collision;

// A component that can be switched on and off and takes part in the frame.
// Frame hooks are found at registration: a type that does not override Update costs nothing.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

  // Physics callbacks, delivered after each physics step to both colliders' objects.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
};

}  // namespace sk
