/*
 * Pulls a gold piece down in the physics steps and, once it is at or below the swallow depth, pays
 * it out. Update copies exp into eatenEXP, which Caculating then reads, so the copy has to come
 * first.
 */
#include "hole/GoldData.h"

#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "hole/PullDown.h"
#include "hole/SwallowDepth.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progression/Saturating.h"
#include "progression/UiManager.h"

#include <string>

namespace sk {

void GoldData::Start() { rb = gameObject().GetComponent<Rigidbody>(); }

void GoldData::FixedUpdate() {
  PullDown(rb.Get(), gravity);
}

void GoldData::Update() {
  if (transform().position().y > kSwallowDepth || gameObject().IsDestroyPending()) return;
  eatenEXP = exp;
  // Destroy leaves the object pending, which the test above looks for, so a further Update before
  // it is gone cannot pay again.
  world().Destroy(gameObject());
  Caculating();
}

void GoldData::Caculating() {
  UiManager* ui = UiManager::instance.Get();
  if (HoleStats* hole = HoleStats::instance.Get()) hole->currentExp += eatenEXP * (ui ? ui->_upgradePower : 1.0f);
  SpawnHoleNotice(*this, kGoldNotice, "+" + std::to_string(price) + "<sprite=\"ic_gold\" index=0>");
  if (ui) ui->trueMoney = SaturatingAdd(ui->trueMoney, price);
}

void GoldData::Reflect(Reflector<GoldData>& r) {
  r.Field("price", &GoldData::price)
      .Field("eatenMoney", &GoldData::eatenMoney)
      .Field("exp", &GoldData::exp)
      .Field("eatenEXP", &GoldData::eatenEXP)
      .Field("gravity", &GoldData::gravity)
      .Field("rb", &GoldData::rb);
}

}  // namespace sk
