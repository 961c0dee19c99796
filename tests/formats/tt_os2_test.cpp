/*
 * Drives the OS/2 and PCLT tables through byte round trips, defaults, bit setters and the values
 * computed from a font's glyphs and character map. The layout tests build a table by hand with
 * Os2Bytes, parse it with ReadOs2 and compare what WriteOut returns. The later ones start from
 * SmallFont, which holds just a head and an hhea, or from MetricsFont, which adds glyf, cmap and
 * OS/2; there a test sets glyphs and mappings first and then calls Update or ComputeUnicodeRanges.
 * The last test sends an installed font through a whole read and write and is skipped where that
 * font is absent.
 */
#include "formats/tt_os2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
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

Bytes WriteOut(TTF_TABLE& table) {
  TTF_FILE_RAM out(16);
  table.WriteTo(&out);
  // The bytes are copied because out, and its buffer with it, ends with this function.
  return Bytes(out.Buffer(), out.Buffer() + out.Length());
}

// An OS/2 table of the version with every field a distinct value: 78 bytes
// for version 0, 86 from version 1 on, then tail.
Bytes Os2Bytes(uint16_t version, uint16_t fs_type, uint16_t fs_selection, const Bytes& tail = {}) {
  // Fields go in file order, so their offsets are fixed and the tests can read them back by
  // number: fsType at 8, fsSelection at 62, the character range at 64 and 66, usWinAscent at 74,
  // the code pages at 78 and 82.
  Bytes b;
  Put16(b, version);
  Put16(b, 511);  // xAvgCharWidth
  Put16(b, 700);  // usWeightClass
  Put16(b, 3);    // usWidthClass
  Put16(b, fs_type);
  // Eleven values, 0xFF00 to 0xFF0A, fill bytes 10 to 31. Read as signed 16-bit numbers they are
  // -256 to -246, so a lost sign or two swapped fields would change the written bytes.
  for (uint32_t v = 0; v < 11; ++v)
    Put16(b, 0xFF00 + v);  // the subscript ... sFamilyClass values, negative
  for (uint8_t p = 1; p <= 10; ++p)
    b.push_back(p);
  // The four Unicode range words, bytes 42 to 57. Each has its top bit set and a different low
  // part, 0x80000001 to 0x80000004, so neither a signed conversion nor a mixed-up order can go
  // unnoticed.
  for (uint32_t w = 0; w < 4; ++w)
    Put32(b, 0x80000001u + w);
  b.insert(b.end(), {'A', 'B', 'C', 'D'});
  Put16(b, fs_selection);
  Put16(b, 0x20);    // usFirstCharIndex
  Put16(b, 0xFFFD);  // usLastCharIndex
  Put16(b, 760);
  Put16(b, uint16_t(-240));
  Put16(b, 200);
  Put16(b, 901);  // usWinAscent
  Put16(b, 211);  // usWinDescent
  if (version > 0) {
    // Only the first code page word has both high and low bits set; the short-read test looks for
    // exactly this value to tell whether the word was reached.
    Put32(b, 0x20000001);
    Put32(b, 0x80000000);
  }
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// The table's bytes are followed in the stream by bytes it must never read,
// unless the stream is to end with the given bytes.
std::unique_ptr<OS2TABLE> ReadOs2(const Bytes& bytes, std::unique_ptr<TTF_FILE_RAM>& ram,
                                  size_t length, bool trailer = true) {
  // The length passed in is what the table is told it has, independent of how many bytes the
  // stream really holds; the short-table test makes the two differ. The stream is handed to the
  // caller through ram, so it lives on beside the table after the return.
  Bytes stream = bytes;
  // A read past the table picks up 0xEE bytes instead of hitting the end, so it shows as wrong
  // content, for example in the kept tail, and not as a format error.
  if (trailer) stream.insert(stream.end(), 32, 0xEE);
  ram = RamOf(stream);
  auto table = std::make_unique<OS2TABLE>(nullptr, uint32_t(length), 0, 0);
  table->ReadFrom(ram.get());
  return table;
}

// ---- the layout ----

TEST(TtOs2Layout, VersionsAndTheBytesAfterTheCodePages) {
  // Ten bytes are the five 16-bit fields that versions 2 to 4 add after the code pages; fourteen
  // add the two of version 5. This is why version 5 with ten bytes falls back to 1 below, while
  // version 3 with fourteen keeps all of them.
  const Bytes ten = {0, 1, 0, 2, 0, 3, 0, 0x20, 0, 4};
  const Bytes fourteen = {0, 1, 0, 2, 0, 3, 0, 0x20, 0, 4, 0, 9, 0, 72};
  struct Case {
    const char* name;
    Bytes table;
    uint16_t written_version;
    Bytes written;  // empty: the table itself
  };
  const Case cases[] = {
      {"version 0", Os2Bytes(0, 8, 0x40), 0, {}},
      {"version 1", Os2Bytes(1, 8, 0x40), 1, {}},
      {"version 4 keeps its tail", Os2Bytes(4, 8, 0x40, ten), 4, {}},
      {"version 5 keeps its tail", Os2Bytes(5, 8, 0x40, fourteen), 5, {}},
      {"version 3 with a longer tail", Os2Bytes(3, 8, 0x40, fourteen), 3, {}},
      // A later version whose fields are missing is written as what it holds.
      {"version 2 without its fields", Os2Bytes(2, 8, 0x40, {0, 1, 0, 2}), 1, Os2Bytes(1, 8, 0x40)},
      {"version 5 with a version 4 tail", Os2Bytes(5, 8, 0x40, ten), 1, Os2Bytes(1, 8, 0x40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TTF_FILE_RAM> ram;
    auto os2 = ReadOs2(c.table, ram, c.table.size());
    // Missing version fields are no error as long as the declared length is all there; the table
    // only lowers the version it writes. Compare the short-table test, where the stream ends
    // before the declared length.
    EXPECT_EQ(os2->error, kTtErrorNone);
    EXPECT_EQ(os2->WrittenVersion(), c.written_version);
    EXPECT_EQ(WriteOut(*os2), c.written.empty() ? c.table : c.written);
    // Clone returns a raw pointer that the caller owns, hence the unique_ptr. The cast to a
    // reference throws if the copy is not an OS2TABLE, which fails the test. The copy has to carry
    // the tail too, or the version 3, 4 and 5 rows would write fewer bytes.
    std::unique_ptr<TTObject> copy(os2->Clone());
    EXPECT_EQ(WriteOut(dynamic_cast<OS2TABLE&>(*copy)), c.written.empty() ? c.table : c.written);
  }

  // Version 0 holds no code pages, even when the table has the bytes.
  std::unique_ptr<TTF_FILE_RAM> ram;
  const Bytes long_zero = Os2Bytes(1, 0, 0);
  Bytes version_zero = long_zero;
  // The version is big-endian, so byte 1 is its low half: 1 becomes 0 while the 8 code page bytes
  // stay, giving 86 bytes that claim version 0.
  version_zero[1] = 0;
  auto os2 = ReadOs2(version_zero, ram, version_zero.size());
  EXPECT_EQ(os2->ulCodePageRange1, 0u);
  EXPECT_EQ(WriteOut(*os2).size(), 78u);
  // Version 1 written with set code pages.
  os2->version = 1;
  // Bit 63 is bit 31 of the second code page word, 63 - 32 = 31. That word is written at 82, so
  // its upper half there reads 0x8000.
  os2->SetCodePageBit(63, true);
  const Bytes out = WriteOut(*os2);
  ASSERT_EQ(out.size(), 86u);
  EXPECT_EQ(Get16(out, 82), 0x8000u);
}

TEST(TtOs2Layout, AllSixteenFlagBitsSurviveReadCopyAndWrite) {
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0xFFFF, 0xFFFF},  // every bit
      {0x0308, 0x0380},  // no-subsetting and bitmap-only; typo metrics, WWS, oblique
      {0x0000, 0x0001},  // installable
  };
  for (const auto& [type, selection] : cases) {
    SCOPED_TRACE(type);
    const Bytes table = Os2Bytes(1, type, selection);
    std::unique_ptr<TTF_FILE_RAM> ram;
    auto os2 = ReadOs2(table, ram, table.size());
    EXPECT_EQ(os2->fsType, type);
    EXPECT_EQ(os2->fsSelection, selection);
    // Built with length 0 and never read, so the flags checked below can have come only through
    // CopyFrom.
    OS2TABLE copy(nullptr, 0, 0, 0);
    copy.CopyFrom(*os2);
    EXPECT_EQ(copy.fsType, type);
    EXPECT_EQ(copy.fsSelection, selection);
    const Bytes out = WriteOut(copy);
    ASSERT_EQ(out.size(), 86u);
    EXPECT_EQ(Get16(out, 8), type);
    EXPECT_EQ(Get16(out, 62), selection);
  }
}

TEST(TtOs2Layout, ShortTablesLeaveAnErrorAndTheFieldsRead) {
  const Bytes full = Os2Bytes(4, 4, 0x20, {0, 1, 0, 2, 0, 3, 0, 0x20, 0, 4});
  struct Case {
    size_t length;
    uint16_t weight;  // 0: not reached
    uint32_t code_page;
  };
  // The whole table is 86 + 10 = 96 bytes. A cut at 3 ends inside the field after the version, 50
  // inside the Unicode ranges, 80 inside the first code page word, 84 inside the second, and 90
  // four bytes into the tail. The first code page word takes bytes 78 to 81, so it is set from 84
  // on.
  const Case cases[] = {
      {3, 0, 0}, {50, 700, 0}, {80, 700, 0}, {84, 700, 0x20000001}, {90, 700, 0x20000001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::unique_ptr<TTF_FILE_RAM> ram;
    // The stream ends where the table does: nothing past it can be read.
    auto os2 = ReadOs2(Bytes(full.begin(), full.begin() + c.length), ram, full.size(), false);
    EXPECT_EQ(os2->error, kTtErrorFormat);
    // When the weight was not reached, its value after the failed read is left open and not
    // checked.
    if (c.weight) EXPECT_EQ(os2->usWeightClass, c.weight);
    EXPECT_EQ(os2->ulCodePageRange1, c.code_page);
    // Holds for the cut at 90 as well: four of ten tail bytes are dropped, not kept as a partial
    // tail.
    EXPECT_TRUE(os2->tail.empty());
  }
}

// ---- defaults ----

// A font holding only a head of the units per em and an hhea of the ascender.
struct SmallFont {
  SmallFont(uint16_t units_per_em, int16_t ascender) {
    // A new TTF comes with default tables of its own, as the end of the defaults test shows, so
    // every slot is cleared before the two wanted tables go in.
    for (int index = 0; index < kSfntTagCount; ++index)
      font.RemoveTable(index);
    auto* head = new headTABLE(&font, 0, 0, 0);
    head->unitsPerEm = units_per_em;
    // AddChild gives the child's index, and tableIndex maps the table's slot to it. Both steps are
    // needed for the font to find the table by its slot.
    font.tableIndex[kTableHead] = font.AddChild(head);
    auto* hhea = new hheaTABLE(&font, 0, 0, 0);
    hhea->ascender = ascender;
    font.tableIndex[kTableHhea] = font.AddChild(hhea);
  }
  template <typename Table>
  Table* Add(int index) {
    // The table is registered before Reset because its defaults depend on the font's unitsPerEm
    // and ascender. The caller gets a pointer to the very table the font holds, so changes through
    // it are seen by the other tables.
    auto* table = new Table(&font, 0, 0, 0);
    font.tableIndex[index] = font.AddChild(table);
    table->Reset();
    return table;
  }
  TTF font;
};

TEST(TtOs2Defaults, ValuesFromTheUnitsPerEm) {
  struct Case {
    uint16_t upm;
    int16_t script_size, sub_offset, super_offset, strike_size, strike_position;
    int16_t ascender, descender, line_gap;
    uint16_t pitch, x_height;
  };
  // With 2048 units, 10% is 204.8 and gives 204, 14% is 286.72 and gives 286, and -17% is -348.16
  // and gives -348, not the -349 that rounding down would give.
  const Case cases[] = {
      {1000, 100, 140, 470, 50, 250, 750, -170, 30, 670, 500},
      {2048, 204, 286, 962, 102, 512, 1536, -348, 61, 1372, 1024},  // cut toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upm);
    SmallFont f(c.upm, 812);
    auto* os2 = f.Add<OS2TABLE>(kTableOS2);
    EXPECT_EQ(os2->state, TTObject::kDefaults);
    EXPECT_EQ(os2->version, 0);
    EXPECT_EQ(os2->fsType, 0u);  // installable, the reserved bit clear
    EXPECT_EQ(os2->usWeightClass, 400);
    EXPECT_EQ(os2->usWidthClass, 5);
    EXPECT_EQ(os2->ySubscriptXSize, c.script_size);
    EXPECT_EQ(os2->ySuperscriptYSize, c.script_size);
    EXPECT_EQ(os2->ySubscriptYOffset, c.sub_offset);
    EXPECT_EQ(os2->ySuperscriptYOffset, c.super_offset);
    EXPECT_EQ(os2->yStrikeoutSize, c.strike_size);
    EXPECT_EQ(os2->yStrikeoutPosition, c.strike_position);
    EXPECT_EQ(os2->sTypoAscender, c.ascender);
    EXPECT_EQ(os2->sTypoDescender, c.descender);
    EXPECT_EQ(os2->sTypoLineGap, c.line_gap);
    EXPECT_EQ(std::string(os2->achVendID, os2->achVendID + 4), "SWAP");
    EXPECT_EQ(WriteOut(*os2).size(), 78u);

    auto* pclt = f.Add<pcltTABLE>(kTablePCLT);
    EXPECT_EQ(pclt->pitch, c.pitch);
    EXPECT_EQ(pclt->xHeight, c.x_height);
    // The cap height follows the hhea ascender passed to SmallFont and does not scale with the
    // units per em, so it is 812 in both rows.
    EXPECT_EQ(pclt->capHeight, 812);
    EXPECT_EQ(pclt->symbolSet, 926);
    const Bytes out = WriteOut(*pclt);
    ASSERT_EQ(out.size(), 54u);
    // Fixed offsets in the 54 bytes: 20 bytes of numeric fields, then the 16-byte typeface, the
    // 8-byte character complement and the 6-byte file name.
    EXPECT_EQ(Bytes(out.begin() + 20, out.begin() + 36), Bytes(16, ' '));
    EXPECT_EQ(Bytes(out.begin() + 36, out.begin() + 44),
              (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::string(out.begin() + 44, out.begin() + 50), "   R00");
  }
  // A new font has an OS/2 table of defaults.
  TTF fresh;
  ASSERT_NE(dynamic_cast<OS2TABLE*>(fresh.GetTable(kTableOS2)), nullptr);
  EXPECT_EQ(fresh.GetTable(kTableOS2)->state, TTObject::kDefaults);
}

TEST(TtOs2Pclt, RoundTripAndShortRead) {
  Bytes table;
  Put32(table, 0x00010000);
  Put32(table, 0x8000ABCD);
  for (uint16_t v : {600, 1100, 2, 0x1234, 1480, 0x4E})
    Put16(table, v);
  // Thirty bytes cover the typeface, character complement and file name in one run, 16 + 8 + 6.
  // The four bytes after them begin with the stroke weight, where 0xFD is -3 as a signed byte.
  for (int i = 0; i < 30; ++i)
    table.push_back(uint8_t('a' + i % 26));
  table.insert(table.end(), {0xFD, 0x02, 0x41, 0x00});
  ASSERT_EQ(table.size(), 54u);
  auto ram = RamOf(table);
  pcltTABLE pclt(nullptr, 54, 0, 0);
  pclt.ReadFrom(ram.get());
  EXPECT_EQ(pclt.error, kTtErrorNone);
  EXPECT_EQ(pclt.fontNumber, 0x8000ABCDu);
  EXPECT_EQ(pclt.strokeWeight, -3);
  EXPECT_EQ(WriteOut(pclt), table);

  // The cut falls four bytes into the character complement. The cap height, at bytes 16 and 17,
  // was read before that and must survive the error.
  auto cut = RamOf(Bytes(table.begin(), table.begin() + 40));
  pcltTABLE short_one(nullptr, 54, 0, 0);
  short_one.ReadFrom(cut.get());
  EXPECT_EQ(short_one.error, kTtErrorFormat);
  EXPECT_EQ(short_one.capHeight, 1480);
}

// ---- bits ----

TEST(TtOs2Bits, RangeAndCodePageBits) {
  OS2TABLE os2(nullptr, 0, 0, 0);
  os2.Reset();
  // Bits are numbered through the four words, 32 to each: 95 is 2 * 32 + 31, the top bit of the
  // third word. The choice covers both ends of a word and the step from 31 to 32.
  for (int bit : {0, 31, 32, 95, 127})
    os2.SetUnicodeRangeBit(bit, true);
  EXPECT_EQ(os2.state, TTObject::kBuilt);
  EXPECT_EQ(os2.ulUnicodeRange1, 0x80000001u);
  EXPECT_EQ(os2.ulUnicodeRange2, 0x00000001u);
  EXPECT_EQ(os2.ulUnicodeRange3, 0x80000000u);
  EXPECT_EQ(os2.ulUnicodeRange4, 0x80000000u);
  os2.SetUnicodeRangeBit(31, false);
  EXPECT_EQ(os2.ulUnicodeRange1, 1u);

  for (int bit : {1, 32, 63})
    os2.SetCodePageBit(bit, true);
  EXPECT_EQ(os2.ulCodePageRange1, 2u);
  EXPECT_EQ(os2.ulCodePageRange2, 0x80000001u);

  // The setters above left kBuilt, so the state is put back to make an unwanted change visible.
  os2.state = TTObject::kDefaults;
  // Out of range: nothing changes, not even the state.
  for (int bit : {-1, 128, 1000})
    os2.SetUnicodeRangeBit(bit, true);
  // 96 would be a valid Unicode range bit, but there are only two code page words, so 63 is the
  // last bit here.
  for (int bit : {-1, 64, 96})
    os2.SetCodePageBit(bit, true);
  EXPECT_EQ(os2.ulUnicodeRange1, 1u);
  EXPECT_EQ(os2.ulUnicodeRange4, 0x80000000u);
  EXPECT_EQ(os2.ulCodePageRange1, 2u);
  EXPECT_EQ(os2.ulCodePageRange2, 0x80000001u);
  EXPECT_EQ(os2.state, TTObject::kDefaults);
}

// ---- values computed from the font ----

constexpr const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                    "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                    "s", "t", "u", "v", "w", "x", "y", "z", "space"};

// A font with glyphs, a cmap and an OS/2 table; glyph 0 is .notdef.
struct MetricsFont : SmallFont {
  // The base constructor has already put in head and hhea, so the Reset inside each Add finds
  // them.
  MetricsFont() : SmallFont(1000, 800) {
    glyf = Add<glyfTABLE>(kTableGlyf);
    cmap = Add<cmapTABLE>(kTableCmap);
    os2 = Add<OS2TABLE>(kTableOS2);
  }
  // Glyphs 1.. named by names, each of width, mapped (when unicode) from
  // code + its position.
  void AddGlyphs(const std::vector<const char*>& names, uint16_t width) {
    // One more than the names, for .notdef: three names make four glyphs, and names[i] lands on
    // glyph i + 1. The count must be set before the glyphs are touched. The cmap is left alone
    // here; each test adds the mappings it needs.
    glyf->SetGlyphCount(int32_t(names.size()) + 1);
    glyf->Glyph(0)->SetName(".notdef");
    glyf->Glyph(0)->advance_width = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      glyf->Glyph(int32_t(i) + 1)->SetName(names[i]);
      glyf->Glyph(int32_t(i) + 1)->advance_width = width;
    }
  }
  // Shortcuts to the tables registered in font; nothing in this struct frees them.
  glyfTABLE* glyf;
  cmapTABLE* cmap;
  OS2TABLE* os2;
};

TEST(TtOs2Update, AverageWidth) {
  // a is 2000 wide (or 2008), the rest 500 and .notdef 0: the weights give
  // 500 + 64 * 1.5 = 596 (596.512 rounded up to 597).
  struct Case {
    const char* name;
    int encoding;      // cmap (3, encoding); -1 for none
    bool second_a;     // the weights then total 1064
    uint16_t version;  // of the table
    uint16_t a_width;
    int16_t expected;  // plain: (26 * 500 + 2000) / 28 glyphs, cut
  };
  const Case cases[] = {
      {"weighted", 1, false, 0, 2000, 596},
      {"weighted, rounded", 1, false, 2, 2008, 597},
      {"a twice", 1, true, 0, 2000, int16_t((26 * 500 + 2 * 2000) / 29)},
      {"symbol font", 0, false, 0, 2000, int16_t((26 * 500 + 2000) / 28)},
      // From version 3 on: the advances that are not zero, 15000 / 27 =
      // 555.6, and 15008 / 27 = 555.9, rounded.
      {"version 3", 1, false, 3, 2000, 556},
      {"version 4, symbol font", 0, false, 4, 2008, 556},
      {"version 5, a twice", 1, true, 5, 2000, 17000 / 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MetricsFont f;
    std::vector<const char*> names(std::begin(kLetters), std::end(kLetters));
    if (c.second_a) names.push_back("a");
    f.AddGlyphs(names, 500);
    f.os2->version = c.version;
    // WrittenVersion falls back to 1 when a later version lacks its fields, as the layout test
    // shows; fourteen bytes are enough even for version 5.
    f.os2->tail.assign(14, 0);  // the fields of the later versions
    f.glyf->Glyph(1)->advance_width = c.a_width;
    // The second "a" was added last, and glyph numbers run one ahead of the positions in names, so
    // names.size() is its glyph.
    if (c.second_a) f.glyf->Glyph(int32_t(names.size()))->advance_width = c.a_width;
    TTcmapSubtable* sub = f.cmap->GetOrCreateSubtable(3, c.encoding);
    ASSERT_NE(sub, nullptr);
    *sub->GetGlyph(c.encoding == 0 ? 0xF061 : 'a') = 1;
    f.os2->Update();
    EXPECT_EQ(f.os2->xAvgCharWidth, c.expected);
    EXPECT_EQ(f.os2->state, TTObject::kBuilt);
  }

  // Wide advances: the average stays positive.
  MetricsFont wide;
  wide.AddGlyphs({"W"}, 65000);
  // .notdef is widened as well, so the plain average is (65000 + 65000) / 2 = 65000. That does not
  // fit the signed 16-bit field and is held at 32767.
  wide.glyf->Glyph(0)->advance_width = 65000;
  wide.cmap->GetOrCreateSubtable(3, 1);
  wide.os2->Update();
  EXPECT_EQ(wide.os2->xAvgCharWidth, 32767);

  // An empty glyf table, never read, still holds the glyphs.
  MetricsFont unread;
  unread.AddGlyphs({"W"}, 800);
  // Update must go by the glyphs present and not by this state: (0 + 800) / 2 = 400.
  unread.glyf->state = TTObject::kNotLoaded;
  unread.cmap->GetOrCreateSubtable(3, 1);
  unread.os2->Update();
  EXPECT_EQ(unread.os2->xAvgCharWidth, 400);

  // Without a loaded cmap nothing is computed.
  MetricsFont bare;
  bare.AddGlyphs({"a"}, 500);
  bare.font.RemoveTable(kTableCmap);
  bare.os2->Update();
  EXPECT_EQ(bare.os2->xAvgCharWidth, 0);
  EXPECT_EQ(bare.os2->state, TTObject::kDefaults);
}

TEST(TtOs2Update, WindowsMetricsAndCharacterRange) {
  // Glyph 1 'A' reaches 700 and -10; glyph 2, reached by no ANSI code
  // (U+0100), reaches 1200 and -400; glyph 3 'g' reaches -220.
  auto build = [](MetricsFont& f, int encoding) {
    f.AddGlyphs({"A", "Amacron", "g"}, 600);
    f.glyf->Glyph(1)->yMax = 700;
    f.glyf->Glyph(1)->yMin = -10;
    f.glyf->Glyph(2)->yMax = 1200;
    f.glyf->Glyph(2)->yMin = -400;
    f.glyf->Glyph(3)->yMax = 500;
    f.glyf->Glyph(3)->yMin = -220;
    if (encoding < 0) return;
    TTcmapSubtable* sub = f.cmap->GetOrCreateSubtable(3, encoding);
    // Symbol fonts keep their characters from 0xF000 up, so 'A' is mapped at 0xF041. Glyph 2 moves
    // to 0xF0C0 there, where it does count, and lifts the results to 1200 and 400.
    const uint16_t base = encoding == 0 ? 0xF000 : 0;
    *sub->GetGlyph(base + 'A') = 1;
    *sub->GetGlyph(base + (encoding == 0 ? 0xC0 : 0x100)) = 2;
    *sub->GetGlyph(base + 'g') = 3;
  };
  struct Case {
    const char* name;
    int encoding;
    uint16_t ascent_in, descent_in;
    int32_t margin;
    uint16_t ascent, descent, first, last;
  };
  // In the plain row glyph 1 gives the ascent 700 and glyph 3 the descent, -220 turned into 220.
  // The margin is added to both, 725 and 245. In the row with a set ascent the descent stays 0:
  // one value that is not zero is enough to keep both fields as they are, with no margin.
  const Case cases[] = {
      {"unicode", 1, 0, 0, 0, 700, 220, 'A', 0x100},
      {"unicode and above the BMP", 10, 0, 0, 0, 700, 220, 'A', 0xFFFF},
      {"symbol font", 0, 0, 0, 0, 1200, 400, 0xF041, 0xF0C0},
      {"margin", 1, 0, 0, 25, 725, 245, 'A', 0x100},
      {"set ascent kept", 1, 900, 0, 25, 900, 0, 'A', 0x100},
      {"no subtable: the first glyphs", -1, 0, 0, 0, 1200, 400, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MetricsFont f;
    build(f, c.encoding == 10 ? 1 : c.encoding);
    if (c.encoding == 10) {
      // Beside the BMP subtable, a UCS-4 one that maps U+1F600.
      TTcmapSubtable* ucs4 = f.cmap->GetOrCreateSubtable(3, 10);
      ASSERT_NE(ucs4, nullptr);
      ucs4->groups.push_back({0x10000, 0x10000, 0});  // glyph 0 alone does not count
      f.os2->Update();
      EXPECT_EQ(f.os2->usLastCharIndex, 0x100);
      // U+1F600 does not fit the 16-bit last index, which therefore becomes 0xFFFF. The earlier
      // Update, with glyph 0 alone in the groups, left it at 0x100.
      ucs4->groups.push_back({0x1F600, 0x1F600, 2});
    }
    f.font.win_metrics_margin = c.margin;
    // Needed after the extra Update of the UCS-4 row: it has already filled these fields, and
    // values that are not zero would be kept instead of computed again.
    f.os2->usWinAscent = c.ascent_in;
    f.os2->usWinDescent = c.descent_in;
    f.os2->usFirstCharIndex = f.os2->usLastCharIndex = 0;
    f.os2->Update();
    EXPECT_EQ(f.os2->usWinAscent, c.ascent);
    EXPECT_EQ(f.os2->usWinDescent, c.descent);
    EXPECT_EQ(f.os2->usFirstCharIndex, c.first);
    EXPECT_EQ(f.os2->usLastCharIndex, c.last);
  }

  // A cmap that maps nothing gives 0 and 0; the write completes the fields.
  MetricsFont f;
  f.AddGlyphs({"A"}, 600);
  f.cmap->GetOrCreateSubtable(3, 1);
  f.os2->usFirstCharIndex = 5;
  f.os2->usLastCharIndex = 9;
  // No Update call comes before this: writing a table still in its default state has to compute
  // the fields itself, replacing the stale 5 and 9.
  const Bytes out = WriteOut(*f.os2);
  EXPECT_EQ(Get16(out, 64), 0u);
  EXPECT_EQ(Get16(out, 66), 0u);
  EXPECT_EQ(Get16(out, 2), 300u);  // (0 + 600) / 2 glyphs
}

TEST(TtOs2Update, CharacterRangeOfACmapReadFromAFile) {
  MetricsFont f;
  f.AddGlyphs({"A", "trademark"}, 600);
  TTcmapSubtable* built = f.cmap->GetOrCreateSubtable(3, 1);
  ASSERT_NE(built, nullptr);
  *built->GetGlyph('A') = 1;
  *built->GetGlyph(0x2122) = 2;
  // Written and read again, the subtable holds its mappings as a list.
  TTF_FILE_RAM out(16);
  f.cmap->WriteTo(&out);
  ASSERT_EQ(f.cmap->error, kTtErrorNone);
  // The cmap is pointed at its own output, which starts at offset 0 of this stream, so ReadFrom
  // parses what was just written.
  f.cmap->source_offset = 0;
  f.cmap->source_length = uint32_t(out.Length());
  f.cmap->ReadFrom(&out);
  ASSERT_EQ(f.cmap->error, kTtErrorNone);
  const TTcmapSubtable* read = f.cmap->FindSubtable(3, 1);
  ASSERT_NE(read, nullptr);
  // Checked before and after Update: working out the range must go through the list and not expand
  // the subtable as a side effect.
  ASSERT_FALSE(read->Filled());
  f.os2->Update();
  EXPECT_EQ(f.os2->usFirstCharIndex, 'A');
  EXPECT_EQ(f.os2->usLastCharIndex, 0x2122);
  EXPECT_FALSE(read->Filled());
}

TEST(TtOs2Update, UnicodeRangesByThreshold) {
  struct Case {
    const char* name;
    int threshold;
    int mapped;  // of the 128 Basic Latin codes
    bool set;
  };
  // The share counts mapped codes of the block. 64 of 128 is exactly 50% and passes; at 1% the
  // limit is 1.28 codes, so 2 pass and 1 does not. Thresholds are brought into 1 to 100.
  const Case cases[] = {
      {"half", 50, 64, true},
      {"one short of half", 50, 63, false},
      {"threshold 0 is 1", 0, 2, true},
      {"threshold 0 is 1, one short", 0, 1, false},
      {"threshold 500 is 100", 500, 128, true},
      {"one missing at 100", 100, 127, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MetricsFont f;
    f.AddGlyphs({"x"}, 500);
    TTcmapSubtable* sub = f.cmap->GetOrCreateSubtable(3, 1);
    // Every code goes to the same glyph, so 64 codes with one glyph still reach half: codes are
    // counted, not distinct glyphs.
    for (int code = 0; code < c.mapped; ++code)
      *sub->GetGlyph(uint16_t(code)) = 1;
    // Hangul Syllables: bit 56 from U+AC00, not from U+3400.
    for (int code = 0xAC00; code <= 0xD7A3; ++code)
      *sub->GetGlyph(uint16_t(code)) = 1;
    *sub->GetGlyph(0x3400) = 1;
    f.os2->ulUnicodeRange1 = 0x2;  // Latin-1 Supplement, stale: cleared
    f.os2->ComputeUnicodeRanges(c.threshold);
    EXPECT_EQ(f.os2->ulUnicodeRange1, c.set ? 1u : 0u);
    EXPECT_EQ(f.os2->ulUnicodeRange2, uint32_t(1) << (56 - 32));
  }

  // A symbol font has no range bits at all.
  MetricsFont symbol;
  symbol.AddGlyphs({"x"}, 500);
  *symbol.cmap->GetOrCreateSubtable(3, 0)->GetGlyph(0xF041) = 1;
  // Set in the first and last word beforehand, so the zero below proves that old bits are cleared
  // and not merely that none were added.
  symbol.os2->ulUnicodeRange1 = symbol.os2->ulUnicodeRange4 = 0xFFFFFFFF;
  symbol.os2->ComputeUnicodeRanges(50);
  EXPECT_EQ(symbol.os2->ulUnicodeRange1 | symbol.os2->ulUnicodeRange2 |
                symbol.os2->ulUnicodeRange3 | symbol.os2->ulUnicodeRange4,
            0u);
}

// ---- a real font ----

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TtOs2RealFont, DejaVuSansKeepsItsTable) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Bytes source = ReadFile(kDejaVuSans);
  const Bytes theirs = TableBytes(source, "OS/2");
  // The code page words end at 86; a table at least that long has all the fields at the offsets
  // read below.
  ASSERT_GE(theirs.size(), 86u);
  auto in = RamOf(source);
  TTF font;
  font.ReadFrom(in.get());
  ASSERT_EQ(font.error, kTtErrorNone);
  auto* os2 = dynamic_cast<OS2TABLE*>(font.GetTable(kTableOS2));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(os2->version, Get16(theirs, 0));
  EXPECT_EQ(os2->fsType, Get16(theirs, 8));
  EXPECT_EQ(os2->fsSelection, Get16(theirs, 62));
  EXPECT_EQ(os2->usWinAscent, Get16(theirs, 74));

  TTF_FILE_RAM out(1 << 16);
  font.WriteTo(&out);
  ASSERT_EQ(font.error, kTtErrorNone);
  const Bytes ours(out.Buffer(), out.Buffer() + out.Length());
  Bytes mine = TableBytes(ours, "OS/2");
  ASSERT_EQ(mine.size(), theirs.size());
  // The average width and the character range are recomputed once the glyphs
  // are read; everything else comes back as it was.
  Bytes expected = theirs;
  // Bytes 2 and 3 are xAvgCharWidth, 64 to 67 the first and last character index. They are zeroed
  // on both sides so that the comparison covers all the other bytes.
  for (size_t at : {2, 3, 64, 65, 66, 67})
    mine[at] = expected[at] = 0;
  EXPECT_EQ(mine, expected);

  // The comparison above has already run by now; without the tool only the outside check of the
  // written font is left out.
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is missing";
  const auto folder = std::filesystem::temp_directory_path() / "serivox-os2-dejavu";
  std::filesystem::create_directories(folder);
  const std::string written = (folder / "in.ttf").string(), clean = (folder / "out.ttf").string();
  ASSERT_TRUE(t1test::WriteFileBytes(written, std::string(ours.begin(), ours.end())));
  // The 2>&1 sends the tool's error messages the same way as its normal output, so that they can
  // appear with a failed status.
  const auto run = t1test::RunTool("ots-sanitize '" + written + "' '" + clean + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
