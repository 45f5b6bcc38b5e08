/*
 * Restores the stored skin at scene start and announces it on the event bus. The bus keeps no past
 * posts, so a listener must be registered before Start to receive this one.
 */
#include "cosmetics/Shop.h"

#include <string>

#include "cosmetics/EventDispatcher.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"

namespace sk {

void Shop::Awake() { instance = this; }

void Shop::Start() {
  const SettingsStore& store = SettingsOf(*this);
  const SkinChoice stored{StoredKeys::SkinID.Get(store), static_cast<SkinFamily>(StoredKeys::SkinType.Get(store))};
  SkinChoice choice = stored;
  if (!dataSkins.Has(stored)) {
    Log::Error("Shop: the stored skin " + std::to_string(stored.id) + " of family " +
               std::string(StoredKeys::SkinFamilyName(static_cast<std::int32_t>(stored.family))) +
               " is not in the catalogue; the hole wears the plain look");
    // Only the choice in memory falls back; the stored keys stay as they are.
    choice = SkinChoice{};
  }
  // Set before the post, so a listener that reads the shop during it sees the new selection.
  selectedType = choice.family;
  selectedSkin = choice.id;
  ChooseSkin(selectedSkin, selectedType);
}

void Shop::ChooseSkin(std::int32_t num, SkinFamily type) {
  EventDispatcherExtension::PostEvent(*this, EventId::OnChangeSkin, SkinChoice{num, type});
}

void Shop::Reflect(Reflector<Shop>& r) {
  r.Field("dataSkins", &Shop::dataSkins)
      .Field("selectedSkin", &Shop::selectedSkin)
      .Field("selectedType", &Shop::selectedType);
}

}  // namespace sk
