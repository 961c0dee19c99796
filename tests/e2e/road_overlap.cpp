// Step 3: a new contour drawn into "a" across its bowl, and the overlap
// removed from the menu. The merged outline must cover exactly the union the
// overlap engine computes of the old outline and the new contour taken as
// two outlines, must not cover anything twice, and must be one undo point.
#include "e2e/road.h"

#include <cmath>
#include <string>
#include <vector>

#include "editors/edit_wnd.h"
#include "editors/glyph_window.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/simple_iterator.h"
#include "model/viewtransform.h"
#include "tools/edit_tool.h"

namespace road {

namespace road_overlap_detail {

// The signed area (y up: counter-clockwise counts positive) of master 0 of
// an outline, every contour closed back to its start and every cubic
// flattened finely enough that the error stays far below a font unit.
double SignedArea(const CONTOUR& outline) {
  const int masters = outline.Masters();
  double twice = 0;
  DPOINT start{0, 0};
  DPOINT last{0, 0};
  auto edge = [&](DPOINT to) {
    twice += last.x * to.y - to.x * last.y;
    last = to;
  };
  auto close = [&] { edge(start); };
  for (int32_t i = 0; i < outline.NodeCount(); ++i) {
    const NODE* node = outline.GetNode(i);
    const SPOINT p = node->Point(0, 0, masters);
    const DPOINT end{double(p.x), double(p.y)};
    switch (node->Kind()) {
      case nMOVE:
        if (i > 0) close();
        start = last = end;
        break;
      case nCURVE: {
        const SPOINT c1 = node->Point(1, 0, masters);
        const SPOINT c2 = node->Point(2, 0, masters);
        const DPOINT p0 = last;
        constexpr int kSteps = 256;
        for (int k = 1; k <= kSteps; ++k) {
          const double t = double(k) / kSteps, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          edge(DPOINT{a * p0.x + b * c1.x + c * c2.x + d * end.x,
                      a * p0.y + b * c1.y + c * c2.y + d * end.y});
        }
        break;
      }
      case nLINE:
        edge(end);
        break;
      default:
        ADD_FAILURE() << "node " << i << " is of a kind the area does not measure";
        return 0;
    }
  }
  if (outline.NodeCount() > 0) close();
  return twice / 2;
}

// Master 0 of an outline run through an overlap engine (not yet operated).
void Feed(const CONTOUR& outline, OVERLAP& engine) {
  outline.Iterate(engine, 0, 0);
}

// The signed area of an engine's result written back into an outline.
double ResultArea(const OLGLYPH& result, int masters) {
  CONTOUR out(masters);
  SIMPLE_ITERATOR sink(&out);
  result.Output(sink);
  return SignedArea(out);
}

// The area that more than one contour of the outline covers.
double CoveredTwice(const CONTOUR& outline) {
  OVERLAP engine;
  Feed(outline, engine);
  EXPECT_EQ(engine.Resolve(0), 0);
  return std::fabs(ResultArea(engine.intersectionResult, outline.Masters()));
}

// A point of the view in font units, as a screen point and as the font
// point a press there gives.
struct Place {
  ui::Point screen;
  SPOINT font;
};

Place PlaceOf(const CEditWnd* view, int32_t fx, int32_t fy) {
  const VIEWTRANSFORM* m = view->mapping();
  const ui::Point client{m->ToScreenX(fx), m->ToScreenY(fy)};
  return Place{ScreenPoint(view, client),
               SPOINT(int16_t(m->ToFontX(client.x)), int16_t(m->ToFontY(client.y)))};
}

}  // namespace road_overlap_detail

void DrawAndRemoveOverlap(Road& road) {
  namespace d = road_overlap_detail;
  const int32_t a = GlyphIndex(CurrentFont(), "a");
  FGEDIT* window = ActiveGlyphWindow(road);
  if (!window || !window->view() || window->view()->glyphIndex != a)
    window = OpenGlyphWindow(road, "a");
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_TRUE(view->HasGlyph());
  GLYPH* glyph = view->glyph;
  const int masters = glyph->Masters();
  const int32_t before = glyph->NodeCount();
  const std::string outlineBefore = Outline(glyph);

  // A rectangle across the left of the bowl: from outside the glyph over its
  // outer edge into the counter, drawn counter-clockwise like the outer
  // contour of a Type 1 glyph.
  std::vector<d::Place> corners;
  auto cornersShow = [&] {
    corners.clear();
    for (auto [x, y] : {std::pair{-100, 100}, {260, 100}, {260, 170}, {-100, 170}})
      corners.push_back(d::PlaceOf(view, x, y));
    const ui::Rect client = view->GetClientRect();
    for (const d::Place& c : corners) {
      const ui::Point inside = view->ScreenToClient(c.screen);
      if (inside.x <= 0 || inside.y <= 0 || inside.x >= client.right || inside.y >= client.bottom)
        return false;
    }
    return true;
  };
  // Whatever zoom the glyph was left at, View > Zoom > 100% shows the
  // bowl with room around it (Zoom is the fourth item from the menu's end
  // and has no access key).
  if (!cornersShow()) {
    ASSERT_TRUE(Xdo({"key", "alt+v", "sleep", "0.2", "key", "Up", "Up", "Up", "Up", "Right",
                     "sleep", "0.2", "key", "1"}));
    Settle(road);
  }
  ASSERT_TRUE(cornersShow()) << "the bowl of \"a\" cannot be shown whole in its window";

  // A click in Add Corner mode continues the contour whose end is the current
  // node. Should the step before have left one so, a click on the middle of
  // a straight segment in the plain edit mode makes that segment current
  // instead, as a person would (the click moves nothing).
  auto wouldContinue = [&] {
    const int32_t q = glyph->currentNode;
    return q >= 0 && q < glyph->NodeCount() && glyph->currentPoint != point_kind::kSegment &&
           glyph->ContourEnd(q) == q;
  };
  if (wouldContinue()) {
    int32_t line = -1;
    for (int32_t i = 1; i < glyph->NodeCount() && line < 0; ++i)
      if (glyph->GetNode(i)->Kind() == nLINE && glyph->GetNode(i - 1)->Kind() != nOFF) line = i;
    ASSERT_GE(line, 0) << "no straight segment to click on";
    const SPOINT from = glyph->GetNode(line - 1)->Point(0, 0, masters);
    const SPOINT to = glyph->GetNode(line)->Point(0, 0, masters);
    const d::Place middle = d::PlaceOf(view, (from.x + to.x) / 2, (from.y + to.y) / 2);
    ASSERT_TRUE(Xdo({"key", "1", "mousemove", X(middle.screen), Y(middle.screen), "click", "1",
                     "sleep", "0.45"}));
    Settle(road);
    ASSERT_FALSE(wouldContinue()) << "the click did not leave the contour's end";
    ASSERT_EQ(Outline(glyph), outlineBefore) << "the click on the segment changed the outline";
  }

  // The edit tool's Add Corner mode (key 5): each click on an empty place
  // adds a corner, the first starting a new contour after the last one. The
  // pauses keep two clicks from counting as a double click.
  ASSERT_TRUE(Xdo({"key", "5"}));
  ASSERT_TRUE(WaitFor([] { return g_EditMode == edit_mode::kAddCorner; }, 2))
      << "key 5 did not choose Add Corner";
  std::vector<std::string> clicks;
  for (const d::Place& c : corners) {
    clicks.insert(clicks.end(),
                  {"mousemove", X(c.screen), Y(c.screen), "click", "1", "sleep", "0.45"});
  }
  ASSERT_TRUE(Xdo(clicks));
  WaitFor([&] { return glyph->NodeCount() == before + 4; }, 3);
  ASSERT_EQ(glyph->NodeCount(), before + 4) << Outline(glyph);
  // Back to the plain edit mode, as a person leaves a drawing mode.
  ASSERT_TRUE(Xdo({"key", "1"}));
  WaitFor([] { return g_EditMode == edit_mode::kEdit; }, 2);
  EXPECT_EQ(g_EditMode, edit_mode::kEdit);
  Shot(road, "contour_drawn");

  // The old outline is untouched and the new contour is the four corners.
  CONTOUR old(masters);
  old.AppendNodes(*glyph, 0, before);
  CONTOUR drawn(masters);
  drawn.AppendNodes(*glyph, before, 4);
  {
    GLYPH oldGlyph(*glyph);
    oldGlyph.DeleteNodes(before, 4);
    EXPECT_EQ(Outline(&oldGlyph), outlineBefore);
  }
  for (int k = 0; k < 4; ++k) {
    const NODE* node = drawn.GetNode(k);
    EXPECT_EQ(node->Kind(), k == 0 ? nMOVE : nLINE) << "corner " << k;
    EXPECT_EQ(node->Point(0, 0, masters), corners[k].font) << "corner " << k;
  }
  const std::string outlineDrawn = Outline(glyph);

  // What the geometry library says the union of the two is.
  double unionArea = 0;
  {
    OVERLAP first, second;
    d::Feed(old, first);
    d::Feed(drawn, second);
    ASSERT_EQ(first.Combine(second, 0), 0);
    unionArea = std::fabs(d::ResultArea(first.unionResult, masters));
  }
  const double oldArea = std::fabs(d::SignedArea(old));
  const double drawnArea = std::fabs(d::SignedArea(drawn));
  // The contour really overlaps the glyph: the union is less than the sum,
  // and more than the glyph alone.
  EXPECT_GT(d::CoveredTwice(*glyph), 1000);
  EXPECT_LT(unionArea, oldArea + drawnArea - 1000);
  EXPECT_GT(unionArea, oldArea + 1000);

  // Tools > Outline > Merge Contours by keyboard: Alt+T, O for Outline, and
  // the eighth item (it has no access key).
  ASSERT_TRUE(Xdo({"key", "alt+t", "sleep", "0.2", "key", "o", "sleep", "0.2", "key", "Down",
                   "Down", "Down", "Down", "Down", "Down", "Down"}));
  Shot(road, "merge_contours_menu");
  ASSERT_TRUE(Xdo({"key", "Return"}));
  WaitFor([&] { return Outline(glyph) != outlineDrawn; }, 5);
  Settle(road);
  ASSERT_NE(Outline(glyph), outlineDrawn) << "Merge Contours changed nothing";
  const std::string outlineMerged = Outline(glyph);
  EXPECT_NEAR(d::CoveredTwice(*glyph), 0, 1);
  EXPECT_NEAR(std::fabs(d::SignedArea(*glyph)), unionArea, unionArea * 1e-4) << outlineMerged;
  Shot(road, "overlap_removed");

  // One undo point: Undo gives the drawn outline back, Redo the merged one.
  // The key the menu shows does the same as the menu.
  struct Key {
    const char* key;
    const std::string& gives;
  };
  for (const Key& k : {Key{"ctrl+z", outlineDrawn}, Key{"ctrl+y", outlineMerged},
                       Key{"ctrl+z", outlineDrawn}, Key{"ctrl+F10", outlineMerged}}) {
    ASSERT_TRUE(Xdo({"key", k.key}));
    WaitFor([&] { return Outline(glyph) == k.gives; }, 3);
    EXPECT_EQ(Outline(glyph), k.gives) << "after " << k.key;
  }
  Shot(road, "merge_undone_and_redone");
}

}  // namespace road
