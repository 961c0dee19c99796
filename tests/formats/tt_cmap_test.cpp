/*
 * Exercises the reading, in-memory model and writing of cmap tables, which map character codes to
 * glyphs, in formats 0, 2, 4, 6 and 12. The Format builders and BuildCmap lay out sound or
 * deliberately damaged bytes, ReadCmap runs them through cmapTABLE, and WriteCmap serialises a
 * table so that its bytes can be checked field by field or read back. Models that do not come from
 * bytes start at NewCmap and are filled through GetOrCreateSubtable and GetGlyph. Reads and writes
 * report failure in the table's error field, so a test looks there after the call. The last group
 * embeds tables in DejaVu Sans and compares the result with FreeType and ots-sanitize, skipping
 * when the font or the tool is missing.
 */
#include "formats/tt_cmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::Put16;
using sfnttest::Put32;
using sfnttest::ReadFile;

using Bytes = std::vector<uint8_t>;

// ---- building cmap tables in the published layout ----

struct Record {
  uint16_t platform, encoding;
  int subtable;             // index into the subtables
  int64_t raw_offset = -1;  // an offset of its own, for damaged files
};

// A cmap table: header, records, then the subtables in order, each starting
// at an even offset.
Bytes BuildCmap(const std::vector<Record>& records, const std::vector<Bytes>& subtables,
                int num_tables = -1) {
  Bytes out;
  Put16(out, 0);
  // num_tables lets a file claim a record count that differs from the records present. The offsets
  // below still follow the real number of records, so only the count field lies.
  Put16(out, uint32_t(num_tables < 0 ? records.size() : num_tables));
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the cmap table: 4 header bytes plus 8 for each record. With
  // two records the first subtable starts at 20.
  uint32_t at = uint32_t(4 + 8 * records.size());
  for (const Bytes& s : subtables) {
    offsets.push_back(at);
    at += uint32_t((s.size() + 1) / 2 * 2);
  }
  for (const Record& r : records) {
    Put16(out, r.platform);
    Put16(out, r.encoding);
    // A raw offset replaces the computed one, and the subtable index is then not looked up, so
    // such a record may carry an index that means nothing.
    Put32(out, r.raw_offset >= 0 ? uint32_t(r.raw_offset) : offsets[r.subtable]);
  }
  for (const Bytes& s : subtables) {
    out.insert(out.end(), s.begin(), s.end());
    // This byte must match the rounding in the offset loop above. A 5-byte subtable advances the
    // next offset by 6, and without the zero here that record would point one byte too far.
    if (s.size() % 2) out.push_back(0);
  }
  return out;
}

// The length of 262 is 6 header bytes plus one byte for each of 256 codes. Codes must lie below
// 256 because they index the body directly, and glyph numbers are cut to their low byte.
Bytes Format0(const std::map<int, int>& map) {
  Bytes b;
  Put16(b, 0), Put16(b, 262), Put16(b, 0);
  Bytes body(256, 0);
  for (auto [code, glyph] : map)
    body[code] = uint8_t(glyph);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// One column of the four parallel format-4 arrays. A range_offset of 0 means glyph = code + delta
// modulo 65536; otherwise it is a byte distance from the field itself to the glyph word of the
// start code.
struct RawSegment {
  uint16_t start, end, delta, range_offset;
};

// A format-4 subtable from segments as given (the closing segment included
// when the caller lists it), followed by the glyph array words.
Bytes Format4(const std::vector<RawSegment>& segments, const std::vector<uint16_t>& array = {},
              int seg_count_x2 = -1) {
  Bytes b;
  Put16(b, 4);
  // 16 is the 14-byte header plus the padding word between the end and start codes, and a segment
  // takes four words. The length stays true even when seg_count_x2 is overridden, so a test can
  // damage the count alone.
  Put16(b, uint32_t(16 + 8 * segments.size() + 2 * array.size()));
  Put16(b, 0);
  Put16(b, uint32_t(seg_count_x2 < 0 ? 2 * segments.size() : seg_count_x2));
  // searchRange, entrySelector and rangeShift stay zero. The reading tests expect no error from
  // such subtables, so a reader that began to check these fields would break them.
  Put16(b, 0), Put16(b, 0), Put16(b, 0);
  for (const RawSegment& s : segments)
    Put16(b, s.end);
  Put16(b, 0);
  for (const RawSegment& s : segments)
    Put16(b, s.start);
  for (const RawSegment& s : segments)
    Put16(b, s.delta);
  for (const RawSegment& s : segments)
    Put16(b, s.range_offset);
  for (uint16_t g : array)
    Put16(b, g);
  return b;
}

// An explicit count overrides only entryCount. The length field keeps describing the entries
// really present, which is how a count larger than the subtable is made.
Bytes Format6(uint16_t first, const std::vector<uint16_t>& entries, int count = -1) {
  Bytes b;
  Put16(b, 6);
  Put16(b, uint32_t(10 + 2 * entries.size()));
  Put16(b, 0);
  Put16(b, first);
  Put16(b, uint32_t(count < 0 ? entries.size() : count));
  for (uint16_t g : entries)
    Put16(b, g);
  return b;
}

// Format 12 has a 16-byte header with a reserved word after the format and 32-bit fields from the
// length on. The groups are written as given, neither sorted nor checked, so reversed and
// oversized ranges can be built.
Bytes Format12(const std::vector<TTcmapGroup>& groups, int64_t count = -1) {
  Bytes b;
  Put16(b, 12);
  Put16(b, 0);
  Put32(b, uint32_t(16 + 12 * groups.size()));
  Put32(b, 0);
  Put32(b, uint32_t(count < 0 ? int64_t(groups.size()) : count));
  for (const TTcmapGroup& g : groups) {
    Put32(b, g.start_code);
    Put32(b, g.end_code);
    Put32(b, g.start_glyph);
  }
  return b;
}

// One row of a format-2 subtable: count low bytes starting at first, whose nonzero glyph words
// have delta added. count is written separately from glyphs, so the caller must keep the two in
// agreement for a sound subtable.
struct SubHeader {
  uint16_t first, count, delta;
  std::vector<uint16_t> glyphs;
};

// A format-2 subtable: keys name subHeaders by index (written times 8); each
// subHeader's glyphs follow one another in order behind the subHeaders.
Bytes Format2(const std::map<int, int>& keys, const std::vector<SubHeader>& headers) {
  Bytes b;
  Put16(b, 2), Put16(b, 0), Put16(b, 0);
  for (int byte = 0; byte < 256; ++byte) {
    auto it = keys.find(byte);
    // A byte absent from keys gets 0 and so selects subHeader 0, the one for single-byte codes.
    // The caller's first header therefore has to describe those.
    Put16(b, it == keys.end() ? 0 : uint32_t(it->second * 8));
  }
  // The glyph words begin behind the 6-byte header, the 512 bytes of keys and the 8-byte
  // subHeaders. Three headers put them at 518 + 24 = 542.
  const size_t array_at = b.size() + 8 * headers.size();
  size_t before = 0;
  for (size_t s = 0; s < headers.size(); ++s) {
    Put16(b, headers[s].first);
    Put16(b, headers[s].count);
    Put16(b, headers[s].delta);
    const size_t field = b.size();
    // idRangeOffset counts from its own position, so it differs between headers. With three
    // headers and 95 glyphs in the first, the first field sits at 524 and holds 542 - 524 = 18;
    // the second sits at 532 and holds 542 + 190 - 532 = 200.
    Put16(b, uint32_t(array_at + 2 * before - field));
    before += headers[s].glyphs.size();
  }
  for (const SubHeader& h : headers) {
    for (uint16_t g : h.glyphs)
      Put16(b, g);
  }
  // The length is known only now, so it is patched over the zero written at the start, high byte
  // first.
  b[2] = uint8_t(b.size() >> 8), b[3] = uint8_t(b.size());
  return b;
}

// ---- reading and writing through the class ----

struct Loaded {
  // Declared before the table so that it is destroyed after it: members go in reverse order, and
  // the table was read from this stream.
  std::unique_ptr<TTF_FILE_RAM> stream;
  std::unique_ptr<cmapTABLE> table;
};

// Feeds the bytes to a cmapTABLE with no parent font, with the byte count as its table length. The
// error is not checked here because damaged files pass through as well; the caller looks at
// table->error.
Loaded ReadCmap(const Bytes& bytes) {
  Loaded l;
  // An empty file still gets a capacity of 1, so the stream is never created with size zero.
  l.stream = std::make_unique<TTF_FILE_RAM>(int32_t(std::max<size_t>(bytes.size(), 1)));
  if (!bytes.empty()) l.stream->Write(bytes.data(), int32_t(bytes.size()));
  l.table = std::make_unique<cmapTABLE>(nullptr, uint32_t(bytes.size()), 0, 0);
  l.table->ReadFrom(l.stream.get());
  return l;
}

// Returns a copy of what WriteTo produced, since the stream ends with this function. A failed
// write shows up as table.error and, for the oversized subtables below, as an empty result.
Bytes WriteCmap(cmapTABLE& table) {
  TTF_FILE_RAM out(16);
  table.WriteTo(&out);
  return Bytes(out.Buffer(), out.Buffer() + out.Length());
}

// A new table in state 1 with one subtable of the format for the pair.
std::unique_ptr<cmapTABLE> NewCmap() {
  auto table = std::make_unique<cmapTABLE>(nullptr, 0, 0, 0);
  // No subtable is made here; a test adds the ones it wants through GetOrCreateSubtable.
  table->Reset();
  return table;
}

// A format-4 segment reduced to what the segmentation tests compare: its code range, and whether
// its glyphs come from idDelta alone or from the glyph array.
struct WrittenSegment {
  uint32_t start, end;
  bool delta;
  bool operator==(const WrittenSegment&) const = default;
};

// Lets a failed comparison print the segments readably, such as (41-5a delta), in place of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const WrittenSegment& s) {
  return os << std::hex << "(" << s.start << "-" << s.end << (s.delta ? " delta)" : " array)");
}

// The segments of a written format-4 subtable at offset, without the closing
// one, which is checked here.
std::vector<WrittenSegment> Format4Segments(const Bytes& table, size_t at) {
  // The field holds twice the segment count. At least the closing segment must be present, because
  // the checks below index entry n - 1.
  const uint32_t n = Get16(table, at + 6) / 2;
  // The four arrays lie one behind the other, with a padding word after the end codes, hence the
  // extra 2 in starts. With n = 2 they begin at 14, 20, 24 and 28 from the subtable's start.
  const size_t ends = at + 14, starts = ends + 2 * n + 2, deltas = starts + 2 * n,
               ranges = deltas + 2 * n;
  std::vector<WrittenSegment> out;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    out.push_back({Get16(table, starts + 2 * i), Get16(table, ends + 2 * i),
                   Get16(table, ranges + 2 * i) == 0});
  }
  EXPECT_EQ(Get16(table, ends + 2 * (n - 1)), 0xFFFFu);
  EXPECT_EQ(Get16(table, starts + 2 * (n - 1)), 0xFFFFu);
  EXPECT_EQ(Get16(table, deltas + 2 * (n - 1)), 1u);
  EXPECT_EQ(Get16(table, ranges + 2 * (n - 1)), 0u);
  return out;
}

// ---- format 4 segmentation ----

TEST(TtCmapFormat4, SegmentationCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint16_t>> map;  // code, glyph
    std::vector<WrittenSegment> expected;
  };
  auto run = [](uint32_t first, std::vector<uint16_t> glyphs) {
    std::vector<std::pair<uint32_t, uint16_t>> map;
    for (size_t i = 0; i < glyphs.size(); ++i)
      map.push_back({uint32_t(first + i), glyphs[i]});
    return map;
  };
  // Twenty codes from 0x100 whose glyphs rise by 10, so that they form no run, except for inner
  // codes from 0x106 on, which get consecutive glyphs. With inner = 8 the run covers 0x106 to
  // 0x10D.
  auto consecutive_inside = [&](int inner) {
    std::vector<uint16_t> glyphs;
    for (int i = 0; i < 20; ++i)
      glyphs.push_back(uint16_t(i >= 6 && i < 6 + inner ? 500 + i : 100 + 10 * i));
    return run(0x100, glyphs);
  };
  std::vector<uint16_t> a_to_z;
  for (uint16_t g = 3; g <= 28; ++g)
    a_to_z.push_back(g);
  const Case cases[] = {
      {"A to Z on consecutive glyphs: one delta segment", run(0x41, a_to_z), {{0x41, 0x5A, true}}},
      {"trailing run of 5 split off, inner run of 5 kept",
       run(0x20, {5, 9, 10, 11, 12, 13, 40, 41, 2, 7, 8, 30, 31, 32, 33, 34}),
       {{0x20, 0x2A, false}, {0x2B, 0x2F, true}}},
      {"inner run of 8 cut out",
       consecutive_inside(8),
       {{0x100, 0x105, false}, {0x106, 0x10D, true}, {0x10E, 0x113, false}}},
      {"inner run of 7 stays inside", consecutive_inside(7), {{0x100, 0x113, false}}},
      {"a single code", run(0x30, {7}), {{0x30, 0x30, true}}},
      {"leading run of 4 split off",
       run(0x40, {10, 11, 12, 13, 50, 70}),
       {{0x40, 0x43, true}, {0x44, 0x45, false}}},
      {"leading 2 and trailing 3 make two deltas",
       run(0x60, {10, 11, 50, 51, 52}),
       {{0x60, 0x61, true}, {0x62, 0x64, true}}},
      {"a gap ends a run", {{0x41, 3}, {0x43, 4}}, {{0x41, 0x41, true}, {0x43, 0x43, true}}},
      {"0xFFFF belongs to the closing segment", run(0xFFFE, {5, 6}), {{0xFFFE, 0xFFFE, true}}},
      {"nothing mapped", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = NewCmap();
    TTcmapSubtable* sub = table->GetOrCreateSubtable(3, 1, 4);
    ASSERT_NE(sub, nullptr);
    for (auto [code, glyph] : c.map)
      *sub->GetGlyph(uint16_t(code)) = glyph;
    Bytes bytes = WriteCmap(*table);
    ASSERT_EQ(table->error, kTtErrorNone);
    // One record puts the subtable at 4 + 8 = 12, which is why its length field is read at 14
    // below.
    ASSERT_EQ(Get32(bytes, 8), 12u);
    EXPECT_EQ(Format4Segments(bytes, 12), c.expected);
    EXPECT_EQ(Get16(bytes, 14), sub->length);
    // Not an equality, as padding may follow the subtable.
    EXPECT_GE(bytes.size(), 12u + sub->length);
    // Read back, the same codes map to the same glyphs (0xFFFF to none).
    Loaded back = ReadCmap(bytes);
    ASSERT_EQ(back.table->error, kTtErrorNone);
    TTcmapSubtable* again = back.table->FindSubtable(3, 1);
    ASSERT_NE(again, nullptr);
    std::vector<uint16_t> expected = sub->Glyphs();
    // The closing segment has delta 1, and 0xFFFF + 1 wraps to glyph 0. The glyph 6 that one case
    // stores at 0xFFFF is therefore lost in writing by design, and the expectation has to drop it
    // too.
    expected[0xFFFF] = 0;
    EXPECT_EQ(again->Glyphs(), expected);
  }
}

// Pins the search fields for two segments, the letters and the closing one: segCountX2 is 4, the
// largest power of two not above 2 gives searchRange 4 and entrySelector 1, and nothing is left
// for rangeShift. idDelta is 3 - 0x41 modulo 65536, or 0xFFC2, so that 0x41 + 0xFFC2 wraps to
// glyph 3.
TEST(TtCmapFormat4, HeaderOfOneDeltaSegment) {
  auto table = NewCmap();
  TTcmapSubtable* sub = table->GetOrCreateSubtable(3, 1, 4);
  for (uint16_t code = 0x41; code <= 0x5A; ++code)
    *sub->GetGlyph(code) = uint16_t(code - 0x41 + 3);
  Bytes b = WriteCmap(*table);
  const size_t at = 12;
  EXPECT_EQ(Get16(b, at + 6), 4u);                               // segCountX2
  EXPECT_EQ(Get16(b, at + 8), 4u);                               // searchRange
  EXPECT_EQ(Get16(b, at + 10), 1u);                              // entrySelector
  EXPECT_EQ(Get16(b, at + 12), 0u);                              // rangeShift
  EXPECT_EQ(Get16(b, at + 14 + 4 + 2 + 4), uint16_t(3 - 0x41));  // idDelta of the segment
  EXPECT_EQ(sub->length, 16u + 8 * 2);
}

// The array segment shows that idDelta applies only to nonzero entries: the words 5, 0, 7 with
// delta 2 give 7, 0 and 9. A reader adding the delta blindly would map 0x31 to glyph 2.
TEST(TtCmapFormat4, ReadingSegments) {
  // Delta, array with idDelta, skipped, then the segment ending at 0xFFFF,
  // which closes the table: a segment behind it is not read. The array
  // segment's idRangeOffset is counted from its own field: four fields to the
  // end of the idRangeOffset array.
  const std::vector<RawSegment> segments = {
      {0x20, 0x22, 1, 0},      {0x30, 0x32, 2, 2 * 4},
      {0x40, 0x41, 0, 0xFFFF}, {0xFFF0, 0xFFFF, uint16_t(10 - 0xFFF0), 0},
      {0x50, 0x50, 1, 0},
  };
  Loaded l = ReadCmap(BuildCmap({{3, 1, 0}}, {Format4(segments, {5, 0, 7})}));
  ASSERT_EQ(l.table->error, kTtErrorNone);
  TTcmapSubtable* sub = l.table->FindSubtable(3, 1);
  ASSERT_NE(sub, nullptr);
  const std::pair<uint16_t, uint16_t> expected[] = {
      {0x1F, 0},
      {0x20, 0x21},
      {0x22, 0x23},
      {0x30, 7},
      {0x31, 0},
      {0x32, 9},
      {0x40, 0},
      {0x41, 0},
      {0x50, 0},
      // The closing segment's codes below 0xFFFF are mappings like any other
      // (FreeType gives them); 0xFFFF is never mapped.
      {0xFFF0, 10},
      {0xFFFE, 24},
      {0xFFFF, 0},
  };
  for (auto [code, glyph] : expected)
    EXPECT_EQ(*sub->GetGlyph(code), glyph) << std::hex << code;

  // Overlapping segments: each code is visited once, the earlier segment wins.
  Loaded overlap = ReadCmap(BuildCmap(
      {{3, 1, 0}}, {Format4({{0x20, 0x30, 1, 0}, {0x28, 0x40, 100, 0}, {0xFFFF, 0xFFFF, 1, 0}})}));
  ASSERT_EQ(overlap.table->error, kTtErrorNone);
  sub = overlap.table->FindSubtable(3, 1);
  ASSERT_NE(sub, nullptr);
  // 0x28 lies in both segments. The first gives 0x28 + 1 = 0x29, the second would give 0x28 + 100.
  // Code 0x31 is the first that only the second segment covers.
  EXPECT_EQ(*sub->GetGlyph(0x28), 0x29);
  EXPECT_EQ(*sub->GetGlyph(0x30), 0x31);
  EXPECT_EQ(*sub->GetGlyph(0x31), 0x31 + 100);
}

// ---- formats 0, 6 and 12 ----

TEST(TtCmapFormats, ByteAndTrimmedArrays) {
  auto table = NewCmap();
  TTcmapSubtable* bytes0 = table->GetOrCreateSubtable(1, 0, 0);
  *bytes0->GetGlyph(0x41) = 200;
  // A glyph past one byte cannot be stored; its low byte (44) would name an
  // unrelated glyph, so the code is written unmapped.
  *bytes0->GetGlyph(0x42) = 300;
  TTcmapSubtable* trimmed = table->GetOrCreateSubtable(3, 0, 6);
  *trimmed->GetGlyph(0x41) = 9;
  Bytes b = WriteCmap(*table);
  ASSERT_EQ(table->error, kTtErrorNone);
  // The offset field is the last four bytes of a record, so the two records have theirs at 4 + 4 =
  // 8 and 12 + 4 = 16.
  const size_t f0 = Get32(b, 8), f6 = Get32(b, 16);
  EXPECT_EQ(Get16(b, f0), 0u);
  EXPECT_EQ(Get16(b, f0 + 2), 262u);
  EXPECT_EQ(b[f0 + 6 + 0x41], 200);
  EXPECT_EQ(b[f0 + 6 + 0x42], 0);
  EXPECT_EQ(Get16(b, f6), 6u);
  // Only the span from the first to the last mapped code is stored. One mapped code makes 10
  // header bytes and one word.
  EXPECT_EQ(Get16(b, f6 + 2), 12u);    // length
  EXPECT_EQ(Get16(b, f6 + 6), 0x41u);  // firstCode
  EXPECT_EQ(Get16(b, f6 + 8), 1u);     // entryCount
  EXPECT_EQ(Get16(b, f6 + 10), 9u);

  // Entries of a format-6 subtable that would lie past 0xFFFF are not kept;
  // format 12 keeps its groups.
  Loaded l = ReadCmap(BuildCmap(
      {{3, 1, 0}, {3, 10, 1}},
      {Format6(0xFFFE, {4, 5, 6, 7}), Format12({{0x20, 0x7E, 3}, {0x1F600, 0x1F64F, 900}})}));
  ASSERT_EQ(l.table->error, kTtErrorNone);
  TTcmapSubtable* six = l.table->FindSubtable(3, 1);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->format, 6);
  // The four entries claim 0xFFFE to 0x10001. The first two fit in 16 bits and are kept; the other
  // two must not wrap around to codes 0 and 1.
  EXPECT_EQ(*six->GetGlyph(0xFFFE), 4);
  EXPECT_EQ(*six->GetGlyph(0xFFFF), 5);
  TTcmapSubtable* twelve = l.table->FindSubtable(3, 10);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->entry_count, 2u);
  ASSERT_EQ(twelve->groups.size(), 2u);
  EXPECT_EQ(twelve->groups[1].start_code, 0x1F600u);
  EXPECT_EQ(twelve->groups[1].start_glyph, 900u);
  Bytes again = WriteCmap(*l.table);
  ASSERT_EQ(l.table->error, kTtErrorNone);
  const size_t at12 = Get32(again, 16);
  EXPECT_EQ(Get32(again, at12 + 4), 16u + 24);  // 32-bit length
  EXPECT_EQ(Get32(again, at12 + 12), 2u);
  // The groups start 16 bytes in and take 12 each, with the end code 4 bytes into a group, so this
  // is the end of the second one.
  EXPECT_EQ(Get32(again, at12 + 16 + 12 + 4), 0x1F64Fu);
}

// ---- encoding records ----

TEST(TtCmapRecords, SharedSubtableSplitAndWrittenInRowOrder) {
  std::map<int, int> map = {{0x41, 36}, {0x42, 37}};
  // (3, 1) before (1, 0) in the file, one subtable for both; (0, 4) has no
  // row and is skipped; (0, 3) is kept.
  Bytes file = BuildCmap({{3, 1, 0}, {1, 0, 0}, {0, 4, 0}, {0, 3, 1}},
                         {Format0(map), Format6(0x20, {3, 4, 5})});
  Loaded l = ReadCmap(file);
  ASSERT_EQ(l.table->error, kTtErrorNone);
  EXPECT_EQ(l.table->ChildCount(), 3);
  TTcmapSubtable* mac = l.table->FindSubtable(1, 0);
  TTcmapSubtable* win = l.table->FindSubtable(3, 1);
  ASSERT_NE(mac, nullptr);
  ASSERT_NE(win, nullptr);
  EXPECT_NE(mac, win);
  EXPECT_EQ(*win->GetGlyph(0x42), 37);
  EXPECT_EQ(*mac->GetGlyph(0x41), 36);
  ASSERT_NE(l.table->FindSubtable(0, 3), nullptr);

  Bytes b = WriteCmap(*l.table);
  ASSERT_EQ(l.table->error, kTtErrorNone);
  ASSERT_EQ(Get16(b, 2), 3u);
  const std::pair<uint32_t, uint32_t> order[] = {{0, 3}, {1, 0}, {3, 1}};
  std::vector<uint32_t> offsets;
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(Get16(b, 4 + 8 * r), order[r].first) << r;
    EXPECT_EQ(Get16(b, 6 + 8 * r), order[r].second) << r;
    offsets.push_back(Get32(b, 8 + 8 * r));
  }
  // Each record points to a subtable of its own, every one 4-aligned although
  // the subtables before have lengths of 262 and 12.
  EXPECT_EQ(offsets[1] != offsets[2] && offsets[0] != offsets[1], true);
  for (uint32_t offset : offsets)
    EXPECT_EQ(offset % 4, 0u) << offset;
  EXPECT_EQ(b[offsets[1] + 6 + 0x41], 36);
  EXPECT_EQ(b[offsets[2] + 6 + 0x42], 37);
  EXPECT_EQ(Get16(b, offsets[0]), 6u);
  // Subtables follow their records, so the table read back writes the same
  // bytes again.
  EXPECT_LT(offsets[0], offsets[1]);
  EXPECT_LT(offsets[1], offsets[2]);
  Loaded back = ReadCmap(b);
  ASSERT_EQ(back.table->error, kTtErrorNone);
  EXPECT_EQ(WriteCmap(*back.table), b);
}

// Separates what counts as damage from what is merely ignored. Truncated headers or records set
// kTtErrorFormat, while an excessive record count, an unsupported format or a repeated pair leaves
// the error clear.
TEST(TtCmapRecords, TableLevelOddities) {
  struct Case {
    const char* name;
    Bytes file;
    int32_t error;
    int subtables;
  };
  const Bytes good = Format0({{0x41, 1}});
  const Case cases[] = {
      {"no records", BuildCmap({}, {}), kTtErrorNone, 0},
      {"more than 256 records claimed", BuildCmap({{1, 0, 0}}, {good}, 300), kTtErrorNone, 0},
      // Two records claimed: (0, 9), which has no row, and half of another.
      {"records cut short", Bytes{0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 0, 0, 3, 0, 1}, kTtErrorFormat,
       0},
      {"header cut short", Bytes{0, 0, 0}, kTtErrorFormat, 0},
      {"a format this table cannot hold is left out", BuildCmap({{3, 1, 0}}, {Bytes{0, 8, 0, 0}}),
       kTtErrorNone, 0},
      {"the same pair twice gives one subtable", BuildCmap({{1, 0, 0}, {1, 0, 0}}, {good}),
       kTtErrorNone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = ReadCmap(c.file);
    EXPECT_EQ(l.table->error, c.error);
    EXPECT_EQ(l.table->ChildCount(), c.subtables);
  }
}

// ---- format 2 ----

TEST(TtCmapFormat2, HighByteLayoutRoundTrip) {
  // One-byte codes 0x20..0x7E, lead bytes 0x81 (low bytes 0x40..0x44, idDelta
  // 100, one hole) and 0x82 (low byte 0xA0 only).
  std::vector<uint16_t> ascii;
  for (int c = 0x20; c <= 0x7E; ++c)
    ascii.push_back(uint16_t(c - 0x1D));
  Bytes sub = Format2({{0x81, 1}, {0x82, 2}}, {{0x20, uint16_t(ascii.size()), 0, ascii},
                                               {0x40, 5, 100, {1, 2, 0, 4, 5}},
                                               {0xA0, 1, 0, {900}}});
  Loaded l = ReadCmap(BuildCmap({{3, 2, 0}}, {sub}));
  ASSERT_EQ(l.table->error, kTtErrorNone);
  TTcmapSubtable* two = l.table->FindSubtable(3, 2);
  ASSERT_NE(two, nullptr);
  const std::pair<uint16_t, uint16_t> expected[] = {
      {0x41, 0x41 - 0x1D}, {0x7E, 0x7E - 0x1D}, {0x1F, 0},   {0x81, 0},     {0x8140, 101},
      {0x8142, 0},         {0x8144, 105},       {0x8145, 0}, {0x82A0, 900}, {0x8340, 0},
  };
  for (auto [code, glyph] : expected)
    EXPECT_EQ(*two->GetGlyph(code), glyph) << std::hex << code;
  // The lead-byte marks are part of the model besides the glyphs, and they have to survive writing
  // as well.
  EXPECT_NE(two->lead_bytes[0x81], 0u);
  EXPECT_NE(two->lead_bytes[0x82], 0u);
  EXPECT_EQ(two->lead_bytes[0x41], 0u);

  Bytes written = WriteCmap(*l.table);
  ASSERT_EQ(l.table->error, kTtErrorNone);
  Loaded back = ReadCmap(written);
  ASSERT_EQ(back.table->error, kTtErrorNone);
  TTcmapSubtable* again = back.table->FindSubtable(3, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Glyphs(), two->Glyphs());
  EXPECT_EQ(again->lead_bytes, two->lead_bytes);
  EXPECT_EQ(Get16(written, 12 + 2), again->length);
}

// ---- faults ----

TEST(TtCmapFaults, SubtablePastSixtyFourKilobytesFailsTheWrite) {
  struct Case {
    const char* name;
    int platform, encoding, format;
    std::function<void(TTcmapSubtable&)> fill;
    bool fits;
  };
  const Case cases[] = {
      {"format 4, every other code on unrelated glyphs", 3, 1, 4,
       [](TTcmapSubtable& s) {
         // Gaps end segments, so 32768 separate codes would need 8 bytes each. Even a single array
         // across the whole range would pass the limit at 2 bytes for each code. The glyph
         // expression never gives 0, so no code drops out.
         for (uint32_t code = 0; code < 0xFFFF; code += 2)
           *s.GetGlyph(uint16_t(code)) = uint16_t(1 + code % 7 * 3);
       },
       false},
      {"format 6 of 32 762 entries: 65 534 bytes", 3, 1, 6,
       [](TTcmapSubtable& s) {
         *s.GetGlyph(0) = 1;
         *s.GetGlyph(32761) = 2;
       },
       true},
      {"format 6 of 32 763 entries: 65 536 bytes", 3, 1, 6,
       [](TTcmapSubtable& s) {
         *s.GetGlyph(0) = 1;
         *s.GetGlyph(32762) = 2;
       },
       false},
      {"format 2 with every lead byte full", 3, 2, 2,
       [](TTcmapSubtable& s) {
         // 126 lead bytes with 256 words each take 64512 bytes. The header, the keys and 127
         // subHeaders add 6 + 512 + 1016, which makes 66046. The lead byte has to be marked as
         // well as its codes filled.
         for (uint32_t lead = 0x81; lead <= 0xFE; ++lead) {
           s.lead_bytes[lead] = 1;
           for (uint32_t low = 0; low <= 0xFF; ++low)
             *s.GetGlyph(uint16_t(lead * 256 + low)) = 3;
         }
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = NewCmap();
    TTcmapSubtable* sub = table->GetOrCreateSubtable(c.platform, c.encoding, c.format);
    ASSERT_NE(sub, nullptr);
    c.fill(*sub);
    Bytes b = WriteCmap(*table);
    if (c.fits) {
      EXPECT_EQ(table->error, kTtErrorNone);
      EXPECT_EQ(sub->length, 65534u);
      EXPECT_EQ(Get16(b, 12 + 2), 65534u);
    } else {
      // A failed write leaves nothing in the stream, not a partial table.
      EXPECT_EQ(table->error, kTtErrorFormat);
      EXPECT_TRUE(b.empty());
    }
  }
}

// Damage in one subtable sets the table's error but costs only that subtable, so a caller can
// still use the others after kTtErrorFormat.
TEST(TtCmapFaults, BadSubtableDroppedOthersKept) {
  // Each file holds a sound (1, 0) subtable and a damaged (3, 1) one.
  struct Case {
    const char* name;
    Bytes bad;
    int64_t raw_offset = -1;
  };
  // The subtable is cut to 100 bytes while its length field still says 262. As the last one in the
  // file, it has nothing behind it to supply the rest.
  Bytes cut0 = Format0({{0x41, 1}});
  cut0.resize(100);
  // The count field claims 32767 segments where two are present, while the length field is
  // correct.
  Bytes four_short = Format4({{0x20, 0x21, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}, {}, 0xFFFE);
  const Case cases[] = {
      {"offset past the table", Bytes{}, 1 << 20},
      {"offset at the last byte", Bytes{}, 4 + 16 + 262 - 1},
      {"format 0 cut short", cut0},
      {"format 4 segCount larger than the subtable", four_short},
      {"format 4 idRangeOffset past the table",
       Format4({{0x20, 0x21, 0, 0x7000}, {0xFFFF, 0xFFFF, 1, 0}})},
      // Three codes, two array entries, and the subtable ends the table.
      {"format 4 idRangeOffset reaching just past the end",
       Format4({{0x20, 0x22, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {7, 8})},
      {"format 6 entryCount larger than the subtable", Format6(0x20, {1, 2, 3, 4}, 0xFFFF)},
      {"format 12 group count of 2^31 - 1", Format12({{0x20, 0x7E, 3}}, 0x7FFFFFFF)},
      {"format 12 group ending before it starts", Format12({{0x7E, 0x20, 3}})},
      {"format 12 group past the last code point", Format12({{0x20, 0xFFFFFFFF, 3}})},
      {"format 2 key naming a subHeader past the table", Format2({{0x81, 3000}}, {{0, 0, 0, {}}})},
      {"format 2 range past 256", Format2({}, {{0xF0, 0x20, 0, std::vector<uint16_t>(0x20, 1)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> subtables = {Format0({{0x41, 17}})};
    // The cases that test only an offset have no second subtable. Index 0 then merely fills the
    // field, because raw_offset takes its place. In those files the table ends at 4 + 16 + 262 =
    // 282, so offset 281 leaves a single byte, too little for the format field.
    if (!c.bad.empty()) subtables.push_back(c.bad);
    Bytes file = BuildCmap({{1, 0, 0}, {3, 1, c.bad.empty() ? 0 : 1, c.raw_offset}}, subtables);
    Loaded l = ReadCmap(file);
    EXPECT_EQ(l.table->error, kTtErrorFormat);
    EXPECT_EQ(l.table->FindSubtable(3, 1), nullptr);
    ASSERT_NE(l.table->FindSubtable(1, 0), nullptr);
    EXPECT_EQ(*l.table->FindSubtable(1, 0)->GetGlyph(0x41), 17);
    EXPECT_EQ(l.table->ChildCount(), 1);
  }
}

// ---- the model's interface ----

TEST(TtCmapModel, SubtablesGlyphSlotsAndCopies) {
  auto table = NewCmap();
  EXPECT_EQ(table->GetOrCreateSubtable(0, 4), nullptr);  // no row for the pair
  TTcmapSubtable* mac = table->GetOrCreateSubtable(1, 0, 0);
  ASSERT_NE(mac, nullptr);
  EXPECT_EQ(table->state, TTObject::kBuilt);
  EXPECT_EQ(mac->state, TTObject::kBuilt);
  EXPECT_EQ(mac->entry_count, 256u);
  // Asking for an existing pair with another format gives null and does not convert the subtable.
  // Without a format argument the existing one is returned.
  EXPECT_EQ(table->GetOrCreateSubtable(1, 0, 4), nullptr);  // exists in another format
  EXPECT_EQ(table->GetOrCreateSubtable(1, 0), mac);
  TTcmapSubtable* ucs4 = table->GetOrCreateSubtable(3, 10);
  ASSERT_NE(ucs4, nullptr);
  EXPECT_EQ(ucs4->format, 12);

  // Codes outside the array, and every code of format 12, reach a scratch
  // value that forgets what was stored.
  *mac->GetGlyph(0x41) = 5;
  *mac->GetGlyph(0x141) = 6;
  EXPECT_EQ(*mac->GetGlyph(0x141), 0);
  *ucs4->GetGlyph(0x41) = 7;
  EXPECT_EQ(*ucs4->GetGlyph(0x41), 0);

  std::unique_ptr<TTObject> copy(table->Clone());
  auto* clone = dynamic_cast<cmapTABLE*>(copy.get());
  ASSERT_NE(clone, nullptr);
  TTcmapSubtable* cloned = clone->FindSubtable(1, 0);
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, mac);
  EXPECT_EQ(*cloned->GetGlyph(0x41), 5);
  *cloned->GetGlyph(0x41) = 9;
  EXPECT_EQ(*mac->GetGlyph(0x41), 5);

  // Reset keeps the subtables.
  table->Reset();
  EXPECT_EQ(table->state, TTObject::kDefaults);
  EXPECT_EQ(table->FindSubtable(1, 0), mac);

  // A new font starts with an empty cmap of this class.
  TTF font;
  EXPECT_NE(dynamic_cast<cmapTABLE*>(font.GetTable(kTableCmap)), nullptr);
}

TEST(TtCmapModel, ReadSubtablesMakeTheirArrayOnlyWhenAskedFor) {
  // Format 4 with a delta, an array, a skipped and the closing segment, and
  // segments that overlap; format 6; format 0, whose array is made at once.
  const std::vector<RawSegment> segments = {
      {0x20, 0x22, 1, 0},
      {0x30, 0x32, 2, 2 * 4},
      {0x40, 0x41, 0, 0xFFFF},
      {0xFFF0, 0xFFFF, uint16_t(10 - 0xFFF0), 0},
  };
  Loaded l = ReadCmap(
      BuildCmap({{3, 1, 0}, {3, 10, 1}, {0, 3, 2}, {1, 0, 3}},
                {Format4(segments, {5, 0, 7}),
                 Format4({{0x20, 0x30, 1, 0}, {0x28, 0x40, 100, 0}, {0xFFFF, 0xFFFF, 1, 0}}),
                 Format6(0x100, {3, 0, 4, 5}), Format0({{0x41, 3}})}));
  ASSERT_EQ(l.table->error, kTtErrorNone);
  // Format 0 is the exception among the four; the loop below covers the three that delay their
  // array.
  EXPECT_TRUE(l.table->FindSubtable(1, 0)->Filled());
  for (auto [platform, encoding] : {std::pair{3, 1}, {3, 10}, {0, 3}}) {
    SCOPED_TRACE(std::to_string(platform) + "," + std::to_string(encoding));
    TTcmapSubtable* sub = l.table->FindSubtable(platform, encoding);
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->Filled());
    EXPECT_EQ(sub->entry_count, 65536u);
    // Looked up and walked without the array, copied without it ...
    std::vector<uint16_t> looked_up(65536);
    for (uint32_t code = 0; code < 65536; ++code)
      looked_up[code] = sub->GlyphOf(code);
    // A code beyond 16 bits must give 0 and not wrap around to code 0.
    EXPECT_EQ(sub->GlyphOf(0x10000), 0);
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    sub->ForEachMapped([&](uint32_t code, uint32_t glyph) { walked.push_back({code, glyph}); });
    // Cloned before the array exists, so that the copy has to build its own from what it took
    // over. Asking for Glyphs first would hide a fault in that path.
    std::unique_ptr<TTObject> copy(sub->Clone());
    auto* copied = dynamic_cast<TTcmapSubtable*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // Has to come before the call to Glyphs, which builds the array. It shows that lookup, walk
    // and clone left the subtable as it was read.
    EXPECT_FALSE(sub->Filled());
    // ... they give what the array holds once it is made.
    const std::vector<uint16_t>& glyphs = sub->Glyphs();
    EXPECT_TRUE(sub->Filled());
    EXPECT_EQ(looked_up, glyphs);
    std::vector<std::pair<uint32_t, uint32_t>> mapped;
    for (uint32_t code = 0; code < glyphs.size(); ++code)
      if (glyphs[code] != 0) mapped.push_back({code, glyphs[code]});
    EXPECT_FALSE(mapped.empty());
    // Equality of the two lists also requires the walk to go in ascending order and to visit a
    // code once, which the overlapping segments put to the test.
    EXPECT_EQ(walked, mapped);
    EXPECT_EQ(copied->Glyphs(), glyphs);
  }

  // A mapping set below the ones read, or through GetGlyph, makes the array.
  TTcmapSubtable* six = l.table->FindSubtable(0, 3);
  // The loop above has already made the arrays in l, so the table is written and read again to get
  // subtables without one.
  Loaded again = ReadCmap(WriteCmap(*l.table));
  TTcmapSubtable* fresh = again.table->FindSubtable(0, 3);
  ASSERT_NE(fresh, nullptr);
  // The entries read cover 0x100 to 0x103, so 0x104 can be added behind them. 0x50 lies below them
  // and needs the array. Both new mappings and the old ones must survive that change.
  fresh->SetMapping(0x104, 9);
  EXPECT_FALSE(fresh->Filled()) << "above every code read";
  fresh->SetMapping(0x50, 8);
  EXPECT_TRUE(fresh->Filled());
  EXPECT_EQ(fresh->GlyphOf(0x50), 8);
  EXPECT_EQ(fresh->GlyphOf(0x104), 9);
  EXPECT_EQ(fresh->GlyphOf(0x102), six->GlyphOf(0x102));
  TTcmapSubtable* four = again.table->FindSubtable(3, 1);
  // GetGlyph hands out a writable slot, so even a plain read through it makes the array, unlike
  // GlyphOf.
  EXPECT_EQ(*four->GetGlyph(0x21), 0x22);
  EXPECT_TRUE(four->Filled());
}

// ---- clients: FreeType and OTS on written fonts ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Bytes WriteFont(TTF& font) {
  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  return Bytes(out.Buffer(), out.Buffer() + out.Length());
}

// Owns a FreeType library and one face opened over the caller's bytes. FreeType does not copy that
// memory, so the bytes must outlive this object; a temporary must not be passed. Opening can fail,
// so check face() for null before calling Select or Codes.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const Bytes& bytes) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Memory_Face(library_, bytes.data(), FT_Long(bytes.size()), 0, &face_) != 0)
      face_ = nullptr;
  }
  ~FreeTypeFace() {
    // The face belongs to the library, so it has to be released first.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Face face() const { return face_; }
  // Selects the charmap of the pair; false when the face has none.
  bool Select(int platform, int encoding) const {
    for (FT_Int i = 0; i < face_->num_charmaps; ++i) {
      FT_CharMap map = face_->charmaps[i];
      if (map->platform_id == platform && map->encoding_id == encoding)
        return FT_Set_Charmap(face_, map) == 0;
    }
    return false;
  }
  // Every code of the selected charmap with its glyph.
  std::map<FT_ULong, FT_UInt> Codes() const {
    std::map<FT_ULong, FT_UInt> codes;
    FT_UInt glyph = 0;
    // FreeType signals the end of the charmap by setting glyph to 0, not by a special code, so the
    // loop tests the glyph.
    for (FT_ULong code = FT_Get_First_Char(face_, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face_, code, &glyph)) {
      codes[code] = glyph;
    }
    return codes;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

class TtCmapClients : public fixtures::ScratchFolderTest {
 protected:
  // ots-sanitize's verdict on the bytes: its exit status and what it said.
  void ExpectSanitizes(const Bytes& font) {
    // Without the tool the check passes with a printed note, because the FreeType comparison
    // before it still counts.
    if (!t1test::HaveTool("ots-sanitize")) {
      std::printf("ots-sanitize is not installed; skipped\n");
      return;
    }
    const std::string in = (dir_ / "in.ttf").string(), out = (dir_ / "out.ttf").string();
    ASSERT_TRUE(t1test::WriteFileBytes(in, std::string(font.begin(), font.end())));
    // The tool's error output is merged into what RunTool captures, so a failure below prints the
    // reason for the rejection.
    t1test::ToolRun run = t1test::RunTool("ots-sanitize '" + in + "' '" + out + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
  }
};

TEST_F(TtCmapClients, DejaVuSansKeepsEveryMapping) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Bytes source = ReadFile(kDejaVuSans);
  TTF_FILE_RAM in(int32_t(source.size()));
  in.Write(source.data(), int32_t(source.size()));
  TTF font;
  font.ReadFrom(&in);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* cmap = dynamic_cast<cmapTABLE*>(font.GetTable(kTableCmap));
  ASSERT_NE(cmap, nullptr);
  // (0, 3), (1, 0), (3, 1), (3, 10); (0, 4) has no row.
  EXPECT_EQ(cmap->ChildCount(), 4);
  const Bytes ours = WriteFont(font);
  ASSERT_EQ(font.error, kTtErrorNone);

  // Both vectors are named locals declared before the faces, so they stay alive as long as
  // FreeType reads from them.
  FreeTypeFace before(source), after(ours);
  ASSERT_NE(before.face(), nullptr);
  ASSERT_NE(after.face(), nullptr);
  // FreeType picks the full Unicode map in both.
  EXPECT_EQ(before.face()->charmap->platform_id, 3);
  EXPECT_EQ(before.face()->charmap->encoding_id, 10);
  EXPECT_EQ(after.face()->charmap->platform_id, 3);
  EXPECT_EQ(after.face()->charmap->encoding_id, 10);
  EXPECT_EQ(after.face()->num_charmaps, 4);
  for (auto [platform, encoding] : {std::pair{0, 3}, {1, 0}, {3, 1}, {3, 10}}) {
    SCOPED_TRACE(std::to_string(platform) + "," + std::to_string(encoding));
    ASSERT_TRUE(before.Select(platform, encoding));
    ASSERT_TRUE(after.Select(platform, encoding));
    const auto theirs = before.Codes();
    // Guards against an empty comparison: two charmaps without any codes would be equal as well.
    EXPECT_GT(theirs.size(), 200u);
    EXPECT_EQ(after.Codes(), theirs);
    int differences = 0;
    // Codes lists only mapped codes; this asks for unmapped ones too. Mismatches are counted so
    // that a broken table gives one failure instead of thousands.
    for (FT_ULong code = 0; code <= 0xFFFF; ++code) {
      if (FT_Get_Char_Index(before.face(), code) != FT_Get_Char_Index(after.face(), code))
        ++differences;
    }
    EXPECT_EQ(differences, 0);
  }
  ExpectSanitizes(ours);
}

// DejaVu Sans with its cmap replaced by the table given.
Bytes DejaVuWithCmap(std::unique_ptr<cmapTABLE> cmap) {
  const Bytes source = ReadFile(kDejaVuSans);
  TTF_FILE_RAM in(int32_t(source.size()));
  in.Write(source.data(), int32_t(source.size()));
  TTF font;
  font.ReadFrom(&in);
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns Bytes.
  EXPECT_EQ(font.error, kTtErrorNone);
  // The old table goes first, then the new one gets its parent, and release hands ownership to the
  // font. tableIndex must be set to its place among the children, or the font would not find it
  // under kTableCmap. The caller's table is gone afterwards.
  font.RemoveTable(kTableCmap);
  cmap->parent = &font;
  font.tableIndex[kTableCmap] = font.AddChild(cmap.release());
  Bytes ours = WriteFont(font);
  EXPECT_EQ(font.error, kTtErrorNone);
  return ours;
}

TEST_F(TtCmapClients, WrittenSubtablesMapAsFreeTypeReadsThem) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  // Random mappings built of consecutive runs, scattered codes and gaps of
  // every length, so every branch of the segmentation meets FreeType's reader.
  std::mt19937 random(2718);
  // Fills codes from 1 up to limit in stretches of 1 to 40. The outer loop has no step of its own:
  // the inner one advances code, and a length of at least 1 keeps it moving. The fixed seed
  // repeats the same mappings, so a failure can be reproduced.
  auto fill = [&](TTcmapSubtable& sub, uint32_t limit) {
    for (uint32_t code = 1; code < limit;) {
      const uint32_t kind = random() % 4, length = 1 + random() % 40;
      uint16_t glyph = uint16_t(1 + random() % 5000);
      for (uint32_t k = 0; k < length && code < limit; ++k, ++code) {
        if (kind == 0) continue;  // a gap
        *sub.GetGlyph(uint16_t(code)) = kind == 1 ? glyph++ : uint16_t(1 + random() % 5000);
        if (kind == 3 && random() % 3 == 0) glyph = uint16_t(1 + random() % 5000);
      }
    }
  };
  auto table = NewCmap();
  fill(*table->GetOrCreateSubtable(1, 0, 0), 256);
  fill(*table->GetOrCreateSubtable(3, 1, 4), 0x3000);
  TTcmapSubtable* mac = table->FindSubtable(1, 0);
  // A format-0 glyph must fit in one byte, or it is written as unmapped and would differ from the
  // model. Masking turns 300 into 44, and a multiple of 256 becomes an unmapped code.
  for (uint32_t code = 0; code < 256; ++code)
    *mac->GetGlyph(uint16_t(code)) &= 0xFF;
  // A high-byte subtable: ASCII and two lead bytes.
  TTcmapSubtable* sjis = table->GetOrCreateSubtable(3, 2, 2);
  ASSERT_NE(sjis, nullptr);
  for (uint32_t code = 0x20; code < 0x7F; ++code)
    *sjis->GetGlyph(uint16_t(code)) = uint16_t(code);
  for (uint32_t lead : {0x81u, 0x9Fu}) {
    sjis->lead_bytes[lead] = 1;
    // Steps of 1 to 3 leave holes inside the range of a lead byte, which must read back as glyph
    // 0.
    for (uint32_t low = 0x40; low < 0xFD; low += 1 + random() % 3)
      *sjis->GetGlyph(uint16_t(lead * 256 + low)) = uint16_t(1 + random() % 5000);
  }
  // The expected glyphs are copied out now because the table moves into the font below and is
  // destroyed with it.
  std::map<std::pair<int, int>, std::vector<uint16_t>> model;
  for (auto pair : {std::pair{1, 0}, {3, 1}, {3, 2}})
    model[pair] = table->FindSubtable(pair.first, pair.second)->Glyphs();

  const Bytes ours = DejaVuWithCmap(std::move(table));
  FreeTypeFace face(ours);
  ASSERT_NE(face.face(), nullptr);
  for (const auto& [pair, glyphs] : model) {
    SCOPED_TRACE(std::to_string(pair.first) + "," + std::to_string(pair.second));
    ASSERT_TRUE(face.Select(pair.first, pair.second));
    int differences = 0;
    // Holes are compared as well as mapped codes, so a glyph that appears where the model has 0
    // counts as a difference.
    for (uint32_t code = 0; code < glyphs.size(); ++code) {
      if (FT_Get_Char_Index(face.face(), code) != glyphs[code]) ++differences;
    }
    EXPECT_EQ(differences, 0);
  }
  ExpectSanitizes(ours);
}

// The failure of one table has to reach the font: after the write, both the cmap and the font that
// contains it report kTtErrorFormat.
TEST_F(TtCmapClients, FontWriteFailsOnAnOversizedSubtable) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Bytes source = ReadFile(kDejaVuSans);
  TTF_FILE_RAM in(int32_t(source.size()));
  in.Write(source.data(), int32_t(source.size()));
  TTF font;
  font.ReadFrom(&in);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* cmap = dynamic_cast<cmapTABLE*>(font.GetTable(kTableCmap));
  ASSERT_NE(cmap, nullptr);
  TTcmapSubtable* win = cmap->FindSubtable(3, 1);
  ASSERT_NE(win, nullptr);
  // The same pattern of isolated codes as in the format-4 fault case, here laid over a subtable
  // that was read from a real font.
  for (uint32_t code = 0; code < 0xFFFF; code += 2)
    *win->GetGlyph(uint16_t(code)) = uint16_t(1 + code % 7 * 3);
  WriteFont(font);
  EXPECT_EQ(font.error, kTtErrorFormat);
  EXPECT_EQ(cmap->error, kTtErrorFormat);
}

}  // namespace
