/*
 * Tests the reading, in-memory model and writing of a font's embedded bitmaps: image data in EBDT,
 * the index that locates it in EBLC, and the scaling table EBSC. Small builders put together table
 * bytes or glyph records, MakeFont hangs them in a font, and WriteBitmaps turns the model back
 * into bytes for comparison. Pictures come from a formula, so a test can recreate the expected
 * pixels from a glyph number and size instead of storing them. The closing fixture test describes
 * a whole font as ttx XML, has it compiled, and checks that FreeType and the code under test see
 * the same images before and after a rewrite. EBLC has to be loaded before EBDT because it holds
 * the places of the images, and EBDT has to be written before EBLC because the rebuilt index
 * depends on where the images landed.
 */
#include "formats/tt_bitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_glyf.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::Put16;
using sfnttest::Put32;

using Bytes = std::vector<uint8_t>;
using t1test::HaveTool;
using t1test::ReadFileBytes;
using t1test::RunTool;
using t1test::ToolRun;
using t1test::WriteFileBytes;

// Overwrites four bytes in place, most significant first, where Put32 appends. The caller must
// keep at + 3 inside b, since operator[] does not check it. Tests use it to falsify one field of
// an otherwise well-formed table.
void Set32(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

// Writing leaves the position behind the last byte, so the stream is rewound before it is handed
// out for reading. Empty input skips the write and still yields a usable stream.
std::unique_ptr<TTF_FILE_RAM> RamOf(const Bytes& bytes) {
  auto ram = std::make_unique<TTF_FILE_RAM>(static_cast<int32_t>(bytes.size()) + 16);
  if (!bytes.empty()) ram->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  ram->Seek(0, kTtfSeekSet);
  return ram;
}

// Copies the stream's content, so the result stays valid after the stream is gone.
Bytes BytesOf(TTF_FILE_RAM& ram) {
  return Bytes(ram.Buffer(), ram.Buffer() + ram.Length());
}

// ---- pixels ----

// One glyph image as pixel values, row 0 at the top.
struct Pixels {
  int height = 0;
  int width = 0;
  // An empty Pixels{} still has depth 1, which NewRecord needs to derive a shift for a record
  // without an image.
  int depth = 1;
  std::vector<int> values;  // height * width
  // Compares depth as well as size and values, so the same picture read at the wrong bit depth
  // counts as different.
  bool operator==(const Pixels&) const = default;
};

// The pixels of an in-memory record: rows of row_bytes, each pixel 1 << shift
// bits from the most significant bit.
Pixels PixelsOf(const TTBitglyphTable& record) {
  Pixels p{record.height, record.width, 1 << record.shift, {}};
  const int bits = 1 << record.shift;
  for (int y = 0; y < record.height; ++y) {
    for (int x = 0; x < record.width; ++x) {
      const size_t bit = size_t(x) * bits;
      // The offset uses the record's own row_bytes, so padding at the end of a row is skipped.
      // at() throws if the image is shorter than its rows promise.
      const uint8_t byte = record.image.at(size_t(y) * record.row_bytes + bit / 8);
      // Shifts the pixel down to the low bits and masks off its neighbours. For a 2-bit pixel at x
      // = 5, bit is 10, so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
      p.values.push_back((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
    }
  }
  return p;
}

// A made-up but irregular picture for a glyph of a strike.
Pixels Picture(int glyph, int height, int width, int depth) {
  Pixels p{height, width, depth, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = (x * 3 + y * 5 + glyph * 7 + x * y) % 5;
      // v lies in 0 to 4. One-bit pictures set the pixels with v of 2 or more, 2-bit pictures wrap
      // 4 to 0, and 8-bit pictures keep v. The same arguments give the same picture each time,
      // which lets tests rebuild what they expect.
      p.values.push_back(depth == 1 ? (v > 1 ? 1 : 0) : v % (1 << depth));
    }
  }
  return p;
}

// The picture's rows, each padded to a byte (bit_aligned false), or all its
// bits in one run (bit_aligned true).
Bytes PackPixels(const Pixels& p, bool bit_aligned) {
  Bytes out;
  size_t bit = 0;
  auto put_bit = [&](int value) {
    // A new zero byte is opened only when a bit is about to go into it, so a picture ending on a
    // byte boundary gets no extra byte.
    if (bit % 8 == 0) out.push_back(0);
    if (value) out.back() |= uint8_t(0x80 >> (bit % 8));
    ++bit;
  };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int v = p.values[size_t(y) * p.width + x];
      // The most significant bit of a pixel goes first, matching the order PixelsOf reads.
      for (int k = p.depth - 1; k >= 0; --k)
        put_bit((v >> k) & 1);
    }
    // Rounds up to the next byte boundary and leaves a full byte alone. A row of 10 two-bit pixels
    // ends at bit 20 and moves to 24, so two rows take 6 bytes; bit-aligned they take 40 bits, or
    // 5 bytes.
    if (!bit_aligned) bit = (bit + 7) / 8 * 8;
  }
  return out;
}

// ---- the tables in a font of our model ----

// A font of our model holding a glyf table of glyph_count records, an EBLC
// and an EBDT, read from the given bytes (both may be empty).
struct BitmapFont {
  TTF font;
  std::unique_ptr<TTF_FILE_RAM> source;
  // These pointers refer to tables hung in font as children. They are shortcuts for the tests, and
  // nothing here deletes through them.
  glyfTABLE* glyf = nullptr;
  eblcTABLE* eblc = nullptr;
  ebdtTABLE* ebdt = nullptr;
};

template <typename T>
T* AddTable(TTF& font, int index, uint32_t length, uint32_t offset) {
  // The third argument is the checksum, left at 0. Length and offset say which part of the font's
  // read stream belongs to the table.
  auto* table = new T(&font, length, 0, offset);
  // LoadTable is later called with the same index constant, so the child's position has to be
  // recorded under it here.
  font.tableIndex[index] = font.AddChild(table);
  return table;
}

std::unique_ptr<BitmapFont> MakeFont(int glyph_count, const Bytes& eblc_bytes,
                                     const Bytes& ebdt_bytes) {
  // Puts both tables into one stream, EBLC at offset 0 and EBDT directly behind it, so the EBDT
  // offset equals the size of EBLC.
  auto f = std::make_unique<BitmapFont>();
  Bytes all = eblc_bytes;
  all.insert(all.end(), ebdt_bytes.begin(), ebdt_bytes.end());
  f->source = RamOf(all);
  f->font.read_stream = f->source.get();
  f->glyf = AddTable<glyfTABLE>(f->font, kTableGlyf, 0, 0);
  // The count sets the range of valid glyph indices, 0 to glyph_count - 1; writing a record at the
  // count itself is expected to fail.
  f->glyf->SetGlyphCount(glyph_count);
  f->eblc = AddTable<eblcTABLE>(f->font, kTableEBLC, uint32_t(eblc_bytes.size()), 0);
  f->ebdt = AddTable<ebdtTABLE>(f->font, kTableEBDT, uint32_t(ebdt_bytes.size()),
                                uint32_t(eblc_bytes.size()));
  // With empty input nothing is loaded, and the tables stay in this built state, ready for the
  // writing tests to fill through AddGlyphBitmap.
  f->eblc->state = TTObject::kBuilt;
  f->ebdt->state = TTObject::kBuilt;
  // EBLC goes first: EBDT has no directory of its own, so its glyphs can be found only through an
  // index that has already been read.
  if (!eblc_bytes.empty()) f->font.LoadTable(kTableEBLC);
  if (!ebdt_bytes.empty()) f->font.LoadTable(kTableEBDT);
  return f;
}

struct Written {
  Bytes ebdt;
  Bytes eblc;
};

// EBDT then EBLC, as the font writes them.
Written WriteBitmaps(BitmapFont& f) {
  TTF_FILE_RAM ebdt_out(64), eblc_out(64);
  f.ebdt->WriteTo(&ebdt_out);
  // A failed EBDT leaves no valid positions to index, so EBLC is not written and both results are
  // empty. Callers check the error fields before they look at the bytes.
  if (f.ebdt->error != kTtErrorNone) return {};
  f.eblc->WriteTo(&eblc_out);
  return {BytesOf(ebdt_out), BytesOf(eblc_out)};
}

// Builds the in-memory form of a glyph. The record is allocated here and handed to AddGlyphBitmap
// or AddChild by the caller. bottom is the lower edge of the image, so the bearingY stored in a
// file equals bottom + height.
TTBitglyphTable* NewRecord(uint16_t glyph, const Pixels& p, int16_t bearing_x, int16_t bottom,
                           uint16_t advance) {
  auto* r = new TTBitglyphTable;
  r->glyph_index = glyph;
  r->height = uint16_t(p.height);
  r->width = uint16_t(p.width);
  r->shift = ebdtTABLE::ShiftOfBitDepth(uint8_t(p.depth));
  // Needs shift, so it has to follow the line above. Rows are rounded up to 16 bits: 3 one-bit
  // pixels take 2 bytes, and 10 two-bit pixels need 20 bits and take 4.
  r->row_bytes = TTBitglyphTable::RowBytesFor(p.width, r->shift);
  r->bearing_x = bearing_x;
  r->bottom = bottom;
  r->advance = advance;
  // Must be zeroed first, because the loop below only ORs pixels in. A picture of height 0 leaves
  // the image empty and the loop idle.
  r->image.assign(size_t(r->height) * r->row_bytes, 0);
  // Pack into 16-bit aligned rows.
  const int bits = p.depth;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int v = p.values[size_t(y) * p.width + x];
      const size_t bit = size_t(x) * bits;
      // The inverse of the extraction in PixelsOf. A one-bit pixel at x = 10 goes to byte 1,
      // shifted left by 8 - 1 - 2 = 5.
      r->image[size_t(y) * r->row_bytes + bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
    }
  }
  return r;
}

// ---- EBLC bytes for hostile and hand-made cases ----

struct SubtableBytes {
  // The glyph range belongs to the array entry that points at a subtable, not to the subtable
  // itself, so it is kept apart from body. This lets a test pair a body with a range that
  // contradicts it.
  uint16_t first;
  uint16_t last;
  Bytes body;  // from indexFormat on
};

// The 8 bytes that start a subtable in each index format; what follows them depends on
// index_format.
Bytes SubtableHeader(uint16_t index_format, uint16_t image_format, uint32_t image_data_offset) {
  Bytes b;
  Put16(b, index_format);
  Put16(b, image_format);
  Put32(b, image_data_offset);
  return b;
}

// An EBLC with one size of the given subtables, laid out in order.
Bytes OneSizeEblc(uint8_t ppem, uint8_t depth, const std::vector<SubtableBytes>& subtables) {
  Bytes b;
  Put32(b, 0x00020000);
  Put32(b, 1);
  // The 8-byte table header and a single 48-byte size record come first, so the array of subtable
  // entries starts at byte 56.
  const uint32_t array_start = 8 + 48;
  // Covers the 8-byte array entries as well as the bodies. Two 16-byte bodies give 2 * 8 + 32 =
  // 48.
  uint32_t tables_size = 8 * uint32_t(subtables.size());
  for (const auto& s : subtables)
    tables_size += uint32_t(s.body.size());
  Put32(b, array_start);
  Put32(b, tables_size);
  Put32(b, uint32_t(subtables.size()));
  Put32(b, 0);                     // colorRef
  // The readback test relies on this value: ppem 9 gives an ascender of 8.
  b.push_back(uint8_t(ppem - 1));  // ascender
  b.push_back(uint8_t(-2));        // descender
  // Fills the remaining 10 of the 12 bytes of horizontal line metrics; the next line supplies the
  // 12 vertical ones.
  b.insert(b.end(), 10, 0);
  b.insert(b.end(), 12, 0);
  // Takes the range from the first and last subtable without searching, so callers list subtables
  // in ascending glyph order unless the disorder is the point of the test.
  Put16(b, subtables.empty() ? 0 : subtables.front().first);
  Put16(b, subtables.empty() ? 0 : subtables.back().last);
  b.push_back(ppem);
  b.push_back(ppem);
  b.push_back(depth);
  b.push_back(1);
  // Offsets in the entries count from the start of the array, not of the table, so the first body
  // lies just past the entries: at 8 for one subtable, at 16 for two.
  uint32_t additional = 8 * uint32_t(subtables.size());
  for (const auto& s : subtables) {
    Put16(b, s.first);
    Put16(b, s.last);
    Put32(b, additional);
    additional += uint32_t(s.body.size());
  }
  for (const auto& s : subtables)
    b.insert(b.end(), s.body.begin(), s.body.end());
  return b;
}

// Index format 3 over image data at offset 4 of EBDT with these glyph
// lengths.
SubtableBytes Format3(uint16_t first, const std::vector<uint16_t>& lengths,
                      uint16_t image_format = 1) {
  // lengths must not be empty, or last would fall below first. The image data offset of 4 skips
  // the version at the start of EBDT.
  SubtableBytes s{first, uint16_t(first + lengths.size() - 1), SubtableHeader(3, image_format, 4)};
  uint16_t at = 0;
  // Format 3 stores one more offset than there are glyphs, and a glyph's length is the difference
  // to the next offset. Lengths {7, 7} become 0, 7, 14. The offsets are 16 bits wide, so the
  // lengths must add up to no more than 65535.
  Put16(s.body, at);
  for (uint16_t n : lengths)
    Put16(s.body, at += n);
  // Keeps the next subtable on a 4-byte boundary. Two glyphs give 8 + 3 * 2 = 14 bytes and need
  // the padding; one glyph gives 12 and does not.
  if (s.body.size() % 4) Put16(s.body, 0);
  return s;
}

// Small metrics then data.
Bytes SmallGlyph(uint8_t height, uint8_t width, int8_t bx, int8_t by, uint8_t advance,
                 const Bytes& data) {
  // The order is height, width, bearingX, bearingY, advance, five bytes in all. The bearings are
  // signed and stored as two's complement; the advance is unsigned.
  Bytes b{height, width, uint8_t(bx), uint8_t(by), advance};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The images follow the version without gaps, so the first starts at 4 and each next one where the
// previous ended, just as Format3 assumes.
Bytes Ebdt(const std::vector<Bytes>& glyphs) {
  Bytes b;
  Put32(b, 0x00020000);
  for (const Bytes& g : glyphs)
    b.insert(b.end(), g.begin(), g.end());
  return b;
}

// ---- behaviour ----

TEST(TtBitmapsRead, ImageFormatsUnpackIntoSixteenBitRows) {
  // 3 x 3 one-bit picture 101 010 111, bit-aligned in two bytes; the same
  // byte-aligned; and a 2-bit glyph 10 pixels wide kept in rows of 4 bytes.
  const Pixels small{3, 3, 1, {1, 0, 1, 0, 1, 0, 1, 1, 1}};
  const Pixels gray = Picture(4, 2, 10, 2);
  struct Case {
    const char* name;
    uint8_t depth;
    uint16_t image_format;
    Pixels picture;
    Bytes data;
    uint16_t row_bytes;
  };
  // Written as bits, the bit-aligned picture is 10101011 1, hence AB 80. Byte-aligned, the rows
  // 101, 010 and 111 each start a byte, hence A0 40 E0. Both must unpack to the same record, whose
  // row size depends on width and depth and not on the file's alignment.
  const Case cases[] = {
      {"bit-aligned 3x3", 1, 2, small, {0xAB, 0x80}, 2},
      {"byte-aligned 3x3", 1, 1, small, {0xA0, 0x40, 0xE0}, 2},
      {"byte-aligned 2-bit width 10", 2, 1, gray, PackPixels(gray, false), 4},
      {"bit-aligned 2-bit width 10", 2, 2, gray, PackPixels(gray, true), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An advance of 200 does not fit a signed byte, so it also checks that advances are read as
    // unsigned, while the bearing of -1 checks signed reading.
    const Bytes glyph =
        SmallGlyph(uint8_t(c.picture.height), uint8_t(c.picture.width), -1, 5, 200, c.data);
    auto f =
        MakeFont(4, OneSizeEblc(9, c.depth, {Format3(2, {uint16_t(glyph.size())}, c.image_format)}),
                 Ebdt({glyph}));
    ASSERT_EQ(f->eblc->error, kTtErrorNone);
    ASSERT_EQ(f->ebdt->error, kTtErrorNone);
    TTBitmapTable* strike = f->ebdt->FindStrike(9, c.depth);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->ascender, 8);
    EXPECT_EQ(strike->descender, -2);
    const TTBitglyphTable* r = strike->FindGlyph(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->row_bytes, c.row_bytes);
    EXPECT_EQ(r->image.size(), size_t(c.row_bytes) * c.picture.height);
    EXPECT_EQ(PixelsOf(*r), c.picture);
    EXPECT_EQ(r->bearing_x, -1);
    // The file's bearingY of 5 is the top edge, and the model keeps the bottom edge: for the 3-row
    // picture 5 - 3 = 2.
    EXPECT_EQ(r->bottom, 5 - c.picture.height);
    EXPECT_EQ(r->advance, 200);
  }
  // The first row of the bit-aligned 3 x 3 picture sits in its first byte.
  auto f = MakeFont(4, OneSizeEblc(9, 1, {Format3(2, {7}, 2)}),
                    Ebdt({SmallGlyph(3, 3, 0, 3, 4, {0xAB, 0x80})}));
  const TTBitglyphTable* r = f->ebdt->FindStrike(9, 1)->FindGlyph(2);
  ASSERT_NE(r, nullptr);
  // Compares the raw bytes as well, since PixelsOf never looks at padding. Each row holds its 3
  // bits in the first byte and a zero second byte.
  EXPECT_EQ(r->image, (Bytes{0xA0, 0, 0x40, 0, 0xE0, 0}));
}

// Consecutive glyph indices should share a subtable and a gap should start a new one. Format 3 is
// expected while its 16-bit offsets can reach the end of the run, and format 1 with 32-bit offsets
// beyond that.
TEST(TtBitmapsWrite, RunsBecomeIndexSubtablesOfFormatThreeOrOne) {
  struct Case {
    const char* name;
    std::vector<uint16_t> glyphs;
    int side;  // square one-bit pictures of this size
    std::vector<std::pair<int, int>> runs;
    uint16_t index_format;
  };
  // The first case adds its glyphs out of order, so the runs come out right only if records are
  // sorted. In the second, a row of 255 bits takes 32 bytes, and nine glyphs of 8165 bytes make
  // 73485.
  const Case cases[] = {
      {"glyphs 3-5 and 9", {9, 4, 3, 5}, 6, {{3, 5}, {9, 9}}, 3},
      // 9 glyphs of 5 + 255 * 32 bytes pass 65535 bytes in one run.
      {"run of 73 KB", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 255, {{1, 9}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = MakeFont(12, {}, {});
    for (uint16_t g : c.glyphs)
      f->ebdt->AddGlyphBitmap(NewRecord(g, Picture(g, c.side, c.side, 1), 0, 0, 7), 10, 1);
    const Written w = WriteBitmaps(*f);
    // Has to hold before w is used, because a failed write returns empty tables.
    ASSERT_EQ(f->ebdt->error, kTtErrorNone);
    ASSERT_EQ(f->eblc->error, kTtErrorNone);
    ASSERT_EQ(f->eblc->ChildCount(), 1);
    const TTbitmapSizeTable* size = f->eblc->Size(0);
    ASSERT_EQ(size->ChildCount(), int32_t(c.runs.size()));
    for (size_t i = 0; i < c.runs.size(); ++i) {
      const IndexSubTableArray* s = size->Subtable(int32_t(i));
      EXPECT_EQ(s->firstGlyphIndex, c.runs[i].first);
      EXPECT_EQ(s->lastGlyphIndex, c.runs[i].second);
      EXPECT_EQ(s->indexFormat, c.index_format);
      EXPECT_EQ(s->imageFormat, 1);
    }
    // The size record spans from the first run to the last and includes the gap: 3 to 9 in the
    // first case, although glyphs 6 to 8 have no image.
    EXPECT_EQ(size->startGlyphIndex, c.runs.front().first);
    EXPECT_EQ(size->endGlyphIndex, c.runs.back().second);
    // What was written reads back to the same pictures.
    auto back = MakeFont(12, w.eblc, w.ebdt);
    ASSERT_EQ(back->eblc->error, kTtErrorNone);
    ASSERT_EQ(back->ebdt->error, kTtErrorNone);
    const TTBitmapTable* strike = back->ebdt->FindStrike(10, 1);
    ASSERT_NE(strike, nullptr);
    ASSERT_EQ(strike->ChildCount(), int32_t(c.glyphs.size()));
    for (uint16_t g : c.glyphs) {
      const TTBitglyphTable* r = strike->FindGlyph(g);
      ASSERT_NE(r, nullptr) << g;
      EXPECT_EQ(PixelsOf(*r), Picture(g, c.side, c.side, 1)) << g;
      EXPECT_EQ(r->advance, 7);
    }
  }
}

// Pins the exact bytes of both tables, so a change in order, padding or offsets shows up here even
// if the result would still read back.
TEST(TtBitmapsWrite, LayoutOfTheRebuiltTables) {
  // One 1-bit and one 2-bit glyph, both 10 pixels wide and 2 high, glyph 1
  // of a strike with a record without image for glyph 2.
  auto f = MakeFont(3, {}, {});
  f->ebdt->AddGlyphBitmap(NewRecord(1, Picture(1, 2, 10, 1), -3, -1, 200), 12, 1);
  // A record without pixels still takes the 5 bytes of its metrics and keeps its advance. It also
  // joins glyph 1 in one run, where skipping it would shorten the range.
  f->ebdt->AddGlyphBitmap(NewRecord(2, Pixels{}, 0, 0, 9), 12, 1);
  f->ebdt->AddGlyphBitmap(NewRecord(1, Picture(1, 2, 10, 2), 0, 0, 11), 12, 2);
  f->ebdt->FindStrike(12, 1)->ascender = 10;
  f->ebdt->FindStrike(12, 1)->descender = -3;
  const Written w = WriteBitmaps(*f);
  ASSERT_EQ(f->ebdt->error, kTtErrorNone);
  // EBDT: version, then per strike the glyphs' small metrics and rows: the
  // 1-bit rows of 2 bytes, the empty record's metrics alone, the 2-bit rows
  // of 3 bytes.
  Bytes expected;
  Put32(expected, 0x00020000);
  const Bytes mono = PackPixels(Picture(1, 2, 10, 1), false);
  const Bytes gray = PackPixels(Picture(1, 2, 10, 2), false);
  ASSERT_EQ(mono.size(), 4u);
  // In memory these rows take 4 bytes each; the file keeps only the 3 bytes that 20 bits need, so
  // the writer must drop the 16-bit padding.
  ASSERT_EQ(gray.size(), 6u);
  // The bearingY of 1 is bottom + height, -1 + 2. The third glyph has bottom 0 and so gets 2.
  Bytes g1 = SmallGlyph(2, 10, -3, 1, 200, mono);
  Bytes g2 = SmallGlyph(0, 0, 0, 0, 9, {});
  Bytes g3 = SmallGlyph(2, 10, 0, 2, 11, gray);
  for (const Bytes* g : {&g1, &g2, &g3})
    expected.insert(expected.end(), g->begin(), g->end());
  EXPECT_EQ(w.ebdt, expected);

  // EBLC: header, two size tables, then each size's array and one format-3
  // subtable.
  const Bytes& l = w.eblc;
  // Adds up to 148 bytes. The first array starts at 8 + 96 = 104 and takes 24 bytes, which puts
  // the second at 128.
  ASSERT_EQ(l.size(), 8u + 2 * 48 + (8 + 16) + (8 + 12));
  EXPECT_EQ(Get32(l, 0), 0x00020000u);
  EXPECT_EQ(Get32(l, 4), 2u);
  EXPECT_EQ(Get32(l, 8), 104u);   // indexSubTableArrayOffset
  EXPECT_EQ(Get32(l, 12), 24u);   // indexTablesSize: 8 + 10 + 2 * 2 + 2
  EXPECT_EQ(Get32(l, 16), 1u);    // numberOfIndexSubTables
  EXPECT_EQ(l[24], 10);           // ascender
  EXPECT_EQ(l[25], uint8_t(-3));  // descender
  for (size_t i = 26; i < 48; ++i)
    EXPECT_EQ(l[i], 0) << "line metrics byte " << i;
  EXPECT_EQ(Get16(l, 48), 1u);  // startGlyphIndex
  EXPECT_EQ(Get16(l, 50), 2u);  // endGlyphIndex
  EXPECT_EQ((Bytes(l.begin() + 52, l.begin() + 56)), (Bytes{12, 12, 1, 1}));
  EXPECT_EQ(Get32(l, 56 + 0), 128u);  // second size's array after the first's
  // An 8-byte entry, an 8-byte header and two 2-byte offsets. An even number of offsets needs no
  // padding, unlike in the first array.
  EXPECT_EQ(Get32(l, 56 + 4), 20u);
  EXPECT_EQ((Bytes(l.begin() + 56 + 44, l.begin() + 56 + 48)), (Bytes{12, 12, 2, 1}));
  // First array: glyphs 1-2, subtable right after the 8-byte entry.
  EXPECT_EQ(Get16(l, 104), 1u);
  EXPECT_EQ(Get16(l, 106), 2u);
  EXPECT_EQ(Get32(l, 108), 8u);
  EXPECT_EQ(Get16(l, 112), 3u);  // indexFormat
  EXPECT_EQ(Get16(l, 114), 1u);  // imageFormat
  EXPECT_EQ(Get32(l, 116), 4u);  // imageDataOffset
  EXPECT_EQ(Get16(l, 120), 0u);
  // The offsets run 0, 9, 14: glyph 1 takes 5 + 4 bytes and the empty glyph 2 takes 5.
  EXPECT_EQ(Get16(l, 122), g1.size());
  EXPECT_EQ(Get16(l, 124), g1.size() + g2.size());
  EXPECT_EQ(Get16(l, 126), 0u);  // padding of an odd offset count
  // Second array: glyph 1 alone, its data after the first strike's.
  EXPECT_EQ(Get32(l, 128 + 12), 4u + g1.size() + g2.size());
  EXPECT_EQ(Get16(l, 128 + 16), 0u);
  EXPECT_EQ(Get16(l, 128 + 18), g3.size());
}

// Small metrics hold bearings in -128 to 127 and advances in 0 to 255. Values outside are clamped
// instead of wrapped and raise no error.
TEST(TtBitmapsWrite, MetricsPastSmallMetricsAreWrittenAtTheirLimits) {
  auto f = MakeFont(2, {}, {});
  f->ebdt->AddGlyphBitmap(NewRecord(1, Picture(1, 2, 3, 1), -300, 200, 400), 8, 1);
  f->ebdt->AddGlyphBitmap(NewRecord(0, Picture(0, 2, 3, 1), 300, -200, 0), 8, 1);
  const Written w = WriteBitmaps(*f);
  ASSERT_EQ(f->ebdt->error, kTtErrorNone);
  ASSERT_EQ(w.ebdt.size(), 4u + 2 * (5 + 2));
  // Glyph 0 was added second but is written first. Its bearingX of 300 becomes 127, and its
  // bearingY of -200 + 2 = -198 becomes -128, stored as 128.
  EXPECT_EQ((Bytes(w.ebdt.begin() + 4, w.ebdt.begin() + 9)), (Bytes{2, 3, 127, 128, 0}));
  // Glyph 1 starts after the 7 bytes of glyph 0. Here -300 becomes -128, 200 + 2 becomes 127, and
  // the advance of 400 becomes 255.
  EXPECT_EQ((Bytes(w.ebdt.begin() + 11, w.ebdt.begin() + 16)), (Bytes{2, 3, 128, 127, 255}));
}

TEST(TtBitmapsWrite, RecordsThatCannotBeWrittenStopTheTable) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the cases must not capture anything.
    void (*spoil)(TTBitglyphTable*);
  };
  // The unspoiled record has 4 rows of 20 bits, 4 bytes each, so 16 bytes of image. Each case
  // breaks one rule and leaves the rest intact; the last enlarges the image along with the height,
  // so that only the height is wrong.
  const Case cases[] = {
      {"glyph index at the glyph count", [](TTBitglyphTable* r) { r->glyph_index = 4; }},
      {"image shorter than its rows", [](TTBitglyphTable* r) { r->image.resize(3); }},
      {"rows narrower than the width", [](TTBitglyphTable* r) { r->row_bytes = 0; }},
      {"height past a byte",
       [](TTBitglyphTable* r) {
         r->height = 256;
         r->image.resize(size_t(256) * r->row_bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = MakeFont(4, {}, {});
    // A valid record comes first, which shows that one bad record is enough to fail the whole
    // table.
    f->ebdt->AddGlyphBitmap(NewRecord(1, Picture(1, 4, 20, 1), 0, 0, 5), 8, 1);
    TTBitglyphTable* r = NewRecord(2, Picture(2, 4, 20, 1), 0, 0, 5);
    c.spoil(r);
    f->ebdt->AddGlyphBitmap(r, 8, 1);
    TTF_FILE_RAM out(64);
    f->ebdt->WriteTo(&out);
    EXPECT_EQ(f->ebdt->error, kTtErrorBadGlyph);
  }
  // A repeated glyph index (placed there past AddGlyphBitmap) as well.
  auto f = MakeFont(4, {}, {});
  f->ebdt->AddGlyphBitmap(NewRecord(1, Picture(1, 4, 4, 1), 0, 0, 5), 8, 1);
  // AddGlyphBitmap would replace the existing glyph 1, so the duplicate has to be added directly
  // as a child of the strike.
  f->ebdt->FindStrike(8, 1)->AddChild(NewRecord(1, Picture(1, 4, 4, 1), 0, 0, 5));
  TTF_FILE_RAM out(64);
  f->ebdt->WriteTo(&out);
  EXPECT_EQ(f->ebdt->error, kTtErrorBadGlyph);
}

// Strikes are ordered by pixel size and then by bit depth, and records within a strike by glyph
// index. The test adds both out of order.
TEST(TtBitmapsModel, StrikesAndRecordsStaySortedAndUnique) {
  // Built without a font, which shows that adding and finding records does not depend on one.
  ebdtTABLE ebdt(nullptr, 0, 0, 0);
  const std::pair<uint8_t, uint8_t> strikes[] = {{12, 1}, {8, 2}, {12, 8}, {8, 1}, {20, 1}};
  for (auto [ppem, depth] : strikes) {
    for (uint16_t g : {5, 2, 9})
      ASSERT_TRUE(ebdt.AddGlyphBitmap(NewRecord(g, Picture(g, 2, 2, 1), 0, 0, g), ppem, depth));
  }
  ASSERT_EQ(ebdt.ChildCount(), 5);
  const std::pair<uint8_t, uint8_t> order[] = {{8, 1}, {8, 2}, {12, 1}, {12, 8}, {20, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ebdt.Strike(i)->pixel_size, order[i].first);
    EXPECT_EQ(ebdt.Strike(i)->bit_depth, order[i].second);
    EXPECT_EQ(ebdt.FindStrike(order[i].first, order[i].second), ebdt.Strike(i));
    ASSERT_EQ(ebdt.Strike(i)->ChildCount(), 3);
    EXPECT_EQ(ebdt.Strike(i)->Glyph(0)->glyph_index, 2);
    EXPECT_EQ(ebdt.Strike(i)->Glyph(2)->glyph_index, 9);
  }
  // Size 12 exists at depths 1 and 8 only; a lookup must match both keys and returns null instead
  // of a nearby strike.
  EXPECT_EQ(ebdt.FindStrike(12, 2), nullptr);
  EXPECT_EQ(ebdt.FindStrike(8, 1)->FindGlyph(4), nullptr);
  // The same glyph again takes over the new values.
  ASSERT_TRUE(ebdt.AddGlyphBitmap(NewRecord(5, Picture(7, 3, 3, 1), 1, 2, 42), 12, 1));
  TTBitmapTable* strike = ebdt.FindStrike(12, 1);
  // The count staying at 3 shows that the old record was replaced, not joined by a second one. The
  // new picture also has another size, so the image is replaced together with its metrics.
  ASSERT_EQ(strike->ChildCount(), 3);
  EXPECT_EQ(strike->FindGlyph(5)->advance, 42);
  EXPECT_EQ(PixelsOf(*strike->FindGlyph(5)), Picture(7, 3, 3, 1));
  EXPECT_EQ(strike->state, TTObject::kBuilt);
}

// Each case damages one thing in a small table, then checks which error is reported and how much
// remains. Strikes and glyphs that can still be read are expected to survive, and what survives
// must be writable.
TEST(TtBitmapsRead, HostileTablesDropWhatDoesNotFit) {
  const Bytes glyph = SmallGlyph(2, 8, 0, 2, 9, {0xFF, 0x81});
  // Five bytes of metrics and two rows of one byte, so 7. Two such glyphs make an EBDT of 4 + 14 =
  // 18 bytes.
  const uint16_t n = uint16_t(glyph.size());
  const Bytes ebdt = Ebdt({glyph, glyph});
  struct Case {
    const char* name;
    Bytes eblc;
    Bytes ebdt;
    int eblc_error;
    int ebdt_error;
    // Zero differs from -1: the strike was read, but none of its glyphs could be.
    int records;  // in the ppem 9 strike, -1 without the strike
  };
  // Takes the table by value, so the well-formed original stays intact for the other cases.
  auto lying = [](Bytes b, size_t at, uint32_t value) {
    Set32(b, at, value);
    return b;
  };
  const Bytes good = OneSizeEblc(9, 1, {Format3(1, {n, n})});
  // The range 1 to 60000 would need 60001 offsets of 4 bytes, but the body holds only one.
  SubtableBytes format1_short{1, 60000, SubtableHeader(1, 1, 4)};
  Put32(format1_short.body, 0);
  SubtableBytes format4_lying{1, 2, SubtableHeader(4, 1, 4)};
  Put32(format4_lying.body, 0xFFFFFFFF);
  SubtableBytes format5_lying{1, 2, SubtableHeader(5, 5, 4)};
  // For format 5 this is the image size, followed by 8 bytes of big metrics and then the glyph
  // count. The count is huge and no glyph indices follow it.
  Put32(format5_lying.body, 2);
  format5_lying.body.insert(format5_lying.body.end(), {2, 8, 0, 2, 9, 0, 0, 0});
  Put32(format5_lying.body, 0x7FFFFFFF);
  SubtableBytes last_below_first = Format3(1, {n, n});
  // The entry now claims glyphs 2 to 1, a range that must not be turned into a huge unsigned
  // count.
  std::swap(last_below_first.first, last_below_first.last);
  SubtableBytes past_the_end = Format3(1, {n, n});
  past_the_end.body[7] = 0xF0;  // imageDataOffset far past EBDT
  // The second glyph's offsets claim bytes 11 to 19 of the 18-byte EBDT, yet its image needs only
  // 7 bytes and ends exactly at 18. The case expects it to be accepted.
  SubtableBytes second_too_long = Format3(1, {n, uint16_t(n + 1)});
  // The patched positions are 4 for the number of sizes, 8 and 16 for the array offset and
  // subtable count in the size record, and 56 + 4 for the offset in the first array entry. An
  // entry of length 0 counts as a gap without an error, whereas a repeated glyph is dropped and
  // reported.
  const Case cases[] = {
      {"well formed", good, ebdt, 0, 0, 2},
      {"numSizes past the table", lying(good, 4, 0xFFFFFFFF), ebdt, 4, 0, 2},
      {"numberOfIndexSubTables past the table", lying(good, 16, 0x10000000), ebdt, 4, 0, -1},
      {"indexSubTableArrayOffset past the table", lying(good, 8, 0xFFFFFFF0), ebdt, 4, 0, -1},
      {"subtable offset past the table", lying(good, 56 + 4, 0x7FFFFFFF), ebdt, 4, 0, 0},
      {"last below first", OneSizeEblc(9, 1, {last_below_first}), ebdt, 4, 0, 0},
      {"format 1 offsets past the table", OneSizeEblc(9, 1, {format1_short}), ebdt, 4, 0, 0},
      {"format 4 numGlyphs past the table", OneSizeEblc(9, 1, {format4_lying}), ebdt, 4, 0, 0},
      {"format 5 numGlyphs past the table", OneSizeEblc(9, 1, {format5_lying}), ebdt, 4, 0, 0},
      {"image data offset past EBDT", OneSizeEblc(9, 1, {past_the_end}), ebdt, 0, 4, 0},
      {"image cut by the end of EBDT", good, Bytes(ebdt.begin(), ebdt.end() - 1), 0, 4, 1},
      {"image beyond its offsets stays inside EBDT", OneSizeEblc(9, 1, {second_too_long}), ebdt, 0,
       0, 2},
      {"EBLC header cut", Bytes(good.begin(), good.begin() + 6), ebdt, 4, 0, -1},
      {"EBLC size cut", Bytes(good.begin(), good.begin() + 40), ebdt, 4, 0, -1},
      {"EBDT without its version", good, Bytes{0, 2}, 0, 4, -1},
      {"glyph twice in one strike", OneSizeEblc(9, 1, {Format3(1, {n, n}), Format3(2, {n})}), ebdt,
       0, 4, 2},
      {"empty entry marks a missing glyph", OneSizeEblc(9, 1, {Format3(1, {0, n})}), ebdt, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = MakeFont(4, c.eblc, c.ebdt);
    EXPECT_EQ(f->eblc->error, c.eblc_error);
    EXPECT_EQ(f->ebdt->error, c.ebdt_error);
    const TTBitmapTable* strike = f->ebdt->FindStrike(9, 1);
    // Without a strike there are no pixels to compare, and the write step is skipped too.
    if (c.records < 0) {
      EXPECT_EQ(strike, nullptr);
      continue;
    }
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->ChildCount(), c.records);
    // The rows FF and 81 give eight set pixels, then a row with only its ends set. Kept records
    // must be exact, not merely present.
    for (int32_t i = 0; i < strike->ChildCount(); ++i)
      EXPECT_EQ(PixelsOf(*strike->Glyph(i)),
                (Pixels{2, 8, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}}));
    // Whatever was kept writes again.
    const Written w = WriteBitmaps(*f);
    // Errors from reading do not carry over: the cases that reported one above are expected to be
    // at none after a write.
    EXPECT_EQ(f->ebdt->error, kTtErrorNone);
    EXPECT_EQ(f->eblc->error, kTtErrorNone);
  }
}

// An EBLC of `sizes` sizes (ppem 8, 9 ...) that all use one array of
// `entries` entries, each pointing at the same subtable body.
Bytes SharedEblc(int sizes, int entries, uint8_t depth, uint16_t first, uint16_t last,
                 const Bytes& body) {
  Bytes b;
  Put32(b, 0x00020000);
  Put32(b, uint32_t(sizes));
  // All size records come before the single shared array, and each of them stores this same
  // offset.
  const uint32_t array_start = 8 + 48 * uint32_t(sizes);
  for (int i = 0; i < sizes; ++i) {
    Put32(b, array_start);
    Put32(b, 8 * uint32_t(entries) + uint32_t(body.size()));
    Put32(b, uint32_t(entries));
    Put32(b, 0);
    // Line metrics for both directions, 12 bytes each, are left at zero.
    b.insert(b.end(), 24, 0);
    Put16(b, first);
    Put16(b, last);
    b.insert(b.end(), {uint8_t(8 + i), uint8_t(8 + i), depth, 1});
  }
  for (int j = 0; j < entries; ++j) {
    Put16(b, first);
    Put16(b, last);
    // The offset counts from the start of the array, so this one value leads each entry to the
    // body right behind the last entry.
    Put32(b, 8 * uint32_t(entries));
  }
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Overlapping references let a tiny file describe an enormous result. The expected limits are
// upper bounds, so the reader may stop earlier than they allow.
TEST(TtBitmapsRead, SharedIndexDataCannotMultiplyWhatIsRead) {
  // Each case points many sizes or entries at the same bytes; a sound table
  // never does, and reading stops at bounds proportional to the tables. (The
  // first case's entries also repeat glyph 1 within each size.)
  SubtableBytes wide_format1{0, 2000, SubtableHeader(1, 1, 4)};
  // Glyphs 0 to 2000 are 2001 glyphs and need 2002 offsets. All of them are zero, so each glyph is
  // empty and no record may result.
  wide_format1.body.resize(8 + 4 * 2002, 0);
  // Format 2 stores one size and one set of metrics for the whole range, so a few bytes stand for
  // 65536 glyphs.
  SubtableBytes wide_format2{0, 65535, SubtableHeader(2, 5, 4)};
  Put32(wide_format2.body, 1);  // imageSize
  wide_format2.body.insert(wide_format2.body.end(), {1, 8, 0, 1, 9, 0, 0, 0});
  // One 8-bit 255 x 255 image, 65 KB in the file and in memory.
  const Bytes big_glyph = SmallGlyph(255, 255, 0, 0, 255, Bytes(255 * 255, 0x5A));
  struct Case {
    const char* name;
    Bytes eblc;
    Bytes ebdt;
    int eblc_error;
    int ebdt_error;
    int max_sizes;
    int max_subtables;  // over all sizes
    int max_records;    // over all strikes
  };
  // Read in full, the first case would give 20 * 100 = 2000 subtables, the third 40 copies of a
  // 65025-byte image, about 2.6 MB, and the last 10 * 65536 = 655360 records drawn from 20 bytes
  // of EBDT. In the last two the index itself is acceptable, so only EBDT reports an error.
  const Case cases[] = {
      {"sizes sharing one array of entries", SharedEblc(20, 100, 1, 1, 1, Format3(1, {7}).body),
       Ebdt({SmallGlyph(1, 8, 0, 1, 9, {1, 2})}), 4, 4, 2, 200, 2},
      {"entries sharing one large subtable", SharedEblc(1, 100, 1, 0, 2000, wide_format1.body),
       Ebdt({}), 4, 0, 1, 10, 0},
      {"sizes sharing one large image",
       SharedEblc(40, 1, 8, 1, 1, Format3(1, {uint16_t(big_glyph.size())}).body), Ebdt({big_glyph}),
       0, 4, 40, 40, 32},
      {"glyph ranges sharing a few bytes", SharedEblc(10, 1, 1, 0, 65535, wide_format2.body),
       Ebdt({Bytes(16, 0xC3)}), 0, 4, 10, 10, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = MakeFont(4, c.eblc, c.ebdt);
    EXPECT_EQ(f->eblc->error, c.eblc_error);
    EXPECT_EQ(f->ebdt->error, c.ebdt_error);
    EXPECT_LE(f->eblc->ChildCount(), c.max_sizes);
    int subtables = 0, records = 0;
    for (int32_t i = 0; i < f->eblc->ChildCount(); ++i)
      subtables += f->eblc->Size(i)->ChildCount();
    for (int32_t i = 0; i < f->ebdt->ChildCount(); ++i)
      records += f->ebdt->Strike(i)->ChildCount();
    EXPECT_LE(subtables, c.max_subtables);
    // The lower bound keeps a reader that rejects the whole table from passing.
    EXPECT_GT(subtables, 0);
    EXPECT_LE(records, c.max_records);
  }
}

// An image format the reader does not unpack is not an error: the glyph stays in the strike, so
// its presence is not lost, but it carries no pixels.
TEST(TtBitmapsRead, UnknownImageFormatKeepsARecordWithoutImage) {
  const Bytes glyph = SmallGlyph(2, 8, 0, 2, 9, {0xFF, 0x81});
  auto f =
      MakeFont(4, OneSizeEblc(9, 1, {Format3(3, {uint16_t(glyph.size())}, 17)}), Ebdt({glyph}));
  ASSERT_EQ(f->ebdt->error, kTtErrorNone);
  const TTBitglyphTable* r = f->ebdt->FindStrike(9, 1)->FindGlyph(3);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->HasImage());
}

// EBSC is kept byte for byte, apart from the number of sizes, which follows what could be read.
TEST(TtBitmapsScale, ReadsAndWritesItsSizesAsTheyStand) {
  Bytes ebsc;
  Put32(ebsc, 0x00020000);
  Put32(ebsc, 2);
  // Each size takes 28 bytes: 24 of line metrics and 4 ppem values. The metric bytes run 0 to 23
  // in the first size and 40 to 63 in the second, so a shifted or swapped byte is noticed.
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 24; ++k)
      ebsc.push_back(uint8_t(i * 40 + k));
    ebsc.insert(ebsc.end(), {uint8_t(10 + i), uint8_t(11 + i), 12, 13});
  }
  struct Case {
    const char* name;
    Bytes input;
    int error;
    int sizes;
  };
  Bytes lying = ebsc;
  Set32(lying, 4, 0x20000000);
  // Cutting one byte leaves 27 of the second size's 28, so only the first is kept.
  const Case cases[] = {
      {"two sizes", ebsc, 0, 2},
      {"numSizes past the table", lying, 4, 2},
      {"second size cut", Bytes(ebsc.begin(), ebsc.end() - 1), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTF font;
    auto ram = RamOf(c.input);
    font.read_stream = ram.get();
    auto* table = AddTable<ebscTABLE>(font, kTableEBSC, uint32_t(c.input.size()), 0);
    font.LoadTable(kTableEBSC);
    EXPECT_EQ(table->error, c.error);
    ASSERT_EQ(table->ChildCount(), c.sizes);
    TTF_FILE_RAM out(64);
    table->WriteTo(&out);
    // Expects the whole sizes that were read, with the count corrected to match. For the false
    // count, the written table therefore says 2 again.
    Bytes expected(ebsc.begin(), ebsc.begin() + 8 + 28 * c.sizes);
    Set32(expected, 4, uint32_t(c.sizes));
    EXPECT_EQ(BytesOf(out), expected);
  }
}

// ---- a font with strikes in many formats, compiled by ttx ----

constexpr int kFixtureGlyphs = 10;

struct Metrics {
  int height;
  int width;
  int bearing_x;
  int bearing_y;
  int advance;
};

struct FixtureSubtable {
  int index_format;
  int image_format;
  // Must ascend, because front() and back() become the subtable's glyph range. The lists with
  // holes, {5, 8} and {5, 7}, are used with index formats 5 and 4, which name their glyphs one by
  // one.
  std::vector<int> glyphs;
};

struct FixtureStrike {
  // Must differ between strikes: SeenStrikes is keyed by ppem and glyph, so two depths at one size
  // would overwrite each other.
  int ppem;
  int depth;
  int ascender;
  int descender;
  std::vector<FixtureSubtable> subtables;
};

// Image formats 1, 2, 5, 6 and 7 under index formats 1 to 5, in bit depths
// 1, 2 and 8, with gaps between the runs of glyphs. The subtables' glyph
// ranges follow each other without overlapping, as readers expect.
const std::vector<FixtureStrike>& FixtureStrikes() {
  static const std::vector<FixtureStrike> strikes = {
      {8, 1, 7, -2, {{1, 1, {1, 2, 3}}, {3, 2, {5, 6}}}},
      {12, 1, 10, -3, {{2, 5, {1, 2, 3}}, {5, 5, {5, 8}}}},
      {16, 2, 13, -4, {{3, 1, {1, 2}}, {1, 2, {4}}}},
      {20, 1, 16, -4, {{1, 6, {2, 3}}, {4, 1, {5, 7}}, {3, 7, {9}}}},
      {24, 8, 19, -5, {{3, 1, {1, 2}}}},
  };
  return strikes;
}

Metrics GlyphMetrics(int ppem, int glyph) {
  // Heights fall in 3 to 7 and widths in 4 to 12, so rows end at varied points within a byte.
  // Glyph 3 at 8 pixels gets height 3 + 11 % 5 = 4 and width 4 + 17 % 9 = 12.
  const int height = 3 + (glyph + ppem) % 5;
  const int width = 4 + (glyph * 3 + ppem) % 9;
  // Glyph 3 at 8 pixels advances by 200 pixels.
  const int advance = ppem == 8 && glyph == 3 ? 200 : width + 1;
  return {height, width, glyph % 3 - 1, height - glyph % 2, advance};
}

// Index formats 2 and 5 give every glyph of the subtable the first one's
// metrics.
Metrics FixtureMetrics(const FixtureStrike& strike, const FixtureSubtable& subtable, int glyph) {
  const bool shared = subtable.index_format == 2 || subtable.index_format == 5;
  // Only the metrics are shared. The pixels are still drawn from each glyph's own number, so
  // mixing up two glyphs of such a subtable is detected.
  return GlyphMetrics(strike.ppem, shared ? subtable.glyphs.front() : glyph);
}

std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string GlyphName(int glyph) {
  return glyph == 0 ? ".notdef" : "g" + std::to_string(glyph);
}

std::string Value(const char* name, int value) {
  return std::string("<") + name + " value=\"" + std::to_string(value) + "\"/>\n";
}

std::string LineMetrics(const char* direction, int ascender, int descender) {
  std::string x = std::string("<sbitLineMetrics direction=\"") + direction + "\">\n";
  x += Value("ascender", ascender) + Value("descender", descender);
  for (const char* name :
       {"widthMax", "caretSlopeNumerator", "caretSlopeDenominator", "caretOffset", "minOriginSB",
        "minAdvanceSB", "maxBeforeBL", "minAfterBL", "pad1", "pad2"}) {
    x += Value(name, 0);
  }
  return x + "</sbitLineMetrics>\n";
}

// The vertical metrics are zero; the comparisons in this test look only at the horizontal ones.
std::string BigMetricsXml(const Metrics& m) {
  return "<BigGlyphMetrics>\n" + Value("height", m.height) + Value("width", m.width) +
         Value("horiBearingX", m.bearing_x) + Value("horiBearingY", m.bearing_y) +
         Value("horiAdvance", m.advance) + Value("vertBearingX", 0) + Value("vertBearingY", 0) +
         Value("vertAdvance", 0) + "</BigGlyphMetrics>\n";
}

// Writes the whole font as ttx XML. The tables around the bitmaps carry just enough to make a
// complete font, and EBDT and EBLC are generated from FixtureStrikes, the same source
// ExpectedImages uses. Strike i in EBDT and strike i in EBLC belong together, so both loops must
// keep the same order.
std::string FixtureTtx() {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ttFont sfntVersion=\"\\x00\\x01\\x00\\x00\">\n";
  x += "<GlyphOrder>\n";
  for (int g = 0; g < kFixtureGlyphs; ++g)
    x += "<GlyphID id=\"" + std::to_string(g) + "\" name=\"" + GlyphName(g) + "\"/>\n";
  x += "</GlyphOrder>\n";
  x += R"(<head>
<tableVersion value="1.0"/><fontRevision value="1.0"/><checkSumAdjustment value="0x0"/>
<magicNumber value="0x5f0f3cf5"/><flags value="00000000 00001011"/><unitsPerEm value="1000"/>
<created value="Thu Jan  1 00:00:00 2026"/><modified value="Thu Jan  1 00:00:00 2026"/>
<xMin value="0"/><yMin value="0"/><xMax value="0"/><yMax value="0"/>
<macStyle value="00000000 00000000"/><lowestRecPPEM value="8"/><fontDirectionHint value="2"/>
<indexToLocFormat value="0"/><glyphDataFormat value="0"/>
</head>
<hhea>
<tableVersion value="0x00010000"/><ascent value="800"/><descent value="-200"/><lineGap value="0"/>
<advanceWidthMax value="500"/><minLeftSideBearing value="0"/><minRightSideBearing value="0"/>
<xMaxExtent value="0"/><caretSlopeRise value="1"/><caretSlopeRun value="0"/><caretOffset value="0"/>
<reserved0 value="0"/><reserved1 value="0"/><reserved2 value="0"/><reserved3 value="0"/>
<metricDataFormat value="0"/><numberOfHMetrics value="10"/>
</hhea>
<maxp>
<tableVersion value="0x10000"/><numGlyphs value="10"/><maxPoints value="0"/><maxContours value="0"/>
<maxCompositePoints value="0"/><maxCompositeContours value="0"/><maxZones value="1"/>
<maxTwilightPoints value="0"/><maxStorage value="0"/><maxFunctionDefs value="0"/>
<maxInstructionDefs value="0"/><maxStackElements value="0"/><maxSizeOfInstructions value="0"/>
<maxComponentElements value="0"/><maxComponentDepth value="0"/>
</maxp>
<post>
<formatType value="3.0"/><italicAngle value="0.0"/><underlinePosition value="-100"/>
<underlineThickness value="50"/><isFixedPitch value="0"/><minMemType42 value="0"/>
<maxMemType42 value="0"/><minMemType1 value="0"/><maxMemType1 value="0"/>
</post>
<OS_2>
<version value="4"/><xAvgCharWidth value="500"/><usWeightClass value="400"/>
<usWidthClass value="5"/><fsType value="00000000 00000000"/><ySubscriptXSize value="650"/>
<ySubscriptYSize value="600"/><ySubscriptXOffset value="0"/><ySubscriptYOffset value="75"/>
<ySuperscriptXSize value="650"/><ySuperscriptYSize value="600"/><ySuperscriptXOffset value="0"/>
<ySuperscriptYOffset value="350"/><yStrikeoutSize value="50"/><yStrikeoutPosition value="300"/>
<sFamilyClass value="0"/>
<panose><bFamilyType value="0"/><bSerifStyle value="0"/><bWeight value="0"/>
<bProportion value="0"/><bContrast value="0"/><bStrokeVariation value="0"/><bArmStyle value="0"/>
<bLetterForm value="0"/><bMidline value="0"/><bXHeight value="0"/></panose>
<ulUnicodeRange1 value="00000000 00000000 00000000 00000001"/>
<ulUnicodeRange2 value="00000000 00000000 00000000 00000000"/>
<ulUnicodeRange3 value="00000000 00000000 00000000 00000000"/>
<ulUnicodeRange4 value="00000000 00000000 00000000 00000000"/>
<achVendID value="NONE"/><fsSelection value="00000000 01000000"/>
<usFirstCharIndex value="97"/><usLastCharIndex value="105"/><sTypoAscender value="800"/>
<sTypoDescender value="-200"/><sTypoLineGap value="0"/><usWinAscent value="800"/>
<usWinDescent value="200"/><ulCodePageRange1 value="00000000 00000000 00000000 00000001"/>
<ulCodePageRange2 value="00000000 00000000 00000000 00000000"/><sxHeight value="500"/>
<sCapHeight value="700"/><usDefaultChar value="0"/><usBreakChar value="32"/>
<usMaxContext value="0"/>
</OS_2>
<name>
<namerecord nameID="1" platformID="3" platEncID="1" langID="0x409">Strikes</namerecord>
<namerecord nameID="2" platformID="3" platEncID="1" langID="0x409">Regular</namerecord>
</name>
<loca/>
)";
  x += "<hmtx>\n";
  for (int g = 0; g < kFixtureGlyphs; ++g)
    x += "<mtx name=\"" + GlyphName(g) + "\" width=\"500\" lsb=\"0\"/>\n";
  x += "</hmtx>\n<cmap>\n<tableVersion version=\"0\"/>\n";
  x += "<cmap_format_4 platformID=\"3\" platEncID=\"1\" language=\"0\">\n";
  // Glyphs 1 to 9 map to codes 97 to 105, which must agree with the first and last character index
  // given in OS_2 above.
  for (int g = 1; g < kFixtureGlyphs; ++g)
    x += "<map code=\"" + std::to_string(0x60 + g) + "\" name=\"" + GlyphName(g) + "\"/>\n";
  x += "</cmap_format_4>\n</cmap>\n<glyf>\n";
  // The outlines are empty, so any pixels FreeType reports come from the strikes.
  for (int g = 0; g < kFixtureGlyphs; ++g)
    x += "<TTGlyph name=\"" + GlyphName(g) + "\"/>\n";
  x += "</glyf>\n";

  const auto& strikes = FixtureStrikes();
  x += "<EBDT>\n<header version=\"2.0\"/>\n";
  for (size_t i = 0; i < strikes.size(); ++i) {
    const FixtureStrike& strike = strikes[i];
    x += "<strikedata index=\"" + std::to_string(i) + "\">\n";
    for (const FixtureSubtable& sub : strike.subtables) {
      for (int g : sub.glyphs) {
        const Metrics m = FixtureMetrics(strike, sub, g);
        const Pixels p = Picture(g, m.height, m.width, strike.depth);
        const std::string element = "ebdt_bitmap_format_" + std::to_string(sub.image_format);
        x += "<" + element + " name=\"" + GlyphName(g) + "\">\n";
        // Formats 1 and 2 carry small metrics and formats 6 and 7 big ones. Format 5 carries none,
        // because its metrics stand in the index subtable.
        if (sub.image_format == 1 || sub.image_format == 2) {
          x += "<SmallGlyphMetrics>\n" + Value("height", m.height) + Value("width", m.width) +
               Value("BearingX", m.bearing_x) + Value("BearingY", m.bearing_y) +
               Value("Advance", m.advance) + "</SmallGlyphMetrics>\n";
        } else if (sub.image_format != 5) {
          x += BigMetricsXml(m);
        }
        // Formats 1 and 6 pad each row to a byte, while 2, 5 and 7 run the bits together.
        const bool bit_aligned = sub.image_format != 1 && sub.image_format != 6;
        x += "<rawimagedata>" + Hex(PackPixels(p, bit_aligned)) + "</rawimagedata>\n";
        x += "</" + element + ">\n";
      }
    }
    x += "</strikedata>\n";
  }
  x += "</EBDT>\n<EBLC>\n<header version=\"2.0\"/>\n";
  for (size_t i = 0; i < strikes.size(); ++i) {
    const FixtureStrike& strike = strikes[i];
    // Starts from an inverted range, so the first glyph seen sets both ends.
    int first = kFixtureGlyphs, last = 0;
    for (const FixtureSubtable& sub : strike.subtables) {
      for (int g : sub.glyphs) {
        first = std::min(first, g);
        last = std::max(last, g);
      }
    }
    x += "<strike index=\"" + std::to_string(i) + "\">\n<bitmapSizeTable>\n";
    x += LineMetrics("hori", strike.ascender, strike.descender) + LineMetrics("vert", 0, 0);
    x += Value("colorRef", 0) + Value("startGlyphIndex", first) + Value("endGlyphIndex", last) +
         Value("ppemX", strike.ppem) + Value("ppemY", strike.ppem) +
         Value("bitDepth", strike.depth) + Value("flags", 1) + "</bitmapSizeTable>\n";
    for (const FixtureSubtable& sub : strike.subtables) {
      const std::string element = "eblc_index_sub_table_" + std::to_string(sub.index_format);
      x += "<" + element + " imageFormat=\"" + std::to_string(sub.image_format) +
           "\" firstGlyphIndex=\"" + std::to_string(sub.glyphs.front()) + "\" lastGlyphIndex=\"" +
           std::to_string(sub.glyphs.back()) + "\">\n";
      if (sub.index_format == 2 || sub.index_format == 5) {
        const Metrics m = FixtureMetrics(strike, sub, sub.glyphs.front());
        // Only the length matters here, and it depends on the dimensions alone, so the picture of
        // any glyph will do. Packing is bit-aligned because the fixture pairs index formats 2 and
        // 5 with image format 5.
        const size_t image_size =
            PackPixels(Picture(0, m.height, m.width, strike.depth), true).size();
        x += Value("imageSize", int(image_size)) + BigMetricsXml(m);
      }
      for (int g : sub.glyphs)
        x += "<glyphLoc id=\"" + std::to_string(g) + "\" name=\"" + GlyphName(g) + "\"/>\n";
      x += "</" + element + ">\n";
    }
    x += "</strike>\n";
  }
  x += "</EBLC>\n</ttFont>\n";
  return x;
}

// One glyph image as a reader sees it: pixels, bearings and advance.
struct SeenGlyph {
  Pixels pixels;
  int left;
  // Distance from the baseline up to the top row, the bearingY of the file.
  int top;
  int advance;
  bool operator==(const SeenGlyph&) const = default;
};

// Lets GoogleTest print a readable glyph when two image maps differ, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SeenGlyph& g) {
  out << g.pixels.width << "x" << g.pixels.height << " depth " << g.pixels.depth << " left "
      << g.left << " top " << g.top << " advance " << g.advance << " pixels";
  for (int v : g.pixels.values)
    out << ' ' << v;
  return out;
}

// (ppem, glyph) -> image.
using SeenStrikes = std::map<std::pair<int, int>, SeenGlyph>;

SeenStrikes ExpectedImages() {
  SeenStrikes seen;
  for (const FixtureStrike& strike : FixtureStrikes()) {
    for (const FixtureSubtable& sub : strike.subtables) {
      for (int g : sub.glyphs) {
        const Metrics m = FixtureMetrics(strike, sub, g);
        seen[{strike.ppem, g}] = {Picture(g, m.height, m.width, strike.depth), m.bearing_x,
                                  m.bearing_y, m.advance};
      }
    }
  }
  return seen;
}

SeenStrikes OurImages(const ebdtTABLE& ebdt) {
  SeenStrikes seen;
  for (int32_t i = 0; i < ebdt.ChildCount(); ++i) {
    const TTBitmapTable& strike = *ebdt.Strike(i);
    for (int32_t k = 0; k < strike.ChildCount(); ++k) {
      const TTBitglyphTable& r = *strike.Glyph(k);
      // The model stores the bottom edge, so height is added to get the top edge the other two
      // sources report.
      seen[{strike.pixel_size, r.glyph_index}] = {PixelsOf(r), r.bearing_x, r.bottom + r.height,
                                                  r.advance};
    }
  }
  return seen;
}

// Every glyph FreeType draws from a strike, at each strike size.
SeenStrikes FreeTypeImages(const Bytes& font_bytes) {
  SeenStrikes seen;
  FT_Library library = nullptr;
  // A failure here or below leaves glyphs out of the map instead of reporting an error. The
  // comparison with the expected images then fails.
  if (FT_Init_FreeType(&library) != 0) return seen;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font_bytes.data(), FT_Long(font_bytes.size()), 0, &face) == 0) {
    for (const FixtureStrike& strike : FixtureStrikes()) {
      if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(strike.ppem)) != 0) continue;
      for (int g = 0; g < kFixtureGlyphs; ++g) {
        if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_DEFAULT) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        // A glyph without an image in this strike falls back to its empty outline and arrives in
        // another format, so it is left out of the map.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP) continue;
        const FT_Bitmap& b = slot->bitmap;
        // Stands for FreeType's 8-bit gray mode unless one of the packed modes below applies.
        int bits = 8;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) bits = 1;
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY2) bits = 2;
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY4) bits = 4;
        Pixels p{int(b.rows), int(b.width), bits, {}};
        for (unsigned y = 0; y < b.rows; ++y) {
          for (unsigned x = 0; x < b.width; ++x) {
            const size_t bit = size_t(x) * bits;
            // Rows are pitch bytes apart, which may exceed what the width needs, so the offset
            // cannot be computed from the width.
            const uint8_t byte = b.buffer[size_t(y) * b.pitch + bit / 8];
            p.values.push_back((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
          }
        }
        // FreeType gives the advance in 1/64 pixel, so 200 pixels arrive as 12800 and the shift
        // brings them back.
        seen[{strike.ppem, g}] = {p, slot->bitmap_left, slot->bitmap_top,
                                  int(slot->advance.x >> 6)};
      }
    }
    // The face has to go before the library it was created from.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return seen;
}

// A raw glyf table that still gives the bitmap tables their glyph count:
// stands in where glyf has no class that reads its glyphs.
class GlyfWithCount : public glyfTABLE {
 public:
  using glyfTABLE::glyfTABLE;
  // Goes past glyfTABLE's own reading and writing to the plain table behaviour, so the glyph data
  // passes through as raw bytes.
  void Read() override { TTF_TABLE::Read(); }
  void Write() override { TTF_TABLE::Write(); }
};

// Must run after the font is read and before it is written, because the bitmap tables check glyph
// indices against this count. It changes nothing if the table already knows the right number.
void MakeGlyphCountKnown(TTF& font, int32_t count) {
  auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  if (glyf && glyf->GlyphCount() == count) return;
  TTF_TABLE* raw = font.GetTable(kTableGlyf);
  // ASSERT only leaves this helper, so the calling test would go on after a failure here.
  ASSERT_NE(raw, nullptr);
  auto* stand_in = new GlyfWithCount(&font, raw->length, raw->checksum, raw->offset);
  // The raw bytes are copied before RemoveTable below takes the old table out of the font.
  stand_in->raw = raw->raw;
  stand_in->SetGlyphCount(count);
  stand_in->loaded = 1;
  font.RemoveTable(kTableGlyf);
  // The index entry is set again after the removal, so that lookups by kTableGlyf reach the
  // replacement.
  font.tableIndex[kTableGlyf] = font.AddChild(stand_in);
}

class TtBitmapsFixture : public fixtures::ScratchFolderTest {};

TEST_F(TtBitmapsFixture, StrikesSurviveOurReadAndWriteForUsAndFreeType) {
  if (!HaveTool("ttx")) GTEST_SKIP() << "ttx (fonttools) is not installed";
  const std::string source = (dir_ / "strikes.ttx").string();
  const std::string compiled = (dir_ / "strikes.ttf").string();
  ASSERT_TRUE(WriteFileBytes(source, FixtureTtx()));
  // Error output is merged into the captured text, so a failed compile shows its reason in the
  // assertion message.
  const ToolRun run = RunTool("ttx -q -o '" + compiled + "' '" + source + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string text = ReadFileBytes(compiled);
  const Bytes original(text.begin(), text.end());

  const SeenStrikes expected = ExpectedImages();
  // Checks the fixture itself first: if FreeType does not see the expected images in the compiled
  // font, later differences would say nothing about the code under test.
  ASSERT_EQ(FreeTypeImages(original), expected);

  auto in = RamOf(original);
  TTF font;
  font.ReadFrom(in.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* ebdt = dynamic_cast<ebdtTABLE*>(font.GetTable(kTableEBDT));
  auto* eblc = dynamic_cast<eblcTABLE*>(font.GetTable(kTableEBLC));
  ASSERT_NE(ebdt, nullptr);
  ASSERT_NE(eblc, nullptr);
  // Compared before anything is written, which separates faults in reading from faults in writing.
  EXPECT_EQ(OurImages(*ebdt), expected);

  MakeGlyphCountKnown(font, kFixtureGlyphs);
  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  const Bytes written = BytesOf(out);

  // The rebuilt index: formats 3 and 1 over image format 1, line metrics
  // zero apart from ascender and descender.
  ASSERT_EQ(eblc->ChildCount(), int32_t(FixtureStrikes().size()));
  // The same eblc object that was read from the font now describes the rebuilt index, so the
  // variety of formats in the fixture must be gone from it.
  for (int32_t i = 0; i < eblc->ChildCount(); ++i) {
    const TTbitmapSizeTable& size = *eblc->Size(i);
    EXPECT_EQ(size.hori[0], uint8_t(FixtureStrikes()[i].ascender));
    EXPECT_EQ(size.hori[1], uint8_t(FixtureStrikes()[i].descender));
    for (int k = 2; k < 12; ++k)
      EXPECT_EQ(size.hori[k], 0);
    for (uint8_t v : size.vert)
      EXPECT_EQ(v, 0);
    for (int32_t k = 0; k < size.ChildCount(); ++k) {
      EXPECT_TRUE(size.Subtable(k)->indexFormat == 3 || size.Subtable(k)->indexFormat == 1);
      EXPECT_EQ(size.Subtable(k)->imageFormat, 1);
    }
  }

  // An independent reader must still find the same pixels, bearings and advances, although the
  // formats that store them have changed.
  EXPECT_EQ(FreeTypeImages(written), expected);
  auto again = RamOf(written);
  TTF reread;
  reread.ReadFrom(again.get());
  ASSERT_EQ(reread.error, kTtErrorNone);
  auto* ebdt_again = dynamic_cast<ebdtTABLE*>(reread.GetTable(kTableEBDT));
  ASSERT_NE(ebdt_again, nullptr);
  EXPECT_EQ(OurImages(*ebdt_again), expected);
  // Line metrics are not part of SeenGlyph, so their survival is checked separately.
  for (int32_t i = 0; i < ebdt_again->ChildCount(); ++i) {
    EXPECT_EQ(ebdt_again->Strike(i)->ascender, FixtureStrikes()[i].ascender);
    EXPECT_EQ(ebdt_again->Strike(i)->descender, FixtureStrikes()[i].descender);
  }

  // An optional further check: the tool must accept the written font, and where it is not
  // installed the test passes without it.
  if (HaveTool("ots-sanitize")) {
    const std::string path = (dir_ / "written.ttf").string();
    ASSERT_TRUE(WriteFileBytes(path, std::string(written.begin(), written.end())));
    const ToolRun ots = RunTool("ots-sanitize '" + path + "' '" + path + ".out' 2>&1");
    EXPECT_EQ(ots.status, 0) << ots.output;
  }
}

}  // namespace
