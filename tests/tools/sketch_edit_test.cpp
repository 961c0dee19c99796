// Editing the sketch without a window: selection, deleting, duplicating,
// transforms from a drag snapshot, breaking, joining, erasing and dragging.
#include "tools/sketch_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

#include "model/glyph.h"

namespace {

using namespace sketch;
using namespace sketchedit;

struct Placed {
  int32_t x, y;  // sketch units
  uint16_t kind;
  int32_t selected = 0;
};

// Builds a sketch from literal points. Update runs after the last point is in, because the segment
// lengths depend on the neighbouring points.
SKETCH Make(std::initializer_list<Placed> placed) {
  SKETCH s;
  for (const Placed& p : placed) {
    SKETCHPOINT q;
    q.x = p.x;
    q.y = p.y;
    q.kind = p.kind;
    q.selected = p.selected;
    s.points.push_back(q);
  }
  s.Update();
  return s;
}

// One pixel per font unit, y up: 16 sketch units per pixel.
VIEWTRANSFORM Mapping() {
  // A font point (x, y) lands on screen at (100 + x, 500 - y), so sketch (1600, 1600) is drawn at
  // (200, 400). The expected pixel values below rest on this.
  VIEWTRANSFORM view;
  view.xOffset = 100;
  view.yOffset = 500;
  view.xScale = 1.0;
  view.yScale = -1.0;
  return SKETCH::SketchMapping(view);
}

std::vector<IPOINT> Positions(const SKETCH& s) {
  std::vector<IPOINT> out;
  for (const SKETCHPOINT& p : s.points)
    out.push_back({p.x, p.y});
  return out;
}
std::vector<uint16_t> Kinds(const SKETCH& s) {
  std::vector<uint16_t> out;
  for (const SKETCHPOINT& p : s.points)
    out.push_back(p.kind);
  return out;
}

constexpr uint16_t kSC = kStart | kCorner;

TEST(SketchEdit, DeleteSelectionMovesTheStartAndDropsEmptyStrokes) {
  // The first stroke loses its start point, so the start flag passes to the next point, which
  // stays a curve and does not become a corner.
  SKETCH s = Make({{0, 0, kSC, 1}, {160, 0, kCurve}, {160, 160, kCorner}, {800, 800, kSC}});
  DeleteSelection(s);
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kCurve | kStart, kCorner, kSC}));

  // The selected point is a whole stroke by itself. It goes without handing its start flag on, and
  // the strokes on either side keep their own.
  SKETCH t = Make({{0, 0, kSC}, {160, 0, kCorner}, {800, 800, kSC, 1}, {900, 900, kSC}});
  DeleteSelection(t);
  EXPECT_EQ(Positions(t), (std::vector<IPOINT>{{0, 0}, {160, 0}, {900, 900}}));
  EXPECT_EQ(Kinds(t), (std::vector<uint16_t>{kSC, kCorner, kSC}));
}

TEST(SketchEdit, CollectSelectionMakesEveryRunAStroke) {
  // The unselected third point splits the selection into two runs. The last point is therefore a
  // stroke of its own and comes out as a starting corner, although it was a tangent.
  SKETCH s = Make({{0, 0, kSC, 1}, {10, 0, kCurve, 1}, {20, 0, kCurve}, {30, 0, kTangent, 1}});
  std::vector<SKETCHPOINT> out;
  CollectSelection(s, &out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, kSC);
  EXPECT_EQ(out[1].kind, kCurve);
  EXPECT_EQ(out[2].kind, kSC);
}

TEST(SketchEdit, DuplicateOffsetsTheCopiesAndSelectsOnlyThem) {
  SKETCH s = Make({{0, 0, kSC, 1}, {320, 0, kCorner, 1}, {1000, 0, kSC}});
  // The copies are appended behind the existing points, shifted in sketch units: (320, 0) becomes
  // (420, 100) at index 4. The originals lose their selection, so the count stays 2 and a
  // following move takes the copies alone.
  ASSERT_TRUE(DuplicateSelection(s, 100, 100));
  ASSERT_EQ(s.Count(), 5);
  EXPECT_EQ(Positions(s)[3], (IPOINT{100, 100}));
  EXPECT_EQ(Positions(s)[4], (IPOINT{420, 100}));
  EXPECT_EQ(CountSelected(s), 2);
  EXPECT_TRUE(s.points[3].selected && s.points[4].selected);
  EXPECT_EQ(s.points[3].kind, kSC);
  ClearSelection(s);
  EXPECT_FALSE(DuplicateSelection(s, 100, 100));
}

// Ctrl gives a corner, or a curve when the mode is already corner. Ctrl with Alt gives a tangent,
// or a curve when the mode is already tangent. Without either key the mode itself is used.
TEST(SketchEdit, AddKindFollowsCtrlAndAlt) {
  struct Row {
    uint16_t mode;
    bool ctrl, alt;
    uint16_t kind;
  };
  for (const Row& r : {Row{kCorner, false, false, kCorner}, Row{kCorner, true, false, kCurve},
                       Row{kCorner, true, true, kTangent}, Row{kTangent, false, false, kTangent},
                       Row{kTangent, true, false, kCorner}, Row{kTangent, true, true, kCurve},
                       Row{kCurve, false, false, kCurve}, Row{kCurve, true, false, kCorner},
                       Row{kCurve, true, true, kTangent}})
    EXPECT_EQ(AddKind(r.mode, r.ctrl, r.alt), r.kind) << r.mode << r.ctrl << r.alt;
}

TEST(SketchEdit, AddPointStartsStrokesWithCornersAndFixesTangentEnds) {
  SKETCH s;
  // A curve is asked for, but the first point of a stroke is made a starting corner. The result is
  // the index of the new point.
  EXPECT_EQ(AddPoint(s, kCurve, {0, 0}), 0);
  EXPECT_EQ(s.points[0].kind, kSC);
  EXPECT_TRUE(s.strokeInProgress);
  AddPoint(s, kCorner, {160, 0});
  AddPoint(s, kTangent, {320, 0});
  AddPoint(s, kTangent, {480, 0});
  // Of the two tangents added in a row, the first ends up as a corner and only the last one keeps
  // its kind.
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kSC, kCorner, kCorner, kTangent}));
}

TEST(SketchEdit, ScaleFromTheSnapshot) {
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}});
  SKETCHDRAG drag;
  drag.Take(s);
  // A drag of no length is factor 1 and must give back the snapshot exactly. Nothing is selected
  // here, so the transform applies to the whole sketch.
  ScaleSelection(s, drag, {0, 0}, {0, 0});
  EXPECT_EQ(Positions(s), drag.snapshot);
  // 250 to the right doubles x and leaves y alone: 1600 becomes 3200. Repeating the call below
  // must not give 6400, since a drag calls this again for each mouse position.
  ScaleSelection(s, drag, {0, 0}, {250, 0});
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {3200, 0}, {3200, 1600}}));
  // From the snapshot again, not from the scaled points.
  ScaleSelection(s, drag, {0, 0}, {250, 0});
  EXPECT_EQ(Positions(s)[1], (IPOINT{3200, 0}));
}

TEST(SketchEdit, RepeatedMovesAndTransformsStayWithinTheCoordinateRange) {
  constexpr int32_t kL = sketch::kCoordinateLimit;
  // A ring far out, scaled up by the largest factor a drag gives, again and
  // again: held at the range's edge, never wrapped.
  SKETCH s = Make({{0, 0, kSC}, {kL - 16, 0, kCorner, 1}, {0, -(kL - 16), kCorner, 1}});
  SKETCHDRAG drag;
  for (int round = 0; round < 3; ++round) {
    drag.Take(s);
    ScaleSelection(s, drag, {0, 0}, {10000, 10000});
  }
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {kL, 0}, {0, -kL}}));
  drag.Take(s);
  // The slant shears both ways, and each result is clamped separately: (kL, 0) is pushed up to y =
  // kL, and (0, -kL) is pushed left to x = -kL.
  SlantSelection(s, drag, {0, 0}, {10000, 10000}, 1000);
  EXPECT_EQ(Positions(s)[1], (IPOINT{kL, kL}));
  EXPECT_EQ(Positions(s)[2], (IPOINT{-kL, -kL}));
  MoveSelection(s, 160, -160, Mapping());
  EXPECT_EQ(Positions(s)[1], (IPOINT{kL, kL - 160}));
  ASSERT_TRUE(DuplicateSelection(s, 100, 100));
  // The copy of (kL, kL - 160) moves by 100 each way: x would pass the limit and is held there,
  // while y has room and becomes kL - 60.
  EXPECT_EQ(Positions(s)[3], (IPOINT{kL, kL - 60}));
  // A font of two units per em slants by its smallest step, not by a
  // division by zero.
  SKETCH thin = Make({{0, 0, kSC}, {0, 1600, kCorner}});
  drag.Take(thin);
  // A third of 2 is 0 in whole numbers, so the divisor is held at 1. A drag of 1 then shears by
  // 1/1, and the point at height 1600 moves 1600 to the right.
  SlantSelection(thin, drag, {0, 0}, {1, 0}, 2);
  EXPECT_EQ(Positions(thin)[1], (IPOINT{1600, 1600}));
  // Stored positions beyond the range are held at its edge when read.
  SKETCH read;
  read.FromRecords({{INT32_MAX, INT32_MIN, kSC}});
  EXPECT_EQ(Positions(read), (std::vector<IPOINT>{{kL, -kL}}));
}

TEST(SketchEdit, RotateStraightUpTurnsCounterClockwise) {
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner, 1}, {1600, 800, kCorner, 1}});
  SKETCHDRAG drag;
  drag.Take(s);
  // The direction of the drag sets the angle; straight up is 90 degrees, which takes (x, y) to
  // (-y, x). So (1600, 800) goes to (-800, 1600).
  RotateSelection(s, drag, {0, 0}, {0, 50});
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {0, 1600}, {-800, 1600}}));
}

TEST(SketchEdit, SlantByAThirdOfTheEmShears45Degrees) {
  SKETCH s = Make({{0, 0, kSC}, {0, 1600, kCorner}, {800, 1600, kCorner}});
  SKETCHDRAG drag;
  drag.Take(s);
  // A third of 1000 in whole numbers is 333, so this drag is a shear of exactly 1 and x grows by
  // y: (800, 1600) becomes (2400, 1600).
  SlantSelection(s, drag, {0, 0}, {333, 0}, 1000);
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {1600, 1600}, {2400, 1600}}));
}

TEST(SketchEdit, BreakOpensAClosedStrokeAndSplitsAnOpenOne) {
  // Closed square: first and last coincide.
  SKETCH c = Make(
      {{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCurve}, {0, 1600, kCorner}, {0, 0, kCorner}});
  int32_t i = 2;
  // The closed stroke is turned round to begin at the broken point, whose new index 0 comes back
  // through the pointer. The old closing copy of (0, 0) is dropped and a copy of the broken point
  // ends the stroke, so there are still five points.
  ASSERT_TRUE(BreakStroke(c, &i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(Positions(c),
            (std::vector<IPOINT>{{1600, 1600}, {0, 1600}, {0, 0}, {1600, 0}, {1600, 1600}}));
  EXPECT_EQ(Kinds(c), (std::vector<uint16_t>{kStart, kCorner, kCorner, kCorner, kCurve}));

  SKETCH o = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}});
  i = 1;
  // An open stroke is split in place: the point is doubled, the first copy ends the first half and
  // the second starts a new stroke.
  ASSERT_TRUE(BreakStroke(o, &i));
  EXPECT_EQ(Positions(o), (std::vector<IPOINT>{{0, 0}, {1600, 0}, {1600, 0}, {1600, 1600}}));
  EXPECT_EQ(Kinds(o), (std::vector<uint16_t>{kSC, kCorner, kSC, kCorner}));

  // After the split the strokes are 0..1 and 2..3. Index -1 is no point, and 0 and 3 are already
  // ends of open strokes, where there is nothing to split.
  for (int32_t bad : {-1, 0, 3}) {
    int32_t k = bad;
    EXPECT_FALSE(BreakStroke(o, &k)) << bad;
  }
}

TEST(SketchEdit, ReverseStrokeKeepsTheStartOnTheNewFirstPoint) {
  SKETCH s = Make({{0, 0, kSC}, {10, 0, kCurve}, {20, 0, kCurve}, {99, 0, kSC}});
  // The index may be any point of the stroke. Kinds travel with their points, but the start flag
  // stays with the first place: the old start becomes a plain corner and (20, 0) takes the flag.
  ReverseStroke(s, 1);
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{20, 0}, {10, 0}, {0, 0}, {99, 0}}));
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kStart, kCurve, kCorner, kSC}));
}

TEST(SketchEdit, JoinEndOntoStartGivesOneStroke) {
  struct Row {
    int32_t g, h, kept;  // kept: index of the grabbed point afterwards
  };
  // Stroke A: 0..2, stroke B: 3..6.
  for (const Row& r : {Row{2, 3, 2}, Row{3, 2, 2}, Row{0, 6, 3}}) {
    // Rebuilt for each row, since joining changes the points. The first two rows join A's end and
    // B's start, dragged from either side, and the shared point stays at 2. In the last, A's start
    // is dropped on B's end, so B's four points come first and the shared point is at 3.
    SKETCH s = Make({{0, 0, kSC},
                     {160, 0, kCorner},
                     {320, 0, kCorner},
                     {320, 0, kSC},
                     {480, 0, kCurve},
                     {640, 0, kCurve},
                     {800, 0, kCorner}});
    int32_t g = r.g;
    ASSERT_EQ(JoinStrokes(s, &g, r.h), JoinResult::kJoined) << r.g;
    EXPECT_EQ(s.Count(), 3 + 4 - 1) << r.g;
    int32_t starts = 0;
    for (int32_t k = 0; k < s.Count(); ++k)
      starts += s.IsStrokeStart(k);
    EXPECT_EQ(starts, 1) << r.g;
    EXPECT_EQ(g, r.kept) << r.g;
  }
}

TEST(SketchEdit, DroppingOntoASameKindNeighbourRemovesIt) {
  SKETCH s = Make({{0, 0, kSC}, {160, 0, kCurve}, {170, 0, kCurve}, {320, 0, kCorner}});
  int32_t g = 2;
  // Both points are curves, so the neighbour at 160 goes and the dragged point keeps its position
  // 170. Its index falls from 2 to 1 because a point before it was removed.
  EXPECT_EQ(JoinStrokes(s, &g, 1), JoinResult::kMerged);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {170, 0}, {320, 0}}));
  // Index 2 is now the corner at 320 and its neighbour is a curve. Differing kinds are not merged.
  g = 2;
  EXPECT_EQ(JoinStrokes(s, &g, 1), JoinResult::kNone);
}

TEST(SketchEdit, ErasingAMiddleStrokeLeavesItsNeighbours) {
  SKETCH s = Make({{0, 0, kSC},
                   {1600, 0, kCorner},
                   {4800, 4800, kSC},
                   {4960, 4800, kCorner},
                   {8000, 0, kSC},
                   {9600, 0, kCorner}});
  const VIEWTRANSFORM m = Mapping();
  // The middle stroke lies at font (300..310, 300): screen (400..410, 200).
  EXPECT_TRUE(EraseAt(s, 405, 200, 8, m));
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {1600, 0}, {8000, 0}, {9600, 0}}));
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kSC, kCorner, kSC, kCorner}));
  EXPECT_FALSE(EraseAt(s, 405, 200, 8, m));
  // 32760 + 8 is 32768, one past the largest signed 16-bit coordinate, so the call erases nothing.
  EXPECT_FALSE(EraseAt(s, 32760, 200, 8, m));  // the square leaves the 16-bit range
}

TEST(SketchEdit, DragHasADeadZoneOfThreePixels) {
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}});
  const VIEWTRANSFORM m = Mapping();
  SKETCHDRAG drag;
  // The snapshot holds the positions before the drag, and the anchor is where the drag began. Each
  // call places the point from these two, so the calls below do not add up. The two flags passed
  // to DragPoint are Alt and then Shift.
  drag.Take(s);
  drag.grabbed = 1;
  drag.anchor = {1600, 0};
  IRECT box;
  // Three pixels are 48 sketch units: no move yet.
  EXPECT_TRUE(DragPoint(s, drag, {1648, 0}, m, false, false, &box));
  EXPECT_EQ(Positions(s)[1], (IPOINT{1600, 0}));
  EXPECT_TRUE(DragPoint(s, drag, {1600 + 64, 16}, m, false, false, &box));
  EXPECT_EQ(Positions(s)[1], (IPOINT{1664, 16}));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_LE(box.xmin, 100 + 100 - 12);  // the segment from the first point is redrawn
  // Shift keeps the larger component.
  EXPECT_TRUE(DragPoint(s, drag, {1600 + 160, 32}, m, false, true, &box));
  EXPECT_EQ(Positions(s)[1], (IPOINT{1760, 0}));
}

TEST(SketchEdit, AltFadesASelectionDragWithDistance) {
  SKETCH s = Make({{0, 0, kSC, 1}, {100, 0, kCorner, 1}, {1000, 0, kCorner, 1}});
  const VIEWTRANSFORM m = Mapping();
  SKETCHDRAG drag;
  drag.Take(s);
  drag.grabbed = 0;
  IRECT box;
  // Each selected point gets the move divided by 1 + distance / 100, measured from the grabbed
  // point. The far one gets 800 / 11 = 72.7, rounded to 73.
  ASSERT_TRUE(DragPoint(s, drag, {0, 800}, m, true, false, &box));
  // Distances 0, 100 and 1000: factors 1, 1/2 and 1/11.
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 800}, {100, 400}, {1000, 73}}));
}

TEST(SketchEdit, AltOpensTheStrokeAtTheDraggedPointWhichThenMoves) {
  SKETCH s = Make({{0, 0, kSC}, {160, 0, kCorner}, {320, 0, kCorner}});
  const VIEWTRANSFORM m = Mapping();
  SKETCHDRAG drag;
  drag.Take(s);
  drag.grabbed = 1;
  drag.anchor = {160, 0};
  IRECT box;
  // The first move opens the stroke: the point is doubled, nothing moves.
  ASSERT_TRUE(DragPoint(s, drag, {160, 320}, m, true, false, &box));
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {160, 0}, {160, 0}, {320, 0}}));
  // The next moves the dragged end away from its copy.
  ASSERT_TRUE(DragPoint(s, drag, {160, 320}, m, true, false, &box));
  // This works without another Take: opening the stroke added a point, so DragPoint must also have
  // brought the snapshot up to date. The grabbed index stays 1, the end of the first half.
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{0, 0}, {160, 320}, {160, 0}, {320, 0}}));
  // A snapshot that no longer fits the points moves nothing.
  s.points.pop_back();
  EXPECT_FALSE(DragPoint(s, drag, {160, 640}, m, true, false, &box));
}

TEST(SketchEdit, DraggingAStartDragsACoincidentEnd) {
  // The last point is 20 units off the start on each axis, little more than a pixel. That counts
  // as coincident, and both end on the same position, which closes the gap.
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}, {20, 20, kCorner}});
  const VIEWTRANSFORM m = Mapping();
  SKETCHDRAG drag;
  drag.Take(s);
  drag.grabbed = 0;
  IRECT box;
  ASSERT_TRUE(DragPoint(s, drag, {-800, -800}, m, false, false, &box));
  EXPECT_EQ(Positions(s)[0], (IPOINT{-800, -800}));
  EXPECT_EQ(Positions(s)[3], (IPOINT{-800, -800}));
}

TEST(SketchEdit, InsertOnTheClosingSegmentNearTheStartBecomesTheStart) {
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}});
  // Closing segment runs from (1600, 1600) back to (0, 0); hit near the start.
  EXPECT_EQ(InsertPoint(s, 0, {100.4, 100.6}), 0);
  EXPECT_EQ(Positions(s)[0], (IPOINT{100, 101}));
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kSC, kCorner, kCorner, kCorner}));
  s.Update();
  // The points are now (100, 101), (0, 0), (1600, 0) and (1600, 1600). Segment 2 runs from (0, 0)
  // to (1600, 0), and the new point goes in before its end.
  EXPECT_EQ(InsertPoint(s, 2, {800, 0}), 2);
  EXPECT_EQ(s.points[2].kind, kCorner);
}

TEST(SketchEdit, DeletePointAndContinueStroke) {
  SKETCH s = Make({{0, 0, kSC}, {160, 0, kCorner}, {800, 0, kSC}});
  // New points are appended at the end of the list, so the stroke being continued is first moved
  // behind the others.
  ContinueStroke(s, 1);
  EXPECT_TRUE(s.strokeInProgress);
  EXPECT_EQ(Positions(s), (std::vector<IPOINT>{{800, 0}, {0, 0}, {160, 0}}));
  // Index 1 is now the start of the moved stroke; its flag passes to (160, 0), leaving two strokes
  // of one point each.
  DeletePoint(s, 1);
  EXPECT_EQ(Kinds(s), (std::vector<uint16_t>{kSC, kSC}));
}

TEST(SketchEdit, MoveSelectionRedrawsOnlyAroundTheMovedPoints) {
  SKETCH s = Make({{0, 0, kSC},
                   {1600, 0, kCorner, 1},
                   {1600, 1600, kCorner},
                   {16000, 16000, kSC},
                   {17600, 16000, kCorner}});
  const VIEWTRANSFORM m = Mapping();
  // The box takes in the point's old place at screen x 200 as well as the new one at 210, with a
  // margin of 12 pixels. The second stroke, from screen x 1100 on, must not widen it.
  const IRECT box = MoveSelection(s, 160, 0, m);
  EXPECT_EQ(Positions(s)[1], (IPOINT{1760, 0}));
  // The moved point's stroke spans screen x 100..210, y 400..500.
  EXPECT_EQ(box, (IRECT{100 - 12, 400 - 12, 210 + 12, 500 + 12}));
  EXPECT_EQ(s.points[0].length, 1760.0);  // relinked
}

TEST(SketchEdit, DraggingAnEndNearTheStartClosesTheStroke) {
  SKETCH s = Make({{0, 0, kSC}, {1600, 0, kCorner}, {1600, 1600, kCorner}});
  SKETCHDRAG drag;
  drag.Take(s);
  drag.grabbed = 2;
  drag.anchor = {1600, 1600};
  IRECT box;
  // (32, 32) is two pixels from the start on each axis. The end snaps onto the start exactly
  // instead of staying where it was dropped.
  ASSERT_TRUE(DragPoint(s, drag, {32, 32}, Mapping(), false, false, &box));
  EXPECT_EQ(Positions(s)[2], (IPOINT{0, 0}));
}

}  // namespace
