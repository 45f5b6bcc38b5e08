/*
 * Wraps the general algorithm for a pair: creates it with the wrapper, forwards time of impact and
 * manifold queries to it, and destroys it at the end.
 */
#include "platform/physics/internal/ShortcutAlgorithm.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace sk {

ShortcutAlgorithm::ShortcutAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1, btCollisionAlgorithmCreateFunc& general)
    : btActivatingCollisionAlgorithm(ci, body0, body1), general_(general.CreateCollisionAlgorithm(ci, body0, body1)) {}

ShortcutAlgorithm::~ShortcutAlgorithm() {
  // The memory belongs to the dispatcher, so the destructor is called by hand and the block handed
  // back, in that order.
  general_->~btCollisionAlgorithm();
  m_dispatcher->freeCollisionAlgorithm(general_);
}

btScalar ShortcutAlgorithm::calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                                  const btDispatcherInfo& info, btManifoldResult* result) {
  return general_->calculateTimeOfImpact(body0, body1, info, result);
}

void ShortcutAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  general_->getAllContactManifolds(manifolds);
}

btPersistentManifold* ShortcutAlgorithm::PairManifold() {
  // The general algorithm appends to the list, so the previous answer must go first.
  manifolds_.resize(0);
  general_->getAllContactManifolds(manifolds_);
  return manifolds_.size() == 1 ? manifolds_[0] : nullptr;
}

}  // namespace sk
