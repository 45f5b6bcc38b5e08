#include "hole/SwallowTrigger.h"

#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "hole/Swallow.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "progression/UiManager.h"

namespace sk {

void SwallowTrigger::OnTriggerEnter(Collider& other) {
  if (GameObject* member = MemberOf(other.gameObject())) Swallow(*member);
}

void SwallowTrigger::Swallow(GameObject& member) {
  // Each of a member's bones can reach the trigger in the same step; the first one swallows
  // it and the rest find it already on its way out.
  if (member.IsDestroyPending()) return;
  const Swallowed swallowed = SwallowMember(member);
  eatenEXP = swallowed.exp;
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
