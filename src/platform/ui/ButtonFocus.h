#pragma once

#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk {

class Button;

// The keyboard's (or a gamepad's) focus among the buttons of the current screen, for playing
// without a pointer. Main thread only; the front end calls it, nothing here reads keys.
//
// The current screen's buttons are those the pointer could press right now at their centre:
// interactable, shown, and not covered by a pop-up or panel above them. The focus holds one of
// them by handle; when it is closed, covered or destroyed the focus is simply gone, and the next
// move starts again from the first button (the top-most, then left-most).
class ButtonFocus final : public WorldService {
 public:
  explicit ButtonFocus(World& world) : world_(world) {}

  struct Candidate {
    Button* button = nullptr;
    Rect screen;  // pixels, y up
  };
  // The current screen's buttons in reading order: top to bottom, then left to right.
  std::vector<Candidate> Candidates() const;

  // Moves the focus to the nearest button in `direction` (screen pixels, y up; need not be unit
  // length). Without a focus the first button takes it, whatever the direction. Returns whether
  // the focus is on a button afterwards; at the edge of the screen it stays where it is.
  bool Move(Vector2 direction);
  // Moves the focus `step` buttons on in reading order (negative: back), wrapping round at the
  // ends; without a focus the first button (or, going back, the last) takes it. Returns whether
  // the focus is on a button afterwards.
  bool Cycle(int step);
  // Clicks the focused button. False when nothing is focused or the click was refused. While the
  // key that pressed is held (Hold), the button shows itself pressed.
  bool Press();
  void Hold(bool held) { held_ = held; }
  // The focused button while the key that pressed it is still down; null otherwise.
  Button* Held() const { return held_ ? Focused() : nullptr; }
  // "Back" on this screen: clicks the first shown button marked as the screen's cancel. False
  // when the screen has none, so that the caller can fall back (the pause, in a match).
  bool Back();

  // Drops the focus (the pointer took over); the next move starts from the first button again.
  void Clear() {
    focus_.Reset();
    held_ = false;
  }
  // The focused button while it is still one of the current screen's; null otherwise.
  Button* Focused() const;
  // Where to draw the focus mark: the focused button's rectangle in screen pixels.
  std::optional<Rect> FocusedScreenRect() const;

  void OnSceneUnloaded(World&) override { Clear(); }

 private:
  std::optional<Candidate> FocusedCandidate() const;

  World& world_;
  Ref<Button> focus_;
  bool held_ = false;
};

}  // namespace sk
