#include "hole/FallCatcher.h"

#include "hole/HoleNotice.h"
#include "hole/PullDown.h"
#include "hole/Swallow.h"
#include "hole/SwallowDepth.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "stage/CurrentStage.h"
#include "stage/MatchPhase.h"

namespace sk {
namespace {

// Where a member's part that fell off the arena is put back.
constexpr Vector3 kBackOnTheArena{1.0f, 1.0f, 1.0f};

}  // namespace

template <class T>
void FallCatcher::ReflectFields(Reflector<T>& r) {
  r.Field("eatenEXP", &FallCatcher::eatenEXP).Field("gravity", &FallCatcher::gravity).Field("rb", &FallCatcher::rb);
}

void MemberFallCatcher::Reflect(Reflector<MemberFallCatcher>& r) { ReflectFields(r); }

void PieceFallCatcher::Reflect(Reflector<PieceFallCatcher>& r) {
  ReflectFields(r);
  r.Field("color", &PieceFallCatcher::color);
}

void FallCatcher::Start() { rb = gameObject().GetComponent<Rigidbody>(); }

void FallCatcher::FixedUpdate() {
  if (IsFreezeStage()) PullDown(rb.Get(), gravity);
}

void FallCatcher::Update() {
  if (transform().position().y > kSwallowDepth) return;
  if (catches_ == Catches::crowdMember)
    CatchMember();
  else
    CatchPiece();
}

void FallCatcher::CatchMember() {
  if (InBossStage()) {
    transform().SetPosition(kBackOnTheArena);
    return;
  }
  GameObject* member = MemberOf(gameObject());
  // A member already counted this frame (by another of its parts or the swallow trigger) goes
  // at the end of the frame; counting it again would pay twice.
  if (member && member->IsDestroyPending()) return;
  if (member) eatenEXP = SwallowMember(*member).exp;
  PayExperience();
}

void FallCatcher::CatchPiece() {
  if (gameObject().IsDestroyPending()) return;
  eatenEXP = SwallowPiece(gameObject());
  PayExperience();
}

void FallCatcher::PayExperience() { PayBonusExperience(*this, eatenEXP); }

}  // namespace sk
