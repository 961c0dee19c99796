// The T_ROSE shapes, the star and the polygon, driven through the shape
// interface as the program drives them: handles, contours, drags with and
// without Shift, the properties dialogs with scripted input, and shapes
// dragged or sized far past the 16-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/dialog_host.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "plugins/t_rose_geometry.h"
#include "plugins/shape_driver.h"
#include "views/prim_base.h"

namespace {

using dialog_host::Script;
using shape_driver::ContourOf;
using shape_driver::HandlesOf;
using shape_driver::Line;
using shape_driver::Move;
using shape_driver::Node;

// Shift as the mouse key flags carry it.
constexpr uint32_t kRoseShift = kPrimKeyShift;

// A closed outline of line nodes through the points.
std::vector<Node> RoseOutline(const std::vector<IPOINT>& points) {
  std::vector<Node> nodes;
  for (size_t i = 0; i < points.size(); ++i)
    nodes.push_back(i == 0 ? Move(points[i].x, points[i].y) : Line(points[i].x, points[i].y));
  return nodes;
}

ui::Dialog* ActiveRoseDialog() {
  return dynamic_cast<ui::Dialog*>(ui::Window::GetActive());
}

// Fills the properties dialog the shape opens: the count, the first radius
// and (the star's) second radius, then Enter. Returns what EditProperties
// returned.
int32_t RoseEditWith(PRIM_BASE* shape, const std::vector<std::string>& texts) {
  Script script({[&] {
    ui::Dialog* d = ActiveRoseDialog();
    ASSERT_NE(d, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) d->SetDlgItemText(1000 + int(i), texts[i]);
    dialog_host::Press(ui::vk::kReturn);
  }});
  const int32_t result = shape->EditProperties(nullptr);
  EXPECT_TRUE(script.done());
  return result;
}

class RoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages_);
    const shape_driver::Library& rose = shape_driver::OpenLibrary("t_rose");
    ASSERT_EQ(rose.count, 2) << rose.error;
    star_ = rose.Shape(0);
    polygon_ = rose.Shape(1);
    ASSERT_NE(star_, nullptr);
    ASSERT_NE(polygon_, nullptr);
    // The shapes outlive every test: back to their defaults at the origin.
    const VIEWTRANSFORM identity;
    star_->SetMapping(&identity);
    polygon_->SetMapping(&identity);
    ASSERT_EQ(RoseEditWith(star_, {"5", "100", "200"}), 1);
    ASSERT_EQ(RoseEditWith(polygon_, {"5", "200"}), 1);
    star_->MoveHandle(0, {0, 0}, 0);
    star_->MoveHandle(1, {200, 0}, 0);
    star_->MoveHandle(2, {100, 0}, kRoseShift);  // inner radius 100, no twist
    polygon_->MoveHandle(0, {0, 0}, 0);
    polygon_->MoveHandle(1, {200, 0}, 0);
    messages_.clear();
  }
  void TearDown() override { ui::testing::ResetPlatform(); }

  PRIM_BASE* star_ = nullptr;
  PRIM_BASE* polygon_ = nullptr;
  std::vector<std::string> messages_;
};

TEST_F(RoseTest, DefaultShapesAtTheOriginGiveTheirHandlesAndOneClosedContour) {
  struct Case {
    const char* name;
    PRIM_BASE* shape;
    std::vector<IPOINT> handles;
    std::vector<IPOINT> outline;
  };
  const std::vector<Case> cases = {
      {"star", star_, {{0, 0}, {200, 0}, {81, 59}},
       {{200, 0}, {81, 59}, {62, 190}, {-31, 95}, {-162, 118}, {-100, 0}, {-162, -118},
        {-31, -95}, {62, -190}, {81, -59}, {200, 0}}},
      {"polygon", polygon_, {{0, 0}, {200, 0}},
       {{200, 0}, {62, 190}, {-162, 118}, {-162, -118}, {62, -190}, {200, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.shape->Place({0, 0});
    EXPECT_EQ(HandlesOf(c.shape), c.handles);
    EXPECT_EQ(ContourOf(c.shape), RoseOutline(c.outline));
    EXPECT_EQ(c.shape->HasProperties(), 1);
  }
  char name[128] = {};
  star_->GetName(name, sizeof name);
  EXPECT_STREQ(name, "Star");
  polygon_->GetName(name, sizeof name);
  EXPECT_STREQ(name, "Polygon");
  polygon_->GetName(name, 4);  // cut to the buffer, ended with a NUL
  EXPECT_STREQ(name, "Pol");
}

// The inner handle turns the inner points off their bisectors by at most
// pi / n either way, however far round the centre it is dragged; Shift puts
// them back on the bisectors.
TEST_F(RoseTest, InnerHandleTwistStopsAtHalfTheRayStepAndShiftResetsIt) {
  struct Case {
    const char* name;
    const char* rays;
    IPOINT to;
    uint32_t keys;
    IPOINT inner;  // handle 2 afterwards
  };
  const std::vector<Case> cases = {
      {"5 rays, far round: +pi/5", "5", {-100, 10}, 0, {31, 95}},
      {"5 rays, far round the other way: -pi/5", "5", {-10, -100}, 0, {100, 0}},
      {"5 rays, Shift: back on the bisector", "5", {0, 100}, kRoseShift, {81, 59}},
      {"3 rays, far round: +60 degrees", "3", {-100, 10}, 0, {-50, 87}},
      {"3 rays, the other way: -60 degrees", "3", {-10, -100}, 0, {100, 0}},
      {"3 rays, Shift: back on the bisector", "3", {0, 100}, kRoseShift, {50, 87}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RoseEditWith(star_, {c.rays, "100", "200"}), 1);
    star_->MoveHandle(2, {-100, 10}, 0);  // twisted before the drag
    star_->MoveHandle(2, c.to, c.keys);
    EXPECT_EQ(HandlesOf(star_), (std::vector<IPOINT>{{0, 0}, {200, 0}, c.inner}));
    // The first inner point of the contour is the handle; the tip does not move.
    const std::vector<Node> nodes = ContourOf(star_);
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].points[0], c.inner);
    EXPECT_EQ(nodes.front().points[0], (IPOINT{200, 0}));
    EXPECT_EQ(nodes.back().points[0], (IPOINT{200, 0}));
  }
}

// The star's tip and the polygon's vertex snap as the Free Rectangle's width
// handle does: Shift holds the direction to a multiple of 15 degrees.
TEST_F(RoseTest, TipAndVertexSnapToFifteenDegreesWithShift) {
  struct Case {
    const char* name;
    IPOINT to;  // 1000 units out at 50 and 53 degrees
    uint32_t keys;
    IPOINT handle;
  };
  const std::vector<Case> cases = {
      {"50 degrees as dragged", {643, 766}, 0, {643, 766}},
      {"50 degrees snaps to 45", {643, 766}, kRoseShift, {707, 707}},
      {"53 degrees snaps to 60", {602, 799}, kRoseShift, {500, 866}},
  };
  for (PRIM_BASE* shape : {star_, polygon_}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      shape->MoveHandle(1, c.to, c.keys);
      const std::vector<IPOINT> handles = HandlesOf(shape);
      ASSERT_GE(handles.size(), 2u);
      EXPECT_EQ(handles[1], c.handle);
      EXPECT_EQ(ContourOf(shape).front().points[0], c.handle);
    }
  }
}

// The editor's use of the tool, step by step, on a 400 x 400 window whose
// centre is the font origin: the tip (or vertex) grabbed and dragged to
// 150 units straight up.
TEST_F(RoseTest, TheToolsTenStepsOnBothShapes) {
  struct Case {
    const char* name;
    PRIM_BASE* shape;
    int32_t nodes;
  };
  const std::vector<Case> cases = {{"Star", star_, 11}, {"Polygon", polygon_, 6}};
  VIEWTRANSFORM mapping;
  mapping.xOffset = 200;
  mapping.yOffset = 200;
  mapping.yScale = -1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shape_driver::ToolRun run;
    shape_driver::RunTool(c.shape, mapping, 400, 400, 1, {0, 150}, &run);
    EXPECT_EQ(run.name, c.name);
    EXPECT_EQ(run.placedBounds.left, 0);
    EXPECT_EQ(run.placedBounds.top, 0);
    EXPECT_EQ(run.placedBounds.right, 400);
    EXPECT_EQ(run.placedBounds.bottom, 400);
    EXPECT_TRUE(run.paintedSomething);
    EXPECT_EQ(run.hitHandle, 1);
    EXPECT_EQ(run.boundsBeforeDrag.right, 400);
    EXPECT_EQ(run.boundsAfterDrag.left, 50);
    EXPECT_EQ(run.boundsAfterDrag.top, 50);
    EXPECT_EQ(run.boundsAfterDrag.right, 350);
    EXPECT_EQ(run.boundsAfterDrag.bottom, 350);
    EXPECT_EQ(run.hasProperties, 1);
    EXPECT_EQ(run.nodeCount, c.nodes);
    const std::vector<Node> nodes = shape_driver::NodesOf(run.contour);
    ASSERT_EQ(nodes.size(), size_t(c.nodes));
    EXPECT_EQ(nodes.front(), Move(0, 150));
    EXPECT_EQ(nodes.back(), Line(0, 150));
  }
}

TEST_F(RoseTest, ANewRayCountKeepsRadiiAndAnglesAroundTheOldCentre) {
  star_->MoveHandle(0, {100, 50}, 0);
  star_->MoveHandle(1, {360, 200}, kRoseShift);  // outer radius 300 at 30 degrees
  star_->MoveHandle(2, {164, 127}, 0);       // inner radius 100, twist -15.7 degrees
  ASSERT_EQ(HandlesOf(star_), (std::vector<IPOINT>{{100, 50}, {360, 200}, {164, 127}}));
  ASSERT_EQ(RoseEditWith(star_, {"7", "100", "300"}), 1);
  EXPECT_EQ(HandlesOf(star_), (std::vector<IPOINT>{{100, 50}, {360, 200}, {177, 114}}));
  const std::vector<Node> nodes = ContourOf(star_);
  EXPECT_EQ(nodes.size(), 15u);
  EXPECT_EQ(nodes.front().points[0], (IPOINT{360, 200}));
  EXPECT_EQ(nodes.back().points[0], (IPOINT{360, 200}));
}

}  // namespace

namespace {

// Counts are held to 1 .. 1000 in the dialog: a count of 0 would divide a
// turn by zero and a huge one ask for billions of nodes. A refused field shows
// its prompt and keeps the dialog open; Cancel then changes nothing.
TEST_F(RoseTest, PropertiesDialogsRefuseCountsOutsideOneToAThousand) {
  struct Case {
    const char* name;
    bool polygon;
    const char* count;
    const char* message;  // null: accepted
  };
  const char* const kRange = "Please enter an integer between 1 and 1000.";
  const std::vector<Case> cases = {
      {"star, 0 rays", false, "0", kRange},
      {"star, 1001 rays", false, "1001", kRange},
      {"star, -3 rays", false, "-3", kRange},
      {"star, not a number", false, "abc", "Please enter an integer."},
      {"polygon, 0 sides", true, "0", kRange},
      {"polygon, 1001 sides", true, "1001", kRange},
      {"polygon, not a number", true, "abc", "Please enter an integer."},
      {"star, 1 ray", false, "1", nullptr},
      {"polygon, 1000 sides", true, "1000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PRIM_BASE* shape = c.polygon ? polygon_ : star_;
    const std::vector<IPOINT> handlesBefore = HandlesOf(shape);
    const std::vector<Node> before = ContourOf(shape);
    messages_.clear();
    bool stayedOpen = false;
    int countFocused = 0;
    Script script({[&] {
                     ui::Dialog* d = ActiveRoseDialog();
                     ASSERT_NE(d, nullptr);
                     d->SetDlgItemText(1000, c.count);
                     d->SetDlgItemText(1001, "150");  // a field after the count
                     dialog_host::Press(ui::vk::kReturn);
                   },
                   [&] {
                     ui::Dialog* d = ActiveRoseDialog();
                     stayedOpen = d && !d->ended();
                     if (d) countFocused = ui::Window::GetFocus() == d->GetDlgItem(1000);
                     dialog_host::Press(ui::vk::kEscape);
                   }});
    const int32_t result = shape->EditProperties(nullptr);
    if (c.message) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(messages_, std::vector<std::string>{c.message});
      EXPECT_TRUE(stayedOpen);
      EXPECT_TRUE(countFocused);
      EXPECT_EQ(HandlesOf(shape), handlesBefore);
      EXPECT_EQ(ContourOf(shape), before);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(messages_.empty());
      const size_t n = std::stoul(c.count);
      EXPECT_EQ(ContourOf(shape).size(), c.polygon ? n + 1 : 2 * n + 1);
    }
  }
}

TEST_F(RoseTest, CancelChangesNothing) {
  for (PRIM_BASE* shape : {star_, polygon_}) {
    const std::vector<IPOINT> handlesBefore = HandlesOf(shape);
    const std::vector<Node> before = ContourOf(shape);
    Script script({[&] {
      ui::Dialog* d = ActiveRoseDialog();
      ASSERT_NE(d, nullptr);
      d->SetDlgItemText(1000, "9");
      d->SetDlgItemText(1001, "40");
      d->SetDlgItemText(1002, "400");
      dialog_host::Press(ui::vk::kEscape);
    }});
    EXPECT_EQ(shape->EditProperties(nullptr), 0);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(HandlesOf(shape), handlesBefore);
    EXPECT_EQ(ContourOf(shape), before);
  }
}

// The dialogs as laid out in the frames' 6 x 13 base units: the star's three
// fields, the polygon's two with the third hidden, each showing the shape's
// values.
TEST_F(RoseTest, PropertiesDialogsShowTheirFieldsAndThePolygonHidesTheThird) {
  struct Case {
    const char* name;
    PRIM_BASE* shape;
    const char* caption;
    std::vector<std::string> texts;  // controls 1000, 1001, 1002
    bool thirdVisible;
    ui::Rect count;  // control 1000 in client pixels
  };
  const std::vector<Case> cases = {
      {"star", star_, "Star Properties", {"5", "100", "200"}, true, {86, 7, 86 + 54, 7 + 20}},
      {"polygon", polygon_, "Polygon Properties", {"5", "200", "0"}, false, {96, 7, 96 + 54, 7 + 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script({[&] {
      ui::Dialog* d = ActiveRoseDialog();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetText(), c.caption);
      const ui::Rect client = d->GetClientRect();
      EXPECT_EQ(client.Width(), 156);
      EXPECT_EQ(client.Height(), 189);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(d->GetDlgItemText(1000 + i), c.texts[size_t(i)]);
      ASSERT_NE(d->GetDlgItem(1002), nullptr);
      EXPECT_EQ(d->GetDlgItem(1002)->IsVisible(), c.thirdVisible);
      const ui::Rect ok = d->GetDlgItem(ui::dlgid::kOk)->GetRectInParent();
      EXPECT_EQ(ok.left, 6);
      EXPECT_EQ(ok.top, 163);
      EXPECT_EQ(d->GetDlgItem(1000)->GetRectInParent().left, c.count.left);
      dialog_host::Press(ui::vk::kEscape);
    }});
    EXPECT_EQ(c.shape->EditProperties(nullptr), 0);
    EXPECT_TRUE(script.done());
  }
}

// Coordinates are formed in 64 bits or doubles and held to their ranges:
// a shape dragged past the 16-bit range gives contour points held at its
// edge (not wrapped round to the other side), and one dragged to the ends of
// the 32-bit range overflows nothing.
TEST_F(RoseTest, FarDragsHoldCoordinatesToTheirRanges) {
  for (PRIM_BASE* shape : {star_, polygon_}) {
    shape->MoveHandle(0, {40000, 0}, 0);
    for (const Node& n : ContourOf(shape)) EXPECT_EQ(n.points[0].x, 32767);
    shape->MoveHandle(0, {-40000, 0}, 0);
    for (const Node& n : ContourOf(shape)) EXPECT_EQ(n.points[0].x, -32768);

    shape->Place({INT32_MAX, INT32_MIN});
    shape->MoveHandle(1, {INT32_MIN, INT32_MAX}, 0);  // a radius past 2^31
    shape->MoveHandle(0, {INT32_MIN, INT32_MAX}, 0);
    for (const IPOINT& h : HandlesOf(shape)) EXPECT_EQ(h, (IPOINT{INT32_MIN, INT32_MAX}));
    for (const Node& n : ContourOf(shape)) EXPECT_EQ(n.points[0], (IPOINT{-32768, 32767}));
    VIEWTRANSFORM zoomed;
    zoomed.xScale = 64.0;
    zoomed.yScale = -64.0;
    shape->SetMapping(&zoomed);
    gfx::Rect r{kPrimEmptyLow, kPrimEmptyLow, kPrimEmptyHigh, kPrimEmptyHigh};
    shape->GetBounds(&r);
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
  }
}

}  // namespace

namespace {

// Whatever count a shape holds, it computes with one from 1 to 1000: no
// infinite step angle, no billions of points.
TEST(RoseGeometry, CountsAreHeldToOneToAThousand) {
  struct Case {
    int32_t count;
    size_t starPoints;
    size_t polygonPoints;
  };
  const std::vector<Case> cases = {
      {0, 3, 2},          {-1, 3, 2},          {INT32_MIN, 3, 2}, {1, 3, 2},
      {1000, 2001, 1001}, {1001, 2001, 1001}, {INT32_MAX, 2001, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    t_rose::StarParams star;
    star.rays = c.count;
    star.twist = 10.0;  // held to the step
    const std::vector<IPOINT> points = t_rose::StarOutline(star, {0, 0});
    EXPECT_EQ(points.size(), c.starPoints);
    EXPECT_TRUE(std::isfinite(t_rose::StarHalfStep(star)));
    // The last tip closes the star on its first.
    EXPECT_EQ(points.back(), points.front());
    t_rose::PolygonParams polygon;
    polygon.sides = c.count;
    const std::vector<IPOINT> vertices = t_rose::PolygonOutline(polygon, {0, 0});
    EXPECT_EQ(vertices.size(), c.polygonPoints);
    EXPECT_EQ(vertices.back(), vertices.front());
  }
}

}  // namespace
