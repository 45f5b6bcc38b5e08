#pragma once

#include <cstdint>

#include "cosmetics/SkinCatalogue.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

// The skin shop of a scene: the catalogue and the current choice. Choosing never touches the
// hole: the shop posts OnChangeSkin with a SkinChoice and whoever dresses the hole listens. At
// start it posts the stored choice once, so the skin is in place before the match.
class Shop : public Behaviour {
 public:
  static inline Ref<Shop> instance;  // the shop of the scene, the last one created

  SkinCatalogue dataSkins;
  std::int32_t selectedSkin = 0;
  SkinFamily selectedType = SkinFamily::Plain;

  void Awake() override;
  // Restores the stored choice ("SkinType", "SkinID") and posts it. A stored skin the catalogue
  // does not have (a store from another version) is logged and replaced by the plain look.
  void Start() override;

  // Posts OnChangeSkin for skin `num` of `type`; neither changes the selection nor stores it.
  void ChooseSkin(std::int32_t num, SkinFamily type);

  static void Reflect(Reflector<Shop>& r);
};

}  // namespace sk
