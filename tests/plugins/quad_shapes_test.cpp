// T_QUAD's shapes through the interface the program calls: the library from
// the build tree's primitives folder, its table, the handles and contours of
// "Rectangle", "Ellipse" and "Free Rectangle", their drawing and their
// properties dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/contour.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window_testing.h"
#include "plugins/shape_driver.h"
#include "support/control_host.h"
#include "support/dialog_host.h"
#include "views/prim_base.h"

// Once for the program (the dialogs measure fonts).
namespace {

using shape_driver::ContourOf;
using shape_driver::Curve;
using shape_driver::HandlesOf;
using shape_driver::Line;
using shape_driver::Move;
using shape_driver::Node;

constexpr double kPi = 3.141592653589793;

const shape_driver::Library& Quad() { return shape_driver::OpenLibrary("t_quad"); }

// The shapes keep their sizes from one use to the next, like the program's
// single objects; every case starts them from their defaults.
class QuadShapesTest : public ::testing::Test {
 public:
  // Several tests also call this from inside their case loops, because a drag in one case would
  // otherwise still be in the shape when the next one starts. The assertions come first so that no
  // shape pointer is taken from a library that failed to open or holds a different table.
  void SetUp() override {
    const auto& library = Quad();
    ASSERT_NE(library.handle, nullptr) << library.error;
    ASSERT_EQ(library.count, 3);
    rectangle = library.Shape(0);
    ellipse = library.Shape(1);
    freeRectangle = library.Shape(2);
    // Defaults: 400 x 400, unturned; the Free Rectangle 200 x 100 half sizes
    // where a case says so.
    SetHalfSizes(rectangle, 200, 200);
    SetHalfSizes(ellipse, 200, 200);
    SetFree(200, 200, 0.0);
    // The mapping belongs to the state a shape carries between tests, so it is reset here along
    // with the sizes. Tests that need pixels other than font units set their own mapping
    // afterwards.
    VIEWTRANSFORM identity;
    for (PRIM_BASE* s : {rectangle, ellipse, freeRectangle}) s->SetMapping(&identity);
  }

  // Sizes through the handles, as a user sets them.
  static void SetHalfSizes(PRIM_BASE* s, int32_t w, int32_t h) {
    // The centre has to be at the origin before the corner moves: half sizes are the distances
    // from the centre to the dragged corner, so only then does a corner at (w, h) give exactly w
    // and h.
    s->Place(IPOINT{0, 0});
    s->MoveHandle(4, IPOINT{w, h}, 0);
  }
  void SetFree(int32_t w, int32_t h, double angle) {
    // Dragging either side handle sets a half size and also turns the shape, so these steps clear
    // whatever turn was left behind. The height handle at (0, h) and the width handle at (w, 0)
    // both mean an angle of 0.
    freeRectangle->Place(IPOINT{0, 0});
    freeRectangle->MoveHandle(2, IPOINT{0, h}, 0);
    freeRectangle->MoveHandle(1, IPOINT{w, 0}, 0);
    // The target is rounded to whole units and the shape takes its width from that point, so an
    // arbitrary angle can shift w slightly. At kPi / 2 with w = 200 the point is exactly (0, 200)
    // and nothing is lost.
    if (angle != 0.0) {
      // Turn by the width handle, keeping w.
      freeRectangle->MoveHandle(
          1, IPOINT{int32_t(std::lround(w * std::cos(angle))), int32_t(std::lround(w * std::sin(angle)))}, 0);
    }
  }

  // These point into the library's table and are never freed here. They are fetched again in SetUp
  // and stay null if its assertions stop it early.
  PRIM_BASE* rectangle = nullptr;
  PRIM_BASE* ellipse = nullptr;
  PRIM_BASE* freeRectangle = nullptr;
};

std::string NameOf(PRIM_BASE* s) {
  char buffer[kPrimNameBufferSize] = {};
  s->GetName(buffer, sizeof buffer);
  return buffer;
}

TEST_F(QuadShapesTest, TableIsBuiltOnceAndBoundsItsIndexes) {
  const auto& library = Quad();
  ASSERT_NE(library.abiVersion, nullptr);
  EXPECT_EQ(library.abiVersion(), kPrimAbiVersion);
  EXPECT_EQ(NameOf(rectangle), "Rectangle");
  EXPECT_EQ(NameOf(ellipse), "Ellipse");
  EXPECT_EQ(NameOf(freeRectangle), "Free Rectangle");
  // A second build returns the same table rather than new objects.
  EXPECT_EQ(library.buildTable(), 3);
  // Comparing addresses, not names, is what shows that the second build kept the objects: a
  // rebuilt table would hold shapes with equal names at other places.
  EXPECT_EQ(library.Shape(0), rectangle);
  EXPECT_EQ(library.Shape(2), freeRectangle);
  // 3 is the first index past the table. 256 becomes 0 if an index is ever narrowed to 8 bits, and
  // would then wrongly return the first shape.
  for (int32_t outside : {-1, 3, 256, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(library.Shape(outside), nullptr);
  }
  // A short buffer gets a cut name ended with a NUL.
  char shortBuffer[5] = {'x', 'x', 'x', 'x', 'x'};
  // Five bytes leave room for four characters and the NUL. The buffer is filled with x beforehand,
  // so the terminator can only come from the call.
  freeRectangle->GetName(shortBuffer, sizeof shortBuffer);
  EXPECT_STREQ(shortBuffer, "Free");
}

TEST_F(QuadShapesTest, HandlesAndContours) {
  struct Case {
    const char* name;
    // The action takes the fixture as a parameter and runs after SetUp in the loop, so it works on
    // freshly reset shapes. It returns the shape whose handles and contour are then compared.
    std::function<PRIM_BASE*(QuadShapesTest&)> setUp;
    std::vector<IPOINT> handles;
    std::vector<Node> nodes;
  };
  const std::vector<Case> cases = {
      {"rectangle placed at the origin", [](QuadShapesTest& t) { return t.rectangle; },
       {{0, 0}, {-200, 200}, {-200, -200}, {200, -200}, {200, 200}},
       {Move(-200, 200), Line(-200, -200), Line(200, -200), Line(200, 200)}},
      {"ellipse placed at the origin: k = round(200 x 0.55197) = 110",
       [](QuadShapesTest& t) { return t.ellipse; },
       {{0, 0}, {-200, 200}, {-200, -200}, {200, -200}, {200, 200}},
       {Move(-200, 0), Curve({0, -200}, {-200, -110}, {-110, -200}),
        Curve({200, 0}, {110, -200}, {200, -110}), Curve({0, 200}, {200, 110}, {110, 200}),
        Curve({-200, 0}, {-110, 200}, {-200, 110})}},
      {"shift-drag of any corner makes a square of the larger side",
       [](QuadShapesTest& t) {
         // From the centre (10, 20) the drag reaches 50 across and 120 up, so both half sizes
         // become 120: x runs from -110 to 130 and y from -100 to 140. Handle 2 is the lower left
         // corner yet is pulled to the upper right; the distances count without sign, so the
         // corners keep their order.
         t.rectangle->Place(IPOINT{10, 20});
         t.rectangle->MoveHandle(2, IPOINT{60, 140}, kPrimKeyShift);
         return t.rectangle;
       },
       {{10, 20}, {-110, 140}, {-110, -100}, {130, -100}, {130, 140}},
       {Move(-110, 140), Line(-110, -100), Line(130, -100), Line(130, 140)}},
      {"dragging the centre moves every handle and keeps the size",
       [](QuadShapesTest& t) {
         // Handle 0 is the centre. With half sizes of 200 the sides land at 5 - 200 = -195 and 5 +
         // 200 = 205, and at -7 - 200 = -207 and -7 + 200 = 193.
         t.rectangle->MoveHandle(0, IPOINT{5, -7}, 0);
         return t.rectangle;
       },
       {{5, -7}, {-195, 193}, {-195, -207}, {205, -207}, {205, 193}},
       {Move(-195, 193), Line(-195, -207), Line(205, -207), Line(205, 193)}},
      {"free rectangle 200 x 100 unturned",
       [](QuadShapesTest& t) {
         t.SetFree(200, 100, 0.0);
         return t.freeRectangle;
       },
       {{0, 0}, {200, 0}, {0, 100}},
       {Move(200, 100), Line(-200, 100), Line(-200, -100), Line(200, -100)}},
      {"free rectangle: width handle to (100, 100) gives w = 141 at 45 degrees",
       [](QuadShapesTest& t) {
         t.SetFree(200, 100, 0.0);
         // The distance to (100, 100) is 141.42, stored as 141. The handle is then worked out
         // again from that width: 141 x cos 45 = 99.7, which rounds back to 100. The height stays
         // 100, so its handle moves to 100 x cos 135 = -71 and 71.
         t.freeRectangle->MoveHandle(1, IPOINT{100, 100}, 0);
         return t.freeRectangle;
       },
       // Half diagonal sqrt(141^2 + 100^2) = 172.86 at 45 + 35.34 and 45 - 35.34 degrees.
       {{0, 0}, {100, 100}, {-71, 71}},
       {Move(29, 170), Line(-170, -29), Line(-29, -170), Line(170, 29)}},
      {"free rectangle: a handle it does not have changes nothing",
       [](QuadShapesTest& t) {
         t.SetFree(200, 100, 0.0);
         // This shape has handles 0 to 2 only. Both 3, a corner on the other two shapes, and -1,
         // which HitHandle returns for a miss, must be ignored, with Shift held or not.
         t.freeRectangle->MoveHandle(3, IPOINT{500, 500}, kPrimKeyShift);
         t.freeRectangle->MoveHandle(-1, IPOINT{500, 500}, 0);
         return t.freeRectangle;
       },
       {{0, 0}, {200, 0}, {0, 100}},
       {Move(200, 100), Line(-200, 100), Line(-200, -100), Line(200, -100)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PRIM_BASE* shape = c.setUp(*this);
    EXPECT_EQ(HandlesOf(shape).size(), c.handles.size());
    std::vector<IPOINT> handles = HandlesOf(shape);
    // The size check above does not stop the test, so the loop is bounded by both lists and a
    // wrong count is reported without reading past the shorter one.
    for (size_t k = 0; k < c.handles.size() && k < handles.size(); ++k) {
      EXPECT_EQ(handles[k].x, c.handles[k].x) << "handle " << k;
      EXPECT_EQ(handles[k].y, c.handles[k].y) << "handle " << k;
    }
    EXPECT_EQ(ContourOf(shape), c.nodes);
  }
}

// The angle of the width handle after a drag to `degrees` from the centre.
double DraggedAngle(PRIM_BASE* s, int32_t handle, double degrees, uint32_t keys) {
  double a = degrees * kPi / 180.0;
  // At 1000 units out, rounding the target to whole units moves its direction by less than 0.05
  // degrees, so the shape gets practically the angle asked for.
  s->MoveHandle(handle, IPOINT{int32_t(std::lround(1000 * std::cos(a))), int32_t(std::lround(1000 * std::sin(a)))},
                keys);
  IPOINT h;
  // Handle 1 is read even when handle 2 was dragged, since the turn is defined by the width axis.
  // The angle is taken about the origin, so the shape must be centred there, as SetFree leaves it.
  s->GetHandle(&h, 1);
  return std::atan2(double(h.y), double(h.x)) * 180.0 / kPi;
}

TEST_F(QuadShapesTest, ShiftSnapsTheTurnToFifteenDegrees) {
  struct Case {
    int32_t handle;
    double degrees;
    uint32_t keys;
    double expected;
  };
  // The nearest multiple of 15 wins, with the change between 45 and 60 at 52.5: 50 is 5 away from
  // 45 and 10 from 60, while 53 is 8 from 45 and 7 from 60. Without Shift, 50 stays 50.
  const Case cases[] = {
      {1, 50, kPrimKeyShift, 45}, {1, 53, kPrimKeyShift, 60}, {1, 50, 0, 50},
      // The height handle lies a right angle on: its 140 degrees turn the
      // width axis to 50, snapped to 45.
      {2, 140, kPrimKeyShift, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << " at " << c.degrees);
    SetFree(200, 100, 0.0);
    // The tolerance covers the rounding of handle 1 to whole units and is still far smaller than
    // the 5 degrees between a snapped and an unsnapped result.
    EXPECT_NEAR(DraggedAngle(freeRectangle, c.handle, c.degrees, c.keys), c.expected, 0.5);
  }
}

TEST_F(QuadShapesTest, HitHandlePrefersTheCentreAndReachesThreePixels) {
  // Two pixels per unit, so that handles sit apart on the screen; the
  // rectangle made small so that a corner lies within 3 pixels of the centre.
  VIEWTRANSFORM m;
  // A pixel is the offset plus the scale times the unit, and the negative y scale makes font units
  // grow upwards while pixels grow downwards.
  m.xOffset = 100;
  m.yOffset = 100;
  m.xScale = 2.0;
  m.yScale = -2.0;
  rectangle->SetMapping(&m);
  rectangle->Place(IPOINT{0, 0});
  rectangle->MoveHandle(4, IPOINT{1, 1}, 0);  // corners at 2 pixels
  struct Case {
    const char* name;
    IPOINT pixel;
    int32_t expected;
  };
  // The centre maps to (100, 100) and the corners to 98 or 102 on each axis, so the pixel (101,
  // 99) is within 3 of all five handles. The result 0 therefore shows the preference and not just
  // the nearest match.
  const Case near[] = {
      {"on the centre and a corner at once: the centre wins", {101, 99}, 0},
  };
  for (const Case& c : near) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rectangle->HitHandle(c.pixel), c.expected);
  }
  SetHalfSizes(rectangle, 200, 200);
  rectangle->SetMapping(&m);
  // Handle 4 at (200, 200) maps to (500, -300).
  const Case apart[] = {
      {"exactly 3 pixels on both axes", {503, -297}, 4},
      {"-3 on both axes", {497, -303}, 4},
      {"4 pixels on x", {504, -300}, -1},
      {"4 pixels on y", {500, -296}, -1},
      {"nothing near", {0, 0}, -1},
  };
  // The reach is measured on each axis separately: (503, -297) is about 4.24 pixels from the
  // handle in a straight line and still hits, while 4 pixels along one axis alone misses.
  for (const Case& c : apart) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rectangle->HitHandle(c.pixel), c.expected);
  }
}

TEST_F(QuadShapesTest, GetHandlePastTheEndGrowsTheHandles) {
  // The point starts at (7, 7) so that a result of (0, 0) proves the call wrote it. Asking for
  // index 10 grows the list to 11 entries, the new ones at zero.
  IPOINT p{7, 7};
  rectangle->GetHandle(&p, 10);
  EXPECT_EQ(p, (IPOINT{0, 0}));
  EXPECT_EQ(rectangle->GetHandleCount(), 11);
  // A negative index also gives (0, 0), but there is nothing to grow towards, so the count stays
  // at 11.
  p = IPOINT{7, 7};
  rectangle->GetHandle(&p, -1);
  EXPECT_EQ(p, (IPOINT{0, 0}));
  EXPECT_EQ(rectangle->GetHandleCount(), 11);
  // A new use of the shape only rewrites its own handles.
  rectangle->Place(IPOINT{0, 0});
  EXPECT_EQ(rectangle->GetHandleCount(), 11);
}

TEST_F(QuadShapesTest, GetContourReplacesWhatTheCallerHeld) {
  // The caller's outline: three masters, two nodes, its offset index built.
  CONTOUR held(3);
  // One buffer serves for both nodes. Only the headers are set because these nodes exist merely to
  // be replaced; their points are never looked at.
  NODE_BUFFER buffer;
  buffer.node.header = nMOVE;
  held.AppendNode(&buffer.node);
  buffer.node.header = nLINE;
  held.AppendNode(&buffer.node);
  held.BuildIndex();
  // Five nodes are one move and four curves, one for each quarter of the ellipse. The three
  // masters and the two old nodes must be gone, and the index must match the new nodes instead of
  // the old ones.
  EXPECT_EQ(ellipse->GetContour(&held), 5);
  EXPECT_EQ(held.Masters(), 1);
  EXPECT_EQ(held.NodeCount(), 5);
  EXPECT_TRUE(held.IndexValid());
  EXPECT_EQ(shape_driver::NodesOf(held), ContourOf(ellipse));
  // The nodes are the caller's own copy: the shape rebuilding its outline
  // leaves them alone.
  const uint8_t* data = held.Data();
  // After this move the ellipse's own outline starts at (800, 1000). The held copy must still
  // start at (-200, 0), in the same storage as before.
  ellipse->MoveHandle(0, IPOINT{1000, 1000}, 0);
  ellipse->BuildContour();
  EXPECT_EQ(held.Data(), data);
  EXPECT_EQ(shape_driver::NodesOf(held)[0], Move(-200, 0));
}

TEST_F(QuadShapesTest, FarDragsAreHeldToTheSixteenBitRange) {
  struct Case {
    const char* name;
    std::function<PRIM_BASE*(QuadShapesTest&)> act;
    // An empty list means that the exact nodes are not compared; the loop then checks only their
    // number and the range of x.
    std::vector<Node> nodes;
  };
  const std::vector<Case> cases = {
      {"rectangle dragged to (40000, 0)",
       [](QuadShapesTest& t) {
         // The sides would lie at 39800 and 40200. Both are past 32767 and are held there, so the
         // outline collapses to a vertical line instead of wrapping round to negative x; y is in
         // range and keeps its 200.
         t.rectangle->MoveHandle(0, IPOINT{40000, 0}, 0);
         return t.rectangle;
       },
       {Move(32767, 200), Line(32767, -200), Line(32767, -200), Line(32767, 200)}},
      {"ellipse dragged to (-40000, 0)",
       [](QuadShapesTest& t) {
         // Here x runs from -40200 to -39800, so every point, control points included, is held at
         // -32768 while the y values stay as they were.
         t.ellipse->MoveHandle(0, IPOINT{-40000, 0}, 0);
         return t.ellipse;
       },
       {Move(-32768, 0), Curve({-32768, -200}, {-32768, -110}, {-32768, -200}),
        Curve({-32768, 0}, {-32768, -200}, {-32768, -110}), Curve({-32768, 200}, {-32768, 110}, {-32768, 200}),
        Curve({-32768, 0}, {-32768, 200}, {-32768, 110})}},
      {"rectangle corner dragged to the ends of the 32-bit range",
       [](QuadShapesTest& t) {
         // The drag from this centre spans 2^32 - 1 on each axis, more than a 32-bit difference
         // can hold. With the half size held to 2^31 - 1, the right side is -2^31 + 2^31 - 1 = -1
         // and the lower one is 2^31 - 1 - (2^31 - 1) = 0.
         t.rectangle->MoveHandle(0, IPOINT{INT32_MIN, INT32_MAX}, 0);
         t.rectangle->MoveHandle(3, IPOINT{INT32_MAX, INT32_MIN}, kPrimKeyShift);
         return t.rectangle;
       },
       // Half sizes held to 2^31 - 1, handles to the 32-bit range: the far
       // corners land at -1 and 0, the near ones at the ends.
       {Move(-32768, 32767), Line(-32768, 0), Line(-1, 0), Line(-1, 32767)}},
      {"free rectangle dragged to (40000, 0) and stretched to the 32-bit ends",
       [](QuadShapesTest& t) {
         t.freeRectangle->MoveHandle(0, IPOINT{40000, 0}, 0);
         t.freeRectangle->MoveHandle(1, IPOINT{INT32_MIN, INT32_MAX}, 0);
         t.freeRectangle->MoveHandle(2, IPOINT{INT32_MAX, INT32_MIN}, 0);
         return t.freeRectangle;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PRIM_BASE* shape = c.act(*this);
    std::vector<Node> nodes = ContourOf(shape);
    if (!c.nodes.empty()) {
      EXPECT_EQ(nodes, c.nodes);
    } else {
      ASSERT_EQ(nodes.size(), 4u);
      for (const Node& n : nodes)
        for (const IPOINT& p : n.points) EXPECT_TRUE(p.x == -32768 || p.x == 32767 || std::abs(p.x) < 32767);
    }
    // Bounds and drawing at far mappings stay defined too.
    VIEWTRANSFORM far;
    // At this scale a single unit maps far beyond 32 bits, with the offset already at the upper
    // end. The pixel values must be held to the range for left to stay at or below right. The next
    // SetUp puts the identity mapping back.
    far.xOffset = INT32_MAX;
    far.xScale = 1e12;
    shape->SetMapping(&far);
    gfx::Rect r = shape_driver::EmptyBounds();
    shape->GetBounds(&r);
    EXPECT_LE(r.left, r.right);
    EXPECT_GE(shape->HitHandle(IPOINT{INT32_MAX, 0}), -1);
  }
}

// A grey picture with every handle's mark drawn at a mapping with room
// around it.
class QuadDrawingTest : public QuadShapesTest {
 protected:
  static constexpr int32_t kSize = 200;
  void SetUp() override {
    QuadShapesTest::SetUp();
    image = gfx::Bitmap::Create(kSize, kSize, 32);
    dc.SelectBitmap(image.get());
    grey = gfx::Rgb(128, 128, 128);
    auto brush = gfx::Brush::Solid(grey);
    dc.FillRect(gfx::Rect{0, 0, kSize, kSize}, brush.get());
    // A quarter pixel per unit turns the half size of 200 into 50 pixels, so the shape covers 50
    // to 150 of the 200 pixel picture and the marks around its corners stay well inside.
    mapping.xOffset = 100;
    mapping.yOffset = 100;
    mapping.xScale = 0.25;
    mapping.yScale = -0.25;
  }
  // The bitmap is taken out of the context while both still exist, before the fixture's members
  // are destroyed.
  void TearDown() override { dc.SelectBitmap(nullptr); }
  std::unique_ptr<gfx::Bitmap> image;
  gfx::DrawContext dc;
  gfx::Color grey = 0;
  VIEWTRANSFORM mapping;
};

TEST_F(QuadDrawingTest, HandlesAreMaskedIntoThePicture) {
  rectangle->SetMapping(&mapping);
  rectangle->Place(IPOINT{0, 0});
  // The drawing resources must exist before DrawHandles and are given back at the end of the test;
  // the shape outlives the test, so they would otherwise stay with it.
  ASSERT_EQ(rectangle->CreateResources(), 0);
  const gfx::Pen* before = dc.pen();
  rectangle->DrawHandles(&dc);
  EXPECT_EQ(dc.pen(), before) << "the shape's pen is not left in the caller's context";
  // The marks' cells as the handle bitmap holds them (image row 0): column 0
  // for handles 1 to 4, column 1 for the centre.
  res::PICTURE marks;
  ASSERT_TRUE(res::LoadBitmapPicture(kPrimHandleBitmapId, &marks, rectangle->module));
  // The bitmap is made of 7 x 7 cells, two across and three down. This test uses the top row as
  // the picture of a mark and the second row as its mask.
  ASSERT_EQ(marks.width, 14);
  ASSERT_EQ(marks.height, 21);
  // Indexed by y, then x. It records each pixel that belongs to some mark, so that the rest of the
  // picture can be checked afterwards.
  std::vector<std::vector<bool>> inside(kSize, std::vector<bool>(kSize, false));
  for (int32_t i = 0; i < 5; ++i) {
    IPOINT h;
    rectangle->GetHandle(&h, i);
    IPOINT s;
    mapping.ToScreen(&s, h.x, h.y);
    int32_t column = i == 0 ? 7 : 0;
    for (int32_t dy = 0; dy < 7; ++dy)
      for (int32_t dx = 0; dx < 7; ++dx) {
        // The cell is centred on the handle, 3 pixels to each side: handle 1 at (50, 50) covers 47
        // to 53 on both axes.
        int32_t x = s.x - 3 + dx, y = s.y - 3 + dy;
        // Black in the mask row means that the pixel is taken from the picture row. Where the mask
        // has another colour, the grey behind must show through.
        bool markPixel = marks.colors[size_t(7 + dy) * 14 + size_t(column + dx)] == gfx::Rgb(0, 0, 0);
        gfx::Color image0 = marks.colors[size_t(dy) * 14 + size_t(column + dx)];
        SCOPED_TRACE(testing::Message() << "handle " << i << " at " << dx << "," << dy);
        inside[size_t(y)][size_t(x)] = true;
        EXPECT_EQ(image->GetPixel(x, y), markPixel ? image0 : grey);
      }
  }
  // Stray pixels are counted and checked once, so a wrong drawing gives a single failure instead
  // of one for each pixel.
  int32_t changedOutside = 0;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      if (!inside[size_t(y)][size_t(x)] && image->GetPixel(x, y) != grey) ++changedOutside;
  EXPECT_EQ(changedOutside, 0);
  rectangle->ReleaseResources();
}

TEST_F(QuadDrawingTest, EllipsePreviewFillsItsBoxPlusOne) {
  ellipse->SetMapping(&mapping);
  ellipse->Place(IPOINT{0, 0});
  ellipse->CreateResources();
  ellipse->DrawShape(&dc);
  ellipse->ReleaseResources();
  // Handles 1 and 3 map to (50, 50) and (150, 150): the box reaches 151.
  gfx::Rect ink{kSize, kSize, -1, -1};
  // The ink box starts inside out and grows with each changed pixel, so an empty drawing leaves it
  // at 200 and -1 and fails the checks. Its right and bottom are one past the last painted pixel,
  // hence 151 for pixel 150.
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x)
      if (image->GetPixel(x, y) != grey) {
        EXPECT_EQ(image->GetPixel(x, y), gfx::Rgb(0, 0, 192));
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  EXPECT_EQ(ink.left, 50);
  EXPECT_EQ(ink.top, 50);
  EXPECT_EQ(ink.right, 151);
  EXPECT_EQ(ink.bottom, 151);
  // Hollow: the centre keeps the grey.
  EXPECT_EQ(image->GetPixel(100, 100), grey);
}

// The properties dialog, run modally with typed input.
class QuadDialogTest : public QuadShapesTest {
 protected:
  // The platform and the answers to message boxes are set up before the shapes, so they are ready
  // by the time a test opens a dialog.
  void SetUp() override {
    dialog_host::StartPlatform();
    dialog_host::AnswerMessagesOk(messages);
    QuadShapesTest::SetUp();
  }
  void TearDown() override { ui::testing::ResetPlatform(); }

  // Gives null when the active window is not a dialog. Type and Press use the result directly, so
  // they belong in script steps that run while the properties dialog is open.
  static ui::Dialog* Active() { return dynamic_cast<ui::Dialog*>(ui::Window::GetActive()); }
  static void Type(int field, const std::string& text) { Active()->SetDlgItemText(field, text); }
  static void Press(int button) { Active()->Send(ui::msg::kCommand, ui::WPARAM(button), 0); }

  std::vector<std::string> messages;
};

TEST_F(QuadDialogTest, TemplateIsLaidOutInDialogUnits) {
  ui::Rect client, ok;
  std::string width, height, caption;
  // The script has to exist before EditProperties, which does not return until the dialog ends;
  // its steps run in between. This one copies what it reads into locals, presses Cancel, and the
  // values are compared afterwards.
  dialog_host::Script script({[&] {
    ui::Dialog* d = Active();
    client = d->GetClientRect();
    ok = d->GetDlgItem(ui::dlgid::kOk)->GetWindowRect();
    // GetWindowRect is in screen coordinates, so the client origin is subtracted to get a position
    // that does not depend on where the dialog opened.
    ui::Point origin = d->ClientToScreen(ui::Point{0, 0});
    ok.left -= origin.x;
    ok.right -= origin.x;
    ok.top -= origin.y;
    ok.bottom -= origin.y;
    width = d->GetDlgItemText(1000);
    height = d->GetDlgItemText(1001);
    caption = d->GetText();
    Press(ui::dlgid::kCancel);
  }});
  EXPECT_EQ(rectangle->EditProperties(nullptr), 0);
  EXPECT_EQ(caption, "Primitive Properties");
  // Dialog units become pixels as x times a quarter of the base width and y times an eighth of the
  // base height. With base units of 6 x 13, a client width of 156 pixels is 104 units.
  EXPECT_EQ(client.Width(), 156);
  EXPECT_EQ(client.Height(), 189);
  EXPECT_EQ(ok.left, 6);
  EXPECT_EQ(ok.top, 163);
  EXPECT_EQ(ok.Width(), 69);
  EXPECT_EQ(ok.Height(), 20);
  // The fields show full sizes, twice the half size of 200 that the shape stores.
  EXPECT_EQ(width, "400");
  EXPECT_EQ(height, "400");
}

TEST_F(QuadDialogTest, TypedSizesAreStored) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;
    int32_t result;
    std::vector<Node> nodes;  // of the Free Rectangle turned by 90 degrees
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"width 201 stores w = 100 and keeps the angle",
       {[] {
          // The typed sizes are halved to whole units, 201 to 100 and 60 to 30. Turned by 90
          // degrees, the width runs along y, so the corners lie at x = 30 and y = 100 either side
          // of the centre.
          Type(1000, "201");
          Type(1001, "60");
          Press(ui::dlgid::kOk);
        }},
       1,
       {Move(-30, 100), Line(-30, -100), Line(30, -100), Line(30, 100)},
       {}},
      {"cancel changes nothing",
       {[] {
          Type(1000, "10");
          Press(ui::dlgid::kCancel);
        }},
       0,
       {Move(-100, 200), Line(-100, -200), Line(100, -200), Line(100, 200)},
       {}},
      {"text that is not a number keeps the dialog open",
       {[] {
          Type(1000, "abc");
          Press(ui::dlgid::kOk);
        },
        [] {
          // This step runs only after the refused text has been reported. The height field was not
          // touched and still reads 200, so the result is a half width of 50 with the old half
          // height of 100.
          ASSERT_NE(Active(), nullptr);
          Type(1000, "100");
          Press(ui::dlgid::kOk);
        }},
       1,
       {Move(-100, 50), Line(-100, -50), Line(100, -50), Line(100, 50)},
       {ui::dx_message::kInteger}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list belongs to the fixture and keeps growing, so each case empties it to compare only
    // its own prompts.
    messages.clear();
    SetFree(200, 100, kPi / 2);
    dialog_host::Script script(c.steps);
    EXPECT_EQ(freeRectangle->EditProperties(nullptr), c.result);
    // A dialog that closed too early would leave a step unused, which the return value alone would
    // not show.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ContourOf(freeRectangle), c.nodes);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(QuadShapesTest, EditorStepsOnEveryShape) {
  VIEWTRANSFORM m;
  m.xOffset = 150;
  m.yOffset = 150;
  m.xScale = 0.25;
  m.yScale = -0.25;
  for (int32_t i = 0; i < Quad().count; ++i) {
    PRIM_BASE* shape = Quad().Shape(i);
    SCOPED_TRACE(NameOf(shape));
    shape_driver::ToolRun run;
    // The window's centre (150, 150) is the font origin; handle 1 is dragged.
    shape_driver::RunTool(shape, m, 300, 300, 1, IPOINT{300, 300}, &run);
    EXPECT_EQ(run.name, NameOf(shape));
    EXPECT_FALSE(run.placedBounds.IsEmpty());
    EXPECT_TRUE(run.paintedSomething);
    EXPECT_EQ(run.hitHandle, 1);
    EXPECT_NE(run.boundsAfterDrag.right, run.boundsBeforeDrag.right);
    EXPECT_EQ(run.hasProperties, 1);
    // This must stop the test, because front() below needs at least one node.
    ASSERT_GT(run.nodeCount, 0);
    EXPECT_EQ(run.nodeCount, run.contour.NodeCount());
    std::vector<Node> nodes = shape_driver::NodesOf(run.contour);
    EXPECT_EQ(nodes.front().header, kPrimMoveNode);
    for (size_t k = 1; k < nodes.size(); ++k)
      EXPECT_TRUE(nodes[k].header == kPrimLineNode || nodes[k].header == kPrimCurveNode);
    // The shape is shared and outlives the run, so it must not hold on to a drawing context once
    // the tool is done.
    EXPECT_EQ(shape->memDC, nullptr);
  }
}

}  // namespace
