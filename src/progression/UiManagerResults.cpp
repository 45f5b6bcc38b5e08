#include <algorithm>
#include <cstdint>
#include <string>

#include "effects/MultiplierPointer.h"
#include "effects/SquashButton.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "progression/BalanceFormat.h"
#include "progression/Saturating.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/CurrentStage.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

constexpr int kGameScene = 1;
constexpr float kSecondsBeforeNextMatch = 2.0f;

template <class T>
void DisableOn(const Ref<GameObject>& object) {
  if (GameObject* o = object.Get())
    if (T* component = o->GetComponent<T>()) component->SetEnabled(false);
}

}  // namespace

UiManager::MultipliedShare UiManager::ShareOfTheResult() const {
  // A bonus stage multiplies its whole money; a normal stage only the share per percent, so the
  // flat reward for the kill is what the plain button pays beyond that share.
  if (IsBonusStage()) return {trueMoney, 1, 0};
  const LevelManager* stages = LevelManager::instance.Get();
  const BossStats* boss = stages ? stages->bossStats.Get() : nullptr;
  const std::int32_t perPercent = boss ? boss->_rewardGold : 0;
  const std::int32_t percent = stages ? stages->percent : 0;
  const std::int64_t share = static_cast<std::int64_t>(perPercent) * percent;
  return {perPercent, percent, std::max(0, Saturated(static_cast<std::int64_t>(trueMoney) - share))};
}

void UiManager::BossDead(int percent, int totalMoney, int gem) {
  if (Text* label = _percent.Get()) label->text = std::to_string(percent) + " %";
  if (Text* label = _totalGems.Get()) label->text = "+" + std::to_string(gem);
  gems = gem;
  if (Text* label = _totalMoney.Get()) label->text = "+" + std::to_string(totalMoney);
  trueMoney = totalMoney;
  // Until the pointer is read the video offers what declining pays; with nothing to multiply
  // there is no video to offer.
  multipliedMoney = totalMoney;
  const MultipliedShare share = ShareOfTheResult();
  if (GameObject* offer = btnMulti.Get()) offer->SetActive(static_cast<std::int64_t>(share.base) * share.factor > 0);
}

void UiManager::CheckLevel() {
  LevelManager* levels = LevelManager::instance.Get();
  if (!levels) return;
  for (std::int32_t stage : LevelToUnlock) {
    if (stage != levels->LevelCount) continue;
    if (GameObject* notice = NewCharPopUP.Get()) notice->SetActive(true);
    SoundManager::Play(SoundEffect::NewCharacter);
  }
}

void UiManager::CloseNewPopup() {
  SoundManager::Play(SoundEffect::Close);
  if (GameObject* notice = NewCharPopUP.Get()) notice->SetActive(false);
}

void UiManager::pointerMultipleMoney() {
  if (!LevelManager::instance) return;
  const MultipliedShare share = ShareOfTheResult();
  // Without the pointer, or past its far end, the last value stands.
  const MultiplierPointer* pointer = MultiplierPointer::instance.Get();
  const float p = pointer ? pointer->angle : -180.0f;
  if (p >= -90.0f) {
    const float m = p >= 32.0f ? 1.5f : p >= -30.0f ? 2.0f : p >= -70.0f ? 2.5f : 3.0f;
    const float multiplied = static_cast<float>(share.factor) * (static_cast<float>(share.base) * m);
    // Watching never pays less than declining, also where the float product rounds down.
    const std::int64_t total = share.flat + static_cast<std::int64_t>(std::clamp(multiplied, 0.0f, 4.0e9f));
    multipliedMoney = std::max(Saturated(total), trueMoney);
  }
  if (Text* label = _multipleMoney.Get()) label->text = FormatBalance(multipliedMoney);
}

void UiManager::stopPointing(bool clicked) {
  if (paying_) return;
  SoundManager::Play(SoundEffect::Button);
  if (clicked) {
    RequestVideoReward([](UiManager& ui) { ui.Payout(ui.multipliedMoney); });
    return;
  }
  Payout(trueMoney);
}

void UiManager::Payout(int amount) {
  // Two videos asked for before the first answer would otherwise pay twice.
  if (paying_) return;
  paying_ = true;
  DisableOn<MultiplierPointer>(Pointer);
  _money = SaturatingAdd(_money, amount);
  StartSequence(*this, startFlying(this));
}

Sequence UiManager::startFlying(Ref<UiManager> self) {
  UiManager* ui = self.Get();
  if (!ui) co_return;
  SettingsStore& store = SettingsOf(*ui);
  // One change: a stop half-way would pay the match again on the replay, or keep the upgrades of
  // a stage it never advanced from.
  SettingsStore::Batch results = store.BeginBatch();
  ui->attempt = SaturatingAdd(ui->attempt, 1);
  StoredKeys::Attempt.Set(store, ui->attempt);
  StoredKeys::Money.Set(store, ui->_money);
  if (LevelManager* stages = LevelManager::instance.Get(); stages && (stages->percent == 100 || IsBonusStage())) {
    StoredKeys::DeleteStageProgress(store);
    ui->UpdateGems(ui->gems);
    ++stages->LevelCount;
    StoredKeys::Level.Set(store, stages->LevelCount);
  }
  results.Commit();  // logs when it fails; the next match then starts from the store as it was
  if (const GameObject* coins = ui->FlyingCoin.Get()) {
    const Transform* from = ui->ic_WinGold.Get();
    GameObject* parent = ui->NotiParent.Get();
    ui->world().Instantiate(*coins, from ? from->position() : Vector3::Zero(), Quaternion::Identity(),
                            parent ? &parent->transform() : nullptr);
  }
  DisableOn<Button>(ui->noTks);
  DisableOn<SquashButton>(ui->btnMulti);

  co_await WaitSeconds(kSecondsBeforeNextMatch);
  if (UiManager* still = self.Get()) still->world().Service<SceneManager>().LoadScene(kGameScene);
}

void UiManager::RestartBtn() {
  SoundManager::Play(SoundEffect::Button);
  world().Service<SceneManager>().LoadSceneAsync(kGameScene);
}

}  // namespace sk
