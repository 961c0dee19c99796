// Counting memory for tests: the memory of a test host that stands in for a
// compiler's host, and a count of the process's heap requests.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define SERIVOX_HEAP_HOOKS 1
#endif
#endif
#if !defined(SERIVOX_HEAP_HOOKS) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#define SERIVOX_HEAP_HOOKS 1
#endif

namespace testsupport {

// Counts the heap requests made anywhere in the process while it lives:
// every malloc, calloc, realloc and operator new, seen through the hooks of
// the sanitizer's allocator. Those exist only under AddressSanitizer (the
// test build); elsewhere Available() is false and nothing is counted. Keep
// checks that may allocate (EXPECT_..., strings) outside its lifetime.
class HeapRequestCount {
 public:
  HeapRequestCount() {
    Requests() = 0;
    Watching() = Available();
  }
  ~HeapRequestCount() { Watching() = false; }
  HeapRequestCount(const HeapRequestCount&) = delete;
  HeapRequestCount& operator=(const HeapRequestCount&) = delete;

  // The requests so far.
  long Count() const { return Requests().load(); }

  static bool Available() {
#ifdef SERIVOX_HEAP_HOOKS
    // Installed once for the process; the hooks count only while watched.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&OnRequest, &OnRelease) > 0;
    return installed;
#else
    return false;
#endif
  }

 private:
  static std::atomic<long>& Requests() {
    static std::atomic<long> requests{0};
    return requests;
  }
  static std::atomic<bool>& Watching() {
    static std::atomic<bool> watching{false};
    return watching;
  }
  static void OnRequest(const volatile void*, size_t) {
    if (Watching().load()) ++Requests();
  }
  static void OnRelease(const volatile void*) {}
};

// The memory of a test host that stands in for a compiler's host: it counts
// the blocks still handed out, so a test can see that nothing is left, and
// refuses requests past a limit so that a test can reach "out of memory"
// without asking the heap for it.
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
