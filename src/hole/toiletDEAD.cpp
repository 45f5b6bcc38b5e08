/*
 * Pays out a bonus piece once it has sunk to kSwallowDepth. Update plays the sound, reads the
 * experience, requests destruction and pays through Caculating; FixedUpdate adds the freeze-stage
 * pull to the body found in Start.
 */
#include "hole/toiletDEAD.h"

#include "crowd/MemberStats.h"
#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "hole/PullDown.h"
#include "hole/SwallowDepth.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "progression/SoundManager.h"

namespace sk {

void toiletDEAD::Start() { rb = gameObject().GetComponent<Rigidbody>(); }

void toiletDEAD::FixedUpdate() {
  if (HoleStats::StageKind(*this) != Level::LevelType::freeze) return;
  PullDown(rb.Get(), gravity);
}

void toiletDEAD::Update() {
  // The pending test keeps a piece that is already being removed from paying a second time.
  if (transform().position().y > kSwallowDepth || gameObject().IsDestroyPending()) return;
  if (SoundManager* sounds = SoundManager::instance.Get()) sounds->PlaySound(4);
  const MemberStats* stats = gameObject().GetComponent<MemberStats>();
  eatenEXP = stats ? stats->exp : 0.0f;
  // Destruction waits for the end of the frame, so this component can still pay on the next line.
  world().Destroy(gameObject());
  Caculating();
}

void toiletDEAD::Caculating() { PayBonusExperience(*this, eatenEXP); }

void toiletDEAD::Reflect(Reflector<toiletDEAD>& r) {
  r.Field("eatenEXP", &toiletDEAD::eatenEXP).Field("gravity", &toiletDEAD::gravity).Field("rb", &toiletDEAD::rb);
}

}  // namespace sk
