/*
 * Checks how integer results sent from other threads become AdState values on the main thread.
 * onResult is called off the main thread, and nothing reaches the listener until the world's
 * MainThreadQueue is drained, directly or by world.Frame. The fixture keeps what arrives in
 * received and compares the log text on standard output with it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/native/MainThreadQueue.h"
#include "services/NativeCallback.h"

namespace Vx {
namespace {

// The exact text logged for one result, newline included, since the tests compare whole outputs.
std::string ResultLine(int value) { return std::string(NativeCallback::kResultLine) + std::to_string(value) + "\n"; }

class NativeCallbackTest : public testing::Test {
 protected:
  sk::World world;
  // Declared after world because its initialiser asks the world for the queue.
  sk::MainThreadQueue& queue = world.Service<sk::MainThreadQueue>();

  // A proxy whose callback records what reaches it.
  std::shared_ptr<NativeCallback> Recording() {
    auto proxy = std::make_shared<NativeCallback>(queue.Poster());
    proxy->setListener([this](AdState state) { received.push_back(state); });
    return proxy;
  }

  // Sends the results from a thread of their own, as the SDK does, then delivers them.
  std::string DeliverFromAnotherThread(NativeCallback& proxy, std::vector<int> values) {
    // The join makes sure every value was sent before the checks, and that no other thread is
    // running while received is read.
    std::thread([&] {
      for (int value : values) proxy.onResult(value);
    }).join();
    // This also means that a test can use the helper only while received is still empty.
    EXPECT_TRUE(received.empty()) << "delivered before the main thread drained";
    // Capturing starts after the sending, so the log lines compared later are those written while
    // draining.
    testing::internal::CaptureStdout();
    queue.Drain();
    return testing::internal::GetCapturedStdout();
  }

  std::vector<AdState> received;
};

struct ResultCase {
  int value;
  // Empty for a value that matches no state: it is logged but not delivered.
  std::optional<AdState> delivered;
};

class NativeCallbackResult : public NativeCallbackTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(NativeCallbackResult, CallsBackTheMatchingStateAndLogsTheValue) {
  auto proxy = Recording();
  const std::string out = DeliverFromAnotherThread(*proxy, {GetParam().value});
  std::vector<AdState> expected;
  if (GetParam().delivered) expected.push_back(*GetParam().delivered);
  EXPECT_EQ(received, expected);
  EXPECT_EQ(out, ResultLine(GetParam().value));
}

// Values 0 to 4 each have a state. For 7 the expected list stays empty while the output still
// holds the line for 7.
INSTANTIATE_TEST_SUITE_P(Values, NativeCallbackResult,
                         testing::Values(ResultCase{0, AdState::ERROR}, ResultCase{1, AdState::SUCC},
                                         ResultCase{2, AdState::SHOW}, ResultCase{3, AdState::CLOSE},
                                         ResultCase{4, AdState::CLICK}, ResultCase{7, std::nullopt},
                                         ResultCase{-1, std::nullopt}, ResultCase{5, std::nullopt}));

TEST_F(NativeCallbackTest, WithoutACallbackEveryResultIsIgnoredSilently) {
  NativeCallback proxy(queue.Poster());
  const std::string out = DeliverFromAnotherThread(proxy, {0, 1, 2, 3, 4, 7});
  EXPECT_EQ(out, "");
  // The helper has drained once already; zero here shows that nothing was left in the queue.
  EXPECT_EQ(queue.Drain(), 0u);
}

TEST_F(NativeCallbackTest, ARepeatedSuccReachesTheCallbackOnce) {
  auto proxy = Recording();
  // Four results give four log lines but three states, because the second 1 is held back from the
  // listener alone.
  const std::string out = DeliverFromAnotherThread(*proxy, {2, 1, 1, 3});
  EXPECT_EQ(received, (std::vector<AdState>{AdState::SHOW, AdState::SUCC, AdState::CLOSE}));
  EXPECT_EQ(out, ResultLine(2) + ResultLine(1) + ResultLine(1) + ResultLine(3));
}

TEST_F(NativeCallbackTest, ResultsFromManyThreadsArriveOnTheMainThreadOncePerProxyInOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1000;
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kValues[] = {0, 2, 3, 4};  // SUCC is delivered once per proxy; see above

  // Sized up front, so the threads read their own lists without any of them moving.
  std::vector<std::vector<int>> sent(kThreads), delivered(kThreads);
  std::vector<std::shared_ptr<NativeCallback>> proxies;
  int offMainThread = 0;
  for (int t = 0; t < kThreads; ++t) {
    // A fixed seed per thread keeps the sequences different from each other and the same on every
    // run.
    std::minstd_rand random(t + 1);
    for (int i = 0; i < kPerThread; ++i) sent[t].push_back(kValues[random() % 4]);
    auto proxy = std::make_shared<NativeCallback>(queue.Poster());
    // t is captured by value because the loop changes it; the lists and the counter are shared by
    // reference.
    proxy->setListener([&, t](AdState state) {
      if (std::this_thread::get_id() != mainThread) ++offMainThread;
      // Comparing with the sent numbers works because each AdState has the same number as the raw
      // result.
      delivered[t].push_back(static_cast<int>(state));
    });
    proxies.push_back(proxy);
  }

  testing::internal::CaptureStdout();
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int value : sent[t]) proxies[t]->onResult(value);
      ++finished;
    });
  // Frames drain while the threads are still sending.
  while (finished < kThreads) world.Frame(0.016f);
  for (auto& thread : threads) thread.join();
  // Delivers what was sent after the last frame of the loop above; without it the tail could be
  // missing.
  world.Frame(0.016f);
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(offMainThread, 0);
  // Order is required within one proxy, not between proxies.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(delivered[t], sent[t]) << "proxy " << t;
  // One line per result: 8 threads times 1000 results make 8000 newlines.
  std::size_t lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, static_cast<std::size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace Vx
