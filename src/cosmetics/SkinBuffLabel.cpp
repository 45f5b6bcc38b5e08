/*
 * Builds one line of text from a skin's non-zero buffs and writes it into the Text on the same
 * object. This happens once, at Start, so a later change to the card or the catalogue does not
 * reach the label.
 */
#include "cosmetics/SkinBuffLabel.h"

#include <cmath>

#include "cosmetics/Shop.h"
#include "cosmetics/SkinCard.h"
#include "hole/HoleNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace sk {

namespace {

// A zero value adds nothing, not even a separator. The plus sign is written only for positive
// values.
void Add(std::string& line, float value, const char* what, const char* unit) {
  if (value == 0.0f) return;
  if (!line.empty()) line += " ";
  line += std::string(what) + (value > 0.0f ? "+" : "") + PlainDecimal(value) + unit;
}

}  // namespace

std::string DescribeBuffs(const SkinCatalogue& catalogue, SkinChoice skin) {
  // Has also bounds the index by the hacker list, which the next lookup relies on for each family.
  if (!catalogue.Has(skin)) return "";
  const HackerSkin& buffs = catalogue.hacker[static_cast<std::size_t>(skin.id)];
  const bool hacker = skin.family == SkinFamily::Hacker;
  std::string line;
  if (hacker) Add(line, buffs.buffSize, "大小", "%");
  Add(line, buffs.buffSpeed, "速度", "%");
  Add(line, buffs.buffPower, "力量", "%");
  Add(line, buffs.buffTimer, "时间", "s");
  if (hacker && buffs.buffMagnet != 0.0f) line += line.empty() ? "磁铁" : " 磁铁";
  // The line is still empty when no buff that counts for this family is set.
  return line.empty() ? "仅外观" : line;
}

void SkinBuffLabel::Start() {
  const SkinCard* card = gameObject().GetComponentInParent<SkinCard>();
  const Shop* shop = Shop::instance.Get();
  Text* label = gameObject().GetComponent<Text>();
  if (!card || !shop || !label) {
    Log::Error("SkinBuffs '" + name() + "': needs a Text, a ChooseSkins card above it and a Shop in the scene");
    return;
  }
  label->text = DescribeBuffs(shop->dataSkins, {card->idskins, card->type});
}

}  // namespace sk
