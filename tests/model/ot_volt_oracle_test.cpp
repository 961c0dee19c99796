// The VOLT project text, read by an independent reader of the format
// (fontTools' voltLib under the system's Python).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ot_context.h"
#include "model/ot_data.h"
#include "model/ot_substitution.h"
#include "support/ot_subtable_fixtures.h"
#include "support/ot_writer_fixtures.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

// The interpreter is given by absolute path, so the result does not depend on PATH.
constexpr const char* kPython = "/usr/bin/python3";

// Tries the import in a child process. The shell reaches "echo yes" only when the import succeeds,
// and error output is dropped, so a machine without Python or the module just yields false.
bool HaveVoltLib() {
  const t1test::ToolRun run = t1test::RunTool(
      std::string(kPython) + " -c \"import fontTools.voltLib.parser\" 2>/dev/null && echo yes");
  return run.status == 0 && run.output.find("yes") != std::string::npos;
}

class OtVoltOracle : public fixtures::ScratchFolderTest {
 protected:
  // What voltLib says of the text: "" when it reads it, else its complaint.
  std::string VoltLibProblems(const std::string& text) {
    const std::string path = (dir_ / "project.vtp").string();
    if (!t1test::WriteFileBytes(path, text)) return "cannot write " + path;
    // The script turns a parser exception into one "refused:" line and exit status 1. On success
    // it prints "read" and the number of statements, which the caller uses as proof that parsing
    // reached the end.
    const std::string script =
        "import sys\n"
        "from fontTools.voltLib.parser import Parser\n"
        "try:\n"
        "    doc = Parser(sys.argv[1]).parse()\n"
        "except Exception as e:\n"
        "    print('refused:', type(e).__name__, e)\n"
        "    sys.exit(1)\n"
        "print('read', len(doc.statements))\n";
    const std::string scriptPath = (dir_ / "read.py").string();
    if (!t1test::WriteFileBytes(scriptPath, script)) return "cannot write " + scriptPath;
    // Error output is merged into the captured text, so a failure outside the try block, such as a
    // failed import, also appears in the returned message.
    const t1test::ToolRun run =
        t1test::RunTool(std::string(kPython) + " " + scriptPath + " " + path + " 2>&1");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A zero status alone is not enough: output that begins with anything else is returned
    // as a problem.
    if (run.status != 0 || run.output.rfind("read ", 0) != 0) return run.output;
    return "";
  }
};

// A lookup of one subtable read from a fixture, named with the letter of its
// kind as the readers name lookups.
int32_t AddFixtureLookup(ottest::WriterLayout& layout, FONT* font, const char* fixture,
                         char letter) {
  for (const ottest::SubtableFixture& f : ottest::SubtableFixtures()) {
    if (std::string(f.name) != fixture) continue;
    const int32_t L = layout.AddLookup("", 0, f.tableKind, f.lookupType, false);
    OT_LOOKUP* lookup = layout.data.lookups.data()[L];
    char tag[16];
    // Names count from one while L counts from zero: L = 0 with 's' gives "s001". At L = 999 the
    // buffer holds "s1000", but the four-byte tag keeps only "s100".
    std::snprintf(tag, sizeof tag, "%c%.3d", letter, int(L + 1));
    CopyTag(lookup->tag, tag);
    std::unique_ptr<OT_LOOKUP_SUBTABLE> sub(OT_DATA::CreateSubtable(f.tableKind, f.lookupType));
    layout.data.cursor.Init(f.bytes.data(), uint32_t(f.bytes.size()));
    sub->Read(layout.data.cursor, 0, font);
    OtAppendOwned(lookup->subtables, std::move(sub));
    return L;
  }
  // Records a failure without ending the test, so the caller carries on with -1 as its index.
  ADD_FAILURE() << "no fixture " << fixture;
  return -1;
}

std::unique_ptr<OT_COVERAGE> SetOf(FONT* font, std::initializer_list<const char*> names) {
  auto set = std::make_unique<OT_COVERAGE>();
  ottest::RunOf(*set, *font, names);
  return set;
}

// Builds one layout that covers several kinds of lookup, a context with a glyph group, and more
// than 999 lookups, then hands its text to the outside parser.
TEST_F(OtVoltOracle, VoltLibReadsSingleAlternateLigatureChainingAndAThousandLookups) {
  if (!HaveVoltLib()) GTEST_SKIP() << "no voltLib under " << kPython;
  std::unique_ptr<FONT> font = ottest::SubtableFixtureFont();
  ottest::WriterLayout layout;
  // The lookups take positions 0, 1 and 2 in this order, which gives the tags s001, a002 and l003.
  // The chaining rule below refers to the first by position.
  const int32_t single = AddFixtureLookup(layout, font.get(), "single substitution by list", 's');
  const int32_t alternate = AddFixtureLookup(layout, font.get(), "alternate substitution", 'a');
  const int32_t ligature = AddFixtureLookup(layout, font.get(), "ligature substitution", 'l');

  // One rule: after any of a b c, o becomes what the single lookup makes of it.
  auto rule = std::make_unique<OT_CONTEXT>();
  // Three glyphs in one set make the writer define a group, the "Group 000" looked for below. The
  // input and lookahead sets hold one glyph each.
  OtAppendOwned(rule->backtrack, SetOf(font.get(), {"a", "b", "c"}));
  OtAppendOwned(rule->input, SetOf(font.get(), {"a"}));
  OtAppendOwned(rule->lookahead, SetOf(font.get(), {"V"}));
  // Applies the single lookup at input position 0. The second value is a position in the lookup
  // list, not a tag, so it stays valid only while that lookup keeps its place.
  const OT_LOOKUPRECORD record{0, uint16_t(single)};
  rule->records.Append(&record, 1);
  auto chain = std::make_unique<OT_LSS_CHAINED_CONTEXT>();
  OtAppendOwned(chain->rules, std::move(rule));
  const int32_t chaining = layout.AddLookup("", 0, OT_LOOKUP::kGsub, 6, false);
  CopyTag(layout.data.lookups.data()[chaining]->tag, "x004");
  OtAppendOwned(layout.data.lookups.data()[chaining]->subtables,
                std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(chain)));

  std::vector<int32_t> singles;
  // Four lookups exist by now, so this fills positions 4 to 1009. That goes past the point where a
  // four-character tag can no longer hold the number.
  while (layout.data.lookups.Count() < 1010)
    singles.push_back(AddFixtureLookup(layout, font.get(), "single substitution by delta", 's'));
  EXPECT_EQ(std::string(TagToString(layout.data.lookups.data()[999]->tag)), "s100");

  layout.Feature("salt", {single, alternate}, {{"latn", "DFLT"}, {"latn", "DEU"}});
  layout.Feature("liga", {ligature}, {{"latn", "DFLT"}});
  layout.Feature("calt", {chaining}, {{"latn", "DFLT"}});
  layout.Feature("ss01", singles, {{"cyrl", "DFLT"}});

  std::string text;
  layout.data.WriteVoltText(text, font.get());
  // These two checks make sure the group and the full-length name are really in the text; without
  // them the parser could accept a text that lacks both.
  ASSERT_NE(text.find("DEF_GROUP \"Group 000\""), std::string::npos);
  ASSERT_NE(text.find("DEF_LOOKUP \"s1000\""), std::string::npos);
  EXPECT_EQ(VoltLibProblems(text), "");
}

}  // namespace
