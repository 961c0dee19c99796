// The growable lists of the OpenType compiler and of Knotwork, its Type 1 to
// CFF part. A list is a plain record that callers work on directly: they keep
// `count` themselves and call otcArrayGrow before storing past `capacity`.
// Every allocation goes through the allocator set process-wide with
// otcSetAllocators (the host's callbacks), never through the heap directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct OTC_ARRAY {
  void* data = nullptr;                         // element storage; null until the first growth
  int32_t count = 0;                            // elements in use, kept by the callers
  int32_t capacity = 0;                         // elements allocated; 0 = no storage yet
  int32_t increment = 0;                        // growth step in elements
  int (*initElement)(void* element) = nullptr;  // run on each new element; nonzero stops
  int32_t initial = 0;                          // capacity of the first growth
};

// The allocator every array uses. Allocate and reallocate never return
// without memory: a size they cannot give (SIZE_MAX among them) ends the
// compile through the host's fatal path with "out of memory".
using OTC_ALLOCATE = void* (*)(void* context, size_t bytes);
using OTC_REALLOCATE = void* (*)(void* context, void* block, size_t bytes);
using OTC_RELEASE = void (*)(void* context, void* block);

void otcSetAllocators(void* context, OTC_ALLOCATE allocate, OTC_REALLOCATE reallocate,
                      OTC_RELEASE release);

// count = 0, nothing allocated, no element initialiser.
void otcArrayInit(OTC_ARRAY* array, int32_t initial, int32_t increment);
// Makes `index` a valid element position: the smallest capacity of the form
// start + k * increment above `index`, start being the initial size on the
// first growth and the capacity afterwards. Sizes are computed in size_t; a
// capacity past INT32_MAX elements or a byte size past SIZE_MAX is asked of
// the allocator as SIZE_MAX, which it cannot give. Leaves `count` alone.
void otcArrayGrow(OTC_ARRAY* array, size_t element_size, int64_t index);
// Releases the storage when there is any and sets capacity to 0; `count` is
// left as it was.
void otcArrayFree(OTC_ARRAY* array);

// Typed access. Elements move by reallocation, as bytes, so an element type
// must own nothing that a byte move would break.
template <class T>
inline T* otcArrayItems(const OTC_ARRAY* array) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "compiler arrays move their elements as bytes");
  return static_cast<T*>(array->data);
}
template <class T>
inline T& otcArrayAt(const OTC_ARRAY* array, int32_t index) {
  return otcArrayItems<T>(array)[index];
}
// The append idiom: grows when full and returns the new last element (value-
// initialised), with count raised by one.
template <class T>
inline T& otcArrayAppend(OTC_ARRAY* array) {
  if (array->count >= array->capacity) otcArrayGrow(array, sizeof(T), array->count);
  T& element = otcArrayItems<T>(array)[array->count++];
  element = T{};
  return element;
}
// The append idiom for lists whose size the input decides: once past its
// first steps the list grows by its own size (the increment becomes the
// capacity), so filling it stays linear in its elements, where a fixed step
// would copy the list over and over.
template <class T>
inline T& otcArrayAppendGrowing(OTC_ARRAY* array) {
  if (array->count >= array->capacity && array->capacity > array->increment)
    array->increment = array->capacity;
  return otcArrayAppend<T>(array);
}
// Appends n bytes to a byte array (grown with index count + n - 1).
void otcArrayAppendBytes(OTC_ARRAY* array, const void* bytes, size_t n);

// The finishing mix of the hash tables the modules keep in these arrays: a
// bijection that spreads every bit of a key over the low ones a table
// masks, so that keys counting up side by side do not fill neighbouring
// slots.
inline uint64_t otcHashMix(uint64_t key) {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDull;
  key ^= key >> 33;
  key *= 0xC4CEB9FE1A85EC53ull;
  key ^= key >> 33;
  return key;
}
