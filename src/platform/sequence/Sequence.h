#pragma once

#include <cassert>
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace sk {

class SequenceScheduler;
struct SequenceWait;

// A timed routine written as a coroutine:
//
//     Sequence Release(Arena arena) {
//         co_await WaitSeconds(1.0f);
//         ...
//         co_await Spawn(arena);  // a child Sequence, run to completion
//     }
//
// Lazy: nothing runs until SequenceScheduler::Start or until another Sequence awaits it.
// Move-only; owns its frame. Destroying a Sequence destroys its frame and, with it, the child it is
// awaiting, so destroying a root cancels the whole chain. Inside a Sequence only Sequences and the
// waits of SequenceWait.h can be awaited: anything else would park the chain where no Tick finds it.
// Main thread only.
//
// Coroutines are free functions or members taking their state as parameters. A capturing lambda
// coroutine dies with its captures at the first wait, and under g++ 12 a capturing lambda written
// inside a co_await expression is destroyed twice (GCC PR 100611): bind it to a local first.
class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() noexcept = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // False for a default-constructed or moved-from Sequence.
  explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

  struct ChildAwaiter;
  // `co_await Child(...)` runs the child inside the awaiting Sequence until it returns and rethrows
  // what it threw. A Sequence can be awaited once.
  ChildAwaiter operator co_await() && noexcept;

 private:
  friend class SequenceScheduler;
  struct FinalAwaiter;

  explicit Sequence(Handle handle) noexcept : handle_(handle) {}
  Handle Release() noexcept { return std::exchange(handle_, {}); }
  void Reset() noexcept;

  Handle handle_;
};

struct Sequence::FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
  void await_resume() const noexcept {}
};

struct Sequence::ChildAwaiter {
  Handle child;

  bool await_ready() const noexcept;
  bool await_suspend(Handle parent) const;
  void await_resume() const;
};

struct Sequence::promise_type {
  Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  template <class Awaitable>
    requires std::same_as<std::remove_cvref_t<Awaitable>, Sequence> ||
             std::same_as<std::remove_cvref_t<Awaitable>, SequenceWait>
  Awaitable&& await_transform(Awaitable&& awaitable) const noexcept {
    return std::forward<Awaitable>(awaitable);
  }

 private:
  friend class Sequence;
  friend class SequenceScheduler;
  friend struct SequenceWait;

  enum class Mode : uint8_t {
    Root,      // resumed by the scheduler
    Inline,    // a child running inside its parent's co_await, which is on the stack
    Detached,  // a child that waited; its parent resumes by symmetric transfer when it ends
  };

  std::coroutine_handle<> continuation_;
  SequenceScheduler* scheduler_ = nullptr;  // set once the chain runs
  uint32_t slot_ = 0;                       // the root's slot, shared by the whole chain
  Mode mode_ = Mode::Root;
  std::exception_ptr error_;
};

inline Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

inline void Sequence::Reset() noexcept {
  if (handle_) std::exchange(handle_, {}).destroy();
}

inline Sequence::ChildAwaiter Sequence::operator co_await() && noexcept { return ChildAwaiter{handle_}; }

inline std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle finished) const noexcept {
  const promise_type& promise = finished.promise();
  if (promise.mode_ == promise_type::Mode::Detached) return promise.continuation_;
  return std::noop_coroutine();
}

inline bool Sequence::ChildAwaiter::await_ready() const noexcept {
  assert(child && "awaiting an empty Sequence");
  return !child || child.done();
}

// A child that never waits is run by a plain call and the parent goes on without suspending: pure
// symmetric transfer would be a tail call only in optimised builds, and a loop of such children
// would grow the stack by one frame per iteration at -O0 and under ASan.
inline bool Sequence::ChildAwaiter::await_suspend(Handle parent) const {
  promise_type& promise = child.promise();
  assert(!promise.scheduler_ && "a Sequence can be awaited once, and not once started");
  const promise_type& parentPromise = parent.promise();
  promise.continuation_ = parent;
  promise.scheduler_ = parentPromise.scheduler_;
  promise.slot_ = parentPromise.slot_;
  promise.mode_ = promise_type::Mode::Inline;
  child.resume();
  if (child.done()) return false;
  promise.mode_ = promise_type::Mode::Detached;
  return true;
}

inline void Sequence::ChildAwaiter::await_resume() const {
  if (child && child.promise().error_) std::rethrow_exception(child.promise().error_);
}

}  // namespace sk
