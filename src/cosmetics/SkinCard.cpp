/*
 * Carries a shop card from its stored state through clicks to an unlocked, chosen skin. Start
 * loads ownership and the video count, and Update redraws the children from the card's fields and
 * the Shop's selection. A click on an unlocked card selects it; on a locked one it goes to Buy or
 * RequestVideo. Both lead back to Unlocked: Buy sets it at once, while a video is counted later,
 * through the ad callback and a short sequence.
 */
#include "cosmetics/SkinCard.h"

#include <string>
#include <utility>

#include "cosmetics/Shop.h"
#include "hole/HoleNotice.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "services/Sdk.h"

namespace sk {
namespace {

constexpr int kSelectionMarker = 0;
constexpr int kLockPanel = 2;

GameObject* Child(const Component& card, int index) {
  Transform* child = card.transform().childCount() > index ? card.transform().GetChild(index) : nullptr;
  return child ? &child->gameObject() : nullptr;
}

void Show(GameObject* object, bool shown) {
  // Called on every update, so SetActive runs only when the state really differs.
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void SkinCard::Start() {
  btn = gameObject().GetComponent<Button>();
  if (GameObject* lock = Child(*this, kLockPanel); lock && lock->transform().childCount() > 0)
    txtPrice = lock->transform().GetChild(0)->gameObject().GetComponent<Text>();
  const SettingsStore& store = SettingsOf(*this);
  Unlocked = StoredKeys::SkinOwned(idskins, type).Get(store) == 1;
  watchedAds = StoredKeys::SkinWatchedAds(idskins, type).Get(store);
  // The unlock by videos is worked out from the count on each start. A card with Price 0 opens
  // here without any.
  if (watchedAds >= Price) Unlocked = true;
  if (type == SkinFamily::Plain) Unlocked = true;
  if (Button* button = btn.Get())
    button->AddListener([self = Ref<SkinCard>(this)] {
      if (SkinCard* card = self.Get()) card->OnClickBtn();
    });
  else
    Log::Error("ChooseSkins '" + name() + "': no Button on the card; it cannot be clicked");
}

void SkinCard::Update() {
  const Shop* shop = Shop::instance.Get();
  // Indexes repeat across families, so both index and family have to match.
  Selected = shop && shop->selectedSkin == idskins && shop->selectedType == type;
  Show(Child(*this, kSelectionMarker), Selected);
  Show(Child(*this, kLockPanel), !Unlocked);
  if (Text* label = txtPrice.Get())
    label->text =
        type == SkinFamily::Pro ? std::to_string(Price) : std::to_string(watchedAds) + "/" + std::to_string(Price);
}

void SkinCard::OnClickBtn() {
  if (Unlocked) {
    Shop* shop = Shop::instance.Get();
    if (!shop) {
      Log::Error("ChooseSkins '" + name() + "': no Shop in the scene; the skin cannot be chosen");
      return;
    }
    // A click on the card already chosen ends here, so ChooseSkin is not called again for it.
    if (shop->selectedSkin == idskins && shop->selectedType == type) return;
    shop->selectedType = type;
    shop->selectedSkin = idskins;
    shop->ChooseSkin(idskins, type);
    return;
  }
  if (type == SkinFamily::Pro)
    Buy();
  else
    RequestVideo();
}

void SkinCard::Buy() {
  UiManager* ui = UiManager::instance.Get();
  if (!ui) {
    Log::Error("ChooseSkins '" + name() + "': no UIManger holds the gems; nothing is bought");
    return;
  }
  // Having exactly Price gems is enough to buy.
  if (ui->_gems < Price) {
    SpawnNotice(*this, kMessageNotice, ui->NotiParent.Get(), "UIManger.NotiParent", kGemsShortNotice);
    return;
  }
  // The gems and the purchase go to the store together: never one without the other.
  SettingsStore& store = SettingsOf(*this);
  SettingsStore::Batch purchase = store.BeginBatch();
  ui->UpdateGems(-Price);
  StoredKeys::SkinOwned(idskins, type).Set(store, 1);
  purchase.Commit();
  Unlocked = true;
}

void SkinCard::RequestVideo() {
  // The answer may come after a scene load: hold the card by handle only.
  Vx::Sdk::showVideo([self = Ref<SkinCard>(this)](Vx::AdState state) {
    // Any state other than SUCC leaves the count as it was.
    if (state != Vx::AdState::SUCC) return;
    if (SkinCard* card = self.Get()) StartSequence(*card, ShowVideoCbk(self, [](SkinCard& c) { c.CountVideo(); }));
  });
}

void SkinCard::CountVideo() {
  ++watchedAds;
  // Only the count is stored, not the unlock: Start compares it with Price again.
  StoredKeys::SkinWatchedAds(idskins, type).Set(SettingsOf(*this), watchedAds);
  if (watchedAds >= Price) Unlocked = true;
}

// The handle and the action are taken by value because the coroutine outlives the call that
// started it. The handle is resolved only after the wait, when the card may be gone.
Sequence SkinCard::ShowVideoCbk(Ref<SkinCard> self, std::function<void(SkinCard&)> action) {
  co_await WaitSeconds(0.1f);
  if (SkinCard* card = self.Get(); card && action) action(*card);
}

void SkinCard::Reflect(Reflector<SkinCard>& r) {
  r.Field("idskins", &SkinCard::idskins)
      .Field("typeSkin", &SkinCard::type)  // "type" names the component in content
      .Field("Price", &SkinCard::Price)
      .Field("watchedAds", &SkinCard::watchedAds)
      .Field("Unlocked", &SkinCard::Unlocked)
      .Field("btn", &SkinCard::btn)
      .Field("Selected", &SkinCard::Selected)
      .Field("txtPrice", &SkinCard::txtPrice)
      .Method("OnClickBtn", &SkinCard::OnClickBtn);
}

bool SkinCard::CheckContent(ContentCheck& check) const {
  bool ok = check.Count(idskins, 0, StoredKeys::kCounterMax, "idskins", "a skin's index in its family's list");
  return check.Count(Price, 0, StoredKeys::kCounterMax, "Price", "gems or videos") && ok;
}

}  // namespace sk
