#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"
#include "platform/core/math/Vector2.h"

namespace sk {

class DynamicJoystick;

// The pointer and the keyboard as the game sees them, one snapshot per frame. Main thread only.
//
// Screen positions are pixels from the bottom-left corner, +y up (like the world), so a finger
// moving up the screen has a growing y. A front end with a top-left origin passes
// (x, height - y).
//
// The front end feeds events whenever it has them; they are queued and applied together at the
// start of the next frame (BeginFrame), so the fixed steps, the Updates and the LateUpdates of one
// frame all see the same state. "This frame" (…Down, …Up) therefore holds for every fixed step of
// the frame. Joysticks get the frame's pointer events in the Input phase, after the fixed steps
// and before the Updates.
class Input final : public WorldService {
 public:
  explicit Input(World& world);

  // Only the primary pointer (first mouse button or first touch) is tracked. A press while the
  // pointer is already down counts as a move; a release while it is up is ignored; positions
  // that are not finite or lie millions of pixels off the screen are logged and dropped.
  void PointerDown(Vector2 position);
  void PointerMove(Vector2 position);
  void PointerUp();
  // Keys by name, compared without regard to ASCII case ("S" and "s" are one key). A repeated
  // KeyDown while the key is held (auto-repeat) is not a new press.
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);

  // Pixels; a size that is not positive is logged and the old one kept. Takes effect at once.
  void SetScreenSize(int width, int height);
  Vector2 ScreenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  // Button 0 is the primary pointer; no other button is fed, so they read as never pressed.
  bool GetMouseButton(int button) const;      // held at the end of this frame's events
  bool GetMouseButtonDown(int button) const;  // pressed during this frame
  bool GetMouseButtonUp(int button) const;    // released during this frame
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  // The last known pointer position, held or not.
  Vector2 mousePosition() const { return position_; }

  // Whether a press lands on something drawn over the joysticks (the UI): such a press, its
  // moves and its release reach no joystick, so that tapping a button does not also steer.
  using PressTaken = bool (*)(World& world, Vector2 position);
  void SetPressTaken(PressTaken taken) { pressTaken_ = taken; }

  void OnPhase(FramePhase phase, World& world) override;

 private:
  friend class DynamicJoystick;

  struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vector2 position;
  };
  struct KeyEvent {
    std::string name;  // upper case
    bool down;
  };

  // Joysticks get pointer events while enabled, in the order they were enabled.
  void AddJoystick(DynamicJoystick& joystick);
  void RemoveJoystick(DynamicJoystick& joystick);
  void ApplyQueuedEvents();
  void DispatchToJoysticks(World& world);
  bool AcceptPosition(Vector2 position, const char* what) const;

  PressTaken pressTaken_ = nullptr;
  int width_ = 1080;
  int height_ = 1920;

  std::vector<PointerEvent> queuedPointer_;
  std::vector<KeyEvent> queuedKeys_;

  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  Vector2 position_;
  std::vector<PointerEvent> framePointer_;  // what took effect this frame, in order

  std::set<std::string, std::less<>> keysHeld_;
  std::set<std::string, std::less<>> keysPressed_;
  std::set<std::string, std::less<>> keysReleased_;

  std::vector<Ref<DynamicJoystick>> joysticks_;
};

}  // namespace sk
