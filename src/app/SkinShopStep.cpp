/*
 * Builds a start-screen step that buys a skin by tapping through the shop as a player would. The
 * card is chosen from the stored values before anything is opened; after that each call makes at
 * most one tap and returns Busy, which leaves the pilot a frame to lift it. A tap that fails leads
 * to closing the shop or ending the step, so the match is not held up.
 */
#include "app/SkinShopStep.h"

#include <ostream>

#include "cosmetics/Shop.h"
#include "cosmetics/SkinCard.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace sk::app {

namespace {

constexpr float kPauseBetweenTaps = 0.4f;

bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeInHierarchy();
}

// What the card will find at its start; a card on a tab never shown has not started yet.
bool Owned(const SkinCard& card, const SettingsStore& store) {
  // Either record is enough: a stored 1 for owned, or as many watched ads as the card's price.
  return StoredKeys::SkinOwned(card.idskins, card.type).Get(store) == 1 ||
         StoredKeys::SkinWatchedAds(card.idskins, card.type).Get(store) >= card.Price;
}

// The cheapest locked PRO card of the shop's PRO tab that `gems` pay for (the first on a tie).
SkinCard* CheapestAffordable(const UiManager& ui, const SettingsStore& store) {
  const GameObject* tab = ui.proShop.Get();
  if (!tab) return nullptr;
  SkinCard* cheapest = nullptr;
  for (const Transform* child : tab->transform().children()) {
    SkinCard* card = child->gameObject().GetComponent<SkinCard>();
    if (!card || card->type != SkinFamily::Pro || card->Price > ui._gems || Owned(*card, store)) continue;
    // The strict comparison keeps the earlier card on a tie: with 54 gems and prices 80, 50 and
    // 50, the first card at 50 is taken.
    if (!cheapest || card->Price < cheapest->Price) cheapest = card;
  }
  return cheapest;
}

}  // namespace

// Phase, card and price live inside the returned closure, so every call to this function gives a
// step that begins at Choose.
BeforeMatchStep BuyTheCheapestProSkin() {
  enum class Phase { Choose, Open, ProTab, Buy, Wear, Close };
  return [phase = Phase::Choose, card = Ref<SkinCard>(), price = 0](PilotHands& hands) mutable {
    const UiManager* ui = UiManager::instance.Get();
    if (!ui) return StepProgress::Done;
    // Only its address is used, as the name Waited keeps its count under; the value is never read.
    static constexpr char kShop = 0;
    // Choose runs at once, so a player with nothing to buy loses no time. Each later phase waits
    // its own 0.4 s, because LookAway below restarts the count.
    if (phase != Phase::Choose && !hands.Waited(&kShop, kPauseBetweenTaps)) return StepProgress::Busy;
    hands.LookAway();
    switch (phase) {
      case Phase::Choose:
        card = CheapestAffordable(*ui, hands.world().Service<Settings>().store());
        if (!card) return StepProgress::Done;
        // Kept for the report, which is written after the purchase.
        price = card->Price;
        phase = Phase::Open;
        return StepProgress::Busy;
      case Phase::Open:
        // A shop that is already open is not tapped, since the same button would close it.
        if (!Shown(ui->SHOP) && !hands.Tap("OpenShop")) return StepProgress::Done;
        phase = Phase::ProTab;
        return StepProgress::Busy;
      case Phase::ProTab:
        if (!Shown(ui->proShop)) hands.Tap("ChangeTabShop");
        phase = Phase::Buy;
        return StepProgress::Busy;
      case Phase::Buy:
        // The card is looked up again here because it may have gone since it was chosen. If the
        // tap does not land, Wear is skipped.
        phase = hands.TapOn(card ? &card->gameObject() : nullptr) ? Phase::Wear : Phase::Close;
        return StepProgress::Busy;
      case Phase::Wear: {
        SkinCard* bought = card.Get();
        // Unlocked shows that the purchase went through; only then does a second tap put the skin
        // on and the report get written.
        if (bought && bought->Unlocked && hands.TapOn(&bought->gameObject())) {
          if (std::ostream* out = hands.report()) {
            const Shop* shop = Shop::instance.Get();
            const bool listed = shop && shop->dataSkins.Has({bought->idskins, SkinFamily::Pro});
            *out << "shop: bought PRO skin " << bought->idskins << " ("
                 << (listed ? shop->dataSkins.pro[bought->idskins].Skin : "?") << ") for " << price << " gems, "
                 << ui->_gems << " left; wearing it\n";
          }
        }
        phase = Phase::Close;
        return StepProgress::Busy;
      }
      case Phase::Close:
        // Stays in this phase after the tap, so a later call sees the shop gone and ends the step,
        // or taps again if it is still up.
        if (Shown(ui->SHOP) && hands.Tap("OpenShop")) return StepProgress::Busy;
        return StepProgress::Done;
    }
    return StepProgress::Done;
  };
}

}  // namespace sk::app
