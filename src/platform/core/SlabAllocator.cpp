/*
 * Carves slots out of large aligned blocks. Allocate prefers the last freed slot, then the next
 * unused one in the newest block, and only then gets another block. Free slots are chained through
 * their own first bytes, so the list needs no extra memory. Blocks go back to the heap only when
 * the allocator is destroyed.
 */
#include "platform/core/SlabAllocator.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "platform/core/Sanitizers.h"

#if SK_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define SK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SK_POISON(p, n) ((void)(p), (void)(n))
#define SK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sk {

namespace {

std::size_t RoundUp(std::size_t value, std::size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

// Memory from aligned new must be released with the same alignment, so each block's deleter
// carries it.
void SlabAllocator::BlockDeleter::operator()(std::byte* block) const {
  ::operator delete(block, std::align_val_t{alignment});
}

// A slot must hold the free-list link and keep its successor aligned: 20 bytes at alignment 16
// become 32. Starting nextInBlock_ at the block's end makes the first Allocate fetch a block.
SlabAllocator::SlabAllocator(std::size_t slotSize, std::size_t alignment, std::size_t slotsPerBlock)
    : slotSize_(RoundUp(std::max(slotSize, sizeof(void*)), alignment)),
      alignment_(alignment),
      slotsPerBlock_(std::max<std::size_t>(slotsPerBlock, 1)),
      nextInBlock_(slotsPerBlock_) {}

SlabAllocator::~SlabAllocator() {
  // Slots still out would dangle; a leak here is a fault of the owner, not of the slab.
  assert(live_ == 0);
  // Runs before the members are destroyed, so the heap gets its blocks back unpoisoned.
  for (const auto& block : blocks_) SK_UNPOISON(block.get(), slotSize_ * slotsPerBlock_);
}

void* SlabAllocator::Allocate() {
  ++live_;
  if (freeList_) {
    void* slot = freeList_;
    SK_UNPOISON(slot, slotSize_);
    // The link must be read before the caller overwrites the slot.
    freeList_ = *static_cast<void**>(slot);
    return slot;
  }
  if (nextInBlock_ == slotsPerBlock_) {
    const std::size_t bytes = slotSize_ * slotsPerBlock_;
    auto* block = static_cast<std::byte*>(::operator new(bytes, std::align_val_t{alignment_}));
    blocks_.emplace_back(block, BlockDeleter{alignment_});
    SK_POISON(block, bytes);
    nextInBlock_ = 0;
  }
  std::byte* slot = blocks_.back().get() + slotSize_ * nextInBlock_++;
  SK_UNPOISON(slot, slotSize_);
  return slot;
}

void SlabAllocator::Deallocate(void* slot) {
  if (!slot) return;
  assert(live_ > 0);
  --live_;
  *static_cast<void**>(slot) = freeList_;
  freeList_ = slot;
  // The link stays readable; the rest of a freed slot is off limits under the sanitizer.
  SK_POISON(static_cast<std::byte*>(slot) + sizeof(void*), slotSize_ - sizeof(void*));
}

}  // namespace sk
