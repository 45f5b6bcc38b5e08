#pragma once

#include <cstddef>
#include <string>

namespace sk {

class Component;
class GameObject;

// Notice templates of TemplateRegistry.UiNoti by index.
inline constexpr std::size_t kTimeNotice = 0;
inline constexpr std::size_t kExperienceNotice = 2;
inline constexpr std::size_t kMessageNotice = 3;
inline constexpr std::size_t kGoldNotice = 4;

// A copy of notice `index` under `anchor`, its text set; null (logged, naming `anchorField`) when
// the registry or the anchor is missing.
GameObject* SpawnNotice(Component& from, std::size_t index, GameObject* anchor, const char* anchorField,
                        const std::string& text);
// The same under the hole's notice anchor (UIManger._holeNoti).
GameObject* SpawnHoleNotice(Component& from, std::size_t index, const std::string& text);

// A float in plain decimal notation, as short as it reads back: 2 → "2", 1.5 → "1.5".
std::string PlainDecimal(float value);

// The experience payout of a bonus piece or fallen member: a notice with `eatenEXP` × the power
// upgrade, and the hole gets `eatenEXP` × (power upgrade + the skin's power buff).
void PayBonusExperience(Component& from, float eatenEXP);

}  // namespace sk
