/*
 * Carries tasks from any thread to the main thread through an inbox that the queue and its posters
 * share. Post appends under the mutex; the BeginFrame phase drains. Shared ownership keeps the
 * inbox alive for posters that outlast the queue.
 */
#include "platform/native/MainThreadQueue.h"

#include <cassert>
#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace sk {
namespace detail {

struct MainThreadInbox {
  std::mutex mutex;
  std::vector<std::function<void()>> tasks;
  bool closed = false;
};

}  // namespace detail

bool MainThreadPoster::Post(std::function<void()> task) const {
  if (!inbox_ || !task) return false;
  std::lock_guard lock(inbox_->mutex);
  if (inbox_->closed) return false;
  inbox_->tasks.push_back(std::move(task));
  return true;
}

MainThreadQueue::MainThreadQueue(World&)
    : inbox_(std::make_shared<detail::MainThreadInbox>()), mainThread_(std::this_thread::get_id()) {}

MainThreadQueue::~MainThreadQueue() {
  // Posters may outlive the world; closing makes their later posts drop instead of piling up
  // work that nothing will run.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->closed = true;
    // Swapped out so the tasks are destroyed after the lock is released; a captured object's
    // destructor might post and need the same mutex.
    dropped.swap(inbox_->tasks);
  }
}

std::size_t MainThreadQueue::Drain() {
  assert(std::this_thread::get_id() == mainThread_ && "MainThreadQueue drained off the main thread");
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(inbox_->mutex);
    // Tasks must run with the mutex free, or one that posts would deadlock.
    batch.swap(inbox_->tasks);
  }
  for (auto& task : batch) {
    try {
      task();
    } catch (const std::exception& error) {
      Log::Error(std::string("MainThreadQueue: a posted task threw: ") + error.what());
    } catch (...) {
      Log::Error("MainThreadQueue: a posted task threw");
    }
  }
  return batch.size();
}

void MainThreadQueue::OnPhase(FramePhase phase, World&) {
  if (phase == FramePhase::BeginFrame) Drain();
}

}  // namespace sk
