#pragma once

#include <optional>
#include <string>

#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace Vx {
class DesktopSdk;
}

namespace sk::desktop {

// The stand-in SDK's ads shown over the game (Interactive policy): a rewarded video counts down
// and, watched to the end, answers watched; its skip button answers not watched. An
// interstitial waits for its close button. The desktop loop calls Update every frame and gives
// presses to PointerDown first; the UI pass draws it. Main thread only.
class AdOverlay {
 public:
  static constexpr float kVideoSeconds = 3.0f;

  // The buttons and the panel, in screen pixels (y up), for the current surface.
  struct Layout {
    Rect screen;
    Rect panel;
    Rect skip;   // rewarded videos only
    Rect close;  // interstitials only
  };

  // `sdk` is not owned and must outlive the overlay.
  explicit AdOverlay(Vx::DesktopSdk& sdk) : sdk_(sdk) {}

  // Takes up a new request, runs the countdown with real seconds (an ad plays on while the game
  // is paused) and finishes a video that ran to its end. `surface` is the drawable size in pixels.
  void Update(float realSeconds, Vector2 surface);
  // A press at `position` (screen pixels, y up). While an ad shows every press is the ad's, so
  // that the game below sees none; a press on a button ends the ad. Returns whether the ad took it.
  bool PointerDown(Vector2 position);
  // The ad's one button without a pointer (Esc, a gamepad's B): skips the video or closes the
  // interstitial. Returns whether an ad was showing.
  bool Dismiss();

  // What the ad says, in the interface's language (the game speaks Chinese): a title and the
  // label of its one button. Empty while no ad shows.
  struct Words {
    std::string title;
    std::string button;
  };
  Words Labels() const;

  bool Active() const { return showing_.has_value(); }
  bool Rewarded() const { return showing_ && showing_->rewarded; }
  // Whole seconds left on the video's countdown, rounded up; 0 when not counting.
  int SecondsLeft() const;
  const Layout& layout() const { return layout_; }

 private:
  struct Showing {
    std::string method;
    bool rewarded = false;
    float elapsed = 0.0f;
  };
  void End(bool watched);

  Vx::DesktopSdk& sdk_;
  std::optional<Showing> showing_;
  Layout layout_;
};

}  // namespace sk::desktop
