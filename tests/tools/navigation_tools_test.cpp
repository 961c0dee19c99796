// The short-lived tools pushed on top of a recording tool in the glyph view
// of 400 x 300 (scale 0.5, font origin at (50, 250)), driven through their
// handlers as the view hands them its input: what they hand to the tool
// below, how the view moves, what the frame and the main frame are told, and
// that their XOR feedback is the same on the window as on the paint canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "tools/navigation_tools.h"
#include "tools/pixel_support.h"
#include "views/canvas.h"

namespace navigation_tools_test {

using editview::RecordingTool;

// A recording tool that also copies what a view command points at: the
// record lives only as long as the call.
class ResultTool : public RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  // Handles a command in two steps: the code is noted even when no data comes with it, and the
  // data is copied by value because the pointer is good only during the call. The base handler
  // still runs, so the command is logged and acted on as a plain tool would do it.
  void OnViewCommand(int32_t code, const void* data) override {
    codes.push_back(code);
    if (data != nullptr) {
      // The payload is read as four int32 values, so sizeof line copies 16 bytes: start x, start
      // y, end x, end y.
      if (code == view_command::kLine) std::memcpy(line, data, sizeof line);
      // Two int32 values, 8 bytes: the id of the line first, then its height.
      if (code == view_command::kHLine) std::memcpy(height, data, sizeof height);
      if (code == view_command::kSelectRect || code == view_command::kZoomRect ||
          code == view_command::kEraseRect)
        rect = *static_cast<const SRECT*>(data);
    }
    // The base call comes last, once the copies are made. The select test depends on it: the nodes
    // get selected through this call.
    RecordingTool::OnViewCommand(code, data);
  }
  // Codes in order of arrival. Nothing empties the list between cases, so a test that loops clears
  // it before each drag and can then compare the whole list with a single code.
  std::vector<int32_t> codes;
  int32_t line[4] = {};
  int32_t height[2] = {};
  // The last marquee in client pixels, so yMin is the top edge. It keeps its old value until
  // another rectangle command arrives, which is why the tests check codes before reading it.
  SRECT rect;
};

using toolpixels::ChangedPixels;
using toolpixels::CopyOf;

// Puts a recording tool at the bottom of the stack and lets a test push one tool over it. Results
// are read from below_, scrolling and coordinate messages from frame_, prompts from main_. A test
// that ends a tool checks that below_ is current again, so that the next push starts from the same
// stack.
class NavigationTools : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    // Registration has to precede the pushes by class number, which look the tool up in the table
    // this fills.
    RegisterNavigationTools();
    below_ = PushTool<ResultTool>(view_, std::string("below"), &log_);
    view_->Update();
    // Parks the mouse at a known point that later tests count on: a hand made pressed starts
    // panning from (200, 150), and an idle tool reports it as font point (300, 200).
    MoveMouseTo(200, 150);
    // The records are emptied last, after the push, the repaint and the mouse move, so that a test
    // sees just the messages it causes itself.
    main_.Clear();
    frame_.Clear();
    log_.clear();
  }
  void TearDown() override {
    // Input is reset while the view still exists; a test that stopped halfway may have left the
    // capture or held keys behind.
    ui::testing::ResetInput();
    EditViewTest::TearDown();
  }

  void MoveMouseTo(int32_t x, int32_t y) {
    ui::testing::MouseMove(view_, ui::Point{x, y});
    // Runs the queued messages so that the move has been dealt with before the caller goes on.
    ui::testing::RunUntilIdle();
  }
  // Pushes by class number and checks that the new tool became the current one. A failed check
  // here does not stop the caller, so tests that use the result further assert it themselves.
  TOOL* Push(int toolClass, const TOOL_ARGS& args = {}) {
    TOOL* tool = PushTool(view_, toolClass, args);
    EXPECT_NE(tool, nullptr);
    EXPECT_EQ(view_->currentTool(), tool);
    return tool;
  }
  // A whole drag with the left button: press (when the tool waits for
  // one), the moves, release.
  static void Drag(TOOL* tool, bool press, std::vector<ui::Point> points, uint32_t flags = 0) {
    // With press false, points[0] is not sent at all: it merely documents where a tool that is
    // created busy starts. With flags kShift the handler gets kLButton | kShift, as in a real
    // drag.
    if (press) tool->OnLButtonDown(ui::mk::kLButton | flags, points[0].x, points[0].y);
    // Starts at 1 because the first point belongs to the press. A list of one point therefore
    // gives a press and a release with no move between them.
    for (size_t i = 1; i < points.size(); ++i)
      tool->OnMouseMove(ui::mk::kLButton | flags, points[i].x, points[i].y);
    // The release carries the modifiers without kLButton, since the button is up by then. The tool
    // may pop itself here, so callers compare or drop the pointer afterwards but do not use it.
    tool->OnLButtonUp(flags, points.back().x, points.back().y);
  }
  bool BelowIsCurrent() const { return view_->currentTool() == below_; }
  // Collects the wParam of the ruler messages, which tells the direction of a scroll: in the cases
  // below 5 goes with a change of x, 6 with a change of y and 4 with both.
  std::vector<ui::WPARAM> RulerUpdates() const {
    std::vector<ui::WPARAM> out;
    for (const auto& m : frame_.Of(WMX_RULERUPDATE))
      out.push_back(m.wParam);
    return out;
  }
  std::vector<ui::WPARAM> Prompts() const {
    std::vector<ui::WPARAM> out;
    for (const auto& m : main_.Of(WMX_SETPROMPT))
      out.push_back(m.wParam);
    return out;
  }
  // Makes one client pixel one font unit with y still pointing up. The origin stays at (50, 250),
  // so client (100, 200) becomes font (100 - 50, 250 - 200) = (50, 50).
  void UseScaleOne() {
    view_->mapping()->xScale = 1.0;
    view_->mapping()->yScale = -1.0;
  }

  ResultTool* below_ = nullptr;
};

// ---------------------------------------------------------------------------
// What each tool is

TEST_F(NavigationTools, EachToolHasItsCursorPromptAndKind) {
  // A value that none of the pushed tools has as its own. Erase and select are expected to show 7
  // and so take their kind from the tool below, while hand, line and hline show 0 and zoom shows
  // 1.
  below_->toolKind = 7;
  const ui::Cursor* lineCursor = ui::LoadCursor(1202);
  // The arguments hold a pointer to this array, so it has to outlive the pushes. Two equal corners
  // make a marquee that starts as a single point.
  const SPOINT corners[2] = {SPOINT(100, 100), SPOINT(100, 100)};
  struct Case {
    const char* name;
    int toolClass;
    TOOL_ARGS args;
    const ui::Cursor* cursor;
    int32_t prompt;
    int32_t kind;
    int32_t autoScroll;
    // Whether the tool counts as pressed from the moment it is made: true for hline and erase,
    // which need no button press of their own.
    int32_t busy;
  };
  TOOL_ARGS line;
  line.cursor = lineCursor;
  TOOL_ARGS erase;
  erase.corners = corners;
  const Case cases[] = {
      {"hand", tool_class::kHand, {}, ui::LoadCursor(227), 0, 0, 1, 0},
      {"line", tool_class::kLine, line, lineCursor, 22017, 0, 1, 0},
      {"hline", tool_class::kHLine, {}, ui::LoadCursor(229), 22017, 0, 1, 1},
      {"zoom", tool_class::kZoom, {}, ui::LoadCursor(1202), 22000, 1, 0, 0},
      {"erase", tool_class::kEraseRect, erase, ui::LoadCursor(20009), 22033, 7, 1, 1},
      {"select", tool_class::kSelect, {}, ui::LoadCursor(235), 22001, 7, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.cursor, nullptr);
    TOOL* tool = Push(c.toolClass, c.args);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->cursor, c.cursor);
    EXPECT_EQ(tool->GetPromptId(), c.prompt);
    EXPECT_EQ(tool->toolKind, c.kind);
    EXPECT_EQ(tool->autoScrollEnabled, c.autoScroll);
    EXPECT_EQ(tool->busy, c.busy);
    EXPECT_EQ(tool->previous, below_);
    // The tools that refresh their cursor show it at once under the mouse
    // and their prompt with it.
    if (c.toolClass != tool_class::kLine && c.toolClass != tool_class::kHLine) {
      EXPECT_EQ(ui::GetCursor(), c.cursor);
      EXPECT_EQ(Prompts(), std::vector<ui::WPARAM>{ui::WPARAM(c.prompt)});
    }
    // Ends the tools that were made busy. An idle tool may still be on the stack after a release
    // without a press, so the next line pops it by hand, comparing the pointer before using it.
    tool->OnLButtonUp(0, 100, 100);
    if (view_->currentTool() == tool) tool->Pop();
    ASSERT_TRUE(BelowIsCurrent());
    // Popping makes the tool below show its prompt again. Without this clear the next case would
    // find that prompt in front of its own.
    main_.Clear();
  }
}

TEST_F(NavigationTools, ThePressedToolsHoldTheMouseAndTheIdleOnesDoNot) {
  const SPOINT corners[2] = {SPOINT(100, 100), SPOINT(100, 100)};
  struct Case {
    const char* name;
    int toolClass;
    // Passed on as args.pressed. Hline and erase have 0 here and are still expected to hold the
    // mouse, because they start busy regardless.
    int pressed;
    bool captures;
    // The timer is checked apart from the capture: a pressed hand holds the mouse but runs no
    // timer, although its autoScrollEnabled is 1.
    bool timer;
  };
  const Case cases[] = {
      {"hand pressed", tool_class::kHand, 1, true, false},
      {"hand idle", tool_class::kHand, 0, false, false},
      {"line pressed", tool_class::kLine, 1, true, true},
      {"hline", tool_class::kHLine, 0, true, true},
      {"erase", tool_class::kEraseRect, 0, true, true},
      {"select pressed", tool_class::kSelect, 1, true, true},
      {"zoom", tool_class::kZoom, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOOL_ARGS args;
    args.pressed = c.pressed;
    args.corners = corners;
    TOOL* tool = Push(c.toolClass, args);
    // The capture belongs to the view's window, not to the tool, so the view is what is compared.
    EXPECT_EQ(ui::Window::GetCapture() == view_, c.captures);
    EXPECT_EQ(tool->timerRunning != 0, c.timer);
    // The release of a busy tool gives the mouse back and stops the timer.
    tool->OnLButtonUp(0, 100, 100);
    if (view_->currentTool() == tool) tool->Pop();
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    ASSERT_TRUE(BelowIsCurrent());
  }
}

TEST_F(NavigationTools, APressOutsideTheViewPopsAnIdleToolWithNoResult) {
  // Hline and erase are left out: they are busy as soon as they are made and do not wait for a
  // press.
  const std::vector<int> classes = {tool_class::kHand, tool_class::kLine, tool_class::kZoom,
                                    tool_class::kSelect};
  // The nearest pixels outside on each side. The view is 400 x 300, so x runs from 0 to 399 and y
  // from 0 to 299, and both 400 and 300 already lie beyond it.
  const ui::Point outside[] = {{-1, 10}, {400, 10}, {10, -1}, {10, 300}};
  for (int toolClass : classes)
    for (const ui::Point& p : outside) {
      SCOPED_TRACE(std::to_string(toolClass) + " at " + std::to_string(p.x) + "," +
                   std::to_string(p.y));
      TOOL* tool = Push(toolClass);
      tool->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
      ASSERT_TRUE(BelowIsCurrent());
      EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    }
  // Checked once after the loops, which is enough because the list only grows: a result from one
  // of the sixteen presses would still be in it.
  EXPECT_TRUE(below_->codes.empty());
  // The tool below shows its prompt again after each pop.
  EXPECT_EQ(main_.Of(WMX_SETPROMPT).back().wParam, ui::WPARAM(TOOL::kDefaultPrompt));
}

TEST_F(NavigationTools, RegisteringFillsTheTableForEveryClassOfTheseTools) {
  for (int toolClass : {tool_class::kHand, tool_class::kLine, tool_class::kHLine, tool_class::kZoom,
                        tool_class::kEraseRect, tool_class::kSelect})
    EXPECT_NE(ToolMaker(toolClass), nullptr) << toolClass;
  TOOL_ARGS args;
  const SPOINT start(30, -40);
  args.start = &start;
  args.pressed = 1;
  auto* line = dynamic_cast<LINETOOL*>(Push(tool_class::kLine, args));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->start, start);
  // Start and end are equal on creation, so a line released without a move has zero length instead
  // of an unset end.
  EXPECT_EQ(line->end, start);
  line->OnLButtonUp(0, 0, 0);
  TOOL_ARGS hline;
  // Two different numbers, one of them negative, so that swapping value and lineId on the way into
  // the tool would show.
  hline.value = 123;
  hline.lineId = -4;
  auto* h = dynamic_cast<HLINETOOL*>(Push(tool_class::kHLine, hline));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->value, 123);
  EXPECT_EQ(h->lineId, -4);
  h->OnLButtonUp(0, 0, 0);
  EXPECT_TRUE(BelowIsCurrent());
}

// ---------------------------------------------------------------------------
// The hand tool

TEST_F(NavigationTools, ThePanMovesTheContentInStepsOfTwoPixels) {
  // A mark in the view's content, to see it move.
  gfx::Bitmap* image = view_->image();
  ASSERT_NE(image, nullptr);
  const gfx::Color mark = gfx::Rgb(200, 10, 10);
  // Painted straight into the view's image, not into the glyph. It can turn up elsewhere only if
  // the pan shifts the existing pixels; a full redraw would lose it.
  image->SetPixel(150, 100, mark);
  TOOL_ARGS pressed;
  pressed.pressed = 1;
  auto* hand = dynamic_cast<HANDTOOL*>(Push(tool_class::kHand, pressed));
  ASSERT_NE(hand, nullptr);
  // A hand made pressed gets no press event, so it starts from where the mouse is, the (200, 150)
  // set in SetUp.
  EXPECT_EQ(hand->lastX, 200);
  EXPECT_EQ(hand->lastY, 150);
  struct Step {
    ui::Point to;
    int32_t xOffset, yOffset;
    // The point the next move is measured from. It advances by the distance really moved, so the
    // odd pixel is kept: after 205 it stands at 204, and a move to 206 then gives a full step of
    // 2.
    int32_t lastX, lastY;
    std::vector<ui::WPARAM> rulers;
  };
  // The steps build on one another and must stay in this order. Differences are cut toward zero to
  // an even number: 141 - 150 = -9 moves y by -8, from 250 to 242, and leaves lastY at 142; then
  // 151 - 142 = 9 moves it back by 8.
  const Step steps[] = {
      {{205, 150}, 54, 250, 204, 150, {5}},  // 5 pixels: moves 4
      {{206, 150}, 56, 250, 206, 150, {5}},  // one more: 2 more
      {{206, 150}, 56, 250, 206, 150, {}},   // the same point: nothing
      {{207, 150}, 56, 250, 206, 150, {}},   // a single pixel waits
      {{206, 141}, 56, 242, 206, 142, {6}},  // only y
      {{196, 151}, 46, 250, 196, 150, {4}},  // both
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.to.x) + "," + std::to_string(s.to.y));
    // Cleared per step so that an empty rulers list really means that this step sent nothing.
    frame_.Clear();
    hand->OnMouseMove(ui::mk::kLButton, s.to.x, s.to.y);
    EXPECT_EQ(view_->mapping()->xOffset, s.xOffset);
    EXPECT_EQ(view_->mapping()->yOffset, s.yOffset);
    EXPECT_EQ(hand->lastX, s.lastX);
    EXPECT_EQ(hand->lastY, s.lastY);
    EXPECT_EQ(RulerUpdates(), s.rulers);
  }
  // The content followed the mapping: the mark moved with it.
  EXPECT_EQ(image->GetPixel(150 + 46 - 50, 100), mark);
  hand->OnLButtonUp(0, 196, 151);
  EXPECT_TRUE(BelowIsCurrent());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_TRUE(below_->codes.empty());
}

TEST_F(NavigationTools, AnIdleHandPansFromWhereTheButtonWentDown) {
  auto* hand = dynamic_cast<HANDTOOL*>(Push(tool_class::kHand));
  ASSERT_NE(hand, nullptr);
  hand->OnMouseMove(0, 260, 150);  // not busy: nothing moves
  EXPECT_EQ(view_->mapping()->xOffset, 50);
  hand->OnLButtonDown(ui::mk::kLButton, 260, 150);
  EXPECT_EQ(ui::Window::GetCapture(), view_);
  // 270 - 260 = 10 takes the offset from 50 to 60. Had the hand kept the mouse position from its
  // creation, 200, the offset would be 120.
  hand->OnMouseMove(ui::mk::kLButton, 270, 150);
  EXPECT_EQ(view_->mapping()->xOffset, 60);
  hand->OnLButtonUp(0, 270, 150);
  EXPECT_TRUE(BelowIsCurrent());
}

// ---------------------------------------------------------------------------
// The line tool

TEST_F(NavigationTools, TheLineFollowsTheMouseOrItsConstrainedAngle) {
  UseScaleOne();
  // The press at (100, 200) is the font point (50, 50); a client offset of
  // (dx, dy) is the font offset (dx, -dy).
  struct Case {
    const char* name;
    uint32_t flags;
    ui::Point offset;
    // The expected end relative to the start, in font units, so y has the opposite sign to the
    // client offset.
    int32_t endDx, endDy;
  };
  // The client offset (100, -30) is about 104.4 long at 16.7 degrees. Shift turns it to 15 degrees
  // and keeps the length: 104.4 * cos 15 = 101 and 104.4 * sin 15 = 27. With Ctrl as well the
  // nearest multiple of 90 degrees is 0, which leaves (104, 0).
  const Case cases[] = {
      {"free", 0, {10, -3}, 10, 3},
      {"free far", 0, {100, -30}, 100, 30},
      {"shift near: the nearer axis", ui::mk::kShift, {10, -3}, 10, 0},
      {"shift: 15 degrees", ui::mk::kShift, {100, -30}, 101, 27},
      {"shift and ctrl: 90 degrees", ui::mk::kShift | ui::mk::kControl, {100, -30}, 104, 0},
      {"shift within 3 pixels: the start", ui::mk::kShift, {2, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    below_->codes.clear();
    TOOL_ARGS args;
    args.cursor = ui::LoadCursor(229);
    Drag(Push(tool_class::kLine, args), true, {{100, 200}, {100 + c.offset.x, 200 + c.offset.y}},
         c.flags);
    ASSERT_TRUE(BelowIsCurrent());
    ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kLine});
    EXPECT_EQ(below_->line[0], 50);
    EXPECT_EQ(below_->line[1], 50);
    EXPECT_EQ(below_->line[2], 50 + c.endDx);
    EXPECT_EQ(below_->line[3], 50 + c.endDy);
  }
  // A line that never moved still reports its two equal points.
  below_->codes.clear();
  Drag(Push(tool_class::kLine), true, {{100, 200}});
  ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kLine});
  EXPECT_EQ(std::vector<int32_t>(below_->line, below_->line + 4),
            (std::vector<int32_t>{50, 50, 50, 50}));
}

TEST_F(NavigationTools, PointsBeyondTheLimitAreClampedBeforeUse) {
  UseScaleOne();
  // At scale one the font x is the client x + 9900, which brings the limit inside the view: client
  // 50 gives 9950 and passes unchanged, client 300 gives 10200 and is cut.
  view_->mapping()->xOffset = -9900;  // client x 0 is font x 9900
  TOOL* line = Push(tool_class::kLine);
  line->OnLButtonDown(ui::mk::kLButton, 50, 100);
  line->OnMouseMove(ui::mk::kLButton, 300, 100);  // font x 10200
  line->OnLButtonUp(0, 300, 100);
  ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kLine});
  EXPECT_EQ(below_->line[0], 9950);
  EXPECT_EQ(below_->line[2], TOOL::kClampLimit);
}

// ---------------------------------------------------------------------------
// The horizontal line tool

TEST_F(NavigationTools, TheHorizontalLineSnapsToANodeOnTheSamePixelRow) {
  // At scale 0.5 a pixel row holds two font units: y 401 and 402 share row 49.
  fixtures::AddDrawnGlyph(*font_, "odd", {{{100, 0}, {100, 401}, {300, 600}, {500, 401}}}, 600);
  Attach(1);
  struct Case {
    const char* name;
    // The client row of the release. Without a snap it maps back to (250 - row) * 2, so row 49
    // alone would give 402 and row 120 gives 260.
    int32_t row;
    int32_t value;
  };
  const Case cases[] = {
      {"the row of y 401: the node's exact y", 49, 401},
      {"the row of y 0", 250, 0},
      {"a row without nodes: the dragged height", 120, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    below_->codes.clear();
    TOOL_ARGS args;
    args.value = 100;
    args.lineId = -3;
    // No press is sent, as the tool starts busy. The first point is the row of the starting value:
    // height 100 lies at 250 - 100 * 0.5 = 200.
    Drag(Push(tool_class::kHLine, args), false, {{30, 200}, {30, c.row}});
    ASSERT_TRUE(BelowIsCurrent());
    ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kHLine});
    // The id comes back unchanged, so the receiver can tell which line was dragged.
    EXPECT_EQ(below_->height[0], -3);
    EXPECT_EQ(below_->height[1], c.value);
  }
  // The log of the tool below names the command it was handed.
  EXPECT_NE(std::find(log_.begin(), log_.end(), "below: ViewCommand 203"), log_.end());
}

TEST_F(NavigationTools, AnOffCurvePointIsNoHeightToSnapTo) {
  // The off-curve point at y 201 lies on row 149 with y 202; it is passed
  // over, and no on-curve node lies on that row.
  fixtures::AddDrawnGlyph(*font_, "curl", {{{100, 0}, {200, 201, false}, {300, 0}, {400, 200}}},
                          600);
  Attach(1);
  TOOL_ARGS args;
  args.value = 100;
  Drag(Push(tool_class::kHLine, args), false, {{30, 200}, {30, 149}});
  ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kHLine});
  // The plain height of the row, (250 - 149) * 2 = 202. Snapping to the off-curve point would give
  // 201, and the on-curve node at y 200 lies one row further down, on 150.
  EXPECT_EQ(below_->height[1], 202);
}

// ---------------------------------------------------------------------------
// The marquees

TEST_F(NavigationTools, AMarqueeGivesTheSameClientRectangleWhicheverWayItIsDragged) {
  // Both diagonals of one rectangle, each in both directions. The tool has to sort the corners
  // itself, since the tool below expects xMin <= xMax and yMin <= yMax.
  const std::vector<std::vector<ui::Point>> drags = {
      {{120, 80}, {200, 150}, {260, 200}},
      {{260, 200}, {180, 120}, {120, 80}},
      {{120, 200}, {260, 80}},
      {{260, 80}, {120, 200}},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(std::to_string(drag[0].x) + "," + std::to_string(drag[0].y));
    below_->codes.clear();
    Drag(Push(tool_class::kSelect), true, drag);
    ASSERT_TRUE(BelowIsCurrent());
    ASSERT_EQ(below_->codes, std::vector<int32_t>{view_command::kSelectRect});
    EXPECT_EQ(below_->rect.xMin, 120);
    EXPECT_EQ(below_->rect.yMin, 80);
    EXPECT_EQ(below_->rect.xMax, 260);
    EXPECT_EQ(below_->rect.yMax, 200);
  }
}

TEST_F(NavigationTools, TheSelectMarqueeSelectsTheNodesInsideThroughTheToolBelow) {
  // The square's top corners lie at (100, 50) and (300, 50).
  Drag(Push(tool_class::kSelect), true, {{90, 40}, {310, 60}});
  ASSERT_TRUE(BelowIsCurrent());
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
    if (view_->glyph->GetNode(i)->IsSelected()) selected.push_back(i);
  // Nodes 1 and 2 are the two top corners. The bottom ones lie at client y 250, well outside the
  // rectangle that ends at y 60.
  EXPECT_EQ(selected, (std::vector<int32_t>{1, 2}));
}

TEST_F(NavigationTools, EachMarqueeHandsItsRectangleOnWithItsOwnCommand) {
  const SPOINT at[2] = {SPOINT(150, 120), SPOINT(150, 120)};
  struct Case {
    const char* name;
    int toolClass;
    // False for erase, which starts busy from args.corners; its first drag point repeats those
    // corners.
    bool press;
    std::vector<ui::Point> drag;
    int32_t code;
    SRECT rect;
  };
  auto R = [](int16_t l, int16_t t, int16_t r, int16_t b) {
    SRECT s;
    s.xMin = l;
    s.yMin = t;
    s.xMax = r;
    s.yMax = b;
    return s;
  };
  // The codes are written as plain numbers to pin the values themselves, not just the names. Zoom
  // has to stay last: it changes the mapping, and the check after the loop reads the scale it
  // leaves.
  const Case cases[] = {
      {"erase", tool_class::kEraseRect, false, {{150, 120}, {200, 90}}, 202, R(150, 90, 200, 120)},
      {"erase never moved: one point",
       tool_class::kEraseRect,
       false,
       {{150, 120}},
       202,
       R(150, 120, 150, 120)},
      {"select never moved: one point",
       tool_class::kSelect,
       true,
       {{150, 120}},
       1,
       R(150, 120, 150, 120)},
      {"zoom", tool_class::kZoom, true, {{100, 50}, {300, 250}}, 100, R(100, 50, 300, 250)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    below_->codes.clear();
    TOOL_ARGS args;
    args.corners = at;
    Drag(Push(c.toolClass, args), c.press, c.drag);
    ASSERT_TRUE(BelowIsCurrent());
    ASSERT_EQ(below_->codes, std::vector<int32_t>{c.code});
    EXPECT_EQ(below_->rect, c.rect);
  }
  // The zoom's rectangle (the square) now fills the view's height.
  EXPECT_DOUBLE_EQ(view_->mapping()->xScale, 0.75);
}

TEST_F(NavigationTools, ATemporaryZoomEndsOnTheReleaseOfSpaceWithoutZooming) {
  // Taken before the push, so that comparing with it later shows both that the box was drawn and
  // that it was removed without a trace.
  std::unique_ptr<gfx::Bitmap> before = CopyOf(*view_->image());
  ZOOMTOOL* zoom = nullptr;
  {
    // The keys must be down before the zoom is made, because temporary is decided at creation. The
    // block releases them again at its end.
    const editorstest::HeldKeys held({ui::vk::kControl, ui::vk::kSpace});
    ui::testing::RunUntilIdle();
    zoom = dynamic_cast<ZOOMTOOL*>(Push(tool_class::kZoom));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->temporary, 1);
    zoom->OnLButtonDown(ui::mk::kLButton, 100, 100);
    zoom->OnMouseMove(ui::mk::kLButton, 200, 180);
    EXPECT_FALSE(ChangedPixels(*before, *view_->image()).empty());
    zoom->OnKeyUp('A', 1, 0);  // another key: nothing
    ASSERT_EQ(view_->currentTool(), zoom);
    // Ends the zoom in the middle of its drag: the box is erased, the mouse is given back and no
    // rectangle reaches the tool below. The pointer is not used after this.
    zoom->OnKeyUp(ui::vk::kSpace, 1, 0);
  }
  ASSERT_TRUE(BelowIsCurrent());
  EXPECT_TRUE(below_->codes.empty());
  EXPECT_DOUBLE_EQ(view_->mapping()->xScale, 0.5);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  // Its box was taken away with it.
  EXPECT_TRUE(ChangedPixels(*before, *view_->image()).empty());
}

TEST_F(NavigationTools, AZoomMadeByTheMenuIgnoresSpace) {
  {
    const editorstest::HeldKeys held({ui::vk::kSpace});  // Space alone: not temporary
    ui::testing::RunUntilIdle();
    auto* zoom = dynamic_cast<ZOOMTOOL*>(Push(tool_class::kZoom));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->temporary, 0);
    // Space is released twice in this test, before the press and during the drag, since the tool
    // must ignore it both while idle and while busy.
    zoom->OnKeyUp(ui::vk::kSpace, 1, 0);
    ASSERT_EQ(view_->currentTool(), zoom);
    zoom->OnLButtonDown(ui::mk::kLButton, 100, 50);
    zoom->OnMouseMove(ui::mk::kLButton, 300, 250);
    zoom->OnKeyUp(ui::vk::kSpace, 1, 0);
    ASSERT_EQ(view_->currentTool(), zoom);
    zoom->OnLButtonUp(0, 300, 250);
  }
  ASSERT_TRUE(BelowIsCurrent());
  EXPECT_EQ(below_->codes, std::vector<int32_t>{view_command::kZoomRect});
  EXPECT_NE(view_->mapping()->xScale, 0.5);
}

TEST_F(NavigationTools, ADragLeavingTheViewScrollsItExceptForTheZoom) {
  struct Case {
    const char* name;
    int toolClass;
    // The step is half the overshoot, against the drag: 440 - 400 = 40 gives -20, so 50 becomes
    // 30. The zoom has autoScrollEnabled 0 and stays at 50.
    int32_t xOffset;
    std::vector<ui::WPARAM> rulers;
  };
  // 40 pixels past the right edge: a step of -20.
  const Case cases[] = {
      {"select", tool_class::kSelect, 30, {5}},
      {"line", tool_class::kLine, 30, {5}},
      {"zoom", tool_class::kZoom, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, as the scroll of the one before has moved it.
    view_->mapping()->xOffset = 50;
    frame_.Clear();
    TOOL* tool = Push(c.toolClass);
    tool->OnLButtonDown(ui::mk::kLButton, 200, 150);
    tool->OnMouseMove(ui::mk::kLButton, 440, 150);
    EXPECT_EQ(view_->mapping()->xOffset, c.xOffset);
    EXPECT_EQ(RulerUpdates(), c.rulers);
    tool->OnKeyUp(ui::vk::kSpace, 1, 0);
    if (view_->currentTool() == tool) tool->OnLButtonUp(0, 440, 150);
    ASSERT_TRUE(BelowIsCurrent());
  }
  // The horizontal line scrolls too.
  view_->mapping()->yOffset = 250;
  TOOL* h = Push(tool_class::kHLine);
  // Half of 25 is cut to 12, so the offset goes from 250 to 262. Client x 30 lies inside the view
  // and adds no horizontal scroll.
  h->OnMouseMove(ui::mk::kLButton, 30, -25);  // 25 above the top: +12
  EXPECT_EQ(view_->mapping()->yOffset, 262);
  h->OnLButtonUp(0, 30, -25);
}

// ---------------------------------------------------------------------------
// Feedback and coordinates

// What a tool XOR-draws on the window while the mouse moves is what it
// draws from Draw when the view repaints: the same pixels change, so a
// repaint in the middle of a drag leaves the next erase exact.
TEST_F(NavigationTools, TheFeedbackOnTheWindowIsTheFeedbackOfARepaint) {
  struct Case {
    const char* name;
    int toolClass;
    std::vector<ui::Point> drag;
  };
  const Case cases[] = {
      {"line", tool_class::kLine, {{60, 40}, {150, 90}, {330, 220}}},
      {"hline", tool_class::kHLine, {{0, 0}, {30, 160}, {30, 120}}},
      {"select", tool_class::kSelect, {{60, 40}, {150, 90}, {330, 220}}},
      {"erase, made pressed", tool_class::kEraseRect, {{60, 40}, {150, 90}, {330, 220}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied anew for each case, so that the differences come from this tool's drawing and not
    // from an earlier case.
    std::unique_ptr<gfx::Bitmap> before = CopyOf(*view_->image());
    // The tool's points are 16-bit while the drag points are 32-bit, hence the explicit
    // conversion.
    const SPOINT corners[2] = {SPOINT::Wrap(c.drag[0].x, c.drag[0].y),
                               SPOINT::Wrap(c.drag[0].x, c.drag[0].y)};
    TOOL_ARGS args;
    args.value = 100;
    args.corners = corners;
    TOOL* tool = Push(c.toolClass, args);
    // Hline and erase are already busy, and a press would be an event they do not get in use. For
    // hline the first drag point is therefore unused.
    if (!tool->busy) tool->OnLButtonDown(ui::mk::kLButton, c.drag[0].x, c.drag[0].y);
    for (size_t i = 1; i < c.drag.size(); ++i)
      tool->OnMouseMove(ui::mk::kLButton, c.drag[i].x, c.drag[i].y);
    const auto onWindow = ChangedPixels(*before, *view_->image());
    EXPECT_GT(onWindow.size(), 100u);

    // A white sheet stands for the paint canvas of a repaint.
    std::unique_ptr<gfx::Bitmap> paper = gfx::Bitmap::Create(before->width(), before->height(), 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(paper.get());
    for (int32_t y = 0; y < paper->height(); ++y)
      for (int32_t x = 0; x < paper->width(); ++x)
        paper->SetPixel(x, y, gfx::Rgb(255, 255, 255));
    // Copied after the sheet has been filled; a copy made earlier would count the white fill
    // itself as a change.
    std::unique_ptr<gfx::Bitmap> blank = CopyOf(*paper);
    CANVAS canvas;
    canvas.AttachWindowDC(&dc);
    // Clipped inside the shadow edges, as the view's paint is.
    canvas.target()->IntersectClipRect(ui::Rect{1, 1, paper->width(), paper->height()});
    tool->Draw(&canvas);
    canvas.ReleaseWindowDC();
    EXPECT_EQ(ChangedPixels(*blank, *paper), onWindow);

    tool->OnLButtonUp(0, c.drag.back().x, c.drag.back().y);
    ASSERT_TRUE(BelowIsCurrent());
    // The release draws the last feedback once more, and XOR twice restores the pixel. A single
    // erase at a wrong position would leave differences here.
    EXPECT_TRUE(ChangedPixels(*before, *view_->image()).empty());
  }
}

TEST_F(NavigationTools, ABusyToolReportsWhatItMeasures) {
  UseScaleOne();
  // Press at font (50, 50), drag to font (80, 90).
  for (int toolClass : {tool_class::kLine, tool_class::kSelect}) {
    SCOPED_TRACE(toolClass);
    frame_.Clear();
    TOOL* tool = Push(toolClass);
    tool->OnLButtonDown(ui::mk::kLButton, 100, 200);
    tool->OnMouseMove(ui::mk::kLButton, 130, 160);
    int32_t x = 0, y = 0;
    EXPECT_EQ(tool->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 90);
    ASSERT_EQ(frame_.meters.size(), 1u);
    // A reference into the frame's records, good only until the next frame_.Clear().
    const METERRECORD& m = frame_.meters[0];
    EXPECT_EQ(frame_.Of(WMX_SHOWCOORDINATES)[0].wParam, 1u);
    EXPECT_EQ(m.x, 80);
    EXPECT_EQ(m.y, 90);
    EXPECT_EQ(m.dx, 30);
    EXPECT_EQ(m.dy, 40);
    // The drag is a 3-4-5 triangle, 30 across and 40 up, so the distance is exactly 50 and the
    // angle is atan(40 / 30), about 53.13 degrees, measured counterclockwise with y up.
    EXPECT_DOUBLE_EQ(m.distance, 50.0);
    EXPECT_NEAR(m.angle, 53.13010235, 1e-6);
    EXPECT_EQ(m.shown, 255);
    tool->OnLButtonUp(0, 130, 160);
  }
  frame_.Clear();
  TOOL_ARGS args;
  args.value = 77;
  TOOL* h = Push(tool_class::kHLine, args);
  // Starts at -1 so that the 0 expected below proves the call writes x even though the line has no
  // x of its own. The result 2 stands for y alone, where the other tools return 3 for both.
  int32_t x = -1, y = 0;
  EXPECT_EQ(h->ShowCoordinates(&x, &y, nullptr, nullptr), 2);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 77);
  ASSERT_EQ(frame_.meters.size(), 1u);
  EXPECT_EQ(frame_.meters[0].y, 77);
  EXPECT_EQ(frame_.meters[0].x, 0);
  EXPECT_EQ(frame_.meters[0].dx, 0);
  EXPECT_EQ(frame_.meters[0].distance, 0.0);
  EXPECT_EQ(frame_.meters[0].shown, METERRECORD::kShowY);
  h->OnLButtonUp(0, 30, 100);
}

TEST_F(NavigationTools, AnIdleToolReportsTheCursorAsTheBaseDoes) {
  // The mouse rests at (200, 150): the font point (300, 200).
  TOOL* select = Push(tool_class::kSelect);
  int32_t x = 0, y = 0;
  EXPECT_EQ(select->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
  // From client to font at scale 0.5: (200 - 50) / 0.5 = 300 and (250 - 150) / 0.5 = 200.
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  ASSERT_EQ(frame_.meters.size(), 1u);
  EXPECT_EQ(frame_.meters[0].shown, METERRECORD::kShowX | METERRECORD::kShowY);
  // Popped by hand because the tool was not pressed and so has no drag whose release would end it.
  select->Pop();
}

}  // namespace navigation_tools_test
