#pragma once

#include "crowd/Stats.h"
#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Vector3.h"

#include <cstdint>

namespace sk {

// A crowd member's behaviour and working state. Fields only for now: the wandering, ragdoll and
// ally logic, and the fields for animator, bodies, colliders, joints and camera, arrive with
// physics and animation.
class RandomRunning : public Behaviour {
 public:
  static inline Ref<RandomRunning> instance;  // the member created last

  float Speed = 0.0f;  // world units per second
  float translationSpeed = 0.0f;
  bool isAttacking = false;
  // The wander rectangle in world x and z, copied from the spawn group.
  float MaxX = 0.0f;
  float MinX = 0.0f;
  float MaxZ = 0.0f;
  float MinZ = 0.0f;
  float respawn = 5.0f;  // seconds a fallen member waits before getting up
  bool bIsRagdoll = false;
  Ref<GameObject> Boss;
  float distToGround = 0.0f;
  Ref<GameObject> ground;
  Ref<Stats> npcStats;
  bool isDestroyed = false;
  float randomRun = 0.0f;
  // Wander phase timer, seconds.
  float time = 3.0f;
  float GroundedOffset = -0.14f;
  float GroundedRadius = 0.2f;
  std::int32_t GroundLayers = 0;  // layer mask
  bool Grounded = true;
  bool _landed = false;
  bool ended = false;
  bool Moveable = true;
  Vector3 target;

  void Awake() override;

  static void Reflect(Reflector<RandomRunning>& r);
};

}  // namespace sk
