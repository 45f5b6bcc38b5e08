#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

#include "app/desktop/ui/AdOverlay.h"
#include "services/DesktopSdk.h"

namespace sk::desktop {
namespace {

// Keeps the result codes in the order they arrive; the lock lets OnResult run on another thread
// than the test's.
class Recorder final : public sk::NativeProxy {
 public:
  void OnResult(std::int32_t value) override {
    std::lock_guard lock(mutex);
    results.push_back(value);
  }
  // Returns a copy made under the lock, so the caller can compare it while more results may
  // arrive.
  std::vector<std::int32_t> Results() {
    std::lock_guard lock(mutex);
    return results;
  }
  std::mutex mutex;
  std::vector<std::int32_t> results;
};

constexpr Vector2 kSurface{540, 960};
// In the cases below SHOW comes first and CLOSE last, with SUCC between them only for a video
// watched to its end.
constexpr std::int32_t SHOW = 2, SUCC = 1, CLOSE = 3;

TEST(AdOverlayTest, AdsEndAsThePlayerLetsThem) {
  struct Case {
    const char* what;
    const char* method;
    // Runs with the request made but the overlay not yet updated, so each script starts with an
    // Update.
    void (*play)(AdOverlay& overlay);
    std::vector<std::int32_t> results;
  };
  const Case cases[] = {
      {"video watched to the end",
       "showVideo",
       [](AdOverlay& o) {
         o.Update(1.0f, kSurface);
         EXPECT_EQ(o.SecondsLeft(), 2);
         EXPECT_TRUE(o.PointerDown(o.layout().panel.Center())) << "a press on the ad is the ad's";
         // A whole video length on top of the time already played, so the end is passed for
         // certain.
         o.Update(AdOverlay::kVideoSeconds, kSurface);
       },
       {SHOW, SUCC, CLOSE}},
      {"video skipped",
       "showVideo",
       [](AdOverlay& o) {
         o.Update(1.0f, kSurface);
         EXPECT_TRUE(o.PointerDown(o.layout().skip.Center()));
       },
       {SHOW, CLOSE}},
      {"interstitial closed",
       "showInter",
       [](AdOverlay& o) {
         o.Update(100.0f, kSurface);
         // A failed ASSERT here leaves only the lambda; the checks after play still run.
         ASSERT_TRUE(o.Active()) << "an interstitial waits for its close button";
         EXPECT_TRUE(o.PointerDown(o.layout().skip.Center()));
         ASSERT_TRUE(o.Active()) << "it has no skip button";
         EXPECT_TRUE(o.PointerDown(o.layout().close.Center()));
       },
       {SHOW, CLOSE}},
      {"video skipped without a pointer",
       "showVideo",
       [](AdOverlay& o) {
         o.Update(1.0f, kSurface);
         EXPECT_TRUE(o.Dismiss());
       },
       {SHOW, CLOSE}},
      {"interstitial closed without a pointer",
       "showInter",
       [](AdOverlay& o) {
         o.Update(100.0f, kSurface);
         EXPECT_TRUE(o.Dismiss());
         EXPECT_FALSE(o.Dismiss()) << "nothing left to close";
       },
       {SHOW, CLOSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the overlay that is built on it, so it is destroyed after it.
    Vx::DesktopSdk sdk({.policy = Vx::DesktopSdkPolicy::Interactive, .delay = std::chrono::milliseconds(0)});
    AdOverlay overlay(sdk);
    auto recorder = std::make_shared<Recorder>();
    sdk.CallStatic(c.method, recorder);
    c.play(overlay);
    // The request is settled by the player's action itself, before the overlay's next Update.
    EXPECT_FALSE(sdk.PendingRequest().has_value());
    overlay.Update(0.02f, kSurface);
    EXPECT_FALSE(overlay.Active());
    EXPECT_FALSE(overlay.PointerDown(kSurface * 0.5f)) << "with no ad the game gets its presses";
    sdk.WaitIdle();
    EXPECT_EQ(recorder->Results(), c.results);
  }
}

TEST(AdOverlayTest, AnAdTheGameHidItselfLeavesTheScreen) {
  Vx::DesktopSdk sdk({.policy = Vx::DesktopSdkPolicy::Interactive, .delay = std::chrono::milliseconds(0)});
  AdOverlay overlay(sdk);
  sdk.CallStatic("showInter", std::make_shared<Recorder>());
  overlay.Update(0.02f, kSurface);
  ASSERT_TRUE(overlay.Active());
  // The overlay is not told directly; it finds the request gone at its next Update.
  sdk.CallStatic("hideInter");
  overlay.Update(0.02f, kSurface);
  EXPECT_FALSE(overlay.Active());
  EXPECT_EQ(overlay.SecondsLeft(), 0);
}

// Around a Chinese interface the stand-in ad speaks Chinese too: no English word on it.
TEST(AdOverlayTest, TheAdSpeaksTheInterfacesLanguage) {
  for (const char* method : {"showVideo", "showInter"}) {
    SCOPED_TRACE(method);
    Vx::DesktopSdk sdk({.policy = Vx::DesktopSdkPolicy::Interactive, .delay = std::chrono::milliseconds(0)});
    AdOverlay overlay(sdk);
    EXPECT_EQ(overlay.Labels().title, "") << "no ad, no words";
    sdk.CallStatic(method, std::make_shared<Recorder>());
    overlay.Update(0.02f, kSurface);
    ASSERT_TRUE(overlay.Active());
    const AdOverlay::Words words = overlay.Labels();
    EXPECT_FALSE(words.title.empty());
    EXPECT_FALSE(words.button.empty());
    for (const std::string& label : {words.title, words.button})
      EXPECT_TRUE(std::none_of(label.begin(), label.end(), [](char c) {
        // The cast is needed because bytes of Chinese UTF-8 text can be negative as char, which
        // isalpha does not accept.
        return std::isalpha(static_cast<unsigned char>(c));
      })) << label;
    // Pressing both spots ends either kind of ad: skip for the video, close for the interstitial.
    overlay.PointerDown(overlay.layout().skip.Center());
    overlay.PointerDown(overlay.layout().close.Center());
    sdk.WaitIdle();
  }
}

}  // namespace
}  // namespace sk::desktop
