/*
 * Drops a gold piece below the ground and turns it into experience for the hole and money for the
 * match. FixedUpdate applies the pull, Update waits for the swallow depth, and PayExperience
 * settles the amounts from eatenEXP and price.
 */
#include "hole/GoldPiece.h"

#include <string>

#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "hole/PullDown.h"
#include "hole/SwallowDepth.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progression/Saturating.h"
#include "progression/UiManager.h"

namespace sk {

void GoldPiece::Start() { rb = gameObject().GetComponent<Rigidbody>(); }

void GoldPiece::FixedUpdate() { PullDown(rb.Get(), gravity); }

void GoldPiece::Update() {
  if (transform().position().y > kSwallowDepth || gameObject().IsDestroyPending()) return;
  eatenEXP = exp;
  world().Destroy(gameObject());
  PayExperience();
}

void GoldPiece::PayExperience() {
  UiManager* ui = UiManager::instance.Get();
  // The upgrade power scales the experience but not the price: exp 10 at a power of 1.5 adds 15.
  // Without a UiManager the factor is 1 and no money is added.
  if (HoleStats* hole = HoleStats::instance.Get()) hole->currentExp += eatenEXP * (ui ? ui->_upgradePower : 1.0f);
  SpawnHoleNotice(*this, kGoldNotice, "+" + std::to_string(price) + "<sprite=\"ic_gold\" index=0>");
  if (ui) ui->trueMoney = SaturatingAdd(ui->trueMoney, price);
}

void GoldPiece::Reflect(Reflector<GoldPiece>& r) {
  r.Field("price", &GoldPiece::price)
      .Field("eatenMoney", &GoldPiece::eatenMoney)
      .Field("exp", &GoldPiece::exp)
      .Field("eatenEXP", &GoldPiece::eatenEXP)
      .Field("gravity", &GoldPiece::gravity)
      .Field("rb", &GoldPiece::rb)
      .Field("color", &GoldPiece::color);
}

}  // namespace sk
