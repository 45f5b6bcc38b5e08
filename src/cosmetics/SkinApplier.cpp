/*
 * Turns a posted SkinChoice into the overlay's sprite, the buffs on HoleStats and UiManager, and
 * the stored choice. ChangeSkin tests the choice against the Shop's catalogue before it changes
 * anything, then records it in worn, hands it to BUFFSKIN and stores it. Awake has to run first,
 * since it fills the handles to the image, the transform and the HoleStats. WornLook later
 * combines worn with the overlay's enabled flag to find the look to draw.
 */
#include "cosmetics/SkinApplier.h"

#include <string>

#include "cosmetics/EventDispatcher.h"
#include "cosmetics/Shop.h"
#include "hole/HoleStats.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/CurrentStage.h"

namespace sk {
namespace {

constexpr float kGrowSeconds = 0.5f;
constexpr float kMagnetAreaScale = 0.3f;
constexpr float kExpBarWithSkin = 0.007f;
constexpr float kExpBarPlain = 0.005f;
constexpr Vector3 kProPlacement{0.0f, 0.01f, 0.0f};
constexpr Vector3 kHackerPlacement{0.0f, 0.01f, 0.07f};

EventCallback Handler(SkinApplier& applier) { return EventCallback::Of<&SkinApplier::ChangeSkin>(applier); }

// Indexes without a bounds check, so the choice must have passed SkinCatalogue::Has. Any family
// but Pro reads the hacker list, so the caller keeps Plain out.
const std::string& SkinSprite(const SkinCatalogue& catalogue, SkinChoice choice) {
  const auto at = static_cast<std::size_t>(choice.id);
  return choice.family == SkinFamily::Pro ? catalogue.pro[at].Skin : catalogue.hacker[at].Skin;
}

}  // namespace

void SkinApplier::Awake() {
  instance = this;
  img = gameObject().GetComponent<Image>();
  skinsPos = transform();
  if (GameObject* hole = HoleBuffStats.Get()) holeStats = hole->GetComponent<HoleStats>();
}

void SkinApplier::OnEnable() {
  EventDispatcher::Instance(world()).RegisterListener(EventId::OnChangeSkin, Handler(*this));
}

void SkinApplier::OnDisable() {
  // A freshly built callback: the bus finds the registered one by object and method.
  EventDispatcher::Instance(world()).RemoveListener(EventId::OnChangeSkin, Handler(*this));
}

void SkinApplier::Update() {
  Transform* bar = expBar.Get();
  if (!bar) return;
  const Image* overlay = img.Get();
  // The overlay's enabled flag decides the scale, and a missing overlay counts as hidden. The bar
  // is rewritten on each update, so a skin change needs no call to it.
  const float s = overlay && overlay->enabled() ? kExpBarWithSkin : kExpBarPlain;
  bar->SetLocalScale({s, s, s});
}

void SkinApplier::ChangeSkin(const std::any& message) {
  // The pointer form of any_cast yields null for an empty message or another type instead of
  // throwing.
  const SkinChoice* choice = std::any_cast<SkinChoice>(&message);
  if (!choice) {
    Log::Error("ChangeSkins: OnChangeSkin came without a skin choice; the hole keeps its skin");
    return;
  }
  const Shop* shop = Shop::instance.Get();
  if (!shop || !shop->dataSkins.Has(*choice)) {
    Log::Error("ChangeSkins: skin " + std::to_string(choice->id) + " of family " +
               std::string(StoredKeys::SkinFamilyName(static_cast<std::int32_t>(choice->family))) +
               (shop ? " is not in the catalogue" : " cannot be looked up without a Shop") +
               "; the hole keeps its skin");
    return;
  }
  if (Image* overlay = img.Get()) {
    if (choice->family == SkinFamily::Plain) {
      overlay->SetEnabled(false);
    } else {
      overlay->SetEnabled(true);
      overlay->sprite = SkinSprite(shop->dataSkins, *choice);
      if (Transform* placement = skinsPos.Get())
        placement->SetLocalPosition(choice->family == SkinFamily::Pro ? kProPlacement : kHackerPlacement);
    }
  }
  // BUFFSKIN only logs when something it needs is missing, so the choice still counts as worn and
  // is stored.
  worn = *choice;
  BUFFSKIN(choice->family, choice->id);
  SettingsStore& store = SettingsOf(*this);
  // An index means nothing without its family, so both keys are committed as one batch.
  SettingsStore::Batch choiceKeys = store.BeginBatch();
  StoredKeys::SkinType.Set(store, static_cast<int>(choice->family));
  StoredKeys::SkinID.Set(store, choice->id);
  choiceKeys.Commit();
}

void SkinApplier::BUFFSKIN(SkinFamily type, std::int32_t id) {
  HoleStats* hole = holeStats.Get();
  UiManager* ui = UiManager::instance.Get();
  const Shop* shop = Shop::instance.Get();
  if (!hole || !ui || !shop || hole->level.size() < 2 || !shop->dataSkins.Has({id, type})) {
    Log::Error("ChangeSkins: no buffs applied: the hole, UIManger, the Shop, the hole's level row 1 or skin " +
               std::to_string(id) + " is missing");
    return;
  }
  // Has bounds the index by the hacker list for all families, so this lookup also holds for Plain
  // and Pro.
  const HackerSkin& buffs = shop->dataSkins.hacker[static_cast<std::size_t>(id)];
  const HoleStats::LevelColumn& row1 = HoleStats::ColumnFor(hole->level[1], StoredStageKind(*this));
  const bool hacker = type == SkinFamily::Hacker;

  // Computed from the neutral factor, not from the current value, so applying a skin twice does
  // not stack its buff. A size buff of 50 gives 50 * 0.6 / 100 + 0.6 = 0.9.
  hole->trueSize = hacker ? buffs.buffSize * kNeutralSize / 100.0f + kNeutralSize : kNeutralSize;
  hole->currentSize = hole->sizeUp * hole->sizeLvl * hole->trueSize;
  const float size = hole->currentSize;
  if (GameObject* target = HoleBuffStats.Get()) DoScale(target->transform(), {size, size, size}, kGrowSeconds);
  // A speed buff of 25 gives 25 * 1.6 / 100 + 1.6 = 2.0, which is then multiplied by the speed of
  // level row 1 for the stored stage kind.
  hole->speedTemp = buffs.buffSpeed * kNeutralSpeed / 100.0f + kNeutralSpeed;
  hole->speed = hole->speedTemp * row1.speed;
  ui->skinBuffPower = buffs.buffPower / 100.0f;

  const float upgradeSeconds = static_cast<float>(ui->_upgradeTime);
  if (hacker) {
    // The time buff goes straight into TimeLeft here; originTime is read but not written.
    ui->TimeLeft = ui->adsTimer + (ui->originTime + upgradeSeconds) + buffs.buffTimer;
    ui->isMagnet = buffs.buffMagnet != 0.0f;
    if (ui->isMagnet)
      if (GameObject* target = HoleBuffStats.Get(); target && target->transform().childCount() > 0)
        target->transform().GetChild(0)->SetLocalScale({kMagnetAreaScale, kMagnetAreaScale, kMagnetAreaScale});
  } else {
    // Here the buff becomes part of originTime: with a buff of 10 it is 35, and 5 upgrade seconds
    // with an adsTimer of 0 make TimeLeft 40.
    ui->originTime = buffs.buffTimer + kBaseMatchSeconds;
    ui->TimeLeft = ui->adsTimer + (ui->originTime + upgradeSeconds);
    ui->isMagnet = false;
  }
}

const SkinLook* SkinApplier::WornLook() const {
  const Image* overlay = img.Get();
  const Shop* shop = Shop::instance.Get();
  if (!overlay || !overlay->enabled() || !shop || worn.family == SkinFamily::Plain || !shop->dataSkins.Has(worn))
    return nullptr;
  const auto at = static_cast<std::size_t>(worn.id);
  // The pointer leads into the Shop's catalogue, so it holds only as long as that Shop and its
  // lists stay unchanged.
  return worn.family == SkinFamily::Pro ? &shop->dataSkins.pro[at].look : &shop->dataSkins.hacker[at].look;
}

void SkinApplier::Reflect(Reflector<SkinApplier>& r) {
  r.Field("HoleBuffStats", &SkinApplier::HoleBuffStats).Field("expBar", &SkinApplier::expBar);
}

bool SkinApplier::CheckContent(ContentCheck& check) const {
  return check.Set(HoleBuffStats, "HoleBuffStats", "the hole that wears the skin");
}

}  // namespace sk
