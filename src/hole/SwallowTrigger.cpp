#include "hole/SwallowTrigger.h"

#include "crowd/MemberStats.h"
#include "hole/HoleModifier.h"
#include "hole/HoleStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/PrefabsCollector.h"

namespace sk {

void SwallowTrigger::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("NPC")) {
    if (Transform* parent = other.transform().parent()) Swallow(parent->gameObject());
  } else if (other.CompareTag("Player")) {
    Swallow(other.gameObject());
  }
}

void SwallowTrigger::Swallow(GameObject& member) {
  // Each of a member's bones can reach the trigger in the same step; the first one swallows
  // it and the rest find it already on its way out.
  if (member.IsDestroyPending()) return;
  const MemberStats* stats = member.GetComponent<MemberStats>();
  eatenEXP = stats ? stats->exp : 0.0f;
  if (UiManager* ui = UiManager::instance.Get()) ui->eatenProcessBar += static_cast<float>(stats ? stats->dmg : 0);
  if (PrefabsCollector* registry = PrefabsCollector::instance.Get()) {
    for (const Ref<GameObject>& prefab : registry->NPC) {
      const GameObject* templateObject = prefab.Get();
      if (!templateObject || templateObject->name() != member.name()) continue;
      if (GameManager* game = GameManager::instance.Get()) game->_eatenNPC.push_back(prefab);
      if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySound(4);
      world().Destroy(member);
      ++swallowed_;
    }
  }
  PayExperience();
}

void SwallowTrigger::PayExperience() {
  HoleStats* hole = HoleStats::instance.Get();
  if (!hole) return;
  const UiManager* ui = UiManager::instance.Get();
  hole->currentExp += eatenEXP * (ui ? ui->_upgradePower : 1.0f);
}

void SwallowTrigger::Reflect(Reflector<SwallowTrigger>& r) { r.Field("holeScripts", &SwallowTrigger::holeScripts); }

}  // namespace sk
