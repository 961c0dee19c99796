/*
 * Tests the per-glyph record of anchors, caret positions and extra 16-bit values: searching it,
 * spacing its carets, copying it and moving it through a binary stream. The helpers build records
 * in memory or raw integer streams, and the tests compare what comes back field by field. Anchor
 * marks and their data are stored in a separate block, which is read after the main one because it
 * fills in anchors that must already exist. Refused input has two outcomes: a bad main block
 * leaves the record empty, while a bad mark block leaves it as it was.
 */
#include "model/otglyphinfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "support/stream_bytes.h"

namespace {

using fixtures::Written;

// Lays out bare integers in stream order, so a test can produce counts and values that Write
// itself would not emit.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  return Written([&](BINSTREAM& s) {
    for (int32_t v : values)
      s.WriteInt(v);
  });
}

OTANCHOR Anchor(const char* name, int16_t x, int16_t y) {
  OTANCHOR a;
  a.SetName(name);
  a.x.value = x;
  a.y.value = y;
  return a;
}

void AddAnchor(OTGLYPHINFO& info, const char* name, int16_t x = 0, int16_t y = 0) {
  OTANCHOR a = Anchor(name, x, y);
  info.anchors.Append(&a, 1);
}

// Sets only the value; the point stays at its default of -1 and the list stays empty.
void AddCaret(OTGLYPHINFO& info, int16_t value) {
  OTCOORD c;
  c.value = value;
  info.carets.Append(&c, 1);
}

std::vector<int16_t> CaretValues(const OTGLYPHINFO& info) {
  std::vector<int16_t> values;
  for (int32_t i = 0; i < info.carets.Count(); ++i)
    values.push_back(info.carets.data()[i].value);
  return values;
}

// A glyph with something in every field, lists included.
std::unique_ptr<OTGLYPHINFO> FullInfo() {
  auto info = std::make_unique<OTGLYPHINFO>();
  info->type = OTGLYPHINFO::kLigature;
  AddAnchor(*info, "top", -32768, 32767);
  AddAnchor(*info, "bottom_2", 120, -40);
  info->anchors[0].x.point = 5;
  info->anchors[0].y.list = {1, -2, 3};
  info->anchors[1].mark = 7;
  info->anchors[1].data = 99;
  AddCaret(*info, 250);
  AddCaret(*info, -1200);
  info->carets[1].point = 12;
  info->carets[0].list = {4};
  for (int16_t v : {int16_t(0), int16_t(-1), int16_t(1000), int16_t(-32768)})
    info->extraList.Append(&v, 1);
  return info;
}

// Includes the type, which Clear leaves alone, so this describes a reset record and not merely a
// cleared one.
void ExpectEmpty(const OTGLYPHINFO& info) {
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.anchors.Count(), 0);
  EXPECT_EQ(info.carets.Count(), 0);
  EXPECT_EQ(info.extraList.count, 0);
}

TEST(OtGlyphInfoTest, FindAnchorByName) {
  OTGLYPHINFO info;
  AddAnchor(info, "top1");    // 0
  AddAnchor(info, "top2");    // 1
  AddAnchor(info, "12");      // 2
  AddAnchor(info, "");        // 3
  AddAnchor(info, "bottom");  // 4
  AddAnchor(info, "a1b22");   // 5
  // With strip set, trailing digits are removed from the stored name only, never from the name
  // searched for. "a1b22" is thus compared as "a1b", while searching for "top1" misses because the
  // stored "top1" has become "top". A stored name made only of digits is kept whole, so "12" does
  // not turn into an empty string.
  struct Case {
    const char* meaning;
    const char* name;
    bool strip;
    int32_t expected;
  };
  const Case cases[] = {
      {"digit suffix stripped, first wins", "top", true, 0},
      {"digit suffix kept", "top", false, -1},
      {"exact name", "top2", false, 1},
      {"only the anchor's name is stripped", "top1", true, -1},
      {"all digits compared whole", "12", true, 2},
      {"all digits never shortened", "1", true, -1},
      {"empty name passed over when stripping", "", true, -1},
      {"empty name matches without stripping", "", false, 3},
      {"name without digits", "bottom", true, 4},
      {"only trailing digits stripped", "a1b", true, 5},
      {"inner digits kept", "ab", true, -1},
      {"no such anchor", "left", false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(info.FindAnchor(c.name, c.strip), c.expected) << c.meaning;
  EXPECT_EQ(info.FindAnchor(nullptr, false), -1);
}

TEST(OtGlyphInfoTest, FindAnchorComparesAtMost63Characters) {
  OTGLYPHINFO info;
  AddAnchor(info, "short");
  AddAnchor(info, "");
  // Fill every byte of the name: no terminator in the record.
  std::memset(info.anchors[1].name, 'n', sizeof(info.anchors[1].name));
  std::string name63(63, 'n');
  EXPECT_EQ(info.FindAnchor(name63.c_str(), false), 1);
  // A search name of 67 characters still matches because only the first 63 are compared. The next
  // one has 62 and fails, so a shorter name is not accepted as a prefix.
  EXPECT_EQ(info.FindAnchor((name63 + "nnnn").c_str(), false), 1);
  EXPECT_EQ(info.FindAnchor(name63.substr(1).c_str(), false), -1);
}

TEST(OtGlyphInfoTest, ZeroAnchorPreference) {
  // The order of preference is Zero, then zero, then the star, regardless of position in the list.
  // With none of them the result is (0, 0), the same as for an empty list.
  struct Case {
    const char* meaning;
    std::vector<const char*> names;  // anchor i sits at (10 i + 10, -i - 1)
    SPOINT expected;
  };
  const Case cases[] = {
      {"Zero before zero and star", {"*", "zero", "Zero"}, SPOINT(30, -3)},
      {"Zero whatever its place", {"Zero", "*", "zero"}, SPOINT(10, -1)},
      {"zero before star", {"*", "other", "zero"}, SPOINT(30, -3)},
      {"star last", {"top", "*"}, SPOINT(20, -2)},
      {"names are not stripped", {"Zero1", "zero2"}, SPOINT(0, 0)},
      {"no anchors", {}, SPOINT(0, 0)},
  };
  for (const Case& c : cases) {
    OTGLYPHINFO info;
    int16_t i = 0;
    // The counter goes up before the anchor is added, so the first one sits at (10, -1) and the
    // third at (30, -3).
    for (const char* name : c.names)
      ++i, AddAnchor(info, name, int16_t(10 * i), int16_t(-i));
    EXPECT_EQ(info.FindZeroAnchor(), c.expected) << c.meaning;
  }
}

TEST(OtGlyphInfoTest, SetCaretCount) {
  // n components need n - 1 carets. Existing ones are kept, and the missing ones are spaced evenly
  // between the last caret, or 0 if there is none, and the width w. For {300}, n = 4 and w = 900,
  // two are missing, so the step is (900 - 300) / 3 = 200, giving 500 and 700. With the end before
  // the last caret the step is negative: (200 - 500) / 2 = -150 gives 350.
  struct Case {
    const char* meaning;
    std::vector<int16_t> carets;
    int32_t n;
    int32_t w;
    std::vector<int16_t> expected;
  };
  const Case cases[] = {
      {"three components from nothing", {}, 3, 600, {200, 400}},
      {"spaced on from the last caret", {300}, 4, 900, {300, 500, 700}},
      {"one component removes all", {100, 200, 300}, 1, 600, {}},
      {"below one removes all", {100}, -5, 600, {}},
      {"two components keep the first", {100, 200, 300}, 2, 600, {100}},
      {"matching count changes nothing", {100, 900}, 3, 300, {100, 900}},
      {"step truncates towards zero", {}, 3, -601, {-200, -400}},
      {"end before the last caret", {500}, 3, 200, {500, 350}},
  };
  for (const Case& c : cases) {
    OTGLYPHINFO info;
    for (int16_t v : c.carets)
      AddCaret(info, v);
    info.SetCaretCount(c.n, c.w);
    EXPECT_EQ(CaretValues(info), c.expected) << c.meaning;
  }

  // Growing must leave the existing caret's list intact and give the added caret default fields,
  // not a copy of its neighbour's.
  OTGLYPHINFO info;
  AddCaret(info, 10);
  info.carets[0].list = {1, 2};
  info.SetCaretCount(3, 100);
  ASSERT_EQ(info.carets.Count(), 2);
  EXPECT_EQ(info.carets[0].list, std::vector<int16_t>({1, 2}));
  EXPECT_EQ(info.carets[1].point, -1);
  EXPECT_TRUE(info.carets[1].list.empty());

  // Extreme arguments: values wrap to 16 bits, the count stops at a 16-bit caret list.
  OTGLYPHINFO extreme;
  AddCaret(extreme, -32768);
  // The distance from -32768 to INT32_MAX does not fit in 32 bits. Only the count is checked here,
  // not the resulting positions.
  extreme.SetCaretCount(3, INT32_MAX);
  EXPECT_EQ(extreme.carets.Count(), 2);
  extreme.SetCaretCount(INT32_MAX, INT32_MIN);
  EXPECT_EQ(extreme.carets.Count(), 65535);
  // The list is already at its limit of 65535, so asking for more neither grows nor shortens it.
  extreme.SetCaretCount(INT32_MAX, 0);
  EXPECT_EQ(extreme.carets.Count(), 65535);
  extreme.SetCaretCount(INT32_MIN, 0);
  EXPECT_EQ(extreme.carets.Count(), 0);
}

TEST(OtGlyphInfoTest, StreamRoundTrip) {
  auto source = FullInfo();
  std::vector<uint8_t> bytes = Written([&](BINSTREAM& s) { source->Write(s); });
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  OTGLYPHINFO read;
  // Reading must replace what the record held; if it appended, the anchor count checked below
  // would be 3.
  AddAnchor(read, "stale");
  ASSERT_EQ(read.Read(in), 1);
  // Nothing left over means the reader consumed exactly what the writer produced, which lets
  // another block follow directly in the same stream.
  EXPECT_EQ(in.BytesLeft(), 0);

  EXPECT_EQ(read.type, OTGLYPHINFO::kLigature);
  ASSERT_EQ(read.anchors.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const OTANCHOR& a = read.anchors[i];
    const OTANCHOR& b = source->anchors[i];
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.x.value, b.x.value);
    EXPECT_EQ(a.x.point, b.x.point);
    EXPECT_EQ(a.y.value, b.y.value);
    EXPECT_EQ(a.y.point, b.y.point);
    EXPECT_TRUE(a.x.list.empty() && a.y.list.empty());  // lists stay in memory only
    // The source has mark 7 and data 99 on its second anchor, yet both anchors come back with the
    // defaults 1 and 0 until the mark block is read.
    EXPECT_EQ(a.mark, 1);
    EXPECT_EQ(a.data, 0);
  }
  EXPECT_EQ(read.anchors[0].x.point, 5);
  EXPECT_EQ(CaretValues(read), std::vector<int16_t>({250, -1200}));
  EXPECT_EQ(read.carets[0].point, -1);
  EXPECT_EQ(read.carets[1].point, 12);
  ASSERT_EQ(read.extraList.count, 4);
  EXPECT_EQ(std::vector<int16_t>(read.extraList.data(), read.extraList.data() + 4),
            std::vector<int16_t>({0, -1, 1000, -32768}));

  // The marks travel in a block of their own.
  std::vector<uint8_t> marks = Written([&](BINSTREAM& s) { source->WriteAnchorMarks(s); });
  in.Attach(marks.data(), int32_t(marks.size()));
  // The anchors read above must still be in place, since this block holds only a count and pairs
  // of mark and data, matched to anchors by position.
  ASSERT_EQ(read.ReadAnchorMarks(in), 1);
  EXPECT_EQ(read.anchors[0].mark, 1);
  EXPECT_EQ(read.anchors[1].mark, 7);
  EXPECT_EQ(read.anchors[1].data, 99);
}

TEST(OtGlyphInfoTest, SixteenBitValuesTravelUnsigned) {
  OTGLYPHINFO info;
  // Type, list values and marks are written as 0 to 65535, so -1 travels as 65535 and is turned
  // back into -1 on reading. The data of an anchor uses all 32 bits, which INT32_MIN checks.
  info.type = -1;
  int16_t minusOne = -1;
  info.extraList.Append(&minusOne, 1);
  AddAnchor(info, "a");
  info.anchors[0].mark = -1;
  info.anchors[0].data = INT32_MIN;
  std::vector<uint8_t> bytes = Written([&](BINSTREAM& s) {
    info.Write(s);
    info.WriteAnchorMarks(s);
  });
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  // type, one anchor (name "a", 0 -1, 0 -1), no carets, one list value.
  EXPECT_EQ(in.ReadInt(), 65535);
  EXPECT_EQ(in.ReadInt(), 1);
  char name[8];
  in.ReadString(name, 8);
  // Skips x, its point, y and its point. Unlike the type, these are stored signed, so the default
  // point travels as -1.
  for (int k = 0; k < 4; ++k)
    in.ReadInt();
  EXPECT_EQ(in.ReadInt(), 0);
  EXPECT_EQ(in.ReadInt(), 1);
  EXPECT_EQ(in.ReadInt(), 65535);
  // The main block ended with the list value just read; this 1 is the pair count of the mark
  // block, and the 65535 after it is the mark.
  EXPECT_EQ(in.ReadInt(), 1);
  EXPECT_EQ(in.ReadInt(), 65535);

  // Both blocks lie back to back in one stream, so the second read works only if the first stops
  // exactly at the boundary.
  in.Rewind();
  OTGLYPHINFO read;
  ASSERT_EQ(read.Read(in), 1);
  ASSERT_EQ(read.ReadAnchorMarks(in), 1);
  EXPECT_EQ(read.type, -1);
  EXPECT_EQ(read.extraList.data()[0], -1);
  EXPECT_EQ(read.anchors[0].mark, -1);
  EXPECT_EQ(read.anchors[0].data, INT32_MIN);
}

TEST(OtGlyphInfoTest, AnchorMarksBeyondOrShortOfTheAnchors) {
  OTGLYPHINFO info;
  AddAnchor(info, "a");
  AddAnchor(info, "b");
  info.anchors[1].mark = 4;
  // Three pairs for two anchors, then a value that must still be next.
  std::vector<uint8_t> bytes = Ints({3, 10, 100, 11, 101, 12, 102, 77});
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(info.ReadAnchorMarks(in), 1);
  EXPECT_EQ(info.anchors.Count(), 2);
  EXPECT_EQ(info.anchors[0].mark, 10);
  EXPECT_EQ(info.anchors[1].data, 101);
  EXPECT_EQ(in.ReadInt(), 77);

  // A block with fewer pairs than anchors is accepted, and the remaining anchors keep their
  // values: the second still has the mark 11 from the previous block.
  bytes = Ints({1, 20, 200});
  in.Attach(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(info.ReadAnchorMarks(in), 1);
  EXPECT_EQ(info.anchors[0].mark, 20);
  EXPECT_EQ(info.anchors[1].mark, 11);  // untouched
}

TEST(OtGlyphInfoTest, MalformedAnchorMarksChangeNothing) {
  // In the last two cases the first pair, 30 and 300, is good and the fault comes later. The first
  // anchor must still keep its mark of 1, so the whole block has to be checked before any value is
  // stored.
  const std::vector<uint8_t> cases[] = {
      {},                            // nothing at all
      Ints({-1}),                    // negative count
      Ints({1000000, 1, 2}),         // count beyond the bytes left
      Ints({2, 30, 300, 31}),        // truncated pair
      Ints({2, 30, 300, 70000, 1}),  // mark beyond 16 bits
  };
  for (const auto& bytes : cases) {
    OTGLYPHINFO info;
    AddAnchor(info, "a");
    AddAnchor(info, "b");
    info.anchors[1].data = 5;
    BINSTREAM in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(info.ReadAnchorMarks(in), 0) << bytes.size();
    EXPECT_EQ(info.anchors[0].mark, 1);
    EXPECT_EQ(info.anchors[1].data, 5);
  }
}

TEST(OtGlyphInfoTest, AssignCopiesDeeply) {
  OTGLYPHINFO copy;
  AddAnchor(copy, "old");
  AddCaret(copy, 5);
  // Assigning from null empties the record and is not an error.
  copy.Assign(nullptr);
  ExpectEmpty(copy);

  auto source = FullInfo();
  copy.Assign(source.get());
  copy.anchors[0].y.list[0] = 100;  // the copy's lists are its own
  EXPECT_EQ(source->anchors[0].y.list[0], 1);
  // The source is destroyed before the remaining checks, so they can pass only on storage that the
  // copy owns.
  source.reset();
  EXPECT_EQ(copy.type, OTGLYPHINFO::kLigature);
  ASSERT_EQ(copy.anchors.Count(), 2);
  EXPECT_STREQ(copy.anchors[1].name, "bottom_2");
  EXPECT_EQ(copy.anchors[1].mark, 7);
  EXPECT_EQ(copy.anchors[1].data, 99);
  EXPECT_EQ(copy.anchors[0].y.list, std::vector<int16_t>({100, -2, 3}));
  EXPECT_EQ(copy.carets[0].list, std::vector<int16_t>({4}));
  EXPECT_EQ(CaretValues(copy), std::vector<int16_t>({250, -1200}));
  EXPECT_EQ(copy.extraList.count, 4);

  // Assigning a record to itself must not empty it, as clearing the target before copying would
  // do.
  copy.Assign(&copy);
  EXPECT_EQ(copy.anchors.Count(), 2);

  // Clear drops the three lists but keeps the type.
  copy.Clear();
  EXPECT_EQ(copy.type, OTGLYPHINFO::kLigature);
  EXPECT_EQ(copy.anchors.Count(), 0);
  EXPECT_EQ(copy.carets.Count(), 0);
  EXPECT_EQ(copy.extraList.count, 0);
}

TEST(OtGlyphInfoTest, CoordinatesAndGrownRecordsAreNew) {
  OTCOORD c;
  c.value = 3;
  c.point = 4;
  c.list = {7, 8};
  OTCOORD d;
  d.Copy(c);
  // The original is destroyed before the copy is checked, which shows that the copied list is
  // separate. Destroy restores the defaults, and for the point that is -1, not 0.
  c.Destroy();
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(c.point, -1);
  EXPECT_TRUE(c.list.empty());
  EXPECT_EQ(d.value, 3);
  EXPECT_EQ(d.point, 4);
  EXPECT_EQ(d.list, std::vector<int16_t>({7, 8}));

  OTGLYPHINFO info;
  // Indexing past the end of a list creates the records up to that index, so index 1 of an empty
  // list makes two. Elsewhere the tests assert the count before indexing, since an index alone
  // would not reveal a missing record.
  info.anchors[1].x.value = 9;  // grows to two new anchors
  ASSERT_EQ(info.anchors.Count(), 2);
  EXPECT_EQ(info.anchors[0].mark, 1);
  EXPECT_EQ(info.anchors[0].data, 0);
  EXPECT_EQ(info.anchors[0].x.point, -1);
  EXPECT_EQ(info.anchors[0].name[0], 0);
  EXPECT_EQ(info.carets[0].point, -1);
}

TEST(OtGlyphInfoTest, LongNameInAStreamIsCutTo63) {
  std::string longName(100, 'q');
  // Written by hand to get a name longer than a record holds: type 1, one anchor with its name,
  // then x = 1 and y = 2 with points of -1, no carets and no list values.
  std::vector<uint8_t> bytes = Written([&](BINSTREAM& s) {
    s.WriteInt(1);
    s.WriteInt(1);
    s.WriteString(longName.c_str());
    for (int32_t v : {1, -1, 2, -1})
      s.WriteInt(v);
    s.WriteInt(0);
    s.WriteInt(0);
  });
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  OTGLYPHINFO info;
  ASSERT_EQ(info.Read(in), 1);
  EXPECT_EQ(std::string(info.anchors[0].name), longName.substr(0, 63));
  // Getting 2 here shows that all 100 characters were consumed although only 63 were kept;
  // otherwise the coordinates would be read from the rest of the name.
  EXPECT_EQ(info.anchors[0].y.value, 2);

  // A name set in memory is cut the same way.
  OTANCHOR a;
  a.SetName(longName.c_str());
  EXPECT_EQ(std::string(a.name), longName.substr(0, 63));
}

TEST(OtGlyphInfoTest, MalformedStreamsLeaveTheDataEmpty) {
  struct Case {
    const char* meaning;
    std::vector<uint8_t> bytes;
  };
  // Ranges differ by field. A coordinate of 40000 is refused because coordinates are signed, while
  // the type and list values may go up to 65535 but not below zero. Counts are checked against the
  // bytes left: three carets need at least six integers for value and point, and only four follow.
  // INT32_MAX as a count must be refused without the size calculation wrapping round.
  const Case cases[] = {
      {"empty stream", {}},
      {"type beyond 16 bits", Ints({70000, 0, 0, 0})},
      {"negative type", Ints({-1, 0, 0, 0})},
      {"negative anchor count", Ints({1, -1, 0, 0})},
      {"anchor count beyond the bytes left", Ints({1, 1000000, 0, 0, 0, 0, 0, 0, 0})},
      {"anchor count that overflows when multiplied", Ints({1, INT32_MAX, 0, 0, 0, 0, 0})},
      {"coordinate beyond 16 bits", Ints({1, 1, 0, 40000, 0, 0, 0, 0, 0})},
      {"point beyond 16 bits", Ints({1, 1, 0, 0, -40000, 0, 0, 0, 0})},
      {"caret count beyond the bytes left", Ints({1, 0, 3, 0, 0, 0, 0})},
      {"list value beyond 16 bits", Ints({1, 0, 0, 1, 65536})},
      {"negative list value", Ints({1, 0, 0, 1, -1})},
      {"string longer than the stream", Ints({1, 1, 50, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    // Starting from a filled record makes the emptiness afterwards the work of Read, which has to
    // drop the old contents as well as anything read before the fault.
    auto info = FullInfo();
    BINSTREAM in;
    in.Attach(c.bytes.data(), int32_t(c.bytes.size()));
    EXPECT_EQ(info->Read(in), 0) << c.meaning;
    ExpectEmpty(*info);
  }

  // Every cut of a good stream is refused.
  auto source = FullInfo();
  std::vector<uint8_t> bytes = Written([&](BINSTREAM& s) { source->Write(s); });
  // The lengths run from zero to one byte short of the whole, so the cuts also fall inside
  // integers and names and not only between fields.
  for (size_t n = 0; n < bytes.size(); ++n) {
    auto info = FullInfo();
    BINSTREAM in;
    in.Attach(bytes.data(), int32_t(n));
    EXPECT_EQ(info->Read(in), 0) << n;
    ExpectEmpty(*info);
  }
}

}  // namespace
