#include "progression/SoundManager.h"
#include "progression/UIManger.h"
#include "stage/LevelManager.h"

#include <string>

namespace sk {

void UIManger::BossDead(int percent, int totalMoney, int gem) {
  if (Text* label = _percent.Get()) label->text = std::to_string(percent) + " %";
  if (Text* label = _totalGems.Get()) label->text = "+" + std::to_string(gem);
  gems = gem;
  if (Text* label = _totalMoney.Get()) label->text = "+" + std::to_string(totalMoney);
  trueMoney = totalMoney;
}

void UIManger::CheckLevel() {
  LevelManager* levels = LevelManager::instance.Get();
  if (!levels) return;
  for (std::int32_t stage : LevelToUnlock) {
    if (stage != levels->LevelCount) continue;
    if (GameObject* notice = NewCharPopUP.Get()) notice->SetActive(true);
    if (SoundManager* sounds = SoundManager::instance.Get()) sounds->PlaySound(9);
  }
}

}  // namespace sk
