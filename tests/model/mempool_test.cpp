/*
 * Checks the arena MEMPOOL, which cuts zero-filled items from chained blocks. Alloc moves the mark
 * in used forward and opens a block when the item does not fit; it reports failure by throwing an
 * int code. FreeAll gives up the blocks, while Empty keeps some as spares that later requests take
 * first. The tests read the pool's fields directly to see that the mark, chain and counts stay in
 * step.
 */
#include "model/mempool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool AllZero(const void* p, uint32_t n) {
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  for (uint32_t i = 0; i < n; ++i)
    if (bytes[i]) return false;
  return true;
}

// Returns 0 when nothing is thrown; the item is then dropped but still takes up its place in the
// pool.
int ThrownCode(MEMPOOL& pool, uint32_t n) {
  try {
    pool.Alloc(n);
  } catch (int code) {
    return code;
  }
  return 0;
}

TEST(MempoolTest, FirstRequestOpensABlockEvenForZeroBytes) {
  MEMPOOL pool;
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_EQ(pool.chain, nullptr);
  // The mark starts beyond the limit, as if a block were full, so even a request for 0 bytes opens
  // the first block.
  EXPECT_GT(uint32_t(pool.used), pool.itemLimit);
  void* a = pool.Alloc(0);
  EXPECT_EQ(pool.blockCount, 1);
  EXPECT_NE(a, nullptr);
  pool.Alloc(0);
  EXPECT_EQ(pool.blockCount, 1);
  pool.FreeAll();
  pool.Alloc(0);
  EXPECT_EQ(pool.blockCount, 1);
}

TEST(MempoolTest, ItemLimitIsTheWholeBlock) {
  MEMPOOL pool;
  EXPECT_EQ(pool.itemLimit, 4092u);
  EXPECT_EQ(pool.blockSize, int32_t(sizeof(void*) + 4092));

  EXPECT_EQ(ThrownCode(pool, 4093), kItemTooLarge);
  // Rounded up to a multiple of 8 in 32 bits, this size would wrap to 0, yet it has to be refused.
  EXPECT_EQ(ThrownCode(pool, 0xFFFFFFFFu), kItemTooLarge);
  EXPECT_EQ(pool.blockCount, 0);

  char* big = static_cast<char*>(pool.Alloc(4092));
  EXPECT_EQ(pool.blockCount, 1);
  EXPECT_TRUE(AllZero(big, 4092));
  big[4091] = 1;  // the last byte belongs to the item (ASan checks the bound)

  // A full block: even an empty item needs the next one; a refused request
  // on a non-empty arena changes nothing.
  EXPECT_EQ(ThrownCode(pool, 5000), kItemTooLarge);
  EXPECT_EQ(pool.blockCount, 1);
  pool.Alloc(0);
  EXPECT_EQ(pool.blockCount, 2);
}

TEST(MempoolTest, ItemsAreAlignedAndPackedInOrder) {
  MEMPOOL pool;
  // An item needs room for its own size, not for its whole slot. The 512th item of 1 byte starts
  // at 4088 and fits in 4092, but a second item of 2047 would start at 2048 and end at 4095.
  struct Case {
    uint32_t size;
    uint32_t perBlock;  // items of this size in one block (slots of the size rounded up to 8)
  } cases[] = {{46, 85}, {8, 511},  {24, 170}, {36, 102}, {40, 102},
               {1, 512}, {4092, 1}, {2047, 1}, {2040, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Each size starts without blocks, so the counts 1 and 2 below hold for every case.
    pool.FreeAll();
    char* previous = nullptr;
    for (uint32_t i = 0; i < c.perBlock; ++i) {
      char* item = static_cast<char*>(pool.Alloc(c.size));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % 8, 0u);
      if (previous) EXPECT_EQ(item - previous, int64_t((c.size + 7) / 8 * 8));
      previous = item;
    }
    EXPECT_EQ(pool.blockCount, 1);
    pool.Alloc(c.size);
    EXPECT_EQ(pool.blockCount, 2);
  }
}

// 46 bytes take a slot of 48. 85 slots end at 4080, which leaves 12 bytes, so the 86th item opens
// the second block.
TEST(MempoolTest, HundredRecordsOf46BytesTakeTwoBlocks) {
  MEMPOOL pool;
  std::vector<char*> items;
  for (int i = 0; i < 100; ++i) {
    items.push_back(static_cast<char*>(pool.Alloc(46)));
    if (i == 84) EXPECT_EQ(pool.blockCount, 1);
    if (i == 85) EXPECT_EQ(pool.blockCount, 2);
  }
  EXPECT_EQ(pool.blockCount, 2);
  // Every item is usable in full and none overlaps another.
  for (int i = 0; i < 100; ++i)
    std::memset(items[i], i + 1, 46);
  // Reading starts after every item is written, so an overlap would show a neighbour's value.
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 46; ++j)
      ASSERT_EQ(items[i][j], char(i + 1));
}

TEST(MempoolTest, ItemsAreZeroAfterFreeAllAndReuse) {
  MEMPOOL pool;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      char* item = static_cast<char*>(pool.Alloc(40));
      ASSERT_TRUE(AllZero(item, 40)) << "round " << round << " item " << i;
      // Dirties the memory so that a block reused in the next round without clearing would be
      // noticed.
      std::memset(item, 0xA5, 40);
    }
    // A block holds 102 items of 40 bytes: 204 fill two blocks and the other 96 go into the third.
    EXPECT_EQ(pool.blockCount, 3);
    pool.FreeAll();
    EXPECT_EQ(pool.blockCount, 0);
    EXPECT_EQ(pool.chain, nullptr);
    EXPECT_EQ(pool.used, pool.blockSize);
  }
}

TEST(MempoolTest, FreeAllOnAnEmptyArenaOnlySetsTheMark) {
  MEMPOOL pool;
  pool.used = 17;
  pool.FreeAll();
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_EQ(pool.chain, nullptr);
  EXPECT_EQ(pool.used, pool.blockSize);
  pool.FreeBlock(nullptr);
  EXPECT_EQ(pool.blockCount, 0);
}

TEST(MempoolTest, RefusedBlockLeavesEarlierItemsValid) {
  MEMPOOL pool;
  pool.blockLimit = 2;
  char* first = static_cast<char*>(pool.Alloc(4000));
  first[0] = 7;
  pool.Alloc(4000);
  int usedBefore = pool.used;
  void* chainBefore = pool.chain;
  // 100 bytes do not fit after 4000 and a third block is over the limit. The refusal must leave
  // the mark alone, because 88 more bytes still fit: 4000 + 88 = 4088.
  EXPECT_EQ(ThrownCode(pool, 100), kNoMemory);
  EXPECT_EQ(pool.blockCount, 2);
  EXPECT_EQ(pool.used, usedBefore);
  EXPECT_EQ(pool.chain, chainBefore);
  EXPECT_EQ(first[0], 7);
  // What is left of the current block can still be handed out.
  EXPECT_NE(pool.Alloc(88), nullptr);
  pool.FreeAll();
  EXPECT_NE(pool.Alloc(100), nullptr);
}

TEST(MempoolTest, EmptyKeepsBlocksForTheNextRequests) {
  MEMPOOL pool;
  std::vector<char*> firstRound;
  for (int i = 0; i < 5; ++i) {
    char* item = static_cast<char*>(pool.Alloc(4000));
    std::memset(item, 0xA5, 4000);
    firstRound.push_back(item);
  }
  pool.Empty(3);
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_EQ(pool.spareCount, 3);
  EXPECT_EQ(pool.chain, nullptr);
  EXPECT_EQ(pool.used, pool.blockSize);

  // The kept blocks come back first, zero-filled; then the heap gives more.
  for (int i = 0; i < 4; ++i) {
    char* item = static_cast<char*>(pool.Alloc(4000));
    EXPECT_TRUE(AllZero(item, 4000)) << i;
    // Recognised by address. The fourth item is not checked, since the heap may hand a freed block
    // out again.
    const bool kept = std::find(firstRound.begin(), firstRound.end(), item) != firstRound.end();
    if (i < 3) EXPECT_TRUE(kept) << i;
    EXPECT_EQ(pool.spareCount, std::max(0, 2 - i));
    EXPECT_EQ(pool.blockCount, i + 1);
  }
  // No more kept than there are; fewer frees the rest.
  pool.Empty(10);
  EXPECT_EQ(pool.spareCount, 4);
  // With no block in use, Empty trims the spares themselves.
  pool.Empty(1);
  EXPECT_EQ(pool.spareCount, 1);
  pool.Empty(0);
  EXPECT_EQ(pool.spareCount, 0);
  EXPECT_EQ(pool.spare, nullptr);

  // A kept block counts against the block limit like a new one.
  pool.Alloc(4000);
  pool.Alloc(4000);
  pool.Empty(2);
  // The limit is held against the blocks in use, so two spares may lie beside a limit of 1, but
  // the second request is refused although a spare is left.
  pool.blockLimit = 1;
  pool.Alloc(4000);
  EXPECT_EQ(ThrownCode(pool, 4000), kNoMemory);
  EXPECT_EQ(pool.blockCount, 1);
  EXPECT_EQ(pool.spareCount, 1);
  pool.FreeAll();
  EXPECT_EQ(pool.blockCount, 0);
  EXPECT_EQ(pool.spareCount, 0);
  EXPECT_EQ(pool.spare, nullptr);
}

}  // namespace
