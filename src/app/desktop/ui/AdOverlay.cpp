/*
 * Shows the SDK's pending request as an ad and reports how it ended. Update polls the request each
 * frame and runs the countdown, while presses and Dismiss can end the ad early; both ways go
 * through End, which answers the SDK.
 */
#include "app/desktop/ui/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "services/DesktopSdk.h"

namespace sk::desktop {
namespace {

// Sizes are authored for a 1080-pixel-wide portrait screen and scaled with the width.
AdOverlay::Layout MakeLayout(Vector2 surface) {
  // A 540-pixel-wide surface gives 0.5, so the panel is 420 by 280 pixels.
  const float s = std::max(surface.x, 1.0f) / 1080.0f;
  AdOverlay::Layout l;
  l.screen = {0.0f, 0.0f, surface.x, surface.y};
  const Vector2 panelSize{840.0f * s, 560.0f * s};
  l.panel = Rect::FromPositionSize(Vector2{surface.x * 0.5f, surface.y * 0.5f} - panelSize * 0.5f, panelSize);
  const Vector2 skipSize{360.0f * s, 130.0f * s};
  // With y up, subtracting places the button below the panel.
  l.skip = Rect::FromPositionSize({surface.x * 0.5f - skipSize.x * 0.5f, l.panel.y - 60.0f * s - skipSize.y}, skipSize);
  const float c = 120.0f * s;
  l.close = {l.panel.XMax() - c - 20.0f * s, l.panel.YMax() - c - 20.0f * s, c, c};
  return l;
}

}  // namespace

void AdOverlay::Update(float realSeconds, Vector2 surface) {
  layout_ = MakeLayout(surface);
  const std::optional<Vx::DesktopSdkRequest> pending = sdk_.PendingRequest();
  if (!pending) {
    showing_.reset();  // answered elsewhere (the game hid its interstitial)
    return;
  }
  // The same request seen again keeps its elapsed time; a different one restarts from 0.
  if (!showing_ || showing_->method != pending->method || showing_->rewarded != pending->rewarded)
    showing_ = Showing{pending->method, pending->rewarded, 0.0f};
  if (!showing_->rewarded) return;
  if (std::isfinite(realSeconds) && realSeconds > 0.0f) showing_->elapsed += realSeconds;
  if (showing_->elapsed >= kVideoSeconds) End(true);
}

bool AdOverlay::PointerDown(Vector2 position) {
  if (!showing_) return false;
  if (showing_->rewarded ? layout_.skip.Contains(position) : layout_.close.Contains(position)) End(false);
  return true;
}

bool AdOverlay::Dismiss() {
  if (!showing_) return false;
  End(false);
  return true;
}

AdOverlay::Words AdOverlay::Labels() const {
  if (!showing_) return {};
  if (showing_->rewarded) return {"视频广告", "跳过"};
  return {"广告", "×"};
}

int AdOverlay::SecondsLeft() const {
  if (!showing_ || !showing_->rewarded) return 0;
  // After 0.5 of the 3 seconds, 2.5 remain and 3 is shown.
  return static_cast<int>(std::ceil(std::max(kVideoSeconds - showing_->elapsed, 0.0f)));
}

void AdOverlay::End(bool watched) {
  // Cleared first, so Active() is already false while Finish runs.
  showing_.reset();
  sdk_.Finish(watched);
}

}  // namespace sk::desktop
