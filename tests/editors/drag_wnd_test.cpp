// The source side of the program's own drag and drop, between three top-level
// windows side by side: the source, a target that knows the protocol (it
// answers 12345) and a plain window that does not. Each records the drag
// messages it hears with their parameters. The drags are driven twice: by
// calling the drag operations directly, and by mouse input that the source
// routes itself; the hover ticks come from the manual clock.
#include "editors/drag_wnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "platform/controls_basic.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace drag_wnd_test_detail {

namespace uitest = ui::testing;
using ui::Point;
using ui::Rect;

// The answer to WMX_DRAGQUERY that the scenarios count as acceptance. A probe left at its default
// answer of 0 counts as refusing.
constexpr ui::LRESULT kAccept = 12345;
// Returned by GetDropData and expected back as the second number of the drop record, "drop 2 777".
constexpr ui::LPARAM kDropValue = 777;
// Returned by GetDragKind and expected as the first number of the query and drop records. The
// other drag messages carry 0 there.
constexpr int kGlyphKind = 2;

// Names of the windows, for readable records of the source parameter.
std::map<const ui::Window*, std::string>& WindowNames() {
  // The keys are bare addresses, so TearDown empties the map. Otherwise a later probe at a reused
  // address could be found under an old name.
  static std::map<const ui::Window*, std::string> names;
  return names;
}

// The pointer serves only as a key and is never dereferenced, so an unknown value gives "?" rather
// than a bad read.
std::string NameOf(ui::LPARAM window) {
  const auto it = WindowNames().find(reinterpret_cast<const ui::Window*>(window));
  return it == WindowNames().end() ? "?" : it->second;
}

// One drag message as heard, e.g. "enter 0 source" or "over 0 (20,30)".
std::string Describe(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // For over and leave the lParam is the address of a Point. It is turned into text while the
  // message is being handled, so no record depends on that Point lasting longer.
  auto point = [&] {
    const auto* p = reinterpret_cast<const Point*>(lParam);
    return p ? "(" + std::to_string(p->x) + "," + std::to_string(p->y) + ")" : "null";
  };
  const std::string w = std::to_string(wParam);
  switch (message) {
    case WMX_DRAGQUERY:
      return "query " + w + " " + NameOf(lParam);
    case WMX_DRAGENTER:
      return "enter " + w + " " + NameOf(lParam);
    case WMX_DRAGOVER:
      return "over " + w + " " + point();
    case WMX_DRAGHOVER:
      return "hover " + w + " " + std::to_string(lParam);
    case WMX_DRAGLEAVE:
      return "leave " + w + " " + point();
    case WMX_DROPSOURCE:
      return "dropsource " + w + " " + NameOf(lParam);
    case WMX_DROP:
      return "drop " + w + " " + std::to_string(lParam);
    default:
      return "";
  }
}

// This list must match the cases of Describe. A message listed here alone would be recorded as an
// empty string, and one listed there alone would never be recorded.
bool IsDragMessage(uint32_t message) {
  switch (message) {
    case WMX_DRAGQUERY:
    case WMX_DRAGENTER:
    case WMX_DRAGOVER:
    case WMX_DRAGHOVER:
    case WMX_DRAGLEAVE:
    case WMX_DROPSOURCE:
    case WMX_DROP:
      return true;
    default:
      return false;
  }
}

// A window of the protocol: records what it hears, answers the query as
// told, and (as a source) routes its own mouse and timer when asked to.
class DragProbe : public CDragWnd {
 public:
  // Drag messages are recorded and answered first and never reach DefaultProc. Next comes the
  // mouse, if routeInput is set, then the drag timer, and what is left goes to DefaultProc.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (IsDragMessage(message)) {
      // Recording comes before Destroy, so the message that destroys the window still counts as
      // heard. The probe object outlives its window, which is why the tests can read the record
      // afterwards.
      heard.push_back(Describe(message, wParam, lParam));
      if (message == destroyOn) Destroy();
      return message == WMX_DRAGQUERY ? answer : 0;
    }
    if (routeInput) {
      const Point p = ui::LParamToPoint(lParam);
      switch (message) {
        case ui::msg::kLButtonDown:
          StartDrag(p.x, p.y);
          return 0;
        case ui::msg::kMouseMove:
          // A press may have started nothing, for example with kind 0, so moves and releases are
          // passed on only while a drag is running.
          if (dragging()) DragTo(p.x, p.y);
          return 0;
        case ui::msg::kLButtonUp:
          if (dragging()) EndDrag(p.x, p.y, false);
          return 0;
        default:
          // This leaves only the switch, so a timer message still reaches the kDragTimer check
          // below when routeInput is on.
          break;
      }
    }
    // The hover messages depend on this call: each tick handed to OnDragTimer can give the
    // accepting window one "hover 0 0". Other timers go on to DefaultProc.
    if (message == ui::msg::kTimer && wParam == kDragTimer) {
      OnDragTimer();
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  // The press position is ignored. A kind of 0 means there is nothing to drag, and StartDrag then
  // takes neither capture nor timer.
  int GetDragKind(int32_t, int32_t) override { return kind; }
  ui::LPARAM GetDropData() override { return kDropValue; }
  int AlwaysRefreshDrag() override { return alwaysRefresh; }
  // One entry per call, in order. Without alwaysRefresh the hook is expected only at the start and
  // when acceptance changes, so two moves over one accepting target add a single true.
  void OnDragAcceptChanged(bool accepted) override { acceptHooks.push_back(accepted); }

  // A null parent makes the window top-level. The tests count client coordinates from the corner
  // of the screen rectangle: screen (320,120) is (20,20) in a target placed at (300,100).
  bool Make(const std::string& name, const Rect& screen) {
    apptest::RegisterTestClass();
    WindowNames()[this] = name;
    return Create("SxAppTestWindow", name, ui::ws::kPopup | ui::ws::kVisible, 0, screen, nullptr,
                  0);
  }

  ui::LRESULT answer = 0;
  int kind = kGlyphKind;
  int alwaysRefresh = 0;
  bool routeInput = false;
  uint32_t destroyOn = 0;
  std::vector<std::string> heard;
  std::vector<bool> acceptHooks;
};

// The cursor checks compare addresses, so they rely on LoadCursor giving the same pointer each
// time for one id.
const ui::Cursor* AcceptCursor() {
  return ui::LoadCursor(CDragWnd::kAcceptCursor);
}
const ui::Cursor* RefuseCursor() {
  return ui::LoadCursor(CDragWnd::kRefuseCursor);
}

// Screen rectangles: source, target and plain window in a row.
constexpr Rect kSourceRect{100, 100, 300, 300};
// The target starts where the source ends, at x = 300. A source client point of (220,20) is screen
// (320,120), which lies 20 pixels inside the target.
constexpr Rect kTargetRect{300, 100, 500, 300};
constexpr Rect kPlainRect{500, 100, 700, 300};
constexpr Point kOverNothing{1500, 1500};

// The three windows, made afresh for each case of a table.
struct DragWindows {
  DragProbe source;
  DragProbe target;
  DragProbe plain;
};

class DragWndTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Also runs at the start of Fresh, when windows_ may still be null, and reset accepts that. The
  // names go after the windows whose addresses are their keys.
  void TearDown() override {
    uitest::ResetInput();
    uitest::ResetPlatform();
    windows_.reset();
    WindowNames().clear();
  }
  void Fresh() {
    TearDown();
    // Set before any drag can start its timer, so that hover ticks come only from AdvanceClock.
    uitest::UseManualClock();
    windows_ = std::make_unique<DragWindows>();
    ASSERT_TRUE(source().Make("source", kSourceRect));
    ASSERT_TRUE(target().Make("target", kTargetRect));
    ASSERT_TRUE(plain().Make("plain", kPlainRect));
    target().answer = kAccept;
    // Lets the new windows finish their pending work, painting included. The feedback test reads a
    // background pixel straight after this.
    uitest::RunUntilIdle();
  }
  DragProbe& source() { return windows_->source; }
  DragProbe& target() { return windows_->target; }
  DragProbe& plain() { return windows_->plain; }

  std::unique_ptr<DragWindows> windows_;
};

// A tick is one period of the drag timer. A cancel is a direct call in both modes, as no mouse
// input stands for it.
enum class Act { kStart, kMove, kTick, kRelease, kCancel };
struct Step {
  Act act;
  // In screen coordinates. Ticks and cancels leave it at its default, since Play does not use the
  // point for them.
  Point screen{};
  // After the step: the cursor (0: not checked), and whether the target
  // must have the focus.
  int32_t cursor = 0;
  bool targetFocused = false;
};

// One drag and the complete record each window must have at its end. The records are compared
// whole, so an extra message fails the case just as a lacking one does.
struct DragScenario {
  const char* name;
  bool sourceAccepts;
  int alwaysRefresh;
  std::vector<Step> steps;
  std::vector<std::string> source, target, plain;
  std::vector<bool> hooks;
};

const Point kInSource{150, 150};
const Point kInTarget{320, 120};     // target (20, 20)
const Point kInTarget2{330, 130};    // target (30, 30)
const Point kInTarget3{340, 140};    // target (40, 40)
const Point kInPlain{520, 120};      // plain (20, 20)

// Each move asks the window under the pointer again. The first acceptance brings "enter", later
// ones on the same window bring "over", and a refusing window hears only the query. Leave points
// are in the coordinates of the window being left, even far outside it: (1500,1500) on the screen
// is (1200,1400) for the target at (300,100). A release asks no new query; it sends leave,
// dropsource and drop to an accepting window, while a cancel stops after dropsource.
const std::vector<DragScenario>& DragScenarios() {
  static const std::vector<DragScenario> scenarios = {
      {"DropOnAcceptingTarget",
       false,
       0,
       {{Act::kStart, kInSource, CDragWnd::kRefuseCursor},
        {Act::kMove, kInTarget, CDragWnd::kAcceptCursor, true},
        {Act::kMove, kInTarget2, CDragWnd::kAcceptCursor},
        {Act::kTick},
        {Act::kTick},
        {Act::kRelease, kInTarget3}},
       {"query 2 source"},
       {"query 2 source", "enter 0 source", "query 2 source", "over 0 (30,30)", "hover 0 0",
        "hover 0 0", "leave 0 (40,40)", "dropsource 0 source", "drop 2 777"},
       {},
       {false, true}},
      {"WithinTheSourceIsOverNotEnter",
       true,
       0,
       {{Act::kStart, kInSource, CDragWnd::kAcceptCursor},
        {Act::kMove, {160, 170}, CDragWnd::kAcceptCursor},
        {Act::kTick},
        {Act::kRelease, {170, 180}}},
       {"query 2 source", "enter 0 source", "query 2 source", "over 0 (60,70)", "hover 0 0",
        "leave 0 (70,80)", "dropsource 0 source", "drop 2 777"},
       {},
       {},
       {true}},
      {"AcceptingThenRefusingThenReleased",
       false,
       0,
       {{Act::kStart, kInSource},
        {Act::kMove, kInTarget, CDragWnd::kAcceptCursor},
        {Act::kMove, kInPlain, CDragWnd::kRefuseCursor},
        {Act::kTick},
        {Act::kRelease, {530, 130}}},
       {"query 2 source"},
       {"query 2 source", "enter 0 source", "leave 0 (220,20)"},
       {"query 2 source"},
       {false, true, false}},
      {"CancelOverAcceptingTarget",
       false,
       0,
       {{Act::kStart, kInSource}, {Act::kMove, kInTarget}, {Act::kCancel}},
       {"query 2 source"},
       {"query 2 source", "enter 0 source", "leave 0 (20,20)", "dropsource 0 source"},
       {},
       {false, true}},
      {"OverNoWindowRefusesAndSendsNothing",
       false,
       0,
       {{Act::kStart, kInSource},
        {Act::kMove, kOverNothing, CDragWnd::kRefuseCursor},
        {Act::kTick},
        {Act::kRelease, kOverNothing}},
       {"query 2 source"},
       {},
       {},
       {false}},
      {"LeavingAcceptingTargetForNoWindow",
       false,
       0,
       {{Act::kStart, kInSource},
        {Act::kMove, kInTarget},
        {Act::kMove, kOverNothing, CDragWnd::kRefuseCursor},
        {Act::kRelease, kOverNothing}},
       {"query 2 source"},
       {"query 2 source", "enter 0 source", "leave 0 (1200,1400)"},
       {},
       {false, true, false}},
      {"AlwaysRefreshCallsTheHookOnEveryMove",
       false,
       1,
       {{Act::kStart, kInSource},
        {Act::kMove, kInTarget},
        {Act::kMove, kInTarget2},
        {Act::kRelease, kInTarget3}},
       {"query 2 source"},
       {"query 2 source", "enter 0 source", "query 2 source", "over 0 (30,30)", "leave 0 (40,40)",
        "dropsource 0 source", "drop 2 777"},
       {},
       {false, true, true}},
  };
  return scenarios;
}

class DragScenarioTest : public DragWndTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Direct: the drag operations are called; input: the mouse is moved and
  // the source routes what it gets.
  bool byInput() const { return GetParam(); }

  // Sets up the source for the scenario, then performs and checks the steps one by one. The
  // message records are left for the caller to compare.
  void Play(const DragScenario& scenario) {
    source().answer = scenario.sourceAccepts ? kAccept : 0;
    source().alwaysRefresh = scenario.alwaysRefresh;
    source().routeInput = byInput();
    for (const Step& step : scenario.steps) {
      // The drag operations take source client coordinates wherever the pointer is, so they may
      // lie outside the source: screen (320,120) becomes (220,20).
      const Point client = source().ScreenToClient(step.screen);
      switch (step.act) {
        case Act::kStart:
          if (byInput()) {
            uitest::MouseDown(uitest::Button::kLeft, step.screen);
          } else {
            // The pointer is moved too, so that its position agrees with the coordinates passed to
            // StartDrag.
            uitest::MouseMove(step.screen);
            source().StartDrag(client.x, client.y);
          }
          uitest::RunUntilIdle();
          EXPECT_TRUE(source().dragging());
          // The source needs the capture to go on getting the mouse outside its own rectangle.
          // Without it, routed moves over the target would never reach the source.
          EXPECT_EQ(ui::Window::GetCapture(), &source());
          break;
        case Act::kMove:
          uitest::MouseMove(step.screen);
          // With input the source calls DragTo itself when it handles the move. A second call here
          // would double the query and over records.
          if (!byInput()) source().DragTo(client.x, client.y);
          uitest::RunUntilIdle();
          EXPECT_EQ(ui::Window::GetCapture(), &source());
          break;
        case Act::kTick:
          // Exactly one timer period, so each tick step accounts for at most one hover record.
          uitest::AdvanceClock(CDragWnd::kDragTimerMs);
          uitest::RunUntilIdle();
          break;
        case Act::kRelease:
          if (byInput()) {
            uitest::MouseUp(uitest::Button::kLeft, step.screen);
            uitest::RunUntilIdle();
          } else {
            uitest::MouseMove(step.screen);
            uitest::RunUntilIdle();
            // The last argument is false for a release that may drop. The mouse move before it is
            // not routed in this mode, so it adds no "over" record.
            source().EndDrag(client.x, client.y, false);
          }
          break;
        case Act::kCancel:
          source().CancelDrag();
          break;
      }
      if (step.cursor != 0) EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(step.cursor));
      if (step.targetFocused) EXPECT_EQ(ui::Window::GetFocus(), &target());
    }
    uitest::RunUntilIdle();
  }
};

TEST_P(DragScenarioTest, MessagesReachTheWindowsInProtocolOrder) {
  for (const DragScenario& scenario : DragScenarios()) {
    SCOPED_TRACE(scenario.name);
    // The records only ever grow, so every scenario needs new windows to start from empty ones.
    Fresh();
    Play(scenario);
    EXPECT_EQ(source().heard, scenario.source);
    EXPECT_EQ(target().heard, scenario.target);
    EXPECT_EQ(plain().heard, scenario.plain);
    EXPECT_EQ(source().acceptHooks, scenario.hooks);
    EXPECT_FALSE(source().dragging());
    EXPECT_EQ(source().dragTarget(), nullptr);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    // The hover timer went with the drag.
    const size_t heard = target().heard.size();
    // Three periods would be time for more hovers if the timer were still running.
    uitest::AdvanceClock(3 * CDragWnd::kDragTimerMs);
    uitest::RunUntilIdle();
    EXPECT_EQ(target().heard.size(), heard);
  }
}

INSTANTIATE_TEST_SUITE_P(DirectAndByInput, DragScenarioTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Bool() yields false and then true, so the two runs appear as Direct
                           // and ByInput instead of 0 and 1.
                           return info.param ? "ByInput" : "Direct";
                         });

// The drag's cursors are the program's own pictures.
TEST_F(DragWndTest, CursorsComeFromTheProgram) {
  // The null checks matter to the scenarios as well: if loading failed, comparing a null current
  // cursor with a null loaded one would pass.
  ASSERT_NE(AcceptCursor(), nullptr);
  ASSERT_NE(RefuseCursor(), nullptr);
  EXPECT_NE(AcceptCursor(), RefuseCursor());
}

// Nothing to drag, or dragging switched off: the press starts nothing, not
// even the capture or the timer.
TEST_F(DragWndTest, PressWithNothingToDragTakesNoCapture) {
  struct Case {
    const char* name;
    int kind;
    bool disabled;
  };
  // Each case turns off one condition only: kind 0 with dragging enabled, then a valid kind 2 with
  // dragging disabled.
  for (const Case& c : {Case{"NothingUnderThePress", 0, false}, Case{"DragDisabled", 2, true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    source().kind = c.kind;
    source().setDragDisabled(c.disabled);
    source().routeInput = true;
    // The target is willing, so its empty record shows that the source never asked.
    target().answer = kAccept;
    uitest::MouseDown(uitest::Button::kLeft, kInSource);
    uitest::MouseMove(kInTarget);
    // A timer started by the press would have fired by now.
    uitest::AdvanceClock(CDragWnd::kDragTimerMs);
    uitest::RunUntilIdle();
    EXPECT_FALSE(source().dragging());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_TRUE(source().heard.empty());
    EXPECT_TRUE(target().heard.empty());
    // The release is routed as well and must not end in a drop, although it happens over a willing
    // target.
    uitest::MouseUp(uitest::Button::kLeft, kInTarget);
    uitest::RunUntilIdle();
    EXPECT_TRUE(target().heard.empty());
  }
}

// A second start while dragging changes nothing.
TEST_F(DragWndTest, StartWhileDraggingIsIgnored) {
  source().StartDrag(10, 10);
  source().DragTo(220, 20);
  // If this started a new drag, the source would hear a second query and the target would be lost.
  // The checks below rule out both.
  source().StartDrag(30, 30);
  EXPECT_EQ(source().heard, std::vector<std::string>{"query 2 source"});
  EXPECT_EQ(target().heard, (std::vector<std::string>{"query 2 source", "enter 0 source"}));
  EXPECT_EQ(source().dragTarget(), &target());
  EXPECT_TRUE(source().targetAccepts());
  source().CancelDrag();
}

// A target may destroy itself while it answers any message of the drag: it
// hears nothing after that, and the drag carries on refused.
TEST_F(DragWndTest, TargetDestroyedWhileAnsweringHearsNothingMore) {
  // What the target hears of this drag when it survives. Each case expects the beginning of this
  // list, up to and including the message that destroys the window.
  const std::vector<std::string> whole = {
      "query 2 source", "enter 0 source",  "query 2 source",      "over 0 (30,30)",
      "hover 0 0",      "leave 0 (40,40)", "dropsource 0 source", "drop 2 777"};
  struct Case {
    const char* name;
    uint32_t message;
    size_t heard;  // how much of the whole drag it hears
  };
  // The counts are positions in the list above. Query is 1, not 3, because the window goes at the
  // first query; although the probe still answers 12345 to it, no enter may follow.
  const Case cases[] = {
      {"Query", WMX_DRAGQUERY, 1}, {"Enter", WMX_DRAGENTER, 2},      {"Over", WMX_DRAGOVER, 4},
      {"Hover", WMX_DRAGHOVER, 5}, {"Leave", WMX_DRAGLEAVE, 6},      {"DropSource", WMX_DROPSOURCE, 7},
      {"Drop", WMX_DROP, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    target().destroyOn = c.message;
    uitest::MouseMove(kInSource);
    // routeInput is off here, so only the direct calls drive the drag and the mouse moves just
    // keep the pointer in step.
    source().StartDrag(50, 50);
    uitest::MouseMove(kInTarget);
    source().DragTo(220, 20);
    uitest::MouseMove(kInTarget2);
    source().DragTo(230, 30);
    uitest::AdvanceClock(CDragWnd::kDragTimerMs);
    uitest::RunUntilIdle();
    uitest::MouseMove(kInTarget3);
    source().EndDrag(240, 40, false);
    EXPECT_EQ(target().heard, std::vector<std::string>(whole.begin(), whole.begin() + c.heard));
    EXPECT_FALSE(source().dragging());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  }
}

// A source that goes away in the middle of a drag lets the accepting target
// take its feedback down, and drops nothing.
TEST_F(DragWndTest, SourceDestroyedMidDragLeavesTheTarget) {
  // Held by pointer so that the test can destroy the source while its drag is still running.
  auto doomed = std::make_unique<DragProbe>();
  ASSERT_TRUE(doomed->Make("doomed", Rect{100, 400, 300, 600}));
  doomed->StartDrag(50, 50);
  uitest::MouseMove(kInTarget);
  // This source sits at (100,400), so client (220,-280) is screen (320,120), the target's (20,20).
  doomed->DragTo(220, -280);
  ASSERT_EQ(target().heard, (std::vector<std::string>{"query 2 doomed", "enter 0 doomed"}));
  // Destroying the source has to send the leave, release the capture and stop the timer. Neither
  // dropsource nor drop may follow.
  doomed.reset();
  EXPECT_EQ(target().heard, (std::vector<std::string>{"query 2 doomed", "enter 0 doomed",
                                                      "leave 0 (20,20)"}));
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  uitest::AdvanceClock(3 * CDragWnd::kDragTimerMs);
  uitest::RunUntilIdle();
  EXPECT_EQ(target().heard.size(), 3u);
}

// The base's own source feedback: a 2-pixel pure green frame drawn over the
// window, and at the end only that frame is repainted.
TEST_F(DragWndTest, SourceFeedbackFramesTheWindowAndRepaintsOnlyTheFrame) {
  const gfx::Color green = gfx::Rgb(0, 255, 0);
  // The window's own picture, read directly, so the test sees what was drawn without waiting for a
  // paint.
  gfx::Bitmap* image = source().image();
  ASSERT_NE(image, nullptr);
  const gfx::Color background = image->GetPixel(100, 100);
  ASSERT_NE(background, green);

  source().StartDrag(50, 60);
  EXPECT_EQ(source().pressPoint().x, 50);
  EXPECT_EQ(source().pressPoint().y, 60);
  // The window is 200 by 200, so a 2-pixel frame covers 0 and 1 and, on the far sides, 198 and
  // 199. The first pixels inside it are 2 and 197, checked next.
  for (const Point p : {Point{0, 0}, Point{1, 1}, Point{199, 199}, Point{198, 100}, Point{100, 1}})
    EXPECT_EQ(image->GetPixel(p.x, p.y), green) << p.x << "," << p.y;
  for (const Point p : {Point{2, 2}, Point{197, 197}, Point{100, 100}})
    EXPECT_EQ(image->GetPixel(p.x, p.y), background) << p.x << "," << p.y;

  source().EndDrag(50, 60, false);
  bool frameInvalid = false;
  // Read before RunUntilIdle, because painting would use the region up. One rectangle around the
  // whole window would contain (100,100) and fail; the frame has to come as separate strips.
  for (const Rect& r : source().GetUpdateRegion()) {
    EXPECT_FALSE(r.Contains(Point{2, 2}) || r.Contains(Point{100, 100}) ||
                 r.Contains(Point{197, 197}));
    frameInvalid = frameInvalid || r.Contains(Point{0, 0});
  }
  EXPECT_TRUE(frameInvalid);
  // Now the repaint runs and must bring the background back where the green was.
  uitest::RunUntilIdle();
  EXPECT_EQ(image->GetPixel(0, 0), background);
  EXPECT_EQ(image->GetPixel(199, 199), background);
}

// ---------------------------------------------------------------------------
// The draggable picture and the class handle route their own mouse.

class DragStaticTest : public DragWndTest {
 protected:
  // Runs one complete drag from a child of the source window, for any class with the same
  // interface. The kind is text because it is only compared within the records.
  template <class Picture>
  void DragPicture(Picture& picture, const std::string& kind) {
    // The notify style matters: as in Win32, a static control without it lets the mouse through to
    // its parent.
    ASSERT_TRUE(picture.Create("Static", "", ui::ws::kChild | ui::ws::kVisible | ui::ss::kNotify,
                               0, Rect{10, 10, 60, 60}, &source(), 5));
    WindowNames()[&picture] = "picture";
    uitest::RunUntilIdle();
    // This point is in the picture's client area: (5,5) is screen (115,115), given the source at
    // (100,100) and the child at (10,10).
    uitest::MouseDown(&picture, uitest::Button::kLeft, Point{5, 5});
    uitest::RunUntilIdle();
    EXPECT_TRUE(picture.dragging());
    EXPECT_EQ(ui::Window::GetCapture(), &picture);
    uitest::MouseMove(kInTarget);
    uitest::AdvanceClock(CDragWnd::kDragTimerMs);
    uitest::RunUntilIdle();
    EXPECT_EQ(ui::GetCursor(), AcceptCursor());
    // The release lands on a new point without a move before it, so the target gets leave at
    // (30,30) but no second query or over. The drop value is 0, as this helper gives the picture
    // none.
    uitest::MouseUp(uitest::Button::kLeft, kInTarget2);
    uitest::RunUntilIdle();
    EXPECT_FALSE(picture.dragging());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_EQ(target().heard,
              (std::vector<std::string>{"query " + kind + " picture", "enter 0 picture",
                                        "hover 0 0", "leave 0 (30,30)", "dropsource 0 picture",
                                        "drop " + kind + " 0"}));
  }
};

TEST_F(DragStaticTest, PictureIsDraggedAsKindFour) {
  CDragStatic picture;
  DragPicture(picture, "4");
}

TEST_F(DragStaticTest, ClassHandleIsDraggedAsKindFive) {
  CDragClass handle;
  DragPicture(handle, "5");
}

TEST_F(DragStaticTest, SourceInfoAnswersThePointedValue) {
  CDragStatic picture;
  ASSERT_TRUE(picture.Create("Static", "", ui::ws::kChild | ui::ws::kVisible | ui::ss::kNotify, 0,
                             Rect{10, 10, 60, 60}, &source(), 5));
  // With no value set the answer is -1, which sets it apart from a stored 0.
  EXPECT_EQ(picture.Send(WMX_DRAGSOURCEINFO, 1, 0), -1);
  int32_t row = 7;
  picture.SetInfoValue(&row);
  EXPECT_EQ(picture.Send(WMX_DRAGSOURCEINFO, 1, 0), 7);
  // The picture keeps the address and reads it at each request, so the change shows without
  // another SetInfoValue. The variable must therefore live as long as requests may come.
  row = 3;
  EXPECT_EQ(picture.Send(WMX_DRAGSOURCEINFO, 1, 0), 3);
  // Only request 1 asks for the value. Others get 0 even though the stored value is 3 by now.
  for (const ui::WPARAM other : {0u, 2u, 3u, 6u, 99u})
    EXPECT_EQ(picture.Send(WMX_DRAGSOURCEINFO, other, 0), 0) << other;
}

}  // namespace drag_wnd_test_detail
