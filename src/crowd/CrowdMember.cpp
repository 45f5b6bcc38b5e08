/*
 * Runs a crowd member through wandering, falling limp and fighting the boss. Start gathers the
 * components, the bones' rest pose and the collision pairing that later steps rely on. Update
 * wanders or chases depending on the stage, and holds still while the member is dead, limp or off
 * the ground. FixedUpdate keeps it upright, plays floating and landing, and catches limp bodies
 * that sank through the opening. ToggleRagDoll switches between standing and limp, and GetBackUp
 * later reverses the fall. Contact with the boss starts Attacking, and `isAttacking` holds back
 * the next attack until it is over.
 */
#include "crowd/CrowdMember.h"

#include <cmath>
#include <string>

#include "crowd/BossStats.h"
#include "hole/GroundCutter.h"
#include "hole/SwallowDepth.h"
#include "hole/SwallowTrigger.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/core/math/Bounds.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sequence/SequenceWait.h"
#include "platform/sequence/Sequences.h"
#include "progression/SoundManager.h"
#include "stage/CurrentStage.h"
#include "stage/GameManager.h"
#include "stage/MatchPhase.h"

namespace sk {

namespace {

// Below this a part is under the ground surface, not a bone pressed into it.
constexpr float kUnderTheSurface = -0.1f;

// Turning is done in the ground plane: a member never leans into the ground or the sky.
Quaternion FacingTowards(const Vector3& from, const Vector3& to, const Quaternion& current) {
  Vector3 direction = to - from;
  direction.y = 0.0f;
  // A point straight above, below or at the member gives no direction to look along, so the
  // present turn is kept. The limit applies to the squared length: 1e-12 means a millionth of a
  // unit.
  if (direction.SqrMagnitude() < 1e-12f) return current;
  return Quaternion::LookRotation(direction);
}

}  // namespace

void CrowdMember::Awake() { instance = this; }

void CrowdMember::OnEnable() { FaceRandomPoint(); }

// Needs the wander rectangle filled in first: with all four limits at their default 0 the draw
// gives the world origin.
void CrowdMember::FaceRandomPoint() {
  const float rx = Random::Range(MinX, MaxX);
  const float rz = Random::Range(MinZ, MaxZ);
  Transform& t = transform();
  t.SetRotation(FacingTowards(t.position(), {rx, 0.0f, rz}, t.rotation()));
}

void CrowdMember::Start() {
  GameObject& self = gameObject();
  if (Camera* main = Camera::main(world())) {
    cam = main;
  } else {
    // Without a camera nothing can be culled: the member stays visible.
    static bool reported = false;
    if (!reported) Log::Error("RandomRunning: the scene has no main camera; crowd members are never hidden");
    reported = true;
  }
  colli = self.GetComponent<Collider>();
  rb = self.GetComponent<Rigidbody>();
  if (rb) rb->SetVelocity(Vector3::Zero());

  Anim = self.GetComponent<Animator>();
  for (Collider* c : self.GetComponentsInChildren<Collider>(true)) _colRagdoll.emplace_back(c);
  for (Rigidbody* b : self.GetComponentsInChildren<Rigidbody>(true)) {
    _rbRagdoll.emplace_back(b);
    // The root's body joins the ragdoll list but gets no rest pose, since the poses are relative
    // to the root. With the root turned 90 degrees about the vertical and a bone 120, the stored
    // turn is 30; if the root later faces 180, RestoreRestPose puts the bone at 210.
    if (&b->gameObject() == &self) continue;
    Transform& bone = b->transform();
    restPose_.push_back(
        {bone, transform().InverseTransformPoint(bone.position()), transform().rotation().Inverse() * bone.rotation()});
  }
  for (CharacterJoint* j : self.GetComponentsInChildren<CharacterJoint>(true)) _joints.emplace_back(j);

  if (GameObject* found = world().Find("Ground")) {
    ground = found;
    _groundColli = found->GetComponent<MeshCollider>();
  }
  if (!_groundColli) Log::Error("RandomRunning on '" + name() + "': no \"Ground\" with a mesh collider in the scene");
  npcStats = self.GetComponent<MemberStats>();

  randomRun = Random::Range(-0.5f, 0.5f);

  const GroundCutter* hole = GroundCutter::instance.Get();
  Collider* own = npcCollider.Get();
  if (!own)
    Log::Error("RandomRunning on '" + name() + "': no npcCollider");
  else if (!hole || !hole->GenaratedMeshColider)
    Log::Error("RandomRunning on '" + name() + "': no HoleModifier with a cut ground in the scene");
  else
    world().Service<PhysicsWorld>().IgnoreCollision(*own, *hole->GenaratedMeshColider, true);

  // Length of the first walk. The whole-number draw leaves out its upper end, so this is 5 to 9
  // seconds.
  time = static_cast<float>(Random::Range(5, 10));
}

bool CrowdMember::IsGrounded() {
  // The offset is subtracted, so a negative one raises the centre. With the defaults, -0.14 and
  // radius 0.2, the sphere is centred 0.14 above the position and reaches 0.06 below it.
  const Vector3 p = transform().position();
  Grounded = world().Service<PhysicsWorld>().CheckSphere({p.x, p.y - GroundedOffset, p.z}, GroundedRadius,
                                                         static_cast<std::uint32_t>(GroundLayers), false);
  return Grounded;
}

void CrowdMember::FixedUpdate() {
  CatchBelowTheMap();
  // The catch above may have had the member swallowed, so this has to be asked after it and before
  // the body or animator is touched.
  if (isDestroyed || gameObject().IsDestroyPending()) return;
  if (!npcStats || !npcStats->dead) {
    // One check serves both tests: nothing moves between them.
    const bool grounded = IsGrounded();
    if (!bIsRagdoll && !grounded) {
      _landed = false;
      if (Animator* a = Anim.Get()) a->Play("Floating");
    }
    if (!_landed && grounded) {
      if (Rigidbody* body = rb.Get()) body->SetVelocity(Vector3::Zero());
      if (Animator* a = Anim.Get()) a->Play("Landing");
      _landed = true;
    }
  }
  Transform& t = transform();
  // A turn about the vertical alone is upright already; the Euler round trip costs every step.
  if (const Quaternion now = t.rotation(); now.x == 0.0f && now.z == 0.0f) return;
  const Quaternion upright = Quaternion::Euler(0.0f, t.eulerAngles().y, 0.0f);
  // Writing an unchanged pose would still teleport the body and wake it every step.
  if (std::abs(Quaternion::Dot(upright, t.rotation())) < 1.0f - 1e-6f) t.SetRotation(upright);
}

void CrowdMember::Update() {
  // A dead member must not reach UpdateVisibility: MemberStats switches the animator on for the
  // death clip, and the view test would switch it off again off screen.
  if (npcStats && npcStats->dead) return;
  if (bIsRagdoll || !IsGrounded()) return;
  if (const Animator* a = Anim.Get(); a && a->IsCurrentState("FaceDown")) return;

  UpdateVisibility();
  if (InBossStage())
    ChaseBoss();
  else
    Wander();
}

// Hides only the first child and stops the animator, so a member out of view still walks and can
// come back into view. Without a camera or collider everything stays as it is.
void CrowdMember::UpdateVisibility() {
  const Camera* view = cam.Get();
  const Collider* box = colli.Get();
  if (!view || !box) return;
  view->CalculateFrustumPlanes(cameraFrustum.data());
  const bool visible = TestPlanesAABB(cameraFrustum.data(), box->bounds());
  if (Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
    body->gameObject().SetActive(visible);
  if (Animator* a = Anim.Get()) a->SetEnabled(visible);
}

void CrowdMember::ChaseBoss() {
  GameManager& game = *GameManager::instance;
  GameObject* boss = game._boss.Get();
  Transform& t = transform();
  const Vector3 here = t.position();
  if (boss) {
    const Transform& b = boss->transform();
    target = {b.position().x + randomRun, here.y, b.localPosition().z - 0.5f};
  }
  if (!boss || !boss->activeInHierarchy()) return;
  const BossStats* stats = boss->GetComponent<BossStats>();
  if (stats && stats->isDead) {
    if (!ended) {
      ended = true;
      game.BossSceneClear = true;
    }
    return;
  }
  // The target has the member's own height, so this distance lies in the ground plane. Within 0.2
  // the member neither turns nor steps, which keeps it from jittering about its spot.
  if (Vector3::Distance(here, target) > 0.2f) {
    t.SetRotation(FacingTowards(here, target, t.rotation()));
    t.SetPosition(here + t.forward() * (Speed * worldTime().deltaTime));
    SetMovement(1.0f);
  } else {
    SetMovement(0.0f);
  }
}

void CrowdMember::Wander() {
  if (IsFreezeStage()) return;
  const float dt = worldTime().deltaTime;
  // One timer serves both phases: a pause counts down here and a walk at the end of the method.
  // Time left over is dropped: with 0.01 left and a step of 0.02 the phase flips and a new length
  // is drawn.
  if (!Moveable) {
    time -= dt;
    if (time <= 0.0f) {
      Moveable = true;
      time = Random::Range(5.0f, 10.0f);
    }
    return;
  }
  Transform& t = transform();
  const Vector3 p = t.position();
  // Standing exactly on a limit still counts as inside. Beyond it a new point inside the rectangle
  // is drawn every frame until the member is back, and the step below already uses the new turn.
  if (p.x > MaxX || p.x < MinX || p.z > MaxZ || p.z < MinZ) FaceRandomPoint();
  t.SetPosition(t.position() + t.forward() * (Speed * dt));
  SetMovement(1.0f);
  time -= dt;
  if (time <= 0.0f) {
    Moveable = false;
    time = Random::Range(5.0f, 11.0f);
    SetMovement(0.0f);
  }
}

void CrowdMember::SetMovement(float value) {
  if (Animator* a = Anim.Get()) a->SetFloat(MovementID, value);
}

void CrowdMember::ToggleRagDoll(bool bisAnimating) {
  if (isDestroyed) return;
  bIsRagdoll = !bisAnimating;
  // The order matters. Both lists include the root's own collider and body, so the loops first
  // give them the bones' setting and the lines after them set the opposite. Going limp frees the
  // bones and then makes the root kinematic again, so the root stays put while the bones fall. The
  // animator is off meanwhile, or it would keep posing the bones.
  for (const Ref<Collider>& c : _colRagdoll)
    if (Collider* collider = c.Get()) collider->SetEnabled(!bisAnimating);
  for (const Ref<Rigidbody>& b : _rbRagdoll)
    if (Rigidbody* body = b.Get()) body->SetIsKinematic(bisAnimating);
  if (Animator* a = Anim.Get()) a->SetEnabled(bisAnimating);
  if (Collider* own = npcCollider.Get()) own->SetEnabled(bisAnimating);
  if (Rigidbody* body = rb.Get()) body->SetIsKinematic(!bisAnimating);
  if (bisAnimating) RestoreRestPose();
}

// The bones are left where they fell; a member that got up would walk with them lying about.
void CrowdMember::RestoreRestPose() {
  const Transform& root = transform();
  for (const BonePose& pose : restPose_) {
    Transform* bone = pose.bone.Get();
    if (!bone) continue;
    bone->SetPositionAndRotation(root.TransformPoint(pose.localPosition), root.rotation() * pose.localRotation);
    if (Rigidbody* body = bone->gameObject().GetComponent<Rigidbody>()) {
      body->SetVelocity(Vector3::Zero());
      body->SetAngularVelocity(Vector3::Zero());
    }
  }
}

Sequence CrowdMember::GetBackUp(Ref<CrowdMember> member) {
  CrowdMember* m = member.Get();
  if (!m || m->isDestroyed) co_return;
  const float wait = m->respawn;
  co_await WaitSeconds(wait);

  m = member.Get();
  if (!m || m->isDestroyed) co_return;
  PhysicsWorld& physics = m->world().Service<PhysicsWorld>();
  if (Collider* own = m->npcCollider.Get()) {
    if (MeshCollider* solid = m->_groundColli.Get()) physics.IgnoreCollision(*own, *solid, false);
    if (const GroundCutter* hole = GroundCutter::instance.Get(); hole && hole->GenaratedMeshColider)
      physics.IgnoreCollision(*own, *hole->GenaratedMeshColider, true);
  }
  if (m->IsGrounded()) {
    Transform& t = m->transform();
    const Vector3 p = t.position();
    // The root moves before ToggleRagDoll, which places the bones from the root's pose at that
    // moment.
    t.SetPosition({p.x, 0.2f, p.z});
    m->ToggleRagDoll(true);
    if (t.childCount() > 1) t.GetChild(1)->gameObject().SetActive(false);
    co_return;
  }
  // Not on the ground yet: a fresh sequence waits the full time again, so with `respawn` at 5 the
  // tries come about 5, 10 and 15 seconds after the fall.
  StartSequence(*m, GetBackUp(member));
}

void CrowdMember::CatchBelowTheMap() {
  // Only a limp body drops without its root, and the root's own depth check never sees it.
  if (isDestroyed || !bIsRagdoll || restPose_.empty()) return;
  // The first bone stands for the whole body. Above the surface `viaOpening_` is worked out anew
  // each step; below it the last answer is kept and decides whether the body counts as swallowed.
  Transform* bone = restPose_.front().bone.Get();
  if (!bone) return;
  const Vector3 p = bone->position();
  if (p.y >= kUnderTheSurface) {
    // Only the catchment takes a collider off the solid ground, and under the cut ground there is
    // nothing but the opening. Read while it still holds: leaving the catchment puts it back.
    viaOpening_ = false;
    const GroundCutter* hole = GroundCutter::instance.Get();
    const MeshCollider* solid = _groundColli.Get();
    const Collider* collider = bone->gameObject().GetComponent<Collider>();
    if (hole && solid && collider) {
      const Vector3 h = hole->transform().position();
      // Generous: the opening's width and half a metre more, so that no part is missed.
      const float reach = 2.0f * hole->OpeningRadius() + 0.5f;
      // Compared as squares to spare the root: an opening radius of 1 gives a reach of 2.5, so a
      // bone 1.5 away on both axes passes with 4.5 against 6.25.
      const float dx = p.x - h.x, dz = p.z - h.z;
      if (dx * dx + dz * dz < reach * reach)
        viaOpening_ = world().Service<PhysicsWorld>().IsIgnoring(*collider, *solid);
    }
    return;
  }
  // Through the ground elsewhere (a fast bone can pass a thin mesh): it gets up with its root.
  if (!viaOpening_ || p.y > kSwallowDepth) return;
  const GroundCutter* hole = GroundCutter::instance.Get();
  if (SwallowTrigger* counter = hole ? hole->gameObject().GetComponentInChildren<SwallowTrigger>() : nullptr)
    counter->Swallow(gameObject());
  viaOpening_ = false;  // counted once, even if no template matches its name
}

void CrowdMember::OnTriggerStay(Collider& other) {
  if (!other.CompareTag("BOSS") || isAttacking || !npcStats || npcStats->dead) return;
  StartSequence(*this, Attacking(this));
  Boss = other.gameObject();
}

Sequence CrowdMember::Attacking(Ref<CrowdMember> member) {
  CrowdMember* m = member.Get();
  if (!m) co_return;
  if (const GameManager* game = GameManager::instance.Get(); game && game->_boss) {
    Transform& t = m->transform();
    t.SetRotation(FacingTowards(t.position(), game->_boss->transform().position(), t.rotation()));
  }
  m->isAttacking = true;
  // The upper end is left out, so the state is Attack1, Attack2 or Attack3. The wait below, not
  // the clip's length, decides when the next attack may start.
  if (Animator* a = m->Anim.Get()) a->Play("Attack" + std::to_string(Random::Range(1, 4)));
  const float wait = static_cast<float>(m->npcStats ? m->npcStats->atkSpeed : 0);
  co_await WaitSeconds(wait);

  if ((m = member.Get())) m->isAttacking = false;
}

void CrowdMember::Attack() {
  SoundManager::Play(Random::Range(0, 2) == 0 ? SoundEffect::HitA : SoundEffect::HitB);
  // Children are found by position: 0 is the body hidden out of view, 1 is switched off on getting
  // up and 3 is this effect. Reordering the hierarchy breaks all three.
  if (transform().childCount() > 3) {
    GameObject& effect = transform().GetChild(3)->gameObject();
    effect.SetActive(false);
    effect.SetActive(true);
  }
}

void CrowdMember::OnDestroy() { isDestroyed = true; }

void CrowdMember::Reflect(Reflector<CrowdMember>& r) {
  r.Field("Speed", &CrowdMember::Speed)
      .Field("translationSpeed", &CrowdMember::translationSpeed)
      .Field("MaxX", &CrowdMember::MaxX)
      .Field("MinX", &CrowdMember::MinX)
      .Field("MaxZ", &CrowdMember::MaxZ)
      .Field("MinZ", &CrowdMember::MinZ)
      .Field("npcCollider", &CrowdMember::npcCollider)
      .Field("respawn", &CrowdMember::respawn)
      .Field("AtkRange", &CrowdMember::AtkRange)
      .Field("GroundedOffset", &CrowdMember::GroundedOffset)
      .Field("GroundedRadius", &CrowdMember::GroundedRadius)
      .Field("GroundLayers", &CrowdMember::GroundLayers)
      .Field("shirt", &CrowdMember::shirt)
      .Field("skin", &CrowdMember::skin)
      .Field("trousers", &CrowdMember::trousers)
      .Method("Attack", &CrowdMember::Attack);
}

}  // namespace sk
