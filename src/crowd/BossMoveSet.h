#pragma once

#include <cstdint>
#include <vector>

#include "crowd/BossStats.h"
#include "platform/animation/Animator.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sequence/Sequence.h"

namespace sk {

// The boss: drops onto the arena, lands with a camera shake, then keeps picking the nearest
// crowd member, runs at it and smashes the area around it. Dies as a ragdoll and vanishes; with
// nobody left to fight it turns to the hole and plays its closing animation, which ends the
// fight. Everything runs in the physics step; the blows, the shake and the closing come from
// events of its animation clips.
class BossMoveSet : public Behaviour {
 public:
  std::int32_t checkatk = 0;  // the attack move being played, 1 or 2
  bool isAttacking = false;
  // Distance to the nearest member found so far. Kept between steps, so it only shrinks until
  // the target is lost (then it becomes 40).
  float maxDistance = 30.0f;
  float atkrange = 1.0f;  // radius of the blow; back to 1 whenever the boss runs
  Ref<Rigidbody> rb;
  Ref<GameObject> NPC;                  // the member targeted
  std::vector<Ref<GameObject>> AllNPC;  // the "Player"-tagged objects of the last step
  float Speed = 0.0f;                   // running speed, world units per second
  Ref<Animator> Anim;
  Ref<BossStats> stats;
  std::vector<Ref<Collider>> colliders;  // what the last blow's overlap found
  // Every body and collider of the hierarchy, the root's included; gathered before the first frame.
  std::vector<Ref<Rigidbody>> _rbRagdoll;
  std::vector<Ref<Collider>> _colRagdoll;
  Ref<Collider> BossCollider;  // the root's capsule
  bool bisAnimating = false;   // alive and animated; false once a ragdoll
  bool _landed = false;
  Vector3 target;        // from the boss to the targeted member, taken when it turns to it
  float checkHP = 0.0f;  // summed dmg of the members counted by the blow under way

  static constexpr float kSearchRadiusWhenLost = 40.0f;
  static constexpr float kGroundedHeight = 0.1f;

  void Start() override;
  void FixedUpdate() override;
  // A member that presses against the body once passes into it from then on.
  void OnCollisionStay(const Collision& collision) override;

  // The death: ragdoll on and the vanishing sequence. Called once, by BossStats.
  void ToggleRagDoll();
  // One blow (attack clips); `checkanim` names the child shown as the blow's effect. Hits at
  // most budget + 1 "Player" colliders (triggers included) within `atkrange` of the target and
  // spares the rest once the summed dmg of those counted reaches the boss's hit points. A target destroyed since the
  // attack began leaves nobody hit; the effect and sound still happen.
  void CheckNPC(int checkanim);
  // The landing clip's camera shake: the amplitude gain of the boss-landing view's noise.
  void LandingShake(int shaking);
  // The closing clip: ends the fight when nobody was found in the last step and nobody waits
  // in the hole to be released.
  void Ending();
  bool IsGrounded() const;
  void GetRagdollBits();

  static Sequence Attack(Ref<BossMoveSet> boss);
  static Sequence Disapear(Ref<BossMoveSet> boss);

  static void Reflect(Reflector<BossMoveSet>& r);

 private:
  bool IsCurrentState(const char* state) const;
  void Play(const char* state);
  void Land();
  void FindNearest();
  void TurnTo(const Vector3& point);
  void TurnToTheHole();
};

}  // namespace sk
