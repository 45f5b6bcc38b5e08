#pragma once

namespace sk {

class Component;
class GameObject;
class World;

// The points of a frame at which engine systems run, in this order.
enum class FramePhase {
  BeginFrame,  // clock updated
  FixedStep,   // once per fixed step, after every FixedUpdate: physics step, then its callbacks
  Input,
  Sequences,
  Tweens,
  Animation,
  CameraRig,  // after LateUpdate
  Draw,
  EndFrame,  // after destroyed objects are freed
};

// An engine system owned by a world (physics, sequences, tweens, ...). The world calls it at
// each frame phase and tells it about objects that stop taking part or go away.
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual void OnPhase(FramePhase, World&) {}
  virtual void OnObjectDeactivated(GameObject&) {}
  virtual void OnComponentDestroyed(Component&) {}
  virtual void OnSceneUnloaded(World&) {}
};

}  // namespace sk
