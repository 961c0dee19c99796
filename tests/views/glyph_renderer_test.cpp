#include "views/glyph_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/draw_target.h"
#include "model/components.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/font_outlines.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using gfx::Bitmap;
using gfx::Color;
using gfx::DrawContext;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kGrey = Rgb(128, 128, 128);  // shared pen 7

using drawtest::Area;

std::unique_ptr<GLYPH> MakeGlyph(const std::string& outline, int16_t advance = 0) {
  auto glyph = std::make_unique<GLYPH>(1);
  if (!outline.empty()) fixtures::BuildOutline(*glyph, outline);
  glyph->SetWidth(0, advance);
  return glyph;
}

void AddComponent(GLYPH& glyph, int32_t index, int16_t dx, int16_t dy) {
  SEACDATA component;
  component.index = index;
  component.delta[0] = SPOINT(dx, dy);
  if (!glyph.components) glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
  glyph.components->Append(&component, 1);
}

// A context on master 0 through the given mapping (null: font units are pixels).
GEOMCONTEXT Context(VIEWTRANSFORM* view) {
  GEOMCONTEXT context;
  context.view = view;
  context.gridX = context.gridY = 100;
  return context;
}

// An off-screen image standing for a window, with its context.
struct Window {
  Window(int32_t width, int32_t height, Color fill = kWhite)
      : bitmap(Bitmap::Create(width, height, 32)) {
    dc.SelectBitmap(bitmap.get());
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        bitmap->SetPixel(x, y, fill);
  }
  Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  // One character per pixel: '#' black, '+' grey, '.' white, '?' anything else.
  std::string Picture() const {
    std::string text;
    for (int32_t y = 0; y < bitmap->height(); ++y) {
      for (int32_t x = 0; x < bitmap->width(); ++x) {
        const Color c = At(x, y);
        text += c == kBlack ? '#' : c == kGrey ? '+' : c == kWhite ? '.' : '?';
      }
      text += '\n';
    }
    return text;
  }

  std::unique_ptr<Bitmap> bitmap;
  DrawContext dc;
};

std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows)
    text += std::string(row) + '\n';
  return text;
}

int32_t RowBytes(int32_t width) {
  return ((width + 15) >> 3) & ~1;
}

// Pixel (x, y) of a 1-bit block is ink (a 0 bit).
bool Ink(const std::vector<uint8_t>& bits, int32_t rowBytes, int32_t x, int32_t y) {
  return ((bits[size_t(y) * rowBytes + size_t(x >> 3)] >> (7 - (x & 7))) & 1) == 0;
}

// '#' for ink, '.' for background, one row per line.
std::string BitsPicture(const std::vector<uint8_t>& bits, int32_t width, int32_t height,
                        int32_t rowBytes) {
  std::string text;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      text += Ink(bits, rowBytes, x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// The mapping RenderBitmap chooses for a glyph that lies within its advance:
// the fitted window depends only on the advance, the size and the em.
VIEWTRANSFORM FittedView(int32_t width, int32_t height, int16_t advance, int32_t unitsPerEm) {
  std::unique_ptr<GLYPH> empty = MakeGlyph("", advance);
  VIEWTRANSFORM view;
  WEIGHTVECTOR weights(1);
  weights.SetEqual();
  GEOMCONTEXT context = Context(&view);
  context.master = -1;
  context.weights = &weights;
  IRECT window = Area(0, 0, width, height);
  empty->FitToView(&context, 100, &window, nullptr, 0, unitsPerEm);
  return view;
}

// An outline of axis-aligned pixel squares (x, y of the top-left pixel) for
// the given mapping, each square a clockwise contour on the screen.
std::string PixelSquares(const VIEWTRANSFORM& view,
                         std::initializer_list<std::pair<int, int>> pixels) {
  auto fx = [&](int px) {
    return std::to_string(RoundHalfDown((px - view.xOffset) / view.xScale));
  };
  auto fy = [&](int py) {
    return std::to_string(RoundHalfDown((py - view.yOffset) / view.yScale));
  };
  std::string text;
  for (auto [x, y] : pixels) {
    if (!text.empty()) text += "; ";
    text += "M " + fx(x) + "," + fy(y) + "; L " + fx(x + 1) + "," + fy(y) + "; L " + fx(x + 1) +
            "," + fy(y + 1) + "; L " + fx(x) + "," + fy(y + 1);
  }
  return text;
}

// A circle of four cubic quarter arcs, counter-clockwise in font space unless
// reversed.
std::string Circle(int cx, int cy, int r, bool reversed = false) {
  const int k = int(std::lround(r * 0.5523));
  auto p = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  const int s = reversed ? -1 : 1;  // the sense of y along the first arc
  std::string text = "M " + p(cx + r, cy);
  text += "; C " + p(cx, cy + s * r) + " " + p(cx + r, cy + s * k) + " " + p(cx + k, cy + s * r);
  text += "; C " + p(cx - r, cy) + " " + p(cx - k, cy + s * r) + " " + p(cx - r, cy + s * k);
  text += "; C " + p(cx, cy - s * r) + " " + p(cx - r, cy - s * k) + " " + p(cx - k, cy - s * r);
  text += "; C " + p(cx + r, cy) + " " + p(cx + k, cy - s * r) + " " + p(cx + r, cy - s * k);
  return text;
}

std::string Ring(int cx, int cy, int outer, int inner) {
  return Circle(cx, cy, outer) + "; " + Circle(cx, cy, inner, true);
}

// A FreeType outline over the given points, tags and contour ends.
FT_Outline OutlineOver(std::vector<FT_Vector>& points, std::vector<char>& tags,
                       std::vector<short>& ends) {
  FT_Outline outline{};
  outline.n_points = short(points.size());
  outline.n_contours = short(ends.size());
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  return outline;
}

// FreeType's own black-and-white rendering of an outline given in font units
// through the mapping (scaled to 26.6 as RenderBitmap does), in the layout of
// RenderBitmap (ink 0).
std::vector<uint8_t> ReferenceBitmap(const std::vector<FT_Vector>& fontPoints,
                                     std::vector<char> tags, std::vector<short> ends,
                                     const VIEWTRANSFORM& view, int32_t width, int32_t height) {
  VIEWTRANSFORM fine = view;
  fine.xScale *= 64;
  fine.yScale *= 64;
  fine.xOffset *= 64;
  fine.yOffset *= 64;
  std::vector<FT_Vector> points;
  for (const FT_Vector& v : fontPoints)
    points.push_back(FT_Vector{fine.ToScreenX(int32_t(v.x)),
                               FT_Pos(height) * 64 - fine.ToScreenY(int32_t(v.y))});
  FT_Outline outline = OutlineOver(points, tags, ends);
  outline.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;

  const int32_t rowBytes = RowBytes(width);
  std::vector<uint8_t> block(size_t(rowBytes) * height, 0);
  FT_Bitmap target{};
  target.rows = unsigned(height);
  target.width = unsigned(width);
  target.pitch = rowBytes;
  target.buffer = block.data();
  target.pixel_mode = FT_PIXEL_MODE_MONO;
  target.num_grays = 2;
  FT_Library library = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_Outline_Get_Bitmap(library, &outline, &target), 0);
  FT_Done_FreeType(library);
  for (uint8_t& b : block)
    b = uint8_t(~b);
  return block;
}

// The cubic outline of a glyph of line and curve nodes as FreeType points.
void ToFreeTypeOutline(const GLYPH& glyph, std::vector<FT_Vector>* points, std::vector<char>* tags,
                       std::vector<short>* ends) {
  for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
    const NODE* node = glyph.GetNode(i);
    if (node->Kind() == nMOVE && i > 0) ends->push_back(short(points->size() - 1));
    auto add = [&](int k, char tag) {
      const SPOINT p = node->Point(k, 0, 1);
      points->push_back(FT_Vector{p.x, p.y});
      tags->push_back(tag);
    };
    if (node->Kind() == nCURVE) {
      add(1, FT_CURVE_TAG_CUBIC);
      add(2, FT_CURVE_TAG_CUBIC);
    }
    add(0, node->Kind() == nOFF ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_ON);
  }
  ends->push_back(short(points->size() - 1));
}

struct Difference {
  int ink = 0;        // ink pixels of the reference
  int differing = 0;  // pixels that differ
};

Difference Compare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& reference,
                   int32_t width, int32_t height) {
  Difference d;
  const int32_t rowBytes = RowBytes(width);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      d.ink += Ink(reference, rowBytes, x, y);
      d.differing += Ink(reference, rowBytes, x, y) != Ink(ours, rowBytes, x, y);
    }
  }
  return d;
}

class GlyphRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas.Init();
  }
  void TearDown() override {
    canvas.EndBuffer();
    canvas.Free();
    g_DrawResources = previous_;
  }
  GLYPHPAINTER Renderer(GLYPH* glyph) {
    GLYPHPAINTER renderer;
    renderer.glyph = glyph;
    renderer.masters = glyph ? glyph->Masters() : 1;
    return renderer;
  }

  CANVAS canvas;

 private:
  DRAWRESOURCES* previous_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
};

// ---------------------------------------------------------------------------
// RenderBitmap

TEST_F(GlyphRendererTest, RenderBitmapGivesInvertedTopDownRowsOfEvenLength) {
  // 14 pixels for the band from -400 to 1000: 100 units per pixel, the
  // baseline on row 10, the 500-unit advance centred in 21 columns.
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 0,0; L 500,0; L 500,300; L 200,500; L 0,500", 500);
  const std::vector<uint8_t> bits = Renderer(glyph.get()).RenderBitmap(21, 14, nullptr, 1000);
  ASSERT_EQ(bits.size(), 4u * 14u);
  EXPECT_EQ(BitsPicture(bits, 21, 14, 4), Rows({
                                              ".....................",
                                              ".....................",
                                              ".....................",
                                              ".....................",
                                              ".....................",
                                              "........###..........",
                                              "........####.........",
                                              "........#####........",
                                              "........#####........",
                                              "........#####........",
                                              ".....................",
                                              ".....................",
                                              ".....................",
                                              ".....................",
                                          }));
  // The padding beyond the width is background too.
  for (int32_t y = 0; y < 14; ++y) {
    EXPECT_EQ(bits[size_t(y) * 4 + 2] & 0x07, 0x07) << y;
    EXPECT_EQ(bits[size_t(y) * 4 + 3], 0xFF) << y;
  }
}

TEST_F(GlyphRendererTest, RenderBitmapSizes) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 0,0; L 500,0; L 500,500; L 0,500", 500);
  struct Case {
    const char* name;
    int32_t width, height;
    size_t bytes;  // 0: refused
  };
  const Case cases[] = {
      {"one pixel takes a word", 1, 1, 2},
      {"sixteen pixels fill a word", 16, 3, 2 * 3},
      {"seventeen pixels start another", 17, 3, 4 * 3},
      {"largest size", 511, 511, 64 * 511},
      {"zero width", 0, 5, 0},
      {"negative height", 5, -1, 0},
      {"too wide for 16-bit 26.6", 512, 5, 0},
      {"too tall for 16-bit 26.6", 5, 512, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Renderer(glyph.get()).RenderBitmap(c.width, c.height, nullptr, 1000).size(), c.bytes)
        << c.name;
  }
  EXPECT_TRUE(Renderer(nullptr).RenderBitmap(8, 8, nullptr, 1000).empty());

  // Without an outline the block is all background.
  std::unique_ptr<GLYPH> empty = MakeGlyph("", 500);
  EXPECT_EQ(Renderer(empty.get()).RenderBitmap(10, 2, nullptr, 1000),
            std::vector<uint8_t>(4, 0xFF));
}

TEST_F(GlyphRendererTest, RenderBitmapFlattensCubicsCloseToFreeTypesOwnRendering) {
  struct Case {
    const char* name;
    std::string outline;
    int32_t width, height;
  };
  const Case cases[] = {
      {"ring at a middle size", Ring(350, 300, 300, 200), 90, 70},
      {"ring at a large size", Ring(350, 300, 300, 200), 400, 300},
      {"thin ring where drop-outs matter", Ring(350, 300, 300, 290), 120, 120},
      {"hairline ring", Ring(350, 300, 300, 296), 200, 200},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> glyph = MakeGlyph(c.outline, 700);
    const std::vector<uint8_t> ours =
        Renderer(glyph.get()).RenderBitmap(c.width, c.height, nullptr, 1000);
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    ToFreeTypeOutline(*glyph, &points, &tags, &ends);
    const VIEWTRANSFORM view = FittedView(c.width, c.height, 700, 1000);
    const std::vector<uint8_t> reference =
        ReferenceBitmap(points, tags, ends, view, c.width, c.height);
    const Difference d = Compare(ours, reference, c.width, c.height);
    EXPECT_GT(d.ink, c.width / 2) << c.name;
    EXPECT_LE(d.differing * 100, d.ink * 3)
        << c.name << ": " << d.differing << " of " << d.ink << "\n"
        << BitsPicture(ours, c.width, c.height, RowBytes(c.width)) << "\n"
        << BitsPicture(reference, c.width, c.height, RowBytes(c.width));
  }
}

TEST_F(GlyphRendererTest, QuadraticRunEndingInACubicUsesTheImpliedOnCurvePoint) {
  // The cubic starts halfway between the last quadratic control (300,700) and
  // its own first control (500,700); the second outline spells that point out.
  const std::string implied =
      "M 100,100; O 100,700; O 300,700; C 700,300 500,700 700,500; L 700,100";
  const std::string spelled =
      "M 100,100; O 100,700; O 300,700; L 400,700; C 700,300 500,700 700,500; L 700,100";
  std::unique_ptr<GLYPH> a = MakeGlyph(implied, 800);
  std::unique_ptr<GLYPH> b = MakeGlyph(spelled, 800);

  const std::vector<uint8_t> bitsA = Renderer(a.get()).RenderBitmap(60, 60, nullptr, 1000);
  EXPECT_EQ(bitsA, Renderer(b.get()).RenderBitmap(60, 60, nullptr, 1000));

  auto fill = [&](GLYPH* glyph) {
    Window w(40, 40);
    VIEWTRANSFORM view{0, 40, 0.05, -0.05};
    GEOMCONTEXT context = Context(&view);
    canvas.ReleaseWindowDC();
    canvas.AttachWindowDC(&w.dc);
    Renderer(glyph).DrawFilled(context, canvas, kBlack, nullptr, 0);
    canvas.ReleaseWindowDC();
    return std::vector<uint8_t>(w.bitmap->bits(), w.bitmap->bits() + w.bitmap->byteCount());
  };
  const std::vector<uint8_t> filled = fill(a.get());
  EXPECT_EQ(filled, fill(b.get()));
  // Not an empty picture that would match anything.
  EXPECT_NE(filled, std::vector<uint8_t>(filled.size(), 255));
}

// Into a double buffer the anti-aliased fill writes the buffer's pixels
// itself: it still keeps within the clip, whose right column and bottom row
// the buffer holds too.
TEST_F(GlyphRendererTest, AntiAliasedFillIntoABufferKeepsWithinTheClip) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M -10,-10; L 30,-10; L 30,30; L -10,30");
  Window w(12, 10);
  PAINTINFO paint;
  paint.dc = &w.dc;
  paint.rcPaint = IRECT{0, 0, 12, 10};
  canvas.AttachPaintDC(paint);
  canvas.BeginBuffer();
  canvas.target()->IntersectClipRect(gfx::Rect{2, 3, 9, 7});
  VIEWTRANSFORM view{0, 0, 1.0, 1.0};
  GEOMCONTEXT context = Context(&view);
  Renderer(glyph.get()).DrawFilled(context, canvas, kBlack, nullptr, 0);
  canvas.FlushBuffer(1);
  EXPECT_EQ(w.Picture(),
            Rows({"............", "............", "............", "..#######...", "..#######...",
                  "..#######...", "..#######...", "............", "............", "............"}));
}

// ---------------------------------------------------------------------------
// Polygon fill

TEST_F(GlyphRendererTest, FillOutlineFillsContoursTogetherWithNonZeroWinding) {
  struct Case {
    const char* name;
    const char* outline;
    std::string picture;
  };
  const Case cases[] = {
      {"one contour", "M 1,1; L 6,1; L 6,5; L 1,5",
       Rows({"........", ".++++++.", ".+####+.", ".+####+.", ".+####+.", ".++++++.", "........",
             "........"})},
      {"a hole in the opposite direction", "M 1,1; L 7,1; L 7,7; L 1,7; M 3,3; L 3,5; L 5,5; L 5,3",
       Rows({"........", ".+++++++", ".+#####+", ".+#+++#+", ".+#+.+#+", ".+#+++#+", ".+#####+",
             ".+++++++"})},
      {"overlapping contours of one direction",
       "M 1,1; L 5,1; L 5,5; L 1,5; M 3,3; L 7,3; L 7,7; L 3,7",
       Rows({"........", ".+++++..", ".+###+..", ".+#+++++", ".+#+#+#+", ".+++++#+", "...+###+",
             "...+++++"})},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> glyph = MakeGlyph(c.outline);
    Window w(8, 8);
    canvas.AttachWindowDC(&w.dc);
    GEOMCONTEXT context = Context(nullptr);
    EXPECT_NE(Renderer(glyph.get()).FillOutline(context, canvas, nullptr, nullptr, nullptr, 0), 0);
    canvas.ReleaseWindowDC();
    EXPECT_EQ(w.Picture(), c.picture) << c.name;
    // The canvas's context is left as it was.
    EXPECT_EQ(w.dc.pen(), DrawContext::StockBlackPen()) << c.name;
    EXPECT_EQ(w.dc.brush(), DrawContext::StockWhiteBrush()) << c.name;
    EXPECT_EQ(w.dc.fillRule(), gfx::FillRule::kAlternate) << c.name;
  }
  Window w(4, 4);
  canvas.AttachWindowDC(&w.dc);
  GEOMCONTEXT context = Context(nullptr);
  EXPECT_EQ(Renderer(nullptr).FillOutline(context, canvas, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(GlyphRendererTest, CompositeFillsItsComponentsButNotTheirComponents) {
  // Glyph 0 is only reachable through glyph 1's component; glyph 2 places
  // glyph 1 two pixels right of its own square.
  GLYPHTABLE table;
  std::unique_ptr<GLYPH> base = MakeGlyph("M 0,6; L 2,6; L 2,8; L 0,8");
  std::unique_ptr<GLYPH> middle = MakeGlyph("M 0,0; L 2,0; L 2,2; L 0,2");
  AddComponent(*middle, 0, 4, 0);
  std::unique_ptr<GLYPH> top = MakeGlyph("M 0,3; L 2,3; L 2,5; L 0,5");
  AddComponent(*top, 1, 3, 0);
  GLYPH* slots[] = {base.get(), middle.get(), top.get()};
  table.Append(slots, 3);

  using Fill = std::function<void(GLYPHPAINTER&, GEOMCONTEXT&)>;
  struct Case {
    const char* name;
    Fill fill;
    std::string picture;
  };
  const Case cases[] = {
      // The polygon fill takes in the outline's right and bottom edges too.
      {"polygon fill",
       [&](GLYPHPAINTER& r, GEOMCONTEXT& c) {
         r.FillOutline(c, canvas, DrawContext::StockBlackPen(), nullptr, &table, 0);
       },
       Rows({"...###..", "...###..", "...###..", "###.....", "###.....", "###.....", "........",
             "........", "........"})},
      {"anti-aliased fill",
       [&](GLYPHPAINTER& r, GEOMCONTEXT& c) { r.DrawFilled(c, canvas, kBlack, &table, 0); },
       Rows({"...##...", "...##...", "........", "##......", "##......", "........", "........",
             "........", "........"})},
  };
  for (const Case& c : cases) {
    Window w(8, 9);
    canvas.AttachWindowDC(&w.dc);
    GEOMCONTEXT context = Context(nullptr);
    GLYPHPAINTER renderer = Renderer(top.get());
    c.fill(renderer, context);
    canvas.ReleaseWindowDC();
    EXPECT_EQ(w.Picture(), c.picture) << c.name;
  }
}

TEST_F(GlyphRendererTest, GlyphPartlyOutsideTheWindowFillsOnlyTheVisiblePartUnchanged) {
  // A ring of cubics centred on the small window's corner: most of its curves
  // lie off the small window and are passed on as straight edges there.
  std::unique_ptr<GLYPH> glyph = MakeGlyph(Ring(0, 0, 150, 90));
  using Fill = std::function<void(GLYPHPAINTER&, GEOMCONTEXT&)>;
  const std::pair<const char*, Fill> fills[] = {
      {"polygon fill",
       [&](GLYPHPAINTER& r, GEOMCONTEXT& c) {
         r.FillOutline(c, canvas, nullptr, nullptr, nullptr, 0);
       }},
      {"anti-aliased fill",
       [&](GLYPHPAINTER& r, GEOMCONTEXT& c) { r.DrawFilled(c, canvas, kBlack, nullptr, 0); }},
  };
  for (const auto& [name, fill] : fills) {
    // The whole ring at (20, 20) in a big window, then the same view of it
    // with its centre on the small window's top-left corner.
    Window big(40, 40), small(12, 9);
    VIEWTRANSFORM bigView{20, 20, 0.1, -0.1}, smallView{0, 0, 0.1, -0.1};
    GEOMCONTEXT bigContext = Context(&bigView), smallContext = Context(&smallView);
    GLYPHPAINTER renderer = Renderer(glyph.get());
    canvas.AttachWindowDC(&big.dc);
    fill(renderer, bigContext);
    canvas.ReleaseWindowDC();
    canvas.AttachWindowDC(&small.dc);
    fill(renderer, smallContext);
    canvas.ReleaseWindowDC();
    int ink = 0;
    for (int32_t y = 0; y < 9; ++y) {
      for (int32_t x = 0; x < 12; ++x) {
        EXPECT_EQ(small.At(x, y), big.At(x + 20, y + 20)) << name << " at " << x << "," << y;
        ink += small.At(x, y) != kWhite;
      }
    }
    EXPECT_GT(ink, 20) << name;
  }
}

// ---------------------------------------------------------------------------
// Anti-aliased fill

TEST_F(GlyphRendererTest, DrawFilledComposesCoverageIntoTheBuffer) {
  // Columns 2.25 to 5.75 and rows 1 to 3 at 4 units per pixel: columns 2 and 5
  // three-quarters covered (191 of 255), 3 and 4 fully.
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 9,4; L 23,4; L 23,12; L 9,12");
  VIEWTRANSFORM view{0, 0, 0.25, 0.25};
  GEOMCONTEXT context = Context(&view);
  const Color color = Rgb(200, 100, 50);
  const uint8_t paper[3] = {30, 20, 10};  // blue, green, red
  auto coverage = [](int32_t x, int32_t y) -> uint32_t {
    if (y < 1 || y > 2 || x < 2 || x > 5) return 0;
    return x == 2 || x == 5 ? 191 : 255;
  };

  Window paint(12, 8);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 11, 7)});
  canvas.BeginBuffer();
  ASSERT_TRUE(canvas.GetBufferBits());
  uint8_t* bits = canvas.bufferBits();
  for (int32_t i = 0; i < 12 * 8; ++i)
    std::copy(paper, paper + 3, bits + 4 * i);
  Renderer(glyph.get()).DrawFilled(context, canvas, color, nullptr, 0);
  const uint8_t channels[3] = {gfx::Blue(color), gfx::Green(color), gfx::Red(color)};
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const uint32_t a = coverage(x, y);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bits[(y * 12 + x) * 4 + k], (paper[k] * (255 - a) + channels[k] * a) / 255)
            << x << "," << y << " channel " << k;
      }
    }
  }
  // The view's mapping is left exactly as it was.
  EXPECT_EQ(view.xScale, 0.25);
  EXPECT_EQ(view.xOffset, 0);
  canvas.EndBuffer();

  // Without a buffer each covered pixel is blended over white.
  Window direct(12, 8, Rgb(1, 2, 3));
  canvas.AttachWindowDC(&direct.dc);
  Renderer(glyph.get()).DrawFilled(context, canvas, color, nullptr, 0);
  canvas.ReleaseWindowDC();
  auto overWhite = [&](uint32_t c, uint32_t a) { return uint8_t((c * a + 255 * (255 - a)) / 255); };
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const uint32_t a = coverage(x, y);
      const Color expected =
          a == 0 ? Rgb(1, 2, 3) : Rgb(overWhite(200, a), overWhite(100, a), overWhite(50, a));
      EXPECT_EQ(direct.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GlyphRendererTest, DrawFilledCoverageAddsUpToTheAreaOfCurvedShapes) {
  struct Case {
    const char* name;
    std::string outline;
    double area;  // square pixels at 10 units per pixel
  };
  const double pi = std::acos(-1.0);
  const Case cases[] = {
      {"disc", Circle(200, 200, 150), pi * 15 * 15},
      {"ring", Ring(200, 200, 150, 100), pi * (15 * 15 - 10 * 10)},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> glyph = MakeGlyph(c.outline);
    Window paint(40, 40);
    canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 39, 39)});
    canvas.BeginBuffer();
    VIEWTRANSFORM view{0, 40, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    Renderer(glyph.get()).DrawFilled(context, canvas, kBlack, nullptr, 0);
    ASSERT_NE(canvas.bufferBits(), nullptr);
    // Black over white leaves 255 - coverage in every channel.
    double covered = 0;
    for (int32_t i = 0; i < 40 * 40; ++i)
      covered += (255 - canvas.bufferBits()[4 * i]) / 255.0;
    EXPECT_NEAR(covered, c.area, c.area * 0.01) << c.name;
    canvas.EndBuffer();
  }
}

TEST_F(GlyphRendererTest, DrawFilledLeavesTheBufferAloneForAGlyphOffTheClip) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 20,20; L 30,20; L 30,30; L 20,30");
  Window paint(12, 8);
  canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 11, 7)});
  canvas.BeginBuffer();
  ASSERT_TRUE(canvas.GetBufferBits());
  const std::vector<uint8_t> before(canvas.bufferBits(), canvas.bufferBits() + 12 * 8 * 4);
  GEOMCONTEXT context = Context(nullptr);
  Renderer(glyph.get()).DrawFilled(context, canvas, kBlack, nullptr, 0);
  EXPECT_EQ(std::vector<uint8_t>(canvas.bufferBits(), canvas.bufferBits() + 12 * 8 * 4), before);
}

// ---------------------------------------------------------------------------
// FillToBitmap and MakeBackground

TEST_F(GlyphRendererTest, FillToBitmapMakesAMonochromeBitmapOfTheGlyphsBox) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 2,3; L 8,3; L 8,5; L 4,5; L 4,9; L 2,9");
  GEOMCONTEXT context = Context(nullptr);
  context.flags = 0xFFFFFFFF;
  std::vector<uint8_t> bits;
  IRECT box;
  EXPECT_EQ(Renderer(glyph.get()).FillToBitmap(context, &bits, &box, false, nullptr, 0), 2 * 7);
  EXPECT_EQ(box, Area(2, 3, 8, 9));
  ASSERT_EQ(bits.size(), 14u);
  EXPECT_EQ(BitsPicture(bits, 7, 7, 2),
            Rows({"#######", "#######", "#######", "###....", "###....", "###....", "###...."}));
  EXPECT_EQ(context.flags, 0xFFFFFFFF);

  // A given box: its corner is the origin, its second corner the size.
  box = Area(0, 1, 10, 9);
  EXPECT_EQ(Renderer(glyph.get()).FillToBitmap(context, &bits, &box, true, nullptr, 0), 2 * 9);
  EXPECT_EQ(BitsPicture(bits, 10, 9, 2),
            Rows({"..........", "..........", "..#######.", "..#######.", "..#######.",
                  "..###.....", "..###.....", "..###.....", "..###....."}));
  // Only the size without a block to fill.
  EXPECT_EQ(Renderer(glyph.get()).FillToBitmap(context, nullptr, &box, true, nullptr, 0), 2 * 9);

  std::unique_ptr<GLYPH> empty = MakeGlyph("");
  EXPECT_EQ(Renderer(empty.get()).FillToBitmap(context, &bits, &box, false, nullptr, 0), 0);
  EXPECT_EQ(Renderer(nullptr).FillToBitmap(context, &bits, &box, false, nullptr, 0), 0);
}

TEST_F(GlyphRendererTest, MakeBackgroundReplacesTheImageByTheRenderedOutline) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph("M 0,0; L 100,0; L 100,50; L 50,50; L 50,200; L 0,200");
  glyph->image.Create(3, 3);
  // 200 pixels per 1000 units: 0.2 pixels per unit.
  GEOMCONTEXT context = Context(nullptr);
  Renderer(glyph.get()).MakeBackground(context, 200, nullptr, 1000);
  EXPECT_EQ(glyph->image.width, 21);
  EXPECT_EQ(glyph->image.height, 41);
  EXPECT_EQ(glyph->image.owned, 1);
  EXPECT_EQ(glyph->imageBox, (SRECT{0, 0, 100, 200}));
  // Ink is a set bit, as the image format and the view's background layer
  // read it: the foot is full width, the stem half.
  EXPECT_EQ(glyph->image.GetPixel(0, 40), 1);
  EXPECT_EQ(glyph->image.GetPixel(20, 35), 1);
  EXPECT_EQ(glyph->image.GetPixel(20, 0), 0);
  EXPECT_EQ(glyph->image.GetPixel(5, 0), 1);
  // Nothing is set past the width (21 pixels: five bits of the third byte).
  for (int32_t y = 0; y < glyph->image.height; ++y) {
    const uint8_t* row = glyph->image.bits + size_t(y) * size_t(glyph->image.rowBytes);
    EXPECT_EQ(row[2] & 0x07, 0) << y;
    EXPECT_EQ(row[3], 0) << y;
  }
}

// ---------------------------------------------------------------------------
// Cell images

TEST_F(GlyphRendererTest, CellImageIsTheRenderedBitmapWithoutSmoothing) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph(Ring(350, 300, 300, 200), 700);
  GLYPHPAINTER renderer = Renderer(glyph.get());
  renderer.MakeCellImage(30, 20, nullptr, 1000, false);
  EXPECT_EQ(glyph->previewWidth, 30);
  EXPECT_EQ(glyph->previewHeight, 20);
  EXPECT_EQ(glyph->previewCache, renderer.RenderBitmap(30, 20, nullptr, 1000));
  renderer.MakeCellImage(600, 20, nullptr, 1000, false);
  EXPECT_TRUE(glyph->previewCache.empty());
  EXPECT_EQ(glyph->previewWidth, 600);
}

TEST_F(GlyphRendererTest, SmoothCellLevelsFromTwoByTwoBlocks) {
  // At 2 x 2 pixels for an em of 1000 each pixel is 700 units; the advance
  // fills the width.
  const VIEWTRANSFORM view = FittedView(2, 2, 1400, 1000);
  struct Case {
    const char* name;
    std::string outline;
    int level;  // 0 ink to 3 background
  };
  const Case cases[] = {
      {"nothing", "", 3},
      {"all four", PixelSquares(view, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}), 0},
      {"two upper pixels", PixelSquares(view, {{0, 0}, {1, 0}}), 1},
      {"two lower pixels", PixelSquares(view, {{0, 1}, {1, 1}}), 2},
      {"two diagonal pixels", PixelSquares(view, {{0, 0}, {1, 1}}), 2},
      {"the other diagonal", PixelSquares(view, {{1, 0}, {0, 1}}), 2},
      {"one pixel", PixelSquares(view, {{0, 1}}), 2},
      {"three pixels", PixelSquares(view, {{0, 0}, {1, 0}, {0, 1}}), 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GLYPH> glyph = MakeGlyph(c.outline, 1400);
    GLYPHPAINTER renderer = Renderer(glyph.get());
    renderer.MakeCellImage(1, 1, nullptr, 1000, true);
    ASSERT_EQ(glyph->previewCache.size(), 4u) << c.name;  // two planes of one word
    const int high = glyph->previewCache[0] >> 7, low = glyph->previewCache[2] >> 7;
    EXPECT_EQ(high * 2 + low, c.level) << c.name;
  }
}

TEST_F(GlyphRendererTest, SmoothCellPlanesHoldEveryPixel) {
  // A 4 x 2 cell over 8 x 4 rendered pixels: ink on the left half of the cell
  // only, so the planes show the columns apart.
  const VIEWTRANSFORM view = FittedView(8, 4, 1400, 1000);
  std::unique_ptr<GLYPH> glyph = MakeGlyph(
      PixelSquares(
          view, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 3}, {3, 3}}),
      1400);
  Renderer(glyph.get()).MakeCellImage(4, 2, nullptr, 1000, true);
  ASSERT_EQ(glyph->previewCache.size(), 2u * 2u * 2u);
  // Row 0: levels 0 0 3 3; row 1: one lower pixel per block (2 2 3 3).
  EXPECT_EQ(glyph->previewCache[0], 0x3F);  // bit 1 plane, row 0
  EXPECT_EQ(glyph->previewCache[2], 0xFF);  // bit 1 plane, row 1
  EXPECT_EQ(glyph->previewCache[4], 0x3F);  // bit 0 plane, row 0
  EXPECT_EQ(glyph->previewCache[6], 0x3F);  // bit 0 plane, row 1
}

// ---------------------------------------------------------------------------
// Icons

TEST_F(GlyphRendererTest, GlyphIconIsFramedAndTintedByTheMark) {
  struct Case {
    const char* name;
    uint16_t mark;
    bool selected;
    Color paper;  // the icon's colour where the glyph has no ink
  };
  const Case cases[] = {
      {"unmarked", 0, false, kWhite},
      // Hue just above red at lightness 0.9 and full saturation.
      {"marked red", 1, false, Rgb(255, 206, 204)},
      {"highest mark wraps to red", 255, false, Rgb(255, 204, 204)},
      {"selected", 0, true, Rgb(255, 255, 128)},
  };
  for (const Case& c : cases) {
    // A bar across the middle of the em.
    std::unique_ptr<GLYPH> glyph = MakeGlyph("M 100,200; L 900,200; L 900,500; L 100,500", 1000);
    glyph->mark = c.mark;
    std::unique_ptr<Bitmap> icon =
        Renderer(glyph.get()).MakeGlyphIcon(nullptr, 1000, c.selected, 28);
    ASSERT_TRUE(icon) << c.name;
    ASSERT_EQ(icon->width(), 28);
    ASSERT_EQ(icon->bitsPerPixel(), 32);
    EXPECT_EQ(icon->GetPixel(1, 1), c.paper) << c.name;
    EXPECT_EQ(icon->GetPixel(26, 26), c.paper) << c.name;
    // Ink stays black under a tint; selection sets the blue byte.
    EXPECT_EQ(icon->GetPixel(14, 14), c.selected ? Rgb(0, 0, 128) : kBlack) << c.name;
    EXPECT_EQ(icon->GetPixel(0, 10), Rgb(192, 192, 192)) << c.name;
    EXPECT_EQ(icon->GetPixel(10, 0), Rgb(192, 192, 192)) << c.name;
    EXPECT_EQ(icon->GetPixel(27, 10), Rgb(4, 4, 4)) << c.name;
    EXPECT_EQ(icon->GetPixel(10, 27), Rgb(4, 4, 4)) << c.name;
    EXPECT_EQ(icon->GetPixel(27, 0), Rgb(4, 4, 4)) << c.name;
  }
  EXPECT_EQ(Renderer(nullptr).MakeGlyphIcon(nullptr, 1000, false, 0), nullptr);
}

// ---------------------------------------------------------------------------
// The scan converters' life

TEST_F(GlyphRendererTest, RenderingWorksAroundTheRasterizerLife) {
  std::unique_ptr<GLYPH> glyph = MakeGlyph(Ring(350, 300, 300, 200), 700);
  const std::vector<uint8_t> first = Renderer(glyph.get()).RenderBitmap(40, 40, nullptr, 1000);
  InitSmoothRasterizer();
  InitSmoothRasterizer();
  EXPECT_EQ(Renderer(glyph.get()).RenderBitmap(40, 40, nullptr, 1000), first);
  FreeSmoothRasterizer();
  FreeSmoothRasterizer();
  EXPECT_EQ(Renderer(glyph.get()).RenderBitmap(40, 40, nullptr, 1000), first);
}

// ---------------------------------------------------------------------------
// Real glyphs: a Type 1 font read by FreeType

constexpr const char* kTypeOneFont = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

// Binary PPM of a 32-bit picture (blue, green, red, unused bytes).
// Pictures of real glyphs for a person to look at, as PNG files in the test's
// working folder.
void WritePixmap(const std::string& path, const uint8_t* bits, int32_t width, int32_t height) {
  EXPECT_TRUE(gfx::SavePng(bits, width, height, path)) << path;
}

// A 1-bit block with ink 0 has the rows of a monochrome bitmap.
void WriteBitmap(const std::string& path, const std::vector<uint8_t>& bits, int32_t width,
                 int32_t height) {
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::FromMonochromeRows(width, height, bits.data());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(gfx::SavePng(*bitmap, path)) << path;
}

TEST_F(GlyphRendererTest, TypeOneGlyphsRenderAsFreeTypeRendersThem) {
  if (!std::filesystem::exists(kTypeOneFont)) GTEST_SKIP() << kTypeOneFont << " is not installed";
  const fixtures::FontFace font(kTypeOneFont);
  FT_Face face = font.get();
  ASSERT_NE(face, nullptr);
  const int32_t unitsPerEm = face->units_per_EM;

  for (char code : {'g', '&'}) {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyph(face, code, &points, &tags, &ends);
    ASSERT_TRUE(glyph) << code;
    ASSERT_GT(glyph->NodeCount(), 10) << code;
    const std::string name = code == '&' ? "ampersand" : std::string(1, code);

    // The 1-bit rendering against FreeType's rendering of the font's own curves.
    for (int32_t size : {24, 64, 160}) {
      const std::vector<uint8_t> ours =
          Renderer(glyph.get()).RenderBitmap(size, size, nullptr, unitsPerEm);
      ASSERT_FALSE(ours.empty());
      const VIEWTRANSFORM view = [&] {
        VIEWTRANSFORM v;
        WEIGHTVECTOR weights(1);
        weights.SetEqual();
        GEOMCONTEXT context = Context(&v);
        context.master = -1;
        context.weights = &weights;
        IRECT window = Area(0, 0, size, size);
        glyph->FitToView(&context, 100, &window, nullptr, 0, unitsPerEm);
        return v;
      }();
      const std::vector<uint8_t> reference = ReferenceBitmap(points, tags, ends, view, size, size);
      const Difference d = Compare(ours, reference, size, size);
      EXPECT_GT(d.ink, size) << name << " at " << size;
      EXPECT_LE(d.differing * 100, d.ink * 3)
          << name << " at " << size << ": " << d.differing << " of " << d.ink;
      if (size == 160) WriteBitmap("glyph_renderer_" + name + "_bitmap.png", ours, size, size);
    }

    // The anti-aliased fill, fitted into a buffered window.
    Window paint(320, 320);
    canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 319, 319)});
    canvas.BeginBuffer();
    VIEWTRANSFORM view;
    GEOMCONTEXT context = Context(&view);
    IRECT window = Area(0, 0, 320, 320);
    glyph->FitToView(&context, 0, &window, nullptr, 0, unitsPerEm);
    Renderer(glyph.get()).DrawFilled(context, canvas, Rgb(20, 40, 120), nullptr, 0);
    ASSERT_NE(canvas.bufferBits(), nullptr);
    WritePixmap("glyph_renderer_" + name + "_filled.png", canvas.bufferBits(), canvas.bufferWidth(),
                canvas.bufferHeight());
    canvas.EndBuffer();

    // The same view of the outline with its nodes, handles and connection marks.
    canvas.AttachPaintDC(PAINTINFO{&paint.dc, Area(0, 0, 319, 319)});
    canvas.BeginBuffer();
    context.flags = viewflags::kNodes | viewflags::kControlVectors | viewflags::kConnections;
    Renderer(glyph.get()).DrawOutline(context, canvas, nullptr, nullptr, false, 0);
    ASSERT_TRUE(canvas.GetBufferBits());
    WritePixmap("glyph_renderer_" + name + "_outline.png", canvas.bufferBits(),
                canvas.bufferWidth(), canvas.bufferHeight());
    canvas.EndBuffer();
  }
}

// ---------------------------------------------------------------------------
// The font-glyph loader the real-glyph tests and benchmarks share

constexpr const char* kTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansTypeOneFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// Contours as cycles of segments in doubled units, one text per segment with
// its start point, so that quadratic pieces between implied points compare
// exactly.
using Walk = std::vector<std::vector<std::string>>;

std::string Doubled(long x, long y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// Zero-length lines dropped (FreeType closes every contour with a line, our
// walk only where the end is not the start) and every contour turned to start
// at its least segment, since the two walks may start a contour at different
// points.
Walk Normalised(Walk walk) {
  for (std::vector<std::string>& contour : walk) {
    std::erase_if(contour, [](const std::string& segment) {
      const size_t space = segment.find(' ', 2);
      return segment[0] == 'L' && segment.compare(2, space - 2, segment, space + 1) == 0;
    });
    std::rotate(contour.begin(), std::min_element(contour.begin(), contour.end()), contour.end());
  }
  return walk;
}

// Our walk of an outline, every point doubled.
class DoubledWalk : public CONTOUR_ITERATOR {
 public:
  Walk walk;

  void Begin() override {}
  void MoveTo(const IPOINT& p) override {
    walk.emplace_back();
    start_ = current_ = Twice(p);
  }
  void QuadTo(const SHORTSPLINE& s, int) override { Add("Q", {s.p0, s.p1, s.p2}); }
  void CurveTo(const CURVE& c) override {
    Add("C", {Twice(c.p0), Twice(c.p1), Twice(c.p2), Twice(c.p3)});
  }
  void LineSegment(const VECTOR& v) override { Add("L", {Twice(v.p0), Twice(v.p1)}); }
  void LineTo(const IPOINT& p) override { Add("L", {current_, Twice(p)}); }
  void ClosePath() override {
    if (!(current_ == start_)) Add("L", {current_, start_});
  }
  void End() override {}

 private:
  static IPOINT Twice(const IPOINT& p) { return IPOINT{2 * p.x, 2 * p.y}; }
  void Add(const char* kind, std::initializer_list<IPOINT> points) {
    std::string text = kind;
    for (const IPOINT& p : points)
      text += " " + Doubled(p.x, p.y);
    walk.back().push_back(text);
    current_ = *(points.end() - 1);
  }
  IPOINT start_, current_;
};

// FreeType's own walk of its outline, scaled by two before it places the
// points implied between conic controls.
Walk FreeTypeWalk(std::vector<FT_Vector> points, std::vector<char> tags, std::vector<short> ends) {
  FT_Outline outline = OutlineOver(points, tags, ends);
  struct State {
    Walk walk;
    FT_Vector current;
    void Add(const char* kind, std::initializer_list<const FT_Vector*> to) {
      std::string text = std::string(kind) + " " + Doubled(current.x, current.y);
      for (const FT_Vector* p : to)
        text += " " + Doubled(p->x, p->y);
      walk.back().push_back(text);
      current = **(to.end() - 1);
    }
  } state;
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    auto* s = static_cast<State*>(user);
    s->walk.emplace_back();
    s->current = *to;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    static_cast<State*>(user)->Add("L", {to});
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<State*>(user)->Add("Q", {control, to});
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<State*>(user)->Add("C", {c1, c2, to});
    return 0;
  };
  funcs.shift = 1;
  EXPECT_EQ(FT_Outline_Decompose(&outline, &funcs, &state), 0);
  return state.walk;
}

// A contour of conic controls alone whose implied on-curve points all fall
// between whole units: our nodes cannot start it exactly.
bool HasNoWholeStart(const std::vector<FT_Vector>& points, const std::vector<char>& tags,
                     const std::vector<short>& ends) {
  size_t first = 0;
  for (short end : ends) {
    const size_t last = size_t(end);
    bool whole = false;
    bool conicOnly = true;
    for (size_t i = first; i <= last; ++i) {
      const FT_Vector& a = points[i];
      const FT_Vector& b = points[i == last ? first : i + 1];
      whole |= ((a.x + b.x) % 2 == 0 && (a.y + b.y) % 2 == 0);
      conicOnly &= FT_CURVE_TAG(tags[i]) == FT_CURVE_TAG_CONIC;
    }
    if (conicOnly && !whole) return true;
    first = last + 1;
  }
  return false;
}

TEST(FontOutlinesTest, EveryGlyphByIndexWalksAsFreeTypeWalksIt) {
  for (const char* path : {kSansTypeOneFont, kTrueTypeFont})
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  struct Case {
    const char* name;
    const char* path;
    char kind;  // the segment kind the font is drawn with
  };
  const Case cases[] = {
      {"Type 1 font of cubic curves", kSansTypeOneFont, 'C'},
      {"TrueType font of conic curves", kTrueTypeFont, 'Q'},
  };
  for (const Case& c : cases) {
    const fixtures::FontFace font(c.path);
    ASSERT_NE(font.get(), nullptr) << c.name;
    int32_t curved = 0;  // glyphs that use the font's kind of curve
    for (FT_UInt index = 0; index < FT_UInt(font.get()->num_glyphs); ++index) {
      std::vector<FT_Vector> points;
      std::vector<char> tags;
      std::vector<short> ends;
      std::unique_ptr<GLYPH> glyph =
          fixtures::LoadFontGlyphByIndex(font.get(), index, &points, &tags, &ends);
      if (HasNoWholeStart(points, tags, ends)) {
        EXPECT_FALSE(glyph) << c.name << ", glyph " << index;
        continue;
      }
      ASSERT_TRUE(glyph) << c.name << ", glyph " << index;
      DoubledWalk ours;
      glyph->Iterate(ours, 0, 0);
      const Walk walk = Normalised(ours.walk);
      ASSERT_EQ(walk, Normalised(FreeTypeWalk(points, tags, ends))) << c.name << ", glyph " << index;
      curved += std::any_of(walk.begin(), walk.end(), [&](const std::vector<std::string>& contour) {
        return std::any_of(contour.begin(), contour.end(),
                           [&](const std::string& segment) { return segment[0] == c.kind; });
      });
    }
    EXPECT_GT(curved, font.get()->num_glyphs / 2) << c.name;
  }
}

TEST(FontOutlinesTest, CharactersLoadWithTheirAdvanceAndASpaceLoadsEmpty) {
  for (const char* path : {kSansTypeOneFont, kTrueTypeFont})
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  struct Case {
    const char* name;
    const char* path;
    char code;
    int32_t contours;
  };
  const Case cases[] = {
      {"Type 1 space", kSansTypeOneFont, ' ', 0},
      {"TrueType space", kTrueTypeFont, ' ', 0},
      {"Type 1 letter with a counter", kSansTypeOneFont, 'o', 2},
      {"TrueType letter with a counter", kTrueTypeFont, 'o', 2},
  };
  for (const Case& c : cases) {
    const fixtures::FontFace font(c.path);
    ASSERT_NE(font.get(), nullptr) << c.name;
    std::unique_ptr<GLYPH> glyph = fixtures::LoadFontGlyph(font.get(), c.code);
    ASSERT_TRUE(glyph) << c.name;
    int32_t contours = 0;
    for (int32_t i = 0; i < glyph->NodeCount(); ++i)
      contours += glyph->GetNode(i)->Kind() == nMOVE;
    EXPECT_EQ(contours, c.contours) << c.name;
    EXPECT_GT(glyph->Width(0), 0) << c.name;
  }
  EXPECT_EQ(fixtures::FontFace("/nonexistent/font.t1").get(), nullptr);
}

}  // namespace
