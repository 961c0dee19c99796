// The memory of a test host that stands in for a compiler's host: it counts
// the blocks still handed out, so a test can see that nothing is left, and
// refuses requests past a limit so that a test can reach "out of memory"
// without asking the heap for it.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace testsupport {

struct CountedMemory {
  size_t allocation_limit = size_t(1) << 30;  // larger requests are refused
  size_t largest_request = 0;
  long live_blocks = 0;

  // A new block (block null) or the moved one; null when refused, the old
  // block then left as it was.
  void* Take(void* block, size_t size) {
    if (size > largest_request) largest_request = size;
    if (size > allocation_limit) return nullptr;
    void* moved = block ? std::realloc(block, size ? size : 1) : std::malloc(size ? size : 1);
    if (moved && !block) ++live_blocks;
    return moved;
  }
  void Give(void* block) {
    if (!block) return;
    --live_blocks;
    std::free(block);
  }
};

}  // namespace testsupport
