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

[[maybe_unused]] std::string Replaced(std::string text, const std::string& from, const std::string& to) {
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

// Within one glyph's charstring only.
[[maybe_unused]] std::string GlyphWithoutLines(const std::string& text, const std::string& name,
                              const std::string& prefix) {
  return WithGlyphBody(text, name, WithoutLines(GlyphBody(text, name), prefix));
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
  auto x_of = [&](double x, double y) {
    return std::floor(x + y * std::tan(-a) + h_offset + 0.5);
  };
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
      e.vstems.push_back({std::floor(outline.vstems[i].low + 0.5),
                          std::floor(outline.vstems[i].high + 0.5)});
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
    if (!near) return "segment " + std::to_string(i) + " " + SegmentText(a) + ", drawing " +
                      SegmentText(b);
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

// The choices among `choices` whose placed drawing the Euro matches.
std::vector<std::string> Matching(const EuroReading& r, const std::vector<Choice>& choices,
                                  std::string* last_mismatch) {
  std::vector<std::string> matched;
  for (const Choice& c : choices) {
    const std::string mismatch =
        Mismatch(r.euro_glyph.shape, r.euro_hints, Place(c, r.measure));
    if (mismatch.empty()) {
      matched.push_back(ChoiceText(c));
    } else {
      *last_mismatch = ChoiceText(c) + ": " + mismatch;
    }
  }
  return matched;
}

// The weights a case must be told from: those it expects, and near misses.
std::vector<Choice> WithDecoys(const std::vector<Choice>& wanted) {
  std::vector<Choice> all = wanted;
  for (const Choice& c : wanted) {
    for (const double delta : {-6.0, 6.0}) {
      const double weight = c.weight + delta;
      bool taken = false;
      for (const Choice& w : wanted)
        taken = taken || w.weight == weight;
      if (!taken) all.push_back({c.design, weight});
    }
  }
  return all;
}

struct UrwCase {
  const char* face;
  double angle;                // the face's ItalicAngle
  std::vector<Choice> wanted;  // any one of them
};

// --- URW faces that lack a Euro get one ---------------------------------------

// Each face with its own Euro taken out gets one that FreeType finds by name
// and renders, whose ink spans the zero's height and whose advance is the
// zero's, hinted with the stems the drawing gives (no vertical ones in an
// italic), and drawn at the stem weight the zero's hints give the design.
TEST(KwEuro, UrwFacesWithoutEuroGetOne) {
  if (!HaveTools()) GTEST_SKIP() << "t1utils or fontTools missing";
  // Stem weights from the zeros' first stems (h, v): sans (h + v²/h) / (v/h + 1),
  // serif the larger; the italics' v divided by the cosine of the angle.
  const std::vector<UrwCase> cases = {
      {"NimbusSans-Regular", 0, {{kEuroSans, 82}, {kEuroSerif, 90}}},
      {"C059-Roman", 0, {{kEuroSans, 92}, {kEuroSerif, 111}}},
      {"NimbusSans-Italic", -12, {{kEuroSans, 84}, {kEuroSerif, 90}}},  // 88 / cos 12°
      {"C059-Italic", -15, {{kEuroSans, 81}, {kEuroSerif, 98}}},       // 95 / cos 15°
      {"NimbusMonoPS-Regular", 0, {{kEuroSans, 52}}},                   // fixed pitch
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
    const Result result = Compile(kwtest::Assemble(without));
    ASSERT_EQ(result.code, 0) << result.error;
    EXPECT_EQ(result.told_flag, int(kKwEuroAdded));

    const EuroReading r = Read(library, result, c.angle);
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

    std::string mismatch;
    const std::vector<std::string> matched = Matching(r, WithDecoys(c.wanted), &mismatch);
    ASSERT_FALSE(matched.empty()) << mismatch;
    bool wanted = false;
    for (const Choice& w : c.wanted)
      wanted = wanted || std::find(matched.begin(), matched.end(), ChoiceText(w)) != matched.end();
    EXPECT_TRUE(wanted) << "drawn as " << matched.front();
    for (const std::string& m : matched) {
      bool listed = false;
      for (const Choice& w : c.wanted)
        listed = listed || ChoiceText(w) == m;
      EXPECT_TRUE(listed) << "also matches " << m;
    }
  }
  if (tried == 0) GTEST_SKIP() << "no URW fonts in " << kType1Folder;
}

}  // namespace
