/*
 * Copies notice templates from the registry under an anchor object, writes their text, and pays
 * bonus experience alongside such a notice. PayBonusExperience formats the amount with
 * PlainDecimal, shows it through SpawnHoleNotice and adds to HoleStats::currentExp, which
 * HoleStats::Update later compares with the level's threshold. The payout does not depend on the
 * notice: a missing template or anchor costs only the display.
 */
#include "hole/HoleNotice.h"

#include <charconv>

#include "hole/HoleStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "progression/UiManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {

GameObject* SpawnNotice(Component& from, std::size_t index, GameObject* anchor, const char* anchorField,
                        const std::string& text) {
  const TemplateRegistry* registry = TemplateRegistry::instance.Get();
  const GameObject* notice = registry && registry->UiNoti.size() > index ? registry->UiNoti[index].Get() : nullptr;
  if (!notice || !anchor) {
    // When both are missing, the log names only the template.
    Log::Error("no notice shown: " + (!notice ? "PrefabsCollector.UiNoti has no entry " + std::to_string(index)
                                              : std::string(anchorField) + " is not set"));
    return nullptr;
  }
  GameObject& copy = from.world().Instantiate(*notice, &anchor->transform());
  if (Text* label = copy.GetComponentInChildren<Text>(true)) label->text = text;
  return &copy;
}

GameObject* SpawnHoleNotice(Component& from, std::size_t index, const std::string& text) {
  const UiManager* ui = UiManager::instance.Get();
  return SpawnNotice(from, index, ui ? ui->_holeNoti.Get() : nullptr, "UIManger._holeNoti", text);
}

std::string PlainDecimal(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

void PayBonusExperience(Component& from, float eatenEXP) {
  const UiManager* ui = UiManager::instance.Get();
  const float power = ui ? ui->_upgradePower : 1.0f;
  const float skinPower = ui ? ui->skinBuffPower : 0.0f;
  SpawnHoleNotice(from, kExperienceNotice, "+" + PlainDecimal(eatenEXP * power) + "<sprite=\"ic_power\" index=0>");
  // With eatenEXP 10, power 1.5 and skin power 0.5 the notice reads +15 while the hole gains 20.
  // Without a UiManager both amounts are 10.
  if (HoleStats* hole = HoleStats::instance.Get()) hole->currentExp += eatenEXP * (power + skinPower);
}

}  // namespace sk
