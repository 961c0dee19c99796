/*
 * Builds kern tables as raw bytes or through SetPair, runs them through kernTABLE, and checks the
 * object or the bytes that come out. Format0 and OtherFormat make single subtables, KernBytes puts
 * the table header before them, and ReadKern and WriteKern carry the result through memory
 * streams. The tests share no state. They cover the search fields, sorting, splitting above 10920
 * pairs, subtables kept as plain bytes, damaged counts and lengths, and cloning. The last test
 * puts a split table into an installed font and asks FreeType for each pair.
 */
#include "formats/tt_kern.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Get16;
using sfnttest::Put16;

using Bytes = std::vector<uint8_t>;
using t1test::HaveTool;
using t1test::RunTool;
using t1test::ToolRun;
using t1test::WriteFileBytes;

// The value is signed and goes out as 16 bits, so the tests look for -50 as 0xFFCE and -10 as
// 0xFFF6.
struct Pair {
  uint16_t left, right;
  int16_t value;
};

struct Search {
  uint16_t range = 0, selector = 0, shift = 0;
};

// A format 0 subtable; length and pair count as they should be unless given,
// the search fields as given (the reader ignores them).
Bytes Format0(const std::vector<Pair>& pairs, uint16_t coverage = 1, int32_t length = -1,
              int32_t count = -1, Search search = {}) {
  Bytes out;
  Put16(out, 0);
  // Seven 16-bit fields make the 14-byte header and a pair takes 6 bytes, so two pairs give 26. A
  // given length replaces this sum without changing the bytes that follow, which is how the
  // damaged cases are made.
  Put16(out, length < 0 ? uint32_t(14 + 6 * pairs.size()) : uint32_t(length));
  Put16(out, coverage);
  Put16(out, count < 0 ? uint32_t(pairs.size()) : uint32_t(count));
  Put16(out, search.range);
  Put16(out, search.selector);
  Put16(out, search.shift);
  for (const Pair& p : pairs) {
    Put16(out, p.left);
    Put16(out, p.right);
    Put16(out, uint16_t(p.value));
  }
  return out;
}

// A subtable of another format: its header and a body of its own.
Bytes OtherFormat(int format, const Bytes& body, int32_t length = -1) {
  Bytes out;
  Put16(out, 0);
  Put16(out, length < 0 ? uint32_t(6 + body.size()) : uint32_t(length));
  // The format sits in the high byte of the coverage field and the low byte holds 1, so format 2
  // is written as 0x0201.
  Put16(out, uint32_t(format) << 8 | 1);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The count can be given apart from the subtables, so that a header can promise more of them than
// follow.
Bytes KernBytes(const std::vector<Bytes>& subtables, int32_t count = -1) {
  Bytes out;
  Put16(out, 0);
  Put16(out, count < 0 ? uint32_t(subtables.size()) : uint32_t(count));
  for (const Bytes& s : subtables)
    out.insert(out.end(), s.begin(), s.end());
  return out;
}

// The extra byte keeps the requested capacity above zero for an empty input. The stream is gone
// when this returns, so the callers see only what ReadFrom has taken into the table.
std::unique_ptr<kernTABLE> ReadKern(const Bytes& bytes) {
  TTF_FILE_RAM ram(int32_t(bytes.size()) + 1);
  ram.Write(bytes.data(), int32_t(bytes.size()));
  auto table = std::make_unique<kernTABLE>(nullptr, uint32_t(bytes.size()), 0, 0);
  table->ReadFrom(&ram);
  return table;
}

// The stream starts at 64 bytes and has to grow for larger tables. Its content is copied out
// because the buffer does not outlive this call.
Bytes WriteKern(kernTABLE& table) {
  TTF_FILE_RAM ram(64);
  table.WriteTo(&ram);
  return Bytes(ram.Buffer(), ram.Buffer() + ram.Length());
}

std::unique_ptr<kernTABLE> BuiltTable() {
  auto table = std::make_unique<kernTABLE>(nullptr, 0, 0, 0);
  table->Reset();
  return table;
}

// A format-2 body: a class table header and two small class tables and an
// array, only as bytes to keep.
Bytes Format2Body() {
  Bytes body;
  // Thirteen 16-bit values make 26 bytes, so the whole subtable is 32 bytes long with its six-byte
  // header.
  for (uint32_t v : {6u, 14u, 20u, 26u, 1u, 2u, 0u, 8u, 3u, 1u, 0u, 0u, 0xFFCEu})
    Put16(body, v);
  return body;
}

// ---- writing ----

TEST(KernTable, SearchFieldsOfTheWrittenSubtable) {
  struct Case {
    int pairs;
    uint32_t length, range, selector, shift;
  };
  // The range is 6 times the largest power of two not above the pair count, the selector is that
  // power's exponent, and the shift is what remains of the pair bytes. Six pairs give 4 * 6 = 24,
  // 2 and 36 - 24 = 12. 10920 is the most one subtable can hold: 14 + 6 * 10920 = 65534 still fits
  // the 16-bit length, while one pair more would need 65540.
  const Case cases[] = {
      {0, 14, 6, 0, 0xFFFA},  // rangeShift -6 as a 16-bit value
      {1, 20, 6, 0, 0},      {6, 50, 24, 2, 12},
      {8, 62, 48, 3, 0},     {10920, 65534, 49152, 13, 16368},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    auto table = BuiltTable();
    auto* subtable = new TTkernSubtable();
    subtable->coverage = 1;
    // i / 100 and i % 100 make every pair distinct and already in order, so neither merging nor
    // sorting can change the count.
    for (int i = 0; i < c.pairs; ++i)
      subtable->pairs.push_back({uint16_t(i / 100), uint16_t(i % 100), 1});
    table->AddChild(subtable);
    Bytes written = WriteKern(*table);
    ASSERT_EQ(table->error, kTtErrorNone);
    // Four bytes of table header come before the subtable, so its length is at 4 + 2, its pair
    // count at 4 + 6 and the search fields from 4 + 8 on.
    ASSERT_EQ(written.size(), 4 + size_t(c.length));
    EXPECT_EQ(Get16(written, 2), 1u);
    EXPECT_EQ(Get16(written, 6), c.length);
    EXPECT_EQ(Get16(written, 10), uint32_t(c.pairs));
    EXPECT_EQ(Get16(written, 12), c.range);
    EXPECT_EQ(Get16(written, 14), c.selector);
    EXPECT_EQ(Get16(written, 16), c.shift);
    EXPECT_EQ(table->split_subtables, 0);
  }
}

TEST(KernTable, SetPairAndSortedWrite) {
  auto table = BuiltTable();
  table->SetPair(0, 5, 3, -10);
  table->SetPair(0, 2, 9, 20);
  table->SetPair(0, 5, 1, 30);
  table->SetPair(0, 0x8000, 1, 40);  // glyph indexes compare unsigned
  table->SetPair(0, 2, 9, -50);      // the same pair again: one record, new value
  EXPECT_EQ(table->state, TTObject::kBuilt);
  ASSERT_EQ(table->ChildCount(), 1);
  TTkernSubtable* subtable = table->Subtable(0);
  EXPECT_EQ(subtable->coverage, 1);
  ASSERT_EQ(subtable->pairs.size(), 4u);
  ASSERT_NE(subtable->FindPair(2, 9), nullptr);
  EXPECT_EQ(subtable->FindPair(2, 9)->value, -50);
  EXPECT_EQ(subtable->FindPair(9, 2), nullptr);

  Bytes written = WriteKern(*table);
  // Ordered by left glyph and then by right. 0x8000 must come last: compared as a signed number it
  // would come first.
  const uint32_t expected[4][3] = {{2, 9, 0xFFCE}, {5, 1, 30}, {5, 3, 0xFFF6}, {0x8000, 1, 40}};
  for (int i = 0; i < 4; ++i) {
    // The first pair follows 4 bytes of table header and 14 of subtable header.
    const size_t at = 18 + 6 * size_t(i);
    EXPECT_EQ(Get16(written, at), expected[i][0]) << i;
    EXPECT_EQ(Get16(written, at + 2), expected[i][1]) << i;
    EXPECT_EQ(Get16(written, at + 4), expected[i][2]) << i;
  }
  // Sorted in memory too.
  EXPECT_EQ(subtable->pairs[0].left, 2);
}

TEST(KernTable, OtherFormatKeptWholeBeforeAFormat0Subtable) {
  // The search fields are the right ones for two pairs (12, 1, 0). The writer computes its own, so
  // any others would break the byte comparison below.
  const Bytes source = KernBytes(
      {OtherFormat(2, Format2Body()), Format0({{1, 2, -30}, {3, 4, 15}}, 1, -1, -1, {12, 1, 0})});
  auto table = ReadKern(source);
  ASSERT_EQ(table->error, kTtErrorNone);
  ASSERT_EQ(table->ChildCount(), 2);
  EXPECT_EQ(table->Subtable(0)->Format(), 2);
  EXPECT_EQ(table->Subtable(0)->body, Format2Body());
  const TTkernSubtable& pairs = *table->Subtable(1);
  ASSERT_EQ(pairs.pairs.size(), 2u);
  EXPECT_EQ(pairs.pairs[0].left, 1);
  EXPECT_EQ(pairs.pairs[0].value, -30);
  EXPECT_EQ(pairs.pairs[1].right, 4);
  EXPECT_EQ(pairs.pairs[1].value, 15);

  EXPECT_EQ(WriteKern(*table), source);  // byte for byte

  // A pair set on the format 2 subtable goes to a format 0 one; the kept
  // body is never relabelled as pairs.
  table->SetPair(0, 7, 8, 9);
  EXPECT_EQ(table->Subtable(0)->Format(), 2);
  EXPECT_EQ(table->Subtable(0)->body, Format2Body());
  EXPECT_NE(table->Subtable(1)->FindPair(7, 8), nullptr);
  // With no format 0 subtable to take the pair, a new one with coverage 1 is appended after the
  // kept one.
  auto only_other = ReadKern(KernBytes({OtherFormat(2, Format2Body())}));
  only_other->SetPair(0, 7, 8, 9);
  ASSERT_EQ(only_other->ChildCount(), 2);
  EXPECT_EQ(only_other->Subtable(1)->coverage, 1);
  EXPECT_EQ(only_other->Subtable(1)->pairs.size(), 1u);
}

TEST(KernTable, MorePairsThanOneSubtableHoldsAreSplit) {
  // The loop below sets 10921 distinct pairs, one more than a single subtable can hold.
  auto table = BuiltTable();
  // Added from the end, so that the split pieces must come from sorted pairs.
  for (int i = 10920; i >= 0; --i)
    table->SetPair(0, uint16_t(1 + i / 100), uint16_t(1 + i % 100), int16_t(i % 2000 - 1000));
  table->Subtable(0)->coverage = 0x0005;  // horizontal, cross-stream: kept on both pieces
  Bytes written = WriteKern(*table);
  ASSERT_EQ(table->error, kTtErrorNone);
  EXPECT_EQ(table->split_subtables, 1);
  EXPECT_EQ(Get16(written, 2), 2u);
  EXPECT_EQ(Get16(written, 4 + 2), 65534u);
  EXPECT_EQ(Get16(written, 4 + 4), 0x0005u);
  EXPECT_EQ(Get16(written, 4 + 6), 10920u);
  // The first piece is full, so the second starts 65534 bytes after the table header. It holds the
  // one pair left over: 14 + 6 = 20 bytes.
  const size_t second = 4 + 65534;
  EXPECT_EQ(Get16(written, second + 2), 20u);
  EXPECT_EQ(Get16(written, second + 4), 0x0005u);
  EXPECT_EQ(Get16(written, second + 6), 1u);

  auto back = ReadKern(written);
  ASSERT_EQ(back->error, kTtErrorNone);
  ASSERT_EQ(back->ChildCount(), 2);
  EXPECT_EQ(back->Subtable(0)->pairs.size(), 10920u);
  ASSERT_EQ(back->Subtable(1)->pairs.size(), 1u);
  // The last pair in order goes to the second piece.
  EXPECT_EQ(back->Subtable(1)->pairs[0].left, 1 + 10920 / 100);
  // For i = 10920 the left glyph is 1 + 109 = 110, the right one 1 + 20 = 21 and the value 920 -
  // 1000 = -80.
  EXPECT_EQ(back->Subtable(1)->pairs[0].right, 1 + 10920 % 100);
  EXPECT_EQ(back->Subtable(1)->pairs[0].value, 10920 % 2000 - 1000);
  const auto& first = back->Subtable(0)->pairs;
  // Strictly ascending, so this also shows that no pair was written twice.
  for (size_t i = 1; i < first.size(); ++i) {
    ASSERT_TRUE(first[i - 1].left < first[i].left ||
                (first[i - 1].left == first[i].left && first[i - 1].right < first[i].right))
        << i;
  }
  // Writing again gives the same bytes, and no split.
  EXPECT_EQ(WriteKern(*back), written);
  // The table read back already has two subtables that fit, so the counter stays at 0 for this
  // write.
  EXPECT_EQ(back->split_subtables, 0);
}

TEST(KernTable, LongHeaderLayoutKeptWhole) {
  // Version 1.0 and the subtable count as 32-bit values, then one subtable
  // with a 32-bit length: not the layout of the subtables this class models.
  Bytes source = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 22, 0, 0,    0,
                  0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 1, 0,  2, 0xFF, 0xF0};
  auto table = ReadKern(source);
  ASSERT_EQ(table->error, kTtErrorNone);
  // The layout is no error, but no subtable objects are made from it; the bytes are held as they
  // came and written back unchanged.
  EXPECT_EQ(table->ChildCount(), 0);
  EXPECT_EQ(WriteKern(*table), source);

  // Setting a pair starts a table of the modelled layout.
  table->SetPair(0, 1, 2, -16);
  Bytes written = WriteKern(*table);
  // Only the new table is left: 4 bytes of header and one subtable with a single pair. The 30
  // source bytes are gone.
  ASSERT_EQ(written.size(), 4u + 20);
  EXPECT_EQ(Get16(written, 0), 0u);
  EXPECT_EQ(Get16(written, 2), 1u);
}

// ---- hostile input ----

TEST(KernTable, BadCountsAndLengthsAreDropped) {
  const Bytes good = Format0({{1, 2, 3}, {4, 5, 6}});
  Bytes cut_pairs = KernBytes({good});
  // One byte less leaves the second pair incomplete. The case below expects the whole subtable to
  // be dropped, not just that pair.
  cut_pairs.resize(cut_pairs.size() - 1);
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t error;
    std::vector<size_t> pairs;  // per kept subtable; 99 for another format
  };
  // Reading ends at the first subtable that cannot be taken, and those before it stay. That is why
  // a format 2 length of 4, less than its own six-byte header, also loses the sound subtable
  // behind it: without a usable length there is no telling where the next one starts.
  const Case cases[] = {
      {"sound", KernBytes({good, OtherFormat(2, Format2Body())}), kTtErrorNone, {2, 99}},
      {"header cut short", {0, 0, 0}, kTtErrorFormat, {}},
      {"more subtables than there are", KernBytes({good}, 3), kTtErrorFormat, {2}},
      {"a subtable header cut short", KernBytes({good, {0, 0, 0, 20}}), kTtErrorFormat, {2}},
      {"nPairs past the table",
       KernBytes({good, Format0({{1, 1, 1}}, 1, -1, 5000)}),
       kTtErrorFormat,
       {2}},
      {"the last pair cut short", cut_pairs, kTtErrorFormat, {}},
      {"another format shorter than its header",
       KernBytes({OtherFormat(2, {}, 4), good}),
       kTtErrorFormat,
       {}},
      {"another format past the table",
       KernBytes({good, OtherFormat(2, Format2Body(), 6 + int32_t(Format2Body().size()) + 1)}),
       kTtErrorFormat,
       {2}},
      // Large subtables often carry a length cut to 16 bits: the pair count
      // decides where the next subtable starts.
      {"a format 0 length that disagrees with its pairs",
       KernBytes({Format0({{1, 2, 3}, {4, 5, 6}}, 1, 7), good}),
       kTtErrorNone,
       {2, 2}},
      {"a format 0 length with room after the pairs",
       KernBytes({[&] {
                    // One pair needs 20 bytes but the length says 24, and here the next subtable
                    // is expected after 24. A reader going on at byte 20 would take the 0xEE
                    // filler for a header and miss the two pairs that follow.
                    Bytes padded = Format0({{1, 2, 3}}, 1, 20 + 4);
                    padded.insert(padded.end(), 4, 0xEE);
                    return padded;
                  }(),
                  good}),
       kTtErrorNone,
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = ReadKern(c.bytes);
    EXPECT_EQ(table->error, c.error);
    ASSERT_EQ(table->ChildCount(), int32_t(c.pairs.size()));
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      const TTkernSubtable& s = *table->Subtable(int32_t(i));
      if (c.pairs[i] == 99) {
        EXPECT_EQ(s.Format(), 2);
      } else {
        EXPECT_EQ(s.pairs.size(), c.pairs[i]);
      }
    }
  }
}

TEST(KernTable, CloneIsDeep) {
  auto table = ReadKern(KernBytes({OtherFormat(2, Format2Body()), Format0({{1, 2, 3}})}));
  std::unique_ptr<TTObject> copy(table->Clone());
  auto* clone = dynamic_cast<kernTABLE*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->GetTypeName(), "type_kernTABLE");
  ASSERT_EQ(clone->ChildCount(), 2);
  EXPECT_STREQ(clone->Subtable(1)->GetTypeName(), "type_TTkernSubtable");
  EXPECT_EQ(clone->Subtable(1)->parent, clone);
  // One change in each kind of subtable: the pairs and the kept body must both be copies, or the
  // original would show the new values.
  clone->Subtable(1)->pairs[0].value = 77;
  clone->Subtable(0)->body[0] = 0x55;
  EXPECT_EQ(table->Subtable(1)->pairs[0].value, 3);
  EXPECT_EQ(table->Subtable(0)->body, Format2Body());
  // Only the sizes can be compared, since the clone's contents were just changed.
  EXPECT_EQ(WriteKern(*clone).size(), WriteKern(*table).size());
}

// ---- a real font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class KernTableRealFont : public fixtures::ScratchFolderTest {};

TEST_F(KernTableRealFont, SplitSubtablesStillKernInFreeType) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  TTF_FILE_PC in(kDejaVuSans, kTtfOpenRead);
  TTF font;
  font.ReadFrom(&in);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* kern = dynamic_cast<kernTABLE*>(font.GetTable(kTableKern));
  ASSERT_NE(kern, nullptr);
  ASSERT_EQ(kern->ChildCount(), 1);
  ASSERT_GT(kern->Subtable(0)->pairs.size(), 1000u);

  // DejaVu's own pairs are replaced by 10 921 of ours.
  kern->Clear();
  // Left glyphs run from 3 to 112 and right ones from 3 to 102, with no pair repeated. The list
  // stays here as the reference for the FreeType lookups.
  std::vector<Pair> pairs;
  for (int i = 0; i < 10921; ++i) {
    pairs.push_back({uint16_t(3 + i / 100), uint16_t(3 + i % 100), int16_t(i % 1999 - 999)});
    // FreeType also reports 0 for a pair it does not find, so a value of 0 (i = 999, for one)
    // would hide a lost pair.
    if (pairs.back().value == 0) pairs.back().value = 1;
  }
  for (const Pair& p : pairs)
    kern->SetPair(0, p.left, p.right, p.value);
  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  EXPECT_EQ(kern->split_subtables, 1);
  Bytes file(out.Buffer(), out.Buffer() + out.Length());

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  // FreeType does not copy a memory face's data, so the file bytes must live until FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face), 0);
  ASSERT_TRUE(FT_HAS_KERNING(face));
  int wrong = 0;
  for (const Pair& p : pairs) {
    FT_Vector delta{};
    // Unscaled kerning comes back in font units, so it can be compared with the stored values and
    // no size has to be set on the face.
    if (FT_Get_Kerning(face, p.left, p.right, FT_KERNING_UNSCALED, &delta) != 0 ||
        delta.x != p.value) {
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  FT_Vector none{};
  // Glyph 2 is on neither side of a pair, since both sides start at 3. The lookup must succeed and
  // give no kerning.
  EXPECT_EQ(FT_Get_Kerning(face, 2, 2, FT_KERNING_UNSCALED, &none), 0);
  EXPECT_EQ(none.x, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // The FreeType checks have run by now; only the second opinion on the same bytes depends on this
  // tool.
  if (!HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
  const std::string path = (dir_ / "ours.ttf").string();
  ASSERT_TRUE(WriteFileBytes(path, std::string(file.begin(), file.end())));
  ToolRun run = RunTool("ots-sanitize '" + path + "' '" + (dir_ / "clean.ttf").string() + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
