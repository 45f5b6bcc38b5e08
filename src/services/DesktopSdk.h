#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/RecentHistory.h"
#include "platform/native/NativeBridge.h"
#include "services/AdState.h"

namespace Vx {

enum class DesktopSdkPolicy {
  AlwaysReward,  // videos: SHOW, SUCC, CLOSE
  NeverReward,   // videos: SHOW, CLOSE
  Scripted,      // every request with a proxy takes the next sequence of the script
  Interactive,   // a window shows the ad; Finish answers it
};

struct DesktopSdkDef {
  DesktopSdkPolicy policy = DesktopSdkPolicy::AlwaysReward;
  std::vector<std::vector<AdState>> script = {};
  // Between a request (or Finish) and its results, as a real SDK's round trip.
  std::chrono::milliseconds delay{50};
};

// An ad shown in a window and not yet answered.
struct DesktopSdkRequest {
  std::string method;
  bool rewarded = false;  // a video that grants a reward when watched to the end
};

// The publisher's SDK as a desktop stand-in: the same method names and result codes, answers
// sent from a worker thread of its own. Interstitials and interstitial videos answer SHOW, CLOSE,
// a banner SHOW, whatever the policy except Scripted. Unknown methods are logged and ignored.
// Public methods: main thread only, except WaitIdle.
class DesktopSdk : public sk::NativeBridge {
 public:
  explicit DesktopSdk(DesktopSdkDef def = {});
  // Joins the worker; results not yet sent are dropped with their proxies.
  ~DesktopSdk() override;
  DesktopSdk(const DesktopSdk&) = delete;
  DesktopSdk& operator=(const DesktopSdk&) = delete;

  void CallStatic(std::string_view method, std::shared_ptr<sk::NativeProxy> proxy) override;
  void CallStatic(std::string_view method) override;

  // Interactive: the ad a front end should show now; it has answered SHOW. One at a time: a show
  // request while one is pending answers ERROR.
  std::optional<DesktopSdkRequest> PendingRequest() const;
  // Ends the pending ad: a video watched to the end answers SUCC, CLOSE, one skipped CLOSE; an
  // interstitial CLOSE either way. False if none was pending.
  bool Finish(bool watched);

  bool BannerShown() const { return bannerShown_; }
  // The newest methods called (at least kKeptCalls), in order; a long run calls some every match.
  const std::vector<std::string>& Calls() const { return calls_.Items(); }
  static constexpr std::size_t kKeptCalls = 256;
  // Any thread: blocks until every result scheduled so far has been handed to its proxy.
  void WaitIdle();

 private:
  struct Job {
    std::chrono::steady_clock::time_point due;
    std::shared_ptr<sk::NativeProxy> proxy;
    std::vector<AdState> results;
  };
  struct Pending {
    DesktopSdkRequest request;
    std::shared_ptr<sk::NativeProxy> proxy;
  };

  std::vector<AdState> HeadlessAnswer(std::string_view method);
  void Send(std::shared_ptr<sk::NativeProxy> proxy, std::vector<AdState> results);
  void Run();

  DesktopSdkDef def_;
  std::size_t nextScript_ = 0;
  std::optional<Pending> pending_;
  bool bannerShown_ = false;
  sk::RecentHistory<std::string> calls_{kKeptCalls};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;  // due times rise, since the delay is fixed
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;  // last: starts after everything it reads
};

}  // namespace Vx
