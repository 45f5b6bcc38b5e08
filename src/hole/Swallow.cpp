/*
 * Finds the crowd member behind a touched part and takes members or bonus pieces out of the world,
 * returning their experience for the caller to pay. MemberOf comes first, then SwallowMember on
 * its result. Progress is added here directly, experience is not.
 */
#include "hole/Swallow.h"

#include "crowd/MemberStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {

GameObject* MemberOf(GameObject& part) {
  if (part.CompareTag("Player")) return &part;
  if (!part.CompareTag("NPC")) return nullptr;
  Transform* parent = part.transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

Swallowed SwallowMember(GameObject& member) {
  Swallowed swallowed;
  const MemberStats* stats = member.GetComponent<MemberStats>();
  swallowed.exp = stats ? stats->exp : 0.0f;
  if (UiManager* ui = UiManager::instance.Get()) ui->eatenProcessBar += static_cast<float>(stats ? stats->dmg : 0);
  const TemplateRegistry* registry = TemplateRegistry::instance.Get();
  if (!registry) return swallowed;
  // The loop does not stop at a match: two templates of the same name give two _eatenNPC entries,
  // two sounds and a remembered count of 2.
  for (const Ref<GameObject>& prefab : registry->NPC) {
    const GameObject* templateObject = prefab.Get();
    if (!templateObject || templateObject->name() != member.name()) continue;
    if (GameManager* game = GameManager::instance.Get()) game->_eatenNPC.push_back(prefab);
    SoundManager::Play(SoundEffect::Swallow);
    member.world().Destroy(member);
    ++swallowed.remembered;
  }
  return swallowed;
}

float SwallowPiece(GameObject& piece) {
  SoundManager::Play(SoundEffect::Swallow);
  const MemberStats* stats = piece.GetComponent<MemberStats>();
  // The stats pointer is still read after this call, which works because destruction is deferred
  // to the end of the frame.
  piece.world().Destroy(piece);
  return stats ? stats->exp : 0.0f;
}

}  // namespace sk
