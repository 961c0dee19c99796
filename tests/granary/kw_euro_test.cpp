// The Euro sign Knotwork adds with the add-Euro option. URW fonts have their
// own "Euro" taken out (t1disasm, the listing edited, t1asm) and are compiled
// whole; FreeType finds the new glyph by name, draws and renders it, and
// fontTools reads its hints and the charstrings' sizes. The Euro is judged
// against the drawing placed on the zero as FreeType measures it, so each
// case also shows which design and stem weight the font handed the drawing.
// Small fixtures show the measurement of the zero and the rules on their own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_oracles.h"
#include "granary/kw_euro.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_recoder.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::FtFace;
using kwtest::FtLibrary;
using kwtest::LoadShape;
using kwtest::Segment;
using kwtest::SegmentText;
using kwtest::Shape;
using kwtest::TempFolder;
using kwtest::Words;

const char kPython[] = "/usr/bin/python3";
const char kType1Folder[] = "/usr/share/fonts/X11/Type1/";
constexpr double kPi = 3.14159265358979323846;

bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// t1utils for the fixtures, fontTools for the hints.
bool HaveTools() {
  static const bool have =
      HaveCommand("t1disasm") && HaveCommand("t1asm") &&
      std::system((std::string(kPython) + " -c 'import fontTools.cffLib' 2>/dev/null").c_str()) ==
          0;
  return have;
}

// --- Fixtures: URW listings edited as text ---------------------------------

// A URW face as t1disasm text; "" when the font is not installed.
std::string UrwListing(const std::string& face) {
  const std::string pfb = kwtest::ReadFile(kType1Folder + face + ".pfb");
  if (pfb.empty()) return {};
  bool ok = false;
  const std::string text = kwtest::RunFilter("t1disasm", pfb, &ok);
  return ok ? text : std::string();
}

// Where a glyph's entry lies: from its "/name {" line to the end of the line
// that closes it.
bool GlyphSpan(const std::string& text, const std::string& name, size_t* begin, size_t* end) {
  const std::string head = "\n/" + name + " {\n";
  const size_t at = text.find(head);
  if (at == std::string::npos) return false;
  const size_t close = text.find("\n\t}", at + head.size() - 1);
  if (close == std::string::npos) return false;
  const size_t line_end = text.find('\n', close + 1);
  *begin = at;
  *end = line_end == std::string::npos ? text.size() : line_end;
  return true;
}

std::string WithoutGlyph(std::string text, const std::string& name) {
  size_t begin = 0, end = 0;
  if (GlyphSpan(text, name, &begin, &end)) text.erase(begin, end - begin);
  return text;
}

// The glyph's charstring replaced by `body` (t1disasm lines, each "\t...\n").
std::string WithGlyphBody(std::string text, const std::string& name, const std::string& body) {
  size_t begin = 0, end = 0;
  if (!GlyphSpan(text, name, &begin, &end)) return text;
  text.replace(begin, end - begin, "\n/" + name + " {\n" + body + "\t}ND");
  return text;
}

std::string GlyphBody(const std::string& text, const std::string& name) {
  size_t begin = 0, end = 0;
  if (!GlyphSpan(text, name, &begin, &end)) return {};
  const size_t from = text.find('\n', begin + 1) + 1;
  const size_t to = text.rfind("\n\t}", end) + 1;
  return text.substr(from, to - from);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every line that starts with `prefix` taken out (a key, a stem operator).
std::string WithoutLines(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

// One text in one glyph's charstring replaced.
std::string GlyphReplaced(const std::string& text, const std::string& name, const std::string& from,
                          const std::string& to) {
  return WithGlyphBody(text, name, Replaced(GlyphBody(text, name), from, to));
}

// The glyph's charstring without the lines of one operator ("vstem").
std::string GlyphWithoutOperator(const std::string& text, const std::string& name,
                                 const std::string& op) {
  std::istringstream in(GlyphBody(text, name));
  std::string body;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> words = Words(line);
    if (!words.empty() && words.back() == op) continue;
    body += line + "\n";
  }
  return WithGlyphBody(text, name, body);
}

// --- Compiling ---------------------------------------------------------------

struct EuroHost : kwtest::OutputHost {
  int told_flag = -1;
  static void Begin(void* user, int64_t, int flag) {
    static_cast<EuroHost&>(Of(user)).told_flag = flag;
  }
};

struct Result {
  int code = -1;
  std::string error;
  std::vector<uint8_t> cff;
  int told_flag = -1;  // what the begin-output callback received
  std::vector<std::string> warnings;
};

Result Compile(const std::string& program, uint32_t options = kKwAddEuro) {
  EuroHost h;
  h.OpenWithOutput();
  h.kw->cb.begin_output = EuroHost::Begin;
  Result r;
  r.code = h.Compile(program, options);
  r.error = h.Error();
  r.cff = std::move(h.output);
  r.told_flag = h.told_flag;
  r.warnings = h.warnings;
  h.Close();
  if (h.live_blocks != 0) {
    r.code = -2;
    r.error = std::to_string(h.live_blocks) + " blocks left after kwFree";
  }
  return r;
}

// --- What FreeType and fontTools read --------------------------------------

struct FtGlyph {
  bool found = false;
  Shape shape;
  FT_BBox box{};      // exact, font units
  FT_BBox upright{};  // with a slant of `angle` degrees taken out
};

FtGlyph ReadGlyph(FT_Face face, const char* name, double angle = 0) {
  FtGlyph g;
  const FT_UInt index = FT_Get_Name_Index(face, name);
  if (index == 0 || LoadShape(face, index, &g.shape) != 0) return g;
  g.found = true;
  FT_Outline_Get_BBox(&face->glyph->outline, &g.box);
  FT_Matrix deslant = {0x10000, FT_Fixed(std::lround(std::tan(angle * kPi / 180) * 65536)), 0,
                       0x10000};
  FT_Outline_Transform(&face->glyph->outline, &deslant);
  FT_Outline_Get_BBox(&face->glyph->outline, &g.upright);
  return g;
}

// Ink pixels of the glyph rendered at 100 pixels per em.
int InkPixels(FT_Face face, const char* name) {
  const FT_UInt index = FT_Get_Name_Index(face, name);
  if (index == 0 || FT_Set_Pixel_Sizes(face, 0, 100) ||
      FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
    return 0;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  int ink = 0;
  for (unsigned row = 0; row < bitmap.rows; ++row)
    for (unsigned column = 0; column < bitmap.width; ++column)
      ink += bitmap.buffer[row * unsigned(std::abs(bitmap.pitch)) + column] != 0;
  return ink;
}

struct Stem {
  double low, high;
  bool operator<(const Stem& other) const {
    return low != other.low ? low < other.low : high < other.high;
  }
};

struct HintReading {
  bool found = false;
  int bytes = 0;  // the charstring's size in the CFF
  double width = 0;
  std::vector<Stem> hstems, vstems;
};

struct CffReading {
  bool ran = false;
  std::string output;
  double default_width = 0, nominal_width = 0;
  std::map<std::string, HintReading> glyphs;
};

// The hints declared ahead of the path (edges made absolute), the size of the
// charstring and its width, for each glyph named.
const char kHintScript[] = R"(import sys
from io import BytesIO
from fontTools.cffLib import CFFFontSet
from fontTools.pens.basePen import NullPen
cff = CFFFontSet()
cff.decompile(BytesIO(open(sys.argv[1], 'rb').read()), None)
top = cff[cff.fontNames[0]]
private = top.Private
print('WIDTHS', getattr(private, 'defaultWidthX', 0), getattr(private, 'nominalWidthX', 0))
for name in sys.argv[2:]:
    if name not in top.CharStrings:
        continue
    cs = top.CharStrings[name]
    size = len(cs.bytecode)
    cs.decompile()
    cs.draw(NullPen())
    print('GLYPH', name, size, cs.width)
    stack, ends, first = [], {'H': 0, 'V': 0}, [True]
    def stems(kind):
        args = list(stack)
        if first[0] and len(args) % 2 == 1:
            args = args[1:]
        first[0] = False
        at = 0
        for i in range(0, len(args) - 1, 2):
            low = at + args[i]
            at = low + args[i + 1]
            print('STEM', kind, low, at)
        del stack[:]
    for token in cs.program:
        if not isinstance(token, str):
            stack.append(token)
        elif token in ('hstem', 'hstemhm'):
            stems('H')
        elif token in ('vstem', 'vstemhm'):
            stems('V')
        else:
            if token in ('hintmask', 'cntrmask') and stack:
                stems('V')
            break
)";

CffReading ReadCff(const std::vector<uint8_t>& cff, const std::vector<std::string>& names) {
  CffReading r;
  TempFolder folder;
  const std::string path = folder.Write("font.cff", cff.data(), cff.size());
  const std::string script = folder.Write("hints.py", kHintScript, sizeof kHintScript - 1);
  std::string command = std::string(kPython) + " " + script + " " + path;
  for (const std::string& name : names)
    command += " " + name;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(r.output);
  HintReading* glyph = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.size() == 3 && w[0] == "WIDTHS") {
      r.default_width = std::stod(w[1]);
      r.nominal_width = std::stod(w[2]);
    } else if (w.size() == 4 && w[0] == "GLYPH") {
      glyph = &r.glyphs[w[1]];
      glyph->found = true;
      glyph->bytes = std::stoi(w[2]);
      glyph->width = std::stod(w[3]);
    } else if (w.size() == 4 && w[0] == "STEM" && glyph != nullptr) {
      (w[1] == "H" ? glyph->hstems : glyph->vstems).push_back({std::stod(w[2]), std::stod(w[3])});
    }
  }
  return r;
}

// --- The drawing as the font should have placed it -------------------------

struct Choice {
  int design;
  double weight;
};
std::string ChoiceText(const Choice& c) {
  return std::string(c.design == kEuroSans ? "sans" : "serif") + " " +
         std::to_string(int(c.weight));
}

// The zero as the addition measures it: its box with the slant taken out,
// y starting from 0, and its advance.
struct ZeroMeasure {
  double x_min, x_max, y_min, y_max, width, angle;
};
ZeroMeasure MeasureWithFreeType(const FtGlyph& zero, double angle) {
  return {double(zero.upright.xMin),
          double(zero.upright.xMax),
          std::min(0.0, double(zero.box.yMin)),
          std::max(0.0, double(zero.box.yMax)),
          double(zero.shape.advance),
          angle};
}

struct Expected {
  Shape shape;
  std::vector<Stem> hstems, vstems;
};

Expected Place(const Choice& choice, const ZeroMeasure& zero) {
  KW_EURO_OUTLINE outline;
  kwDrawEuro(choice.design, choice.weight, zero.width, &outline);
  const double scale = (zero.y_max - zero.y_min) / 696;
  const double v_offset = zero.y_min + 12 * scale;
  const double a = zero.angle * kPi / 180;
  const double h_offset = zero.angle != 0 ? (zero.x_min + zero.x_max - zero.width) / 2 : 0;
  auto y_of = [&](double y) { return std::floor(y * scale + v_offset + 0.5); };
  auto x_of = [&](double x, double y) { return std::floor(x + y * std::tan(-a) + h_offset + 0.5); };
  Expected e;
  e.shape.advance = std::lround(outline.advance);
  std::pair<long, long> start{0, 0}, last{0, 0};
  auto close = [&] {
    if (!e.shape.segments.empty()) e.shape.segments.push_back({'L', {start}});
  };
  for (int i = 0; i < outline.op_count; ++i) {
    const KW_EURO_OP& op = outline.ops[i];
    Segment s{op.kind == kEuroMove ? 'M' : op.kind == kEuroLine ? 'L' : 'C', {}};
    for (int k = 0; k < (op.kind == kEuroCurve ? 3 : 1); ++k) {
      const double y = y_of(op.p[k].y);
      s.points.emplace_back(long(x_of(op.p[k].x, y)), long(y));
    }
    if (s.op == 'M') {
      close();
      start = s.points[0];
    } else if (s.op == 'L' && s.points[0] == last) {
      continue;
    }
    last = s.points.back();
    e.shape.segments.push_back(s);
  }
  close();
  kwtest::DropClosingRepeats(&e.shape.segments);
  for (int i = 0; i < outline.hstem_count; ++i)
    e.hstems.push_back({y_of(outline.hstems[i].low), y_of(outline.hstems[i].high)});
  if (zero.angle == 0) {
    for (int i = 0; i < outline.vstem_count; ++i) {
      e.vstems.push_back(
          {std::floor(outline.vstems[i].low + 0.5), std::floor(outline.vstems[i].high + 0.5)});
    }
  }
  std::sort(e.hstems.begin(), e.hstems.end());
  std::sort(e.vstems.begin(), e.vstems.end());
  return e;
}

// How the Euro read back differs from the drawing placed for `choice`; ""
// when it does not. Points and horizontal stems may differ by the rounding
// of the zero's box (FreeType's is exact, ours subdivides); vertical stems,
// which are not scaled, must be the drawing's own.
std::string Mismatch(const Shape& got, const HintReading& hints, const Expected& want) {
  constexpr long kTolerance = 2;
  if (got.advance != want.shape.advance) return "advance " + std::to_string(got.advance);
  if (got.segments.size() != want.shape.segments.size()) {
    return std::to_string(got.segments.size()) + " segments, drawing " +
           std::to_string(want.shape.segments.size());
  }
  for (size_t i = 0; i < got.segments.size(); ++i) {
    const Segment& a = got.segments[i];
    const Segment& b = want.shape.segments[i];
    bool near = a.op == b.op && a.points.size() == b.points.size();
    for (size_t k = 0; near && k < a.points.size(); ++k) {
      near = std::labs(a.points[k].first - b.points[k].first) <= kTolerance &&
             std::labs(a.points[k].second - b.points[k].second) <= kTolerance;
    }
    if (!near)
      return "segment " + std::to_string(i) + " " + SegmentText(a) + ", drawing " + SegmentText(b);
  }
  std::vector<Stem> h = hints.hstems, v = hints.vstems;
  std::sort(h.begin(), h.end());
  std::sort(v.begin(), v.end());
  if (h.size() != want.hstems.size()) return std::to_string(h.size()) + " hstems";
  for (size_t i = 0; i < h.size(); ++i) {
    if (std::fabs(h[i].low - want.hstems[i].low) > kTolerance ||
        std::fabs(h[i].high - want.hstems[i].high) > kTolerance)
      return "hstem " + std::to_string(h[i].low) + " " + std::to_string(h[i].high);
  }
  if (v.size() != want.vstems.size()) return std::to_string(v.size()) + " vstems";
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].low != want.vstems[i].low || v[i].high != want.vstems[i].high)
      return "vstem " + std::to_string(v[i].low) + " " + std::to_string(v[i].high);
  }
  return {};
}

// Everything a test asks of one compiled font.
struct EuroReading {
  bool euro = false;
  FtGlyph euro_glyph, zero;
  HintReading euro_hints;
  CffReading cff;
  ZeroMeasure measure{};
  int ink = 0;
  long glyph_count = 0;
};

EuroReading Read(FtLibrary& library, const Result& result, double angle) {
  EuroReading r;
  FtFace face;
  if (FT_New_Memory_Face(library.library, result.cff.data(), FT_Long(result.cff.size()), 0,
                         &face.face))
    return r;
  r.glyph_count = face.face->num_glyphs;
  r.zero = ReadGlyph(face.face, "zero", angle);
  r.euro_glyph = ReadGlyph(face.face, "Euro");
  r.euro = r.euro_glyph.found;
  r.measure = MeasureWithFreeType(r.zero, angle);
  if (r.euro) r.ink = InkPixels(face.face, "Euro");
  r.cff = ReadCff(result.cff, {"Euro", "zero", "trademark"});
  r.euro_hints = r.cff.glyphs["Euro"];
  return r;
}

// How the Euro read back differs from being drawn for `want` and for none of
// `others`; "" when it is drawn for `want` alone.
std::string DrawnFor(const EuroReading& r, const Choice& want, const std::vector<Choice>& others) {
  const std::string mismatch = Mismatch(r.euro_glyph.shape, r.euro_hints, Place(want, r.measure));
  if (!mismatch.empty()) return "not drawn as " + ChoiceText(want) + ": " + mismatch;
  for (const Choice& other : others) {
    if (other.weight == want.weight) continue;  // the weight tells the choices apart
    if (Mismatch(r.euro_glyph.shape, r.euro_hints, Place(other, r.measure)).empty())
      return "drawn as " + ChoiceText(other) + " as well";
  }
  return {};
}

// Near misses a weight must be told from.
std::vector<Choice> Neighbours(const Choice& c) {
  return {{c.design, c.weight - 6}, {c.design, c.weight + 6}};
}

// The bytes the recoder emitted for a glyph, from its size in the CFF: its
// three-byte width placeholder stood where the final width is (no width at
// all when it is the default).
int EmittedBytes(const CffReading& cff, const std::string& name) {
  const auto found = cff.glyphs.find(name);
  if (found == cff.glyphs.end()) return -1;
  const HintReading& g = found->second;
  int width_bytes = 0;
  if (g.width != cff.default_width) {
    const double d = std::fabs(g.width - cff.nominal_width);
    width_bytes = d <= 107 ? 1 : d <= 1131 ? 2 : d <= 32767 ? 3 : 5;
  }
  return g.bytes - width_bytes + 3;
}

// A face's listing without its own Euro, compiled with the option.
struct EuroCompile {
  Result result;
  EuroReading reading;
};
EuroCompile CompileListing(FtLibrary& library, const std::string& listing, double angle,
                           uint32_t options = kKwAddEuro) {
  EuroCompile c;
  c.result = Compile(kwtest::Assemble(listing), options);
  if (c.result.code == 0) c.reading = Read(library, c.result, angle);
  return c;
}

struct UrwCase {
  const char* face;
  double angle;  // the face's ItalicAngle
  bool fixed_pitch;
  Choice sans, serif;  // the weights the zero's first stems give each design
};

// --- URW faces that lack a Euro get one ---------------------------------------

// Each face with its own Euro taken out gets one that FreeType finds by name
// and renders, whose ink spans the zero's height and whose advance is the
// zero's, hinted with the stems of the drawing (no vertical ones in an
// italic), slanted like the face, and drawn for the design the "trademark"
// rule picks at the stem weight the zero's hints give it.
TEST(KwEuro, UrwFacesWithoutEuroGetOne) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  // From the zeros' first stems (h, v): sans (h + v·v/h) / (v/h + 1), serif
  // the larger; an italic's v divided by the cosine of its angle first.
  const UrwCase cases[] = {
      {"NimbusSans-Regular", 0, false, {kEuroSans, 82}, {kEuroSerif, 90}},   // h 73, v 90
      {"C059-Roman", 0, false, {kEuroSans, 92}, {kEuroSerif, 111}},          // h 43, v 111
      {"NimbusSans-Italic", -12, false, {kEuroSans, 84}, {kEuroSerif, 90}},  // v 88 / cos 12°
      {"C059-Italic", -15, false, {kEuroSans, 81}, {kEuroSerif, 98}},        // v 95 / cos 15°
      {"NimbusMonoPS-Regular", 0, true, {kEuroSans, 52}, {kEuroSerif, 52}},  // h 51, v 52
  };
  FtLibrary library;
  int tried = 0;
  for (const UrwCase& c : cases) {
    SCOPED_TRACE(c.face);
    const std::string listing = UrwListing(c.face);
    if (listing.empty()) continue;
    ++tried;
    const std::string without = WithoutGlyph(listing, "Euro");
    ASSERT_NE(without, listing);
    const EuroCompile compiled = CompileListing(library, without, c.angle);
    ASSERT_EQ(compiled.result.code, 0) << compiled.result.error;
    EXPECT_EQ(compiled.result.told_flag, int(kKwEuroAdded));
    for (const std::string& warning : compiled.result.warnings)
      EXPECT_EQ(warning.find("<Euro>"), std::string::npos) << warning;
    const EuroReading& r = compiled.reading;
    ASSERT_TRUE(r.euro) << "no glyph named Euro";
    ASSERT_TRUE(r.cff.ran) << r.cff.output;
    EXPECT_GT(r.ink, 200);
    EXPECT_EQ(r.euro_glyph.shape.advance, r.zero.shape.advance);
    EXPECT_NEAR(r.euro_glyph.box.yMin, r.measure.y_min, 1);
    EXPECT_NEAR(r.euro_glyph.box.yMax, r.measure.y_max, 1);
    if (c.angle == 0) {
      EXPECT_GE(r.euro_glyph.box.xMin, 0);
      EXPECT_LE(r.euro_glyph.box.xMax, r.zero.shape.advance);
    }
    EXPECT_FALSE(r.euro_hints.hstems.empty());
    EXPECT_EQ(r.euro_hints.vstems.empty(), c.angle != 0);

    const int trademark = EmittedBytes(r.cff, "trademark");
    const bool serif = !c.fixed_pitch && (trademark < 0 || trademark > 117);
    const Choice want = serif ? c.serif : c.sans;
    std::vector<Choice> others = Neighbours(want);
    others.push_back(serif ? c.sans : c.serif);
    EXPECT_EQ(DrawnFor(r, want, others), "") << "trademark " << trademark << " bytes";
  }
  if (tried == 0) GTEST_SKIP() << "no URW fonts in " << kType1Folder;
}

// A "trademark" of 117 emitted bytes takes the sans design, one of 118 the
// serif: NimbusSans-Regular's zero then gives 82 or 90. Subroutinized, the
// bytes added for the subroutinizer do not count.
TEST(KwEuro, TrademarkLengthPicksTheDesign) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  const std::string listing = UrwListing("NimbusSans-Regular");
  if (listing.empty()) GTEST_SKIP() << "no NimbusSans-Regular";
  const std::string without = WithoutGlyph(listing, "Euro");
  // The width placeholder (3 bytes), "10 hmoveto" (2), 54 pairs of one-byte
  // line deltas in three rlineto runs of up to 24 pairs (111) and endchar
  // (1): 117 bytes; a two-byte delta makes 118.
  const auto trademark = [](bool longer) {
    std::string body = "\t0 1000 hsbw\n\t10 hmoveto\n";
    for (int i = 0; i < 54; ++i)
      body += std::string("\t") + (i == 0 && longer ? "108" : "5") + (i % 2 ? " -7" : " 7") +
              " rlineto\n";
    return body + "\tclosepath\n\tendchar\n";
  };
  const struct {
    bool longer;
    int bytes;
    Choice want, other;
  } cases[] = {{false, 117, {kEuroSans, 82}, {kEuroSerif, 90}},
               {true, 118, {kEuroSerif, 90}, {kEuroSans, 82}}};
  FtLibrary library;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const EuroCompile compiled =
        CompileListing(library, WithGlyphBody(without, "trademark", trademark(c.longer)), 0);
    ASSERT_EQ(compiled.result.code, 0) << compiled.result.error;
    ASSERT_TRUE(compiled.reading.euro);
    EXPECT_EQ(EmittedBytes(compiled.reading.cff, "trademark"), c.bytes);
    EXPECT_EQ(DrawnFor(compiled.reading, c.want, {c.other}), "");
    const EuroCompile subroutinized =
        CompileListing(library, WithGlyphBody(without, "trademark", trademark(c.longer)), 0,
                       kKwAddEuro | kKwSubroutinize);
    ASSERT_EQ(subroutinized.result.code, 0) << subroutinized.result.error;
    ASSERT_TRUE(subroutinized.reading.euro);
    EXPECT_EQ(kwtest::Difference(compiled.reading.euro_glyph.shape,
                                 subroutinized.reading.euro_glyph.shape),
              "");
  }
}

// The rules at their edges, each on a URW face edited for it. A font that
// gets no Euro is written as without the option, and the begin-output
// callback hears of a Euro only when one was added.
TEST(KwEuro, EdgeCases) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  const std::string sans = UrwListing("NimbusSans-Regular");
  const std::string mono = UrwListing("NimbusMonoPS-Regular");
  if (sans.empty() || mono.empty()) GTEST_SKIP() << "URW fonts missing";
  const std::string sans_without = WithoutGlyph(sans, "Euro");
  const std::string mono_without = WithoutGlyph(mono, "Euro");
  // The serif design: NimbusSans-Regular's own "trademark" is short enough
  // for the sans.
  const std::string serif_without = WithoutGlyph(sans_without, "trademark");
  const std::string no_zero_vstems = GlyphWithoutOperator(serif_without, "zero", "vstem");
  const struct {
    const char* name;
    std::string listing;
    bool added;
    Choice want;
    std::vector<Choice> others;
  } cases[] = {
      {"Euro named uni20AC", Replaced(sans, "\n/Euro {", "\n/uni20AC {"), false, {}, {}},
      {"no dollar, sterling or dollaroldstyle",
       WithoutGlyph(WithoutGlyph(sans_without, "dollar"), "sterling"),
       false,
       {},
       {}},
      {"a zero that draws nothing",
       WithGlyphBody(sans_without, "zero", "\t43 556 hsbw\n\tendchar\n"),
       false,
       {},
       {}},
      // h 30, v 52: sans 44 (the serif's 52 if the trademark decided).
      {"fixed pitch takes the sans design",
       GlyphReplaced(mono_without, "zero", "\t-15 51 hstem", "\t-15 30 hstem"),
       true,
       {kEuroSans, 44},
       {{kEuroSerif, 52}}},
      {"not fixed pitch, the long trademark takes the serif",
       Replaced(GlyphReplaced(mono_without, "zero", "\t-15 51 hstem", "\t-15 30 hstem"),
                "/isFixedPitch true def", "/isFixedPitch false def"),
       true,
       {kEuroSerif, 52},
       {{kEuroSans, 44}}},
      {"no StdVW and no usable zero stem: serif 100",
       WithoutLines(no_zero_vstems, "/StdVW"),
       true,
       {kEuroSerif, 100},
       {{kEuroSerif, 93}}},
      {"no StdVW and no usable zero stem: sans 68",
       WithoutLines(GlyphWithoutOperator(mono_without, "zero", "vstem"), "/StdVW"),
       true,
       {kEuroSans, 68},
       {{kEuroSans, 51}}},
      {"StdVW from Erode",
       Replaced(WithoutLines(no_zero_vstems, "/StdVW"), "/BlueValues",
                "/Erode{1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 77 }def\n/BlueValues"),
       true,
       {kEuroSerif, 77},
       {{kEuroSerif, 100}}},
      // v 290 is not below half the zero's 556: the font's StdVW instead.
      {"a zero stem too heavy for the zero's width",
       GlyphReplaced(serif_without, "zero", "\t0 90 vstem", "\t0 290 vstem"),
       true,
       {kEuroSerif, 93},
       {{kEuroSerif, 290}}},
      // A first hstem of width 0 is no measure: v alone (52), where the sans
      // formula would divide by it and fall back on StdVW (51).
      {"a zero whose first hstem is 0 wide",
       GlyphReplaced(mono_without, "zero", "\t-15 51 hstem", "\t-15 0 hstem"),
       true,
       {kEuroSans, 52},
       {{kEuroSans, 51}}},
  };
  FtLibrary library;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EuroCompile compiled = CompileListing(library, c.listing, 0);
    ASSERT_EQ(compiled.result.code, 0) << compiled.result.error;
    EXPECT_EQ(compiled.result.told_flag, c.added ? int(kKwEuroAdded) : 0);
    EXPECT_EQ(compiled.reading.euro, c.added);
    if (!c.added) {
      const Result plain = Compile(kwtest::Assemble(c.listing), 0);
      EXPECT_TRUE(plain.cff == compiled.result.cff);
      continue;
    }
    ASSERT_TRUE(compiled.reading.euro);
    std::vector<Choice> others = Neighbours(c.want);
    others.insert(others.end(), c.others.begin(), c.others.end());
    EXPECT_EQ(DrawnFor(compiled.reading, c.want, others), "");
  }
}

// Subroutinized, the font gets the same Euro.
TEST(KwEuro, SubroutinizedFontGetsTheSameEuro) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  const std::string listing = UrwListing("C059-Roman");
  if (listing.empty()) GTEST_SKIP() << "no C059-Roman";
  const std::string program = kwtest::Assemble(WithoutGlyph(listing, "Euro"));
  FtLibrary library;
  const Result plain = Compile(program);
  const Result subroutinized = Compile(program, kKwAddEuro | kKwSubroutinize);
  ASSERT_EQ(plain.code, 0) << plain.error;
  ASSERT_EQ(subroutinized.code, 0) << subroutinized.error;
  EXPECT_EQ(subroutinized.told_flag, int(kKwEuroAdded));
  const EuroReading a = Read(library, plain, 0);
  const EuroReading b = Read(library, subroutinized, 0);
  ASSERT_TRUE(a.euro && b.euro);
  EXPECT_EQ(kwtest::Difference(a.euro_glyph.shape, b.euro_glyph.shape), "");
}

// --- The zero's measures, on small fixtures ---------------------------------

kwtest::FixtureText ZeroFixture(const std::string& italic_angle, const std::string& zeros) {
  kwtest::FixtureText f;
  f.font_info =
      Replaced(f.font_info, "/ItalicAngle 0 def", "/ItalicAngle " + italic_angle + " def");
  f.charstrings += zeros +
                   "/dollar {\n\t0 500 hsbw\n\t0 0 rmoveto\n\t100 0 rlineto\n\t0 100 rlineto\n"
                   "\tclosepath\n\tendchar\n\t} ND\n";
  f.charstring_count += 2;
  return f;
}

std::string ZeroGlyph(const std::string& name, const std::string& body) {
  return "/" + name + " {\n" + body + "\t} ND\n";
}

// The box with the slant taken out and the curves split down to their
// extremes, the first stems of each direction that are not edge stems in
// the order they came, the vertical one divided by the cosine of the angle
// (at least 0.5), and the first of "zero" and "zerooldstyle" only.
TEST(KwEuro, ZeroMeasurement) {
  if (!HaveCommand("t1asm")) GTEST_SKIP() << "t1asm missing";
  const std::string square =
      "\t0 0 rmoveto\n\t0 500 rlineto\n\t500 0 rlineto\n\t0 -500 rlineto\n\tclosepath\n";
  const struct {
    const char* name;
    std::string angle;
    std::string zeros;
    double x_min, x_max, y_min, y_max, h, v, width;
  } cases[] = {
      // A cubic arch whose control points stand at 700 peaks at 525.
      {"curves are split down to their extremes", "0",
       ZeroGlyph("zero",
                 "\t0 500 hsbw\n\t0 0 rmoveto\n\t0 700 500 0 0 -700 rrcurveto\n"
                 "\tclosepath\n\tendchar\n"),
       0, 500, 0, 525, -1, -1, 500},
      // A parallelogram slanted by 30°: upright it spans 100 to 400.
      {"the slant is taken out of the box", "-30",
       ZeroGlyph("zero",
                 "\t0 600 hsbw\n\t100 0 rmoveto\n\t300 0 rlineto\n"
                 "\t404 700 rlineto\n\t-300 0 rlineto\n\tclosepath\n\tendchar\n"),
       99.86, 400, 0, 700, -1, -1, 600},
      {"the first stems that are not edge stems, as they came", "0",
       ZeroGlyph("zero",
                 "\t0 500 hsbw\n\t0 -21 hstem\n\t650 40 hstem\n\t0 60 hstem\n"
                 "\t300 100 vstem\n\t50 80 vstem\n" +
                     square + "\tendchar\n"),
       0, 500, 0, 500, 40, 100, 500},
      {"an italic vertical stem over the cosine", "-12",
       ZeroGlyph("zero", "\t0 500 hsbw\n\t0 77 hstem\n\t0 88 vstem\n" + square + "\tendchar\n"),
       -500 * std::tan(12 * kPi / 180), 500, 0, 500, 77, 90, 500},
      {"a cosine below 0.5 counts as 0.5", "70",
       ZeroGlyph("zero", "\t0 500 hsbw\n\t0 88 vstem\n" + square + "\tendchar\n"), 0,
       500 + 500 * std::tan(70 * kPi / 180), 0, 500, -1, 176, 500},
      {"the first of the zeros only", "0",
       ZeroGlyph("zerooldstyle",
                 "\t0 600 hsbw\n\t0 -20 rmoveto\n\t300 0 rlineto\n"
                 "\t0 400 rlineto\n\tclosepath\n\tendchar\n") +
           ZeroGlyph("zero", "\t0 500 hsbw\n" + square + "\tendchar\n"),
       0, 300, -20, 380, -1, -1, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::FixtureText fixture = ZeroFixture(c.angle, c.zeros);
    if (c.zeros.find("zerooldstyle") != std::string::npos) ++fixture.charstring_count;
    kwtest::Host h;
    ASSERT_EQ(h.Parse(fixture.Program(), kKwAddEuro), 0) << h.Error();
    const KW_EURO_NOTES& notes = h.kw->recoder->euro;
    ASSERT_TRUE(notes.zero_measured);
    EXPECT_NEAR(notes.x_min, c.x_min, 0.5);
    EXPECT_NEAR(notes.x_max, c.x_max, 0.5);
    EXPECT_NEAR(notes.y_min, c.y_min, 0.5);
    EXPECT_NEAR(notes.y_max, c.y_max, 0.5);
    EXPECT_EQ(notes.h_stem, c.h);
    EXPECT_EQ(notes.v_stem, c.v);
    EXPECT_EQ(notes.zero_width, int32_t(c.width * 65536));
    EXPECT_TRUE(h.kw->state_flags & kKwEuroAdded);
  }
}

// The stem weight handed to the drawing.
TEST(KwEuro, StemWeightRule) {
  const struct {
    const char* name;
    int design;
    double h, v, width;
    bool has_std_vw;
    double std_vw, weight;
  } cases[] = {
      {"sans from both stems", kEuroSans, 73, 90, 556, true, 93, 82},
      {"serif takes the larger", kEuroSerif, 43, 111, 556, true, 93, 111},
      {"a horizontal stem of 0 is unknown: v alone", kEuroSans, 0, 90.4, 556, true, 93, 90},
      {"no horizontal stem: v alone", kEuroSerif, -1, 89.6, 556, true, 93, 90},
      {"not below half the width: StdVW", kEuroSerif, 73, 278, 556, true, 93, 93},
      {"a vertical stem of 0: StdVW", kEuroSans, 73, 0, 556, true, 93, 93},
      {"StdVW 0 is handed on as it is", kEuroSans, -1, -1, 556, true, 0, 0},
      {"nothing known: serif", kEuroSerif, -1, -1, 556, false, 0, 100},
      {"nothing known: sans", kEuroSans, 50, -1, 556, false, 0, 68},
  };
  for (const auto& c : cases) {
    const double weight = EuroStemWeight(c.design, c.h, c.v, c.width, c.has_std_vw, c.std_vw);
    EXPECT_TRUE(std::isfinite(weight)) << c.name;
    EXPECT_EQ(weight, c.weight) << c.name;
  }
}

// A zero so tall (-16000 to 16500) that the Euro's coordinates would not
// keep their differences charstring numbers:
// the compile ends, as for any drawing that cannot be recorded, and leaves
// nothing behind.
// A font whose zero cannot carry the drawing compiles as it would without
// the option, with no Euro: a slant so steep or a zero so tall that the
// placed points leave the charstring numbers, or a zero so thin that the
// strokes round away (the font would claim a Euro that draws nothing).
TEST(KwEuro, ZeroThatCannotCarryTheDrawingAddsNoEuro) {
  if (!HaveCommand("t1asm")) GTEST_SKIP() << "t1asm missing";
  const std::string square =
      "\t0 0 rmoveto\n\t0 500 rlineto\n\t500 0 rlineto\n\t0 -500 rlineto\n\tclosepath\n";
  const struct {
    const char* name;
    std::string angle;
    std::string zero;
  } cases[] = {
      {"ItalicAngle 90", "90", ZeroGlyph("zero", "\t0 500 hsbw\n" + square + "\tendchar\n")},
      {"a zero 20000 units tall", "0",
       ZeroGlyph("zero",
                 "\t0 500 hsbw\n\t0 0 rmoveto\n\t0 20000 rlineto\n\t500 0 rlineto\n"
                 "\t0 -20000 rlineto\n\tclosepath\n\tendchar\n")},
      {"a zero reaching to -16000 and 16500", "0",
       ZeroGlyph("zero",
                 "\t0 500 hsbw\n\t0 -16000 rmoveto\n\t500 0 rlineto\n"
                 "\t0 16000 rlineto\n\t0 16500 rlineto\n\tclosepath\n\tendchar\n")},
      {"a zero two fifths of a unit high", "0",
       ZeroGlyph("zero",
                 "\t0 500 hsbw\n\t0 0 rmoveto\n\t500 0 rlineto\n"
                 "\t0 2 5 div rlineto\n\t-500 0 rlineto\n\tclosepath\n\tendchar\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kwtest::FixtureText fixture = ZeroFixture(c.angle, c.zero);
    const Result plain = Compile(fixture.Program(), 0);
    ASSERT_EQ(plain.code, 0) << plain.error;
    const Result with = Compile(fixture.Program());
    ASSERT_EQ(with.code, 0) << with.error;
    EXPECT_EQ(with.told_flag, 0);
    EXPECT_EQ(with.cff, plain.cff);
  }
}

// A StdVW of any value reaches the drawing through the fallback and still
// gives a Euro that FreeType draws; the flag told to begin-output is state
// bit 2.
TEST(KwEuro, HostileStdVWStillDrawsAEuro) {
  if (!HaveCommand("t1asm")) GTEST_SKIP() << "t1asm missing";
  const std::string square =
      "\t0 0 rmoveto\n\t0 500 rlineto\n\t500 0 rlineto\n\t0 -500 rlineto\n\tclosepath\n";
  FtLibrary library;
  for (const char* std_vw : {"[0]", "[-50]", "[100000]", "[1e40]", "[0.0001]", "[]"}) {
    SCOPED_TRACE(std_vw);
    kwtest::FixtureText fixture =
        ZeroFixture("0", ZeroGlyph("zero", "\t0 500 hsbw\n" + square + "\tendchar\n"));
    fixture.private_keys =
        Replaced(fixture.private_keys, "/StdVW [80] def", "/StdVW " + std::string(std_vw) + " def");
    const Result r = Compile(fixture.Program());
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.told_flag, 4);
    FtFace face;
    ASSERT_EQ(
        FT_New_Memory_Face(library.library, r.cff.data(), FT_Long(r.cff.size()), 0, &face.face), 0);
    EXPECT_GT(InkPixels(face.face, "Euro"), 100);
  }
}

// --- Renders to look at -------------------------------------------------------

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(char((value >> shift) & 0xFF));
}

// An 8-bit grey PNG with its image data in stored (uncompressed) blocks.
std::string GreyPng(int width, int height, const std::vector<uint8_t>& grey) {
  std::string raw;
  for (int row = 0; row < height; ++row) {
    raw.push_back(0);  // no filter
    raw.append(reinterpret_cast<const char*>(grey.data()) + size_t(row) * size_t(width),
               size_t(width));
  }
  std::string zlib = {char(0x78), char(0x01)};
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    zlib.push_back(at + n >= raw.size() ? 1 : 0);
    zlib.push_back(char(n & 0xFF));
    zlib.push_back(char(n >> 8));
    zlib.push_back(char(~n & 0xFF));
    zlib.push_back(char((~n >> 8) & 0xFF));
    zlib.append(raw, at, n);
    if (raw.empty()) break;
  }
  uint32_t a = 1, b = 0;
  for (const unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(&zlib, (b << 16) | a);
  std::string png = "\x89PNG\r\n\x1a\n";
  const auto chunk = [&png](const std::string& type, const std::string& data) {
    PutBig32(&png, uint32_t(data.size()));
    png += type + data;
    PutBig32(&png, Crc32(type + data));
  };
  std::string header;
  PutBig32(&header, uint32_t(width));
  PutBig32(&header, uint32_t(height));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey
  chunk("IHDR", header);
  chunk("IDAT", zlib);
  chunk("IEND", "");
  return png;
}

// "zero", "dollar" and the added "Euro" set side by side by FreeType, written
// to the temporary folder for a look.
TEST(KwEuro, RendersBesideZeroAndDollar) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "serivox-euro";
  std::filesystem::create_directories(folder);
  FtLibrary library;
  int written = 0;
  for (const char* face_name :
       {"C059-Roman", "NimbusSans-Regular", "NimbusSans-Italic", "NimbusMonoPS-Regular"}) {
    SCOPED_TRACE(face_name);
    const std::string listing = UrwListing(face_name);
    if (listing.empty()) continue;
    const Result result = Compile(kwtest::Assemble(WithoutGlyph(listing, "Euro")));
    ASSERT_EQ(result.code, 0) << result.error;
    FtFace face;
    ASSERT_EQ(FT_New_Memory_Face(library.library, result.cff.data(), FT_Long(result.cff.size()), 0,
                                 &face.face),
              0);
    constexpr int kPixels = 160;
    ASSERT_EQ(FT_Set_Pixel_Sizes(face.face, 0, kPixels), 0);
    const int width = kPixels * 5 / 2, height = kPixels * 3 / 2, baseline = kPixels * 11 / 10;
    std::vector<uint8_t> grey(size_t(width * height), 255);
    int pen = kPixels / 8;
    int euro_ink = 0;
    for (const char* glyph : {"zero", "dollar", "Euro"}) {
      const FT_UInt index = FT_Get_Name_Index(face.face, glyph);
      ASSERT_NE(index, 0u) << glyph;
      ASSERT_EQ(FT_Load_Glyph(face.face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
      const FT_GlyphSlot slot = face.face->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int x = pen + slot->bitmap_left + int(column);
          const int y = baseline - slot->bitmap_top + int(row);
          const uint8_t cover = bitmap.buffer[row * unsigned(std::abs(bitmap.pitch)) + column];
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          grey[size_t(y * width + x)] =
              uint8_t(std::min<int>(grey[size_t(y * width + x)], 255 - cover));
          if (std::string(glyph) == "Euro") euro_ink += cover != 0;
        }
      }
      pen += int(slot->advance.x >> 6) + kPixels / 8;
    }
    EXPECT_GT(euro_ink, 0);
    const std::filesystem::path file = folder / (std::string(face_name) + ".png");
    std::ofstream(file, std::ios::binary) << GreyPng(width, height, grey);
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
    ++written;
  }
  if (written == 0) GTEST_SKIP() << "no URW fonts in " << kType1Folder;
}

}  // namespace
