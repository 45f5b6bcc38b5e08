/*
 * Watches the height of a crowd member or ragdoll part and counts the member once it has dropped
 * to kSwallowDepth. Update resolves the member from the tag, Count books progress and the release
 * list and sets eatenEXP, and Caculating then pays that amount, so Count has to run first.
 * FixedUpdate adds the extra pull on freeze stages, using the body that Start looked up.
 */
#include "hole/YOUDEAD.h"

#include "crowd/MemberStats.h"
#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "hole/PullDown.h"
#include "hole/SwallowDepth.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progression/SoundManager.h"
#include "progression/UIManger.h"
#include "stage/GameManager.h"
#include "stage/PrefabsCollector.h"

namespace sk {

// Replaces whatever body content assigned to rb with the one on this object.
void YOUDEAD::Start() { rb = gameObject().GetComponent<Rigidbody>(); }

void YOUDEAD::FixedUpdate() {
  if (HoleStats::StageKind(*this) != Level::LevelType::freeze) return;
  PullDown(rb.Get(), gravity);
}

void YOUDEAD::Update() {
  if (transform().position().y > kSwallowDepth) return;
  const GameManager* game = GameManager::instance.Get();
  // Tested before any counting, so a fall during the boss stage yields neither experience nor
  // progress.
  if (game && game->BOSS) {
    transform().SetPosition({1.0f, 1.0f, 1.0f});
    return;
  }
  GameObject* member = nullptr;
  if (CompareTag("NPC")) {
    if (Transform* parent = transform().parent()) member = &parent->gameObject();
  } else if (CompareTag("Player")) {
    member = &gameObject();
  }
  // A member already counted this frame (by another of its parts or the swallow trigger) goes
  // at the end of the frame; counting it again would pay twice.
  if (member && member->IsDestroyPending()) return;
  if (member) Count(*member);
  Caculating();
}

// Missing stats count as zero experience and zero progress, but the template search still runs.
// Each template with the member's name is queued in _eatenNPC.
void YOUDEAD::Count(GameObject& member) {
  const MemberStats* stats = member.GetComponent<MemberStats>();
  eatenEXP = stats ? stats->exp : 0.0f;
  if (UIManger* ui = UIManger::instance.Get()) ui->eatenProcessBar += static_cast<float>(stats ? stats->dmg : 0);
  const PrefabsCollector* registry = PrefabsCollector::instance.Get();
  if (!registry) return;
  for (const Ref<GameObject>& prefab : registry->NPC) {
    const GameObject* templateObject = prefab.Get();
    if (!templateObject || templateObject->name() != member.name()) continue;
    if (GameManager* game = GameManager::instance.Get()) game->_eatenNPC.push_back(prefab);
    if (SoundManager* sounds = SoundManager::instance.Get()) sounds->PlaySound(4);
    world().Destroy(member);
  }
}

void YOUDEAD::Caculating() { PayBonusExperience(*this, eatenEXP); }

void YOUDEAD::Reflect(Reflector<YOUDEAD>& r) {
  r.Field("eatenEXP", &YOUDEAD::eatenEXP).Field("gravity", &YOUDEAD::gravity).Field("rb", &YOUDEAD::rb);
}

}  // namespace sk
