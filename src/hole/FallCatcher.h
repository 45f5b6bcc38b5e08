#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Color.h"
#include "platform/physics/Rigidbody.h"

namespace sk {

// Catches what fell below the ground and pays its experience (MemberStats.exp) with a notice; on
// freeze stages it pulls its body down hard. Content puts it on two kinds of things, one type
// name each: a crowd member and its parts (tagged "Player" / "NPC"), which are swallowed like at
// the trigger and, in the boss stage, put back on the arena instead; and a bonus piece, which only
// feeds the hole.
class FallCatcher : public Behaviour {
 public:
  enum class Catches { crowdMember, bonusPiece };

  float eatenEXP = 0.0f;  // the experience of the last catch
  float gravity = 200.0f;
  Ref<Rigidbody> rb;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void PayExperience();

  Catches catches() const { return catches_; }

 protected:
  explicit FallCatcher(Catches what) : catches_(what) {}

  template <class T>
  static void ReflectFields(Reflector<T>& r);

 private:
  void CatchMember();
  void CatchPiece();

  Catches catches_;
};

// Content type "YOUDEAD".
class MemberFallCatcher final : public FallCatcher {
 public:
  MemberFallCatcher() : FallCatcher(Catches::crowdMember) {}
  static void Reflect(Reflector<MemberFallCatcher>& r);
};

// Content type "toiletDEAD".
class PieceFallCatcher final : public FallCatcher {
 public:
  PieceFallCatcher() : FallCatcher(Catches::bonusPiece) {}
  Color color = Color::White();  // what the front ends draw the piece in; the match never reads it
  static void Reflect(Reflector<PieceFallCatcher>& r);
};

}  // namespace sk
