/*
 * Pins down the saved-progress keys: names, value types, defaults, readable ranges and the set a
 * cleared stage deletes. The first test runs tables of key, expected name and default through
 * ExpectSavedAs, which looks at the absent state before it writes, so a key must be untouched in
 * the store when its turn comes. The range test writes raw values through the store, past the
 * key's own Set, and reads them back through the key while a LogCapture counts the errors. The
 * other tests cover the per-skin keys, whose names are built from numbers, and the deletion at a
 * stage clear.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

#include "../stage/GameTestWorld.h"
#include "progression/StoredKeys.h"

namespace sk {
namespace {

// Name and default are spelled out again beside the key, so an edit in StoredKeys shows up as a
// mismatch instead of moving both sides together.
template <class T>
struct KeyCase {
  StoredKey<T> key;
  const char* name;
  T defaultValue;
};

// Absent it reads as its default; written, it lands under exactly that name with its own type
// (the store reads a key of the other type as absent).
template <class T>
void ExpectSavedAs(SettingsStore& store, const KeyCase<T>& c, T sample) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(c.key.name, c.name);
  EXPECT_EQ(c.key.Get(store), c.defaultValue);
  // Asked after the Get, so it also shows that reading an absent key does not write its default
  // back.
  EXPECT_FALSE(c.key.IsStored(store));
  // A failed write leaves this function only; the caller's loop goes on with the next key.
  ASSERT_TRUE(c.key.Set(store, sample));
  // Reads through the store, not the key. A different name or type would give the fallback -1, so
  // the sample must never be -1.
  if constexpr (std::is_same_v<T, int>)
    EXPECT_EQ(store.GetInt(c.name, -1), sample);
  else
    EXPECT_EQ(store.GetFloat(c.name, -1.0f), sample);
}

// The names, types and defaults are the saved format of players' progress: a change here
// silently resets what players have on their devices.
TEST(StoredKeys, KeepTheirSavedNamesTypesAndDefaults) {
  test::GameTestWorld game;
  const KeyCase<int> ints[] = {
      {StoredKeys::Level, "Level", 0},
      {StoredKeys::Money, "money", 0},
      {StoredKeys::Gems, "Gems", 0},
      {StoredKeys::Attempt, "attempt", 0},
      {StoredKeys::LvlTime, "lvlTime", 1},
      {StoredKeys::PriceTime, "priceTime", 50},
      {StoredKeys::UpgradeTime, "upgradeTime", 0},
      {StoredKeys::LvlSize, "lvlSize", 1},
      {StoredKeys::PriceSize, "priceSize", 50},
      {StoredKeys::LvlPower, "lvlPower", 1},
      {StoredKeys::PricePower, "pricePower", 50},
      {StoredKeys::EffectsMuted, "VoulumeOn", 0},
      {StoredKeys::VolumeOffIsActive, "volumeoffisactive", 0},
      {StoredKeys::MusicOff, "musicoff", 0},
      {StoredKeys::MusicOffIsActive, "musicoffisactive", 0},
      {StoredKeys::SkinType, "SkinType", 0},
      {StoredKeys::SkinID, "SkinID", 0},
      {StoredKeys::FreeSpin, "FreeSpin", 0},
      {StoredKeys::FreeSpinYear, "FreeSpinYear", 0},
      {StoredKeys::JoinGame, "joingame", 0},
  };
  // 41 is none of the defaults. It is also above what some keys read back, LvlSize for one, which
  // stops at 20, so the raw 41 expected here means Set stores the number unclamped.
  for (const auto& c : ints) ExpectSavedAs(game.store(), c, 41);
  const KeyCase<float> floats[] = {
      {StoredKeys::UpgradeSize, "upgradeSize", 1.0f},
      {StoredKeys::UpgradePower, "upgradePower", 1.0f},
      {StoredKeys::OffsetY, "offsetY", 0.0f},
  };
  // 1.25 is exact in binary, so the exact comparison holds.
  for (const auto& c : floats) ExpectSavedAs(game.store(), c, 1.25f);
}

// Turns a constant key into one that owns its name as a std::string, so one table can hold both
// these and the skin keys. The braces fill the fields by position: name, default, min, max must
// stay in StoredKey's order.
StoredKey<int, std::string> Spelled(const StoredKey<int>& key) {
  return {std::string(key.name), key.defaultValue, key.min, key.max};
}

// A store edited by hand, written by another program or holding a counter that once wrapped:
// each key reads as the nearest value the game can play with, and says so.
TEST(StoredKeys, OutOfRangeValuesAreReadClampedAndReported) {
  test::GameTestWorld game;
  SettingsStore& store = game.store();
  struct IntCase {
    StoredKey<int, std::string> key;
    // Where stored and read are equal, the value lies inside the key's range and no error is
    // expected.
    int stored;
    int read;
  };
  // The skin choice takes any number: the Shop tells a damaged one from a real skin.
  const IntCase ints[] = {
      {Spelled(StoredKeys::Money), -2147482659, 0}, {Spelled(StoredKeys::Money), INT_MAX, INT_MAX},
      {Spelled(StoredKeys::Gems), -1, 0},           {Spelled(StoredKeys::Attempt), INT_MIN, 0},
      {Spelled(StoredKeys::LvlTime), 0, 1},         {Spelled(StoredKeys::LvlSize), 11, 11},
      {Spelled(StoredKeys::LvlSize), 21, 20},       {Spelled(StoredKeys::LvlPower), -4, 1},
      {Spelled(StoredKeys::PriceTime), -50, 50},    {Spelled(StoredKeys::PriceSize), 1000000, 10500},
      {Spelled(StoredKeys::PricePower), 0, 50},     {Spelled(StoredKeys::UpgradeTime), 2000000000, 190},
      {Spelled(StoredKeys::UpgradeTime), -3, 0},    {Spelled(StoredKeys::SkinType), 9, 9},
      {Spelled(StoredKeys::SkinID), -1, -1},        {Spelled(StoredKeys::FreeSpin), 400, 366},
      {Spelled(StoredKeys::JoinGame), -7, 0},       {StoredKeys::SkinOwned(3, 1), -5, 0},
      {StoredKeys::SkinWatchedAds(2, 2), -1, 0},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.key.name + " = " + std::to_string(c.stored));
    ASSERT_TRUE(store.SetInt(c.key.name, c.stored));
    // Opened anew for each case and after the write, so it counts the messages of this one read.
    LogCapture log;
    EXPECT_EQ(c.key.Get(store), c.read);
    // LvlSize shows both sides: 11 reads as 11 with no error, 21 reads as 20 with exactly one.
    EXPECT_EQ(log.Errors().size(), c.stored == c.read ? 0u : 1u);
    if (!log.Errors().empty()) {
      // The quotes belong to the search: without them '3PRO' would also be found inside
      // 'watchedAds3PRO'.
      EXPECT_NE(log.Errors()[0].find("'" + c.key.name + "'"), std::string::npos) << log.Errors()[0];
    }
  }
  struct FloatCase {
    StoredKey<float> key;
    float stored;
    float read;
  };
  // The upper limits come from the StoredKeys constants and follow a change there, while the
  // integer limits above are literal and have to be edited along with the keys.
  const FloatCase floats[] = {
      {StoredKeys::UpgradeSize, 1e15f, StoredKeys::kTopUpgradeFactor},
      {StoredKeys::UpgradeSize, 0.0f, 1.0f},
      {StoredKeys::UpgradeSize, -3.0e38f, 1.0f},
      {StoredKeys::UpgradePower, 3.4e38f, StoredKeys::kTopPowerFactor},
      {StoredKeys::UpgradePower, 1.8f, 1.8f},
      {StoredKeys::OffsetY, -1.0f, 0.0f},
      {StoredKeys::OffsetY, 1e9f, StoredKeys::kTopCameraLift},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(std::string(c.key.name) + " = " + std::to_string(c.stored));
    ASSERT_TRUE(store.SetFloat(c.key.name, c.stored));
    LogCapture log;
    EXPECT_EQ(c.key.Get(store), c.read);
    EXPECT_EQ(log.Errors().size(), c.stored == c.read ? 0u : 1u);
  }
  // Absent keys read as their defaults without a word, even where the default is outside the
  // range ("FreeSpin" is absent until the first free turn).
  store.DeleteAll();
  LogCapture log;
  EXPECT_EQ(StoredKeys::FreeSpin.Get(store), 0);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store), 1);
  EXPECT_TRUE(log.Errors().empty());
}

TEST(StoredKeys, SkinKeysSpellTheCardAndItsFamily) {
  struct Case {
    int idskins;
    int typeSkin;
    const char* owned;
    const char* watched;
  };
  // The name is the card number followed by the family's word, 0 NONE, 1 PRO, 2 HACKER: card 12 of
  // family 1 gives "12PRO", and the watched-video counter puts "watchedAds" in front.
  const Case cases[] = {
      {3, 1, "3PRO", "watchedAds3PRO"},
      {2, 2, "2HACKER", "watchedAds2HACKER"},
      {0, 0, "0NONE", "watchedAds0NONE"},
      {12, 1, "12PRO", "watchedAds12PRO"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredKeys::SkinOwned(c.idskins, c.typeSkin).name, c.owned);
    EXPECT_EQ(StoredKeys::SkinWatchedAds(c.idskins, c.typeSkin).name, c.watched);
    EXPECT_EQ(StoredKeys::SkinOwned(c.idskins, c.typeSkin).defaultValue, 0);
  }
  // An enum is accepted as well as an int and goes by its value: PRO is 1 here, so the key equals
  // that of SkinOwned(3, 1).
  enum class Family : std::int32_t { NONE, PRO, HACKER };
  EXPECT_EQ(StoredKeys::SkinOwned(3, Family::PRO).name, "3PRO");
}

TEST(StoredKeys, UnknownSkinFamilyGetsAKeyNoSkinUses) {
  LogCapture log;
  const std::string key = StoredKeys::SkinOwned(3, 7).name;
  EXPECT_EQ(log.Errors().size(), 1u);
  // A name shared with family 0, 1 or 2 would let an unknown family read or overwrite the
  // ownership of a real skin.
  for (int family = 0; family < 3; ++family) EXPECT_NE(key, StoredKeys::SkinOwned(3, family).name);
  EXPECT_NE(key, "37");
}

TEST(StoredKeys, ClearingAStageResetsItsUpgradesAndKeepsTheRest) {
  test::GameTestWorld game;
  SettingsStore& store = game.store();
  // Each name has to exist before the deletion, or the HasKey checks below would pass on keys that
  // were never written.
  for (std::string_view key : StoredKeys::kStageClearDeletions) store.SetInt(key, 9);
  // Values away from the defaults, so that a survivor shows: UpgradePower would read 1.6 instead
  // of 1.0.
  StoredKeys::UpgradeSize.Set(store, 1.4f);
  StoredKeys::UpgradePower.Set(store, 1.6f);
  StoredKeys::OffsetY.Set(store, 0.75f);
  const StoredKey<int> kept[] = {
      StoredKeys::Level,    StoredKeys::Money,  StoredKeys::Gems,     StoredKeys::EffectsMuted, StoredKeys::MusicOff,
      StoredKeys::SkinType, StoredKeys::SkinID, StoredKeys::FreeSpin, StoredKeys::FreeSpinYear, StoredKeys::JoinGame};
  for (const StoredKey<int>& key : kept) key.Set(store, 2);  // a value every one of them can hold
  StoredKeys::SkinOwned(3, 1).Set(store, 1);

  EXPECT_TRUE(StoredKeys::DeleteStageProgress(store));

  for (std::string_view key : StoredKeys::kStageClearDeletions) EXPECT_FALSE(store.HasKey(key)) << key;
  // A deleted key has to read as a fresh start, which is not zero throughout: the level goes back
  // to 1 and the price to 50.
  EXPECT_EQ(StoredKeys::LvlTime.Get(store), 1);
  EXPECT_EQ(StoredKeys::PriceSize.Get(store), 50);
  EXPECT_EQ(StoredKeys::UpgradePower.Get(store), 1.0f);
  EXPECT_EQ(StoredKeys::OffsetY.Get(store), 0.0f);
  for (const StoredKey<int>& key : kept) EXPECT_EQ(key.Get(store), 2) << key.name;
  EXPECT_EQ(StoredKeys::SkinOwned(3, 1).Get(store), 1);
}

}  // namespace
}  // namespace sk
