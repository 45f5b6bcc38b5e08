#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace sk {

// A bonus piece that only feeds the hole: once fallen below the ground it pays its MemberStats.exp as
// experience. On freeze stages it is pulled down hard.
class toiletDEAD : public Behaviour {
 public:
  float eatenEXP = 0.0f;
  float gravity = 200.0f;
  Ref<Rigidbody> rb;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void Caculating();

  static void Reflect(Reflector<toiletDEAD>& r);
};

}  // namespace sk
