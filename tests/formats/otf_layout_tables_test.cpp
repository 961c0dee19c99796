// The GDEF and mort tables of the layout model, put into a copy of a real
// font by our sfnt writer and judged by outside readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "model/font.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_substitution.h"
#include "model/otglyphinfo.h"
#include "support/ot_layout_fixtures.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both tests skip when this font is absent. The glyph indexes below follow this font's glyph
// order, so pointing the path at another font means changing them as well.
constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
// fontTools lives under the system interpreter.
constexpr const char* kPython = "/usr/bin/python3";

// Glyph indexes of DejaVu Serif.
constexpr int32_t kCapA = 36, kCapB = 37, kCapC = 38, kCapD = 39, kCapE = 40, kCapF = 41;
// Each small letter lies 32 after its capital, as in ASCII: 36 + 32 = 68 for a, 40 + 32 = 72 for
// e.
constexpr int32_t kA = 68, kB = 69, kC = 70, kE = 72;

// DejaVu Serif read through our sfnt model (which keeps none of its layout
// tables), with the table of `tag` in registry slot `slot` added as the
// given bytes, and written back.
Bytes Splice(const char* tag, int slot, const Bytes& tableBytes) {
  return sfnttest::WithRawTable(kDejaVuSerif, tag, slot, tableBytes);
}

// Counts the places where word begins in text. The search resumes one character after each hit, so
// overlapping hits would count too.
int CountOf(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

class OtfLayoutTables : public fixtures::ScratchFolderTest {
 protected:
  // Covers what both tests need; ots-sanitize is checked apart because only the GDEF test runs it.
  bool HaveFontAndTtx() const {
    return std::filesystem::exists(kDejaVuSerif) && t1test::HaveTool("ttx") &&
           std::filesystem::exists(kPython);
  }

  // A failed write is recorded without stopping the test, and the path is returned all the same.
  std::string Save(const Bytes& file, const char* name) const {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(t1test::WriteFileBytes(path, std::string(file.begin(), file.end())));
    return path;
  }
};

TEST_F(OtfLayoutTables, GdefInARealFontPassesTheSanitizerAndDecompiles) {
  if (!HaveFontAndTtx()) GTEST_SKIP() << "DejaVu Serif, ttx or fontTools is missing";
  if (!t1test::HaveTool("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";

  // A font of DejaVu's first glyphs: bases, a ligature with two carets, a
  // mark, a component, and an unclassed glyph with a caret.
  auto font = ottest::FontOf({});
  // The model font must reach index 72, the highest one used below. Its glyph names need not match
  // DejaVu's, since GDEF refers to glyphs by index alone.
  for (int i = 0; i < 100; ++i) {
    auto* g = new GLYPH(1);
    g->SetName(("g" + std::to_string(i)).c_str());
    font->glyphs.Append(&g, 1);
  }
  for (int32_t g : {kCapA, kCapB, kCapC})
    ottest::SetGlyphType(*font, g, OTGLYPHINFO::kSimple);
  ottest::SetGlyphType(*font, kCapD, OTGLYPHINFO::kLigature);
  ottest::SetGlyphType(*font, kCapE, OTGLYPHINFO::kMark);
  ottest::SetGlyphType(*font, kCapF, OTGLYPHINFO::kComponent);
  font->GetGlyph(kCapD)->otData->carets[0].value = 300;
  font->GetGlyph(kCapD)->otData->carets[1].value = 600;
  // This glyph is given no type, so its data is made by hand. It must appear in the caret list yet
  // stay out of the class definition, although the class table holds its neighbours.
  font->GetGlyph(kE)->otData = std::make_unique<OTGLYPHINFO>();
  font->GetGlyph(kE)->otData->carets[0].value = 250;

  const Bytes gdef = BuildGDEF(font.get(), kGdefGlyphClasses | kGdefLigatureCarets);
  ASSERT_FALSE(gdef.empty());
  const Bytes file = Splice("GDEF", kTableGDEF, gdef);
  ASSERT_FALSE(file.empty());
  const std::string path = Save(file, "gdef.ttf");

  // The exit status is the verdict. Sending stderr to the output lets a failure print the tool's
  // own message.
  const t1test::ToolRun sanitized =
      t1test::RunTool("ots-sanitize '" + path + "' '" + (dir_ / "clean.ttf").string() + "' 2>&1");
  EXPECT_EQ(sanitized.status, 0) << sanitized.output;

  const t1test::ToolRun dump = t1test::RunTool("ttx -q -t GDEF -o - '" + path + "' 2>&1");
  ASSERT_EQ(dump.status, 0) << dump.output;
  // Six glyphs were classed, A to F; the carets are two for D and one for e. The space after each
  // element name keeps longer element names from matching.
  EXPECT_EQ(CountOf(dump.output, "<ClassDef "), 6) << dump.output;
  EXPECT_EQ(CountOf(dump.output, "<CaretValue "), 3) << dump.output;

  // The same, by glyph index.
  const t1test::ToolRun read = t1test::RunTool(
      std::string(kPython) +
      " -c \"from fontTools.ttLib import TTFont\n"
      "f = TTFont('" +
      path +
      "'); g = f['GDEF'].table\n"
      "print(sorted((f.getGlyphID(n), c) for n, c in g.GlyphClassDef.classDefs.items()))\n"
      "l = g.LigCaretList\n"
      "print([(f.getGlyphID(n), [v.Coordinate for v in lg.CaretValue])"
      " for n, lg in zip(l.Coverage.glyphs, l.LigGlyph)])\n"
      "print(g.AttachList, g.MarkAttachClassDef)\" 2>&1");
  ASSERT_EQ(read.status, 0) << read.output;
  // Classes 1 to 4 are base, ligature, mark and component. Index 72 is missing from the first row
  // because it has no class, and the last row shows that no attachment list or mark attachment
  // classes were written.
  EXPECT_EQ(read.output,
            "[(36, 1), (37, 1), (38, 1), (39, 2), (40, 3), (41, 4)]\n"
            "[(39, [300, 600]), (72, [250])]\n"
            "None None\n");
}

TEST_F(OtfLayoutTables, MortInARealFontDecompilesWithItsSubstitutions) {
  if (!HaveFontAndTtx()) GTEST_SKIP() << "DejaVu Serif, ttx or fontTools is missing";

  // A B C -> a b c, given out of order.
  auto subtable = std::make_unique<OT_LSS_SINGLE>();
  // Input and substitutes are parallel lists: the entry at one position is replaced by the entry
  // at the same position in the other. Both must therefore be appended in the same turn, here as
  // 38 to 70, 36 to 68, 37 to 69.
  for (const auto& [from, to] :
       std::vector<std::pair<int32_t, int32_t>>{{kCapC, kC}, {kCapA, kA}, {kCapB, kB}}) {
    OT_GLYPHREF ref;
    ref.glyphIndex = uint16_t(from);
    subtable->input.Append(ref);
    ref.glyphIndex = uint16_t(to);
    subtable->substitutes.Append(ref);
  }
  OT_DATA data;
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_LOOKUP::kGsub;
  // In GSUB, type 1 is single substitution, which has to agree with the subtable class built
  // above.
  lookup->lookupType = 1;
  OtAppendOwned<OT_LOOKUP_SUBTABLE>(lookup->subtables, std::move(subtable));
  OtAppendOwned(data.lookups, std::move(lookup));
  auto feature = std::make_unique<OT_FEATURE>();
  CopyTag(feature->tag, "MORT");
  // The feature refers to its lookup by position in data.lookups, where the only one is at 0.
  const int32_t zero = 0;
  feature->lookups.Append(&zero, 1);
  OtAppendOwned(data.features, std::move(feature));

  const Bytes mort = data.BuildMort();
  ASSERT_EQ(mort.size(), 92u);
  const Bytes file = Splice("mort", kTableMort, mort);
  ASSERT_FALSE(file.empty());
  const std::string path = Save(file, "mort.ttf");

  const t1test::ToolRun dump = t1test::RunTool("ttx -q -t mort -o - '" + path + "' 2>&1");
  ASSERT_EQ(dump.status, 0) << dump.output;
  // Exactly three entries rules out stray mappings; the loop below then checks each pair by name,
  // whatever order they are printed in.
  EXPECT_EQ(CountOf(dump.output, "<Lookup glyph="), 3) << dump.output;
  for (const char* rule :
       {"glyph=\"A\" value=\"a\"", "glyph=\"B\" value=\"b\"", "glyph=\"C\" value=\"c\""})
    EXPECT_NE(dump.output.find(rule), std::string::npos) << rule << "\n" << dump.output;
}

}  // namespace
