// Drawing beyond the canvas: text flags and turned fonts, interface fonts,
// regions, flood fill, icons, the disabled look, screen colour answers and
// character outlines (judged against FreeType's reading of the same font).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support/control_host.h"
#include "support/draw_target.h"

namespace {

using gfx::Bitmap;
using gfx::BkMode;
using gfx::Brush;
using gfx::Color;
using gfx::DrawContext;
using gfx::FillRule;
using gfx::Mix;
using gfx::Point;
using gfx::Rect;
using gfx::Region;
using gfx::RegionOp;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kGreen = Rgb(0, 255, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGrey = Rgb(192, 192, 192);
constexpr Color kShadow = Rgb(128, 128, 128);

using drawtest::InkBox;
using drawtest::Rows;
using drawtest::Target;

// ---------------------------------------------------------------------------
// Text.

class GraphicsTextFlags : public ::testing::Test {
 protected:
  void SetUp() override { probe.dc.SelectFont(&font); }
  int32_t Width(const std::string& text) { return probe.dc.GetTextExtent(text).cx; }
  int32_t LineHeight() { return probe.dc.GetTextExtent("X").cy; }
  const gfx::Font font{"MS Sans Serif", -11};
  Target probe{1, 1};
};

TEST_F(GraphicsTextFlags, MeasureOnlySizesTheLinesAndDrawsNothing) {
  const std::string words = "one two three four";
  const int32_t h = LineHeight();
  const int32_t narrow = Width("three") + 2;  // room for one word a line
  const struct {
    const char* name;
    std::string text;
    int32_t width;  // of the rectangle
    uint32_t flags;
    int32_t lines;
    int32_t measured;  // width
  } cases[] = {
      {"single line", words, 10, gfx::text::kSingleLine, 1, Width(words)},
      {"line feeds", "ab\ncdef\r\ng", 100, 0, 3, Width("cdef")},
      {"word break", words, narrow, gfx::text::kWordBreak, 4, Width("three")},
      {"word break, two a line", words, Width("three four"), gfx::text::kWordBreak, 2,
       Width("three four")},
      {"word break, everything fits", words, 1000, gfx::text::kWordBreak, 1, Width(words)},
      {"word wider than the rectangle keeps its line", "a verylongword b", Width("a b"),
       gfx::text::kWordBreak, 3, Width("verylongword")},
      {"word break and line feeds", "one two\nthree", narrow, gfx::text::kWordBreak, 3,
       Width("three")},
      {"end ellipsis cuts to fit", words, Width("one tw..."),
       gfx::text::kSingleLine | gfx::text::kEndEllipsis, 1, Width("one tw...")},
      {"end ellipsis leaves what fits", "one", 100,
       gfx::text::kSingleLine | gfx::text::kEndEllipsis, 1, Width("one")},
      {"empty text", "", 100, gfx::text::kWordBreak, 0, 0},
  };
  for (const auto& c : cases) {
    Target t(60, 60);
    t.dc.SelectFont(&font);
    Rect r{5, 7, 5 + c.width, 9};
    EXPECT_EQ(t.dc.DrawText(c.text, &r, c.flags | gfx::text::kCalcRect), c.lines * h) << c.name;
    EXPECT_EQ(r.left, 5) << c.name;
    EXPECT_EQ(r.top, 7) << c.name;
    EXPECT_EQ(r.right, 5 + c.measured) << c.name;
    EXPECT_EQ(r.bottom, 7 + c.lines * h) << c.name;
    EXPECT_TRUE(InkBox(*t.bitmap, kWhite).IsEmpty()) << c.name;
  }
}

TEST_F(GraphicsTextFlags, WordBreakAndEllipsisDrawWhatTheyMeasure) {
  const int32_t h = LineHeight();
  // Each wrapped line is drawn as that line alone would be.
  Target wrapped(80, 60);
  wrapped.dc.SelectFont(&font);
  const Rect r{2, 3, 2 + Width("three") + 2, 60};
  EXPECT_EQ(wrapped.dc.DrawText("one two three", r, gfx::text::kWordBreak), 3 * h);
  Target stacked(80, 60);
  stacked.dc.SelectFont(&font);
  stacked.dc.DrawText("one\ntwo\nthree", r, gfx::text::kLeft);
  EXPECT_EQ(wrapped.Bytes(), stacked.Bytes());

  // An ellipsis line is the cut text with its dots, inside the rectangle.
  Target cut(80, 20);
  cut.dc.SelectFont(&font);
  const Rect box{1, 1, 1 + Width("Hambu..."), 20};
  cut.dc.DrawText("Hamburgefonts", box, gfx::text::kSingleLine | gfx::text::kEndEllipsis);
  Target expected(80, 20);
  expected.dc.SelectFont(&font);
  expected.dc.TextOut(1, 1, "Hambu...");
  EXPECT_EQ(cut.Bytes(), expected.Bytes());
}

// Mnemonics: the text drawn is the text shown ("&x" as x, "&&" as "&", a lone
// "&" at the end as it is); the only extra ink is one row under the marked
// character, and measuring gives the width of the text shown.
TEST_F(GraphicsTextFlags, MnemonicsUnderlineTheMarkedCharacter) {
  const int32_t h = LineHeight();
  const struct {
    const char* text;
    const char* shown;  // as plain lines drawn one under the other
    uint32_t flags;
    int line;            // of the underline, -1 for none
    const char* before;  // the line's text left of the underlined character
    const char* marked;  // that character
  } cases[] = {
      {"&File", "File", gfx::text::kSingleLine, 0, "", "F"},
      {"Sa&ve as", "Save as", gfx::text::kSingleLine, 0, "Sa", "v"},
      {"a&&b", "a&b", gfx::text::kSingleLine, -1, "", ""},
      {"ab&", "ab&", gfx::text::kSingleLine, -1, "", ""},
      {"&&&x", "&x", gfx::text::kSingleLine, 0, "&", "x"},
      {"one\nt&wo", "one\ntwo", 0, 1, "t", "w"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Target drawn(90, 40);
    drawn.dc.SelectFont(&font);
    drawn.dc.DrawText(c.text, Rect{3, 2, 90, 40}, c.flags | gfx::text::kMnemonic);
    Target plain(90, 40);
    plain.dc.SelectFont(&font);
    plain.dc.DrawText(c.shown, Rect{3, 2, 90, 40}, c.flags);
    // What differs is ink in one row, exactly under the marked character.
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 90; ++x) {
        if (drawn.bitmap->GetPixel(x, y) == plain.bitmap->GetPixel(x, y)) continue;
        EXPECT_EQ(drawn.bitmap->GetPixel(x, y), kBlack);
        box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
      }
    }
    if (c.line < 0) {
      EXPECT_GT(box.left, box.right) << "no underline";
    } else {
      EXPECT_EQ(box.left, 3 + Width(c.before));
      EXPECT_EQ(box.right, 3 + Width(std::string(c.before) + c.marked));
      EXPECT_EQ(box.Height(), 1);
      EXPECT_GE(box.top, 2 + c.line * h);
      EXPECT_LT(box.top, 2 + (c.line + 1) * h);
    }
    // Measuring agrees with what is drawn.
    Rect measured{3, 2, 90, 40};
    drawn.dc.DrawText(c.text, &measured, c.flags | gfx::text::kMnemonic | gfx::text::kCalcRect);
    Rect plainMeasured{3, 2, 90, 40};
    plain.dc.DrawText(c.shown, &plainMeasured, c.flags | gfx::text::kCalcRect);
    EXPECT_EQ(measured.right, plainMeasured.right);
    EXPECT_EQ(measured.bottom, plainMeasured.bottom);
  }
}

// Turned text is the unturned text's pixels turned about the reference point.
TEST_F(GraphicsTextFlags, EscapementTurnsTextByQuarterTurnsAboutItsReferencePoint) {
  const std::string text = "Vg1";
  Target flat(60, 60, kGreen);
  flat.dc.SelectFont(&font);
  flat.dc.SetBkColor(kWhite);
  flat.dc.TextOut(30, 30, text);  // opaque: the cell shows too
  const struct {
    int32_t escapement;
    int quarter;  // counter-clockwise
  } cases[] = {{900, 1}, {1800, 2}, {2700, 3}, {-900, 3}, {2650, 3}, {3600, 0}, {440, 0}};
  for (const auto& c : cases) {
    const gfx::Font turnedFont("MS Sans Serif", -11, 400, false, c.escapement);
    Target turned(60, 60, kGreen);
    turned.dc.SelectFont(&turnedFont);
    turned.dc.SetBkColor(kWhite);
    turned.dc.TextOut(30, 30, text);
    int mismatches = 0;
    for (int32_t v = 0; v < 60; ++v) {
      for (int32_t u = 0; u < 60; ++u) {
        // Pixel (u, v) from the reference point (30, 30) after the turn.
        int32_t du = u - 30, dv = v - 30, x = du, y = dv;
        if (c.quarter == 1) x = dv, y = -du - 1;
        if (c.quarter == 2) x = -du - 1, y = -dv - 1;
        if (c.quarter == 3) x = -dv - 1, y = du;
        x += 30;
        y += 30;
        if (x < 0 || y < 0 || x >= 60 || y >= 60) continue;
        mismatches += flat.bitmap->GetPixel(u, v) != turned.bitmap->GetPixel(x, y);
      }
    }
    EXPECT_EQ(mismatches, 0) << c.escapement;
    EXPECT_FALSE(InkBox(*turned.bitmap, kGreen).IsEmpty()) << c.escapement;
  }
  // Running downwards from the reference point, the cell lies left of it.
  const gfx::Font down("MS Sans Serif", -11, 400, false, 2700);
  Target t(60, 60, kGreen);
  t.dc.SelectFont(&down);
  const gfx::Size extent = t.dc.GetTextExtent(text);
  t.dc.DrawText(text, Rect{40, 5, 50, 10}, gfx::text::kSingleLine | gfx::text::kNoClip);
  const Rect ink = InkBox(*t.bitmap, kGreen);
  EXPECT_EQ(ink.right, 40);
  EXPECT_EQ(ink.left, 40 - extent.cy);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.bottom, 5 + extent.cx);
}

TEST(GraphicsSystemFonts, InterfaceFontsMapToAnInstalledFace) {
  DrawContext dc;
  for (const auto kind : {gfx::SystemFontKind::kMenu, gfx::SystemFontKind::kSmallCaption}) {
    const gfx::Font& font = gfx::SystemFont(kind);
    const gfx::Font same("DejaVu Sans", font.height(), font.weight());
    Target a(80, 20), b(80, 20);
    a.dc.SelectFont(&font);
    b.dc.SelectFont(&same);
    a.dc.TextOut(1, 1, "File Edit");
    b.dc.TextOut(1, 1, "File Edit");
    EXPECT_EQ(a.Bytes(), b.Bytes());
    EXPECT_FALSE(InkBox(*a.bitmap, kWhite).IsEmpty());
    EXPECT_EQ(font.escapement(), 0);
  }
  EXPECT_GT(gfx::SystemFont(gfx::SystemFontKind::kSmallCaption).weight(),
            gfx::SystemFont(gfx::SystemFontKind::kMenu).weight());
}

// A family installed from two foundries is listed under foundry-qualified
// names only; its plain name must still reach it, not the default face.
TEST(GraphicsSystemFonts, FamiliesFromSeveralFoundriesAreFoundByTheirName) {
  auto picture = [](const char* face) {
    const gfx::Font font(face, -20);
    Target t(120, 30);
    t.dc.SelectFont(&font);
    t.dc.TextOut(1, 1, "Rag 1972");
    return t.Bytes();
  };
  const std::vector<uint8_t> fallback = picture("DejaVu Sans");
  EXPECT_EQ(picture("No Such Face"), fallback);
  EXPECT_NE(picture("Nimbus Sans"), fallback);
  EXPECT_NE(picture("Nimbus Roman"), picture("Nimbus Sans"));
}

// ---------------------------------------------------------------------------
// Text metrics.

// The metrics of the selected font are the ones its lines are laid out with;
// a negative height is the character height, so what the cell holds above it
// is the internal leading; the average width is the font's own (the OS/2
// average FreeType reads from DejaVu Sans, scaled); the character set is the
// one the font was asked in.
TEST(GraphicsTextMetrics, DescribeTheSelectedFont) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  const struct {
    const char* name;
    gfx::Font font;
    int32_t ppem;  // 0: a cell height was asked for
  } cases[] = {
      {"character height 20", gfx::Font("DejaVu Sans", -20), 20},
      {"character height 13, bold italic, symbol set",
       gfx::Font("DejaVu Sans", -13, 700, true, 0, gfx::charset::kSymbol), 13},
      {"a face mapped to DejaVu Sans", gfx::Font("MS Sans Serif", -11), 11},
      {"cell height 24", gfx::Font("DejaVu Sans", 24), 0},
  };
  for (const auto& c : cases) {
    Target t(200, 60);
    t.dc.SelectFont(&c.font);
    const gfx::TextMetrics tm = t.dc.GetTextMetrics();
    EXPECT_EQ(tm.ascent + tm.descent, tm.height) << c.name;
    EXPECT_EQ(t.dc.GetTextExtent("Ag").cy, tm.height) << c.name;
    EXPECT_EQ(t.dc.DrawText("Ag", Rect{0, 0, 200, 60}, gfx::text::kSingleLine), tm.height)
        << c.name;
    EXPECT_GT(tm.descent, 0) << c.name;
    EXPECT_GE(tm.internalLeading, 0) << c.name;
    EXPECT_GE(tm.externalLeading, 0) << c.name;
    EXPECT_GE(tm.maxCharWidth, tm.averageCharWidth) << c.name;
    EXPECT_EQ(tm.weight, c.font.weight()) << c.name;
    EXPECT_EQ(tm.italic, c.font.italic()) << c.name;
    EXPECT_EQ(tm.charSet, c.font.charSet()) << c.name;
    if (c.ppem == 0) {
      EXPECT_LE(tm.height, c.font.height()) << c.name;
      continue;
    }
    EXPECT_EQ(tm.internalLeading, tm.height - c.ppem) << c.name;
    const double average = double(os2->xAvgCharWidth) * c.ppem / face->units_per_EM;
    EXPECT_LE(std::abs(tm.averageCharWidth - average), 1.0) << c.name;
  }
  // A fresh context answers for its default font, asked in no character set
  // of its own.
  const gfx::TextMetrics fresh = DrawContext().GetTextMetrics();
  EXPECT_EQ(fresh.ascent + fresh.descent, fresh.height);
  EXPECT_LE(fresh.height, 16);
  EXPECT_EQ(fresh.charSet, gfx::charset::kAnsi);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// ---------------------------------------------------------------------------
// Regions.

// A region against a picture of which pixels a context fills.
std::string RegionPicture(const Region& region, int32_t w, int32_t h) {
  std::string text;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      text += region.Contains(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

TEST(GraphicsRegion, PolygonRegionsHoldThePixelsPolygonFills) {
  const Point star[] = {{15, 1}, {24, 28}, {1, 10}, {29, 10}, {6, 28}};
  const Point triangle[] = {{2, 2}, {27, 5}, {9, 26}};
  // Two squares, the inner one running the same way (winding fills it) and
  // the other way round (neither rule fills it).
  const Point squares[] = {{2, 2}, {28, 2}, {28, 28}, {2, 28}, {8, 8}, {20, 8}, {20, 20}, {8, 20}};
  const Point squaresReversed[] = {{2, 2}, {28, 2}, {28, 28}, {2, 28},
                                   {8, 8}, {8, 20}, {20, 20}, {20, 8}};
  const int fourAndFour[] = {4, 4};
  const struct {
    const char* name;
    const Point* points;
    const int* counts;
    int polygons;
  } cases[] = {
      {"star", star, nullptr, 5},
      {"triangle", triangle, nullptr, 3},
      {"nested squares", squares, fourAndFour, 2},
      {"nested squares, inner reversed", squaresReversed, fourAndFour, 2},
  };
  for (const auto& c : cases) {
    for (const FillRule rule : {FillRule::kAlternate, FillRule::kWinding}) {
      const int count = c.polygons;
      const Region region = c.counts ? Region::FromPolyPolygon(c.points, c.counts, 2, rule)
                                     : Region::FromPolygon(c.points, count, rule);
      Target t(32, 32);
      t.dc.SelectPen(DrawContext::StockNullPen());
      t.dc.SelectBrush(DrawContext::StockBlackBrush());
      t.dc.SetFillRule(rule);
      if (c.counts)
        t.dc.PolyPolygon(c.points, c.counts, 2);
      else
        t.dc.Polygon(c.points, count);
      std::string painted = t.Picture(kBlack);
      EXPECT_EQ(RegionPicture(region, 32, 32), painted) << c.name << " " << int(rule);
      // Filling the region paints the same pixels.
      Target filled(32, 32);
      gfx::FillRegion(filled.dc, region, DrawContext::StockBlackBrush());
      EXPECT_EQ(filled.Picture(kBlack), painted) << c.name << " " << int(rule);
    }
  }
  // The star's centre: inside by winding, outside by alternation.
  EXPECT_TRUE(Region::FromPolygon(star, 5, FillRule::kWinding).Contains(15, 14));
  EXPECT_FALSE(Region::FromPolygon(star, 5, FillRule::kAlternate).Contains(15, 14));
  // Too few points, or none, make an empty region.
  EXPECT_TRUE(Region::FromPolygon(star, 1, FillRule::kWinding).IsEmpty());
  EXPECT_TRUE(Region::FromPolygon(nullptr, 5, FillRule::kWinding).IsEmpty());
}

TEST(GraphicsRegion, CombiningWorksPixelByPixelAndKeepsBands) {
  const Region a = Region::FromRect(Rect{2, 2, 12, 10});
  const Point diamond[] = {{10, 0}, {18, 8}, {10, 16}, {2, 8}};
  const Region b = Region::FromPolygon(diamond, 4, FillRule::kAlternate);
  const struct {
    RegionOp op;
    bool (*keep)(bool, bool);
  } cases[] = {
      {RegionOp::kAnd, [](bool x, bool y) { return x && y; }},
      {RegionOp::kOr, [](bool x, bool y) { return x || y; }},
      {RegionOp::kXor, [](bool x, bool y) { return x != y; }},
      {RegionOp::kDiff, [](bool x, bool y) { return x && !y; }},
  };
  for (const auto& c : cases) {
    const Region r = Region::Combine(a, b, c.op);
    for (int32_t y = -1; y < 20; ++y)
      for (int32_t x = -1; x < 20; ++x)
        ASSERT_EQ(r.Contains(x, y), c.keep(a.Contains(x, y), b.Contains(x, y)))
            << int(c.op) << " at " << x << "," << y;
  }
  // Rectangles come out as bands, joined where rows repeat.
  const Region ell = Region::Combine(Region::FromRect(Rect{0, 0, 4, 6}),
                                     Region::FromRect(Rect{4, 4, 9, 6}), RegionOp::kOr);
  const std::vector<Rect> rects = ell.Rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].left, 0);
  EXPECT_EQ(rects[0].bottom, 4);
  EXPECT_EQ(rects[1].top, 4);
  EXPECT_EQ(rects[1].right, 9);
  EXPECT_EQ(ell.Bounds().right, 9);
  EXPECT_EQ(ell.Bounds().bottom, 6);
  Region moved = ell;
  moved.Offset(3, -2);
  EXPECT_TRUE(moved.Contains(11, 2));
  EXPECT_FALSE(moved.Contains(11, 4));
  EXPECT_TRUE(Region::Combine(a, a, RegionOp::kDiff).IsEmpty());
  EXPECT_TRUE(Region::FromRect(Rect{5, 5, 5, 9}).IsEmpty());
  EXPECT_TRUE(Region::FromRect(Rect{9, 9, 5, 5}) == Region::FromRect(Rect{5, 5, 9, 9}));
}

TEST(GraphicsRegion, FrameRegionPaintsTheBorderThroughTheMix) {
  Target t(12, 9);
  const auto black = Brush::Solid(kBlack);
  const Region ell = Region::Combine(Region::FromRect(Rect{1, 1, 6, 8}),
                                     Region::FromRect(Rect{6, 4, 11, 8}), RegionOp::kOr);
  EXPECT_TRUE(gfx::FrameRegion(t.dc, ell, black.get(), 2, 1));
  EXPECT_EQ(t.Picture(kBlack), Rows({
                                   "............",
                                   ".#####......",
                                   ".##.##......",
                                   ".##.##......",
                                   ".##...#####.",
                                   ".##......##.",
                                   ".##......##.",
                                   ".##########.",
                                   "............",
                               }));
  // XOR feedback twice leaves nothing behind.
  Target x(12, 9, kGreen);
  x.dc.SetMix(Mix::kXor);
  const std::vector<uint8_t> before = x.Bytes();
  gfx::FrameRegion(x.dc, ell, black.get(), 3, 3);
  gfx::FrameRegion(x.dc, ell, Brush::Solid(kRed).get(), 3, 3);
  EXPECT_NE(x.Bytes(), before);
  gfx::FrameRegion(x.dc, ell, Brush::Solid(kRed).get(), 3, 3);
  EXPECT_EQ(x.Bytes(), before);
  EXPECT_FALSE(gfx::FrameRegion(x.dc, ell, nullptr, 1, 1));
  EXPECT_FALSE(gfx::FrameRegion(x.dc, ell, black.get(), 0, 1));
}

TEST(GraphicsRegion, HostileCoordinatesCostBoundedWork) {
  const auto start = std::chrono::steady_clock::now();
  const Point huge[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 7}, {5, INT32_MAX}};
  const Region region = Region::FromPolygon(huge, 3, FillRule::kWinding);
  EXPECT_TRUE(region.Contains(0, 0));
  EXPECT_FALSE(region.Contains(INT32_MAX, 0));
  const Point flat[] = {{INT32_MIN, 4}, {INT32_MAX, 4}, {0, 4}};
  EXPECT_TRUE(Region::FromPolygon(flat, 3, FillRule::kWinding).IsEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// ---------------------------------------------------------------------------
// Flood fill.

TEST(GraphicsFloodFill, FillsTheConnectedAreaAndStopsWhereItShould) {
  // A black frame ('?' in the pictures) whose top edge runs on to the right
  // side, with white inside and outside; red ('#') is the fill.
  const auto red = Brush::Solid(kRed);
  const struct {
    const char* name;
    int32_t x, y;
    Color color;
    gfx::FloodMode mode;
    bool result;
    std::string picture;
  } cases[] = {
      {"to the border from inside", 5, 3, kBlack, gfx::FloodMode::kBorder, true,
       Rows({"...........", "..?????????", "..?#####?..", "..?#####?..", "..?#####?..",
             "..?#####?..", "..???????..", "..........."})},
      {"of the surface from outside", 0, 0, kWhite, gfx::FloodMode::kSurface, true,
       Rows({"###########", "##?????????", "##?.....?##", "##?.....?##", "##?.....?##",
             "##?.....?##", "##???????##", "###########"})},
      {"start on the border colour", 2, 1, kBlack, gfx::FloodMode::kBorder, false, ""},
      {"start not of the surface colour", 5, 3, kBlack, gfx::FloodMode::kSurface, false, ""},
  };
  for (const auto& c : cases) {
    Target t(11, 8);
    t.dc.SelectBrush(DrawContext::StockNullBrush());
    t.dc.Rectangle(2, 1, 9, 7);
    t.dc.MoveTo(9, 1);
    t.dc.LineTo(11, 1);
    t.dc.SelectBrush(red.get());
    const std::vector<uint8_t> before = t.Bytes();
    EXPECT_EQ(gfx::FloodFill(t.dc, c.x, c.y, c.color, c.mode), c.result) << c.name;
    if (c.result)
      EXPECT_EQ(t.Picture(kRed), c.picture) << c.name;
    else
      EXPECT_EQ(t.Bytes(), before) << c.name;
  }
  // The clip bounds the fill, and a start outside it fills nothing.
  Target clipped(10, 4);
  clipped.dc.SetViewportOrg(1, 0);
  clipped.dc.IntersectClipRect(Rect{0, 0, 5, 4});
  clipped.dc.SelectBrush(DrawContext::StockBlackBrush());
  EXPECT_FALSE(gfx::FloodFill(clipped.dc, 7, 1, kWhite, gfx::FloodMode::kSurface));
  EXPECT_TRUE(gfx::FloodFill(clipped.dc, 2, 1, kWhite, gfx::FloodMode::kSurface));
  EXPECT_EQ(clipped.Picture(kBlack),
            Rows({".#####....", ".#####....", ".#####....", ".#####...."}));
}

// ---------------------------------------------------------------------------
// Icons and the disabled look.

// An icon image whose mask is 0 in the top half (the colour shows) and 1 in
// the bottom half (the screen shows, XORed with the colour).
gfx::IconImage MakeImage(int32_t size, Color top, Color bottom) {
  gfx::IconImage image;
  image.color = Bitmap::Create(size, size, 32);
  image.mask = Bitmap::Create(size, size, 1);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      image.color->SetPixel(x, y, y < size / 2 ? top : bottom);
      image.mask->SetPixel(x, y, y < size / 2 ? kBlack : kWhite);
    }
  }
  return image;
}

TEST(GraphicsIcon, MaskKeepsTheScreenAndTheColourIsXoredIn) {
  auto icon =
      gfx::Icon::Create(MakeImage(16, kRed, kBlack), MakeImage(32, kBlue, Rgb(0, 255, 255)));
  ASSERT_TRUE(icon);
  const struct {
    const char* name;
    int32_t size;  // asked
    Color top;
    Color bottom;  // over green
  } cases[] = {
      {"large by default", 0, kBlue, Rgb(0, 255, 255) ^ kGreen},
      {"small", 16, kRed, kGreen},
      {"large", 32, kBlue, Rgb(0, 255, 255) ^ kGreen},
  };
  for (const auto& c : cases) {
    Target t(40, 40, kGreen);
    EXPECT_TRUE(gfx::DrawIcon(t.dc, 3, 4, *icon, c.size, c.size));
    const int32_t size = c.size == 0 ? 32 : c.size;
    EXPECT_EQ(t.bitmap->GetPixel(3, 4), c.top) << c.name;
    EXPECT_EQ(t.bitmap->GetPixel(3 + size - 1, 4 + size / 2 - 1), c.top) << c.name;
    EXPECT_EQ(t.bitmap->GetPixel(3, 4 + size / 2), c.bottom) << c.name;
    EXPECT_EQ(t.bitmap->GetPixel(3 + size, 4), kGreen) << c.name;
    EXPECT_EQ(t.bitmap->GetPixel(3, 4 + size), kGreen) << c.name;
    EXPECT_EQ(t.dc.textColor(), kBlack);
  }
  // Only the small image: drawn at 32 it is stretched, each pixel doubled.
  auto small = gfx::Icon::Create(MakeImage(16, kRed, kBlack), gfx::IconImage{});
  ASSERT_TRUE(small);
  Target t(40, 40, kGreen);
  gfx::DrawIcon(t.dc, 0, 0, *small, 32, 32);
  EXPECT_EQ(t.bitmap->GetPixel(31, 15), kRed);
  EXPECT_EQ(t.bitmap->GetPixel(31, 16), kGreen);
  // Wrong sizes or depths, or no image at all, make no icon.
  EXPECT_FALSE(gfx::Icon::Create(MakeImage(15, kRed, kBlack), gfx::IconImage{}));
  EXPECT_FALSE(gfx::Icon::Create(gfx::IconImage{}, MakeImage(16, kRed, kBlack)));
  EXPECT_FALSE(gfx::Icon::Create(gfx::IconImage{}, gfx::IconImage{}));
  gfx::IconImage noMask = MakeImage(16, kRed, kBlack);
  noMask.mask.reset();
  EXPECT_FALSE(gfx::Icon::Create(std::move(noMask), gfx::IconImage{}));
}

TEST(GraphicsDisabled, InkIsEmbossedInHighlightAndShadow) {
  // A picture of an L in two colours on white.
  auto source = Bitmap::Create(5, 4, 32);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x)
      source->SetPixel(x, y, kWhite);
  source->SetPixel(1, 0, kRed);
  source->SetPixel(1, 1, kBlack);
  source->SetPixel(1, 2, kBlue);
  source->SetPixel(2, 2, kBlack);
  auto disabled = gfx::MakeDisabledBitmap(*source, kGrey, kWhite, kShadow);
  ASSERT_TRUE(disabled);
  std::string picture;
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const Color c = disabled->GetPixel(x, y);
      picture += c == kShadow ? 'S' : c == kWhite ? 'H' : c == kGrey ? '.' : '?';
    }
    picture += '\n';
  }
  EXPECT_EQ(picture, Rows({
                         ".S...",
                         ".SH..",
                         ".SS..",
                         "..HH.",
                     }));
  // Drawn over a screen, the background pixels leave it as it was, also under
  // a clip.
  Target t(8, 6, kGreen);
  t.dc.IntersectClipRect(Rect{0, 0, 3, 6});
  EXPECT_TRUE(gfx::DrawDisabledBitmap(t.dc, 1, 1, *source, kWhite, kShadow));
  EXPECT_EQ(t.bitmap->GetPixel(0, 0), kGreen);
  EXPECT_EQ(t.bitmap->GetPixel(2, 1), kShadow);
  EXPECT_EQ(t.bitmap->GetPixel(3, 3), kGreen);  // clipped
  EXPECT_EQ(t.bitmap->GetPixel(1, 1), kGreen);
}

// ---------------------------------------------------------------------------
// Screen colours.

TEST(GraphicsScreen, AnswersAsATrueColourScreen) {
  const gfx::DisplayCaps caps = gfx::ScreenCaps();
  EXPECT_EQ(caps.bitsPerPixel, 24);
  EXPECT_EQ(caps.planes, 1);
  EXPECT_FALSE(caps.usesPalette);
  EXPECT_EQ(caps.paletteSize, 0);
  Color entries[4] = {1, 2, 3, 4};
  EXPECT_EQ(gfx::SystemPaletteEntries(0, 4, entries), 0);
  EXPECT_EQ(entries[0], 1u);
  const gfx::Palette palette({kBlack, kRed, Rgb(250, 10, 10), kBlue});
  EXPECT_EQ(palette.NearestIndex(Rgb(245, 8, 8)), 2u);
  EXPECT_EQ(palette.NearestIndex(Rgb(240, 0, 0)), 1u);
  EXPECT_EQ(palette.NearestIndex(Rgb(10, 0, 90)), 0u);
  EXPECT_EQ(palette.NearestIndex(kBlue), 3u);
  EXPECT_EQ(gfx::Palette({}).NearestIndex(kBlue), 0u);
}

// The default palette, as RRGGBB, and colours that name its entries: every
// way a colour reaches the pixels draws the entry's colour.
TEST(GraphicsScreen, PaletteIndexColoursDrawTheDefaultPalettesEntry) {
  const uint32_t listed[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                               0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                               0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  auto fromRrggbb = [](uint32_t v) { return Rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)); };
  const gfx::Palette& palette = gfx::DefaultPalette();
  ASSERT_EQ(palette.size(), 20u);
  for (uint16_t i = 0; i < 20; ++i)
    EXPECT_EQ(palette.entry(i), fromRrggbb(listed[i])) << i;

  const struct {
    uint16_t index;
    Color expected;
  } cases[] = {
      {0, kBlack},
      {4, fromRrggbb(0x000080)},
      {9, fromRrggbb(0xA6CAF0)},
      {10, fromRrggbb(0xFFFBF0)},
      {13, kRed},
      {19, kWhite},
      {20, kBlack},  // past the end
      {0xFFFF, kBlack},
  };
  const Color paper = Rgb(0x12, 0x34, 0x56);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const Color named = gfx::PaletteIndex(c.index);
    ASSERT_TRUE(gfx::IsPaletteIndex(named));
    Target t(8, 7, paper);
    const gfx::Pen pen(gfx::Pen::Style::kSolid, 0, named);
    t.dc.SelectPen(&pen);
    t.dc.MoveTo(0, 0);
    t.dc.LineTo(8, 0);
    const auto solid = Brush::Solid(named);
    t.dc.FillRect(Rect{0, 1, 8, 2}, solid.get());
    const auto hatch = Brush::Hatched(Brush::Hatch::kHorizontal, named);
    t.dc.SetBkMode(BkMode::kTransparent);
    t.dc.FillRect(Rect{0, 3, 8, 6}, hatch.get());  // its line falls on row 3
    EXPECT_EQ(t.dc.SetPixel(0, 2, named), c.expected);
    // A pattern's bits take the text and background colours.
    const uint8_t halves[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0,
                                0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0};
    const auto pattern = Brush::Pattern(*Bitmap::FromMonochromeRows(8, 8, halves));
    t.dc.SetTextColor(named);
    t.dc.SetBkColor(gfx::PaletteIndex(13));
    t.dc.SelectBrush(pattern.get());
    t.dc.PatBlt(0, 6, 8, 1, gfx::rop::kPatCopy);
    for (int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(t.bitmap->GetPixel(x, 0), c.expected) << "pen, x " << x;
      EXPECT_EQ(t.bitmap->GetPixel(x, 1), c.expected) << "brush, x " << x;
      EXPECT_EQ(t.bitmap->GetPixel(x, 3), c.expected) << "hatch, x " << x;
      EXPECT_EQ(t.bitmap->GetPixel(x, 4), paper) << "the hatch's gaps, x " << x;
      EXPECT_EQ(t.bitmap->GetPixel(x, 6), x < 4 ? kRed : c.expected) << "pattern, x " << x;
    }
    EXPECT_EQ(t.bitmap->GetPixel(0, 2), c.expected);
  }
  // Mixed with the destination and on a monochrome target alike.
  Target mixed(2, 1, kWhite);
  const gfx::Pen xorRed(gfx::Pen::Style::kSolid, 0, gfx::PaletteIndex(13));
  mixed.dc.SelectPen(&xorRed);
  mixed.dc.SetMix(Mix::kXor);
  mixed.dc.MoveTo(0, 0);
  mixed.dc.LineTo(2, 0);
  EXPECT_EQ(mixed.bitmap->GetPixel(0, 0), Rgb(0, 255, 255));
  Target mono(2, 1, kBlack, 1);
  mono.dc.SetPixel(0, 0, gfx::PaletteIndex(19));
  mono.dc.SetPixel(1, 0, gfx::PaletteIndex(1));
  EXPECT_EQ(mono.bitmap->GetPixel(0, 0), kWhite);
  EXPECT_EQ(mono.bitmap->GetPixel(1, 0), kBlack);
}

// ---------------------------------------------------------------------------
// Character outlines.

struct Pt {
  double x, y;
  bool on;
  bool conic = false;  // a quadratic control
};
using Contour = std::vector<Pt>;

// Our records as full point lists (implied on-curve points made explicit),
// in pixels.
std::vector<Contour> OurContours(const gfx::GlyphOutline& outline) {
  std::vector<Contour> contours;
  auto px = [](const gfx::FixedPoint& p, bool on) { return Pt{p.x / 65536.0, p.y / 65536.0, on}; };
  for (const auto& c : outline.contours) {
    Contour contour{px(c.start, true)};
    for (const auto& curve : c.curves) {
      for (size_t i = 0; i < curve.points.size(); ++i) {
        const bool on =
            curve.kind == gfx::OutlineCurve::Kind::kLine || i + 1 == curve.points.size();
        if (!on && !contour.back().on) {
          const Pt& before = contour.back();
          const Pt next = px(curve.points[i], false);
          contour.push_back(Pt{(before.x + next.x) / 2, (before.y + next.y) / 2, true});
        }
        contour.push_back(px(curve.points[i], on));
      }
    }
    // A spline back to the start ends on it; the list closes by itself.
    if (contour.size() > 1 && contour.back().x == contour.front().x &&
        contour.back().y == contour.front().y)
      contour.pop_back();
    contours.push_back(contour);
  }
  return contours;
}

// FreeType's unscaled outline as full point lists scaled to pixels, each
// starting at an on-curve point.
std::vector<Contour> FreeTypeContours(FT_Face face, uint32_t code, double ppem) {
  std::vector<Contour> contours;
  if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0) return contours;
  const FT_Outline& o = face->glyph->outline;
  const double scale = ppem / face->units_per_EM;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int last = o.contours[c];
    std::vector<Pt> raw;
    for (int i = first; i <= last; ++i)
      raw.push_back(Pt{o.points[i].x * scale, o.points[i].y * scale,
                       FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON,
                       FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_CONIC});
    Contour full;
    for (size_t i = 0; i < raw.size(); ++i) {
      const Pt& a = raw[i];
      const Pt& b = raw[(i + 1) % raw.size()];
      full.push_back(a);
      if (a.conic && b.conic) full.push_back(Pt{(a.x + b.x) / 2, (a.y + b.y) / 2, true});
    }
    first = last + 1;
    contours.push_back(full);
  }
  return contours;
}

// Whether two closed point lists are the same up to where they start, each
// point within the tolerance (pixels).
bool SameContour(const Contour& ours, const Contour& theirs, double tolerance) {
  if (ours.size() != theirs.size()) return false;
  for (size_t shift = 0; shift < theirs.size(); ++shift) {
    bool same = true;
    for (size_t i = 0; i < ours.size() && same; ++i) {
      const Pt& a = ours[i];
      const Pt& b = theirs[(i + shift) % theirs.size()];
      same = a.on == b.on && std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    }
    if (same) return true;
  }
  return false;
}

TEST(GraphicsGlyphOutline, TrueTypeOutlinesMatchFreeType) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
  constexpr int kPixels = 100;
  const gfx::Font font("DejaVu Sans", -kPixels);
  // Within one font unit after scaling.
  const double tolerance = double(kPixels) / face->units_per_EM;
  for (const uint32_t code : {uint32_t('O'), uint32_t('B'), uint32_t('g'), uint32_t('%'), 0xE9u}) {
    gfx::GlyphOutline outline;
    ASSERT_TRUE(gfx::GetGlyphOutline(font, code, &outline)) << code;
    const std::vector<Contour> ours = OurContours(outline);
    const std::vector<Contour> theirs = FreeTypeContours(face, code, kPixels);
    ASSERT_EQ(ours.size(), theirs.size()) << code;
    ASSERT_FALSE(ours.empty()) << code;
    for (size_t c = 0; c < ours.size(); ++c)
      EXPECT_TRUE(SameContour(ours[c], theirs[c], tolerance)) << code << " contour " << c;
    // The metrics: the advance in whole pixels and an ink box holding every
    // on-curve point.
    EXPECT_EQ(outline.metrics.cellIncX,
              std::lround(face->glyph->metrics.horiAdvance * double(kPixels) / face->units_per_EM))
        << code;
    const gfx::GlyphMetrics& m = outline.metrics;
    for (const Contour& contour : ours) {
      for (const Pt& p : contour) {
        if (!p.on) continue;
        EXPECT_GE(p.x, m.origin.x - 1e-6);
        EXPECT_LE(p.x, m.origin.x + m.blackBoxX + 1e-6);
        EXPECT_LE(p.y, m.origin.y + 1e-6);
        EXPECT_GE(p.y, m.origin.y - m.blackBoxY - 1e-6);
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(GraphicsGlyphOutline, RecordsSpaceAndCubicFonts) {
  const gfx::Font font("DejaVu Sans", -40);
  // A space has an advance and no outline.
  gfx::GlyphOutline space;
  ASSERT_TRUE(gfx::GetGlyphOutline(font, ' ', &space));
  EXPECT_TRUE(space.contours.empty());
  EXPECT_EQ(space.RecordBytes(), 0u);
  EXPECT_GT(space.metrics.cellIncX, 0);
  gfx::GlyphOutline none;
  EXPECT_FALSE(gfx::GetGlyphOutline(font, 0x110000, &none));

  // The byte form walks back to the same contours.
  gfx::GlyphOutline o;
  ASSERT_TRUE(gfx::GetGlyphOutline(font, 'O', &o));
  const std::vector<uint8_t> bytes = o.Records();
  ASSERT_EQ(bytes.size(), o.RecordBytes());
  auto u16 = [&](size_t at) { return uint32_t(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  size_t at = 0;
  for (const gfx::OutlineContour& contour : o.contours) {
    const size_t end = at + u32(at);
    EXPECT_EQ(u32(at + 4), 24u);
    EXPECT_EQ(int32_t(u32(at + 8)), contour.start.x);
    EXPECT_EQ(int32_t(u32(at + 12)), contour.start.y);
    at += 16;
    for (const gfx::OutlineCurve& curve : contour.curves) {
      EXPECT_EQ(u16(at), uint32_t(curve.kind));
      ASSERT_EQ(u16(at + 2), curve.points.size());
      EXPECT_EQ(int32_t(u32(at + 4)), curve.points[0].x);
      at += 4 + 8 * curve.points.size();
    }
    EXPECT_EQ(at, end);
  }
  EXPECT_EQ(at, bytes.size());

  // A cubic font's curves come as quadratics through the same on-curve
  // points: every on-curve point FreeType reads is one of ours.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/opentype/freefont/FreeSans.otf", 0, &face), 0);
  const gfx::Font cubic("FreeSans", -100);
  gfx::GlyphOutline s;
  ASSERT_TRUE(gfx::GetGlyphOutline(cubic, 'S', &s));
  const std::vector<Contour> ours = OurContours(s);
  const std::vector<Contour> theirs = FreeTypeContours(face, 'S', 100);
  ASSERT_EQ(ours.size(), theirs.size());
  const double tolerance = 100.0 / face->units_per_EM;
  for (size_t c = 0; c < theirs.size(); ++c) {
    for (const Pt& p : theirs[c]) {
      if (!p.on) continue;
      bool found = false;
      for (const Pt& q : ours[c])
        found =
            found || (q.on && std::abs(q.x - p.x) <= tolerance && std::abs(q.y - p.y) <= tolerance);
      EXPECT_TRUE(found) << "contour " << c << " point " << p.x << "," << p.y;
    }
    EXPECT_GT(ours[c].size(), theirs[c].size() / 2);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace
