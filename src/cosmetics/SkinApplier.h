#pragma once

#include <any>
#include <cstdint>

#include "cosmetics/SkinCatalogue.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

class GameObject;
class HoleStats;
class Image;
class Transform;

// Dresses the hole in the chosen skin ("ChangeSkins"): while enabled it listens for OnChangeSkin,
// shows the skin's overlay on the hole (hidden for the plain look), applies the skin's buffs to
// the hole and the match clock, and stores the choice. It sits on the overlay, a child of the hole.
class SkinApplier : public Behaviour {
 public:
  // Neutral factors: a buff of p percent multiplies them by 1 + p/100.
  static constexpr float kNeutralSize = 0.6f;
  static constexpr float kNeutralSpeed = 1.6f;
  // Match seconds of the plain and gem skins before their time buff.
  static constexpr float kBaseMatchSeconds = 25.0f;

  static inline Ref<SkinApplier> instance;  // the applier of the scene, for the front ends

  Ref<Image> img;                 // the overlay's image, this object's own, taken at creation
  Ref<Transform> skinsPos;        // the overlay's placement on the hole, this object's transform
  Ref<GameObject> HoleBuffStats;  // the hole
  Ref<HoleStats> holeStats;       // the hole's HoleStats, taken at creation
  Ref<Transform> expBar;          // the experience bar shown with the hole; optional
  SkinChoice worn;                // the skin applied last (the plain look before any)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Keeps the experience bar at its size for a shown or a hidden overlay.
  void Update() override;

  // The OnChangeSkin handler; the argument is the shop's SkinChoice. A choice the catalogue does
  // not have is logged and changes nothing.
  void ChangeSkin(const std::any& message);
  // Applies the buffs of skin `id` of `type`: every family reads its speed, power and time buffs
  // from the hacker entry at `id`; only the hacker family takes its size buff and magnet.
  void BUFFSKIN(SkinFamily type, std::int32_t id);
  // The look of the skin shown over the hole; null while the overlay is hidden (the plain look).
  const SkinLook* WornLook() const;

  static void Reflect(Reflector<SkinApplier>& r);
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk
