// The feature text the layout data generates for its features is compiled
// again when a font is generated or the OpenType panel compiles: it must
// parse with our compiler's front end without an error, give every lookup the
// flag it had, and the line locator must name the place of a message the
// compiler gives on that text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "support/ot_subtable_fixtures.h"
#include "support/ot_writer_fixtures.h"
#include "support/otc_host.h"

namespace {

using ottest::RuleOf;
using ottest::WriterLayout;

// Compiles text against the recording double; empty when it compiled without
// an error message, else what went wrong.
std::string CompileProblems(otctest::Host& host, const std::string& text,
                            const std::vector<std::string>& glyphs) {
  host.Open(glyphs);
  const int result = host.Compile(text);
  std::string problems;
  if (result != 0) problems += "compile ended with " + std::to_string(result) + "\n";
  for (const std::string& error : host.errors)
    problems += error + "\n";
  return problems;
}

// Every subtable fixture as a lookup (flag 8 on every third one), used by
// features that take them through scripts, languages with and without the
// default lookups, aalt and a feature of attachments alone.
TEST(LayoutGeneratedText, FixtureLookupsInGeneratedBlocksCompile) {
  std::unique_ptr<FONT> font = ottest::SubtableFixtureFont();
  WriterLayout layout;
  OT_DATA& data = layout.data;
  std::vector<int32_t> all, gsubSimple, attachments, some;
  const auto fixtures = ottest::SubtableFixtures();
  for (const ottest::SubtableFixture& f : fixtures) {
    const int32_t L = layout.AddLookup("", 0, f.tableKind, f.lookupType, false);
    OT_LOOKUP* lookup = data.lookups.data()[L];
    if (L % 3 == 2) lookup->lookupFlag = OT_LOOKUP::kIgnoreMarks;
    std::unique_ptr<OT_LOOKUP_SUBTABLE> sub(OT_DATA::CreateSubtable(f.tableKind, f.lookupType));
    data.cursor.Init(f.bytes.data(), uint32_t(f.bytes.size()));
    sub->Read(data.cursor, 0, font.get());
    sub->RegisterClasses(&data);
    OtAppendOwned(lookup->subtables, std::move(sub));
    all.push_back(L);
    if (f.tableKind == OT_LOOKUP::kGsub && (f.lookupType == 1 || f.lookupType == 3))
      gsubSimple.push_back(L);
    if (f.tableKind == OT_LOOKUP::kGpos && f.lookupType >= 3) attachments.push_back(L);
    if (L % 2 == 1) some.push_back(L);
  }
  ASSERT_FALSE(attachments.empty());
  layout.Feature("test", all, {{"latn", "DFLT"}, {"cyrl", "DFLT"}});
  layout.Feature("test", some, {{"latn", "FRA"}, {"cyrl", "SRB"}});
  layout.Feature("test", all, {{"latn", "DEU"}});
  layout.Feature("test", attachments, {{"arab", "URD"}});
  layout.Feature("aalt", gsubSimple, {{"latn", "DFLT"}, {"latn", "DEU"}, {"cyrl", "DFLT"}});
  layout.Feature("mark", attachments, {{"latn", "DFLT"}, {"latn", "DEU"}});
  layout.Feature("mkmk", {int32_t(all.size()) + 5}, {{"latn", "DFLT"}});
  data.BuildFeatureInfos(true);

  std::string text;
  data.WriteFeatureText(text, "");
  // What the mends are about must be there to be judged.
  EXPECT_NE(text.find(" is not compiled\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n;\n} mkmk;\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" language DEU;\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" excludeDFLT;\n"), std::string::npos) << text;
  const size_t aalt = text.find("feature aalt {");
  ASSERT_NE(aalt, std::string::npos);
  const std::string aaltBlock = text.substr(aalt, text.find("} aalt;", aalt) - aalt);
  for (const char* refused : {"script", "language", "lookupflag", "lookup ", "subtable"})
    EXPECT_EQ(aaltBlock.find(refused), std::string::npos) << refused << "\n" << aaltBlock;

  otctest::Host host;
  EXPECT_EQ(CompileProblems(host, text, ottest::SubtableFixtureGlyphNames()), "") << text;
}

// The flag each rule g<k> was compiled with, from the recorded builder calls.
std::map<int, int> FlagsOfRules() {
  std::map<int, int> flags;
  int flag = -1;
  for (const std::string& call : otctest::Calls()) {
    if (call.rfind("gsubLookupBegin ", 0) == 0) {
      flag = std::atoi(call.c_str() + call.find(' ', 16) + 1);
    } else if (call.rfind("gsubAddRule ", 0) == 0) {
      const size_t g = call.find('g', 12);
      if (g != std::string::npos) flags[std::atoi(call.c_str() + g + 1)] = flag;
    }
  }
  return flags;
}

struct FlagCase {
  const char* name;
  std::vector<int16_t> flags;  // of lookups 0, 1, 2
  std::vector<std::pair<std::vector<int32_t>, std::pair<const char*, const char*>>> uses;
};

// Each rule keeps the flag of its lookup, through script statements (which
// reset the compiler's flag), languages taking the default lookups and
// references to lookups written before (which both set it).
TEST(LayoutGeneratedText, EveryRuleKeepsTheFlagOfItsLookup) {
  const std::vector<FlagCase> cases = {
      {"8, 0, 8 in one system", {8, 0, 8}, {{{0, 1, 2}, {"latn", "DFLT"}}}},
      {"a script between two flagged lookups",
       {8, 8, 0},
       {{{0}, {"latn", "DFLT"}}, {{1}, {"cyrl", "DFLT"}}, {{2}, {"grek", "DFLT"}}}},
      {"a language taking the defaults",
       {8, 0},
       {{{0}, {"latn", "DFLT"}}, {{1}, {"latn", "FRA"}}, {{0, 1}, {"latn", "DEU"}}}},
      {"a reference between lookups",
       {8, 0, 0},
       {{{0, 1}, {"latn", "FRA"}}, {{0, 2}, {"latn", "DEU"}}}},
      {"every flag name", {15, 2, 4}, {{{0, 1, 2}, {"latn", "DFLT"}}}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriterLayout layout;
    for (int16_t flag : c.flags)
      layout.AddLookup(RuleOf(layout.data.lookups.Count()), flag);
    for (const auto& [lookups, system] : c.uses)
      layout.Feature("liga", lookups, {system});
    layout.data.BuildFeatureInfos(true);
    std::string text;
    layout.data.WriteFeatureText(text, "");
    otctest::Host host;
    ASSERT_EQ(CompileProblems(host, text, ottest::WriterGlyphNames()), "") << text;
    const std::map<int, int> flags = FlagsOfRules();
    for (size_t k = 0; k < c.flags.size(); ++k) {
      ASSERT_TRUE(flags.count(int(k))) << "rule " << k << "\n" << text;
      EXPECT_EQ(flags.at(int(k)), c.flags[k]) << "rule " << k << "\n" << text;
    }
  }
}

// The example block, a block of lookups that are not compiled and aalt each
// in a file of their own.
TEST(LayoutGeneratedText, SmallBlocksCompile) {
  auto example = [](WriterLayout& l) {
    l.AddLookups(6);
    l.Feature("liga", {2}, {{"latn", "DFLT"}});
    l.Feature("liga", {3, 5}, {{"latn", "TRK "}});
  };
  auto notCompiled = [](WriterLayout& l) {
    l.AddLookup("#    pos cursive g0 0 0, 0 0;\nsubtable;\n", 0, OT_LOOKUP::kGpos, 3);
    l.AddLookup("", 8, OT_LOOKUP::kGpos, 4, false);
    l.Feature("curs", {0, 1}, {{"latn", "DFLT"}, {"latn", "DEU"}});
  };
  auto aalt = [](WriterLayout& l) {
    l.AddLookups(2);
    l.AddLookup("    sub g2 from [h2 h3];\n", 8, OT_LOOKUP::kGsub, 3);
    l.AddLookup("    sub g3 g4 by h4;\n", 0, OT_LOOKUP::kGsub, 4);
    l.Feature("aalt", {0, 2, 3}, {{"latn", "DFLT"}, {"cyrl", "DFLT"}});
    l.Feature("aalt", {1, 2}, {{"latn", "DEU"}});
  };
  // "cv1 " with lookup 23 and "cv12" with lookup 3 must not both name a
  // lookup cv123.
  auto blankInTag = [](WriterLayout& l) {
    for (int32_t k = 0; k < 24; ++k)
      l.AddLookup(ottest::RuleOf(k % 10));
    l.Feature("cv1 ", {0, 23}, {{"latn", "DFLT"}});
    l.Feature("cv12", {1, 3}, {{"latn", "DFLT"}});
  };
  for (const auto& build :
       {std::function<void(WriterLayout&)>(example),
        std::function<void(WriterLayout&)>(notCompiled), std::function<void(WriterLayout&)>(aalt),
        std::function<void(WriterLayout&)>(blankInTag)}) {
    WriterLayout layout;
    build(layout);
    layout.data.BuildFeatureInfos(true);
    std::string text;
    layout.data.WriteFeatureText(text, "");
    otctest::Host host;
    EXPECT_EQ(CompileProblems(host, text, ottest::WriterGlyphNames()), "") << text;
    EXPECT_FALSE(host.HasMessage("1: ")) << "a warning\n" << text;
  }
}

// The line of "[main.fea N]" in the last error message.
int ReportedLine(const otctest::Host& host) {
  const std::string error = host.LastError();
  const size_t at = error.rfind("main.fea ");
  return at == std::string::npos ? -1 : std::atoi(error.c_str() + at + 9);
}

// A message's line, mapped back, names the part and line it is on, through
// mixed line ends and a CR LF split between two parts.
TEST(LayoutGeneratedText, TheLineOfAMessageMapsToItsBlock) {
  struct Case {
    const char* name;
    const char* source;
    const char* first;
    const char* second;
    int32_t feature;
    int32_t line;
  };
  const Case cases[] = {
      {"second block, after a CR LF split between blocks", "# head\r\n@x = [g0 g1];\r",
       "feature liga {\r\n    sub g0 by h0;\r\n} liga;\r",
       "\nfeature smcp {\n    sub g1 by h1;\n    sub g2 by nothere;\n} smcp;\n", 1, 4},
      {"first block, lone CRs", "@x = [g0 g1];\n",
       "feature liga {\r    sub g0 by h0;\r\r"
       "    sub g2 by nothere;\r} liga;\r",
       "feature smcp {\n    sub g1 by h1;\n} smcp;\n", 0, 4},
      {"source part", "# head\r\r\n@x = [g0 nothere];\n",
       "feature liga {\n    sub g0 by h0;\n} liga;\n", "", -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    data.sourceText = OWNED_STRING(c.source);
    OtAppendOwned(data.featureInfos, std::make_unique<OT_FEATURE_INFO>("liga", c.first));
    OtAppendOwned(data.featureInfos, std::make_unique<OT_FEATURE_INFO>("smcp", c.second));
    std::string text;
    data.WriteFeatureText(text, "");
    otctest::Host host;
    host.Open(ottest::WriterGlyphNames());
    host.Compile(text);
    const int line = ReportedLine(host);
    ASSERT_GT(line, 0) << host.LastError();
    int32_t feature = 99;
    int32_t lineInFeature = 99;
    ASSERT_EQ(data.FindSourceLine(line, &feature, &lineInFeature), 1);
    EXPECT_EQ(feature, c.feature) << host.LastError();
    EXPECT_EQ(lineInFeature, c.line) << host.LastError();
  }
}

}  // namespace
