#pragma once

// The HUD scene plus the skin shop: a catalogue of three PRO and three HACKER skins, the message
// notice template, a listener recording every OnChangeSkin, and cards made on demand with the
// layout the cards rely on (0 selection marker, 1 icon, 2 lock panel holding the price label).

#include <any>
#include <string>
#include <vector>

#include "../progression/HudFixture.h"
#include "cosmetics/EventDispatcher.h"
#include "cosmetics/Shop.h"
#include "cosmetics/SkinCard.h"
#include "hole/HoleNotice.h"
#include "stage/TemplateRegistry.h"

namespace sk::test {

// What the skin applier would hear.
class ChoiceRecorder : public Behaviour {
 public:
  std::vector<SkinChoice> posts;
  void OnEnable() override {
    EventDispatcher::Instance(world()).RegisterListener(EventId::OnChangeSkin,
                                                        EventCallback::Of<&ChoiceRecorder::Heard>(*this));
  }
  void Heard(const std::any& param) { posts.push_back(std::any_cast<SkinChoice>(param)); }
};

class ShopFixture : public HudFixture {
 protected:
  void Load() {
    HudFixture::Load();
    GameObject& registryObject = world().CreateGameObject("PrefabsCollector");
    TemplateRegistry& registry = registryObject.AddComponent<TemplateRegistry>();
    TemplateRegistry::instance = registry;
    GameObject& message = world().CreateTemplate("MessageNotice");
    world().CreateGameObject("Text", &message.transform()).AddComponent<Text>();
    registry.UiNoti = {world().CreateTemplate("TimeNotice"), world().CreateTemplate("GrowNotice"),
                       world().CreateTemplate("ExpNotice"), message};
    heard = &world().CreateGameObject("SkinApplier").AddComponent<ChoiceRecorder>();
    GameObject& shopObject = world().CreateGameObject("Shop");
    shop = &shopObject.AddComponent<Shop>();
    for (int i = 0; i < 3; ++i) {
      shop->dataSkins.pro.push_back({SkinFamily::Pro, "icon", "pro" + std::to_string(i)});
      shop->dataSkins.hacker.push_back({SkinFamily::Hacker, "icon", "hacker" + std::to_string(i)});
    }
  }

  struct CardParts {
    SkinCard* card = nullptr;
    Button* button = nullptr;
    GameObject* marker = nullptr;
    GameObject* lock = nullptr;
    Text* price = nullptr;
  };

  // A card on the canvas; it reads the store at its start, before the next frame.
  CardParts Card(SkinFamily family, int idskins, int price) {
    GameObject& object = world().CreateGameObject("Card", &ui->transform());
    CardParts parts;
    parts.button = &object.AddComponent<Button>();
    parts.marker = &world().CreateGameObject("Selected", &object.transform());
    parts.marker->SetActive(false);
    world().CreateGameObject("Icon", &object.transform());
    parts.lock = &world().CreateGameObject("Lock", &object.transform());
    parts.price = &world().CreateGameObject("Price", &parts.lock->transform()).AddComponent<Text>();
    parts.card = &object.AddComponent<SkinCard>();
    parts.card->type = family;
    parts.card->idskins = idskins;
    parts.card->Price = price;
    return parts;
  }

  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    const Transform& parent = notiParent->transform();
    for (int i = 0; i < parent.childCount(); ++i)
      texts.push_back(parent.GetChild(i)->gameObject().GetComponentInChildren<Text>(true)->text);
    return texts;
  }

  ChoiceRecorder* heard = nullptr;
  Shop* shop = nullptr;
};

}  // namespace sk::test
