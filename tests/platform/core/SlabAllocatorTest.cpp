#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/core/Sanitizers.h"
#include "platform/core/SlabAllocator.h"

namespace sk {
namespace {

TEST(SlabAllocatorTest, SlotsMadeInTurnLieInTurnAcrossBlocksAndKeepTheirAlignment) {
  SlabAllocator slab(40, 16, 4);  // 40 bytes round up to 48
  ASSERT_EQ(slab.slotSize(), 48u);
  std::vector<void*> slots;
  for (int i = 0; i < 10; ++i) slots.push_back(slab.Allocate());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % 16, 0u) << i;
    std::memset(slots[i], static_cast<int>(i), 48);  // whole slot writable
    if (i % 4 != 0) {
      EXPECT_EQ(static_cast<char*>(slots[i]) - static_cast<char*>(slots[i - 1]), 48) << i;
    }
  }
  EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
  EXPECT_EQ(slab.liveSlots(), 10u);
  for (void* slot : slots) slab.Deallocate(slot);
  EXPECT_EQ(slab.liveSlots(), 0u);
}

TEST(SlabAllocatorTest, FreedSlotsAreHandedOutAgainBeforeNewOnes) {
  SlabAllocator slab(sizeof(double), alignof(double), 8);
  void* a = slab.Allocate();
  void* b = slab.Allocate();
  void* c = slab.Allocate();
  slab.Deallocate(b);
  slab.Deallocate(a);
  EXPECT_EQ(slab.Allocate(), a);  // last freed, first out
  EXPECT_EQ(slab.Allocate(), b);
  void* d = slab.Allocate();
  EXPECT_EQ(static_cast<char*>(d) - static_cast<char*>(c), static_cast<std::ptrdiff_t>(slab.slotSize()));
  slab.Deallocate(nullptr);  // ignored
  for (void* slot : {a, b, c, d}) slab.Deallocate(slot);
  EXPECT_EQ(slab.liveSlots(), 0u);
}

// The sanitizer build runs with assertions, so a programmer error stops it where it happens: here
// a slot given back twice, which would otherwise count the live slots below zero.
TEST(SlabAllocatorDeathTest, ASlotGivenBackTwiceStopsABuildWithAssertions) {
#if defined(NDEBUG)
  if (SK_ADDRESS_SANITIZER) FAIL() << "the sanitizer build must run with assertions, and NDEBUG is set";
  GTEST_SKIP() << "assertions are off in this build";
#else
  SlabAllocator slab(sizeof(double), alignof(double), 8);
  void* slot = slab.Allocate();
  slab.Deallocate(slot);
  EXPECT_DEATH(slab.Deallocate(slot), "live_ > 0");
#endif
}

// Under AddressSanitizer a freed slot (past its free-list link) is off limits, with either compiler.
TEST(SlabAllocatorDeathTest, WritingToAFreedSlotIsReportedUnderTheAddressSanitizer) {
  if (!SK_ADDRESS_SANITIZER) GTEST_SKIP() << "not an AddressSanitizer build";
  SlabAllocator slab(32, alignof(double), 8);
  char* slot = static_cast<char*>(slab.Allocate());
  slab.Deallocate(slot);
  EXPECT_DEATH(static_cast<volatile char*>(slot)[16] = 1, "use-after-poison");
  ASSERT_EQ(slab.Allocate(), slot);
  static_cast<volatile char*>(slot)[16] = 1;  // handed out again: no report
  slab.Deallocate(slot);
}

}  // namespace
}  // namespace sk
