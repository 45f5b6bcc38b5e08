#pragma once

#include <string>

#include "cosmetics/SkinCatalogue.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// The line on a shop card that says what its skin gives: "速度+25% 力量+20% 时间+10s" and, for a
// HACKER skin, its size and magnet too. Reads the card it sits in and the shop's catalogue at its
// start; a skin that gives nothing reads "仅外观" (looks only).
class SkinBuffLabel : public Behaviour {
 public:
  void Start() override;

  static void Reflect(Reflector<SkinBuffLabel>&) {}
};

// What skin `id` of `family` gives, as the label writes it; the plain look and the PRO skins take
// their speed, power and time from the hacker entry of the same index.
std::string DescribeBuffs(const SkinCatalogue& catalogue, SkinChoice skin);

}  // namespace sk
