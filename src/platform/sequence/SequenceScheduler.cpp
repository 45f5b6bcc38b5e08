#include "platform/sequence/SequenceScheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace sk {

namespace {

constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

// Durations arrive as float: 0.1f is 1.5e-9 s longer than 0.1, so without a margin "wait 0.1 s"
// at 60 fps would land one frame late. 10 µs covers float rounding up to about two minutes and
// is far below any frame.
constexpr double kDueMargin = 1e-5;

bool IsDue(double wakeTime, double now) { return now + kDueMargin >= wakeTime; }

// std heap functions keep the greatest on top; the earliest wake has to be there. A function
// object, not a function, so that the heap operations inline it.
struct WakesLater {
  bool operator()(const auto& a, const auto& b) const {
    if (a.wakeTime != b.wakeTime) return a.wakeTime > b.wakeTime;
    return a.order > b.order;
  }
};

SequenceId MakeId(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }

std::string DescribeException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception not derived from std::exception";
  }
}

}  // namespace

SequenceScheduler::SequenceScheduler(SequenceErrorSink errorSink)
    : errorSink_(std::move(errorSink)), freeHead_(kNoSlot) {}

SequenceScheduler::~SequenceScheduler() {
  assert(!ticking_ && "a sequence destroyed the scheduler running it");
  destroying_ = true;
  for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].root) Release(slot);
  }
}

SequenceId SequenceScheduler::Start(OwnerKey owner, Sequence sequence) {
  if (!sequence) {
    Report("SequenceScheduler::Start: empty sequence ignored");
    return 0;
  }
  if (destroying_) {
    Report("SequenceScheduler::Start: the scheduler is being destroyed; sequence dropped");
    return 0;
  }
  const Sequence::Handle root = sequence.handle_;
  if (root.done() || root.promise().scheduler_) {
    Report("SequenceScheduler::Start: the sequence has already run; ignored");
    return 0;
  }

  uint32_t slot = freeHead_;
  if (slot == kNoSlot) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    freeHead_ = slots_[slot].nextOfOwner;
  }
  Slot& s = slots_[slot];
  s.root = sequence.Release();
  s.owner = owner;
  LinkOwner(slot);
  ++activeCount_;
  root.promise().scheduler_ = this;
  root.promise().slot_ = slot;

  const SequenceId id = MakeId(slot, s.generation);
  Run(slot, root);
  return IsRunning(id) ? id : 0;
}

void SequenceScheduler::Tick() {
  if (ticking_) {
    Report("SequenceScheduler::Tick: called from inside a sequence; ignored");
    return;
  }
  ticking_ = true;
  FlushPending();
  DropStaleEntries();
  size_t nextFrameHead = 0;
  for (;;) {
    while (nextFrameHead < nextFrame_.size() && IsStale(nextFrame_[nextFrameHead])) {
      ++nextFrameHead;
      --staleEntries_;
    }
    PopStale(gameHeap_);
    PopStale(realHeap_);

    // Wake times of the two clocks cannot be compared; the wait that has been over for longer
    // goes first, which is wake-time order within one clock and whenever the time scale is 1.
    std::vector<WaitEntry>* from = nullptr;
    double bestLate = 0.0;
    uint64_t bestOrder = 0;
    const auto consider = [&](std::vector<WaitEntry>& queue, const WaitEntry& entry, double now, bool due) {
      const double late = now - entry.wakeTime;
      if (!due || (from && (late < bestLate || (late == bestLate && entry.order > bestOrder)))) return;
      from = &queue;
      bestLate = late;
      bestOrder = entry.order;
    };
    if (nextFrameHead < nextFrame_.size()) {
      consider(nextFrame_, nextFrame_[nextFrameHead], clock_.gameTime, true);
    }
    if (!gameHeap_.empty()) {
      const WaitEntry& top = gameHeap_.front();
      consider(gameHeap_, top, clock_.gameTime, IsDue(top.wakeTime, clock_.gameTime));
    }
    if (!realHeap_.empty()) {
      const WaitEntry& top = realHeap_.front();
      consider(realHeap_, top, clock_.realTime, IsDue(top.wakeTime, clock_.realTime));
    }
    if (!from) break;

    uint32_t slot = 0;
    if (from == &nextFrame_) {
      slot = nextFrame_[nextFrameHead++].slot;
    } else {
      std::pop_heap(from->begin(), from->end(), WakesLater{});
      slot = from->back().slot;
      from->pop_back();
    }
    Slot& s = slots_[slot];
    s.waitOrder = 0;
    s.waitQueued = false;
    Run(slot, std::exchange(s.waiter, {}));
  }
  nextFrame_.clear();
  ticking_ = false;
}

void SequenceScheduler::Stop(SequenceId id) {
  uint32_t slot = 0;
  if (!Resolve(id, slot)) return;
  Slot& s = slots_[slot];
  if (s.stopRequested) return;
  if (s.running) {
    // Its frame is on the call stack; Run destroys it once it parks or returns.
    s.stopRequested = true;
    --activeCount_;
    return;
  }
  Release(slot);
}

void SequenceScheduler::StopAll(OwnerKey owner) {
  const auto head = ownerHeads_.find(owner);
  if (head == ownerHeads_.end()) return;
  // Ids first: destroying a frame runs its destructors, which may start or stop sequences.
  std::vector<SequenceId> ids;
  for (uint32_t slot = head->second; slot != kNoSlot; slot = slots_[slot].nextOfOwner) {
    ids.push_back(MakeId(slot, slots_[slot].generation));
  }
  // The list is newest first; stop in start order.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) Stop(*id);
}

bool SequenceScheduler::IsRunning(SequenceId id) const noexcept {
  uint32_t slot = 0;
  return Resolve(id, slot) && !slots_[slot].stopRequested;
}

void SequenceScheduler::Park(uint32_t slot, std::coroutine_handle<> waiter, double seconds, bool realtime) {
  if (std::isnan(seconds)) {
    Report("WaitSeconds: NaN duration; waiting one frame");
    seconds = 0.0;
  }
  const double now = realtime ? clock_.realTime : clock_.gameTime;
  const Queue queue = realtime ? Queue::Real : seconds > 0.0 ? Queue::Game : Queue::NextFrame;
  const uint64_t order = nextWaitOrder_++;
  pending_.push_back({{now + std::max(seconds, 0.0), order, slot}, clock_.frame, queue});
  Slot& s = slots_[slot];
  assert(s.waitOrder == 0 && "a chain parks on one wait at a time");
  s.waitOrder = order;
  s.waiter = waiter;
}

// Resumes one frame of the chain in `slot`; afterwards the chain has parked on a wait, returned,
// thrown, or been stopped while it ran.
void SequenceScheduler::Run(uint32_t slot, std::coroutine_handle<> frame) {
  slots_[slot].running = true;
  frame.resume();
  // Re-read: sequences started inside may have grown slots_.
  Slot& s = slots_[slot];
  s.running = false;
  if (s.root.done()) {
    const std::exception_ptr error = s.root.promise().error_;
    const SequenceId id = MakeId(slot, s.generation);
    const OwnerKey owner = s.owner;
    Release(slot);
    if (error) {
      Report("sequence " + std::to_string(id) + " of owner " + std::to_string(owner) +
             " ended by an exception: " + DescribeException(error));
    }
  } else if (s.stopRequested) {
    Release(slot);
  }
}

// Frees the slot, then destroys the frame: code in the frame's destructors finds the scheduler
// consistent and may call back into it.
void SequenceScheduler::Release(uint32_t slot) {
  Slot& s = slots_[slot];
  const Sequence::Handle root = std::exchange(s.root, {});
  if (s.waitOrder != 0 && s.waitQueued) ++staleEntries_;
  if (!s.stopRequested) --activeCount_;
  s.waiter = {};
  s.waitOrder = 0;
  s.waitQueued = false;
  s.running = false;
  s.stopRequested = false;
  UnlinkOwner(slot);
  if (++s.generation == 0) s.generation = 1;
  s.nextOfOwner = freeHead_;
  freeHead_ = slot;
  root.destroy();
}

bool SequenceScheduler::Resolve(SequenceId id, uint32_t& slot) const noexcept {
  const uint64_t index = id & 0xffffffffu;
  if (index >= slots_.size()) return false;
  const Slot& s = slots_[index];
  if (!s.root || s.generation != static_cast<uint32_t>(id >> 32)) return false;
  slot = static_cast<uint32_t>(index);
  return true;
}

void SequenceScheduler::LinkOwner(uint32_t slot) {
  Slot& s = slots_[slot];
  s.prevOfOwner = kNoSlot;
  s.nextOfOwner = kNoSlot;
  const auto [head, inserted] = ownerHeads_.try_emplace(s.owner, slot);
  if (inserted) return;
  s.nextOfOwner = head->second;
  slots_[head->second].prevOfOwner = slot;
  head->second = slot;
}

void SequenceScheduler::UnlinkOwner(uint32_t slot) {
  const Slot& s = slots_[slot];
  if (s.nextOfOwner != kNoSlot) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
  if (s.prevOfOwner != kNoSlot) {
    slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
  } else if (s.nextOfOwner != kNoSlot) {
    ownerHeads_[s.owner] = s.nextOfOwner;
  } else {
    ownerHeads_.erase(s.owner);
  }
}

void SequenceScheduler::FlushPending() {
  size_t kept = 0;
  for (const PendingWait& wait : pending_) {
    Slot& s = slots_[wait.entry.slot];
    if (IsStale(wait.entry)) continue;  // stopped since
    if (wait.frame >= clock_.frame) {
      pending_[kept++] = wait;
      continue;
    }
    s.waitQueued = true;
    if (wait.queue == Queue::NextFrame) {
      nextFrame_.push_back(wait.entry);
      continue;
    }
    std::vector<WaitEntry>& heap = wait.queue == Queue::Real ? realHeap_ : gameHeap_;
    heap.push_back(wait.entry);
    std::push_heap(heap.begin(), heap.end(), WakesLater{});
  }
  pending_.resize(kept);
}

// Long waits of stopped sequences would otherwise sit in the heaps until their wake time.
void SequenceScheduler::DropStaleEntries() {
  if (staleEntries_ < 64 || staleEntries_ * 2 < gameHeap_.size() + realHeap_.size()) return;
  for (std::vector<WaitEntry>* heap : {&gameHeap_, &realHeap_}) {
    std::erase_if(*heap, [this](const WaitEntry& e) { return IsStale(e); });
    std::make_heap(heap->begin(), heap->end(), WakesLater{});
  }
  staleEntries_ = 0;
}

// Pops entries of dropped waits off the top.
void SequenceScheduler::PopStale(std::vector<WaitEntry>& heap) {
  while (!heap.empty() && IsStale(heap.front())) {
    std::pop_heap(heap.begin(), heap.end(), WakesLater{});
    heap.pop_back();
    --staleEntries_;
  }
}

void SequenceScheduler::Report(std::string_view message) const {
  if (errorSink_) {
    errorSink_(message);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

}  // namespace sk
