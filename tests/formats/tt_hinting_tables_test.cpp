/*
 * Checks how the cvt, fpgm, prep, gasp, hdmx, LTSH and VDMX tables are read from bytes, written
 * back and copied. Small helpers build a table's bytes, a read places them in a memory stream, and
 * the tests compare the fields, the error code and the bytes written again. hdmx and LTSH depend
 * on the glyph count, so they are tested inside a GlyphFont whose glyf table supplies it; the
 * other tables are mostly read with a null font. Damaged counts and lengths get as much attention
 * as good data. The last test sends an installed font through a full read and write, then has
 * FreeType and ots-sanitize judge the result.
 */
#include "formats/tt_hinting_tables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_glyf.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Get16;
using sfnttest::Put16;
using sfnttest::Put32;
using sfnttest::RamOf;
using sfnttest::ReadFile;
using sfnttest::TableBytes;

using Bytes = std::vector<uint8_t>;

// Each value becomes two bytes, high byte first, so Words({1, 2}) gives 00 01 00 02. Tables made
// of 16-bit fields can then be written as plain numbers.
Bytes Words(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values)
    Put16(b, v);
  return b;
}

// A font with n default glyph records in a glyf table.
struct GlyphFont {
  explicit GlyphFont(int32_t n) {
    // Clears the slots first, so that the glyf table added below is the only one a test starts
    // from and the glyph count can come only from its records.
    for (int index = 0; index < kSfntTagCount; ++index)
      font.RemoveTable(index);
    glyf = new glyfTABLE(&font, 0, 0, 0);
    font.tableIndex[kTableGlyf] = font.AddChild(glyf);
    // The record count set here is the glyph count that hdmx and LTSH work with, so n decides how
    // long an hdmx record must be.
    glyf->SetGlyphCount(n);
  }
  // A table of the class in the font's slot for index, reading its bytes from
  // table (the stream holds table then trailer, which the table must never
  // reach).
  template <typename Table>
  Table* Read(int index, const Bytes& table, const Bytes& trailer = {}) {
    Bytes stream = table;
    stream.insert(stream.end(), trailer.begin(), trailer.end());
    ram = RamOf(stream);
    // The length handed to the table covers only its own bytes, not the trailer. Reading beyond it
    // would still succeed in the stream, so an overrun shows up as wrong values instead of a
    // failed read.
    auto* t = new Table(&font, uint32_t(table.size()), 0, 0);
    // The table is reached through its slot index, and the raw pointer returned to the test is
    // good only while the font keeps the table.
    font.tableIndex[index] = font.AddChild(t);
    t->ReadFrom(ram.get());
    return t;
  }
  TTF font;
  glyfTABLE* glyf = nullptr;
  // Holds the stream of the latest Read; another Read on the same GlyphFont replaces it and frees
  // the earlier one.
  std::unique_ptr<TTF_FILE_RAM> ram;
};

// A lone table read from the bytes, with trailer after it in the stream.
template <typename Table>
std::unique_ptr<Table> ReadAlone(const Bytes& table, std::unique_ptr<TTF_FILE_RAM>& ram,
                                 const Bytes& trailer = {}) {
  Bytes stream = table;
  stream.insert(stream.end(), trailer.begin(), trailer.end());
  ram = RamOf(stream);
  // There is no font behind this table, so it suits only tables that can be read without a glyph
  // count. The caller's ram keeps the stream alive after the return.
  auto t = std::make_unique<Table>(nullptr, uint32_t(table.size()), 0, 0);
  t->ReadFrom(ram.get());
  return t;
}

Bytes WriteOut(TTF_TABLE& table) {
  // 16 is only a starting size: the tests write longer tables than that and take the true size
  // from Length().
  TTF_FILE_RAM out(16);
  table.WriteTo(&out);
  return Bytes(out.Buffer(), out.Buffer() + out.Length());
}

// The filler is deliberately not zero: if a table read past its end, 0xEE bytes would turn up as a
// program byte, a threshold of 238 or a range limit of 0xEEEE, and the comparisons would fail.
const Bytes kTrailer(64, 0xEE);

// ---- programs and control values ----

TEST(TtHintingPrograms, ProgramsAndControlValuesKeepTheirBytes) {
  std::unique_ptr<TTF_FILE_RAM> ram;
  const Bytes program = {0xB0, 0x01, 0x2C, 0x00};
  auto fpgm = ReadAlone<fpgmTABLE>(program, ram, kTrailer);
  EXPECT_EQ(fpgm->error, kTtErrorNone);
  EXPECT_EQ(fpgm->raw, program);
  EXPECT_EQ(WriteOut(*fpgm), program);
  std::unique_ptr<TTF_FILE_RAM> ram2;
  auto prep = ReadAlone<prepTABLE>(program, ram2, kTrailer);
  EXPECT_EQ(prep->RawSize(), 4u);
  EXPECT_EQ(WriteOut(*prep), program);

  // Seven bytes: three values, the odd byte dropped; signs kept.
  std::unique_ptr<TTF_FILE_RAM> ram3;
  auto cvt = ReadAlone<cvtTABLE>({0x00, 0x10, 0xFF, 0xFE, 0x80, 0x00, 0x7F}, ram3, kTrailer);
  EXPECT_EQ(cvt->error, kTtErrorNone);
  // 0xFFFE read as signed 16 bits is -2 and 0x8000 is -32768. The seventh byte, 0x7F, has no
  // partner and is missing from the output too, so seven bytes in give six bytes out.
  EXPECT_EQ(cvt->values, (std::vector<int16_t>{16, -2, -32768}));
  EXPECT_EQ(WriteOut(*cvt), (Bytes{0x00, 0x10, 0xFF, 0xFE, 0x80, 0x00}));

  cvt->Reset();
  fpgm->Reset();
  EXPECT_TRUE(cvt->values.empty());
  EXPECT_TRUE(fpgm->raw.empty());
  EXPECT_EQ(WriteOut(*cvt), Bytes{});
}

TEST(TtHintingPrograms, TruncatedProgramsKeepNothing) {
  // The directory claims more bytes than the stream holds.
  auto ram = RamOf({1, 2, 3});
  // Eight bytes are claimed and three exist. The read is all or nothing: the three available bytes
  // are not kept as a partial program.
  fpgmTABLE fpgm(nullptr, 8, 0, 0);
  fpgm.ReadFrom(ram.get());
  EXPECT_EQ(fpgm.error, kTtErrorFormat);
  EXPECT_TRUE(fpgm.raw.empty());
  cvtTABLE cvt(nullptr, 8, 0, 0);
  cvt.ReadFrom(ram.get());
  EXPECT_EQ(cvt.error, kTtErrorFormat);
  EXPECT_TRUE(cvt.values.empty());
}

// ---- gasp ----

TEST(TtHintingGasp, RoundTripAndEmpty) {
  std::unique_ptr<TTF_FILE_RAM> ram;
  // Version 1 and a count of 2, then two pairs of size limit and behaviour: (8, 2) and (0xFFFF,
  // 15). The limit must be held unsigned, or 0xFFFF would come back as -1.
  const Bytes two = Words({1, 2, 8, 2, 0xFFFF, 15});
  auto gasp = ReadAlone<gaspTABLE>(two, ram, kTrailer);
  EXPECT_EQ(gasp->error, kTtErrorNone);
  ASSERT_EQ(gasp->ranges.size(), 2u);
  EXPECT_EQ(gasp->ranges[1].rangeMaxPPEM, 0xFFFF);
  EXPECT_EQ(gasp->ranges[1].rangeGaspBehavior, 15);
  EXPECT_EQ(WriteOut(*gasp), two);

  gaspTABLE empty(nullptr, 0, 0, 0);
  empty.Reset();
  // Unlike cvt, which writes nothing when empty, gasp still writes its four-byte header with
  // version 0 and count 0.
  EXPECT_EQ(WriteOut(empty), Words({0, 0}));
}

TEST(TtHintingGasp, ACountPastTheTableKeepsTheRangesInside) {
  // numRanges 5000 in a table of two ranges: the trailer must not be read as
  // ranges, and nothing near 5000 records is allocated.
  std::unique_ptr<TTF_FILE_RAM> ram;
  // The table is 12 bytes long: 4 of header leave 8, which is room for two 4-byte ranges. Those
  // two are kept although the error is set, so an error here does not mean an empty table.
  auto gasp = ReadAlone<gaspTABLE>(Words({1, 5000, 8, 2, 20, 3}), ram, kTrailer);
  EXPECT_EQ(gasp->error, kTtErrorFormat);
  ASSERT_EQ(gasp->ranges.size(), 2u);
  EXPECT_EQ(gasp->ranges[1].rangeMaxPPEM, 20);
  // Header cut short: nothing.
  std::unique_ptr<TTF_FILE_RAM> ram2;
  auto cut = ReadAlone<gaspTABLE>({0, 1, 0}, ram2);
  EXPECT_EQ(cut->error, kTtErrorFormat);
  EXPECT_TRUE(cut->ranges.empty());
}

// ---- hdmx ----

Bytes HdmxBytes(uint16_t version, int16_t count, int32_t size, const std::vector<Bytes>& records) {
  Bytes b;
  Put16(b, version);
  Put16(b, uint16_t(count));
  Put32(b, uint32_t(size));
  for (const Bytes& r : records)
    b.insert(b.end(), r.begin(), r.end());
  return b;
}

TEST(TtHintingHdmx, RecordSizeFollowsTheGlyphCount) {
  struct Case {
    int32_t glyphs, size;
  };
  // A record takes two bytes plus one per glyph, rounded up to a multiple of four: 10 glyphs give
  // 12, 2 give 4, 3 give 5 and so 8, and none give 2 and so 4.
  for (const Case& c : {Case{10, 12}, Case{2, 4}, Case{3, 8}, Case{0, 4}}) {
    SCOPED_TRACE(c.glyphs);
    GlyphFont f(c.glyphs);
    auto* hdmx = new hdmxTABLE(&f.font, 0, 0, 0);
    f.font.tableIndex[kTableHdmx] = f.font.AddChild(hdmx);
    hdmx->Reset();
    HDMXRECORD record;
    record.pixelSize = 12;
    record.maxWidth = 9;
    for (int32_t g = 0; g < c.glyphs; ++g)
      record.widths.push_back(uint8_t(g + 1));
    hdmx->records = {record, record};
    const Bytes out = WriteOut(*hdmx);
    EXPECT_EQ(hdmx->error, kTtErrorNone);
    // Eight header bytes come before the two records. This must be an ASSERT, because the lines
    // below index into the output at offsets worked out from this size.
    ASSERT_EQ(out.size(), size_t(8 + 2 * c.size));
    EXPECT_EQ(Get16(out, 2), 2u);
    EXPECT_EQ(Get16(out, 6), uint32_t(c.size));
    // Writing also stores the computed record size in the table object.
    EXPECT_EQ(hdmx->sizeDeviceRecord, c.size);
    // Second record: sizes, widths, then zero padding.
    const size_t second = 8 + c.size;
    EXPECT_EQ(out[second], 12);
    EXPECT_EQ(out[second + 1], 9);
    for (int32_t g = 0; g < c.glyphs; ++g)
      EXPECT_EQ(out[second + 2 + g], g + 1);
    // With three glyphs the second record starts at 16, its widths fill 18 to 20, and 21 to 23
    // must be zero. With ten glyphs there is no padding and the loop does not run.
    for (size_t i = second + 2 + c.glyphs; i < out.size(); ++i)
      EXPECT_EQ(out[i], 0);

    // And back.
    GlyphFont g(c.glyphs);
    // The reader needs the same glyph count as the writer, since the padded record size alone
    // cannot tell widths from padding: 8 bytes would fit three to six glyphs.
    auto* back = g.Read<hdmxTABLE>(kTableHdmx, out, kTrailer);
    EXPECT_EQ(back->error, kTtErrorNone);
    ASSERT_EQ(back->records.size(), 2u);
    EXPECT_EQ(back->records[1].widths, record.widths);
  }
}

TEST(TtHintingHdmx, ImplausibleOrLyingHeaders) {
  const Bytes one_record = {12, 9, 1, 2, 3, 0};  // three glyphs and a pad byte
  struct Case {
    const char* name;
    Bytes table;
    int32_t error;
    size_t records;
  };
  // Two outcomes are kept apart. A header judged implausible gives no records and no error, while
  // one that passes that test but does not fit the table or the glyph count gives a format error.
  // With three glyphs a record needs at least 5 bytes, so 5 is accepted even though it is not a
  // multiple of four, and 3 is refused.
  const Case cases[] = {
      {"plausible", HdmxBytes(0, 1, 5, {{12, 9, 1, 2, 3}}), kTtErrorNone, 1},
      {"version 257", HdmxBytes(257, 1, 5, {{12, 9, 1, 2, 3}}), kTtErrorNone, 0},
      {"3000 records", HdmxBytes(0, 3000, 5, {{12, 9, 1, 2, 3}}), kTtErrorNone, 0},
      {"negative count", HdmxBytes(0, -1, 5, {{12, 9, 1, 2, 3}}), kTtErrorNone, 0},
      {"record size above 64 and twice the glyphs", HdmxBytes(0, 1, 65, {one_record}), kTtErrorNone,
       0},
      // 2048 records of 64 bytes claimed by a table of one record.
      {"records past the table", HdmxBytes(0, 2048, 64, {one_record}), kTtErrorFormat, 0},
      {"record smaller than the glyphs", HdmxBytes(0, 2, 3, {{12, 9, 1}, {13, 9, 1}}),
       kTtErrorFormat, 0},
      {"negative record size", HdmxBytes(0, 1, -8, {one_record}), kTtErrorFormat, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlyphFont f(3);
    auto* hdmx = f.Read<hdmxTABLE>(kTableHdmx, c.table, kTrailer);
    EXPECT_EQ(hdmx->error, c.error);
    EXPECT_EQ(hdmx->records.size(), c.records);
  }
}

TEST(TtHintingHdmx, RecordsWithTooFewWidthsAreLeftOut) {
  GlyphFont f(4);
  auto* hdmx = new hdmxTABLE(&f.font, 0, 0, 0);
  f.font.tableIndex[kTableHdmx] = f.font.AddChild(hdmx);
  hdmx->Reset();
  hdmx->records.resize(3);
  hdmx->records[0] = {10, 7, {1, 2, 3, 4}};
  hdmx->records[1] = {11, 8, {1, 2}};           // short: would read past its widths
  hdmx->records[2] = {12, 9, {5, 6, 7, 8, 9}};  // extra widths are not written
  const Bytes out = WriteOut(*hdmx);
  EXPECT_EQ(hdmx->error, kTtErrorNone);
  // Four glyphs need 6 bytes, padded to 8. Only two of the three records are written, so the count
  // in the header must be 2 and the record for size 12 moves up to offset 16.
  ASSERT_EQ(out.size(), 8u + 2 * 8);
  EXPECT_EQ(Get16(out, 2), 2u);
  EXPECT_EQ(out[8], 10);
  EXPECT_EQ(out[16], 12);
  // The fifth width, 9, is cut off and padding takes its place, so the record keeps the common
  // size.
  EXPECT_EQ(Bytes(out.begin() + 18, out.end()), (Bytes{5, 6, 7, 8, 0, 0}));
}

// ---- LTSH ----

TEST(TtHintingLtsh, ValuesLiveInTheGlyphs) {
  struct Case {
    const char* name;
    Bytes table;
    int32_t error;
    std::vector<uint8_t> expected;
  };
  // After a two-byte version and a two-byte count comes one byte per glyph. Glyphs without a value
  // end up at 1, and values beyond the last glyph are ignored without an error. A count larger
  // than the table sets the error but keeps the values that are present.
  const Case cases[] = {
      {"fewer than the glyphs",
       {0, 0, 0, 5, 9, 8, 7, 6, 5},
       kTtErrorNone,
       {9, 8, 7, 6, 5, 1, 1, 1}},
      {"more than the glyphs",
       {0, 0, 0, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1},
       kTtErrorNone,
       {9, 8, 7, 6, 5, 4, 3, 2}},
      {"count past the table", {0, 0, 0, 8, 9, 8, 7}, kTtErrorFormat, {9, 8, 7, 1, 1, 1, 1, 1}},
      {"header cut short", {0, 0, 0}, kTtErrorFormat, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlyphFont f(8);
    auto* ltsh = f.Read<ltshTABLE>(kTableLTSH, c.table, kTrailer);
    EXPECT_EQ(ltsh->error, c.error);
    for (int32_t g = 0; g < 8; ++g)
      EXPECT_EQ(f.glyf->Glyph(g)->linear_threshold, c.expected[g]) << g;
  }
}

TEST(TtHintingLtsh, WritesOneValuePerGlyphOnlyWithGlyphs) {
  GlyphFont f(3);
  auto* ltsh = new ltshTABLE(&f.font, 0, 0, 0);
  f.font.tableIndex[kTableLTSH] = f.font.AddChild(ltsh);
  ltsh->Reset();
  f.glyf->Glyph(1)->linear_threshold = 40;
  // The count, 3, comes from the glyph records, and glyphs 0 and 2 still have the default
  // threshold of 1.
  EXPECT_EQ(WriteOut(*ltsh), (Bytes{0, 0, 0, 3, 1, 40, 1}));
  // An empty glyf table is never read and keeps state 0; its records, made
  // by maxp, are still the glyphs.
  f.glyf->state = TTObject::kNotLoaded;
  EXPECT_EQ(WriteOut(*ltsh), (Bytes{0, 0, 0, 3, 1, 40, 1}));

  ltshTABLE alone(nullptr, 0, 0, 0);
  alone.Reset();
  // With no font there are no glyphs to count, and not even the four-byte header is written.
  EXPECT_EQ(WriteOut(alone), Bytes{});
}

TEST(TtHintingLtsh, WithoutGlyphRecordsHdmxAndLtshKeepTheirBytes) {
  // No glyf table of records: the glyph count is unknown, so neither table
  // can be taken apart or rebuilt.
  const Bytes hdmx_bytes = HdmxBytes(0, 1, 8, {{9, 5, 1, 2, 3, 4, 5, 0}});
  const Bytes ltsh_bytes = {0, 0, 0, 5, 9, 8, 7, 6, 5};
  GlyphFont f(0);
  f.font.RemoveTable(kTableGlyf);
  auto* hdmx = f.Read<hdmxTABLE>(kTableHdmx, hdmx_bytes, kTrailer);
  EXPECT_EQ(hdmx->error, kTtErrorNone);
  EXPECT_EQ(WriteOut(*hdmx), hdmx_bytes);
  GlyphFont g(0);
  g.font.RemoveTable(kTableGlyf);
  auto* ltsh = g.Read<ltshTABLE>(kTableLTSH, ltsh_bytes, kTrailer);
  EXPECT_EQ(ltsh->error, kTtErrorNone);
  EXPECT_EQ(WriteOut(*ltsh), ltsh_bytes);
}

// ---- VDMX ----

Bytes VdmxGroup(uint8_t startsz, uint8_t endsz, int entries) {
  Bytes b;
  Put16(b, uint16_t(entries));
  b.push_back(startsz);
  b.push_back(endsz);
  for (int e = 0; e < entries; ++e) {
    Put16(b, uint16_t(startsz + e));
    Put16(b, uint16_t(100 + e));
    Put16(b, uint16_t(-20 - e));
  }
  return b;
}

TEST(TtHintingVdmx, RatiosFindTheirGroupsByOffset) {
  // Three ratios: two share group 0 at 24, one points between the groups.
  Bytes t = Words({1, 2, 3});
  for (uint8_t r : {1, 2, 3})
    t.insert(t.end(), {r, r, r, r});
  Put16(t, 24);
  Put16(t, 25);
  Put16(t, 24);
  // 6 bytes of header, three 4-byte ratios and three 2-byte offsets make 24, so the first group
  // starts exactly where two of the offsets point. Offset 25 falls inside that group and matches
  // no group's start.
  EXPECT_EQ(t.size(), 24u);
  const Bytes g0 = VdmxGroup(8, 9, 2), g1 = VdmxGroup(10, 12, 3);
  t.insert(t.end(), g0.begin(), g0.end());
  t.insert(t.end(), g1.begin(), g1.end());
  std::unique_ptr<TTF_FILE_RAM> ram;
  auto vdmx = ReadAlone<vdmxTABLE>(t, ram, kTrailer);
  EXPECT_EQ(vdmx->error, kTtErrorNone);
  ASSERT_EQ(vdmx->groups.size(), 2u);
  EXPECT_EQ(vdmx->groups[1].entries.size(), 3u);
  // Entry 2 of the second group was built as -20 - 2. Reading it correctly shows that the reader
  // stepped over the 16 bytes of the first group to reach offset 40.
  EXPECT_EQ(vdmx->groups[1].entries[2].yMin, -22);
  // The unmatched middle ratio was replaced by the last one.
  ASSERT_EQ(vdmx->ratios.size(), 2u);
  EXPECT_EQ(vdmx->ratios[0].bCharSet, 1);
  EXPECT_EQ(vdmx->ratios[1].bCharSet, 3);
  EXPECT_EQ(vdmx->ratios[0].group, 0);
  EXPECT_EQ(vdmx->ratios[1].group, 0);
}

TEST(TtHintingVdmx, WrittenGroupOffsetsAndRatiosWithoutAGroup) {
  vdmxTABLE vdmx(nullptr, 0, 0, 0);
  vdmx.Reset();
  vdmx.version = 1;
  vdmx.groups.resize(2);
  vdmx.groups[0].entries.resize(3);
  vdmx.groups[1].entries.resize(5);
  vdmx.groups[1].entries[4] = {77, 300, -80};
  vdmx.ratios.resize(4);
  // The last member is the index of the ratio's group in groups, with -1 for none. The ratios use
  // the groups in reverse order, so an offset taken from the ratio's own position would be
  // noticed.
  vdmx.ratios[0] = {1, 1, 1, 1, 0, 1};
  vdmx.ratios[1] = {9, 9, 9, 9, 0, -1};  // no group: left out
  vdmx.ratios[2] = {2, 2, 2, 2, 0, 0};
  vdmx.ratios[3] = {8, 8, 8, 8, 0, 2};  // past the groups: left out
  const Bytes out = WriteOut(vdmx);
  EXPECT_EQ(vdmx.error, kTtErrorNone);
  EXPECT_EQ(Get16(out, 2), 2u);  // numRecs
  EXPECT_EQ(Get16(out, 4), 2u);  // numRatios
  EXPECT_EQ(out[6], 1);
  EXPECT_EQ(out[10], 2);
  // Only the two written ratios count towards the layout: 6 + 2 * 4 + 2 * 2 = 18 for group 0. Its
  // three entries take 4 + 3 * 6 = 22 bytes, which puts group 1 at 40.
  EXPECT_EQ(Get16(out, 14), 40u);  // ratio 0 -> group 1
  EXPECT_EQ(Get16(out, 16), 18u);  // ratio 2 -> group 0
  EXPECT_EQ(vdmx.groups[0].offset, 18);
  EXPECT_EQ(vdmx.groups[1].offset, 40);
  ASSERT_EQ(out.size(), 40u + 4 + 5 * 6);
  EXPECT_EQ(Get16(out, 40), 5u);

  // What was written reads back to the same groups.
  std::unique_ptr<TTF_FILE_RAM> ram;
  auto back = ReadAlone<vdmxTABLE>(out, ram);
  EXPECT_EQ(back->error, kTtErrorNone);
  ASSERT_EQ(back->ratios.size(), 2u);
  EXPECT_EQ(back->ratios[0].group, 1);
  EXPECT_EQ(back->ratios[1].group, 0);
  EXPECT_EQ(back->groups[1].entries[4].yMax, 300);
  EXPECT_EQ(back->groups[1].entries[4].yMin, -80);

  // A group that starts past 64 KB cannot be addressed.
  vdmx.groups[0].entries.resize(11000);
  // Group 0 now takes 4 + 11000 * 6 = 66004 bytes, so group 1 would start at 66022, more than a
  // 16-bit offset can hold. The whole table is given up, with no partial output.
  EXPECT_EQ(WriteOut(vdmx), Bytes{});
  EXPECT_EQ(vdmx.error, kTtErrorFormat);
}

TEST(TtHintingVdmx, LyingCountsStayInsideTheTable) {
  const Bytes group = VdmxGroup(8, 9, 2);
  auto table = [&](uint16_t groups, uint16_t ratios, const Bytes& body) {
    Bytes t = Words({0, groups, ratios});
    // One ratio and its offset. The header's 6 bytes, the ratio's 4 and the offset's 2 make 12, so
    // the offset points at the body that follows.
    t.insert(t.end(), {1, 1, 1, 1, 0, 12});
    t.insert(t.end(), body.begin(), body.end());
    return t;
  };
  Bytes lying_recs = group;
  // Only the high byte changes, so the count becomes 0x7F02, or 32514, while the data still holds
  // two entries.
  lying_recs[0] = 0x7F;  // 32 000 entries claimed
  struct Case {
    const char* name;
    Bytes table;
    size_t ratios, groups;
  };
  // How much survives depends on which count is wrong. Too many ratios leave no usable layout, so
  // nothing is kept; too many groups still leave the one that is present, with its ratio. A group
  // whose entries do not fit is dropped, and its ratio goes with it.
  const Case cases[] = {
      {"60000 ratios", table(1, 60000, group), 0, 0},
      {"60000 groups", table(60000, 1, group), 1, 1},
      {"a group's entries past the table", table(1, 1, lying_recs), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTF_FILE_RAM> ram;
    auto vdmx = ReadAlone<vdmxTABLE>(c.table, ram, kTrailer);
    EXPECT_EQ(vdmx->error, kTtErrorFormat);
    EXPECT_EQ(vdmx->ratios.size(), c.ratios);
    EXPECT_EQ(vdmx->groups.size(), c.groups);
  }
}

// ---- copies and the font ----

TEST(TtHintingTables, CopiesAreDeep) {
  gaspTABLE gasp(nullptr, 0, 0, 0);
  gasp.ranges = {{8, 2}};
  hdmxTABLE hdmx(nullptr, 0, 0, 0);
  hdmx.records = {{9, 9, {1, 2}}};
  vdmxTABLE vdmx(nullptr, 0, 0, 0);
  vdmx.groups.resize(1);
  vdmx.groups[0].entries.resize(2);
  cvtTABLE cvt(nullptr, 0, 0, 0);
  cvt.values = {5, -5};

  // The clones must be taken before the originals are changed below; a shared vector would then
  // show 99 or an empty list in the clone.
  std::unique_ptr<TTObject> g(gasp.Clone()), h(hdmx.Clone()), v(vdmx.Clone()), c(cvt.Clone());
  gasp.ranges[0].rangeMaxPPEM = 99;
  hdmx.records[0].widths[1] = 99;
  vdmx.groups[0].entries.clear();
  cvt.values[0] = 99;
  EXPECT_EQ(dynamic_cast<gaspTABLE&>(*g).ranges[0].rangeMaxPPEM, 8);
  EXPECT_EQ(dynamic_cast<hdmxTABLE&>(*h).records[0].widths[1], 2);
  EXPECT_EQ(dynamic_cast<vdmxTABLE&>(*v).groups[0].entries.size(), 2u);
  EXPECT_EQ(dynamic_cast<cvtTABLE&>(*c).values[0], 5);

  gaspTABLE other(nullptr, 0, 0, 0);
  // CopyFrom takes the clone as its source, which still holds 8 although the original was changed
  // to 99.
  other.CopyFrom(*g);
  EXPECT_EQ(other.ranges.size(), 1u);
  EXPECT_EQ(other.ranges[0].rangeMaxPPEM, 8);
}

TEST(TtHintingTables, TheDirectoryMakesTheClasses) {
  const std::pair<int, const char*> cases[] = {
      {kTableCvt, "type_cvtTABLE"},   {kTableFpgm, "type_fpgmTABLE"},
      {kTablePrep, "type_prepTABLE"}, {kTableGasp, "type_gaspTABLE"},
      {kTableHdmx, "type_hdmxTABLE"}, {kTableLTSH, "type_ltshTABLE"},
      {kTableVDMX, "type_vdmxTABLE"},
  };
  for (const auto& [index, name] : cases) {
    // The slot index alone decides which class is made, and the result is owned by the caller.
    // Name and tag are checked separately, since the tag must agree with the entry GetTagInfo
    // gives for that index.
    std::unique_ptr<TTF_TABLE> table(CreateTableObject(index, nullptr, 4, 0, 0));
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetTypeName(), name);
    EXPECT_EQ(table->tag, GetTagInfo(index)->tag);
  }
}

// ---- a real font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TtHintingRealFont, DejaVuSansProgramsSurviveAndClientsAccept) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Bytes source = ReadFile(kDejaVuSans);
  auto in = RamOf(source);
  TTF font;
  font.ReadFrom(in.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* cvt = dynamic_cast<cvtTABLE*>(font.GetTable(kTableCvt));
  auto* gasp = dynamic_cast<gaspTABLE*>(font.GetTable(kTableGasp));
  ASSERT_NE(cvt, nullptr);
  ASSERT_NE(gasp, nullptr);
  ASSERT_NE(dynamic_cast<fpgmTABLE*>(font.GetTable(kTableFpgm)), nullptr);
  ASSERT_NE(dynamic_cast<prepTABLE*>(font.GetTable(kTablePrep)), nullptr);
  // Expected counts are taken from the raw bytes of the source font, so the test does not depend
  // on one release of DejaVu Sans.
  EXPECT_EQ(cvt->values.size(), TableBytes(source, "cvt ").size() / 2);
  EXPECT_EQ(gasp->ranges.size(), Get16(TableBytes(source, "gasp"), 2));
  EXPECT_EQ(font.GetTable(kTablePrep)->RawSize(), TableBytes(source, "prep").size());

  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  const Bytes ours(out.Buffer(), out.Buffer() + out.Length());
  // Compared table by table because the file as a whole may be laid out differently; for these
  // four the bytes must be identical.
  for (const char* tag : {"cvt ", "fpgm", "prep", "gasp"})
    EXPECT_EQ(TableBytes(ours, tag), TableBytes(source, tag)) << tag;

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  // FreeType does not copy a memory font, so ours must stay alive and unchanged until
  // FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(library, ours.data(), FT_Long(ours.size()), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 13), 0);
  // Hinted loads run fpgm and prep over the control values.
  int failures = 0;
  for (FT_Long glyph = 0; glyph < face->num_glyphs; glyph += 7) {
    // FT_LOAD_NO_AUTOHINT keeps FreeType's automatic hinter out, so the font's own instructions
    // are used. Failures are counted over every seventh glyph and reported once.
    if (FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_AUTOHINT) != 0) ++failures;
  }
  EXPECT_EQ(failures, 0);
  // The face has to go before the library, which would otherwise destroy it first and leave this
  // pointer dangling.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // A skip here comes after the FreeType checks, so the test is reported as skipped although those
  // checks have already run.
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is missing";
  const auto folder = std::filesystem::temp_directory_path() / "serivox-hinting-dejavu";
  std::filesystem::create_directories(folder);
  const std::string written = (folder / "in.ttf").string(), clean = (folder / "out.ttf").string();
  ASSERT_TRUE(t1test::WriteFileBytes(written, std::string(ours.begin(), ours.end())));
  // Error output is merged into the captured text so that a failure shows what the tool said.
  const auto run = t1test::RunTool("ots-sanitize '" + written + "' '" + clean + "' 2>&1");
  // EXPECT rather than ASSERT, so that the folder is still removed when the tool rejects the font.
  EXPECT_EQ(run.status, 0) << run.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
