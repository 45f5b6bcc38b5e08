/*
 * Tests a component that looks at the network state once per second of real time and shows or
 * hides a panel to match. StartWith sets the network mode and the panel, then runs the component's
 * start, and Run moves time on in tenths of a second. Ten frames after the start make one tick, so
 * the tests check after nine and again after ten.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/native/NetworkReachability.h"
#include "platform/native/RealTimeTimers.h"
#include "services/ConnectivityCheck.h"

namespace sk {
namespace {

class ConnectivityCheckTest : public testing::Test {
 protected:
  void StartWith(NetworkMode mode, bool panelShownAtStart) {
    world.Service<NetworkReachability>().Configure({.mode = mode});
    panel.SetActive(panelShownAtStart);
    check = &world.CreateGameObject("CheckWifi").AddComponent<ConnectivityCheck>();
    // Set before the first frame, so the component has its panel when it starts.
    check->UINonetwork = &panel;
    Run(1);  // its Start: the second counts from here
  }
  // Frames of 0.1 s of real time.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(0.1f);
  }

  // Must stay above the panel: members are initialised in order of declaration, and the panel is
  // created in this world.
  World world;
  GameObject& panel = world.CreateGameObject("UINonetwork");
  ConnectivityCheck* check = nullptr;
};

TEST_F(ConnectivityCheckTest, APanelShownAtTheStartIsHiddenASecondLaterAndStaysHiddenWhileOnline) {
  StartWith(NetworkMode::ForceOnline, true);
  Run(9);
  EXPECT_TRUE(panel.activeSelf());
  Run(1);
  EXPECT_FALSE(panel.activeSelf());
  panel.SetActive(true);  // whatever shows it meanwhile
  Run(10);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ConnectivityCheckTest, OfflineShowsThePanelOnTheNextTickAndOnlineHidesItAgain) {
  StartWith(NetworkMode::ForceOffline, false);
  Run(9);
  EXPECT_FALSE(panel.activeSelf());
  Run(1);
  EXPECT_TRUE(panel.activeSelf());
  // The panel changes at the next tick, ten frames on.
  world.Service<NetworkReachability>().Configure({.mode = NetworkMode::ForceOnline});
  Run(10);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ConnectivityCheckTest, PausingTheGameDoesNotStopTheTicks) {
  StartWith(NetworkMode::ForceOffline, false);
  // Stops game time while Run still passes real time, so a timer on game time would never show the
  // panel.
  world.SetTimeScale(0.0f);
  Run(10);
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(ConnectivityCheckTest, TheTimerEndsWithTheComponent) {
  StartWith(NetworkMode::ForceOffline, false);
  EXPECT_EQ(world.Service<RealTimeTimers>().Count(), 1u);
  world.Destroy(check->gameObject());
  // Two seconds offline would bring two ticks, so a timer still alive would have shown the panel.
  Run(20);
  EXPECT_EQ(world.Service<RealTimeTimers>().Count(), 0u);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace sk
