/*
 * Tests how routing tables become an online or offline answer. The first two tests pass table text
 * straight to the IPv4 and IPv6 parsers. The fixture then writes such tables to temporary files,
 * points NetworkReachability at them and reads the resulting state. That follows a fixed order:
 * Configure clears the old answer, Refresh asks again, and WaitIdle lets the answer arrive before
 * State is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../../TempDir.h"
#include "platform/core/World.h"
#include "platform/native/NetworkReachability.h"

namespace sk {
namespace {

constexpr const char* kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
  const char* name;
  const char* table;
  bool hasDefault;
};

TEST(NetworkRoutes, Ipv4DefaultRouteMustBeUpAndOffLoopback) {
  // Flags are hexadecimal bits: 0001 is up, 0002 a gateway, 0200 reject. So 0003 and 0001 count,
  // 0002 fails for lack of the up bit, and 0201 fails although it is up. A gateway is not
  // required, as the point-to-point case shows.
  const RouteCase cases[] = {
      {"default via a gateway", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"default on a point-to-point link", "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"only the local subnet", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"default route down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"reject route", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"on loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"malformed lines", "eth0\t0000\neth0\tzz000000\t0\t0001\t0\t0\t0\t00000000\n", false},
      {"empty table", "", false},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasDefaultRouteV4(std::string(kV4Header) + c.table), c.hasDefault);
  }
  // The header line is never a route.
  EXPECT_FALSE(HasDefaultRouteV4("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"));
}

TEST(NetworkRoutes, Ipv6DefaultRouteMustBeUpAndOffLoopback) {
  const std::string zero(32, '0');
  // Builds one line in the layout of Linux's IPv6 route table, varying just the four fields under
  // test. The prefix length is hexadecimal, so "40" means 64 bits.
  auto route = [&](const std::string& destination, const char* prefix, const char* flags, const char* device) {
    return destination + " " + prefix + " " + zero +
           " 00 fd000000000000000000000000000001 00000400 00000004 00000000 " + flags + "     " + device + "\n";
  };
  const struct {
    const char* name;
    std::string table;
    bool hasDefault;
  } cases[] = {
      {"default via a router", route(zero, "00", "00000003", "eth0"), true},
      {"kernel's unreachable default on lo", route(zero, "00", "00200200", "lo"), false},
      {"a prefix only", route("fd000000000000000000000000000000", "40", "00000001", "eth0"), false},
      {"default route down", route(zero, "00", "00000000", "eth0"), false},
      {"malformed line", "0000 00\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Passed without a header, unlike IPv4: here the first line already counts as a route.
    EXPECT_EQ(HasDefaultRouteV6(c.table), c.hasDefault);
  }
}

class NetworkReachabilityTest : public testing::Test {
 protected:
  // A null argument leaves that file missing, while an empty string creates a readable table with
  // no routes; the two lead to different answers.
  NetworkState AskWith(const char* v4, const char* v6) {
    NetworkReachability::Def def{
        .mode = NetworkMode::AskSystem, .ipv4Routes = dir.path() / "route", .ipv6Routes = dir.path() / "ipv6_route"};
    // Calls within one test share the folder, so a table left by the previous call would be read
    // again if the new argument is null.
    std::filesystem::remove(def.ipv4Routes);
    std::filesystem::remove(def.ipv6Routes);
    if (v4) std::ofstream(def.ipv4Routes) << kV4Header << v4;
    if (v6) std::ofstream(def.ipv6Routes) << v6;
    network().Configure(def);
    network().Refresh();
    network().WaitIdle();
    return network().State();
  }
  NetworkReachability& network() { return world.Service<NetworkReachability>(); }

  // Declared before world and so destroyed after it, which keeps the folder in place for as long
  // as the service exists.
  test::TempDir dir{"network"};
  World world;
};

TEST_F(NetworkReachabilityTest, ForcedAnswersComeAtOnce) {
  EXPECT_EQ(network().State(), NetworkState::Unknown);
  network().Configure({.mode = NetworkMode::ForceOffline});
  // Forced modes need no WaitIdle; the state is set by the time Refresh returns.
  network().Refresh();
  EXPECT_EQ(network().State(), NetworkState::Offline);
  network().Configure({.mode = NetworkMode::ForceOnline});
  EXPECT_EQ(network().State(), NetworkState::Unknown);  // a new question forgets the old answer
  network().Refresh();
  EXPECT_EQ(network().State(), NetworkState::Online);
}

TEST_F(NetworkReachabilityTest, AsksTheRoutingTablesOffTheMainThread) {
  const char* defaultV4 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const char* subnetV4 = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string defaultV6 = std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " + std::string(32, '0') +
                                " 00000400 00000001 00000000 00000003 eth0\n";
  // One default route in either table is enough for Online, even if the other file is missing or
  // has none.
  EXPECT_EQ(AskWith(defaultV4, nullptr), NetworkState::Online);
  EXPECT_EQ(AskWith(subnetV4, defaultV6.c_str()), NetworkState::Online);
  EXPECT_EQ(AskWith(subnetV4, ""), NetworkState::Offline);
  // One readable table without a default route is enough for Offline; Unknown is kept for when
  // neither file can be read.
  EXPECT_EQ(AskWith(nullptr, ""), NetworkState::Offline);
  // Nothing to read (another system, a sandbox): no answer rather than a false alarm.
  EXPECT_EQ(AskWith(nullptr, nullptr), NetworkState::Unknown);
}

}  // namespace
}  // namespace sk
