#include "cosmetics/SkinLook.h"

#include "platform/content/Reflector.h"

namespace sk {

void SkinLook::Reflect(RecordReflector<SkinLook>& r) {
  r.Field("pattern", &SkinLook::pattern)
      .Field("rim", &SkinLook::rim)
      .Field("accent", &SkinLook::accent)
      .Field("spin", &SkinLook::spin)
      .Field("motes", &SkinLook::motes);
}

bool SkinLook::CheckContent(ContentCheck& check) const {
  // A faster pattern reads as flicker, and a crowd of motes hides the opening.
  bool ok = check.Within(spin, -2.0f, 2.0f, "spin", "turns per second of the pattern");
  ok = check.Count(motes, 0, kMaxMotes, "motes", "motes over the opening") && ok;
  return ok;
}

}  // namespace sk
