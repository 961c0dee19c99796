/*
 * Checks the growable array by itself: how capacity rises in steps from the initial size, how
 * elements are initialised and appended, and what state remains when a request cannot be met.
 * Initialising an array allocates nothing; storage comes with the first growth or append and goes
 * back through otcArrayFree. The fixture's host answers the allocator callbacks and records the
 * largest request, the live blocks and the error text, so the tests can compare what was asked for
 * with the capacity the array reports. A failed request leaves the array code as a thrown int.
 */
#include "granary/otc_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/knotwork_host.h"

namespace {

// Arrays on their own: the test host's allocator set directly.
class OtcArrayTest : public ::testing::Test {
 protected:
  // The array calls take no host, so the callbacks are registered again for each test; otherwise
  // they would still refer to the host of a fixture already destroyed.
  void SetUp() override {
    otcSetAllocators(&host_, kwtest::Host::Allocate, kwtest::Host::Resize, kwtest::Host::Release);
  }
  kwtest::Host host_;
};

struct GrowthCase {
  const char* name;
  int32_t initial;
  int32_t increment;
  int32_t first_index;   // first growth
  int32_t second_index;  // -1: no second growth
  // The smallest initial + k * increment above the highest index: for 10, 5 and index 23 that is
  // 10 + 3 * 5 = 25.
  int32_t want_capacity;
};

TEST_F(OtcArrayTest, GrowthReachesTheSmallestStepAboveTheIndex) {
  const GrowthCase cases[] = {
      {"index below the initial size", 10, 5, 0, -1, 10},
      {"last index of the initial size", 10, 5, 9, -1, 10},
      {"index equal to the initial size", 10, 5, 10, -1, 15},
      {"index at the end of the first step", 10, 5, 14, -1, 15},
      {"far index on the first growth", 10, 5, 23, -1, 25},
      {"second growth by one step", 10, 5, 0, 10, 15},
      {"second growth by two steps", 10, 5, 0, 15, 20},
      {"initial size zero", 0, 8, 0, -1, 8},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.name);
    host_.largest_request = 0;
    OTC_ARRAY array;
    otcArrayInit(&array, c.initial, c.increment);
    array.count = 3;  // the arrays never touch it
    otcArrayGrow(&array, sizeof(int32_t), c.first_index);
    if (c.second_index >= 0) otcArrayGrow(&array, sizeof(int32_t), c.second_index);
    EXPECT_EQ(array.capacity, c.want_capacity);
    EXPECT_EQ(array.count, 3);
    // Capacity only rises within a case, so the largest request is the last one, and it must match
    // the capacity exactly.
    EXPECT_EQ(host_.largest_request, size_t(c.want_capacity) * sizeof(int32_t));
    // Every element up to the new capacity can be written (ASan checks).
    for (int32_t i = 0; i < array.capacity; ++i)
      otcArrayAt<int32_t>(&array, i) = i;
    otcArrayFree(&array);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 3);
  }
  EXPECT_EQ(host_.live_blocks, 0);
}

TEST_F(OtcArrayTest, InitThenFreeReleasesNothing) {
  OTC_ARRAY array;
  otcArrayInit(&array, 10, 5);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.initElement, nullptr);
  otcArrayFree(&array);
  EXPECT_EQ(host_.live_blocks, 0);
  EXPECT_EQ(host_.largest_request, 0u);
}

TEST_F(OtcArrayTest, GrowthKeepsTheElementsAndAppendsInOrder) {
  OTC_ARRAY array;
  otcArrayInit(&array, 2, 3);
  for (int32_t i = 0; i < 100; ++i)
    otcArrayAppend<int32_t>(&array) = i * 7;
  ASSERT_EQ(array.count, 100);
  // The last append needs index 99: 32 steps reach only 98 elements, so a 33rd is taken.
  EXPECT_EQ(array.capacity, 101);  // 2 + 33 * 3
  for (int32_t i = 0; i < 100; ++i)
    ASSERT_EQ(otcArrayAt<int32_t>(&array, i), i * 7);
  otcArrayFree(&array);
  EXPECT_EQ(host_.live_blocks, 0);
}

// The callback receives nothing but the element, so the count is global and each test resets it
// before growing.
int g_initialised = 0;
// A nonzero return ends the initialising pass of the current growth.
int CountAndStopAtFirst(void* element) {
  *static_cast<int32_t*>(element) = -1;
  ++g_initialised;
  return 1;
}
int CountAll(void* element) {
  *static_cast<int32_t*>(element) = -1;
  ++g_initialised;
  return 0;
}

TEST_F(OtcArrayTest, ElementInitialiserRunsOnNewElementsOnly) {
  OTC_ARRAY array;
  otcArrayInit(&array, 4, 4);
  // Set after otcArrayInit, which clears the callback to null.
  array.initElement = CountAll;
  g_initialised = 0;
  otcArrayGrow(&array, sizeof(int32_t), 0);
  EXPECT_EQ(g_initialised, 4);
  otcArrayAt<int32_t>(&array, 0) = 42;
  // Index 9 takes two steps, 4 + 2 * 4 = 12. A total of 12 calls means the first four elements
  // were not initialised again, which would have overwritten the 42.
  otcArrayGrow(&array, sizeof(int32_t), 9);
  EXPECT_EQ(g_initialised, 12);  // elements 4 to 11
  EXPECT_EQ(otcArrayAt<int32_t>(&array, 0), 42);
  EXPECT_EQ(otcArrayAt<int32_t>(&array, 11), -1);
  otcArrayFree(&array);
}

TEST_F(OtcArrayTest, InitialiserStoppingEarlyStillGrowsTheCapacity) {
  OTC_ARRAY array;
  otcArrayInit(&array, 4, 4);
  array.initElement = CountAndStopAtFirst;
  g_initialised = 0;
  otcArrayGrow(&array, sizeof(int32_t), 0);
  EXPECT_EQ(g_initialised, 1);
  EXPECT_EQ(array.capacity, 4);
  // The stop holds for one growth only: this one calls the initialiser again, starting at element
  // 4.
  otcArrayGrow(&array, sizeof(int32_t), 4);
  EXPECT_EQ(g_initialised, 2);
  EXPECT_EQ(otcArrayAt<int32_t>(&array, 4), -1);  // the first new one
  EXPECT_EQ(array.capacity, 8);
  otcArrayFree(&array);
}

TEST_F(OtcArrayTest, AppendBytes) {
  OTC_ARRAY array;
  otcArrayInit(&array, 4, 4);
  otcArrayAppendBytes(&array, "", 0);
  EXPECT_EQ(array.capacity, 0);  // nothing to append, nothing allocated
  otcArrayAppendBytes(&array, "abc", 3);
  otcArrayAppendBytes(&array, "defgh", 5);
  ASSERT_EQ(array.count, 8);
  EXPECT_EQ(array.capacity, 8);
  EXPECT_EQ(std::string(static_cast<const char*>(array.data), 8), "abcdefgh");
  otcArrayFree(&array);
  EXPECT_EQ(host_.live_blocks, 0);
}

// A size no allocator can give goes to the allocator as asked, never wrapped
// to a small block that the caller would then write past.
TEST_F(OtcArrayTest, HugeGrowthReachesTheFatalPathWithTheTrueSize) {
  struct HugeCase {
    const char* name;
    size_t element_size;
    int64_t index;
    size_t want_request;
  };
  // Capacity for index 300 000 000 is 300 000 005, since that index is itself a step and must lie
  // below the capacity. The last case has a capacity that fits 32 bits, but 2^40 * 2^30 bytes do
  // not fit size_t, so the request saturates at its maximum.
  const HugeCase cases[] = {
      // 300 000 005 elements of 16 bytes: 4 800 000 080 bytes, past 32 bits.
      {"byte size past 32 bits", 16, 300'000'000, size_t(300'000'005) * 16},
      {"capacity past INT32_MAX", 1, int64_t(std::numeric_limits<int32_t>::max()) + 10,
       std::numeric_limits<size_t>::max()},
      {"byte size past size_t", size_t(1) << 40, 1 << 30, std::numeric_limits<size_t>::max()},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    host_.largest_request = 0;
    host_.errors.clear();
    OTC_ARRAY array;
    otcArrayInit(&array, 10, 5);
    int code = 0;
    try {
      otcArrayGrow(&array, c.element_size, c.index);
    } catch (int thrown) {
      code = thrown;
    }
    EXPECT_EQ(code, kwtest::kFatalCode);
    EXPECT_EQ(host_.largest_request, c.want_request);
    EXPECT_EQ(host_.Error(), "out of memory");
    EXPECT_EQ(array.capacity, 0);
  }
  EXPECT_EQ(host_.live_blocks, 0);
}

TEST_F(OtcArrayTest, HugeReallocationKeepsTheOldStorage) {
  OTC_ARRAY array;
  otcArrayInit(&array, 10, 5);
  otcArrayGrow(&array, 16, 0);
  int code = 0;
  try {
    otcArrayGrow(&array, 16, 300'000'000);
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, kwtest::kFatalCode);
  EXPECT_EQ(host_.largest_request, size_t(300'000'005) * 16);
  // Capacity changes only once the new block is obtained, so the array still owns its old ten
  // elements and must be freed as usual.
  EXPECT_EQ(array.capacity, 10);
  otcArrayFree(&array);
  EXPECT_EQ(host_.live_blocks, 0);
}

}  // namespace
