#pragma once

#include <string_view>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace sk::desktop {

// The drawn stand-in for a crowd member's (or the boss's) animation: the bones of an animated
// body stay at their rest pose in the physics, so the picture bends them by the state it plays.
enum class PoseKind { Rest, Idle, Walk, Attack, Floating, Landing, FaceDown, Dead, Dance };

// "Walk" → Walk, "Attack2" → Attack, "Dead1" → Dead; an unknown state rests.
PoseKind PoseFromState(std::string_view state);

// In the body's own frame (root at the origin, +z forward, +y up). Angles in degrees.
struct BodyPose {
  Vector3 offset;                            // of the whole body
  Quaternion tilt = Quaternion::Identity();  // of the whole body about its feet
  float heightScale = 1.0f;                  // squash and stretch
  float legSwing = 0.0f;                     // left leg forward, right leg back (about the hip)
  float legSpread = 0.0f;                    // both legs out sideways
  float lean = 0.0f;                         // upper body forward about the hips
};

// `cycle` is seconds of a looping state (walk, idle, dance) with a per-member phase added;
// `progress` is 0..1 through a one-off state (attack, landing, face down, dead).
BodyPose PoseAt(PoseKind kind, float cycle, float progress);

}  // namespace sk::desktop
