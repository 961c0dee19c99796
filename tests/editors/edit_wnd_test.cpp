// How the glyph view routes the user's input: mouse buttons, moves and keys
// to the current tool (a recording tool) while the view has a glyph and is
// not in its quick preview, with the notices the main frame and the glyph
// window get (both recording); the hand tool on Space, the note mark, the
// context menu, the wheel's zoom and scroll, the cursor, the auto-scroll
// timer, the drag messages and dropped EPS files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "editors/glyphs_bar.h"
#include "editors/tool.h"
#include "formats/eps.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"

namespace edit_wnd_test {

namespace uitest = ui::testing;
using editorstest::HeldKeys;
using editview::Described;
using editview::RecordingTool;

// The hand tool the view pushes on Space: a recording tool named "hand"
// that notes the pressed argument in the log it is given.
std::vector<std::string>* g_HandLog = nullptr;

// The maker dereferences g_HandLog unchecked, so it may stay registered only while that pointer is
// set: SetUp sets the pointer first and TearDown takes the maker out before clearing it. The hand
// tool writes to the same log as the test's own tool, so one list shows the order in which both
// are called.
TOOL* MakeRecordingHand(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  g_HandLog->push_back("hand made, pressed " + std::to_string(args.pressed));
  return new RecordingTool(view, previous, "hand", g_HandLog);
}

// The view with a recording tool "tool" on its stack, focused, and a
// recording hand maker; the preferences put back afterwards.
class EditViewInput : public editview::EditViewTest {
 protected:
  // A client point well clear of the note mark in the top right corner, so a click here is not
  // taken for one on the mark even when the glyph has a note.
  static constexpr ui::Point kInside{200, 150};

  // The base class comes first because it provides the view that the tool is pushed on. Focus is
  // needed for the tests that press keys through the simulated keyboard. The idle run lets the
  // messages of this preparation arrive before Forget drops them, so each test starts with empty
  // records.
  void SetUp() override {
    EditViewTest::SetUp();
    savedOptions_ = *g_Options;
    g_HandLog = &log_;
    // The call returns the maker registered before; it is kept because the registration outlives
    // the fixture and has to be put back in TearDown.
    savedHand_ = RegisterToolMaker(tool_class::kHand, MakeRecordingHand);
    tool_ = PushRecording("tool");
    view_->SetFocus();
    uitest::RunUntilIdle();
    Forget();
  }
  // Undoes SetUp from the outside in: simulated input is reset first, then the old maker returns
  // before its log pointer goes, and the options are restored before the base class takes down its
  // part.
  void TearDown() override {
    uitest::ResetInput();
    RegisterToolMaker(tool_class::kHand, savedHand_);
    g_HandLog = nullptr;
    *g_Options = savedOptions_;
    EditViewTest::TearDown();
  }

  // Forgets what was logged and sent so far.
  void Forget() {
    // The tool log and the two window records are cleared together, since one event can write to
    // each of them and a leftover line would fail the exact comparisons.
    log_.clear();
    main_.Clear();
    frame_.Clear();
  }
  // Returns the view's own answer, taken before the idle run. The idle run handles what the
  // message left queued, so the records can be read right after the call. It may also repaint the
  // view, so tests that check HasUpdate call Send directly instead.
  ui::LRESULT SendToView(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
    const ui::LRESULT result = view_->Send(message, wParam, lParam);
    uitest::RunUntilIdle();
    return result;
  }
  // The log without the cursor requests every mouse move brings.
  std::vector<std::string> Routed() const {
    // Matches on the text after the tool's name, so cursor requests are dropped for the hand tool
    // or a pushed tool as well as for "tool". The order of the other lines is kept.
    std::vector<std::string> out;
    for (const std::string& line : log_)
      if (line.find(": SetCursor") == std::string::npos) out.push_back(line);
    return out;
  }
  // The view is passed along so that a notice argument pointing to it reads "view" in the text, as
  // in "UPDATEPROPERTIES 0 view", instead of an address that changes from run to run.
  std::vector<std::string> MainSent() const { return Described(main_, view_); }
  std::vector<std::string> FrameSent() const { return Described(frame_, view_); }
  // The name of the current tool ("" for none).
  std::string Current() const {
    // The cast gives null both for an empty stack and for a tool of another class, so "" can mean
    // either.
    const auto* tool = dynamic_cast<const RecordingTool*>(view_->currentTool());
    return tool != nullptr ? tool->name() : "";
  }

  // Points at a tool on the view's stack and must not be used after DeleteTools until a new tool
  // has been pushed and assigned, as the hand tool and cursor tests do.
  RecordingTool* tool_ = nullptr;
  // A full copy of the global options, so a test may change a preference such as EditHandleTool
  // without affecting the next one.
  PROGRAM_OPTIONS savedOptions_;
  TOOL_MAKER savedHand_ = nullptr;
};

// ---------------------------------------------------------------------------
// Routing

// The view (with a glyph or not), the tool's busy flag and its answer to
// WantsRightButton, and the message the view is sent.
struct RouteEvent {
  // True attaches glyph 0, false detaches with -1.
  bool glyph;
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
  // This flag and wantsRight each suffice to send a right press to the tool instead of opening the
  // menu, but only with a glyph: the last row sets both without a glyph and still expects the
  // menu.
  int busy;
  int wantsRight;
};

// An event and what it gives: the tool's log, and what the main frame and
// the glyph window are sent.
struct RouteCase {
  const char* name;
  RouteEvent event;
  // Compared in full and in order. Mouse rows have the tool's handler before the prompt, while key
  // presses ask for the prompt first and then call Apply, Cancel or KeyDown.
  std::vector<std::string> log;
  std::vector<std::string> main;
  std::vector<std::string> frame;
};

// Each row sends one message straight to the view, without simulated mouse or keyboard state, so
// the outcome depends only on the glyph, the tool's two flags and the message itself.
TEST_F(EditViewInput, EachEventReachesTheToolOrNothingAsTheViewStands) {
  // The point is packed into one value as mouse messages carry it. The log shows it unpacked,
  // followed by the button flags from wParam: "LDown 120 80 1" is a left press and "RDown 120 80
  // 2" a right one.
  const ui::LPARAM at = ui::PointToLParam({120, 80});
  const ui::WPARAM left = ui::mk::kLButton;
  const ui::WPARAM right = ui::mk::kRButton;
  // The first two numbers in the braces are the client point of the press, which ties the menu's
  // place to the mouse.
  const std::string menu = "CONTEXTMENU 2 {120,80,-1,-1,0}";
  const RouteCase cases[] = {
      {"left press",
       {true, ui::msg::kLButtonDown, left, at, 0, 0},
       {"tool: LDown 120 80 1", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {}},
      {"left release",
       {true, ui::msg::kLButtonUp, 0, at, 0, 0},
       {"tool: LUp 120 80 0", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {}},
      {"move",
       {true, ui::msg::kMouseMove, 0, at, 0, 0},
       {"tool: Move 120 80 0", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {}},
      {"double click: no input notice",
       {true, ui::msg::kLButtonDblClk, left, at, 0, 0},
       {"tool: LDbl 120 80 1", "tool: Prompt"},
       {},
       {}},
      {"right release",
       {true, ui::msg::kRButtonUp, 0, at, 0, 0},
       {"tool: RUp 120 80 0", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {}},
      {"right double click",
       {true, ui::msg::kRButtonDblClk, right, at, 0, 0},
       {"tool: RDbl 120 80 2", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {}},
      {"right press on an idle tool opens the view's menu",
       {true, ui::msg::kRButtonDown, right, at, 0, 0},
       {},
       {},
       {"UPDATEPROPERTIES 0 view", menu}},
      {"right press on a busy tool",
       {true, ui::msg::kRButtonDown, right, at, 1, 0},
       {"tool: RDown 120 80 2", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {"UPDATEPROPERTIES 0 view"}},
      {"right press on a tool that wants it",
       {true, ui::msg::kRButtonDown, right, at, 0, 1},
       {"tool: RDown 120 80 2", "tool: Prompt"},
       {"INPUTDONE 0 0"},
       {"UPDATEPROPERTIES 0 view"}},
      {"Enter applies",
       {true, ui::msg::kKeyDown, ui::vk::kReturn, 1, 0, 0},
       {"tool: Prompt", "tool: Apply"},
       {"INPUTDONE 0 0"},
       {}},
      {"Esc cancels",
       {true, ui::msg::kKeyDown, ui::vk::kEscape, 1, 0, 0},
       {"tool: Prompt", "tool: Cancel"},
       {"INPUTDONE 0 0"},
       {}},
      {"another key",
       {true, ui::msg::kKeyDown, 'A', 1, 0, 0},
       {"tool: Prompt", "tool: KeyDown 65"},
       {"INPUTDONE 0 0"},
       {}},
      {"key release", {true, ui::msg::kKeyUp, 'A', 1, 0, 0}, {"tool: KeyUp 65"}, {}, {}},
      {"system key", {true, ui::msg::kSysKeyDown, 'A', 1, 0, 0}, {}, {}, {}},
      {"no glyph: left press", {false, ui::msg::kLButtonDown, left, at, 0, 0}, {}, {}, {}},
      {"no glyph: move asks for the plain prompt",
       {false, ui::msg::kMouseMove, 0, at, 0, 0},
       {},
       {"SETPROMPT 22017 0"},
       {}},
      {"no glyph: Enter", {false, ui::msg::kKeyDown, ui::vk::kReturn, 1, 0, 0}, {}, {}, {}},
      {"no glyph: a key release still reaches the tool",
       {false, ui::msg::kKeyUp, 'A', 1, 0, 0},
       {"tool: KeyUp 65"},
       {},
       {}},
      {"no glyph: right press opens the view's menu",
       {false, ui::msg::kRButtonDown, right, at, 1, 1},
       {},
       {},
       {"UPDATEPROPERTIES 0 view", menu}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RouteEvent& e = c.event;
    // Attaching comes before Forget, so that notices caused by changing the glyph do not count
    // towards the case.
    Attach(e.glyph ? 0 : -1);
    tool_->busy = e.busy;
    tool_->wantsRight = e.wantsRight;
    Forget();
    SendToView(e.message, e.wParam, e.lParam);
    // The unfiltered log can be compared here because a message sent directly brings no cursor
    // request with it, unlike a simulated mouse move.
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(MainSent(), c.main);
    EXPECT_EQ(FrameSent(), c.frame);
  }
}

TEST_F(EditViewInput, ARightPressRemembersItsFontPosition) {
  // Scale 0.5 with the origin at (50, 250): (120, 80) is font (140, 340).
  SendToView(ui::msg::kRButtonDown, ui::mk::kRButton, ui::PointToLParam({120, 80}));
  // Worked out: x is (120 - 50) / 0.5 = 140 and y is (250 - 80) / 0.5 = 340. The y difference is
  // turned round because font y grows upwards while client y grows downwards.
  EXPECT_EQ(view_->lastRightPress, SPOINT(140, 340));
  EXPECT_EQ(ui::Window::GetFocus(), view_);
}

TEST_F(EditViewInput, AViewWithoutToolsAsksForThePlainPrompt) {
  // With the stack empty, the move accounts for the one prompt notice expected below; Enter finds
  // no tool to apply and sends nothing.
  view_->DeleteTools();
  Forget();
  SendToView(ui::msg::kMouseMove, 0, ui::PointToLParam(kInside));
  SendToView(ui::msg::kKeyDown, ui::vk::kReturn, 1);
  EXPECT_EQ(MainSent(), (std::vector<std::string>{"SETPROMPT 22017 0"}));
}

// A handler that pushes a tool: the prompt asked for afterwards is the new
// tool's.
TEST_F(EditViewInput, ThePromptComesFromTheToolCurrentAfterTheEvent) {
  struct Pusher : RecordingTool {
    using RecordingTool::RecordingTool;
    // Writes no line of its own, so whatever appears in the log comes from the tool it pushes or
    // from a later call to the old one.
    void OnLButtonDown(uint32_t, int32_t, int32_t) override {
      PushTool<RecordingTool>(view, std::string("pushed"), log);
    }
    std::vector<std::string>* log = nullptr;
  };
  view_->DeleteTools();
  auto* pusher = PushTool<Pusher>(view_, std::string("pusher"), &log_);
  // Has to be set before the press, because the handler passes this pointer on to the tool it
  // creates.
  pusher->log = &log_;
  Forget();
  SendToView(ui::msg::kLButtonDown, ui::mk::kLButton, ui::PointToLParam(kInside));
  // A view that kept hold of the tool it had before the handler ran would ask "pusher" for the
  // prompt, and the log would show that name instead.
  EXPECT_EQ(log_, (std::vector<std::string>{"pushed: Prompt"}));
  EXPECT_EQ(Current(), "pushed");
}

// ---------------------------------------------------------------------------
// The hand tool on Space

struct HandCase {
  const char* name;
  // Pressed before the mouse button and released after it, so the view sees them as held while it
  // handles the press.
  std::vector<uint32_t> keys;  // held with the press
  int option;                  // EditHandleTool
  bool glyph;
  bool pushed;
  // Compared with the flags in the tool's LDown line, so a modifier held with Space must still
  // reach the tool. Rows in which the tool gets no press leave it 0.
  ui::WPARAM pressFlags;  // of the press the tool gets when not pushed
};

// The hand tool replaces the press only when Space is held without Shift or Ctrl, the preference
// is on and a glyph is attached. Each row but the first breaks one of these conditions and expects
// "tool" to stay current.
TEST_F(EditViewInput, SpaceAndALeftPressPushThePressedHandTool) {
  const ui::WPARAM left = ui::mk::kLButton;
  const HandCase cases[] = {
      {"space", {ui::vk::kSpace}, 1, true, true, 0},
      // No glyph: nothing to pan, and no move would reach the hand tool.
      {"space without a glyph", {ui::vk::kSpace}, 1, false, false, 0},
      {"space with Shift", {ui::vk::kShift, ui::vk::kSpace}, 1, true, false, left | ui::mk::kShift},
      {"space with Ctrl",
       {ui::vk::kControl, ui::vk::kSpace},
       1,
       true,
       false,
       left | ui::mk::kControl},
      {"space with the preference off", {ui::vk::kSpace}, 0, true, false, left},
      {"no space", {}, 1, true, false, left},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Far apart in time, so that no press makes a double click.
    uitest::AdvanceClock(1000);
    Attach(c.glyph ? 0 : -1);
    g_Options->EditHandleTool = c.option;
    {
      // The keys are held just for this block. The idle run and Forget remove what the key presses
      // themselves brought, leaving the mouse press to be judged.
      const HeldKeys held(c.keys);
      uitest::RunUntilIdle();
      Forget();
      uitest::MouseDown(view_, uitest::Button::kLeft, kInside);
      uitest::RunUntilIdle();
    }
    if (c.pushed) {
      // The old tool must not see the press at all: one maker line, with the pressed argument at
      // 1, is the whole routed log.
      EXPECT_EQ(Routed(), (std::vector<std::string>{"hand made, pressed 1"}));
      EXPECT_EQ(Current(), "hand");
    } else {
      EXPECT_EQ(Current(), "tool");
      // Just the press line is counted, since prompts and cursor requests share the log. Without a
      // glyph the count must be 0, because the press reaches no tool.
      EXPECT_EQ(std::count(log_.begin(), log_.end(),
                           "tool: LDown 200 150 " + std::to_string(c.pressFlags)),
                c.glyph ? 1 : 0);
      EXPECT_EQ(std::count(log_.begin(), log_.end(), "hand made, pressed 1"), 0);
    }
    // Back to the one recording tool for the next case.
    uitest::MouseUp(view_, uitest::Button::kLeft, kInside);
    // The release is handled before the stack is emptied, so the tool that got the press also sees
    // its end. The new tool then replaces the pointer that DeleteTools made invalid.
    uitest::RunUntilIdle();
    view_->DeleteTools();
    tool_ = PushRecording("tool");
  }
}

// ---------------------------------------------------------------------------
// The quick preview

TEST_F(EditViewInput, TheGraveKeyShowsTheFilledGlyphAndSwallowsInputUntilReleased) {
  // Held down, not clicked, because the preview lasts until the key is released. The view takes
  // the mouse capture for that time.
  uitest::KeyDown(ui::vk::kOem3);
  uitest::RunUntilIdle();
  EXPECT_EQ(view_->quickPreview, 1);
  EXPECT_EQ(ui::Window::GetCapture(), view_);

  uitest::Click(view_, kInside);
  uitest::MouseDown(view_, uitest::Button::kRight, kInside);
  uitest::MouseUp(view_, uitest::Button::kRight, kInside);
  uitest::KeyPress(ui::vk::kReturn);
  uitest::KeyPress('A');
  uitest::RunUntilIdle();
  // Cursor requests are filtered out because the simulated clicks may bring them. The empty frame
  // record shows that the right press opened no menu either.
  EXPECT_EQ(Routed(), std::vector<std::string>{});
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});

  uitest::KeyUp(ui::vk::kOem3);
  uitest::RunUntilIdle();
  EXPECT_EQ(view_->quickPreview, 0);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  Forget();
  // Enter was swallowed a moment ago; now it reaches the tool again, so the preview leaves nothing
  // behind that blocks input.
  SendToView(ui::msg::kKeyDown, ui::vk::kReturn, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"tool: Prompt", "tool: Apply"}));
}

TEST_F(EditViewInput, TheGraveKeyWithShiftIsAnOrdinaryKey) {
  {
    const HeldKeys shift({ui::vk::kShift});
    // Shift's own key press is handled and forgotten first, so the log below holds nothing but the
    // grave key, whose code is 192.
    uitest::RunUntilIdle();
    Forget();
    uitest::KeyPress(ui::vk::kOem3);
    uitest::RunUntilIdle();
  }
  EXPECT_EQ(view_->quickPreview, 0);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"tool: Prompt", "tool: KeyDown 192", "tool: KeyUp 192"}));
}

// In the middle of a drag the preview would swallow the release that ends
// it and take the mouse from the tool: the key stays the tool's.
TEST_F(EditViewInput, TheGraveKeyDuringADragIsAnOrdinaryKey) {
  // The busy flag and the mouse capture together stand for a drag in progress; no real drag is
  // made.
  tool_->busy = 1;
  tool_->view->SetCapture();
  uitest::RunUntilIdle();
  Forget();
  uitest::KeyPress(ui::vk::kOem3);
  uitest::RunUntilIdle();
  EXPECT_EQ(view_->quickPreview, 0);
  // Had the preview started and ended, it would have released the capture, and the drag would have
  // lost the mouse.
  EXPECT_EQ(ui::Window::GetCapture(), view_);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"tool: Prompt", "tool: KeyDown 192", "tool: KeyUp 192"}));
  tool_->busy = 0;
  ui::Window::ReleaseCapture();
}

// ---------------------------------------------------------------------------
// The note mark

class EditViewNote : public EditViewInput {
 protected:
  void SetUp() override {
    // The note is set before watching starts, so this change is not among the recorded notices.
    // The shower is replaced before a test can click on the mark, so the recording one answers.
    EditViewInput::SetUp();
    before_ = SetGlyphNoteShower(&shower_);
    view_->glyph->SetNote("old note");
    ASSERT_TRUE(editview::StartWatching(watcher_, view_->glyph));
  }
  // Runs in the reverse order of SetUp. The old shower must be back before the fixture goes, since
  // the registered pointer refers to a member of it.
  void TearDown() override {
    editview::StopWatching(watcher_, &main_);
    SetGlyphNoteShower(before_);
    EditViewInput::TearDown();
  }
  // The middle of the note mark, 12 to 2 left of the right edge and 2 to 12
  // below the top.
  static constexpr ui::Point kOnNote{kViewWidth - 7, 7};

  editorstest::RecordingNoteShower shower_;
  GLYPH_NOTE_SHOWER* before_ = nullptr;
  // Records the notices and also the glyph's state at the time of each one, which lets a test
  // prove that the notice before a change really came before it.
  editview::GlyphWatchingMain watcher_;
};

TEST_F(EditViewNote, ARightPressOnTheNoteMarkShowsTheNoteAndNothingElse) {
  SendToView(ui::msg::kRButtonDown, ui::mk::kRButton, ui::PointToLParam(kOnNote));
  ASSERT_EQ(shower_.shown.size(), 1u);
  EXPECT_TRUE(shower_.shown[0].preview);
  EXPECT_EQ(shower_.shown[0].text, "old note");
  EXPECT_EQ(shower_.shown[0].parent, view_);
  // The note is placed in screen coordinates, at the view's right edge and 10 below its top,
  // whatever the exact point of the click on the mark.
  const ui::Rect window = view_->GetWindowRect();
  EXPECT_EQ(shower_.shown[0].x, window.right);
  EXPECT_EQ(shower_.shown[0].y, window.top + 10);
  EXPECT_EQ(std::string(view_->glyph->Note()), "old note");
  EXPECT_EQ(log_, std::vector<std::string>{});
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});
  EXPECT_EQ(Described(watcher_, view_), std::vector<std::string>{});
}

TEST_F(EditViewNote, ADoubleClickOnTheNoteMarkEditsTheNoteAfterTheUndoPoint) {
  // Sent without the idle run of SendToView, which could repaint the view and so empty the update
  // region that HasUpdate checks at the end.
  view_->Send(ui::msg::kLButtonDblClk, ui::mk::kLButton, ui::PointToLParam(kOnNote));
  ASSERT_EQ(shower_.shown.size(), 1u);
  EXPECT_FALSE(shower_.shown[0].preview);
  EXPECT_EQ(std::string(view_->glyph->Note()), "new note");
  EXPECT_EQ(Described(watcher_, view_),
            (std::vector<std::string>{"BEFOREGLYPHCHANGE 0 0", "GLYPHCHANGED 0 view"}));
  // The undo point saw the note as it was.
  EXPECT_EQ(watcher_.states, (std::vector<std::string>{"old note|", "new note|"}));
  EXPECT_EQ(log_, std::vector<std::string>{});
  EXPECT_TRUE(view_->HasUpdate());
}

TEST_F(EditViewNote, ACancelledNoteChangesNothing) {
  // Makes the shower answer as if the user had cancelled. The notice before a change must stay
  // away too, or an undo point would be made for nothing.
  shower_.confirm = false;
  view_->EditNote(0);
  EXPECT_EQ(std::string(view_->glyph->Note()), "old note");
  EXPECT_EQ(Described(watcher_, view_), std::vector<std::string>{});
}

TEST_F(EditViewNote, AwayFromTheMarkOrWithoutANoteTheClicksGoOn) {
  // The mark spans x 388 to 398 in this view, which is 400 wide, so 393 - 20 = 373 misses it and
  // the idle tool lets the menu open. Clearing the note then shows that the same spot that hits
  // the mark counts as plain view when there is no note.
  SendToView(ui::msg::kRButtonDown, ui::mk::kRButton, ui::PointToLParam({kOnNote.x - 20, 7}));
  view_->glyph->SetNote("");
  SendToView(ui::msg::kLButtonDblClk, ui::mk::kLButton, ui::PointToLParam(kOnNote));
  EXPECT_TRUE(shower_.shown.empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"tool: LDbl 393 7 1", "tool: Prompt"}));
  EXPECT_EQ(FrameSent(),
            (std::vector<std::string>{"UPDATEPROPERTIES 0 view", "CONTEXTMENU 2 {373,7,-1,-1,0}"}));
}

// ---------------------------------------------------------------------------
// The platform's context menu message

TEST_F(EditViewInput, TheContextMenuMessageOpensTheMenuUnlessAWindowHoldsTheMouse) {
  // The message below carries 0 for its position, so the menu's point (30, 40) has to come from
  // where the mouse is.
  uitest::MouseMove(view_, {30, 40});
  uitest::RunUntilIdle();
  Forget();
  SendToView(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(view_), 0);
  EXPECT_EQ(FrameSent(), (std::vector<std::string>{"CONTEXTMENU 2 {30,40,-1,-1,0}"}));

  frame_.Clear();
  // The frame stands for a window in the middle of a drag of its own. The capture is released
  // before the check so that it does not reach the next test.
  frame_.SetCapture();
  SendToView(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(view_), 0);
  ui::Window::ReleaseCapture();
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// The wheel

struct WheelCase {
  const char* name;
  std::vector<uint32_t> keys;
  // Signed, as the wheel gives it. The tool gets it as an unsigned 16-bit number, so -120 appears
  // in its log as 65536 - 120 = 65416.
  int delta;
  double scaleBefore;
  // Zooming doubles or halves the scale. The limits are checked on the scale before the step, so a
  // result may lie beyond them: 6.9 still goes to 13.8 and 0.05 to 0.025, while 8 and 0.04 stay
  // put.
  double scaleAfter;
  std::vector<std::string> frame;
};

TEST_F(EditViewInput, TheWheelZoomsGoesToAnotherGlyphOrScrolls) {
  const std::vector<std::string> zoomed = {"VIEWCHANGED 0 0", "REQUEST 0 2007"};
  const WheelCase cases[] = {
      {"Alt up zooms in", {ui::vk::kMenu}, 120, 4, 8, zoomed},
      {"Alt up from 8 does nothing", {ui::vk::kMenu}, 120, 8, 8, {}},
      {"Alt up from just under 7", {ui::vk::kMenu}, 120, 6.9, 13.8, zoomed},
      {"Alt down zooms out", {ui::vk::kMenu}, -120, 0.5, 0.25, zoomed},
      {"Alt down from 0.05", {ui::vk::kMenu}, -120, 0.05, 0.025, zoomed},
      {"Alt down below 0.05 does nothing", {ui::vk::kMenu}, -120, 0.04, 0.04, {}},
      {"Ctrl down: next glyph", {ui::vk::kControl}, -120, 0.5, 0.5, {"COMMAND 32864 0"}},
      {"Ctrl up: previous glyph", {ui::vk::kControl}, 120, 0.5, 0.5, {"COMMAND 32863 0"}},
      {"Shift up: a page left", {ui::vk::kShift}, 120, 0.5, 0.5, {"HSCROLL 2 0"}},
      {"Shift down: a page right", {ui::vk::kShift}, -120, 0.5, 0.5, {"HSCROLL 3 0"}},
      {"down: a page down", {}, -120, 0.5, 0.5, {"VSCROLL 3 0"}},
      {"up: a page up", {}, 120, 0.5, 0.5, {"VSCROLL 2 0"}},
  };
  const ui::Point cursor{130, 70};
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The view's mapping is changed in place and every field is set again for each row, because a
    // zoom moves the offsets as well as the scale. The y scale is negative since font y grows
    // upwards.
    VIEWTRANSFORM& m = *view_->mapping();
    m.xScale = c.scaleBefore;
    m.yScale = -c.scaleBefore;
    m.xOffset = 50;
    m.yOffset = 250;
    const int32_t fontX = m.ToFontX(cursor.x), fontY = m.ToFontY(cursor.y);
    {
      const HeldKeys held(c.keys);
      uitest::RunUntilIdle();
      Forget();
      // The wheel is given a screen point, while the tool's log shows the client point 130 70, so
      // the view has to convert it.
      uitest::MouseWheel(c.delta, view_->ClientToScreen(cursor));
      uitest::RunUntilIdle();
    }
    EXPECT_DOUBLE_EQ(m.xScale, c.scaleAfter);
    EXPECT_DOUBLE_EQ(m.yScale, -c.scaleAfter);
    // The font point under the cursor stays there.
    EXPECT_NEAR(m.ToFontX(cursor.x), fontX, 1.0 / c.scaleAfter);
    // The tolerance is one pixel in font units. Zooming from 0.5 to 0.25, the cursor is over font
    // (160, 360), since 80 / 0.5 = 160 and 180 / 0.5 = 360, and it may be off by 4 afterwards
    // because font positions are whole numbers.
    EXPECT_NEAR(m.ToFontY(cursor.y), fontY, 1.0 / c.scaleAfter);
    EXPECT_EQ(FrameSent(), c.frame);
    // The tool saw the wheel first, its delta unsigned.
    EXPECT_EQ(std::count(log_.begin(), log_.end(),
                         "tool: Wheel " + std::to_string(uint16_t(int16_t(c.delta))) + " 130 70"),
              1);
  }
}

TEST_F(EditViewInput, AToolThatTakesTheWheelEndsIt) {
  // An answer of 1 means the tool used the wheel itself, so the view must not scroll as well.
  tool_->wheelAnswer = 1;
  uitest::MouseWheel(-120, view_->ClientToScreen(ui::Point{130, 70}));
  uitest::RunUntilIdle();
  EXPECT_EQ(FrameSent(), std::vector<std::string>{});
  // Without a glyph the tool is not asked, and the view scrolls.
  Attach(-1);
  Forget();
  uitest::MouseWheel(-120, view_->ClientToScreen(ui::Point{130, 70}));
  uitest::RunUntilIdle();
  EXPECT_EQ(log_, std::vector<std::string>{});
  EXPECT_EQ(FrameSent(), (std::vector<std::string>{"VSCROLL 3 0"}));
}

// ---------------------------------------------------------------------------
// Cursor, timer, dialog code, drag messages

TEST_F(EditViewInput, TheCursorIsTheToolsUnlessTheViewHasItsOwn) {
  // The hit code goes in the low half and the mouse message in the high half, as the platform's
  // cursor message has them. The hit code decides whether the view or the default handling chooses
  // the cursor.
  const ui::LPARAM client =
      ui::MakeLParam(uint16_t(ui::ht::kClient), uint16_t(ui::msg::kMouseMove));
  const ui::WPARAM self = reinterpret_cast<ui::WPARAM>(view_);
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  const ui::Cursor* beam = ui::LoadStandardCursor(ui::cursor_id::kIBeam);
  uitest::MouseMove(view_, kInside);
  uitest::RunUntilIdle();
  // Clears the cursor first, so that an arrow left from earlier cannot make a later check pass.
  // The same is done before the other arrow checks below.
  ui::SetCursor(nullptr);
  Forget();

  // The answer 1 tells the platform that the cursor is settled, which keeps the default handling
  // from replacing it.
  EXPECT_EQ(SendToView(ui::msg::kSetCursor, self, client), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"tool: SetCursor"}));

  // On the note mark of a glyph with a note: the arrow.
  view_->glyph->SetNote("note");
  uitest::MouseMove(view_, {kViewWidth - 7, 7});
  uitest::RunUntilIdle();
  Forget();
  SendToView(ui::msg::kSetCursor, self, client);
  EXPECT_EQ(ui::GetCursor(), arrow);
  EXPECT_EQ(log_, std::vector<std::string>{});

  // Without a glyph, and without a tool: the arrow.
  Attach(-1);
  ui::SetCursor(nullptr);
  SendToView(ui::msg::kSetCursor, self, client);
  EXPECT_EQ(ui::GetCursor(), arrow);
  Attach(0);
  view_->DeleteTools();
  ui::SetCursor(nullptr);
  SendToView(ui::msg::kSetCursor, self, client);
  EXPECT_EQ(ui::GetCursor(), arrow);

  // While an anchor is renamed: the I-beam.
  view_->placeEdit.Show(ui::sw::kShow);
  // The glyph is attached and the tool stack is empty, a state that gave the arrow just above, so
  // the visible edit box must take precedence over it.
  SendToView(ui::msg::kSetCursor, self, client);
  EXPECT_EQ(ui::GetCursor(), beam);
  view_->placeEdit.Show(ui::sw::kHide);

  // Outside the client area the view leaves it to the default.
  view_->DeleteTools();
  tool_ = PushRecording("tool");
  uitest::RunUntilIdle();
  Forget();
  SendToView(ui::msg::kSetCursor, self,
             ui::MakeLParam(uint16_t(ui::ht::kBorder), uint16_t(ui::msg::kMouseMove)));
  EXPECT_EQ(log_, std::vector<std::string>{});
}

TEST_F(EditViewInput, TheAutoScrollTimerMovesTheMouseWhereItIs) {
  uitest::MouseMove(view_, {33, 44});
  uitest::RunUntilIdle();
  Forget();
  // While the view scrolls under a resting mouse no real move arrives, so the timer stands in for
  // one: the tool gets a move at the current point with no button flags. The other timer number,
  // 97, must not do this.
  SendToView(ui::msg::kTimer, TOOL::kAutoScrollTimer, 0);
  EXPECT_EQ(Routed(), (std::vector<std::string>{"tool: Move 33 44 0", "tool: Prompt"}));
  Forget();
  SendToView(ui::msg::kTimer, 97, 0);
  EXPECT_EQ(log_, std::vector<std::string>{});
}

TEST_F(EditViewInput, TheViewWantsEveryKey) {
  // Without this answer, dialog key handling could take Enter, Esc, Tab and the arrows before the
  // view sees them.
  EXPECT_EQ(SendToView(ui::msg::kGetDlgCode, 0, 0), ui::dlgc::kWantAllKeys);
}

TEST_F(EditViewInput, DragMessagesGoOnToTheFrameUnchanged) {
  // An unusual value, so that the result checked below can only be the frame's own answer handed
  // back and not a default such as 0 or 1.
  frame_.answer = 12345;
  for (uint32_t message : {WMX_DROP, WMX_DRAGQUERY, WMX_DRAGENTER, WMX_DRAGLEAVE, WMX_DROPSOURCE}) {
    SCOPED_TRACE(message);
    frame_.Clear();
    EXPECT_EQ(SendToView(message, 7, 99), 12345);
    // The raw records are compared, so the message number and both arguments have to arrive as
    // they were sent, and exactly once.
    EXPECT_EQ(frame_.sent, (std::vector<editorstest::SentMessage>{{message, 7, 99}}));
  }
}

// ---------------------------------------------------------------------------
// Dropped files

class EditViewDrop : public EditViewInput {
 protected:
  void SetUp() override {
    EditViewInput::SetUp();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder carries the test's name, so tests of this fixture that run side by side do not
    // share files. Removing it first clears what an interrupted run may have left.
    dir_ = std::filesystem::temp_directory_path() /
           ("serivox-edit-view-drop-" + std::string(test->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The form with an error code does not throw, so a folder that cannot be removed does not stop
    // the base class from cleaning up.
    std::filesystem::remove_all(dir_, ec);
    EditViewInput::TearDown();
  }
  // Writes a file under folders deep enough that its path is longer than
  // `length`, and gives the path.
  std::string WriteDeep(const std::string& text, size_t length) {
    // Each round adds a folder name of 100 characters, short enough for common file systems, until
    // the path reaches the length; the file name then takes it past. For a length of 10 the
    // starting folder is already long enough and nothing is added.
    std::filesystem::path folder = dir_;
    while (folder.string().size() < length)
      folder /= std::string(100, 'd');
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "drop.eps";
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  void Drop(const std::string& path) {
    // The list lives on this stack frame and travels as a bare pointer, which works because the
    // message is sent, not posted, and is handled before the call returns.
    ui::DropFiles files;
    files.point = kInside;
    files.paths = {path};
    SendToView(ui::msg::kDropFiles, 0, reinterpret_cast<ui::LPARAM>(&files));
  }
  std::filesystem::path dir_;
};

// A filled triangle with corners (0, 0), (100, 0) and (50, 80): one move and two lines. The fill
// closes the shape without a further point, hence the three nodes the test expects.
constexpr const char* kDropTriangle =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
    "%%BeginProlog\n%%EndProlog\n0 0 m\n100 0 l\n50 80 l\nf\n%%Trailer\n";

TEST_F(EditViewDrop, ADroppedEpsFileWithALongPathAddsItsOutline) {
  const std::string path = WriteDeep(kDropTriangle, 600);
  // Guards the test itself: a path of ordinary length would also import and would prove nothing
  // about long ones.
  ASSERT_GT(path.size(), 512u);
  const int32_t before = view_->glyph->NodeCount();
  ui::DropFiles files;
  files.point = kInside;
  files.paths = {path};
  // Sent directly, since the idle run of SendToView could repaint the view before HasUpdate is
  // checked.
  view_->Send(ui::msg::kDropFiles, 0, reinterpret_cast<ui::LPARAM>(&files));
  EXPECT_EQ(view_->glyph->NodeCount(), before + 3);
  EXPECT_EQ(MainSent(), (std::vector<std::string>{
                            "BEFOREGLYPHCHANGE 0 " + std::to_string(kGlyphChangeImportEPS),
                            "GLYPHCHANGED 0 view"}));
  EXPECT_TRUE(view_->HasUpdate());
  // The wait cursor went again.
  EXPECT_NE(ui::GetCursor(), ui::LoadStandardCursor(ui::cursor_id::kWait));
}

TEST_F(EditViewDrop, AFileThatIsNotReadableEpsLeavesTheGlyphAlone) {
  const std::string notEps = WriteDeep("just some text\n", 10);
  const std::string cases[] = {notEps, (dir_ / "missing.eps").string(), ""};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    // The outline is compared as text, so a changed point shows as well as an added one. The empty
    // main record below means that the file is found unusable before the change is announced, so
    // no undo point is made.
    const std::string before = fixtures::Describe(*view_->glyph);
    Forget();
    Drop(path);
    EXPECT_EQ(fixtures::Describe(*view_->glyph), before);
    EXPECT_EQ(MainSent(), std::vector<std::string>{});
  }
  // Nothing dropped, and no glyph to drop on.
  Forget();
  ui::DropFiles none;
  SendToView(ui::msg::kDropFiles, 0, reinterpret_cast<ui::LPARAM>(&none));
  Attach(-1);
  // The file is a good one this time, so the missing glyph is the sole reason for nothing to
  // happen.
  Drop(WriteDeep(kDropTriangle, 10));
  EXPECT_EQ(MainSent(), std::vector<std::string>{});
}

}  // namespace edit_wnd_test
