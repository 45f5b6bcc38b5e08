#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/storage/SettingsStore.h"

namespace sk {

namespace StoredKeys {
// A stored value outside [min, max] is logged and read as the nearest bound (the default when it
// is no number at all). Returns what the game plays with.
int OutOfRange(std::string_view key, int stored, int min, int max, int defaultValue);
float OutOfRange(std::string_view key, float stored, float min, float max, float defaultValue);
}  // namespace StoredKeys

// One stored setting: its key (case-sensitive), the value a reader gets while it is absent, and
// the values the game can play with. A store edited by hand or by another program, or a counter
// that once wrapped, may hold anything: the reader gets the value clamped into range.
template <class T, class Name = std::string_view>
  requires std::same_as<T, int> || std::same_as<T, float>
struct StoredKey {
  Name name;
  T defaultValue{};
  T min = std::numeric_limits<T>::lowest();
  T max = std::numeric_limits<T>::max();

  T Get(const SettingsStore& store) const {
    T value;
    if constexpr (std::is_same_v<T, int>)
      value = store.GetInt(name, defaultValue);
    else
      value = store.GetFloat(name, defaultValue);
    // The default counts as in range: "FreeSpin" is absent until the first turn, for one.
    if (value == defaultValue || (value >= min && value <= max)) return value;
    return StoredKeys::OutOfRange(name, value, min, max, defaultValue);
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

inline constexpr int kCounterMax = std::numeric_limits<int>::max();
// The upgrade buttons sell levels 1 to 10; the price of the next level at L is 25 L (L + 1),
// and the Time upgrade adds L (L - 1) / 2 seconds.
inline constexpr int kTopUpgradeLevel = 10;
// The stage-1 tutorial gives a free level of each past the top, once per attempt, so stored
// levels above 10 are real progress; the bounds keep ten such attempts and refuse what no play
// can reach.
inline constexpr int kMostUpgradeLevel = kTopUpgradeLevel + 10;
inline constexpr int kTopUpgradePrice = 25 * kMostUpgradeLevel * (kMostUpgradeLevel + 1);
inline constexpr int kTopUpgradeSeconds = kMostUpgradeLevel * (kMostUpgradeLevel - 1) / 2;
// Twenty levels of the shipped steps give factors of 2.9 (size) and 4.8 (power) and a camera lift
// of 3.8; the bounds leave that room while the hole stays on the scale of the map (a stored size
// factor of 1e15 made every match hang).
inline constexpr float kTopUpgradeFactor = 4.0f;
inline constexpr float kTopPowerFactor = 6.0f;
inline constexpr float kTopCameraLift = 4.0f;

// Progress of the whole game, kept until the full reset.
// "Level" takes any value: LevelManager sends one outside the catalogue to stage 1 and mends it.
inline constexpr StoredKey<int> Level{"Level", 0};
inline constexpr StoredKey<int> Money{"money", 0, 0, kCounterMax};
inline constexpr StoredKey<int> Gems{"Gems", 0, 0, kCounterMax};
inline constexpr StoredKey<int> EffectsMuted{"VoulumeOn", 0};  // 1 = sound effects muted
inline constexpr StoredKey<int> VolumeOffIsActive{"volumeoffisactive", 0};
inline constexpr StoredKey<int> MusicOff{"musicoff", 0};
inline constexpr StoredKey<int> MusicOffIsActive{"musicoffisactive", 0};
// The skin choice is read whole: a damaged family or index must not become the nearest real skin
// (a locked one, or another skin's buffs), so the Shop finds it outside the catalogue and plays plain.
inline constexpr StoredKey<int> SkinType{"SkinType", 0};
inline constexpr StoredKey<int> SkinID{"SkinID", 0};
// Day of the year of the last free wheel turn. Absent means a free turn is due, so readers test
// IsStored; the default only serves a read that has already done so.
inline constexpr StoredKey<int> FreeSpin{"FreeSpin", 0, 1, 366};
// The year of that day, so that the same day of a later year is told apart. Written with it.
inline constexpr StoredKey<int> FreeSpinYear{"FreeSpinYear", 0, 1, 9999};
inline constexpr StoredKey<int> JoinGame{"joingame", 0, 0, kCounterMax};

// Progress within the current stage, deleted when it is cleared.
inline constexpr StoredKey<int> Attempt{"attempt", 0, 0, kCounterMax};
inline constexpr StoredKey<int> LvlTime{"lvlTime", 1, 1, kMostUpgradeLevel};
inline constexpr StoredKey<int> PriceTime{"priceTime", 50, 50, kTopUpgradePrice};
inline constexpr StoredKey<int> UpgradeTime{"upgradeTime", 0, 0, kTopUpgradeSeconds};
inline constexpr StoredKey<int> LvlSize{"lvlSize", 1, 1, kMostUpgradeLevel};
inline constexpr StoredKey<int> PriceSize{"priceSize", 50, 50, kTopUpgradePrice};
inline constexpr StoredKey<float> UpgradeSize{"upgradeSize", 1.0f, 1.0f, kTopUpgradeFactor};
inline constexpr StoredKey<int> LvlPower{"lvlPower", 1, 1, kMostUpgradeLevel};
inline constexpr StoredKey<int> PricePower{"pricePower", 50, 50, kTopUpgradePrice};
inline constexpr StoredKey<float> UpgradePower{"upgradePower", 1.0f, 1.0f, kTopPowerFactor};
inline constexpr StoredKey<float> OffsetY{"offsetY", 0.0f, 0.0f, kTopCameraLift};

// What clearing a stage deletes, in the order it deletes them.
inline constexpr std::array<std::string_view, 11> kStageClearDeletions = {
    Attempt.name,     LvlPower.name, PricePower.name, UpgradePower.name, LvlSize.name, PriceSize.name,
    UpgradeSize.name, LvlTime.name,  PriceTime.name,  UpgradeTime.name,  OffsetY.name};

// Deletes kStageClearDeletions in order; false if the store refused any (the rest are still tried).
bool DeleteStageProgress(SettingsStore& store);

// Skin family values as stored in "SkinType" and spelled inside the skin keys. The spelling is
// fixed here, not taken from the skin enum, so renaming the enum cannot orphan saved purchases.
std::string_view SkinFamilyName(std::int32_t typeSkin);

// "3PRO": 1 once card `idskins` of the family was bought; any other value is not a purchase.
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
