#include "progression/NewCharacterNotice.h"

#include <string>

#include "crowd/CrowdMember.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/SceneAction.h"
#include "platform/ui/Text.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {

void NewCharacterNotice::Reflect(Reflector<NewCharacterNotice>& r) {
  r.Field("CharHolder", &NewCharacterNotice::CharHolder)
      .Field("btn", &NewCharacterNotice::btn)
      .Field("NameTxt", &NewCharacterNotice::NameTxt)
      .Method("Close", &NewCharacterNotice::Close);
}

void NewCharacterNotice::Start() {
  if (Button* button = btn.Get()) button->onClick.push_back({SceneActionTarget(gameObject()), "Close", 0});
}

void NewCharacterNotice::Close() { gameObject().SetActive(false); }

int NewCharacterNotice::CompleteRightLevel() const {
  const UiManager* ui = UiManager::instance.Get();
  const LevelManager* levels = LevelManager::instance.Get();
  if (!ui || !levels) return 0;
  for (std::size_t i = 0; i < ui->LevelToUnlock.size(); ++i)
    if (ui->LevelToUnlock[i] == levels->LevelCount) return static_cast<int>(i);
  return 0;
}

void NewCharacterNotice::OnEnable() {
  const TemplateRegistry* templates = TemplateRegistry::instance.Get();
  const std::size_t index = static_cast<std::size_t>(CompleteRightLevel()) + 1;
  const GameObject* character = templates && index < templates->NPC.size() ? templates->NPC[index].Get() : nullptr;
  if (!character) {
    Log::Error("SpawnNewCharNoti: no crowd template " + std::to_string(index) + " in PrefabsCollector.NPC to show");
    return;
  }
  // Built under a hidden holder and shown once it only dances: an enabled crowd member would draw
  // its first facing from the game's random stream, and the seeded course would depend on the
  // notice.
  GameObject* holder = CharHolder ? &CharHolder->gameObject() : nullptr;
  const bool holderShown = holder && holder->activeSelf();
  if (holderShown) holder->SetActive(false);
  GameObject& copy = world().Instantiate(*character, CharHolder.Get());
  Transform& t = copy.transform();
  t.SetLocalPosition(Vector3::Zero());
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale({kCopyScale, kCopyScale, kCopyScale});
  if (Text* label = NameTxt.Get()) label->text = character->name() + " UNLOCKED";
  MakeStill(copy);
  if (holderShown) holder->SetActive(true);
  if (Animator* animator = copy.GetComponent<Animator>()) animator->Play(kDanceState);
}

void NewCharacterNotice::MakeStill(GameObject& copy) {
  if (CrowdMember* member = copy.GetComponent<CrowdMember>()) member->SetEnabled(false);
  if (Rigidbody* body = copy.GetComponent<Rigidbody>()) body->SetIsKinematic(true);
  // The notice stands at the canvas's origin in the world, inside the map: its solid would be an
  // invisible post there for the crowd and the hole.
  for (Collider* collider : copy.GetComponentsInChildren<Collider>(true)) collider->SetEnabled(false);
}

}  // namespace sk
