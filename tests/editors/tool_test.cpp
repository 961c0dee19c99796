// The tool root on a real view: the stack and popping, the auto-scroll and
// its timer, the clamp and the angle constraint, the view commands, the
// coordinates and the context menu, and the meter record.
#include <climits>
#include <cmath>

#include "editors/edit_view_support.h"
#include "resources/resources.h"

namespace tool_test_detail {

using editorstest::HeldKeys;
using editorstest::SentMessage;
using editview::EditViewTest;
using editview::RecordingTool;

// A tool with its own prompt and cursor whose Apply pops it, as a tool that
// commits and ends does; it notes its Apply and its deletion.
class ToolTestEndingTool : public TOOL {
 public:
  // The prompt number and cursor come from the test, so several tests can use one class and tell
  // its tool apart from the one below. The log is borrowed and must outlive the tool, because the
  // destructor still writes to it.
  ToolTestEndingTool(CEditWnd* view, TOOL* previous, int32_t prompt, int cursorId,
                     std::vector<std::string>* log)
      : TOOL(view, previous), prompt_(prompt), log_(log) {
    // Set in the body, once TOOL's constructor has run, so it replaces the arrow a new tool starts
    // with.
    cursor = ui::LoadStandardCursor(cursorId);
  }
  ~ToolTestEndingTool() override { log_->push_back("ending: deleted"); }
  int32_t GetPromptId() override { return prompt_; }
  // Logs before popping: Pop deletes this object, so a log entry made afterwards would reach log_
  // through a dead tool. Nothing may follow Pop here.
  void Apply() override {
    log_->push_back("ending: Apply");
    Pop();
  }
  // Does not pop, so a cancelled tool stays on top of the stack; the Cancel case below relies on
  // that.
  void Cancel() override { log_->push_back("ending: Cancel"); }
  void OnToolCommand(uint32_t id, uint32_t argument) override {
    log_->push_back("ending: ToolCommand " + std::to_string(id) + " " + std::to_string(argument));
  }

 private:
  int32_t prompt_;
  std::vector<std::string>* log_;
};

// Helpers for reading and setting up the view. Tests that do not call SetMapping count on the base
// fixture's mapping: scale 0.5 with the origin at client (50, 250).
class ToolTest : public EditViewTest {
 protected:
  // Used to put the mouse outside the view, where the overload of MouseMove without a window takes
  // a screen point.
  ui::Point ViewToScreen(ui::Point client) const { return view_->ClientToScreen(client); }
  // Sets the mapping: scale s on both axes (y flipped), origin at (x0, y0).
  void SetMapping(double s, int32_t x0, int32_t y0) {
    // Writes straight into the view's live mapping and asks for no repaint. The y scale is
    // negative because font y grows upwards and client y downwards: with s = 0.5 and y0 = 250,
    // font y 300 lands on 250 - 150 = 100.
    view_->mapping()->xScale = s;
    view_->mapping()->yScale = -s;
    view_->mapping()->xOffset = x0;
    view_->mapping()->yOffset = y0;
  }
  // Keeps the order in which the window recorded the messages, so a comparison with a list checks
  // their order and number as well as their values.
  std::vector<ui::WPARAM> ParamsOf(const editview::RecordingWindow& w, uint32_t message) const {
    std::vector<ui::WPARAM> out;
    for (const SentMessage& s : w.Of(message))
      out.push_back(s.wParam);
    return out;
  }
  // Right and bottom edges are exclusive: a rectangle spanning 0 to 33 holds x = 32 but not x =
  // 33. The margin test depends on this to the pixel.
  static bool RegionHolds(const std::vector<ui::Rect>& region, ui::Point p) {
    for (const ui::Rect& r : region)
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
    return false;
  }
  // One flag per node, in index order, so an expected list reads as nodes 0, 1, 2, 3 of the
  // square.
  std::vector<bool> NodeSelection() const {
    std::vector<bool> out;
    for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
      out.push_back(view_->glyph->GetNode(i)->IsSelected());
    return out;
  }
};

// ---------------------------------------------------------------------------
// Construction and the stack

TEST_F(ToolTest, ANewToolTellsThePropertyPanelTakesTheFocusAndShowsTheArrow) {
  // The focus is parked on the frame first; otherwise the later focus check could pass without the
  // tool having done anything.
  frame_.SetFocus();
  ASSERT_NE(ui::Window::GetFocus(), view_);
  TOOL* tool = PushTool<TOOL>(view_);
  EXPECT_EQ(view_->currentTool(), tool);
  EXPECT_EQ(ui::Window::GetFocus(), view_);
  const std::vector<SentMessage> props = frame_.Of(WMX_UPDATEPROPERTIES);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].wParam, 0u);
  // The conversion to CEditWnd* comes before the cast to an integer because a base subobject may
  // have another address than the whole object, and the message carries the CEditWnd pointer.
  EXPECT_EQ(props[0].lParam, reinterpret_cast<ui::LPARAM>(static_cast<CEditWnd*>(view_)));
  EXPECT_EQ(tool->cursor, ui::LoadStandardCursor(ui::cursor_id::kArrow));
  EXPECT_EQ(tool->GetPromptId(), TOOL::kDefaultPrompt);
  EXPECT_EQ(tool->currentElementIndex, -1);
  EXPECT_EQ(tool->subclassValue1, -1);
  EXPECT_EQ(tool->autoScrollEnabled, 1);
}

TEST_F(ToolTest, AToolThatPopsItselfGivesBackThePreviousCursorAtOnceAndItsPrompt) {
  struct Case {
    const char* name;
    bool mouseOverView;
  };
  for (const Case c : {Case{"mouse over the view: its cursor changes back at once", true},
                       Case{"mouse elsewhere: the cursor is left alone", false}}) {
    SCOPED_TRACE(c.name);
    // Three different cursors are in play: cross for the tool below, size-all for the one on top
    // and a hand set by the test. The final cursor therefore tells whether the pop changed it, and
    // to which tool's.
    RecordingTool* below = PushRecording("below");
    below->cursor = ui::LoadStandardCursor(ui::cursor_id::kCross);
    auto* top = PushTool<ToolTestEndingTool>(view_, 22033, ui::cursor_id::kSizeAll, &log_);
    ASSERT_EQ(top->previous, below);
    if (c.mouseOverView)
      ui::testing::MouseMove(view_, {120, 80});
    else
      ui::testing::MouseMove(ViewToScreen({kViewWidth + 200, 80}));
    // The mouse move is handled before the hand is set, so that handling it late cannot replace
    // the hand.
    ui::testing::RunUntilIdle();
    const ui::Cursor* hand = ui::LoadStandardCursor(ui::cursor_id::kHand);
    ui::SetCursor(hand);
    // Drops the messages sent while the two tools were pushed, leaving those of the pop itself.
    main_.Clear();
    log_.clear();

    // The tool is deleted inside this call, so top must not be used after it.
    top->OnCommand(40001, 0);  // Apply, which pops

    EXPECT_EQ(view_->currentTool(), below);
    EXPECT_EQ(log_, (std::vector<std::string>{"ending: Apply", "ending: deleted"}));
    EXPECT_EQ(ui::GetCursor(),
              c.mouseOverView ? ui::LoadStandardCursor(ui::cursor_id::kCross) : hand);
    // The ending tool's own prompt refresh comes first; the last word is the
    // previous tool's prompt.
    EXPECT_EQ(ParamsOf(main_, WMX_SETPROMPT),
              (std::vector<ui::WPARAM>{22033, ui::WPARAM(TOOL::kDefaultPrompt)}));
    // Removes the tool below too, so the next case starts from an empty stack.
    view_->DeleteTools();
  }
}

TEST_F(ToolTest, PoppingTheBottomToolLeavesNoToolAndNoPrompt) {
  RecordingTool* only = PushRecording("only");
  only->Pop();
  EXPECT_EQ(view_->currentTool(), nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"only: deleted"}));
  // main_ is not cleared beforehand, so this covers the push of the recording tool as well as its
  // pop.
  EXPECT_TRUE(main_.Of(WMX_SETPROMPT).empty());
}

// A tool below the top that ends (an Apply of every tool before the glyph is
// replaced, say) leaves the stack whole: the tool above it links past it.
TEST_F(ToolTest, AToolBelowTheTopThatPopsIsUnlinkedAndTheTopStays) {
  RecordingTool* bottom = PushRecording("bottom");
  auto* middle = PushTool<ToolTestEndingTool>(view_, 22010, ui::cursor_id::kCross, &log_);
  RecordingTool* top = PushRecording("top");
  main_.Clear();
  // Called on the middle tool directly rather than through the stack. It runs Apply, which pops
  // and deletes the tool while another one still points to it as its previous tool.
  middle->BeforeGlyphReplace(0);
  EXPECT_EQ(view_->currentTool(), top);
  EXPECT_EQ(top->previous, bottom);
  EXPECT_EQ(log_, (std::vector<std::string>{"ending: Apply", "ending: deleted"}));
  // The top tool has not changed, so the prompt on show is still right and none is sent.
  EXPECT_TRUE(main_.Of(WMX_SETPROMPT).empty());
  log_.clear();
  // Walking the chain proves the relinking: if the top still pointed to the deleted tool, the
  // broadcast would run into it before reaching the bottom.
  top->Broadcast(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"top: Broadcast 1", "bottom: Broadcast 1"}));
}

TEST_F(ToolTest, BroadcastReachesEveryToolOfADeepStack) {
  constexpr int kDepth = 40;
  for (int i = 0; i < kDepth; ++i)
    PushRecording("t" + std::to_string(i));
  frame_.Clear();
  view_->currentTool()->Broadcast(0);
  std::vector<std::string> expected;
  // The broadcast runs from the top of the stack down, so t39 is expected first and t0 last.
  for (int i = kDepth - 1; i >= 0; --i)
    expected.push_back("t" + std::to_string(i) + ": Broadcast 0");
  EXPECT_EQ(log_, expected);
  const std::vector<SentMessage> shown = frame_.Of(WMX_SETTOOLPANELVISIBLE);
  // Each of the 40 tools sends its own panel message, and its parameter is the 0 that was
  // broadcast.
  ASSERT_EQ(shown.size(), size_t(kDepth));
  for (const SentMessage& s : shown)
    EXPECT_EQ(s.wParam, 0u);
}

// Each of these ends in Apply, which may end the tool: the tool that pops
// itself in Apply is gone afterwards and nothing touches it again.
TEST_F(ToolTest, ApplyIsReachedFromTheCommandsTheRightDoubleClickAndAGlyphReplace) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the tool to act on
    // is passed in.
    void (*call)(TOOL*);
    std::vector<std::string> log;
    bool popped;
  };
  const Case cases[] = {
      {"OK button",
       [](TOOL* t) { t->OnCommand(40001, 0); },
       {"ending: Apply", "ending: deleted"},
       true},
      {"right double click",
       [](TOOL* t) { t->OnRButtonDblClk(0, 10, 10); },
       {"ending: Apply", "ending: deleted"},
       true},
      {"before the glyph is replaced",
       [](TOOL* t) { t->BeforeGlyphReplace(0); },
       {"ending: Apply", "ending: deleted"},
       true},
      {"Cancel button", [](TOOL* t) { t->OnCommand(40002, 0); }, {"ending: Cancel"}, false},
      {"another command goes to the tool's commands",
       [](TOOL* t) { t->OnCommand(40050, 7); },
       {"ending: ToolCommand 40050 7"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared here to drop the deletions logged by the previous case's DeleteTools, and again
    // after the pushes so that the log holds the call's own entries.
    log_.clear();
    RecordingTool* below = PushRecording("below");
    auto* tool = PushTool<ToolTestEndingTool>(view_, 22010, ui::cursor_id::kCross, &log_);
    log_.clear();
    c.call(tool);
    EXPECT_EQ(log_, c.log);
    // After a popped case the pointer in tool is dead; the condition picks it only where the tool
    // is still alive. Both checks come before DeleteTools, which would add deletions to the log.
    EXPECT_EQ(view_->currentTool(), c.popped ? static_cast<TOOL*>(below) : tool);
    view_->DeleteTools();
  }
}

TEST_F(ToolTest, AToolWithoutApplyLeavesEverythingAsItWasOnEnterAndRightDoubleClick) {
  TOOL* tool = PushTool<TOOL>(view_);
  // A copy, not a reference, since the mapping it is compared with is the live one.
  const VIEWTRANSFORM before = *view_->mapping();
  // Creating the tool has already told the frame to update its properties; both windows are
  // cleared so that the checks below see what the three calls send.
  main_.Clear();
  frame_.Clear();
  tool->OnCommand(40001, 0);
  tool->OnRButtonDblClk(0, 20, 20);
  tool->BeforeGlyphReplace(0);
  EXPECT_EQ(view_->currentTool(), tool);
  EXPECT_EQ(view_->mapping()->xOffset, before.xOffset);
  EXPECT_TRUE(main_.Private().empty());
  EXPECT_TRUE(frame_.Private().empty());
}

TEST_F(ToolTest, TheBaseAnswersNothingHandledAndTheWheelByItsBusyFlag) {
  TOOL* tool = PushTool<TOOL>(view_);
  // Both start at 1, so a handler that left them alone would give a sum of 2 instead of 0.
  int enable = 1, check = 1;
  tool->OnUpdateToolCommand(40010, &enable, &check);
  EXPECT_EQ(enable + check, 0);
  enable = check = 1;
  tool->OnUpdatePopupCommand(40200, &enable, &check);
  EXPECT_EQ(enable + check, 0);
  EXPECT_EQ(tool->OnFrameCommand(33000, 0, 0), 0);
  EXPECT_EQ(tool->WantsRightButton(0, 5, 5), 0);
  EXPECT_EQ(tool->OnMouseWheel(0, 120, 5, 5), 0);
  // The wheel's answer follows the flag: 0 while the tool is idle, 1 once busy is set, with the
  // same arguments.
  tool->busy = 1;
  EXPECT_EQ(tool->OnMouseWheel(0, 120, 5, 5), 1);
}

TEST_F(ToolTest, UpdatePromptSendsTheToolsPromptToTheMainFrame) {
  auto* tool = PushTool<ToolTestEndingTool>(view_, 22033, ui::cursor_id::kCross, &log_);
  main_.Clear();
  // The qualified call runs TOOL's own UpdatePrompt whatever a derived class overrides.
  // GetPromptId inside it is still virtual, which is why 22033 is sent and not the default prompt.
  tool->TOOL::UpdatePrompt();
  EXPECT_EQ(main_.Of(WMX_SETPROMPT), (std::vector<SentMessage>{{WMX_SETPROMPT, 22033, 0}}));
}

// Every tool names its prompt by number; the status bar shows the text.
TEST_F(ToolTest, EveryPromptNumberNamesItsText) {
  for (int32_t id = 22000; id <= 22034; ++id)
    EXPECT_TRUE(res::HasText(id)) << id;
  EXPECT_STREQ(res::LoadText(TOOL::kDefaultPrompt),
               "Move objects using left mouse button or press right button to open popup menu");
  EXPECT_STREQ(res::LoadText(22020),
               "Click the left mouse button on the first node of the new link ");
  // These two texts consist of spaces alone, 26 and 49 of them; building them by count keeps the
  // length readable. The trailing space of text 22020 above is likewise part of what is expected.
  EXPECT_EQ(std::string(res::LoadText(22022)), std::string(26, ' '));
  EXPECT_EQ(std::string(res::LoadText(22023)), std::string(49, ' '));
  EXPECT_STREQ(res::LoadText(22034), "Move the anchor");
}

// ---------------------------------------------------------------------------
// The auto-scroll timer

class ToolTimerTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Counts timer messages for this view that carry the auto-scroll timer's number; other timers
    // and other windows do not disturb the count.
    hook_ = ui::AddPreTranslateHook([this](ui::Message& m) {
      if (m.message == ui::msg::kTimer && m.window == view_ && m.wParam == TOOL::kAutoScrollTimer)
        ++ticks_;
      return false;
    });
  }
  void TearDown() override {
    // Removed before the fixture is taken down, because the hook holds this and reads view_.
    ui::RemovePreTranslateHook(hook_);
    ToolTest::TearDown();
  }
  // Moves the clock on and counts the ticks that came.
  int TicksAfter(uint32_t ms) {
    // Starts from zero on each call, so the result covers this stretch of time alone and not the
    // sum since the test began.
    ticks_ = 0;
    ui::testing::AdvanceClock(ms);
    ui::testing::RunUntilIdle();
    return ticks_;
  }
  int hook_ = 0;
  int ticks_ = 0;
};

TEST_F(ToolTimerTest, StartingTwiceKeepsOneTimerOnItsFirstBeat) {
  RecordingTool* tool = PushRecording("drag");
  tool->StartAutoScroll();
  EXPECT_EQ(TicksAfter(60), 0);
  // A second start neither adds a timer nor sets the running one back.
  tool->StartAutoScroll();
  EXPECT_EQ(tool->timerRunning, 1);
  // 60 + 40 = 100 ms have passed since the first start, so the tick is due. Had the second start
  // reset the timer, just 40 ms would have counted and no tick would come.
  EXPECT_EQ(TicksAfter(40), 1);
  EXPECT_EQ(TicksAfter(TOOL::kAutoScrollMs), 1);
  tool->StopAutoScroll();
  EXPECT_EQ(tool->timerRunning, 0);
  EXPECT_EQ(TicksAfter(5 * TOOL::kAutoScrollMs), 0);
}

// The view has one timer 98 for all its tools: a tool that did not start it
// (or stopped it already) leaves another tool's timer running.
TEST_F(ToolTimerTest, StoppingTwiceKillsTheTimerOnlyOnce) {
  RecordingTool* owner = PushRecording("owner");
  owner->StartAutoScroll();
  owner->StopAutoScroll();
  RecordingTool* other = PushRecording("other");
  other->StartAutoScroll();
  // The owner's running flag is already 0, so this stop must do nothing. If it killed the timer
  // regardless, the other tool would lose its ticks and the next line would count 0.
  owner->StopAutoScroll();
  EXPECT_EQ(TicksAfter(TOOL::kAutoScrollMs), 1);
  other->StopAutoScroll();
  other->StopAutoScroll();
  EXPECT_EQ(TicksAfter(3 * TOOL::kAutoScrollMs), 0);
}

TEST_F(ToolTimerTest, DeletingAToolWithARunningTimerKillsIt) {
  struct Case {
    const char* name;
    // Both ways of ending take the same two arguments and use the one they need. The tool is gone
    // after either, so the loop goes on with the clock alone.
    void (*end)(CEditWnd*, TOOL*);
  };
  const Case cases[] = {
      {"popped", [](CEditWnd*, TOOL* t) { t->Pop(); }},
      {"deleted with the view's tools", [](CEditWnd* v, TOOL*) { v->DeleteTools(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTool* tool = PushRecording("drag");
    tool->StartAutoScroll();
    c.end(view_, tool);
    EXPECT_EQ(TicksAfter(3 * TOOL::kAutoScrollMs), 0);
  }
}

// ---------------------------------------------------------------------------
// Auto-scroll

TEST_F(ToolTest, AutoScrollStepsByTheDistancePastTheEdge) {
  struct Case {
    const char* name;
    int32_t x, y;
    int result;
    // Change of the mapping's offset in pixels. Its sign is opposite to the side passed: beyond
    // the right edge the origin moves left, above the top it moves down.
    int32_t dx, dy;
    std::vector<ui::WPARAM> rulers;
  };
  // The midpoints keep the other coordinate inside the view, so a case moves one axis unless it
  // says otherwise.
  constexpr int32_t kMidX = kViewWidth / 2, kMidY = kViewHeight / 2;
  // The step is half the distance past the edge, made even towards 0, and at least 8. So 3 gives 1
  // and is raised to 8, 43 gives 21 and then 20, and 25 gives 12. INT_MAX less the width of 400
  // halves to 1073741623, which becomes 1073741622. The ruler parameter is 5 for a move in x, 6
  // for one in y and 4 for both.
  const Case cases[] = {
      {"3 past the right: the smallest step, not 1", kViewWidth + 3, kMidY, 1, -8, 0, {5}},
      {"40 past the right: half of it", kViewWidth + 40, kMidY, 1, -20, 0, {5}},
      {"43 past the right: half made even towards 0", kViewWidth + 43, kMidY, 1, -20, 0, {5}},
      {"25 above the top", kMidX, -25, 1, 0, 12, {6}},
      {"1 left of the left edge", -1, kMidY, 1, 8, 0, {5}},
      {"past a corner: both axes", -10, kViewHeight + 17, 1, 8, -8, {4}},
      {"inside", kMidX, kMidY, 0, 0, 0, {}},
      {"on the exclusive right edge: outside, but no step", kViewWidth, kMidY, 0, 0, 0, {}},
      {"far outside does not overflow", INT_MAX, kMidY, 1, -1073741622, 0, {5}},
      {"far outside the other way", kMidX, INT_MIN, 1, 0, 1073741824, {6}},
  };
  RecordingTool* tool = PushRecording("drag");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because a scroll changes the offsets and the next case would start
    // from the moved origin.
    SetMapping(0.5, 50, 250);
    // Clears the pending repaint, so that HasUpdate below speaks for this call.
    view_->Validate();
    frame_.Clear();
    EXPECT_EQ(tool->AutoScroll(c.x, c.y, 0, 0), c.result);
    EXPECT_EQ(view_->mapping()->xOffset, 50 + c.dx);
    EXPECT_EQ(view_->mapping()->yOffset, 250 + c.dy);
    EXPECT_EQ(ParamsOf(frame_, WMX_RULERUPDATE), c.rulers);
    EXPECT_EQ(view_->HasUpdate(), c.result == 1);
  }
}

// The border keeps marks placed from the window's edges: it is repainted,
// the middle is moved.
TEST_F(ToolTest, AutoScrollRepaintsTheFourMarginsAndMovesTheMiddle) {
  RecordingTool* tool = PushRecording("drag");
  view_->Validate();
  ASSERT_EQ(tool->AutoScroll(kViewWidth + 3, 100, 0, 0), 1);
  const std::vector<ui::Rect> region = view_->GetUpdateRegion();
  // The points sit on both rims of each margin: rows 0 and 7 at the top, columns 0 and 32 at the
  // left, and the matching ones at the bottom and right.
  for (const ui::Point p :
       {ui::Point{200, 0}, ui::Point{200, 7}, ui::Point{200, kViewHeight - 8}, ui::Point{0, 150},
        ui::Point{32, 150}, ui::Point{kViewWidth - 25, 150}, ui::Point{kViewWidth - 1, 150}})
    EXPECT_TRUE(RegionHolds(region, p)) << p.x << ", " << p.y;
  // Row 8 and column 33 are the first ones past the top and left margins, so a margin one pixel
  // too wide fails here.
  for (const ui::Point p : {ui::Point{200, 8}, ui::Point{33, 150}, ui::Point{200, 150}})
    EXPECT_FALSE(RegionHolds(region, p)) << p.x << ", " << p.y;
}

TEST_F(ToolTest, AutoScrollCanTakeTheCursorAndRepaintAtOnce) {
  RecordingTool* tool = PushRecording("drag");
  // 40 pixels past the right edge gives a step of 20, while the point (100, 100) passed below lies
  // inside the view and would give none.
  ui::testing::MouseMove(ViewToScreen({kViewWidth + 40, 100}));
  ui::testing::RunUntilIdle();
  view_->Validate();
  // The position passed is ignored for the cursor's.
  EXPECT_EQ(tool->AutoScroll(100, 100, 1, 1), 1);
  EXPECT_EQ(view_->mapping()->xOffset, 50 - 20);
  // The scroll did leave something to paint, as the earlier test shows; nothing is pending because
  // the last argument had it painted within the call.
  EXPECT_FALSE(view_->HasUpdate());
}

// ---------------------------------------------------------------------------
// The clamp and the angle constraint

TEST_F(ToolTest, ClampPointPullsOnlyTheCoordinateThatIsOutOfRange) {
  struct Case {
    const char* name;
    double scale;
    int32_t x, y;
    int32_t wantX, wantY;
  };
  // Origin at (50, 250); at scale 1 client x = 50 + font x, y = 250 - font y.
  const Case cases[] = {
      {"font x 12000 to 10000, y kept", 1.0, 50 + 12000, 77, 50 + 10000, 77},
      {"font x -12000 and font y 12000", 1.0, 50 - 12000, 250 - 12000, 50 - 10000, 250 - 10000},
      {"exactly at the limit stays", 1.0, 50 + 10000, 250 + 10000, 50 + 10000, 250 + 10000},
      {"inside at half scale: an odd pixel is not snapped", 0.5, 51, 151, 51, 151},
      {"far outside at half scale", 0.5, INT_MAX, INT_MIN, 50 + 5000, 250 - 5000},
  };
  TOOL* tool = PushTool<TOOL>(view_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMapping(c.scale, 50, 250);
    // Local copies, since ClampPoint changes the point in place and the case is const.
    int32_t x = c.x, y = c.y;
    tool->ClampPoint(&x, &y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

TEST_F(ToolTest, ConstrainAngleSnapsShortDragsToTheAxesAndLongOnesToTheStep) {
  struct Case {
    const char* name;
    double scale;
    SPOINT origin, point;
    double step;
    SPOINT want;
  };
  // An origin away from (0, 0) shows up a calculation that forgets to subtract it or to add it
  // back.
  const SPOINT o(40, -20);
  auto at = [&](int dx, int dy) { return SPOINT(int16_t(o.x + dx), int16_t(o.y + dy)); };
  // The long drags keep their length and turn to the nearest step. (100, 30) is 104.4 long and
  // 73.3 degrees from the y axis; turned to 75 it becomes (100.8, 27.0), hence (101, 27), and by
  // 90 degrees (104, 0). (32767, 20000) is about 38389 long, which does not fit in 16 bits and is
  // held at 32767. At half scale 5 units are 2.5 pixels, short of the three a drag must exceed.
  const Case cases[] = {
      {"2 units: the origin", 1.0, o, at(2, 0), TOOL::kStep15Degrees, o},
      {"3 units (three pixels): still the origin", 1.0, o, at(0, -3), TOOL::kStep15Degrees, o},
      {"(10, 3): horizontal", 1.0, o, at(10, 3), TOOL::kStep15Degrees, at(10, 0)},
      {"(-3, 10): vertical", 1.0, o, at(-3, 10), TOOL::kStep15Degrees, at(0, 10)},
      {"(100, 30) by 15 degrees: 75 from the y axis", 1.0, o, at(100, 30), TOOL::kStep15Degrees,
       at(101, 27)},
      {"(-100, -30) by 15 degrees", 1.0, o, at(-100, -30), TOOL::kStep15Degrees, at(-101, -27)},
      {"(100, 30) by 90 degrees", 1.0, o, at(100, 30), TOOL::kStep90Degrees, at(104, 0)},
      {"half scale: 5 units is under three pixels", 0.5, o, at(5, 0), TOOL::kStep15Degrees, o},
      {"zoomed in: the snap distances are at least one unit", 7.0, o, at(3, 1),
       TOOL::kStep15Degrees, at(3, 0)},
      {"a result past 16 bits holds at the edge", 1.0, SPOINT(0, 0), SPOINT(32767, 20000),
       TOOL::kStep90Degrees, SPOINT(32767, 0)},
      {"no step: the angle as it is", 1.0, o, at(100, 30), 0.0, at(100, 30)},
  };
  TOOL* tool = PushTool<TOOL>(view_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMapping(c.scale, 50, 250);
    // No case expects (-1, -1), so a result that was never written is noticed.
    SPOINT got(-1, -1);
    tool->ConstrainAngle(&got, c.origin, c.point, c.step);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
  }
}

// ---------------------------------------------------------------------------
// View commands

TEST_F(ToolTest, ZoomCommandWithAClickZoomsInByTwoAtTheMiddle) {
  TOOL* tool = PushTool<TOOL>(view_);
  // An empty rectangle and one a single pixel wide both count as a click and not as a marquee; the
  // trace shows the width, 0 or 1.
  for (const SRECT r : {SRECT{10, 10, 10, 10}, SRECT{10, 10, 11, 11}}) {
    SCOPED_TRACE(r.xMax - r.xMin);
    SetMapping(0.5, 50, 250);
    tool->OnViewCommand(100, &r);
    EXPECT_DOUBLE_EQ(view_->mapping()->xScale, 1.0);
    EXPECT_DOUBLE_EQ(view_->mapping()->yScale, -1.0);
    // The middle of the window (200, 150) stays on the same font point.
    EXPECT_EQ(view_->mapping()->xOffset, 2 * 50 - kViewWidth / 2);
    // The middle row 150 shows font y (250 - 150) / 0.5 = 200. At scale 1 it stays there if the
    // origin is at 150 + 200 = 350, which is 2 * 250 - 150.
    EXPECT_EQ(view_->mapping()->yOffset, 2 * 250 - kViewHeight / 2);
  }
}

TEST_F(ToolTest, ZoomCommandFitsAMarqueeWithEqualScalesCentred) {
  TOOL* tool = PushTool<TOOL>(view_);
  // At scale 0.5 about (50, 250): font x 0..400, y 200..400 (400 x 200).
  const SRECT marquee{50, 50, 250, 150};
  view_->Validate();
  frame_.Clear();
  main_.Clear();
  tool->OnViewCommand(100, &marquee);
  // A reference to the live mapping, taken after the command and so read with its new scales.
  const VIEWTRANSFORM& m = *view_->mapping();
  // 400 pixels for 400 units across, 300 for 200 down: the smaller, 1.0.
  EXPECT_DOUBLE_EQ(m.xScale, 1.0);
  EXPECT_DOUBLE_EQ(m.yScale, -1.0);
  // The marquee's centre is font point (200, 300). One pixel of tolerance allows for rounding of
  // the offsets.
  EXPECT_NEAR(m.ToScreenX(200), kViewWidth / 2, 1);
  EXPECT_NEAR(m.ToScreenY(300), kViewHeight / 2, 1);
  EXPECT_TRUE(view_->HasUpdate());
  EXPECT_EQ(frame_.Of(WMX_VIEWCHANGED).size(), 1u);
  // Posted, not sent: the panels follow once the zoom has been handled.
  EXPECT_TRUE(main_.Of(WMX_REFRESHPANELS).empty());
  ui::testing::RunUntilIdle();
  EXPECT_EQ(main_.Of(WMX_REFRESHPANELS).size(), 1u);
}

TEST_F(ToolTest, SelectCommandReplacesOrWithShiftTogglesTheNodesInTheRectangle) {
  // The square's nodes on screen: (100, 250), (100, 50), (300, 50), (300, 250).
  TOOL* tool = PushTool<TOOL>(view_);
  // This rectangle takes in nodes 0 and 1, the next one nodes 1 and 2. Node 1 lies in both, which
  // is what tells replacing from toggling.
  const SRECT leftSide{90, 40, 110, 260};
  const SRECT topSide{90, 40, 310, 60};
  // A current node is set so that its reset to -1 can be seen.
  view_->glyph->currentNode = 2;
  view_->Validate();
  tool->OnViewCommand(1, &leftSide);
  EXPECT_EQ(NodeSelection(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(view_->glyph->currentNode, -1);
  EXPECT_TRUE(view_->HasUpdate());

  tool->OnViewCommand(1, &topSide);
  EXPECT_EQ(NodeSelection(), (std::vector<bool>{false, true, true, false}));

  // Back to nodes 0 and 1 as the starting point for the toggle.
  tool->OnViewCommand(1, &leftSide);
  {
    // Shift is held for the length of this block, and the messages of pressing it are handled
    // before the command looks at the key.
    const HeldKeys shift({ui::vk::kShift});
    ui::testing::RunUntilIdle();
    tool->OnViewCommand(1, &topSide);
  }
  // Node 1 was selected and is switched off, node 2 is switched on, and node 0 lies outside the
  // rectangle and keeps its state.
  EXPECT_EQ(NodeSelection(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(ToolTest, RulerCommandsRepaintTheirRulerAndOtherCodesDoNothing) {
  TOOL* tool = PushTool<TOOL>(view_);
  const VIEWTRANSFORM before = *view_->mapping();
  frame_.Clear();
  for (int32_t code : {0, 2, 99, 101, 102, 103, 104, 201, -1})
    tool->OnViewCommand(code, nullptr);
  // A select or zoom without its rectangle is refused too.
  tool->OnViewCommand(1, nullptr);
  tool->OnViewCommand(100, nullptr);
  // The nine codes and the two calls without a rectangle leave exactly three ruler messages, in
  // this order. The total on the next line shows that the refused ones sent nothing else to the
  // frame.
  EXPECT_EQ(ParamsOf(frame_, WMX_RULERUPDATE), (std::vector<ui::WPARAM>{1, 2, 3}));
  EXPECT_EQ(frame_.Private().size(), 3u);
  EXPECT_EQ(view_->mapping()->xScale, before.xScale);
}

// ---------------------------------------------------------------------------
// Coordinates and the context menu

TEST_F(ToolTest, ShowCoordinatesReportsTheCursorsFontPointOnlyOverTheView) {
  TOOL* tool = PushTool<TOOL>(view_);
  ui::testing::MouseMove(view_, {150, 100});
  ui::testing::RunUntilIdle();
  frame_.Clear();
  int32_t x = 0, y = 0;
  // The last two outputs may be null; the record sent to the frame then has zero offsets and marks
  // x and y alone as shown.
  EXPECT_EQ(tool->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
  // (150 - 50) / 0.5 and (250 - 100) / 0.5.
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 300);
  ASSERT_EQ(frame_.meters.size(), 1u);
  const METERRECORD& m = frame_.meters[0];
  EXPECT_EQ(m.x, 200);
  EXPECT_EQ(m.y, 300);
  EXPECT_EQ(m.dx + m.dy, 0);
  EXPECT_EQ(m.shown, METERRECORD::kShowX | METERRECORD::kShowY);
  EXPECT_EQ(frame_.Of(WMX_SHOWCOORDINATES)[0].wParam, 1u);

  ui::testing::MouseMove(ViewToScreen({kViewWidth + 300, 100}));
  ui::testing::RunUntilIdle();
  frame_.Clear();
  // The values are set to -5 so that outputs left untouched still add up to -10.
  x = y = -5;
  EXPECT_EQ(tool->ShowCoordinates(&x, &y, nullptr, nullptr), 0);
  EXPECT_EQ(x + y, -10);
  EXPECT_TRUE(frame_.Private().empty());
}

TEST_F(ToolTest, TheContextMenuAtTheCursorAsksForTheViewsMenuThere) {
  TOOL* tool = PushTool<TOOL>(view_);
  ui::testing::MouseMove(view_, {30, 40});
  ui::testing::RunUntilIdle();
  frame_.Clear();
  tool->ShowContextMenuAtCursor();
  ASSERT_EQ(frame_.Of(WMX_CONTEXTMENU).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_CONTEXTMENU)[0].wParam, 2u);
  // The menu's position is the view's client point given to MouseMove above, not a screen point.
  EXPECT_EQ(frame_.menus,
            (std::vector<editview::RecordingWindow::MenuRecord>{{30, 40, -1, -1, 0}}));
}

// ---------------------------------------------------------------------------
// The meter record

TEST(ToolMeterRecord, FillsTheOffsetDistanceAndAngleOfTwoPoints) {
  struct Case {
    const char* name;
    SPOINT from, to;
    int32_t dx, dy;
    double distance, angle;
  };
  // The offset is the second point less the first, and the angle is in degrees anticlockwise from
  // the x axis, negative below it and 0 when there is no offset. In the last case 60000 wraps to
  // 60000 - 65536 = -5536; distance and angle follow from the wrapped value, giving 5536 and 180.
  const Case cases[] = {
      {"straight up", {5, 5}, {5, 9}, 0, 4, 4.0, 90.0},
      {"no offset", {5, 5}, {5, 5}, 0, 0, 0.0, 0.0},
      {"straight down", {5, 5}, {5, -1}, 0, -6, 6.0, -90.0},
      {"3, 4, 5", {0, 0}, {3, 4}, 3, 4, 5.0, 53.13010235415598},
      {"backwards and down", {10, 10}, {7, 6}, -3, -4, 5.0, -126.86989764584402},
      {"the offset wraps in 16 bits", {-30000, 0}, {30000, 0}, -5536, 0, 5536.0, 180.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const METERRECORD m(c.from, c.to);
    // The record's position is the second point, where the measurement ends.
    EXPECT_EQ(m.x, c.to.x);
    EXPECT_EQ(m.y, c.to.y);
    EXPECT_EQ(m.dx, c.dx);
    EXPECT_EQ(m.dy, c.dy);
    EXPECT_DOUBLE_EQ(m.distance, c.distance);
    EXPECT_NEAR(m.angle, c.angle, 1e-9);
    // Built from two points, the record has all eight low flag bits set, unlike the one
    // ShowCoordinates sends with x and y alone.
    EXPECT_EQ(m.shown, 255);
  }
}

}  // namespace tool_test_detail
