/*
 * Checks how font header and metrics tables (post, loca, hhea, hmtx, vhea, vmtx, head, maxp) are
 * computed from glyph records, written as big-endian bytes and read back. The tests build a font
 * in memory, give its glyf table records through SetGlyphs, set a few fields, then either call
 * Update or write a single table to a memory stream. Reading goes the other way: hand-made or
 * just-written bytes go through ReadTable into a second font, whose glyph records and error code
 * are compared. The glyph records are the shared state, so they must exist before a table that
 * fills them or is computed from them is used. The last group of tests writes whole files, reads
 * them back and also compares one with FreeType's view of it.
 */
#include "formats/tt_header_tables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_glyf.h"
#include "formats/tt_model.h"
#include "formats/tt_os2.h"
#include "support/sfnt_bytes.h"

namespace {

using sfnttest::Contents;
using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::Put16;
using sfnttest::Put32;
using sfnttest::RamOf;

using Bytes = std::vector<uint8_t>;

// The font's glyf table with n default glyph records (created when the font
// has none).
glyfTABLE* SetGlyphs(TTF& font, int32_t n) {
  // The cast gives null both when the font has no glyf and when its glyf is an object of some
  // other class. In either case the old entry is removed first, so that the new table does not
  // stand beside it under the same index.
  auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  if (!glyf) {
    font.RemoveTable(kTableGlyf);
    glyf = new glyfTABLE(&font, 0, 0, 0);
    font.tableIndex[kTableGlyf] = font.AddChild(glyf);
  }
  // The count is set for a found table as well as a new one, so callers can rely on having exactly
  // n records to index.
  glyf->SetGlyphCount(n);
  return glyf;
}

// Null when the font lacks the table or holds it as another class. Callers that dereference the
// result at once rely on tables a new font already has; vhea and vmtx need AddVertical first.
template <class T>
T* TableOf(const TTF& font, int index) {
  return dynamic_cast<T*>(font.GetTable(index));
}

// Writes this one table outside any file, so offsets in the result count from the table's own
// start. The 64 is only a starting size, since tests send tens of thousands of bytes through here.
Bytes WriteTable(TTF_TABLE& table) {
  TTF_FILE_RAM out(64);
  table.WriteTo(&out);
  return Contents(out);
}

// Reads the table from bytes as if a directory had listed them at offset 0.
// The stream is returned so that it outlives the table's use of it.
std::unique_ptr<TTF_FILE_RAM> ReadTable(TTF_TABLE& table, const Bytes& bytes) {
  // One byte more than the data keeps the requested size above zero when bytes is empty.
  auto ram = std::make_unique<TTF_FILE_RAM>(int32_t(bytes.size() + 1));
  if (!bytes.empty()) ram->Write(bytes.data(), int32_t(bytes.size()));
  // Writing leaves the position at the end of the data, so the stream goes back to 0, where
  // source_offset says the table starts.
  ram->Seek(0, kTtfSeekSet);
  table.source_offset = 0;
  // The length decides where a table counts as cut short, so a damaged table is made simply by
  // passing fewer bytes.
  table.source_length = uint32_t(bytes.size());
  table.length = table.source_length;
  table.loaded = 0;
  table.ReadFrom(ram.get());
  return ram;
}

// One glyph's worth of metrics input, in the order the case tables list it: kind, box, advance,
// bearing. Kind 0 stands for a glyph without an outline; the cases use 1 and 2 for glyphs that
// have one.
struct Box {
  int32_t kind;
  int16_t x_min, y_min, x_max, y_max;
  uint16_t advance;
  int16_t bearing;
};

// Sets the box directly and adds no points. This is enough for Update, which these cases expect to
// work from the stored box, but a full write of the font goes by the points instead.
void SetGlyph(TTGLYPH& glyph, const Box& b) {
  glyph.kind = b.kind;
  glyph.xMin = b.x_min, glyph.yMin = b.y_min, glyph.xMax = b.x_max, glyph.yMax = b.y_max;
  glyph.advance_width = b.advance;
  glyph.left_side_bearing = b.bearing;
}

// ---- post ----

constexpr uint32_t kPost2 = 0x00020000;
constexpr uint32_t kPost3 = 0x00030000;

// A post table decoded from raw bytes. Only version 2.0 fills the two lists; for another version
// they stay empty and just version and size carry information.
struct WrittenPost {
  uint32_t version = 0;
  std::vector<uint32_t> indexes;
  std::vector<std::string> strings;
  size_t size = 0;
};

// Decodes the bytes without postTABLE's own reader, so an error made alike in writing and reading
// still shows. It does no bounds checks and expects a complete table.
WrittenPost ParsePost(const Bytes& b) {
  WrittenPost post;
  post.size = b.size();
  post.version = Get32(b, 0);
  if (post.version != kPost2) return post;
  // Version 2.0 has a 32-byte header, the glyph count at 32, one 16-bit index per glyph from 34,
  // then the strings. With 3 glyphs the strings start at 34 + 6 = 40.
  uint32_t n = Get16(b, 32);
  for (uint32_t i = 0; i < n; ++i)
    post.indexes.push_back(Get16(b, 34 + 2 * i));
  // Each string is a length byte followed by its text, so the step is 1 + length: "uni0431" takes
  // 8 bytes. Nothing stores the number of strings; the table's end stops the loop.
  for (size_t at = 34 + 2 * n; at < b.size(); at += 1 + b[at])
    post.strings.emplace_back(b.begin() + at + 1, b.begin() + at + 1 + b[at]);
  return post;
}

// Glyph names: nullptr leaves the glyph without a name record.
void NameGlyphs(glyfTABLE* glyf, const std::vector<const char*>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    TTGLYPH* glyph = glyf->Glyph(int32_t(i));
    if (names[i]) {
      glyph->SetName(names[i]);
    } else {
      // Having no name record differs from having an empty name, and the cases cover both.
      glyph->name.reset();
    }
  }
}

// An index below 258 picks a standard name; 258 and up picks the table's own strings in order of
// first use here. So {"a", no name, "uni0431"} gives 68, 0 and 258, with one stored string. An
// unnamed glyph takes 0, the index of .notdef. Version 3.0 is chosen only when the glyphs have
// nothing beyond missing, empty or .null names.
TEST(TtPostWrite, VersionIndexesAndStrings) {
  struct Case {
    const char* meaning;
    std::vector<const char*> names;
    uint32_t version;
    std::vector<uint32_t> indexes;
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {"no names at all", {nullptr, nullptr}, kPost3, {}, {}},
      {"only .null", {".null", nullptr, ".null"}, kPost3, {}, {}},
      {"empty texts", {"", ".null"}, kPost3, {}, {}},
      // An unnamed glyph has no name record; "null" is a name like any other.
      {"a glyph named null", {nullptr, "null", ".null"}, kPost2, {0, 258, 1}, {"null"}},
      // Version 3.0 holds no names: standard names must stay as indexes.
      {"all standard names", {".notdef", "space", "A"}, kPost2, {0, 3, 36}, {}},
      {"one custom name", {"space", "CR", ".null"}, kPost2, {3, 258, 1}, {"CR"}},
      {"case differs from a standard name", {"Space"}, kPost2, {258}, {"Space"}},
      {"unnamed glyph beside named ones",
       {"a", nullptr, "uni0431"},
       kPost2,
       {68, 0, 258},
       {"uni0431"}},
      {"long names on the heap",
       {"a_very_long_glyph_name", "b"},
       kPost2,
       {258, 69},
       {"a_very_long_glyph_name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // A fresh font per case, so that no names or strings carry over from the case before.
    TTF font;
    NameGlyphs(SetGlyphs(font, int32_t(c.names.size())), c.names);
    auto* post = TableOf<postTABLE>(font, kTablePost);
    ASSERT_NE(post, nullptr);
    WrittenPost written = ParsePost(WriteTable(*post));
    EXPECT_EQ(post->error, kTtErrorNone);
    EXPECT_EQ(written.version, c.version);
    EXPECT_EQ(written.indexes, c.indexes);
    EXPECT_EQ(written.strings, c.strings);
    // Version 3.0 is the bare header, with neither a count nor indexes after it.
    if (c.version == kPost3) EXPECT_EQ(written.size, 32u);
  }
}

// What comes out of one write and read of a list of names: the names as the second font sees them,
// together with the writer's own counters for what it could not store in full.
struct NamesBack {
  std::vector<std::string> names;  // as read back
  // The writer's post.
  int32_t dropped = 0;
  // Names shortened to fit, counted apart from those that lost their place altogether.
  int32_t cut = 0;
  size_t string_bytes = 0;
  std::vector<uint16_t> indexes;
};

// Writes the names, then reads them into the glyph records of a second font.
NamesBack RoundTripNames(const std::vector<std::string>& names) {
  NamesBack result;
  TTF font;
  glyfTABLE* glyf = SetGlyphs(font, int32_t(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    glyf->Glyph(int32_t(i))->SetName(names[i].c_str());
  auto* post = TableOf<postTABLE>(font, kTablePost);
  Bytes bytes = WriteTable(*post);
  EXPECT_EQ(post->error, kTtErrorNone);
  // These come from the writing table, whose counters describe the write; the reading table only
  // supplies the names.
  result.dropped = post->names_dropped;
  result.cut = post->names_cut;
  result.string_bytes = post->string_data.size();
  result.indexes = post->name_indexes;

  TTF back;
  // The post reader puts names into existing glyph records, so the second font needs as many
  // records as the first before the read.
  glyfTABLE* read_glyf = SetGlyphs(back, int32_t(names.size()));
  auto* read_post = TableOf<postTABLE>(back, kTablePost);
  auto stream = ReadTable(*read_post, bytes);
  EXPECT_EQ(read_post->error, kTtErrorNone);
  for (int32_t i = 0; i < read_glyf->GlyphCount(); ++i)
    result.names.emplace_back(read_glyf->Glyph(i)->NameText());
  return result;
}

// Each name costs 11 bytes, ten characters and a length byte, which gives 4000 x 11 = 44000. The
// total is past 32767, so a signed 16-bit size would not hold it.
TEST(TtPostWrite, ManyNamesPastTheOldStringLimitAreAllKept) {
  // 4000 ten-character names make 44000 bytes of strings.
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "glyph%05d", i);
    names.emplace_back(text);
  }
  NamesBack back = RoundTripNames(names);
  EXPECT_EQ(back.names, names);
  EXPECT_EQ(back.string_bytes, 44000u);
  EXPECT_EQ(back.dropped, 0);
}

// A string's length is stored in one byte, so 255 is the longest possible. The name after the long
// one shows that the strings still line up: a length byte that disagreed with the text would spoil
// "B.alt".
TEST(TtPostWrite, OverlongNameIsCutTo255Bytes) {
  const std::string long_name(300, 'x');
  NamesBack back = RoundTripNames({"A", long_name, "B.alt"});
  EXPECT_EQ(back.names, (std::vector<std::string>{"A", std::string(255, 'x'), "B.alt"}));
  EXPECT_EQ(back.cut, 1);
}

TEST(TtPostWrite, NamesPastTheLast16BitIndexBecomeNotdef) {
  // 65535 - 258 + 1 custom names fit; two more do not.
  const int32_t fitting = 0xFFFF - 258 + 1;
  // fitting is 65278, so the last name that fits sits at position 65277 and gets index 258 + 65277
  // = 65535. The next two have no index left and fall back to .notdef.
  std::vector<std::string> names;
  for (int32_t i = 0; i < fitting + 2; ++i)
    names.push_back("n" + std::to_string(i));
  names.push_back("space");  // a standard name still has its index
  NamesBack back = RoundTripNames(names);
  EXPECT_EQ(back.dropped, 2);
  EXPECT_EQ(back.names[fitting - 1], names[fitting - 1]);
  EXPECT_EQ(back.indexes[fitting - 1], 0xFFFF);
  EXPECT_EQ(back.names[fitting], ".notdef");
  EXPECT_EQ(back.names[fitting + 1], ".notdef");
  EXPECT_EQ(back.names.back(), "space");
}

// A post table of version 2.0 as another program may have written it.
Bytes Post2(uint32_t num_glyphs, const std::vector<uint16_t>& indexes, const Bytes& strings) {
  // num_glyphs is given apart from the indexes so that a case can claim more glyphs than the table
  // holds, as the one with 500 does.
  Bytes b;
  Put32(b, kPost2);
  // With the 4-byte version these 28 zero bytes complete the 32-byte header, so the count lands at
  // offset 32.
  for (int i = 0; i < 28; ++i)
    b.push_back(0);
  Put16(b, num_glyphs);
  for (uint16_t index : indexes)
    Put16(b, index);
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

// Packs texts the way post stores them, a length byte before each. The length is cast to 8 bits,
// so texts must be at most 255 bytes long.
Bytes Strings(const std::vector<std::string>& texts) {
  Bytes b;
  for (const std::string& t : texts) {
    b.push_back(uint8_t(t.size()));
    b.insert(b.end(), t.begin(), t.end());
  }
  return b;
}

// Two kinds of missing name are told apart. A glyph whose index leads nowhere, such as 259 with a
// single string stored, reads as .notdef. A glyph the table does not cover, or any glyph of a
// table refused with a format error, keeps no name record.
TEST(TtPostRead, NamesFromEachVersionAndDamagedTables) {
  // Version 2.5 stores one signed byte per glyph, which is added to the glyph's own number to give
  // the standard index. It covers three glyphs here, so the fourth stays unnamed.
  Bytes post25;
  Put32(post25, 0x00025000);
  for (int i = 0; i < 28; ++i)
    post25.push_back(0);
  Put16(post25, 3);
  post25.insert(post25.end(), {0, 2, uint8_t(-1)});  // .notdef, space (1 + 2), .null (2 - 1)
  // Version 1.0 is a header alone: glyph i takes standard name i.
  Bytes post1;
  Put32(post1, 0x00010000);
  for (int i = 0; i < 28; ++i)
    post1.push_back(0);
  Bytes cut_string = Strings({"abc"});
  // The length byte promises 40 bytes and only one follows, so index 259 has no complete string,
  // while "abc" before it is still good.
  cut_string.push_back(40);  // a second string running past the table
  cut_string.push_back('z');

  struct Case {
    const char* meaning;
    Bytes table;
    int32_t error;
    std::vector<std::string> names;  // of 4 glyphs; "-" for a glyph left unnamed
  };
  const Case cases[] = {
      {"standard and custom indexes",
       Post2(4, {3, 258, 0xFFFF, 259}, Strings({"CR", "e.sc"})),
       kTtErrorNone,
       {"space", "CR", ".notdef", "e.sc"}},
      {"fewer names than glyphs names the first",
       Post2(2, {36, 258}, Strings({"x1"})),
       kTtErrorNone,
       {"A", "x1", "-", "-"}},
      {"index past the strings keeps no name",
       Post2(2, {259, 258}, Strings({"only"})),
       kTtErrorNone,
       {".notdef", "only", "-", "-"}},
      {"string cut by the table's end is none",
       Post2(2, {258, 259}, cut_string),
       kTtErrorNone,
       {"abc", ".notdef", "-", "-"}},
      {"more names than the table holds",
       Post2(500, {3, 3}, {}),
       kTtErrorFormat,
       {"-", "-", "-", "-"}},
      {"version 2.5 offsets", post25, kTtErrorNone, {".notdef", "space", ".null", "-"}},
      {"version 1.0 standard order",
       post1,
       kTtErrorNone,
       {".notdef", ".null", "nonmarkingreturn", "space"}},
      {"header cut short", Bytes(20, 0), kTtErrorFormat, {"-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 4);
    auto* post = TableOf<postTABLE>(font, kTablePost);
    auto stream = ReadTable(*post, c.table);
    EXPECT_EQ(post->error, c.error);
    std::vector<std::string> names;
    // The record is tested for null before its text is read, so that a glyph left unnamed is not
    // mistaken for one with an empty name.
    for (int32_t i = 0; i < 4; ++i)
      names.emplace_back(glyf->Glyph(i)->name ? glyf->Glyph(i)->NameText() : "-");
    EXPECT_EQ(names, c.names);
  }
}

// ---- loca ----

TEST(TtLoca, WrittenFormFollowsTheEndOfTheGlyphData) {
  struct Case {
    const char* meaning;
    uint32_t last_length;  // glyph 1 starts at 0x100
    int16_t format;
    size_t size;
  };
  const Case cases[] = {
      {"end below 0x1FFFF", 0x1FFFE - 0x100, 0, 2 * 4},
      {"end at 0x20000", 0x20000 - 0x100, 1, 4 * 4},
      {"odd end cannot be halved", 0x1001 - 0x100, 1, 4 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 3);
    glyf->Glyph(0)->offset = 0, glyf->Glyph(0)->length = 0x100;
    glyf->Glyph(1)->offset = 0x100, glyf->Glyph(1)->length = c.last_length;
    glyf->Glyph(2)->offset = 0x100 + c.last_length;  // empty
    auto* head = TableOf<headTABLE>(font, kTableHead);
    // Starts from the opposite format, so the check after the write passes only if writing loca
    // also sets the field in head.
    head->indexToLocFormat = int16_t(1 - c.format);
    Bytes b = WriteTable(*TableOf<locaTABLE>(font, kTableLoca));
    EXPECT_EQ(head->indexToLocFormat, c.format);
    ASSERT_EQ(b.size(), c.size);
    // The empty last glyph starts and ends here, so the last two entries are equal.
    const uint32_t end = 0x100 + c.last_length;
    if (c.format == 0) {
      EXPECT_EQ((std::vector<uint32_t>{Get16(b, 0), Get16(b, 2), Get16(b, 4), Get16(b, 6)}),
                (std::vector<uint32_t>{0, 0x80, end / 2, end / 2}));
    } else {
      EXPECT_EQ((std::vector<uint32_t>{Get32(b, 0), Get32(b, 4), Get32(b, 8), Get32(b, 12)}),
                (std::vector<uint32_t>{0, 0x100, end, end}));
    }
  }
}

// A glyph's length is the next entry minus its own. With {0, 10, 4, 30, 36} glyph 1 would run from
// 10 back to 4: it keeps offset 10 with length 0, the later glyphs become empty, and no error is
// set. A missing entry, or an end past the glyf length such as 40 against 36, does set the format
// error, yet the glyphs before it keep their ranges.
TEST(TtLoca, ReadOffsetsAndDamage) {
  struct Case {
    const char* meaning;
    int16_t format;
    std::vector<uint32_t> entries;  // as stored
    uint32_t glyf_length;
    int32_t error;
    std::vector<std::pair<uint32_t, uint32_t>> glyphs;  // offset, length of 4 glyphs
  };
  const Case cases[] = {
      {"long form",
       1,
       {0, 10, 10, 30, 36},
       36,
       kTtErrorNone,
       {{0, 10}, {10, 0}, {10, 20}, {30, 6}}},
      {"short form doubles",
       0,
       {0, 5, 5, 15, 18},
       36,
       kTtErrorNone,
       {{0, 10}, {10, 0}, {10, 20}, {30, 6}}},
      {"offsets going back end the walk",
       1,
       {0, 10, 4, 30, 36},
       36,
       kTtErrorNone,
       {{0, 10}, {10, 0}, {0, 0}, {0, 0}}},
      {"a zero after data ends the walk",
       1,
       {0, 10, 0, 30, 36},
       36,
       kTtErrorNone,
       {{0, 10}, {10, 0}, {0, 0}, {0, 0}}},
      {"table too short for every entry",
       1,
       {0, 10, 20},
       36,
       kTtErrorFormat,
       {{0, 10}, {10, 10}, {0, 0}, {0, 0}}},
      {"glyph data past glyf",
       1,
       {0, 10, 20, 40, 44},
       36,
       kTtErrorFormat,
       {{0, 10}, {10, 10}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 4);
    // Only the length is set, with no glyph data behind it: it is the limit the offsets are
    // checked against.
    glyf->source_length = c.glyf_length;
    glyf->loaded = 1;
    // The nonzero values show that the reader also clears the records it finds no range for.
    for (int32_t i = 0; i < 4; ++i)
      glyf->Glyph(i)->offset = glyf->Glyph(i)->length = 99;  // stale values
    // Must be set before loca is read, since the entry size comes from head and not from loca
    // itself.
    TableOf<headTABLE>(font, kTableHead)->indexToLocFormat = c.format;
    Bytes table;
    for (uint32_t e : c.entries)
      c.format ? Put32(table, e) : Put16(table, e);
    auto* loca = TableOf<locaTABLE>(font, kTableLoca);
    auto stream = ReadTable(*loca, table);
    EXPECT_EQ(loca->error, c.error);
    EXPECT_EQ(glyf->loaded, 0);  // glyf reads again against these offsets
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (int32_t i = 0; i < 4; ++i)
      got.emplace_back(glyf->Glyph(i)->offset, glyf->Glyph(i)->length);
    EXPECT_EQ(got, c.glyphs);
  }
}

// ---- hhea, hmtx, vhea, vmtx ----

TEST(TtHorizontalMetrics, UpdateTakesAdvancesFromEveryGlyphBearingsFromOutlines) {
  struct Case {
    const char* meaning;
    std::vector<Box> glyphs;
    uint16_t advance_max;
    int16_t min_left, min_right, extent;
  };
  const Case cases[] = {
      {"no glyph", {}, 0, 0, 0, 0},
      {"empty glyphs only", {{0, 0, 0, 0, 0, 900, 0}}, 900, 0, 0, 0},
      {"widest glyph is empty",
       {{1, 50, 0, 550, 700, 600, 50}, {0, 0, 0, 0, 0, 2000, 0}},
       2000,
       50,
       50,
       550},
      {"bearings from outlines only",
       {{1, -20, 0, 480, 700, 500, -20}, {0, 0, 0, 0, 0, 100, -300}, {2, 10, 0, 610, 700, 600, 10}},
       600,
       -20,
       -10,
       610},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, int32_t(c.glyphs.size()));
    for (size_t i = 0; i < c.glyphs.size(); ++i)
      SetGlyph(*glyf->Glyph(int32_t(i)), c.glyphs[i]);
    auto* hhea = TableOf<hheaTABLE>(font, kTableHhea);
    hhea->Update();
    EXPECT_EQ(hhea->state, TTObject::kBuilt);
    EXPECT_EQ(hhea->advanceWidthMax, c.advance_max);
    EXPECT_EQ(hhea->minLeftSideBearing, c.min_left);
    EXPECT_EQ(hhea->minRightSideBearing, c.min_right);
    EXPECT_EQ(hhea->xMaxExtent, c.extent);
    // One long metric per glyph: horizontal metrics are not folded, even where advances repeat.
    EXPECT_EQ(hhea->numberOfHMetrics, c.glyphs.size());
  }
}

TEST(TtHorizontalMetrics, WrittenFromTheBoxesGlyfWrites) {
  // hhea is written before glyf; a stale box in memory must not reach it.
  TTF font;
  glyfTABLE* glyf = SetGlyphs(font, 1);
  TTGLYPH& glyph = *glyf->Glyph(0);
  // These points span x from 100 to 500, so the extent is 100 + 400 = 500 and the right bearing
  // 600 - 500 = 100. The stale box of 0 to 50 set below would give 150 and 450.
  const TTPOINT points[] = {
      {kTtPointOnCurve, 100, 0}, {kTtPointOnCurve, 500, 0}, {kTtPointOnCurve, 500, 700}};
  glyph.AddContour(points, 3);
  glyph.advance_width = 600;
  glyph.left_side_bearing = 100;
  glyph.xMin = 0, glyph.xMax = 50;
  TTF_FILE_RAM out(64);
  // The whole font is written rather than hhea alone, because the order of the tables within one
  // write is what matters here.
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  TTF back;
  back.ReadFrom(&out);
  ASSERT_EQ(back.error, kTtErrorNone);
  auto* hhea = TableOf<hheaTABLE>(back, kTableHhea);
  EXPECT_EQ(hhea->xMaxExtent, 500);
  EXPECT_EQ(hhea->minRightSideBearing, 100);
}

TEST(TtHorizontalMetrics, HmtxWritesAFullPairPerGlyphAndReadsShortForms) {
  TTF font;
  glyfTABLE* glyf = SetGlyphs(font, 3);
  SetGlyph(*glyf->Glyph(0), {0, 0, 0, 0, 0, 500, 0});
  SetGlyph(*glyf->Glyph(1), {1, 0, 0, 0, 0, 600, -7});
  SetGlyph(*glyf->Glyph(2), {1, 0, 0, 0, 0, 600, 12});
  Bytes written = WriteTable(*TableOf<hmtxTABLE>(font, kTableHmtx));
  Bytes expected;
  // Advance and bearing alternate, glyph by glyph; 0xFFF9 is -7 as a 16-bit value.
  for (uint32_t v : {500u, 0u, 600u, 0xFFF9u, 600u, 12u})
    Put16(expected, v);
  EXPECT_EQ(written, expected);
  // hhea was neither updated nor written in this test, yet its count matches the hmtx bytes, as a
  // reader of the pair requires.
  EXPECT_EQ(TableOf<hheaTABLE>(font, kTableHhea)->numberOfHMetrics, 3);

  // Another program's folded form: glyphs past numberOfHMetrics repeat the
  // last advance; a table too short for its glyphs stops with error 4.
  struct Case {
    const char* meaning;
    uint16_t long_metrics;
    std::vector<uint32_t> values;
    int32_t error;
    std::vector<std::pair<uint32_t, int32_t>> glyphs;
  };
  // In the folded case one pair (700, 5) is followed by bare bearings 6 and 0xFFFF, which is -1.
  // In the short one glyph 1 has an advance of 800 but no bearing, so the half pair is dropped and
  // its record stays at zero.
  const Case cases[] = {
      {"folded", 1, {700, 5, 6, 0xFFFF}, kTtErrorNone, {{700, 5}, {700, 6}, {700, -1}}},
      {"cut short", 2, {700, 5, 800}, kTtErrorFormat, {{700, 5}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF back;
    glyfTABLE* read_glyf = SetGlyphs(back, 3);
    // hmtx does not say where its pairs end, so this count has to be in hhea before the read.
    TableOf<hheaTABLE>(back, kTableHhea)->numberOfHMetrics = c.long_metrics;
    Bytes table;
    for (uint32_t v : c.values)
      Put16(table, v);
    auto* hmtx = TableOf<hmtxTABLE>(back, kTableHmtx);
    auto stream = ReadTable(*hmtx, table);
    EXPECT_EQ(hmtx->error, c.error);
    std::vector<std::pair<uint32_t, int32_t>> got;
    for (int32_t i = 0; i < 3; ++i)
      got.emplace_back(read_glyf->Glyph(i)->advance_width, read_glyf->Glyph(i)->left_side_bearing);
    EXPECT_EQ(got, c.glyphs);
  }
}

// A new font has no vertical tables, so they are made by hand. Reset gives each its default values
// after it has joined the font.
void AddVertical(TTF& font) {
  auto* vhea = new vheaTABLE(&font, 0, 0, 0);
  font.tableIndex[kTableVhea] = font.AddChild(vhea);
  vhea->Reset();
  auto* vmtx = new vmtxTABLE(&font, 0, 0, 0);
  font.tableIndex[kTableVmtx] = font.AddChild(vmtx);
  vmtx->Reset();
}

// Glyphs at the end that share one height store it once. For {5, 7, 7, 7} two pairs and two bare
// bearings remain: 2 x (4 + 2) = 12 bytes. In {7, 7, 5} the last height differs from the one
// before, so nothing folds.
TEST(TtVerticalMetrics, TrailingEqualHeightsFold) {
  struct Case {
    std::vector<uint16_t> heights;
    uint16_t long_metrics;
  };
  const Case cases[] = {
      {{5, 7, 7, 7}, 2}, {{7, 7, 7}, 1}, {{5, 7}, 2}, {{7, 7, 5}, 3}, {{9}, 1}, {{}, 0},
  };
  for (const Case& c : cases) {
    TTF font;
    AddVertical(font);
    glyfTABLE* glyf = SetGlyphs(font, int32_t(c.heights.size()));
    for (size_t i = 0; i < c.heights.size(); ++i) {
      glyf->Glyph(int32_t(i))->advance_height = c.heights[i];
      // A different bearing for each glyph, since folding shares heights only and each bearing
      // must return to its own glyph.
      glyf->Glyph(int32_t(i))->top_side_bearing = int16_t(i);
    }
    Bytes vmtx = WriteTable(*TableOf<vmtxTABLE>(font, kTableVmtx));
    EXPECT_EQ(TableOf<vheaTABLE>(font, kTableVhea)->numOfLongVerMetrics, c.long_metrics)
        << c.heights.size();
    EXPECT_EQ(vmtx.size(), 2u * (c.heights.size() + c.long_metrics));

    // Read back into fresh records: every glyph has its height again.
    TTF back;
    AddVertical(back);
    glyfTABLE* read_glyf = SetGlyphs(back, int32_t(c.heights.size()));
    // vhea is not read in this test, so the count that splits pairs from bare bearings is carried
    // over by hand.
    TableOf<vheaTABLE>(back, kTableVhea)->numOfLongVerMetrics = c.long_metrics;
    auto stream = ReadTable(*TableOf<vmtxTABLE>(back, kTableVmtx), vmtx);
    for (size_t i = 0; i < c.heights.size(); ++i) {
      EXPECT_EQ(read_glyf->Glyph(int32_t(i))->advance_height, c.heights[i]);
      EXPECT_EQ(read_glyf->Glyph(int32_t(i))->top_side_bearing, int16_t(i));
    }
  }
}

// The outline is 800 high, so the extent is 50 + 800 = 850 and the bottom bearing 1000 - 850 =
// 150. The empty glyph supplies the largest height, but its top bearing of -500 does not count.
TEST(TtVerticalMetrics, ExtremesLikeTheHorizontalOnes) {
  TTF font;
  AddVertical(font);
  glyfTABLE* glyf = SetGlyphs(font, 2);
  TTGLYPH& outline = *glyf->Glyph(0);
  outline.kind = TTGLYPH::kSimple;
  outline.yMin = -100, outline.yMax = 700;
  outline.advance_height = 1000, outline.top_side_bearing = 50;
  TTGLYPH& empty = *glyf->Glyph(1);
  empty.advance_height = 40000;  // past 32767: compared as unsigned
  empty.top_side_bearing = -500;
  auto* vhea = TableOf<vheaTABLE>(font, kTableVhea);
  vhea->Update();
  EXPECT_EQ(vhea->advanceHeightMax, 40000);
  EXPECT_EQ(vhea->minTopSideBearing, 50);
  EXPECT_EQ(vhea->minBottomSideBearing, 1000 - 50 - 800);
  EXPECT_EQ(vhea->yMaxExtent, 850);
}

// ---- head ----

TEST(TtHead, BoxOverGlyphsWithOutlinesWidenedByTheMargin) {
  struct Case {
    const char* meaning;
    std::vector<Box> glyphs;
    int32_t margin;
    int16_t box[4];
  };
  const Case cases[] = {
      {"no glyph", {}, 0, {0, 0, 0, 0}},
      {"empty glyphs only", {{0, 0, 0, 0, 0, 500, 0}}, 3, {-3, -3, 3, 3}},
      {"all above the baseline",
       {{0, 0, 0, 0, 0, 500, 0},
        {1, 100, 200, 400, 700, 500, 100},
        {2, 50, 300, 450, 650, 500, 50}},
       0,
       {50, 200, 450, 700}},
      {"all left of the origin", {{1, -400, -300, -100, -50, 0, -400}}, 2, {-402, -302, -98, -48}},
      {"margin saturates", {{1, -32760, 0, 32760, 10, 0, 0}}, 100, {-32768, -100, 32767, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    font.head_box_margin = c.margin;
    glyfTABLE* glyf = SetGlyphs(font, int32_t(c.glyphs.size()));
    for (size_t i = 0; i < c.glyphs.size(); ++i)
      SetGlyph(*glyf->Glyph(int32_t(i)), c.glyphs[i]);
    auto* head = TableOf<headTABLE>(font, kTableHead);
    head->Update();
    EXPECT_EQ((std::vector<int16_t>{head->xMin, head->yMin, head->xMax, head->yMax}),
              (std::vector<int16_t>(c.box, c.box + 4)));
  }
}

// Times are 64-bit values kept as two halves, element 0 being the low one. created starts at
// offset 20 and modified at 28, so their low halves are read from the bytes at 24 and 32.
TEST(TtHead, WritesKeepCreatedAndRenewModified) {
  TTF font;
  SetGlyphs(font, 1);
  auto* head = TableOf<headTABLE>(font, kTableHead);
  head->fontRevision = 0x00018000;
  head->unitsPerEm = 1000;
  head->macStyle = 3;
  // A nonzero value in memory, so that the zero found at offset 8 must come from the writer and
  // not from an unset field.
  head->checkSumAdjustment = 0x12345678;
  ASSERT_EQ(head->created[0], 0u);
  Bytes first = WriteTable(*head);
  ASSERT_EQ(first.size(), 54u);
  const uint32_t created = head->created[0];
  EXPECT_NE(created, 0u);  // created 0 takes the first stamp
  EXPECT_EQ(head->created[1], 0u);
  EXPECT_EQ(Get32(first, 24), created);
  EXPECT_EQ(Get32(first, 8), 0u);  // the adjustment is filled in after the file is written

  Bytes second = WriteTable(*head);
  EXPECT_EQ(head->created[0], created);
  // Greater or equal, because both writes can fall on the same clock value.
  EXPECT_GE(head->modified[0], created);
  EXPECT_EQ(Get32(second, 24), created);
  EXPECT_EQ(Get32(second, 32), head->modified[0]);

  // What was written reads back.
  TTF back;
  auto* read = TableOf<headTABLE>(back, kTableHead);
  auto stream = ReadTable(*read, second);
  EXPECT_EQ(read->error, kTtErrorNone);
  EXPECT_EQ(read->fontRevision, 0x00018000u);
  EXPECT_EQ(read->unitsPerEm, 1000);
  EXPECT_EQ(read->macStyle, 3);
  EXPECT_EQ(read->created[0], created);
  EXPECT_EQ(read->created[1], 0u);
  EXPECT_EQ(read->magicNumber, 0x5F0F3CF5u);
  EXPECT_EQ(read->indexToLocFormat, head->indexToLocFormat);

  // The same object reads again from 40 of its 54 bytes, so an earlier good read must not hide the
  // error.
  auto cut = ReadTable(*read, Bytes(second.begin(), second.begin() + 40));
  EXPECT_EQ(read->error, kTtErrorFormat);
}

// ---- maxp ----

TEST(TtMaxp, UpdateKeepsZonesAndTakesHintingTableSizes) {
  struct Case {
    const char* meaning;
    uint16_t zones;
    uint32_t fpgm_raw, fpgm_listed, prep_raw;
    uint16_t glyph_instructions;
    uint16_t expected_zones, expected_instructions;
  };
  const Case cases[] = {
      {"zones 2 stay 2", 2, 0, 0, 0, 10, 2, 10},
      {"zones 0 become 1", 0, 0, 0, 0, 10, 1, 10},
      {"loaded fpgm larger than any glyph's", 1, 300, 0, 20, 10, 1, 300},
      {"unloaded fpgm by its directory length", 1, 0, 700, 20, 10, 1, 700},
      {"prep larger", 1, 30, 0, 90, 10, 1, 90},
      {"a glyph's instructions larger", 1, 30, 0, 90, 200, 1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 2);
    TTGLYPH& simple = *glyf->Glyph(1);
    simple.kind = TTGLYPH::kSimple;
    // The counts are set without any points behind them; maxp takes its maxima from these fields.
    simple.numberOfContours = 3;
    simple.point_count = 40;
    simple.instruction_length = c.glyph_instructions;
    if (c.fpgm_raw || c.fpgm_listed) {
      // The listed length goes to the constructor as a directory entry would give it. When raw
      // bytes are also set and the table is marked loaded, their size is the one expected.
      auto* fpgm = new TTF_TABLE(GetTagInfo(kTableFpgm)->tag, &font, c.fpgm_listed, 0, 0);
      if (c.fpgm_raw) {
        // Only the number of bytes matters to maxp, so they are all the same.
        Bytes bytes(c.fpgm_raw, 0xB0);
        fpgm->SetRawBytes(bytes.data(), uint32_t(bytes.size()));
        fpgm->loaded = 1;
      }
      font.tableIndex[kTableFpgm] = font.AddChild(fpgm);
    }
    if (c.prep_raw) {
      auto* prep = new TTF_TABLE(GetTagInfo(kTablePrep)->tag, &font, 0, 0, 0);
      Bytes bytes(c.prep_raw, 0xB0);
      prep->SetRawBytes(bytes.data(), uint32_t(bytes.size()));
      font.tableIndex[kTablePrep] = font.AddChild(prep);
    }
    auto* maxp = TableOf<maxpTABLE>(font, kTableMaxp);
    maxp->maxZones = c.zones;
    maxp->maxStorage = 17;  // never computed
    Bytes b = WriteTable(*maxp);
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(Get32(b, 0), 0x00010000u);
    EXPECT_EQ(Get16(b, 4), 2u);   // numGlyphs
    EXPECT_EQ(Get16(b, 6), 40u);  // maxPoints
    EXPECT_EQ(Get16(b, 8), 3u);   // maxContours
    EXPECT_EQ(Get16(b, 14), c.expected_zones);
    EXPECT_EQ(Get16(b, 18), 17u);
    EXPECT_EQ(Get16(b, 26), c.expected_instructions);
  }
}

TEST(TtMaxp, ReadMakesTheGlyphRecords) {
  // The version and 14 values make the 32 bytes of version 1.0. The first value is the glyph count
  // and the sixth, at offset 14, the zones.
  Bytes full;
  Put32(full, 0x00010000);
  for (uint32_t v : {3u, 10u, 2u, 0u, 0u, 2u, 16u, 20u, 4u, 0u, 64u, 100u, 0u, 0u})
    Put16(full, v);
  Bytes short_form;
  Put32(short_form, 0x00005000);
  Put16(short_form, 5);
  struct Case {
    const char* meaning;
    Bytes table;
    int32_t error;
    int32_t glyphs;
    uint16_t zones;
  };
  const Case cases[] = {
      {"version 1.0", full, kTtErrorNone, 3, 2},
      {"six-byte form", short_form, kTtErrorNone, 5, 0},
      {"1.0 cut inside its maxima", Bytes(full.begin(), full.begin() + 20), kTtErrorFormat, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 9);
    glyf->state = TTObject::kNotLoaded;  // as the directory reader leaves it
    auto* maxp = TableOf<maxpTABLE>(font, kTableMaxp);
    auto stream = ReadTable(*maxp, c.table);
    EXPECT_EQ(maxp->error, c.error);
    // A good read resizes the glyph list from 9 to the table's count; a failed one leaves it as it
    // was. The cut table still contains its zone value, yet maxZones is expected to be 0, so a
    // short table is not taken in part.
    EXPECT_EQ(glyf->GlyphCount(), c.error ? 9 : c.glyphs);
    EXPECT_EQ(maxp->maxZones, c.zones);
    // Records made by the read must point back to the glyf that holds them.
    for (int32_t i = 0; i < glyf->GlyphCount(); ++i)
      EXPECT_EQ(glyf->Glyph(i)->parent, glyf);
  }
}

// A component that places glyph index shifted by dx, dy at its original size.
TTCOMPONENT Ref(uint16_t index, int16_t dx = 0, int16_t dy = 0) {
  TTCOMPONENT c;
  TTGLYPH::MakeComponent(&c, index, dx, dy, true, false, false, kTtScaleOne, kTtScaleOne, 0, 0);
  return c;
}

// component_count is stored apart from the list, so both are set together. A contour count of -1
// marks a composite in the glyf format.
void MakeComposite(TTGLYPH& glyph, const std::vector<TTCOMPONENT>& components) {
  glyph.kind = TTGLYPH::kComposite;
  glyph.numberOfContours = -1;
  glyph.components = components;
  glyph.component_count = uint16_t(components.size());
}

TEST(TtMaxp, CompositeTotalsPast16BitsStopTheWrite) {
  // Glyph 0 holds 32767 points; glyph 1 places it twice (65534, fits),
  // glyph 2 three times.
  for (int copies : {2, 3}) {
    SCOPED_TRACE(copies);
    TTF font;
    glyfTABLE* glyf = SetGlyphs(font, 2);
    std::vector<TTPOINT> many(32767);
    for (TTPOINT& p : many)
      p = {kTtPointOnCurve, 1, 1};
    glyf->Glyph(0)->AddContour(many.data(), 32767);
    // Two copies make 65534 points, the third brings 98301, which no longer fits the 16-bit field
    // in maxp.
    MakeComposite(*glyf->Glyph(1), std::vector<TTCOMPONENT>(size_t(copies), Ref(0)));
    auto* maxp = TableOf<maxpTABLE>(font, kTableMaxp);
    Bytes b = WriteTable(*maxp);
    if (copies == 2) {
      EXPECT_EQ(maxp->error, kTtErrorNone);
      EXPECT_EQ(maxp->maxCompositePoints, 65534);
      EXPECT_EQ(maxp->maxComponentElements, 2);
      // Depth 1 means that the composite refers straight to a simple glyph.
      EXPECT_EQ(maxp->maxComponentDepth, 1);
      continue;
    }
    EXPECT_EQ(maxp->error, kTtErrorBadGlyph);
    // The failed table leaves no bytes behind, and writing the whole font then reports the same
    // error instead of finishing without a word.
    EXPECT_TRUE(b.empty());
    TTF_FILE_RAM out(64);
    font.WriteTo(&out);
    EXPECT_EQ(font.error, kTtErrorBadGlyph);
  }
}

// ---- the whole file ----

TEST(TtHeaderTables, FactoriesMakeTheClasses) {
  TTF font;
  for (int index : {kTableHead, kTableMaxp, kTablePost, kTableLoca, kTableHhea, kTableHmtx}) {
    ASSERT_NE(font.GetTable(index), nullptr) << index;
    EXPECT_EQ(font.GetTable(index)->state, TTObject::kDefaults);
  }
  EXPECT_EQ(font.GetTable(kTableVhea), nullptr);
  auto* hhea = TableOf<hheaTABLE>(font, kTableHhea);
  EXPECT_EQ(hhea->ascender, 1536);
  EXPECT_EQ(hhea->descender, -348);  // 2048 x -0.17 cut toward zero
  EXPECT_EQ(hhea->lineGap, 61);
  const struct {
    int index;
    const char* type;
  } types[] = {{kTableHead, "type_headTABLE"}, {kTableHhea, "type_hheaTABLE"},
               {kTableVhea, "type_vheaTABLE"}, {kTableMaxp, "type_maxpTABLE"},
               {kTableHmtx, "type_hmtxTABLE"}, {kTableVmtx, "type_vmtxTABLE"},
               {kTableLoca, "type_locaTABLE"}, {kTablePost, "type_postTABLE"}};
  for (const auto& t : types) {
    // The test owns the created table and its clone, so both are freed at the end of each round.
    std::unique_ptr<TTF_TABLE> table(CreateTableObject(t.index, &font, 10, 0, 0));
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetTypeName(), t.type);
    std::unique_ptr<TTObject> copy(table->Clone());
    EXPECT_STREQ(copy->GetTypeName(), t.type);
  }
}

TEST(TtHeaderTables, NewPostUnderlineIsTheStrikeoutSize) {
  TTF font;  // OS/2 is made before post, from head's 2048 units
  auto* os2 = TableOf<OS2TABLE>(font, kTableOS2);
  auto* post = TableOf<postTABLE>(font, kTablePost);
  // Without this check the next comparison would also pass if both values were 0.
  EXPECT_NE(os2->yStrikeoutSize, 0);
  EXPECT_EQ(post->underlineThickness, os2->yStrikeoutSize);
  font.RemoveTable(kTableOS2);
  // Reset works the default out again, and with OS/2 gone there is no strikeout size to take.
  post->Reset();
  EXPECT_EQ(post->underlineThickness, 0);
}

TEST(TtHeaderTables, NewFontWritesAndReadsBack) {
  TTF font;
  auto* head = TableOf<headTABLE>(font, kTableHead);
  head->unitsPerEm = 1000;
  // A 16.16 fixed-point angle: 0xFFF40000 is -12 degrees, so the sign has to survive the round
  // trip.
  TableOf<postTABLE>(font, kTablePost)->italicAngle = 0xFFF40000;
  TTF_FILE_RAM out(64);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  Bytes file = Contents(out);
  // A finished font file, summed as big-endian 32-bit words with overflow wrapping, must give a
  // fixed constant. The adjustment in head is what brings the sum there, so this covers the
  // padding and the late patch of that field together.
  uint32_t sum = 0;
  for (size_t i = 0; i + 3 < file.size(); i += 4)
    sum += Get32(file, i);
  EXPECT_EQ(sum, 0xB1B0AFBAu);
  // After the write head->offset is the table's place in the file, and the adjustment lies 8 bytes
  // into it. The copy in memory must match the patched file.
  EXPECT_EQ(head->checkSumAdjustment, Get32(file, head->offset + 8));

  TTF back;
  back.ReadFrom(&out);
  EXPECT_EQ(TableOf<headTABLE>(back, kTableHead)->unitsPerEm, 1000);
  EXPECT_EQ(TableOf<postTABLE>(back, kTablePost)->italicAngle, 0xFFF40000u);
  EXPECT_EQ(TableOf<maxpTABLE>(back, kTableMaxp)->maxZones, 1);

  // Written again, the font without glyphs keeps every table it had: glyf is
  // never a table of no bytes, so hhea and hmtx still see it loaded.
  TTF_FILE_RAM again(64);
  back.WriteTo(&again);
  ASSERT_EQ(back.error, kTtErrorNone);
  // Equal lengths show that no table was lost or added between the first write and the second.
  EXPECT_EQ(again.Length(), out.Length());
  EXPECT_EQ(TableOf<hheaTABLE>(back, kTableHhea)->length, 36u);
  EXPECT_GT(TableOf<glyfTABLE>(back, kTableGlyf)->length, 0u);
}

TEST(TtHeaderTables, GlyfOfNoBytesInAFileKeepsTheMetricsTables) {
  // Other tools write a glyf of no bytes when every glyph is empty; it has
  // nothing to read, and hhea must still be written from it.
  TTF font;
  SetGlyphs(font, 2);
  TTF_FILE_RAM out(64);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  Bytes file = Contents(out);
  for (uint32_t i = 0; i < Get16(file, 4); ++i) {
    // The table directory starts at byte 12 and has 16 bytes per table: tag, checksum, offset,
    // length. Clearing the 4 bytes at entry + 12 makes glyf empty without moving anything else in
    // the file.
    const size_t entry = 12 + 16 * i;
    if (std::string(file.begin() + entry, file.begin() + entry + 4) == "glyf")
      std::fill_n(file.begin() + std::ptrdiff_t(entry + 12), 4, uint8_t{0});
  }
  auto in = RamOf(file);
  TTF back;
  back.ReadFrom(in.get());
  TTF_FILE_RAM again(64);
  back.WriteTo(&again);
  ASSERT_EQ(back.error, kTtErrorNone);
  EXPECT_EQ(TableOf<hheaTABLE>(back, kTableHhea)->length, 36u);
  // Two glyphs at 4 bytes each, so both glyph records survived although glyf had no data.
  EXPECT_EQ(TableOf<hmtxTABLE>(back, kTableHmtx)->length, 8u);
}

TEST(TtHeaderTables, SmallFontThroughTheFileAndBack) {
  TTF font;
  glyfTABLE* glyf = SetGlyphs(font, 4);
  // .notdef and space are empty, space the widest; A is a square drawn above
  // the baseline; A.alt places A 100 units higher.
  glyf->Glyph(0)->SetName(".notdef");
  glyf->Glyph(0)->advance_width = 500;
  glyf->Glyph(1)->SetName("space");
  glyf->Glyph(1)->advance_width = 1000;
  TTGLYPH& a = *glyf->Glyph(2);
  a.SetName("A");
  const TTPOINT square[4] = {{kTtPointOnCurve, 100, 200},
                             {kTtPointOnCurve, 100, 700},
                             {kTtPointOnCurve, 500, 700},
                             {kTtPointOnCurve, 500, 200}};
  a.AddContour(square, 4);
  a.kind = TTGLYPH::kSimple;
  a.ComputeBBox();
  a.advance_width = 600;
  // Taken after ComputeBBox, which sets xMin from the points; read earlier, the bearing would not
  // be 100.
  a.left_side_bearing = a.xMin;
  TTGLYPH& alt = *glyf->Glyph(3);
  alt.SetName("A.alt");
  // Glyph 2 moved up by 100, so its y range of 200 to 700 becomes 300 to 800 while x stays the
  // same.
  MakeComposite(alt, {Ref(2, 0, 100)});
  alt.ComputeBBox();
  alt.advance_width = 600;
  alt.left_side_bearing = alt.xMin;
  TableOf<maxpTABLE>(font, kTableMaxp)->maxZones = 2;

  TTF_FILE_RAM out(64);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  // FreeType reads from this buffer later and does not copy it, so it has to outlive the face.
  Bytes file = Contents(out);

  TTF back;
  back.ReadFrom(&out);
  ASSERT_EQ(back.error, kTtErrorNone);
  auto* read_glyf = TableOf<glyfTABLE>(back, kTableGlyf);
  ASSERT_NE(read_glyf, nullptr);
  ASSERT_EQ(read_glyf->GlyphCount(), 4);
  // Expected values per glyph, used first for the font read back and then again for FreeType's
  // answers.
  const struct {
    const char* name;
    int32_t kind;
    uint16_t advance;
    int16_t bearing;
    int16_t box[4];
  } expected[] = {{".notdef", TTGLYPH::kEmpty, 500, 0, {0, 0, 0, 0}},
                  {"space", TTGLYPH::kEmpty, 1000, 0, {0, 0, 0, 0}},
                  {"A", TTGLYPH::kSimple, 600, 100, {100, 200, 500, 700}},
                  {"A.alt", TTGLYPH::kComposite, 600, 100, {100, 300, 500, 800}}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TTGLYPH& g = *read_glyf->Glyph(i);
    EXPECT_STREQ(g.NameText(), expected[i].name);
    EXPECT_EQ(g.kind, expected[i].kind);
    EXPECT_EQ(g.advance_width, expected[i].advance);
    EXPECT_EQ(g.left_side_bearing, expected[i].bearing);
    EXPECT_EQ((std::vector<int16_t>{g.xMin, g.yMin, g.xMax, g.yMax}),
              (std::vector<int16_t>(expected[i].box, expected[i].box + 4)));
  }
  auto* head = TableOf<headTABLE>(back, kTableHead);
  // The union of A and A.alt: the bottom comes from A, the top from the shifted copy. The two
  // empty glyphs do not pull it to the origin.
  EXPECT_EQ((std::vector<int16_t>{head->xMin, head->yMin, head->xMax, head->yMax}),
            (std::vector<int16_t>{100, 200, 500, 800}));
  EXPECT_EQ(head->indexToLocFormat, 0);
  EXPECT_NE(head->created[0], 0u);
  auto* hhea = TableOf<hheaTABLE>(back, kTableHhea);
  EXPECT_EQ(hhea->advanceWidthMax, 1000);
  EXPECT_EQ(hhea->minLeftSideBearing, 100);
  EXPECT_EQ(hhea->minRightSideBearing, 100);
  EXPECT_EQ(hhea->xMaxExtent, 500);
  EXPECT_EQ(hhea->numberOfHMetrics, 4);
  auto* maxp = TableOf<maxpTABLE>(back, kTableMaxp);
  EXPECT_EQ(maxp->numGlyphs, 4);
  // The square's 4 points count as simple points, and once more as composite points through A.alt.
  EXPECT_EQ(maxp->maxPoints, 4);
  EXPECT_EQ(maxp->maxContours, 1);
  EXPECT_EQ(maxp->maxCompositePoints, 4);
  EXPECT_EQ(maxp->maxCompositeContours, 1);
  EXPECT_EQ(maxp->maxComponentElements, 1);
  EXPECT_EQ(maxp->maxComponentDepth, 1);
  EXPECT_EQ(maxp->maxZones, 2);
  // "A.alt" is not a standard name, so the names need version 2.0.
  EXPECT_EQ(TableOf<postTABLE>(back, kTablePost)->version, kPost2);

  // An independent reader agrees.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &face), 0);
  EXPECT_EQ(face->num_glyphs, 4);
  EXPECT_EQ(face->bbox.yMin, 200);
  EXPECT_EQ(face->bbox.yMax, 800);
  for (FT_UInt i = 0; i < 4; ++i) {
    // Without scaling, metrics stay in font units and compare directly with the advances that were
    // set.
    EXPECT_EQ(FT_Load_Glyph(face, i, FT_LOAD_NO_SCALE), 0) << i;
    EXPECT_EQ(face->glyph->metrics.horiAdvance, expected[i].advance) << i;
    char name[32] = {};
    if (FT_HAS_GLYPH_NAMES(face)) {
      FT_Get_Glyph_Name(face, i, name, sizeof name);
      EXPECT_STREQ(name, expected[i].name);
    }
  }
  // The face belongs to the library, so it is released first.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace
