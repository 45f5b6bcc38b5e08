#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/WorldService.h"

namespace sk {

class World;

namespace detail {
struct MainThreadInbox;
}

// A thread-safe handle for posting work to a world's main thread. Copyable, and safe to keep
// and use after the world is gone: posts then are dropped. An empty poster drops every post.
class MainThreadPoster {
 public:
  MainThreadPoster() = default;
  // Any thread. Tasks run in the order they were posted (per posting thread; posts from
  // different threads interleave in the order they took the lock). False if dropped.
  bool Post(std::function<void()> task) const;
  explicit operator bool() const { return inbox_ != nullptr; }

 private:
  friend class MainThreadQueue;
  explicit MainThreadPoster(std::shared_ptr<detail::MainThreadInbox> inbox) : inbox_(std::move(inbox)) {}
  std::shared_ptr<detail::MainThreadInbox> inbox_;
};

// Hands work posted from any thread to the world's main thread, where it runs at the start of
// each frame (FramePhase::BeginFrame), before Start and Update, so that callers can start
// sequences and touch scene objects. Created on the main thread by World::Service.
class MainThreadQueue : public WorldService {
 public:
  explicit MainThreadQueue(World& world);
  ~MainThreadQueue() override;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  MainThreadPoster Poster() const { return MainThreadPoster(inbox_); }

  // Main thread only. Runs what was posted before the call; work posted meanwhile (also by the
  // tasks themselves) waits for the next drain, so that a task re-posting itself cannot stall a
  // frame. An exception leaving a task is logged and the rest still run. Returns how many ran.
  std::size_t Drain();

  void OnPhase(FramePhase phase, World& world) override;

 private:
  std::shared_ptr<detail::MainThreadInbox> inbox_;
  std::thread::id mainThread_;
};

}  // namespace sk
