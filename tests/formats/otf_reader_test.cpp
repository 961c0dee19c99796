#include "formats/otf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_reader.h"
#include "model/components.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/ot_positioning.h"
#include "model/ot_substitution.h"
#include "model/program_options.h"
#include "support/font_fixtures.h"
#include "support/ot_layout_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr const char* kFreeSerifBold = "/usr/share/fonts/opentype/freefont/FreeSerifBold.otf";

// Sets the two layout options for one test and puts them back afterwards.
class LayoutOptions {
 public:
  LayoutOptions(int32_t readOT, int32_t readKern)
      : savedOT_(g_Options->TTIReadOT), savedKern_(g_Options->TTIReadKernFeature) {
    g_Options->TTIReadOT = readOT;
    g_Options->TTIReadKernFeature = readKern;
  }
  ~LayoutOptions() {
    g_Options->TTIReadOT = savedOT_;
    g_Options->TTIReadKernFeature = savedKern_;
  }
  LayoutOptions(const LayoutOptions&) = delete;
  LayoutOptions& operator=(const LayoutOptions&) = delete;

 private:
  int32_t savedOT_;
  int32_t savedKern_;
};

struct IMPORTED {
  int32_t result = -1;
  int32_t truncated = 0;
  std::vector<std::string> warnings;
  std::unique_ptr<FONT> font = std::make_unique<FONT>();
  std::unique_ptr<OT_DATA> layout = std::make_unique<OT_DATA>();
};

IMPORTED ImportBytes(const std::vector<uint8_t>& bytes, int32_t flags, bool withLayout = true) {
  IMPORTED r;
  auto stream = sfnttest::RamOf(bytes);
  OTF_READER reader;
  reader.layout = withLayout ? r.layout.get() : nullptr;
  r.result = reader.ImportFont(stream.get(), r.font.get(), {}, 0, flags);
  r.truncated = reader.truncated;
  r.warnings = reader.warnings;
  return r;
}

bool HaveFile(const char* path) {
  return !sfnttest::ReadFile(path).empty();
}

TEST(OtfReaderTest, RealFontsGiveTheirGlyphCountOnBothRoads) {
  LayoutOptions options(1, 0);
  const struct {
    const char* path;
    int32_t glyphs;
    uint16_t sourceUnits;
  } cases[] = {
      {kDejaVuSerif, 3528, 2048},
      {kNimbusSans, 855, 1000},
      {kFreeSerifBold, 4777, 1000},
  };
  for (const auto& c : cases) {
    if (!HaveFile(c.path)) continue;
    const IMPORTED r = ImportBytes(sfnttest::ReadFile(c.path), 0);
    EXPECT_EQ(r.result, 0) << c.path;
    EXPECT_EQ(r.truncated, 0) << c.path;
    EXPECT_EQ(r.font->GlyphCount(), c.glyphs) << c.path;
    EXPECT_EQ(r.font->ttinfo.head_units_per_em, c.sourceUnits) << c.path;
  }
}

// DejaVu Sans holds more glyphs than a font may keep: the font is cut, the
// caller is told, and the layout of the cut font still reads.
TEST(OtfReaderTest, LargeFontIsTruncatedAndItsLayoutStillReads) {
  if (!HaveFile(kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  LayoutOptions options(1, 1);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(kDejaVuSans), 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.truncated, 1);
  EXPECT_EQ(r.font->GlyphCount(), TT_READER::kMaxGlyphs);
  EXPECT_GT(r.layout->lookups.Count(), 0);
  EXPECT_GT(r.layout->featureInfos.Count(), 0);
}

// Per table the tags of the features that use lookups, then every glyph with
// a nonzero GDEF class, one line each, as the independent dump gives them.
constexpr const char* kDumpScript =
    "import sys, re\n"
    "t = sys.stdin.read()\n"
    "for tab in ('GPOS', 'GSUB'):\n"
    "  m = re.search('<' + tab + '>(.*?)</' + tab + '>', t, re.S)\n"
    "  tags = set()\n"
    "  if m:\n"
    "    for r in re.findall('<FeatureRecord.*?</FeatureRecord>', m.group(1), re.S):\n"
    "      if re.search('<LookupListIndex', r): tags.add(re.search('FeatureTag value=\"(....)\"', "
    "r).group(1))\n"
    "  print(tab, ' '.join(sorted(tags)))\n"
    "m = re.search('<GlyphClassDef>(.*?)</GlyphClassDef>', t, re.S)\n"
    "if m:\n"
    "  for g, c in sorted(re.findall('<ClassDef glyph=\"([^\"]*)\" class=\"(\\d+)\"', "
    "m.group(1))):\n"
    "    if c != '0': print('class', g, c)\n";

std::string OursInDumpForm(const IMPORTED& r) {
  std::string out;
  for (const int16_t kind : {OT_LOOKUP::kGpos, OT_LOOKUP::kGsub}) {
    std::set<std::string> tags;
    for (const OT_FEATURE* f : r.layout->features) {
      if (!f || f->lookups.Count() == 0) continue;
      const int32_t l = f->lookups.data()[0];
      if (l >= 0 && l < r.layout->lookups.Count() && r.layout->lookups.data()[l]->tableKind == kind)
        tags.insert(std::string(f->tag, 4));
    }
    out += kind == OT_LOOKUP::kGpos ? "GPOS" : "GSUB";
    bool first = true;
    for (const std::string& t : tags) {
      out += first ? " " : " ";
      out += t;
      first = false;
    }
    if (tags.empty()) out += " ";
    out += "\n";
  }
  std::vector<std::string> classes;
  for (int32_t g = 0; g < r.font->GlyphCount(); ++g) {
    const GLYPH* glyph = r.font->GetGlyph(g);
    if (glyph && glyph->otData && glyph->otData->type != 0)
      classes.push_back("class " + std::string(glyph->Name()) + " " +
                        std::to_string(glyph->otData->type) + "\n");
  }
  std::sort(classes.begin(), classes.end());
  for (const std::string& c : classes)
    out += c;
  return out;
}

TEST(OtfReaderTest, RealFontsAgreeWithTheirDumpOnFeaturesAndGlyphClasses) {
  if (!t1test::HaveTool("ttx")) GTEST_SKIP() << "no ttx";
  LayoutOptions options(1, 0);
  const std::string script = testing::TempDir() + "otf_reader_dump.py";
  {
    std::ofstream out(script);
    out << kDumpScript;
  }
  for (const char* path : {kDejaVuSerif, kNimbusSans, kFreeSerifBold}) {
    if (!HaveFile(path)) continue;
    const IMPORTED r = ImportBytes(sfnttest::ReadFile(path), 0);
    ASSERT_EQ(r.result, 0) << path;
    const t1test::ToolRun dump =
        t1test::RunTool(std::string("ttx -q -t GDEF -t GSUB -t GPOS -o - '") + path +
                        "' | /usr/bin/python3 '" + script + "'");
    ASSERT_EQ(dump.status, 0) << path;
    EXPECT_EQ(OursInDumpForm(r), dump.output) << path;
    // The shared classes went to the font as texts; the layout keeps none.
    EXPECT_EQ(r.layout->classes.Count(), 0) << path;
    for (const OWNED_STRING& text : r.font->classes)
      EXPECT_NE(std::string(text.Get()).find(": "), std::string::npos) << text.Get();
    if (path == kDejaVuSerif) EXPECT_FALSE(r.font->classes.empty());
    EXPECT_NE(dump.output.find("GSUB "), std::string::npos);
  }
}

// With both options and without: the layout, the GDEF data and the kern
// feature's pairs come only when asked for. Nimbus Sans has no kern table,
// so its pairs come from the GPOS kern feature alone; it has no GDEF.
TEST(OtfReaderTest, LayoutOptionsDecideWhatIsRead) {
  if (!HaveFile(kNimbusSans) || !HaveFile(kDejaVuSerif)) GTEST_SKIP() << "fonts missing";
  const struct {
    int32_t readOT, readKern;
    bool layout, kerning;
  } cases[] = {{0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
  for (const auto& c : cases) {
    LayoutOptions options(c.readOT, c.readKern);
    const IMPORTED r = ImportBytes(sfnttest::ReadFile(kNimbusSans), 0);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.layout->lookups.Count() > 0, c.layout) << c.readOT << c.readKern;
    EXPECT_EQ(r.layout->featureInfos.Count() > 0, c.layout) << c.readOT << c.readKern;
    int64_t pairs = 0, withData = 0;
    for (int32_t g = 0; g < r.font->GlyphCount(); ++g) {
      pairs += r.font->GetGlyph(g)->KerningCount();
      withData += r.font->GetGlyph(g)->otData != nullptr;
    }
    EXPECT_EQ(pairs > 0, c.kerning) << c.readOT << c.readKern;
    EXPECT_EQ(withData, 0) << c.readOT << c.readKern;

    const IMPORTED serif = ImportBytes(sfnttest::ReadFile(kDejaVuSerif), 0);
    int64_t serifData = 0;
    for (int32_t g = 0; g < serif.font->GlyphCount(); ++g)
      serifData += serif.font->GetGlyph(g)->otData != nullptr;
    EXPECT_EQ(serifData > 0, c.layout) << c.readOT << c.readKern;
  }
  // Without layout data handed over nothing of the layout is read either.
  LayoutOptions options(1, 1);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(kDejaVuSerif), 0, false);
  EXPECT_EQ(r.result, 0);
  int64_t withData = 0;
  for (int32_t g = 0; g < r.font->GlyphCount(); ++g)
    withData += r.font->GetGlyph(g)->otData != nullptr;
  EXPECT_EQ(withData, 0);
}

// A CFF font takes its glyphs from CFF and its names and metrics from the
// TrueType tables around it.
TEST(OtfReaderTest, CffFontTakesItsFontWideDataFromTheSfntTables) {
  if (!HaveFile(kNimbusSans)) GTEST_SKIP() << "no Nimbus Sans";
  LayoutOptions options(1, 1);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(kNimbusSans), 0);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.font->info.upm, 1000);
  EXPECT_EQ(r.font->ttinfo.head_units_per_em, 1000);
  ASSERT_TRUE(r.font->info.family_name.Get());
  EXPECT_STREQ(r.font->info.family_name.Get(), "Nimbus Sans");
  EXPECT_GE(r.font->FindGlyphByUnicode('A'), 0);
  EXPECT_GT(r.font->GetGlyph(r.font->FindGlyphByUnicode('A'))->NodeCount(), 0);
  // post's top -126 is the CFF's centre -151 with half of 50 above it: the
  // font holds the centre, as its Type 1 version gives it.
  EXPECT_EQ(r.font->info.underline_position, -151);
  EXPECT_EQ(r.font->info.underline_thickness, 50);
}

TEST(OtfReaderTest, DamagedDirectoryAndMissingStreamFail) {
  LayoutOptions options(1, 1);
  if (HaveFile(kNimbusSans)) {
    std::vector<uint8_t> bytes = sfnttest::ReadFile(kNimbusSans);
    // The first table's offset past the end of the file.
    bytes[12 + 8] = 0x7F;
    const IMPORTED r = ImportBytes(bytes, 0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.font->GlyphCount(), 0);
  }
  FONT font;
  OTF_READER reader;
  EXPECT_EQ(reader.ImportFont(nullptr, &font, {}, 0, 0), 2);
  // Too short for a directory, and garbage: failures, never a crash.
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{0, 1, 0}, std::vector<uint8_t>(64, 0xFF)}) {
    const IMPORTED r = ImportBytes(bytes, 0);
    EXPECT_NE(r.result, 0);
  }
}

// Damaged layout tables never fail the import: each keeps what it gave
// before the damage and the tables after it are still read. The damaged
// tables are put into a copy of Nimbus Sans (which has no GDEF and no mort)
// by the independent tool.
TEST(OtfReaderTest, DamagedLayoutTablesKeepWhatTheyGave) {
  if (!HaveFile(kNimbusSans)) GTEST_SKIP() << "no Nimbus Sans";
  const std::string out = testing::TempDir() + "otf_reader_damaged.otf";
  const t1test::ToolRun made = t1test::RunTool(
      "/usr/bin/python3 -c \"\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.tables.DefaultTable import DefaultTable\n"
      "f = TTFont('" +
      std::string(kNimbusSans) +
      "')\n"
      "def raw(tag, data):\n"
      "  t = DefaultTable(tag)\n"
      "  t.data = data\n"
      "  f[tag] = t\n"
      "gpos = f.getTableData('GPOS')\n"
      // A GDEF whose class ranges are cut after the first: glyph 36 a base.
      "raw('GDEF', bytes([0,1,0,0, 0,12, 0,0, 0,0, 0,0, 0,2, 0,5, 0,36,0,36,0,1, 0,37]))\n"
      // A mort of one chain whose header is cut.
      "raw('mort', bytes([0,1,0,0, 0,0,0,1, 0,0]))\n"
      // GPOS cut in its lookup list.
      "raw('GPOS', gpos[:len(gpos) // 3])\n"
      "f.save('" +
      out + "')\n\" 2>&1");
  if (made.status != 0) GTEST_SKIP() << made.output;
  LayoutOptions options(1, 1);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(out.c_str()), 0);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.font->GlyphCount(), 855);
  ASSERT_TRUE(r.font->GetGlyph(36)->otData);
  EXPECT_EQ(r.font->GetGlyph(36)->otData->type, OTGLYPHINFO::kSimple);
  EXPECT_FALSE(r.font->GetGlyph(37)->otData);
  bool gsubRead = false;
  for (const OT_LOOKUP* l : r.layout->lookups)
    gsubRead |= l->tableKind == OT_LOOKUP::kGsub;
  EXPECT_TRUE(gsubRead);
  EXPECT_GE(r.layout->FindFeatureInfo("liga"), 0);
}

// One charstring that cannot run to its end costs its glyph's outline, not
// the font: the glyph keeps its name and the width it gave before the damage,
// and the warning naming it reaches the import's caller. The damage is put
// into a copy of Nimbus Sans by the independent tool.
TEST(OtfReaderTest, DamagedCharstringCostsOnlyItsGlyph) {
  if (!HaveFile(kNimbusSans)) GTEST_SKIP() << "no Nimbus Sans";
  const std::string out = testing::TempDir() + "otf_reader_damaged_glyph.otf";
  const t1test::ToolRun made = t1test::RunTool(
      "/usr/bin/python3 -c \"\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont('" +
      std::string(kNimbusSans) +
      "', recalcBBoxes=False)\n"
      "cs = f['CFF '].cff.topDictIndex[0].CharStrings['A']\n"
      "cs.compile()\n"
      "assert cs.bytecode[-1] == 14\n"
      // The glyph draws as before, then divides by zero before its endchar.
      "cs.setBytecode(cs.bytecode[:-1] + bytes([146, 139, 12, 12, 14]))\n"
      "f.save('" +
      out +
      "')\n"
      "print(f.getGlyphID('A'))\n\" 2>&1");
  if (made.status != 0) GTEST_SKIP() << made.output;
  const int glyphA = std::stoi(made.output);
  LayoutOptions options(0, 0);
  auto outlines = [](const IMPORTED& r) {
    int32_t n = 0;
    for (int32_t g = 0; g < r.font->GlyphCount(); ++g)
      n += r.font->GetGlyph(g)->NodeCount() > 0;
    return n;
  };
  const IMPORTED whole = ImportBytes(sfnttest::ReadFile(kNimbusSans), 0);
  const IMPORTED damaged = ImportBytes(sfnttest::ReadFile(out.c_str()), 0);
  ASSERT_EQ(whole.result, 0);
  ASSERT_EQ(damaged.result, 0);
  EXPECT_EQ(damaged.font->GlyphCount(), whole.font->GlyphCount());
  EXPECT_EQ(outlines(damaged), outlines(whole) - 1);
  const GLYPH* a = damaged.font->GetGlyph(glyphA);
  EXPECT_STREQ(a->Name(), "A");
  EXPECT_EQ(a->NodeCount(), 0);
  EXPECT_EQ(a->Width(), whole.font->GetGlyph(glyphA)->Width());
  EXPECT_EQ(damaged.warnings, std::vector<std::string>{"glyph " + std::to_string(glyphA) +
                                                       ": damaged, imported empty"});
  EXPECT_TRUE(whole.warnings.empty());
}

// A CFF glyph named "null" keeps its name: the TrueType tables read after the
// CFF name nothing the CFF named, whatever Unicode value the glyph gets.
TEST(OtfReaderTest, CffGlyphNamedNullKeepsItsName) {
  const std::string out = testing::TempDir() + "otf_reader_null.otf";
  const t1test::ToolRun made = t1test::RunTool(
      "/usr/bin/python3 -c \"\n"
      "from fontTools.fontBuilder import FontBuilder\n"
      "from fontTools.pens.t2CharStringPen import T2CharStringPen\n"
      "order = ['.notdef', 'null', 'A', 'null.alt']\n"
      "strings = {}\n"
      "for n in order:\n"
      "    pen = T2CharStringPen(500, None)\n"
      "    pen.moveTo((0, 0)); pen.lineTo((400, 0)); pen.lineTo((400, 600)); pen.closePath()\n"
      "    strings[n] = pen.getCharString()\n"
      "fb = FontBuilder(1000, isTTF=False)\n"
      "fb.setupGlyphOrder(order)\n"
      "fb.setupCharacterMap({0x42: 'null', 0x41: 'A'})\n"
      "fb.setupCFF('Null-Regular', {'FullName': 'Null Regular'}, strings, {})\n"
      "fb.setupHorizontalMetrics({n: (500, 0) for n in order})\n"
      "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
      "fb.setupNameTable({'familyName': 'Null', 'styleName': 'Regular'})\n"
      "fb.setupOS2()\n"
      "fb.setupPost()\n"
      "fb.save('" +
      out + "')\n\" 2>&1");
  if (made.status != 0) GTEST_SKIP() << made.output;
  // With the name table, a glyph still to be named would be named "B".
  NAMETABLE names;
  ASSERT_EQ(names.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
  fixtures::NameTableScope scope(&names);
  LayoutOptions options(0, 0);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(out.c_str()), 0);
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.font->GlyphCount(), 4);
  EXPECT_STREQ(r.font->GetGlyph(1)->Name(), "null");
  EXPECT_EQ(r.font->GetGlyph(1)->UnicodeCount(), 1);
  EXPECT_STREQ(r.font->GetGlyph(2)->Name(), "A");
  EXPECT_STREQ(r.font->GetGlyph(3)->Name(), "null.alt");
  EXPECT_EQ(r.font->modified, 0);
  EXPECT_TRUE(r.warnings.empty());
}

// ---- shaping ----

// The run of the text shaped through the imported liga and kern lookups of
// latn's default language, written as the shaping tool writes it without
// clusters: name, "@x,y" for a placement, "+advance", joined by "|".
std::string ShapeWithImportedLookups(IMPORTED& r, const char* text) {
  OT_COVERAGE run;
  for (const char* c = text; *c; ++c) {
    OT_GLYPHREF ref;
    ref.SetFromFont(r.font.get(), r.font->FindGlyphByUnicode(uint8_t(*c)));
    run.Append(ref);
  }
  const OT_LANGUAGE* language = nullptr;
  for (const OT_SCRIPT* script : r.layout->scripts)
    if (script && std::memcmp(script->tag, "latn", 4) == 0) language = script->defaultLanguage;
  if (!language) return "no latn";
  // The lookups of one feature in lookup-list order, as the shaper applies them.
  auto lookupsOf = [&](const char* tag, int16_t kind) {
    std::set<int32_t> found;
    for (const int32_t f : language->features) {
      const OT_FEATURE* feature = r.layout->features.data()[f];
      if (std::memcmp(feature->tag, tag, 4) != 0) continue;
      for (const int32_t l : feature->lookups)
        if (r.layout->lookups.data()[l]->tableKind == kind) found.insert(l);
    }
    return found;
  };
  for (const int32_t l : lookupsOf("liga", OT_LOOKUP::kGsub))
    r.layout->lookups.data()[l]->ApplySubstitution(run, run, r.layout.get(), 0);
  std::vector<OT_POSITION> positions(size_t(run.Count()));
  for (int32_t i = 0; i < run.Count(); ++i)
    positions[size_t(i)].glyph = run.At(i).glyphIndex;
  for (const int32_t l : lookupsOf("kern", OT_LOOKUP::kGpos))
    r.layout->lookups.data()[l]->ApplyPositioning(run, positions.data(), run.Count(),
                                                  r.layout.get(), 0);
  std::string out = "[";
  for (int32_t i = 0; i < run.Count(); ++i) {
    const OT_POSITION& p = positions[size_t(i)];
    if (i) out += "|";
    out += run.At(i).name;
    if (p.xPlacement || p.yPlacement)
      out += "@" + std::to_string(p.xPlacement) + "," + std::to_string(p.yPlacement);
    out += "+" + std::to_string(r.font->GetGlyph(run.At(i).glyphIndex)->Width(0) + p.xAdvance);
  }
  return out + "]\n";
}

TEST(OtfReaderTest, ImportedLigaturesAndKerningShapeAsTheShaperDoes) {
  if (!t1test::HaveTool("hb-shape")) GTEST_SKIP() << "no hb-shape";
  LayoutOptions options(1, 0);
  for (const char* path : {kDejaVuSerif, kNimbusSans, kFreeSerifBold}) {
    if (!HaveFile(path)) continue;
    // No scaling to 1000 units: advances stay in the font's own units.
    IMPORTED r = ImportBytes(sfnttest::ReadFile(path), TT_READER::kConvertToCubic);
    ASSERT_EQ(r.result, 0) << path;
    const t1test::ToolRun shaped =
        t1test::RunTool(std::string("hb-shape --script=latn --language=en --no-clusters '") + path +
                        "' 'fi AV To'");
    ASSERT_EQ(shaped.status, 0) << path;
    EXPECT_EQ(ShapeWithImportedLookups(r, "fi AV To"), shaped.output) << path;
  }
}

// The glyphs and advances of each line hb-shape printed without names and
// clusters ("[35+651|56+701]"), one run a line.
std::vector<std::vector<std::pair<int32_t, int32_t>>> ShapedRuns(const std::string& output) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> runs;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::pair<int32_t, int32_t>> run;
    for (size_t at = 1; at < line.size();) {
      const size_t plus = line.find('+', at);
      const size_t end = line.find_first_of("|]", at);
      // A placement ("@x,y") would be a change this check does not expect.
      if (plus == std::string::npos || end == std::string::npos || plus > end ||
          line.find('@', at) < end) {
        run.clear();
        break;
      }
      run.emplace_back(std::stoi(line.substr(at, plus - at)),
                       std::stoi(line.substr(plus + 1, end - plus - 1)));
      at = end + 1;
    }
    runs.push_back(run);
  }
  return runs;
}

// FreeSerif's Cyrillic kerning has class subtables whose coverages overlap,
// so that the first of them decides many pairs. Only its GPOS is read: the
// glyphs come from the shaper.
TEST(OtfReaderTest, FreeSerifKernsSampledPairsAsTheShaperDoes) {
  const char* path = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";
  if (!t1test::HaveTool("hb-shape")) GTEST_SKIP() << "no hb-shape";
  if (!HaveFile(path)) GTEST_SKIP() << "no FreeSerif";
  const std::vector<uint8_t> gpos = sfnttest::TableBytes(sfnttest::ReadFile(path), "GPOS");
  ASSERT_FALSE(gpos.empty());
  OT_DATA layout;
  layout.ReadTable(gpos.data(), uint32_t(gpos.size()), OT_LOOKUP::kGpos, nullptr);

  const struct {
    const char* script;
    const char* language;
    std::vector<std::string> letters;  // 200 pairs are spread over their pairs
  } cases[] = {
      {"cyrl", "ru", {"А", "В", "Г", "Д", "К", "Л", "О", "Р", "С", "Т", "У", "Х", "Я", "а", "б",
                      "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н", "о", "п", "р", "с",
                      "т", "у", "ф", "х", "ц", "ч", "ш", "ъ", "ы", "ь", "э", "ю", "я", ".", ","}},
      {"latn", "en", {"A", "V", "W", "Y", "T", "L", "P", "F", "K", "R", "O", "C", "D", "a",
                      "v", "w", "y", "t", "r", "k", "o", "c", "e", "d", "g", "u", ".", ","}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<const OT_LOOKUP*> kern;
    for (const OT_SCRIPT* script : layout.scripts) {
      if (!script || std::memcmp(script->tag, c.script, 4) != 0 || !script->defaultLanguage)
        continue;
      std::set<int32_t> found;  // in lookup-list order, as the shaper applies them
      for (const int32_t f : script->defaultLanguage->features)
        if (std::memcmp(layout.features.data()[f]->tag, "kern", 4) == 0)
          for (const int32_t l : layout.features.data()[f]->lookups)
            found.insert(l);
      for (const int32_t l : found)
        kern.push_back(layout.lookups.data()[l]);
    }
    ASSERT_FALSE(kern.empty());

    const size_t n = c.letters.size();
    std::vector<std::string> pairs;
    std::string text;
    for (size_t k = 0; k < 200; ++k) {
      const size_t pair = k * (n * n) / 200;
      pairs.push_back(c.letters[pair / n] + c.letters[pair % n]);
      text += pairs.back() + "\n";
    }
    const std::string file = testing::TempDir() + "otf_reader_freeserif_pairs.txt";
    std::ofstream(file, std::ios::binary) << text;
    const std::string shape = std::string("hb-shape --script=") + c.script +
                              " --language=" + c.language + " --no-glyph-names --no-clusters '" +
                              path + "' --text-file='" + file + "'";
    const t1test::ToolRun kerned = t1test::RunTool(shape);
    const t1test::ToolRun plain = t1test::RunTool(shape + " --features=-kern");
    std::remove(file.c_str());
    ASSERT_EQ(kerned.status, 0);
    ASSERT_EQ(plain.status, 0);
    const auto withKern = ShapedRuns(kerned.output);
    const auto without = ShapedRuns(plain.output);
    ASSERT_EQ(withKern.size(), 200u);
    ASSERT_EQ(without.size(), 200u);

    int32_t compared = 0, kerns = 0;
    std::string differ;
    for (size_t k = 0; k < 200; ++k) {
      const auto& run = withKern[k];
      if (run.size() != 2 || without[k].size() != 2 || run[0].first != without[k][0].first ||
          run[1].first != without[k][1].first)
        continue;  // a ligature, or a glyph another feature changed
      OT_POSITION positions[2];
      positions[0].glyph = run[0].first;
      positions[1].glyph = run[1].first;
      OT_COVERAGE none;
      for (const OT_LOOKUP* lookup : kern)
        lookup->ApplyPositioning(none, positions, 2, &layout, 0);
      ++compared;
      if (run[0].second != without[k][0].second) ++kerns;
      for (size_t i = 0; i < 2; ++i)
        if (without[k][i].second + positions[i].xAdvance != run[i].second) {
          differ += pairs[k] + " ";
          break;
        }
    }
    EXPECT_GE(compared, 190);
    EXPECT_GE(kerns, 20);  // the sample holds kerning to compare
    EXPECT_EQ(differ, "");
  }
}

// ---- GDEF ----

// A font of four glyphs: "A" with three nodes, "B" made only of a component
// of A shifted by 7, "f_i" a ligature with two nodes, "acute" a mark.
std::unique_ptr<FONT> GdefFont() {
  auto font = ottest::FontOf({"A", "B", "f_i", "acute"});
  fixtures::BuildOutline(*font->GetGlyph(0), "M 10,20;L 100,20;L 50,200");
  font->GetGlyph(0)->SetWidth(0, 500);
  GLYPH* b = font->GetGlyph(1);
  b->SetWidth(0, 600);
  b->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA part;
  part.index = 0;
  part.delta[0] = SPOINT(7, 0);
  b->components->Append(&part, 1);
  fixtures::BuildOutline(*font->GetGlyph(2), "M 0,0;L 250,0");
  return font;
}

struct ANCHORSEEN {
  std::string name;
  int x, y;
  bool operator==(const ANCHORSEEN&) const = default;
};

std::vector<ANCHORSEEN> AnchorsOf(const FONT& font, int32_t g) {
  std::vector<ANCHORSEEN> seen;
  const GLYPH* glyph = font.GetGlyph(g);
  if (!glyph->otData) return seen;
  for (int32_t i = 0; i < glyph->otData->anchors.Count(); ++i) {
    const OTANCHOR& a = glyph->otData->anchors.data()[i];
    seen.push_back({a.name, a.x.value, a.y.value});
  }
  return seen;
}

// Header of a GDEF 1.0 table with holes for its three offsets read back.
struct GDEF_BYTES {
  ottest::Bytes t;
  uint32_t classDef, attachList, ligCaretList;
  GDEF_BYTES() {
    t.U32(0x00010000);
    classDef = t.Hole();
    attachList = t.Hole();
    ligCaretList = t.Hole();
    t.U16(0);  // MarkAttachClassDef
  }
};

TEST(OtfReaderGdefTest, ClassesAttachPointsAndCarets) {
  auto font = GdefFont();
  GDEF_BYTES g;
  ottest::Bytes& t = g.t;
  g.t.PatchHere(g.classDef, 0);
  // A base, B class 0 (nothing made), f_i ligature, acute and every index
  // beyond the font a mark.
  t.Words({2, 4, 0, 0, 1, 1, 1, 0, 2, 2, 2, 3, 0xFFFF, 3});

  t.PatchHere(g.attachList, 0);
  const uint32_t list = t.Here();
  const uint32_t coverage = t.Hole();
  t.Words({2});
  const uint32_t pointsA = t.Hole(), pointsB = t.Hole();
  t.PatchHere(coverage, list);
  ottest::Coverage1(t, {0, 1});
  t.PatchHere(pointsA, list);
  t.Words({4, 0, 3, 4, 2});  // first node, node count, node count + 1, last node
  t.PatchHere(pointsB, list);
  t.Words({3, 0, 2, 9});  // B has no nodes of its own: 2 is taken from its component

  t.PatchHere(g.ligCaretList, 0);
  const uint32_t carets = t.Here();
  const uint32_t caretCoverage = t.Hole();
  t.Words({1});
  const uint32_t ligGlyph = t.Hole();
  t.PatchHere(caretCoverage, carets);
  ottest::Coverage1(t, {2});
  t.PatchHere(ligGlyph, carets);
  const uint32_t lig = t.Here();
  t.Words({4});
  const uint32_t c1 = t.Hole(), c2 = t.Hole(), c3 = t.Hole(), c4 = t.Hole();
  t.PatchHere(c1, lig);
  t.Words({1, 300});
  t.PatchHere(c2, lig);
  t.Words({2, 1});
  t.PatchHere(c3, lig);
  t.Words({3, 400, 0});
  t.PatchHere(c4, lig);
  t.Words({9});

  OTF_READER::ReadGDEF(t.data(), t.size(), font.get());

  ASSERT_TRUE(font->GetGlyph(0)->otData);
  EXPECT_EQ(font->GetGlyph(0)->otData->type, OTGLYPHINFO::kSimple);
  EXPECT_EQ(font->GetGlyph(2)->otData->type, OTGLYPHINFO::kLigature);
  EXPECT_EQ(font->GetGlyph(3)->otData->type, OTGLYPHINFO::kMark);
  EXPECT_EQ(
      AnchorsOf(*font, 0),
      (std::vector<ANCHORSEEN>{{"x0", 10, 20}, {"x3", 0, 0}, {"x4", 500, 0}, {"x2", 50, 200}}));
  // Class 0 made no data for B; its anchors did.
  ASSERT_TRUE(font->GetGlyph(1)->otData);
  EXPECT_EQ(font->GetGlyph(1)->otData->type, OTGLYPHINFO::kNone);
  EXPECT_EQ(AnchorsOf(*font, 1),
            (std::vector<ANCHORSEEN>{{"x0", 0, 0}, {"x2", 57, 200}, {"x9", 0, 0}}));
  EXPECT_EQ(font->GetGlyph(1)->components->Count(), 1);  // the glyph itself stays composite

  const RECORD_ARRAY<OTCOORD>& seen = font->GetGlyph(2)->otData->carets;
  ASSERT_EQ(seen.Count(), 4);
  const int expected[4][2] = {{300, -1}, {250, 1}, {400, -1}, {0, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen.data()[i].value, expected[i][0]) << i;
    EXPECT_EQ(seen.data()[i].point, expected[i][1]) << i;
  }
}

TEST(OtfReaderGdefTest, ClassZeroOnAPlainGlyphMakesNoData) {
  auto font = GdefFont();
  GDEF_BYTES g;
  g.t.PatchHere(g.classDef, 0);
  g.t.Words({1, 0, 4, 0, 0, 0, 3});  // format 1 from glyph 0
  OTF_READER::ReadGDEF(g.t.data(), g.t.size(), font.get());
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_FALSE(font->GetGlyph(i)->otData) << i;
  ASSERT_TRUE(font->GetGlyph(3)->otData);
  EXPECT_EQ(font->GetGlyph(3)->otData->type, OTGLYPHINFO::kMark);
}

// The list's offset plus a record's offset passes 65 535 in a large table: the
// AttachPoint table lies at the full sum, not at the sum cut to 16 bits.
TEST(OtfReaderGdefTest, AttachPointsBeyondSixtyFourKilobytes) {
  auto font = GdefFont();
  GDEF_BYTES g;
  ottest::Bytes& t = g.t;
  // At the 16-bit sum lies a table of one point that must not be taken.
  while (t.Here() < 0x100)
    t.U16(0);
  t.Words({1, 1});
  while (t.Here() < 0xFF00)
    t.U16(0);
  t.Patch(g.attachList, 0xFF00);
  t.Words({8, 1, 0x200, 0});
  ottest::Coverage1(t, {0});
  while (t.Here() < 0x10100)
    t.U16(0);
  t.Words({1, 4});
  OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
  EXPECT_EQ(AnchorsOf(*font, 0), (std::vector<ANCHORSEEN>{{"x4", 500, 0}}));
}

// A damaged part keeps what it read and the parts after it still run; a
// hostile table cannot walk a class range per glyph index it names, nor make
// more anchors than the read budget allows however often a point table is
// shared.
// An AttachList, written where the table ends, whose coverage lists glyphs
// and whose entries all name one AttachPoint table of points.
void SharedAttachList(ottest::Bytes& t, const std::vector<uint16_t>& glyphs,
                      const std::vector<uint16_t>& points) {
  const uint32_t list = t.Here();
  const uint32_t coverage = t.Hole();
  t.U16(uint16_t(glyphs.size()));
  const uint32_t offsets = t.Here();
  for (size_t i = 0; i < glyphs.size(); ++i)
    t.Hole();
  t.PatchHere(coverage, list);
  t.Words({1, uint16_t(glyphs.size())});
  for (uint16_t glyph : glyphs)
    t.U16(glyph);
  const uint32_t shared = t.Here() - list;
  for (size_t i = 0; i < glyphs.size(); ++i)
    t.Patch(offsets + 2 * uint32_t(i), shared);
  t.U16(uint16_t(points.size()));
  for (uint16_t p : points)
    t.U16(p);
}

TEST(OtfReaderGdefTest, DamagedAndHostileTablesEndBounded) {
  {
    auto font = GdefFont();
    GDEF_BYTES g;
    ottest::Bytes& t = g.t;
    t.PatchHere(g.ligCaretList, 0);
    const uint32_t carets = t.Here();
    t.Words({6, 1});
    const uint32_t ligGlyph = t.Hole();
    ottest::Coverage1(t, {2});
    t.PatchHere(ligGlyph, carets);
    t.Words({1, 4, 1, 77});
    t.Patch(g.attachList, 0xFFF0);  // past the end
    t.PatchHere(g.classDef, 0);
    t.Words({2, 3, 0, 0, 1, 1, 1, 0, 2, 2});  // cut inside the third range
    OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
    ASSERT_TRUE(font->GetGlyph(0)->otData);
    EXPECT_EQ(font->GetGlyph(0)->otData->type, OTGLYPHINFO::kSimple);
    ASSERT_TRUE(font->GetGlyph(2)->otData);
    EXPECT_EQ(font->GetGlyph(2)->otData->type, OTGLYPHINFO::kNone);
    ASSERT_EQ(font->GetGlyph(2)->otData->carets.Count(), 1);
    EXPECT_EQ(font->GetGlyph(2)->otData->carets.data()[0].value, 77);
  }
  {
    auto font = GdefFont();
    GDEF_BYTES g;
    ottest::Bytes& t = g.t;
    t.PatchHere(g.classDef, 0);
    t.Words({2, 10000});
    for (int i = 0; i < 10000; ++i)
      t.Words({0, 0xFFFF, 1});
    t.PatchHere(g.attachList, 0);
    // 800 coverage entries (the four glyphs again and again), all naming one
    // table of 30 000 points: 24 million anchors unless the budget stops it.
    std::vector<uint16_t> glyphs;
    for (int i = 0; i < 800; ++i)
      glyphs.push_back(uint16_t(i % 4));
    SharedAttachList(t, glyphs, std::vector<uint16_t>(30000, 3));
    OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
    int64_t anchors = 0;
    for (int32_t i = 0; i < 4; ++i) {
      ASSERT_TRUE(font->GetGlyph(i)->otData) << i;
      EXPECT_EQ(font->GetGlyph(i)->otData->type, OTGLYPHINFO::kSimple) << i;
      anchors += font->GetGlyph(i)->otData->anchors.Count();
    }
    EXPECT_GT(anchors, 0);
    EXPECT_LE(anchors, kOtReadBudget / kOtAnchorUnits);
  }
}

// Work a small table makes through overlapping ranges or through composites
// named again and again is charged to the read budget.
TEST(OtfReaderGdefTest, OverlappingRangesAndCompositesAreCharged) {
  {
    // 5 000 glyphs and 65 535 ranges over all of them: the last range, of
    // class 3, lies far beyond the budget and is never reached.
    auto font = std::make_unique<FONT>(0);
    for (int i = 0; i < 5000; ++i) {
      auto* g = new GLYPH(1);
      font->glyphs.Append(&g, 1);
    }
    GDEF_BYTES g;
    ottest::Bytes& t = g.t;
    t.PatchHere(g.classDef, 0);
    t.Words({2, 0xFFFF});
    for (int i = 0; i < 0xFFFE; ++i)
      t.Words({0, 0xFFFF, 1});
    t.Words({0, 0xFFFF, 3});
    OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
    ASSERT_TRUE(font->GetGlyph(4999)->otData);
    EXPECT_EQ(font->GetGlyph(4999)->otData->type, OTGLYPHINFO::kSimple);
  }
  {
    // Glyph 0 of 200 nodes, then 200 composites of ten copies of it, each
    // asked for a point in its components: 400 000 nodes to decompose, more
    // than one list may, so the later composites keep the point at the
    // origin.
    auto font = std::make_unique<FONT>(0);
    auto* base = new GLYPH(1);
    std::string outline = "M 0,0";
    for (int i = 1; i < 200; ++i)
      outline += ";L " + std::to_string(i) + ",0";
    fixtures::BuildOutline(*base, outline.c_str());
    font->glyphs.Append(&base, 1);
    constexpr int kComposites = 200;
    for (int i = 0; i < kComposites; ++i) {
      auto* g = new GLYPH(1);
      g->components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA part;
      part.index = 0;
      for (int c = 0; c < 10; ++c)
        g->components->Append(&part, 1);
      font->glyphs.Append(&g, 1);
    }
    GDEF_BYTES g;
    ottest::Bytes& t = g.t;
    t.PatchHere(g.attachList, 0);
    std::vector<uint16_t> glyphs;
    for (int i = 0; i < kComposites; ++i)
      glyphs.push_back(uint16_t(1 + i));
    SharedAttachList(t, glyphs, {405});
    OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
    EXPECT_EQ(AnchorsOf(*font, 1), (std::vector<ANCHORSEEN>{{"x405", 5, 0}}));
    EXPECT_EQ(AnchorsOf(*font, 131), (std::vector<ANCHORSEEN>{{"x405", 5, 0}}));
    EXPECT_EQ(AnchorsOf(*font, 132), (std::vector<ANCHORSEEN>{{"x405", 0, 0}}));
    EXPECT_EQ(AnchorsOf(*font, kComposites), (std::vector<ANCHORSEEN>{{"x405", 0, 0}}));
  }
  {
    // A composite whose components hold more nodes than any point can name
    // is not decomposed: its point stays at the origin.
    auto font = GdefFont();
    GLYPH* b = font->GetGlyph(1);
    const std::vector<SEACDATA> parts(0x10000 / 3 + 1, b->components->data()[0]);
    b->components->Append(parts.data(), int32_t(parts.size()));
    GDEF_BYTES g;
    ottest::Bytes& t = g.t;
    t.PatchHere(g.attachList, 0);
    const uint32_t list = t.Here();
    const uint32_t coverage = t.Hole();
    t.U16(1);
    const uint32_t table = t.Hole();
    t.PatchHere(coverage, list);
    ottest::Coverage1(t, {1});
    t.PatchHere(table, list);
    t.Words({1, 4});
    OTF_READER::ReadGDEF(t.data(), t.size(), font.get());
    EXPECT_EQ(AnchorsOf(*font, 1), (std::vector<ANCHORSEEN>{{"x4", 0, 0}}));
  }
}

// ---- the kern feature ----

// Layout data whose feature "kern" uses one lookup of the type given, with one
// pair subtable of the rules (left, right, left XAdvance, right XPlacement).
struct KERNRULE {
  const char* left;
  const char* right;
  int16_t advance;
  int16_t placement;
};

std::unique_ptr<OT_DATA> KernLayout(FONT& font, int16_t lookupType, std::vector<KERNRULE> rules) {
  auto data = std::make_unique<OT_DATA>();
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_LOOKUP::kGpos;
  lookup->lookupType = lookupType;
  auto pair = std::make_unique<OT_LSP_PAIR>();
  for (const KERNRULE& r : rules) {
    auto rule = std::make_unique<OT_PAIRRULE>();
    ottest::RunOf(rule->first, font, {r.left});
    ottest::RunOf(rule->second, font, {r.right});
    rule->value1.fields[OT_VALUE::kXAdvance] = r.advance;
    rule->value2.fields[OT_VALUE::kXPlacement] = r.placement;
    OT_PAIRRULE* held = rule.release();
    pair->rules.Append(&held, 1);
  }
  OT_LOOKUP_SUBTABLE* sub = pair.release();
  lookup->subtables.Append(&sub, 1);
  OT_LOOKUP* heldLookup = lookup.release();
  data->lookups.Append(&heldLookup, 1);
  auto feature = std::make_unique<OT_FEATURE>();
  std::memcpy(feature->tag, "kern", 4);
  const int32_t first = 0;
  feature->lookups.Append(&first, 1);
  OT_FEATURE* heldFeature = feature.release();
  data->features.Append(&heldFeature, 1);
  return data;
}

TEST(OtfReaderKernTest, PairRulesBecomeKerningPairs) {
  const struct {
    const char* name;
    int16_t lookupType;
    uint16_t units, sourceUnits;
    std::vector<KERNRULE> rules;
    int expectedAV;    // the pair A V afterwards, 0 for none
    int presetAV = 0;  // the pair A V before, as the kern table may give it
  } cases[] = {
      {"a left advance", 2, 1000, 1000, {{"A", "V", -80, 0}}, -80},
      {"a right placement alone kerns too", 2, 1000, 1000, {{"A", "V", 0, -40}}, -40},
      {"advance and placement add up", 2, 1000, 1000, {{"A", "V", -30, -10}}, -40},
      {"a rule adding up to nothing keeps the earlier pair",
       2,
       1000,
       1000,
       {{"A", "V", -80, 0}, {"A", "V", -40, 40}},
       -80},
      {"a later rule of the same pair is passed over",
       2,
       1000,
       1000,
       {{"A", "V", -80, 0}, {"A", "V", 0, -20}},
       -80},
      {"a rule replaces the value the font had", 2, 1000, 1000, {{"A", "V", 0, -20}}, -20, -80},
      {"scaled, halves downward", 2, 1000, 2000, {{"A", "V", -41, 0}}, -21},
      {"scaled, positive halves downward", 2, 1000, 2000, {{"A", "V", 41, 0}}, 20},
      {"scaled to nothing removes the pair the font had",
       2,
       1000,
       2000,
       {{"A", "V", 1, 0}},
       0,
       -80},
      {"a first lookup of another type makes nothing", 1, 1000, 1000, {{"A", "V", -80, 0}}, 0},
  };
  for (const auto& c : cases) {
    auto font = ottest::FontOf({"A", "V"});
    font->info.upm = c.units;
    font->ttinfo.head_units_per_em = c.sourceUnits;
    if (c.presetAV) font->GetGlyph(0)->SetKerningPair(1, int16_t(c.presetAV), 0, 0, 1);
    auto data = KernLayout(*font, c.lookupType, c.rules);
    ConvertKernFeature(*data, font.get());
    GEOMCONTEXT context;
    EXPECT_EQ(font->GetGlyph(0)->GetKerningValue(context, 1), c.expectedAV) << c.name;
    EXPECT_EQ(font->GetGlyph(0)->KerningCount(), c.expectedAV ? 1 : 0) << c.name;
    EXPECT_EQ(font->GetGlyph(1)->KerningCount(), 0) << c.name;
  }
}

}  // namespace
