/*
 * Checks the feature text that OT_DATA generates from its tables and how a line of the joined text
 * is traced back to its part. Cases fill a WriterLayout with lookups that write given rules,
 * attach them to language systems and compare the whole block, empty lines included. A block
 * carries state from one statement to the next: the script and language in force, the lookupflag,
 * and the lookups already defined by name. Many cases therefore differ in nothing but the order or
 * sharing of lookups. The line tests mostly set source and block texts by hand, so their line ends
 * are known exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_substitution.h"
#include "model/ot_tags.h"
#include "support/ot_writer_fixtures.h"

namespace {

using ottest::RuleOf;
using ottest::WriterLayout;

const std::string R0 = RuleOf(0);
const std::string R1 = RuleOf(1);
const std::string R2 = RuleOf(2);
const std::string R3 = RuleOf(3);
const std::string R5 = RuleOf(5);

// Rules the compiler would not take: comment lines and a subtable break.
const std::string kCommentRules = "#    pos cursive g0 0 0, 0 0;\nsubtable;\n#    mark g1 0 0;\n";

// One layout and the exact text of its block. build runs on an empty layout, and tag selects the
// block to be written, which gathers the uses of all features with that tag.
struct BlockCase {
  const char* name;
  const char* tag;
  std::function<void(WriterLayout&)> build;
  std::string expected;
};

// Lookups 0..5 write RuleOf(k) unless the case makes its own.
const std::vector<BlockCase>& BlockCases() {
  // Built on the first call, inside a running test, and kept for later ones; the expected texts
  // are put together from the rule constants above.
  static const std::vector<BlockCase> cases = {
      {"default language of latn only: no script, no language statement", "liga",
       [](WriterLayout& l) {
         // Lookup 0 is listed by no feature, so its rule must not appear. The block starts in latn
         // with its default language, which leaves an empty line where a script statement would
         // stand.
         l.AddLookups(2);
         l.Feature("liga", {1}, {{"latn", "DFLT"}});
       },
       "feature liga {\n\n" + R1 + "} liga;\n"},
      {"latn then cyrl: a script statement for the second only", "liga",
       [](WriterLayout& l) {
         // Two features share the tag and become one block. The lookup is alone in its language
         // system each time, so neither is wrapped in a named lookup block.
         l.AddLookups(2);
         l.Feature("liga", {0}, {{"latn", "DFLT"}});
         l.Feature("liga", {1}, {{"cyrl", "DFLT"}});
       },
       "feature liga {\n\n" + R0 + " script cyrl;\n" + R1 + "} liga;\n"},
      {"arab alone gets its script statement", "liga",
       [](WriterLayout& l) {
         l.AddLookups(1);
         // The script statement takes the place of the empty line that follows the header for
         // latn.
         l.Feature("liga", {0}, {{"arab", "DFLT"}});
       },
       "feature liga {\n script arab;\n" + R0 + "} liga;\n"},
      {"the example: TRK does not start with the default lookup", "liga",
       [](WriterLayout& l) {
         // The defaults are lookup 2 and TRK lists 3 and 5, so TRK cannot inherit and excludes
         // them. One lookup in a language system stands bare, while two are each wrapped under the
         // tag and the lookup's index. The double blank after TRK is the one in its tag plus the
         // separator.
         l.AddLookups(6);
         l.Feature("liga", {2}, {{"latn", "DFLT"}});
         l.Feature("liga", {3, 5}, {{"latn", "TRK "}});
       },
       "feature liga {\n\n" + R2 + " language TRK  excludeDFLT;\nlookup liga3 {\n" + R3 +
           "} liga3;\nlookup liga5 {\n" + R5 + "} liga5;\n} liga;\n"},
      {"defaults and one more: no excludeDFLT, only the extra lookup", "liga",
       [](WriterLayout& l) {
         // DEU lists 0 and 1, which starts with the default lookup 0. That one is inherited, so
         // the text has just lookup 1 left to write.
         l.AddLookups(2);
         l.Feature("liga", {0}, {{"latn", "DFLT"}});
         l.Feature("liga", {0, 1}, {{"latn", "DEU"}});
       },
       "feature liga {\n\n" + R0 + " language DEU;\n" + R1 + "} liga;\n"},
      {"a script without default lookups: excludeDFLT", "liga",
       [](WriterLayout& l) {
         l.AddLookups(1);
         // latn has no default lookups here, and excludeDFLT is still written because DEU inherits
         // nothing.
         l.Feature("liga", {0}, {{"latn", "DEU"}});
       },
       "feature liga {\n\n language DEU excludeDFLT;\n" + R0 + "} liga;\n"},
      {"exactly the defaults: no excludeDFLT and no lookup", "liga",
       [](WriterLayout& l) {
         l.AddLookups(2);
         // DEU lists exactly what the default has, so its statement alone is enough. The wrappers
         // come from the default language system, which has two lookups.
         l.Feature("liga", {0, 1}, {{"latn", "DFLT"}, {"latn", "DEU"}});
       },
       "feature liga {\n\nlookup liga0 {\n" + R0 + "} liga0;\nlookup liga1 {\n" + R1 +
           "} liga1;\n language DEU;\n} liga;\n"},
      {"a lookup wrapped once, then referenced", "liga",
       [](WriterLayout& l) {
         l.AddLookups(2);
         // The rules are written once, under FRA; DEU then refers to them by name. The fourth
         // letters are both blank and the third decide, A before U, which puts FRA ahead of DEU.
         l.Feature("liga", {0, 1}, {{"latn", "DEU"}, {"latn", "FRA"}});
       },
       // FRA sorts before DEU: tags after the first rank by their bytes read
       // as a little-endian number.
       "feature liga {\n\n language FRA excludeDFLT;\nlookup liga0 {\n" + R0 +
           "} liga0;\nlookup liga1 {\n" + R1 +
           "} liga1;\n language DEU excludeDFLT;\nlookup liga0;\nlookup liga1;\n} liga;\n"},
      {"flags 8, 0, 8", "liga",
       [](WriterLayout& l) {
         // A flag stays in force until another is written, so returning to 0 needs a statement of
         // its own, and the third lookup has to state IgnoreMarks again. A block that begins with
         // flag 0 states none, as the earlier cases show.
         l.AddLookup(R0, 8);
         l.AddLookup(R1, 0);
         l.AddLookup(R2, 8);
         l.Feature("liga", {0, 1, 2}, {{"latn", "DFLT"}});
       },
       "feature liga {\n\nlookup liga0 {\nlookupflag IgnoreMarks;\n" + R0 +
           "} liga0;\nlookup liga1 {\nlookupflag 0;\n" + R1 +
           "} liga1;\nlookup liga2 {\nlookupflag IgnoreMarks;\n" + R2 + "} liga2;\n} liga;\n"},
      {"every flag name, in order", "liga",
       [](WriterLayout& l) {
         // All four low bits are set. RightToLeft is the lowest bit but is named last, so the
         // names do not follow the order of the bits.
         l.AddLookup(R0, 0x000F);
         l.Feature("liga", {0}, {{"latn", "DFLT"}});
       },
       "feature liga {\n\nlookupflag IgnoreBaseGlyphs, IgnoreLigatures, IgnoreMarks, "
       "RightToLeft;\n" +
           R0 + "} liga;\n"},
      {"a script statement resets the flag written last", "liga",
       [](WriterLayout& l) {
         l.AddLookup(R0, 8);
         // The flag equals the one written before and would be omitted as unchanged; it is
         // repeated because the script statement in between has reset it.
         l.AddLookup(R1, 8);
         l.Feature("liga", {0}, {{"latn", "DFLT"}});
         l.Feature("liga", {1}, {{"cyrl", "DFLT"}});
       },
       "feature liga {\n\nlookupflag IgnoreMarks;\n" + R0 +
           " script cyrl;\nlookupflag IgnoreMarks;\n" + R1 + "} liga;\n"},
      // The compiler makes the flag of the last default lookup a language
      // takes, or of a referenced lookup, the current one.
      {"a language taking the defaults takes their flag", "liga",
       [](WriterLayout& l) {
         // After FRA the flag written last is 0. DEU then inherits lookup 0, which makes its flag
         // 8 the current one, so lookup 2 has to state 0 again. Comparing with the last written
         // flag alone would leave lookup 2 ignoring marks.
         l.AddLookup(R0, 8);
         l.AddLookup(R1, 0);
         l.AddLookup(R2, 0);
         l.Feature("liga", {0}, {{"latn", "DFLT"}});
         l.Feature("liga", {1}, {{"latn", "FRA"}});
         l.Feature("liga", {0, 2}, {{"latn", "DEU"}});
       },
       "feature liga {\n\nlookupflag IgnoreMarks;\n" + R0 +
           " language FRA excludeDFLT;\nlookupflag 0;\n" + R1 + " language DEU;\nlookupflag 0;\n" +
           R2 + "} liga;\n"},
      {"a lookup each of several language systems names alone: one named block", "kern",
       [](WriterLayout& l) {
         l.AddLookup(R0, 8);
         // The count goes on from the lookup already there, so this one has index 1 and writes R1.
         l.AddLookups(1);
         // The three language systems list one lookup each, which would normally stand bare. It is
         // named because the DFLT script has to refer to it again after latn has written it.
         l.Feature("kern", {0}, {{"DFLT", "DFLT"}, {"latn", "DFLT"}, {"latn", "TRK "}});
         l.Feature("kern", {1}, {{"cyrl", "DFLT"}});
       },
       // TRK takes the default lookup without naming it again.
       "feature kern {\n\nlookup kern0 {\nlookupflag IgnoreMarks;\n" + R0 +
           "} kern0;\n language TRK ;\n script DFLT;\nlookup kern0;\n script cyrl;\n" + R1 +
           "} kern;\n"},
      {"a reference takes the lookup's flag", "liga",
       [](WriterLayout& l) {
         l.AddLookup(R0, 8);
         l.AddLookup(R1, 0);
         l.AddLookup(R2, 0);
         l.Feature("liga", {0, 1}, {{"latn", "FRA"}});
         // DEU begins with a reference to lookup 0, whose flag 8 then applies. Lookup 2 therefore
         // states 0, although 0 was also the last flag written, for lookup 1.
         l.Feature("liga", {0, 2}, {{"latn", "DEU"}});
       },
       "feature liga {\n\n language FRA excludeDFLT;\nlookup liga0 {\nlookupflag IgnoreMarks;\n" +
           R0 + "} liga0;\nlookup liga1 {\nlookupflag 0;\n" + R1 +
           "} liga1;\n language DEU excludeDFLT;\nlookup liga0;\nlookup liga2 {\nlookupflag 0;\n" +
           R2 + "} liga2;\n} liga;\n"},
      {"aalt: no wrapper, no script, language or flag, each lookup once", "aalt",
       [](WriterLayout& l) {
         l.AddLookup(R0, 0);
         l.AddLookup(R1, 8);
         l.AddLookup(R2, 0);
         // The language systems come in the order latn default, FRA, cyrl default. Each leaves an
         // empty line where its statements would stand, and cyrl adds nothing more, since both its
         // lookups have been written. The flag 8 of lookup 1 is dropped too.
         l.Feature("aalt", {0, 1}, {{"latn", "DFLT"}, {"cyrl", "DFLT"}});
         l.Feature("aalt", {2}, {{"latn", "FRA"}});
       },
       "feature aalt {\n\n" + R0 + R1 + "\n" + R2 + "\n} aalt;\n"},
      {"aalt: only single and alternate substitutions, without subtable breaks", "aalt",
       [](WriterLayout& l) {
         l.AddLookup(R0 + "subtable;\n" + R1);
         // This lookup and the ligature one after it end as comment lines, while the alternate
         // substitution at index 3 is kept. The rules of lookup 0 are joined once the break
         // between them is gone.
         l.AddLookup("    pos g2 -10;\n", 0, OT_LOOKUP::kGpos, 2);
         l.AddLookup("    sub g3 g4 by h3;\n", 0, OT_LOOKUP::kGsub, 4);
         l.AddLookup("    sub g5 from [h5 h6];\n", 0, OT_LOOKUP::kGsub, 3);
         l.Feature("aalt", {0, 1, 2, 3}, {{"latn", "DFLT"}});
       },
       "feature aalt {\n\n" + R0 + R1 +
           "# lookup aalt1 is not compiled\n# lookup aalt2 is not compiled\n    sub g5 from [h5 "
           "h6];\n} aalt;\n"},
      {"lookup names turn the blank of a tag into an underscore", "cv1 ",
       [](WriterLayout& l) {
         l.AddLookups(2);
         // A blank would end the name of a lookup, so it becomes an underscore there: cv1_0. The
         // feature statement keeps the tag as it is, hence the two blanks before the brace.
         l.Feature("cv1 ", {0, 1}, {{"latn", "DFLT"}});
       },
       "feature cv1  {\n\nlookup cv1_0 {\n" + R0 + "} cv1_0;\nlookup cv1_1 {\n" + R1 +
           "} cv1_1;\n} cv1 ;\n"},
      {"a lookup of comment rules is named as not compiled, not wrapped", "liga",
       [](WriterLayout& l) {
         l.AddLookup(R0);
         // These rules leave nothing to compile, so the lookup becomes one comment line. Its
         // neighbours keep the names liga0 and liga2, as names follow the lookup's index and are
         // not renumbered.
         l.AddLookup(kCommentRules);
         l.AddLookup(R2);
         l.Feature("liga", {0, 1, 2}, {{"latn", "DFLT"}});
       },
       "feature liga {\n\nlookup liga0 {\n" + R0 +
           "} liga0;\n# lookup liga1 is not compiled\nlookup liga2 {\n" + R2 +
           "} liga2;\n} liga;\n"},
      {"a block of lookups that are not compiled gets a lone semicolon", "mark",
       [](WriterLayout& l) {
         // The flag 8 is not written either, as there is no rule for it to act on. With comments
         // alone the block would hold no statement, hence the semicolon.
         l.AddLookup(kCommentRules, 8, OT_LOOKUP::kGpos, 4);
         l.AddLookup("", 0, OT_LOOKUP::kGpos, 4, false);
         l.Feature("mark", {0, 1}, {{"latn", "DFLT"}});
       },
       "feature mark {\n\n# lookup mark0 is not compiled\n# lookup mark1 is not compiled\n;\n"
       "} mark;\n"},
      {"a script statement is statement enough", "mark",
       [](WriterLayout& l) {
         // The same kind of lookup as in the case before, but under arab: its script statement
         // already fills the block, so no semicolon follows.
         l.AddLookup("", 0, OT_LOOKUP::kGpos, 4, false);
         l.Feature("mark", {0}, {{"arab", "DFLT"}});
       },
       "feature mark {\n script arab;\n# lookup mark0 is not compiled\n} mark;\n"},
      {"a lookup that is not compiled is never referenced", "liga",
       [](WriterLayout& l) {
         l.AddLookup(R0);
         l.AddLookup(kCommentRules);
         // Lookup 1 has no definition to which DEU could refer, so the comment is written again
         // there, while lookup 0 is referenced as usual.
         l.Feature("liga", {0, 1}, {{"latn", "DEU"}, {"latn", "FRA"}});
       },
       "feature liga {\n\n language FRA excludeDFLT;\nlookup liga0 {\n" + R0 +
           "} liga0;\n# lookup liga1 is not compiled\n language DEU excludeDFLT;\nlookup liga0;\n"
           "# lookup liga1 is not compiled\n} liga;\n"},
      {"a lookup index the data lacks", "liga",
       [](WriterLayout& l) {
         l.AddLookups(1);
         // There is one lookup, so index 7 lies past the end. It is reported like a lookup without
         // rules and must not be read.
         l.Feature("liga", {7}, {{"latn", "DFLT"}});
       },
       "feature liga {\n\n# lookup liga7 is not compiled\n;\n} liga;\n"},
      {"the required feature of a language", "liga",
       [](WriterLayout& l) {
         l.AddLookups(1);
         // Feature returns the index of the new feature, which is the form in which a language
         // system names its required one.
         const int32_t f = l.Feature("liga", {0}, {{"latn", "DEU"}});
         // This shows as a comment after the language statement; the statements themselves are
         // those of an ordinary feature.
         l.Language("latn", "DEU")->requiredFeature = f;
       },
       "feature liga {\n\n language DEU excludeDFLT; # required\n" + R0 + "} liga;\n"},
  };
  return cases;
}

TEST(OtFeatureWriterBlock, GeneratedBlocks) {
  for (const BlockCase& c : BlockCases()) {
    SCOPED_TRACE(c.name);
    WriterLayout layout;
    // Each case gets a new layout, so indexes and lookup names start at 0 whatever ran before.
    c.build(layout);
    EXPECT_EQ(layout.Block(c.tag), c.expected);
  }
}

TEST(OtFeatureWriterBlock, NothingWithoutUsesAndTextVerbatim) {
  WriterLayout layout;
  layout.AddLookups(1);
  layout.Feature("liga", {0}, {});  // listed by no language system
  EXPECT_EQ(layout.Block("liga"), "");

  // A text stands as it is, whatever the tables hold since.
  layout.Feature("smcp", {0}, {{"latn", "DFLT"}});
  // The descriptions have to exist before one can be given a text. Built without text generation,
  // they would have their blocks written from the tables.
  layout.data.BuildFeatureInfos(false);
  // Looked up by tag, because liga was added first and the descriptions follow the order of the
  // features.
  const int32_t smcp = layout.data.FindFeatureInfo("smcp");
  layout.data.featureInfos.data()[smcp]->SetString("feature smcp { # by hand\n} smcp;\n");
  std::string out;
  layout.data.WriteFeatureBlock(out, smcp);
  EXPECT_EQ(out, "feature smcp { # by hand\n} smcp;\n");

  // Indexes outside the list write nothing.
  out.clear();
  layout.data.WriteFeatureBlock(out, -1);
  // The count is one past the last index, the nearest value outside the list.
  layout.data.WriteFeatureBlock(out, layout.data.featureInfos.Count());
  EXPECT_EQ(out, "");
}

TEST(OtFeatureWriterBlock, TagNamesAsComments) {
  ottest::TagListScope tags({{TAGINFO::kScript, "latn", "Latin"},
                             {TAGINFO::kScript, "cyrl", "Cyrillic"},
                             {TAGINFO::kLanguage, "DEU", "German"},
                             {TAGINFO::kFeature, "liga", "Standard Ligatures"}});
  WriterLayout layout;
  layout.AddLookups(2);
  layout.Feature("liga", {0}, {{"latn", "DFLT"}});
  layout.Feature("liga", {1}, {{"cyrl", "DEU"}});
  // Names follow the statement they explain: the feature's after the brace, cyrl's and DEU's after
  // their semicolons. latn has no statement, so its name stands alone on the line that would
  // otherwise be empty.
  EXPECT_EQ(layout.Block("liga"), "feature liga { # Standard Ligatures\n # Latin\n" + R0 +
                                      " script cyrl; # Cyrillic\n language DEU excludeDFLT; # "
                                      "German\n" +
                                      R1 + "} liga;\n");
}

// Lookups of a megabyte each for 80 languages would make 80 MB: the block
// stops at its bound and still closes.
TEST(OtFeatureWriterBlock, ABlockStopsAtItsBound) {
  WriterLayout layout;
  std::vector<std::string> tags;
  for (int i = 0; i < 80; ++i)
    tags.push_back("L" + std::to_string(10 + i));
  for (int i = 0; i < 80; ++i) {
    const int32_t L = layout.AddLookup(R0);
    // The cast relies on AddLookup having made a TextSubtable from the rule text it was given.
    auto* text = static_cast<ottest::TextSubtable*>(layout.data.lookups.data()[L]->subtables.data()[0]);
    // The division rounds down, so each lookup writes slightly less than a megabyte.
    text->repeat = int32_t((size_t(1) << 20) / R0.size());
    // Each language system has a lookup of its own, so no text can be saved by a reference.
    layout.Feature("liga", {L}, {{"latn", tags[size_t(i)].c_str()}});
  }
  const std::string block = layout.Block("liga");
  // The two limits bracket the bound without fixing its exact value; unbounded, the block would
  // come close to 80 MB.
  EXPECT_LT(block.size(), (size_t(65) << 20));
  EXPECT_GT(block.size(), (size_t(60) << 20));
  const std::string tail =
      "# the rest of this feature is left out: its text grew too long\n} liga;\n";
  // Must hold before the next line, where the unsigned difference of the two sizes would wrap
  // round for a shorter block.
  ASSERT_GT(block.size(), tail.size());
  EXPECT_EQ(block.substr(block.size() - tail.size()), tail);
}

TEST(OtFeatureWriterText, AllBlocksButTheTagGiven) {
  WriterLayout layout;
  layout.AddLookups(3);
  layout.Feature("kern", {0}, {{"latn", "DFLT"}});
  layout.Feature("liga", {1}, {{"latn", "DFLT"}});
  layout.Feature("smcp", {2}, {{"latn", "DFLT"}});
  layout.data.BuildFeatureInfos(false);
  // The source part is set after the build and comes first in the joined text, ahead of the
  // blocks.
  layout.data.sourceText = OWNED_STRING("@x = [g0 g1];\n");

  std::string all;
  EXPECT_EQ(layout.data.WriteFeatureText(all, ""), 3);
  EXPECT_EQ(all, "@x = [g0 g1];\nfeature kern {\n\n" + R0 + "} kern;\nfeature liga {\n\n" + R1 +
                     "} liga;\nfeature smcp {\n\n" + R2 + "} smcp;\n");
  // The shared allowances end with the writing: the preview's walks, which
  // run later, are not bounded by them.
  EXPECT_EQ(layout.data.textWork.featureTextLeft, -1);
  EXPECT_EQ(layout.data.textWork.triesLeft, -1);
  std::string noKern;
  // The result is again 3 although kern is left out, so it counts the descriptions and not the
  // blocks written.
  EXPECT_EQ(layout.data.WriteFeatureText(noKern, "kern"), 3);
  EXPECT_EQ(noKern, "@x = [g0 g1];\nfeature liga {\n\n" + R1 + "} liga;\nfeature smcp {\n\n" + R2 +
                        "} smcp;\n");
}

// A class of 21 glyphs is worth a name of its own in the source part even
// when one rule alone uses it; a class of two is written where it is used.
TEST(OtFeatureWriterText, LongClassesDefinedInTheSourcePart) {
  WriterLayout layout;
  // Adds a single substitution of n pairs. The two lists run in parallel: the glyph at i in input
  // is replaced by the one at i in substitutes, so they are filled together.
  auto single = [&](const char* from, const char* to, int n) {
    auto subtable = std::make_unique<OT_LSS_SINGLE>();
    for (int i = 0; i < n; ++i) {
      OT_GLYPHREF a;
      a.SetName((from + std::to_string(i)).c_str());
      subtable->input.Append(a);
      OT_GLYPHREF b;
      b.SetName((to + std::to_string(i)).c_str());
      subtable->substitutes.Append(b);
    }
    const int32_t L = layout.AddLookup("", 0, OT_LOOKUP::kGsub, 1, false);
    OT_LOOKUP* lookup = layout.data.lookups.data()[L];
    // Called while the pointer still has the type of the subtable. The class entries then point at
    // its lists, which stay where they are when ownership passes to the lookup on the next line.
    subtable->RegisterClasses(&layout.data);
    OtAppendOwned(lookup->subtables, std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(subtable)));
  };
  // Registration takes the input first and the substitutes second, which makes them class0 and
  // class1. Both have 21 glyphs, so sorting by length leaves them in that order.
  single("a", "b", 21);
  single("c", "d", 2);
  layout.Feature("salt", {0, 1}, {{"latn", "DFLT"}});
  // Generation stores the definitions in sourceText and the rules in the description's text; both
  // are read back below.
  layout.data.BuildFeatureInfos(true);

  std::string list21 = "[";
  std::string other21 = "[";
  for (int i = 0; i < 21; ++i) {
    list21 += (i ? " a" : "a") + std::to_string(i);
    other21 += (i ? " b" : "b") + std::to_string(i);
  }
  list21 += "]";
  other21 += "]";
  EXPECT_EQ(std::string(layout.data.sourceText.Get()),
            "@class0 = " + list21 + ";\n@class1 = " + other21 + ";\n");
  const std::string block = layout.data.featureInfos.data()[0]->text.Get();
  // Searched for within the block and not compared whole, since only the form of the classes
  // matters here. Lists of two glyphs get no use and are written in brackets.
  EXPECT_NE(block.find("    sub @class0 by @class1;\n"), std::string::npos) << block;
  EXPECT_NE(block.find("    sub [c0 c1] by [d0 d1];\n"), std::string::npos) << block;
}

// A font may hold fewer glyphs than its tables name ("_N" beyond it): the
// rules naming such a glyph become comment lines, and a subtable break left
// without rules around it goes too.
TEST(OtFeatureWriterText, RulesOnGlyphsTheFontLacksAreLeftOut) {
  struct Case {
    const char* name;
    std::string rules;
    std::string expected;  // the lookup's lines in the block
  } cases[] = {
      {"names at and past the font's end", "    sub g0 by _20;\n    sub _300 by h1;\n" + R2,
       "#    sub g0 by _20;\n#    sub _300 by h1;\n" + R2},
      {"in brackets, marked and in values",
       "    sub [g1 _21]' g2 by h2;\n    pos _22 <0 0 -5 0>;\n    pos g1 [_23] -10;\n" + R3,
       "#    sub [g1 _21]' g2 by h2;\n#    pos _22 <0 0 -5 0>;\n#    pos g1 [_23] -10;\n" + R3},
      {"names that are no glyph beyond the font",
       "    sub _19 by h_20;\n    sub _020 by x_21;\n    sub _0 by _65536;\n",
       "    sub _19 by h_20;\n    sub _020 by x_21;\n    sub _0 by _65536;\n"},
      {"subtable breaks without rules around them",
       R0 + "subtable;\n    pos g1 _30 -5;\nsubtable;\n" + R1 + "subtable;\n    pos _31 g1 -5;\n",
       R0 + "#    pos g1 _30 -5;\nsubtable;\n" + R1 + "#    pos _31 g1 -5;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterLayout layout;
    // The font then has glyphs 0 to 19, so _19 exists and _20 is the first beyond it. Names with a
    // leading zero, a prefix before the underscore or a number above 16 bits are left alone. In
    // the case of the breaks, two stand between R0 and R1 with a dropped rule in the middle: one
    // is kept between the rules that remain, and the last, with no rule after it, goes.
    layout.data.fontGlyphs = 20;
    layout.AddLookup(c.rules);
    layout.Feature("liga", {0}, {{"latn", "DFLT"}});
    EXPECT_EQ(layout.Block("liga"), "feature liga {\n\n" + c.expected + "} liga;\n");
    // Read without a font, nothing is known to be missing.
    layout.data.fontGlyphs = -1;
    // The block is generated anew on each call, so the changed glyph count takes effect and the
    // rules come out as given.
    EXPECT_EQ(layout.Block("liga"), "feature liga {\n\n" + c.rules + "} liga;\n");
  }

  // A lookup left with no rule is not compiled; a class naming a glyph the
  // font lacks is never defined, so its rules are left out where it is used.
  WriterLayout layout;
  layout.data.fontGlyphs = 20;
  layout.AddLookup("    sub g0 by _25;\n");
  // The other lookup is still wrapped: the feature lists two lookups, even though one of them
  // writes no rule.
  layout.AddLookup(R1);
  layout.Feature("liga", {0, 1}, {{"latn", "DFLT"}});
  EXPECT_EQ(layout.Block("liga"),
            "feature liga {\n\n# lookup liga0 is not compiled\nlookup liga1 {\n" + R1 +
                "} liga1;\n} liga;\n");
  OT_COVERAGE present, lacking;
  for (int i = 0; i < 21; ++i) {
    OT_GLYPHREF ref;
    ref.SetName(("g" + std::to_string(i)).c_str());
    present.Append(ref);
    // The lists differ in their last name alone: g20 is accepted as an ordinary name, whereas _20
    // stands for a glyph number past the end of 20.
    ref.SetName(((i < 20 ? "g" : "_") + std::to_string(i)).c_str());
    lacking.Append(ref);
  }
  // With 21 glyphs the list would be long enough for a class with a use, so _20 is what keeps it
  // out.
  layout.data.AddClass(&lacking, false);
  EXPECT_EQ(layout.data.classes.Count(), 0);
  layout.data.AddClass(&present, false);
  EXPECT_EQ(layout.data.classes.Count(), 1);
}

// ---- locating a line ----

struct LineCase {
  // Counted from 1 through the source part and the blocks as one joined text; 0 finds nothing.
  int32_t line;
  int found;
  // The index of the description that holds the line, or -1 for the source part. This and the next
  // field are compared only when the line is found.
  int32_t feature;
  int32_t lineInFeature;
};

// Descriptions with the given texts (null: generated from no uses, so no
// text) and a source part.
void SetParts(OT_DATA& data, const char* source,
              std::vector<std::pair<const char*, const char*>> blocks) {
  // A null source gives a null string, so the joined text starts with the first block.
  data.sourceText = source ? OWNED_STRING(source) : OWNED_STRING();
  for (const auto& [tag, text] : blocks)
    OtAppendOwned(data.featureInfos, std::make_unique<OT_FEATURE_INFO>(tag, text));
}

void ExpectLines(OT_DATA& data, const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    // No case expects 99, so a found line whose results were not set fails the comparison.
    int32_t feature = 99;
    int32_t lineInFeature = 99;
    EXPECT_EQ(data.FindSourceLine(c.line, &feature, &lineInFeature), c.found);
    if (c.found) {
      EXPECT_EQ(feature, c.feature);
      EXPECT_EQ(lineInFeature, c.lineInFeature);
    }
  }
}

TEST(OtFeatureWriterLines, LineEndsCountAsTheCompilerCountsThem) {
  OT_DATA data;
  SetParts(data, "s1\ns2\n", {{"liga", "b1\nb2\n"}, {"kern", "c1\rc2\r\n"}});
  ExpectLines(data, {{0, 0, 0, 0},
                     {1, 1, -1, 1},
                     {2, 1, -1, 2},
                     {3, 1, 0, 1},
                     {4, 1, 0, 2},
                     {5, 1, 1, 1},
                     {6, 1, 1, 2},
                     {7, 1, 1, 3},  // after the last line end, where the text ends
                     {8, 0, 0, 0}});
}

TEST(OtFeatureWriterLines, ACrLfSplitBetweenPartsIsOneLineEnd) {
  OT_DATA data;
  // Joined: "s1\r\nb1\nb2\n" - the block shown alone starts with an empty
  // line; the source part's CR is its line end, so nothing is added to it.
  SetParts(data, "s1\r", {{"liga", "\nb1\nb2"}});
  ExpectLines(data, {{1, 1, -1, 1}, {2, 1, 0, 2}, {3, 1, 0, 3}, {4, 1, 0, 3}, {5, 0, 0, 0}});
}

TEST(OtFeatureWriterLines, APartWithoutItsLastLineEndIsEndedBeforeTheNext) {
  OT_DATA data;
  // Joined: "a\r\rb\n\r\nc # note\nd\ne # end\n": a part whose last line has
  // no end gets one, so that its closing comment cannot swallow the first
  // line of the next part.
  SetParts(data, "a\r\rb\n\r\nc # note", {{"", "hidden\n\n\n"}, {"liga", "d\ne # end"}});
  std::string text;
  data.WriteFeatureText(text, "");
  EXPECT_EQ(text, "a\r\rb\n\r\nc # note\nd\ne # end\n");
  // The source part has five lines: a, an empty one, b, an empty one and c. The description with
  // the text hidden is not in the joined text and counts no lines, but it keeps index 0, so the
  // lines of liga are reported for feature 1.
  ExpectLines(data, {{1, 1, -1, 1},
                     {2, 1, -1, 2},
                     {3, 1, -1, 3},
                     {4, 1, -1, 4},
                     {5, 1, -1, 5},
                     {6, 1, 1, 1},
                     {7, 1, 1, 2},
                     {8, 1, 1, 2},  // after the added line end, where the text ends
                     {9, 0, 0, 0}});
}

TEST(OtFeatureWriterLines, GeneratedBlocksCount) {
  WriterLayout layout;
  layout.AddLookups(1);
  layout.Feature("liga", {0}, {{"latn", "DFLT"}});
  layout.data.BuildFeatureInfos(false);
  // No source part at all: "feature liga {", "", the rule, "} liga;".
  ExpectLines(layout.data, {{1, 1, 0, 1}, {3, 1, 0, 3}, {4, 1, 0, 4}, {5, 1, 0, 5}, {6, 0, 0, 0}});
}

}  // namespace
