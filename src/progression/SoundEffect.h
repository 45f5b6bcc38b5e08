#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/content/ReflectorFwd.h"

namespace sk {

// The game's sound effects. SoundManager's clip list in content holds one clip per effect, in
// this order (an effect's number is its place in the list); the load checks that every effect
// has its clip.
enum class SoundEffect {
  UpgradeTime,
  UpgradeSize,  // also the hole reaching its next level
  UpgradePower,
  Coins,    // flying coins or gems
  Swallow,  // a crowd member or a bonus piece down the hole
  Button,   // a button pressed or a menu opened
  Close,    // a menu or a notice closed
  HitA,     // a crowd member's blow, one of two
  HitB,     // a crowd member's blow, the other; the boss's area attack
  NewCharacter,
  BossDefeated,
  Release,  // a swallowed member thrown back out in the boss stage
  BossLanding,
  BossSurvived,
};

template <>
struct EnumNames<SoundEffect> {
  static constexpr std::pair<std::string_view, SoundEffect> kValues[] = {
      {"upgrade_time", SoundEffect::UpgradeTime},
      {"upgrade_size", SoundEffect::UpgradeSize},
      {"upgrade_power", SoundEffect::UpgradePower},
      {"coins", SoundEffect::Coins},
      {"swallow", SoundEffect::Swallow},
      {"button", SoundEffect::Button},
      {"close", SoundEffect::Close},
      {"hit_a", SoundEffect::HitA},
      {"hit_b", SoundEffect::HitB},
      {"new_character", SoundEffect::NewCharacter},
      {"boss_defeated", SoundEffect::BossDefeated},
      {"release", SoundEffect::Release},
      {"boss_landing", SoundEffect::BossLanding},
      {"boss_survived", SoundEffect::BossSurvived},
  };
};

inline constexpr std::size_t kSoundEffectCount = std::size(EnumNames<SoundEffect>::kValues);

// The names are looked up by an effect's number.
static_assert([] {
  for (std::size_t i = 0; i < kSoundEffectCount; ++i)
    if (EnumNames<SoundEffect>::kValues[i].second != static_cast<SoundEffect>(i)) return false;
  return true;
}());

constexpr std::string_view SoundEffectName(SoundEffect effect) {
  return EnumNames<SoundEffect>::kValues[static_cast<std::size_t>(effect)].first;
}

}  // namespace sk
