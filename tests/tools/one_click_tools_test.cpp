// The one-click tools over the edit tool's view: reversing contours, start
// points and the contour-order menu, the one undo point of a tool's life,
// OK and Cancel, and what the tools do to the view's layers.
#include "tools/one_click_tools.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/graphics.h"
#include "views/canvas.h"
#include "resources/resources.h"
#include "tools/edit_tool_support.h"

namespace one_click_tools_test {

// Two closed contours: nodes 0-3 a corner, a curve and a line (the curve
// ends at node 2); nodes 4-8 a quadratic run (off-curve nodes 5 and 6).
constexpr const char* kTwoContours =
    "M 0,0; L 0,300; C 200,400 100,400 150,450; L 300,0; "
    "M 450,0; O 450,150; O 550,250; L 650,250; L 650,0";
constexpr const char* kFirstContour = "move 0,0 | line 0,300 | curve 200,400 (100,400 150,450) | line 300,0";
constexpr const char* kSecondContour = "move 450,0 | off 450,150 | off 550,250 | line 650,250 | line 650,0";

using edittooltest::UndoingMainWindow;

class OneClickToolsTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterOneClickTools();
  }

  // The glyph in the view and the tool of `toolClass` over the edit tool.
  ONECLICKTOOL* Start(int toolClass, const std::string& outline = kTwoContours) {
    UseGlyph(outline);
    return StartOnView(toolClass);
  }
  ONECLICKTOOL* StartOnView(int toolClass) {
    one_ = static_cast<ONECLICKTOOL*>(PushTool(view_, toolClass));
    main_.Clear();
    frame_.Clear();
    return one_;
  }
  void LeftClick(ui::Point p) { one_->OnLButtonDown(ui::mk::kLButton, p.x, p.y); }
  void RightClick(ui::Point p) { one_->OnRButtonDown(ui::mk::kRButton, p.x, p.y); }
  // The outline's contours, master m.
  std::string Contours(int m = 0) const { return fixtures::Describe(*view_->glyph, m); }
  // Whether the start-point tool's menu offers command id.
  int Enabled(uint32_t id) {
    int enable = -1, check = -1;
    one_->OnUpdatePopupCommand(id, &enable, &check);
    return enable;
  }
  GLYPH* TwoMasterGlyph() {
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("two");
    made->SetWidth(0, 600);
    // Master 1 is master 0 moved by (40, 20).
    const int pts[4][2] = {{100, 0}, {100, 200}, {300, 200}, {300, 0}};
    for (int i = 0; i < 4; ++i)
      fixtures::AddNode(*made, i == 0 ? nMOVE : nLINE, [&](int, int m) {
        return m == 0 ? SPOINT(pts[i][0], pts[i][1]) : SPOINT(pts[i][0] + 40, pts[i][1] + 20);
      });
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }

  // What the current tool alone draws on a white image of the view's size:
  // the number of pixels of each colour that is not white, red apart.
  struct Ink {
    int red = 0;
    int other = 0;
  };
  Ink ToolInk() {
    const ui::Rect client = view_->GetClientRect();
    std::unique_ptr<gfx::Bitmap> image = gfx::Bitmap::Create(client.Width(), client.Height(), 32);
    for (int32_t y = 0; y < image->height(); ++y)
      for (int32_t x = 0; x < image->width(); ++x) image->SetPixel(x, y, gfx::Rgb(255, 255, 255));
    Ink ink;
    {
      gfx::DrawContext dc;
      dc.SelectBitmap(image.get());
      CANVAS canvas;
      canvas.AttachWindowDC(&dc);
      view_->currentTool()->Draw(&canvas);
      canvas.Free();
    }
    for (int32_t y = 0; y < image->height(); ++y) {
      for (int32_t x = 0; x < image->width(); ++x) {
        const gfx::Color c = image->GetPixel(x, y) & 0xFFFFFF;
        if (c == gfx::Rgb(255, 0, 0))
          ++ink.red;
        else if (c != gfx::Rgb(255, 255, 255))
          ++ink.other;
      }
    }
    return ink;
  }

  ONECLICKTOOL* one_ = nullptr;
};

// Reversing a contour twice gives it back; only the clicked contour turns,
// on every master, and the tool's life makes one undo point of kind 29
// with a notice after each click.
TEST_F(OneClickToolsTest, ReversingTwiceRestoresTheContourInOneUndoPoint) {
  Start(tool_class::kReverse);
  const std::string before = fixtures::Describe(*view_->glyph);
  LeftClick(At(0, 150));  // on the first contour's first line
  const std::string once = fixtures::Describe(*view_->glyph);
  EXPECT_NE(once, before);
  EXPECT_NE(once.find(kSecondContour), std::string::npos) << once;
  EXPECT_EQ(once.find(kFirstContour), std::string::npos) << once;
  LeftClick(At(0, 150));
  EXPECT_EQ(fixtures::Describe(*view_->glyph), before);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{29}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);

  TwoMasterGlyph();
  StartOnView(tool_class::kReverse);
  LeftClick(At(100, 100));
  EXPECT_EQ(fixtures::Describe(*view_->glyph, 0), "move 300,0 | line 300,200 | line 100,200 | line 100,0");
  EXPECT_EQ(fixtures::Describe(*view_->glyph, 1), "move 340,20 | line 340,220 | line 140,220 | line 140,20");
  one_->Apply();
}

// Clicks away from the outline do nothing at all; a right click on it
// makes the undo point but changes nothing.
TEST_F(OneClickToolsTest, TheReverseToolIgnoresMissesAndRightClicksOnlyStartTheUndoPoint) {
  Start(tool_class::kReverse);
  const std::string before = Contours();
  LeftClick(At(150, 150));
  EXPECT_TRUE(main_.Private().empty());
  EXPECT_EQ(one_->WantsRightButton(ui::mk::kRButton, 0, 0), 1);
  RightClick(At(0, 150));
  EXPECT_EQ(Contours(), before);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{29}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
  one_->Apply();
}

// The reverse tool draws the directions itself while it lives and leaves
// the view's direction marks on when it ends, whatever they were before.
TEST_F(OneClickToolsTest, TheReverseToolLeavesTheDirectionMarksOn) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "marks on before" : "marks off before");
    UseGlyph(kTwoContours);
    if (before)
      view_->context.flags |= INVERTTOOL::kDirectionMarks;
    else
      view_->context.flags &= ~INVERTTOOL::kDirectionMarks;
    StartOnView(tool_class::kReverse);
    EXPECT_EQ(view_->context.flags & INVERTTOOL::kDirectionMarks, 0u);
    EXPECT_EQ(one_->busy, 1);
    one_->OnCommand(40001, 0);  // OK
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_NE(view_->context.flags & INVERTTOOL::kDirectionMarks, 0u);
    EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  }
}

// Only a node's own point of an on-curve node moves the start; a click
// inside a segment, on an off-curve node or on the current first node
// leaves the outline as it was, although the first hit made the undo
// point.
TEST_F(OneClickToolsTest, AStartPointClickMovesTheStartOnlyToAnOnCurveNode) {
  struct Case {
    const char* what;
    ui::Point at;
    const char* outline;  // empty: unchanged
  };
  const Case cases[] = {
      {"the corner node", At(0, 300),
       "move 0,300 | curve 200,400 (100,400 150,450) | line 300,0 | line 0,0"},
      {"inside the curve", At(119, 406), ""},
      {"inside a line", At(0, 150), ""},
      {"the first node", At(0, 0), ""},
      {"an off-curve node", At(450, 150), ""},
      {"a curve's handle", At(100, 400), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(tool_class::kStartPoint);
    const std::string before = Contours();
    LeftClick(c.at);
    const std::string after = Contours();
    if (*c.outline == 0) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(after, std::string(c.outline) + " | " + kSecondContour);
    }
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{28}));
    one_->Apply();
  }

  // Away from the outline nothing happens, not even the undo point.
  Start(tool_class::kStartPoint);
  LeftClick(At(200, 100));
  EXPECT_TRUE(UndoKinds().empty());
  one_->Apply();
}

// The contour-order menu: the right-clicked contour is highlighted, the
// menu 217 is asked for at the click, its items follow the contour's place,
// and a move reports the glyph again, after the move.
TEST_F(OneClickToolsTest, TheContourOrderMenuFollowsTheContoursPlace) {
  struct Case {
    const char* what;
    ui::Point at;
    int up, down, first, last;
    int32_t highlightFirst, highlightLast;
  };
  const Case cases[] = {
      {"the first contour", At(0, 150), 0, 1, 0, 1, 0, 3},
      {"the last contour", At(650, 100), 1, 0, 1, 0, 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STARTPOINTTOOL* tool = static_cast<STARTPOINTTOOL*>(Start(tool_class::kStartPoint));
    const std::string before = Contours();
    EXPECT_EQ(tool->WantsRightButton(ui::mk::kRButton, c.at.x, c.at.y), 1);
    RightClick(c.at);
    EXPECT_EQ(Contours(), before);
    ASSERT_EQ(frame_.menus.size(), 1u);
    EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{c.at.x, c.at.y, 0, 217, 0}));
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{28}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(tool->highlightFirst, c.highlightFirst);
    EXPECT_EQ(tool->highlightLast, c.highlightLast);
    EXPECT_EQ(Enabled(STARTPOINTTOOL::kUp), c.up);
    EXPECT_EQ(Enabled(STARTPOINTTOOL::kDown), c.down);
    EXPECT_EQ(Enabled(STARTPOINTTOOL::kFirst), c.first);
    EXPECT_EQ(Enabled(STARTPOINTTOOL::kLast), c.last);
    // Closing the menu without a choice takes the highlight away.
    tool->OnExitMenuLoop();
    EXPECT_EQ(tool->highlightFirst, -1);
    EXPECT_EQ(Contours(), before);
    one_->Apply();
  }
}

// Each command moves the contour where it says; the notice comes after
// the move (one for the click, one for the move), and a command the
// contour's place forbids changes nothing.
TEST_F(OneClickToolsTest, AContourOrderCommandMovesTheContourAndReportsIt) {
  const std::string swapped = std::string(kSecondContour) + " | " + kFirstContour;
  const std::string kept = std::string(kFirstContour) + " | " + kSecondContour;
  struct Case {
    ui::Point at;
    uint32_t command;
    const std::string& outline;
    size_t notices;
  };
  const Case cases[] = {
      {At(0, 150), STARTPOINTTOOL::kDown, swapped, 2},
      {At(0, 150), STARTPOINTTOOL::kLast, swapped, 2},
      {At(650, 100), STARTPOINTTOOL::kUp, swapped, 2},
      {At(650, 100), STARTPOINTTOOL::kFirst, swapped, 2},
      {At(0, 150), STARTPOINTTOOL::kUp, kept, 1},
      {At(650, 100), STARTPOINTTOOL::kLast, kept, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    STARTPOINTTOOL* tool = static_cast<STARTPOINTTOOL*>(Start(tool_class::kStartPoint));
    RightClick(c.at);
    tool->OnCommand(c.command, 0);
    EXPECT_EQ(Contours(), c.outline);
    EXPECT_EQ(tool->highlightFirst, -1);
    const auto notices = main_.Of(WMX_GLYPHCHANGED);
    ASSERT_EQ(notices.size(), c.notices);
    EXPECT_EQ(notices.back().wParam, ui::WPARAM(view_->glyphIndex));
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{28}));
    one_->Apply();
  }
}

// A command that comes after the glyph lost the right-clicked node (an
// undo from elsewhere) changes nothing.
TEST_F(OneClickToolsTest, AContourOrderCommandForANodeNoLongerThereIsIgnored) {
  STARTPOINTTOOL* tool = static_cast<STARTPOINTTOOL*>(Start(tool_class::kStartPoint));
  RightClick(At(650, 100));
  tool->menuNode = 400;
  tool->OnCommand(STARTPOINTTOOL::kFirst, 0);
  EXPECT_EQ(Contours(), std::string(kFirstContour) + " | " + kSecondContour);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  one_->Apply();
}

// While the start-point tool lives the view shows node markers without
// control vectors, connections or node positions; at its end the layers
// come back only when they are still the ones it set.
TEST_F(OneClickToolsTest, TheStartPointToolRestoresTheLayersOnlyWhenStillItsOwn) {
  constexpr uint32_t kBefore = 0x2 | 0x4 | STARTPOINTTOOL::kNodePositions | 0x40;
  for (const bool userChanged : {false, true}) {
    SCOPED_TRACE(userChanged ? "the user switched a layer" : "untouched");
    UseGlyph(kTwoContours);
    view_->context.flags = kBefore;
    STARTPOINTTOOL* tool = static_cast<STARTPOINTTOOL*>(StartOnView(tool_class::kStartPoint));
    EXPECT_EQ(view_->context.flags, 0x1u | 0x40u);
    EXPECT_EQ(tool->savedViewFlags, kBefore);
    EXPECT_EQ(tool->setViewFlags, 0x1u | 0x40u);
    if (userChanged) view_->context.flags |= 0x80;
    one_->OnCommand(40001, 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(view_->context.flags, userChanged ? 0x1u | 0x40u | 0x80u : kBefore);
  }
}

// The start-point tool numbers the contours, and every node as well when
// node positions were shown before it started; a right click draws the
// clicked contour in red until the menu closes. The reverse tool draws the
// directions only while it is busy.
TEST_F(OneClickToolsTest, TheToolsDrawNumbersHighlightAndDirections) {
  UseGlyph(kTwoContours);
  view_->context.flags = 0x1;
  StartOnView(tool_class::kStartPoint);
  const Ink contours = ToolInk();
  EXPECT_GT(contours.other, 0);
  RightClick(At(0, 150));
  EXPECT_GT(ToolInk().red, contours.red + 100);
  one_->OnExitMenuLoop();
  EXPECT_EQ(ToolInk().red, contours.red);
  one_->Apply();

  view_->context.flags = 0x1 | STARTPOINTTOOL::kNodePositions;
  StartOnView(tool_class::kStartPoint);
  EXPECT_GT(ToolInk().other, contours.other);
  one_->Apply();

  StartOnView(tool_class::kReverse);
  const Ink arrows = ToolInk();
  EXPECT_GT(arrows.red + arrows.other, 0);
  one_->busy = 0;
  const Ink idle = ToolInk();
  EXPECT_EQ(idle.red + idle.other, 0);
  one_->Apply();
}

// The tools' panel, prompts, cursors and kinds, and the menu's resource.
TEST_F(OneClickToolsTest, EachToolShowsItsPanelPromptAndCursor) {
  struct Case {
    int toolClass;
    int32_t caption;
    const char* text;
    int32_t prompt, cursor, kind;
  };
  const Case cases[] = {
      {tool_class::kReverse, 139, "Reverse", 22010, 230, 10},
      {tool_class::kStartPoint, 138, "Set Startpoint", 22011, 236, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UseGlyph(kTwoContours);
    PushTool(view_, c.toolClass);
    TOOL* tool = view_->currentTool();
    ASSERT_NE(tool, tool_);
    const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].wParam, ui::WPARAM(203));
    EXPECT_STREQ(res::LoadText(c.caption), c.text);
    EXPECT_EQ(tool->GetPromptId(), c.prompt);
    EXPECT_NE(ui::LoadCursor(c.cursor), nullptr);
    EXPECT_EQ(tool->cursor, ui::LoadCursor(c.cursor));
    EXPECT_EQ(tool->toolKind, c.kind);
    int enable = 0, check = 1;
    tool->OnUpdateToolCommand(0, &enable, &check);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(check, 0);
    tool->Apply();
    EXPECT_EQ(view_->currentTool(), tool_);
  }
}

// Esc without a click closes the tool without an undo point; after a click
// it asks the main frame for the undo, which ends the tool inside that
// send (clean under the sanitizers: nothing of the tool is touched after).
TEST_F(OneClickToolsTest, CancelUndoesOnlyAfterAClick) {
  UndoingMainWindow undoing;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                             nullptr, 0));
  undoing.view = view_;
  ui::SetMainWindow(&undoing);
  for (const int toolClass : {tool_class::kReverse, tool_class::kStartPoint}) {
    for (const bool click : {false, true}) {
      SCOPED_TRACE(std::to_string(toolClass) + (click ? " after a click" : " without a click"));
      Start(toolClass);
      undoing.Clear();
      undoing.undos = 0;
      if (click) LeftClick(At(0, 300));
      one_->Cancel();
      EXPECT_EQ(undoing.undos, click ? 1 : 0);
      EXPECT_EQ(undoing.Of(WMX_BEFOREGLYPHCHANGE).size(), click ? 1u : 0u);
      EXPECT_EQ(view_->currentTool(), tool_);
    }
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

}  // namespace one_click_tools_test
