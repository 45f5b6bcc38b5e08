#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace sk {

// Bullet's dynamics world, except that each island finds its joints by a lookup. The stock
// solver step scans the sorted joint list from the start for every island, which grows with
// islands × joints: with thousands of members walking and a few hundred ragdolls lying about,
// that scan was a tenth of the step.
class IslandSolvingWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void solveConstraints(btContactSolverInfo& solverInfo) override;

 private:
  class Islands;
  std::vector<btTypedConstraint*> byIsland_;  // joints grouped by island, kept between steps
  std::vector<int> firstJoint_;               // per island id: index into byIsland_, or -1
};

}  // namespace sk
