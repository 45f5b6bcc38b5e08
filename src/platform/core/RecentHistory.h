#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace sk {

// The newest entries of a record that would otherwise grow for as long as the program runs
// (what a test or a log looks back at), at least `kept` of them, and how many there were in all.
template <class T>
class RecentHistory {
 public:
  explicit RecentHistory(std::size_t kept) : kept_(kept == 0 ? 1 : kept) {}

  void Add(T entry) {
    // Dropping the older half at once keeps the cost per entry flat.
    if (items_.size() == 2 * kept_) items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(kept_));
    items_.push_back(std::move(entry));
    ++total_;
  }
  // Oldest first.
  const std::vector<T>& Items() const { return items_; }
  // Every entry since the start or the last Clear, also those no longer kept.
  std::size_t Total() const { return total_; }
  void Clear() {
    items_.clear();
    total_ = 0;
  }

 private:
  std::size_t kept_;
  std::vector<T> items_;
  std::size_t total_ = 0;
};

}  // namespace sk
