#pragma once

#include "platform/storage/SettingsStore.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace sk {

// One stored setting: its key (case-sensitive) and the value a reader gets while it is absent.
// The type is part of the key: the store reads a key written with the other type as absent.
template <class T, class Name = std::string_view>
  requires std::same_as<T, int> || std::same_as<T, float>
struct StoredKey {
  Name name;
  T defaultValue{};

  T Get(const SettingsStore& store) const {
    if constexpr (std::is_same_v<T, int>)
      return store.GetInt(name, defaultValue);
    else
      return store.GetFloat(name, defaultValue);
  }
  // False when the store refused the write (it logged why and kept the old value).
  bool Set(SettingsStore& store, T value) const {
    if constexpr (std::is_same_v<T, int>)
      return store.SetInt(name, value);
    else
      return store.SetFloat(name, value);
  }
  bool IsStored(const SettingsStore& store) const { return store.HasKey(name); }
  bool Delete(SettingsStore& store) const { return store.DeleteKey(name); }
};

// Every key the game keeps between matches. Readers and writers go through these, never through
// a spelled-out string: the names are the saved format of players' progress, odd spellings included.
namespace StoredKeys {

// Progress of the whole game, kept until the full reset.
inline constexpr StoredKey<int> Level{"Level", 0};
inline constexpr StoredKey<int> Money{"money", 0};
inline constexpr StoredKey<int> Gems{"Gems", 0};
inline constexpr StoredKey<int> VoulumeOn{"VoulumeOn", 0};  // 1 = sound effects muted
inline constexpr StoredKey<int> VolumeOffIsActive{"volumeoffisactive", 0};
inline constexpr StoredKey<int> MusicOff{"musicoff", 0};
inline constexpr StoredKey<int> MusicOffIsActive{"musicoffisactive", 0};
inline constexpr StoredKey<int> SkinType{"SkinType", 0};
inline constexpr StoredKey<int> SkinID{"SkinID", 0};
// Day of the year of the last free wheel turn. Absent means a free turn is due, so readers test
// IsStored; the default only serves a read that has already done so.
inline constexpr StoredKey<int> FreeSpin{"FreeSpin", 0};
inline constexpr StoredKey<int> JoinGame{"joingame", 0};

// Progress within the current stage, deleted when it is cleared.
inline constexpr StoredKey<int> Attempt{"attempt", 0};
inline constexpr StoredKey<int> LvlTime{"lvlTime", 1};
inline constexpr StoredKey<int> PriceTime{"priceTime", 50};
inline constexpr StoredKey<int> UpgradeTime{"upgradeTime", 0};
inline constexpr StoredKey<int> LvlSize{"lvlSize", 1};
inline constexpr StoredKey<int> PriceSize{"priceSize", 50};
inline constexpr StoredKey<float> UpgradeSize{"upgradeSize", 1.0f};
inline constexpr StoredKey<int> LvlPower{"lvlPower", 1};
inline constexpr StoredKey<int> PricePower{"pricePower", 50};
inline constexpr StoredKey<float> UpgradePower{"upgradePower", 1.0f};
inline constexpr StoredKey<float> OffsetY{"offsetY", 0.0f};

// What clearing a stage deletes, in the order it deletes them.
inline constexpr std::array<std::string_view, 11> kStageClearDeletions = {
    Attempt.name,   LvlPower.name,  PricePower.name, UpgradePower.name, LvlSize.name,  PriceSize.name,
    UpgradeSize.name, LvlTime.name, PriceTime.name,  UpgradeTime.name,  OffsetY.name};

// Deletes kStageClearDeletions in order; false if the store refused any (the rest are still tried).
bool DeleteStageProgress(SettingsStore& store);

// Skin family values as stored in "SkinType" and spelled inside the skin keys. The spelling is
// fixed here, not taken from the skin enum, so renaming the enum cannot orphan saved purchases.
std::string_view SkinFamilyName(std::int32_t typeSkin);

// "3PRO": 1 once card `idskins` of the family was bought.
StoredKey<int, std::string> SkinOwned(std::int32_t idskins, std::int32_t typeSkin);
// "watchedAds2HACKER": rewarded videos watched towards card `idskins` of the family.
StoredKey<int, std::string> SkinWatchedAds(std::int32_t idskins, std::int32_t typeSkin);

template <class E>
  requires std::is_enum_v<E>
StoredKey<int, std::string> SkinOwned(std::int32_t idskins, E typeSkin) {
  return SkinOwned(idskins, static_cast<std::int32_t>(typeSkin));
}
template <class E>
  requires std::is_enum_v<E>
StoredKey<int, std::string> SkinWatchedAds(std::int32_t idskins, E typeSkin) {
  return SkinWatchedAds(idskins, static_cast<std::int32_t>(typeSkin));
}

}  // namespace StoredKeys

}  // namespace sk
