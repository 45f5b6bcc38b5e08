/*
 * Gathers the skin cards and Shops under the scene's roots, then tests each card's index and
 * family against the catalogue of the single Shop. A scene without cards passes at once, whether
 * or not it has a Shop. Failures are reported through the ContentCheck, and the returned flag sums
 * them up.
 */
#include "cosmetics/ShopSceneCheck.h"

#include <string>

#include "cosmetics/Shop.h"
#include "cosmetics/SkinCard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "progression/StoredKeys.h"

namespace sk {

namespace {

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  // Each ancestor's name goes in front, so a Card under Panel under Canvas reads
  // "Canvas/Panel/Card" and cards that share a name can be told apart.
  for (const Transform* up = object.transform().parent(); up; up = up->parent())
    path = up->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

bool CheckSkinShop(const std::vector<GameObject*>& roots, ContentCheck& check) {
  std::vector<SkinCard*> cards;
  std::vector<Shop*> shops;
  for (const GameObject* root : roots) {
    for (SkinCard* card : root->GetComponentsInChildren<SkinCard>(true)) cards.push_back(card);
    for (Shop* shop : root->GetComponentsInChildren<Shop>(true)) shops.push_back(shop);
  }
  if (cards.empty()) return true;
  if (!check.Expect(shops.size() == 1, "",
                    "one Shop in a scene with skin cards, found " + std::to_string(shops.size())))
    return false;
  const SkinCatalogue& catalogue = shops.front()->dataSkins;
  bool ok = true;
  for (const SkinCard* card : cards) {
    // Expect stands to the left of `&& ok`, so it still runs for the cards after a failed one.
    ok = check.Expect(catalogue.Has({card->idskins, card->type}), "",
                      "the card '" + PathOf(card->gameObject()) + "' to name a skin of the catalogue (" +
                          std::to_string(catalogue.pro.size()) + " pro, " + std::to_string(catalogue.hacker.size()) +
                          " hacker); its idskins and typeSkin name " + std::to_string(card->idskins) + " of " +
                          std::string(StoredKeys::SkinFamilyName(static_cast<std::int32_t>(card->type)))) &&
         ok;
  }
  return ok;
}

}  // namespace sk
