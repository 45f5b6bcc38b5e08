/*
 * Hands the scene's gravity and ignored layer pairs to the physics service when it awakes, early
 * enough that bodies are built with them.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/content/Reflector.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk {

// Layer numbers are stored as floats and cut to integers here: (8, 9) stops layers 8 and 9
// meeting.
void PhysicsSettings::Awake() {
  PhysicsWorld& physics = world().Service<PhysicsWorld>();
  physics.SetGravity(gravity);
  for (const Vector2& pair : ignoreLayerPairs)
    physics.IgnoreLayerCollision(static_cast<int>(pair.x), static_cast<int>(pair.y), true);
}

void PhysicsSettings::Reflect(Reflector<PhysicsSettings>& r) {
  r.ExecutionOrder(-1000);  // before anything that builds bodies
  r.Field("gravity", &PhysicsSettings::gravity).Field("ignoreLayerPairs", &PhysicsSettings::ignoreLayerPairs);
}

}  // namespace sk
