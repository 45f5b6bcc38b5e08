#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sk {

// Hands out equal slots from large blocks, so that objects made one after another lie one after
// another: a pass over thousands of them walks memory in order instead of jumping across the
// heap. A freed slot is the next one handed out. Not thread-safe.
class SlabAllocator {
 public:
  SlabAllocator(std::size_t slotSize, std::size_t alignment, std::size_t slotsPerBlock = 256);
  ~SlabAllocator();
  SlabAllocator(const SlabAllocator&) = delete;
  SlabAllocator& operator=(const SlabAllocator&) = delete;

  void* Allocate();
  void Deallocate(void* slot);

  std::size_t slotSize() const { return slotSize_; }
  std::size_t liveSlots() const { return live_; }

 private:
  struct BlockDeleter {
    std::size_t alignment;
    void operator()(std::byte* block) const;
  };

  std::size_t slotSize_;
  std::size_t alignment_;
  std::size_t slotsPerBlock_;
  std::vector<std::unique_ptr<std::byte, BlockDeleter>> blocks_;
  std::size_t nextInBlock_;  // slots of the newest block not handed out yet start here
  void* freeList_ = nullptr;
  std::size_t live_ = 0;
};

}  // namespace sk
