// The Scale, Rotate and Slant modes driven through the edit tool's press,
// moves and release on the fixture's view.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/edit_tool_support.h"
#include "tools/pixel_support.h"

namespace edit_tool_modes_test {

constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";
// The square as the outline describes it.
constexpr const char* kSquareOutline = "move 100,0 | line 100,400 | line 500,400 | line 500,0";

using toolpixels::ChangedPixels;
using toolpixels::CopyOf;

class TransformModesTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    font_->info.upm = 1000;
    view_->context.snap = 0;
    g_Options->EditLeaveEcho = 0;
  }

  // Pixels per font unit; the font origin stays at client (50, 250).
  void UseScale(double s) {
    view_->mapping()->xScale = s;
    view_->mapping()->yScale = -s;
  }
  // The client point of a font point at the view's present scale.
  ui::Point ClientOf(SPOINT f) const {
    IPOINT s;
    view_->context.ToScreen(&s, f.x, f.y);
    return ui::Point{s.x, s.y};
  }
  // A press at one font point, moves through the others (the modifier flags
  // on the moves and the release only: held at the press, Ctrl selects
  // contours and Shift starts a marquee), then the release.
  void TransformDrag(int mode, std::vector<SPOINT> points, uint32_t flags = 0) {
    g_EditMode = mode;
    Press(ClientOf(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
      Move(ClientOf(points[i]), flags);
    Release(ClientOf(points.back()), flags);
  }
};

// The square's corner (100, 0) is the centre unless a case says otherwise.
TEST_F(TransformModesTest, TheOffsetFromTheCentreSetsTheTransformation) {
  struct Case {
    const char* name;
    int mode;
    double scale;
    std::vector<SPOINT> drag;
    uint32_t flags;
    const char* outline;
  };
  const uint32_t shift = ui::mk::kShift;
  const uint32_t ctrl = ui::mk::kControl;
  const Case cases[] = {
      {"scale: 250 right doubles the width",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {350, 0}},
       0,
       "move 100,0 | line 100,400 | line 900,400 | line 900,0"},
      {"scale: 250 left collapses it",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {-150, 0}},
       0,
       "move 100,0 | line 100,400 | line 100,400 | line 100,0"},
      {"scale: 500 left mirrors it",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {-400, 0}},
       0,
       "move 100,0 | line 100,400 | line -300,400 | line -300,0"},
      {"scale: 250 up doubles the height",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {100, 250}},
       0,
       "move 100,0 | line 100,800 | line 500,800 | line 500,0"},
      {"scale: only the last position counts",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {600, 300}, {-50, 120}, {350, 0}},
       0,
       "move 100,0 | line 100,400 | line 900,400 | line 900,0"},
      // (200, 180) lies nearest the diagonal: (190, 190), both axes by 1.76.
      {"scale, Shift: near the diagonal both axes alike",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {300, 180}},
       shift,
       "move 100,0 | line 100,704 | line 804,704 | line 804,0"},
      // (250, 20) becomes (251, 0): only x, by 2.004.
      {"scale, Shift: near the x axis only x",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {350, 20}},
       shift,
       "move 100,0 | line 100,400 | line 902,400 | line 902,0"},
      // At 2 pixels per unit, 2 units: (4 + 0) x 2 = 8 is not beyond 9.
      {"scale, Shift: nothing near the centre",
       edit_mode::kScale,
       2.0,
       {{100, 0}, {102, 0}},
       shift,
       kSquareOutline},
      {"scale, Shift: 3 units are beyond it",
       edit_mode::kScale,
       2.0,
       {{100, 0}, {103, 0}},
       shift,
       "move 100,0 | line 100,400 | line 505,400 | line 505,0"},
      // 380 gives 1 + round(1.52) = 3, -130 gives 1 + round(-0.52) = 0.
      {"scale, Ctrl: whole factors",
       edit_mode::kScale,
       0.5,
       {{100, 0}, {480, -130}},
       ctrl,
       "move 100,0 | line 100,0 | line 1300,0 | line 1300,0"},
      {"rotate: back at the centre nothing turns",
       edit_mode::kRotate,
       0.5,
       {{100, 0}, {300, 200}, {100, 0}},
       0,
       kSquareOutline},
      {"rotate: straight above turns a quarter left",
       edit_mode::kRotate,
       0.5,
       {{100, 0}, {100, 300}},
       0,
       "move 100,0 | line -300,0 | line -300,400 | line 100,400"},
      {"rotate: the direction, not the distance",
       edit_mode::kRotate,
       0.5,
       {{100, 0}, {100, 20}},
       0,
       "move 100,0 | line -300,0 | line -300,400 | line 100,400"},
      // (200, 100) is 26.6 degrees up: Shift makes it 30 (the point (194, 112)).
      {"rotate, Shift: 15-degree steps",
       edit_mode::kRotate,
       0.5,
       {{100, 0}, {300, 100}},
       shift,
       "move 100,0 | line -100,346 | line 246,546 | line 446,200"},
      {"rotate, Shift and Ctrl: 45-degree steps",
       edit_mode::kRotate,
       0.5,
       {{100, 0}, {300, 100}},
       shift | ctrl,
       "move 100,0 | line -183,283 | line 100,566 | line 383,283"},
      {"slant: 333 units shear by 45 degrees",
       edit_mode::kSlant,
       1.0,
       {{100, 0}, {433, 0}},
       0,
       "move 100,0 | line 500,400 | line 900,400 | line 500,0"},
      {"slant: 333 units up shear the other way",
       edit_mode::kSlant,
       1.0,
       {{100, 0}, {100, 333}},
       0,
       "move 100,0 | line 100,400 | line 500,800 | line 500,400"},
      // kx = 250 / 333 about the centre (100, 150): -112.6 and 187.7 are cut
      // toward zero (rounding would give -13, 288, 688).
      {"slant: results are truncated",
       edit_mode::kSlant,
       0.5,
       {{100, 150}, {350, 150}},
       0,
       "move -12,0 | line 287,400 | line 687,400 | line 387,0"},
      // (250, 20) becomes (251, 0): no vertical shear, kx = 0.7538.
      {"slant, Shift: the steps of Rotate",
       edit_mode::kSlant,
       0.5,
       {{100, 0}, {350, 20}},
       shift,
       "move 100,0 | line 401,400 | line 801,400 | line 500,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kSquare);
    UseScale(c.scale);
    TransformDrag(c.mode, c.drag, c.flags);
    EXPECT_EQ(Outline(), c.outline);
    // One undo point for the whole drag, and one change reported.
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(Count(main_, WMX_GLYPHEDITED), c.drag.size() - 1);
    EXPECT_FALSE(tool_->busy);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_EQ(view_->context.flags & edit_layer::kDragging, 0u);
  }
}

// A pointer far outside the view counts as the nearest point within the
// +-10000 units the tools keep to; the results are held to 16 bits.
TEST_F(TransformModesTest, APointerFarOutsideTheViewIsHeldToTheToolsRange) {
  for (int mode : {edit_mode::kScale, edit_mode::kRotate, edit_mode::kSlant}) {
    SCOPED_TRACE(mode);
    UseGlyph(kSquare);
    g_EditMode = mode;
    Press(At(100, 0));
    Move(ui::Point{1000000, -1000000});
    EXPECT_EQ(tool_->currentPoint, SPOINT(10000, 10000));
    Move(ui::Point{-1000000, 1000000});
    EXPECT_EQ(tool_->currentPoint, SPOINT(-10000, -10000));
    Release(ui::Point{-1000000, 1000000});
    EXPECT_EQ(view_->glyph->NodeCount(), 4);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kOutline});
    // By 1 + 0.004 x (-10100) = -39.4 and 1 + 0.004 x (-10000) = -39.
    if (mode == edit_mode::kScale)
      EXPECT_EQ(Outline(), "move 100,0 | line 100,-15600 | line -15660,-15600 | line -15660,0");
  }
}

// A press and release without a move, or with a move that stays within a
// pixel of the press, is a click: the selection goes, nothing else.
TEST_F(TransformModesTest, AClickClearsTheSelectionAndMakesNoUndoPoint) {
  for (int mode : {edit_mode::kScale, edit_mode::kRotate, edit_mode::kSlant}) {
    for (int jitter : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " jitter " << jitter);
      UseGlyph("M 100,0; L* 100,400; L* 500,400; L 500,0");
      g_EditMode = mode;
      const ui::Point p = At(300, 200);
      Press(p);
      EXPECT_TRUE(tool_->busy);
      EXPECT_EQ(ui::Window::GetCapture(), view_);
      EXPECT_NE(view_->context.flags & edit_layer::kDragging, 0u);
      Move(ui::Point{p.x + jitter, p.y - jitter});
      Release(ui::Point{p.x + jitter, p.y - jitter});
      EXPECT_EQ(Outline(), kSquareOutline);
      EXPECT_TRUE(Selected().empty());
      EXPECT_TRUE(UndoKinds().empty());
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
      EXPECT_FALSE(tool_->busy);
      EXPECT_EQ(ui::Window::GetCapture(), nullptr);
      EXPECT_EQ(view_->context.flags & edit_layer::kDragging, 0u);
    }
  }
}

// With a selection only the selected nodes move, with the control points
// that touch them; the selection stays.
TEST_F(TransformModesTest, WithASelectionOnlyTheSelectedNodesMove) {
  UseGlyph("M 100,0; L 100,400; L* 500,400; C* 500,0 600,300 600,100");
  TransformDrag(edit_mode::kScale, {{100, 0}, {100, 250}});
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 500,800 | curve 500,0 (600,600 600,200)");
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3}));
}

// The drag restores the whole glyph at every step, yet transforms only the
// master the view shows: the other master keeps every point.
TEST_F(TransformModesTest, OnATwoMasterGlyphTheOtherMasterStaysAsItWas) {
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("two");
    made->SetWidth(0, 600);
    fixtures::AddNode(*made, nMOVE, [](int, int m) { return SPOINT::Wrap(100 + 10 * m, 0); });
    fixtures::AddNode(*made, nLINE, [](int, int m) { return SPOINT::Wrap(100, 400 + 50 * m); });
    fixtures::AddNode(*made, nCURVE,
                      [](int k, int m) { return SPOINT::Wrap(500 - 20 * m + k, 400 - k * 100); });
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    view_->context.master = shown;
    const std::string other = fixtures::Describe(*g, 1 - shown);
    const std::string before = fixtures::Describe(*g, shown);

    for (int mode : {edit_mode::kScale, edit_mode::kRotate, edit_mode::kSlant}) {
      TransformDrag(mode, {{100, 0}, {300, 60}, {200, 140}});
      EXPECT_EQ(g->Masters(), 2);
      EXPECT_EQ(fixtures::Describe(*g, 1 - shown), other) << mode;
    }
    EXPECT_NE(fixtures::Describe(*g, shown), before);
    view_->context.master = 0;
  }
}

// Each press saves the outline afresh: a second drag goes on from the
// first one's result, not from the outline the tool started with.
TEST_F(TransformModesTest, EachPressStartsFromTheOutlineAsItIsThen) {
  UseGlyph(kSquare);
  TransformDrag(edit_mode::kScale, {{100, 0}, {350, 0}});
  TransformDrag(edit_mode::kScale, {{100, 0}, {100, 250}});
  EXPECT_EQ(Outline(), "move 100,0 | line 100,800 | line 900,800 | line 900,0");
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{edit_change::kOutline, edit_change::kOutline}));
}

// Units per em too small for a third (the model allows 0) divide by 333,
// as a view without a font does.
TEST_F(TransformModesTest, TheSlantDividesByAThirdOfTheEmOr333) {
  UseGlyph(kSquare);
  const struct {
    uint16_t upm;
    int32_t divisor;
  } cases[] = {{1000, 333}, {2048, 682}, {3, 1}, {2, 333}, {0, 333}};
  for (const auto& c : cases) {
    font_->info.upm = c.upm;
    EXPECT_EQ(tool_->SlantDivisor(), c.divisor) << c.upm;
  }
  FONT* font = view_->font;
  view_->font = nullptr;
  EXPECT_EQ(tool_->SlantDivisor(), 333);
  view_->font = font;

  font_->info.upm = 0;
  UseScale(1.0);
  TransformDrag(edit_mode::kSlant, {{100, 0}, {433, 0}});
  EXPECT_EQ(Outline(), "move 100,0 | line 500,400 | line 900,400 | line 500,0");
}

// A locked outline takes no press: nothing is held and the moves after it
// change nothing.
TEST_F(TransformModesTest, ALockedOutlineIgnoresThePress) {
  UseGlyph("M 100,0; L* 100,400; L 500,400; L 500,0");
  view_->lockFlags |= lock_bit::kOutline;
  TransformDrag(edit_mode::kScale, {{100, 0}, {350, 0}});
  EXPECT_EQ(Outline(), kSquareOutline);
  EXPECT_EQ(Selected(), std::vector<int32_t>{1});
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_FALSE(tool_->busy);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  view_->lockFlags &= uint16_t(~lock_bit::kOutline);
}

// The centre snaps to what the view snaps to, the glyph's own outline
// included; the pointer's position is kept as it was.
TEST_F(TransformModesTest, TheCentreSnapsButThePointerDoesNot) {
  for (uint16_t snap : {uint16_t(0), uint16_t(edit_layer::kSnapOutline)}) {
    SCOPED_TRACE(snap);
    UseGlyph(kSquare);
    view_->context.snap = snap;
    view_->context.flags |= GEOMCONTEXT::kShowNodes;
    g_EditMode = edit_mode::kRotate;
    const ui::Point p{At(100, 0).x + 2, At(100, 0).y - 2};  // font (104, 4)
    Press(p);
    EXPECT_EQ(tool_->currentPoint, SPOINT(104, 4));
    EXPECT_EQ(tool_->anchorPoint, snap ? SPOINT(100, 0) : SPOINT(104, 4));
    Release(p);
  }
}

// With EditLeaveEcho the outline before the drag is kept to be drawn
// behind it, and goes with the release.
TEST_F(TransformModesTest, TheEchoLastsAsLongAsTheDrag) {
  for (int echo : {0, 1}) {
    SCOPED_TRACE(echo);
    g_Options->EditLeaveEcho = echo;
    UseGlyph(kSquare);
    g_EditMode = edit_mode::kScale;
    Press(At(100, 0));
    EXPECT_FALSE(view_->glyph->viewOutline);
    Move(At(350, 0));
    ASSERT_EQ(view_->glyph->viewOutline != nullptr, echo == 1);
    if (echo) {
      EXPECT_EQ(fixtures::Describe(*view_->glyph->viewOutline), kSquareOutline);
    }
    Release(At(350, 0));
    EXPECT_FALSE(view_->glyph->viewOutline);
  }
}

// The rotation line and the centre mark are inverted on the window: drawn
// twice they are gone, and after a drag that ends where it began the
// window shows what it showed before the press, repaints in between or not.
TEST_F(TransformModesTest, TheFeedbackTakesItselfAway) {
  UseGlyph(kSquare);
  view_->Update();
  ui::testing::RunUntilIdle();
  gfx::Bitmap* image = view_->image();
  ASSERT_NE(image, nullptr);
  const std::unique_ptr<gfx::Bitmap> before = CopyOf(*image);

  g_EditMode = edit_mode::kRotate;
  const ui::Point centre = At(100, 0);
  Press(centre);
  EXPECT_FALSE(ChangedPixels(*before, *image).empty());
  Move(At(300, 0));
  ui::testing::RunUntilIdle();
  const std::unique_ptr<gfx::Bitmap> during = CopyOf(*image);
  // The line runs to the right from the centre, far past the outline.
  EXPECT_NE(before->GetPixel(centre.x + 180, centre.y), during->GetPixel(centre.x + 180, centre.y));
  tool_->DrawTransformFeedback(nullptr, 1);
  EXPECT_FALSE(ChangedPixels(*during, *image).empty());
  tool_->DrawTransformFeedback(nullptr, 1);
  EXPECT_TRUE(ChangedPixels(*during, *image).empty());

  // Outside the three modes nothing is drawn.
  g_EditMode = edit_mode::kEdit;
  tool_->DrawTransformFeedback(nullptr, 1);
  EXPECT_TRUE(ChangedPixels(*during, *image).empty());
  g_EditMode = edit_mode::kRotate;

  Move(At(100, 300));
  ui::testing::RunUntilIdle();
  Move(centre);
  ui::testing::RunUntilIdle();
  Release(centre);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Outline(), kSquareOutline);
  EXPECT_TRUE(ChangedPixels(*before, *image).empty());

  // Not busy: nothing either.
  tool_->DrawTransformFeedback(nullptr, 1);
  EXPECT_TRUE(ChangedPixels(*before, *image).empty());
}

}  // namespace edit_tool_modes_test
