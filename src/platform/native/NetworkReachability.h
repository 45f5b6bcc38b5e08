#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/core/WorldService.h"

namespace sk {

// Whether the routing tables hold a usable default route (IPv4 `/proc/net/route`, IPv6
// `/proc/net/ipv6_route`): up, not a reject route, not on the loopback interface. Reading them
// sends nothing anywhere. Malformed lines are skipped.
bool HasDefaultRouteV4(std::string_view table);
bool HasDefaultRouteV6(std::string_view table);

enum class NetworkMode { AskSystem, ForceOnline, ForceOffline };
enum class NetworkState { Unknown, Online, Offline };

// The machine's network reachability as the operating system sees it. The routing tables are read
// on a worker thread of this service, so a slow file system never holds up a frame; the answer is
// there for the next look. Tests and the headless runner force an answer instead.
class NetworkReachability : public WorldService {
 public:
  struct Def {
    NetworkMode mode = NetworkMode::AskSystem;
    std::filesystem::path ipv4Routes = "/proc/net/route";
    std::filesystem::path ipv6Routes = "/proc/net/ipv6_route";
  };

  explicit NetworkReachability(World&) {}
  // Joins the worker.
  ~NetworkReachability() override;
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  // Main thread. Forgets the last answer.
  void Configure(Def def);
  // Main thread. A forced mode answers at once; AskSystem starts a read of the tables unless one is
  // under way. Tables that cannot be read leave the state Unknown.
  void Refresh();
  // Any thread.
  NetworkState State() const;
  // Any thread: blocks until no read is under way.
  void WaitIdle();

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Def def_;
  NetworkState state_ = NetworkState::Unknown;
  bool requested_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;  // started by the first AskSystem refresh
};

}  // namespace sk
