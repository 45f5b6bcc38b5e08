#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <LinearMath/btPoolAllocator.h>

#include <memory>
#include <new>
#include <vector>

namespace sk {

// A pair algorithm that settles some cases itself, cheaper than Bullet would, and hands the rest
// to the configuration's own algorithm for the pair. That one owns the pair's contact manifold,
// which both share, so that a pair moving between the two kinds of case keeps its contacts.
class ShortcutAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  ~ShortcutAlgorithm() override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                 btManifoldResult* result) override;
  void getAllContactManifolds(btManifoldArray& manifolds) override;

 protected:
  ShortcutAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                    const btCollisionObjectWrapper* body1, btCollisionAlgorithmCreateFunc& general);

  btCollisionAlgorithm& general() { return *general_; }
  // The pair's manifold; null while the general algorithm has none (it may make it lazily).
  btPersistentManifold* PairManifold();

 private:
  btCollisionAlgorithm* general_;
  btManifoldArray manifolds_;  // keeps its storage: one allocation per pair, not per step
};

// The create functions of shortcut algorithms installed in one dispatcher. It must outlive every
// pair the dispatcher makes afterwards.
class Shortcuts {
 public:
  // Installs `Algorithm` for the shape types (a, b) and (b, a); its constructor takes (ci, body0,
  // body1, swapped, general), swapped when body0 has type b. Not installed when the
  // configuration's pool blocks, sized for Bullet's own algorithms, are too small for it.
  template <class Algorithm>
  void Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration, int a, int b);

 private:
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> creators_;
};

template <class Algorithm>
void Shortcuts::Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration, int a, int b) {
  struct Create final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* general = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
      void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
      return new (memory) Algorithm(ci, body0, body1, m_swapped, *general);
    }
  };
  if (configuration.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(Algorithm))) return;
  for (const bool swapped : {false, true}) {
    if (swapped && a == b) break;
    auto create = std::make_unique<Create>();
    create->m_swapped = swapped;
    const int first = swapped ? b : a, second = swapped ? a : b;
    create->general = configuration.getCollisionAlgorithmCreateFunc(first, second);
    dispatcher.registerCollisionCreateFunc(first, second, create.get());
    creators_.push_back(std::move(create));
  }
}

}  // namespace sk
