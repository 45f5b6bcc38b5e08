/*
 * Turns raw pointer and key events into one consistent state per frame and passes the pointer part
 * on to joysticks. The feeding calls only validate and queue. At BeginFrame ApplyQueuedEvents
 * replays the queues in order, updates the held state and fills framePointer_ with the events that
 * took effect; in the Input phase DispatchToJoysticks walks that list. BeginFrame therefore has to
 * run first, or joysticks would see the previous frame's events.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/DynamicJoystick.h"

namespace sk {

namespace {

// Only a to z change, whatever the locale; other bytes, including those of multi-byte characters,
// pass through as they are.
std::string KeyName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// The sets hold names already folded by KeyName, so the query is folded the same way before the
// lookup.
bool HasKey(const std::set<std::string, std::less<>>& keys, std::string_view name) {
  return !name.empty() && keys.contains(KeyName(name));
}

}  // namespace

Input::Input(World&) {}

bool Input::AcceptPosition(Vector2 position, const char* what) const {
  // Far beyond any screen, distances squared would overflow to infinity in the joystick.
  constexpr float kFarOffScreen = 1e7f;
  // The test is written as "within range" because comparisons with NaN are false, so NaN falls
  // through to the error just as infinity does.
  if (std::fabs(position.x) <= kFarOffScreen && std::fabs(position.y) <= kFarOffScreen) return true;
  Log::Error(std::string("Input.") + what + ": the position is not finite or far off the screen; event dropped");
  return false;
}

void Input::PointerDown(Vector2 position) {
  if (AcceptPosition(position, "PointerDown")) queuedPointer_.push_back({PointerEvent::Kind::Down, position});
}

void Input::PointerMove(Vector2 position) {
  if (!AcceptPosition(position, "PointerMove")) return;
  // Only the latest of a run of moves matters; this also bounds the queue when a front end
  // feeds motion while no frames run.
  if (!queuedPointer_.empty() && queuedPointer_.back().kind == PointerEvent::Kind::Move)
    queuedPointer_.back().position = position;
  else
    queuedPointer_.push_back({PointerEvent::Kind::Move, position});
}

// Carries no position of its own; ApplyQueuedEvents fills in the last known one.
void Input::PointerUp() { queuedPointer_.push_back({PointerEvent::Kind::Up, {}}); }

void Input::KeyDown(std::string_view name) {
  if (name.empty()) {
    Log::Error("Input.KeyDown: a key needs a name; event dropped");
    return;
  }
  queuedKeys_.push_back({KeyName(name), true});
}

void Input::KeyUp(std::string_view name) {
  if (name.empty()) {
    Log::Error("Input.KeyUp: a key needs a name; event dropped");
    return;
  }
  queuedKeys_.push_back({KeyName(name), false});
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Input.SetScreenSize: " + std::to_string(width) + " x " + std::to_string(height) +
               " is not a screen; kept " + std::to_string(width_) + " x " + std::to_string(height_));
    return;
  }
  width_ = width;
  height_ = height;
}

bool Input::GetMouseButton(int button) const { return button == 0 && held_; }
bool Input::GetMouseButtonDown(int button) const { return button == 0 && pressedThisFrame_; }
bool Input::GetMouseButtonUp(int button) const { return button == 0 && releasedThisFrame_; }
bool Input::GetKey(std::string_view name) const { return HasKey(keysHeld_, name); }
bool Input::GetKeyDown(std::string_view name) const { return HasKey(keysPressed_, name); }
bool Input::GetKeyUp(std::string_view name) const { return HasKey(keysReleased_, name); }

void Input::OnPhase(FramePhase phase, World& world) {
  if (phase == FramePhase::BeginFrame) ApplyQueuedEvents();
  if (phase == FramePhase::Input) DispatchToJoysticks(world);
}

void Input::ApplyQueuedEvents() {
  // These describe a single frame, so they are emptied even when nothing is queued; held_,
  // position_ and keysHeld_ carry over.
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  framePointer_.clear();
  keysPressed_.clear();
  keysReleased_.clear();

  for (const PointerEvent& event : queuedPointer_) {
    switch (event.kind) {
      case PointerEvent::Kind::Down:
        position_ = event.position;
        // Passed on as a move, so that framePointer_ never holds two presses without a release
        // between them.
        if (held_) {
          framePointer_.push_back({PointerEvent::Kind::Move, position_});
          break;
        }
        held_ = true;
        pressedThisFrame_ = true;
        framePointer_.push_back(event);
        break;
      case PointerEvent::Kind::Move:
        position_ = event.position;
        framePointer_.push_back(event);
        break;
      case PointerEvent::Kind::Up:
        if (!held_) break;
        held_ = false;
        // A tap that starts and ends within one batch leaves both the pressed and released flags
        // true with held_ false, so a quick tap is not lost.
        releasedThisFrame_ = true;
        framePointer_.push_back({PointerEvent::Kind::Up, position_});
        break;
    }
  }
  queuedPointer_.clear();

  for (KeyEvent& event : queuedKeys_) {
    if (event.down) {
      // insert reports true only for a key that was not held. For S down, down, up in one batch, S
      // is recorded as pressed once and as released once, and ends up not held.
      if (keysHeld_.insert(event.name).second) keysPressed_.insert(std::move(event.name));
    } else if (keysHeld_.erase(event.name) > 0) {
      keysReleased_.insert(std::move(event.name));
    }
  }
  queuedKeys_.clear();
}

void Input::DispatchToJoysticks(World& world) {
  if (framePointer_.empty() || joysticks_.empty()) return;
  for (const PointerEvent& event : framePointer_) {
    // Skipping the press here is enough to withhold its moves and release too, because those go
    // only to a joystick that owns a press.
    if (event.kind == PointerEvent::Kind::Down && pressTaken_ && pressTaken_(world, event.position)) continue;
    // A copy: a press listener may enable or disable joysticks while we walk them.
    const std::vector<Ref<DynamicJoystick>> joysticks = joysticks_;
    for (const Ref<DynamicJoystick>& ref : joysticks) {
      DynamicJoystick* joystick = ref.Get();
      // The walk uses a copy of the list, so an entry may have been disabled by a listener since
      // the copy was made.
      if (!joystick || !joystick->IsActiveAndEnabled()) continue;
      if (event.kind == PointerEvent::Kind::Down) {
        // The first joystick whose area holds the press takes it; overlapping areas do not
        // both answer one finger.
        if (joystick->PointerPressed(event.position)) break;
      } else if (joystick->OwnsPress()) {
        if (event.kind == PointerEvent::Kind::Move)
          joystick->PointerMoved(event.position);
        else
          joystick->PointerReleased();
      }
    }
  }
}

void Input::AddJoystick(DynamicJoystick& joystick) {
  // Appending keeps the order of enabling, which decides who wins a press where areas overlap. The
  // search prevents a second entry, which would deliver each move twice.
  if (std::find(joysticks_.begin(), joysticks_.end(), &joystick) == joysticks_.end()) joysticks_.emplace_back(joystick);
}

void Input::RemoveJoystick(DynamicJoystick& joystick) {
  // Also sweeps out references that have become null, so they do not pile up in the list.
  std::erase_if(joysticks_, [&](const Ref<DynamicJoystick>& ref) { return ref == &joystick || ref == nullptr; });
}

}  // namespace sk
