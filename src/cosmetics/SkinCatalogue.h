#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cosmetics/SkinLook.h"
#include "platform/content/ReflectorFwd.h"

namespace sk {

// The three families of skins. The numbers are stored in "SkinType"; the content names are also
// spelled inside the stored purchase keys (see StoredKeys::SkinFamilyName).
enum class SkinFamily : std::int32_t {
  Plain = 0,   // "NONE": the hole's own look, always available
  Pro = 1,     // bought once with gems
  Hacker = 2,  // unlocked by watching rewarded videos
};

// What the shop posts with OnChangeSkin: a skin by its index in its family's list. Created per
// post and owned by the poster.
struct SkinChoice {
  std::int32_t id = 0;
  SkinFamily family = SkinFamily::Plain;
  friend bool operator==(const SkinChoice&, const SkinChoice&) = default;
};

// A skin bought with gems ("dataSkinPro"). `type` and `icon` are catalogue data for the shop's
// cards; the applier draws `Skin`. Its buffs come from the hacker entry of the same index.
struct ProSkin {
  SkinFamily type = SkinFamily::Pro;
  std::string icon;    // sprite of the card
  std::string Skin;    // sprite drawn on the hole
  SkinLook look = {};  // how the window dresses the opening in it
  static void Reflect(RecordReflector<ProSkin>& r);
};

// A skin unlocked by videos ("dataSkinHacker"), with the buffs of every family at its index.
struct HackerSkin {
  SkinFamily type = SkinFamily::Hacker;
  std::string icon;
  std::string Skin;
  SkinLook look = {};
  float buffSize = 0.0f;    // percent on the hole's size (this family only)
  float buffSpeed = 0.0f;   // percent on the hole's speed
  float buffPower = 0.0f;   // percent on the experience of a swallow
  float buffTimer = 0.0f;   // seconds of match time
  float buffMagnet = 0.0f;  // non-zero: the magnet is on (this family only)
  static void Reflect(RecordReflector<HackerSkin>& r);
};

// The skin catalogue ("dataSkin"). Every skin of either list also needs a hacker entry at its
// index, since the buffs of all families are read there.
struct SkinCatalogue {
  std::vector<ProSkin> pro;
  std::vector<HackerSkin> hacker;

  // Whether `choice` names a skin the catalogue has, buffs included. The plain look has no entry
  // of its own; it reads its buffs from the hacker list too.
  bool Has(SkinChoice choice) const;

  static void Reflect(RecordReflector<SkinCatalogue>& r);
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::SkinFamily> {
  static constexpr std::pair<std::string_view, sk::SkinFamily> kValues[] = {
      {"NONE", sk::SkinFamily::Plain},
      {"PRO", sk::SkinFamily::Pro},
      {"HACKER", sk::SkinFamily::Hacker},
  };
};
