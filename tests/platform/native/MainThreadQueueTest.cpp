/*
 * Covers handing work from other threads to the thread that runs the world. A MainThreadPoster
 * queues tasks, and they run when the queue is drained, either by World::Frame or by a direct
 * Drain call. The tests check order, tasks that post more tasks, tasks that throw, and posters
 * that outlive their world.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/native/MainThreadQueue.h"

namespace sk {
namespace {

TEST(MainThreadQueue, PostsFromManyThreadsRunOnceEachOnTheMainThreadInOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1000;
  World world;
  MainThreadPoster poster = world.Service<MainThreadQueue>().Poster();
  const std::thread::id mainThread = std::this_thread::get_id();

  std::vector<std::vector<int>> received(kThreads);
  // Neither this nor received needs a lock, since both are touched by tasks that should all run on
  // the main thread.
  int offMainThread = 0;
  std::atomic<int> ready{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Holds the threads at a common start so that their posts overlap.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i)
        EXPECT_TRUE(poster.Post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          received[t].push_back(i);
        }));
      // Raised after the thread's last post, so a count of 8 means all 8000 tasks are queued or
      // already run.
      ++finished;
    });

  // Frames run while the threads post, so drains meet half-filled queues.
  while (finished < kThreads) world.Frame(0.016f);
  for (auto& thread : threads) thread.join();
  // Picks up tasks posted after the last drain in the loop above.
  world.Frame(0.016f);

  EXPECT_EQ(offMainThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    // Stops before the indexing below could run past the end. Order is checked within each thread;
    // nothing is required between threads.
    ASSERT_EQ(received[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
  }
}

TEST(MainThreadQueue, WorkPostedByATaskWaitsForTheNextDrain) {
  World world;
  auto& queue = world.Service<MainThreadQueue>();
  MainThreadPoster poster = queue.Poster();
  std::vector<int> order;
  poster.Post([&] {
    order.push_back(1);
    poster.Post([&] { order.push_back(2); });
  });
  // Returns the number of tasks run: 1, not 2, because the inner post is left for the next drain.
  // A task that reposts itself therefore cannot keep one drain going forever.
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainThreadQueue, ATaskThatThrowsIsLoggedAndTheRestStillRun) {
  World world;
  auto& queue = world.Service<MainThreadQueue>();
  bool ranAfter = false;
  queue.Poster().Post([] { throw std::runtime_error("boom"); });
  queue.Poster().Post([&] { ranAfter = true; });
  LogCapture log;
  queue.Drain();
  EXPECT_TRUE(ranAfter);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
}

TEST(MainThreadQueue, PostsAfterTheWorldIsGoneAreDropped) {
  // A poster that was never attached to a queue refuses work by returning false.
  MainThreadPoster poster;
  EXPECT_FALSE(poster.Post([] {}));
  bool ran = false;
  {
    World world;
    poster = world.Service<MainThreadQueue>().Poster();
    // Accepted, but the world ends without a drain, so the task is discarded and ran stays false.
    EXPECT_TRUE(poster.Post([&] { ran = true; }));
  }
  EXPECT_FALSE(poster.Post([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace sk
