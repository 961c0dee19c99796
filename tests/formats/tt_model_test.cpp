/*
 * Exercises the TTF font object and its tables on sfnt files assembled byte by byte. BuildSfnt and
 * ProbeFile make input with true or false directory entries, AddRaw fills a font without any file,
 * and Directory, FindEntry and TableData take written files apart again. The tests follow a font
 * from probing and reading the directory, through loading, replacing and removing tables, to
 * writing with padding, checksums and the head adjustment. Streams that run short, refuse bytes or
 * no longer exist are tried as well. At the end a real font makes the round trip and FreeType
 * compares its glyphs.
 */
#include "formats/tt_model.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_glyf.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"

namespace {

using sfnttest::Contents;
using sfnttest::Get16;
using sfnttest::Get32;
using sfnttest::Put16;
using sfnttest::Put32;
using sfnttest::RamOf;

using Bytes = std::vector<uint8_t>;

// The four characters are copied in memory order, with no byte swap, and TagText undoes this the
// same way. The text needs four characters, so a short tag carries its space, as in "cvt ".
uint32_t Tag(const std::string& text) {
  uint32_t tag = 0;
  std::memcpy(&tag, text.data(), 4);
  return tag;
}

std::string TagText(uint32_t tag) {
  std::string text(4, ' ');
  std::memcpy(text.data(), &tag, 4);
  return text;
}

// The sfnt table checksum: big-endian 32-bit words added with wrap-around, a short last word
// filled up with zeros. Bytes 1 2 3 4 5 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t WordSum(const Bytes& b, size_t from, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    uint8_t word[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < 4 && i + k < length; ++k)
      word[k] = b[from + i + k];
    sum +=
        (uint32_t(word[0]) << 24) | (uint32_t(word[1]) << 16) | (uint32_t(word[2]) << 8) | word[3];
  }
  return sum;
}

// Bytes rise by 7 from the seed and wrap at 256, so a table that is shifted, cut or swapped for
// one with another seed does not compare equal.
Bytes Filled(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = uint8_t(seed + i * 7);
  return b;
}

// A head table: 54 bytes with a non-zero checkSumAdjustment, as a font read
// from disk carries one.
Bytes HeadBytes() {
  Bytes b = Filled(54, 0x10);
  b[8] = 0xDE, b[9] = 0xAD, b[10] = 0xBE, b[11] = 0xEF;
  return b;
}

// Offset and length are 64 bits wide so that -1 can mean "not set" while every 32-bit value,
// 0xFFFFFFF0 included, can still be put into the directory.
struct Entry {
  std::string tag;
  Bytes data;
  int64_t offset = -1;  // the real offset unless set
  int64_t length = -1;  // the data size unless set
};

// An sfnt file holding the entries' data in order, directory in the given
// order (not sorted), each table padded to four bytes.
Bytes BuildSfnt(const std::vector<Entry>& entries, int num_tables = -1) {
  Bytes out;
  uint16_t n = uint16_t(num_tables < 0 ? entries.size() : num_tables);
  Put32(out, 0x00010000);
  Put16(out, n);
  // The three search fields stay 0; fonts built this way are expected to load without an error.
  Put16(out, 0), Put16(out, 0), Put16(out, 0);
  // Data follows the 12-byte offset table and 16 bytes for each entry really written. A false
  // num_tables changes only the count in the header, not this position.
  size_t data_at = 12 + 16 * entries.size();
  Bytes data;
  for (const Entry& e : entries) {
    uint32_t offset = uint32_t(e.offset >= 0 ? e.offset : int64_t(data_at + data.size()));
    uint32_t length = uint32_t(e.length >= 0 ? e.length : int64_t(e.data.size()));
    out.insert(out.end(), e.tag.begin(), e.tag.end());
    // Taken over the true data even when the entry's offset or length is set to something else.
    Put32(out, WordSum(e.data, 0, e.data.size()));
    Put32(out, offset);
    Put32(out, length);
    data.insert(data.end(), e.data.begin(), e.data.end());
    // The padding is not counted in the entry's length, and it keeps the next offset a multiple of
    // four.
    while (data.size() % 4)
      data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

struct DirEntry {
  std::string tag;
  uint32_t checksum, offset, length;
};

// Takes the number of entries from the file itself, so the file must hold a complete directory.
std::vector<DirEntry> Directory(const Bytes& file) {
  std::vector<DirEntry> dir;
  uint32_t n = Get16(file, 4);
  for (uint32_t i = 0; i < n; ++i) {
    size_t at = 12 + 16 * i;
    dir.push_back({std::string(file.begin() + at, file.begin() + at + 4), Get32(file, at + 4),
                   Get32(file, at + 8), Get32(file, at + 12)});
  }
  return dir;
}

// The result points into dir. A directory made on the spot can only be used inside the same
// expression, as table_of does further down.
const DirEntry* FindEntry(const std::vector<DirEntry>& dir, const std::string& tag) {
  for (const DirEntry& e : dir) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

Bytes TableData(const Bytes& file, const DirEntry& e) {
  return Bytes(file.begin() + e.offset, file.begin() + e.offset + e.length);
}

// Appends a finished table the way the export does. A font built here holds
// only the raw tables added to it, not the default tables a new font starts
// with; a table of the same tag is replaced.
TTF_TABLE* AddRaw(TTF& font, const std::string& tag, const Bytes& data) {
  // Happens once for each new font: the state leaves kDefaults here, so the next call keeps the
  // tables added by this one.
  if (font.state == TTObject::kDefaults) {
    for (int index = 0; index < kSfntTagCount; ++index)
      font.RemoveTable(index);
    font.state = TTObject::kBuilt;
  }
  if (int index = FindTagIndex(Tag(tag), GetTagInfo); index >= 0) font.RemoveTable(index);
  auto* table = new TTF_TABLE(Tag(tag), &font, 0, 0, 0);
  table->SetRawBytes(data.data(), uint32_t(data.size()));
  // The bytes come from memory and no stream stands behind the table, so it is marked as loaded by
  // hand.
  table->loaded = 1;
  table->state = TTObject::kBuilt;
  int32_t position = font.AddChild(table);
  int index = FindTagIndex(Tag(tag), GetTagInfo);
  // The two indexes count differently. tableIndex takes AddChild's result as it is, while
  // privateTables takes one less, the zero-based position that Child() expects. Mixing them up
  // would name the neighbouring table.
  if (index >= 0) {
    font.tableIndex[index] = position;
  } else {
    font.privateTables.push_back(position - 1);
  }
  return table;
}

// A new font without the default tables, for tests that count tables or bytes.
void DropDefaultTables(TTF& font) {
  // Removing a table that is not there does nothing, so all slots can be gone through without
  // asking first.
  for (int index = 0; index < kSfntTagCount; ++index)
    font.RemoveTable(index);
}

// Reports no failure itself; the caller has to look at font.error, and the bytes may be empty or
// incomplete when it is set.
Bytes WriteFont(TTF& font) {
  TTF_FILE_RAM out(16);
  font.WriteTo(&out);
  return Contents(out);
}

// The two tables a font needs before the writer accepts it; Probe asks for maxp as well.
std::vector<Entry> MinimalTables() {
  return {{"head", HeadBytes()}, {"maxp", Filled(6, 0x30)}};
}

// ---- probe and directory ----

struct ProbeCase {
  const char* name;
  int tables;        // directory entries written
  int declared;      // numTables in the offset table
  int maxp_at;       // entry that is maxp, -1 for none
  bool maxp_inside;  // maxp's data inside the file
  int32_t error;
};

// All entries point at the same four bytes at the end of the file. Since the declared count is
// separate from the entries written, a file can announce a longer directory than it has.
Bytes ProbeFile(const ProbeCase& c) {
  Bytes file;
  Put32(file, 0x00010000);
  Put16(file, uint32_t(c.declared));
  Put16(file, 0), Put16(file, 0), Put16(file, 0);
  uint32_t data_at = uint32_t(12 + 16 * c.tables);
  for (int i = 0; i < c.tables; ++i) {
    char tag[5];
    // The remainder keeps the tag at four characters: entry 1023 becomes x023. Such tags repeat
    // above 999.
    std::snprintf(tag, sizeof tag, "x%03d", i % 1000);
    std::string text = i == c.maxp_at ? "maxp" : tag;
    file.insert(file.end(), text.begin(), text.end());
    Put32(file, 0);
    // data_at + 4 is the length of the finished file, so a maxp placed there starts exactly where
    // the file ends.
    Put32(file, i == c.maxp_at && !c.maxp_inside ? data_at + 4 : data_at);
    Put32(file, 4);
  }
  Put32(file, 0x00005000);
  return file;
}

TEST(TtModelProbe, TableCountsAndMaxp) {
  // 1024 tables are the most that are accepted, and 1025 are refused although maxp is present. In
  // the last case nine entries need 12 + 144 = 156 bytes, but the file has 12 + 48 + 4 = 64.
  const ProbeCase cases[] = {
      {"one table, maxp", 1, 1, 0, true, kTtErrorNone},
      {"1024 tables, maxp last", 1024, 1024, 1023, true, kTtErrorNone},
      {"no tables", 0, 0, -1, true, kTtErrorFormat},
      {"1025 tables", 1025, 1025, 1024, true, kTtErrorFormat},
      {"no maxp", 5, 5, -1, true, kTtErrorFormat},
      {"maxp past the end", 2, 2, 1, false, kTtErrorFormat},
      {"directory cut short", 3, 9, -1, true, kTtErrorFormat},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ram = RamOf(ProbeFile(c));
    TTF font;
    // Probe works on the stream already set in the font, whereas ReadDirectory is handed one. Both
    // ways in are tried on the same bytes.
    font.read_stream = ram.get();
    font.Probe();
    EXPECT_EQ(font.error, c.error);
    // The directory read agrees: a rejected file leaves the font as it was.
    TTF other;
    other.ReadDirectory(ram.get());
    EXPECT_EQ(other.state, c.error == kTtErrorNone ? TTObject::kRead : TTObject::kDefaults);
  }
}

TEST(TtModelProbe, UnusableOrTinyStream) {
  TTF font;
  font.Probe();
  EXPECT_EQ(font.error, kTtErrorNoStream);
  // All three sizes are below the 12 bytes of an offset table, 11 by a single byte.
  for (size_t size : {0, 3, 11}) {
    auto ram = RamOf(Bytes(size, 0));
    TTF f;
    f.ReadDirectory(ram.get());
    EXPECT_EQ(f.error, kTtErrorFormat) << size;
    EXPECT_EQ(f.ChildCount(), TTF().ChildCount());  // the defaults stay
  }
}

TEST(TtModelDirectory, EntryPastTheEndIsDroppedOthersLoad) {
  struct Case {
    const char* name;
    int64_t offset, length;
  };
  // -1 keeps the true value, so the first two cases are false in one field only. In the third,
  // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would look like an end inside the file; the sum
  // has to be taken in a wider type.
  const Case cases[] = {
      {"length past the end", -1, 4096},
      {"offset past the end", 1 << 20, -1},
      {"offset plus length wraps 32 bits", 0xFFFFFFF0, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entries = MinimalTables();
    entries.push_back({"cmap", Filled(20, 1), c.offset, c.length});
    entries.push_back({"kern", Filled(32, 2)});
    auto ram = RamOf(BuildSfnt(entries));
    TTF font;
    font.ReadFrom(ram.get());
    // The font reports the bad entry and still loads the others, so an error here does not mean
    // that nothing was read.
    EXPECT_EQ(font.error, kTtErrorFormat);
    EXPECT_EQ(font.GetTable(kTableCmap), nullptr);
    // kern holds no valid table; that it was read is what counts here.
    ASSERT_NE(font.GetTable(kTableKern), nullptr);
    EXPECT_EQ(font.GetTable(kTableKern)->state, TTObject::kRead);
    ASSERT_NE(font.GetTable(kTableHead), nullptr);
    EXPECT_EQ(font.GetTable(kTableHead)->state, TTObject::kRead);
    // head, maxp and kern; the dropped entry leaves no empty child behind.
    EXPECT_EQ(font.ChildCount(), 3);
  }
}

TEST(TtModelDirectory, RepeatedTagKeepsOneObjectTheLater) {
  struct Case {
    const char* name;
    std::vector<Entry> extra;
    const char* kept_tag;
    Bytes kept;
    // The table is laid out afresh when written: only its source shows which
    // entry was kept.
    bool rebuilt = false;
  };
  // An EBLC without sizes, followed by unused bytes.
  Bytes empty_index;
  // These eight bytes are all the table needs. The resize to 16 gives it a source length that
  // differs from the 8 bytes of the bloc it competes with.
  Put32(empty_index, 0x00020000);
  Put32(empty_index, 0);
  empty_index.resize(16, 0);
  // bdat shares a slot with EBDT, and bloc with EBLC, so these count as repeats too. The entry
  // that comes later in the directory wins, whichever spelling it uses, and the table is written
  // under the EBDT or EBLC tag.
  const Case cases[] = {
      {"cvt twice", {{"cvt ", Filled(8, 1)}, {"cvt ", Filled(12, 2)}}, "cvt ", Filled(12, 2)},
      {"EBDT then bdat",
       {{"EBDT", Filled(8, 3)}, {"bdat", Filled(4, 4)}},
       "EBDT",
       Filled(4, 4),
       true},
      {"bloc then EBLC",
       {{"bloc", Filled(8, 5)}, {"EBLC", empty_index}},
       "EBLC",
       empty_index,
       true},
      {"private tag twice", {{"TSI1", Filled(8, 7)}, {"TSI1", Filled(5, 8)}}, "TSI1", Filled(5, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entries = c.extra;
    // Placed after the repeated entries, so that dropping the earlier object moves TSI0 and the
    // tables behind it down by one position.
    entries.push_back({"TSI0", Filled(4, 9)});
    for (const Entry& e : MinimalTables())
      entries.push_back(e);
    auto ram = RamOf(BuildSfnt(entries));
    TTF font;
    font.ReadFrom(ram.get());
    EXPECT_EQ(font.error, kTtErrorNone);
    // The kept table, TSI0, head and maxp.
    EXPECT_EQ(font.ChildCount(), 4);
    // Every index still names the right child after the earlier one went.
    for (int index = 0; index < kSfntTagCount; ++index) {
      if (TTF_TABLE* t = font.GetTable(index)) {
        EXPECT_EQ(t->tag, GetTagInfo(index)->tag) << index;
      }
    }
    for (int32_t position : font.privateTables) {
      auto* t = dynamic_cast<TTF_TABLE*>(font.Child(position));
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(IsPrivateTableTag(t->tag));
    }
    Bytes written = WriteFont(font);
    auto dir = Directory(written);
    EXPECT_EQ(std::count_if(dir.begin(), dir.end(),
                            [&](const DirEntry& e) { return e.tag == c.kept_tag; }),
              1);
    ASSERT_NE(FindEntry(dir, c.kept_tag), nullptr);
    // The losing and the winning entries have different lengths (8 and 4, 8 and 16), so
    // source_length is enough to tell which one is in the slot.
    if (c.rebuilt) {
      const int slot = std::string(c.kept_tag) == "EBDT" ? kTableEBDT : kTableEBLC;
      EXPECT_EQ(font.GetTable(slot)->source_length, c.kept.size());
    } else {
      EXPECT_EQ(TableData(written, *FindEntry(dir, c.kept_tag)), c.kept);
    }
    EXPECT_EQ(TableData(written, *FindEntry(dir, "TSI0")), Filled(4, 9));
  }
}

TEST(TtModelDirectory, PrivateTablesBeforeVmtxAndRemoval) {
  auto ram = RamOf(BuildSfnt({{"TSI0", Filled(4, 1)},
                              {"head", HeadBytes()},
                              {"TSI1", Filled(8, 2)},
                              {"maxp", Filled(6, 3)},
                              {"vmtx", Filled(12, 4)}}));
  TTF font;
  font.ReadFrom(ram.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  // TSI0 and TSI1 are the first and third directory entries; these are zero-based child positions.
  EXPECT_EQ(font.privateTables, (std::vector<int32_t>{0, 2}));
  ASSERT_NE(font.GetTable(kTableVmtx), nullptr);
  EXPECT_EQ(font.GetTable(kTableVmtx)->raw, Filled(12, 4));

  font.RemoveTable(kTableHead);
  EXPECT_EQ(font.GetTable(kTableHead), nullptr);
  // head stood at position 1, between the two, so TSI1 moves from 2 to 1 while TSI0 stays. The
  // named tables behind it must follow as well, which the maxp and vmtx lookups show.
  EXPECT_EQ(font.privateTables, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(font.GetTable(kTableMaxp)->tag, Tag("maxp"));
  EXPECT_EQ(font.GetTable(kTableVmtx)->raw, Filled(12, 4));
  auto* tsi1 = dynamic_cast<TTF_TABLE*>(font.Child(font.privateTables[1]));
  ASSERT_NE(tsi1, nullptr);
  EXPECT_EQ(tsi1->tag, Tag("TSI1"));
  font.RemoveTable(kTableHead);  // absent: nothing happens
  EXPECT_EQ(font.ChildCount(), 4);
}

TEST(TtModelDirectory, DropsLayoutAndUnknownKeepsPrivateByteForByte) {
  auto entries = MinimalTables();
  const char* dropped[] = {"GSUB", "GPOS", "GDEF", "DSIG", "mort", "zzzz"};
  const char* kept[] = {"TSI0", "TSI1", "TSI5", "TSIV", "SXVF"};
  for (const char* tag : dropped)
    entries.push_back({tag, Filled(10, 0x40)});
  uint8_t seed = 0x50;
  for (const char* tag : kept) {
    // Lengths come out as 16, 17, 18, 19 and 13, so tables with and without padding are both
    // written.
    entries.push_back({tag, Filled(13 + seed % 7, seed)});
    ++seed;
  }
  auto ram = RamOf(BuildSfnt(entries));
  TTF font;
  font.ReadFrom(ram.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  Bytes written = WriteFont(font);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto dir = Directory(written);
  EXPECT_EQ(dir.size(), 2 + std::size(kept));
  for (const char* tag : dropped)
    EXPECT_EQ(FindEntry(dir, tag), nullptr) << tag;
  // Must go through the same seeds as above, because length and content are both derived from
  // them.
  seed = 0x50;
  for (const char* tag : kept) {
    const DirEntry* e = FindEntry(dir, tag);
    ASSERT_NE(e, nullptr) << tag;
    EXPECT_EQ(TableData(written, *e), Filled(13 + seed % 7, seed)) << tag;
    ++seed;
  }
}

TEST(TtModelDirectory, BdatAndBlocWrittenAsEbdtAndEblc) {
  auto entries = MinimalTables();
  // Bitmap tables without strikes: the version alone, and no sizes.
  Bytes bdat, bloc;
  Put32(bdat, 0x00020000);
  Put32(bloc, 0x00020000);
  Put32(bloc, 0);
  entries.push_back({"bdat", bdat});
  entries.push_back({"bloc", bloc});
  auto ram = RamOf(BuildSfnt(entries));
  TTF font;
  font.ReadFrom(ram.get());
  // The old tag is mapped to the new slot while reading, not only when writing, so the bdat slot
  // stays empty.
  EXPECT_NE(font.GetTable(kTableEBDT), nullptr);
  EXPECT_EQ(font.GetTable(kTableBdat), nullptr);
  Bytes written = WriteFont(font);
  auto dir = Directory(written);
  EXPECT_EQ(FindEntry(dir, "bdat"), nullptr);
  EXPECT_EQ(FindEntry(dir, "bloc"), nullptr);
  ASSERT_NE(FindEntry(dir, "EBDT"), nullptr);
  ASSERT_NE(FindEntry(dir, "EBLC"), nullptr);
  // Without strikes EBDT holds nothing; EBLC is rebuilt to the same bytes.
  EXPECT_EQ(TableData(written, *FindEntry(dir, "EBDT")), Bytes{});
  EXPECT_EQ(TableData(written, *FindEntry(dir, "EBLC")), bloc);
}

TEST(TtModelDirectory, OpenQuickLoadsOnlyItsTables) {
  auto entries = MinimalTables();
  entries.push_back({"name", {0, 0, 0, 0, 0, 6, 0, 0}});  // no records
  entries.push_back({"OS/2", Filled(86, 2)});  // a whole table: OS/2 is read by its class
  entries.push_back({"kern", Filled(8, 3)});
  entries.push_back({"cmap", Filled(8, 4)});
  auto ram = RamOf(BuildSfnt(entries));
  TTF font(4);
  // The tables not wanted are still listed, in the kNotLoaded state, and LoadTable can fetch one
  // later. It reads from the same stream, so ram has to stay alive until then.
  font.OpenQuick(ram.get());
  for (int index : {kTableHead, kTableMaxp, kTableName, kTableOS2}) {
    EXPECT_TRUE(font.GetTable(index)->loaded) << index;
  }
  EXPECT_FALSE(font.GetTable(kTableKern)->loaded);
  EXPECT_EQ(font.GetTable(kTableKern)->state, TTObject::kNotLoaded);
  font.LoadTable(kTableKern);
  EXPECT_EQ(font.GetTable(kTableKern)->state, TTObject::kRead);
  // The second way of opening picks another set from the same file: cmap is loaded and name is
  // left.
  TTF bitmaps;
  bitmaps.OpenBitmaps(ram.get());
  EXPECT_TRUE(bitmaps.GetTable(kTableCmap)->loaded);
  EXPECT_FALSE(bitmaps.GetTable(kTableName)->loaded);
}

// ---- writing ----

TEST(TtModelWrite, SearchValues) {
  struct Case {
    uint16_t tables, range, selector;
  };
  // The range is 16 times the largest power of two not above the table count and the selector is
  // its exponent. Nine tables give 8 * 16 = 128 and 3, with 144 - 128 = 16 left over as the shift.
  // Counts of 1, 2, 8 and 16 are exact powers, where the shift is 0.
  const Case cases[] = {{1, 16, 0},  {2, 32, 1},  {3, 32, 1},   {4, 64, 2},
                        {8, 128, 3}, {9, 128, 3}, {16, 256, 4}, {30, 256, 4}};
  for (const Case& c : cases) {
    SfntSearchValues v = ComputeSearchValues(c.tables);
    EXPECT_EQ(v.search_range, c.range) << c.tables;
    EXPECT_EQ(v.entry_selector, c.selector) << c.tables;
    EXPECT_EQ(v.range_shift, c.tables * 16 - c.range) << c.tables;
  }
  // And the written offset table carries them.
  TTF font;
  AddRaw(font, "head", HeadBytes());
  for (const char* tag : {"maxp", "cmap", "name", "post", "OS/2", "hhea", "hmtx", "TSI0"}) {
    AddRaw(font, tag, Filled(8, 1));
  }
  Bytes file = WriteFont(font);
  EXPECT_EQ(font.error, kTtErrorNone);
  // head and the eight tags of the loop.
  EXPECT_EQ(Get16(file, 4), 9u);
  EXPECT_EQ(Get16(file, 6), 128u);
  EXPECT_EQ(Get16(file, 8), 3u);
  EXPECT_EQ(Get16(file, 10), 9u * 16 - 128);
}

TEST(TtModelWrite, FiveByteTablePaddedWithItsChecksum) {
  TTF font;
  AddRaw(font, "head", HeadBytes());
  AddRaw(font, "maxp", Filled(6, 2));
  AddRaw(font, "cvt ", {1, 2, 3, 4, 5});
  Bytes file = WriteFont(font);
  ASSERT_EQ(font.error, kTtErrorNone);
  const auto dir = Directory(file);
  const DirEntry* cvt = FindEntry(dir, "cvt ");
  ASSERT_NE(cvt, nullptr);
  EXPECT_EQ(cvt->length, 5u);
  // The directory keeps the true length of 5, but the checksum covers the last word with its three
  // zero bytes.
  EXPECT_EQ(cvt->checksum, 0x01020304u + 0x05000000u);
  ASSERT_GE(file.size(), cvt->offset + 8u);
  EXPECT_EQ(Bytes(file.begin() + cvt->offset + 5, file.begin() + cvt->offset + 8),
            Bytes({0, 0, 0}));
  EXPECT_EQ(file.size() % 4, 0u);
}

TEST(TtModelWrite, DirectoryInTagOrderDataInWriteOrder) {
  TTF font;
  // Added in neither order.
  for (const char* tag : {"TSI1", "kern", "PCLT", "fpgm", "cvt ", "VDMX", "cmap", "OS/2", "LTSH",
                          "maxp", "glyf", "loca"}) {
    AddRaw(font, tag, Filled(6, 3));
  }
  AddRaw(font, "head", HeadBytes());
  Bytes file = WriteFont(font);
  ASSERT_EQ(font.error, kTtErrorNone);
  auto dir = Directory(file);
  for (size_t i = 1; i < dir.size(); ++i) {
    // Tags are compared as bytes, so capitals come before small letters: OS/2 before cmap.
    EXPECT_LT(std::memcmp(dir[i - 1].tag.data(), dir[i].tag.data(), 4), 0)
        << dir[i - 1].tag << " " << dir[i].tag;
  }
  auto pos = [&](const char* tag) {
    auto it = std::find_if(dir.begin(), dir.end(), [&](const DirEntry& e) { return e.tag == tag; });
    return it - dir.begin();
  };
  EXPECT_LT(pos("OS/2"), pos("cmap"));
  EXPECT_LT(pos("cvt "), pos("fpgm"));
  // The order of the data has its own rule: fpgm comes before "cvt " here, although the directory
  // lists them the other way round, and the private table goes last.
  const char* data_order[] = {"head", "maxp", "OS/2", "cmap", "LTSH", "VDMX", "fpgm",
                              "cvt ", "glyf", "loca", "kern", "PCLT", "TSI1"};
  for (size_t i = 1; i < std::size(data_order); ++i) {
    EXPECT_LT(FindEntry(dir, data_order[i - 1])->offset, FindEntry(dir, data_order[i])->offset)
        << data_order[i - 1] << " before " << data_order[i];
  }
  // head's data follows the directory directly, with no gap.
  EXPECT_EQ(FindEntry(dir, "head")->offset, 12u + 16 * dir.size());
}

TEST(TtModelWrite, RoundTripChecksumsAndFileSum) {
  auto entries = MinimalTables();
  entries.push_back({"cmap", Filled(31, 1)});
  entries.push_back({"name", {0, 0, 0, 0, 0, 6}});  // no records
  entries.push_back({"TSIV", Filled(17, 3)});
  auto source = RamOf(BuildSfnt(entries));
  TTF font;
  font.ReadFrom(source.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  TTF_FILE_RAM out(64);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  Bytes file = Contents(out);
  // The head adjustment is chosen so that the words of a whole sfnt file add up to this constant.
  EXPECT_EQ(WordSum(file, 0, file.size()), 0xB1B0AFBAu);

  // Read ours back: every directory checksum is its table's.
  TTF again;
  again.ReadFrom(&out);
  ASSERT_EQ(again.error, kTtErrorNone);
  EXPECT_EQ(again.ChildCount(), 5);
  for (int32_t position = 0; position < again.ChildCount(); ++position) {
    auto* t = dynamic_cast<TTF_TABLE*>(again.Child(position));
    ASSERT_NE(t, nullptr);
    // The checksum found in the directory when the font was read, to be held against one computed
    // afresh from the stream.
    uint32_t listed = t->source_checksum;
    if (t->tag == Tag("head")) continue;  // taken before the adjustment went in; below
    EXPECT_EQ(t->ComputeChecksum(&out), listed) << TagText(t->tag);
  }
  // head's checksum was taken with the adjustment field at 0; the field then
  // received the adjustment; every other head byte but the modified date is
  // unchanged.
  const auto dir = Directory(file);
  const DirEntry* head = FindEntry(dir, "head");
  Bytes head_bytes = TableData(file, *head);
  Bytes zeroed = head_bytes;
  // The adjustment is the four bytes at offset 8 of head.
  std::fill_n(zeroed.begin() + 8, 4, 0);
  EXPECT_EQ(head->checksum, WordSum(zeroed, 0, zeroed.size()));
  Bytes original = HeadBytes();
  std::fill_n(original.begin() + 8, 4, 0);
  Bytes undated = zeroed;
  // The modified date, 8 bytes at offset 28, is set by the writer. Putting the original one back
  // lets everything else be compared at once.
  std::copy_n(original.begin() + 28, 8, undated.begin() + 28);
  EXPECT_EQ(undated, original);
  Bytes without = file;
  std::fill_n(without.begin() + head->offset + 8, 4, 0);
  // With the field at 0 the file has some sum S, and the field then holds 0xB1B0AFBA - S, wrapping
  // at 32 bits.
  EXPECT_EQ(Get32(head_bytes, 8), 0xB1B0AFBAu - WordSum(without, 0, without.size()));
}

TEST(TtModelWrite, FontWithoutHeadOrMaxpWritesNothing) {
  // A file read without head reaches the writer.
  auto ram = RamOf(BuildSfnt({{"maxp", Filled(6, 1)}, {"cmap", Filled(8, 2)}}));
  TTF read;
  read.ReadFrom(ram.get());
  ASSERT_EQ(read.error, kTtErrorNone);
  TTF built;
  AddRaw(built, "head", HeadBytes());
  AddRaw(built, "cmap", Filled(8, 2));
  // Reading without head is no error, but writing is. The required tables are looked for before
  // the first byte goes out, so the stream stays empty in both cases.
  for (TTF* font : {&read, &built}) {
    TTF_FILE_RAM out(16);
    font->WriteTo(&out);
    EXPECT_EQ(font->error, kTtErrorFormat);
    EXPECT_EQ(out.Length(), 0);
  }
  // A head too short for its adjustment field: the field would land in maxp.
  TTF short_head;
  AddRaw(short_head, "head", Filled(10, 1));
  AddRaw(short_head, "maxp", Filled(6, 2));
  // Unlike the two fonts above, this one does produce bytes; only font.error tells the caller that
  // the result is not usable.
  Bytes file = WriteFont(short_head);
  EXPECT_EQ(short_head.error, kTtErrorFormat);
  const auto dir = Directory(file);
  EXPECT_EQ(TableData(file, *FindEntry(dir, "maxp")), Filled(6, 2));

  // A new font has head and maxp of its own.
  TTF fresh;
  EXPECT_EQ(fresh.state, TTObject::kDefaults);
  Bytes written = WriteFont(fresh);
  EXPECT_EQ(fresh.error, kTtErrorNone);
  EXPECT_NE(FindEntry(Directory(written), "head"), nullptr);
  EXPECT_NE(FindEntry(Directory(written), "maxp"), nullptr);
}

// A memory stream that accepts only a budget of bytes, then refuses, and
// counts the writes attempted after its first refusal.
class ShortStream : public TTF_FILE_RAM {
 public:
  explicit ShortStream(int32_t budget) : TTF_FILE_RAM(64), budget_(budget) {}
  // Takes as much as the budget allows and returns that count, like a disk that fills up in the
  // middle of a write. A write of zero bytes never counts as refused.
  int32_t Write(const void* bytes, int32_t n) override {
    // Checked before this call's own outcome is known, so the write that is refused first is not
    // counted itself.
    if (refused_) ++writes_after_refusal;
    int32_t take = std::min(n, budget_);
    budget_ -= take;
    int32_t put = take > 0 ? TTF_FILE_RAM::Write(bytes, take) : 0;
    if (put < n) refused_ = true;
    return put;
  }
  int writes_after_refusal = 0;

 private:
  int32_t budget_;
  bool refused_ = false;
};

TEST(TtModelWrite, ShortWriteStopsTheWrite) {
  // Called with a new font each time, since a failed write leaves its error in the font it was
  // tried on.
  auto build = [](TTF& font) {
    DropDefaultTables(font);
    AddRaw(font, "head", HeadBytes());
    AddRaw(font, "maxp", Filled(6, 2));
    AddRaw(font, "cmap", Filled(300, 3));
    AddRaw(font, "TSI0", Filled(7, 4));
  };
  TTF whole;
  build(whole);
  // 12 + 64 for the header and directory, then 56 + 8 + 300 + 8 for the padded tables: 448 bytes.
  const int32_t total = int32_t(WriteFont(whole).size());
  // Bytes handed over in all: the file, then head and maxp, the directory and
  // head's adjustment written again.
  const int32_t directory = 4 * 16;
  // 448 + 54 + 6 + 64 + 4 = 576. The rewritten tables count with their true lengths, without
  // padding.
  const int32_t all = total + 54 + 6 + directory + 4;
  struct Case {
    const char* name;
    int32_t budget;
  };
  // Each budget ends inside a different step of the writer. head has 54 bytes and two of padding,
  // so 12 + directory + 54 + 1 stops between those two; total + 60 is where the second writing of
  // the directory starts.
  const Case cases[] = {
      {"nothing accepted", 0},
      {"inside the offset table", 5},
      {"inside the directory", 12 + 20},
      {"inside a table", 12 + directory + 56 + 8 + 100},
      {"inside the padding", 12 + directory + 54 + 1},
      {"rewriting head", total + 10},
      {"inside the directory rewrite", total + 60 + 20},
      {"the adjustment", all - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTF font;
    build(font);
    ShortStream out(c.budget);
    font.WriteTo(&out);
    EXPECT_EQ(font.error, kTtErrorFormat);
    EXPECT_EQ(out.writes_after_refusal, 0);
  }
  TTF font;
  build(font);
  // Passing with exactly this budget, and failing above with one byte less, shows that the sum
  // counts every byte handed over.
  ShortStream enough(all);
  font.WriteTo(&enough);
  EXPECT_EQ(font.error, kTtErrorNone);
}

TEST(TtModelWrite, ProgressCallbackCancels) {
  // Static because the callback is a lambda without captures and can reach no local variable. It
  // is cleared first in case the test runs more than once in a process.
  static std::vector<std::pair<int32_t, int32_t>> calls;
  calls.clear();
  TTF font;
  AddRaw(font, "head", HeadBytes());
  AddRaw(font, "maxp", Filled(6, 2));
  AddRaw(font, "cmap", Filled(8, 3));
  font.progress = [](int32_t code, intptr_t argument) -> int32_t {
    // With code 2 the argument is the address of two 32-bit values, and they are copied during the
    // call instead of keeping the pointer. Other codes pass a plain number.
    if (code == 2) {
      const auto* range = reinterpret_cast<const int32_t*>(argument);
      calls.push_back({range[0], range[1]});
      return 0;
    }
    calls.push_back({code, int32_t(argument)});
    // Any result but 0 asks the writer to stop. The expected list ends with this very call, so no
    // further progress is reported after it.
    return argument == 1 ? 1 : 0;
  };
  TTF_FILE_RAM out(16);
  font.WriteTo(&out);
  EXPECT_EQ(font.error, kTtErrorCancelled);
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 30}, {1, 0}, {1, 1}}));
}

// ---- values ----

TEST(TtModelNodes, TakeOrMakeTableAppendsOnceInTheSlot) {
  TTF font;
  font.SetDefaults();
  ASSERT_EQ(font.GetTable(kTableKern), nullptr);
  // kern is not among the tables of a new font, so the first request has to make it and the count
  // must rise by exactly one.
  const int32_t children = font.ChildCount();
  TTF_TABLE* kern = font.TakeOrMakeTable(kTableKern);
  ASSERT_NE(kern, nullptr);
  EXPECT_EQ(font.ChildCount(), children + 1);
  EXPECT_EQ(font.GetTable(kTableKern), kern);
  EXPECT_EQ(kern->state, TTObject::kDefaults);
  // Asked again, the same table; one the font already has is returned as it is.
  EXPECT_EQ(font.TakeOrMakeTable(kTableKern), kern);
  EXPECT_EQ(font.TakeOrMakeTable(kTableHead), font.GetTable(kTableHead));
  EXPECT_EQ(font.ChildCount(), children + 1);
  // An index on either side of the valid range gives null and adds nothing.
  EXPECT_EQ(font.TakeOrMakeTable(-1), nullptr);
  EXPECT_EQ(font.TakeOrMakeTable(kSfntTagCount), nullptr);
}

TEST(TtModelValues, BigEndianBothWays) {
  TTF_FILE_RAM ram(16);
  TTStreamed node;
  node.write_stream = &ram;
  const uint16_t shorts[2] = {0x0102, 0xA0B0};
  const uint32_t longs[1] = {0x11223344};
  const uint8_t three[3] = {0x33, 0x22, 0x11};  // one 3-byte value in host order
  // WriteValues returns bytes while ReadValues further down returns the number of values: two
  // shorts are 4 on the way out and 2 on the way in.
  EXPECT_EQ(node.WriteValues(shorts, 2, 2), 4);
  EXPECT_EQ(node.WriteValues(longs, 4, 1), 4);
  EXPECT_EQ(node.WriteValues(three, 3, 1), 3);
  EXPECT_EQ(Contents(ram), Bytes({1, 2, 0xA0, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33}));
  node.read_stream = &ram;
  // Both directions share one position in the stream, so it has to go back to the start before
  // reading.
  ram.Seek(0, kTtfSeekSet);
  uint16_t s[2];
  uint32_t l;
  uint8_t t[3];
  EXPECT_EQ(node.ReadValues(s, 2, 2), 2);
  EXPECT_EQ(node.ReadValues(&l, 4, 1), 1);
  EXPECT_EQ(node.ReadValues(t, 3, 1), 1);
  EXPECT_EQ(s[0], 0x0102);
  EXPECT_EQ(s[1], 0xA0B0);
  EXPECT_EQ(l, 0x11223344u);
  EXPECT_EQ(Bytes(t, t + 3), Bytes(three, three + 3));
  EXPECT_EQ(node.error, kTtErrorNone);
  // The eleven bytes are used up. A read past the end returns 0 values and sets the format error,
  // whereas a missing stream, below, gives kTtErrorNoStream.
  EXPECT_EQ(node.ReadValues(&l, 4, 1), 0);
  EXPECT_EQ(node.error, kTtErrorFormat);

  TTStreamed lost;
  EXPECT_EQ(lost.WriteValues(longs, 4, 1), 0);
  EXPECT_EQ(lost.error, kTtErrorNoStream);
}

TEST(TtModelValues, LargeBlocksCrossChunks) {
  std::vector<uint16_t> values(40000);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = uint16_t(i * 3);
  TTF_FILE_RAM ram(16);
  TTStreamed node;
  node.write_stream = &ram;
  node.read_stream = &ram;
  // 40000 values of two bytes are 80000 in all, too much to convert in one small buffer; the
  // stream itself also starts with only 16 bytes.
  EXPECT_EQ(node.WriteValues(values.data(), 2, int32_t(values.size())), 80000);
  ram.Seek(0, kTtfSeekSet);
  std::vector<uint16_t> back(values.size());
  EXPECT_EQ(node.ReadValues(back.data(), 2, int32_t(back.size())), int32_t(back.size()));
  EXPECT_EQ(back, values);
  Bytes file = Contents(ram);
  // Looks at the stored bytes in the middle of the block, since a swap missing in both directions
  // would still pass the round trip. 90000 wraps to 24464.
  EXPECT_EQ(Get16(file, 2 * 30000), uint16_t(30000 * 3));
}

// ---- nodes ----

TEST(TtModelNodes, CloneIsDeepAndLeavesTheOriginal) {
  TTF font;
  DropDefaultTables(font);
  AddRaw(font, "head", HeadBytes());
  AddRaw(font, "TSI0", Filled(4, 1));
  // An empty child is allowed, and the clone has to keep it in its place: dropping it would shift
  // the positions that the indexes hold.
  font.AddChild(nullptr);
  std::unique_ptr<TTObject> copy(font.Clone());
  auto* clone = dynamic_cast<TTF*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->GetTypeName(), "type_TTF");
  EXPECT_EQ(clone->ChildCount(), 3);
  EXPECT_EQ(clone->Child(2), nullptr);
  EXPECT_EQ(clone->privateTables, font.privateTables);
  TTF_TABLE* head = clone->GetTable(kTableHead);
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head, font.GetTable(kTableHead));
  // The copied tables must point to the new font; a parent left at the original would dangle once
  // that font is gone.
  EXPECT_EQ(head->parent, clone);
  EXPECT_STREQ(head->GetTypeName(), "type_TTF_TABLE");
  head->raw[0] ^= 0xFF;
  EXPECT_EQ(font.GetTable(kTableHead)->raw, HeadBytes());
  EXPECT_EQ(font.GetTable(kTableHead)->parent, &font);
}

// ---- native font extraction ----

// Records the size of every read after it is armed.
class RecordingStream : public TTF_FILE_RAM {
 public:
  using TTF_FILE_RAM::TTF_FILE_RAM;
  // The request is recorded before it may be refused. With fail_after at 1 the first read goes
  // through and the second returns 0, and both are in the list.
  int32_t Read(void* destination, int32_t n) override {
    if (armed) reads.push_back(n);
    if (fail_after >= 0 && armed && int32_t(reads.size()) > fail_after) return 0;
    return TTF_FILE_RAM::Read(destination, n);
  }
  // Set after the directory has been read, so that only the copying shows up in the list.
  bool armed = false;
  int fail_after = -1;
  std::vector<int32_t> reads;
};

// A file that cannot be opened gives an empty vector, not an error.
Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

using TtModelExtract = fixtures::ScratchFolderTest;

TEST_F(TtModelExtract, CopiesInChunksAndTruncates) {
  struct Case {
    size_t size;
    std::vector<int32_t> chunks;
  };
  // Copying goes in blocks of 4096: 10000 is two full ones and 1808. A size of exactly 4096 must
  // not cause a further, empty read.
  const Case cases[] = {{10000, {4096, 4096, 1808}}, {100, {100}}, {4096, {4096}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto entries = MinimalTables();
    entries.push_back({"SXVF", Filled(c.size, 0x61)});
    Bytes file = BuildSfnt(entries);
    RecordingStream in(int32_t(file.size()));
    in.Write(file.data(), int32_t(file.size()));
    TTF font;
    font.ReadDirectory(&in);
    in.armed = true;
    const auto out = dir_ / "native.~fv";
    {
      // A longer file already stands at the target. The result must equal the table exactly, so
      // none of the old 20000 bytes may remain behind it. The braces close the stream before the
      // extraction opens the file.
      std::ofstream longer(out, std::ios::binary);
      longer << std::string(20000, 'x');
    }
    EXPECT_EQ(font.ExtractNativeFont(&in, out.c_str()), 1);
    EXPECT_EQ(in.reads, c.chunks);
    EXPECT_EQ(ReadFileBytes(out), Filled(c.size, 0x61));
  }
}

TEST_F(TtModelExtract, NothingToCopyOrShortRead) {
  const auto out = dir_ / "native.~fv";
  auto no_sxvf = RamOf(BuildSfnt(MinimalTables()));
  TTF a;
  // No directory was read beforehand, so the call has to fetch it from the stream. With no SXVF in
  // it, the output file is not even created.
  EXPECT_EQ(a.ExtractNativeFont(no_sxvf.get(), out.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(out));

  auto entries = MinimalTables();
  entries.push_back({"SXVF", Filled(9000, 1)});
  Bytes file = BuildSfnt(entries);
  TTF b;
  auto ok = RamOf(file);
  // The table is there this time, but the target's folder is not, so the output cannot be opened.
  EXPECT_EQ(b.ExtractNativeFont(ok.get(), (dir_ / "no" / "such.~fv").c_str()), 0);

  RecordingStream in(int32_t(file.size()));
  in.Write(file.data(), int32_t(file.size()));
  TTF c;
  c.ReadDirectory(&in);
  in.armed = true;
  in.fail_after = 1;  // the second chunk comes back empty
  EXPECT_EQ(c.ExtractNativeFont(&in, out.c_str()), 0);
  // The first 4096 bytes had been read by then; a partly copied file must not be left behind.
  EXPECT_FALSE(std::filesystem::exists(out));

  // A directory read from the whole file, then a shorter stream: the table's
  // bytes are not there, and nothing else is copied in their place.
  TTF e;
  e.ReadDirectory(ok.get());
  // The table's data starts at 12 + 48 + 56 + 8 = 124, so the cut stream still holds 76 of its
  // 9000 bytes. Even those must not end up in a file.
  auto cut = RamOf(Bytes(file.begin(), file.begin() + 200));
  EXPECT_EQ(e.ExtractNativeFont(cut.get(), out.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(out));

  auto not_sfnt = RamOf(Bytes(40, 0));
  TTF d;
  EXPECT_EQ(d.ExtractNativeFont(not_sfnt.get(), out.c_str()), 0);
}

// ---- a real font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TtModelRealFont, DejaVuSansRoundTrip) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  Bytes source = ReadFileBytes(kDejaVuSans);
  auto in = RamOf(source);
  TTF font;
  font.ReadFrom(in.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  Bytes ours = Contents(out);
  EXPECT_EQ(WordSum(ours, 0, ours.size()), 0xB1B0AFBAu);

  auto source_dir = Directory(source);
  auto our_dir = Directory(ours);
  for (const DirEntry& e : source_dir) {
    int index = FindTagIndex(Tag(e.tag), GetTagInfo);
    // What must survive is each tag with a slot of its own, except for the layout tables and mort,
    // and each private tag. The comparison below works both ways: a dropped table that turns up is
    // a failure too.
    bool kept = (index >= 0 && index != kTableGDEF && index != kTableGPOS && index != kTableGSUB &&
                 index != kTableMort) ||
                IsPrivateTableTag(Tag(e.tag));
    const DirEntry* mine = FindEntry(our_dir, e.tag);
    ASSERT_EQ(mine != nullptr, kept) << e.tag;
    if (!mine) continue;
    // Rebuilt by its class, in another string order; tt_name_test compares
    // its records.
    if (e.tag == "name") continue;
    // These are written from the glyph records: compared through FreeType
    // and loca's own rules below.
    if (e.tag == "glyf" || e.tag == "loca" || e.tag == "hhea" || e.tag == "hmtx" ||
        e.tag == "maxp") {
      continue;
    }
    // The cmap is rebuilt from its mappings; its own tests compare them.
    if (e.tag == "cmap") continue;
    Bytes theirs = TableData(source, e), copy = TableData(ours, *mine);
    if (e.tag == "head") {
      // The adjustment and the modified date are the writer's own.
      std::fill_n(theirs.begin() + 8, 4, 0);
      std::fill_n(copy.begin() + 8, 4, 0);
      std::fill_n(theirs.begin() + 28, 8, 0);
      std::fill_n(copy.begin() + 28, 8, 0);
    } else {
      // head is left out because its checksum changes with the date.
      EXPECT_EQ(mine->checksum, e.checksum) << e.tag;
    }
    EXPECT_EQ(copy, theirs) << e.tag;
  }

  // The tables rebuilt from the glyph records say what the original said,
  // but for every glyph's own metric pair and the hinting programs' sizes.
  auto table_of = [](const Bytes& file, const char* tag) {
    // The directory made here lives until the end of this expression, and TableData returns a
    // copy, so nothing points into it afterwards.
    return TableData(file, *FindEntry(Directory(file), tag));
  };
  const Bytes their_maxp = table_of(source, "maxp"), our_maxp = table_of(ours, "maxp");
  const uint32_t glyphs = Get16(their_maxp, 4);
  ASSERT_EQ(our_maxp.size(), 32u);
  for (size_t at = 0; at < 32; at += 2) {
    // maxSizeOfInstructions starts at the larger of fpgm and prep.
    if (at == 26) continue;
    EXPECT_EQ(Get16(our_maxp, at), Get16(their_maxp, at)) << "maxp at " << at;
  }
  // The loop above compares this field with the source only; here its value is fixed.
  EXPECT_EQ(Get16(our_maxp, 14), 2u);  // maxZones
  EXPECT_GE(Get16(our_maxp, 26), Get16(their_maxp, 26));

  const Bytes their_hhea = table_of(source, "hhea"), our_hhea = table_of(ours, "hhea");
  // All of hhea but its last field, which holds the number of full metric pairs and is expected to
  // change.
  EXPECT_EQ(Bytes(our_hhea.begin(), our_hhea.begin() + 34),
            Bytes(their_hhea.begin(), their_hhea.begin() + 34));
  EXPECT_EQ(Get16(our_hhea, 34), glyphs);  // a full pair per glyph

  const Bytes their_hmtx = table_of(source, "hmtx"), our_hmtx = table_of(ours, "hmtx");
  const uint32_t their_long = Get16(their_hhea, 34);
  ASSERT_EQ(our_hmtx.size(), 4u * glyphs);
  for (uint32_t g = 0; g < glyphs; ++g) {
    // In the source only the first their_long glyphs have a pair of their own. Later ones share
    // the last advance and have just a two-byte bearing after the pairs. With 3 pairs, glyph 4
    // takes its advance from byte 8 and its bearing from 12 + 2 = 14.
    const uint32_t advance = Get16(their_hmtx, 4 * std::min(g, their_long - 1));
    const uint32_t bearing = g < their_long
                                 ? Get16(their_hmtx, 4 * g + 2)
                                 : Get16(their_hmtx, 4 * their_long + 2 * (g - their_long));
    ASSERT_EQ(Get16(our_hmtx, 4 * g), advance) << g;
    ASSERT_EQ(Get16(our_hmtx, 4 * g + 2), bearing) << g;
  }

  const Bytes our_loca = table_of(ours, "loca");
  const Bytes our_head = table_of(ours, "head");
  // Offset 50 of head says whether loca holds 32-bit offsets or 16-bit ones.
  const bool long_form = Get16(our_head, 50) != 0;
  ASSERT_EQ(our_loca.size(), (long_form ? 4u : 2u) * (glyphs + 1));
  uint32_t previous = 0;
  // loca has one entry more than there are glyphs, and the last marks the end of glyf, which is
  // checked after the loop.
  for (uint32_t g = 0; g <= glyphs; ++g) {
    // The short form stores half the offset, so glyph data has to start at even positions.
    const uint32_t at = long_form ? Get32(our_loca, 4 * g) : 2 * Get16(our_loca, 2 * g);
    ASSERT_GE(at, previous) << g;
    ASSERT_EQ((at - previous) % 2, 0u) << g;
    previous = at;
  }
  EXPECT_EQ(previous, FindEntry(our_dir, "glyf")->length);
  // The largest offset the short form can hold is 2 * 0xFFFF = 0x1FFFE, so the long form must be
  // used from there on and not before.
  EXPECT_EQ(long_form, previous > 0x1FFFF);

  // Every glyph loads, with the outline and the advance it had.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face, original;
  // Both faces read directly from these vectors, which therefore must not change or go away before
  // FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(library, ours.data(), FT_Long(ours.size()), 0, &face), 0);
  ASSERT_EQ(FT_New_Memory_Face(library, source.data(), FT_Long(source.size()), 0, &original), 0);
  EXPECT_GT(face->num_glyphs, 5000);
  EXPECT_EQ(face->num_glyphs, original->num_glyphs);
  int failures = 0, differences = 0;
  // Glyphs whose box in the font is not the box of their points (the maker
  // measured some curves, and scaled components, its own way): ours is made
  // from the points, so the outline sits shifted by the difference, and
  // nothing else differs.
  std::vector<FT_Long> box_shifted;
  for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
    // Points and advances come in font units, without rounding or hinting, so equal glyphs compare
    // exactly.
    const FT_Int32 load = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(face, FT_UInt(glyph), load) != 0 ||
        FT_Load_Glyph(original, FT_UInt(glyph), load) != 0) {
      ++failures;
      continue;
    }
    const FT_Outline& a = face->glyph->outline;
    const FT_Outline& b = original->glyph->outline;
    const FT_Pos shift = face->glyph->metrics.horiBearingX - original->glyph->metrics.horiBearingX;
    // A shift is accepted only for an outline that has points, and only by a single unit. The
    // loops after it demand that every x moves by just that shift while y, the curve tags and the
    // contour ends stay equal.
    bool same = a.n_points == b.n_points && a.n_contours == b.n_contours &&
                face->glyph->metrics.horiAdvance == original->glyph->metrics.horiAdvance &&
                (shift == 0 || (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && a.n_points > 0 &&
                                std::abs(shift) == 1));
    for (int i = 0; same && i < a.n_points; ++i) {
      same = a.points[i].x - b.points[i].x == shift && a.points[i].y == b.points[i].y &&
             FT_CURVE_TAG(a.tags[i]) == FT_CURVE_TAG(b.tags[i]);
    }
    for (int i = 0; same && i < a.n_contours; ++i)
      same = a.contours[i] == b.contours[i];
    // Reports the first five by number and only counts the rest, so that a general failure does
    // not flood the output.
    if (!same && ++differences <= 5) ADD_FAILURE() << "glyph " << glyph << " differs";
    if (same && shift != 0) box_shifted.push_back(glyph);
  }
  std::string shifted;
  for (FT_Long glyph : box_shifted)
    shifted += " " + std::to_string(glyph);
  // An upper limit on the tolerated glyphs: should many more shift by one unit, the cause would
  // lie in the writer and not in a few odd boxes.
  EXPECT_LE(box_shifted.size(), 16u) << shifted;
  std::printf("glyphs one unit apart in their box:%s\n", shifted.c_str());
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(differences, 0);
  FT_Done_Face(original);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// ---- streams the font does not own ----

// A font of our own making: a square and a composite that places it twice.
Bytes FontWithOutlines() {
  TTF font;
  auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  // Glyph 0 stays empty, glyph 1 becomes the square, and glyph 2 refers to glyph 1 twice, at x = 0
  // and x = 200.
  glyf->SetGlyphCount(3);
  const TTPOINT square[] = {{1, 0, 0}, {1, 100, 0}, {1, 100, 100}, {1, 0, 100}};
  glyf->Glyph(1)->AddContour(square, 4);
  TTGLYPH& composite = *glyf->Glyph(2);
  composite.kind = TTGLYPH::kComposite;
  // The components are filled in by hand, so the glyph is marked as loaded; there is no stream to
  // fetch them from.
  composite.outline_loaded = 1;
  composite.components.resize(2);
  TTGLYPH::MakeComponent(&composite.components[0], 1, 0, 0, true, false, false, kTtScaleOne,
                         kTtScaleOne, 0, 0);
  TTGLYPH::MakeComponent(&composite.components[1], 1, 200, 0, true, false, false, kTtScaleOne,
                         kTtScaleOne, 0, 0);
  for (int i = 0; i < 3; ++i)
    glyf->Glyph(i)->advance_width = 500;
  Bytes file = WriteFont(font);
  EXPECT_EQ(font.error, kTtErrorNone);
  return file;
}

TEST(TtModelStreams, HeaderOnlyFontWhoseStreamIsGoneWritesNothing) {
  const Bytes file = FontWithOutlines();
  TTF font(4);
  {
    // Destroyed at the closing brace while the font lives on, so the font must notice by itself
    // that its stream is gone.
    auto in = RamOf(file);
    font.ReadFrom(in.get());
    // Reading succeeds, so the error seen later can only come from the write.
    ASSERT_EQ(font.error, kTtErrorNone);
    EXPECT_FALSE(font.ReadStreamGone());
  }
  EXPECT_TRUE(font.ReadStreamGone());
  TTF_FILE_RAM out(16);
  font.WriteTo(&out);
  EXPECT_EQ(font.error, kTtErrorNoStream);
  EXPECT_EQ(out.Length(), 0);
  // Nor does an outline reach into the stream that is gone.
  auto* glyf = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  std::vector<TTPOINT> points;
  // Glyph 2 is the composite, whose outline would need its own data and that of glyph 1. The error
  // is returned, with no attempt to read.
  EXPECT_EQ(glyf->Glyph(2)->GetOutline(&points, nullptr), kTtErrorNoStream);

  // Given the file again, it writes the glyphs a whole read writes.
  auto again = RamOf(file);
  // Reading the directory again ties the font to the new stream, and the glyphs not held in memory
  // can be fetched from it while writing.
  font.ReadDirectory(again.get());
  EXPECT_FALSE(font.ReadStreamGone());
  const Bytes written = WriteFont(font);
  ASSERT_EQ(font.error, kTtErrorNone);
  TTF whole;
  auto whole_in = RamOf(file);
  whole.ReadFrom(whole_in.get());
  const Bytes expected = WriteFont(whole);
  const auto our_directory = Directory(written), their_directory = Directory(expected);
  // The tables that depend on the glyph data: had the glyphs not been fetched, the outlines, their
  // offsets or the maximum values would differ from those of a font read whole.
  for (const char* tag : {"glyf", "loca", "maxp"}) {
    SCOPED_TRACE(tag);
    const DirEntry* ours = FindEntry(our_directory, tag);
    const DirEntry* theirs = FindEntry(their_directory, tag);
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(TableData(written, *ours), TableData(expected, *theirs));
  }
}

TEST(TtModelStreams, TableLeftToLoadIsNotReadFromAStreamThatIsGone) {
  const Bytes file = FontWithOutlines();
  TTF font(4);
  {
    auto in = RamOf(file);
    // glyf is only listed by this call and not read, so loading it is still to be done when the
    // stream goes away.
    font.OpenQuick(in.get());
    ASSERT_EQ(font.error, kTtErrorNone);
  }
  font.LoadTable(kTableGlyf);
  EXPECT_EQ(font.error, kTtErrorNoStream);
  const auto* glyf = dynamic_cast<const glyfTABLE*>(font.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  // The table object stays in its slot but must not pass for loaded after the failed attempt.
  EXPECT_EQ(glyf->loaded, 0);
}

}  // namespace
