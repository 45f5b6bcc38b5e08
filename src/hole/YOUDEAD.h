#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace sk {

// On a crowd member or one of its parts ("Player" / "NPC"): once fallen below the ground it is
// counted like a swallow (experience, progress, the swallowed list). In the boss stage whatever
// falls off the arena is put back instead. On freeze stages it is pulled down hard.
class YOUDEAD : public Behaviour {
 public:
  float eatenEXP = 0.0f;
  float gravity = 200.0f;
  Ref<Rigidbody> rb;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void Caculating();

  static void Reflect(Reflector<YOUDEAD>& r);

 private:
  void Count(GameObject& member);
};

}  // namespace sk
