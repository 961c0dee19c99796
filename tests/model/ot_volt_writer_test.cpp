#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_context.h"
#include "model/ot_data.h"
#include "model/ot_tags.h"
#include "support/ot_layout_fixtures.h"
#include "support/ot_writer_fixtures.h"

namespace {

using ottest::WriterLayout;

const char* const kClosing =
    "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\r"
    "CMAP_FORMAT 3 1 4 END\r";

const char* const kSubAB = "SUB GLYPH \"a\"\rWITH GLYPH \"b\"\rEND_SUB\r";

std::unique_ptr<OT_COVERAGE> SetOf(std::initializer_list<const char*> names) {
  auto set = std::make_unique<OT_COVERAGE>();
  for (const char* name : names) {
    OT_GLYPHREF ref;
    ref.SetName(name);
    set->Append(ref);
  }
  return set;
}

// A chaining lookup of one rule: backtrack, one input set, lookahead, and a
// record sending the input to lookup `nested`.
int32_t AddChainLookup(WriterLayout& layout, std::unique_ptr<OT_COVERAGE> backtrack,
                       std::unique_ptr<OT_COVERAGE> input, std::unique_ptr<OT_COVERAGE> lookahead,
                       uint16_t nested, int16_t flag = 0) {
  auto rule = std::make_unique<OT_CONTEXT>();
  OtAppendOwned(rule->backtrack, std::move(backtrack));
  OtAppendOwned(rule->input, std::move(input));
  OtAppendOwned(rule->lookahead, std::move(lookahead));
  const OT_LOOKUPRECORD record{0, nested};
  rule->records.Append(&record, 1);
  auto subtable = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
  OtAppendOwned(subtable->rules, std::move(rule));
  const int32_t L = layout.AddLookup("", flag, OT_LOOKUP::kGsub, 6, false);
  OtAppendOwned(layout.data.lookups.data()[L]->subtables,
                std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(subtable)));
  return L;
}

// The whole text of a small layout, line by line: glyphs with and without
// Unicode values, scripts with and without a default language system or any
// language system, a feature of positioning lookups only, unused and
// positioning lookups left out, a context rule with a group and one without,
// the direction of the flags and an extension lookup.
TEST(OtVoltWriter, TheWholeTextOfASmallLayout) {
  auto font = ottest::FontOf({"a", "b", "gone", "c", "x", "y"});
  font->GetGlyph(0)->AddUnicode(0x61);
  font->GetGlyph(1)->AddUnicode(0x62);
  font->GetGlyph(1)->AddUnicode(0x391);
  delete font->glyphs.data()[2];
  font->glyphs.data()[2] = nullptr;

  WriterLayout layout;
  layout.Script("latn");
  layout.Script("cyrl");
  layout.Script("grek");
  layout.AddLookup("", 1);  // 0: single, right to left
  static_cast<ottest::TextSubtable*>(layout.data.lookups.data()[0]->subtables.data()[0])->volt =
      kSubAB;
  layout.AddLookup("");                          // 1: used by no feature
  layout.AddLookup("", 0, OT_LOOKUP::kGpos, 2);  // 2: positioning
  AddChainLookup(layout, SetOf({"a", "b", "c"}), SetOf({"x"}), SetOf({"y"}), 0, 8);  // 3
  layout.AddLookup("", 0, OT_LOOKUP::kGsub, 7, false);                               // 4: extension
  layout.Feature("liga", {0, 2, 3}, {{"latn", "DFLT"}});
  layout.Feature("kern", {2}, {{"latn", "DEU"}});
  layout.Feature("ccmp", {4}, {{"grek", "ELL"}});
  layout.data.lookups.data()[1]->used = 0;

  std::string out;
  layout.data.WriteVoltText(out, font.get());
  const std::string expected =
      "\r"
      "DEF_GLYPH \"a\" ID 0 UNICODE 97 END_GLYPH\r"
      "DEF_GLYPH \"b\" ID 1 UNICODE 98 END_GLYPH\r"
      "DEF_GLYPH \"c\" ID 3 END_GLYPH\r"
      "DEF_GLYPH \"x\" ID 4 END_GLYPH\r"
      "DEF_GLYPH \"y\" ID 5 END_GLYPH\r"
      "DEF_SCRIPT NAME \"latn\" TAG \"latn\"\r\r"
      "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\r"
      "DEF_FEATURE NAME \"liga\" TAG \"liga\"\r"
      " LOOKUP \"s001\"\r"
      " LOOKUP \"s004\"\r"
      "END_FEATURE\r"
      "END_LANGSYS\r"
      "DEF_LANGSYS NAME \"DEU\" TAG \"DEU\"\r"
      "DEF_FEATURE NAME \"kern\" TAG \"kern\"\r"
      "END_FEATURE\r"
      "END_LANGSYS\r"
      "END_SCRIPT\r"
      "DEF_SCRIPT NAME \"cyrl\" TAG \"cyrl\"\r\r"
      "END_SCRIPT\r"
      "DEF_SCRIPT NAME \"grek\" TAG \"grek\"\r\r"
      "DEF_LANGSYS NAME \"ELL\" TAG \"ELL\"\r"
      "DEF_FEATURE NAME \"ccmp\" TAG \"ccmp\"\r"
      " LOOKUP \"s005\"\r"
      "END_FEATURE\r"
      "END_LANGSYS\r"
      "END_SCRIPT\r"
      "DEF_GROUP \"Group 000\"\r"
      " ENUM GLYPH \"a\" GLYPH \"b\" GLYPH \"c\" END_ENUM\r"
      "END_GROUP\r"
      "DEF_LOOKUP \"s001\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION RTL\r"
      "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\r" +
      std::string(kSubAB) +
      "END_SUBSTITUTION\r"
      "DEF_LOOKUP \"s004\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r"
      "IN_CONTEXT\r LEFT GROUP \"Group 000\"\r RIGHT GLYPH \"y\"\rEND_CONTEXT\r"
      "AS_SUBSTITUTION\r" +
      kSubAB +
      "END_SUBSTITUTION\r"
      "DEF_LOOKUP \"s005\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r" +
      kClosing;
  EXPECT_EQ(out, expected);

  // The rule's sets keep their numbers: the group, and -1 for one glyph.
  const auto* chain = static_cast<const OT_LSS_CHAINED_CONTEXT*>(
      layout.data.lookups.data()[3]->subtables.data()[0]);
  const OT_CONTEXT& rule = *chain->rules.data()[0];
  EXPECT_EQ(rule.backtrack.data()[0]->groupNumber, 0);
  EXPECT_EQ(rule.input.data()[0]->groupNumber, -1);
  EXPECT_EQ(rule.lookahead.data()[0]->groupNumber, -1);
}

TEST(OtVoltWriter, NoLayoutStillWritesGlyphsAndClosingLines) {
  auto font = ottest::FontOf({"A"});
  OT_DATA data;
  std::string out;
  data.WriteVoltText(out, font.get());
  EXPECT_EQ(out, std::string("\rDEF_GLYPH \"A\" ID 0 END_GLYPH\r") + kClosing);
  // Without a font there are no glyph lines.
  out.clear();
  data.WriteVoltText(out, nullptr);
  EXPECT_EQ(out, std::string("\r") + kClosing);
}

TEST(OtVoltWriter, NamesFromTheTagList) {
  ottest::TagListScope tags({{TAGINFO::kScript, "latn", "Latin"},
                             {TAGINFO::kLanguage, "DEU", "German"},
                             {TAGINFO::kFeature, "liga", "Standard Ligatures"}});
  WriterLayout layout;
  layout.AddLookups(1);
  layout.Feature("liga", {0}, {{"latn", "DEU"}});
  std::string out;
  layout.data.WriteVoltText(out, nullptr);
  EXPECT_NE(out.find("DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\r\r"
                     "DEF_LANGSYS NAME \"German\" TAG \"DEU\"\r"
                     "DEF_FEATURE NAME \"Standard Ligatures\" TAG \"liga\"\r"),
            std::string::npos)
      << out;
}

// The readers cut lookup names to four characters, so the 1000th lookup is
// named s100 like the 100th: the project names it s1000.
TEST(OtVoltWriter, LookupsFromTheThousandthOnAreNamedWhole) {
  WriterLayout layout;
  std::vector<int32_t> all;
  for (int i = 0; i < 1001; ++i)
    all.push_back(layout.AddLookup(""));
  // A name of its own at such a position stays as it is.
  const int32_t mort = layout.AddLookup("");
  CopyTag(layout.data.lookups.data()[mort]->tag, "MORT");
  all.push_back(mort);
  layout.Feature("salt", all, {{"latn", "DFLT"}});
  EXPECT_EQ(std::string(TagToString(layout.data.lookups.data()[999]->tag)), "s100");

  std::string out;
  layout.data.WriteVoltText(out, nullptr);
  auto count = [&out](const std::string& text) {
    int n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("DEF_LOOKUP \"s100\" "), 1);
  EXPECT_EQ(count("DEF_LOOKUP \"s1000\" "), 1);
  EXPECT_EQ(count("DEF_LOOKUP \"s1001\" "), 1);
  EXPECT_EQ(count("DEF_LOOKUP \"MORT\" "), 1);
  EXPECT_EQ(count(" LOOKUP \"s1000\"\r"), 1);
  EXPECT_EQ(count("DEF_LOOKUP "), 1002);
}

// A subtable that writes one shared text, so that many of them hold little.
class SharedVoltSubtable : public OT_LOOKUP_SUBTABLE {
 public:
  explicit SharedVoltSubtable(const std::string& text) : text_(text) {}
  void Read(BECURSOR&, uint32_t, FONT*) override {}
  void WriteFeatureText(std::string&, OT_DATA*) const override {}
  void WriteVoltText(std::string& out, OT_DATA*, FONT*) const override { out += text_; }

 private:
  const std::string& text_;
};

TEST(OtVoltWriter, TheTextStopsAtItsBoundAndStillCloses) {
  std::string big;
  while (big.size() < (size_t(1) << 20))
    big += kSubAB;
  WriterLayout layout;
  std::vector<int32_t> all;
  for (int i = 0; i < 200; ++i) {
    const int32_t L = layout.AddLookup("", 0, OT_LOOKUP::kGsub, 1, false);
    OtAppendOwned(layout.data.lookups.data()[L]->subtables,
                  std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::make_unique<SharedVoltSubtable>(big)));
    all.push_back(L);
  }
  layout.Feature("salt", all, {{"latn", "DFLT"}});
  std::string out;
  layout.data.WriteVoltText(out, nullptr);
  EXPECT_LT(out.size(), size_t(131) << 20);
  EXPECT_GT(out.size(), size_t(127) << 20);
  const std::string closing = kClosing;
  ASSERT_GT(out.size(), closing.size());
  EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
}

}  // namespace
