/*
 * Solves a step's joints and contacts island by island. solveConstraints sorts the joints by
 * island tag and notes where each island's run starts; the island manager then calls
 * processIsland, which looks its run up instead of searching for it. Small islands gather in a
 * batch until it is large enough, and the closing Flush solves what is left. Sorting and lookup
 * read the same tags, so these must not change in between.
 */
#include "platform/physics/internal/IslandSolvingWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace sk {

namespace {

// A body outside the islands, such as a static one, has a negative tag, so the second body
// decides: tags -1 and 5 give 5. The result is negative only if both are.
int IslandOf(const btTypedConstraint* joint) {
  const int a = joint->getRigidBodyA().getIslandTag();
  return a >= 0 ? a : joint->getRigidBodyB().getIslandTag();
}

}  // namespace

// Hands the islands to the solver, small ones gathered into batches as Bullet does.
class IslandSolvingWorld::Islands final : public btSimulationIslandManager::IslandCallback {
 public:
  Islands(IslandSolvingWorld& world, btContactSolverInfo& info) : world_(world), info_(info) {}

  void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
                     int island) override {
    if (island < 0) {  // islands not split: everything at once
      Solve(bodies, bodyCount, manifolds, manifoldCount, world_.byIsland_.data(),
            static_cast<int>(world_.byIsland_.size()));
      return;
    }
    btTypedConstraint** joints = nullptr;
    int jointCount = 0;
    if (island < static_cast<int>(world_.firstJoint_.size()) && world_.firstJoint_[island] >= 0) {
      const auto first = static_cast<std::size_t>(world_.firstJoint_[island]);
      // The run ends where the tag changes: with sorted tags 0, 2, 2, 5, island 2 starts at 1 and
      // ends before 3, so it has two joints.
      std::size_t end = first;
      while (end < world_.byIsland_.size() && IslandOf(world_.byIsland_[end]) == island) ++end;
      joints = &world_.byIsland_[first];
      jointCount = static_cast<int>(end - first);
    }
    if (info_.m_minimumSolverBatchSize <= 1) {
      Solve(bodies, bodyCount, manifolds, manifoldCount, joints, jointCount);
      return;
    }
    bodies_.insert(bodies_.end(), bodies, bodies + bodyCount);
    manifolds_.insert(manifolds_.end(), manifolds, manifolds + manifoldCount);
    joints_.insert(joints_.end(), joints, joints + jointCount);
    // Bodies do not count towards the size, and reaching it exactly still waits: a minimum of 128
    // flushes at 129.
    if (static_cast<int>(manifolds_.size() + joints_.size()) > info_.m_minimumSolverBatchSize) Flush();
  }

  void Flush() {
    if (bodies_.empty() && manifolds_.empty() && joints_.empty()) return;
    Solve(bodies_.data(), static_cast<int>(bodies_.size()), manifolds_.data(), static_cast<int>(manifolds_.size()),
          joints_.data(), static_cast<int>(joints_.size()));
    bodies_.clear();
    manifolds_.clear();
    joints_.clear();
  }

 private:
  void Solve(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds, int manifoldCount,
             btTypedConstraint** joints, int jointCount) {
    world_.m_constraintSolver->solveGroup(bodies, bodyCount, manifolds, manifoldCount, joints, jointCount, info_,
                                          world_.m_debugDrawer, world_.m_dispatcher1);
  }

  IslandSolvingWorld& world_;
  btContactSolverInfo& info_;
  std::vector<btCollisionObject*> bodies_;
  std::vector<btPersistentManifold*> manifolds_;
  std::vector<btTypedConstraint*> joints_;
};

void IslandSolvingWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  // Island tags are fresh here: the islands were worked out just before.
  byIsland_.assign(m_constraints.size() ? &m_constraints[0] : nullptr,
                   m_constraints.size() ? &m_constraints[0] + m_constraints.size() : nullptr);
  // Stable, so the joints of one island keep the world's order. Negative tags sort first and get
  // no entry below.
  std::stable_sort(byIsland_.begin(), byIsland_.end(),
                   [](const btTypedConstraint* a, const btTypedConstraint* b) { return IslandOf(a) < IslandOf(b); });
  firstJoint_.assign(static_cast<std::size_t>(getNumCollisionObjects()), -1);
  // Backwards, so the lowest index is written last and each entry ends up at its run's start.
  for (std::size_t i = byIsland_.size(); i-- > 0;) {
    const int island = IslandOf(byIsland_[i]);
    if (island >= 0 && island < static_cast<int>(firstJoint_.size())) firstJoint_[island] = static_cast<int>(i);
  }
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
  Islands islands(*this, solverInfo);
  m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &islands);
  // The last batch may be under the minimum, so it has to be solved here, before allSolved.
  islands.Flush();
  m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

}  // namespace sk
