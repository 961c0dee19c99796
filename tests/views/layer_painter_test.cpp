/*
 * Paints the glyph view's layers, singly and all together, over the glyph of layer_fixture.h and
 * probes the pixels of an off-screen window. Reset gives a case a new glyph, mapping, context and
 * white window, so a case can change them without touching the next one. A painter holds a plain
 * pointer to the current glyph and so has to be made after Reset. Expected places are mostly given
 * in font units and turned into pixels by the small area helpers. Later tests cover switched-off
 * layers and the canvas state, guide angles, the grid, the note mark, master colours and a stored
 * picture.
 */
#include "views/glyph_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "layer_fixture.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "platform/clipboard_image.h"
#include "support/draw_target.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"

namespace {

using gfx::Color;
using gfx::Rgb;
using namespace layerfixture;

constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kLime = Rgb(0, 255, 0);
constexpr Color kGreen = Rgb(0, 128, 0);
constexpr Color kTeal = Rgb(0, 128, 128);
constexpr Color kNavy = Rgb(0, 0, 128);
constexpr Color kGrey = Rgb(128, 128, 128);
constexpr Color kLightGrey = Rgb(192, 192, 192);
constexpr Color kOlive = Rgb(128, 128, 0);
constexpr Color kImageInk = Rgb(184, 184, 200);
// Guides are drawn in inverted yellow, the template in inverted cyan.
constexpr Color kGuideInk = kBlue;
constexpr Color kTemplateInk = kRed;

// The switch test takes one of these flags away at a time. Metric lines and masters have no flag
// in this set, so that test treats them apart.
constexpr uint32_t kAllLayers =
    viewflags::kBackground | viewflags::kFontTemplate | viewflags::kHints | viewflags::kGuides |
    viewflags::kGrid | viewflags::kMask | viewflags::kAuditMarks | viewflags::kAnchorsAndCarets;

// The window: 240 x 220 pixels, font (0, 0) at (40, 180), one pixel per unit,
// y upwards.
constexpr int32_t kWidth = 240, kHeight = 220, kOriginX = 40, kOriginY = 180;
// Holds only for the mapping that Reset sets up, with a scale of 1. Tests that change the scale or
// the offsets have to ask the mapping itself.
constexpr int32_t SX(int32_t x) {
  return kOriginX + x;
}
// Screen rows grow downwards, so a font height is subtracted: the box top at 120 lies on row 180 -
// 120 = 60.
constexpr int32_t SY(int32_t y) {
  return kOriginY - y;
}

using drawtest::Area;

// What a case expects of an area of the window (right and bottom exclusive):
// some pixel of the colour, or none.
struct Probe {
  IRECT area;
  Color color;
  bool present;
};
// Has and Lacks name the two kinds of probe, so that a table of cases reads as a list of what must
// and must not be seen.
Probe Has(IRECT area, Color color) {
  return Probe{area, color, true};
}
Probe Lacks(IRECT area, Color color) {
  return Probe{area, color, false};
}
// Font-unit places.
IRECT PixelAt(int32_t x, int32_t y) {
  return Area(SX(x), SY(y), SX(x) + 1, SY(y) + 1);
}
IRECT RowAt(int32_t y, int32_t x1, int32_t x2) {
  // x1 is inside the row and x2 is not. Probes often leave out the ends, where the lines of other
  // parts may cross.
  return Area(SX(x1), SY(y), SX(x2), SY(y) + 1);
}
IRECT ColumnAt(int32_t x, int32_t y1, int32_t y2) {
  // The heights swap places because y is flipped: y2, the upper one, gives the first row.
  // ColumnAt(100, 20, 100) is column 140 with rows 80 to 159. y1 must be less than y2, or the area
  // is empty and a Lacks probe would pass without looking at anything.
  return Area(SX(x), SY(y2), SX(x) + 1, SY(y1));
}
IRECT Everywhere() {
  return Area(0, 0, kWidth, kHeight);
}

// The members are public because the drawing functions in the case tables reach them through a
// reference to this class, which protected access would not allow from within a test's own derived
// class.
class LayerPainterTest : public ::testing::Test {
 public:
  void SetUp() override {
    previousResources_ = g_DrawResources;
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    canvas.Init();
    // Comes last, since it attaches a window and so needs the canvas to be initialised.
    Reset();
  }
  void TearDown() override {
    canvas.CloseBlitDC();
    canvas.ReleaseWindowDC();
    canvas.Free();
    // Done before the members are destroyed, so that the global does not outlive the resources it
    // points to.
    g_DrawResources = previousResources_;
  }

  // The fixture glyph on master 0 with every layer switched on, in a new
  // white window.
  void Reset() {
    view = VIEWTRANSFORM();
    view.xOffset = kOriginX;
    view.yOffset = kOriginY;
    view.xScale = 1;
    view.yScale = -1;
    context = GEOMCONTEXT();
    context.view = &view;
    context.flags = kAllLayers;
    // The wide step of 100 units keeps grid lines few in the tests that draw all layers. The grid
    // test sets steps of its own.
    context.gridX = context.gridY = 100;
    // The old glyph is destroyed here, so a painter made before this call would point to freed
    // memory.
    glyph = MakeLayerGlyph();
    templateOutline = MakeLayerTemplate();
    halfway = LayerHalfway();
    Fresh(kWidth, kHeight);
  }

  // A new white window attached to the canvas.
  void Fresh(int32_t width, int32_t height) {
    // The canvas was given the address of the old window's DC, so it has to let go before the next
    // line destroys that window.
    canvas.ReleaseWindowDC();
    window = std::make_unique<drawtest::Target>(width, height);
    canvas.AttachWindowDC(&window->dc);
    // Kept in step with the window, as the layers that take a rectangle are given this one.
    rect = Area(0, 0, width, height);
  }

  // Copies the glyph's pointer and its number of masters. A case that replaces the glyph
  // afterwards must set both again, as oneMaster does.
  GLYPHPAINTER Painter() {
    GLYPHPAINTER painter;
    painter.glyph = glyph.get();
    painter.masters = glyph->Masters();
    return painter;
  }

  // Whether any pixel of the area has the colour.
  bool Any(const IRECT& area, Color color) const {
    // The right and bottom edges are exclusive, as in the areas that the helpers above make. An
    // empty area gives false.
    for (int32_t y = area.ymin; y < area.ymax; ++y)
      for (int32_t x = area.xmin; x < area.xmax; ++x)
        if (window->bitmap->GetPixel(x, y) == color) return true;
    return false;
  }
  // The ink box takes in the pixels that differ from the given background, so an empty one means
  // that nothing was drawn.
  bool AllWhite() const { return drawtest::InkBox(*window->bitmap, kWhite).IsEmpty(); }

  CANVAS canvas;
  VIEWTRANSFORM view;
  GEOMCONTEXT context;
  IRECT rect;
  std::unique_ptr<drawtest::Target> window;
  std::unique_ptr<GLYPH> glyph;
  std::unique_ptr<CONTOUR> templateOutline;
  WEIGHTVECTOR halfway;

 private:
  DRAWRESOURCES* previousResources_ = nullptr;
  std::unique_ptr<DRAWRESOURCES> resources_;
};

// ---------------------------------------------------------------------------
// Each layer over the fixture glyph, probed where the layer puts its marks.

struct LayerCase {
  const char* name;
  // Runs right after Reset with a new painter. It may change the fixture and the painter before it
  // calls the layer.
  std::function<void(LayerPainterTest&, GLYPHPAINTER&)> draw;
  std::vector<Probe> probes;
};

TEST_F(LayerPainterTest, LayersDrawWhatTheContextShows) {
  const uint8_t colors[2] = {0, 13};  // black and red of the default palette
  // The palette indexes are captured by copy. Entry m is the colour of master m: black for master
  // 0 and red for master 1.
  auto masters = [colors](LayerPainterTest& t, GLYPHPAINTER& p) {
    p.DrawMasters(t.context, t.canvas, colors, nullptr, 0);
  };
  auto metrics = [](LayerPainterTest& t, GLYPHPAINTER& p) {
    p.DrawMetricLines(t.context, t.canvas, t.rect);
  };
  auto guides = [](LayerPainterTest& t, GLYPHPAINTER& p) {
    p.DrawGuides(t.context, t.canvas, t.glyph->guides.get(), nullptr, t.rect);
  };
  auto hints = [](LayerPainterTest& t, GLYPHPAINTER& p) {
    p.DrawHints(t.context, t.canvas, t.glyph->hints.get(), nullptr, t.rect);
  };
  auto anchors = [](LayerPainterTest& t, GLYPHPAINTER& p) {
    p.DrawAnchors(t.context, t.canvas, t.rect);
  };
  // One master: the fixture's master 0 as a glyph of its own.
  auto oneMaster = [](LayerPainterTest& t, GLYPHPAINTER& p) {
    // The one-master copy is complete before the assignment destroys the glyph it was made from.
    // The painter still points to the old glyph at that moment, so its pointer and count are set
    // next.
    t.glyph = std::make_unique<GLYPH>(t.glyph.get(), 0, nullptr);
    p.glyph = t.glyph.get();
    p.masters = 1;
    // Asks for masters that the glyph no longer has. The cases expect no outline and no advance
    // line for them.
    t.context.shownMasters = 0xFFFF;
  };
  // Master -1 with equal weights, so expected values are the means of the two masters, such as an
  // advance of (120 + 160) / 2 = 140.
  auto blend = [](LayerPainterTest& t) {
    t.context.master = -1;
    t.context.weights = &t.halfway;
  };
  auto heights = [](LayerPainterTest& t) {
    // The fixture glyph has no advance height. These two put one on each master, and their mean of
    // 160 differs from both.
    t.glyph->SetHeight(0, 150);
    t.glyph->SetHeight(1, 170);
  };
  // The hue follows the anchor's mark value, with 0 at the low end of the range and 255 at the
  // high end. Both ends are close to red, so only an exact comparison of colours tells the two
  // anchors apart.
  const Color topTint = HLStoRGB(0.5 / 255, 0.45, 1.0);
  const Color bottomTint = HLStoRGB(1.0, 0.45, 1.0);
  const int32_t rightEdge[2] = {kBoxRight[0], kBoxRight[1]};

  const std::vector<LayerCase> cases = {
      {"the other master shown in its palette colour",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // One bit for each master, bit 0 for master 0. Master 0 is the current one and keeps its
         // black edge at x = 100, while master 1 adds a red edge at 140.
         t.context.shownMasters = 0x3;
         masters(t, p);
       },
       {Has(ColumnAt(rightEdge[1], 20, 100), kRed), Has(ColumnAt(rightEdge[0], 20, 100), kBlack)}},
      {"one master draws no other-master outline",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         oneMaster(t, p);
         masters(t, p);
       },
       {Lacks(Everywhere(), kRed), Has(ColumnAt(rightEdge[0], 20, 100), kBlack)}},
      {"the other master's advance",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // Only master 1's bit is set, yet master 0's advance is still expected in grey, because
         // the current master's line does not depend on the mask.
         t.context.shownMasters = 0x2;
         metrics(t, p);
       },
       {Has(ColumnAt(kAdvance[1], 0, 160), kLightGrey), Has(ColumnAt(kAdvance[0], 0, 160), kGrey)}},
      {"one master draws no other-master advance",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         oneMaster(t, p);
         metrics(t, p);
       },
       {Lacks(Everywhere(), kLightGrey), Has(ColumnAt(kAdvance[0], 0, 160), kGrey)}},
      {"the advance of a blend",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         blend(t);
         metrics(t, p);
       },
       {Has(ColumnAt(140, 10, 160), kGrey), Lacks(ColumnAt(kAdvance[0], 10, 160), kGrey),
        Lacks(ColumnAt(kAdvance[1], 10, 160), kGrey)}},
      {"a blend without weights shows master 0's advance",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // Without weights there is nothing to blend, so the line is expected at master 0's 120
         // and not at the mean of 140.
         t.context.master = -1;
         metrics(t, p);
       },
       {Has(ColumnAt(kAdvance[0], 10, 160), kGrey), Lacks(ColumnAt(140, 10, 160), kGrey)}},
      {"no advance height: neither its line nor the markers",
       metrics,
       {Lacks(PixelAt(-1, 1), kBlue), Lacks(Everywhere(), kLime), Has(RowAt(0, 10, 100), kGrey)}},
      {"an advance height: its line and both markers",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // The line lies on master 0's height of 150. The lime marker sits one unit above it and
         // one left of the origin, at (-1, 151), just as the blue one sits at (-1, 1) by the
         // baseline.
         heights(t);
         metrics(t, p);
       },
       {Has(PixelAt(-1, 1), kBlue), Has(PixelAt(-1, 151), kLime), Has(RowAt(150, 10, 100), kGrey)}},
      {"the advance height of a blend",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // The mean of 150 and 170 puts the line on 160 and its marker on 161. Row 150 must stay
         // free of grey, or master 0's own height was used.
         heights(t);
         blend(t);
         metrics(t, p);
       },
       {Has(PixelAt(-1, 161), kLime), Has(RowAt(160, 10, 100), kGrey),
        Lacks(RowAt(150, 10, 100), kGrey)}},
      {"a hidden advance-height line keeps the baseline marker",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         heights(t);
         // This bit hides the advance-height line and its lime marker together. The blue marker at
         // the baseline has to stay, although it too appears only when there is an advance height.
         p.hiddenMetricLines = 0x10;
         metrics(t, p);
       },
       {Has(PixelAt(-1, 1), kBlue), Lacks(Everywhere(), kLime)}},
      {"guides of master 1",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         t.context.master = 1;
         guides(t, p);
       },
       {Has(ColumnAt(kVGuide[1], 20, 140), kGuideInk), Lacks(ColumnAt(kVGuide[0], 20, 140), kGuideInk),
        Has(RowAt(kHGuide[1], -2, 2), kGuideInk)}},
      {"guides of a blend",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // The blended guides lie at x = (160 + 180) / 2 = 170 and y = (100 + 120) / 2 = 110. The
         // level guide is slanted, so it is probed only close to x = 0, where its stated height
         // holds.
         blend(t);
         guides(t, p);
       },
       {Has(ColumnAt(170, 20, 140), kGuideInk), Lacks(ColumnAt(kVGuide[0], 20, 140), kGuideInk),
        Has(RowAt(110, -2, 2), kGuideInk)}},
      {"a guide being edited is left out",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.editedGuideSet = t.glyph->guides.get();
         // Index 0 of the array is for horizontal guides and 1 for vertical ones. The horizontal
         // guide is not being edited and must still be drawn.
         p.editedGuide[1] = 0;
         guides(t, p);
       },
       {Lacks(ColumnAt(kVGuide[0], 20, 140), kGuideInk), Has(RowAt(kHGuide[0], -2, 2), kGuideInk)}},
      {"an index being edited in another set leaves this one whole",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         GUIDESET other(2);
         // The edited indexes count only when the edited set is the very set being drawn, which is
         // decided by its address. The local set lives until the layer has been drawn inside this
         // function.
         p.editedGuideSet = &other;
         p.editedGuide[0] = p.editedGuide[1] = 0;
         guides(t, p);
       },
       {Has(ColumnAt(kVGuide[0], 20, 140), kGuideInk), Has(RowAt(kHGuide[0], -2, 2), kGuideInk)}},
      {"hints of master 0",
       hints,
       {Has(RowAt(20, 60, 180), kGreen), Has(RowAt(50, 60, 180), kGreen), Lacks(RowAt(40, 60, 180), kGreen)}},
      {"hints of a blend",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // A hint gives two lines, its position and its position plus width: 20 and 50 on master
         // 0. The blend moves them to 30 and 60, and neither master's own position, 20 or 40, may
         // show.
         blend(t);
         hints(t, p);
       },
       {Has(RowAt(30, 60, 180), kGreen), Has(RowAt(60, 60, 180), kGreen), Lacks(RowAt(20, 60, 180), kGreen),
        Lacks(RowAt(40, 60, 180), kGreen)}},
      {"a hint being edited is left out",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.editedHintSet = t.glyph->hints.get();
         p.editedHint[0] = 0;
         hints(t, p);
       },
       {Lacks(Everywhere(), kGreen)}},
      {"anchors tinted by their mark values",
       anchors,
       {Has(PixelAt(kTopAnchorX, kTopAnchorY), topTint), Has(PixelAt(kBottomAnchorX, kBottomAnchorY), bottomTint)}},
      {"the anchor being edited is left out",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // Anchor 0 is "top". The other one must stay, so the index has to pick a single anchor
         // and not switch the layer off.
         p.currentAnchor = 0;
         anchors(t, p);
       },
       {Lacks(Everywhere(), topTint), Has(PixelAt(kBottomAnchorX, kBottomAnchorY), bottomTint)}},
      {"carets",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawCarets(t.context, t.canvas, nullptr, t.rect); },
       {Has(ColumnAt(kCaretX, 0, 100), kLightGrey)}},
      {"the caret being edited is left out",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.currentCaret = 0;
         p.DrawCarets(t.context, t.canvas, nullptr, t.rect);
       },
       {Lacks(Everywhere(), kLightGrey)}},
      {"audit marks on the findings of master 0",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawAuditMarks(t.context, t.canvas, t.rect); },
       {Has(PixelAt(60, 0), kRed), Has(PixelAt(kBoxRight[0], 60), kRed)}},
      {"audit marks on the findings of a blend",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         // The findings lie halfway along their edges, so they follow the blended outline. With
         // the right edge at 120 and the top at 130 they move to ((20 + 120) / 2, 0) = (70, 0) and
         // (120, 65).
         blend(t);
         p.DrawAuditMarks(t.context, t.canvas, t.rect);
       },
       {Has(PixelAt(70, 0), kRed), Has(PixelAt(120, 65), kRed), Lacks(PixelAt(60, 0), kRed)}},
      {"the mask with its contour number",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawMask(t.context, t.canvas, false); },
       {Has(RowAt(kMaskStartY, -16, -6), kTeal),
        Has(Area(SX(kMaskStartX) + 4, SY(kMaskStartY) + 4, SX(kMaskStartX) + 7, SY(kMaskStartY) + 8), kTeal)}},
      {"the font's template",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawFontMask(t.context, t.canvas, t.templateOutline.get());
       },
       {Has(RowAt(130, 35, 85), kTemplateInk)}},
      {"the drag snapshot",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) {
         auto snapshot = std::make_unique<CONTOUR>(1);
         // The snapshot lies above the glyph, whose box ends at 120 on master 0, so grey on row
         // 160 can only come from it.
         fixtures::BuildOutline(*snapshot, "M 40,160; L 160,160; L 160,170");
         // The glyph takes over the outline, and the next Reset destroys it together with the
         // glyph.
         t.glyph->viewOutline = std::move(snapshot);
         masters(t, p);
       },
       {Has(RowAt(160, 50, 150), kGrey)}},
      {"the background image",
       [&](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawBackgroundImage(t.context, t.canvas); },
       // Image pixel (0, 0) is ink and (2, 0) is not; four pixels each.
       {Has(Area(SX(kImageLeft), SY(kImageTop), SX(kImageLeft) + 4, SY(kImageTop) + 4), kImageInk),
        Lacks(Area(SX(kImageLeft) + 8, SY(kImageTop), SX(kImageLeft) + 12, SY(kImageTop) + 4), kImageInk)}},
  };

  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the case before did to the glyph, the context and the window. Without it a
    // colour left over from one layer could satisfy the next one's probe.
    Reset();
    GLYPHPAINTER painter = Painter();
    c.draw(*this, painter);
    for (const Probe& probe : c.probes) {
      // A failed probe reports its colour and its area in window pixels, not in font units.
      EXPECT_EQ(Any(probe.area, probe.color), probe.present)
          << "colour 0x" << std::hex << probe.color << std::dec << " at (" << probe.area.xmin
          << ", " << probe.area.ymin << ")-(" << probe.area.xmax << ", " << probe.area.ymax << ")";
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Switches, absent parts and the canvas state

struct SwitchCase {
  const char* name;
  uint32_t flag;  // the view flag that shows the layer; 0 none
  // Takes the layer's data out of the glyph. It is null for layers that have no such part, and the
  // matching variant is then skipped.
  std::function<void(GLYPH&)> removePart;
  std::function<void(LayerPainterTest&, GLYPHPAINTER&)> draw;
};

// Runs each layer shown, switched off, without a glyph and without its part. Whatever the variant,
// the canvas must come back with the same pen, brush, font, colours and modes, so that one layer
// cannot disturb the next.
TEST_F(LayerPainterTest, LayersDrawNothingWhenSwitchedOffOrWithoutTheirPart) {
  const std::vector<SwitchCase> cases = {
      {"background image", viewflags::kBackground, [](GLYPH& g) { g.ClearImage(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawBackgroundImage(t.context, t.canvas); }},
      {"grid", viewflags::kGrid, nullptr,
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawGrid(t.context, t.canvas, t.rect); }},
      {"guides", viewflags::kGuides, [](GLYPH& g) { g.guides.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawGuides(t.context, t.canvas, t.glyph->guides.get(), nullptr, t.rect);
       }},
      {"template", viewflags::kFontTemplate, nullptr,
       [](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawFontMask(t.context, t.canvas, t.templateOutline.get());
       }},
      {"mask", viewflags::kMask, [](GLYPH& g) { g.mask.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawMask(t.context, t.canvas, true); }},
      {"hints", viewflags::kHints, [](GLYPH& g) { g.hints.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawHints(t.context, t.canvas, t.glyph->hints.get(), nullptr, t.rect);
       }},
      {"audit marks", viewflags::kAuditMarks, [](GLYPH& g) { g.auditFindings.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawAuditMarks(t.context, t.canvas, t.rect); }},
      {"carets", viewflags::kAnchorsAndCarets, [](GLYPH& g) { g.otData.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawCarets(t.context, t.canvas, nullptr, t.rect);
       }},
      {"anchors", viewflags::kAnchorsAndCarets, [](GLYPH& g) { g.otData.reset(); },
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawAnchors(t.context, t.canvas, t.rect); }},
      {"metric lines", 0, nullptr,
       [](LayerPainterTest& t, GLYPHPAINTER& p) { p.DrawMetricLines(t.context, t.canvas, t.rect); }},
      {"masters", 0, nullptr,
       [](LayerPainterTest& t, GLYPHPAINTER& p) {
         p.DrawMasters(t.context, t.canvas, nullptr, nullptr, 0);
       }},
  };
  // Objects chosen only to be recognised afterwards. A layer that selects its own and does not put
  // these back fails the comparisons of pointers below.
  const gfx::Pen* pen = g_DrawResources->Pen(2);
  const gfx::Brush* brush = g_DrawResources->Brush(0);
  const gfx::Font* font = g_DrawResources->Font(3);
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    enum Variant { kShown, kSwitchedOff, kNoGlyph, kNoPart };
    for (int variant = kShown; variant <= kNoPart; ++variant) {
      if (variant == kNoPart && !c.removePart) continue;
      Reset();
      // Selected after Reset, since that attaches a new window to the canvas.
      canvas.SelectPen(pen);
      canvas.SelectBrush(brush);
      canvas.SelectFont(font);
      GLYPHPAINTER painter = Painter();
      if (variant == kSwitchedOff) {
        // The masters have no switch of their own, so there is no such variant to test for them.
        if (c.flag == 0 && std::string(c.name) == "masters") continue;
        // Most layers are switched off by taking their flag away. Metric lines work the other way
        // round: a flag has to be added to hide them.
        context.flags = c.flag ? kAllLayers & ~c.flag : kAllLayers | viewflags::kHiddenMetricLines;
      }
      if (variant == kNoGlyph) painter.glyph = nullptr;
      if (variant == kNoPart) c.removePart(*glyph);
      // Recorded after the set-up and just before drawing, so the comparison covers the layer's
      // own changes alone.
      const gfx::BkMode bkMode = window->dc.bkMode();
      const Color textColor = window->dc.textColor(), bkColor = window->dc.bkColor();
      c.draw(*this, painter);
      // The shown variant has to leave ink. Without that half of the check a layer that did
      // nothing at all would pass the other three.
      EXPECT_EQ(AllWhite(), variant != kShown) << "variant " << variant;
      EXPECT_EQ(canvas.currentPen(), pen);
      EXPECT_EQ(canvas.currentBrush(), brush);
      EXPECT_EQ(canvas.currentFont(), font);
      // Layers that draw by inverting have to change the mix mode. If one left it changed, later
      // layers would invert too.
      EXPECT_EQ(window->dc.mix(), gfx::Mix::kCopy);
      EXPECT_EQ(window->dc.bkMode(), bkMode);
      EXPECT_EQ(window->dc.textColor(), textColor);
      EXPECT_EQ(window->dc.bkColor(), bkColor);
      EXPECT_EQ(window->dc.pen(), pen);
    }
  }
}

// ---------------------------------------------------------------------------
// Guide angles

struct AngleCase {
  int direction;  // 1 horizontal, 2 vertical
  // The tangent of the angle times 10000: 1763 stands for 0.1763, which is 10 degrees, and 10000
  // for 45 degrees.
  int16_t slant;
  std::optional<int32_t> angle;  // the label; none for an angle of 0
};

TEST_F(LayerPainterTest, SlantedGuidesCarryTheirAngle) {
  const std::vector<AngleCase> cases = {
      {1, 1763, 10},
      {1, -1763, -10},
      {1, 0, std::nullopt},
      {1, 10000, 45},
      // 0.1 degree rounds to nothing; -0.504 rounds to -1 (halves go down).
      {1, 17, std::nullopt},
      {1, -88, -1},
      {2, 1763, 10},
      {2, -1763, -10},
      {2, 0, std::nullopt},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " slant " + std::to_string(c.slant));
    Reset();
    GUIDESET& guides = *glyph->guides;
    // Names the list of the direction under test. Both lists are then emptied and one guide is
    // added here, so a navy label can only belong to that guide.
    EXARRAY<SHINT>& kept = c.direction == 1 ? guides.hguides : guides.vguides;
    guides.hguides.RemoveAll();
    guides.vguides.RemoveAll();
    // One value for each master, both alike, as the set was made for two masters.
    const SHINT value[2] = {SHINT(80, c.slant), SHINT(80, c.slant)};
    kept.Append(value, 1);
    GLYPHPAINTER painter = Painter();
    painter.DrawGuides(context, canvas, &guides, nullptr, rect);

    // Where the guide leaves the window, and the label boxes beside it.
    IRECT font;
    // The guide functions take the visible area in font units, so the window's rectangle is
    // converted first.
    context.RectToFont(&font, rect);
    int32_t a = 0, b = 0;
    IRECT above, below;  // the boxes of a positive and a negative angle, three digits wide
    int32_t labelX = 0, labelY = 0;
    bool rightAligned = true;
    if (c.direction == 1) {
      context.HGuideToScreen(&a, &b, value[0], font);
      // Above and below are boxes of 15 x 5 pixels that end one pixel short of the right edge and
      // keep a gap from the guide at row b. A positive angle is labelled above the line and a
      // negative one below it.
      above = Area(rect.xmax - 16, b - 7, rect.xmax - 1, b - 2);
      below = Area(rect.xmax - 16, b + 2, rect.xmax - 1, b + 7);
      labelX = rect.xmax - 1;
      labelY = c.angle && *c.angle < 0 ? b + 2 : b - 7;
    } else {
      context.VGuideToScreen(&a, &b, value[0], font);  // a at the window's bottom
      above = Area(a - 17, rect.ymax - 7, a - 2, rect.ymax - 2);
      below = Area(a + 2, rect.ymax - 7, a + 17, rect.ymax - 2);
      // For an upright guide the sides are left and right. A positive label ends just left of the
      // guide and so is aligned right, while a negative one starts just right of it.
      rightAligned = !(c.angle && *c.angle < 0);
      labelX = rightAligned ? a - 2 : a + 2;
      labelY = rect.ymax - 7;
    }
    if (!c.angle) {
      // An angle that rounds to 0 gets no label, so both places must be free of navy.
      EXPECT_FALSE(Any(above, kNavy));
      EXPECT_FALSE(Any(below, kNavy));
      continue;
    }
    // The label as the small digits show the number on its own.
    drawtest::Target expected(kWidth, kHeight);
    // A second canvas with its own target draws only the number, at the same spot and in the same
    // colours. The guide's label is then compared with it pixel by pixel, so the test needs no
    // table of digit shapes.
    CANVAS reference;
    reference.Init();
    reference.AttachWindowDC(&expected.dc);
    reference.SetTextColors(kWhite, kNavy);
    const int32_t digits =
        reference.DrawSmallNumber(labelX, labelY, *c.angle, rightAligned ? 1 : 0, gfx::rop::kDSxn);
    reference.ReleaseWindowDC();
    reference.Free();
    // The returned count times 5 is the label's width. A label aligned right reaches that far to
    // the left of labelX.
    const int32_t left = rightAligned ? labelX - 5 * digits : labelX;
    for (int32_t y = labelY; y < labelY + 5; ++y)
      for (int32_t x = left; x < left + 5 * digits; ++x)
        ASSERT_EQ(window->bitmap->GetPixel(x, y), expected.bitmap->GetPixel(x, y)) << x << "," << y;
    // The label must be on one side only, so the box for the opposite sign has to stay free.
    const IRECT& other = *c.angle < 0 ? above : below;
    EXPECT_FALSE(Any(other, kNavy));
  }
}

// ---------------------------------------------------------------------------
// The grid

struct GridCase {
  double scale;
  int16_t step;
  int32_t shownStep;  // font units between the lines drawn
};

TEST_F(LayerPainterTest, GridLinesStayAboutTenPixelsApartAndDrawingTwiceRestores) {
  const std::vector<GridCase> cases = {
      {1, 1, 10}, {0.5, 1, 20}, {2, 10, 10}, {0.3, 7, 35}, {4, 3, 3}, {3, 3, 3}, {0.25, 50, 50},
  };
  constexpr int32_t kGridWidth = 200, kGridHeight = 100;
  for (const GridCase& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " step " + std::to_string(c.step));
    for (int direction = 1; direction <= 2; ++direction) {
      Reset();
      Fresh(kGridWidth, kGridHeight);
      // The offsets are not multiples of the spacing, so the lines must be counted from the font's
      // origin. Lines counted from the window's edge would miss the expected places.
      view.xOffset = 7;
      view.yOffset = 90;
      view.xScale = c.scale;
      view.yScale = -c.scale;
      // Lines of the other direction only on 0 (and far outside).
      context.gridX = direction == 1 ? c.step : 10000;
      context.gridY = direction == 1 ? 10000 : c.step;
      GLYPHPAINTER painter = Painter();
      painter.DrawGrid(context, canvas, rect);

      std::set<int32_t> expected, drawn;
      const int32_t extent = direction == 1 ? kGridWidth : kGridHeight;
      // The range is far wider than the window needs at these scales. Places come from the mapping
      // itself, so they are rounded as it rounds, and those outside the window are dropped.
      for (int32_t k = -100; k <= 1000; ++k) {
        const int32_t at =
            direction == 1 ? view.ToScreenX(k * c.shownStep) : view.ToScreenY(k * c.shownStep);
        if (at >= 0 && at < extent) expected.insert(at);
      }
      // The samples keep clear of the one line that runs the other way: rows 20 and 21 are away
      // from row 90, and columns 100 and 101 from column 7.
      for (int32_t at = 0; at < extent; ++at) {
        // Two neighbouring pixels across the line: the dots alternate.
        const bool changed = direction == 1 ? window->bitmap->GetPixel(at, 20) != kWhite ||
                                                  window->bitmap->GetPixel(at, 21) != kWhite
                                            : window->bitmap->GetPixel(100, at) != kWhite ||
                                                  window->bitmap->GetPixel(101, at) != kWhite;
        if (changed) drawn.insert(at);
      }
      // Comparing whole sets finds lines that are missing as well as lines too many.
      EXPECT_EQ(drawn, expected) << "direction " << direction;
    }

    // Drawing twice gives every pixel back, whatever it was.
    Reset();
    view.xScale = c.scale;
    view.yScale = -c.scale;
    context.gridX = context.gridY = c.step;
    // Noise has many different colours, so the second drawing can restore it only if the grid
    // inverts what lies below. On plain white, painting white over the lines would pass too.
    window->FillNoise(17);
    const std::vector<uint8_t> before = window->Bytes();
    GLYPHPAINTER painter = Painter();
    painter.DrawGrid(context, canvas, rect);
    // Makes sure that the first drawing changed something, as two drawings that do nothing would
    // also give the picture back.
    EXPECT_NE(window->Bytes(), before);
    painter.DrawGrid(context, canvas, rect);
    EXPECT_EQ(window->Bytes(), before);
  }
}

// ---------------------------------------------------------------------------
// The note mark

struct NoteCase {
  const char* name;
  IPOINT point;
  bool withRect;
  IPOINT expected;  // the mark's top-left corner
};

// The mark is 10 x 10 pixels, so in a cell that ends at (120, 100) its corner can be at most (110,
// 90). A point beyond that is pulled back on each axis by itself: (115, 40) becomes (110, 40).
// Without a cell the point is used as given.
TEST_F(LayerPainterTest, NoteMarkStaysInsideTheCell) {
  const IRECT cell = Area(20, 20, 120, 100);
  const std::vector<NoteCase> cases = {
      {"inside", {50, 40}, true, {50, 40}},
      {"near the right edge", {115, 40}, true, {110, 40}},
      {"one past the room", {111, 40}, true, {110, 40}},
      {"just fitting", {110, 90}, true, {110, 90}},
      {"near the bottom edge", {50, 95}, true, {50, 90}},
      {"near the corner", {115, 95}, true, {110, 90}},
      {"without a cell", {115, 95}, false, {115, 95}},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    DrawGlyphNoteMark(canvas, glyph.get(), c.withRect ? &cell : nullptr, c.point);
    const gfx::Rect box = drawtest::InkBox(*window->bitmap, kWhite);
    EXPECT_EQ(box.left, c.expected.x);
    EXPECT_EQ(box.top, c.expected.y);
    // The ink box's right and bottom are exclusive, so a width of 10 gives the left edge plus 10.
    // This also shows that the mark was moved and not cut off.
    EXPECT_EQ(box.right, c.expected.x + 10);
    EXPECT_EQ(box.bottom, c.expected.y + 10);
    EXPECT_EQ(window->bitmap->GetPixel(c.expected.x, c.expected.y), kOlive);
  }
  Reset();
  glyph->SetNote("");
  DrawGlyphNoteMark(canvas, glyph.get(), &cell, IPOINT{50, 40});
  // A null glyph has to be accepted and leave no mark. Both calls draw into the same window, so
  // the one check after them covers both.
  DrawGlyphNoteMark(canvas, nullptr, &cell, IPOINT{50, 40});
  EXPECT_TRUE(AllWhite());
}

// Masters keep distinct colours: the 20 of the default palette, an index
// past them wrapping round.
TEST(LayerMasterColorTest, IndexesPickDistinctPaletteColours) {
  std::set<Color> seen;
  for (uint32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(GLYPHPAINTER::MasterColor(i), gfx::DefaultPalette().entry(i));
    seen.insert(GLYPHPAINTER::MasterColor(i));
  }
  // A set drops repeated colours, so a size of 20 proves that no two masters in this range look
  // the same.
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(GLYPHPAINTER::MasterColor(20), GLYPHPAINTER::MasterColor(0));
  // Indexes wrap by the remainder: 255 = 12 x 20 + 15.
  EXPECT_EQ(GLYPHPAINTER::MasterColor(255), GLYPHPAINTER::MasterColor(15));
}

// ---------------------------------------------------------------------------
// Every layer at once, in the order the glyph view paints them, with the
// horizontal hint as the current element: compared with a stored picture
// that was checked by eye.

TEST_F(LayerPainterTest, AllLayersAtOnceMatchTheReferencePicture) {
  context.flags |= viewflags::kNodes | viewflags::kControlVectors;
  context.shownMasters = 0x3;
  const uint8_t colors[2] = {0, 13};
  // Kind 4 with element 0 picks the horizontal hint as the current element. It is set before
  // drawing starts, as the layers may look at the selection.
  glyph->selectedKind = 4;
  glyph->selectedElement = 0;
  GLYPHPAINTER p = Painter();
  // The order is part of what is tested: later layers paint over or invert what is already there,
  // so swapping two calls can change the picture where they overlap.
  p.DrawBackgroundImage(context, canvas);
  p.DrawGrid(context, canvas, rect);
  p.DrawMetricLines(context, canvas, rect);
  p.DrawGuides(context, canvas, glyph->guides.get(), nullptr, rect);
  p.DrawLinks(context, canvas, rect);
  p.DrawFontMask(context, canvas, templateOutline.get());
  p.DrawMask(context, canvas, false);
  p.DrawHints(context, canvas, glyph->hints.get(), nullptr, rect);
  p.DrawMasters(context, canvas, colors, nullptr, 0);
  p.DrawAuditMarks(context, canvas, rect);
  p.DrawCarets(context, canvas, nullptr, rect);
  p.DrawAnchors(context, canvas, rect);
  p.DrawCurrentElement(context, canvas, rect);
  // The wanted corner at x = 236 leaves no room for the 10-pixel mark in a window of 240, so the
  // picture shows it moved back to 230.
  DrawGlyphNoteMark(canvas, glyph.get(), &rect, IPOINT{kWidth - 4, 4});

  // The file name is joined on directly, so the data folder's path has to end with a separator.
  const std::string path = std::string(SERIVOX_TEST_DATA) + "edit_view_layers.png";
  std::ifstream in(path, std::ios::binary);
  // Without a reference the picture is written, but the test still fails, so a picture that nobody
  // has looked at does not count as a pass. The next run compares with the stored file.
  if (!in) {
    ASSERT_TRUE(gfx::SavePng(*window->bitmap, path)) << path;
    FAIL() << "No reference picture: wrote " << path
           << " from this run. Look at it closely; when it is right, commit it.";
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::unique_ptr<gfx::Bitmap> expected = ui::ClipboardImageFromBytes("image/png", bytes);
  // A file that cannot be decoded gives no bitmap, and the test must stop here before using it.
  // The size is checked next, so that the loop reads only pixels that both pictures have.
  ASSERT_TRUE(expected) << path;
  ASSERT_EQ(expected->width(), kWidth);
  ASSERT_EQ(expected->height(), kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (expected->GetPixel(x, y) != window->bitmap->GetPixel(x, y)) {
        // At the first differing pixel the whole picture is saved for comparison by eye. FAIL then
        // leaves the test, so the loops stop and the file is written once.
        gfx::SavePng(*window->bitmap, "edit_view_layers_actual.png");
        FAIL() << "The picture differs from " << path << " first at (" << x << ", " << y
               << "); this run's picture is edit_view_layers_actual.png in the test's working folder.";
      }
}

}  // namespace
