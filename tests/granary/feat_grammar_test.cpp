/*
 * Compiles short feature-file texts and checks what comes out: return code, recorded builder
 * calls, messages by level, values left in the context and text written to standard error. A test
 * makes a Compiler, which resets the recorder's answers and opens a fixed glyph list, then passes
 * text to Compile and reads the results through CallsOf, Messages or the host. The recorded calls
 * and the answers the recorder gives are reached through free functions, so they are shared state
 * and do not belong to one Compiler. Parameterized suites hold the cases that differ only in text
 * and expectation; single tests cover those that need setup, several compiles or closer checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/numeric_locale.h"
#include "support/otc_host.h"

namespace {

using Lines = std::vector<std::string>;

// The position in this list is the glyph's index, and VertOriginYPerGlyph reads glyphs 1 and 2 as
// "a" and "b". Add new names at the end, or those indices point at other glyphs. The names f, i
// and f_i exist for the ligature rules.
const std::vector<std::string> kGlyphs = {".notdef", "a", "b", "c", "d", "f", "i", "f_i"};

// A host with the small glyph list, the recorder's answers reset.
struct Compiler {
  // Open to the tests on purpose: they read its context, messages, anon_blocks and live_blocks
  // directly after a compile.
  otctest::Host host;
  // Holds the output of the latest Compile only. Syntax errors are checked here, and most other
  // tests print it to explain a failure.
  std::string stderr_text;
  Compiler() {
    // A test that wants another answer must set it after constructing its Compiler, because these
    // two lines put both answers back to 0.
    otctest::SetAddNameResult(0);
    otctest::SetSubtableBreakResult(0);
    host.Open(kGlyphs);
  }
  // The answer is global and outlives the host, so a test that set it to 1 must not leave it for
  // whatever runs next. The subtable answer is never set to anything but 0 here, so resetting it
  // on construction is enough.
  ~Compiler() { otctest::SetAddNameResult(0); }
  // Returns the host's code: 0 for a compile that finished, otctest::kFatalCode for one that was
  // stopped. It may be called again on the same object, as CompileAfterAFatalOneStartsClean does.
  int Compile(const std::string& text) {
    // GoogleTest permits one standard-error capture at a time, so the start and the end stay
    // together in this function. The code is kept in a local so that the capture is closed before
    // returning.
    testing::internal::CaptureStderr();
    const int code = host.Compile(text);
    stderr_text = testing::internal::GetCapturedStderr();
    return code;
  }
  // The recorded builder calls whose line starts with `prefix`.
  Lines CallsOf(const std::string& prefix) const {
    // The match is on leading characters, not on whole words, so a prefix also picks up longer
    // call names that begin with it. The recorded order is kept, which lets callers use back() for
    // the latest call.
    Lines out;
    for (const std::string& line : otctest::Calls())
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
  }
  // The messages at `level`, without the "level: " prefix.
  Lines Messages(int level) const {
    // In the tests below, level 0 carries notes, level 1 warnings and level 2 errors.
    Lines out;
    // The colon and space are part of the match, so level 1 cannot pick up a message of level 10.
    // For level 2 the head is "2: ", and "2: Bad string [main.fea 6]" comes back as "Bad string
    // [main.fea 6]".
    const std::string head = std::to_string(level) + ": ";
    for (const std::string& m : host.messages)
      if (m.compare(0, head.size(), head) == 0) out.push_back(m.substr(head.size()));
    return out;
  }
};

// ---------------------------------------------------------------------------
// Table blocks that compile, with the builder calls they make.

struct TableCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made only
  // of characters GoogleTest accepts in a name.
  const char* name;
  const char* text;
  Lines calls;     // every recorded call, in order
  Lines warnings;  // level-1 messages
};

// Adds nothing to the base: the case comes from GetParam, and the test body builds its own
// Compiler so that cases share no host.
class FeatGrammarTableCalls : public testing::TestWithParam<TableCase> {};

// Compares the complete record, not a filtered part of it, so an unexpected extra call fails a
// case just as a missing one does.
TEST_P(FeatGrammarTableCalls, RecordsTheStatements) {
  const TableCase& c = GetParam();
  Compiler compiler;
  // ASSERT ends the test here, since the calls and warnings of a stopped compile would only add
  // noise to the failure.
  ASSERT_EQ(compiler.Compile(c.text), 0) << compiler.stderr_text << compiler.host.LastError();
  EXPECT_EQ(otctest::Calls(), c.calls);
  EXPECT_EQ(compiler.Messages(1), c.warnings);
}

// Statements without a call in the list are meant to have none: TypoAscender goes to the context,
// and a lone ";" does nothing. A name given without a platform, or with 3 alone, gets the keys 3 1
// 1033; with 1 alone it gets 1 0 0. Number bases show in the ids: 0x10 arrives as 16, 010 as 8,
// and the language 0x411 as 1041. A line break inside a string is dropped, so "two" and "lines"
// join. In the BASE calls the first number is the axis, 0 for HorizAxis and 1 for VertAxis.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatGrammarTableCalls,
    testing::Values(
        TableCase{"Os2AllStatements",
                  "table OS/2 {\n FSType 8; Panose 2 0 5 3 0 0 0 0 0 255;\n"
                  " WeightClass 700; WidthClass 5; ; TypoAscender 700;\n} OS/2;\n",
                  {"os2SetFsType 8", "os2SetPanose 2 0 5 3 0 0 0 0 0 255", "os2SetWeightClass 700",
                   "os2SetWidthClass 5"},
                  {}},
        // Registered ids are 0 and 7..255, in any base; 1..6 and 256 up are
        // read and dropped with a warning naming the id's line.
        TableCase{"NameIdsInRange",
                  "table name {\n nameid 0 \"zero\";\n nameid 7 \"seven\";\n"
                  " nameid 255 \"top\";\n nameid 0x10 \"hex\";\n nameid 010 \"octal\";\n} name;\n",
                  {"otcAddName 3 1 1033 0 \"zero\"", "otcAddName 3 1 1033 7 \"seven\"",
                   "otcAddName 3 1 1033 255 \"top\"", "otcAddName 3 1 1033 16 \"hex\"",
                   "otcAddName 3 1 1033 8 \"octal\""},
                  {}},
        TableCase{
            "NameIdsOutsideRangeDropped",
            "table name {\n nameid 1 \"one\";\n nameid 6 \"six\";\n"
            " nameid 256 \"user\";\n nameid 0x100 \"hexuser\";\n nameid 9 \"kept\";\n} name;\n",
            {"otcAddName 3 1 1033 9 \"kept\""},
            {"name id not in registered range; ignoring record [main.fea 2]",
             "name id not in registered range; ignoring record [main.fea 3]",
             "name id not in registered range; ignoring record [main.fea 4]",
             "name id not in registered range; ignoring record [main.fea 5]"}},
        TableCase{"NamePlatformDefaultsAndExplicitKeys",
                  "table name {\n nameid 9 1 \"mac\";\n nameid 9 3 \"win\";\n"
                  " nameid 9 3 1 0x411 \"japanese\";\n nameid 9 1 0 5 \"mac french\";\n} name;\n",
                  {"otcAddName 1 0 0 9 \"mac\"", "otcAddName 3 1 1033 9 \"win\"",
                   "otcAddName 3 1 1041 9 \"japanese\"", "otcAddName 1 0 5 9 \"mac french\""},
                  {}},
        TableCase{"NameStringOverTwoLines",
                  "table name { nameid 9 \"two\nlines\"; } name;\n",
                  {"otcAddName 3 1 1033 9 \"twolines\""},
                  {}},
        TableCase{"BaseBothAxes",
                  "table BASE {\n HorizAxis.BaseTagList ideo romn;\n"
                  " HorizAxis.BaseScriptList latn romn -120 0, cyrl romn -120 0;\n"
                  " VertAxis.BaseTagList romn;\n VertAxis.BaseScriptList kana romn 0;\n} BASE;\n",
                  {"baseSetTagList 0 'ideo' 'romn'", "baseAddScript 0 'latn' 'romn' -120 0",
                   "baseAddScript 0 'cyrl' 'romn' -120 0", "baseSetTagList 1 'romn'",
                   "baseAddScript 1 'kana' 'romn' 0"},
                  {}},
        // GDEF is read for its syntax; nothing reaches a builder.
        TableCase{"GdefReadOnly",
                  "table GDEF {\n GlyphClassDef [a b], , [f_i], ;\n"
                  " LigatureCaret f_i <300> <contourpoint 5> <400 <device 11 -1, 12 -2>>;\n"
                  " LigatureCaret [f_i] <300 <device 0>>;\n ;\n} GDEF;\n",
                  {},
                  {}},
        TableCase{"GdefEmpty", "table GDEF { } GDEF;", {}, {}},
        TableCase{"HeadOnlyEmptyStatement", "table head { ; } head;", {}, {}}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Values stored in the context.

TEST(FeatGrammarContextValues, MetricsTablesStoreTheLastValue) {
  Compiler compiler;
  // TypoAscender is given as 700 and then 720 to show that a repeated metric replaces the earlier
  // one without stopping the compile. The hhea block has one statement because the grammar takes
  // no second there, as the case TwoHheaStatements shows.
  ASSERT_EQ(compiler.Compile("table OS/2 { TypoAscender 700; TypoAscender 720;\n"
                             " TypoDescender -250; TypoLineGap 90; XHeight 500;\n"
                             " CapHeight 680; } OS/2;\n"
                             "table vhea { VertTypoAscender 500; VertTypoDescender -500;\n"
                             " VertTypoLineGap 0; ; } vhea;\n"
                             "table hhea { CaretOffset -30; } hhea;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  // These metrics make no builder call, so the context is where their effect can be seen.
  const OTC_CONTEXT* c = compiler.host.context;
  EXPECT_EQ(c->typo_ascender, 720);
  EXPECT_EQ(c->typo_descender, -250);
  EXPECT_EQ(c->typo_line_gap, 90);
  EXPECT_EQ(c->x_height, 500);
  EXPECT_EQ(c->cap_height, 680);
  EXPECT_EQ(c->vert_typo_ascender, 500);
  EXPECT_EQ(c->vert_typo_descender, -500);
  EXPECT_EQ(c->vert_typo_line_gap, 0);
  EXPECT_EQ(c->caret_offset, -30);
}

TEST(FeatGrammarContextValues, VertOriginYPerGlyph) {
  Compiler compiler;
  // Glyph "a" gets the same value twice, which is only noted. A different second value is fatal,
  // as the case VertOriginYRedefined shows.
  ASSERT_EQ(compiler.Compile("table vmtx {\n VertOriginY a 800;\n VertOriginY b -70;\n"
                             " VertOriginY a 800;\n} vmtx;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  const OTC_ARRAY* glyphs = &compiler.host.context->glyphs;
  // Indices 1 and 2 are the places of "a" and "b" in kGlyphs, after ".notdef" at 0.
  EXPECT_EQ(otcArrayAt<OTC_GLYPH>(glyphs, 1).vorigin, 800);
  EXPECT_EQ(otcArrayAt<OTC_GLYPH>(glyphs, 2).vorigin, -70);
  EXPECT_EQ(compiler.Messages(0),
            Lines{"Ignoring duplicate VertOriginY entry for glyph a [main.fea 4]"});
}

// Has no name field, so GoogleTest numbers these cases by position; inserting one in the middle
// renumbers those after it.
struct RevisionCase {
  // Only the number itself. The test puts it on the second line of a head block, which is why the
  // warnings end in "[main.fea 2]".
  const char* text;
  // The value times 65536, whole part in the upper 16 bits. For 255.500 that is 0xFF above and
  // half of 0x10000 below, giving 0xFF8000.
  int32_t stored;
  Lines warnings;
};

class FeatGrammarFontRevision : public testing::TestWithParam<RevisionCase> {};

// The compile must succeed even in cases with a warning: a revision with the wrong number of
// decimals or an odd major number is reported but still stored.
TEST_P(FeatGrammarFontRevision, StoresSixteenDotSixteen) {
  const RevisionCase& c = GetParam();
  Compiler compiler;
  // The std::string at the front is needed because two character pointers cannot be joined with
  // "+".
  ASSERT_EQ(compiler.Compile(std::string("table head {\n FontRevision ") + c.text + ";\n} head;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  EXPECT_EQ(compiler.host.context->font_revision, c.stored);
  EXPECT_EQ(compiler.Messages(1), c.warnings);
}

// Extra fraction is cut off, not rounded: 0.0001 times 65536 is 6.5536, so 1.0001 is stored as
// 0x10006. One step is 1/65536, or 0.0000152587890625; that exact fraction reaches 0x10001, while
// the one just below it, after 3, stays at 0x30000. The "Stored as" text shows three decimals, so
// 1.0001 reads as 1.000 there. A major number of 256 still fits and is stored as 0x1000000, but
// 40000 times 65536 is 2621440000, beyond 0x7FFFFFFF, so it is held there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatGrammarFontRevision,
    testing::Values(
        RevisionCase{"1.000", 0x10000, {}}, RevisionCase{"255.500", 0xFF8000, {}},
        RevisionCase{"2.5",
                     0x28000,
                     {"head FontRevision entry <2.5> should have 3 fractional decimal places. "
                      "Stored as <2.500> [main.fea 2]"}},
        RevisionCase{"1.0001",
                     0x10006,
                     {"head FontRevision entry <1.0001> should have 3 fractional decimal places. "
                      "Stored as <1.000> [main.fea 2]"}},
        // Decimal fractions that binary arithmetic would round below their step.
        RevisionCase{"1.125", 0x12000, {}},
        RevisionCase{"1.0000152587890625",
                     0x10001,
                     {"head FontRevision entry <1.0000152587890625> should have 3 fractional "
                      "decimal places. Stored as <1.000> [main.fea 2]"}},
        RevisionCase{"3.00001525878906249",
                     0x30000,
                     {"head FontRevision entry <3.00001525878906249> should have 3 fractional "
                      "decimal places. Stored as <3.000> [main.fea 2]"}},
        RevisionCase{"0.500", 0x8000, {"Major version number not in range 1 .. 255 [main.fea 2]"}},
        RevisionCase{
            "256.000", 0x1000000, {"Major version number not in range 1 .. 255 [main.fea 2]"}},
        // Past the signed 32-bit range the value is held at its top, not wrapped.
        RevisionCase{
            "40000.000", 0x7FFFFFFF, {"Major version number not in range 1 .. 255 [main.fea 2]"}},
        RevisionCase{"99999999999999999999.000",
                     0x7FFFFFFF,
                     {"Major version number not in range 1 .. 255 [main.fea 2]"}}));

// The message must read "<2.500>" even where the C locale would print a comma, so its number may
// not depend on the locale in force.
TEST(FeatGrammarFontRevisionLocale, StoredValueKeepsItsDecimalPoint) {
  // Must be set up before the compile and stay alive through it, because the message is formatted
  // while the text is being read.
  testsupport::DecimalCommaLocale locale;
  // Not every machine has such a locale installed. Skipping reports that nothing was checked,
  // where going on would pass without testing the comma.
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale on this machine";
  Compiler compiler;
  ASSERT_EQ(compiler.Compile("table head { FontRevision 2.5; } head;"), 0)
      << compiler.stderr_text << compiler.host.LastError();
  EXPECT_EQ(compiler.Messages(1),
            Lines{"head FontRevision entry <2.5> should have 3 fractional decimal places. "
                  "Stored as <2.500> [main.fea 1]"});
}

// ---------------------------------------------------------------------------
// Syntax errors: the message on standard error names the tokens acceptable.

struct SyntaxCase {
  // Used as the test's name suffix, so it must be unique among the syntax cases.
  const char* name;
  const char* text;
  const char* expected;  // part of the standard-error text
};

// Kept apart from the fatal cases because a syntax error has its text on standard error, while the
// fatal suite looks at the host's last error.
class FeatGrammarSyntax : public testing::TestWithParam<SyntaxCase> {};

TEST_P(FeatGrammarSyntax, StopsTheCompile) {
  const SyntaxCase& c = GetParam();
  Compiler compiler;
  // EXPECT lets the later checks run as well, so a case that compiles by mistake still shows what
  // standard error held.
  EXPECT_EQ(compiler.Compile(c.text), otctest::kFatalCode);
  // A search and not an equality, so each case can state just the part it cares about; the
  // captured text is printed when the part is absent.
  EXPECT_NE(compiler.stderr_text.find(c.expected), std::string::npos) << compiler.stderr_text;
  // The host gets only this general message to look for here; the details of the syntax error are
  // in the captured text.
  EXPECT_TRUE(compiler.host.HasMessage("aborting because of errors"));
}

// An expected text that ends in " [" also pins that the named token is the only one acceptable,
// since a list would stand in braces. The two name cases show the difference: after "nameid 9 3"
// more numbers or a string may follow, but after "nameid 9 3 1 0x409" only a string.
// GlyphClassDefFiveSlots fails at the comma before [f], because four slots are the limit.
// TwoHeadStatements and TwoHheaStatements hold those blocks to one statement each.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatGrammarSyntax,
    testing::Values(
        SyntaxCase{"EmptyFile", "",
                   "syntax error at EOF missing { feature table languagesystem anon GCLASS "
                   "\";\" }"},
        SyntaxCase{"OnlyAComment", "# nothing here\n", "syntax error at EOF"},
        // After a complete statement only what can follow it is named.
        SyntaxCase{"HheaValueWithoutItsSemicolon", "table hhea { CaretOffset 5 } hhea;",
                   "syntax error at \"}\" missing \";\" ["},
        SyntaxCase{"NameKeysThenNoString", "table name { nameid 9 3 1 0x409 ; } name;",
                   "syntax error at \";\" missing STRING ["},
        SyntaxCase{"NamePlatformThenNoString", "table name { nameid 9 3 ; } name;",
                   "missing { NUMEXT NUM STRING }"},
        SyntaxCase{"EmptyNameBlock", "table name { } name;",
                   "syntax error at \"}\" missing { nameid \";\" }"},
        SyntaxCase{"EmptyOs2Block", "table OS/2 {\n} OS/2;", "syntax error at \"}\""},
        SyntaxCase{"TwoHeadStatements", "table head { FontRevision 1.000; ; } head;",
                   "syntax error at \";\" missing \"}\""},
        SyntaxCase{"TwoHheaStatements", "table hhea { CaretOffset 1; CaretOffset 2; } hhea;",
                   "syntax error at \"CaretOffset\" missing \"}\""},
        SyntaxCase{"UnknownTable", "table cmap { } cmap;", "syntax error at \"cmap\""},
        SyntaxCase{"LookupInsideLookup",
                   "feature liga {\n lookup outer {\n  lookup inner { sub f i by f_i; } inner;\n"
                   " } outer;\n} liga;\n",
                   "syntax error at \"lookup\""},
        SyntaxCase{"LookupAtTopLevel", "lookup outer { sub a by b; } outer;",
                   "syntax error at \"lookup\""},
        SyntaxCase{"EmptyFeatureBlock", "feature liga { } liga;", "syntax error at \"}\""},
        SyntaxCase{"SubWithoutByOrFrom", "feature liga { sub a b; } liga;",
                   "syntax error at \";\" missing { by from }"},
        SyntaxCase{"EnumWithoutPos", "feature kern { enum sub a by b; } kern;",
                   "syntax error at \"sub\" missing position"},
        SyntaxCase{"GlyphClassDefFiveSlots",
                   "table GDEF { GlyphClassDef [a], [b], [c], [d], [f]; } GDEF;",
                   "syntax error at \",\" missing \";\""},
        SyntaxCase{"LigatureCaretWithoutValue", "table GDEF { LigatureCaret f_i; } GDEF;",
                   "syntax error at \";\" missing \"<\""},
        SyntaxCase{"BaseWithoutAxis", "table BASE { } BASE;",
                   "missing { HorizAxis_BaseTagList VertAxis_BaseTagList }"}),
    [](const testing::TestParamInfo<SyntaxCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Fatal refusals with their texts.

struct FatalCase {
  // Forms the test's name suffix, under the same uniqueness rule as in the other suites.
  const char* name;
  const char* text;
  // Includes the place at the end, so moving a statement to another line of the text changes the
  // expected message too.
  const char* message;  // the last error, whole
};

class FeatGrammarFatal : public testing::TestWithParam<FatalCase> {};

// The refusal itself must be the last error. Errors that let the parse go on end differently, with
// "aborting because of errors" last, as BadStringAndLigatureCaretGoOnThenAbort shows.
TEST_P(FeatGrammarFatal, ReportsAndStops) {
  const FatalCase& c = GetParam();
  Compiler compiler;
  EXPECT_EQ(compiler.Compile(c.text), otctest::kFatalCode);
  EXPECT_EQ(compiler.host.LastError(), c.message) << compiler.stderr_text;
}

// Builds a size feature whose parameters statement, on the second line, holds `count` ones.
// ManyParameters(2) gives "parameters 1 1;" inside the block.
std::string ManyParameters(int count) {
  std::string text = "feature size {\n parameters";
  for (int i = 0; i < count; ++i)
    text += " 1";
  return text + ";\n} size;\n";
}

// One value more than the 256 the statement may have. It is a named object at namespace scope
// because FatalCase keeps only the pointer from c_str(); a temporary string would be gone before
// the test reads it.
const std::string kTooManyParameters = ManyParameters(257);

// Number cases sit just past their limits: 32768 and -32768 for metrics, 65536 for 16-bit values,
// 256 for a Panose byte. Metrics stop at -32767, so the lowest 16-bit number is refused as well.
// The message quotes the number as written, hence "0x10000" and not 65536. BaseCoordinateCount has
// two tags and one coordinate, and the mismatch is reported at the ";" that ends the list. In
// SecondOs2Block and FeatureDefinedTwice the line is that of the second block.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatGrammarFatal,
    testing::Values(
        FatalCase{"SecondOs2Block", "table OS/2 { ; } OS/2;\ntable OS/2 { ; } OS/2;\n",
                  "table already specified (text was \"OS/2\") [main.fea 2]"},
        FatalCase{"Os2ClosedByOtherTag", "table OS/2 {\n ;\n} OS/3;\n",
                  "doesn't match starting tag of block (text was \"OS/3\") [main.fea 3]"},
        FatalCase{"HeadClosedByName", "table head { ; } name;",
                  "doesn't match starting tag of block (text was \"name\") [main.fea 1]"},
        FatalCase{"BaseScriptListOfOtherAxis",
                  "table BASE {\n HorizAxis.BaseTagList romn;\n"
                  " VertAxis.BaseScriptList latn romn 0;\n} BASE;\n",
                  "expecting \"HorizAxis.BaseScriptList\" (text was "
                  "\"VertAxis.BaseScriptList\") [main.fea 3]"},
        FatalCase{"VertBaseScriptListOfOtherAxis",
                  "table BASE {\n VertAxis.BaseTagList romn;\n"
                  " HorizAxis.BaseScriptList latn romn 0;\n} BASE;\n",
                  "expecting \"VertAxis.BaseScriptList\" (text was "
                  "\"HorizAxis.BaseScriptList\") [main.fea 3]"},
        FatalCase{"BaseCoordinateCount",
                  "table BASE {\n HorizAxis.BaseTagList ideo romn;\n"
                  " HorizAxis.BaseScriptList latn romn 0;\n} BASE;\n",
                  "number of coordinates not equal to number of baseline tags (text was \";\") "
                  "[main.fea 3]"},
        FatalCase{"MetricTooLarge", "table OS/2 { TypoAscender 32768; } OS/2;",
                  "not in range -32767 .. 32767 (text was \"32768\") [main.fea 1]"},
        FatalCase{"MetricTooSmall", "table hhea { CaretOffset -32768; } hhea;",
                  "not in range -32767 .. 32767 (text was \"-32768\") [main.fea 1]"},
        FatalCase{"Uint16TooLarge", "table OS/2 { FSType 65536; } OS/2;",
                  "not in range 0 .. 65535 (text was \"65536\") [main.fea 1]"},
        FatalCase{"NumberPast32Bits", "table OS/2 { WeightClass 99999999999; } OS/2;",
                  "not in range 0 .. 65535 (text was \"99999999999\") [main.fea 1]"},
        FatalCase{"PanoseByteTooLarge", "table OS/2 { Panose 0 0 0 0 256 0 0 0 0 0; } OS/2;",
                  "not in range 0 .. 255 (text was \"256\") [main.fea 1]"},
        FatalCase{"NameIdTooLarge", "table name { nameid 0x10000 \"x\"; } name;",
                  "not in range 0 .. 65535 (text was \"0x10000\") [main.fea 1]"},
        FatalCase{"NamePlatformTwo", "table name {\n nameid 9 2 \"x\";\n} name;\n",
                  "platform id must be 3 or 1 [main.fea 2]"},
        FatalCase{"SizeMenuNamePlatformZero",
                  "feature size {\n parameters 10 0;\n sizemenuname 0 \"x\";\n} size;\n",
                  "platform id must be 3 or 1 [main.fea 3]"},
        FatalCase{"VertOriginYRedefined",
                  "table vmtx {\n VertOriginY a 800;\n VertOriginY a 700;\n} vmtx;\n",
                  "VertOriginY redefined for glyph a [main.fea 3]"},
        FatalCase{"FeatureDefinedTwice",
                  "feature liga {\n sub f i by f_i;\n} liga;\nfeature liga {\n sub a by b;\n"
                  "} liga;\n",
                  "feature already defined (text was \"liga\") [main.fea 4]"},
        FatalCase{"StrayBraceAfterStatements", "languagesystem DFLT dflt;\n}\n",
                  "expecting EOF (text was \"}\") [main.fea 2]"},
        FatalCase{"ParametersPastTheBound", kTooManyParameters.c_str(),
                  "\"parameters\" statement has more than 256 values [main.fea 2]"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST(FeatGrammarErrors, BadStringAndLigatureCaretGoOnThenAbort) {
  Compiler compiler;
  // Placed after the Compiler, whose constructor would set it back to 0. With 1 as the answer to
  // the added name, a well-formed string is reported as "Bad string".
  otctest::SetAddNameResult(1);
  EXPECT_EQ(compiler.Compile("table GDEF {\n LigatureCaret f i <300>;\n"
                             " LigatureCaret f_i <300>;\n} GDEF;\n"
                             "table name {\n nameid 9 \"x\";\n} name;\n"),
            otctest::kFatalCode);
  // The extra parentheses keep the commas of the braced list from being taken as separate macro
  // arguments.
  EXPECT_EQ(compiler.Messages(2),
            (Lines{"Only one glyph|glyphClass may be present per statement [main.fea 2]",
                   "Bad string [main.fea 6]"}));
  EXPECT_EQ(compiler.host.LastError(), "aborting because of errors");
}

// ---------------------------------------------------------------------------
// Feature blocks.

TEST(FeatGrammarSizeMenuName, ReservesOneIdAndAddsEveryRecord) {
  Compiler compiler;
  // Three menu names for different platforms and languages in one feature, to show that they share
  // a single name id.
  ASSERT_EQ(compiler.Compile("feature size {\n parameters 100 3 0 0 0;\n"
                             " sizemenuname \"Text\";\n sizemenuname 1 \"Mac\";\n"
                             " sizemenuname 3 1 0x40C \"Texte\";\n} size;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  // Comparing with a one-element list also checks that the id is reserved once and not again for
  // the later names. 256 is the first id above the range that the name table statements may use.
  EXPECT_EQ(compiler.CallsOf("nameReserveId"), Lines{"nameReserveId 256"});
  EXPECT_EQ(compiler.CallsOf("gposSetSizeMenuName"), Lines{"gposSetSizeMenuName 256"});
  // Missing keys are filled in as for nameid: 3 1 1033 with no platform and 1 0 0 for platform 1.
  // The explicit 0x40C arrives as 1036.
  EXPECT_EQ(compiler.CallsOf("otcAddName"),
            (Lines{"otcAddName 3 1 1033 256 \"Text\"", "otcAddName 1 0 0 256 \"Mac\"",
                   "otcAddName 3 1 1036 256 \"Texte\""}));
  EXPECT_EQ(compiler.CallsOf("gposSetSizeParams"), Lines{"gposSetSizeParams 100 3 0 0 0"});
}

// An "except" in front must not change the kind of the rule: "from" still has to open a lookup of
// type 3, alternate substitution.
TEST(FeatGrammarFeature, ExceptFromStaysAlternate) {
  Compiler compiler;
  ASSERT_EQ(compiler.Compile("feature salt {\n except c sub a from [b d];\n} salt;\n"), 0)
      << compiler.stderr_text << compiler.host.LastError();
  const Lines begins = compiler.CallsOf("gsubLookupBegin");
  // back() on an empty vector is undefined, so the test stops here if no lookup was opened.
  ASSERT_FALSE(begins.empty());
  // 18 is the length of "gsubLookupBegin 3 ". The space after the 3 belongs to the check, and the
  // fields after it are left open.
  EXPECT_EQ(begins.back().compare(0, 18, "gsubLookupBegin 3 "), 0) << begins.back();
  // The pattern of "except" is a recorded rule of its own, so the substitution is looked for as
  // the last one.
  EXPECT_EQ(compiler.CallsOf("gsubAddRule").back(), "gsubAddRule {a} {[b d]}");
}

// "by NULL" is refused alike, plain or in context, with the rule's line and
// nothing placed: a marked target without a replacement would otherwise be
// taken for an "ignore" pattern and compile into a rule that does nothing.
TEST(FeatGrammarFeature, SubstitutionByNullIsRefused) {
  // Covers the target unmarked, marked alone, with context on either side, as a class, and as two
  // marked glyphs, so that each form meets the same refusal.
  const struct {
    const char* rule;
    Lines placed;  // what reaches the builder
  } cases[] = {
      {"sub a by NULL;", {}},
      {"sub a' by NULL;", {}},
      {"sub a' b by NULL;", {}},
      {"sub b a' by NULL;", {}},
      {"sub [a b]' c by NULL;", {}},
      {"sub a' b' c by NULL;", {}},
      // The pattern of "except" is placed; the rule is not.
      {"except c sub a by NULL;", {"gsubAddRule {c} -"}},
  };
  for (const auto& c : cases) {
    // Adds the rule's text to a failure message, since the checks in the loop share the same
    // source lines.
    SCOPED_TRACE(c.rule);
    Compiler compiler;
    // The rule always lands on the second line of the text, which is the line the expected message
    // names.
    EXPECT_EQ(compiler.Compile(std::string("feature liga {\n ") + c.rule + "\n} liga;\n"),
              otctest::kFatalCode);
    EXPECT_EQ(compiler.Messages(2), Lines{"Invalid multiple substitution rule [main.fea 2]"});
    // An empty list here means that no rule reached the builder before the compile gave up.
    EXPECT_EQ(compiler.CallsOf("gsubAddRule"), c.placed);
  }
  // Patterns that ignore keep coming without a replacement.
  Compiler compiler;
  // The counterpart of the loop: an "ignore" pattern also has a marked target and no replacement,
  // yet must go on compiling.
  ASSERT_EQ(compiler.Compile("feature liga {\n ignore sub a' b;\n sub a' c by d;\n} liga;\n"), 0)
      << compiler.stderr_text << compiler.host.LastError();
  // One call for the "ignore" pattern and one for the substitution after it.
  EXPECT_EQ(compiler.CallsOf("gsubAddRule").size(), 2u);
}

TEST(FeatGrammarFeature, MarkedReplacementIsRefused) {
  Compiler compiler;
  EXPECT_EQ(compiler.Compile("feature liga { sub a by b'; } liga;"), otctest::kFatalCode);
  // Looks for the core of the message only, so the text around it and the place are not fixed by
  // this test.
  EXPECT_NE(compiler.host.LastError().find("cannot mark a replacement glyph pattern"),
            std::string::npos)
      << compiler.host.LastError();
}

// Unlike the fatal cases, these name the level to look at, because warnings and errors are mixed
// in one suite.
struct FeatureMessageCase {
  const char* name;
  const char* text;
  // Only this level is compared; messages at other levels do not affect the case.
  int level;
  Lines messages;
};

class FeatGrammarFeatureMessages : public testing::TestWithParam<FeatureMessageCase> {};

TEST_P(FeatGrammarFeatureMessages, Reports) {
  const FeatureMessageCase& c = GetParam();
  Compiler compiler;
  // The return code is left unchecked on purpose: the repeated flag is a warning, the other cases
  // are errors, and this test is about the message and its line.
  compiler.Compile(c.text);
  EXPECT_EQ(compiler.Messages(c.level), c.messages) << compiler.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeatGrammarFeatureMessages,
    testing::Values(
        FeatureMessageCase{"RepeatedFlagName",
                           "feature liga {\n lookupflag IgnoreMarks, RightToLeft, IgnoreMarks;\n"
                           " sub f i by f_i;\n} liga;\n",
                           1,
                           {"\"IgnoreMarks\" repeated in this statement; ignoring [main.fea 2]"}},
        FeatureMessageCase{"ReferenceToUndefinedLookup",
                           "feature liga {\n lookup NONE;\n\n sub f i by f_i;\n} liga;\n",
                           2,
                           {"lookup name \"NONE\" not defined [main.fea 2]"}},
        FeatureMessageCase{"UseExtensionOutsideAalt",
                           "feature liga useExtension {\n sub f i by f_i;\n} liga;\n",
                           2,
                           {"\"useExtension\" allowed in feature-scope only for 'aalt' "
                            "[main.fea 1]"}},
        FeatureMessageCase{"FeatureReferenceOutsideAalt",
                           "feature liga {\n feature smcp;\n sub f i by f_i;\n} liga;\n",
                           2,
                           {"\"feature\" statement allowed only in 'aalt' feature [main.fea 2]"}}),
    [](const testing::TestParamInfo<FeatureMessageCase>& info) {
      // The name must be copied into a std::string because GoogleTest expects a string from the
      // generator.
      return std::string(info.param.name);
    });

// Names in one lookupflag statement are joined, while a later statement replaces the earlier
// flags.
TEST(FeatGrammarFeature, LookupFlagNamesCombine) {
  Compiler compiler;
  ASSERT_EQ(compiler.Compile("feature liga {\n lookupflag IgnoreMarks, RightToLeft;\n"
                             " sub f i by f_i;\n lookupflag 4;\n sub a by b;\n} liga;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  const Lines begins = compiler.CallsOf("gsubLookupBegin");
  ASSERT_EQ(begins.size(), 2u);
  // The first number is the lookup type, 4 for a ligature, and the second the flags: IgnoreMarks
  // is 8 and RightToLeft 1, together 9.
  EXPECT_EQ(begins[0].compare(0, 20, "gsubLookupBegin 4 9 "), 0) << begins[0];
  // The flags are now 4 alone. Had they been added to the earlier 9, the call would show 13.
  EXPECT_EQ(begins[1].compare(0, 20, "gsubLookupBegin 1 4 "), 0) << begins[1];
}

// Defines a lookup in one feature and uses it by name in another; the reference must open a lookup
// entry without adding the rule again.
TEST(FeatGrammarFeature, NamedLookupDefinedAndReferenced) {
  Compiler compiler;
  ASSERT_EQ(compiler.Compile("feature liga {\n lookup LIG useExtension {\n  sub f i by f_i;\n"
                             " } LIG;\n} liga;\nfeature dlig {\n lookup LIG;\n} dlig;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  // Exactly one rule for two features: the second one refers to the lookup and does not copy its
  // content.
  EXPECT_EQ(compiler.CallsOf("gsubAddRule"), Lines{"gsubAddRule {f i} {f_i}"});
  const Lines begins = compiler.CallsOf("gsubLookupBegin");
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[0], "gsubLookupBegin 4 0 0 1");
  // The third number is the definition's 0 with the bit 0x8000 set, which is 32768 and tells a
  // reference from a definition. The last number stays 1 although only the definition says
  // useExtension.
  EXPECT_EQ(begins[1], "gsubLookupBegin 4 0 32768 1");
}

// A lookup block is closed by its label, so the message says "label" where features and tables say
// "tag". The line is that of the closing label, not of the opening one.
TEST(FeatGrammarFeature, LookupClosedByOtherLabelIsFatal) {
  Compiler compiler;
  EXPECT_EQ(compiler.Compile("feature liga {\n lookup ONE {\n  sub f i by f_i;\n } TWO;\n"
                             "} liga;\n"),
            otctest::kFatalCode);
  EXPECT_EQ(compiler.host.LastError(),
            "doesn't match starting label of block (text was \"TWO\") [main.fea 4]");
}

TEST(FeatGrammarFeature, FeatureClosedByOtherTagIsFatal) {
  Compiler compiler;
  EXPECT_EQ(compiler.Compile("feature liga {\n sub f i by f_i;\n} dlig;\n"), otctest::kFatalCode);
  EXPECT_EQ(compiler.host.LastError(),
            "doesn't match starting tag of block (text was \"dlig\") [main.fea 3]");
}

TEST(FeatGrammarTopLevel, LanguageSystemsClassesAndAnonBlocks) {
  Compiler compiler;
  // Puts the top-level statements into one text, with a lone ";" between them, to show that they
  // can follow one another before a feature uses the class.
  ASSERT_EQ(compiler.Compile("languagesystem DFLT dflt;\nlanguagesystem latn TRK;\n;\n"
                             "@AB = [a b];\n"
                             "anon sbit { # rest of the opening line\nkept line\n} sbit ;\n"
                             "feature smcp {\n sub @AB by c;\n} smcp;\n"),
            0)
      << compiler.stderr_text << compiler.host.LastError();
  // Checked before indexing, so a missing block ends the test instead of reading past the end.
  ASSERT_EQ(compiler.host.anon_blocks.size(), 1u);
  // The content starts on the line after the opening one, so the comment behind the brace is not
  // part of it. The line break at its end is kept, and the closing line is left out.
  EXPECT_EQ(compiler.host.anon_blocks[0].first, "kept line\n");
  // The tag is packed with its first letter in the highest byte: 0x73, 0x62, 0x69, 0x74.
  EXPECT_EQ(compiler.host.anon_blocks[0].second, 0x73626974u);  // 'sbit'
  // The class name is replaced by its glyphs, and the whole class reaches the builder in one rule.
  EXPECT_EQ(compiler.CallsOf("gsubAddRule"), Lines{"gsubAddRule {[a b]} {c}"});
  // Registered under both language systems: the second by reference; "dflt"
  // is the default language.
  EXPECT_EQ(compiler.CallsOf("gsubSetFeature"),
            (Lines{"gsubSetFeature '    ' '    ' 'smcp'", "gsubSetFeature 'latn' 'TRK ' 'smcp'"}));
}

// The "anon" of a second block is read ahead while the first is handed on.
TEST(FeatGrammarTopLevel, AnonBlocksBackToBack) {
  Compiler compiler;
  // The second block follows directly on the next line, with no other statement between them to
  // absorb the read-ahead.
  ASSERT_EQ(compiler.Compile("anon one {\nfirst\n} one;\nanon two {\nsecond\n} two;\n;\n"), 0)
      << compiler.stderr_text << compiler.host.LastError();
  ASSERT_EQ(compiler.host.anon_blocks.size(), 2u);
  EXPECT_EQ(compiler.host.anon_blocks[0].first, "first\n");
  EXPECT_EQ(compiler.host.anon_blocks[1].first, "second\n");
  // A tag of three letters is filled up with a space, the 0x20 in the lowest byte.
  EXPECT_EQ(compiler.host.anon_blocks[1].second, 0x74776F20u);  // 'two '
}

TEST(FeatGrammarPositioning, DeprecatedNotesForOneAndSeveralUses) {
  // The beginnings differ in number, "is 1 instance" against "are 2 instances", so each wording
  // needs a text with the matching count.
  const std::string one =
      "There is 1 instance of a Single Positioning statement in the feature file that uses "
      "deprecated syntax";
  const std::string several =
      "There are 2 instances of Single Positioning statements in the feature file that use "
      "deprecated syntax";
  {
    // Each block has its own Compiler, so the uses counted in the first text cannot add to those
    // of the second.
    Compiler compiler;
    // Only the bare four numbers count as deprecated. The form in angle brackets does not, so the
    // total stays at one.
    ASSERT_EQ(compiler.Compile("feature kern {\n pos a 10 0 20 0;\n pos b <1 2 3 4>;\n} kern;\n"),
              0)
        << compiler.stderr_text << compiler.host.LastError();
    const Lines notes = compiler.Messages(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].compare(0, one.size(), one), 0) << notes[0];
    // The old and the new form must reach the builder alike, as four values in the order written.
    EXPECT_EQ(compiler.CallsOf("gposAddSingle"),
              (Lines{"gposAddSingle {a} 10 0 20 0", "gposAddSingle {b} 1 2 3 4"}));
  }
  {
    Compiler compiler;
    // Two bare single positionings and two uses of "except". The pair "pos a b -30" is not
    // counted, or the note would speak of three.
    ASSERT_EQ(compiler.Compile("feature kern {\n pos a 10 0 20 0;\n pos b -1 0 -2 0;\n"
                               " pos a b -30;\n except c sub a by b;\n except d sub b by c;\n"
                               "} kern;\n"),
              0)
        << compiler.stderr_text << compiler.host.LastError();
    const Lines notes = compiler.Messages(0);
    // One note per kind of deprecated syntax, not one per use; the positioning note comes first.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].compare(0, several.size(), several), 0) << notes[0];
    const std::string except_note =
        "There are 2 instances of the deprecated \"except\" syntax in the feature file.";
    EXPECT_EQ(notes[1].compare(0, except_note.size(), except_note), 0) << notes[1];
  }
}

TEST(FeatGrammarPositioning, EnumPairAndIgnorePositionRefused) {
  Compiler compiler;
  EXPECT_EQ(compiler.Compile("feature kern {\n enum pos [a b] c <-20>;\n ignore pos a b;\n"
                             "} kern;\n"),
            otctest::kFatalCode);
  // A single call, although the first side is a class of two glyphs: the class is handed over as
  // one pair.
  EXPECT_EQ(compiler.CallsOf("gposAddPair").size(), 1u);
  EXPECT_EQ(compiler.Messages(2),
            Lines{"\"ignore position\" syntax not yet supported [main.fea 3]"});
}

// A fatal message in the middle of a list the statement gathers (metrics,
// except patterns, baseline tags) unwinds the parse; the list's storage goes
// back to the host with it.
TEST(FeatGrammarState, AbandonedListsLeaveNothingAllocated) {
  // Each text fails with part of its list already gathered: at the fourth metric, at a marked
  // replacement after three except patterns, and at the second coordinate, 40000 being above
  // 32767.
  for (const char* text : {"feature kern { pos a <1 2 3 40000>; } kern;",
                           "feature liga { except a, b, [c d] sub a by b'; } liga;",
                           "table BASE { HorizAxis.BaseTagList ideo romn;\n"
                           " HorizAxis.BaseScriptList latn romn 0 40000; } BASE;"}) {
    Compiler compiler;
    EXPECT_EQ(compiler.Compile(text), otctest::kFatalCode) << text;
    // Has to come before the count is read, so that memory the context still rightly holds is
    // given back first and only abandoned lists would remain.
    compiler.host.Free();
    EXPECT_EQ(compiler.host.live_blocks, 0) << text;
  }
}

// Uses one Compiler for both runs, since the point is what the first leaves behind in the host.
TEST(FeatGrammarState, CompileAfterAFatalOneStartsClean) {
  Compiler compiler;
  // Stops because OS/2 appears twice, which means the parser has noted the table as seen.
  EXPECT_EQ(compiler.Compile("table OS/2 { ; } OS/2;\ntable OS/2 { ; } OS/2;\n"),
            otctest::kFatalCode);
  // Uses OS/2 again: if that note survived the fatal stop, this valid text would be refused as
  // already specified.
  EXPECT_EQ(compiler.Compile("table OS/2 { FSType 4; } OS/2;\n"), 0)
      << compiler.stderr_text << compiler.host.LastError();
  EXPECT_EQ(otctest::Calls(), Lines{"os2SetFsType 4"});
}

}  // namespace
