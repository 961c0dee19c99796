// Block arena for the many small, short-lived records of the outline
// operations. Records are carved one after another out of fixed-size blocks
// and are never freed one by one; the whole arena is emptied at once when the
// operation that used it is over.
//
// Failures are thrown as plain integers (no exception class); the operations
// that own an arena catch them and return them as their result code.
#pragma once

#include <cstdint>

// Codes thrown by MEMPOOL. The overlap operations continue the numbering with
// codes of their own.
constexpr int kNoMemory = 10001;      // the heap (or the arena's block limit) refused a block
constexpr int kItemTooLarge = 10002;  // a request larger than the item limit

struct MEMPOOL {
  // Largest item a block carries, whatever the pointer size.
  static constexpr uint32_t kItemLimit = 4092;
  // Each block starts with a link to the block allocated before it.
  static constexpr uint32_t kLinkBytes = sizeof(void*);
  // Items are laid out on multiples of this, so records holding doubles and
  // pointers are aligned.
  static constexpr uint32_t kItemAlignment = 8;

  int32_t blockCount = 0;  // blocks in use: those of the chain
  uint32_t itemLimit = kItemLimit;
  void* chain = nullptr;  // newest block, or null
  int32_t used = 0;       // bytes handed out from the newest block, after its link
  int32_t blockSize = kLinkBytes + kItemLimit;
  // Most blocks the arena may hold at once; 0 for no limit. Reaching it fails
  // like an exhausted heap (kNoMemory), so an owner can bound what an
  // unbounded input may take.
  int32_t blockLimit = 0;
  // Blocks that Empty kept for later requests, linked like the chain, and
  // their count. They are not counted in blockCount, which tells the blocks
  // in use.
  void* spare = nullptr;
  int32_t spareCount = 0;

  MEMPOOL();
  // Owners free the arena when they are done; the destructor only makes sure
  // nothing leaks when one forgets or unwinds.
  ~MEMPOOL() { FreeAll(); }
  MEMPOOL(const MEMPOOL&) = delete;
  MEMPOOL& operator=(const MEMPOOL&) = delete;

  // Forgets the blocks, spare ones included, without freeing them.
  void Reset(int32_t usedMark);
  // n zero-filled bytes, aligned to kItemAlignment. Throws kItemTooLarge for
  // n > itemLimit and kNoMemory when no block can be had; either way the arena
  // is unchanged and earlier items stay valid.
  void* Alloc(uint32_t n);
  // Frees every block, the spare ones included; the arena can be used again
  // at once.
  void FreeAll();
  // Empties the arena like FreeAll, but keeps up to `keep` blocks (spare ones
  // included) for the requests that follow, which take them before asking the
  // heap and get them zero-filled again: an owner that is emptied and filled
  // over and over stays off the heap. The rest is freed.
  void Empty(int32_t keep);
  // A zero-filled block from the heap; throws kNoMemory when there is none.
  void* AllocBlock(uint32_t size);
  void FreeBlock(void* block);
  // A spare block, zero-filled and counted in use; kNoMemory at the block limit.
  void* TakeSpare();
};
