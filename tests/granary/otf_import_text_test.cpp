// The feature text generated for an imported font is what the TrueType
// export and the OpenType panel hand to our own compiler, so for real fonts
// it must compile there without an error, with no empty block and nothing in
// aalt that the grammar refuses there, into tables that read back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/otf_reader.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_positioning.h"
#include "model/program_options.h"
#include "support/ot_checked_layout.h"
#include "support/ot_layout_fixtures.h"
#include "support/ot_writer_fixtures.h"
#include "support/otc_host.h"
#include "support/sfnt_bytes.h"

namespace {

struct IMPORTED {
  std::unique_ptr<FONT> font = std::make_unique<FONT>();
  std::unique_ptr<OT_DATA> layout = std::make_unique<OT_DATA>();
  bool ok = false;
};

bool Import(const char* path, IMPORTED& r) {
  const std::vector<uint8_t> bytes = sfnttest::ReadFile(path);
  if (bytes.empty()) return false;
  const int32_t savedOT = g_Options->TTIReadOT;
  g_Options->TTIReadOT = 1;
  auto stream = sfnttest::RamOf(bytes);
  OTF_READER reader;
  reader.layout = r.layout.get();
  const int32_t result = reader.ImportFont(stream.get(), r.font.get(), {}, 0, 0);
  g_Options->TTIReadOT = savedOT;
  EXPECT_EQ(result, 0) << path;
  return result == 0;
}

// The distinct feature tags of layout data, sorted.
std::set<std::string> FeatureTags(const OT_DATA& data) {
  std::set<std::string> tags;
  for (const OT_FEATURE* f : data.features)
    tags.insert(std::string(f->tag, 4));
  return tags;
}

// The words of a line, comment removed.
std::vector<std::string> WordsOf(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// Every block ("feature x {", "lookup x {") that closes without a statement,
// and every script, language or lookupflag statement inside aalt, one line
// each.
std::string FaultsOf(const std::string& text) {
  struct OPEN {
    std::string kind, name;
    bool hasStatement = false;
  };
  std::vector<OPEN> open;
  std::string faults;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> w = WordsOf(line);
    if (w.empty()) continue;
    if (w.size() >= 3 && (w[0] == "feature" || w[0] == "lookup") && w.back() == "{") {
      if (!open.empty()) open.back().hasStatement = true;
      open.push_back({w[0], w[1]});
      continue;
    }
    if (w[0][0] == '}' && !open.empty()) {
      if (!open.back().hasStatement)
        faults += "line " + std::to_string(number) + " closes an empty " + open.back().kind + " " +
                  open.back().name + "\n";
      open.pop_back();
      continue;
    }
    if (!open.empty()) open.back().hasStatement = true;
    const bool inAalt = std::any_of(open.begin(), open.end(), [](const OPEN& o) {
      return o.kind == "feature" && o.name == "aalt";
    });
    if (inAalt && (w[0] == "script" || w[0] == "language" || w[0] == "lookupflag"))
      faults += "line " + std::to_string(number) + " in aalt: " + line + "\n";
  }
  return faults;
}

// The checker itself finds what it looks for.
TEST(OtfImportText, CheckerFindsEmptyBlocksAndRefusedAaltStatements) {
  EXPECT_EQ(FaultsOf("feature liga {\n  sub f i by fi;\n} liga;\n"), "");
  EXPECT_EQ(FaultsOf("feature kern {\n  ;\n} kern;\n"), "");
  EXPECT_NE(FaultsOf("feature kern {\n  # only a comment\n} kern;\n"), "");
  EXPECT_NE(FaultsOf("feature liga {\nlookup l1 {\n} l1;\n} liga;\n"), "");
  EXPECT_NE(FaultsOf("feature aalt {\n  script latn;\n  feature salt;\n} aalt;\n"), "");
  EXPECT_NE(FaultsOf("feature aalt {\n  lookupflag 0;\n  feature salt;\n} aalt;\n"), "");
}

// Each font is imported once for the whole program and shared by the cases
// that read it: the large ones take seconds under the sanitizers.
class OtfImportFonts : public ::testing::Test {
 protected:
  static const IMPORTED* Font(const char* path) {
    std::unique_ptr<IMPORTED>& slot = fonts_[path];
    if (!slot) {
      slot = std::make_unique<IMPORTED>();
      slot->ok = Import(path, *slot);
    }
    return slot->ok ? slot.get() : nullptr;
  }
  static void TearDownTestSuite() { fonts_.clear(); }

 private:
  static inline std::map<std::string, std::unique_ptr<IMPORTED>> fonts_;
};

constexpr const char* kFreeSerif = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";

// Among them fonts of more glyphs than the model holds, whose tables name
// glyphs the imported font lacks, and NimbusSans, whose one kern lookup
// serves four language systems and must be written once.
TEST_F(OtfImportFonts, GeneratedFeatureTextOfRealFontsCompilesAndReadsBack) {
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                           "/usr/share/fonts/opentype/freefont/FreeSerifBold.otf",
                           "/usr/share/fonts/opentype/freefont/FreeSans.otf", kFreeSerif}) {
    SCOPED_TRACE(path);
    const IMPORTED* r = Font(path);
    if (!r) continue;
    std::string text;
    r->layout->WriteFeatureText(text, "");
    ASSERT_NE(text.find("feature liga {"), std::string::npos);
    EXPECT_EQ(FaultsOf(text), "");

    std::vector<std::string> glyphs;
    for (int32_t g = 0; g < r->font->GlyphCount(); ++g)
      glyphs.push_back(r->font->GetGlyph(g)->Name() ? r->font->GetGlyph(g)->Name() : "");
    otctest::Host host;
    host.Open(glyphs);
    const otctest::Host::Layout compiled = host.CompileLayout(text);
    EXPECT_EQ(compiled.code, 0);
    EXPECT_TRUE(host.errors.empty()) << host.LastError();

    // The tables compiled from it read back whole, with the font's
    // features; those whose rules the text can only hold as comments (mark
    // attachment, multiple substitution) stay out.
    ottest::CheckedLayout back;
    EXPECT_TRUE(back.ReadCompiled(compiled.gpos, compiled.gsub, r->font.get()));
    const std::set<std::string> had = FeatureTags(*r->layout), got = FeatureTags(back);
    EXPECT_TRUE(std::includes(had.begin(), had.end(), got.begin(), got.end()));
    EXPECT_TRUE(got.count("liga"));
    EXPECT_EQ(got.count("kern"), had.count("kern"));
  }
}

// FreeSerif names some 10 500 glyphs, more than the model holds: its
// coverages still list them all, so every subtable lines up with its arrays
// and each of its lookups is read.
TEST_F(OtfImportFonts, EveryLookupOfAFontOfMoreGlyphsThanTheModelHoldsIsRead) {
  const IMPORTED* r = Font(kFreeSerif);
  if (!r) return;
  ASSERT_LT(r->font->GlyphCount(), 10537);
  int32_t gsub = 0, gpos = 0, withSubtables = 0, readable = 0;
  for (const OT_LOOKUP* lookup : r->layout->lookups) {
    (lookup->tableKind == OT_LOOKUP::kGsub ? gsub : gpos) += 1;
    // The model reads GSUB types 1 to 6 and GPOS types 1 to 4.
    const bool read = lookup->lookupType >= 1 &&
                      lookup->lookupType <= (lookup->tableKind == OT_LOOKUP::kGsub ? 6 : 4);
    readable += read;
    withSubtables += read && lookup->subtables.Count() > 0;
  }
  EXPECT_EQ(gsub, 169);
  EXPECT_EQ(gpos, 45);
  EXPECT_EQ(readable, 169 + 36);
  EXPECT_EQ(withSubtables, readable);
}

// A pair rule whose value moves the second glyph has no form in the
// compiler's grammar: written as one number it moved the first glyph. It is
// left as a comment in the long form, while a rule whose second value record
// is empty compiles to what it does.
TEST(OtfImportText, PairRulesAreWrittenAsTheyApply) {
  enum : uint32_t { A, V, W };
  auto font = ottest::FontOf({"A", "V", "W"});
  // A pair subtable of format 1 covering A with one pair set.
  auto pairs = [](uint16_t format1, uint16_t format2, std::vector<std::vector<int>> records) {
    ottest::Bytes t;
    t.Words({1, 0, format1, format2, 1, 12});  // the pair set right after
    t.U16(uint32_t(records.size()));
    for (const std::vector<int>& record : records)
      for (int w : record)
        t.U16(uint32_t(uint16_t(int16_t(w))));
    t.Patch(2, t.Here());
    ottest::Coverage1(t, {A});
    return t;
  };
  ottest::WriterLayout layout;
  const int32_t L = layout.AddLookup("", 0, OT_LOOKUP::kGpos, 2, false);
  for (const ottest::Bytes& t : {pairs(0, 4, {{V, 30}}), pairs(4, 4, {{W, -40, 0}})}) {
    auto subtable = std::make_unique<OT_LSP_PAIR>();
    ASSERT_EQ(0, ottest::ReadSubtable(*subtable, t, font.get()));
    OtAppendOwned<OT_LOOKUP_SUBTABLE>(layout.data.lookups.data()[L]->subtables,
                                      std::move(subtable));
  }
  layout.Feature("kern", {L}, {{"latn", "DFLT"}});
  layout.data.BuildFeatureInfos(false);
  std::string text;
  layout.data.WriteFeatureText(text, "");
  EXPECT_NE(text.find("#    pos A <0 0 0 0> V <0 0 30 0>;\n"), std::string::npos) << text;

  otctest::Host host;
  host.Open({"A", "V", "W"});
  const otctest::Host::Layout compiled = host.CompileLayout(text);
  ASSERT_EQ(compiled.code, 0) << host.LastError();
  ottest::CheckedLayout back;
  ASSERT_TRUE(back.ReadCompiled(compiled.gpos, compiled.gsub, font.get()));
  // The advances of a run of two glyphs after every lookup read back.
  auto advances = [&](uint32_t first, uint32_t second) {
    OT_COVERAGE run;
    OT_GLYPHREF ref;
    ref.SetFromFont(font.get(), int32_t(first));
    run.Append(ref);
    ref.SetFromFont(font.get(), int32_t(second));
    run.Append(ref);
    OT_POSITION positions[2];
    positions[0].glyph = int32_t(first);
    positions[1].glyph = int32_t(second);
    for (const OT_LOOKUP* lookup : back.lookups)
      lookup->ApplyPositioning(run, positions, 2, &back, 0);
    return std::vector<int32_t>{positions[0].xAdvance, positions[1].xAdvance};
  };
  EXPECT_EQ(advances(A, V), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(advances(A, W), (std::vector<int32_t>{-40, 0}));
}

}  // namespace
