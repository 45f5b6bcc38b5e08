#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Color.h"
#include "platform/physics/Rigidbody.h"

namespace sk {

// A gold piece of a bonus map: pulled down hard so it drops fast, and once it has fallen below
// the ground it pays its price into the match's money and its experience to the hole.
class GoldPiece : public Behaviour {
 public:
  std::int32_t price = 0;
  std::int32_t eatenMoney = 0;
  float exp = 0.0f;
  float eatenEXP = 0.0f;
  float gravity = 200.0f;
  Ref<Rigidbody> rb;
  Color color = Color::White();  // what the front ends draw it in; the match never reads it

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void PayExperience();

  static void Reflect(Reflector<GoldPiece>& r);
};

}  // namespace sk
