/*
 * Takes a match from its results to the next one. BossDead fills the labels and remembers gems and
 * money, pointerMultipleMoney recomputes the multiplied amount from the pointer, and stopPointing
 * leads to Payout either directly or after a rewarded video. Payout adds the money in memory and
 * starts startFlying, which stores it, advances a finished stage and reloads the game scene after
 * a pause. The paying_ flag is checked both at the button and in Payout, so only the first payout
 * takes effect.
 */
#include "effects/AnimBtn.h"
#include "effects/PointerOnEnable.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "progression/BalanceFormat.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UIManger.h"
#include "stage/LevelManager.h"

#include <string>

namespace sk {
namespace {

constexpr int kButtonSound = 5;
constexpr int kCloseSound = 6;
constexpr int kGameScene = 1;
constexpr float kSecondsBeforeNextMatch = 2.0f;

void PlaySound(int number) {
  if (SoundManager* sounds = SoundManager::instance.Get()) sounds->PlaySound(number);
}

template <class T>
void DisableOn(const Ref<GameObject>& object) {
  if (GameObject* o = object.Get())
    if (T* component = o->GetComponent<T>()) component->SetEnabled(false);
}

// A null stage yields false, so callers treat it as a normal one.
bool BonusStage(const Level* stage) { return stage && stage->type != Level::LevelType::normal; }

}  // namespace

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

void UIManger::CloseNewPopup() {
  PlaySound(kCloseSound);
  if (GameObject* notice = NewCharPopUP.Get()) notice->SetActive(false);
}

void UIManger::pointerMultipleMoney() {
  const LevelManager* stages = LevelManager::instance.Get();
  if (!stages) return;
  std::int32_t base = trueMoney;
  std::int32_t factor = 1;
  if (!BonusStage(CurrentStage())) {
    // The flat reward for the kill is not multiplied, only the share per percent.
    const EnemyStats* boss = stages->bossStats.Get();
    base = boss ? boss->_rewardGold : 0;
    factor = stages->percent;
  }
  // Without the pointer, or past its far end, the last value stands.
  const PointerOnEnable* pointer = PointerOnEnable::instance.Get();
  // The fallback of -180 lies below the -90 limit, so a missing pointer skips the recalculation.
  const float p = pointer ? pointer->poninting : -180.0f;
  if (p >= -90.0f) {
    // Each range includes its lower bound: 32 gives 1.5, while anything just below it gives 2.
    // With _rewardGold 10, percent 80 and the pointer at 0 the result is 80 * (10 * 2) = 1600. The
    // cast drops fractions, so 4.5 becomes 4.
    const float m = p >= 32.0f ? 1.5f : p >= -30.0f ? 2.0f : p >= -70.0f ? 2.5f : 3.0f;
    multipledMoney = static_cast<std::int32_t>(static_cast<float>(factor) * (static_cast<float>(base) * m));
  }
  if (Text* label = _multipleMoney.Get()) label->text = FormatBalance(multipledMoney);
}

void UIManger::stopPointing(bool clicked) {
  if (paying_) return;
  PlaySound(kButtonSound);
  if (clicked) {
    // The amount is read when the reward runs, not when the button is pressed.
    RequestVideoReward([](UIManger& ui) { ui.Payout(ui.multipledMoney); });
    return;
  }
  Payout(trueMoney);
}

void UIManger::Payout(int amount) {
  // Two videos asked for before the first answer would otherwise pay twice.
  if (paying_) return;
  paying_ = true;
  DisableOn<PointerOnEnable>(Pointer);
  _money += amount;
  StartSequence(*this, startFlying(this));
}

Sequence UIManger::startFlying(Ref<UIManger> self) {
  UIManger* ui = self.Get();
  if (!ui) co_return;
  SettingsStore& store = SettingsOf(*ui);
  ++ui->attempt;
  StoredKeys::Attempt.Set(store, ui->attempt);
  StoredKeys::Money.Set(store, ui->_money);
  // Gems and the next stage are granted only at 100 percent or on a bonus stage. Otherwise the
  // attempt and the money are still stored, but the stage and its progress stay.
  if (LevelManager* stages = LevelManager::instance.Get(); stages && (stages->percent == 100 || BonusStage(CurrentStage()))) {
    StoredKeys::DeleteStageProgress(store);
    ui->UpdateGems(ui->gems);
    ++stages->LevelCount;
    StoredKeys::Level.Set(store, stages->LevelCount);
  }
  if (const GameObject* coins = ui->FlyingCoin.Get()) {
    const Transform* from = ui->ic_WinGold.Get();
    GameObject* parent = ui->NotiParent.Get();
    ui->world().Instantiate(*coins, from ? from->position() : Vector3::Zero(), Quaternion::Identity(),
                            parent ? &parent->transform() : nullptr);
  }
  DisableOn<Button>(ui->noTks);
  DisableOn<AnimBtn>(ui->btnMulti);

  // The object may be gone after the wait, so the handle is resolved again instead of reusing ui.
  co_await WaitSeconds(kSecondsBeforeNextMatch);
  if (UIManger* still = self.Get()) still->world().Service<SceneManager>().LoadScene(kGameScene);
}

void UIManger::RestartBtn() {
  PlaySound(kButtonSound);
  world().Service<SceneManager>().LoadSceneAsync(kGameScene);
}

}  // namespace sk
