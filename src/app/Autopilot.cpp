#include "app/Autopilot.h"

#include <algorithm>
#include <limits>

#include "crowd/CrowdMember.h"
#include "hole/GroundCutter.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "stage/LevelManager.h"

namespace sk::app {

namespace {

// Half the widest footprint of a thing's colliders, 0 when it has none.
float FootprintRadius(const GameObject& thing) {
  float radius = 0.0f;
  if (const Collider* collider = thing.GetComponent<Collider>()) {
    const Bounds b = collider->bounds();
    radius = std::max(b.extents.x, b.extents.z);
  }
  return radius;
}

// The crowd member or bonus piece of the holder to go for next, or null.
const Transform* NearestStanding(const Vector3& from, float openingRadius) {
  const LevelManager* levels = LevelManager::instance.Get();
  const GameObject* holder = levels ? levels->Holder.Get() : nullptr;
  if (!holder) return nullptr;
  // Standing things that fit first, then wider ones, then members lying about (a knocked-over
  // member that never gets back up would otherwise wait for ever).
  const Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  int bestRank = 4;
  for (const Transform* child : holder->transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    const CrowdMember* member = child->gameObject().GetComponent<CrowdMember>();
    const bool lying = member && member->bIsRagdoll;
    const bool fits = FootprintRadius(child->gameObject()) < openingRadius;
    const int rank = (lying ? 2 : 0) + (fits ? 0 : 1);
    const Vector3 d = child->position() - from;
    const float distance = d.x * d.x + d.z * d.z;
    if (rank < bestRank || (rank == bestRank && distance < bestDistance)) {
      bestDistance = distance;
      best = child;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace

void Autopilot::Release() { thumb_.Lift(); }

void Autopilot::Steer() {
  const GroundCutter* hole = GroundCutter::instance.Get();
  const Transform* target = hole ? NearestStanding(hole->transform().position(), hole->OpeningRadius()) : nullptr;
  if (!target) {
    Release();
    return;
  }
  const Vector3 d = target->position() - hole->transform().position();
  const Vector2 flat{d.x, d.z};
  const float length = flat.Magnitude();
  // Full speed while far, easing off over the last half metre so that it does not overshoot.
  const float push = length > 0.5f ? 1.0f : length / 0.5f;
  const Vector2 direction = length > 1e-4f ? flat * (1.0f / length) : Vector2{0.0f, 0.0f};
  thumb_.Push(direction, push);
}

}  // namespace sk::app
