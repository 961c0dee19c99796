// What the glyph view paints and the operations it offers the frames and
// tools: its settings from the preferences, the in-place editor it makes,
// the paint with and without a glyph, in the quick preview, with the mark
// triangle, the fill and every stacked tool's overlay; scrolling, scrolling
// a node into sight, the tracked box, the current element and renaming an
// anchor in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "support/glyph_fixtures.h"
#include "views/color_model.h"
#include "views/draw_resources.h"

namespace edit_wnd_paint_test {

namespace uitest = ui::testing;
using editview::Described;

constexpr gfx::Color kPaintWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kPaintBlack = gfx::Rgb(0, 0, 0);

// Options are global while each test has a fresh view, so the fixture copies them at the start and
// puts them back at the end. The helpers read three kinds of outcome: pixels of the view's own
// image, points still waiting to be painted, and messages recorded by the frame and main window.
class EditViewPaint : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    // The whole structure is copied, so a test may change any preference without restoring it
    // itself.
    savedOptions_ = *g_Options;
  }
  void TearDown() override {
    *g_Options = savedOptions_;
    EditViewTest::TearDown();
  }

  // Repaints the whole view and gives its pixel.
  void Repaint() {
    // A null rectangle invalidates the whole client area, and Update paints it at once, so Pixel
    // and the tool log can be read straight after the call without running the message loop.
    view_->Invalidate(nullptr, true);
    view_->Update();
  }
  gfx::Color Pixel(int32_t x, int32_t y) { return view_->image()->GetPixel(x, y); }
  // Whether the client point waits to be painted.
  bool Pending(int32_t x, int32_t y) const {
    // The update region is a list of rectangles, so a point is pending as soon as one of them
    // holds it. A test has to validate or run the pending paint first, or older damage counts too.
    for (const ui::Rect& r : view_->GetUpdateRegion())
      if (r.Contains({x, y})) return true;
    return false;
  }
  std::vector<std::string> FrameSent() const { return Described(frame_, view_); }
  std::vector<std::string> MainSent() const { return Described(main_, view_); }

  PROGRAM_OPTIONS savedOptions_;
};

// ---------------------------------------------------------------------------
// Making and ending a view

struct PreferenceCase {
  int32_t paint, snap, lock, hideAll;
  // Expected from hideAll: 0 gives every bit set (0xFFFF), 1 gives none.
  uint16_t shownMasters;
};

TEST_F(EditViewPaint, ANewViewTakesItsDisplaySettingsFromThePreferences) {
  // The two rows differ in every preference, so a setting left at a fixed default would fail in at
  // least one of them.
  const PreferenceCase cases[] = {{0x953051, 0xF, 0x600, 0, 0xFFFF}, {0x1234567, 0x3, 0x1, 1, 0}};
  for (const PreferenceCase& c : cases) {
    SCOPED_TRACE(c.paint);
    g_Options->PaintStyleEx = c.paint;
    g_Options->SnapStyleEx = c.snap;
    g_Options->LockStyleEx = c.lock;
    g_Options->HideAllLayers = c.hideAll;
    // The preferences are read while the view is constructed, so they must be set before this
    // line. The view never gets a window here; what follows is the state of the bare object.
    WGEDIT view;
    EXPECT_EQ(view.context.flags, uint32_t(c.paint));
    EXPECT_EQ(view.context.snap, uint16_t(c.snap));
    EXPECT_EQ(view.lockFlags, uint16_t(c.lock));
    EXPECT_EQ(view.context.shownMasters, c.shownMasters);
    EXPECT_EQ(view.context.master, 0);
    EXPECT_EQ(view.context.gridX, 100);
    EXPECT_EQ(view.context.gridY, 100);
    EXPECT_TRUE(view.context.box.IsEmpty());
    EXPECT_TRUE(view.context.window.IsEmpty());
    // The context points into the view itself, at its own weights, and further down at its own
    // mapping. A pointer to another view's data would make the two views change together.
    ASSERT_EQ(view.context.weights, &view.weights);
    EXPECT_EQ(view.weights.count, 1);
    EXPECT_EQ(view.weights.x[0], 1.0);
    EXPECT_EQ(view.context.view, view.mapping());
    EXPECT_EQ(view.mapping()->xScale, 1.0);
    EXPECT_EQ(view.mapping()->yScale, 1.0);
    EXPECT_EQ(view.font, nullptr);
    EXPECT_EQ(view.glyph, nullptr);
    EXPECT_EQ(view.glyphIndex, -1);
    EXPECT_EQ(view.currentTool(), nullptr);
    EXPECT_EQ(view.anchorEdited, -1);
    EXPECT_EQ(view.quickPreview, 0);
    EXPECT_EQ(view.zoomValue, 100);
    EXPECT_EQ(view.painter.masters, 1);
    EXPECT_EQ(view.painter.currentCaret, -1);
    EXPECT_EQ(view.painter.currentAnchor, -1);
  }
}

TEST_F(EditViewPaint, TheViewMakesItsInPlaceEditorHiddenInTheViewFont) {
  CPlaceEdit& edit = view_->placeEdit;
  ASSERT_TRUE(edit.created());
  EXPECT_EQ(edit.GetParent(), view_);
  EXPECT_EQ(edit.id(), CEditWnd::kPlaceEditId);
  EXPECT_FALSE(edit.IsVisible());
  // Only these three bits are compared, so other style bits may be present without failing the
  // test.
  EXPECT_EQ(edit.style() & (ui::ws::kChild | ui::ws::kBorder | ui::es::kAutoHScroll),
            ui::ws::kChild | ui::ws::kBorder | ui::es::kAutoHScroll);
  // A placeholder size: EditAnchorName gives the editor its real place and size when it opens.
  EXPECT_EQ(edit.GetRectInParent(), (ui::Rect{0, 0, 30, 30}));
  EXPECT_EQ(edit.GetFont(), resources_->Font(1));
  EXPECT_EQ(view_->viewFont, resources_->Font(1));
}

TEST_F(EditViewPaint, TheWindowsEndDeletesEveryToolFromTheTop) {
  for (const char* name : {"bottom", "middle", "top"})
    PushRecording(name);
  view_->Destroy();
  EXPECT_EQ(log_, (std::vector<std::string>{"top: deleted", "middle: deleted", "bottom: deleted"}));
  EXPECT_EQ(view_->currentTool(), nullptr);
}

// ---------------------------------------------------------------------------
// The paint

TEST_F(EditViewPaint, WithoutAGlyphTheViewPaintsItsShadowEdgesAndACross) {
  // Index -1 detaches the glyph, leaving the view with nothing to show.
  Attach(-1);
  Repaint();
  const gfx::Color shadow = resources_->Pen(24)->color();
  // The shadow runs along the top row and the left column only, which is why the scan of the
  // inside starts at 1 in both directions.
  for (int32_t x = 0; x < kViewWidth; ++x)
    EXPECT_EQ(Pixel(x, 0), shadow) << x;
  for (int32_t y = 0; y < kViewHeight; ++y)
    EXPECT_EQ(Pixel(0, y), shadow) << y;
  // Inside: white and the two black diagonals, nothing else.
  int black = 0;
  for (int32_t y = 1; y < kViewHeight; ++y)
    for (int32_t x = 1; x < kViewWidth; ++x) {
      const gfx::Color c = Pixel(x, y);
      if (c == kPaintBlack)
        ++black;
      else
        ASSERT_EQ(c, kPaintWhite) << x << "," << y;
    }
  EXPECT_EQ(Pixel(1, 1), kPaintBlack);
  EXPECT_EQ(Pixel(kViewWidth - 1, 1), kPaintBlack);
  // Each diagonal gives about one black pixel per column, and there are kViewWidth - 1 columns
  // inside the edge, hence the upper bound. The lower one leaves room for pixels the diagonals
  // share where they cross and for a missing end.
  EXPECT_GE(black, 2 * (kViewWidth - 2) - 2);
  EXPECT_LE(black, 2 * (kViewWidth - 1));
}

TEST_F(EditViewPaint, TheQuickPreviewPaintsTheFilledGlyphAlone) {
  view_->glyph->SetNote("a note");
  PushRecording("tool");
  // The square spans x 100..300 and y 50..250; the origin line is at x 50.
  const ui::Point inside{200, 150}, origin{50, 20}, noteMark{kViewWidth - 7, 7};

  // The ordinary paint comes first as a control: outline only, so the inside is white, with the
  // origin line, the note mark and the tool's overlay present. Each of these must then change in
  // the preview.
  Repaint();
  EXPECT_EQ(Pixel(inside.x, inside.y), kPaintWhite);
  EXPECT_NE(Pixel(origin.x, origin.y), kPaintWhite);
  EXPECT_NE(Pixel(noteMark.x, noteMark.y), kPaintWhite);
  EXPECT_EQ(log_, (std::vector<std::string>{"tool: Draw"}));

  log_.clear();
  view_->quickPreview = 1;
  Repaint();
  EXPECT_EQ(Pixel(inside.x, inside.y), kPaintBlack);
  EXPECT_EQ(Pixel(origin.x, origin.y), kPaintWhite);
  EXPECT_EQ(Pixel(noteMark.x, noteMark.y), kPaintWhite);
  // The shadow edge is the one thing besides the filled glyph that the preview still paints.
  EXPECT_EQ(Pixel(inside.x, 0), resources_->Pen(24)->color());
  EXPECT_EQ(log_, std::vector<std::string>{});
  // The preview blends the masters for the paint only.
  EXPECT_EQ(view_->context.master, 0);
}

TEST_F(EditViewPaint, EveryStackedToolDrawsOldestFirst) {
  // The second count makes the stack much deeper than usual, so a limit on how many tools are
  // drawn would show up as missing lines in the log.
  for (int count : {3, 40}) {
    SCOPED_TRACE(count);
    view_->DeleteTools();
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      PushRecording("t" + std::to_string(i));
      expected.push_back("t" + std::to_string(i) + ": Draw");
    }
    // Drops what deleting the previous stack and pushing the new one may have logged, leaving the
    // paint's own entries.
    log_.clear();
    Repaint();
    EXPECT_EQ(log_, expected);
  }
  // The tools draw over the layers, also when a tool took the layers over
  // and also without a glyph.
  view_->context.flags |= 0x1000000;
  Attach(-1);
  log_.clear();
  Repaint();
  // The 40 tools of the loop's last round are still stacked, and each draws once.
  EXPECT_EQ(log_.size(), 40u);
}

TEST_F(EditViewPaint, TheLayerBitOfAToolLeavesOnlyTheEdges) {
  Repaint();
  // Proves that the origin line is painted without the bit; otherwise the all-white scan below
  // could pass on a view that never drew its layers.
  ASSERT_NE(Pixel(50, 20), kPaintWhite);
  view_->context.flags |= 0x1000000;
  Repaint();
  for (int32_t y = 1; y < kViewHeight; ++y)
    for (int32_t x = 1; x < kViewWidth; ++x)
      ASSERT_EQ(Pixel(x, y), kPaintWhite) << x << "," << y;
}

struct FillCase {
  const char* name;
  uint32_t extraFlags;
  double weight;  // the x weight of master 0
  gfx::Color inside;
};

// Black needs two things at once: the weights standing exactly at a master, and the 0x200 bit
// being off. Either a blend or that bit turns the fill grey.
TEST_F(EditViewPaint, TheFilledLayerIsBlackAtAMasterAndGreyOtherwise) {
  const FillCase cases[] = {
      {"fill off", 0, 1.0, kPaintWhite},
      {"at the master", 0x100, 1.0, kPaintBlack},
      {"at a blend", 0x100, 0.5, gfx::Rgb(192, 192, 192)},
      {"components only", 0x100 | 0x200, 1.0, gfx::Rgb(192, 192, 192)},
  };
  // Both fill bits are removed from the starting flags, so each row has exactly the ones it names
  // and nothing is carried over from the row before.
  const uint32_t flags = view_->context.flags & ~uint32_t(0x100 | 0x200);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    view_->context.flags = flags | c.extraFlags;
    view_->weights.x[0] = c.weight;
    Repaint();
    // Font (150, 100): inside the square, and inside it halved.
    EXPECT_EQ(Pixel(125, 200), c.inside);
    EXPECT_EQ(view_->context.master, 0);
  }
}

// A 10 x 10 triangle like the program's bitmap 506: white above the
// diagonal, black from it down to the right.
std::unique_ptr<gfx::Bitmap> PaintTestTriangle() {
  // Each row takes two bytes, since ten pixels do not fit in one. The leftmost pixel is the high
  // bit and a set bit is white: row 0 has x 0 to 8 set, giving 0xFF 0x80, and row 9 has none set,
  // so it is all black.
  uint8_t rows[10 * 2] = {};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (x + y < 9) rows[y * 2 + x / 8] |= uint8_t(0x80 >> (x % 8));
  return gfx::Bitmap::FromMonochromeRows(10, 10, rows);
}

TEST_F(EditViewPaint, TheMarkColourRunsThroughTheHuesAndStopsAtOne) {
  // The hue is (mark + 0.5) / 255, held at 1. For 254 that is 254.5 / 255, just below 1; for 255
  // it would be 255.5 / 255, so the limit applies, as it does for 1000.
  EXPECT_EQ(WGEDIT::MarkColor(255), HLStoRGB(1.0, 0.5, 1.0));
  EXPECT_EQ(WGEDIT::MarkColor(254), HLStoRGB(254.5 / 255, 0.5, 1.0));
  EXPECT_EQ(WGEDIT::MarkColor(1), HLStoRGB(1.5 / 255, 0.5, 1.0));
  EXPECT_EQ(WGEDIT::MarkColor(60), HLStoRGB(60.5 / 255, 0.5, 1.0));
  EXPECT_EQ(WGEDIT::MarkColor(1000), HLStoRGB(1.0, 0.5, 1.0));
}

TEST_F(EditViewPaint, AMarkedGlyphShowsItsTriangleInTheCorner) {
  view_->markBitmap = PaintTestTriangle();
  const int32_t right = kViewWidth - 1, bottom = kViewHeight - 1;
  for (uint16_t mark : {uint16_t(255), uint16_t(60), uint16_t(0)}) {
    SCOPED_TRACE(mark);
    view_->glyph->mark = mark;
    Repaint();
    // The black part of the bitmap takes the mark's colour. The corner pixel is the bitmap's (9,
    // 9), which is black, while the pixel nine up and nine left is its (0, 0), which is white.
    EXPECT_EQ(Pixel(right, bottom), mark != 0 ? WGEDIT::MarkColor(mark) : kPaintWhite);
    EXPECT_EQ(Pixel(right - 9, bottom - 9), kPaintWhite);
    // Eleven pixels to the left is already outside the ten-pixel bitmap, so this point must be
    // untouched for every mark.
    EXPECT_EQ(Pixel(right - 11, bottom), kPaintWhite);
  }
  // Without the bitmap there is no triangle.
  view_->markBitmap.reset();
  view_->glyph->mark = 255;
  Repaint();
  EXPECT_EQ(Pixel(right, bottom), kPaintWhite);
}

// ---------------------------------------------------------------------------
// Scrolling

TEST_F(EditViewPaint, ScrollingMovesTheMappingAndRepaintsTheMargins) {
  VIEWTRANSFORM& m = *view_->mapping();
  const ui::Point margins[] = {{200, 3}, {200, kViewHeight - 3}, {20, 150}, {kViewWidth - 10, 150}};

  // Clears the damage left from setting up, so that whatever is pending afterwards comes from
  // ScrollBy.
  view_->Validate();
  // A scroll by nothing still repaints the margins but does not tell the frame, because the
  // mapping has not changed.
  view_->ScrollBy(0, 0);
  EXPECT_EQ(m.xOffset, 50);
  EXPECT_EQ(m.yOffset, 250);
  for (const ui::Point& p : margins)
    EXPECT_TRUE(Pending(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_FALSE(Pending(200, 150));
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});

  // Paints the pending margins, so the checks after the second scroll see only its own damage.
  uitest::RunUntilIdle();
  view_->ScrollBy(12, -6);
  EXPECT_EQ(m.xOffset, 62);
  EXPECT_EQ(m.yOffset, 244);
  for (const ui::Point& p : margins)
    EXPECT_TRUE(Pending(p.x, p.y)) << p.x << "," << p.y;
  // The strips the content left: 12 columns after the left margin and 6
  // rows before the bottom one.
  EXPECT_TRUE(Pending(40, 150));
  EXPECT_TRUE(Pending(200, kViewHeight - 10));
  // The middle is not pending even after a real scroll: the pixels already there are moved, and
  // only the margins and the uncovered strips are painted again.
  EXPECT_FALSE(Pending(200, 150));
  EXPECT_EQ(FrameSent(), (std::vector<std::string>{"VIEWCHANGED 0 0"}));
}

struct NodeScrollCase {
  const char* name;
  int32_t xOffset;
  int32_t node, subIndex, middle;
  bool scrolls;
  // Read only when scrolls is true; the other rows leave it empty.
  IPOINT font;  // the point that ends at the centre
};

TEST_F(EditViewPaint, ScrollToNodeCentresANodeOutsideTheWindowOnly) {
  // The square's nodes: (100, 0), (100, 400), (500, 400), (500, 0).
  const NodeScrollCase cases[] = {
      {"inside", 50, 0, 0, 0, false, {}},
      {"on the right edge", 350, 0, 0, 0, false, {}},
      {"outside on the left", -300, 0, 0, 0, true, {100, 0}},
      {"outside on the right", 300, 2, 0, 0, true, {500, 400}},
      {"the middle of a segment", -300, 1, 3, 1, true, {100, 200}},
      {"the end of a segment", -300, 1, 3, 0, true, {100, 400}},
      {"no such node", -300, 4, 0, 0, false, {}},
      {"a negative node", -300, -1, 0, 0, false, {}},
  };
  for (const NodeScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    VIEWTRANSFORM& m = *view_->mapping();
    m.xOffset = c.xOffset;
    // The previous row may have scrolled both axes, so both offsets are set again, not just the
    // one that varies.
    m.yOffset = 250;
    frame_.Clear();
    view_->ScrollToNode(c.node, c.subIndex, c.middle);
    if (c.scrolls) {
      EXPECT_EQ(m.ToScreenX(c.font.x), kViewWidth / 2);
      EXPECT_EQ(m.ToScreenY(c.font.y), kViewHeight / 2);
      EXPECT_EQ(FrameSent(), (std::vector<std::string>{"VIEWCHANGED 0 0"}));
    } else {
      EXPECT_EQ(m.xOffset, c.xOffset);
      EXPECT_EQ(m.yOffset, 250);
      EXPECT_EQ(FrameSent(), std::vector<std::string>{});
    }
  }
}

TEST_F(EditViewPaint, TheTrackedBoxIsRedrawnWithRoomForLabels) {
  // The box is in client pixels, not font units, as the expected bounds show.
  view_->context.box = SRECT{100, 80, 140, 120};
  view_->Validate();
  view_->InvalidateTrackedBox();
  // Starts inside out, so the first rectangle replaces all four sides. With an empty region it
  // would stay that way and fail the comparison.
  ui::Rect bounds{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (const ui::Rect& r : view_->GetUpdateRegion()) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  // The box grows by 30 to the left and right and by 18 above and below, with one more pixel at
  // the right and bottom: 100 - 30 = 70, 80 - 18 = 62, 140 + 31 = 171, 120 + 19 = 139.
  EXPECT_EQ(bounds, (ui::Rect{70, 62, 171, 139}));

  view_->Validate();
  // An empty box must add no damage at all, not even the room for labels around it.
  view_->context.box.MakeEmpty();
  view_->InvalidateTrackedBox();
  EXPECT_FALSE(view_->HasUpdate());
}

// ---------------------------------------------------------------------------
// The current element

struct ElementCase {
  const char* name;
  int kind;
  int32_t index, subIndex;
  bool selected;  // some node selected beforehand
  int16_t selectedKind;
  int32_t currentNode, currentPoint;
  // The messages the main window is expected to get; only kind 17 sends one, carrying the kind and
  // the index.
  std::vector<std::string> main;
  bool wholeView;
};

TEST_F(EditViewPaint, MakingAnElementCurrentMarksItsNodeAndTellsThePanel) {
  // A node index past the end is held to the last node, 3, while selectedElement keeps the 1000 it
  // was given. The first handle of point 2 belongs to the node before it, so currentNode becomes
  // 1; the second handle stays with node 2. A segment sets currentPoint to 3.
  const ElementCase cases[] = {
      {"a node", 1, 2, 0, false, 1, 2, 0, {}, false},
      {"a node past the end", 1, 1000, 0, false, 1, 3, 0, {}, false},
      {"the first handle of a point", 17, 2, 1, false, 17, 1, 1, {"UPDATEPROPERTIES 17 2"}, false},
      {"the second handle of a point", 17, 2, 2, false, 17, 2, 2, {"UPDATEPROPERTIES 17 2"}, false},
      {"a point over a selection", 17, 2, 0, true, 17, 2, 0, {"UPDATEPROPERTIES 17 2"}, true},
      {"a segment", 18, 3, 0, false, 18, 3, 3, {}, false},
      {"a segment over a selection", 18, 3, 0, true, 18, 3, 3, {}, true},
  };
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH& g = *view_->glyph;
    g.selectedKind = 0;
    g.selectedElement = -1;
    g.currentNode = -1;
    g.currentPoint = 0;
    g.UnselectAll();
    if (c.selected) g.GetNode(0)->header |= nSELECTED;
    // Paints and delivers whatever resetting the glyph left behind, so the recorders and the
    // update region start each row empty.
    uitest::RunUntilIdle();
    main_.Clear();
    frame_.Clear();
    view_->SetCurrentElement(c.kind, c.index, c.subIndex);
    EXPECT_EQ(g.selectedKind, c.selectedKind);
    EXPECT_EQ(g.selectedElement, c.index);
    EXPECT_EQ(g.currentNode, c.currentNode);
    EXPECT_EQ(g.currentPoint, c.currentPoint);
    EXPECT_EQ(MainSent(), c.main);
    // This corner lies far from the square, so it is pending only when the whole view is redrawn.
    // That happens when nodes were selected beforehand; otherwise only a part is invalidated.
    EXPECT_EQ(Pending(kViewWidth - 5, kViewHeight - 5), c.wholeView);
    EXPECT_TRUE(view_->HasUpdate());
    // All the nodes are in sight at the fixture's mapping, so making one current does not scroll
    // and the frame hears nothing.
    EXPECT_EQ(FrameSent(), std::vector<std::string>{});
  }
}

TEST_F(EditViewPaint, MakingANodeCurrentScrollsItIntoSight) {
  // Node 0 moves to x -300 + 50 = -250, outside the window, which makes SetCurrentElement scroll.
  view_->mapping()->xOffset = -300;
  view_->SetCurrentElement(1, 0, 0);
  EXPECT_EQ(view_->mapping()->ToScreenX(100), kViewWidth / 2);
  EXPECT_EQ(FrameSent(), (std::vector<std::string>{"VIEWCHANGED 0 0"}));
  // Nothing to clear when nothing is current.
  view_->glyph->selectedKind = 0;
  frame_.Clear();
  view_->Validate();
  view_->SetCurrentElement(0, -1, 0);
  EXPECT_FALSE(view_->HasUpdate());
  // Without a glyph nothing happens.
  Attach(-1);
  view_->SetCurrentElement(1, 0, 0);
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Renaming an anchor in place

class EditViewAnchor : public EditViewPaint {
 protected:
  void SetUp() override {
    EditViewPaint::SetUp();
    // Glyph 0 gets one anchor, and a second glyph without anchors joins the font, so tests can
    // move the view away while a name is being edited.
    fixtures::AddAnchor(*view_->glyph, "top", 300, 500);
    fixtures::AddDrawnGlyph(*font_, "other", {{{0, 0}, {0, 100}, {100, 0}}}, 200);
    ASSERT_TRUE(editview::StartWatching(watcher_, view_->glyph));
  }
  void TearDown() override {
    // Watching ends, with main_ handed back, before the base class takes the view apart.
    editview::StopWatching(watcher_, &main_);
    EditViewPaint::TearDown();
  }
  // The first anchor's name of the glyph that has it, whichever the view
  // shows.
  const char* AnchorName() const { return font_->glyphs.data()[0]->otData->anchors.data()[0].name; }

  editview::GlyphWatchingMain watcher_;
};

TEST_F(EditViewAnchor, TheEditorOpensOnTheAnchorsLabel) {
  view_->EditAnchorName(0);
  CPlaceEdit& edit = view_->placeEdit;
  EXPECT_EQ(view_->anchorEdited, 0);
  EXPECT_EQ(edit.text, "top");
  EXPECT_EQ(edit.GetText(), "top");
  EXPECT_EQ(edit.ownerValue, 0);
  EXPECT_TRUE(edit.IsVisible());
  EXPECT_EQ(ui::Window::GetFocus(), &edit);
  EXPECT_EQ(ui::Window::GetCapture(), &edit);
  EXPECT_EQ(ui::GetCursor(), ui::LoadStandardCursor(ui::cursor_id::kIBeam));
  // The anchor (300, 500) is at (200, 0); the editor is as wide as nine W
  // and 30 more, as high as they and 4 more.
  gfx::DrawContext measure;
  measure.SelectFont(resources_->Font(1));
  const ui::Size sample = measure.GetTextExtent("WWWWWWWWW");
  measure.SelectFont(nullptr);
  // The editor's corner is 5 to the right of the anchor and 4 below it: 200 + 5 and 0 + 4.
  EXPECT_EQ(edit.GetRectInParent(), (ui::Rect{205, 4, 205 + sample.cx + 30, 4 + sample.cy + 4}));
  EXPECT_EQ(view_->Children().front(), &edit);
}

TEST_F(EditViewAnchor, TheEditorDoesNotOpenOnAnAnchorTheGlyphLacks) {
  // The glyph has a single anchor, so 0 is the only valid index; 1 is the first one past the end.
  for (int32_t index : {-1, 1, 1000}) {
    SCOPED_TRACE(index);
    view_->EditAnchorName(index);
    EXPECT_EQ(view_->anchorEdited, -1);
    EXPECT_FALSE(view_->placeEdit.IsVisible());
  }
  Attach(1);  // a glyph without anchors
  view_->EditAnchorName(0);
  EXPECT_EQ(view_->anchorEdited, -1);
}

struct RenameCase {
  const char* name;
  std::string typed;
  bool otherGlyph;  // the view moved to another glyph before the commit
  std::string stored;
  std::vector<std::string> main;
};

TEST_F(EditViewAnchor, ANewNameIsStoredBetweenTheUndoPointAndTheNotice) {
  const std::vector<std::string> notices = {"BEFOREGLYPHCHANGE 0 0", "GLYPHCHANGED 0 view"};
  const RenameCase cases[] = {
      {"a new name", "apex", false, "apex", notices},
      {"the same name", "top", false, "top", {}},
      {"a long name keeps 63 characters", std::string(70, 'n'), false, std::string(63, 'n'),
       notices},
      {"after the view moved on", "apex", true, "top", {}},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(0);
    // Earlier rows changed the stored name, so each row starts again from "top".
    view_->glyph->otData->anchors.data()[0].SetName("top");
    view_->EditAnchorName(0);
    view_->placeEdit.text = c.typed;
    // Moving the view while the editor is open makes the commit drop the typed name: nothing is
    // stored and no message is sent.
    if (c.otherGlyph) Attach(1);
    watcher_.Clear();
    watcher_.states.clear();
    // Clears the damage from attaching and opening the editor, so the label's redraw below can
    // only come from the commit.
    view_->Validate();
    view_->CommitAnchorName();
    EXPECT_EQ(view_->anchorEdited, -1);
    EXPECT_EQ(std::string(AnchorName()), c.stored);
    EXPECT_EQ(Described(watcher_, view_), c.main);
    if (!c.main.empty()) {
      // The watcher notes the glyph's state at each message: still the old name at
      // BEFOREGLYPHCHANGE, already the new one at GLYPHCHANGED. Storing the name before the first
      // message would put the new name into the undo point.
      EXPECT_EQ(watcher_.states, (std::vector<std::string>{"|top", "|" + c.stored}));
      // The label is redrawn: the anchor at (200, 0) and its label to the
      // right of it.
      EXPECT_TRUE(Pending(260, 5));
    }
    // A second commit (the editor losing the focus) finds nothing to do.
    watcher_.Clear();
    view_->CommitAnchorName();
    EXPECT_EQ(Described(watcher_, view_), std::vector<std::string>{});
    // The commit is called directly here, so the test itself hides the editor and frees the mouse
    // before the next row opens it again.
    view_->placeEdit.Show(ui::sw::kHide);
    ui::Window::ReleaseCapture();
  }
}

// A rename committed after another font's window became active (the focus
// left the editor because of it) is undone in the view's own font: the main
// frame's undo point would go to its current font, another one.
TEST_F(EditViewAnchor, ARenameWhileAnotherFontIsCurrentIsUndoneInTheViewsFont) {
  Attach(0);
  // The view's font gets an empty history and a cleared modified mark, so both can only be changed
  // by the commit below.
  font_->undo = std::make_unique<UNDOHISTORY>();
  font_->modified = 0;
  FONT other(0);
  watcher_.currentFont = &other;
  view_->glyph->otData->anchors.data()[0].SetName("top");
  view_->EditAnchorName(0);
  view_->placeEdit.text = "apex";
  watcher_.Clear();
  view_->CommitAnchorName();
  EXPECT_EQ(std::string(AnchorName()), "apex");
  // No undo point through the main frame; the notice still goes.
  EXPECT_EQ(Described(watcher_, view_), (std::vector<std::string>{"GLYPHCHANGED 0 view"}));
  EXPECT_EQ(font_->modified, 1);
  ASSERT_TRUE(font_->undo->CanUndo(0));
  // Undo hands back the glyph as it was before the rename, so its anchor must still be called
  // "top" while the live glyph says "apex".
  const std::unique_ptr<GLYPH> undone = font_->undo->Undo(view_->glyph, 0);
  ASSERT_NE(undone, nullptr);
  ASSERT_TRUE(undone->otData);
  EXPECT_STREQ(undone->otData->anchors.data()[0].name, "top");
  EXPECT_EQ(other.modified, 0);
  // The watcher holds a pointer to the local font, so it is cleared before that font goes out of
  // scope.
  watcher_.currentFont = nullptr;
  view_->placeEdit.Show(ui::sw::kHide);
  ui::Window::ReleaseCapture();
}

}  // namespace edit_wnd_paint_test
