#pragma once

#include "platform/content/FieldCodec.h"
#include "stage/BonusFreezeMap.h"
#include "stage/BonusMoneyMap.h"
#include "stage/BossStat.h"
#include "stage/NPCData.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace sk {

// One stage of the catalogue. Only the members its type needs are read: npc and boss for
// normal, freezeMap and boss for freeze, moneyMap for money.
struct Level {
  enum class LevelType : std::int32_t { normal = 0, freeze = 1, money = 2 };

  LevelType type = LevelType::normal;
  std::vector<NPCData> npc;  // spawned in this order
  BossStat boss;
  BonusFreezeMap freezeMap;
  BonusMoneyMap moneyMap;

  static void Reflect(RecordReflector<Level>& r);
  // A stage that can end: what its type spawns is there and within the stage's limit, and a
  // normal stage has a boss to fight.
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::Level::LevelType> {
  static constexpr std::pair<std::string_view, sk::Level::LevelType> kValues[] = {
      {"normal", sk::Level::LevelType::normal},
      {"freeze", sk::Level::LevelType::freeze},
      {"money", sk::Level::LevelType::money},
  };
};
