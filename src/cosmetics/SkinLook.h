#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/math/Color.h"

namespace sk {

// How a skin dresses the opening in the picture: a band around the edge in one of a few
// patterns, in two colours, turning slowly, with motes circling above it if it has any. Only the
// front ends read it; a look sets nothing in play.
struct SkinLook {
  enum class Pattern : std::int32_t {
    Band,     // one colour all round
    Stripes,  // the two colours in alternating blocks
    Studs,    // a band with round studs of the second colour on it
    Teeth,    // a band with teeth of the second colour reaching over the edge
    Rings,    // two bands, the second colour outside
  };
  static constexpr int kMaxMotes = 24;

  Pattern pattern = Pattern::Band;
  Color rim = Color{0.15f, 0.15f, 0.18f};
  Color accent = Color::White();
  float spin = 0.0f;  // turns per second of the pattern; negative turns the other way
  int motes = 0;      // motes circling over the opening, 0 to kMaxMotes

  static void Reflect(RecordReflector<SkinLook>& r);
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::SkinLook::Pattern> {
  static constexpr std::pair<std::string_view, sk::SkinLook::Pattern> kValues[] = {
      {"band", sk::SkinLook::Pattern::Band},   {"stripes", sk::SkinLook::Pattern::Stripes},
      {"studs", sk::SkinLook::Pattern::Studs}, {"teeth", sk::SkinLook::Pattern::Teeth},
      {"rings", sk::SkinLook::Pattern::Rings},
  };
};
