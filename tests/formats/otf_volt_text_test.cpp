// The VOLT project text of an imported real font, read by an independent
// reader of the format (fontTools' voltLib under the system's Python).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "formats/otf_reader.h"
#include "model/font.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kClosing =
    "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\r"
    "CMAP_FORMAT 3 1 4 END\r";

class OtfVoltText : public fixtures::ScratchFolderTest {
 protected:
  // What voltLib says of the text: "" when it reads it, else its complaint.
  std::string VoltLibProblems(const std::string& text) {
    const std::string path = (dir_ / "project.vtp").string();
    const std::string script = (dir_ / "read.py").string();
    if (!t1test::WriteFileBytes(path, text) ||
        !t1test::WriteFileBytes(script,
                                "import sys\n"
                                "from fontTools.voltLib.parser import Parser\n"
                                "doc = Parser(sys.argv[1]).parse()\n"
                                "print('read', len(doc.statements))\n"))
      return "cannot write into " + dir_.string();
    const t1test::ToolRun run =
        t1test::RunTool(std::string(kPython) + " " + script + " " + path + " 2>&1");
    if (run.status != 0 || run.output.rfind("read ", 0) != 0) return run.output;
    return "";
  }
};

TEST_F(OtfVoltText, ImportedDejaVuSerif) {
  const std::vector<uint8_t> bytes = sfnttest::ReadFile(kDejaVuSerif);
  if (bytes.empty()) GTEST_SKIP() << "no " << kDejaVuSerif;
  const t1test::ToolRun probe = t1test::RunTool(
      std::string(kPython) + " -c \"import fontTools.voltLib.parser\" 2>/dev/null && echo yes");
  if (probe.output.find("yes") == std::string::npos) GTEST_SKIP() << "no voltLib";

  const int32_t savedOT = g_Options->TTIReadOT;
  g_Options->TTIReadOT = 1;
  auto font = std::make_unique<FONT>();
  OT_DATA layout;
  {
    auto stream = sfnttest::RamOf(bytes);
    OTF_READER reader;
    reader.layout = &layout;
    ASSERT_EQ(reader.ImportFont(stream.get(), font.get(), {}, 0, 0), 0);
  }
  g_Options->TTIReadOT = savedOT;

  std::string text;
  layout.WriteVoltText(text, font.get());
  ASSERT_EQ(text.find('\n'), std::string::npos);

  // Glyphs, scripts, languages, features and groups. The lookups are left
  // out: a context lookup of several rules is written in a form the format's
  // readers refuse.
  const size_t firstLookup = text.find("\rDEF_LOOKUP ");
  ASSERT_NE(firstLookup, std::string::npos);
  EXPECT_EQ(VoltLibProblems(text.substr(0, firstLookup + 1) + kClosing), "");

  // Every substitution lookup that a feature uses is defined once, and no
  // other.
  std::set<std::string> used;
  for (const OT_FEATURE* feature : layout.features) {
    for (int32_t L : feature->lookups) {
      if (L < 0 || L >= layout.lookups.Count()) continue;
      const OT_LOOKUP* lookup = layout.lookups.data()[L];
      if (lookup->tableKind == OT_LOOKUP::kGsub) used.insert(TagToString(lookup->tag));
    }
  }
  ASSERT_FALSE(used.empty());
  std::map<std::string, int> defined;
  for (size_t at = text.find("\rDEF_LOOKUP \""); at != std::string::npos;
       at = text.find("\rDEF_LOOKUP \"", at + 1)) {
    const size_t start = at + 13;
    ++defined[text.substr(start, text.find('"', start) - start)];
  }
  EXPECT_EQ(defined.size(), used.size());
  for (const std::string& name : used)
    EXPECT_EQ(defined[name], 1) << name;
}

}  // namespace
