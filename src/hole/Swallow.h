#pragma once

namespace sk {

class GameObject;

// What a swallowed crowd member was worth. Each swallower pays the experience its own way.
struct Swallowed {
  float exp = 0.0f;    // the member's MemberStats.exp; 0 without them
  int remembered = 0;  // registry templates of its name, each kept for the boss stage's release
};

// The crowd member that `part` belongs to: the member's own object ("Player") or the parent of
// one of its ragdoll parts ("NPC"); null for anything else.
GameObject* MemberOf(GameObject& part);

// Takes a crowd member down the hole, for the swallow trigger and for a part that fell below the
// ground: its MemberStats.dmg fills the progress bar, and for each registry template of its name the
// template is remembered (GameManager._eatenNPC), the swallow sound plays and the member is
// destroyed. One whose name no template has pays but stays. The caller skips a member already on
// its way out: each of its parts can reach the ground's depth, or the trigger, in the same step.
Swallowed SwallowMember(GameObject& member);

// Takes a bonus piece down the hole with the swallow sound and destroys it; its MemberStats.exp (0
// without them) for the caller to pay.
float SwallowPiece(GameObject& piece);

}  // namespace sk
