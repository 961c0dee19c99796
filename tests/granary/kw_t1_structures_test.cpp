// The structural parts of the Type 1 reader: Encoding, Subrs, CharStrings and
// CID-keyed fonts with their binary data, read end to end through kwCompile.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_t1_parser.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::CidFont;
using kwtest::FixtureText;
using kwtest::Host;
using kwtest::ThreeDictFont;

// Returns the parser that belongs to the context, not a copy, so the checks see exactly the state
// the last Parse left behind.
T1_PARSER* Parser(Host& h) {
  return h.kw->parser;
}

// The warnings themselves, without the line that names the source first.
std::vector<std::string> Warnings(const Host& h) {
  // The reader's order is kept, so tests can compare the whole list and so also prove that nothing
  // else was reported.
  std::vector<std::string> found;
  for (const std::string& w : h.warnings) {
    // With position 0, rfind tests only the start of the string: a warning with "--- " further in
    // is still kept.
    if (w.rfind("--- ", 0) != 0) found.push_back(w);
  }
  return found;
}

// Offsets recorded by the reader are relative to the start of the parser's buffer. The explicit
// length matters, since charstring data may hold zero bytes that would end a C string early.
// Nothing checks the range, so offset and length must come from an entry the parser filled in.
std::string BufferText(Host& h, int64_t offset, int64_t length) {
  const auto* bytes = static_cast<const char*>(Parser(h)->buffer.data);
  return std::string(bytes + offset, size_t(length));
}

// Encoding entries are ranges into one shared block of names, not pointers, and a negative offset
// marks a code that was given no name. That case has to be tested before the text is read, because
// the offset is added to the start of the block.
std::string EncodingName(Host& h, int code) {
  const KW_TEXT_RANGE& r = Parser(h)->encoding[code];
  if (r.offset < 0) return "<none>";
  return std::string(static_cast<const char*>(Parser(h)->encoding_names.data) + r.offset,
                     size_t(r.length));
}

// Lists names in glyph order, which is what the .notdef and duplicate tests depend on. It suits
// name-keyed fonts only, where a glyph's id is a string id; in a CID-keyed font the same field
// holds the CID.
std::vector<std::string> GlyphNames(Host& h) {
  std::vector<std::string> names;
  T1_PARSER* p = Parser(h);
  for (int32_t i = 0; i < p->glyphs.count; ++i) {
    names.push_back(StringGetText(h.kw, otcArrayAt<KW_GLYPH>(&p->glyphs, i).id));
  }
  return names;
}

// Plain charstrings (the clear-text fonts have lenIV -1), and one entry of a
// CharStrings dictionary holding one.
const std::string kNotdef = kwtest::Type1Charstring("0 500 hsbw endchar");
// The vstem is there for a reason: a drawn glyph without hints brings an "unhinted" warning from
// the recoder, as the fixture's A does, and that would upset tests that compare the full list of
// warnings.
const std::string kA = kwtest::Type1Charstring(
    "0 500 hsbw 0 80 vstem 0 0 rmoveto 250 700 rlineto 250 -700 rlineto closepath endchar");
const std::string kB = kwtest::Type1Charstring(
    "0 400 hsbw 0 80 vstem 0 0 rmoveto 0 700 rlineto 300 -700 rlineto closepath endchar");
// The length is taken from the bytes themselves, so the entry is well formed whatever they
// contain. Exactly one space follows RD, since that is the single delimiter skipped before the
// binary data. Glyph("B", "xyz") gives "/B 3 RD xyz ND".
std::string Glyph(const std::string& name, const std::string& bytes,
                  const std::string& def = "ND") {
  return "/" + name + " " + std::to_string(bytes.size()) + " RD " + bytes + " " + def + "\n";
}

// A whole program in clear text (no eexec, lenIV -1), so lengths before RD
// and the entries around them can be anything a test needs.
struct ClearFont {
  std::string encoding = "/Encoding StandardEncoding def\n";
  // The lengths must match the bytes, 3 for "s0!" and 1 for "r". The contents need not be real
  // code, as none of the charstrings here calls a subroutine.
  std::string subrs = "/Subrs 2 array\ndup 0 3 RD s0! NP\ndup 1 1 RD r NP\nND\n";
  // The charstrings are recoded as the font is read, so they must be real.
  std::string charstrings = Glyph(".notdef", kNotdef) + Glyph("A", kA) + Glyph("B", kB);
  // The three editable parts go where the reader expects them: the encoding in the font
  // dictionary, the subroutines in Private after lenIV is set to -1, and the charstrings in the
  // dictionary that follows. A test can replace one part and leave the rest a valid font.
  std::string Text() const {
    return "%!PS-AdobeFont-1.0: Clear-Regular 001.000\n"
           "10 dict begin\n/FontName /Clear-Regular def\n/FontType 1 def\n"
           "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n" +
           encoding +
           "/FontBBox {0 0 500 700} readonly def\n"
           "currentdict end\n"
           "dup /Private 8 dict dup begin\n"
           "/RD{string currentfile exch readstring pop}executeonly def\n"
           "/ND{noaccess def}executeonly def\n"
           "/NP{noaccess put}executeonly def\n"
           "/lenIV -1 def\n/BlueValues [-15 0 500 515] def\n/StdVW [80] def\n" +
           subrs + "2 index /CharStrings 3 dict dup begin\n" + charstrings +
           "end\nend\nreadonly put\nnoaccess put\n"
           "dup /FontName get exch definefont pop\n";
  }
};

// ---------------------------------------------------------------------------
// Name-keyed fonts, assembled by t1asm.

TEST(KwT1Structures, ReadsEncodingSubrsAndCharStringsOfAnAssembledFont) {
  // Binary and hexadecimal eexec carry the same font, so all the expectations below must hold for
  // both.
  for (kwtest::Eexec form : {kwtest::Eexec::kBinary, kwtest::Eexec::kHex}) {
    const std::string program = FixtureText().Program(form);
    // An empty program means the assembler failed, so the test stops here and doesn't blame the
    // parser for it.
    ASSERT_FALSE(program.empty()) << "t1asm";
    Host h;
    ASSERT_EQ(h.Parse(program), 0) << h.Error();
    T1_PARSER* p = Parser(h);
    EXPECT_FALSE(p->standard_encoding);
    EXPECT_EQ(EncodingName(h, 32), "space");
    EXPECT_EQ(EncodingName(h, 65), "A");
    EXPECT_EQ(EncodingName(h, 66), "<none>");
    EXPECT_EQ(p->subr_count, 2);
    ASSERT_EQ(p->subrs.count, 2);
    // An encrypted subroutine begins with lenIV filler bytes, 4 by default, so a length above 4
    // shows that there is code behind them.
    EXPECT_GT(otcArrayAt<KW_SUBR>(&p->subrs, 0).length, 4);
    EXPECT_EQ(GlyphNames(h), (std::vector<std::string>{".notdef", "space", "A"}));
    // Handed to the store, which decrypts in place, so no longer encrypted.
    EXPECT_FALSE(otcArrayAt<KW_GLYPH>(&p->glyphs, 1).encrypted);
    // Nothing from the reader; the recoder notes the fixture's unhinted A.
    EXPECT_EQ(Warnings(h), (std::vector<std::string>{"unhinted <A>"}));
  }
}

// The program lists space first and .notdef second, yet the glyph array must come out the other
// way round, because glyph 0 has to be .notdef.
TEST(KwT1Structures, NotdefTakesGlyphZeroWhereverItStands) {
  FixtureText f;
  f.charstrings =
      "/space {\n\t0 250 hsbw\n\tendchar\n\t} ND\n"
      "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n";
  f.charstring_count = 2;
  Host h;
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  EXPECT_EQ(GlyphNames(h), (std::vector<std::string>{".notdef", "space"}));
}

// The second A differs in width and outline, so its length differs as well, and comparing lengths
// is enough to tell which of the two was kept.
TEST(KwT1Structures, DuplicateCharStringKeepsTheFirstWithAWarning) {
  FixtureText f;
  f.charstrings +=
      "/A {\n\t0 600 hsbw\n\t0 0 rmoveto\n\t100 100 rlineto\n\t100 100 rlineto\n"
      "\t100 100 rlineto\n\tclosepath\n\tendchar\n\t} ND\n";
  // The count goes up with the added entry, from three charstrings to four, so that the duplicate
  // is the only irregular thing in the font.
  f.charstring_count = 4;
  Host h;
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  EXPECT_EQ(GlyphNames(h), (std::vector<std::string>{".notdef", "space", "A"}));
  EXPECT_EQ(Warnings(h),
            (std::vector<std::string>{"duplicate charstring <A> (discarded)", "unhinted <A>"}));
  // The first A (4 operators shorter) is the one kept.
  Host first;
  // A second host reads the unmodified fixture to give the reference length. A is glyph 2 in both
  // fonts, after .notdef and space.
  ASSERT_EQ(first.Parse(FixtureText().Program()), 0);
  EXPECT_EQ(otcArrayAt<KW_GLYPH>(&Parser(h)->glyphs, 2).length,
            otcArrayAt<KW_GLYPH>(&Parser(first)->glyphs, 2).length);
}

TEST(KwT1Structures, SeacComponentsAreFoundByStandardCode) {
  FixtureText f;
  // The seac operands are the accent's side bearing, its x and y shift, then the base and accent
  // codes. Here 65 and 194 name A and acute through StandardEncoding, whatever encoding the font
  // itself has.
  f.charstrings +=
      "/acute {\n\t0 300 hsbw\n\tendchar\n\t} ND\n"
      "/Aacute {\n\t0 500 hsbw\n\t0 0 0 65 194 seac\n\t} ND\n";
  f.charstring_count = 5;
  Host h;
  ASSERT_EQ(h.Parse(f.Program(), kKwExpandSeac), 0) << h.Error();

  // "A" is Standard code 65, "acute" code 194; Aacute has no Standard code.
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  ASSERT_TRUE(SeacComponent(h.kw, 65, &bytes, &length));
  // 0 500 hsbw 0 0 rmoveto ... closepath endchar, decrypted, lenIV skipped.
  ASSERT_GE(length, 5);
  // In charstring encoding 139 is the number 0, since one-byte numbers are stored plus 139. The
  // pair 248 136 is (248 - 247) * 256 + 136 + 108 = 500, and 13 is hsbw.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{139, 248, 136, 13}));
  // 14 is endchar, so the returned length reaches exactly to the end of the component.
  EXPECT_EQ(bytes[length - 1], 14);
  // A second call finds it already decrypted.
  const uint8_t* again = nullptr;
  int32_t again_length = 0;
  // Decryption happens in place, so decrypting again would scramble the bytes. Getting the same
  // length and the same first byte shows that the second call left them alone.
  ASSERT_TRUE(SeacComponent(h.kw, 65, &again, &again_length));
  EXPECT_EQ(again_length, length);
  EXPECT_EQ(again[0], 139);

  ASSERT_TRUE(SeacComponent(h.kw, 194, &bytes, &length));
  // The complete charstring is compared here: 0, then 247 192 for 0 * 256 + 192 + 108 = 300, then
  // hsbw and endchar.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + length),
            (std::vector<uint8_t>{139, 247, 192, 13, 14}));
  // -1, 256 and 1000 lie outside the code range. 66 is a valid code, for B, but this font has no
  // glyph of that name.
  for (int code : {-1, 66, 256, 1000}) {
    EXPECT_FALSE(SeacComponent(h.kw, code, &bytes, &length)) << code;
  }
}

TEST(KwT1Structures, ReadBigEndianTakesOneToFourBytes) {
  // Five bytes are supplied so that the count of 5 could be read without overrunning the array.
  // Its result of 0 therefore comes from the limit on the count, not from a lack of data.
  const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  const struct {
    int n;
    uint32_t value;
  } cases[] = {{1, 0x12}, {2, 0x1234}, {3, 0x123456}, {4, 0x12345678}, {0, 0}, {5, 0}, {-1, 0}};
  // Earlier bytes weigh more: three bytes give 0x12 << 16 | 0x34 << 8 | 0x56 = 0x123456. Counts
  // outside 1 to 4 give 0.
  for (const auto& c : cases)
    EXPECT_EQ(ReadBigEndian(bytes, c.n), c.value) << c.n;
}

// ---------------------------------------------------------------------------
// Name-keyed fonts in clear text.

TEST(KwT1Structures, ClearTextEntriesLandAtTheirBytes) {
  ClearFont f;
  // Code 66 is set twice and the last entry wins, as it would in PostScript. The for loop that
  // fills the array with .notdef leaves no entries, which is why code 0 later reads as having
  // none.
  f.encoding =
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
      "dup 66 /B put\ndup 65 /A put\ndup 66 /A put\nreadonly def\n";
  // Subroutines in any order, "noaccess put" spelled out, and a gap.
  f.subrs = "/Subrs 4 array\ndup 3 2 -| zz |\ndup 0 3 RD s0! noaccess put\nND\n";
  // The entry with the null name still has 3 bytes to be stepped over. If they weren't, B after it
  // would not be found at its place.
  f.charstrings = Glyph(".notdef", kNotdef) + Glyph("A", kA, "noaccess def") + "/ 3 RD nul ND\n" +
                  Glyph("B", kB);
  Host h;
  ASSERT_EQ(h.Parse(f.Text()), 0) << h.Error();
  T1_PARSER* p = Parser(h);
  EXPECT_EQ(EncodingName(h, 65), "A");
  EXPECT_EQ(EncodingName(h, 66), "A");
  EXPECT_EQ(EncodingName(h, 0), "<none>");

  // The array covers the declared count of 4, not just the two entries given. The gaps, 1 and 2,
  // are present with length 0.
  ASSERT_EQ(p->subrs.count, 4);
  EXPECT_EQ(p->subr_count, 4);
  const KW_SUBR& s0 = otcArrayAt<KW_SUBR>(&p->subrs, 0);
  const KW_SUBR& s3 = otcArrayAt<KW_SUBR>(&p->subrs, 3);
  EXPECT_EQ(BufferText(h, s0.offset, s0.length), "s0!");
  EXPECT_EQ(BufferText(h, s3.offset, s3.length), "zz");
  EXPECT_EQ(otcArrayAt<KW_SUBR>(&p->subrs, 1).length, 0);
  EXPECT_EQ(otcArrayAt<KW_SUBR>(&p->subrs, 2).length, 0);

  EXPECT_EQ(GlyphNames(h), (std::vector<std::string>{".notdef", "A", "B"}));
  const KW_GLYPH& a = otcArrayAt<KW_GLYPH>(&p->glyphs, 1);
  // With lenIV -1 nothing is decrypted, so the buffer must hold the very bytes written into the
  // program, with no filler in front.
  EXPECT_EQ(BufferText(h, a.offset, a.length), kA);
  EXPECT_FALSE(a.encrypted);  // lenIV -1
  EXPECT_EQ(otcArrayAt<KW_GLYPH>(&p->glyphs, 2).length, int32_t(kB.size()));
  EXPECT_EQ(Warnings(h), (std::vector<std::string>{"null charstring name (discarded)"}));
}

TEST(KwT1Structures, EncodingFormsWithoutEntries) {
  const struct {
    const char* name;
    const char* encoding;
    bool standard;
  } cases[] = {
      {"standard", "/Encoding StandardEncoding def\n", true},
      {"empty array",
       "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\nreadonly def\n", false},
  };
  for (const auto& c : cases) {
    ClearFont f;
    f.encoding = c.encoding;
    Host h;
    ASSERT_EQ(h.Parse(f.Text()), 0) << c.name << ": " << h.Error();
    EXPECT_EQ(Parser(h)->standard_encoding, c.standard) << c.name;
    // Neither form leaves a name at any of the 256 codes, so the table alone can't tell them
    // apart; standard_encoding does.
    for (int code = 0; code < 256; ++code)
      ASSERT_EQ(EncodingName(h, code), "<none>") << c.name;
  }
}

TEST(KwT1Structures, NameKeyedRefusals) {
  // Each row damages one part of a valid ClearFont and names the start of the message expected.
  // Neighbouring rows mark limits: a charstring length of 70000 is refused as such, while 60000
  // gets past that check and fails only because the input ends.
  const struct {
    const char* name;
    std::function<void(ClearFont&)> edit;
    const char* error;
  } cases[] = {
      {"encoding code 256",
       [](ClearFont& f) { f.encoding = "/Encoding 256 array\ndup 256 /A put\n"; }, "bad encoding"},
      {"encoding code negative",
       [](ClearFont& f) { f.encoding = "/Encoding 256 array\ndup -1 /A put\n"; }, "bad encoding"},
      {"encoding name not literal",
       [](ClearFont& f) { f.encoding = "/Encoding 256 array\ndup 65 (A) put\n"; }, "bad encoding"},
      {"encoding without put",
       [](ClearFont& f) { f.encoding = "/Encoding 256 array\ndup 65 /A def\n"; }, "bad encoding"},
      {"subr count not an integer", [](ClearFont& f) { f.subrs = "/Subrs two array\n"; },
       "bad /Subr count"},
      {"subr count negative", [](ClearFont& f) { f.subrs = "/Subrs -2 array\n"; },
       "bad /Subr count"},
      {"subr index not an integer",
       [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup x 3 RD s0! NP\n"; }, "bad Subr"},
      {"subr without RD", [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup 0 3 (s0!) NP\n"; },
       "bad Subr"},
      {"subr not closed", [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup 0 3 RD s0! 7\n"; },
       "bad Subr"},
      {"subr length negative",
       [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup 0 -3 RD s0! NP\n"; }, "bad Subr"},
      {"subr length oversized",
       [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup 0 2000000000 RD s0! NP\n"; }, "bad Subr"},
      {"subr index equals count",
       [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup 2 3 RD s0! NP\n"; },
       "subr index out of range"},
      {"subr index negative",
       [](ClearFont& f) { f.subrs = "/Subrs 2 array\ndup -1 3 RD s0! NP\n"; },
       "subr index out of range"},
      // A count and an index far beyond the bytes read: refused, never sized for.
      {"subr index beyond the program",
       [](ClearFont& f) { f.subrs = "/Subrs 2000000000 array\ndup 1999999999 3 RD s0! NP\n"; },
       "subr index out of range"},
      {"charstring name not literal",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n(A) 4 RD AAAA ND\n"; },
       "bad CharString format"},
      {"charstring length not an integer",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A four RD AAAA ND\n"; },
       "bad CharString format"},
      {"charstring without RD",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A 4 (AAAA) ND\n"; },
       "bad CharString format"},
      {"charstring not closed",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A 4 RD AAAA /B\n"; },
       "bad CharString <A>"},
      {"charstring length negative",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A -4 RD AAAA ND\n"; },
       "bad CharString <A>"},
      {"charstring length oversized",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A 70000 RD AAAA ND\n"; },
       "bad CharString <A>"},
      {"charstring bytes past the end",
       [](ClearFont& f) { f.charstrings = "/.notdef 2 RD nd ND\n/A 60000 RD AAAA ND\n"; },
       "premature end of input"},
      // The buffer moves while the bytes are read; the name is still right.
      {"long charstring not closed",
       [](ClearFont& f) {
         // The stated length is right, so all 40000 bytes are read and the fault is found only at
         // /B, where a closing ND should stand.
         f.charstrings = "/.notdef 2 RD nd ND\n/A 40000 RD " + std::string(40000, 'x') + " /B\n";
       },
       "bad CharString <A>"},
      {"missing .notdef", [](ClearFont& f) { f.charstrings = "/A 4 RD AAAA ND\n"; },
       "missing .notdef charstring"},
      {"Chameleon", [](ClearFont& f) { f.encoding += "/Chameleon 10 RD 0123456789 ND\n"; },
       "Chameleon fonts not supported"},
      // Read, but an empty charstring has no endchar to end it.
      {"empty charstring",
       [](ClearFont& f) { f.charstrings = Glyph(".notdef", kNotdef) + "/B 0 RD  ND\n"; },
       "bad charstring <B>"},
  };
  for (const auto& c : cases) {
    ClearFont f;
    c.edit(f);
    Host h;
    EXPECT_EQ(h.Parse(f.Text()), kwtest::kFatalCode) << c.name;
    // Messages carry the source designation after errors of the token stream.
    EXPECT_EQ(h.Error().substr(0, std::strlen(c.error)), c.error) << c.name;
    // The host is closed by hand because the block count has to be read afterwards, while h still
    // exists. A count of 0 means that a parse cut short by a fatal error still gave back all it
    // had allocated.
    h.Close();
    EXPECT_EQ(h.live_blocks, 0) << c.name;
  }
}

// ---------------------------------------------------------------------------
// CID-keyed fonts (the builder is shared with the CFF client checks).

std::vector<std::string> StdVWWarnings(const Host& h) {
  // Looks for the word anywhere in a warning and ignores the others, so a test can be strict about
  // StdVW without listing what else a CID-keyed font reports.
  std::vector<std::string> found;
  for (const std::string& w : h.warnings) {
    if (w.find("StdVW") != std::string::npos) found.push_back(w);
  }
  return found;
}

// The font holds only an index into a table of selectors kept in the context. The entry has one
// byte per glyph, giving the font dict by its new number, after unused dicts have been dropped.
std::vector<uint8_t> FdSelectBytes(Host& h) {
  const KW_FONT* font = h.Font();
  const KW_FDSELECT_ENTRY& entry =
      otcArrayAt<KW_FDSELECT_ENTRY>(&h.kw->fdselect->entries, font->fdselect_index);
  const auto* bytes = static_cast<const uint8_t*>(entry.indexes.data);
  return std::vector<uint8_t>(bytes, bytes + entry.glyph_count);
}

// Shared by the tests that read the three-dict font. The expected bytes come from f, so it must be
// the same builder whose program h has parsed.
void CheckThreeDictFont(Host& h, const CidFont& f) {
  KW_FONT* font = h.Font();
  T1_PARSER* p = Parser(h);
  EXPECT_TRUE(font->flags & kKwFontCID);
  ASSERT_EQ(font->fds.count, 3);

  // Glyphs in CID order, the empty CID 2 left out, dicts 0 and 2 renumbered.
  ASSERT_EQ(p->glyphs.count, 4);
  // Glyph index and CID part ways after the gap: glyph 2 is CID 3. The fds are the new numbers,
  // where 1 stands for the third dict, since the second is used by no glyph.
  const uint16_t ids[] = {0, 1, 3, 4};
  const int32_t fds[] = {0, 1, 0, 1};
  const int glyph_source[] = {0, 1, 3, 4};
  for (int g = 0; g < 4; ++g) {
    const KW_GLYPH& glyph = otcArrayAt<KW_GLYPH>(&p->glyphs, g);
    EXPECT_EQ(glyph.id, ids[g]) << g;
    EXPECT_EQ(glyph.fd, fds[g]) << g;
    // The store has decrypted the first dict's charstrings in place (lenIV
    // bytes and all); the third dict's (lenIV -1) were never encrypted.
    const int len_iv = fds[g] == 0 ? 4 : 0;
    // The filler bytes decrypt to zeros in this fixture, so four NULs precede the plain charstring
    // for the first dict and none for the third.
    EXPECT_EQ(BufferText(h, glyph.offset, glyph.length),
              std::string(size_t(len_iv), '\0') + f.cids[size_t(glyph_source[g])].plain)
        << g;
    // Decryption doesn't shorten the data, so the length still equals that of the bytes as stored
    // in the font, filler included.
    EXPECT_EQ(glyph.length, int32_t(f.glyph_bytes[size_t(glyph_source[g])].size())) << g;
    EXPECT_FALSE(glyph.encrypted) << g;
  }
  EXPECT_EQ(FdSelectBytes(h), (std::vector<uint8_t>{0, 1, 0, 1}));

  const KW_FD& fd0 = otcArrayAt<KW_FD>(&font->fds, 0);
  const KW_FD& fd1 = otcArrayAt<KW_FD>(&font->fds, 1);
  const KW_FD& fd2 = otcArrayAt<KW_FD>(&font->fds, 2);
  EXPECT_TRUE(fd0.used);
  EXPECT_FALSE(fd1.used);
  EXPECT_TRUE(fd2.used);
  // Dicts stay at their old places in the array and only new_index closes the gap: old 0, 2 become
  // 0, 1. The unused dict's new_index is not checked.
  EXPECT_EQ(fd0.new_index, 0);
  EXPECT_EQ(fd2.new_index, 1);
  EXPECT_EQ(fd0.len_iv, 4);
  EXPECT_EQ(fd2.len_iv, -1);
  EXPECT_GT(fd0.top_dict.count, 0);
  EXPECT_GT(fd0.private_dict.count, 0);

  // Subroutines per font dict, where the subroutine map puts them.
  ASSERT_EQ(fd0.subrs.count, 2);
  for (int i = 0; i < 2; ++i) {
    const KW_SUBR& s = otcArrayAt<KW_SUBR>(&fd0.subrs, i);
    EXPECT_EQ(BufferText(h, s.offset, s.length), std::string(4, '\0') + f.fds[0].subrs[size_t(i)])
        << i;
  }
  // The unused dict's subroutine is still read: being used is about what glyphs select, not about
  // what is loaded.
  EXPECT_EQ(fd1.subrs.count, 1);
  EXPECT_EQ(fd2.subrs.count, 0);
  EXPECT_TRUE(StdVWWarnings(h).empty());
}

TEST(KwT1Structures, CidFontKeepsOnlyTheFontDictsItsGlyphsUse) {
  // The binary data arrives whole, in small pieces or in one.
  for (size_t block_size : {size_t(1), size_t(7), size_t(1) << 20}) {
    CidFont f = ThreeDictFont();
    Host h;
    // Has to be set before Parse. With blocks of 1 or 7 bytes the binary data is split at many
    // places, and the result must not depend on where.
    h.block_size = block_size;
    ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
    CheckThreeDictFont(h, f);
  }
}

TEST(KwT1Structures, NameKeyedFontAfterACidFontGrowsByItsOwnSteps) {
  CidFont f = ThreeDictFont();
  Host h;
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  // The same host reads both fonts, so growth steps set for the CID-keyed font would carry over to
  // the next one unless they are set again. The second parse must bring the buffer back from
  // 1000000 to 50000.
  EXPECT_EQ(Parser(h)->buffer.increment, 1000000);
  ASSERT_EQ(h.Parse(kwtest::FixtureText().Program()), 0) << h.Error();
  EXPECT_EQ(Parser(h)->buffer.increment, 50000);
  EXPECT_EQ(Parser(h)->glyphs.increment, 50);
  EXPECT_FALSE(h.Font()->flags & kKwFontCID);
}

TEST(KwT1Structures, FontDictsMakeAFontCidKeyedWithoutCIDInit) {
  CidFont f = ThreeDictFont();
  // Without the CIDInit lines the font dicts themselves are the sign left, and the result must
  // match that of the full program.
  f.cid_init = false;
  Host h;
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  EXPECT_TRUE(h.Font()->flags & kKwFontCID);
  CheckThreeDictFont(h, f);
}

TEST(KwT1Structures, CidFontWithoutFontDictBytesUsesDictZero) {
  CidFont f;
  // With no FD byte, a CID map entry is just the 3 offset bytes, and each glyph falls to dict 0.
  f.fd_bytes = 0;
  f.gd_bytes = 3;
  f.sd_bytes = 1;
  const auto cs = kwtest::Type1Charstring;
  f.fds = {{{cs("return")}, 4, true}, {{}, 4, false}};
  f.cids = {{0, cs("0 500 hsbw endchar")},
            {0, cs("0 500 hsbw 0 0 rmoveto 100 0 rlineto closepath endchar")},
            {0, cs("0 400 hsbw 0 0 rmoveto 0 100 rlineto closepath endchar")}};
  Host h;
  ASSERT_EQ(h.Parse(f.Program()), 0) << h.Error();
  T1_PARSER* p = Parser(h);
  ASSERT_EQ(p->glyphs.count, 3);
  for (int g = 0; g < 3; ++g)
    EXPECT_EQ(otcArrayAt<KW_GLYPH>(&p->glyphs, g).fd, 0);
  EXPECT_EQ(FdSelectBytes(h), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_FALSE(otcArrayAt<KW_FD>(&h.Font()->fds, 1).used);
  // The second dict is used by no glyph but is still checked for StdVW, so the warning names
  // fd[1].
  EXPECT_EQ(StdVWWarnings(h), (std::vector<std::string>{"no /StdVW in fd[1]"}));
}

TEST(KwT1Structures, CidRefusals) {
  // The patches rely on map entries of 3 bytes, an FD byte and a two-byte offset, with entry i at
  // i * 3. A glyph ends where the next entry begins, so a fault in entry 2 is reported for cid#1.
  // Setting entry 1 to 0 makes CID 0 end before it starts.
  const struct {
    const char* name;
    std::function<void(CidFont&)> edit;
    const char* error;
  } cases[] = {
      {"CID map past the block", [](CidFont& f) { f.cid_map_offset_shift = 1000; },
       "bad char length cid#0"},
      {"CID map offset negative", [](CidFont& f) { f.cid_map_offset_shift = -5; },
       "/CIDMapOffset bad value"},
      {"glyph offset past the block",
       [](CidFont& f) {
         // The offset of CID 2 (entry 2 of 3 bytes, its GDBytes after the FD byte).
         f.patch_data = [](std::string& d) { d[2 * 3 + 1] = char(0x7F); };
       },
       "bad char length cid#1"},
      {"glyph offsets going backwards",
       [](CidFont& f) { f.patch_data = [](std::string& d) { d[1 * 3 + 1] = d[1 * 3 + 2] = 0; }; },
       "bad char length cid#0"},
      {"font dict index beyond the count",
       [](CidFont& f) { f.patch_data = [](std::string& d) { d[1 * 3] = 5; }; },
       "fdIndex[5] out-of-range cid#1"},
      {"subroutine map past the block", [](CidFont& f) { f.subr_map_offset_shift = 100000; },
       "bad subr length fd[0].subr[0]"},
      {"empty subroutine",
       [](CidFont& f) {
         f.fds[0].subrs = {"a", "b"};
         // Captures f by reference because the map offsets are looked up when the patch runs, not
         // when it is assigned. The f in the loop below outlives that call.
         f.patch_data = [&f](std::string& d) {
           // Subroutine 1 of dict 0 ends where it starts.
           const size_t map = size_t(f.subr_map_offsets[0]);
           // Offsets here take two bytes, so entry 1 is at map + 2 and entry 2 at map + 4. Copying
           // the first over the second makes subroutine 1 end at its own start, a length of 0.
           d[map + 4] = d[map + 2];
           d[map + 5] = d[map + 3];
         };
       },
       "bad subr length fd[0].subr[1]"},
      // Refused as the third dict opens, before its keys are read.
      {"a font dict beyond the FDArray count",
       [](CidFont& f) {
         // Only the declared count changes; the builder still writes three dicts, so the third is
         // one too many.
         f.fd_array_count = 2;
         f.fds[2].extra = "/CIDFontType 5 def\n";
       },
       "bad FDCount"},
      {"fewer font dicts than the FDArray count", [](CidFont& f) { f.fd_array_count = 4; },
       "bad FDCount"},
      {"CharStrings in a CID-keyed font",
       [](CidFont& f) { f.extra_top = "/CharStrings 1 dict dup begin\n/.notdef 1 RD x ND\nend\n"; },
       "bad CharString format"},
      {"FDArray 0", [](CidFont& f) { f.fd_array_count = 0; }, "FDArray out-of-range"},
      {"FDArray 256", [](CidFont& f) { f.fd_array_count = 256; }, "FDArray out-of-range"},
      {"missing CIDMapOffset", [](CidFont& f) { f.omit_cid_map_offset = true; },
       "/CIDMapOffset missing"},
      {"FDBytes 2", [](CidFont& f) { f.fd_bytes = 2; }, "FDBytes out-of-range"},
      {"GDBytes 5", [](CidFont& f) { f.gd_bytes = 5; }, "/GDBytes bad value"},
      {"Hex StartData", [](CidFont& f) { f.start_data_type = "Hex"; },
       "unimplemented StartData type"},
      {"other StartData type", [](CidFont& f) { f.start_data_type = "Bin"; }, "bad StartData type"},
      {"negative StartData length", [](CidFont& f) { f.start_data_extra = -1000000; },
       "bad StartData format"},
      {"StartData length past the input", [](CidFont& f) { f.start_data_extra = 1000000000; },
       "premature end of input"},
  };
  for (const auto& c : cases) {
    // A fresh font for each row keeps one row's damage out of the next.
    CidFont f = ThreeDictFont();
    c.edit(f);
    Host h;
    EXPECT_EQ(h.Parse(f.Program()), kwtest::kFatalCode) << c.name;
    EXPECT_EQ(h.Error().substr(0, std::strlen(c.error)), c.error) << c.name << ": " << h.Error();
    h.Close();
    EXPECT_EQ(h.live_blocks, 0) << c.name;
  }
}

}  // namespace
