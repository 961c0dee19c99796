/*
 * Builds Type 1 dictionary text from charstring programs written as words, lets T1ISTREAM read it
 * and checks what lands in the stream and in the FONT. Programs pass through Assemble and Stored,
 * get their byte count in Block and become entries of Subrs or CharStrings, over which Open sets a
 * stream. ReadSubrs keeps its entries in the stream, so it must run before ReadCharStrings meets a
 * callsubr. ReadCharStrings leaves composite records there too, and ResolveComposites turns them
 * into components once the glyphs they refer to exist. NextTokenOf then shows where a read
 * stopped, which is part of what callers rely on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "model/components.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/font_fixtures.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// Charstrings are written as text ("40 600 hsbw 100 0 rlineto endchar").
using t1test::Assemble;

// The bytes a file holds for a charstring: lenIV lead bytes and the cipher,
// or the plain program when lenIV is negative.
std::string Stored(const std::vector<uint8_t>& plain, int32_t lenIV) {
  if (lenIV < 0) return std::string(plain.begin(), plain.end());
  // The lead bytes go through the cipher together with the program, since the key for each byte
  // depends on the ciphertext before it. With lenIV 4, "return" becomes five stored bytes.
  std::vector<uint8_t> bytes(size_t(lenIV), uint8_t('x'));
  bytes.insert(bytes.end(), plain.begin(), plain.end());
  uint16_t key = T1ISTREAM::charstringKey;
  T1ESTREAM::Encrypt(bytes.data(), bytes.size(), key);
  return std::string(bytes.begin(), bytes.end());
}

// Exactly one blank follows RD and is not counted. The bytes may themselves hold blanks or
// slashes, so only the count tells where the block ends.
std::string Block(const std::string& bytes) {
  return std::to_string(bytes.size()) + " RD " + bytes;
}

// One CharStrings entry ("/A 23 RD ... ND").
std::string Glyph(const std::string& name, const std::string& program, int32_t lenIV = 4) {
  // The blank before ND lies outside the counted bytes and keeps ND a token of its own.
  return "/" + name + " " + Block(Stored(Assemble(program), lenIV)) + " ND\n";
}

// One Subrs entry ("dup 5 12 RD ... NP").
std::string Subr(int number, const std::string& program, int32_t lenIV = 4) {
  return "dup " + std::to_string(number) + " " + Block(Stored(Assemble(program), lenIV)) + " NP\n";
}

// The CharStrings dictionary as the reader meets it after its key.
std::string CharStrings(const std::string& entries, int count) {
  // The count is passed apart from the entries so that a test can announce more than it gives. The
  // word "after" marks text that lies beyond the dictionary.
  return std::to_string(count) + " dict dup begin\n" + entries + "end\nafter";
}

// The stream starts in the middle of a private dictionary, so lenIV is set by hand. It must equal
// the lenIV with which the entries in the text were stored.
std::unique_ptr<T1ISTREAM> Open(const std::string& text, int32_t lenIV = 4) {
  auto s = std::make_unique<T1ISTREAM>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  s->textForm = 1;
  s->lenIV = lenIV;
  return s;
}

std::string NextTokenOf(T1ISTREAM& s) {
  char buffer[T1ISTREAM::kTokenSize];
  return s.NextToken(buffer) ? buffer : "<none>";
}

std::string NameOf(const FONT& font, int32_t i) {
  const GLYPH* g = font.GetGlyph(i);
  return g && g->Name() ? g->Name() : "<none>";
}

// The node kinds and first-master end points of a glyph, "M0,0 L100,0".
std::string Outline(const GLYPH& g) {
  std::string out;
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* n = g.GetNode(i);
    // The second argument picks the master. The glyph's own master count goes along as the third,
    // so the same helper works on fonts with several masters.
    const SPOINT& p = n->Point(0, 0, g.Masters());
    if (!out.empty()) out += ' ';
    // Every kind other than a move or a line prints as C, with its end point only; control points
    // do not show in the text.
    out += n->Kind() == nMOVE ? "M" : n->Kind() == nLINE ? "L" : "C";
    out += std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return out;
}

// ---- Subrs ----

TEST(T1ReadSubrs, EntriesKeepTheirNumbersAndAreFoundByNumber) {
  // The numbers are out of order and do not start at 0, so a lookup that took the number for a
  // position in the array would fail.
  const std::string text = "3 array\n" + Subr(5, "0 100 rlineto return") +
                           Subr(3, "100 0 rlineto return") + Subr(4, "return") + "ND\n";
  auto s = Open(text + CharStrings(Glyph("A", "0 500 hsbw 3 callsubr 5 callsubr endchar"), 1));
  ASSERT_EQ(s->ReadSubrs(), 1);
  ASSERT_EQ(s->subrs.size(), 3u);
  EXPECT_EQ(s->subrs[0].number, 5);
  EXPECT_EQ(s->subrs[1].number, 3);
  EXPECT_EQ(s->subrs[2].number, 4);
  // Stored decrypted, lead bytes included.
  std::vector<uint8_t> plain(4, uint8_t('x'));
  const std::vector<uint8_t> program = Assemble("100 0 rlineto return");
  plain.insert(plain.end(), program.begin(), program.end());
  EXPECT_EQ(s->subrs[1].bytes, plain);
  // FindSubr gives the position in subrs, not the number: subroutine 3 was read second, hence 1.
  EXPECT_EQ(s->FindSubr(3), 1u);
  EXPECT_EQ(s->FindSubr(5), 0u);

  // ReadSubrs stops after the last announced entry, and ND is left for the caller to take.
  EXPECT_EQ(NextTokenOf(*s), "ND");
  FONT font;
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  ASSERT_EQ(font.GlyphCount(), 1);
  // No rmoveto comes first, so the end of the first rlineto becomes the opening move node.
  // Subroutine 3 leads from 0,0 to 100,0 and subroutine 5 adds 0,100.
  EXPECT_EQ(Outline(*font.GetGlyph(0)), "M100,0 L100,100");
}

TEST(T1ReadSubrs, ASecondArrayLeavesTheFirstInPlace) {
  const std::string text = "1 array\n" + Subr(0, "1 0 rlineto return") + "ND\n/Subrs 2 array\n" +
                           Subr(0, "2 0 rlineto return") + Subr(1, "return") + "ND\nafter";
  auto s = Open(text);
  ASSERT_EQ(s->ReadSubrs(), 1);
  EXPECT_EQ(NextTokenOf(*s), "ND");
  // ReadSubrs expects the stream to stand behind the key, so the second /Subrs is taken off here
  // before the next call.
  EXPECT_EQ(NextTokenOf(*s), "/Subrs");
  ASSERT_EQ(s->ReadSubrs(), 1);
  ASSERT_EQ(s->subrs.size(), 1u);
  EXPECT_EQ(s->subrs[0].bytes.size(), 4 + Assemble("1 0 rlineto return").size());
  // Both versions of subroutine 0 have the same length, so the size alone cannot tell them apart.
  // The first byte after the four lead bytes does: the operand 1 is coded as 140, the operand 2 as
  // 141.
  EXPECT_EQ(s->subrs[0].bytes[4], Assemble("1")[0]);
  // The dropped array was read to its end.
  EXPECT_EQ(NextTokenOf(*s), "ND");
  EXPECT_EQ(NextTokenOf(*s), "after");

  s->FreeSubrs();
  EXPECT_TRUE(s->subrs.empty());
}

TEST(T1ReadSubrs, CountsFromTheFile) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    size_t entries;
  };
  const std::string one = Subr(0, "return");
  // Entries read before a failure stay in subrs, so a result of 0 does not mean an empty list. In
  // the last case two entries share number 0 and both are kept; the read fails only because the
  // third is not there.
  const Case cases[] = {
      {"negative count reads nothing", "-3 array\n" + one, 1, 0},
      {"byte count 0 ends the read", "2 array\n" + one + "dup 1 0 RD  NP\n" + one, 0, 1},
      {"byte count beyond the data", "2 array\n" + one + "dup 1 65535 RD xyz", 0, 1},
      {"missing RD token", "2 array\n" + one + "dup 1 5", 0, 1},
      {"no array", "2 dict", 0, 0},
      {"more entries announced than given", "3 array\n" + one + one, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Open(c.text);
    EXPECT_EQ(s->ReadSubrs(), c.result);
    EXPECT_EQ(s->subrs.size(), c.entries);
  }
}

TEST(T1ReadSubrs, UnencryptedEntriesAreStoredAsWritten) {
  // With lenIV -1 there are neither lead bytes nor a cipher, so the stored bytes are just the
  // program.
  auto s = Open("1 array\n" + Subr(7, "0 100 rlineto return", -1) + "ND", -1);
  ASSERT_EQ(s->ReadSubrs(), 1);
  ASSERT_EQ(s->subrs.size(), 1u);
  EXPECT_EQ(s->subrs[0].number, 7);
  EXPECT_EQ(s->subrs[0].bytes, Assemble("0 100 rlineto return"));
}

// ---- CharStrings ----

TEST(T1ReadCharStrings, EntriesBecomeNamedGlyphs) {
  FONT font;
  fixtures::AddT1Glyph(font, "old", 100);  // replaced by the dictionary
  const std::string entries = Glyph(".notdef", "0 250 hsbw endchar") +
                              Glyph("A",
                                    "40 600 hsbw 0 0 rmoveto 500 0 rlineto 0 700 rlineto "
                                    "closepath endchar");
  auto s = Open(CharStrings(entries, 2));
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  // The error field also reports success: it holds kCharStringsRead after a complete dictionary.
  EXPECT_EQ(s->error, T1ISTREAM::kCharStringsRead);
  EXPECT_EQ(s->workGlyph, nullptr);
  ASSERT_EQ(font.GlyphCount(), 2);
  EXPECT_EQ(NameOf(font, 0), ".notdef");
  EXPECT_EQ(NameOf(font, 1), "A");
  EXPECT_EQ(font.GetGlyph(0)->Width(), 250);
  EXPECT_EQ(font.GetGlyph(1)->Width(), 600);
  // The side bearing 40 is the starting point, so the 500 units to the right end at 540. The
  // closepath adds no node.
  EXPECT_EQ(Outline(*font.GetGlyph(1)), "M40,0 L540,0 L540,700");
  // Two entries were announced and read: "end" is left to the caller.
  EXPECT_EQ(NextTokenOf(*s), "end");
}

TEST(T1ReadCharStrings, GlyphsHaveTheFontsMasters) {
  // One blended operand: 100 on the first master, 100 + 50 on the second.
  auto s = Open(CharStrings(Glyph("A",
                                  "0 500 hsbw 100 50 2 14 callothersubr 0 rmoveto "
                                  "0 10 rlineto endchar"),
                            1));
  // Must be set before the read, because the glyphs are made with this number of masters.
  s->masterCount = 2;
  FONT font;
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  ASSERT_EQ(font.GlyphCount(), 1);
  const GLYPH& g = *font.GetGlyph(0);
  ASSERT_EQ(g.Masters(), 2);
  ASSERT_EQ(g.NodeCount(), 2);
  // Only x was blended: 100 on the first master and 100 + 50 = 150 on the second. The plain
  // operand 10 moves y alike on both.
  EXPECT_EQ(g.GetNode(1)->Point(0, 0, 2), SPOINT(100, 10));
  EXPECT_EQ(g.GetNode(1)->Point(0, 1, 2), SPOINT(150, 10));
}

TEST(T1ReadCharStrings, MasterCountsTheModelCannotHold) {
  // With such a count the read still returns 1 while the font stays without glyphs, so the result
  // alone does not show that there are any.
  for (uint16_t masters : {uint16_t(0), uint16_t(17), uint16_t(65535)}) {
    SCOPED_TRACE(masters);
    auto s = Open(CharStrings(Glyph("A", "0 500 hsbw 0 10 rlineto endchar"), 1));
    s->masterCount = masters;
    FONT font;
    EXPECT_EQ(s->ReadCharStrings(font), 1);
    EXPECT_EQ(font.GlyphCount(), 0);
  }
}

TEST(T1ReadCharStrings, GlyphsThatGiveNothingKeepTheOrdinals) {
  struct Case {
    const char* name;
    std::string entry;
  };
  // lenIV + 1 bytes: the lead bytes and one operator.
  const std::string shortEntry = "/short " + Block(Stored(Assemble("endchar"), 4)) + " ND\n";
  const Case cases[] = {
      {"entry of lenIV + 1 bytes", shortEntry},
      {"empty entry", "/empty 0 RD  ND\n"},
      {"interpreter error", Glyph("bad", "0 100 hsbw #2 endchar")},
      {"stack overflow",
       Glyph("deep", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 endchar")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entries =
        c.entry + Glyph("A", "40 600 hsbw endchar") + Glyph("B", "55 600 hsbw endchar");
    auto s = Open(CharStrings(entries, 3));
    FONT font;
    ASSERT_EQ(s->ReadCharStrings(font), 1);
    // Three entries were announced, but the first gives no glyph and leaves no gap: A takes index
    // 0 and B index 1.
    ASSERT_EQ(font.GlyphCount(), 2);
    EXPECT_EQ(NameOf(font, 0), "A");
    EXPECT_EQ(NameOf(font, 1), "B");
    // The composite records follow the glyph indexes.
    ASSERT_GE(s->compositeRecords.size(), 2u);
    // The side bearings 40 and 55 tell whose record it is. A record left behind by the failed
    // entry would shift the rest by one, and composites would then use the side bearing of the
    // wrong glyph.
    EXPECT_EQ(s->compositeRecords[0].sbx[0], 40);
    EXPECT_EQ(s->compositeRecords[1].sbx[0], 55);
  }
}

TEST(T1ReadCharStrings, EndAndMissingTokens) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    uint16_t error;
    int32_t glyphs;
  };
  const std::string a = Glyph("A", "40 600 hsbw endchar");
  // A failure shows in the result 0 while error stays 0, and glyph A, read before the fault,
  // remains in the font. END in capitals ends the dictionary as well.
  const Case cases[] = {
      {"end before the announced count", "5 dict dup begin\n" + a + "END\n", 1,
       T1ISTREAM::kCharStringsRead, 1},
      {"negative count reads no entry", "-5 dict dup begin\n" + a, 1, T1ISTREAM::kCharStringsRead,
       0},
      {"no begin", "5 dict\n", 0, 0, 0},
      {"no ND after the block", "2 dict dup begin\n" + a + "/B 3 RD xyz", 0, 0, 1},
      {"block beyond the data", "2 dict dup begin\n" + a + "/B 60000 RD xyz ND", 0, 0, 1},
      {"no RD", "2 dict dup begin\n" + a + "/B 3", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Open(c.text);
    FONT font;
    EXPECT_EQ(s->ReadCharStrings(font), c.result);
    EXPECT_EQ(s->error, c.error);
    EXPECT_EQ(font.GlyphCount(), c.glyphs);
    EXPECT_EQ(s->workGlyph, nullptr);
  }
}

TEST(T1ReadCharStrings, AnnouncedCountDoesNotSizeTheGlyphList) {
  // The largest 32-bit count is announced for one entry. The "end" token stops the read, and the
  // list may only have grown with what was found.
  auto s = Open(CharStrings(Glyph("A", "40 600 hsbw endchar"), 2147483647));
  FONT font;
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  EXPECT_EQ(font.GlyphCount(), 1);
  EXPECT_LE(font.glyphs.capacity, 64);
}

TEST(T1ReadCharStrings, GlyphLimit) {
  std::string entries;
  const std::string program = Stored(Assemble("0 500 hsbw endchar"), 4);
  // Two entries beyond the limit: the first 5000 are kept, g0 to g4999, and the other two are
  // dropped. The read still returns 1, so glyphLimitHit is what tells the caller that glyphs were
  // left out.
  const int32_t count = T1ISTREAM::kGlyphLimit + 2;
  for (int32_t i = 0; i < count; ++i)
    entries += "/g" + std::to_string(i) + " " + Block(program) + " ND\n";
  auto s = Open(CharStrings(entries, count));
  FONT font;
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  EXPECT_EQ(font.GlyphCount(), T1ISTREAM::kGlyphLimit);
  EXPECT_EQ(s->glyphLimitHit, 1);
  EXPECT_EQ(NameOf(font, T1ISTREAM::kGlyphLimit - 1), "g4999");
  EXPECT_LE(font.glyphs.capacity, T1ISTREAM::kGlyphLimit + 64);
}

TEST(T1ReadCharStrings, UnencryptedCharstrings) {
  // The entry "tiny" is a single operator without lead bytes. It gives no glyph, so three entries
  // make two glyphs and B follows A directly.
  const std::string entries = Glyph("A", "40 600 hsbw 0 0 rmoveto 500 0 rlineto endchar", -1) +
                              Glyph("tiny", "endchar", -1) +
                              Glyph("B", "20 300 hsbw 1 callsubr endchar", -1);
  auto s = Open("1 array\n" + Subr(1, "0 0 rmoveto 0 90 rlineto return", -1) + "ND\n" +
                    CharStrings(entries, 3),
                -1);
  ASSERT_EQ(s->ReadSubrs(), 1);
  EXPECT_EQ(NextTokenOf(*s), "ND");
  FONT font;
  ASSERT_EQ(s->ReadCharStrings(font), 1);
  ASSERT_EQ(font.GlyphCount(), 2);
  EXPECT_EQ(NameOf(font, 0), "A");
  EXPECT_EQ(Outline(*font.GetGlyph(0)), "M40,0 L540,0");
  EXPECT_EQ(NameOf(font, 1), "B");
  EXPECT_EQ(font.GetGlyph(1)->Width(), 300);
  // The outline comes wholly from subroutine 1, which continues from the side bearing 20 set in
  // the calling charstring.
  EXPECT_EQ(Outline(*font.GetGlyph(1)), "M20,0 L20,90");
}

TEST(T1ReadCharStrings, CancelDuringTheDictionaryIsNotSuccess) {
  std::string entries;
  for (int i = 0; i < 40; ++i)
    entries += Glyph("g" + std::to_string(i), "40 600 hsbw 0 0 rmoveto 500 0 rlineto endchar");
  // The user cancels when asked at byte 1024, which is asked only when a
  // token reads it; shifting the text puts that byte in every part of an
  // entry (name, count, block, ND).
  int cancels = 0;
  for (int shift = 0; shift < 48; ++shift) {
    SCOPED_TRACE(shift);
    auto s = Open(std::string(size_t(shift), ' ') + CharStrings(entries, 40));
    bool cancelled = false;
    // Once set, the flag keeps the answer at 1, so later questions during the same read are
    // refused too.
    s->progress = [&cancelled](int what, intptr_t at) {
      cancelled = cancelled || (what == progress::kPosition && at >= 1024);
      return cancelled ? 1 : 0;
    };
    FONT font;
    // The result is not looked at; the error field is what must tell a cancelled read from a
    // complete one.
    s->ReadCharStrings(font);
    // For some shifts byte 1024 is passed without a question, for instance inside a binary block.
    // Then the read has to finish as usual.
    if (!cancelled) {
      EXPECT_EQ(s->error, T1ISTREAM::kCharStringsRead);
      continue;
    }
    ++cancels;
    EXPECT_EQ(s->error, T1ISTREAM::kCancelled);
    EXPECT_LT(font.GlyphCount(), 40);
  }
  // Without this the test would also pass if no shift ever led to a cancel.
  EXPECT_GT(cancels, 0);
}

// ---- Encoding ----

// The array as the reader meets it after "/Encoding 256 array".
const char kEncodingHead[] = "0 1 255 {1 index exch /.notdef put} for\n";

TEST(T1ReadEncoding, EntriesFillTheFontEncoding) {
  auto s = Open(std::string(kEncodingHead) +
                "dup 32 /space put\ndup 65 /A put\ndup 160 /space put\ndup 40 /A put\n"
                "dup 255 /ydieresis put\nreadonly def\nafter");
  // The scope holds a pointer to the table, so the table is declared first and outlives it.
  NAMETABLE names;
  fixtures::FillFixtureNameTable(names);
  fixtures::NameTableScope scope(&names);
  FONT font;
  ASSERT_EQ(s->ReadEncoding(font), 1);
  EXPECT_EQ(s->error, 0);
  ASSERT_TRUE(font.encoding);
  const ENCODING& e = *font.encoding;
  EXPECT_STREQ(e.GetName(32), "space");
  EXPECT_STREQ(e.GetName(65), "A");
  EXPECT_STREQ(e.GetName(255), "ydieresis");
  // A name keeps its first code; the codes left empty get placeholders.
  EXPECT_STREQ(e.GetName(160), "_0160");
  // The order in the file decides, not the lower code: A was read at 65 before it came again at
  // 40. The placeholder is the code in four decimal digits.
  EXPECT_STREQ(e.GetName(40), "_0040");
  EXPECT_STREQ(e.GetName(0), "_0000");
  EXPECT_EQ(font.encoding_id, 0);
  ASSERT_TRUE(font.custom_encoding);
  EXPECT_STREQ(font.custom_encoding->GetName(65), "A");
  EXPECT_STREQ(font.custom_encoding->GetName(32), "space");
  EXPECT_EQ(e.GetUnicode(65), 0x41);
  // Code 66 had no entry; its placeholder name has no Unicode value.
  EXPECT_EQ(e.GetUnicode(66), ENCODING::kNoUnicode);
  EXPECT_EQ(NextTokenOf(*s), "after");
}

TEST(T1ReadEncoding, CodesOutsideTheCellsAreRefused) {
  struct Case {
    const char* name;
    const char* entry;
  };
  const Case cases[] = {
      {"code at the cell count", "dup 256 /B put\n"},
      {"code far beyond", "dup 70000 /B put\n"},
      {"negative code", "dup -1 /B put\n"},
  };
  NAMETABLE names;
  fixtures::FillFixtureNameTable(names);
  fixtures::NameTableScope scope(&names);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Open(std::string(kEncodingHead) + "dup 65 /A put\n" + c.entry +
                  "dup 66 /C put\nreadonly def\nafter");
    FONT font;
    // A value other than 0 is set beforehand, because a complete read sets encoding_id to 0.
    // Finding 1 afterwards shows that this step was left out.
    font.encoding_id = 1;
    ASSERT_EQ(s->ReadEncoding(font), 1);
    EXPECT_EQ(s->error, T1ISTREAM::kEncodingCode);
    const ENCODING& e = *font.encoding;
    EXPECT_LE(e.NameCount(), font.cell_count);
    // Code 0 is the answer for a name that is not found, yet it is also a valid code. The check
    // that cell 0 has no name settles that B was not put there.
    EXPECT_EQ(e.FindCodeOfName("B"), 0);
    // The array is still read to its end, without the completion.
    EXPECT_STREQ(e.GetName(66), "C");
    EXPECT_EQ(e.GetName(0), nullptr);
    // The Unicode values are still derived.
    EXPECT_EQ(e.GetUnicode(66), 0x43);
    EXPECT_EQ(font.encoding_id, 1);
    EXPECT_EQ(NextTokenOf(*s), "after");
  }
}

TEST(T1ReadEncoding, AnArrayWithoutEntries) {
  auto s = Open(std::string(kEncodingHead) + "readonly def\nafter");
  FONT font(0);
  ASSERT_EQ(s->ReadEncoding(font), 1);
  ASSERT_TRUE(font.encoding);
  // An array without entries still succeeds and makes an encoding, with placeholders in its cells.
  EXPECT_STREQ(font.encoding->GetName(65), "_0065");
  EXPECT_EQ(font.encoding_id, 0);
}

// ---- composites ----

// Glyphs A (sbx 40), acute (sbx 20) and Aacute (seac with asb 30, adx 150,
// ady 200), then one more glyph whose seac gives its parts.
std::string SeacFont(const std::string& seac) {
  // The order of the entries fixes the glyph indexes: A 0, acute 1, Aacute 2 and other 3. The
  // tests use these as codes when paraTypeSeac is set; 65 and 194 are the standard codes of A and
  // acute.
  return CharStrings(Glyph("A", "40 600 hsbw 0 0 rmoveto 500 0 rlineto endchar") +
                         Glyph("acute", "20 300 hsbw 0 500 rmoveto 100 0 rlineto endchar") +
                         Glyph("Aacute", "40 600 hsbw 30 150 200 65 194 seac") +
                         Glyph("other", "40 600 hsbw " + seac + " seac"),
                     4);
}

// Null stands for a missing glyph, no components or too few of them. The pointer leads into the
// glyph's own list, so it has to be fetched again after ResolveComposites.
const SEACDATA* Component(const FONT& font, int32_t glyph, int32_t k) {
  const GLYPH* g = font.GetGlyph(glyph);
  if (!g || !g->components || g->components->Count() <= k) return nullptr;
  return g->components->data() + k;
}

TEST(T1ReadComposites, SeacBecomesTwoComponents) {
  fixtures::T1ProgramFolderScope folder;
  if (!folder.Loaded()) GTEST_SKIP() << "no encoding files";
  struct Case {
    const char* name;
    std::string seac;  // asb adx ady bchar achar of glyph 3
    int paraTypeSeac;
    int32_t base;  // -1: no components
    int32_t accent;
    int dx;
    int dy;
  };
  // The accent's shift is the base's side bearing - asb + adx, so "5 7 9 0 1" gives 40 - 5 + 7 =
  // 42 and 9. If either part cannot be used, the glyph gets no components at all, not just the
  // other half. An accent that is itself a composite is accepted.
  const Case cases[] = {
      {"standard codes", "0 10 -20 65 194", 0, 0, 1, 40 - 0 + 10, -20},
      {"accent only shifted", "40 0 0 65 194", 0, 0, 1, 0, 0},
      {"codes as indexes", "5 7 9 0 1", 1, 0, 1, 40 - 5 + 7, 9},
      {"base is the composite itself", "0 0 0 3 1", 1, -1, -1, 0, 0},
      {"accent is the composite itself", "0 0 0 0 3", 1, -1, -1, 0, 0},
      {"code without a glyph", "0 0 0 65 200", 0, -1, -1, 0, 0},
      {"index beyond the glyphs", "0 0 0 0 9", 1, -1, -1, 0, 0},
      {"composite as the accent", "0 0 0 0 2", 1, 0, 2, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Open(SeacFont(c.seac));
    s->paraTypeSeac = c.paraTypeSeac;
    FONT font;
    ASSERT_EQ(s->ReadCharStrings(font), 1);
    ASSERT_EQ(font.GlyphCount(), 4);
    // Comes after the whole dictionary, since a seac may name glyphs that are read later than
    // itself.
    s->ResolveComposites(font);

    // The codes 65 and 194 of Aacute name its parts only as standard codes; taken as indexes they
    // lie beyond the four glyphs.
    if (!c.paraTypeSeac) {
      // Aacute: A unshifted, acute at (sbx of A - asb + adx, ady).
      const SEACDATA* base = Component(font, 2, 0);
      const SEACDATA* accent = Component(font, 2, 1);
      ASSERT_TRUE(base && accent);
      EXPECT_EQ(font.GetGlyph(2)->components->Count(), 2);
      EXPECT_EQ(base->index, 0);
      EXPECT_EQ(base->delta[0], SPOINT(0, 0));
      EXPECT_EQ(base->scale[0].x, 1.0);
      EXPECT_EQ(accent->index, 1);
      EXPECT_EQ(accent->delta[0], SPOINT(40 - 30 + 150, 200));
      EXPECT_EQ(accent->scale[0].y, 1.0);
    }
    if (c.base < 0) {
      const GLYPH* g = font.GetGlyph(3);
      EXPECT_TRUE(!g->components || g->components->IsEmpty());
      continue;
    }
    const SEACDATA* base = Component(font, 3, 0);
    const SEACDATA* accent = Component(font, 3, 1);
    ASSERT_TRUE(base && accent);
    EXPECT_EQ(base->index, c.base);
    EXPECT_EQ(base->delta[0], SPOINT(0, 0));
    EXPECT_EQ(accent->index, c.accent);
    EXPECT_EQ(accent->delta[0], SPOINT(int16_t(c.dx), int16_t(c.dy)));
  }
}

// Records given directly: every master shifted on its own, and a base glyph
// beyond the records counting as side bearing 0.
TEST(T1ReadComposites, RecordsPerMasterAndMissingRecords) {
  FONT font;
  for (const char* name : {"Aacute", "A", "acute"})
    fixtures::AddT1Glyph(font, name, 500, 2);
  // Resolving uses only the records, so the stream gets a length of 0. The array has one element
  // because C++ allows no empty one.
  const uint8_t none[] = {0};
  T1ISTREAM s(none, 0);
  s.masterCount = 2;
  s.paraTypeSeac = 1;
  COMPOSITERECORD r;
  r.hasSeac = 1;
  r.bchar = 1;
  r.achar = 2;
  r.offsets[0] = SPOINT(100, 10);
  r.offsets[1] = SPOINT(130, 30);
  r.asb[0] = 5;
  r.asb[1] = 7;
  r.sbx[0] = 60;  // the composite's own: not used for the shift
  r.sbx[1] = 70;
  s.compositeRecords.assign(1, r);
  // Asks the vector to give up spare room, so that reading a record past the single one is less
  // likely to go unnoticed.
  s.compositeRecords.shrink_to_fit();
  s.ResolveComposites(font);

  const SEACDATA* accent = Component(font, 0, 1);
  ASSERT_TRUE(accent);
  EXPECT_EQ(accent->index, 2);
  // The base is glyph 1, but only record 0 exists, so its side bearing counts as 0: 0 - 5 + 100 =
  // 95. The composite's own 60 would give 155.
  EXPECT_EQ(accent->delta[0], SPOINT(-5 + 100, 10));
  EXPECT_EQ(accent->delta[1], SPOINT(-7 + 130, 30));
  EXPECT_EQ(Component(font, 0, 0)->delta[1], SPOINT(0, 0));
  // Resolving uses the records up, so a second call needs new ones.
  EXPECT_TRUE(s.compositeRecords.empty());

  // With the base's record there, its side bearing of each master counts.
  COMPOSITERECORD baseRecord;
  baseRecord.sbx[0] = 11;
  baseRecord.sbx[1] = 22;
  s.compositeRecords = {r, baseRecord};
  s.ResolveComposites(font);
  accent = Component(font, 0, 1);
  ASSERT_TRUE(accent);
  // The second call replaces the components of the first; adding to them would give 4.
  EXPECT_EQ(font.GetGlyph(0)->components->Count(), 2);
  EXPECT_EQ(accent->delta[0], SPOINT(11 - 5 + 100, 10));
  EXPECT_EQ(accent->delta[1], SPOINT(22 - 7 + 130, 30));
}

// A glyph must never contain itself, through its own seac or a ring of them.
TEST(T1ReadComposites, CompositesThatWouldContainThemselves) {
  struct Seac {
    int32_t hasSeac;
    uint16_t base;
    uint16_t accent;
  };
  struct Case {
    const char* name;
    std::vector<Seac> records;  // glyph indexes, as with ParaTypeSeac
    std::vector<int32_t> components;
  };
  // Glyphs that are part of a ring lose their components, all of them and not only the one that
  // closes it. In "a ring beside", glyph 0 merely points at the ring of 1 and 2 and keeps both
  // parts. A chain without a ring stays whole.
  const Case cases[] = {
      {"own glyph as the accent", {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
      {"two naming each other", {{1, 1, 2}, {1, 0, 2}, {0, 0, 0}}, {0, 0, 0}},
      {"three in a ring", {{1, 1, 1}, {1, 2, 2}, {1, 0, 0}}, {0, 0, 0}},
      {"a ring beside", {{1, 1, 2}, {1, 2, 2}, {1, 1, 1}}, {2, 0, 0}},
      {"a chain without a ring", {{1, 1, 2}, {1, 2, 2}, {0, 0, 0}}, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    for (const char* name : {"a", "b", "c"})
      fixtures::AddT1Glyph(font, name, 500);
    const uint8_t none[] = {0};
    T1ISTREAM s(none, 0);
    s.paraTypeSeac = 1;
    for (const Seac& seac : c.records) {
      COMPOSITERECORD r;
      r.hasSeac = seac.hasSeac;
      r.bchar = seac.base;
      r.achar = seac.accent;
      s.compositeRecords.push_back(r);
    }
    s.ResolveComposites(font);
    for (int32_t i = 0; i < 3; ++i) {
      const GLYPH* g = font.GetGlyph(i);
      // A null list and an empty one both count as no components.
      EXPECT_EQ(g->components ? g->components->Count() : 0, c.components[size_t(i)]) << i;
    }
  }
}

// A font written by our writer, its CharStrings read back: the seac glyph
// comes back as its two components.
TEST(T1ReadComposites, WriterSeacReadsBack) {
  fixtures::T1ProgramFolderScope folder;
  if (!folder.Loaded()) GTEST_SKIP() << "no encoding files";
  auto source = fixtures::MakeT1Font();
  const t1test::Program program = t1test::Split(fixtures::WriteT1(*source, 1));
  ASSERT_TRUE(program.ok);
  const size_t subrsAt = program.priv.find("/Subrs ");
  const size_t charStringsAt = program.priv.find("/CharStrings ");
  ASSERT_NE(subrsAt, std::string::npos);
  ASSERT_NE(charStringsAt, std::string::npos);

  // The offsets 7 here and 13 below are the lengths of "/Subrs " and "/CharStrings ", so each
  // stream starts behind its key.
  auto s = Open(program.priv.substr(subrsAt + 7));
  ASSERT_EQ(s->ReadSubrs(), 1);
  auto c = Open(program.priv.substr(charStringsAt + 13));
  // The subroutines were read by another stream and must move over before ReadCharStrings, as the
  // charstrings may call them.
  c->subrs = std::move(s->subrs);
  FONT font;
  ASSERT_EQ(c->ReadCharStrings(font), 1);
  c->ResolveComposites(font);
  ASSERT_GE(font.GlyphCount(), source->GlyphCount());

  // Indexes in the font read back need not match those of the source, so the parts are looked up
  // by name.
  int32_t a = -1, acute = -1;
  font.FindGlyphByName("A", &a, 0);
  font.FindGlyphByName("acute", &acute, 0);
  GLYPH* aacute = font.GetGlyphByName("Aacute");
  ASSERT_TRUE(aacute && a >= 0 && acute >= 0);
  ASSERT_TRUE(aacute->components);
  ASSERT_EQ(aacute->components->Count(), 2);
  EXPECT_EQ(aacute->components->data()[0].index, a);
  EXPECT_EQ(aacute->components->data()[0].delta[0], SPOINT(0, 0));
  EXPECT_EQ(aacute->components->data()[1].index, acute);
  // The writer gives the seac asb 100 and adx 200 with a side bearing of 50 for A, so reading back
  // gives 50 - 100 + 200 = 150, the shift of the source font.
  EXPECT_EQ(aacute->components->data()[1].delta[0], SPOINT(150, 200));
  EXPECT_EQ(aacute->Width(), 600);
}

}  // namespace
