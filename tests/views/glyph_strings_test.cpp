/*
 * Draws runs of glyphs, joined marks, waterfalls and font-wide lines into off-screen windows and
 * checks the returned extents, the layout entries and chosen pixels. The fixture builds a new
 * two-master font for each test and puts its own drawing resources behind the global pointer,
 * which gets its earlier value back afterwards. A typical case makes a white window, attaches it
 * to the shared canvas, wraps a mapping in a context and calls one drawing function. Expected
 * pixels follow by hand from the outlines in StringsFont, often at a tenth of a pixel per unit
 * with y upwards.
 */
#include "views/glyph_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/draw_target.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using gfx::Color;
using gfx::Rgb;

constexpr Color kStringsWhite = Rgb(255, 255, 255);
constexpr Color kStringsBlack = Rgb(0, 0, 0);
constexpr Color kStringsRed = Rgb(255, 0, 0);    // origin crosses
constexpr Color kStringsGreen = Rgb(0, 255, 0);  // advance arrows
constexpr Color kStringsNavy = Rgb(0, 0, 128);   // attached marks, zone labels
constexpr Color kStringsGrey = Rgb(128, 128, 128);
constexpr Color kStringsZoneLine = Rgb(128, 128, 255);
constexpr Color kStringsZoneFill = Rgb(224, 224, 255);
// Stands in a layout entry for a bound that cannot be measured. The expected rows have it for the
// null glyph and for the space, which has a width but no outline.
constexpr int32_t kMissing = kMissingBound;

// Glyph indexes of the fixture font.
enum : int32_t {
  kBox = 0,
  kMark = 1,
  // This slot of the font stays null, so a run can name an index that is in range but has no glyph
  // behind it.
  kAbsent = 2,
  kTall = 3,
  kSpace = 4,
  kBase = 5,
  kAcute = 6,
  kPlain = 7,
  kCedilla = 8
};

using drawtest::Area;

// A two-master glyph whose outline and metrics are alike on both masters
// unless a second width is given.
GLYPH* StringsGlyph(const char* outline, int16_t width, int16_t height = 0, int16_t width1 = -1) {
  auto* glyph = new GLYPH(2);
  // A text with no characters builds nothing, which leaves a glyph with metrics but no nodes.
  if (*outline) fixtures::BuildOutline(*glyph, outline);
  for (int m = 0; m < 2; ++m) {
    // The default of -1 for width1 means that master 1 takes the width of master 0. A second width
    // of 0 would count as given. kBox uses this to be 500 wide on master 0 and 900 on master 1.
    glyph->SetWidth(m, m == 1 && width1 >= 0 ? width1 : width);
    glyph->SetHeight(m, height);
  }
  return glyph;
}

// Gives the glyph new OpenType data with the type and the named anchors. Data from an earlier call
// is replaced as a whole, not added to, which a later test uses to give kMark another set of
// anchors. An empty list leaves a glyph that has a type but nothing to join at.
void StringsOpenType(GLYPH* glyph, int16_t type,
                     std::vector<std::tuple<const char*, int, int>> anchors) {
  glyph->otData = std::make_unique<OTGLYPHINFO>();
  glyph->otData->type = type;
  for (auto [name, x, y] : anchors) {
    OTANCHOR anchor;
    anchor.SetName(name);
    anchor.x.value = int16_t(x);
    anchor.y.value = int16_t(y);
    glyph->otData->anchors.Append(&anchor, 1);
  }
}

// An em of 1000 with a line gap of 100; master 0 has ascender 800, master 1
// ascender 600, both descender -200. Rectangles for glyphs.
std::unique_ptr<FONT> StringsFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  // The em in ttinfo is twice the working em of 1000, so its line gap has to be scaled: 200 x 1000
  // / 2000 = 100. A painter that used the raw 200 would make the lines of a column too high.
  font->ttinfo.head_units_per_em = 2000;
  font->ttinfo.os2_s_typo_line_gap = 200;  // 100 font units
  // The masters differ in ascender, cap height and x-height so that a result taken from the wrong
  // master or from a wrong blend gives other numbers. Only the descender is the same on both.
  for (int m = 0; m < 2; ++m) {
    MASTERINFO& record = font->masters.masters[m];
    record.ascender = m == 0 ? 800 : 600;
    record.descender = -200;
    record.cap_height = m == 0 ? 700 : 500;
    record.x_height = m == 0 ? 500 : 400;
  }
  // The slots start as null and kAbsent is not filled below. The size must stay one more than the
  // highest index, kCedilla.
  std::vector<GLYPH*> glyphs(9, nullptr);
  glyphs[kBox] = StringsGlyph("M 100,0; L 400,0; L 400,500; L 100,500", 500, 0, 900);
  // The outline lies wholly left of the origin, from -250 to -50. With the width of 300 this gives
  // a left bound of -250 and a right bearing of 300 - (-50) = 350.
  glyphs[kMark] = StringsGlyph("M -250,600; L -50,600; L -50,700; L -250,700", 300);
  StringsOpenType(glyphs[kMark], OTGLYPHINFO::kMark, {});
  // The same outline and width as kBox, but with an advance height of 600, so a difference between
  // the two in a column comes from that height alone.
  glyphs[kTall] = StringsGlyph("M 100,0; L 400,0; L 400,500; L 100,500", 500, 600);
  glyphs[kSpace] = StringsGlyph("", 250);
  glyphs[kBase] = StringsGlyph("M 0,0; L 500,0; L 500,500; L 0,500", 500);
  StringsOpenType(glyphs[kBase], OTGLYPHINFO::kSimple, {{"top", 250, 700}});
  // The anchor sits at the middle of the acute's bottom edge. Joining it to the base's "top" moves
  // the acute by (250 - 100, 700 - 500) = (150, 200) units.
  glyphs[kAcute] = StringsGlyph("M 50,500; L 150,500; L 150,600; L 50,600", 0);
  StringsOpenType(glyphs[kAcute], OTGLYPHINFO::kMark, {{"_top1", 100, 500}});
  glyphs[kPlain] = StringsGlyph("M 0,0; L 400,0; L 400,500; L 0,500", 400);
  // This glyph has an anchor, but not the one that the acute looks for, so it tests a failed
  // search by name rather than missing data.
  StringsOpenType(glyphs[kPlain], OTGLYPHINFO::kSimple, {{"bottom", 200, 0}});
  glyphs[kCedilla] = StringsGlyph("M 50,-150; L 150,-150; L 150,-50; L 50,-50", 0);
  StringsOpenType(glyphs[kCedilla], OTGLYPHINFO::kMark, {{"_bottom", 100, 0}});
  // The vector goes in as one block into an empty font, so a glyph's position in it becomes its
  // index, the null slot included.
  font->glyphs.Append(glyphs.data(), int32_t(glyphs.size()));
  return font;
}

using LayoutRow = std::array<int32_t, 7>;
// Turns the entries into plain arrays that can be compared as a whole with an expected table. The
// columns are glyph, x, xEnd, xMin, right bearing, advance and x adjustment, and the tables below
// rely on that order.
std::vector<LayoutRow> StringsRows(const std::vector<GLYPHLAYOUT>& layout) {
  std::vector<LayoutRow> rows;
  for (const GLYPHLAYOUT& e : layout)
    rows.push_back({e.glyph, e.x, e.xEnd, e.xMin, e.rightBearing, e.advance, e.xAdjustment});
  return rows;
}

// An off-screen white image standing for a window.
struct StringsWindow : drawtest::Target {
  StringsWindow(int32_t width, int32_t height) : drawtest::Target(width, height, kStringsWhite) {}
  Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  // Both corners belong to the area, unlike the exclusive right and bottom of IRECT areas
  // elsewhere. Count(c, 30, 195, 39, 199) looks at 10 x 5 pixels.
  int32_t Count(Color c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        n += At(x, y) == c;
    return n;
  }
  int32_t CountAll(Color c) const {
    return Count(c, 0, 0, bitmap->width() - 1, bitmap->height() - 1);
  }
  // The rows of column x in colour c.
  std::vector<int32_t> RowsOf(Color c, int32_t x) const {
    // Rows are collected from top to bottom, so an expected list must be in rising order.
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < bitmap->height(); ++y)
      if (At(x, y) == c) rows.push_back(y);
    return rows;
  }
  // The two colours of a dotted line at (x, y) and (x + 1, y), in either order.
  bool DottedIn(Color c, int32_t x, int32_t y) const {
    // Which of the two pixels carries the dot depends on the phase of the pattern, so both ways
    // round are accepted. A solid line fails, as then neither pixel is white.
    const Color a = At(x, y), b = At(x + 1, y);
    return (a == c && b == kStringsWhite) || (a == kStringsWhite && b == c);
  }
};

// Shared state of the tests: a canvas, the fixture font and drawing resources that are in force
// only while a test runs.
class GlyphStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier pointer is kept so that TearDown can put it back. The new resources are in place
    // before the canvas is initialised and before a test draws.
    previous_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas.Init();
    font = StringsFont();
  }
  void TearDown() override {
    canvas.ReleaseWindowDC();
    canvas.Free();
    // The global must stop pointing at resources_ here, because the fixture's members are
    // destroyed soon after TearDown and the pointer would then dangle.
    g_DrawResources = previous_;
  }
  // A context through the mapping on master m (-1 with the weights).
  GEOMCONTEXT Context(VIEWTRANSFORM* view, int32_t master = 0,
                      const WEIGHTVECTOR* weights = nullptr, uint32_t flags = 0) {
    // Weights may be passed with a fixed master too. The cases on master 0 hand over a blend and
    // still expect the plain values of master 0, so a blend must come from master -1 only.
    GEOMCONTEXT context;
    context.view = view;
    context.master = master;
    context.weights = weights;
    context.flags = flags;
    return context;
  }
  void Attach(StringsWindow& window) {
    // One canvas serves several windows in turn, so the former attachment is given up before the
    // next one is made.
    canvas.ReleaseWindowDC();
    canvas.AttachWindowDC(&window.dc);
  }

  CANVAS canvas;
  std::unique_ptr<FONT> font;

 private:
  DRAWRESOURCES* previous_ = nullptr;
  // Owns what g_DrawResources points to between SetUp and TearDown.
  std::unique_ptr<DRAWRESOURCES> resources_;
};

WEIGHTVECTOR StringsWeights(double x0, double y0) {
  // The arguments are the shares of master 0, and master 1 gets the rest, so each axis adds up to
  // 1. The axes are separate: (1.0, 0.0) takes x from master 0 and y from master 1.
  WEIGHTVECTOR w(2);
  w.x[0] = x0;
  w.x[1] = 1 - x0;
  w.y[0] = y0;
  w.y[1] = 1 - y0;
  return w;
}

// ---------------------------------------------------------------------------
// Lines of glyphs

TEST_F(GlyphStringsTest, LayoutEntriesFollowTheLayout) {
  // 10 units per pixel, origin (20, 100); the rectangle is wide.
  const std::vector<GLYPHRECORD> run = {
      {kBox, 0, 0, 0, 0}, {kMark, 0, 0, 10, 0}, {kAbsent, 0, 0, 40, 0}, {kSpace, 0, 0, 0, 0}};
  // The pen moves by advance plus adjustment. kBox goes from 20 to 70 and kMark from there to 100,
  // then the adjustments 10 and 40 add 5 pixels and the space starts at 105. The absent glyph's
  // entry repeats the x of the entry before it, 70, yet its adjustment still counts. The total is
  // 500 + 300 + 10 + 40 + 250 = 1100.
  const std::vector<LayoutRow> line = {{kBox, 20, 70, 100, 100, 500, 0},
                                       {kMark, 70, 100, -250, 350, 300, 10},
                                       {kAbsent, 70, 70, kMissing, kMissing, 0, 40},
                                       {kSpace, 105, 130, kMissing, kMissing, 250, 0}};
  // The width of 800 takes the box from 20 to 100 and leaves a right bearing of 800 - 400 = 400.
  // The space is 250 wide on both masters, which makes the total 1050.
  const WEIGHTVECTOR blend = StringsWeights(0.25, 0.25);  // kBox: 0.25 x 500 + 0.75 x 900
  struct Case {
    const char* name;
    std::vector<GLYPHRECORD> records;
    // The last two cases differ by one pixel of width at a height of 300. At 100 x 3 = 300 the run
    // is still a line, while 99 x 3 = 297 falls short and it becomes a column, which starts at x =
    // 10 instead of the mapping's 20.
    IRECT rect;
    // With 0x20 the mark's advance of 300 drops out, so the space starts at 70 + 5 = 75 and the
    // total is 800. With 0x8 the pen starts at 300 and goes left: the box takes 250 to 300, the
    // mark 220 to 250, and the space ends at 220 - 5 = 215.
    uint32_t flags;
    int32_t master;
    int32_t x0;
    std::vector<LayoutRow> entries;
    // The sum is in font units, not pixels. A column is expected to return 0, since nothing moves
    // sideways.
    int32_t result;
  } cases[] = {
      {"left to right", run, Area(0, 0, 400, 200), 0, 0, 20, line, 1100},
      {"markers only, entries unchanged", run, Area(0, 0, 400, 200), 0x8006, 0, 20, line,
       1100},
      {"marks take only their adjustments",
       run,
       Area(0, 0, 400, 200),
       0x20,
       0,
       20,
       {{kBox, 20, 70, 100, 100, 500, 0},
        {kMark, 70, 70, -250, 350, 0, 10},
        {kAbsent, 70, 70, kMissing, kMissing, 0, 40},
        {kSpace, 75, 100, kMissing, kMissing, 250, 0}},
       800},
      {"right to left",
       run,
       Area(0, 0, 400, 200),
       0x8,
       0,
       300,
       {{kBox, 250, 300, 100, 100, 500, 0},
        {kMark, 220, 250, -250, 350, 300, 10},
        {kAbsent, 220, 220, kMissing, kMissing, 0, 40},
        {kSpace, 190, 215, kMissing, kMissing, 250, 0}},
       1100},
      {"blend of the masters",
       {{kBox, 0, 0, 0, 0}, {kSpace, 0, 0, 0, 0}},
       Area(0, 0, 400, 200),
       0,
       -1,
       20,
       {{kBox, 20, 100, 100, 400, 800, 0}, {kSpace, 100, 125, kMissing, kMissing, 250, 0}},
       1050},
      {"width a third of the height: a line",
       {{kBox, 0, 0, 0, 0}},
       Area(0, 0, 100, 300),
       0x10,
       0,
       20,
       {{kBox, 20, 70, 100, 100, 500, 0}},
       500},
      {"one pixel narrower: a column",
       {{kBox, 0, 0, 0, 0}},
       Area(0, 0, 99, 300),
       0x10,
       0,
       20,
       {{kBox, 10, 10, 100, 100, 0, 0}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(400, 300);
    Attach(window);
    VIEWTRANSFORM view{c.x0, 100, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view, c.master, &blend);
    // The function writes one entry for each record, so the buffer has to be as long as the run.
    std::vector<GLYPHLAYOUT> layout(c.records.size());
    EXPECT_EQ(DrawGlyphString(context, canvas, c.rect, c.records.data(), int32_t(c.records.size()),
                              font.get(), c.flags, -1, layout.data()),
              c.result);
    EXPECT_EQ(StringsRows(layout), c.entries);
    // The caller's mapping is left alone.
    EXPECT_EQ(view.xOffset, c.x0);
    // An exact comparison is right here, as the value must be untouched and not merely restored by
    // arithmetic.
    EXPECT_EQ(view.xScale, 0.1);
  }
  // The refused calls get a context without a mapping. A null font, null records or a count of 0
  // must therefore be noticed before the mapping is used.
  GEOMCONTEXT context = Context(nullptr);
  const IRECT rect = Area(0, 0, 10, 10);
  EXPECT_EQ(DrawGlyphString(context, canvas, rect, run.data(), 4, nullptr, 0, -1, nullptr), 0);
  EXPECT_EQ(DrawGlyphString(context, canvas, rect, nullptr, 4, font.get(), 0, -1, nullptr), 0);
  EXPECT_EQ(DrawGlyphString(context, canvas, rect, run.data(), 0, font.get(), 0, -1, nullptr), 0);
}

TEST_F(GlyphStringsTest, ColumnStacksGlyphsByLineHeightOrAdvanceHeight) {
  // 175 pixels for 1.75 em: 10 units per pixel, the first baseline ascender
  // below y = 10. kBox has no advance height (moves by asc - desc + gap),
  // kTall one of 600.
  const GLYPHRECORD records[] = {{kBox, 0, 0, 0, 0}, {kTall, 0, 0, 0, 0}, {kBox, 0, 0, 0, 0}};
  const WEIGHTVECTOR blend = StringsWeights(0.25, 1.0);  // ascender 650 by the x weights
  struct Case {
    const char* name;
    int32_t master;
    uint32_t flags;
    // Right to left the column starts 10 pixels inside the right edge, at 165, and the origin lies
    // one advance of 50 pixels further left.
    int32_t x;
    // Each glyph hangs from the top of its cell by its advance height or, without one, by the
    // ascender. On master 0 the cells start at 10, 120 and 180: 10 + 80 = 90, 120 + 60 = 180, 180
    // + 80 = 260. In the blend they start at 10, 105 and 165, which gives 75, 165 and 230.
    std::vector<int32_t> rows;
  } cases[] = {
      {"master 0", 0, 0, 10, {90, 180, 260}},
      {"blend", -1, 0, 10, {75, 165, 230}},
      {"right to left", 0, 0x8, 165 - 50, {90, 180, 260}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(200, 300);
    Attach(window);
    VIEWTRANSFORM view{300, 300, 1, -1};  // not used by a column
    GEOMCONTEXT context = Context(&view, c.master, &blend);
    // The rectangle is narrower than a third of its height, 175 x 3 = 525 against 600, which
    // together with 0x10 in the flags gives a column. 0x2 asks for the crosses and 0x8000 leaves
    // out the fills. The layout buffer may be null.
    DrawGlyphString(context, canvas, Area(0, 0, 175, 600), records, 3, font.get(),
                    c.flags | 0x8012, -1, nullptr);
    // The horizontal arms of the origin crosses.
    EXPECT_EQ(window.RowsOf(kStringsRed, c.x + 2), c.rows);
  }
}

TEST_F(GlyphStringsTest, FillsMarkersArrowsAndTheSkippedGlyph) {
  // Two boxes at origins (20, 100) and (70, 100); each fills 10..40 right of
  // its origin and 50 pixels up.
  const GLYPHRECORD records[] = {{kBox, 0, 0, 0, 0}, {kBox, 0, 0, 0, 0}};
  struct Case {
    const char* name;
    uint32_t flags;
    // Index into the run of the one glyph whose fill is left out, -1 for none. Its cross, its
    // arrow and its layout entry are still expected.
    int32_t skip;
    bool first, second, markers;
  } cases[] = {
      {"plain fill", 0, -1, true, true, false},
      {"crosses and arrows over the fill", 0x6, -1, true, true, true},
      {"skip index leaves one fill out", 0x6, 1, true, false, true},
      {"no fill", 0x8006, -1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(200, 150);
    Attach(window);
    VIEWTRANSFORM view{20, 100, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    GLYPHLAYOUT layout[2];
    // The advance is 2 x 500 in all cases: leaving out a fill must not change how the run is
    // measured.
    EXPECT_EQ(DrawGlyphString(context, canvas, Area(0, 0, 200, 150), records, 2, font.get(),
                              c.flags, c.skip, layout),
              1000);
    EXPECT_EQ(layout[1].x, 70);
    // This is the middle of the first box, 25 pixels right of the origin at 20 and 25 above the
    // baseline. The next probe is the same point of the second box, 50 pixels on.
    EXPECT_EQ(window.At(45, 75) == kStringsBlack, c.first);
    EXPECT_EQ(window.At(95, 75) == kStringsBlack, c.second);
    // Looks over the whole window, so a fill that landed in a wrong place is noticed even when
    // both probes are white.
    EXPECT_EQ(window.CountAll(kStringsBlack) > 0, c.first || c.second);
    // Crosses at both origins, arrows bowing below the baseline between them.
    EXPECT_EQ(window.At(20, 98) == kStringsRed, c.markers);
    EXPECT_EQ(window.At(70, 98) == kStringsRed, c.markers);
    EXPECT_EQ(window.Count(kStringsGreen, 40, 102, 50, 108) > 0, c.markers);
    // The arrows must bow downwards, so no green is allowed well above the baseline. The limit of
    // 94 leaves room for an arrow head around row 100.
    EXPECT_EQ(window.Count(kStringsGreen, 0, 0, 199, 94), 0);
  }
}

TEST_F(GlyphStringsTest, ArrowHeadPointsAtTheAdvanceEndOrRightToLeftAtTheOrigin) {
  const GLYPHRECORD record{kBox, 0, 0, 0, 0};
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    StringsWindow window(200, 150);
    Attach(window);
    // A run to the left from 70 covers the same 50 pixels as a run to the right from 20, so the
    // two arrows differ only in the end that has the head.
    VIEWTRANSFORM view{rightToLeft ? 70 : 20, 100, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    DrawGlyphString(context, canvas, Area(0, 0, 200, 150), &record, 1, font.get(),
                    0x8004 | (rightToLeft ? 0x8 : 0), -1, nullptr);
    // The arrow runs from (20, 100) to (70, 100) in both cases.
    const int32_t nearOrigin = window.Count(kStringsGreen, 14, 94, 26, 106);
    // Both counts look at squares of 13 x 13 pixels centred on the arrow's ends. The head adds
    // pixels to its square, so comparing the two shows the direction without fixing the head's
    // exact shape.
    const int32_t nearEnd = window.Count(kStringsGreen, 64, 94, 76, 106);
    if (rightToLeft)
      EXPECT_GT(nearOrigin, nearEnd);
    else
      EXPECT_GT(nearEnd, nearOrigin);
  }
}

TEST_F(GlyphStringsTest, VerticalPlacementMovesGlyphsUpInEveryDirection) {
  // A placement 100 units up puts the origin 10 pixels above the baseline,
  // right to left as left to right.
  const GLYPHRECORD raised{kBox, 0, 100, 0, 0};
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    StringsWindow window(400, 200);
    Attach(window);
    VIEWTRANSFORM view{rightToLeft ? 300 : 20, 100, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    DrawGlyphString(context, canvas, Area(0, 0, 400, 200), &raised, 1, font.get(),
                    0x8002 | (rightToLeft ? 0x8 : 0), -1, nullptr);
    // Two pixels beside the origin the column misses the cross's upright arm and meets only the
    // level one, so a single row is expected: 100 - 10 = 90. Right to left the origin is 300 - 50
    // = 250.
    EXPECT_EQ(window.RowsOf(kStringsRed, (rightToLeft ? 250 : 20) + 2), std::vector<int32_t>{90});
  }

  // The same for a base under a mark, right to left: the base (50 x 50 pixels)
  // stands on y = 140 instead of the baseline 150.
  StringsWindow window(400, 200);
  Attach(window);
  VIEWTRANSFORM view{300, 150, 0.1, -0.1};
  GEOMCONTEXT context = Context(&view);
  const GLYPHRECORD base{kBase, 0, 100, 0, 0};
  DrawMarkAttachment(context, canvas, Area(0, 0, 400, 200), &base, 1, font.get(), kAcute, 0,
                     0x8, nullptr);
  // Raised, the base covers rows 90 to 140, so row 92 is black only if the placement went up.
  // Unraised it would cover 100 to 150 and make row 145 black, which the next check rules out.
  EXPECT_EQ(window.At(275, 92), kStringsBlack);
  EXPECT_EQ(window.At(275, 145), kStringsWhite);
}

// ---------------------------------------------------------------------------
// Mark attachment

TEST_F(GlyphStringsTest, MarkAttachmentJoinsTheAnchorsAndSkipsGlyphsWithoutOne) {
  // Origin (10, 150), 10 units per pixel. The base's "top" (250, 700) and the
  // acute's "_top1" (100, 500) meet at screen (x + 25, 80): the base fills
  // x .. x + 50 and rows 100 to 150, the acute x + 20 .. x + 30 and rows 70 to 80.
  struct Probe {
    int32_t x, y;
    Color color;
  };
  struct Case {
    const char* name;
    // The glyph that is joined to each glyph of the run. It can be the mark, with bases in the
    // run, or the base, with marks in the run.
    int32_t attached;
    std::vector<GLYPHRECORD> records;
    // kPlain has no matching anchor and gets no advance, but its adjustment of 1000 units still
    // moves the next base from 10 to 110. With the base attached, each mark takes the base's
    // advance of 500, even the cedilla, for which nothing is drawn.
    std::vector<LayoutRow> entries;
    int32_t result;
    // The point (20, 95) is the middle of an acute drawn at the origin without a shift: x 15 to
    // 25, rows 90 to 100. The point (85, 125) lies in the place of a second base, x 60 to 110.
    std::vector<Probe> probes;
  } cases[] = {
      {"a mark on each glyph of the run",
       kAcute,
       {{kPlain, 0, 0, 1000, 0}, {kBase, 0, 0, 0, 0}},
       {{kPlain, 10, 10, 0, 0, 0, 1000}, {kBase, 110, 160, 0, 0, 500, 0}},
       1500,
       {{135, 75, kStringsNavy},
        {135, 125, kStringsBlack},
        // Nothing for the glyph without "top": neither it nor a stray acute.
        {30, 125, kStringsWhite},
        {20, 95, kStringsWhite}}},
      {"each mark of the run on one base",
       kBase,
       {{kAcute, 0, 0, 0, 0}, {kCedilla, 0, 0, 0, 0}},
       {{kAcute, 10, 60, 0, 0, 500, 0}, {kCedilla, 60, 110, 0, 0, 500, 0}},
       1000,
       // Nothing for the mark without "_top": neither it nor a second base.
       {{35, 75, kStringsNavy}, {35, 125, kStringsBlack}, {85, 125, kStringsWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(300, 200);
    Attach(window);
    VIEWTRANSFORM view{10, 150, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    std::vector<GLYPHLAYOUT> layout(c.records.size());
    EXPECT_EQ(
        DrawMarkAttachment(context, canvas, Area(0, 0, 300, 200), c.records.data(),
                           int32_t(c.records.size()), font.get(), c.attached, 0, 0, layout.data()),
        c.result);
    EXPECT_EQ(StringsRows(layout), c.entries);
    for (const Probe& p : c.probes)
      EXPECT_EQ(window.At(p.x, p.y), p.color) << p.x << "," << p.y;
  }
}

TEST_F(GlyphStringsTest, MarkAttachmentRefusesWhatItCannotJoin) {
  // A mark anchor named "_" leaves nothing to search for.
  StringsOpenType(font->GetGlyph(kMark), OTGLYPHINFO::kMark, {{"_", 0, 0}});
  const GLYPHRECORD record{kBase, 0, 0, 0, 0};
  struct Case {
    const char* name;
    // kAcute has one anchor, so index 0 is the only valid one, and 1 tests the first index past
    // the end.
    int32_t attached, anchor;
  } cases[] = {
      {"anchor index past the anchors", kAcute, 1},
      {"negative anchor", kAcute, -1},
      {"absent glyph", kAbsent, 0},
      {"glyph without OpenType data", kBox, 0},
      {"empty search name", kMark, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(100, 200);
    Attach(window);
    VIEWTRANSFORM view{10, 150, 0.1, -0.1};
    GEOMCONTEXT context = Context(&view);
    // The value -7 is a marker that no valid result here would give. If it is still there after
    // the call, the entry was not written.
    GLYPHLAYOUT layout{-7, -7, -7, -7, -7, -7, -7};
    EXPECT_EQ(DrawMarkAttachment(context, canvas, Area(0, 0, 100, 200), &record, 1,
                                 font.get(), c.attached, c.anchor, 0x1, &layout),
              0);
    EXPECT_EQ(window.CountAll(kStringsWhite), 100 * 200);
    EXPECT_EQ(layout.x, -7);
  }
}

// ---------------------------------------------------------------------------
// Waterfalls

TEST_F(GlyphStringsTest, WaterfallScalesEachSizeAndTurnsIntoAColumn) {
  // 75 points at an em of 1000 are 0.1 pixels per unit, 150 points 0.2.
  const std::vector<uint8_t> both = {75, 150};
  // The x weights would give master 0's ascender of 800, so the expected 600 shows that a
  // waterfall blends it by the y weights, unlike the column of a glyph string above.
  const WEIGHTVECTOR blend = StringsWeights(1.0, 0.0);  // y weights: master 1's ascender 600
  struct Probe {
    int32_t x, y;
    Color color;
  };
  struct Case {
    const char* name;
    // The limit is half the height here, not a third as for glyph strings: at a height of 200 a
    // width of 100 gives a line and 99 a column.
    IRECT rect;
    int32_t glyph;
    std::vector<uint8_t> sizes;
    uint32_t flags;
    int32_t master;
    // The result is a position in pixels. For a line it is the end of the last glyph, 10 + 50 +
    // 100 = 160. For a column it is the first baseline plus the moves: kTall adds 60 and 120 by
    // its height of 600, and the blend adds (600 + 200 + 100) x 0.1 = 90.
    int32_t result;
    // In the line, (35, 75) is the middle of the small box and (110, 50) that of the large one,
    // which starts at x = 60. The white point (35, 40) lies above the small box, whose top is at
    // row 50, and shows that it was not drawn at the larger size.
    std::vector<Probe> probes;
  } cases[] = {
      // Line from x = 10: advances of 50 and 100 pixels.
      {"line",
       Area(0, 0, 100, 200),
       kBox,
       both,
       0,
       0,
       160,
       {{35, 75, kStringsBlack}, {110, 50, kStringsBlack}, {35, 40, kStringsWhite}}},
      {"line of size numbers",
       Area(0, 0, 100, 200),
       kBox,
       both,
       0x8000,
       0,
       160,
       {{35, 75, kStringsWhite}, {110, 50, kStringsWhite}}},
      // Column: the first baseline at 800 x 0.1 = 80, lines of 1100 units.
      {"column one pixel narrower",
       Area(0, 0, 99, 200),
       kBox,
       both,
       0,
       0,
       80 + 110 + 220,
       {{45, 55, kStringsBlack}, {80, 150, kStringsBlack}}},
      {"column by advance height",
       Area(0, 0, 99, 200),
       kTall,
       both,
       0,
       0,
       80 + 60 + 120,
       {}},
      {"column of the blend", Area(0, 0, 99, 200), kBox, {75}, 0, -1, 60 + 90, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(200, 450);
    Attach(window);
    // The scale of 1 must not be used for the glyphs, as each size brings its own. With it the box
    // would be 300 pixels wide instead of 30.
    VIEWTRANSFORM view{10, 100, 1, -1};
    GEOMCONTEXT context = Context(&view, c.master, &blend);
    EXPECT_EQ(DrawWaterfall(context, canvas, c.rect, font.get(), c.glyph, c.sizes.data(),
                            int32_t(c.sizes.size()), c.flags),
              c.result);
    for (const Probe& p : c.probes)
      EXPECT_EQ(window.At(p.x, p.y), p.color) << p.x << "," << p.y;
    // Size numbers, white on black, centred under each glyph 5 above the bottom.
    if (c.flags & 0x8000) {
      // The digits are 5 pixels wide and 5 high. "75" takes 10 pixels around the first glyph's
      // middle at 35, and "150" takes 15 around the second one's at 110.
      EXPECT_GT(window.Count(kStringsBlack, 30, 195, 39, 199), 0);
      EXPECT_GT(window.Count(kStringsBlack, 103, 195, 117, 199), 0);
    }
  }
  // Without a mapping in the context these calls have to be refused first: an absent glyph, a
  // negative index, an empty list of sizes and a null font.
  GEOMCONTEXT context = Context(nullptr);
  const IRECT rect = Area(0, 0, 100, 100);
  EXPECT_EQ(DrawWaterfall(context, canvas, rect, font.get(), kAbsent, both.data(), 2, 0), 0);
  EXPECT_EQ(DrawWaterfall(context, canvas, rect, font.get(), -1, both.data(), 2, 0), 0);
  EXPECT_EQ(DrawWaterfall(context, canvas, rect, font.get(), kBox, both.data(), 0, 0), 0);
  EXPECT_EQ(DrawWaterfall(context, canvas, rect, nullptr, kBox, both.data(), 2, 0), 0);
}

// ---------------------------------------------------------------------------
// Font-wide layers

TEST_F(GlyphStringsTest, AlignmentZonesAreLabelledOnlyWhenHigherThanTwentyPixels) {
  // Half a pixel per unit, baseline at y = 300: the zone 0..42 is 21 pixels
  // high, 500..540 20, the other blue -100..-20 40.
  font->info.blue_values_num = 4;
  font->info.other_blues_num = 2;
  const int32_t blues[4] = {0, 42, 500, 540};
  std::copy(blues, blues + 4, font->masters.masters[0].blue_values);
  font->masters.masters[0].other_blues[0] = -100;
  font->masters.masters[0].other_blues[1] = -20;
  VIEWTRANSFORM view{0, 300, 0.5, -0.5};
  const IRECT rect = Area(20, 0, 180, 400);

  // The first window is drawn without the layer's flag and must stay wholly white. The second uses
  // the same font and mapping with the flag 0x200000.
  StringsWindow hidden(200, 400);
  Attach(hidden);
  GEOMCONTEXT off = Context(&view);
  DrawAlignmentZones(off, canvas, font.get(), rect);
  EXPECT_EQ(hidden.CountAll(kStringsWhite), 200 * 400);

  StringsWindow window(200, 400);
  Attach(window);
  GEOMCONTEXT context = Context(&view, 0, nullptr, 0x200000);
  DrawAlignmentZones(context, canvas, font.get(), rect);
  struct Zone {
    // The screen rows of the zone's lower and upper edge, found as 300 - value / 2: 42 gives 279,
    // 540 gives 30 and -100 gives 350. y1 is the larger number because screen rows grow downwards.
    int32_t y1, y2;
    bool labelled;
  } zones[] = {{300, 279, true}, {50, 30, false}, {350, 310, true}};
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.y1);
    EXPECT_EQ(window.At(100, z.y1), kStringsZoneLine);
    EXPECT_EQ(window.At(100, z.y2), kStringsZoneLine);
    // Five rows inside the zone one of two neighbouring pixels is enough, so the fill does not
    // have to be solid.
    EXPECT_TRUE(window.At(100, z.y2 + 5) == kStringsZoneFill ||
                window.At(101, z.y2 + 5) == kStringsZoneFill);
    // The labels are looked for just inside the rectangle's left edge at x = 20, within two rows
    // of each edge line. The zone that is exactly 20 pixels high must have none.
    EXPECT_EQ(window.Count(kStringsNavy, 21, z.y1 - 2, 40, z.y1 + 2) > 0, z.labelled);
    EXPECT_EQ(window.Count(kStringsNavy, 21, z.y2 - 2, 40, z.y2 + 2) > 0, z.labelled);
  }
  EXPECT_EQ(window.At(100, 200), kStringsWhite);
  EXPECT_EQ(window.At(10, 290), kStringsWhite);  // the band stays inside the rectangle
}

TEST_F(GlyphStringsTest, DimensionLinesOfTheMasterOrTheBlend) {
  // Half a pixel per unit, baseline at y = 450; measurement line at 300 units.
  VIEWTRANSFORM view{0, 450, 1, -0.5};
  const IRECT rect = Area(0, 0, 200, 600);
  const WEIGHTVECTOR half = StringsWeights(0.5, 0.5);
  const Color inverted = Rgb(255, 127, 127);  // white XOR the teal of the measurement line
  struct Case {
    const char* name;
    int32_t master;
    uint32_t flags;
    // The rows come from 450 - value / 2, so a cap height of 700 lies at 100 and the descender of
    // -200 at 550. The absent rows are those of the other case, which shows that master and blend
    // are not mixed up.
    std::vector<int32_t> lines, absent;
  } cases[] = {
      // cap height 700, ascender 800, descender -200, x-height 500
      {"master 0", 0, 0x1000, {100, 50, 550, 200}, {150, 225}},
      // cap height 600, ascender 700, x-height 450
      {"blend", -1, 0x1000, {150, 100, 550, 225}, {50, 200}},
      {"layer off", 0, 0, {}, {50, 100, 150, 200, 225, 550}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringsWindow window(200, 600);
    Attach(window);
    GEOMCONTEXT context = Context(&view, c.master, &half, c.flags);
    DrawDimensionLines(context, canvas, font.get(), rect);
    for (int32_t y : c.lines)
      EXPECT_TRUE(window.DottedIn(kStringsGrey, 100, y)) << y;
    for (int32_t y : c.absent)
      EXPECT_EQ(window.Count(kStringsGrey, 20, y, 199, y), 0) << y;
    // The measurement line is expected at 450 - 300 / 2 = 300 just when the layer is on, which the
    // cases mark by having lines to look for.
    EXPECT_EQ(window.DottedIn(inverted, 100, 300), !c.lines.empty());
  }
}

}  // namespace
