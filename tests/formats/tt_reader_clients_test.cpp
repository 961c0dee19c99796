// Real TrueType fonts imported into the font model, checked against what an
// independent reader (fontTools) finds in the same files: the glyph count,
// every glyph's name, advance, Unicode values, outline extent or components,
// kerning, the 256-code encoding and a few font-wide values, plain and
// scaled to 1000 units per em; and, keeping the TrueType data, the programs,
// control values and each glyph's points and instructions. The DejaVu fonts
// are the fixtures; a test whose font is not installed is skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "formats/tt_reader.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "support/font_fixtures.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kPython = "/usr/bin/python3";

// Prints, tab-separated, what the tests compare: font-wide values; one line
// per glyph in glyph order (advance, left side bearing, the stored xMin,
// contours (-1 composite), points, on-curve points, instruction bytes, the
// box of the points of its contours (a contour of one point, an anchor,
// included), composites resolved, and the name) followed, for a composite, by one line per
// component (glyph, component glyph, point matched, x, y, the matrix); the
// (3,1) character map as code and glyph index; and the kern pairs of every
// subtable by glyph index (a later subtable overrides an earlier pair, as
// setting a pair twice does).
constexpr const char* kDumpScript = R"(import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
w = sys.stdout.write
order = f.getGlyphOrder()
ids = f.getReverseGlyphMap()
w('upm\t%d\n' % f['head'].unitsPerEm)
w('revision\t%d\n' % round(f['head'].fontRevision * 65536))
def text(i):
    r = f['name'].getName(i, 3, 1, 0x409)
    return r.toUnicode() if r else ''
w('family\t%s\n' % text(1))
w('style\t%s\n' % text(2))
w('full\t%s\n' % text(4))
post = f['post']
w('italic\t%r\n' % float(post.italicAngle))
w('underline\t%d\t%d\n' % (post.underlinePosition, post.underlineThickness))
if 'OS/2' in f:
    os2 = f['OS/2']
    w('typo\t%d\t%d\n' % (os2.sTypoAscender, os2.sTypoDescender))
    w('panose\t%d\t%d\n' % (os2.panose.bFamilyType, os2.panose.bProportion))
m = f['maxp']
w('maxp\t%d\t%d\t%d\t%d\t%d\t%d\n' % (m.maxZones, m.maxTwilightPoints, m.maxStorage,
  m.maxFunctionDefs, m.maxInstructionDefs, m.maxStackElements))
for tag in ('cvt ', 'fpgm', 'prep'):
    if tag in f:
        w('table\t%s\t%s\n' % (tag.strip(), f.getTableData(tag).hex()))
if 'gasp' in f:
    for ppem, behavior in sorted(f['gasp'].gaspRange.items()):
        w('gasp\t%d\t%d\n' % (ppem, behavior))
metrics = f['hmtx'].metrics
glyf = f['glyf']
for name in order:
    g = glyf[name]
    contours = g.numberOfContours
    points = on_curve = 0
    box = '-'
    if contours != 0:
        coordinates, ends, flags = g.getCoordinates(glyf)
        if contours > 0:
            points = len(coordinates)
            on_curve = sum(1 for flag in flags if flag & 1)
        drawn = []
        start = 0
        for end in ends:
            if end >= start:
                drawn.extend(coordinates[start:end + 1])
            start = end + 1
        if drawn:
            box = '%d,%d,%d,%d' % (min(p[0] for p in drawn), min(p[1] for p in drawn),
                                   max(p[0] for p in drawn), max(p[1] for p in drawn))
    program = g.program.getBytecode() if hasattr(g, 'program') else b''
    x_min = getattr(g, 'xMin', 0)
    w('glyph\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\n' % (metrics[name][0], metrics[name][1], x_min,
      contours, points, on_curve, len(program), box, name))
    if contours < 0:
        for c in g.components:
            t = getattr(c, 'transform', [[1, 0], [0, 1]])
            w('component\t%d\t%d\t%d\t%d\t%d\t%r\t%r\t%r\t%r\n' % (ids[name],
              ids[c.glyphName], hasattr(c, 'firstPt'), getattr(c, 'x', 0), getattr(c, 'y', 0),
              float(t[0][0]), float(t[0][1]), float(t[1][0]), float(t[1][1])))
cmap = f['cmap'].getcmap(3, 1)
if cmap:
    for code, name in sorted(cmap.cmap.items()):
        w('cmap\t%d\t%d\n' % (code, ids[name]))
if 'kern' in f:
    pairs = {}
    for table in f['kern'].kernTables:
        for (left, right), value in getattr(table, 'kernTable', {}).items():
            pairs[(ids[left], ids[right])] = value
    for (left, right), value in sorted(pairs.items()):
        w('kern\t%d\t%d\t%d\n' % (left, right, value))
)";

struct GlyphLine {
  int advance = 0, lsb = 0, x_min = 0;
  int contours = 0, points = 0, on_curve = 0, instructions = 0;
  bool has_box = false;
  int box[4] = {};  // xMin, yMin, xMax, yMax
  std::string name;
};

struct ComponentLine {
  int glyph = 0;
  bool point_matched = false;
  int x = 0, y = 0;
  double matrix[4] = {};
};

struct Dump {
  int upm = 0;
  uint32_t revision = 0;
  std::string family, style, full;
  double italic = 0.0;
  int underline_position = 0, underline_thickness = 0;
  bool has_os2 = false;
  int typo_ascender = 0, typo_descender = 0;
  int panose_family = 0, panose_proportion = 0;
  int maxp[6] = {};
  std::map<std::string, std::vector<uint8_t>> tables;  // cvt, fpgm, prep as stored
  std::vector<std::pair<int, int>> gasp;
  std::vector<GlyphLine> glyphs;
  std::map<int, std::vector<ComponentLine>> components;  // by composite
  std::vector<std::pair<uint32_t, uint32_t>> cmap;       // (3,1): code, glyph index
  std::vector<std::tuple<int, int, int>> kern;           // left, right, value
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

bool ParseDump(const std::string& text, Dump* dump) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto f = Fields(line);
    const std::string& key = f[0];
    if (key == "upm" && f.size() == 2) {
      dump->upm = std::stoi(f[1]);
    } else if (key == "revision" && f.size() == 2) {
      dump->revision = uint32_t(std::stoul(f[1]));
    } else if (key == "family" && f.size() == 2) {
      dump->family = f[1];
    } else if (key == "style" && f.size() == 2) {
      dump->style = f[1];
    } else if (key == "full" && f.size() == 2) {
      dump->full = f[1];
    } else if (key == "italic" && f.size() == 2) {
      dump->italic = std::stod(f[1]);
    } else if (key == "underline" && f.size() == 3) {
      dump->underline_position = std::stoi(f[1]);
      dump->underline_thickness = std::stoi(f[2]);
    } else if (key == "typo" && f.size() == 3) {
      dump->has_os2 = true;
      dump->typo_ascender = std::stoi(f[1]);
      dump->typo_descender = std::stoi(f[2]);
    } else if (key == "panose" && f.size() == 3) {
      dump->panose_family = std::stoi(f[1]);
      dump->panose_proportion = std::stoi(f[2]);
    } else if (key == "maxp" && f.size() == 7) {
      for (int i = 0; i < 6; ++i)
        dump->maxp[i] = std::stoi(f[size_t(i) + 1]);
    } else if (key == "table" && f.size() == 3) {
      dump->tables[f[1]] = FromHex(f[2]);
    } else if (key == "gasp" && f.size() == 3) {
      dump->gasp.emplace_back(std::stoi(f[1]), std::stoi(f[2]));
    } else if (key == "glyph" && f.size() == 10) {
      GlyphLine g;
      g.advance = std::stoi(f[1]);
      g.lsb = std::stoi(f[2]);
      g.x_min = std::stoi(f[3]);
      g.contours = std::stoi(f[4]);
      g.points = std::stoi(f[5]);
      g.on_curve = std::stoi(f[6]);
      g.instructions = std::stoi(f[7]);
      g.has_box = f[8] != "-";
      if (g.has_box && std::sscanf(f[8].c_str(), "%d,%d,%d,%d", &g.box[0], &g.box[1], &g.box[2],
                                   &g.box[3]) != 4) {
        return false;
      }
      g.name = f[9];
      dump->glyphs.push_back(g);
    } else if (key == "component" && f.size() == 10) {
      ComponentLine c;
      c.glyph = std::stoi(f[2]);
      c.point_matched = f[3] != "0";
      c.x = std::stoi(f[4]);
      c.y = std::stoi(f[5]);
      for (int i = 0; i < 4; ++i)
        c.matrix[i] = std::stod(f[size_t(i) + 6]);
      dump->components[std::stoi(f[1])].push_back(c);
    } else if (key == "cmap" && f.size() == 3) {
      dump->cmap.emplace_back(uint32_t(std::stoul(f[1])), uint32_t(std::stoul(f[2])));
    } else if (key == "kern" && f.size() == 4) {
      dump->kern.emplace_back(std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]));
    } else {
      return false;
    }
  }
  return dump->upm != 0 && !dump->glyphs.empty();
}

// The name a post name becomes in the font: glyph 0 keeps ".notdef", another
// ".notdef" is left for the numbering (no name table is loaded here); the
// characters that cannot stand in a glyph name become "_", and a leading
// digit gets one in front.
std::string ExpectedName(FONT* font, int index, const std::string& post_name) {
  if (index != 0 && post_name == ".notdef") {
    char numbered[FONT::kGlyphNameSize];
    return font->FormatGlyphName(index, numbered, 0);
  }
  std::string name = post_name;
  for (char& c : name) {
    if (std::string_view("-= \\/()[],:;`\"'%$!<>|").find(c) != std::string_view::npos) c = '_';
  }
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(0, "_");
  return name;
}

// File units to font units: 1:1, or to 1000 units per em for an import
// that scales. Metrics, kerning and component offsets are rounded to the
// nearest with halves downward; outline points, which the glyph records
// scale, with halves away from zero.
struct Units {
  int from = 1000, to = 1000;
  int Metric(double v) const { return int(std::ceil(v * to / from - 0.5)); }
  int Point(int v) const {
    const int64_t magnitude = (std::abs(int64_t(v)) * to * 2 + from) / (2 * int64_t(from));
    return int(v < 0 ? -magnitude : magnitude);
  }
};

// Every imported glyph has the name and advance of the file.
void ExpectNamesAndAdvances(FONT* font, const Dump& dump, int imported, const Units& units) {
  std::vector<std::string> expected;
  for (int i = 0; i < imported; ++i)
    expected.push_back(ExpectedName(font, i, dump.glyphs[size_t(i)].name));
  // Two post names that come out alike would get made-up names instead.
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
      << "the font has names that clash; the expectation does not cover that";
  int wrong_names = 0, wrong_advances = 0, missing = 0;
  for (int i = 0; i < imported; ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (!glyph) {
      if (++missing <= 5) ADD_FAILURE() << "glyph " << i << " is missing";
      continue;
    }
    const std::string name = glyph->Name() ? glyph->Name() : "";
    if (name != expected[size_t(i)] && ++wrong_names <= 5)
      ADD_FAILURE() << "glyph " << i << " named \"" << name << "\", expected \""
                    << expected[size_t(i)] << "\"";
    const int advance = units.Metric(dump.glyphs[size_t(i)].advance);
    if (glyph->Width(0) != advance && ++wrong_advances <= 5)
      ADD_FAILURE() << "glyph " << i << " (" << name << ") advance " << glyph->Width(0)
                    << ", expected " << advance;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(wrong_names, 0);
  EXPECT_EQ(wrong_advances, 0);
}

// " 0041 00C0", or " none".
std::string List(const std::vector<uint32_t>& values) {
  std::string text;
  for (uint32_t v : values) {
    char hex[16];
    std::snprintf(hex, sizeof hex, " %04X", unsigned(v));
    text += hex;
  }
  return text.empty() ? " none" : text;
}

// "xMin,yMin xMax,yMax".
std::string BoxText(const int* box) {
  return std::to_string(box[0]) + "," + std::to_string(box[1]) + " " + std::to_string(box[2]) +
         "," + std::to_string(box[3]);
}

// One fontTools run per font, kept in the scratch folder for the test.
class DumpTest : public fixtures::ScratchFolderTest {
 protected:
  bool LoadDump(const std::string& font_path, Dump* dump) {
    const std::string script = (dir_ / "dump.py").string();
    const std::string out =
        (dir_ / (std::filesystem::path(font_path).stem().string() + ".dump")).string();
    if (!std::filesystem::exists(out)) {
      if (!t1test::WriteFileBytes(script, kDumpScript)) return false;
      const auto run = t1test::RunTool(std::string(kPython) + " " + script + " " + font_path +
                                       " > " + out + " 2>/dev/null");
      if (run.status != 0) return false;
    }
    return ParseDump(t1test::ReadFileBytes(out), dump);
  }
};

struct Case {
  const char* file;
  int file_glyphs;  // as the package ships it
  bool truncated;
  bool scaled = false;  // imported at 1000 units per em
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.file << (c.scaled ? " scaled" : "");
}

class TtReaderClients : public DumpTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TtReaderClients, ImportAgreesWithAnIndependentReader) {
  const Case& c = GetParam();
  const std::string path = std::string(kFontFolder) + c.file;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  if (access(kPython, X_OK) != 0) GTEST_SKIP() << "no python3 to read the font";
  Dump dump;
  if (!LoadDump(path, &dump)) GTEST_SKIP() << "fontTools could not dump " << path;
  ASSERT_EQ(int(dump.glyphs.size()), c.file_glyphs) << "the installed font is another version";
  const int imported = std::min(c.file_glyphs, TT_READER::kMaxGlyphs);

  // With no name table nothing is named from a Unicode value, so every name
  // comes from the post table alone; DejaVu names every glyph there, so a
  // table would change nothing and the test needs no mapping files.
  fixtures::NameTableScope no_names(nullptr);
  FONT* imported_font = nullptr;
  TT_READER reader(path.c_str());
  ASSERT_EQ(reader.state, TT_READER::kReady);
  ASSERT_EQ(reader.ImportFont(&imported_font, {}, c.scaled ? TT_READER::kScaleTo1000 : 0),
            TT_READER::kImported);
  ASSERT_NE(imported_font, nullptr);
  std::unique_ptr<FONT> font(imported_font);
  const Units units{dump.upm, c.scaled ? 1000 : dump.upm};
  EXPECT_EQ(reader.truncated != 0, c.truncated);
  ASSERT_EQ(font->GlyphCount(), imported);
  // Nothing in these fonts needs repair; dropping the glyphs past the limit
  // may be reported once.
  if (reader.warnings.size() > (c.truncated ? 1u : 0u)) {
    for (const std::string& warning : reader.warnings)
      ADD_FAILURE() << "warning: " << warning;
  }

  ExpectNamesAndAdvances(font.get(), dump, imported, units);

  // Unicode values: the (3,1) codes of each glyph and no others (the
  // supplementary-plane codes of (3,10) have no place in a 16-bit value).
  // Glyph 0 and glyphs past the import take none; code 0 is never a value.
  {
    std::vector<std::vector<uint32_t>> expected(static_cast<size_t>(imported));
    for (const auto& [code, glyph] : dump.cmap) {
      if (glyph != 0 && glyph < uint32_t(imported) && code != 0) expected[glyph].push_back(code);
    }
    int wrong = 0, with_values = 0;
    for (int i = 0; i < imported; ++i) {
      const GLYPH* glyph = font->GetGlyph(i);
      if (!glyph) continue;
      std::vector<uint32_t> actual;
      for (int k = 0; k < glyph->UnicodeCount(); ++k)
        actual.push_back(glyph->GetUnicode(k));
      std::sort(actual.begin(), actual.end());
      if (!actual.empty()) ++with_values;
      if (actual != expected[size_t(i)] && ++wrong <= 5) {
        ADD_FAILURE() << "glyph " << i << " (" << (glyph->Name() ? glyph->Name() : "")
                      << ") Unicode values" << List(actual) << ", expected"
                      << List(expected[size_t(i)]);
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(with_values, imported / 2);
  }

  // The 256-code encoding: a code of Windows 1252 whose Unicode value the
  // (3,1) map gives a glyph holds that glyph's name, every other code its
  // default "_0000" name. A value that two codes of the page share is not
  // checked (which code it lands on is not the point here).
  {
    ASSERT_NE(font->encoding, nullptr);
    EXPECT_EQ(font->encoding_id, 0);
    const uint16_t* page = CodeTableValues(GetBuiltinCodepageTable(0));
    ASSERT_NE(page, nullptr);
    std::map<uint32_t, std::vector<int>> codes_of_value;
    for (int code = 0; code < 256; ++code) {
      if (page[code] != kUnmappedCode) codes_of_value[page[code]].push_back(code);
    }
    std::vector<std::string> expected(256);
    std::vector<bool> checked(256, true);
    for (int code = 0; code < 256; ++code) {
      char name[16];
      expected[size_t(code)] = FormatCodeName(name, sizeof name, code);
    }
    for (const auto& [value, glyph] : dump.cmap) {
      const auto found = codes_of_value.find(value);
      if (glyph == 0 || glyph >= uint32_t(imported) || found == codes_of_value.end()) continue;
      for (int code : found->second) {
        if (found->second.size() > 1) checked[size_t(code)] = false;
        const GLYPH* named = font->GetGlyph(int32_t(glyph));
        expected[size_t(code)] = named && named->Name() ? named->Name() : "";
      }
    }
    int wrong = 0;
    for (int code = 0; code < 256; ++code) {
      if (!checked[size_t(code)]) continue;
      const char* name = font->encoding->GetName(code);
      if ((name ? name : "") != expected[size_t(code)] && ++wrong <= 5)
        ADD_FAILURE() << "code " << code << " holds \"" << (name ? name : "") << "\", expected \""
                      << expected[size_t(code)] << "\"";
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(font->encoding->GetName('A') ? std::string(font->encoding->GetName('A')) : "", "A");
  }

  // Outlines. A simple glyph's nodes, control points included, span its
  // points' box (an added midpoint lies between two points), moved by left
  // side bearing - xMin as the import places the glyph. A composite stays
  // components when the font model can hold them (each at its offset, moved
  // by its composite's left side bearing - xMin less its outline glyph's
  // through its scale, so that it lands where it is drawn; unscaled):
  // offsets rather than matched points on the first, no skew, no
  // composite among them and every one a glyph of the font (not one dropped
  // past the glyph limit); else it is decomposed and spans its resolved
  // outline's box. Glyphs are converted in order, and a composite decomposed
  // is an outline glyph from then on: a later composite may refer to it.
  {
    std::vector<bool> composite(dump.glyphs.size());
    for (size_t i = 0; i < dump.glyphs.size(); ++i)
      composite[i] = dump.glyphs[i].contours < 0;
    int wrong = 0, kept = 0, decomposed = 0, dangling = 0;
    auto fail = [&](int i, const std::string& what) {
      if (++wrong <= 8)
        ADD_FAILURE() << "glyph " << i << " (" << dump.glyphs[size_t(i)].name << "): " << what;
    };
    for (int i = 0; i < imported; ++i) {
      const GLYPH* glyph = font->GetGlyph(i);
      if (!glyph) continue;
      const GlyphLine& line = dump.glyphs[size_t(i)];
      const int components = glyph->components ? glyph->components->Count() : 0;
      for (int k = 0; k < components; ++k) {
        const int32_t index = glyph->components->data()[k].index;
        if (index < 0 || index >= imported) ++dangling;
      }
      bool keep = false;
      if (line.contours < 0) {
        const auto& parts = dump.components[i];
        keep = !parts.empty() && !parts[0].point_matched;
        for (const ComponentLine& part : parts) {
          if (part.matrix[1] != 0.0 || part.matrix[2] != 0.0 || part.glyph >= imported ||
              composite[size_t(part.glyph)]) {
            keep = false;
          }
        }
        if (!keep) composite[size_t(i)] = false;
        if (keep) {
          ++kept;
          if (components != int(parts.size()) || glyph->NodeCount() != 0) {
            fail(i, "kept as " + std::to_string(components) + " components and " +
                        std::to_string(glyph->NodeCount()) + " nodes, expected " +
                        std::to_string(parts.size()) + " components");
            continue;
          }
          for (int k = 0; k < components; ++k) {
            const SEACDATA& seac = glyph->components->data()[k];
            const ComponentLine& part = parts[size_t(k)];
            const GlyphLine& base = dump.glyphs[size_t(part.glyph)];
            const double baseShift = base.contours != 0 ? base.lsb - base.x_min : 0;
            const int x =
                units.Metric(part.x + (line.lsb - line.x_min) - part.matrix[0] * baseShift);
            if (seac.index != part.glyph || seac.delta[0].x != x ||
                seac.delta[0].y != units.Metric(part.y) || seac.scale[0].x != part.matrix[0] ||
                seac.scale[0].y != part.matrix[3]) {
              fail(i, "component " + std::to_string(k) + " is glyph " + std::to_string(seac.index) +
                          " at " + std::to_string(seac.delta[0].x) + "," +
                          std::to_string(seac.delta[0].y) + ", expected glyph " +
                          std::to_string(part.glyph) + " at " + std::to_string(x) + "," +
                          std::to_string(units.Metric(part.y)));
            }
          }
          continue;
        }
        ++decomposed;
        if (components != 0) fail(i, "decomposed, but keeps components");
      } else if (components != 0) {
        fail(i, "a simple glyph with components");
      }
      if (!line.has_box) {
        if (glyph->NodeCount() != 0) fail(i, "nodes where the file draws nothing");
        continue;
      }
      SRECT box;
      glyph->GetBoundingBox(&box, 0);
      const int shift = line.lsb - line.x_min;
      const int want[4] = {units.Point(line.box[0] + shift), units.Point(line.box[1]),
                           units.Point(line.box[2] + shift), units.Point(line.box[3])};
      const int got[4] = {box.xMin, box.yMin, box.xMax, box.yMax};
      if (glyph->NodeCount() == 0 || !std::equal(want, want + 4, got))
        fail(i, std::to_string(glyph->NodeCount()) + " nodes spanning " + BoxText(got) +
                    ", expected " + BoxText(want));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(dangling, 0) << "components referring to glyphs the font does not have";
    std::printf("%s: %d composites kept, %d decomposed\n", c.file, kept, decomposed);
  }

  // Kerning: every pair of the kern table whose left glyph was imported, with
  // its value; a pair of value zero (after scaling) is no pair.
  {
    GEOMCONTEXT master0;
    int expected_pairs = 0, wrong = 0;
    for (const auto& [left, right, file_value] : dump.kern) {
      const int value = units.Metric(file_value);
      if (left >= imported || value == 0) continue;
      ++expected_pairs;
      const GLYPH* glyph = font->GetGlyph(left);
      const int32_t actual = glyph && glyph->FindKerningPair(right) >= 0
                                 ? glyph->GetKerningValue(master0, right)
                                 : -99999;
      if (actual != value && ++wrong <= 5)
        ADD_FAILURE() << "pair " << left << ", " << right << ": " << actual << ", expected "
                      << value;
    }
    int pairs = 0;
    for (int i = 0; i < imported; ++i) {
      if (const GLYPH* glyph = font->GetGlyph(i)) pairs += glyph->KerningCount();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pairs, expected_pairs);
  }

  // Font-wide values; the head's units per em stays the file's.
  EXPECT_EQ(font->info.upm, units.to);
  EXPECT_EQ(font->ttinfo.head_units_per_em, dump.upm);
  EXPECT_EQ(font->info.family_name.Get() ? std::string(font->info.family_name.Get()) : "",
            dump.family);
  EXPECT_EQ(font->info.style_name.Get() ? std::string(font->info.style_name.Get()) : "",
            dump.style);
  EXPECT_EQ(font->info.full_name.Get() ? std::string(font->info.full_name.Get()) : "", dump.full);
  EXPECT_EQ(font->info.menu_name.Get() ? std::string(font->info.menu_name.Get()) : "", dump.family);
  EXPECT_DOUBLE_EQ(font->info.italic_angle, dump.italic);
  // post gives the underline's top; the font holds its centre, half the
  // thickness (in the font's units, truncated) below.
  EXPECT_EQ(font->info.underline_thickness, units.Metric(dump.underline_thickness));
  EXPECT_EQ(font->info.underline_position,
            units.Metric(dump.underline_position) - units.Metric(dump.underline_thickness) / 2);
  EXPECT_EQ(font->info.version_major, dump.revision >> 16);
  {
    // The 16-bit fraction in thousandths, trailing zeros dropped: 2.37 is
    // stored as 2 + 24248/65536 and reads as 2 and 37.
    int q = int(std::ceil((dump.revision & 0xFFFF) * 1000.0 / 65535.0 - 0.5));
    for (int i = 0; i < 3 && q != 0 && q % 10 == 0; ++i)
      q /= 10;
    EXPECT_EQ(font->info.version_minor, q);
  }
  if (dump.has_os2) {
    EXPECT_EQ(font->masters.masters[0].ascender, units.Metric(dump.typo_ascender));
    EXPECT_EQ(font->masters.masters[0].descender, units.Metric(dump.typo_descender));
    if (dump.panose_family == 2 || dump.panose_family == 4)
      EXPECT_EQ(font->info.is_fixed_pitch, dump.panose_proportion == 9 ? 1 : 0);
  }
  EXPECT_NE(font->info.ms_charset, 2);

  // The full name alone, as the open dialog asks for it: whole in a large
  // buffer, cut and terminated in a small one.
  {
    char name[256];
    std::fill(std::begin(name), std::end(name), 'x');
    TT_READER whole(path.c_str());
    EXPECT_EQ(whole.ReadFontName(name, int32_t(sizeof name)), 1);
    EXPECT_STREQ(name, dump.full.c_str());
    char cut[8];
    std::fill(std::begin(cut), std::end(cut), 'x');
    TT_READER small(path.c_str());
    EXPECT_EQ(small.ReadFontName(cut, int32_t(sizeof cut)), 1);
    EXPECT_EQ(std::string(cut, strnlen(cut, sizeof cut)), dump.full.substr(0, sizeof cut - 1));
  }
}

// The two fonts the import is held to, the one past the glyph limit, an
// italic for the angle, and one scaled to 1000 units per em.
INSTANTIATE_TEST_SUITE_P(DejaVu, TtReaderClients,
                         ::testing::Values(Case{"DejaVuSerif.ttf", 3528, false},
                                           Case{"DejaVuSansMono.ttf", 3377, false},
                                           Case{"DejaVuSans.ttf", 6253, true},
                                           Case{"DejaVuSerif-Italic.ttf", 3507, false},
                                           Case{"DejaVuSerif.ttf", 3528, false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name =
                               std::filesystem::path(info.param.file).stem().string();
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name + (info.param.scaled ? "Scaled" : "");
                         });

// Keeping the TrueType data, with cubic curves fitted and the contours
// reversed (the other usual choice of the open command): the programs and
// control values as stored (each control value least significant byte
// first), the maxp limits, gasp, and per simple glyph its points and
// instructions in file units; the names and advances are those of the plain
// import.
using TtReaderKeepHints = DumpTest;

TEST_F(TtReaderKeepHints, BringsTheTrueTypeDataOfARealFont) {
  const std::string path = std::string(kFontFolder) + "DejaVuSerif.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  if (access(kPython, X_OK) != 0) GTEST_SKIP() << "no python3 to read the font";
  Dump dump;
  if (!LoadDump(path, &dump)) GTEST_SKIP() << "fontTools could not dump " << path;
  ASSERT_EQ(dump.glyphs.size(), 3528u);
  const int imported = int(dump.glyphs.size());

  fixtures::NameTableScope no_names(nullptr);
  FONT* imported_font = nullptr;
  TT_READER reader(path.c_str());
  ASSERT_EQ(reader.ImportFont(
                &imported_font, {},
                TT_READER::kKeepHints | TT_READER::kConvertToCubic | TT_READER::kReverseContours),
            TT_READER::kImported);
  ASSERT_NE(imported_font, nullptr);
  std::unique_ptr<FONT> font(imported_font);
  ASSERT_EQ(font->GlyphCount(), imported);
  for (const std::string& warning : reader.warnings)
    ADD_FAILURE() << "warning: " << warning;
  ExpectNamesAndAdvances(font.get(), dump, imported, Units{dump.upm, dump.upm});

  const TTINFO& tt = font->ttinfo;
  ASSERT_TRUE(dump.tables.count("fpgm") && dump.tables.count("prep") && dump.tables.count("cvt"));
  EXPECT_EQ(tt.fpgm, dump.tables["fpgm"]);
  EXPECT_EQ(tt.prep, dump.tables["prep"]);
  std::vector<uint8_t> cvt = dump.tables["cvt"];
  for (size_t i = 0; i + 1 < cvt.size(); i += 2)
    std::swap(cvt[i], cvt[i + 1]);
  EXPECT_EQ(tt.cvt, cvt);
  const int32_t maxp[6] = {tt.max_zones,         tt.max_twilight_points,  tt.max_storage,
                           tt.max_function_defs, tt.max_instruction_defs, tt.max_stack_elements};
  EXPECT_TRUE(std::equal(maxp, maxp + 6, dump.maxp));
  ASSERT_EQ(tt.gasp.size(), dump.gasp.size());
  for (size_t i = 0; i < dump.gasp.size(); ++i) {
    EXPECT_EQ(tt.gasp[i].pixel_size, dump.gasp[i].first);
    EXPECT_EQ(tt.gasp[i].flags, dump.gasp[i].second);
  }
  EXPECT_EQ(tt.head_units_per_em, dump.upm);

  int wrong = 0, simple = 0;
  for (int i = 0; i < imported; ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    const GlyphLine& line = dump.glyphs[size_t(i)];
    if (!glyph) continue;
    const TTGLYPHDATA* data = glyph->ttData.get();
    std::string problem;
    if (line.contours == 0) {
      if (data) problem = "TrueType data for an empty glyph";
      if (glyph->NodeCount() != 0) problem = "nodes where the file draws nothing";
    } else if (!data) {
      problem = "no TrueType data";
    } else if (line.contours > 0) {
      ++simple;
      int on_curve = 0;
      for (const TTGLYPHDATA::POINT& point : data->points)
        on_curve += point.flags & 1;
      if (data->number_of_contours != line.contours || int(data->points.size()) != line.points ||
          on_curve != line.on_curve || int(data->instructions.size()) != line.instructions ||
          int(data->end_points.size()) != line.contours ||
          data->end_points.back() + 1 != line.points || data->advance_width != line.advance ||
          data->left_side_bearing != line.lsb) {
        problem = "TrueType data of " + std::to_string(data->number_of_contours) + " contours, " +
                  std::to_string(data->points.size()) + " points (" + std::to_string(on_curve) +
                  " on the curve), " + std::to_string(data->instructions.size()) +
                  " instruction bytes; expected " + std::to_string(line.contours) + ", " +
                  std::to_string(line.points) + " (" + std::to_string(line.on_curve) + "), " +
                  std::to_string(line.instructions);
      } else if (line.has_box && glyph->NodeCount() == 0) {
        problem = "no outline";
      }
    }
    if (!problem.empty() && ++wrong <= 8)
      ADD_FAILURE() << "glyph " << i << " (" << line.name << "): " << problem;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(simple, 1000);
}

// DejaVu Serif with the box of glyph 36 ("A") inverted, xMax below xMin: that
// glyph comes in empty, with its advance and its name, every other outline
// comes in, and one warning names it.
TEST(TtReaderDamage, OneGlyphWithAnInvertedBoxCostsThatGlyphAlone) {
  const std::string path = std::string(kFontFolder) + "DejaVuSerif.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  using sfnttest::Get16;
  using sfnttest::Get32;
  std::vector<uint8_t> bytes = sfnttest::ReadFile(path.c_str());
  const auto head = sfnttest::FindTable(bytes, "head");
  const auto maxp = sfnttest::FindTable(bytes, "maxp");
  const auto loca = sfnttest::FindTable(bytes, "loca");
  const auto glyf = sfnttest::FindTable(bytes, "glyf");
  const auto hmtx = sfnttest::FindTable(bytes, "hmtx");
  ASSERT_TRUE(head.found && maxp.found && loca.found && glyf.found && hmtx.found);
  const uint32_t glyphs = Get16(bytes, maxp.offset + 4);
  const bool long_offsets = Get16(bytes, head.offset + 50) != 0;
  auto place = [&](uint32_t i) {
    return long_offsets ? Get32(bytes, loca.offset + 4 * i) : 2 * Get16(bytes, loca.offset + 2 * i);
  };
  int with_data = 0;
  for (uint32_t i = 0; i < glyphs; ++i)
    with_data += place(i + 1) > place(i);
  constexpr uint32_t kDamaged = 36;
  const size_t at = glyf.offset + place(kDamaged);
  ASSERT_GT(place(kDamaged + 1), place(kDamaged));
  ASSERT_LT(int16_t(Get16(bytes, at + 2)), int16_t(Get16(bytes, at + 6)));
  for (size_t k = 0; k < 2; ++k)
    std::swap(bytes[at + 2 + k], bytes[at + 6 + k]);

  fixtures::NameTableScope no_names(nullptr);
  auto stream = sfnttest::RamOf(bytes);
  TT_READER reader(stream.get());
  FONT* imported = nullptr;
  ASSERT_EQ(reader.ImportFont(&imported, {}, 0), TT_READER::kImported);
  std::unique_ptr<FONT> font(imported);
  ASSERT_EQ(font->GlyphCount(), int32_t(glyphs));
  int outlines = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && (g->NodeCount() > 0 || (g->components && g->components->count > 0))) ++outlines;
  }
  EXPECT_EQ(outlines, with_data - 1);
  EXPECT_EQ(reader.warnings, std::vector<std::string>{"glyph 36: damaged, imported empty"});
  const GLYPH* damaged = font->GetGlyph(kDamaged);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->NodeCount(), 0);
  EXPECT_EQ(std::string(damaged->Name()), "A");
  EXPECT_EQ(damaged->Width(0), int(Get16(bytes, hmtx.offset + 4 * kDamaged)));
}

}  // namespace
