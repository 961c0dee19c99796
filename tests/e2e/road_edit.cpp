// Step 2: glyph "a" opened by a double click and edited with the edit tool:
// zoomed with the keys and the wheel, a node picked by a click and a range
// by a marquee, the range dragged and nudged with the arrows, a node added
// on a curve and deleted again; then every edit undone and redone, the
// outline checked against what it was before and after each.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/road.h"
#include "editors/edit_wnd.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "tools/edit_tool.h"

namespace road_edit_detail {

// The glyph the view shows now (an undo may replace the object).
GLYPH* Shown(FGEDIT* window) {
  return window->view() != nullptr ? window->view()->glyph : nullptr;
}

double Scale(FGEDIT* window) {
  const VIEWTRANSFORM* mapping = window->view()->mapping();
  return mapping != nullptr ? mapping->xScale : 0;
}

SPOINT OwnPoint(const GLYPH* glyph, int32_t i) {
  return glyph->GetNode(i)->Point(0, 0, glyph->Masters());
}

// The screen point of a font point in the view.
ui::Point ScreenOf(FGEDIT* window, int32_t x, int32_t y) {
  CEditWnd* view = window->view();
  const VIEWTRANSFORM* mapping = view->mapping();
  return road::ScreenPoint(view, ui::Point{mapping->ToScreenX(x), mapping->ToScreenY(y)});
}

ui::Point NodeOnScreen(FGEDIT* window, int32_t i) {
  const SPOINT p = OwnPoint(Shown(window), i);
  return ScreenOf(window, p.x, p.y);
}

// The indexes of the nodes whose selected flag is set.
std::vector<int32_t> SelectedNodes(const GLYPH* glyph) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i)
    if (glyph->GetNode(i)->IsSelected()) out.push_back(i);
  return out;
}

int32_t HighestNode(const GLYPH* glyph) {
  int32_t best = 0;
  for (int32_t i = 1; i < glyph->NodeCount(); ++i)
    if (OwnPoint(glyph, i).y > OwnPoint(glyph, best).y) best = i;
  return best;
}

int32_t RightmostNode(const GLYPH* glyph) {
  int32_t best = 0;
  for (int32_t i = 1; i < glyph->NodeCount(); ++i)
    if (OwnPoint(glyph, i).x > OwnPoint(glyph, best).x) best = i;
  return best;
}

// The curve node whose segment has the longest chord.
int32_t LongestCurve(const GLYPH* glyph) {
  int32_t best = -1;
  double longest = 0;
  for (int32_t i = 1; i < glyph->NodeCount(); ++i) {
    if (glyph->GetNode(i)->Kind() != nCURVE) continue;
    const SPOINT a = OwnPoint(glyph, i - 1);
    const SPOINT b = OwnPoint(glyph, i);
    const double chord = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    if (chord > longest) {
      longest = chord;
      best = i;
    }
  }
  return best;
}

std::vector<SPOINT> OwnPoints(const GLYPH* glyph) {
  std::vector<SPOINT> out;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i)
    out.push_back(OwnPoint(glyph, i));
  return out;
}

// Every node of `moved` lies (dx, dy) from where it lay in `before`, the
// others where they were.
void ExpectMoved(const std::vector<SPOINT>& before, const GLYPH* glyph,
                 const std::vector<int32_t>& moved, int dx, int dy, const char* how) {
  ASSERT_EQ(int32_t(before.size()), glyph->NodeCount()) << how;
  for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
    const bool in = std::find(moved.begin(), moved.end(), i) != moved.end();
    const SPOINT now = OwnPoint(glyph, i);
    EXPECT_EQ(now.x, before[size_t(i)].x + (in ? dx : 0)) << how << ", node " << i;
    EXPECT_EQ(now.y, before[size_t(i)].y + (in ? dy : 0)) << how << ", node " << i;
  }
}

}  // namespace road_edit_detail

namespace road {

void EditGlyphA(Road& road) {
  namespace d = road_edit_detail;
  FGEDIT* window = OpenGlyphWindow(road, "a");
  ASSERT_NE(window, nullptr);
  Shot(road, "glyph_a_opened");
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->mapping(), nullptr);
  ASSERT_NE(d::Shown(window), nullptr);

  // The outline after each edit; [0] is the glyph as it was opened.
  std::vector<std::string> states = {Outline(d::Shown(window))};
  const auto edited = [&](const char* what) {
    const std::string now = Outline(d::Shown(window));
    EXPECT_NE(now, states.back()) << what << " changed nothing";
    states.push_back(now);
  };

  // Zoom: Z and X double and halve the scale about the pointer, and so do
  // Alt and the wheel.
  const ui::Rect client = view->GetClientRect();
  const ui::Point middle = ScreenPoint(view, {client.right / 2, client.bottom / 2});
  const double scale = d::Scale(window);
  ASSERT_GT(scale, 0);
  ASSERT_TRUE(Xdo({"mousemove", X(middle), Y(middle), "key", "z"}));
  EXPECT_TRUE(WaitFor([&] { return d::Scale(window) == 2 * scale; })) << d::Scale(window);
  Shot(road, "zoomed_in_by_key");
  ASSERT_TRUE(Xdo({"key", "x"}));
  EXPECT_TRUE(WaitFor([&] { return d::Scale(window) == scale; })) << d::Scale(window);
  ASSERT_TRUE(Xdo({"keydown", "alt", "click", "4", "keyup", "alt"}));
  EXPECT_TRUE(WaitFor([&] { return d::Scale(window) == 2 * scale; })) << d::Scale(window);
  ASSERT_TRUE(Xdo({"keydown", "alt", "click", "5", "keyup", "alt"}));
  EXPECT_TRUE(WaitFor([&] { return d::Scale(window) == scale; })) << d::Scale(window);
  // The edits are made larger than life.
  ASSERT_TRUE(Xdo({"key", "z"}));
  ASSERT_TRUE(WaitFor([&] { return d::Scale(window) == 2 * scale; })) << d::Scale(window);
  Shot(road, "zoomed_for_editing");

  GLYPH* glyph = d::Shown(window);
  const VIEWTRANSFORM& mapping = *view->mapping();

  // A click on a node makes it the current one and selects nothing else.
  const int32_t clicked = d::HighestNode(glyph);
  const ui::Point clickAt = d::NodeOnScreen(window, clicked);
  ASSERT_TRUE(Xdo({"mousemove", X(clickAt), Y(clickAt), "click", "1"}));
  EXPECT_TRUE(WaitFor([&] {
    const GLYPH* g = d::Shown(window);
    return g->currentNode == clicked && g->selectedKind == element_kind::kPoint &&
           g->selectedElement == clicked;
  })) << d::Shown(window)->currentNode
      << " instead of " << clicked;
  EXPECT_TRUE(d::SelectedNodes(d::Shown(window)).empty());
  EXPECT_EQ(Outline(d::Shown(window)), states.back()) << "a click moved the node";
  Shot(road, "node_clicked");

  // A marquee around the right stem and its foot selects exactly the nodes
  // inside it. It starts left of the stem, on nothing.
  const SPOINT stem = d::OwnPoint(glyph, d::RightmostNode(glyph));
  const ui::Point from = d::ScreenOf(window, stem.x - 80, 430);
  const ui::Point to = d::ScreenOf(window, stem.x + 30, -40);
  std::vector<int32_t> inside;
  {
    const int32_t left = mapping.ToFontX(view->ScreenToClient(from).x);
    const int32_t right = mapping.ToFontX(view->ScreenToClient(to).x);
    const int32_t high = mapping.ToFontY(view->ScreenToClient(from).y);
    const int32_t low = mapping.ToFontY(view->ScreenToClient(to).y);
    for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
      const SPOINT p = d::OwnPoint(glyph, i);
      if (p.x > left && p.x < right && p.y > low && p.y < high) inside.push_back(i);
    }
  }
  ASSERT_GE(inside.size(), 3u);
  ASSERT_TRUE(Xdo({"mousemove", X(from), Y(from), "mousedown", "1", "mousemove", X(from), Y(to),
                   "mousemove", X(to), Y(to), "mouseup", "1"}));
  EXPECT_TRUE(WaitFor([&] { return d::SelectedNodes(d::Shown(window)) == inside; }))
      << ::testing::PrintToString(d::SelectedNodes(d::Shown(window))) << " instead of "
      << ::testing::PrintToString(inside);
  EXPECT_EQ(Outline(d::Shown(window)), states.back()) << "the marquee moved a node";
  Shot(road, "stem_selected");

  // The selection dragged by one of its nodes: the node lands under the
  // pointer, and every selected node moves with it.
  {
    const int32_t grab = inside.front();
    const SPOINT grabbed = d::OwnPoint(d::Shown(window), grab);
    const ui::Point press = d::NodeOnScreen(window, grab);
    const ui::Point drop{press.x + 40, press.y - 20};
    const ui::Point dropClient = view->ScreenToClient(drop);
    const int dx = mapping.ToFontX(dropClient.x) - grabbed.x;
    const int dy = mapping.ToFontY(dropClient.y) - grabbed.y;
    const std::vector<SPOINT> before = d::OwnPoints(d::Shown(window));
    ASSERT_TRUE(Xdo({"mousemove", X(press), Y(press), "mousedown", "1", "mousemove",
                     std::to_string(press.x + 10), std::to_string(press.y - 5), "mousemove",
                     std::to_string(press.x + 25), std::to_string(press.y - 12), "mousemove",
                     X(drop), Y(drop), "mouseup", "1"}));
    // The moves may still be on their way when xdotool ends: the drag is
    // over once the grabbed node lies under the pointer's last place.
    const SPOINT target = SPOINT::Wrap(grabbed.x + dx, grabbed.y + dy);
    EXPECT_TRUE(WaitFor([&] {
      return d::OwnPoint(d::Shown(window), grab) == target && ui::Window::GetCapture() == nullptr;
    }));
    d::ExpectMoved(before, d::Shown(window), inside, dx, dy, "dragged");
    EXPECT_EQ(d::SelectedNodes(d::Shown(window)), inside) << "the drag lost the selection";
    edited("the drag");
    Shot(road, "stem_dragged");
  }

  // The arrows nudge the selection by a unit, by ten with Shift; each
  // stroke is an edit of its own.
  for (const auto& [key, dx, dy] : std::initializer_list<std::tuple<const char*, int, int>>{
           {"Right", 1, 0}, {"shift+Up", 0, 10}}) {
    const std::vector<SPOINT> before = d::OwnPoints(d::Shown(window));
    ASSERT_TRUE(Xdo({"key", key}));
    const SPOINT was = before[size_t(inside.front())];
    const SPOINT target = SPOINT::Wrap(was.x + dx, was.y + dy);
    EXPECT_TRUE(WaitFor([&] { return d::OwnPoint(d::Shown(window), inside.front()) == target; }));
    d::ExpectMoved(before, d::Shown(window), inside, dx, dy, key);
    edited(key);
  }
  Shot(road, "stem_nudged");

  // A click in the empty counter drops the selection.
  const ui::Point counter = d::ScreenOf(window, 260, 140);
  ASSERT_TRUE(Xdo({"mousemove", X(counter), Y(counter), "click", "1"}));
  EXPECT_TRUE(WaitFor([&] { return d::SelectedNodes(d::Shown(window)).empty(); }));

  // Add Curve (key 6) and a click well inside a curve splits it there: one
  // node more, on the curve where it was clicked, the others unmoved.
  int32_t split = -1;
  {
    const GLYPH* g = d::Shown(window);
    split = d::LongestCurve(g);
    ASSERT_GE(split, 0);
    const IPOINT onCurve = g->GetSegment(view->context, split, 0, 0.5);
    const ui::Point at = d::ScreenOf(window, onCurve.x, onCurve.y);
    const std::vector<SPOINT> before = d::OwnPoints(g);
    ASSERT_TRUE(Xdo({"key", "6"}));
    EXPECT_TRUE(WaitFor([] { return g_EditMode == edit_mode::kAddCurve; })) << g_EditMode;
    ASSERT_TRUE(Xdo({"mousemove", X(at), Y(at), "click", "1", "key", "1"}));
    EXPECT_TRUE(WaitFor([] { return g_EditMode == edit_mode::kEdit; })) << g_EditMode;
    EXPECT_TRUE(
        WaitFor([&] { return d::Shown(window)->NodeCount() == int32_t(before.size()) + 1; }));
    g = d::Shown(window);
    ASSERT_EQ(g->NodeCount(), int32_t(before.size()) + 1);
    for (int32_t i = 0; i < g->NodeCount(); ++i) {
      if (i == split) continue;
      const SPOINT was = before[size_t(i < split ? i : i - 1)];
      EXPECT_EQ(d::OwnPoint(g, i), was) << "node " << i << " moved";
    }
    const SPOINT added = d::OwnPoint(g, split);
    const ui::Point addedOnScreen = d::ScreenOf(window, added.x, added.y);
    EXPECT_LE(std::abs(addedOnScreen.x - at.x) + std::abs(addedOnScreen.y - at.y), 3)
        << "the node was added at " << added.x << "," << added.y;
    EXPECT_EQ(g->GetNode(split)->Kind(), nCURVE);
    EXPECT_EQ(g->currentNode, split);
    edited("the added node");
    Shot(road, "node_added");
  }

  // A click on the new node and Delete remove it again.
  {
    const std::vector<SPOINT> before = d::OwnPoints(d::Shown(window));
    const ui::Point added = d::NodeOnScreen(window, split);
    // Apart in time from the click that added it, or the two make a double
    // click, which toggles the node's smoothness.
    ASSERT_TRUE(Xdo({"mousemove", X(added), Y(added), "sleep", "0.6", "click", "1"}));
    EXPECT_TRUE(WaitFor([&] {
      const GLYPH* g = d::Shown(window);
      return g->selectedKind == element_kind::kPoint && g->selectedElement == split;
    }));
    EXPECT_EQ(Outline(d::Shown(window)), states.back()) << "the click moved the node";
    ASSERT_TRUE(Xdo({"key", "Delete"}));
    EXPECT_TRUE(
        WaitFor([&] { return d::Shown(window)->NodeCount() == int32_t(before.size()) - 1; }));
    const GLYPH* g = d::Shown(window);
    ASSERT_EQ(g->NodeCount(), int32_t(before.size()) - 1);
    for (int32_t i = 0; i < g->NodeCount(); ++i)
      EXPECT_EQ(d::OwnPoint(g, i), before[size_t(i < split ? i : i + 1)]) << "node " << i;
    edited("the deletion");
    Shot(road, "node_deleted");
  }

  // Every edit undone with Ctrl+Z, then redone with Ctrl+Y, one at a time:
  // each gives back exactly the outline before or after it.
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(Xdo({"key", "ctrl+z"}));
    EXPECT_TRUE(WaitFor([&] { return Outline(d::Shown(window)) == states[k - 1]; }))
        << "undo of edit " << k << " gave\n"
        << Outline(d::Shown(window)) << "\ninstead of\n"
        << states[k - 1];
  }
  Shot(road, "all_undone");
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(Xdo({"key", "ctrl+y"}));
    EXPECT_TRUE(WaitFor([&] { return Outline(d::Shown(window)) == states[k]; }))
        << "redo of edit " << k << " gave\n"
        << Outline(d::Shown(window)) << "\ninstead of\n"
        << states[k];
  }
  Shot(road, "all_redone");
}

}  // namespace road
