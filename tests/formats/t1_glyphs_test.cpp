#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"
#include "support/t1_decode.h"

namespace {

using fixtures::AddNode;
using fixtures::BuildOutline;

// The charstring as text after its four lead bytes, which must be "1234".
std::string Text(const std::vector<uint8_t>& encrypted) {
  const std::vector<uint8_t> plain = t1test::Decrypt(encrypted, T1ESTREAM::kCharstringKey);
  if (plain.size() < 4 || std::string(plain.begin(), plain.begin() + 4) != "1234")
    return "<no lead bytes>";
  return t1test::Disassemble(plain);
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

// A font of glyphs made in the test, and a memory stream with a standard
// encoding that codes the names the tests use at their standard codes.
class GlyphCharstrings : public ::testing::Test {
 protected:
  void SetUp() override {
    stream_.standardEncoding = std::make_unique<ENCODING>();
    const std::pair<int, const char*> codes[] = {
        {65, "A"}, {79, "O"}, {128, "Agrave"}, {194, "acute"}, {200, "dieresis"}};
    for (const auto& [code, name] : codes)
      stream_.standardEncoding->SetName(code, name);
  }

  GLYPH* Add(const char* name, int masters, const std::string& outline, int width) {
    auto* g = new GLYPH(masters);
    g->SetName(name);
    if (!outline.empty()) BuildOutline(*g, outline);
    for (int m = 0; m < masters; ++m)
      g->SetWidth(m, int16_t(width));
    font_.glyphs.Append(&g, 1);
    return g;
  }
  int32_t IndexOf(const GLYPH* g) const {
    for (int32_t i = 0; i < font_.glyphs.count; ++i)
      if (font_.glyphs.data()[i] == g) return i;
    return -1;
  }
  static SEACDATA& AddComponent(GLYPH& g, int32_t index, int dx, int dy) {
    SEACDATA c;
    c.index = index;
    for (int m = 0; m < g.Masters(); ++m)
      c.delta[m] = SPOINT::Wrap(dx, dy);
    if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
    g.components->Append(&c, 1);
    return g.components->data()[g.components->count - 1];
  }

  std::string Encode(const GLYPH& g) { return Text(stream_.EncodeGlyph(font_, g)); }
  std::string EncodeMM(const GLYPH& g) { return Text(stream_.EncodeGlyphMM(font_, g)); }

  FONT font_;
  T1ESTREAM stream_{1};
};

TEST_F(GlyphCharstrings, EmptyGlyphIsItsWidthAndEndchar) {
  const GLYPH* space = Add("space", 1, "", 500);
  const std::vector<uint8_t> plain =
      t1test::Decrypt(stream_.EncodeGlyph(font_, *space), T1ESTREAM::kCharstringKey);
  EXPECT_EQ(plain, (std::vector<uint8_t>{'1', '2', '3', '4', 139, 248, 136, 13, 14}));
}

// Moves, lines and curves take their short forms where a coordinate stays,
// relative to the side bearing; contours are closed by the closepath rules.
TEST_F(GlyphCharstrings, OutlineCommands) {
  const struct {
    const char* meaning;
    const char* outline;
    const char* expected;
  } cases[] = {
      {"two-node contour before another is closed",
       "M 0,0; L 100,0; M 100,100; L 200,100; L 200,200",
       "0 500 hsbw 0 vmoveto 100 hlineto closepath 100 vmoveto 100 hlineto 100 vlineto closepath "
       "endchar"},
      {"two-node last contour stays open", "M 0,0; L 100,0; L 100,100; M 300,0; L 400,50",
       "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath 200 -100 rmoveto 100 50 rlineto "
       "endchar"},
      {"a lone move", "M 50,0", "50 500 hsbw 0 vmoveto endchar"},
      {"side bearing is the left edge", "M 30,10; L 130,10; L 30,110",
       "30 500 hsbw 10 vmoveto 100 hlineto -100 100 rlineto closepath endchar"},
      {"level move and zero-length line", "M 100,0; L 100,0; L 100,100; L 0,0",
       "0 500 hsbw 100 hmoveto 0 vlineto 100 vlineto -100 -100 rlineto closepath endchar"},
      {"degenerate curve is vhcurveto", "M 0,0; C 100,100 0,0 100,100; L 100,0",
       "0 500 hsbw 0 vmoveto 0 100 100 0 vhcurveto -100 vlineto closepath endchar"},
      {"curve leaving level and arriving upright is hvcurveto",
       "M 0,0; C 100,100 50,0 100,50; L 0,100",
       "0 500 hsbw 0 vmoveto 50 50 50 50 hvcurveto -100 hlineto closepath endchar"},
      {"any other curve is rrcurveto", "M 0,0; C 100,100 10,20 80,90; L 0,100",
       "0 500 hsbw 0 vmoveto 10 20 70 70 20 10 rrcurveto -100 hlineto closepath endchar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(Encode(*Add("O", 1, c.outline, 500)), c.expected);
  }
}

// A node of a kind the format does not draw moves nothing: the next node is
// drawn from where the pen really is.
TEST_F(GlyphCharstrings, UnknownNodeKindLeavesCurrentPoint) {
  GLYPH* g = Add("O", 1, "M 0,0; L 100,0", 500);
  AddNode(*g, 0x51, {{300, 300}});
  AddNode(*g, nLINE, {{100, 100}});
  EXPECT_EQ(Encode(*g), "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath endchar");
}

// A replace point of the glyph's table calls the next hint subroutine of its
// list just before the node, or before the closing path it names.
TEST_F(GlyphCharstrings, ReplacementCallsAtTheirNodes) {
  const struct {
    const char* meaning;
    int32_t point;
    const char* expected;
  } cases[] = {
      {"before a line", 4,
       "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath 100 -100 rmoveto 9 4 callsubr "
       "100 hlineto 100 vlineto closepath endchar"},
      {"before a move", 3,
       "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath 9 4 callsubr 100 -100 rmoveto "
       "100 hlineto 100 vlineto closepath endchar"},
      {"closing a contour before another", -2,
       "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto 9 4 callsubr closepath 100 -100 rmoveto "
       "100 hlineto 100 vlineto closepath endchar"},
      {"closing the last contour", -5,
       "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath 100 -100 rmoveto 100 hlineto "
       "100 vlineto 9 4 callsubr closepath endchar"},
  };
  stream_.hintSubrLists = {{9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    GLYPH* g = Add("O", 1, "M 0,0; L 100,0; L 100,100; M 200,0; L 300,0; L 300,100", 500);
    g->hints = std::make_unique<HINTSET>(1);
    const SHINT hint(0, 50);
    g->hints->hhints.Append(&hint, 1);
    const REPLACERECORD table[] = {{1, 0}, {255, c.point}, {1, 0}};
    g->hints->replaceTable.Append(table, 3);
    stream_.glyphHints[g] = {-1, 0};
    EXPECT_EQ(Encode(*g), c.expected);
  }
}

// The hint block the subroutine builder left for the glyph comes right after
// hsbw; an index outside the blocks is ignored.
TEST_F(GlyphCharstrings, HintBlockFollowsHsbw) {
  T1ECHARSTRING block(1);
  block.AddNumber(10);
  block.AddNumber(20);
  block.AddByte(t1cs::kHStem);
  stream_.hintBlocks = {block.Detach()};
  GLYPH* g = Add("O", 1, "M 0,0; L 100,0; L 100,100", 500);
  stream_.glyphHints[g] = {0, -1};
  EXPECT_EQ(Encode(*g),
            "0 500 hsbw 10 20 hstem 0 vmoveto 100 hlineto 100 vlineto closepath endchar");
  stream_.glyphHints[g] = {1, -1};
  EXPECT_EQ(Encode(*g), "0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto closepath endchar");
}

// The subroutine builder and the glyph agree: hstem A and vstem B open the
// glyph, and the group of hstem C and vstem B, the first subroutine after the
// five fixed ones, is called just before node 7.
TEST_F(GlyphCharstrings, BuiltHintsOpenTheGlyphAndReplaceBeforeTheirNode) {
  GLYPH* g = Add("O", 1,
                 "M 0,0; L 100,0; L 100,100; L 0,100; M 200,0; L 300,0; L 300,300; L 200,300; "
                 "L 250,350",
                 500);
  g->hints = std::make_unique<HINTSET>(1);
  const SHINT h[] = {{0, 50}, {200, 60}};
  const SHINT v(10, 40);
  g->hints->hhints.Append(h, 2);
  g->hints->vhints.Append(&v, 1);
  const REPLACERECORD table[] = {{1, 0}, {2, 0}, {255, 7}, {1, 1}, {2, 0}};
  g->hints->replaceTable.Append(table, 5);
  stream_.BuildFixedSubrs();
  stream_.BuildHintSubrs(font_, 1);
  ASSERT_EQ(stream_.subrs.size(), 6u);
  EXPECT_EQ(t1test::Disassemble(t1test::Decrypt(stream_.subrs[5].bytes, T1ESTREAM::kCharstringKey)),
            "200 60 hstem 10 40 vstem return");
  EXPECT_EQ(Encode(*g),
            "0 500 hsbw 0 50 hstem 10 40 vstem 0 vmoveto 100 hlineto 100 vlineto -100 hlineto "
            "closepath 200 -100 rmoveto 100 hlineto 300 vlineto 5 4 callsubr -100 hlineto "
            "50 50 rlineto closepath endchar");
}

// A quadratic outline is written as cubic curves; its replacement table named
// nodes of the quadratic outline, so no hint subroutine is called.
TEST_F(GlyphCharstrings, QuadraticOutlineBecomesCurves) {
  stream_.hintSubrLists = {{9}};
  const struct {
    const char* meaning;
    const char* outline;
    bool calls;
  } cases[] = {
      {"cubic", "M 0,0; C 100,0 0,60 100,60; L 100,-100; L 0,-100", true},
      {"quadratic", "M 0,0; O 50,100; L 100,0; L 100,-100; L 0,-100", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    GLYPH* g = Add("O", 1, c.outline, 500);
    g->hints = std::make_unique<HINTSET>(1);
    const SHINT hint(0, 50);
    g->hints->hhints.Append(&hint, 1);
    const REPLACERECORD table[] = {{1, 0}, {255, 2}, {1, 0}};
    g->hints->replaceTable.Append(table, 3);
    stream_.glyphHints[g] = {-1, 0};
    const std::string text = Encode(*g);
    EXPECT_EQ(Count(text, "curveto"), 1u) << text;
    EXPECT_EQ(Count(text, "callsubr"), c.calls ? 1u : 0u) << text;
    EXPECT_EQ(Count(text, "lineto"), 2u) << text;
    EXPECT_EQ(g->NodeCount(), c.calls ? 4 : 5) << "the font's glyph stays as it was";
  }
}

// Aacute: the base A unshifted, the accent shifted by (150, 200), the width of
// A. With two masters, master 1 has everything 10 units further right, the
// accent shifted 20 more and widths 100 more.
class AccentedComposite : public GlyphCharstrings {
 protected:
  void Build(int masters) {
    font_.DestroyAllGlyphs();
    stream_.glyphList = nullptr;
    stream_.masterCount = masters;
    base_ = Square("A", masters, 20, 0, 400, 500);
    accent_ = Square("acute", masters, 50, 500, 100, 300);
    composite_ = Add("Aacute", masters, "", 500);
    AddComponent(*composite_, IndexOf(base_), 0, 0);
    SEACDATA& accent = AddComponent(*composite_, IndexOf(accent_), 150, 200);
    for (int m = 0; m < masters; ++m) {
      composite_->SetWidth(m, int16_t(500 + 100 * m));
      accent.delta[m].x = int16_t(150 + 20 * m);
    }
  }
  GLYPH* Square(const char* name, int masters, int x, int y, int size, int width) {
    GLYPH* g = Add(name, masters, "", 0);
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
      AddNode(*g, &c == &corners[0] ? nMOVE : nLINE,
              [&](int, int m) { return SPOINT::Wrap(x + 10 * m + c[0] * size, y + c[1] * size); });
    for (int m = 0; m < masters; ++m)
      g->SetWidth(m, int16_t(width + 100 * m));
    return g;
  }
  std::string Write(int masters) {
    return masters == 1 ? Encode(*composite_) : EncodeMM(*composite_);
  }
  SEACDATA& BaseComponent() { return composite_->components->data()[0]; }
  SEACDATA& AccentComponent() { return composite_->components->data()[1]; }

  GLYPH* base_ = nullptr;
  GLYPH* accent_ = nullptr;
  GLYPH* composite_ = nullptr;
};

TEST_F(AccentedComposite, IsWrittenWithSeac) {
  Build(1);
  // asb 50 (the accent's left edge), adx = 50 - 20 + 150, ady 200, A 65, acute 194.
  EXPECT_EQ(Write(1), "20 500 hsbw 50 180 200 65 194 seac");
  int32_t baseCode = -1;
  int32_t accentCode = -1;
  EXPECT_EQ(stream_.IsAccentedComposite(font_, *composite_, 0, 1, &baseCode, &accentCode), 1);
  EXPECT_EQ(baseCode, 65);
  EXPECT_EQ(accentCode, 194);

  // Every master: side bearings 20/30 and widths 500/600 blended together,
  // asb 50/60, adx 180/200 and ady 200.
  Build(2);
  EXPECT_EQ(Write(2),
            "20 500 10 100 6 callsubr hsbw 50 10 5 callsubr 180 20 5 callsubr 200 65 194 seac");

  // A base without an outline has its origin at the start: side bearing 0.
  Build(1);
  base_->DeleteNodes(0, base_->NodeCount());
  EXPECT_EQ(Write(1), "0 500 hsbw 50 200 200 65 194 seac");

  // The instance halfway: every value the mean of the two masters'.
  Build(2);
  stream_.weights = WEIGHTVECTOR(2);
  stream_.weights.SetEqual();
  EXPECT_EQ(Write(1), "25 550 hsbw 55 190 200 65 194 seac");
}

TEST_F(AccentedComposite, AnythingElseIsDecomposed) {
  const int32_t writeOrder[] = {1, 0};
  const struct {
    const char* meaning;
    int masters;
    std::function<void()> change;
    size_t contours;
  } cases[] = {
      {"base shifted", 1, [&] { BaseComponent().delta[0].x = 10; }, 2},
      {"base scaled", 1, [&] { BaseComponent().scale[0].x = 1.1; }, 2},
      {"accent scaled", 1, [&] { AccentComponent().scale[0].y = 0.9; }, 2},
      {"a node of its own", 1, [&] { BuildOutline(*composite_, "M 0,-100; L 10,-100; L 10,-90"); },
       3},
      {"width not the base's", 1, [&] { composite_->SetWidth(0, 501); }, 2},
      {"accent without a standard code", 1, [&] { accent_->SetName("acute.alt"); }, 2},
      {"base at a code the interpreter's encoding leaves empty", 1,
       [&] { base_->SetName("Agrave"); }, 2},
      {"base named like the glyph", 1, [&] { composite_->SetName("A"); }, 2},
      {"accent named like the glyph", 1, [&] { composite_->SetName("acute"); }, 2},
      {"three components", 1, [&] { AddComponent(*composite_, IndexOf(accent_), 0, 300); }, 3},
      {"glyphs written from a list", 1, [&] { stream_.glyphList = writeOrder; }, 2},
      {"base shifted on the second master", 2, [&] { BaseComponent().delta[1].y = 1; }, 2},
      {"accent scaled on the second master", 2, [&] { AccentComponent().scale[1].x = 2.0; }, 2},
      {"width not the base's on the second master", 2, [&] { composite_->SetWidth(1, 599); }, 2},
      {"glyphs written from a list, all masters", 2, [&] { stream_.glyphList = writeOrder; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    Build(c.masters);
    c.change();
    const int32_t components = composite_->components->count;
    const std::string text = Write(c.masters);
    EXPECT_EQ(Count(text, "seac"), 0u) << text;
    EXPECT_EQ(Count(text, "closepath"), c.contours) << text;
    EXPECT_EQ(Count(text, "endchar"), 1u) << text;
    EXPECT_EQ(composite_->components->count, components) << "the font's glyph keeps its components";
  }
}

// An interpreter refuses a seac whose base or accent is itself one.
TEST_F(AccentedComposite, PartThatMayBeAccentedIsDecomposed) {
  Build(1);
  GLYPH* dieresis = Add("dieresis", 1, "", 300);
  AddComponent(*dieresis, IndexOf(accent_), 0, 0);
  AddComponent(*dieresis, IndexOf(accent_), 120, 0);
  AccentComponent().index = IndexOf(dieresis);
  const std::string text = Encode(*composite_);
  EXPECT_EQ(Count(text, "seac"), 0u) << text;
  EXPECT_EQ(Count(text, "closepath"), 1u) << "one level of components is decomposed: " << text;
}

// A decomposed shifted base lands where the component puts it; the font's
// glyph keeps its components and gets no nodes.
TEST_F(AccentedComposite, DecomposedOutlineIsPlacedAndFontGlyphUnchanged) {
  Build(1);
  BaseComponent().delta[0] = SPOINT(10, 5);
  EXPECT_EQ(Encode(*composite_),
            "30 500 hsbw 5 vmoveto 400 hlineto 400 vlineto -400 hlineto closepath "
            "170 295 rmoveto 100 hlineto 100 vlineto -100 hlineto closepath endchar");
  EXPECT_EQ(composite_->NodeCount(), 0);
  ASSERT_TRUE(composite_->components);
  EXPECT_EQ(composite_->components->count, 2);
  EXPECT_EQ(BaseComponent().delta[0], SPOINT(10, 5));
}

// A glyph of two masters whose outline is (0,0) (100,0) (100,100) on master 0
// and (40,80) (240,80) (240,280) on master 1, widths 500 and 900.
GLYPH* TwoMasterTriangle(GLYPH* g) {
  const int xs[2][3] = {{0, 100, 100}, {40, 240, 240}};
  const int ys[2][3] = {{0, 0, 100}, {80, 80, 280}};
  for (int i = 0; i < 3; ++i)
    AddNode(*g, i == 0 ? nMOVE : nLINE,
            [&](int, int m) { return SPOINT::Wrap(xs[m][i], ys[m][i]); });
  g->SetWidth(0, 500);
  g->SetWidth(1, 900);
  return g;
}

WEIGHTVECTOR QuarterAndThreeQuarters() {
  WEIGHTVECTOR w(2);
  w.x[0] = w.y[0] = 0.25;
  w.x[1] = w.y[1] = 0.75;
  return w;
}

// An instance writes the blend: (30,60) (205,60) (205,235), width 800.
TEST_F(GlyphCharstrings, InstanceIsTheBlend) {
  stream_.masterCount = 2;
  stream_.weights = QuarterAndThreeQuarters();
  GLYPH* g = TwoMasterTriangle(Add("O", 2, "", 0));
  EXPECT_EQ(Encode(*g), "30 800 hsbw 60 vmoveto 175 hlineto 175 vlineto closepath endchar");

  // A composite is decomposed on all masters before it is blended: the shift
  // (10,20) / (50,60) blends to (40,50).
  GLYPH* composite = Add("Ocomp", 2, "", 0);
  SEACDATA& c = AddComponent(*composite, IndexOf(g), 10, 20);
  c.delta[1] = SPOINT(50, 60);
  composite->SetWidth(0, 500);
  composite->SetWidth(1, 900);
  EXPECT_EQ(Encode(*composite),
            "70 800 hsbw 110 vmoveto 175 hlineto 175 vlineto closepath endchar");
  EXPECT_EQ(composite->NodeCount(), 0);
  EXPECT_EQ(composite->components->count, 1);
}

// A charstring longer than the encoder's first reserve is written whole.
TEST_F(GlyphCharstrings, LongCharstringIsNotCut) {
  GLYPH* g = Add("O", 1, "M 0,0", 500);
  constexpr int kLines = 8000;  // about five bytes each
  for (int i = 1; i <= kLines; ++i)
    AddNode(*g, nLINE, {{(i % 2) * 200, i % 2 ? 300 : 0}});
  const std::string text = Encode(*g);
  EXPECT_EQ(Count(text, "rlineto"), size_t(kLines));
  EXPECT_EQ(text.substr(text.size() - 17), "closepath endchar");
}

// ---- read back by FreeType ----

// A minimal one-master font program around the charstrings (name, encrypted
// bytes) with the fixed subroutines, for FreeType to read.
std::string MinimalProgram(
    T1ESTREAM& stream, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& glyphs) {
  auto bytes = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  stream.subrs.clear();
  stream.BuildFixedSubrs();
  std::string priv =
      "dup /Private 8 dict dup begin\r/RD {string currentfile exch readstring pop} executeonly "
      "def\r/ND {noaccess def} executeonly def\r/NP {noaccess put} executeonly def\r/lenIV 4 "
      "def\r/password 5839 def\r/MinFeature {16 16} def\r/BlueValues [] def\r";
  priv += "/Subrs " + std::to_string(stream.subrs.size()) + " array\r";
  for (const T1ESTREAM::SUBR& subr : stream.subrs)
    priv += "dup " + std::to_string(subr.number) + " " + std::to_string(subr.bytes.size()) +
            " RD " + bytes(subr.bytes) + " NP\r";
  priv += "ND\r2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\r";
  for (const auto& [name, charstring] : glyphs)
    priv +=
        "/" + name + " " + std::to_string(charstring.size()) + " RD " + bytes(charstring) + " ND\r";
  priv +=
      "end\rend\rreadonly put\rnoaccess put\rdup /FontName get exch definefont pop\r"
      "mark currentfile closefile\r";
  std::vector<uint8_t> plain = {0, 0, 0, 0};
  plain.insert(plain.end(), priv.begin(), priv.end());
  uint16_t key = 55665;
  T1ESTREAM::Encrypt(plain.data(), plain.size(), key);

  std::string out =
      "%!PS-AdobeFont-1.0: Test 001\r11 dict begin\r/FontName /Test def\r/FontType 1 def\r"
      "/PaintType 0 def\r/FontMatrix [0.001 0 0 0.001 0 0] readonly def\r"
      "/FontBBox {0 -100 1000 1000} readonly def\r/Encoding StandardEncoding def\r"
      "currentdict end\rcurrentfile eexec\r";
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < plain.size(); ++i) {
    out += kHex[plain[i] >> 4];
    out += kHex[plain[i] & 15];
    if (i % 32 == 31) out += '\r';
  }
  out += '\r';
  for (int i = 0; i < 8; ++i)
    out += std::string(64, '0') + "\r";
  return out + "cleartomark\r";
}

// The glyph as FreeType reads it in font units: its advance, then each
// contour's points ("(x,y)" off the curve), contours separated by " | ".
std::string ReadBack(const std::string& program, const char* name) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return "<no library>";
  std::ostringstream out;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                         FT_Long(program.size()), 0, &face)) {
    out << "<no face>";
  } else {
    const FT_UInt index = FT_Get_Name_Index(face, name);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
      out << "<no glyph>";
    } else {
      const FT_Outline& o = face->glyph->outline;
      out << face->glyph->advance.x << ":";
      int first = 0;
      for (int c = 0; c < o.n_contours; ++c) {
        if (c) out << " |";
        for (int i = first; i <= o.contours[c]; ++i) {
          const bool on = FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON;
          out << ' ' << (on ? "" : "(") << o.points[i].x << ',' << o.points[i].y << (on ? "" : ")");
        }
        first = o.contours[c] + 1;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return out.str();
}

// FreeType draws our charstrings where the model has the outline: short
// curve forms, side bearings, and the accent of a seac at its shift.
TEST_F(AccentedComposite, FreeTypeReadsTheOutlinesBack) {
  Build(1);
  GLYPH* curves = Add(
      "O", 1, "M 0,0; L 300,0; C 400,100 350,0 400,50; C 300,200 400,150 350,200; L 0,200", 700);
  GLYPH* slanted = Add("dieresis", 1, "M 50,20; C 250,220 80,100 200,240; L 50,220", 400);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> glyphs = {
      {".notdef", stream_.EncodeGlyph(font_, *Add(".notdef", 1, "", 250))}};
  for (const GLYPH* g : {base_, accent_, composite_, curves, slanted})
    glyphs.emplace_back(g->Name(), stream_.EncodeGlyph(font_, *g));
  ASSERT_EQ(Count(Text(glyphs[3].second), "seac"), 1u);
  ASSERT_EQ(Count(Text(glyphs[4].second), "hvcurveto"), 1u);
  ASSERT_EQ(Count(Text(glyphs[4].second), "vhcurveto"), 1u);
  ASSERT_EQ(Count(Text(glyphs[5].second), "rrcurveto"), 1u);
  const std::string program = MinimalProgram(stream_, glyphs);

  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Aacute", "500: 20,0 420,0 420,400 20,400 | 200,700 300,700 300,800 200,800"},
      {"O", "700: 0,0 300,0 (350,0) (400,50) 400,100 (400,150) (350,200) 300,200 0,200"},
      {"dieresis", "400: 50,20 (80,100) (200,240) 250,220 50,220"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBack(program, c.name), c.expected);
  }
}

// An accented letter as the base: our standard encoding codes it, the
// interpreter's does not, so the composite must come out as an outline.
TEST_F(AccentedComposite, FreeTypeReadsACompositeOfAnAccentedLetter) {
  Build(1);
  base_->SetName("Agrave");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> glyphs = {
      {".notdef", stream_.EncodeGlyph(font_, *Add(".notdef", 1, "", 250))}};
  for (const GLYPH* g : {base_, accent_, composite_})
    glyphs.emplace_back(g->Name(), stream_.EncodeGlyph(font_, *g));
  EXPECT_EQ(ReadBack(MinimalProgram(stream_, glyphs), "Aacute"),
            "500: 20,0 420,0 420,400 20,400 | 200,700 300,700 300,800 200,800");
}

// A part that may itself be a seac: the interpreter would refuse the nested
// one, so the composite comes out as an outline. (Components of components
// are not drawn: decomposition goes one level, as the editor never nests.)
TEST_F(AccentedComposite, FreeTypeReadsACompositeOfAComposite) {
  Build(1);
  GLYPH* dieresis = Add("dieresis", 1, "", 300);
  AddComponent(*dieresis, IndexOf(base_), 0, 0);
  AddComponent(*dieresis, IndexOf(accent_), 0, 0);
  dieresis->SetWidth(0, 500);
  AccentComponent().index = IndexOf(dieresis);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> glyphs = {
      {".notdef", stream_.EncodeGlyph(font_, *Add(".notdef", 1, "", 250))}};
  for (const GLYPH* g : {base_, accent_, dieresis, composite_})
    glyphs.emplace_back(g->Name(), stream_.EncodeGlyph(font_, *g));
  const std::string text = ReadBack(MinimalProgram(stream_, glyphs), "Aacute");
  EXPECT_TRUE(text.starts_with("500: 20,0 420,0 420,400 20,400")) << text;
}

// ---- all masters ----

TEST_F(GlyphCharstrings, AllMastersEmptyGlyphBlendsItsWidth) {
  stream_.masterCount = 2;
  GLYPH* g = Add("space", 2, "", 500);
  g->SetWidth(1, 600);
  EXPECT_EQ(EncodeMM(*g), "0 500 100 5 callsubr hsbw endchar");
}

TEST_F(GlyphCharstrings, AllMastersCurveLevelThenUprightIsHvcurveto) {
  stream_.masterCount = 2;
  GLYPH* g = Add("O", 2, "", 500);
  g->SetWidth(1, 600);
  AddNode(*g, nMOVE, {{0, 0}});
  // Per master: end, control 1, control 2.
  const int points[2][3][2] = {{{100, 100}, {50, 0}, {100, 50}}, {{120, 100}, {60, 0}, {120, 40}}};
  AddNode(*g, nCURVE, [&](int k, int m) { return SPOINT::Wrap(points[m][k][0], points[m][k][1]); });
  AddNode(*g, nLINE, {{0, 100}});
  EXPECT_EQ(EncodeMM(*g),
            "0 500 100 5 callsubr hsbw 0 hmoveto 50 50 50 50 10 10 -10 10 8 callsubr hvcurveto "
            "-100 -20 5 callsubr hlineto closepath endchar");
}

TEST_F(GlyphCharstrings, AllMastersNeedsTheFontsMasterCount) {
  stream_.masterCount = 2;
  EXPECT_TRUE(stream_.EncodeGlyphMM(font_, *Add("O", 1, "M 0,0; L 10,0; L 10,10", 500)).empty());
}

}  // namespace
