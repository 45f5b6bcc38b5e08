#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "stage/BonusFreezeMap.h"
#include "stage/BonusMoneyMap.h"
#include "stage/CrowdGroup.h"
#include "stage/StageBoss.h"

namespace sk {

// One stage of the catalogue. Only the members its type needs are read: npc and boss for
// normal, freezeMap and boss for freeze, moneyMap for money.
struct Stage {
  enum class Kind : std::int32_t { normal = 0, freeze = 1, money = 2 };

  Kind type = Kind::normal;
  std::vector<CrowdGroup> npc;  // spawned in this order
  StageBoss boss;
  BonusFreezeMap freezeMap;
  BonusMoneyMap moneyMap;

  static void Reflect(RecordReflector<Stage>& r);
  // A stage that can end: what its type spawns is there and within the stage's limit, and a
  // normal stage has a boss to fight.
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::Stage::Kind> {
  static constexpr std::pair<std::string_view, sk::Stage::Kind> kValues[] = {
      {"normal", sk::Stage::Kind::normal},
      {"freeze", sk::Stage::Kind::freeze},
      {"money", sk::Stage::Kind::money},
  };
};
