// The Type 1 reader's dictionary keys: small fonts written as t1disasm text,
// assembled by t1asm, parsed, and their Top and Private DICT bytes decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "granary/kw_fixtures.h"
#include "granary/kw_t1_parser.h"
#include "support/cff_dict_decode.h"
#include "support/knotwork_host.h"
#include "support/numeric_locale.h"

namespace {

using kwtest::Eexec;
using kwtest::FixtureText;
using kwtest::Host;

// Maps a two-byte operator to the number the decoder files it under, which keeps it apart from the
// one-byte operator with the same value: in these tests 2 is FullName, while Esc(2) is
// ItalicAngle.
constexpr int Esc(int op) {
  return cfftest::Escaped(op);
}

// The operands are kept as they stand in the DICT, so an array written as deltas stays as
// differences: blue zones of -10 0 500 510 appear here as -10 10 500 10.
struct DictEntry {
  int op;  // 0..21, or Esc(x) for 12 x
  std::vector<double> operands;
};

// Decodes DICT bytes into operator entries; a malformed DICT fails the test.
std::vector<DictEntry> DecodeDict(const std::vector<uint8_t>& bytes) {
  const cfftest::DecodedDict dict = cfftest::DecodeDict(bytes);
  // An ASSERT_ macro returns without a value, so a function with a result has to use EXPECT_. The
  // test is marked as failed, and the entries that were decoded still go back to the caller.
  EXPECT_TRUE(dict.ok) << "malformed DICT";
  std::vector<DictEntry> entries;
  // Walking in_order keeps the sequence for Ops and makes one entry per item, so that the
  // LanguageGroup cases can tell one entry from two.
  for (const auto& [op, operands] : dict.in_order)
    entries.push_back({op, operands});
  return entries;
}

// Needs a parsed font: Font() is dereferenced without a check, so callers go through ParseOk or
// assert the result of Parse first.
std::vector<DictEntry> TopDict(Host& host) {
  return DecodeDict(kwtest::Bytes(host.Font()->top_dict));
}
std::vector<DictEntry> PrivateDict(Host& host) {
  return DecodeDict(kwtest::Bytes(host.Font()->private_dict));
}

// The operands of the entries with operator `op`, one vector per entry.
std::vector<std::vector<double>> Find(const std::vector<DictEntry>& dict, int op) {
  // An operator that does not occur gives an empty outer vector, which is how the tests say that a
  // default was left out. Callers that index [0] directly rely on the entry being there.
  std::vector<std::vector<double>> found;
  for (const DictEntry& entry : dict)
    if (entry.op == op) found.push_back(entry.operands);
  return found;
}

// Comparing the whole list also proves that nothing else was written, which looking for single
// operators with Find would not show.
std::vector<int> Ops(const std::vector<DictEntry>& dict) {
  std::vector<int> ops;
  for (const DictEntry& entry : dict)
    ops.push_back(entry.op);
  return ops;
}

// Parses the fixture and expects success.
void ParseOk(Host& host, const FixtureText& fixture, Eexec form = Eexec::kBinary) {
  // A fatal failure here ends only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // or ask HasFatalFailure before they touch the font.
  const std::string program = fixture.Program(form);
  // Checked apart from the parse, so that a failure to assemble the fixture is not taken for a
  // fault of the reader.
  ASSERT_FALSE(program.empty()) << "t1asm failed";
  ASSERT_EQ(host.Parse(program), 0) << host.Error();
  ASSERT_NE(host.Font(), nullptr);
}

// DICT operands decode as doubles, so a string number is narrowed back to 16 bits before the
// lookup. The lookup goes through the host's own context, so the SID must come from a DICT of that
// same host.
std::string SidText(Host& host, double sid) {
  return StringGetText(host.kw, uint16_t(sid));
}

// Compares the whole text, not a part of it: the wording in a test must match the warning exactly.
bool HasWarning(const Host& host, const std::string& text) {
  for (const std::string& w : host.warnings)
    if (w == text) return true;
  return false;
}

TEST(T1KeysTest, KeyTableFindsEveryNameAndOnlyThem) {
  struct Case {
    const char* name;
    int id;
  };
  // The names that share 68 are those the reader passes over, and -1 means that the name is not a
  // key. Among the misses are a wrong case, one letter too few, one too many and the empty name,
  // so neither a prefix match nor a match that ignores case would pass.
  const Case cases[] = {{"WeightVector", 0},
                        {"FontName", 12},
                        {"BaseFontBlend", 25},
                        {"BlueValues", 26},
                        {"ExpansionFactor", 41},
                        {"initialRandomSeed", 42},
                        {"Encoding", 43},
                        {"SubrCount", 67},
                        {"$mmff_origfindfont", 68},
                        {"-|", 68},
                        {"|-", 68},
                        {"|", 68},
                        {"shareddict", 68},
                        {"Post-N&C", 68},
                        {"password", 68},
                        {"FontInfo", -1},
                        {"fontname", -1},
                        {"BlueValue", -1},
                        {"BlueValuesX", -1},
                        {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(FindT1Key(c.name, std::strlen(c.name)), c.id) << c.name;
  // The round trip from id to name and back covers the ids that the cases above leave out. It
  // stops before kT1KeyIgnored because many names share the ignored id, so no single name stands
  // for it.
  for (int id = 0; id < kT1KeyIgnored; ++id) {
    const char* name = T1KeyName(id);
    EXPECT_EQ(FindT1Key(name, std::strlen(name)), id) << name;
  }
}

// The fixture as it stands: strings as SIDs, defaults left out, the box and
// the blue zones as deltas.
TEST(T1KeysTest, FixtureDictsHoldOnlyWhatDiffersFromTheDefaults) {
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, FixtureText{}));
  EXPECT_STREQ(host.Font()->font_name, "Fixture-Regular");
  const auto top = TopDict(host);
  // version, Notice, FullName, FamilyName, Weight, FontBBox: ItalicAngle 0,
  // isFixedPitch false, UnderlinePosition -100, UnderlineThickness 50,
  // PaintType 0 and the default FontMatrix write nothing.
  EXPECT_EQ(Ops(top), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(SidText(host, Find(top, 0)[0][0]), "001.000");
  EXPECT_EQ(SidText(host, Find(top, 1)[0][0]), "Fixture notice");
  EXPECT_EQ(SidText(host, Find(top, 2)[0][0]), "Fixture Regular");
  EXPECT_EQ(SidText(host, Find(top, 3)[0][0]), "Fixture");
  // CFF predefines the strings 0 to 390, and a font's own strings are numbered from 391. A known
  // word must therefore get its predefined number and not be added to the font again.
  EXPECT_LT(Find(top, 4)[0][0], 391) << "Regular is a standard string";
  EXPECT_EQ(SidText(host, Find(top, 4)[0][0]), "Regular");
  EXPECT_EQ(Find(top, 5)[0], (std::vector<double>{0, -10, 500, 700}));

  const auto priv = PrivateDict(host);
  // BlueScale 0.039625 is the default; MinFeature and password are ignored.
  EXPECT_EQ(Ops(priv), (std::vector<int>{6, 10, 11}));
  // Summed up, these are the zones -15 to 0 and 500 to 515.
  EXPECT_EQ(Find(priv, 6)[0], (std::vector<double>{-15, 15, 500, 15}));
  EXPECT_EQ(Find(priv, 10)[0], (std::vector<double>{50}));
  EXPECT_EQ(Find(priv, 11)[0], (std::vector<double>{80}));
  // Nothing from the reader; the recoder notes the fixture's unhinted A.
  EXPECT_EQ(host.warnings, (std::vector<std::string>{"--- fixture.t1", "unhinted <A>"}));
}

// Each case adds a key to the fixture and looks for the entries of one operator.
TEST(T1KeysTest, ValuesBecomeTheirEntries) {
  // `in_private` says which DICT is searched, not where the key was given: PaintType is added to
  // the Private keys but looked for in the Top DICT. In `expected`, {} means no entry at all,
  // while {{0}} is an entry whose operand is 0.
  struct Case {
    const char* what;
    std::string font_info_extra;  // appended to FontInfo
    std::string private_extra;    // appended to the Private keys
    bool in_private;
    int op;
    std::vector<std::vector<double>> expected;  // every entry of `op`
  };
  // Array cases show the differences: OtherBlues -250 -240 -120 -100 becomes -250, 10, 120, 20,
  // and StemSnapH 50 62.5 70 becomes 50, 12.5, 7.5. The pairs with and without an entry mark the
  // edge of a default: BlueShift 7 writes nothing, 10 is written.
  const Case cases[] = {
      {"isFixedPitch true is 1", "/isFixedPitch true def\n", "", false, Esc(1), {{1}}},
      {"ItalicAngle real", "/ItalicAngle -12.5 def\n", "", false, Esc(2), {{-12.5}}},
      {"ItalicAngle real zero is the default", "/ItalicAngle 0.0 def\n", "", false, Esc(2), {}},
      {"UnderlinePosition other than -100",
       "/UnderlinePosition -75 def\n",
       "",
       false,
       Esc(3),
       {{-75}}},
      {"UniqueID has no default", "/UniqueID 4000000 def\n", "", false, 13, {{4000000}}},
      {"XUID array", "/XUID [1 11 9 2] def\n", "", false, 14, {{1, 11, 9, 2}}},
      {"PaintType 2, a Top key met after /Private", "", "/PaintType 2 def\n", false, Esc(5), {{2}}},
      {"StrokeWidth real", "/StrokeWidth 1.5 def\n", "", false, Esc(8), {{1.5}}},
      {"ForceBold true", "", "/ForceBold true def\n", true, Esc(14), {{1}}},
      {"ForceBold false is the default", "", "/ForceBold false def\n", true, Esc(14), {}},
      {"BlueShift 7 is the default", "", "/BlueShift 7 def\n", true, Esc(10), {}},
      {"BlueShift 10", "", "/BlueShift 10 def\n", true, Esc(10), {{10}}},
      {"BlueFuzz 0", "", "/BlueFuzz 0 def\n", true, Esc(11), {{0}}},
      // An integer is compared with the default's value, not its integer part.
      {"BlueScale integer 0 is not the default", "", "/BlueScale 0 def\n", true, Esc(9), {{0}}},
      {"ExpansionFactor integer 0 is not the default",
       "",
       "/ExpansionFactor 0 def\n",
       true,
       Esc(18),
       {{0}}},
      {"ExpansionFactor 0.06 is the default", "", "/ExpansionFactor 0.06 def\n", true, Esc(18), {}},
      {"LanguageGroup 1", "", "/LanguageGroup 1 def\n", true, Esc(17), {{1}}},
      {"LanguageGroup 0 is the default", "", "/LanguageGroup 0 def\n", true, Esc(17), {}},
      {"RndStemUp true with LanguageGroup 0 is LanguageGroup 1 once",
       "",
       "/RndStemUp true def\n/LanguageGroup 0 def\n",
       true,
       Esc(17),
       {{1}}},
      {"RndStemUp true with LanguageGroup 2 is still LanguageGroup 1 once",
       "",
       "/LanguageGroup 2 def\n/RndStemUp true def\n",
       true,
       Esc(17),
       {{1}}},
      {"RndStemUp false leaves LanguageGroup as it is",
       "",
       "/RndStemUp false def\n/LanguageGroup 0 def\n",
       true,
       Esc(17),
       {}},
      {"OtherBlues deltas",
       "",
       "/OtherBlues [-250 -240 -120 -100] def\n",
       true,
       7,
       {{-250, 10, 120, 20}}},
      {"StemSnapH real deltas",
       "",
       "/StemSnapH [50 62.5 70] def\n",
       true,
       Esc(12),
       {{50, 12.5, 7.5}}},
      {"FamilyBlues", "", "/FamilyBlues [-20 0] def\n", true, 8, {{-20, 20}}},
      {"empty BlueValues omitted silently", "", "/BlueValues [] def\n", true, 6, {}},
      {"ForceBoldThreshold", "", "/ForceBoldThreshold 0.5 def\n", true, Esc(15), {{0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureText fixture;
    // The extra text follows the fixture's own keys, so a key given in both places takes the added
    // value. That is how the empty BlueValues case removes operator 6, which the plain fixture
    // does write.
    fixture.font_info += c.font_info_extra;
    fixture.private_keys += c.private_extra;
    Host host;
    ParseOk(host, fixture);
    // The assertions in ParseOk leave only ParseOk, so the loop has to check for itself before
    // reading DICTs from a font that may not be there.
    if (::testing::Test::HasFatalFailure()) continue;
    const auto dict = c.in_private ? PrivateDict(host) : TopDict(host);
    EXPECT_EQ(Find(dict, c.op), c.expected);
  }
}

// An ordinary key given twice takes its later value (only FamilyBlues keeps
// the first).
TEST(T1KeysTest, LaterValueOfAKeyReplacesTheEarlier) {
  FixtureText fixture;
  // The fixture already holds StdHW 50. The result must be the single entry 60, neither 50 nor two
  // entries.
  fixture.private_keys += "/StdHW [60] def\n";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  EXPECT_EQ(Find(PrivateDict(host), 10), (std::vector<std::vector<double>>{{60}}));
}

TEST(T1KeysTest, NonDefaultFontMatrixIsSixReals) {
  FixtureText fixture;
  // Replaces the clear-text keys as a whole, so that this FontMatrix is the one the font gives
  // there and not a second one after the default.
  fixture.top =
      "/FontName /Fixture-Regular def\n/PaintType 0 def\n/FontType 1 def\n"
      "/FontMatrix [0.0005 0 0.000166 0.0005 0 0] readonly def\n";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  const auto matrix = Find(TopDict(host), Esc(7));
  ASSERT_EQ(matrix.size(), 1u);
  // The comparison is exact, so each number must survive being written to the DICT and decoded
  // again without losing a digit.
  EXPECT_EQ(matrix[0], (std::vector<double>{0.0005, 0, 0.000166, 0.0005, 0, 0}));
  // The parser also keeps the matrix as doubles beside the DICT bytes, so both copies are checked.
  const double* kept = host.kw->parser->font_matrix;
  EXPECT_EQ(kept[0], 0.0005);
  EXPECT_EQ(kept[2], 0.000166);
}

TEST(T1KeysTest, MissingFontBBoxIsInsertedWithAWarning) {
  FixtureText fixture;
  fixture.bbox = "";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  // A font without a box still gets the operator, with four zeros, although zeros carry no
  // information about the glyphs; the warning tells the user that they were made up.
  EXPECT_EQ(Find(TopDict(host), 5), (std::vector<std::vector<double>>{{0, 0, 0, 0}}));
  EXPECT_TRUE(HasWarning(host, "missing /FontBBox (default inserted)"));
}

TEST(T1KeysTest, StdVWFromErode) {
  // Counted from the brace, 8.5 is the first word, the `mul` that ends the first line is the
  // fifteenth, and 71 is the sixteenth. Adding or removing a word before 71 changes what the
  // reader takes as StdVW.
  const std::string erode =
      "/Erode{\n8.5 dup 3 -1 roll 0.1 mul exch 0.5 sub mul cvi sub dup mul\n"
      "71 0 dtransform dup mul exch dup mul add\nle{pop pop 1.0 1.0}{pop pop 0.0 1.5}ifelse}def\n";
  struct Case {
    const char* what;
    std::string private_keys;
    std::vector<std::vector<double>> std_vw;
  };
  // The third procedure ends at the fifteenth word. The fourth has `add` as its sixteenth and a
  // number only after it, so the reader must not search on for the next number. Both leave StdVW
  // out instead of failing.
  const Case cases[] = {
      {"taken from the sixteenth word", "/StdHW [50] def\n" + erode, {{71}}},
      {"StdVW given wins", "/StdHW [50] def\n/StdVW [90] def\n" + erode, {{90}}},
      {"procedure too short", "/Erode{1 2 3 4 5 6 7 8 9 10 11 12 13 14 15}def\n", {}},
      {"sixteenth word no number", "/Erode{1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 add 3}def\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureText fixture;
    // Assigned, not appended: the fixture's own StdVW 80 would win over Erode, as the second case
    // shows for 90.
    fixture.private_keys = c.private_keys;
    Host host;
    ParseOk(host, fixture);
    if (::testing::Test::HasFatalFailure()) continue;
    EXPECT_EQ(Find(PrivateDict(host), 11), c.std_vw);
  }
}

TEST(T1KeysTest, NamesAndStringsBecomeSIDs) {
  FixtureText fixture;
  fixture.font_info +=
      "/BlendAxisTypes [/Weight /Fixture-Axis] def\n"
      "/BaseFontName /Fixture-Base def\n/BaseFontBlend [1 2] def\n";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  const auto top = TopDict(host);
  // The array becomes one entry with a SID for each name, in the order given and without the
  // leading slash.
  const auto axes = Find(top, Esc(26));
  ASSERT_EQ(axes.size(), 1u);
  ASSERT_EQ(axes[0].size(), 2u);
  EXPECT_EQ(SidText(host, axes[0][0]), "Weight");
  EXPECT_EQ(SidText(host, axes[0][1]), "Fixture-Axis");
  ASSERT_EQ(Find(top, Esc(22)).size(), 1u);
  EXPECT_EQ(SidText(host, Find(top, Esc(22))[0][0]), "Fixture-Base");
  // The key is known and parses without an error, but it has no entry in the DICT.
  EXPECT_TRUE(Find(top, Esc(23)).empty()) << "BaseFontBlend is never written";
}

TEST(T1KeysTest, StringEscapesAreUndone) {
  FixtureText fixture;
  fixture.font_info =
      "/version (001.000) readonly def\n"
      "/Notice (Copyright \\(c\\) 2026 \\\\ \\101\\102) readonly def\n";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  const auto top = TopDict(host);
  ASSERT_EQ(Find(top, 1).size(), 1u);
  EXPECT_EQ(SidText(host, Find(top, 1)[0][0]), "Copyright (c) 2026 \\ AB");
}

TEST(T1KeysTest, UnknownKeyIsIgnoredBeforePrivateOnly) {
  {
    FixtureText fixture;
    fixture.font_info += "/MyOwnKey 5 def\n";
    Host host;
    ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  }
  FixtureText fixture;
  fixture.private_keys += "/MyOwnKey 5 def\n";
  Host host;
  // Parse is called directly because ParseOk would report the expected refusal as a failure. The
  // same key that passes in FontInfo ends the compile once /Private has been met.
  EXPECT_EQ(host.Parse(fixture.Program()), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "unknown Private dict key /MyOwnKey");
}

TEST(T1KeysTest, RefusalsNameTheirFault) {
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to plain function pointers, so each case can carry its
    // own edit of a fresh fixture.
    void (*change)(FixtureText&);
    const char* error;
  };
  // The messages are compared whole, including the line end after the missing base name. A second
  // FontName is refused here because the font is not CID-keyed; in a CID font it opens the next
  // font dict.
  const Case cases[] = {
      {"multiple master", [](FixtureText& f) { f.top += "/WeightVector [0.5 0.5] def\n"; },
       "multiple master Type 1 not supported"},
      {"FontType 3",
       [](FixtureText& f) { f.top = "/FontName /Fixture-Regular def\n/FontType 3 def\n"; },
       "FontType 3 unsupported"},
      {"unknown Private key", [](FixtureText& f) { f.private_keys += "/BlueValuez [0 0] def\n"; },
       "unknown Private dict key /BlueValuez"},
      {"duplicate FontName", [](FixtureText& f) { f.private_keys += "/FontName /Other def\n"; },
       "duplicate FontName"},
      {"five-number FontMatrix",
       [](FixtureText& f) { f.top += "/FontMatrix [0.001 0 0 0.001 0] def\n"; },
       "/FontMatrix bad value"},
      {"seven-number FontMatrix",
       [](FixtureText& f) { f.top += "/FontMatrix [0.001 0 0 0.001 0 0 0] def\n"; },
       "/FontMatrix bad value"},
      {"RunInt other than /CCRun",
       [](FixtureText& f) { f.private_keys += "/RunInt /SpecialRun def\n"; }, "/RunInt bad value"},
      {"boolean neither true nor false",
       [](FixtureText& f) { f.font_info += "/isFixedPitch 1 def\n"; }, "/isFixedPitch bad value"},
      {"number that is a name",
       [](FixtureText& f) { f.font_info += "/ItalicAngle /Slanted def\n"; },
       "/ItalicAngle bad value"},
      {"empty FontBBox", [](FixtureText& f) { f.bbox = "/FontBBox {} readonly def\n"; },
       "/FontBBox bad value"},
      {"word in a number array",
       [](FixtureText& f) { f.bbox = "/FontBBox {0 0 big 700} readonly def\n"; },
       "/FontBBox bad value"},
      {"lenIV below -1", [](FixtureText& f) { f.private_keys += "/lenIV -2 def\n"; },
       "/lenIV bad value"},
      {"FontDirectory without a base name",
       [](FixtureText& f) { f.private_keys += "FontDirectory 5 known\n"; },
       "expecting synthetic base name\n"},
      {"string key given a number", [](FixtureText& f) { f.font_info += "/Weight 400 def\n"; },
       "/Weight bad value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureText fixture;
    c.change(fixture);
    const std::string program = fixture.Program();
    // Makes sure t1asm accepted the faulty text, so that the refusal below comes from the reader
    // and not from an empty program.
    ASSERT_FALSE(program.empty());
    Host host;
    EXPECT_EQ(host.Parse(program), kwtest::kFatalCode);
    EXPECT_EQ(host.Error(), c.error);
  }
}

// A font that names a base font after /Private takes only its structures
// from there on: other keys, known or not, are passed over.
TEST(T1KeysTest, SyntheticFontActsOnlyOnItsStructures) {
  FixtureText fixture;
  fixture.private_keys +=
      "FontDirectory /Fixture-Base known pop\n/BlueFuzz 3 def\n/NotAKey 1 def\n";
  Host host;
  ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
  EXPECT_TRUE(host.Font()->flags & kKwFontSynthetic);
  ASSERT_NE(host.Font()->synthetic_base, nullptr);
  EXPECT_STREQ(host.Font()->synthetic_base, "Fixture-Base");
  // BlueFuzz has been passed over, while the BlueValues read before the base name are still there.
  EXPECT_TRUE(Find(PrivateDict(host), Esc(11)).empty());
  EXPECT_EQ(Find(PrivateDict(host), 6), (std::vector<std::vector<double>>{{-15, 15, 500, 15}}));
}

// A CID-keyed font whose second font dict opens when FontName comes again.
std::string CidProgram(int declared_fds, const std::string& extra_fd = "") {
  // `declared_fds` changes only the number before `array`; two font dicts are written whatever it
  // says, so a value of 1 makes a font with one dict too many. `extra_fd` goes in behind the
  // second dict. The text is handed to the parser as it is, without t1asm.
  std::string text =
      "%!PS-Adobe-3.0 Resource-CIDFont\n"
      "/CIDInit /ProcSet findresource begin\n"
      "20 dict begin\n"
      "/CIDFontName /Fixture-CID def\n"
      "/CIDFontType 0 def\n"
      "/CIDSystemInfo 3 dict dup begin\n"
      "/Registry (Adobe) def\n/Ordering (Identity) def\n/Supplement 0 def\n"
      "end def\n"
      "/FontBBox [0 -100 1000 900] def\n"
      "/CIDMapOffset 0 def\n/FDBytes 1 def\n/GDBytes 2 def\n/CIDCount 3 def\n"
      "/FDArray " +
      std::to_string(declared_fds) +
      " array\n"
      "dup 0\n%ADOBeginFontDict\n5 dict begin\n"
      "/FontName /Fixture-CID-Alpha def\n/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] def\n"
      "/Private 10 dict dup begin\n"
      "/BlueValues [-10 0 500 510] def\n/StdVW [70] def\n/SubrCount 0 def\n"
      "end def\ncurrentdict end\n%ADOEndFontDict\nput\n"
      "dup 1\n%ADOBeginFontDict\n5 dict begin\n"
      "/FontName /Fixture-CID-Beta def\n/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] def\n"
      "/Private 10 dict dup begin\n/StdVW [90] def\n/SubrCount 0 def\n"
      "end def\ncurrentdict end\n%ADOEndFontDict\nput\n" +
      extra_fd + "def\n";
  // The CID map (font dict byte, two offset bytes; CIDCount + 1 entries),
  // then two charstrings of the first dict; CID 1 is empty.
  const std::string glyph =
      kwtest::EncryptCharstring(kwtest::Type1Charstring("0 500 hsbw endchar"), 4);
  const int n = int(glyph.size());
  // An entry is FDBytes + GDBytes = 3 bytes, so four entries fill 12 bytes and the first
  // charstring starts at offset 12. CID 0 runs from 12 to 12 + n, CID 1 starts and ends at 12 + n,
  // and CID 2 ends at 12 + 2n, given by the last entry. The high offset byte is fixed at 0, so 12
  // + 2n must stay within 255, which allows a charstring of at most 121 bytes.
  const uint8_t map[] = {
      0, 0, 12, 1, 0, uint8_t(12 + n), 0, 0, uint8_t(12 + n), 0, 0, uint8_t(12 + 2 * n)};
  // The length is passed because the map is full of zero bytes, at which a C string would end.
  std::string data(reinterpret_cast<const char*>(map), sizeof map);
  data += glyph + glyph;
  // The count must equal the bytes after StartData and its single space, so it is taken from the
  // finished data.
  text += "(Binary) " + std::to_string(data.size()) + " StartData " + data;
  return text;
}

TEST(T1KeysTest, CidFontDictOpensOnARepeatedKey) {
  Host host;
  ASSERT_EQ(host.Parse(CidProgram(2)), 0) << host.Error();
  KW_FONT* font = host.Font();
  EXPECT_TRUE(font->flags & kKwFontCID);
  EXPECT_STREQ(font->font_name, "Fixture-CID");
  const auto top = TopDict(host);
  const auto ros = Find(top, Esc(30));
  ASSERT_EQ(ros.size(), 1u);
  EXPECT_EQ(SidText(host, ros[0][0]), "Adobe");
  EXPECT_EQ(SidText(host, ros[0][1]), "Identity");
  // The supplement is a plain number, unlike the two SIDs before it.
  EXPECT_EQ(ros[0][2], 0);
  EXPECT_EQ(Find(top, Esc(34)), (std::vector<std::vector<double>>{{3}}));
  // The box comes back as the four numbers given, not as differences like the blue zones.
  EXPECT_EQ(Find(top, 5), (std::vector<std::vector<double>>{{0, -100, 1000, 900}}));
  EXPECT_TRUE(Find(top, Esc(38)).empty()) << "the CIDFontName is the font's name only";

  // Fatal, since the loop below indexes both dicts.
  ASSERT_EQ(font->fds.count, 2);
  const char* names[] = {"Fixture-CID-Alpha", "Fixture-CID-Beta"};
  const double std_vw[] = {70, 90};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const KW_FD& fd = otcArrayAt<KW_FD>(&font->fds, i);
    const auto fd_top = DecodeDict(kwtest::Bytes(fd.top_dict));
    ASSERT_EQ(Find(fd_top, Esc(38)).size(), 1u);
    EXPECT_EQ(SidText(host, Find(fd_top, Esc(38))[0][0]), names[i]);
    EXPECT_TRUE(Find(fd_top, 5).empty()) << "a font dict gets no box of its own";
    const auto fd_private = DecodeDict(kwtest::Bytes(fd.private_dict));
    // Each dict must hold its own StdVW and no other. Had the repeated FontName not switched to a
    // new dict, 90 would have landed in the first one.
    EXPECT_EQ(Find(fd_private, 11), (std::vector<std::vector<double>>{{std_vw[i]}}));
  }
  // Only the first dict in the program gives BlueValues.
  EXPECT_EQ(Find(DecodeDict(kwtest::Bytes(otcArrayAt<KW_FD>(&font->fds, 0).private_dict)), 6),
            (std::vector<std::vector<double>>{{-10, 10, 500, 10}}));
  EXPECT_FALSE(HasWarning(host, "missing /FontBBox (default inserted)"));
}

TEST(T1KeysTest, CidFontDictPastTheDeclaredCountIsRefused) {
  Host host;
  // With one dict declared, the second FontName is already one too many.
  EXPECT_EQ(host.Parse(CidProgram(1)), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "bad FDCount");
  const std::string third =
      "dup 2\n5 dict begin\n/FontName /Fixture-CID-Gamma def\n/Private 10 dict dup begin\n"
      "end def\ncurrentdict end\nput\n";
  // The same host takes another program after the refusal above. Here two dicts are declared and
  // the third one goes past the count, so the limit follows the declared number and is not fixed.
  EXPECT_EQ(host.Parse(CidProgram(2, third)), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "bad FDCount");
}

TEST(T1KeysTest, PrematureEndOfProgram) {
  const std::string program = FixtureText{}.Program();
  ASSERT_FALSE(program.empty());
  // Cut inside the clear text, before eexec.
  const std::string cut = program.substr(0, program.find("/Encoding"));
  Host host;
  EXPECT_EQ(host.Parse(cut), kwtest::kFatalCode);
  EXPECT_EQ(host.Error(), "premature EOF");
}

TEST(T1KeysTest, WarningsLeaveTheFontStanding) {
  {
    SCOPED_TRACE("duplicate FamilyBlues: the first is kept");
    FixtureText fixture;
    // The two arrays differ in length as well as in values, so the single entry -20, 20 can only
    // come from the first.
    fixture.private_keys += "/FamilyBlues [-20 0] def\n/FamilyBlues [-30 0 600 610] def\n";
    Host host;
    ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
    EXPECT_TRUE(HasWarning(host, "duplicate /FamilyBlues (ignored)"));
    EXPECT_EQ(Find(PrivateDict(host), 8), (std::vector<std::vector<double>>{{-20, 20}}));
  }
  {
    SCOPED_TRACE("15 BlueValues are cut to 14");
    FixtureText fixture;
    // The fifteenth value, 700, is the one that must go. The last pair kept is 600 and 610, which
    // gives 90 (600 - 510) and 10 at the end of the deltas.
    fixture.private_keys =
        "/BlueValues [-20 0 100 110 200 210 300 310 400 410 500 510 600 610 700] def\n";
    Host host;
    ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
    EXPECT_TRUE(HasWarning(host, "/BlueValues array too big (truncated)"));
    const auto blues = Find(PrivateDict(host), 6);
    ASSERT_EQ(blues.size(), 1u);
    EXPECT_EQ(blues[0],
              (std::vector<double>{-20, 20, 100, 10, 90, 10, 90, 10, 90, 10, 90, 10, 90, 10}));
  }
  {
    SCOPED_TRACE("65 XUID numbers are cut to 64");
    std::string xuid = "/XUID [";
    // Writes 0 to 64, so the number kept last, at position 64, is 63.
    for (int i = 0; i < 65; ++i)
      xuid += std::to_string(i) + " ";
    FixtureText fixture;
    fixture.font_info += xuid + "] def\n";
    Host host;
    ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
    EXPECT_TRUE(HasWarning(host, "/XUID array too big (truncated)"));
    const auto found = Find(TopDict(host), 14);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size(), 64u);
    EXPECT_EQ(found[0].back(), 63);
  }
  {
    SCOPED_TRACE("an empty XUID is dropped");
    FixtureText fixture;
    fixture.font_info += "/XUID [] def\n";
    Host host;
    ASSERT_NO_FATAL_FAILURE(ParseOk(host, fixture));
    // An empty XUID is reported, unlike an empty BlueValues array, which is left out silently.
    EXPECT_TRUE(HasWarning(host, "empty /XUID array (ignored)"));
    EXPECT_TRUE(Find(TopDict(host), 14).empty());
  }
}

TEST(T1KeysTest, BothEexecFormsGiveTheSameDicts) {
  FixtureText fixture;
  // Neither BlueScale 0.0526 nor StemSnapV is in the plain fixture's DICT, so the comparison also
  // covers a real and one more array.
  fixture.private_keys += "/BlueScale 0.0526 def\n/StemSnapV [80 92] def\n";
  Host binary;
  ASSERT_NO_FATAL_FAILURE(ParseOk(binary, fixture, Eexec::kBinary));
  Host hex;
  ASSERT_NO_FATAL_FAILURE(ParseOk(hex, fixture, Eexec::kHex));
  EXPECT_EQ(kwtest::Bytes(binary.Font()->top_dict), kwtest::Bytes(hex.Font()->top_dict));
  EXPECT_EQ(kwtest::Bytes(binary.Font()->private_dict), kwtest::Bytes(hex.Font()->private_dict));
  // Equal bytes alone could be equally wrong, so one value is also checked against the source
  // text.
  EXPECT_EQ(Find(PrivateDict(hex), Esc(9)), (std::vector<std::vector<double>>{{0.0526}}));
}

// A compile abandoned halfway leaves nothing behind: the context frees to
// zero blocks, and the next compile on it gives a fresh context's bytes.
TEST(T1KeysTest, AbandonedCompileLeavesNothingBehind) {
  FixtureText good;
  good.font_info += "/Copyright (Fixture copyright) def\n/UniqueID 4000001 def\n";
  FixtureText bad;
  // The unknown key comes last, so the compile stops when the Top and Private keys before it have
  // already been taken in. That is the half-filled state the test needs.
  bad.private_keys += "/StdHW [50] def\n/Unknown 1 def\n";
  const std::string good_program = good.Program();
  const std::string bad_program = bad.Program();
  ASSERT_FALSE(good_program.empty());
  ASSERT_FALSE(bad_program.empty());

  Host fresh;
  ASSERT_EQ(fresh.Parse(good_program), 0) << fresh.Error();
  // The bytes from a context that never saw the bad program serve as the reference for the reused
  // one.
  const auto fresh_top = kwtest::Bytes(fresh.Font()->top_dict);
  const auto fresh_private = kwtest::Bytes(fresh.Font()->private_dict);

  Host reused;
  EXPECT_EQ(reused.Parse(bad_program), kwtest::kFatalCode);
  // Strings, DICT bytes or flags left over from the bad program would show up as a difference in
  // the bytes compared below.
  ASSERT_EQ(reused.Parse(good_program), 0) << reused.Error();
  EXPECT_EQ(kwtest::Bytes(reused.Font()->top_dict), fresh_top);
  EXPECT_EQ(kwtest::Bytes(reused.Font()->private_dict), fresh_private);

  Host abandoned;
  EXPECT_EQ(abandoned.Parse(bad_program), kwtest::kFatalCode);
  // The context must be closed before the count is read, since an open one may still hold blocks.
  abandoned.Close();
  EXPECT_EQ(abandoned.live_blocks, 0);
}

// A decimal comma in the process locale must not change a real.
TEST(T1KeysTest, RealsIgnoreTheNumericLocale) {
  FixtureText fixture;
  fixture.private_keys += "/BlueScale 0.0526 def\n/ExpansionFactor 0.06 def\n";
  fixture.font_info += "/ItalicAngle -12.5 def\n";
  // Built before the locale changes, so that only the parse runs under the decimal comma.
  const std::string program = fixture.Program();
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale could be set";
  Host host;
  const int result = host.Parse(program);
  // Restored before the first assertion, because a failing one would leave the test, and so that
  // decoding and comparing run under the usual locale.
  locale.Restore();
  ASSERT_EQ(result, 0) << host.Error();
  EXPECT_EQ(Find(PrivateDict(host), Esc(9)), (std::vector<std::vector<double>>{{0.0526}}));
  // Read in full, 0.06 is the default and writes nothing. A conversion that stopped at the point
  // would give 0, which is not the default and would leave an entry here.
  EXPECT_TRUE(Find(PrivateDict(host), Esc(18)).empty());
  EXPECT_EQ(Find(TopDict(host), Esc(2)), (std::vector<std::vector<double>>{{-12.5}}));
}

}  // namespace
