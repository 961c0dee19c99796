// The feature text the layout model writes for its subtables is fed back to
// our own feature compiler (generating a font compiles it), so every rule it
// writes must parse there without an error, and the tables compiled from it
// must read back into the same rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "support/ot_checked_layout.h"
#include "support/ot_subtable_fixtures.h"
#include "support/otc_host.h"

namespace {

// True when the text holds a line that is neither blank nor a comment.
bool HasStatement(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t first = text.find_first_not_of(" \t", start);
    if (first < end && text[first] != '#') return true;
    start = end + 1;
  }
  return false;
}

// A layout holding one lookup per fixture, lookup 0 first, as the table
// readers would leave it.
struct FixtureLayout {
  std::unique_ptr<FONT> font = ottest::SubtableFixtureFont();
  OT_DATA data;

  FixtureLayout() {
    for (const ottest::SubtableFixture& f : ottest::SubtableFixtures()) {
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = f.tableKind;
      lookup->lookupType = f.lookupType;
      std::unique_ptr<OT_LOOKUP_SUBTABLE> sub(OT_DATA::CreateSubtable(f.tableKind, f.lookupType));
      data.cursor.Init(f.bytes.data(), uint32_t(f.bytes.size()));
      sub->Read(data.cursor, 0, font.get());
      sub->RegisterClasses(&data);
      OT_LOOKUP_SUBTABLE* raw = sub.release();
      lookup->subtables.Append(&raw, 1);
      OT_LOOKUP* l = lookup.release();
      data.lookups.Append(&l, 1);
    }
    data.MergeClasses();
  }
};

TEST(LayoutFeatureText, EveryFixtureCompilesAndReadsBackAsWritten) {
  FixtureLayout layout;
  const auto fixtures = ottest::SubtableFixtures();
  ASSERT_EQ(layout.data.lookups.Count(), int32_t(fixtures.size()));

  std::string classes;
  layout.data.WriteClassDefinitions(classes);
  const std::unique_ptr<FONT> layout_font = ottest::SubtableFixtureFont();
  for (size_t i = 0; i < fixtures.size(); ++i) {
    SCOPED_TRACE(fixtures[i].name);
    std::string rules;
    for (const OT_LOOKUP_SUBTABLE* sub : layout.data.lookups.data()[i]->subtables)
      sub->WriteFeatureText(rules, &layout.data);
    ASSERT_FALSE(rules.empty());
    // A file of comments alone is not a feature file, nor is an empty block:
    // the language system statement gives every text one statement, and
    // comment-only rules stand outside the feature.
    const std::string name = "fixture" + std::to_string(i);
    const std::string head = "languagesystem DFLT dflt;\n" + classes;
    const std::string text = HasStatement(rules) ? head + "feature test {\nlookup " + name +
                                                       " {\n" + rules + "} " + name + ";\n} test;\n"
                                                 : head + rules;
    otctest::Host host;
    host.Open(ottest::SubtableFixtureGlyphNames());
    const otctest::Host::Layout compiled = host.CompileLayout(text);
    EXPECT_EQ(compiled.code, 0) << text;
    EXPECT_TRUE(host.errors.empty()) << host.LastError() << "\n" << text;
    // Compiled and read back, the rules come out as they went in: the
    // first lookup read is the fixture's (a contextual rule's called lookup
    // follows it).
    ottest::CheckedLayout back;
    EXPECT_TRUE(back.ReadCompiled(compiled.gpos, compiled.gsub, layout_font.get()));
    if (!HasStatement(rules)) {
      EXPECT_EQ(back.lookups.Count(), 0);
      continue;
    }
    ASSERT_GE(back.lookups.Count(), 1);
    const OT_LOOKUP* first = back.lookups.data()[0];
    EXPECT_EQ(first->tableKind, fixtures[i].tableKind);
    back.MergeClasses();
    std::string again;
    for (const OT_LOOKUP_SUBTABLE* sub : first->subtables)
      sub->WriteFeatureText(again, &back);
    EXPECT_EQ(again, rules);
  }
}

}  // namespace
