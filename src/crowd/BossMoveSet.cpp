/*
 * Drives a boss from its fall and landing through chase and attacks to its ending or its ragdoll.
 * FixedUpdate is the main loop: it collects the members, lets FindNearest pick a target, and then
 * runs, attacks or turns to the origin. The current animation state steers these choices together
 * with _landed, isAttacking and bisAnimating. maxDistance has two roles, as the search radius and
 * as the distance to the target found. Start must have gathered the colliders and bodies before
 * ToggleRagDoll can release them.
 */
#include "crowd/BossMoveSet.h"

#include <cmath>
#include <string>

#include "crowd/MemberStats.h"
#include "effects/ParticleManager.h"
#include "hole/CameraFollow.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/core/math/Quaternion.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sequence/SequenceWait.h"
#include "platform/sequence/Sequences.h"
#include "platform/tween/Tweens.h"
#include "progression/SoundManager.h"
#include "stage/CurrentStage.h"
#include "stage/GameManager.h"
#include "stage/MatchPhase.h"

namespace sk {

namespace {

constexpr std::size_t kLandingDust = 3;
constexpr std::size_t kRemovalPuff = 7;
constexpr int kBodyChild = 2;
constexpr float kTurnSeconds = 1.0f;
constexpr float kAttackReach = 1.0f;

// A missing GameManager counts as nobody waiting.
bool NobodyWaitsInTheHole() {
  const GameManager* game = GameManager::instance.Get();
  return !game || game->_eatenNPC.empty();
}

// A copy of effect `index` of the registry; false (logged) when the registry lacks it.
bool SpawnEffect(World& world, std::size_t index, const Vector3& at, const Quaternion& rotation) {
  const ParticleManager* effects = ParticleManager::instance.Get();
  if (!effects || effects->particles.size() <= index || !effects->particles[index]) {
    Log::Error("BossMoveSet: no ParticleManager effect " + std::to_string(index));
    return false;
  }
  world.Instantiate(*effects->particles[index], at, rotation);
  return true;
}

}  // namespace

void BossMoveSet::Start() {
  Anim = gameObject().GetComponent<Animator>();
  stats = gameObject().GetComponent<BossStats>();
  GetRagdollBits();
  bisAnimating = true;
}

// Both lists are cleared first, so a repeated call does not enter a part twice.
void BossMoveSet::GetRagdollBits() {
  _colRagdoll.clear();
  _rbRagdoll.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) _colRagdoll.emplace_back(c);
  for (Rigidbody* b : gameObject().GetComponentsInChildren<Rigidbody>(true)) _rbRagdoll.emplace_back(b);
  BossCollider = gameObject().GetComponent<CapsuleCollider>();
  if (!BossCollider) Log::Error("BossMoveSet on '" + name() + "': the root has no CapsuleCollider");
}

bool BossMoveSet::IsGrounded() const { return transform().position().y <= kGroundedHeight; }

bool BossMoveSet::IsCurrentState(const char* state) const {
  const Animator* a = Anim.Get();
  return a && a->IsCurrentState(state);
}

void BossMoveSet::Play(const char* state) {
  if (Animator* a = Anim.Get()) a->Play(state);
}

void BossMoveSet::FixedUpdate() {
  const bool grounded = IsGrounded();
  // Leaving the ground clears _landed, which lets the next touchdown call Land exactly once.
  if (bisAnimating && !grounded) {
    _landed = false;
    Play("Floating");
  }
  if (!_landed && grounded) Land();
  // While Floating is still the current state the step ends here, even on the ground, so there is
  // no chase or attack.
  if (IsCurrentState("Floating") || !grounded) return;

  // The list is rebuilt from the tag on each step that gets this far, so members that are gone
  // drop out.
  AllNPC.clear();
  for (GameObject* member : world().FindGameObjectsWithTag("Player")) AllNPC.emplace_back(member);
  FindNearest();

  Transform& t = transform();
  if (maxDistance > kAttackReach && !IsCurrentState("Landing") && !isAttacking && !AllNPC.empty()) {
    Play("Run");
    // Members beyond the search radius leave no target yet; the radius widens below.
    if (const GameObject* chased = NPC.Get()) {
      target = chased->transform().position() - t.position();
      TurnTo(chased->transform().position());
    }
  }
  // FindNearest only ever shrinks maxDistance, so without this reset a boss that lost its target
  // would search within the last, small distance.
  if (!NPC) maxDistance = kSearchRadiusWhenLost;
  if (AllNPC.empty() && NobodyWaitsInTheHole() && IsCurrentState("Run")) TurnToTheHole();

  // The boss moves along its own facing, so the turn tween is what steers it. atkrange is set back
  // to 1 while it runs, which overrides a value from content.
  if (bisAnimating && IsCurrentState("Run") && !BossFightDecided()) {
    atkrange = 1.0f;
    if (!isAttacking) t.SetPosition(t.position() + t.forward() * (Speed * worldTime().deltaTime));
  }
  if (!isAttacking && maxDistance <= kAttackReach && NPC && !IsCurrentState("Landing")) {
    target = NPC->transform().position() - t.position();
    // A target at the boss's own position gives no direction to look in, so offsets of about a
    // millionth of a unit or less are skipped.
    if (target.SqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::LookRotation(target));
    StartSequence(*this, Attack(this));
  }

  // Keeps only the heading, since looking at a member at another height tilts the boss. The
  // comparison below takes the absolute dot product because a quaternion and its negative are the
  // same rotation.
  const Quaternion upright = Quaternion::Euler(0.0f, t.eulerAngles().y, 0.0f);
  // Writing an unchanged pose would still teleport the body and wake it every step.
  if (std::abs(Quaternion::Dot(upright, t.rotation())) < 1.0f - 1e-6f) t.SetRotation(upright);
}

void BossMoveSet::Land() {
  SoundManager::Play(SoundEffect::BossLanding);
  const Vector3 p = transform().position();
  // The dust is placed at height 0 under the boss, not at the boss's own height.
  SpawnEffect(world(), kLandingDust, {p.x, 0.0f, p.z}, Quaternion::Euler(-90.0f, 0.0f, 0.0f));
  Play("Landing");
  _landed = true;
}

// Ties go to the member found later: `<=` lets an equal distance take over.
void BossMoveSet::FindNearest() {
  // The bound tightens during the loop: from a radius of 10, members at 7, 4 and 6 leave the one
  // at 4 as target and maxDistance at 4.
  const Vector3 here = transform().position();
  for (const Ref<GameObject>& member : AllNPC) {
    const float d = Vector3::Distance(here, member->transform().position());
    if (d <= maxDistance) {
      NPC = member;
      maxDistance = d;
    }
  }
}

// Turns about the vertical axis only. A fresh tween every step keeps the boss turning after a
// member that moves; the one started last writes last.
void BossMoveSet::TurnTo(const Vector3& point) {
  Transform& t = transform();
  DoLookAt(t, {point.x, t.position().y, point.z}, kTurnSeconds);
}

void BossMoveSet::TurnToTheHole() {
  TweenParams params;
  // Captures the animator's handle, not the boss, so the callback does nothing if the animator is
  // gone when the turn ends.
  params.onComplete = [anim = Anim] {
    if (Animator* a = anim.Get()) a->Play("Ending");
  };
  if (!DoLookAt(transform(), Vector3::Zero(), kTurnSeconds, std::move(params))) {
    // Standing on the origin itself there is nothing to turn to.
    Play("Ending");
  }
}

Sequence BossMoveSet::Attack(Ref<BossMoveSet> boss) {
  BossMoveSet* b = boss.Get();
  if (!b) co_return;
  b->checkatk = Random::Range(1, 3);
  if (Animator* a = b->Anim.Get()) a->Play("Attack" + std::to_string(b->checkatk));
  // Blocks further attacks and movement until the wait is over. atkspeed is that wait in seconds,
  // so a larger value means slower attacks.
  b->isAttacking = true;
  const float wait = b->stats ? b->stats->atkspeed : 0.0f;
  co_await WaitSeconds(wait);

  // The boss may be gone after the wait, so the handle is resolved again and the old pointer is
  // not used.
  if ((b = boss.Get())) b->isAttacking = false;
}

void BossMoveSet::CheckNPC(int checkanim) {
  Transform& t = transform();
  if (checkanim >= 0 && checkanim < t.childCount())
    t.GetChild(checkanim)->gameObject().SetActive(true);
  else
    Log::Error("BossMoveSet.CheckNPC on '" + name() + "': no child " + std::to_string(checkanim));
  const int budget = IsFreezeStage() ? Random::Range(10, 20) : Random::Range(3, 6);
  SoundManager::Play(SoundEffect::HitB);

  colliders.clear();
  const GameObject* centre = NPC.Get();
  const BossStats* own = stats.Get();
  if (centre && own) {
    // The sphere lies around the target, not the boss, so members standing close to the target are
    // hit with it.
    for (Collider* c :
         world().Service<PhysicsWorld>().OverlapSphere(centre->transform().position(), atkrange, ~0u, true))
      colliders.emplace_back(c);
    int i = 0;
    // Each handle is resolved at its turn, so a collider gone since the query is skipped.
    for (const Ref<Collider>& ref : colliders) {
      Collider* c = ref.Get();
      if (!c || !c->CompareTag("Player")) continue;
      MemberStats* member = c->gameObject().GetComponent<MemberStats>();
      if (!member || member->dead) continue;
      // checkHP sums the dmg of the members counted so far, and hits stop once it reaches the
      // boss's health. With 10 health and members of 4 dmg, the sums 0, 4 and 8 allow a hit and 12
      // does not, so three are hit, if the budget allows.
      if (i <= budget && checkHP < own->_currentHP) member->TakeDamage(own->atk);
      checkHP += static_cast<float>(member->dmg);
      ++i;
    }
  }
  // The sum is a field, so it is cleared here for the next attack.
  checkHP = 0.0f;
}

void BossMoveSet::LandingShake(int shaking) {
  const CameraFollow* cameras = CameraFollow::instance.Get();
  VirtualCamera* view = cameras ? cameras->BossLanding.Get() : nullptr;
  if (!view) {
    Log::Error("BossMoveSet.LandingShake: no CameraFollow.BossLanding view");
    return;
  }
  // The value is the noise amplitude itself, so a call with 0 ends the shake.
  view->noise.amplitudeGain = static_cast<float>(shaking);
}

void BossMoveSet::Ending() {
  // Tested again because a member may have appeared since the turn to the origin began.
  if (!AllNPC.empty() || !NobodyWaitsInTheHole()) return;
  if (GameManager* game = GameManager::instance.Get()) game->BossSceneClear = true;
}

void BossMoveSet::OnCollisionStay(const Collision& collision) {
  Collider* other = collision.collider;
  Collider* body = BossCollider.Get();
  if (!other || !body || !other->gameObject().CompareTag("Player")) return;
  // Switches off only the pair of this collider and the root capsule, so the boss is no longer
  // blocked by a member it touched.
  world().Service<PhysicsWorld>().IgnoreCollision(*other, *body, true);
}

// Hands the body over from animation to physics. The animator is disabled so that it stops posing
// the bones. The root's capsule and body are handled after the loops, because the loops may have
// enabled or released them as well.
void BossMoveSet::ToggleRagDoll() {
  bisAnimating = false;
  for (const Ref<Collider>& c : _colRagdoll)
    if (Collider* collider = c.Get()) collider->SetEnabled(true);
  for (const Ref<Rigidbody>& b : _rbRagdoll)
    if (Rigidbody* body = b.Get()) body->SetIsKinematic(false);
  if (Animator* a = Anim.Get()) a->SetEnabled(false);
  if (Collider* own = BossCollider.Get()) own->SetEnabled(false);
  if (Rigidbody* root = gameObject().GetComponent<Rigidbody>()) root->SetIsKinematic(true);
  StartSequence(*this, Disapear(this));
}

Sequence BossMoveSet::Disapear(Ref<BossMoveSet> boss) {
  co_await WaitSeconds(1.0f);

  BossMoveSet* b = boss.Get();
  if (!b) co_return;
  SpawnEffect(b->world(), kRemovalPuff, b->transform().position(), Quaternion::Identity());
  // The body child is only deactivated; the boss object itself stays in the scene.
  if (b->transform().childCount() > kBodyChild) b->transform().GetChild(kBodyChild)->gameObject().SetActive(false);
}

void BossMoveSet::Reflect(Reflector<BossMoveSet>& r) {
  r.Field("maxDistance", &BossMoveSet::maxDistance)
      .Field("atkrange", &BossMoveSet::atkrange)
      .Field("Speed", &BossMoveSet::Speed)
      .Field("BossCollider", &BossMoveSet::BossCollider)
      .Method("CheckNPC", &BossMoveSet::CheckNPC)
      .Method("LandingShake", &BossMoveSet::LandingShake)
      .Method("Ending", &BossMoveSet::Ending);
}

}  // namespace sk
