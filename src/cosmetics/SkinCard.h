#pragma once

#include <cstdint>
#include <functional>

#include "cosmetics/SkinCatalogue.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace sk {

class Button;
class Text;

// One card of the skin shop ("ChooseSkins"): shows whether its skin is locked, what it costs and
// whether it is the chosen one, and on a click chooses it, buys it with gems (PRO) or asks for a
// rewarded video towards it (HACKER). The card's children: 0 the selection marker, 2 the lock
// panel, whose first child carries the price label.
class SkinCard : public Behaviour {
 public:
  std::int32_t idskins = 0;  // the skin's index in its family's list
  SkinFamily type = SkinFamily::Plain;
  std::int32_t Price = 0;       // gems for a PRO card, videos for the others
  std::int32_t watchedAds = 0;  // videos watched towards this card; mirrors "watchedAds<id><FAMILY>"
  bool Unlocked = false;
  Ref<Button> btn;
  bool Selected = false;  // this card is the shop's current choice
  Ref<Text> txtPrice;

  // Reads what was bought or watched and takes the card's button; the plain look is never locked.
  void Start() override;
  // Selection marker, lock panel and price label, from the shop and the card's state.
  void Update() override;
  // The card's click: choose, buy, or ask for a video (see the class comment).
  void OnClickBtn();

  // Waits 0.1 s of game time, then runs `action` on `self` if both are still there.
  static Sequence ShowVideoCbk(Ref<SkinCard> self, std::function<void(SkinCard&)> action);

  static void Reflect(Reflector<SkinCard>& r);
  bool CheckContent(ContentCheck& check) const;

 private:
  void Buy();
  void RequestVideo();
  void CountVideo();
};

// The notice shown when the gems are short of a card's price.
inline constexpr const char* kGemsShortNotice = "货币不足";

}  // namespace sk
