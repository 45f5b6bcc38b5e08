#pragma once

#include <LinearMath/btTransform.h>

#include <memory>

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace sk {

// Whether two boxes (half extents, poses) overlap, by separating axes.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB);

// Box against box where one is a trigger: a trigger needs to know that the two overlap, not
// where they touch. The crowd's attack-range boxes stand on box grounds all match long, and
// Bullet's box-box contact was the largest single cost of a match. An overlap gives the pair
// one contact point at the second box's centre, so that events are delivered as before; two
// solid boxes go to the configuration's own algorithm.
class TriggerBoxOverlap {
 public:
  TriggerBoxOverlap();
  ~TriggerBoxOverlap();
  TriggerBoxOverlap(const TriggerBoxOverlap&) = delete;
  TriggerBoxOverlap& operator=(const TriggerBoxOverlap&) = delete;

  // Installs the test in `dispatcher` for box against box. Both must outlive every pair the
  // dispatcher makes afterwards; so must this object.
  void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);

 private:
  struct Create;
  std::unique_ptr<Create> create_;
};

}  // namespace sk
