#include "progression/StoredKeys.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace sk::StoredKeys {

namespace {

constexpr std::string_view kFamilies[] = {"NONE", "PRO", "HACKER"};

// An unknown family still gets a key of its own, one that no real skin can collide with, so a
// write for it cannot overwrite another skin's purchase.
std::string FamilyPart(std::int32_t typeSkin) {
  const std::string_view name = SkinFamilyName(typeSkin);
  if (!name.empty()) return std::string(name);
  Log::Error("StoredKeys: skin family " + std::to_string(typeSkin) + " is unknown; its key will match no skin");
  return "#" + std::to_string(typeSkin);
}

std::string Text(int value) { return std::to_string(value); }
std::string Text(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

template <class T>
T Clamped(std::string_view key, T stored, T min, T max, T defaultValue) {
  const T played = stored != stored ? defaultValue : std::clamp(stored, min, max);  // NaN: the default
  Log::Error("StoredKeys: stored '" + std::string(key) + "' is " + Text(stored) + ", outside " + Text(min) + " to " +
             Text(max) + "; playing with " + Text(played));
  return played;
}

}  // namespace

int OutOfRange(std::string_view key, int stored, int min, int max, int defaultValue) {
  return Clamped(key, stored, min, max, defaultValue);
}

float OutOfRange(std::string_view key, float stored, float min, float max, float defaultValue) {
  return Clamped(key, stored, min, max, defaultValue);
}

bool DeleteStageProgress(SettingsStore& store) {
  bool all = true;
  for (std::string_view key : kStageClearDeletions) all = store.DeleteKey(key) && all;
  return all;
}

std::string_view SkinFamilyName(std::int32_t typeSkin) {
  if (typeSkin < 0 || typeSkin >= static_cast<std::int32_t>(std::size(kFamilies))) return {};
  return kFamilies[typeSkin];
}

StoredKey<int, std::string> SkinOwned(std::int32_t idskins, std::int32_t typeSkin) {
  // Read as stored: only 1 means bought, so a stray 5 must not be clamped into a purchase.
  return {std::to_string(idskins) + FamilyPart(typeSkin), 0, 0, kCounterMax};
}

StoredKey<int, std::string> SkinWatchedAds(std::int32_t idskins, std::int32_t typeSkin) {
  return {"watchedAds" + std::to_string(idskins) + FamilyPart(typeSkin), 0, 0, kCounterMax};
}

}  // namespace sk::StoredKeys
