/*
 * Exercises the growable arrays EXARRAY, for plain values in slots of one or more elements, and
 * RECORD_ARRAY, for records such as strings. The tests follow an array's life: the growth step is
 * derived from the slot size, growth adds whole steps and fills new slots with the fill element,
 * and removal or FreeExtra gives slots back. For slots of several values, width must be set before
 * Init, which derives slotBytes and growBy from it. Later tests cover sources inside the array's
 * own storage and indexes too large to hold.
 */
#include "model/exarray.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

namespace {

// Three 4-byte values make a 12-byte slot, a size that does not divide 64, so the step has to be
// rounded down to 5.
struct Slot12 {
  int32_t a, b, c;
};
// Larger than 64 bytes, so the step no longer comes from dividing 64.
struct Slot80 {
  char bytes[80];
};

// Up to 64 bytes the step is 64 divided by the slot size, rounded down: 6 bytes give 10, 14 give 4
// and 18 give 3. Above 64 bytes the division would give 0, and the step is 4 instead.
TEST(ExarrayTest, GrowthStepFollowsSlotSize) {
  struct Case {
    int32_t slotBytes, step;
  };
  for (auto c : {Case{2, 32}, Case{4, 16}, Case{6, 10}, Case{8, 8}, Case{10, 6}, Case{12, 5},
                 Case{14, 4}, Case{18, 3}, Case{32, 2}, Case{64, 1}, Case{65, 4}, Case{200, 4}})
    EXPECT_EQ(EXARRAY_BASE::StepForSlot(c.slotBytes), c.step) << c.slotBytes;

  EXPECT_EQ(EXARRAY<Slot12>().growBy, 5);
  EXPECT_EQ(EXARRAY<Slot80>().growBy, 4);
  // Per-master arrays of 4-byte values: 16 masters make a 64-byte slot.
  for (auto [masters, step] : {std::pair{1, 16}, {2, 8}, {4, 4}, {8, 2}, {16, 1}}) {
    EXARRAY<int32_t> perMaster;
    // The width has to be in place before Init computes the slot size; 4 masters give 16 bytes and
    // so a step of 4.
    perMaster.width = masters;
    perMaster.Init(true);
    EXPECT_EQ(perMaster.slotBytes, masters * 4);
    EXPECT_EQ(perMaster.growBy, step);
  }
  EXARRAY<int32_t> unstepped;
  // With false, Init leaves a step of 1 although a 4-byte slot would otherwise give 16.
  unstepped.Init(false);
  EXPECT_EQ(unstepped.growBy, 1);
}

TEST(ExarrayTest, SubscriptGrowsWithFill) {
  EXARRAY<int16_t> a;
  EXPECT_EQ(a.growBy, 32);
  // Even a read through the subscript grows the array: index 0 of an empty array makes one slot,
  // filled with 0, and reserves a whole step of 32.
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.capacity, 32);

  // A negative index is the fill element itself and changes nothing else.
  int16_t* data = a.data();
  EXPECT_EQ(a.ElementAtGrow(-1), &a.fill);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.data(), data);

  EXARRAY<int32_t> b;  // step 16
  b.fill = 7;
  // The count becomes the index plus one, so slots 0 and 1 come into being here too.
  b[2] = 1;
  EXPECT_EQ(b.count, 3);
  b[10] = 2;
  EXPECT_EQ(b.count, 11);
  EXPECT_EQ(b.capacity, 16);
  // Slots 3 to 9 were skipped by the jump to index 10 and must hold the fill element, although the
  // storage for them already existed.
  for (int i = 3; i < 10; ++i) EXPECT_EQ(b.data()[i], 7) << i;
}

// A large growth fills every new slot, up to the capacity, with the whole
// fill element, for slots of one element and of several, and lengths that
// are no power of two.
TEST(ExarrayTest, LargeGrowthFillsEveryNewSlot) {
  EXARRAY<Slot12> records;
  records.fill = {1, -2, 3};
  records[0] = {9, 9, 9};
  records[1002].b = 5;
  ASSERT_EQ(records.count, 1003);
  // Runs past the count of 1003 to the capacity. Slot 0 was set by hand, and slot 1002 was filled
  // before its b was overwritten, so its a and c still come from the fill.
  for (int32_t i = 1; i < records.capacity; ++i) {
    const Slot12 r = records.data()[i];
    EXPECT_TRUE(r.a == 1 && r.b == (i == 1002 ? 5 : -2) && r.c == 3) << i;
  }
  EXPECT_EQ(records.data()[0].a, 9);

  EXARRAY<int16_t> perMaster;
  perMaster.width = 3;
  perMaster.Init(true);
  perMaster.fill = -7;
  // ElementAtGrow gives a pointer to the first value of the slot, so [1] is the second master of
  // slot 0, the value at k == 1 below.
  perMaster.ElementAtGrow(0)[1] = 4;
  perMaster.ElementAtGrow(4099);
  ASSERT_EQ(perMaster.count, 4100);
  // Counted in values, not slots: capacity times the width of 3, widened to 64 bits before the
  // multiplication.
  for (int64_t k = 0; k < int64_t(perMaster.capacity) * 3; ++k)
    EXPECT_EQ(perMaster.data()[k], k == 1 ? 4 : -7) << k;
}

TEST(ExarrayTest, SubscriptAfterRemovalRefillsVacatedSlots) {
  EXARRAY<int32_t> a;
  for (int i = 0; i < 8; ++i) a[i] = 100 + i;
  // Changed after the slots were made, so a -1 in slots 3 to 7 proves they were filled again and
  // kept neither the old fill nor 103 to 107.
  a.fill = -1;
  // Slots 5 to 7 move down to 0 to 2. The last argument, false, leaves the capacity at 16.
  a.RemoveAt(0, 5, false);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.data()[0], 105);
  EXPECT_EQ(a.capacity, 16);
  // Going from count 3 to 20 asks for 17 more slots. That whole number, not the shortfall of 4
  // against the capacity, is rounded up to 32 and added to 16.
  a[19] = 5;
  EXPECT_EQ(a.capacity, 48);  // 16 + 17 rounded up to the step from the old capacity
  for (int i = 3; i < 19; ++i) EXPECT_EQ(a.data()[i], -1) << i;
}

TEST(ExarrayTest, GrowthRoundsFromOldCapacity) {
  EXARRAY<int32_t> a;
  for (int i = 0; i < 16; ++i) a[i] = i;
  EXPECT_EQ(a.capacity, 16);
  int32_t v = 99;
  // The array is exactly full, so one more slot costs a whole step: 16 + 16.
  a.Append(&v, 1);
  EXPECT_EQ(a.capacity, 32);
  EXPECT_EQ(a.count, 17);
  EXPECT_EQ(a.data()[16], 99);
}

// With rounding, storage is given back when the slack exceeds one step of 16: 48 - 17 = 31 shrinks
// to 32, which is 17 rounded up, while 48 - 33 = 15 stays. Without rounding the capacity becomes
// the count itself.
TEST(ExarrayTest, ShrinkRules) {
  struct Case {
    const char* name;
    int32_t count, capacity;
    bool rounding;
    int32_t expectCapacity;
  };
  for (auto c : {Case{"slack over one step rounds", 17, 48, true, 32},
                 Case{"slack within one step stays", 33, 48, true, 48},
                 Case{"exact shrink", 17, 32, false, 17},
                 Case{"empty frees", 0, 32, false, 0},
                 Case{"empty frees when rounding", 0, 32, true, 0}}) {
    EXARRAY<int32_t> a;
    a.GrowBy(c.capacity);
    ASSERT_EQ(a.capacity, c.capacity) << c.name;
    // Setting the count directly creates the wanted slack without storing elements; the capacities
    // are multiples of 16, so GrowBy reaches them exactly.
    a.count = c.count;
    a.FreeExtra(c.rounding);
    EXPECT_EQ(a.capacity, c.expectCapacity) << c.name;
    EXPECT_EQ(a.data() == nullptr, c.expectCapacity == 0) << c.name;
  }
}

TEST(ExarrayTest, InsertRemoveAndRanges) {
  EXARRAY<int32_t> a;
  int32_t first[] = {1, 2, 3, 4, 5};
  a.Append(first, 5);
  int32_t mid[] = {10, 11};
  // The arguments are source, index and number of slots: 10 and 11 go in front of the 2 at index
  // 1.
  a.InsertAt(mid, 1, 2);
  int32_t tail = 99;
  a.InsertAt(&tail, 50, 1);  // beyond the end: appended
  std::string got;
  for (int i = 0; i < a.count; ++i) got += std::to_string(a.data()[i]) + " ";
  EXPECT_EQ(got, "1 10 11 2 3 4 5 99 ");

  a.RemoveAt(3, 10, false);  // more than there is: count becomes the index
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.data()[2], 11);

  EXARRAY<int32_t> small;
  small.Append(first, 5);
  small.RemoveAt(3, 10, false);
  EXPECT_EQ(small.count, 3);
  EXPECT_EQ(small.data()[2], 3);  // nothing moved

  // The second argument is the last index, included in the range: 0 to 1 fills two slots and
  // leaves slot 2 alone.
  small.FillRange(0, 1, 42);
  EXPECT_EQ(small.data()[0], 42);
  EXPECT_EQ(small.data()[1], 42);
  EXPECT_EQ(small.data()[2], 3);
}

TEST(ExarrayTest, PerMasterSlotsAndAssign) {
  EXARRAY<int16_t> kerning;
  kerning.width = 4;
  kerning.Init(true);
  kerning.fill = -5;
  int16_t* slot = kerning.ElementAtGrow(2);
  // Slot 2 starts after two slots of four values each. Growing to it also made slots 0 and 1,
  // hence the twelve fill values checked next.
  EXPECT_EQ(slot - kerning.data(), 8);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(kerning.data()[k], -5);
  slot[3] = 7;

  EXARRAY<int16_t> copy;
  copy.width = 4;
  copy.Init(true);
  copy.Assign(kerning);
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(copy.data()[11], 7);

  EXARRAY<int16_t> empty;
  empty.width = 4;
  empty.Init(true);
  // Assigning an empty array releases the storage as well as setting the count to 0.
  copy.Assign(empty);
  EXPECT_EQ(copy.count, 0);
  EXPECT_EQ(copy.data(), nullptr);
}

TEST(ExarrayTest, SubscriptBeyondTheLargestCountRefuses) {
  // Slot INT32_MAX would make a count of INT32_MAX + 1; the array refuses it
  // as it refuses any growth it cannot hold, and stays as it was.
  for (int32_t inUse : {0, 3}) {
    EXARRAY<int16_t> a;
    for (int32_t i = 0; i < inUse; ++i) a[i] = int16_t(i + 1);
    // Pointer, capacity and count are noted first, to show that the refusal comes before anything
    // is changed, both with and without slots in use.
    const int16_t* before = a.data();
    const int32_t capacity = a.capacity;
    EXPECT_THROW(a.ElementAtGrow(INT32_MAX), std::bad_alloc) << inUse;
    EXPECT_EQ(a.count, inUse);
    EXPECT_EQ(a.capacity, capacity);
    EXPECT_EQ(a.data(), before);

    RECORD_ARRAY<std::string> names;
    for (int32_t i = 0; i < inUse; ++i) names[i] = "kept";
    EXPECT_THROW(names.ElementAtGrow(INT32_MAX), std::bad_alloc) << inUse;
    EXPECT_EQ(names.Count(), inUse);
  }
}

// Copies out the slots in use value by value, count times width, leaving out the spare capacity.
std::vector<int32_t> Elements(const EXARRAY<int32_t>& a) {
  return std::vector<int32_t>(a.data(), a.data() + int64_t(a.count) * a.width);
}

TEST(ExarrayTest, AppendingOrInsertingItsOwnSlots) {
  // The source lies in the array's own storage, which the growth may move.
  struct Case {
    const char* name;
    int32_t width, slots;  // the array holds slots 1, 2, 3, ... (per element)
    bool insert;
    // All three are in slots, not values; at is used for insertions alone.
    int32_t from, n, at;
    std::vector<int32_t> expected;
  };
  // Sixteen 4-byte slots, or eight slots of two values, fill one step exactly, so those cases must
  // reallocate. In "insert across its source" the gap opened at 1 splits the source 1, 2, 3: the 1
  // stays in slot 0 while 2 and 3 move to slots 4 and 5, and the copy must gather both parts.
  const Case cases[] = {
      {"append all when full", 1, 16, false, 0, 16, 0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"append a middle range with room", 1, 4, false, 1, 2, 0, {1, 2, 3, 4, 2, 3}},
      {"append per-master slots when full", 2, 8, false, 6, 2, 0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 13, 14, 15, 16}},
      {"insert before its source", 1, 4, true, 2, 2, 0, {3, 4, 1, 2, 3, 4}},
      {"insert across its source", 1, 4, true, 0, 3, 1, {1, 1, 2, 3, 2, 3, 4}},
      {"insert after its source when full", 1, 16, true, 0, 2, 16,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2}},
  };
  for (const Case& c : cases) {
    EXARRAY<int32_t> a;
    a.width = c.width;
    a.Init(true);
    // Numbers the values from 1 across slots: with width 2, k = 5 is value 1 of slot 2 and becomes
    // 6.
    for (int32_t k = 0; k < c.slots * c.width; ++k) a.ElementAtGrow(k / c.width)[k % c.width] = k + 1;
    const int32_t* source = a.data() + int64_t(c.from) * c.width;
    if (c.insert)
      a.InsertAt(source, c.at, c.n);
    else
      a.Append(source, c.n);
    EXPECT_EQ(Elements(a), c.expected) << c.name;
  }
}

TEST(RecordArrayTest, AppendingOrInsertingItsOwnRecords) {
  struct Case {
    const char* name;
    bool insert;
    int32_t from, n, at;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"append all", false, 0, 3, 0, {"a", "b", "c", "a", "b", "c"}},
      {"append the last", false, 2, 1, 0, {"a", "b", "c", "c"}},
      {"insert before its source", true, 1, 2, 0, {"b", "c", "a", "b", "c"}},
      {"insert across its source", true, 0, 2, 1, {"a", "a", "b", "b", "c"}},
  };
  for (const Case& c : cases) {
    RECORD_ARRAY<std::string> names;
    names[0] = "a";
    names[1] = "b";
    names[2] = "c";
    // Taken after the three names are set, since that growth could move the storage and leave the
    // pointer dangling.
    const std::string* source = names.data() + c.from;
    if (c.insert)
      names.InsertAt(source, c.at, c.n);
    else
      names.Append(source, c.n);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.expected) << c.name;
  }
}

// Reads either kind of array through the calls they share.
template <typename Array>
std::string Describe(Array& array) {
  std::string text = array.IsEmpty() ? "empty" : std::to_string(array.Count()) + ":";
  for (const auto& element : array) text += " " + std::to_string(element);
  // The subscript would add a slot to an empty array, and data() would have no element to read, so
  // both are tried on filled arrays alone.
  if (!array.IsEmpty())
    text += " first " + std::to_string(array[0]) + " data " + std::to_string(*array.data());
  return text;
}

TEST(ArrayReadingTest, BothKindsReadAlike) {
  EXARRAY<int32_t> plain;
  RECORD_ARRAY<int64_t> owning;
  EXPECT_EQ(Describe(plain), "empty");
  EXPECT_EQ(Describe(owning), "empty");
  for (int32_t v : {7, 8, 9}) {
    plain.Append(&v, 1);
    const int64_t w = v;
    owning.Append(&w, 1);
  }
  EXPECT_EQ(Describe(plain), "3: 7 8 9 first 7 data 7");
  EXPECT_EQ(Describe(owning), "3: 7 8 9 first 7 data 7");
  // Const references check that counting and walking also work where the array may not grow.
  const EXARRAY<int32_t>& constPlain = plain;
  const RECORD_ARRAY<int64_t>& constOwning = owning;
  EXPECT_EQ(constPlain.Count(), constOwning.Count());
  EXPECT_EQ(constPlain.end() - constPlain.begin(), 3);
  EXPECT_EQ(constOwning.end() - constOwning.begin(), 3);

  // Per-master slots are walked value by value.
  EXARRAY<int16_t> kerning;
  kerning.width = 4;
  kerning.Init(true);
  kerning.ElementAtGrow(1);
  // Count gives slots, whereas begin and end span values: 2 slots of 4 make 8.
  EXPECT_EQ(kerning.Count(), 2);
  EXPECT_EQ(kerning.end() - kerning.begin(), 8);
}

TEST(RecordArrayTest, OwningRecordsAreCopiedAndDestroyedProperly) {
  RECORD_ARRAY<std::string> names;
  names.fill = "none";
  names[2] = "c";
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names[0], "none");
  EXPECT_EQ(names.ElementAtGrow(-1), &names.fill);
  std::string more[] = {"x", "y"};
  // The names go from none, none, c to none, x, y, none, c, and after the removal to x, y, none,
  // c.
  names.InsertAt(more, 1, 2);
  names.RemoveAt(0, 1);
  RECORD_ARRAY<std::string> copy = names;  // deep copy, both destroyed cleanly
  // Emptying the source before reading the copy shows that the two share no strings.
  names.RemoveAll();
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy[0], "x");
  EXPECT_EQ(copy[3], "c");
}

}  // namespace
