#pragma once

#include <LinearMath/btTransform.h>

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace sk {

class Shortcuts;

// Whether two boxes (half extents, poses) overlap, by separating axes.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB);

// Box against box where one is a trigger: a trigger needs to know that the two overlap, not
// where they touch. The crowd's attack-range boxes stand over box grounds all match long, and
// Bullet's box-box contact was the largest single cost of a match. An overlap gives the pair one
// contact point at the second box's centre, so that events are delivered as before; two solid
// boxes go to Bullet's own algorithm. Installs it in `dispatcher`.
void InstallTriggerBoxOverlap(Shortcuts& shortcuts, btCollisionDispatcher& dispatcher,
                              btCollisionConfiguration& configuration);

}  // namespace sk
