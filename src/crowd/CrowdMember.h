#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "crowd/MemberStats.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Plane.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sequence/Sequence.h"

namespace sk {

// A crowd member: wanders inside its spawn group's rectangle (stands still on freeze stages),
// goes limp as a ragdoll when the hole reaches it and gets up again if it did not fall, and in
// the boss stage runs at the boss and attacks it. Shows its body and animates only while the
// main camera sees it.
class CrowdMember : public Behaviour {
 public:
  static inline Ref<CrowdMember> instance;  // the member created last

  float Speed = 0.0f;  // world units per second
  float translationSpeed = 0.0f;
  bool isAttacking = false;
  // The wander rectangle in world x and z, copied from the spawn group.
  float MaxX = 0.0f;
  float MinX = 0.0f;
  float MaxZ = 0.0f;
  float MinZ = 0.0f;
  Ref<Animator> Anim;
  Ref<Rigidbody> rb;  // the root's body
  // Every body, collider and joint of the hierarchy, the root's included; gathered before the
  // first frame.
  std::vector<Ref<Rigidbody>> _rbRagdoll;
  std::vector<Ref<Collider>> _colRagdoll;
  std::vector<Ref<CharacterJoint>> _joints;
  Ref<Collider> npcCollider;  // the root's main collider
  float respawn = 5.0f;       // seconds a fallen member waits before getting up
  bool bIsRagdoll = false;
  // What the front ends draw its shirt in, authored per template so that the crowd reads as a
  // mix; the match never reads it.
  static constexpr Color kPlainShirt{0.78f, 0.74f, 0.68f, 1.0f};
  Color shirt = kPlainShirt;
  Color skin = Color::White();  // head and hands
  Color trousers = Color::White();
  Ref<GameObject> Boss;  // what last started an attack
  Ref<BoxCollider> AtkRange;
  float distToGround = 0.0f;
  Ref<GameObject> ground;  // the solid ground, "Ground"
  Ref<MeshCollider> _groundColli;
  Ref<Camera> cam;
  std::array<Plane, 6> cameraFrustum{};
  Ref<Collider> colli;  // the root's first collider, for the view test
  Ref<MemberStats> npcStats;
  bool isDestroyed = false;
  float randomRun = 0.0f;  // sideways offset of this member's spot at the boss
  static constexpr std::int32_t MovementID = Animator::StringToHash("Speed");
  // Wander phase timer, seconds.
  float time = 3.0f;
  float GroundedOffset = -0.14f;  // the ground check's centre lies this far below the position
  float GroundedRadius = 0.2f;
  std::int32_t GroundLayers = 0;  // layer mask
  bool Grounded = true;
  bool _landed = false;
  bool ended = false;    // this member has reported the boss's death
  bool Moveable = true;  // walking, else pausing
  Vector3 target;        // the spot at the boss

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerStay(Collider& other) override;
  void OnDestroy() override;

  // false: the bones become free bodies and the root goes limp; true: back to standing, the
  // bones in their rest pose. Does nothing once the member is destroyed.
  void ToggleRagDoll(bool bisAnimating);
  // Waits `respawn` seconds, then stands the member up if it is on the ground, else tries again
  // on the member's own component. May run on another component (the hole's) and outlive the
  // member: it checks the reference before every access.
  static Sequence GetBackUp(Ref<CrowdMember> member);
  bool IsGrounded();
  bool IsDestroyed() const { return isDestroyed; }
  // The hit of the attack clips: a hit sound and the hit effect restarted.
  void Attack();

  static void Reflect(Reflector<CrowdMember>& r);

 private:
  struct BonePose {
    Ref<Transform> bone;
    Vector3 localPosition;
    Quaternion localRotation;
  };

  static Sequence Attacking(Ref<CrowdMember> member);
  void FaceRandomPoint();
  void UpdateVisibility();
  void ChaseBoss();
  void Wander();
  void SetMovement(float value);
  void RestoreRestPose();
  // A limp body that went down through the opening and sank past the swallow depth missed the
  // swallow trigger (the hole moved on): it is swallowed all the same.
  void CatchBelowTheMap();

  std::vector<BonePose> restPose_;  // each bone's pose relative to the root, before the first frame
  bool viaOpening_ = false;         // the limp body went below the ground surface on the cut ground
};

}  // namespace sk
