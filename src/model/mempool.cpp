#include "model/mempool.h"

#include <cstdlib>
#include <cstring>

namespace {

void*& LinkOf(void* block) {
  return *static_cast<void**>(block);
}

}  // namespace

MEMPOOL::MEMPOOL() {
  itemLimit = kItemLimit;
  blockSize = int32_t(kLinkBytes + kItemLimit);
  // A used mark beyond the item limit makes the first request open a block.
  Reset(blockSize);
}

void MEMPOOL::Reset(int32_t usedMark) {
  blockCount = 0;
  chain = nullptr;
  spare = nullptr;
  spareCount = 0;
  used = usedMark;
}

void* MEMPOOL::Alloc(uint32_t n) {
  if (n > itemLimit) throw kItemTooLarge;
  // The fit is judged by the size asked for; the mark then moves on to the
  // next aligned offset, which may lie past the limit and so closes the block.
  if (int64_t(used) + n > int64_t(itemLimit)) {
    void* block = spare ? TakeSpare() : AllocBlock(uint32_t(blockSize));
    LinkOf(block) = chain;
    chain = block;
    used = 0;
  }
  void* item = static_cast<char*>(chain) + kLinkBytes + used;
  used += int32_t((n + kItemAlignment - 1) & ~(kItemAlignment - 1));
  return item;
}

void MEMPOOL::FreeAll() {
  while (chain) {
    void* older = LinkOf(chain);
    FreeBlock(chain);
    chain = older;
  }
  while (spare) {
    void* next = LinkOf(spare);
    std::free(spare);
    spare = next;
  }
  spareCount = 0;
  used = blockSize;
}

void MEMPOOL::Empty(int32_t keep) {
  while (chain) {
    void* older = LinkOf(chain);
    if (spareCount < keep) {
      LinkOf(chain) = spare;
      spare = chain;
      ++spareCount;
      --blockCount;
    } else {
      FreeBlock(chain);
    }
    chain = older;
  }
  while (spare && spareCount > keep) {
    void* next = LinkOf(spare);
    std::free(spare);
    spare = next;
    --spareCount;
  }
  used = blockSize;
}

void* MEMPOOL::TakeSpare() {
  // A kept block counts against the limit like one from the heap.
  if (blockLimit > 0 && blockCount >= blockLimit) throw kNoMemory;
  void* block = spare;
  spare = LinkOf(block);
  --spareCount;
  std::memset(block, 0, size_t(blockSize));
  ++blockCount;
  return block;
}

void* MEMPOOL::AllocBlock(uint32_t size) {
  if (blockLimit > 0 && blockCount >= blockLimit) throw kNoMemory;
  void* block = std::malloc(size);
  if (!block) throw kNoMemory;
  std::memset(block, 0, size);
  ++blockCount;
  return block;
}

void MEMPOOL::FreeBlock(void* block) {
  if (!block) return;
  std::free(block);
  --blockCount;
}
