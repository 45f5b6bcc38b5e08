/*
 * Answers box pairs in which at least one object is a trigger with a plain overlap test instead of
 * full contact generation. Installing registers the algorithm for box against box; when it runs,
 * it either hands two solid boxes to the general algorithm or clears the pair's manifold, tests
 * for overlap and adds a single contact point.
 */
#include "platform/physics/internal/TriggerBoxOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/physics/internal/ShortcutAlgorithm.h"

namespace sk {

// Two boxes are apart exactly when some axis separates them, and 15 candidates are enough: the
// three face normals of each box and the nine cross products of their edges. The first gap found
// ends the test.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB) {
  // In a's frame: r[i][j] turns b's axis j into a's axis i, t is b's centre.
  btScalar r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = a.getBasis().getColumn(i).dot(b.getBasis().getColumn(j));
      absR[i][j] = std::abs(r[i][j]) + btScalar(1e-6);  // parallel edges make a null cross axis
    }
  const btVector3 d = b.getOrigin() - a.getOrigin();
  const btScalar t[3] = {d.dot(a.getBasis().getColumn(0)), d.dot(a.getBasis().getColumn(1)),
                         d.dot(a.getBasis().getColumn(2))};
  for (int i = 0; i < 3; ++i) {
    const btScalar rb = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    // Aligned boxes with half extents of 1 reach 1 + 1 = 2 along the axis: centres 2.5 apart are
    // separated, centres 2 apart still count as overlapping.
    if (std::abs(t[i]) > halfA[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const btScalar rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      // The cross axis is not normalised; both sides scale with its length, so the comparison
      // still holds.
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

namespace {

class TriggerOrBoxes final : public ShortcutAlgorithm {
 public:
  TriggerOrBoxes(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                 const btCollisionObjectWrapper* body1, bool, btCollisionAlgorithmCreateFunc& general)
      : ShortcutAlgorithm(ci, body0, body1, general) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    // A trigger is an object without contact response.
    if (body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse()) {
      general().processCollision(body0, body1, info, result);
      return;
    }
    btPersistentManifold* manifold = PairManifold();  // none when the pair needs no collision
    if (!manifold) return;
    // Points from the previous step must go first, or a pair that has moved apart would still
    // report a contact.
    manifold->clearManifold();
    const auto& boxA = static_cast<const btBoxShape&>(*body0->getCollisionShape());
    const auto& boxB = static_cast<const btBoxShape&>(*body1->getCollisionShape());
    if (!BoxesOverlap(body0->getWorldTransform(), boxA.getHalfExtentsWithMargin(), body1->getWorldTransform(),
                      boxB.getHalfExtentsWithMargin()))
      return;
    const btVector3 centreB = body1->getWorldTransform().getOrigin();
    btVector3 normal = body0->getWorldTransform().getOrigin() - centreB;
    // Coinciding centres give no direction and cannot be normalised, so up is used.
    normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
    result->setPersistentManifold(manifold);
    // The normal points from the second box to the first, as Bullet expects; the slightly negative
    // distance marks the boxes as touching.
    result->addContactPoint(normal, centreB, btScalar(-1e-3));
  }
};

}  // namespace

void InstallTriggerBoxOverlap(Shortcuts& shortcuts, btCollisionDispatcher& dispatcher,
                              btCollisionConfiguration& configuration) {
  shortcuts.Install<TriggerOrBoxes>(dispatcher, configuration, BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
}

}  // namespace sk
