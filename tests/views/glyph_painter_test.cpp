/*
 * Draws small outlines through the glyph painter into an off-screen image and checks single
 * pixels, pixel counts or, once, the whole picture. The fixture's view maps one font unit to one
 * pixel with y upwards, so expected positions can be worked out by hand from the outline text. A
 * test builds a glyph from that text, draws it with a set of layer flags and reads the window
 * back, by font point or by window pixel. Loops over cases attach a fresh white window per pass,
 * because pixels of the pass before would otherwise still be there. The global drawing resources
 * and program options are shared state: they are set before a test and put back after it.
 */
#include "views/glyph_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using gfx::Bitmap;
using gfx::Color;
using gfx::Rgb;

constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kGrey = Rgb(128, 128, 128);
constexpr Color kLightGrey = Rgb(192, 192, 192);
constexpr Color kCyan = Rgb(0, 255, 255);
constexpr Color kYellow = Rgb(255, 255, 0);
constexpr Color kLime = Rgb(0, 255, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kNavy = Rgb(0, 0, 128);
constexpr Color kPurple = Rgb(128, 0, 128);
constexpr Color kMaroon = Rgb(128, 0, 0);
// This ink and the two papers below differ from the other colours named here, so finding one of
// them identifies a direction mark, a position label or a contour number.
constexpr Color kDirectionInk = Rgb(128, 128, 192);
constexpr Color kLabelPaper = Rgb(240, 240, 240);
constexpr Color kContourNumberPaper = Rgb(255, 255, 128);

using namespace viewflags;

// An off-screen image standing for the glyph view's window.
struct Window {
  // The image starts all white, which makes "not white" mean "drawn on" in the tests that count
  // pixels.
  Window(int32_t width, int32_t height) : bitmap(Bitmap::Create(width, height, 32)) {
    dc.SelectBitmap(bitmap.get());
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        bitmap->SetPixel(x, y, kWhite);
  }
  Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  // Exact matches only: a pixel one step away in a single channel is not counted.
  int Count(Color color) const {
    int n = 0;
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x)
        n += At(x, y) == color;
    return n;
  }
  // With white this gives the number of pixels touched, and 0 proves that a call drew nothing
  // visible.
  int CountNot(Color color) const { return bitmap->width() * bitmap->height() - Count(color); }

  // Declared before the context that has it selected: members are destroyed in reverse order, so
  // the context goes while its bitmap still exists.
  std::unique_ptr<Bitmap> bitmap;
  gfx::DrawContext dc;
};

// Binary portable pixmaps: a header line "P6 width height 255" and the red,
// green and blue bytes of each pixel, rows top down.
std::string ToPpm(const Bitmap& image) {
  std::string bytes =
      "P6\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      const Color c = image.GetPixel(x, y);
      // The cast keeps the eight bits of the channel. A value above 127 may become a negative
      // char, but the byte in the file is the same.
      bytes += char(gfx::Red(c));
      bytes += char(gfx::Green(c));
      bytes += char(gfx::Blue(c));
    }
  }
  return bytes;
}

// Returns false only when the file cannot be opened, leaving *bytes as it was; an empty file
// counts as read and gives an empty string. Binary mode keeps pixel bytes that equal line-end
// characters from being translated.
bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Where two pixmaps first differ: a pixel, or the header or length.
std::string FirstDifference(const std::string& expected, const std::string& actual, int32_t width) {
  // Counts past the third newline, so header ends as the index of the first pixel byte. For "P6",
  // "240 205" and "255" with their newlines that is 3 + 8 + 4 = 15.
  size_t header = 0;
  for (int lines = 0; lines < 3 && header < actual.size(); ++header)
    lines += actual[header] == '\n';
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    if (i < header) return "the header";
    // Three bytes make a pixel and rows follow without padding. With a header of 15 and a width of
    // 240, a difference at byte 738 is pixel (738 - 15) / 3 = 241, reported as (1, 1). The width
    // must not be 0.
    const size_t pixel = (i - header) / 3;
    return "pixel (" + std::to_string(pixel % size_t(width)) + ", " +
           std::to_string(pixel / size_t(width)) + ")";
  }
  // Reached when the shorter string is a prefix of the longer. Equal strings would end here too,
  // so the caller compares them first.
  return "the length";
}

class GlyphPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global pointer is swapped for a set owned by this fixture; the old value is kept because
    // TearDown must put it back for whatever runs next in the same process.
    previousResources_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    // A copy of the whole structure, so a test may change further options, as the node marker and
    // position label tests do, without restoring them itself.
    savedOptions_ = *g_Options;
    g_Options->EditBitmapStyle = 0;
    g_Options->EditShowPosition = 0;
    g_Options->ClosepathArrowLen = 8;
    canvas.Init();
    // Scale 1 with y flipped: one font unit is one pixel. Screen() relies on this, since it adds
    // only the offsets and ignores the scales.
    view.xScale = 1;
    view.yScale = -1;
    context.view = &view;
    // The default window shows font x from -10 to 119 and y from -14 to 115, enough for outlines
    // that stay between 0 and 100 with their markers.
    Attach(130, 130, 10, 115);
  }
  // The canvas lets go of the window's context while the window still exists. The globals are
  // restored before the fixture's members are destroyed, so g_DrawResources is not left pointing
  // at a deleted set.
  void TearDown() override {
    canvas.CloseBlitDC();
    canvas.ReleaseWindowDC();
    canvas.Free();
    *g_Options = savedOptions_;
    g_DrawResources = previousResources_;
  }

  // A fresh white window with font (0, 0) at (originX, originY), y upwards.
  void Attach(int32_t width, int32_t height, int32_t originX, int32_t originY) {
    // The canvas holds a pointer to the old window's context, and the assignment below destroys
    // that window, so the release has to come first. In SetUp this runs with nothing attached yet.
    canvas.ReleaseWindowDC();
    window = std::make_unique<Window>(width, height);
    canvas.AttachWindowDC(&window->dc);
    view.xOffset = originX;
    view.yOffset = originY;
  }

  // The window pixel of a font point.
  IPOINT Screen(int32_t x, int32_t y) const { return IPOINT{view.xOffset + x, view.yOffset - y}; }
  // Takes font coordinates, unlike Window::At. In the default window At(50, 90) reads pixel (60,
  // 25), from 10 + 50 and 115 - 90. No bounds are checked here.
  Color At(int32_t x, int32_t y) const {
    const IPOINT p = Screen(x, y);
    return window->At(p.x, p.y);
  }
  // Whether the colour lies within one pixel of the font point: curves are
  // flattened, so their pixels are known to a pixel.
  bool Near(int32_t x, int32_t y, Color color) const {
    // Looks at the 3 by 3 block round the point and stops at the first match. The point must lie
    // at least one pixel inside the window.
    const IPOINT p = Screen(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (window->At(p.x + dx, p.y + dy) == color) return true;
    return false;
  }

  // In the text M starts a contour, L is a line node, C a cubic and O an off-curve point. A cubic
  // gives its end point first, then its two control points. After the letter, s means smooth, f
  // fixed and * selected.
  void Outline(GLYPH& glyph, const std::string& text) { fixtures::BuildOutline(glyph, text); }

  // The flags stay in the shared context after the call, so a test that afterwards calls the
  // painter directly works with them unless it sets its own. A null pen leaves the choice to the
  // painter, and a null glyph table leaves components undrawn.
  void Draw(GLYPH& glyph, uint32_t flags, const gfx::Pen* pen = nullptr,
            const GLYPHTABLE* glyphs = nullptr, bool drawCurrent = false) {
    context.flags = flags;
    GLYPHPAINTER painter;
    painter.glyph = &glyph;
    painter.masters = glyph.Masters();
    painter.DrawOutline(context, canvas, pen, glyphs, drawCurrent, 0);
  }

  // For the tests that call one part of the painter directly. The painter keeps a pointer to the
  // glyph, so the glyph must outlive it.
  GLYPHPAINTER PainterOf(GLYPH& glyph) {
    GLYPHPAINTER painter;
    painter.glyph = &glyph;
    painter.masters = glyph.Masters();
    return painter;
  }

  CANVAS canvas;
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  // Declared after the canvas and therefore destroyed before it; TearDown must already have
  // detached it by then.
  std::unique_ptr<Window> window;

 private:
  DRAWRESOURCES* previousResources_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
  PROGRAM_OPTIONS savedOptions_;
};

// ---------------------------------------------------------------------------
// The whole picture

// Two contours (cubics with a smooth and a fixed node, a quadratic run that
// ends off the curve, a node on top of the one before it), a component, two
// selected nodes and the current node, with nodes, control vectors,
// connections, selection and directions on: compared with a stored image
// that was checked by eye.
TEST_F(GlyphPainterTest, FixtureGlyphMatchesTheReferenceImage) {
  // Wider than the default because the component reaches font x = 210 and the outline y = 170.
  // With the origin at (20, 190) these land on pixel column 230 and row 20, inside 240 by 205.
  Attach(240, 205, 20, 190);
  GLYPH accent;
  Outline(accent, "M 0,0; L 40,0; L 20,40");
  GLYPH glyph;
  Outline(glyph,
          "M 0,0; L* 100,0; Cs* 150,50 130,0 150,20; L 150,120; Cf 90,170 150,150 120,170; L 0,170;"
          "M 30,30; L 110,30; L 110,30; O 110,110; O 30,110");
  glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  // Index 1 is the second entry of the table below, the accent. Its offset moves the triangle to x
  // 170..210 and y 20..60, clear of the glyph's own outline.
  component.index = 1;
  component.delta[0] = SPOINT(170, 20);
  glyph.components->Append(&component, 1);
  GLYPHTABLE glyphs;
  GLYPH* table[] = {&glyph, &accent};
  glyphs.Append(table, 2);
  // Node 2 is the smooth selected cubic, counting the move as 0, and part 0 stands for its end
  // point.
  glyph.currentNode = 2;
  glyph.currentPoint = 0;

  Draw(glyph, kNodes | kControlVectors | kConnections | kSelection | kDirections, nullptr, &glyphs,
       true);

  const std::string actual = ToPpm(*window->bitmap);
  const std::string name = "glyph_painter_reference.ppm";
  const std::string path = std::string(SERIVOX_TEST_DATA) + name;
  std::string expected;
  // A missing reference is written but the test still fails, so a picture nobody has looked at
  // cannot pass. The next run compares against the written file.
  if (!ReadFile(path, &expected)) {
    ASSERT_TRUE(WriteFile(path, actual)) << path;
    FAIL() << "No reference image: wrote " << path
           << " from this run. Look at it closely; when it is right, commit it.";
  }
  // The comparison is byte for byte with no tolerance: a single changed pixel, or another image
  // size, fails the test.
  if (expected != actual) {
    // The picture of this run, for comparing by eye.
    WriteFile("glyph_painter_actual.ppm", actual);
    FAIL() << "The picture differs from " << path << " first at "
           << FirstDifference(expected, actual, window->bitmap->width())
           << "; this run's picture is glyph_painter_actual.ppm in the test's working folder.";
  }
}

// ---------------------------------------------------------------------------
// Strokes

TEST_F(GlyphPainterTest, TwoOffCurvePointsMeetAtTheirMidpoint) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; O 10,90; O 90,90; L 90,10");
  Draw(glyph, 0);
  // The implied on-curve point ends one piece and starts the next.
  EXPECT_EQ(At(50, 90), kBlack);
  // The first piece at t = 1/2: (10 + 2 * 10 + 50, 10 + 2 * 90 + 90) / 4.
  EXPECT_TRUE(Near(20, 70, kBlack));
  // The mirrored second piece runs from (50, 90) through (90, 90) to (90, 10). At t = 1/2 it
  // passes ((50 + 180 + 90) / 4, (90 + 180 + 10) / 4) = (80, 70).
  EXPECT_TRUE(Near(80, 70, kBlack));
  // Neither the control polygon nor a chord is stroked.
  EXPECT_EQ(At(10, 80), kWhite);
  // The middle of the chord from (10, 10) to (50, 90). The point tested above it lies on the
  // control polygon's left side.
  EXPECT_EQ(At(30, 50), kWhite);
  // The straight closing line in pen 6.
  EXPECT_EQ(At(50, 10), kLightGrey);
}

TEST_F(GlyphPainterTest, LastOffCurvePointClosesWithAQuadraticEvenWhenContoursStayOpen) {
  // The flag drops a straight closing line, but here the closing piece is a curve that needs the
  // last off-curve point, so both passes expect the same picture.
  for (uint32_t flags : {0u, kOpenContours}) {
    SCOPED_TRACE(flags);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, "M 10,10; L 90,10; L 90,50; O 50,90");
    Draw(glyph, flags);
    // (90 + 2 * 50 + 10, 50 + 2 * 90 + 10) / 4 lies on the closing piece.
    EXPECT_TRUE(Near(50, 60, kBlack));
    // (50, 30) is the middle of that line: (90 + 10) / 2 and (50 + 10) / 2.
    EXPECT_EQ(At(50, 30), kWhite);  // no straight line from (90, 50) back to the start
  }
}

TEST_F(GlyphPainterTest, StraightClosingLineOnlyForContoursOfTwoSegmentsWithoutFlag8) {
  struct Case {
    const char* name;
    const char* outline;
    uint32_t flags;
    Color closing;  // at (50, 50), the middle of the line back to the start
  };
  // In the last case the way back to the start would cover the only segment. Black shows that no
  // light grey closing line was put over it.
  const Case cases[] = {
      {"closed", "M 10,10; L 90,10; L 90,90", 0, kLightGrey},
      {"open contours", "M 10,10; L 90,10; L 90,90", kOpenContours, kWhite},
      {"one segment", "M 10,10; L 90,90", 0, kBlack},  // the segment itself, drawn once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, c.outline);
    Draw(glyph, c.flags);
    EXPECT_EQ(At(50, 50), c.closing);
  }
}

TEST_F(GlyphPainterTest, LoneMoveNodeDrawsNothing) {
  GLYPH glyph;
  Outline(glyph, "M 50,50");
  // The layers are on to show that they too find nothing to mark in a contour without segments.
  Draw(glyph, kDirections | kConnections | kControlVectors);
  EXPECT_EQ(window->CountNot(kWhite), 0);
}

TEST_F(GlyphPainterTest, SegmentBetweenTwoSelectedNodesIsRedOnlyWithTheSelectionLayer) {
  for (uint32_t flags : {0u, kSelection}) {
    SCOPED_TRACE(flags);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, "M* 10,10; L* 90,10; L 90,90; L* 10,90");
    Draw(glyph, flags);
    // The bottom side is the only stroked segment with both ends selected. The right and top sides
    // have one selected end each, which is not enough to turn them red.
    const Color selected = flags ? kRed : kBlack;
    EXPECT_EQ(At(50, 10), selected);
    EXPECT_EQ(At(90, 50), kBlack);
    EXPECT_EQ(At(50, 90), kBlack);
    // The closing segment joins two selected nodes, but a straight close is
    // always the closing pen's.
    EXPECT_EQ(At(10, 50), kLightGrey);
  }
}

// ---------------------------------------------------------------------------
// Pens

TEST_F(GlyphPainterTest, PreviewStrokesOnlyABlend) {
  // All the weight on the first master gives exactly that master, while half of each gives a shape
  // between them. The preview is expected to stroke only the latter.
  WEIGHTVECTOR atMaster(2);
  atMaster.x[0] = atMaster.y[0] = 1.0;
  WEIGHTVECTOR blend(2);
  blend.x[0] = blend.y[0] = blend.x[1] = blend.y[1] = 0.5;
  struct Case {
    const char* name;
    int32_t master;
    const WEIGHTVECTOR* weights;
    uint32_t flags;
    Color stroke;
  };
  // The first case is the control: the same outline without the preview flag must be stroked. The
  // blend goes with master -1, the others with master 0.
  const Case cases[] = {
      {"no preview", 0, nullptr, 0, kBlack},
      {"preview without weights", 0, nullptr, kPreview, kWhite},
      {"preview at a master", 0, &atMaster, kPreview, kWhite},
      {"preview of a blend", -1, &blend, kPreview, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    // Two masters, to match the length of the weight vectors.
    GLYPH glyph(2);
    Outline(glyph, "M 10,10; L 90,10; L 90,90");
    context.master = c.master;
    context.weights = c.weights;
    Draw(glyph, c.flags);
    EXPECT_EQ(At(50, 10), c.stroke);
    EXPECT_EQ(At(90, 50), c.stroke);
  }
}

TEST_F(GlyphPainterTest, SelectedNodesGetDotsOnlyInTheDefaultPenWithoutNodeMarkers) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool givenPen;
    int redPixels;
  };
  // Nine red pixels are a dot of 3 by 3. The first case leaves the selection layer off, so the dot
  // depends on the node being selected and not on that flag.
  const Case cases[] = {
      {"default pen", 0, false, 9},
      {"pen given", 0, true, 0},
      {"node markers on", kNodes, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    // Only the middle node is selected. No segment has two selected ends, so red can come from the
    // dot alone.
    Outline(glyph, "M 10,10; L* 90,10; L 90,90");
    Draw(glyph, c.flags, c.givenPen ? g_DrawResources->Pen(7) : nullptr);
    EXPECT_EQ(window->Count(kRed), c.redPixels);
    if (c.redPixels) {
      // One pixel right of the node and one above it, a corner of the dot; this places the dot as
      // well as counting it.
      EXPECT_EQ(At(91, 11), kRed);
    }
  }
}

// ---------------------------------------------------------------------------
// Components

TEST_F(GlyphPainterTest, ComponentsNeedTheGlyphArrayAndFollowTheirFlags) {
  struct Case {
    const char* name;
    bool withGlyphs;
    uint32_t flags;
    bool own;
    bool component;
  };
  // The first case has a component but no table to look its index up in, so only the glyph's own
  // outline appears. The two flags then switch off one half each.
  const Case cases[] = {
      {"no glyph array", false, 0, true, false},
      {"both", true, 0, true, true},
      {"components only", true, kComponentsOnly, false, true},
      {"no components", true, kNoComponents, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH part;
    Outline(part, "M 0,0; L 40,0; L 40,40; L 0,40");
    GLYPH glyph;
    Outline(glyph, "M 0,0; L 40,0; L 40,40");
    glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA placed;
    placed.index = 1;
    placed.delta[0] = SPOINT(50, 50);
    glyph.components->Append(&placed, 1);
    GLYPHTABLE glyphs;
    GLYPH* table[] = {&glyph, &part};
    glyphs.Append(table, 2);

    Draw(glyph, c.flags, nullptr, c.withGlyphs ? &glyphs : nullptr);
    // The middle of the glyph's own bottom edge, well away from the component, which begins at
    // (50, 50).
    EXPECT_EQ(At(20, 0) == kBlack, c.own);
    // The component's bottom edge from (50, 50) to (90, 50), dotted grey.
    int grey = 0;
    for (int x = 52; x < 88; ++x)
      grey += At(x, 50) == kGrey;
    // 36 pixels are sampled, clear of the corners. An absent component gives 0; a dotted edge must
    // give from 11 to 29, which also rules out a solid line that would give 36.
    EXPECT_EQ(grey > 10, c.component) << grey;
    EXPECT_EQ(grey < 30, true) << "the component pen is dotted";
  }
}

// ---------------------------------------------------------------------------
// Node markers

TEST_F(GlyphPainterTest, NodeMarkersByKindSelectionAndCoincidence) {
  struct Case {
    const char* name;
    int style;  // the option EditBitmapStyle
    const char* outline;
    uint32_t flags;
    int32_t x, y;  // the node looked at
    Color border;  // 2 pixels left of the node
    Color centre;
  };
  // The pixel 2 to the left tells the marker's outline and the centre its filling. An off-curve
  // marker is too small to reach the first, so white is expected there. For coincident nodes both
  // markers fall on the same spot, and the yellow centre must be the one left showing.
  const Case cases[] = {
      {"line", 0, "M 20,20; L 80,20; L 80,80", kNodes, 80, 20, kNavy, kWhite},
      {"line, second set", 1, "M 20,20; L 80,20; L 80,80", kNodes, 80, 20, kNavy, kBlue},
      {"move", 0, "M 20,20; L 80,20; L 80,80", kNodes, 20, 20, kLime, kLime},
      {"move at the origin counts as coincident", 0, "M 0,0; L 80,0; L 80,80", kNodes, 0, 0,
       kYellow, kYellow},
      {"line on the node before it", 0, "M 20,20; L 80,20; L 80,20; L 80,80", kNodes, 80, 20, kNavy,
       kYellow},
      {"line on the node before it, second set", 1, "M 20,20; L 80,20; L 80,20; L 80,80", kNodes,
       80, 20, kNavy, kYellow},
      {"selected line", 0, "M 20,20; L* 80,20; L 80,80", kNodes | kSelection, 80, 20, kMaroon,
       Rgb(255, 0, 0)},
      {"selected line without the selection layer", 0, "M 20,20; L* 80,20; L 80,80", kNodes, 80, 20,
       kNavy, kWhite},
      {"cubic", 0, "M 20,20; C 80,20 40,0 60,0; L 80,80", kNodes, 80, 20, kNavy, kWhite},
      {"off-curve", 0, "M 20,20; O 80,20; L 80,80", kNodes, 80, 20, kWhite, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    // The marker set is chosen through the global option and so has to be set before drawing.
    // TearDown restores it.
    g_Options->EditBitmapStyle = c.style;
    GLYPH glyph;
    Outline(glyph, c.outline);
    Draw(glyph, c.flags);
    EXPECT_EQ(At(c.x - 2, c.y), c.border);
    EXPECT_EQ(At(c.x, c.y), c.centre);
  }
}

// The cubic is selected but its start is not. The first drawing leaves the selection layer off;
// the last one turns it on and still expects purple, as one selected end is not enough.
TEST_F(GlyphPainterTest, ControlPointsAreMarkedAndTheirVectorsLeaveTheThirdNextToTheNode) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; C* 90,10 10,70 90,70");
  Draw(glyph, kNodes | kControlVectors);
  // Control point markers: a purple diamond round white.
  EXPECT_EQ(At(10, 70), kWhite);
  // Two pixels above the control point, on the diamond's edge; the centre tested before it is
  // white.
  EXPECT_EQ(At(10, 72), kPurple);
  EXPECT_EQ(At(90, 72), kPurple);
  // The vector from (10, 70) runs down to (10, 30), one third from the node.
  EXPECT_EQ(At(10, 50), kLightGrey);
  // The control point is 60 units above its node, so the vector stops 60 / 3 = 20 above it, at y =
  // 30. Points on both sides of that end are tested.
  EXPECT_EQ(At(10, 32), kLightGrey);
  EXPECT_EQ(At(10, 25), kWhite);

  // Selected forms need the node and the one before it selected.
  Attach(130, 130, 10, 115);
  // The same shape with the start selected as well, the one difference that turns the markers
  // maroon.
  GLYPH both;
  Outline(both, "M* 10,10; C* 90,10 10,70 90,70");
  Draw(both, kNodes | kControlVectors | kSelection);
  EXPECT_EQ(At(10, 72), kMaroon);
  Attach(130, 130, 10, 115);
  Draw(glyph, kNodes | kControlVectors | kSelection);
  EXPECT_EQ(At(10, 72), kPurple);
}

// The gap next to a node that cubics leave is not expected here. The three points are the middles
// of the sides from (90, 10) through (90, 90) and (10, 90) to (10, 10).
TEST_F(GlyphPainterTest, QuadraticControlPolygonIsDrawnWhole) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; L 90,10; O 90,90; O 10,90");
  Draw(glyph, kControlVectors);
  EXPECT_EQ(At(90, 50), kLightGrey);  // line node to the first off-curve point
  EXPECT_EQ(At(70, 90), kLightGrey);  // between the two off-curve points
  EXPECT_EQ(At(10, 50), kLightGrey);  // the last off-curve point back to the start
}

TEST_F(GlyphPainterTest, ControlVectorsAreNotXoredOverTheImage) {
  // Puts one black pixel where the vector from (10, 70) to (10, 30) will pass, so that a plain
  // overwrite and a mix give different results. Over black, 192 xor 0 is 192 and its eight-bit
  // complement is 63.
  window->dc.SetPixel(Screen(10, 50).x, Screen(10, 50).y, kBlack);
  GLYPH glyph;
  Outline(glyph, "M 10,10; C 90,10 10,70 90,70");
  Draw(glyph, kControlVectors);
  // not (light grey xor black) = dark grey; not (light grey xor white) = light grey.
  EXPECT_EQ(At(10, 50), Rgb(63, 63, 63));
  EXPECT_EQ(At(10, 45), kLightGrey);
}

// ---------------------------------------------------------------------------
// Connection marks

TEST_F(GlyphPainterTest, ConnectionMarkTicksPointAwayFromTheOtherControlPoint) {
  // The segment (10, 50) to (90, 50) bulges upwards: at its end the tick
  // leaves (90, 50) by (6, 3) font units, right and up; at its start by
  // (-6, 3). Each tick is 7 pixels along the unit normal, truncated.
  struct Case {
    const char* name;
    const char* curveFlags;
    bool fixedDot;
    bool corner;
  };
  // The curve is the same in the three cases; only the flag letter changes, so differences come
  // from the node's kind.
  const Case cases[] = {
      {"corner", "", false, true},
      {"smooth", "s", false, false},
      {"fixed", "f", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, std::string("M 10,50; C") + c.curveFlags + " 90,50 30,90 70,90");
    Draw(glyph, kConnections);
    const IPOINT end = Screen(90, 50);
    // The way from the second control point to the end is (20, -40), so the unit normal is about
    // (0.89, 0.45). Seven times that is (6.26, 3.13), truncated to (6, 3); y is subtracted because
    // window rows grow downwards.
    const IPOINT tip{end.x + 6, end.y - 3};
    EXPECT_EQ(window->At(end.x + 2, end.y - 1), kLightGrey) << "the tick";
    // The cell inverts the screen where it is black: a ring for a smooth
    // node, a square for a corner.
    EXPECT_EQ(window->At(tip.x, tip.y - 2), kBlack);
    // The corner of the cell separates the shapes: a square covers it, a ring leaves it white. The
    // pixel straight above the tip is black in both.
    EXPECT_EQ(window->At(tip.x - 2, tip.y - 2), c.corner ? kBlack : kWhite);
    // Inside the ring or square, so it stays white unless the node is fixed and has a blue dot
    // there.
    EXPECT_EQ(window->At(tip.x + 1, tip.y + 1), c.fixedDot ? kBlue : kWhite);
    // The move node at the start is a corner.
    const IPOINT start = Screen(10, 50);
    // The same corner pixel of the mark at the start, whose tick goes left and up. It is black in
    // all three cases, since the flags belong to the cubic and not to the move.
    EXPECT_EQ(window->At(start.x - 6 - 2, start.y - 3 - 2), kBlack);
  }
}

TEST_F(GlyphPainterTest, ConnectionMarksNeedAViewAndSkipAStartThatIsACubic) {
  GLYPH glyph;
  Outline(glyph, "M 10,50; C 90,50 30,90 70,90");
  GLYPHPAINTER painter = PainterOf(glyph);
  const SPOINT segment[4] = {SPOINT(10, 50), SPOINT(30, 90), SPOINT(70, 90), SPOINT(90, 50)};
  // The two node kinds and the segment would give marks at both ends, so a blank window here is
  // due to the missing view.
  context.view = nullptr;
  painter.DrawConnectionMark(context, canvas, segment, nMOVE, nCURVE);
  EXPECT_EQ(window->CountNot(kWhite), 0);

  context.view = &view;
  // With a cubic as the start's kind only the end is marked. In the test above, the same spot at
  // the start was marked for a move.
  painter.DrawConnectionMark(context, canvas, segment, nCURVE, nCURVE);
  const IPOINT start = Screen(10, 50), end = Screen(90, 50);
  EXPECT_EQ(window->At(end.x + 6, end.y - 3 - 2), kBlack);
  EXPECT_EQ(window->At(start.x - 6, start.y - 3 - 2), kWhite);
}

// ---------------------------------------------------------------------------
// Directions

TEST_F(GlyphPainterTest, DirectionMarkOnlyForContoursWiderAndTallerThan32Pixels) {
  // The two sides stand on either side of the limit: exactly 32 is still too small.
  for (int side : {32, 33}) {
    SCOPED_TRACE(side);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, "M 20,20; L " + std::to_string(20 + side) + ",20; L " +
                       std::to_string(20 + side) + "," + std::to_string(20 + side) + "; L 20," +
                       std::to_string(20 + side));
    Draw(glyph, kDirections);
    // Toward the next node, (1, 0) in the window: a stem from 2 to 5 pixels
    // below the start, then an arrow 8 pixels to the right.
    const IPOINT start = Screen(20, 20);
    const bool marked = side > 32;
    // Rows below the start lie outside the square, which extends upwards from it, so the mark does
    // not run into the outline.
    EXPECT_EQ(window->At(start.x, start.y + 3) == kDirectionInk, marked);
    EXPECT_EQ(window->At(start.x + 2, start.y + 5) == kDirectionInk, marked);
    // Counts over the whole window, so the small contour must have no mark anywhere and not merely
    // none at the tested pixels.
    EXPECT_EQ(window->Count(kDirectionInk) > 0, marked);
  }
}

TEST_F(GlyphPainterTest, DrawDirectionsSetsOnlyArrowHeads) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; L 90,10; L 90,90; L 10,90");
  GLYPHPAINTER painter = PainterOf(glyph);
  // Called directly, so the outline pass that strokes segments does not run and the window shows
  // only the heads.
  painter.DrawDirections(context, canvas, nullptr);
  // Segments are not stroked, but each gets a head near its middle, the
  // closing one included.
  EXPECT_EQ(At(20, 10), kWhite);
  // Both tested points lie on a side of the square but 30 pixels from its middle, outside the
  // reach of the search below.
  EXPECT_EQ(At(10, 80), kWhite);
  int heads = 0;
  for (const IPOINT middle : {Screen(50, 10), Screen(90, 50), Screen(50, 90), Screen(10, 50)}) {
    bool found = false;
    // A block of 17 by 17 pixels round the middle, because the exact place of a head is not fixed
    // here. Neighbouring middles are 40 pixels apart in x and in y, so a head cannot count for two
    // sides.
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx)
        found = found || window->At(middle.x + dx, middle.y + dy) == kGrey;
    // Adds 1 at most per side, however many pixels were found.
    heads += found;
  }
  EXPECT_EQ(heads, 4);
}

// ---------------------------------------------------------------------------
// The current node

TEST_F(GlyphPainterTest, CurrentNodeShowsItsMarkerAndHandles) {
  struct Case {
    const char* name;
    int32_t node;
    // 0 is the node's end point and 3 its whole segment.
    int32_t part;
    bool previousMarker;  // the line node (50, 10) before the cubic
    bool firstHandle;     // the cubic's first control point (50, 40)
    bool secondHandle;    // its second control point (90, 60)
  };
  // The second control point goes with the cubic's end and the first with the node before it.
  // Choosing the end shows only the second handle, choosing the line node only the first, and
  // choosing the segment shows both handles and both end markers.
  const Case cases[] = {
      {"cubic, its point", 2, 0, false, false, true},
      {"cubic, its segment", 2, 3, true, true, true},
      {"line before the cubic", 1, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    Outline(glyph, "M 10,10; L 50,10; C 90,90 50,40 90,60; L 10,90");
    glyph.currentNode = c.node;
    glyph.currentPoint = c.part;
    // No layer flags are given, so the markers and handles seen here come from drawing the current
    // node alone.
    Draw(glyph, 0, nullptr, nullptr, true);
    const bool lineCurrent = c.node == 1;
    // The node at (50, 10) has a marker in two situations: as the start of the current segment or
    // as the current node itself.
    EXPECT_EQ(At(50 - 2, 10) == kNavy, c.previousMarker || lineCurrent);
    EXPECT_EQ(At(50, 42) == kPurple, c.firstHandle);
    EXPECT_EQ(At(90, 62) == kPurple, c.secondHandle);
    EXPECT_EQ(At(90 - 2, 90) == kNavy, !lineCurrent) << "the cubic's own marker";
    // Handles of the current node are drawn to 0.3 of the way from the node.
    if (c.secondHandle) {
      // The handle runs from (90, 60) towards the node at (90, 90) and ends 0.3 * 30 = 9 units
      // short of it, at y = 81. Both tested points lie on that stretch.
      EXPECT_EQ(At(90, 66), kLightGrey);
      EXPECT_EQ(At(90, 70), kLightGrey);
    }
  }
}

TEST_F(GlyphPainterTest, CurrentNodeNeedsAValidIndex) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; L 50,10; C 90,90 50,40 90,60");
  // The outline has nodes 0 to 2, so 3 is the first index past the end.
  glyph.currentNode = 3;
  Draw(glyph, 0, nullptr, nullptr, true);
  EXPECT_EQ(window->Count(kPurple), 0);
  // Now the index is valid but the caller does not ask for the current node. Either condition
  // alone must keep the handles away.
  glyph.currentNode = 2;
  Draw(glyph, 0, nullptr, nullptr, false);
  EXPECT_EQ(window->Count(kPurple), 0);
}

TEST_F(GlyphPainterTest, PositionLabelsSitUnderTheirPoints) {
  // Called before the tests that put text into the picture; the others do without it.
  gfx::EnsureGraphics();
  g_Options->EditShowPosition = 1;
  GLYPH glyph;
  Outline(glyph, "M 10,10; L 50,60; L 90,10");
  glyph.currentNode = 1;
  Draw(glyph, 0, nullptr, nullptr, true);
  const IPOINT p = Screen(50, 60);
  int inside = 0;
  for (int32_t y = 0; y < window->bitmap->height(); ++y) {
    for (int32_t x = 0; x < window->bitmap->width(); ++x) {
      // The label is found by its paper colour, so the check does not depend on the glyphs of the
      // font used for the digits.
      if (window->At(x, y) != kLabelPaper) continue;
      ++inside;
      // The paper must lie from 4 to 17 rows below the point, so it leaves the point itself
      // uncovered. The horizontal place is not checked.
      EXPECT_GE(y, p.y + 4);
      EXPECT_LT(y, p.y + 18);
    }
  }
  EXPECT_GT(inside, 0);

  // With node positions on the point already has its label.
  Attach(130, 130, 10, 115);
  Draw(glyph, kNodes | kNodePositions, nullptr, nullptr, true);
  // Samples 11 rows below each node, inside the band found above. No side of the triangle passes
  // there, so a pixel that is not white belongs to a label.
  int labels = 0;
  for (const IPOINT q : {Screen(10, 10), Screen(50, 60), Screen(90, 10)})
    labels += window->At(q.x, q.y + 11) != kWhite;
  EXPECT_EQ(labels, 3);
}

// ---------------------------------------------------------------------------
// Partial outlines and numbers

TEST_F(GlyphPainterTest, NodeRangeDrawsFromTheNodeBeforeAndClosesAtTheContourEnd) {
  struct Case {
    const char* name;
    int32_t first, last;
    Color bottom, right, top, left;  // the four sides of the square
  };
  // A node stands for the segment that leads to it, so 1 to 2 draws the bottom and right sides,
  // and the move at 0 adds none. The closing line appears only when the range includes the
  // contour's last node, 3. A last index that is too large is cut off, and a reversed range draws
  // nothing.
  const Case cases[] = {
      {"middle of a contour", 1, 2, kCyan, kCyan, kWhite, kWhite},
      {"to the contour's end", 2, 3, kWhite, kCyan, kCyan, kLightGrey},
      {"last beyond the outline", 2, 99, kWhite, kCyan, kCyan, kLightGrey},
      {"from the move", 0, 1, kCyan, kWhite, kWhite, kWhite},
      {"last before first", 2, 1, kWhite, kWhite, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(130, 130, 10, 115);
    GLYPH glyph;
    // The second contour makes node 3 the end of its contour but not of the outline, so closing
    // has to follow the contour.
    Outline(glyph, "M 10,10; L 90,10; L 90,90; L 10,90; M 40,40; L 60,40; L 60,60");
    GLYPHPAINTER painter = PainterOf(glyph);
    painter.DrawNodeRange(context, canvas, c.first, c.last, 0, 0, nullptr);
    EXPECT_EQ(At(50, 10), c.bottom);
    EXPECT_EQ(At(90, 50), c.right);
    EXPECT_EQ(At(50, 90), c.top);
    EXPECT_EQ(At(10, 50), c.left);
  }
}

TEST_F(GlyphPainterTest, NodeRangeIsMovedAndClosesQuadraticsToTheContourStart) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; L 90,10; O 90,90");
  GLYPHPAINTER painter = PainterOf(glyph);
  painter.DrawNodeRange(context, canvas, 1, 2, 5, -3, g_DrawResources->Pen(2));
  // Moved by (5, -3) window pixels: font (50, 10) lands on font (55, 13).
  EXPECT_EQ(At(55, 13), kRed);
  // The place where the line would be without the move; nothing may be left there.
  EXPECT_EQ(At(50, 10), kWhite);
  // The closing quadratic from (90, 10) through (90, 90) back to (10, 10):
  // at t = 1/2 it passes (70, 50), moved.
  EXPECT_TRUE(Near(75, 53, kRed));
}

TEST_F(GlyphPainterTest, ContourNumbersMarkEveryContourStart) {
  gfx::EnsureGraphics();
  GLYPH glyph;
  Outline(glyph, "M 20,20; L 60,20; L 60,60; M 70,70; L 90,70; L 90,90");
  GLYPHPAINTER painter = PainterOf(glyph);
  // Draw() is not used here, so the flags are set directly.
  context.flags = 0;
  painter.DrawContourNumbers(context, canvas, 0);
  for (const IPOINT start : {Screen(20, 20), Screen(70, 70)}) {
    // The circle crosses the row of the start 4 pixels to the left and right of it and leaves the
    // middle white.
    EXPECT_EQ(window->At(start.x - 4, start.y), kRed) << "the circle";
    EXPECT_EQ(window->At(start.x + 4, start.y), kRed);
    EXPECT_EQ(window->At(start.x, start.y), kWhite);
    EXPECT_EQ(window->At(start.x + 6, start.y - 6), kGrey) << "the tick";
    int paper = 0;
    // Searches 15 columns by 10 rows up and to the right, beyond the tick. One pixel of paper is
    // enough, as digits may cover some of it.
    for (int32_t y = start.y - 18; y < start.y - 8; ++y)
      for (int32_t x = start.x + 8; x < start.x + 23; ++x)
        paper += window->At(x, y) == kContourNumberPaper;
    EXPECT_GT(paper, 0);
  }
  // This paper belongs to the numbers of single nodes, which must be missing while the last
  // argument is 0. The call below draws over the same window, so the colour can only have come
  // from it.
  EXPECT_EQ(window->Count(Rgb(230, 255, 255)), 0);
  painter.DrawContourNumbers(context, canvas, 1);
  EXPECT_GT(window->Count(Rgb(230, 255, 255)), 0) << "every node numbered";
}

// Needs neither canvas nor globals, hence no fixture. The last line shows that the selected and
// fixed bits do not alter the choice: a cubic stays at 14.
TEST(GlyphPainterCellTest, MarkerCellsByNodeKind) {
  EXPECT_EQ(NodeMarkerCell(nCURVE), 14);
  EXPECT_EQ(NodeMarkerCell(nMOVE), 7);
  EXPECT_EQ(NodeMarkerCell(nOFF), 28);
  EXPECT_EQ(NodeMarkerCell(nLINE), 0);
  EXPECT_EQ(NodeMarkerCell(nCURVE | nSELECTED | nFIXED), 14);
}

TEST_F(GlyphPainterTest, WithoutAGlyphNothingIsDrawn) {
  GLYPHPAINTER painter;
  // Many layers are asked for and the view is set, so the missing glyph is the only reason for an
  // empty window.
  context.flags = kNodes | kControlVectors | kConnections | kDirections | kNodePositions;
  painter.DrawOutline(context, canvas, nullptr, nullptr, true, 0);
  painter.DrawDirections(context, canvas, nullptr);
  painter.DrawNodeRange(context, canvas, 0, 5, 0, 0, nullptr);
  painter.DrawContourNumbers(context, canvas, 1);
  // The label and the connection mark get their coordinates as arguments and could be drawn
  // without a glyph, yet they too must stay silent.
  painter.DrawPointLabel(context, canvas, SPOINT(10, 10), kBlack, 0);
  const SPOINT segment[4] = {SPOINT(10, 50), SPOINT(30, 90), SPOINT(70, 90), SPOINT(90, 50)};
  painter.DrawConnectionMark(context, canvas, segment, nMOVE, nCURVE);
  EXPECT_EQ(window->CountNot(kWhite), 0);
}

TEST_F(GlyphPainterTest, CanvasStateComesBack) {
  GLYPH glyph;
  Outline(glyph, "M 10,10; C* 90,10 10,70 90,70; O 50,90");
  // A pen and a mix chosen by the caller before drawing. The layers below use several pens and,
  // for control vectors, another mix, so leaving either behind would show.
  const gfx::Pen* pen = g_DrawResources->Pen(5);
  canvas.SelectPen(pen);
  canvas.SetROP2(gfx::Mix::kXor);
  Draw(glyph, kNodes | kControlVectors | kConnections | kSelection | kDirections);
  // The pen is checked in the context and in the canvas's own record. If only one came back, the
  // two would disagree about what is selected.
  EXPECT_EQ(window->dc.pen(), pen);
  EXPECT_EQ(canvas.currentPen(), pen);
  EXPECT_EQ(window->dc.mix(), gfx::Mix::kXor);
}

}  // namespace
