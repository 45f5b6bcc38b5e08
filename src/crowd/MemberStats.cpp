#include "crowd/MemberStats.h"

#include <string>

#include "crowd/BossStats.h"
#include "effects/ParticleManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/core/math/Quaternion.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk {

namespace {
constexpr std::size_t kRemovalPuff = 7;
}

void MemberStats::Update() {
  if (hp > 0) return;
  dead = true;
  Animator* a = gameObject().GetComponent<Animator>();
  if (!a) return;
  // Off screen the member's animator is switched off, and a member that never reaches the end
  // of its death clip is never removed: the boss would wait for it forever.
  if (!a->enabled()) a->SetEnabled(true);
  a->applyRootMotion = true;
  // The draw always yields 1; it is kept so that the random sequence stays as authored.
  a->Play("Dead" + std::to_string(Random::Range(1, 2)));
}

void MemberStats::TakeDamage(int damage) { hp -= damage; }

void MemberStats::DealDmg() {
  colliders.clear();
  for (Collider* c : world().Service<PhysicsWorld>().OverlapSphere(transform().position(), kBlowRadius, ~0u, true))
    colliders.emplace_back(c);
  for (const Ref<Collider>& ref : colliders) {
    Collider* c = ref.Get();
    if (!c || !c->CompareTag("BOSS")) continue;
    if (BossStats* boss = c->gameObject().GetComponent<BossStats>())
      boss->TakeDamage(dmg);
    else
      Log::Error("Stats.DealDmg: '" + c->gameObject().name() + "' is tagged BOSS but has no EnemyStats");
  }
}

void MemberStats::DestroyOnDead() {
  const ParticleManager* effects = ParticleManager::instance.Get();
  if (effects && effects->particles.size() > kRemovalPuff && effects->particles[kRemovalPuff])
    world().Instantiate(*effects->particles[kRemovalPuff], transform().position(), Quaternion::Identity());
  else
    Log::Error("Stats.DestroyOnDead: no removal puff (ParticleManager effect 7)");
  world().Destroy(gameObject());
}

void MemberStats::Reflect(Reflector<MemberStats>& r) {
  r.Field("dmg", &MemberStats::dmg)
      .Field("atkSpeed", &MemberStats::atkSpeed)
      .Field("atkRange", &MemberStats::atkRange)
      .Field("hp", &MemberStats::hp)
      .Field("exp", &MemberStats::exp)
      .Method("DealDmg", &MemberStats::DealDmg)
      .Method("DestroyOnDead", &MemberStats::DestroyOnDead);
}

}  // namespace sk
