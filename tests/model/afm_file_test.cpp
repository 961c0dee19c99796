/*
 * Checks FONTMETRICS as reader and writer of AFM text. Reading tests pass text from memory or disk
 * and compare the filled fields; writing tests build a record by hand, write it into the scratch
 * folder and compare the bytes or read them back. Glyphs are kept in a list and kerning refers to
 * them by list index, so the helpers turn indexes into names before comparing. The last group runs
 * a Python script and holds our results against those of fontTools. Encodings come from the global
 * g_EncodingList, which the fixture fills before each test and puts back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/encoding.h"
#include "model/font_metrics.h"
#include "support/numeric_locale.h"
#include "support/sanitizers.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

// Metrics records take their standard encoding from the encoding list: the
// repository's encodings are installed for each test.
class AfmFileTest : public fixtures::ScratchFolderTest {
 protected:
  // The base class goes first because it provides dir_. The global list is copied before Clear(),
  // since TearDown restores that copy even when one of the AddFile checks below stops the setup.
  // Each file must report exactly one encoding added.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    saved_ = g_EncodingList;
    g_EncodingList.Clear();
    for (const char* file : {"standard.enc", "isolatin1.enc"})
      ASSERT_EQ(
          g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()), 1);
  }
  // The list goes back before the base class cleans up, the reverse of SetUp, so that tests
  // elsewhere in the process find the encodings they had.
  void TearDown() override {
    g_EncodingList = saved_;
    ScratchFolderTest::TearDown();
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // The length is passed on its own, so the parser is not told to rely on a closing zero. Zero
  // means success, as with the other read and write calls here.
  static int Read(FONTMETRICS& m, const std::string& text) {
    return m.ReadAFMFromMemory(text.data(), text.size());
  }

  // Uses EXPECT because gtest's ASSERT macros need a function returning void. Calls within a test
  // share the name "out.afm", so each one replaces the last file; the returned string is a copy
  // and stays valid.
  std::string Written(const FONTMETRICS& m, int flags) {
    const std::string path = Path("out.afm");
    EXPECT_EQ(m.WriteAFM(path.c_str(), flags), 0);
    return t1test::ReadFileBytes(path);
  }

  // Gives nullptr for an unknown name, so a test must check the result before using it. The index
  // found is good for this record alone: the same glyph may sit elsewhere in another.
  static const METRICSGLYPH* Glyph(const FONTMETRICS& m, const char* name) {
    int32_t i = -1;
    return m.FindChar(name, &i) ? m.GlyphAt(i) : nullptr;
  }

  // Puts the glyph at the end of the list, so its index is the number of earlier Add calls. The
  // tests pass these indexes to SetKernPair, and changing the order of Add calls changes what
  // their kerning means. Nothing here deletes the glyph once the list holds it.
  static METRICSGLYPH* Add(FONTMETRICS& m, const char* name, int16_t width, SRECT box = {}) {
    auto* g = new METRICSGLYPH;
    SetString(&g->name, name);
    g->width = width;
    g->bbox = box;
    m.glyphs.Append(&g, 1);
    return g;
  }

  // Kerning of a record as left/right name to value.
  static std::map<std::pair<std::string, std::string>, int> Kerning(const FONTMETRICS& m) {
    // Names replace the indexes so that two records with their glyphs in different orders still
    // compare equal. Both glyphs of a pair need a name, because a std::string cannot be made from
    // a null pointer.
    std::map<std::pair<std::string, std::string>, int> pairs;
    for (const METRICSGLYPH* g : m.glyphs)
      for (const METRICPAIR& p : g->pairs)
        pairs[{g->name.Get(), m.GlyphAt(p.key)->name.Get()}] = p.value;
    return pairs;
  }

  ENCODINGLIST saved_;
};

TEST_F(AfmFileTest, ReadsHeaderKeys) {
  FONTMETRICS m;
  const std::string text =
      "StartFontMetrics 3.0\n"
      "Comment Copyright Quill Type 2026\n"
      "Comment UniqueID 4001234\n"
      "Comment Creation Date: today\n"
      "FontName QuillSans-SemiBold\n"
      "FullName Quill Sans SemiBold\n"
      "FamilyName Quill Sans\n"
      "Weight Semi Bold\n"
      "ItalicAngle -12.5\n"
      "IsFixedPitch TRUE\n"
      "UnderlinePosition -107\n"
      "UnderlineThickness 50\n"
      "Version 001.002\n"
      "Notice   Quill is a trademark\n"
      "EncodingScheme FontSpecific\n"
      "FontBBox -168 -281.0 1000 1053\n"
      "CapHeight 662\nXHeight 450\nDescender -217\nAscender 683\n"
      "UnknownKey 1 2 3\n"
      "EndFontMetrics\n";
  ASSERT_EQ(Read(m, text), 0);
  const FONTINFO& fi = m.info;
  EXPECT_STREQ(fi.notice.Get(), "Quill Type 2026");
  EXPECT_EQ(fi.unique_id, 4001234);
  EXPECT_STREQ(fi.font_name.Get(), "QuillSans-SemiBold");
  EXPECT_STREQ(fi.full_name.Get(), "Quill Sans SemiBold");
  // FullName sets two fields, and FamilyName sets the three checked next. A reader that filled
  // just the obvious one would leave the others null.
  EXPECT_STREQ(fi.mac_compatible.Get(), "Quill Sans SemiBold");
  for (const OWNED_STRING* s : {&fi.family_name, &fi.pref_family_name, &fi.menu_name})
    EXPECT_STREQ(s->Get(), "Quill Sans");
  // One word only; "Bold" then reads as a key and is skipped with its line.
  EXPECT_STREQ(fi.weight.Get(), "Semi");
  EXPECT_DOUBLE_EQ(fi.italic_angle, -12.5);
  EXPECT_EQ(fi.is_fixed_pitch, 1);
  // No Panose line is in the text: this digit follows from "IsFixedPitch TRUE", which also shows
  // that the value is matched without regard to case.
  EXPECT_EQ(fi.panose[3], 9);
  EXPECT_EQ(fi.underline_position, -107);
  EXPECT_EQ(fi.underline_thickness, 50);
  EXPECT_STREQ(fi.version.Get(), "001.002");
  // The spaces between the key and its text are dropped, three of them in this input.
  EXPECT_STREQ(fi.copyright.Get(), "Quill is a trademark");
  // FontSpecific sets both the encoding id and the character set. The text names no character set
  // of its own.
  EXPECT_EQ(m.encoding_id, 0);
  EXPECT_EQ(fi.ms_charset, 200);
  EXPECT_EQ(m.master.font_bbox.xMin, -168);
  // The input has "-281.0": box values are read as reals and then stored as whole numbers, so the
  // decimal part must not upset the two values after it.
  EXPECT_EQ(m.master.font_bbox.yMin, -281);
  EXPECT_EQ(m.master.font_bbox.xMax, 1000);
  EXPECT_EQ(m.master.font_bbox.yMax, 1053);
  EXPECT_EQ(m.master.cap_height, 662);
  EXPECT_EQ(m.master.x_height, 450);
  EXPECT_EQ(m.master.descender, -217);
  EXPECT_EQ(m.master.ascender, 683);
}

TEST_F(AfmFileTest, ReadsEncodingSchemeAndPitch) {
  struct Case {
    const char* text;
    int encoding_id;
    int charset;
    int fixed;
  };
  const Case cases[] = {
      {"EncodingScheme AdobeStandardEncoding\nIsFixedPitch false\n", 1, 0, 0},
      {"EncodingScheme StandardEncoding\nIsFixedPitch true\n", 1, 0, 1},
      {"EncodingScheme AdobeStandardCyrillic\n", 7, 99, 0},  // unknown: unchanged
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    // 7 and 99 are values that no known scheme produces here. The last case can therefore tell
    // "left unchanged" from "reset to a default".
    m.encoding_id = 7;
    m.info.ms_charset = 99;
    ASSERT_EQ(Read(m, c.text), 0);
    EXPECT_EQ(m.encoding_id, c.encoding_id) << c.text;
    EXPECT_EQ(m.info.ms_charset, c.charset) << c.text;
    EXPECT_EQ(m.info.is_fixed_pitch, c.fixed) << c.text;
  }
}

TEST_F(AfmFileTest, ReadsCharacterLines) {
  FONTMETRICS m;
  // The "C 256" line below tests the first code past the end, which it does only while the limit
  // is 256.
  ASSERT_EQ(m.code_limit, 256);
  const std::string text =
      "StartCharMetrics 99\n"
      "C 65 ; WX 722 ; N A ; B 15 0 706 674 ;\n"
      "\n"
      "C 010 ; WX 300 ; N eight ; B 1 2 ;\n"  // octal code, part of a box
      "C -1 ; WX 500 ; N f_i ; L i fi ; B 0 0 1 1 ;\n"
      "C 0x41 ; WX 400 ; N Ahex ;\n"   // hexadecimal code
      "C 256 ; WX 100 ; N beyond ;\n"  // outside the 256 codes
      "C 66 ; WX 70000 ;\n"            // no name
      "EndCharMetrics\n"
      "C 67 ; WX 1 ; N late ;\n";  // a main key line, skipped
  ASSERT_EQ(Read(m, text), 0);
  // Six lines make an entry: A, eight, f_i, Ahex, beyond and the nameless one. The blank line adds
  // nothing, and neither does the C line after EndCharMetrics. An unusable code does not cost a
  // glyph its entry.
  ASSERT_EQ(m.glyphs.Count(), 6);
  const METRICSGLYPH* a = Glyph(m, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 722);
  EXPECT_EQ(a->bbox.xMin, 15);
  EXPECT_EQ(a->bbox.yMax, 674);
  const METRICSGLYPH* eight = Glyph(m, "eight");
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->bbox.xMin, 1);
  EXPECT_EQ(eight->bbox.yMin, 2);
  // "B 1 2" gives just the lower left corner. The two missing values stay at -32767 and do not
  // become zero, so an incomplete box can be told from an empty one.
  EXPECT_EQ(eight->bbox.xMax, -32767);
  EXPECT_EQ(eight->bbox.yMax, -32767);
  // The leading zero makes "010" octal, which is 8 and not 10.
  EXPECT_STREQ(m.encoding.GetName(8), "eight");
  // The later line of the same code wins.
  EXPECT_STREQ(m.encoding.GetName(65), "Ahex");
  // The nameless entry empties its code and keeps a width held to 16 bits.
  EXPECT_EQ(m.encoding.GetName(66), nullptr);
  // Reached by position, as an entry without a name cannot be looked up. It is the sixth to be
  // added, hence index 5.
  EXPECT_EQ(m.glyphs.data()[5]->name.Get(), nullptr);
  // 70000 is held at the largest 16-bit value; plain narrowing would wrap it to 70000 - 65536 =
  // 4464.
  EXPECT_EQ(m.glyphs.data()[5]->width, 32767);
  // Code 256 lies outside the encoding and must not grow it.
  EXPECT_EQ(m.encoding.NameCount(), 256);
  // Zero is the answer for a name that has no code. "beyond" had a code out of range and "f_i" had
  // -1, yet both remain in the glyph list.
  EXPECT_EQ(m.encoding.FindCodeOfName("beyond"), 0);
  EXPECT_EQ(m.encoding.FindCodeOfName("f_i"), 0);
  EXPECT_EQ(Glyph(m, "late"), nullptr);
}

TEST_F(AfmFileTest, ReadsKerningPairs) {
  FONTMETRICS m;
  const std::string text =
      "StartCharMetrics 3\r\n"
      "C 65 ; WX 722 ; N A ;\r\n"
      "C 86 ; WX 722 ; N V ;\r\n"
      "C 87 ; WX 944 ; N W ;\r\n"
      "EndCharMetrics\r\n"
      "StartKernData\r\n"
      "StartKernPairs 6\r\n"
      "KPX A V -135\r\n"
      "\r\n"
      "KPX A W 0x10\r\n"
      "KPX A V -80\r\n"       // a repeated pair takes the later value
      "KPX V A 0\r\n"         // zero adds no pair
      "KPX A Vacute -10\r\n"  // unknown glyph
      "KPX W A\r\n"           // no value
      "KPY V W -5\r\n"        // not a KPX line: ends the pairs
      "KPX W V -20\r\n"
      "EndKernPairs\r\n"
      "EndKernData\r\n";
  ASSERT_EQ(Read(m, text), 0);
  // What is left of the lines: A V is set to -135 and then to -80, and 0x10 is read as 16. The KPY
  // line closes the section, so the well-formed "KPX W V -20" after it must not turn up. The
  // carriage returns must not end up in names or values either.
  const std::map<std::pair<std::string, std::string>, int> expected = {{{"A", "V"}, -80},
                                                                       {{"A", "W"}, 16}};
  EXPECT_EQ(Kerning(m), expected);
}

TEST_F(AfmFileTest, KerningSectionsSetPairsInOrder) {
  // A second section updates, removes and re-adds pairs of the first; the
  // pairs end in the order that setting them one by one gives.
  const std::string text =
      "StartCharMetrics 5\n"
      "C 65 ; N A ;\nC 86 ; N V ;\nC 87 ; N W ;\nC 88 ; N X ;\nC 89 ; N Y ;\n"
      "EndCharMetrics\n"
      "StartKernPairs 3\nKPX A V -10\nKPX A W -20\nKPX A X -30\nEndKernPairs\n"
      "StartKernPairs 5\nKPX A V 0\nKPX A Y -40\nKPX A V -15\nKPX A W 0\nKPX A X -35\n"
      "KPX V A 5\nKPX V A 0\nEndKernPairs\n";
  FONTMETRICS m;
  ASSERT_EQ(Read(m, text), 0);
  // This glyph is the model: it gets the values for A from both sections through SetKernPair, one
  // at a time and in file order. The indexes 1 to 4 stand for V, W, X and Y. In the end V has -15,
  // X has -35, Y has -40, and W is gone because its last value is zero.
  METRICSGLYPH expected;
  for (const auto& [right, value] : std::vector<std::pair<int32_t, int32_t>>{
           {1, -10}, {2, -20}, {3, -30}, {1, 0}, {4, -40}, {1, -15}, {2, 0}, {3, -35}})
    expected.SetKernPair(right, value);
  const METRICSGLYPH* a = m.GlyphAt(0);
  // The counts must agree before the loop, which uses one index on both lists. Comparing position
  // by position is what checks the order; a map of pairs would hide it.
  ASSERT_EQ(a->pairs.Count(), expected.pairs.Count());
  for (int32_t i = 0; i < a->pairs.Count(); ++i) {
    EXPECT_EQ(a->pairs.data()[i].key, expected.pairs.data()[i].key) << i;
    EXPECT_EQ(a->pairs.data()[i].value, expected.pairs.data()[i].value) << i;
  }
  // The last pair of a glyph removed leaves no storage.
  EXPECT_EQ(m.GlyphAt(1)->pairs.Count(), 0);
  EXPECT_EQ(m.GlyphAt(1)->pairs.data(), nullptr);
}

TEST_F(AfmFileTest, FailuresLeaveTheRecordAlone) {
  FONTMETRICS m;
  EXPECT_NE(m.ReadAFM(Path("missing.afm").c_str()), 0);
  EXPECT_NE(m.ReadAFM(nullptr), 0);
  // Beyond 64 MiB a file counts as unreadable.
  const std::string big = Path("big.afm");
  t1test::WriteFileBytes(big, "FontName Big\n");
  // Growing the file fills it with zero bytes up to one byte over the limit, 67108865 in all. Its
  // start is still a valid FontName line, so the null font name checked below shows that nothing
  // was parsed.
  std::filesystem::resize_file(big, (uint64_t(64) << 20) + 1);
  EXPECT_NE(m.ReadAFM(big.c_str()), 0);
  EXPECT_TRUE(m.info.font_name.IsNull());
  EXPECT_EQ(m.glyphs.Count(), 0);

  // A number that does not read stops the file as malformed.
  for (const char* text :
       {"ItalicAngle slanted\nFontName X\n", "FontBBox 1 2 three 4\n", "CapHeight\n"}) {
    // A new record for each text, so that one failure cannot affect the next. "CapHeight" with
    // nothing after it counts as malformed too, the same as a word in place of a number.
    FONTMETRICS bad;
    EXPECT_NE(Read(bad, text), 0) << text;
  }
  FONTMETRICS empty;
  // Text with no keys at all is a success, not an error: no key is required, not even
  // StartFontMetrics.
  EXPECT_EQ(Read(empty, ""), 0);
}

// Takes the route through a path instead of memory. The text has neither StartFontMetrics nor
// EndFontMetrics, and is still accepted.
TEST_F(AfmFileTest, ReadsFileFromDisk) {
  const std::string path = Path("quill.afm");
  ASSERT_TRUE(t1test::WriteFileBytes(
      path, "FontName Quill\nStartCharMetrics 1\nC 32 ; WX 250 ; N space ;\nEndCharMetrics\n"));
  FONTMETRICS m;
  ASSERT_EQ(m.ReadAFM(path.c_str()), 0);
  EXPECT_STREQ(m.info.font_name.Get(), "Quill");
  ASSERT_NE(Glyph(m, "space"), nullptr);
  EXPECT_EQ(Glyph(m, "space")->width, 250);
}

TEST_F(AfmFileTest, WritesKeysCodesAndKerningInOrder) {
  FONTMETRICS m;
  FONTINFO& fi = m.info;
  SetString(&fi.notice, "Copyright Quill");
  fi.unique_id = 4001234;
  fi.panose[0] = 2;
  fi.panose[1] = 11;
  SetString(&fi.full_name, "Quill Sans");
  SetString(&fi.font_name, "QuillSans");
  SetString(&fi.pref_family_name, "Quill");
  SetString(&fi.weight, "Regular");
  SetString(&fi.copyright, "Quill Type");
  SetString(&fi.version, "001.000");
  fi.italic_angle = -12.5;
  // The count decides how many entries of stem_snap_h are in use. With one entry, the 80 set below
  // comes out as the "StdHW 80" line.
  fi.stem_snap_h_num = 1;
  m.master.stem_snap_h[0] = 80;
  m.master.font_bbox = {-10, -200, 900, 800};
  m.master.ascender = 700;
  m.master.descender = -200;
  m.master.x_height = 500;
  m.master.cap_height = 690;

  // Added in an order unlike the output on purpose. The writer puts coded glyphs first by code
  // (space 32, A 65), then those without a code by name (aardvark, zcustom). ".notdef" gets no
  // character line.
  METRICSGLYPH* zcustom = Add(m, "zcustom", 300);
  METRICSGLYPH* notdef = Add(m, ".notdef", 500);
  METRICSGLYPH* a = Add(m, "A", 600, {10, 0, 590, 700});
  Add(m, "aardvark", 400, {1, 2, 3, 4});
  Add(m, "space", 250, {0, 0, 0, 0});
  Add(m, "", 100);  // no name: its line could not be read back
  // The first argument is the index of the right glyph in the order added: 2 is A, 3 is aardvark
  // and 4 is space. Inserting an Add call above would shift these.
  a->SetKernPair(3, -30);
  a->SetKernPair(4, 15);
  zcustom->SetKernPair(2, 10);
  notdef->SetKernPair(2, 5);

  // Compared as a whole, so the order of keys, the line ends and the blank line after each left
  // glyph's pairs are all fixed. The underline values are not set above and come from the record's
  // defaults. ".notdef" still has its kerning written, after the other glyphs, and is counted in
  // the four pairs.
  const std::string expected =
      "StartFontMetrics 2.0\r\n"
      "Comment Copyright Copyright Quill\r\n"
      "Comment UniqueID 4001234\r\n"
      "Comment Panose 2 11 0 0 0 0 0 0 0 0\r\n"
      "FullName Quill Sans\r\n"
      "FontName QuillSans\r\n"
      "FamilyName Quill\r\n"
      "Weight Regular\r\n"
      "Notice Quill Type\r\n"
      "Version 001.000\r\n"
      "IsFixedPitch false\r\n"
      "ItalicAngle -12.50\r\n"
      "FontBBox -10 -200 900 800\r\n"
      "Ascender 700\r\n"
      "Descender -200\r\n"
      "XHeight 500\r\n"
      "CapHeight 690\r\n"
      "UnderlinePosition -100\r\n"
      "UnderlineThickness 50\r\n"
      "StdHW 80\r\n"
      "EncodingScheme AdobeStandardEncoding\r\n"
      "StartCharMetrics 4\r\n"
      "C 32 ; WX 250 ; N space ; B 0 0 0 0 ;\r\n"
      "C 65 ; WX 600 ; N A ; B 10 0 590 700 ;\r\n"
      "C -1 ; WX 400 ; N aardvark ; B 1 2 3 4 ;\r\n"
      "C -1 ; WX 300 ; N zcustom ; B 0 0 0 0 ;\r\n"
      "EndCharMetrics\r\n"
      "StartKernData\r\n"
      "StartKernPairs 4\r\n"
      "KPX A aardvark -30\r\n"
      "KPX A space 15\r\n"
      "\r\n"
      "KPX zcustom A 10\r\n"
      "\r\n"
      "KPX .notdef A 5\r\n"
      "\r\n"
      "EndKernPairs\r\n"
      "EndKernData\r\n"
      "EndFontMetrics\r\n";
  EXPECT_EQ(Written(m, 2), expected);
}

TEST_F(AfmFileTest, WritesEncodingScheme) {
  struct Case {
    int encoding_id;
    int charset;
    int flags;
    const char* scheme;
  };
  // The low two bits of the flags choose: 1 asks for standard, 2 follows the record's own encoding
  // id, and 0 or 3 gives FontSpecific. So 6 acts as 2, and id 3 is then not a standard one. Under
  // flag 1 the character set can still overrule, as 204 and 238 show.
  const Case cases[] = {
      {1, 0, 2, "AdobeStandardEncoding"},
      {2, 0, 2, "AdobeStandardEncoding"},
      {1, 0, 0, "FontSpecific"},
      {1, 0, 3, "FontSpecific"},
      {0, 0, 1, "AdobeStandardEncoding"},
      {0, 0, 2, "FontSpecific"},
      {3, 0, 6, "FontSpecific"},  // only the low two bits count
      {1, 204, 1, "AdobeStandardCyrillic"},
      {1, 238, 1, "FontSpecific"},
  };
  for (const Case& c : cases) {
    FONTMETRICS m;
    m.encoding_id = c.encoding_id;
    m.info.ms_charset = uint16_t(c.charset);
    const std::string text = Written(m, c.flags);
    // The line ends on both sides make the whole line match; without them a longer scheme name
    // starting with the same letters would pass.
    EXPECT_NE(text.find(std::string("\r\nEncodingScheme ") + c.scheme + "\r\n"), std::string::npos)
        << c.encoding_id << " " << c.charset << " " << c.flags;
  }
}

TEST_F(AfmFileTest, CodesComeFromTheWritingEncoding) {
  // A font-specific record writes its own codes.
  FONTMETRICS own;
  own.encoding_id = 0;
  // Code 200 is set here, but nothing sets a code for "A". Its 65 in the output comes from what a
  // new record's encoding already holds.
  own.encoding.SetName(200, "zcustom");
  Add(own, "zcustom", 300);
  Add(own, "A", 600);
  std::string text = Written(own, 2);
  EXPECT_NE(text.find("C 200 ; WX 300 ; N zcustom ;"), std::string::npos);
  EXPECT_NE(text.find("C 65 ; WX 600 ; N A ;"), std::string::npos);

  // A record of another listed encoding writes that encoding's codes.
  FONTMETRICS latin;
  // SetUp installed the encoding this id refers to, and there eacute is 233. The record's own
  // encoding table is not touched, so the code can come only from the list.
  latin.encoding_id = 3;
  Add(latin, "eacute", 500);
  text = Written(latin, 2);
  EXPECT_NE(text.find("C 233 ; WX 500 ; N eacute ;"), std::string::npos);
  // The same record written as standard has no code for it.
  text = Written(latin, 1);
  EXPECT_NE(text.find("C -1 ; WX 500 ; N eacute ;"), std::string::npos);

  // Only ".notdef" entries: no character lines and no kerning section.
  FONTMETRICS notdefs;
  Add(notdefs, ".notdef", 500);
  Add(notdefs, ".notdef", 500);
  text = Written(notdefs, 2);
  // The three lines are searched as one string: a kerning section would have to stand between
  // EndCharMetrics and EndFontMetrics and would break the match.
  EXPECT_NE(text.find("StartCharMetrics 0\r\nEndCharMetrics\r\nEndFontMetrics\r\n"),
            std::string::npos);
}

TEST_F(AfmFileTest, WriterKeepsLinesWhole) {
  FONTMETRICS m;
  // Written as it is, this name would put an EndFontMetrics line in the middle of the header and
  // end the file there for a reader. Each line feed or carriage return becomes one space, so the
  // rest of the name stays on its line.
  SetString(&m.info.full_name, "Quill\nEndFontMetrics\rSans");
  const std::string text = Written(m, 2);
  EXPECT_NE(text.find("FullName Quill EndFontMetrics Sans\r\n"), std::string::npos);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadAFMFromMemory(text.data(), text.size()), 0);
  EXPECT_STREQ(back.info.full_name.Get(), "Quill EndFontMetrics Sans");
}

// A missing parent folder is not created but reported, and a null path is refused. Just the
// results are checked here.
TEST_F(AfmFileTest, WriteFailureKeepsNothingHalfWritten) {
  FONTMETRICS m;
  EXPECT_NE(m.WriteAFM(Path("no/such/folder/x.afm").c_str(), 2), 0);
  EXPECT_NE(m.WriteAFM(nullptr, 2), 0);
}

TEST_F(AfmFileTest, RoundTrip) {
  FONTMETRICS m;
  SetString(&m.info.font_name, "QuillSans");
  m.info.is_fixed_pitch = 1;
  m.info.italic_angle = -9.5;
  m.master.font_bbox = {-50, -250, 1000, 900};
  Add(m, "A", 600, {10, 0, 590, 700});
  Add(m, "V", 610, {5, 0, 600, 700});
  // "odd" has no standard code, so it goes out as "C -1". It must come back with its width, box
  // and kerning all the same.
  Add(m, "odd", 123, {-5, -6, 7, 8});
  m.glyphs.data()[0]->SetKernPair(1, -70);
  m.glyphs.data()[1]->SetKernPair(0, -60);
  m.glyphs.data()[2]->SetKernPair(0, 3);
  const std::string text = Written(m, 2);
  FONTMETRICS back;
  ASSERT_EQ(back.ReadAFMFromMemory(text.data(), text.size()), 0);
  EXPECT_STREQ(back.info.font_name.Get(), "QuillSans");
  // The angle goes out with two decimals, so -9.5 survives exactly. A value with more decimals
  // would not, and the exact comparison below would fail.
  EXPECT_EQ(back.info.is_fixed_pitch, 1);
  EXPECT_DOUBLE_EQ(back.info.italic_angle, -9.5);
  EXPECT_EQ(back.master.font_bbox.xMin, -50);
  EXPECT_EQ(back.master.font_bbox.yMax, 900);
  ASSERT_EQ(back.glyphs.Count(), 3);
  for (const METRICSGLYPH* g : m.glyphs) {
    // Looked up by name, because the writer sorts its lines and an entry need not keep its index
    // on the way.
    const METRICSGLYPH* b = Glyph(back, g->name.Get());
    ASSERT_NE(b, nullptr) << g->name.Get();
    EXPECT_EQ(b->width, g->width);
    EXPECT_EQ(b->bbox.xMin, g->bbox.xMin);
    EXPECT_EQ(b->bbox.yMin, g->bbox.yMin);
    EXPECT_EQ(b->bbox.xMax, g->bbox.xMax);
    EXPECT_EQ(b->bbox.yMax, g->bbox.yMax);
  }
  EXPECT_EQ(Kerning(back), Kerning(m));
}

// ---- fontTools' afmLib as an independent reader ----

// Reads each file named and prints its view after a line "F <index>"; a file
// afmLib refuses prints no view. One process for all files: starting the
// interpreter and importing costs more than reading a file.
constexpr const char* kAfmLibScript =
    "import sys\n"
    "from fontTools import afmLib\n"
    "for i, path in enumerate(sys.argv[1:]):\n"
    "    print('F', i)\n"
    "    try:\n"
    "        a = afmLib.AFM(path)\n"
    "    except Exception:\n"
    "        continue\n"
    "    print('chars', len(a._chars))\n"
    "    print('kpx', len(a._kerning))\n"
    "    for name, c in sorted(a._chars.items()):\n"
    "        print('W', name, c[1])\n"
    "    for (l, r), v in sorted(a._kerning.items()):\n"
    "        print('K', l, r, v)\n";

// The defaults describe a file that afmLib refused. A count of -1 differs from a real count of
// zero.
struct AfmLibView {
  bool ok = false;
  int chars = -1;
  int kpx = -1;
  std::map<std::string, int> widths;
  std::map<std::pair<std::string, std::string>, int> kerning;
};

class AfmLibTest : public AfmFileTest {
 protected:
  // The base setup has to run first, as Path needs the folder. The trial import then decides
  // whether to go on: a skip during setup keeps the test body from running, so machines without
  // fontTools report a skip and not a failure.
  void SetUp() override {
    AfmFileTest::SetUp();
    script_ = Path("afmlib_view.py");
    ASSERT_TRUE(t1test::WriteFileBytes(script_, kAfmLibScript));
    if (t1test::RunTool("/usr/bin/python3 -c 'from fontTools import afmLib' 2>/dev/null").status !=
        0)
      GTEST_SKIP() << "fontTools is not installed";
  }

  // Taking the first element is sound even after a failed run, since Views returns as many entries
  // as it was given files; ok is then false.
  AfmLibView View(const std::string& afm) { return Views({afm})[0]; }

  // The views of several files, read by one run of the script.
  std::vector<AfmLibView> Views(const std::vector<std::string>& files) {
    // Sized before the run so that results line up with the input by index. A refused file keeps
    // its default entry and does not move the later ones.
    std::vector<AfmLibView> views(files.size());
    // Single quotes keep a path with spaces together as one argument. They need paths that contain
    // no single quote themselves.
    std::string command = "/usr/bin/python3 '" + script_ + "'";
    for (const std::string& file : files) command += " '" + file + "'";
    const t1test::ToolRun run = t1test::RunTool(command);
    if (run.status != 0) return views;
    std::istringstream lines(run.output);
    std::string kind;
    AfmLibView* view = nullptr;
    while (lines >> kind) {
      if (kind == "F") {
        size_t index = 0;
        lines >> index;
        // Points into views, which stays valid because the vector does not grow while lines are
        // read. Until the next "F" line, all values go to this entry.
        view = index < views.size() ? &views[index] : nullptr;
      } else if (view == nullptr) {
        std::string rest;
        std::getline(lines, rest);
      } else if (kind == "chars") {
        // The script prints "F" before it tries to parse, and "chars" only after afmLib has
        // accepted the file. This line is therefore the proof of success.
        view->ok = true;
        lines >> view->chars;
      } else if (kind == "kpx") {
        lines >> view->kpx;
      } else if (kind == "W") {
        std::string name;
        // Read as a real so that a width such as "722.0" would be taken whole. Reading an int
        // would leave ".0" behind, to be mistaken for the next line's kind.
        double width = 0;
        lines >> name >> width;
        view->widths[name] = int(width);
      } else if (kind == "K") {
        std::string l, r;
        double v = 0;
        lines >> l >> r >> v;
        view->kerning[{l, r}] = int(v);
      }
    }
    return views;
  }

  std::string script_;
};

std::vector<std::string> UrwAfmFiles() {
  std::vector<std::string> files;
  // With an error code, a missing folder gives an empty list instead of an exception, and the
  // callers turn that into a skip.
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator("/usr/share/fonts/type1/urw-base35", ec))
    if (entry.path().extension() == ".afm") files.push_back(entry.path().string());
  // Directory order is not specified. Sorting makes the choice of every third file, and of the
  // first file, the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(AfmLibTest, UrwFilesReadAsAfmLibReadsThem) {
  std::vector<std::string> files = UrwAfmFiles();
  if (files.empty()) GTEST_SKIP() << "the URW fonts are not installed";
  if (kUnderSanitizers) {
    // Every third file, NimbusRoman-Regular among them, which the checks
    // below count: the optimised tree reads them all.
    std::vector<std::string> spread;
    for (size_t i = 0; i < files.size(); ++i)
      if (i % 3 == 0 || files[i].find("NimbusRoman-Regular.afm") != std::string::npos)
        spread.push_back(files[i]);
    files.swap(spread);
  }
  const std::vector<AfmLibView> views = Views(files);
  // Guards the fixed counts below: if the file were missing or renamed, the loop would pass
  // without checking them.
  bool sawRoman = false;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    SCOPED_TRACE(file);
    const AfmLibView& view = views[i];
    ASSERT_TRUE(view.ok);
    FONTMETRICS m;
    ASSERT_EQ(m.ReadAFM(file.c_str()), 0);
    EXPECT_EQ(m.glyphs.Count(), view.chars);
    int32_t pairs = 0;
    for (const METRICSGLYPH* g : m.glyphs)
      pairs += g->pairs.Count();
    EXPECT_EQ(pairs, view.kpx);
    // Goes through afmLib's names. Together with the equal glyph counts above, this shows that
    // neither reader has an entry the other lacks.
    for (const auto& [name, width] : view.widths) {
      const METRICSGLYPH* g = Glyph(m, name.c_str());
      ASSERT_NE(g, nullptr) << name;
      EXPECT_EQ(g->width, width) << name;
    }
    EXPECT_EQ(Kerning(m), view.kerning);
    if (file.find("NimbusRoman-Regular.afm") != std::string::npos) {
      sawRoman = true;
      // Fixed numbers for this font, so that both readers missing the same lines would still be
      // noticed.
      EXPECT_EQ(m.glyphs.Count(), 855);
      EXPECT_EQ(pairs, 3845);
    }
  }
  EXPECT_TRUE(sawRoman);
}

TEST_F(AfmLibTest, OurOutputReadsInAfmLib) {
  const std::vector<std::string> files = UrwAfmFiles();
  if (files.empty()) GTEST_SKIP() << "the URW fonts are not installed";
  for (const std::string& file : {files.front(), std::string("/usr/share/fonts/type1/urw-base35/"
                                                             "NimbusRoman-Regular.afm")}) {
    SCOPED_TRACE(file);
    FONTMETRICS m;
    ASSERT_EQ(m.ReadAFM(file.c_str()), 0);
    const std::string out = Path("ours.afm");
    // Flag 2 keeps the encoding that was read. Names, widths and kerning are compared below, but
    // not codes.
    ASSERT_EQ(m.WriteAFM(out.c_str(), 2), 0);
    const AfmLibView view = View(out);
    ASSERT_TRUE(view.ok);
    // Every entry but ".notdef" gets a character line.
    int32_t written = 0;
    for (const METRICSGLYPH* g : m.glyphs) {
      if (std::string(g->name.Get()) == ".notdef") continue;
      ++written;
      // The count is checked first because at() throws for a missing name, which would hide which
      // glyph was lost.
      ASSERT_EQ(view.widths.count(g->name.Get()), 1u) << g->name.Get();
      EXPECT_EQ(view.widths.at(g->name.Get()), g->width) << g->name.Get();
    }
    // The loop finds glyphs missing from the output; this equality finds extra ones.
    EXPECT_EQ(view.chars, written);
    EXPECT_EQ(view.kerning, Kerning(m));
  }
}

}  // namespace

TEST_F(AfmFileTest, RealsReadIgnoringADecimalCommaLocale) {
  // The locale must be in force before the text is read, and lasts as long as this object. Where a
  // comma is the decimal sign, a locale-bound parser would stop at the point in "-12.5" and give
  // -12.
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale could be made";
  FONTMETRICS m;
  ASSERT_EQ(Read(m,
                 "StartFontMetrics 3.0\nFontName Q\nItalicAngle -12.5\n"
                 "FontBBox -168 -281.0 1000 1053\nEndFontMetrics\n"),
            0);
  EXPECT_DOUBLE_EQ(m.info.italic_angle, -12.5);
  // Stopping at the point in "-281.0" would also leave ".0" to be read as the next number, which
  // is why the value after it is checked too.
  EXPECT_EQ(m.master.font_bbox.yMin, -281);
  EXPECT_EQ(m.master.font_bbox.xMax, 1000);
}
