#pragma once

#include <initializer_list>

#include "crowd/CrowdMember.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "stage/LevelManager.h"

// Spreads `members` copies of the crowd templates `kinds` (taken in turn) over the 20 x 40 m
// game map, in 32 rectangles of 5 x 5 m, under the stage's crowd holder, each wandering in its
// rectangle, as the stage's spawner would place them. False when the scene has no holder or a
// template is missing.
inline bool SpawnBenchCrowd(sk::World& world, int members, std::initializer_list<const char*> kinds) {
  using namespace sk;
  LevelManager* levels = LevelManager::instance.Get();
  GameObject* holder = levels ? levels->Holder.Get() : nullptr;
  if (!holder || kinds.size() == 0) return false;
  Random::Seed(3);
  for (int i = 0; i < members; ++i) {
    const GameObject* crowd = world.FindTemplate(kinds.begin()[static_cast<std::size_t>(i) % kinds.size()]);
    if (!crowd) return false;
    const int cell = i % 32;
    const float minX = -10.0f + 5.0f * static_cast<float>(cell % 4);
    const float minZ = -20.0f + 5.0f * static_cast<float>(cell / 4);
    GameObject& member = world.Instantiate(*crowd, {Random::Range(minX, minX + 5), 0.0f, Random::Range(minZ, minZ + 5)},
                                           Quaternion::Identity(), &holder->transform());
    member.SetName(crowd->name());
    if (auto* runner = member.GetComponent<CrowdMember>()) {
      runner->MinX = minX;
      runner->MaxX = minX + 5;
      runner->MinZ = minZ;
      runner->MaxZ = minZ + 5;
    }
  }
  return true;
}
