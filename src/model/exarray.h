// Growable arrays of plain records.
//
// EXARRAY holds records that own nothing: it moves, copies and frees them as
// bytes and never runs an element's constructor or destructor. A slot groups
// `width` elements, so one array can hold a value per master. Reading slot i
// through the subscript grows the array to i + 1 slots instead of failing.
//
// Records that own memory (lists, strings) must never be byte-copied; they live
// in RECORD_ARRAY, which offers the same growing subscript but constructs,
// copies and destroys each element.
//
// Appending or inserting slots of the array itself is allowed: the source is
// taken before the storage moves. A growth beyond INT32_MAX slots, or one the
// heap cannot satisfy, throws std::bad_alloc (the arrays have no failure
// result of their own).
//
// Both kinds are read through the same calls, so code reading either is
// written alike: Count() (slots in use), IsEmpty(), data() (the first
// element), begin()/end() (the elements in use, for range loops) and the
// growing subscript, operator[] or ElementAtGrow. EXARRAY keeps its public
// `count` field for the code that reads it directly; new code uses Count().
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

// The untyped half of EXARRAY: everything that only needs the slot size, so
// that each element type adds no more code than a few forwarding calls.
struct EXARRAY_BASE {
  int32_t count = 0;     // slots in use
  int32_t capacity = 0;  // slots allocated
  int32_t width = 1;     // elements per slot
  int32_t growBy = 1;    // growth step in slots
  void* rawData = nullptr;
  int32_t slotBytes = 0;

  EXARRAY_BASE() = default;
  EXARRAY_BASE(const EXARRAY_BASE&) = delete;
  EXARRAY_BASE& operator=(const EXARRAY_BASE&) = delete;
  ~EXARRAY_BASE();

  // Growth step for a slot size: at most 64 bytes per growth, four large slots.
  static int32_t StepForSlot(int32_t slotBytes) { return slotBytes <= 64 ? 64 / slotBytes : 4; }

 protected:
  void InitBase(int32_t elementBytes, bool blockGrowth);
  void GrowSlots(int32_t n, const void* fill, int32_t elementBytes);
  void GrowThrough(int32_t i, const void* fill, int32_t elementBytes);
  void* SlotAddress(int32_t i) const { return static_cast<char*>(rawData) + int64_t(i) * slotBytes; }
  void AppendSlots(const void* source, int32_t n, const void* fill, int32_t elementBytes);
  void InsertSlots(const void* source, int32_t index, int32_t n, const void* fill,
                   int32_t elementBytes);
  void SetSlots(const void* source, int32_t index, int32_t n);
  void RemoveSlots(int32_t index, int32_t n, bool shrink);
  void Shrink(bool rounding);
  void FreeStorage();
  void AssignSlots(const EXARRAY_BASE& other, const void* fill, int32_t elementBytes);
  void TakeFrom(EXARRAY_BASE& other);

 private:
  void Resize(int32_t newCapacity);
  void FillSlots(int32_t first, int32_t end, const void* fill, int32_t elementBytes);
  const void* OutsideStorage(const void* source, int32_t n, std::vector<unsigned char>& copy) const;
};

template <typename T>
class EXARRAY : public EXARRAY_BASE {
  static_assert(std::is_trivially_destructible_v<T>,
                "records that own memory belong in RECORD_ARRAY, not EXARRAY");

 public:
  T fill;  // what new slots receive; all bytes zero until the owner sets it

  EXARRAY() : fill() { InitBase(sizeof(T), true); }
  EXARRAY(EXARRAY&& other) noexcept : fill(other.fill) { TakeFrom(other); }
  EXARRAY& operator=(EXARRAY&& other) noexcept {
    if (this != &other) {
      fill = other.fill;
      TakeFrom(other);
    }
    return *this;
  }

  // The shared reading interface (see the top of this file).
  int32_t Count() const { return count; }
  bool IsEmpty() const { return count == 0; }
  T* data() const { return static_cast<T*>(rawData); }
  // Every element of the slots in use, slot after slot (count x width).
  T* begin() const { return data(); }
  T* end() const { return data() + int64_t(count) * width; }

  // Resets to an empty array of `width` elements per slot (set width first).
  // Frees any storage held; block growth derives the step from the slot size.
  void Init(bool blockGrowth) {
    FreeStorage();
    InitBase(sizeof(T), blockGrowth);
    ZeroFill();
  }

  // Room for n slots after count, holding the fill value; count is the caller's.
  void GrowBy(int32_t n) { GrowSlots(n, &fill, sizeof(T)); }

  // Slot i, growing the array to i + 1 slots when needed; a negative index
  // yields the fill element itself.
  T* ElementAtGrow(int32_t i) {
    if (i < 0) return &fill;
    if (i >= count) GrowThrough(i, &fill, sizeof(T));
    return data() + int64_t(i) * width;
  }
  T& operator[](int32_t i) { return *ElementAtGrow(i); }

  T* Append(const T* source, int32_t n) {
    AppendSlots(source, n, &fill, sizeof(T));
    return n > 0 ? data() + int64_t(count - n) * width : nullptr;
  }
  void InsertAt(const T* source, int32_t index, int32_t n) {
    InsertSlots(source, index, n, &fill, sizeof(T));
  }
  void SetRange(const T* source, int32_t index, int32_t n) { SetSlots(source, index, n); }
  void RemoveAt(int32_t index, int32_t n, bool shrink) { RemoveSlots(index, n, shrink); }
  void FreeExtra(bool rounding) { Shrink(rounding); }
  void RemoveAll() { FreeStorage(); count = 0; }
  void Assign(const EXARRAY& other) { AssignSlots(other, &fill, sizeof(T)); }

  // Sets every element of slots first..last to value (through T's assignment).
  void FillRange(int32_t first, int32_t last, const T& value) {
    if (first < 0) first = 0;
    if (last >= capacity) last = capacity - 1;
    for (int32_t s = first; s <= last; ++s) {
      T* slot = data() + int64_t(s) * width;
      for (int32_t k = 0; k < width; ++k) slot[k] = value;
    }
  }

 private:
  void ZeroFill() {
    // Zero every byte, padding included, so that fills compare and copy as bytes.
    auto* bytes = reinterpret_cast<unsigned char*>(&fill);
    for (size_t k = 0; k < sizeof(T); ++k) bytes[k] = 0;
  }
};

// Owning counterpart of EXARRAY for records that hold memory of their own.
// Slots are single elements; the subscript grows like EXARRAY's.
template <typename T>
class RECORD_ARRAY {
 public:
  T fill{};

  // The shared reading interface (see the top of this file).
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + items_.size(); }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + items_.size(); }

  T* ElementAtGrow(int32_t i) {
    if (i < 0) return &fill;
    // Slot INT32_MAX would make a count beyond int32, as in EXARRAY.
    if (i == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    if (i >= Count()) items_.resize(size_t(i) + 1, fill);
    return &items_[size_t(i)];
  }
  T& operator[](int32_t i) { return *ElementAtGrow(i); }

  T* Append(const T* source, int32_t n) {
    if (n <= 0) return nullptr;
    size_t first = items_.size();
    InsertCopies(first, source, n);
    return &items_[first];
  }
  void InsertAt(const T* source, int32_t index, int32_t n) {
    if (n <= 0) return;
    size_t at = index < 0 ? 0 : std::min(size_t(index), items_.size());
    InsertCopies(at, source, n);
  }
  void RemoveAt(int32_t index, int32_t n) {
    if (index < 0 || n <= 0 || size_t(index) >= items_.size()) return;
    size_t end = std::min(items_.size(), size_t(index) + size_t(n));
    items_.erase(items_.begin() + index, items_.begin() + end);
  }
  void RemoveAll() { items_.clear(); items_.shrink_to_fit(); }

 private:
  void InsertCopies(size_t at, const T* source, int32_t n) {
    // Records of this array itself would be moved away or shifted by the
    // insertion before they are copied: copy them aside first.
    const std::less<const T*> before;
    if (!before(source, items_.data()) && before(source, items_.data() + items_.size())) {
      std::vector<T> aside(source, source + n);
      items_.insert(items_.begin() + at, std::make_move_iterator(aside.begin()),
                    std::make_move_iterator(aside.end()));
    } else {
      items_.insert(items_.begin() + at, source, source + n);
    }
  }

  std::vector<T> items_;
};
