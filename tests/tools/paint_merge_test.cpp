// The merge of a painted shape into the glyph, headless on fixture glyphs
// (paint::MergePaintedShape), and through a sub-tool where the question
// before flattening the masters and the failure prompt come in.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/paint_shape_subtools.h"
#include "tools/paint_support.h"

namespace paint_merge_test {

using painttest::kRing;
using painttest::kSquare;

struct Box {
  int32_t x1, y1, x2, y2;
};

paint::SHAPE_EMITTER Rectangle(Box b) {
  return [b](CONTOUR_ITERATOR& into) { paint::EmitRectangle(b.x1, b.y1, b.x2, b.y2, into); };
}

int Contours(const CONTOUR& c) {
  int n = 0;
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    if (c.GetNode(i)->Kind() == nMOVE) ++n;
  return n;
}

using PointBag = std::multiset<std::pair<int, int>>;

// The on-curve points of master m, in no particular order.
PointBag PointSet(const CONTOUR& c, int m = 0) {
  PointBag out;
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const SPOINT p = c.GetNode(i)->Point(0, m, c.Masters());
    out.insert({p.x, p.y});
  }
  return out;
}

// The hints and links of a glyph as text: "hints 0/0 hlinks 0-2 vlinks -".
std::string HintText(const GLYPH& g) {
  if (!g.hints) return "no hints";
  auto links = [](const EXARRAY<HLINK>* l) {
    if (l == nullptr) return std::string("-");
    std::string out;
    for (int32_t i = 0; i < l->Count(); ++i)
      out += (i ? "," : "") + std::to_string(l->data()[i].node1) + "-" +
             std::to_string(l->data()[i].node2);
    return out;
  };
  return "hints " + std::to_string(g.hints->hhints.Count()) + "/" +
         std::to_string(g.hints->vhints.Count()) + " hlinks " + links(g.hints->hlinks.get()) +
         " vlinks " + links(g.hints->vlinks.get());
}

std::string Bytes(const CONTOUR& c) {
  return std::string(reinterpret_cast<const char*>(c.Data()), size_t(c.UsedBytes()));
}

class PaintMergeTest : public painttest::PaintTest {
 protected:
  GLYPH& Glyph() { return *view_->glyph; }
  // A glyph of two masters, the second master the first moved by (dx, dy),
  // shown in the view.
  GLYPH* UseTwoMasterGlyph(const std::string& outline, int dx, int dy) {
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("two");
    fixtures::BuildOutline(*made, outline);
    for (int32_t i = 0; i < made->NodeCount(); ++i) {
      NODE* n = made->GetNode(i);
      for (int k = 0; k < n->PointCount(); ++k) {
        SPOINT p = n->Point(k, 1, 2);
        n->SetPoint(k, SPOINT::Clamped(p.x + dx, p.y + dy), 1, 2);
      }
    }
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }
  // A link between two nodes of the glyph, horizontal (their y values).
  void AddHLink(int32_t a, int32_t b) {
    GLYPH& g = Glyph();
    if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
    if (!g.hints->hlinks) g.hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
    const HLINK link(a, b);
    g.hints->hlinks->Append(&link, 1);
  }
  // The y values of the nodes of horizontal link i.
  std::pair<int, int> LinkedYs(int32_t i) {
    const HLINK& l = Glyph().hints->hlinks->data()[i];
    return {Glyph().GetNode(l.node1)->Point(0, 0, Glyph().Masters()).y,
            Glyph().GetNode(l.node2)->Point(0, 0, Glyph().Masters()).y};
  }
  // Drags a rectangle sub-tool in the mode across the font box.
  void DragRectangle(int mode, Box b) {
    Sub<RECTSUBTOOL>(mode);
    SubDrag({At(b.x1, b.y1), At(b.x2, b.y2)}, paint::kCtrlFlag);
  }
};

// Modes 1 and 2 through the overlap engine, and mode 3 beside it: what the
// glyph's outline becomes.
TEST_F(PaintMergeTest, ModesMeetTheGlyph) {
  struct Case {
    const char* name;
    const char* glyph;
    int mode;
    Box shape;
    int contours;
    std::vector<std::pair<int, int>> points;
  };
  const Case cases[] = {
      {"add overlapping",
       kSquare,
       paint::kAdd,
       {200, 200, 400, 400},
       1,
       {{100, 100},
        {300, 100},
        {300, 200},
        {400, 200},
        {400, 400},
        {200, 400},
        {200, 300},
        {100, 300}}},
      {"add beside",
       kSquare,
       paint::kAdd,
       {400, 100, 500, 200},
       2,
       {{100, 100},
        {300, 100},
        {300, 300},
        {100, 300},
        {400, 100},
        {500, 100},
        {500, 200},
        {400, 200}}},
      {"add inside",
       kSquare,
       paint::kAdd,
       {150, 150, 250, 250},
       1,
       {{100, 100}, {300, 100}, {300, 300}, {100, 300}}},
      {"subtract not touching",
       kSquare,
       paint::kSubtract,
       {400, 100, 500, 200},
       1,
       {{100, 100}, {300, 100}, {300, 300}, {100, 300}}},
      {"subtract a corner",
       kSquare,
       paint::kSubtract,
       {200, 200, 400, 400},
       1,
       {{100, 100}, {300, 100}, {300, 200}, {200, 200}, {200, 300}, {100, 300}}},
      {"subtract everything", kSquare, paint::kSubtract, {0, 0, 400, 400}, 0, {}},
      {"add filling the counter",
       kRing,
       paint::kAdd,
       {50, 50, 350, 350},
       1,
       {{0, 0}, {400, 0}, {400, 400}, {0, 400}}},
      {"automatic reads as add",
       kSquare,
       paint::kAutomatic,
       {400, 100, 500, 200},
       2,
       {{100, 100},
        {300, 100},
        {300, 300},
        {100, 300},
        {400, 100},
        {500, 100},
        {500, 200},
        {400, 200}}},
      {"separate over the glyph",
       kSquare,
       paint::kSeparate,
       {200, 200, 400, 400},
       2,
       {{100, 100},
        {300, 100},
        {300, 300},
        {100, 300},
        {200, 200},
        {400, 200},
        {400, 400},
        {200, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.glyph);
    ASSERT_EQ(paint::MergePaintedShape(Glyph(), 0, c.mode, Rectangle(c.shape)), paint::kMerged);
    EXPECT_EQ(Contours(Glyph()), c.contours) << Outline();
    EXPECT_EQ(PointSet(Glyph()), PointBag(c.points.begin(), c.points.end())) << Outline();
    if (c.mode != paint::kSeparate) EXPECT_TRUE(Selected().empty());
  }
}

// Mode 3 leaves the glyph's contours as they were and selects only the new
// one, which starts at its smaller corner.
TEST_F(PaintMergeTest, SeparateSelectsOnlyTheNewContour) {
  UseGlyph("M* 100,100; L* 300,100; L 300,300; L 100,300");
  ASSERT_EQ(paint::MergePaintedShape(Glyph(), 0, paint::kSeparate, Rectangle({500, 400, 400, 0})),
            paint::kMerged);
  EXPECT_EQ(Outline(),
            "move 100,100 | line 300,100 | line 300,300 | line 100,300 | "
            "move 400,0 | line 500,0 | line 500,400 | line 400,400");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7}));
}

// Links are held as hints while the outline is rebuilt and come back as
// links on the nodes at their places.
TEST_F(PaintMergeTest, LinksSurviveAddAndSubtractAsLinks) {
  for (int mode : {paint::kAdd, paint::kSubtract}) {
    SCOPED_TRACE(mode);
    UseGlyph(kSquare);
    AddHLink(0, 2);
    ASSERT_EQ(paint::MergePaintedShape(Glyph(), 0, mode, Rectangle({400, 100, 500, 200})),
              paint::kMerged);
    ASSERT_TRUE(Glyph().hints);
    EXPECT_EQ(Glyph().hints->hhints.Count(), 0);
    ASSERT_TRUE(Glyph().hints->hlinks);
    ASSERT_EQ(Glyph().hints->hlinks->Count(), 1);
    const std::pair<int, int> ys = LinkedYs(0);
    EXPECT_EQ(std::minmax(ys.first, ys.second), std::minmax(100, 300));
  }
}

// An engine failure leaves the glyph exactly as it was, its links too, and
// the sub-tool tells it in the status bar.
TEST_F(PaintMergeTest, AnEngineFailureChangesNothingAndIsReported) {
  UseGlyph("M* 100,100; L 300,100; L 300,300; L 100,300");
  AddHLink(0, 2);
  const std::string before = Bytes(Glyph());
  const std::string described = fixtures::DescribeAll(Glyph());
  const std::string hints = HintText(Glyph());
  paint::SetOverlapOperation([](OVERLAP&, OVERLAP&, bool) { return 10007; });

  EXPECT_EQ(paint::MergePaintedShape(Glyph(), 0, paint::kAdd, Rectangle({200, 200, 400, 400})),
            10007);
  EXPECT_EQ(Bytes(Glyph()), before);

  DragRectangle(paint::kSubtract, {200, 200, 400, 400});
  EXPECT_EQ(Bytes(Glyph()), before);
  EXPECT_EQ(fixtures::DescribeAll(Glyph()), described);
  EXPECT_EQ(HintText(Glyph()), hints);
  const auto prompts = main_.Of(WMX_SETPROMPT);
  ASSERT_EQ(prompts.size(), 1u);
  // The status bar shows the text as given (no string id), the code in it.
  EXPECT_EQ(prompts[0].wParam, 0u);
  ASSERT_EQ(main_.promptTexts.size(), 1u);
  EXPECT_EQ(main_.promptTexts[0],
            "The painted shape could not be merged (error 10007): the outline was left as it was");
  // The gesture still made its undo point and told of its end.
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// A merge that gives every master the current master's outline asks first;
// Cancel leaves the glyph as it was and, with the transform after painting
// switched on, does not ask for the transform tool. Mode 3 and one master
// do not ask.
TEST_F(PaintMergeTest, TheMastersQuestion) {
  g_Options->PaintAutoTransform = 1;
  struct Case {
    const char* name;
    int masters;
    int mode;
    bool answer;
    int questions;
    bool changes;
  };
  const Case cases[] = {
      {"two masters, add, OK", 2, paint::kAdd, true, 1, true},
      {"two masters, add, Cancel", 2, paint::kAdd, false, 1, false},
      {"two masters, subtract, Cancel", 2, paint::kSubtract, false, 1, false},
      {"two masters, separate", 2, paint::kSeparate, false, 0, true},
      {"one master, add", 1, paint::kAdd, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.masters == 2)
      UseTwoMasterGlyph(kSquare, 50, 0);
    else
      UseGlyph(kSquare);
    const std::string before = Bytes(Glyph());
    answer_ = c.answer;
    questions_ = 0;
    DragRectangle(c.mode, {200, 200, 400, 400});
    EXPECT_EQ(questions_, c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(askedMasters_, 2);
      EXPECT_EQ(askedText_, paint::kMastersQuestionText);
    }
    EXPECT_EQ(Bytes(Glyph()) != before, c.changes) << fixtures::DescribeAll(Glyph());
    EXPECT_TRUE(main_.Of(WMX_SETPROMPT).empty());
    EXPECT_EQ(Count(frame_, WMX_PAINTCHANGED), c.changes ? 1u : 0u);
  }
}

// After a merge in mode 1 every master holds the outline of the master that
// was shown.
TEST_F(PaintMergeTest, EveryMasterTakesTheShownMastersResult) {
  UseTwoMasterGlyph(kSquare, 50, 0);
  view_->context.master = 1;
  DragRectangle(paint::kAdd, {300, 100, 500, 200});
  ASSERT_EQ(Glyph().Masters(), 2);
  EXPECT_EQ(fixtures::Describe(Glyph(), 0), fixtures::Describe(Glyph(), 1));
  // Master 1's square reached 350, so the added box overlaps it: one contour.
  EXPECT_EQ(Contours(Glyph()), 1);
  EXPECT_EQ(PointSet(Glyph(), 0),
            (PointBag{{150, 100}, {500, 100}, {500, 200}, {350, 200}, {350, 300}, {150, 300}}));
}

}  // namespace paint_merge_test
