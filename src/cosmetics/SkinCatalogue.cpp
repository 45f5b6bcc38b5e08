/*
 * Describes the catalogue's records to the content reflector and holds the rule for which skins
 * can be used. Has applies that rule to a single choice at run time, while CheckContent applies it
 * to the lists as a whole and bounds the buff values. Both rest on the hacker list covering every
 * index in use.
 */
#include "cosmetics/SkinCatalogue.h"

#include <string>

#include "platform/content/ContentCheck.h"
#include "platform/content/Reflector.h"

namespace sk {

void ProSkin::Reflect(RecordReflector<ProSkin>& r) {
  r.Field("type", &ProSkin::type)
      .Field("icon", &ProSkin::icon)
      .Field("Skin", &ProSkin::Skin)
      .Field("look", &ProSkin::look);
}

void HackerSkin::Reflect(RecordReflector<HackerSkin>& r) {
  r.Field("type", &HackerSkin::type)
      .Field("icon", &HackerSkin::icon)
      .Field("Skin", &HackerSkin::Skin)
      .Field("look", &HackerSkin::look)
      .Field("buffSize", &HackerSkin::buffSize)
      .Field("buffSpeed", &HackerSkin::buffSpeed)
      .Field("buffPower", &HackerSkin::buffPower)
      .Field("buffTimer", &HackerSkin::buffTimer)
      .Field("buffMagnet", &HackerSkin::buffMagnet);
}

void SkinCatalogue::Reflect(RecordReflector<SkinCatalogue>& r) {
  r.Field("pro", &SkinCatalogue::pro).Field("hacker", &SkinCatalogue::hacker);
}

bool SkinCatalogue::Has(SkinChoice choice) const {
  // The sign is tested before the cast, which would turn -1 into a huge index. With 3 pro and 5
  // hacker entries, index 4 passes here for all families, but the switch below refuses it for Pro.
  if (choice.id < 0 || static_cast<std::size_t>(choice.id) >= hacker.size()) return false;
  switch (choice.family) {
    case SkinFamily::Plain:
    case SkinFamily::Hacker:
      return true;
    case SkinFamily::Pro:
      return static_cast<std::size_t>(choice.id) < pro.size();
  }
  // Reached only by a number that is none of the enumerators, which a cast integer can hold.
  return false;
}

bool SkinCatalogue::CheckContent(ContentCheck& check) const {
  // The plain look reads the buffs at index 0, so the hacker list is never empty.
  bool ok = check.Expect(!hacker.empty(), "hacker", "at least one skin (the plain look takes its buffs from entry 0)");
  ok = check.Expect(pro.size() <= hacker.size(), "pro",
                    "no more skins than the hacker list has (a pro skin takes its buffs from the hacker entry of "
                    "its index), found " +
                        std::to_string(pro.size()) + " against " + std::to_string(hacker.size())) &&
       ok;
  // Bounds that keep the hole's size, speed and the match time above zero.
  for (std::size_t i = 0; i < hacker.size(); ++i) {
    const HackerSkin& skin = hacker[i];
    // Prefixes the field name so that a message points at one value, such as "hacker/2/buffSize".
    const std::string at = "hacker/" + std::to_string(i) + "/";
    // At the lower bound of -90 percent the applier's neutral size of 0.6 shrinks to 0.06, and its
    // neutral speed of 1.6 to 0.16.
    ok = check.Within(skin.buffSize, -90.0f, 300.0f, at + "buffSize", "a size buff in percent") && ok;
    ok = check.Within(skin.buffSpeed, -90.0f, 300.0f, at + "buffSpeed", "a speed buff in percent") && ok;
    ok = check.Within(skin.buffPower, -100.0f, 1000.0f, at + "buffPower", "a power buff in percent") && ok;
    // A time buff of -20 still leaves 5 of the 25 base seconds.
    ok = check.Within(skin.buffTimer, -20.0f, 120.0f, at + "buffTimer", "a time buff in seconds") && ok;
    ok = check.Within(skin.buffMagnet, -1e6f, 1e6f, at + "buffMagnet", "0 for no magnet, any other number for one") &&
         ok;
  }
  return ok;
}

}  // namespace sk
