// The glyph window driven headless in a main frame that plays the open-font
// registry: creation by class name, the registry index it keeps, the main
// frame's questions and requests, the master list, the glyph-data walk over
// the tool stack, activation, and glyphs dropped on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_bar.h"
#include "model/mmspace.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/runtime_class.h"
#include "settings/settings_store.h"

namespace glyph_window_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kB;
using editframe::fixture::kCodeA;
using editframe::fixture::kCodeB;
using editframe::fixture::kH;

// The main frame as the registry: WMX_GETFONTBYINDEX answers the fonts of
// `fonts` by index (null outside them), WMX_GETCURRENTFONTINDEX `current`;
// the other private messages are recorded.
class RegistryMainFrame : public editframe::RecordingMainFrame {
 public:
  // The pointers are not owned. A font's place in the vector is its registry index, so a case that
  // pushes one more font after SetUp gets index 2, and that font has to outlive the windows
  // attached to it.
  std::vector<FONT*> fonts;
  // Set apart from the fonts and from currentFont, so a case can name one font as current and hand
  // a window the index of another.
  int32_t current = 0;

  // The two registry questions return before the recording base sees them, so they never turn up
  // in ParamsOf() or Of(). Everything else goes on to the base and is recorded there.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX) {
      // Read back as signed, because callers send negative indexes through the unsigned WPARAM. A
      // -3 arrives as a huge unsigned value, turns into -3 again here and fails the index >= 0
      // test, so the answer is null.
      const auto index = intptr_t(wParam);
      return index >= 0 && index < intptr_t(fonts.size())
                 ? reinterpret_cast<ui::LRESULT>(fonts[size_t(index)])
                 : 0;
    }
    if (message == WMX_GETCURRENTFONTINDEX) return current;
    return RecordingMainFrame::WindowProc(message, wParam, lParam);
  }
};

// A recording tool that also logs the glyph-data and master notices, and
// may run a hook during the glyph-data notice.
class NoticeTool : public editview::RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  // Runs inside the notice and may pop tools, this one included. When empty, the notice is only
  // logged.
  std::function<void(NoticeTool*)> onGlyphChanged;

  void OnGlyphChanged() override {
    // Logged before the hook runs, so the notice stands ahead of any "deleted" line the hook
    // causes.
    notes->push_back(name() + ": GlyphChanged");
    if (onGlyphChanged) {
      // Called through a local copy because the hook may pop and so delete this tool, which
      // destroys the onGlyphChanged member as well. The copy lives until the call returns. Nothing
      // after the call may touch a member.
      const auto hook = onGlyphChanged;
      hook(this);
    }
  }
  void OnMasterChanged() override { notes->push_back(name() + ": MasterChanged"); }
  // Not owned, and used without a null check, so it must be set before the first notice arrives.
  // PushNotice points it at the fixture's log.
  std::vector<std::string>* notes = nullptr;
};

// The window named by the last drop source: it answers WMX_GETFONT (0) with
// its registry index.
class DragSourceWindow : public ui::Window {
 public:
  // The registry index the dragged glyph comes from. A case sets it before the drop.
  int32_t index = -1;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Only the question with wParam 0, for the index, is answered here. With any other wParam the
    // message gets the default handling.
    if (message == WMX_GETFONT && wParam == 0) return index;
    return DefaultProc(message, wParam, lParam);
  }
};

// The profile values of the glyph window's bars ("General").
constexpr const char* kBarKeys[] = {
    "Paint_BarPosX", "Paint_BarPosY", "Paint_BarWidth",  "Paint_BarHeight", "Paint_BarFloat",
    "Paint_BarDock", "Edit_BarPosX",  "Edit_BarPosY",    "Edit_BarFloat",   "Edit_BarDock",
    "Meter_BarVisible", "Meter_BarPosX", "Meter_BarPosY", "Meter_BarFloat", "Meter_BarDock"};

// Takes every "General" value as text, so comparing two of these maps finds added and removed keys
// as well as changed values.
std::map<std::string, std::string> GeneralValues() {
  std::map<std::string, std::string> out;
  for (const std::string& key : AppProfile().Keys("General"))
    out[key] = AppProfile().GetString("General", key, "");
  return out;
}

// A font of two masters named "Light" and "Bold" with one glyph ("A").
std::unique_ptr<FONT> TwoMasterFont() {
  auto font = editframe::FixtureFont();
  font->mm_space = std::make_unique<MMSPACE>();
  // The one axis provides the two masters, 0 and 1, that are named below.
  font->mm_space->AddAxis("Weight");
  std::strcpy(font->mm_space->masters[0].name, "Light");
  std::strcpy(font->mm_space->masters[1].name, "Bold");
  return font;
}

// Glyph windows in a main frame whose registry holds the fixture font at
// index 0 and a second fixture font at index 1 (index 0 current); the edit
// tool is a recording tool named "edit". The windows are made by class
// name, as the main frame makes them, and are the test's objects.
class GlyphWindowTest : public editorstest::HeadlessWindowTest {
 protected:
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 520;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // The options are global to the program, so the whole set is copied here and put back in
    // TearDown. A case may then change any option without undoing it itself.
    saved_ = *g_Options;
    g_Options->EditRulers = 1;
    g_Options->GlyphsBarOpen = 1;
    // A window given a font starts on this code's glyph, which is why OpenOn has nothing to do
    // when asked for kCodeA and why the cases expect kA right after WMX_SETFONT.
    g_Options->DefaultGlyph = kCodeA;
    g_Options->ChartAutoHide = 0;
    // Without these keys the window places its bars as on a first run. Bar places left by an
    // earlier case would otherwise decide where they stand.
    for (const char* key : kBarKeys) AppProfile().Remove("General", key);
    ui::testing::ClearEventSoundRequests();
    first_ = editframe::FixtureFont();
    second_ = editframe::FixtureFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    // Fixes the numbering the cases rely on: first_ is index 0 and second_ is index 1.
    main_.fonts = {first_.get(), second_.get()};
    main_.currentFont = first_.get();
    // Has to be in place before any window opens, since a window makes its edit tool while it is
    // being created.
    editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
  }
  void TearDown() override {
    ui::testing::ResetInput();
    // The windows go first, while the makers, the main frame and the fonts they use still exist.
    windows_.clear();
    editframe::UnregisterRecordingMakers();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    // Removed only after the windows are gone, because a window closed with kClose saves its bars
    // under these keys, and several cases write them directly.
    for (const char* key : kBarKeys) AppProfile().Remove("General", key);
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // A new window by class name in the MDI client, laid out at kWidth x
  // kHeight; null when it could not be made.
  FGEDIT* Open() {
    std::unique_ptr<FGEDIT> made =
        editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, kWidth, kHeight});
    if (made == nullptr) return nullptr;
    // The plain pointer is taken before ownership moves into windows_. It stays good until the
    // case clears or pops that vector, even when the window itself has been destroyed.
    FGEDIT* window = made.get();
    windows_.push_back(std::move(made));
    // Lets the messages posted during creation and layout arrive, so a case starts from a settled
    // window.
    ui::testing::RunUntilIdle();
    return window;
  }

  // A window attached to registry font `index`, showing `code`; the
  // records cleared.
  FGEDIT* OpenOn(int32_t index, int32_t code = kCodeA) {
    FGEDIT* window = Open();
    if (window == nullptr) return nullptr;
    window->Send(WMX_SETFONT, ui::WPARAM(index));
    // Runs after WMX_SETFONT, because the code is looked up in the attached font. The default code
    // needs no call, as the font already opened on it.
    if (code != kCodeA) window->SetGlyphByCode(code);
    ui::testing::RunUntilIdle();
    // Drops what creation and attaching recorded, so a case sees only what its own steps cause.
    Clear();
    return window;
  }

  // Puts a tool on top of the window's stack that writes to the same log as the edit tool and
  // other pushed tools. With one log for all, a case can check the order of notices across tools,
  // told apart by the name before the colon.
  NoticeTool* PushNotice(FGEDIT* window, const std::string& name) {
    NoticeTool* tool = PushTool<NoticeTool>(window->view(), name, &log_);
    tool->notes = &log_;
    return tool;
  }

  // Empties all three records together: the main frame's messages, the tools' log and the sound
  // requests.
  void Clear() {
    main_.Clear();
    log_.clear();
    ui::testing::ClearEventSoundRequests();
  }

  // Counts the beeps since the last Clear(). Other event sounds are passed over.
  static int Beeps() {
    int n = 0;
    for (const std::string& request : ui::testing::EventSoundRequests())
      if (request == "beep") ++n;
    return n;
  }

  PROGRAM_OPTIONS saved_;
  RegistryMainFrame main_;
  std::unique_ptr<FONT> first_;
  std::unique_ptr<FONT> second_;
  std::vector<std::string> log_;
  // Declared last, so it is also destroyed first, ahead of the fonts and the main frame that the
  // windows point to.
  std::vector<std::unique_ptr<FGEDIT>> windows_;
};

// ---------------------------------------------------------------------------
// Creation

TEST_F(GlyphWindowTest, MadeByNameWithItsToolbarDialogBarMarksAndEditTool) {
  FGEDIT* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetRuntimeClass()->name.c_str(), "FGEDIT");
  EXPECT_EQ(window->contextMenuId, FGEDIT::kContextMenu);
  EXPECT_EQ(window->Send(WMX_GETWINDOWKIND), kGlyphWindowKind);
  // No font has been attached yet, and -1 is the index that stands for that.
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), -1);

  // The toolbar: the frame's, docked at the top, from resource 251.
  CKIVToolBar& bar = window->windowToolBar();
  ASSERT_EQ(window->toolBar.get(), &bar);
  ASSERT_TRUE(ui::IsWindow(&bar));
  EXPECT_EQ(bar.id(), FGEDIT::kToolBarId);
  EXPECT_EQ(bar.GetText(), "Glyph Window");
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(ui::LastDockBarId(&bar), FGEDIT::kTopDockBar);
  for (const uint32_t command : {32851u, 32852u, 32853u, 32854u})
    EXPECT_GE(bar.CommandToIndex(command), 0) << command;

  // The dialog bar sits on it, knows its frame and starts with the master
  // list disabled.
  DGEDIT* dialog = window->glyphBar();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetParent(), static_cast<ui::Window*>(&bar));
  EXPECT_EQ(dialog->ownerFrame(), static_cast<CCompleteEditFrame*>(window));
  ASSERT_NE(dialog->masterList(), nullptr);
  EXPECT_FALSE(dialog->masterList()->IsEnabled());

  ASSERT_TRUE(ui::IsWindow(&window->marks));
  EXPECT_EQ(window->marks.id(), CMarksWnd::kControlId);
  EXPECT_EQ(editframe::RecordingMakerSlots()[tool_class::kEdit].made, 1);
  EXPECT_NE(CurrentToolOf(window->view()), nullptr);
}

TEST_F(GlyphWindowTest, MarksStandOverTheRightEndOfTheRuler) {
  FGEDIT* window = Open();
  ASSERT_NE(window, nullptr);
  // Two sizes, so the place must come from the ruler's present right end and not from the first
  // layout.
  for (const ui::Rect size : {ui::Rect{0, 0, kWidth, kHeight}, ui::Rect{0, 0, 400, 300}}) {
    window->MoveWindow(size);
    ui::testing::RunUntilIdle();
    const ui::Rect ruler = window->hRuler.GetRectInParent();
    const ui::Rect marks = window->marks.GetRectInParent();
    // With a width of 37 the marks end exactly at the ruler's right edge. Vertically, for a ruler
    // 20 high starting at 0, they take rows 2 to 18, which is a height of 17.
    EXPECT_EQ(marks.left, ruler.right - 37);
    EXPECT_EQ(marks.top, 2);
    EXPECT_EQ(marks.Width(), 37);
    EXPECT_EQ(marks.Height(), ruler.Height() - 3);
  }
}

// ---------------------------------------------------------------------------
// The registry font

TEST_F(GlyphWindowTest, SetFontKeepsTheIndexItWasGivenWhicheverFontIsCurrent) {
  struct Case {
    const char* name;
    intptr_t index;
    int32_t current;
    intptr_t kept;
    FONT* font;
  };
  // The second case would fail if the window kept the current index 0 in place of the given 1. The
  // last has 1 as current, so falling back to the current font for a bad index would show up as 1
  // where -1 is expected.
  const Case cases[] = {
      {"the current font", 0, 0, 0, first_.get()},
      {"a font that is not the current one", 1, 0, 1, second_.get()},
      {"an index the registry does not have", 5, 0, -1, nullptr},
      {"a negative index", -3, 1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_.current = c.current;
    FGEDIT* window = Open();
    ASSERT_NE(window, nullptr);
    window->Send(WMX_SETFONT, ui::WPARAM(c.index));
    EXPECT_EQ(window->Send(WMX_GETFONT, 0), c.kept);
    EXPECT_EQ(window->Send(WMX_GETFONT, 1), reinterpret_cast<ui::LRESULT>(c.font));
    EXPECT_EQ(window->glyphsBar.font(), c.font);
    EXPECT_EQ(window->Send(WMX_GETGLYPH), c.font != nullptr ? kA : -1);
  }
}

TEST_F(GlyphWindowTest, CloseFontRenumbersOrClosesTheWindow) {
  struct Case {
    const char* name;
    intptr_t closed;
    ui::LRESULT result;
    intptr_t indexAfter;
    bool windowGoes;
  };
  // Each window sits on index 1. Closing 0 moves it down to 0, closing 2 leaves it at 1, and
  // closing 1 or -1 detaches it. The result is 1 when the window is going and 0 when it stays.
  const Case cases[] = {
      {"a font before the window's", 0, 0, 0, false},
      {"a font after the window's", 2, 0, 1, false},
      {"the window's own font", 1, 1, -1, true},
      {"every font", -1, 1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FGEDIT* window = OpenOn(1);
    ASSERT_NE(window, nullptr);
    PushNotice(window, "top");
    EXPECT_EQ(window->Send(WMX_CLOSEFONT, ui::WPARAM(c.closed)), c.result);
    EXPECT_EQ(window->Send(WMX_GETFONT, 0), c.indexAfter);
    if (c.windowGoes) {
      // Detached at once: no tool, no font; the window goes once the
      // posted message arrives.
      EXPECT_EQ(CurrentToolOf(window->view()), nullptr);
      EXPECT_EQ(window->view()->font, nullptr);
      EXPECT_TRUE(ui::IsWindow(window));
      ui::testing::RunUntilIdle();
      // Asking about the window after its end is possible because windows_ still owns the C++
      // object. Only the window behind it was destroyed.
      EXPECT_FALSE(ui::IsWindow(window));
    } else {
      // The fixture's font list is not shortened, so only the window's number changes. It must
      // keep the font pointer it had and not look the font up again by its new index, which here
      // would give first_.
      EXPECT_EQ(window->view()->font, second_.get());
      ui::testing::RunUntilIdle();
      EXPECT_TRUE(ui::IsWindow(window));
    }
  }
}

TEST_F(GlyphWindowTest, AnswersTheMainFramesQuestionsFromTheView) {
  FGEDIT* window = OpenOn(0, editframe::fixture::kCodeH);
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  view->context.master = 1;
  // The top bit of the sixteen is set on purpose. Read as a signed 16-bit value 0xFFFE is -2,
  // while the answer has to be 65534.
  view->context.shownMasters = 0xFFFE;
  EXPECT_EQ(window->Send(WMX_GETGLYPH), kH);
  EXPECT_EQ(window->Send(WMX_GETVIEWSTATE), 1);
  // The answer is the address of the view's own weights, not of a copy, so it is good only as long
  // as the view is.
  EXPECT_EQ(window->Send(WMX_GETBLEND), reinterpret_cast<ui::LRESULT>(&view->weights));
  // Sixteen bits, not sign-extended.
  EXPECT_EQ(window->Send(WMX_GETLAYERMASK), 0xFFFE);
  EXPECT_EQ(window->Send(WMX_DRAGQUERY, 3, 0), FGEDIT::kAcceptDrag);

  // The property notices go on to the main frame with their arguments.
  EXPECT_EQ(window->Send(WMX_SYNCPROPERTYPAGE, 7, 9), 0);
  EXPECT_EQ(main_.ParamsOf(WMX_SYNCPROPERTYPAGE),
            (std::vector<std::pair<intptr_t, intptr_t>>{{7, 9}}));
}

TEST_F(GlyphWindowTest, GotoGlyphShowsAGlyphOfTheFontOnly) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  // The order matters: kB is shown first, so the three indexes after it must each leave kB
  // standing, and kH at the end proves that the window still follows a good index.
  for (const auto& [asked, shown] : std::vector<std::pair<intptr_t, int32_t>>{
           {kB, kB}, {-1, kB}, {4, kB}, {1000000, kB}, {kH, kH}}) {
    SCOPED_TRACE(asked);
    window->Send(WMX_GOTOGLYPH, ui::WPARAM(asked));
    EXPECT_EQ(window->view()->glyphIndex, shown);
  }
  // The caption carries the code in decimal: 72 is "H".
  EXPECT_NE(window->GetText().find("[72] H"), std::string::npos) << window->GetText();
}

TEST_F(GlyphWindowTest, UpdateFontReloadsTheGlyphForItsFontOrAny) {
  struct Case {
    const char* name;
    intptr_t index;
    std::vector<std::string> told;
  };
  // Both the window's own index and -1 reload the glyph between BeforeReplace and AfterReplace,
  // but only the window's own index adds the GlyphChanged notice. Another font's index must reach
  // no tool.
  const Case cases[] = {
      {"the window's font", 1, {"top: BeforeReplace 1", "top: AfterReplace", "top: GlyphChanged"}},
      {"every font", -1, {"top: BeforeReplace 1", "top: AfterReplace"}},
      {"another font", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FGEDIT* window = OpenOn(1, kCodeB);
    ASSERT_NE(window, nullptr);
    PushNotice(window, "top");
    log_.clear();
    window->Send(WMX_UPDATEFONT, ui::WPARAM(c.index));
    // The log also holds lines from the edit tool below, and prompt lines that do not matter here,
    // so only the pushed tool's remaining lines are compared.
    std::vector<std::string> told;
    for (const std::string& line : log_)
      if (line.starts_with("top: ") && !line.ends_with("Prompt")) told.push_back(line);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(window->view()->glyphIndex, kB);
    EXPECT_NE(window->GetText().find("[66] B"), std::string::npos) << window->GetText();
  }
}

// ---------------------------------------------------------------------------
// Requests

TEST_F(GlyphWindowTest, AutoHideShowsOnlyTheWindowOfTheChosenFont) {
  FGEDIT* window = OpenOn(1);
  ASSERT_NE(window, nullptr);
  // Looks at the window's own style bit, which the hide and show requests are expected to change.
  const auto visible = [window] { return (window->style() & ui::ws::kVisible) != 0; };

  g_Options->ChartAutoHide = 0;
  // The last argument is the chosen font's index. The window is on font 1, so choosing 0 would
  // hide it, but with ChartAutoHide off the request changes nothing.
  window->Send(WMX_REQUEST, 2008, 0);
  EXPECT_TRUE(visible());

  g_Options->ChartAutoHide = 1;
  window->Send(WMX_REQUEST, 2008, 0);
  EXPECT_FALSE(visible());
  window->Send(WMX_REQUEST, 2008, 1);
  EXPECT_TRUE(visible());
}

TEST_F(GlyphWindowTest, RequestsGoOnToTheFramesHandler) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  // 2007 is the frame's: the zoom list selects the item.
  window->Send(WMX_REQUEST, 2007, 7);
  EXPECT_EQ(window->glyphBar()->zoomList()->GetCurSel(), 7);
  // 2006: the focus goes to the view.
  window->SetFocus();
  window->Send(WMX_REQUEST, 2006, 0);
  EXPECT_EQ(ui::Window::GetFocus(), static_cast<ui::Window*>(window->view()));
}

TEST_F(GlyphWindowTest, CloseWindowDestroysWithoutWritingTheProfile) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  // Shows the Meter bar, so the window now differs from a first run and a save would have
  // something to write.
  window->Send(WMX_REQUEST, 2010, 0);
  // Taken after the bar was shown, so that anything written by showing it is not blamed on the
  // closing.
  const std::map<std::string, std::string> before = GeneralValues();
  EXPECT_EQ(window->Send(WMX_CLOSEWINDOW), 0);
  // Checked without running the message loop: this message destroys the window at once, unlike
  // WMX_CLOSEFONT, which leaves that to a posted message.
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_EQ(GeneralValues(), before);
}

TEST_F(GlyphWindowTest, CloseEndsEveryToolAndTheWindow) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  PushNotice(window, "top");
  window->Send(ui::msg::kClose);
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_NE(std::find(log_.begin(), log_.end(), "top: deleted"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "edit: deleted"), log_.end());
}

// ---------------------------------------------------------------------------
// The glyph-data notice

TEST_F(GlyphWindowTest, GlyphDataChangeReachesEveryToolOfADeepStackFromTheTop) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  log_.clear();
  // Deeper than any fixed list would hold.
  constexpr int kDepth = 40;
  for (int i = 0; i < kDepth; ++i) PushNotice(window, "t" + std::to_string(i));
  window->OnGlyphDataChanged(first_.get(), kA);
  std::vector<std::string> expected;
  // Built from the top down, t39 first and t0 last. The edit tool at the bottom adds no line,
  // because a plain recording tool does not log this notice.
  for (int i = kDepth - 1; i >= 0; --i) expected.push_back("t" + std::to_string(i) + ": GlyphChanged");
  EXPECT_EQ(log_, expected);
}

// The walk must cope with a stack that changes under it. The top tool's hook pops top and middle,
// which deletes both, so calling middle next would use a dead object. Bottom is still on the stack
// and must get its notice.
TEST_F(GlyphWindowTest, GlyphDataChangeSkipsToolsThatLeftTheStackDuringTheWalk) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  NoticeTool* bottom = PushNotice(window, "bottom");
  PushNotice(window, "middle");
  NoticeTool* top = PushNotice(window, "top");
  // The top tool ends itself and the one below it (popping down to bottom).
  top->onGlyphChanged = [window, bottom](NoticeTool*) {
    while (CurrentToolOf(window->view()) != bottom) CurrentToolOf(window->view())->Pop();
  };
  log_.clear();
  // Glyph -1 stands for every glyph of the font, so the notice concerns this window whatever glyph
  // it shows.
  window->OnGlyphDataChanged(first_.get(), -1);
  std::vector<std::string> seen;
  // Popping may log other lines as well. Only notices and deletions are kept, as their order is
  // the point.
  for (const std::string& line : log_)
    if (line.ends_with("GlyphChanged") || line.ends_with("deleted")) seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"top: GlyphChanged", "top: deleted", "middle: deleted",
                                            "bottom: GlyphChanged"}));
}

TEST_F(GlyphWindowTest, GlyphDataChangeForAnotherGlyphOrFontTellsNoTool) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  PushNotice(window, "top");
  log_.clear();
  // Three near misses for a window on font 0 showing kA: the right font with another glyph, the
  // same glyph index in another font, and any glyph of no font.
  window->OnGlyphDataChanged(first_.get(), kB);
  window->OnGlyphDataChanged(second_.get(), kA);
  window->OnGlyphDataChanged(nullptr, -1);
  EXPECT_TRUE(log_.empty());
}

// ---------------------------------------------------------------------------
// Masters

TEST_F(GlyphWindowTest, OneMasterFontShowsSingleMasterDisabled) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  ui::ComboBox* list = window->glyphBar()->masterList();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetLBText(0), "Single master");
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_FALSE(list->IsEnabled());
}

TEST_F(GlyphWindowTest, ChoosingAMasterSelectsItAndTellsTheMainFrameOnlyOnAChange) {
  std::unique_ptr<FONT> masters = TwoMasterFont();
  // Becomes registry index 2, after the two fonts from SetUp.
  main_.fonts.push_back(masters.get());
  FGEDIT* window = OpenOn(2);
  ASSERT_NE(window, nullptr);
  ui::ComboBox* list = window->glyphBar()->masterList();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetLBText(0), "Light");
  EXPECT_EQ(list->GetLBText(1), "Bold");
  EXPECT_TRUE(list->IsEnabled());
  PushNotice(window, "top");
  log_.clear();

  // From a popup: the list follows and the main frame hears it once.
  window->Send(WMX_CONTEXTMENU, 3, 1);
  EXPECT_EQ(window->view()->context.master, 1);
  EXPECT_EQ(list->GetCurSel(), 1);
  // Exactly one pair is expected. The list is moved to the new master too, and that must not send
  // a second notice to the main frame.
  EXPECT_EQ(main_.ParamsOf(WMX_SETCURRENTMASTER),
            (std::vector<std::pair<intptr_t, intptr_t>>{{1, 1}}));
  EXPECT_EQ(log_, (std::vector<std::string>{"top: MasterChanged"}));

  // The same master again, as the list's own choice arrives: no news.
  main_.Clear();
  window->Send(WMX_CONTEXTMENU, 3, 1);
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());

  // A master the font does not have changes nothing.
  log_.clear();
  // With two masters the valid numbers are 0 and 1, so 2 is the first one past the end. Master 1
  // is current beforehand, so a fall back to 0 would be noticed.
  for (const intptr_t wrong : {2, -1, 99}) window->Send(WMX_CONTEXTMENU, 3, wrong);
  EXPECT_EQ(window->view()->context.master, 1);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());
  EXPECT_TRUE(log_.empty());
  // The font belongs to this function and dies when it returns, before TearDown runs. The window
  // attached to it must therefore go now.
  windows_.clear();
}

TEST_F(GlyphWindowTest, ResetBlendOfTheWindowsFontGoesBackToMasterZero) {
  std::unique_ptr<FONT> masters = TwoMasterFont();
  main_.fonts.push_back(masters.get());
  FGEDIT* window = OpenOn(2);
  ASSERT_NE(window, nullptr);
  WEIGHTVECTOR& weights = window->view()->weights;
  // An even mix of neither master, so both leaving the weights alone and resetting them can be
  // told apart.
  weights.x[0] = 0.25;
  weights.x[1] = 0.75;

  // The window is on index 2, so a reset for font 0 must leave its weights as they are.
  window->Send(WMX_RESETBLEND, 0);
  EXPECT_DOUBLE_EQ(weights.x[0], 0.25);

  window->Send(WMX_RESETBLEND, 2);
  EXPECT_EQ(weights.count, 2);
  // Master zero takes the whole weight: 0.25 and 0.75 become 1.0 and 0.0.
  EXPECT_DOUBLE_EQ(weights.x[0], 1.0);
  EXPECT_DOUBLE_EQ(weights.x[1], 0.0);
  EXPECT_EQ(window->glyphBar()->masterList()->GetCount(), 2);
  windows_.clear();
}

TEST_F(GlyphWindowTest, TheDialogBarsPlaceFollowsItsWidthAndTheEditBarBesideFollows) {
  FGEDIT* window = Open();
  ASSERT_NE(window, nullptr);
  DGEDIT* dialog = window->glyphBar();
  // Captures window by reference because the variable is given a second window further down. A
  // captured value would keep asking the first one after its end.
  const auto place = [&window] {
    gfx::Rect item;
    window->windowToolBar().GetItemRect(window->dialogBarSlot, &item);
    return item;
  };
  // Measured before any font is attached, while the master part still shows. This is the width the
  // dialog has to return to for a two-master font.
  const int32_t wide = dialog->GetWindowRect().Width();
  ASSERT_EQ(place().Width(), wide);

  // The Edit bar docked right beside the toolbar.
  const ui::Rect toolbar = window->ScreenToClient(window->windowToolBar().GetWindowRect());
  // Written before the second window opens, so that its Edit bar takes this place. A docked bar's
  // position is given in the frame's client coordinates, hence the toolbar rectangle converted
  // above.
  AppProfile().WriteInt("General", "Edit_BarFloat", 0);
  AppProfile().WriteInt("General", "Edit_BarDock", FGEDIT::kTopDockBar);
  AppProfile().WriteInt("General", "Edit_BarPosX", toolbar.right);
  AppProfile().WriteInt("General", "Edit_BarPosY", toolbar.top);
  // Ends the first window and its dialog bar, so both pointers must be fetched again before they
  // are used.
  windows_.clear();
  window = Open();
  ASSERT_NE(window, nullptr);
  window->Send(WMX_SHOWEDITBAR, 1, 0);
  ui::testing::RunUntilIdle();
  CKIVToolBar& edit = window->editBar();
  // The starting point for what follows: unless the two bars touch now, finding them side by side
  // after the narrowing would prove nothing.
  ASSERT_EQ(edit.GetWindowRect().left, window->windowToolBar().GetWindowRect().right);

  // A one-master font hides the master part: the place narrows with the
  // dialog, and the Edit bar keeps beside the toolbar.
  window->Send(WMX_SETFONT, 0);
  ui::testing::RunUntilIdle();
  dialog = window->glyphBar();
  const int32_t narrow = dialog->GetWindowRect().Width();
  EXPECT_LT(narrow, wide);
  EXPECT_EQ(place().Width(), narrow);
  // Both values are relative to the toolbar, the dialog's parent, so the dialog must still begin
  // where its slot begins.
  EXPECT_EQ(dialog->GetRectInParent().left, place().left);
  EXPECT_EQ(edit.GetWindowRect().left, window->windowToolBar().GetWindowRect().right);

  // A two-master font shows it again.
  std::unique_ptr<FONT> masters = TwoMasterFont();
  main_.fonts.push_back(masters.get());
  window->Send(WMX_SETFONT, 2);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(dialog->GetWindowRect().Width(), wide);
  EXPECT_EQ(place().Width(), wide);
  windows_.clear();
}

// ---------------------------------------------------------------------------
// Activation

TEST_F(GlyphWindowTest, ActivationTellsTheToolAndTheMainFrame) {
  FGEDIT* first = OpenOn(0);
  ASSERT_NE(first, nullptr);
  PushNotice(first, "top");
  // Switched on so that the deactivation below has something to switch off.
  first->view()->quickPreview = 1;
  Clear();

  // Another window takes over: the first hears it is inactive, the main
  // frame hears of the new one only.
  FGEDIT* second = OpenOn(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->active, 0);
  EXPECT_EQ(second->active, 1);
  EXPECT_EQ(first->view()->quickPreview, 0);

  Clear();
  first->MDIActivate();
  EXPECT_EQ(first->active, 1);
  EXPECT_EQ(second->active, 0);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "top: Broadcast 1"), log_.end());
  // One pair only: 0 with the window that became active, and nothing about the one that lost its
  // place. The cast to ui::Window* comes before the cast to an integer because a base class
  // pointer may hold another address than the FGEDIT pointer.
  EXPECT_EQ(main_.ParamsOf(WMX_CHILDACTIVATED),
            (std::vector<std::pair<intptr_t, intptr_t>>{
                {0, reinterpret_cast<intptr_t>(static_cast<ui::Window*>(first))}}));

  // The last window going inactive with none after it (as when it is
  // destroyed while active).
  windows_.pop_back();
  // Destroying the second window may itself cause activation messages, so the records are emptied
  // before the one under study is sent.
  Clear();
  // Sent by hand in the form a child window gets it: wParam names the window going inactive and
  // lParam the one taking over, here none.
  first->Send(ui::msg::kMDIActivate, reinterpret_cast<ui::WPARAM>(static_cast<ui::Window*>(first)),
              0);
  EXPECT_EQ(first->active, 0);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "top: Broadcast 0"), log_.end());
  // The pair for no active child: 1 with a null window, where an activation sends 0 with the
  // window.
  EXPECT_EQ(main_.ParamsOf(WMX_CHILDACTIVATED),
            (std::vector<std::pair<intptr_t, intptr_t>>{{1, 0}}));
}

TEST_F(GlyphWindowTest, AFloatingMeterBarFollowsActivationAndADockedOneStays) {
  for (const bool floating : {true, false}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    // The values have to be there before the window opens, since it makes its Meter bar during
    // creation.
    AppProfile().WriteInt("General", "Meter_BarVisible", 1);
    AppProfile().WriteInt("General", "Meter_BarFloat", floating ? 1 : 0);
    AppProfile().WriteInt("General", "Meter_BarPosX", floating ? 300 : 0);
    AppProfile().WriteInt("General", "Meter_BarPosY", floating ? 300 : 0);
    FGEDIT* first = OpenOn(0);
    ASSERT_NE(first, nullptr);
    ui::DialogBar* meter = first->meterBar();
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(meter->IsFloating(), floating);
    ASSERT_TRUE(meter->IsVisible());

    FGEDIT* second = OpenOn(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->meterBar(), meter);
    EXPECT_EQ(meter->IsVisible(), !floating);
    // The flag stays 1 although a floating bar is now hidden. It remembers that the bar was
    // showing, and that is what brings it back on activation.
    EXPECT_EQ(first->meterBarVisible, 1);

    first->MDIActivate();
    EXPECT_TRUE(meter->IsVisible());
    // Closes this pass's windows, so the docked pass starts without a floating bar left from the
    // first.
    windows_.clear();
  }
}

TEST_F(GlyphWindowTest, AHiddenFloatingMeterBarStaysHiddenOnReactivation) {
  AppProfile().WriteInt("General", "Meter_BarVisible", 1);
  AppProfile().WriteInt("General", "Meter_BarFloat", 1);
  AppProfile().WriteInt("General", "Meter_BarPosX", 300);
  AppProfile().WriteInt("General", "Meter_BarPosY", 300);
  FGEDIT* first = OpenOn(0);
  ASSERT_NE(first, nullptr);
  ui::DialogBar* meter = first->meterBar();
  ASSERT_NE(meter, nullptr);
  // Hides the bar while its window is still active, as opposed to the hiding that comes with
  // deactivation.
  ui::ShowControlBar(first, meter, false, false);
  ASSERT_NE(OpenOn(1), nullptr);
  // Since the bar was already hidden when its window went inactive, 0 is remembered and activation
  // must not show it.
  EXPECT_EQ(first->meterBarVisible, 0);
  first->MDIActivate();
  EXPECT_FALSE(meter->IsVisible());
}

TEST_F(GlyphWindowTest, MeterRequestsMakeShowSaveAndRemakeTheBar) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  // A first run: made hidden at creation.
  ui::DialogBar* made = window->meterBar();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsVisible());
  window->Send(WMX_REQUEST, 2010, 0);
  // The same pointer as before: a bar that exists is shown, not made a second time.
  EXPECT_EQ(window->meterBar(), made);
  EXPECT_TRUE(made->IsVisible());

  // Floated elsewhere, saved and deleted by 2016, remade there by 2010.
  ui::FloatControlBar(window, made, ui::Point{420, 260});
  ui::testing::RunUntilIdle();
  // Copied by value, because the next request deletes the bar.
  const ui::Rect floated = ui::FloatingFrameOf(made)->GetWindowRect();
  window->Send(WMX_REQUEST, 2016, 0);
  EXPECT_EQ(window->meterBar(), nullptr);
  // The default of -1 tells a missing key from a stored 0, so the check passes only if the value
  // was really written.
  EXPECT_EQ(AppProfile().GetInt("General", "Meter_BarFloat", -1), 1);
  EXPECT_EQ(AppProfile().GetInt("General", "Meter_BarVisible", -1), 1);

  window->Send(WMX_REQUEST, 2010, 0);
  ui::DialogBar* remade = window->meterBar();
  ASSERT_NE(remade, nullptr);
  ASSERT_TRUE(remade->IsFloating());
  EXPECT_TRUE(remade->IsVisible());
  const ui::Rect again = ui::FloatingFrameOf(remade)->GetWindowRect();
  // Only the corner is compared: the remade bar must return to the same place.
  EXPECT_EQ(again.left, floated.left);
  EXPECT_EQ(again.top, floated.top);
}

TEST_F(GlyphWindowTest, CloseSavesTheBarsWhereTheyStand) {
  FGEDIT* window = OpenOn(0);
  ASSERT_NE(window, nullptr);
  window->Send(WMX_SHOWEDITBAR, 1, 0);
  ui::FloatControlBar(window, &window->editBar(), ui::Point{500, 400});
  ui::testing::RunUntilIdle();
  // Read before the close, which takes the bar and its floating frame away.
  const ui::Rect edit = ui::FloatingFrameOf(&window->editBar())->GetWindowRect();
  window->Send(ui::msg::kClose);
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_EQ(AppProfile().GetInt("General", "Edit_BarFloat", -1), 1);
  // A floating bar is saved by the corner of its floating frame, in screen coordinates.
  EXPECT_EQ(AppProfile().GetInt("General", "Edit_BarPosX", -1), edit.left);
  EXPECT_EQ(AppProfile().GetInt("General", "Edit_BarPosY", -1), edit.top);
  // The Meter bar of a first run, docked and hidden.
  EXPECT_EQ(AppProfile().GetInt("General", "Meter_BarFloat", -1), 0);
  EXPECT_EQ(AppProfile().GetInt("General", "Meter_BarVisible", -1), 0);
}

TEST_F(GlyphWindowTest, DragEnterBringsTheWindowToTheFront) {
  FGEDIT* first = OpenOn(0);
  FGEDIT* second = OpenOn(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(main_.MDIGetActive(), second);
  EXPECT_EQ(first->Send(WMX_DRAGENTER, 3, 0), 0);
  EXPECT_EQ(main_.MDIGetActive(), first);
  EXPECT_EQ(first->Send(WMX_DRAGLEAVE), 0);
  // Leaving ends the drag but does not hand the front back to the second window.
  EXPECT_EQ(main_.MDIGetActive(), first);
}

// ---------------------------------------------------------------------------
// Dropping glyphs

class GlyphWindowDropTest : public GlyphWindowTest {
 protected:
  void SetUp() override {
    GlyphWindowTest::SetUp();
    apptest::RegisterTestClass();
    ASSERT_TRUE(source_.Create("SxAppTestWindow", "Source", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10}, nullptr, 0));
  }
  void TearDown() override {
    // One case destroys the source itself, so it may already be gone here.
    if (ui::IsWindow(&source_)) source_.Destroy();
    GlyphWindowTest::TearDown();
  }
  // A drop of `kind` with `data` from the source window of registry font
  // `sourceIndex`, with Ctrl held or not, the cursor over the view's
  // client point.
  void Drop(FGEDIT* window, int kind, intptr_t data, int32_t sourceIndex, bool ctrl,
            ui::Point at = {200, 150}) {
    source_.index = sourceIndex;
    // The drop message carries only a kind and a value, no point. The window finds the place from
    // the cursor, so the mouse has to be there first.
    ui::testing::MouseMove(window->view()->ClientToScreen(at));
    if (ctrl) ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    // Emptied after the mouse and key input, so only what the drop causes is counted.
    Clear();
    // Named anew for each drop, because a source counts for a single one.
    window->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source_));
    window->Send(WMX_DROP, ui::WPARAM(kind), ui::LPARAM(data));
    // Released before the next step, or a later drop would still be taken as one with Ctrl.
    if (ctrl) {
      ui::testing::KeyUp(ui::vk::kControl);
      ui::testing::RunUntilIdle();
    }
  }
  // Gives 0 both when the view shows no glyph and when the glyph has no component list, so a case
  // can call it without checking either.
  size_t Components(FGEDIT* window) const {
    const GLYPH* glyph = window->view()->glyph;
    return glyph != nullptr && glyph->components != nullptr ? size_t(glyph->components->count)
                                                            : 0;
  }

  DragSourceWindow source_;
};

TEST_F(GlyphWindowDropTest, ADropWithoutADragSourceChangesNothing) {
  // Font 1 and "B" differ from what the drops carry, "A", so acting on any of them would show in
  // the index, the font or the glyph.
  FGEDIT* window = OpenOn(1, kCodeB);
  ASSERT_NE(window, nullptr);
  for (const bool ctrl : {false, true}) {
    for (const int kind : {2, 3}) {
      SCOPED_TRACE(std::string(ctrl ? "Ctrl " : "") + "kind " + std::to_string(kind));
      if (ctrl) ui::testing::KeyDown(ui::vk::kControl);
      ui::testing::RunUntilIdle();
      Clear();
      // Kind 2 carries a character code and kind 3 a glyph index, so the value has to match the
      // kind.
      window->Send(WMX_DROP, ui::WPARAM(kind), kind == 2 ? kCodeA : kA);
      if (ctrl) ui::testing::KeyUp(ui::vk::kControl);
      ui::testing::RunUntilIdle();
      EXPECT_EQ(window->Send(WMX_GETFONT, 0), 1);
      EXPECT_EQ(window->view()->font, second_.get());
      EXPECT_EQ(window->view()->glyphIndex, kB);
      EXPECT_EQ(Components(window), 0u);
      EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
      // Silence is part of the rule: a drop without a source is ignored, while a refused one
      // beeps.
      EXPECT_EQ(Beeps(), 0);
    }
  }
}

TEST_F(GlyphWindowDropTest, TheDragSourceCountsForOneDropOnly) {
  FGEDIT* window = OpenOn(0, kCodeB);
  ASSERT_NE(window, nullptr);
  Drop(window, 3, kA, 0, false);
  EXPECT_EQ(window->view()->glyphIndex, kA);
  // The same drop again without a new source: ignored.
  window->Send(WMX_DROP, 3, kB);
  EXPECT_EQ(window->view()->glyphIndex, kA);
  // A source that went meanwhile counts as none.
  source_.index = 0;
  // The source is alive when it is named and destroyed before the drop, so the window has to check
  // it again when the drop arrives.
  window->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source_));
  source_.Destroy();
  window->Send(WMX_DROP, 3, kB);
  EXPECT_EQ(window->view()->glyphIndex, kA);
}

TEST_F(GlyphWindowDropTest, ASameFontDropWithoutCtrlShowsTheGlyph) {
  struct Case {
    const char* name;
    int kind;
    intptr_t data;
    int32_t shown;
  };
  // A cell whose code has no glyph is still followed: the view ends up on -1, showing no glyph,
  // and does not stay on "B".
  const Case cases[] = {
      {"a glyph by index", 3, kH, kH},
      {"a cell by code", 2, editframe::fixture::kCodeH, kH},
      {"a cell without a glyph", 2, editframe::fixture::kCodeF, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FGEDIT* window = OpenOn(0, kCodeB);
    ASSERT_NE(window, nullptr);
    Drop(window, c.kind, c.data, 0, false);
    EXPECT_EQ(window->view()->glyphIndex, c.shown);
    EXPECT_EQ(window->Send(WMX_GETFONT, 0), 0);
    // Showing another glyph edits nothing, so no change may be announced to the main frame.
    EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(GlyphWindowDropTest, ASameFontDropWithCtrlAddsAComponentAtTheDropPoint) {
  FGEDIT* window = OpenOn(0, kCodeB);
  ASSERT_NE(window, nullptr);
  const ui::Point at{180, 120};
  Drop(window, 3, kA, 0, true, at);

  ASSERT_EQ(Components(window), 1u);
  const SEACDATA& component = window->view()->glyph->components->data()[0];
  EXPECT_EQ(component.index, kA);
  // Centred on the drop point: "A" spans (50,0)-(550,700).
  SPOINT font;
  // Converted with the view's own mapping, so the expected place holds at whatever zoom and scroll
  // position the window opened with.
  window->view()->mapping()->ToFontPacked(&font, SPOINT::Wrap(at.x, at.y));
  // The middle of "A" is ((50+550)/2, (0+700)/2) = (300,350), and the offset is the drop point
  // less that. A drop at (500,400) in font units gives (200,50), which moves "A" to
  // (250,50)-(750,750), centred on the drop.
  EXPECT_EQ(component.delta[0].x, font.x - 300);
  EXPECT_EQ(component.delta[0].y, font.y - 350);

  const auto view = reinterpret_cast<intptr_t>(window->view());
  // Both notices name kB, the glyph being edited, and not the "A" that was dropped.
  EXPECT_EQ(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE),
            (std::vector<std::pair<intptr_t, intptr_t>>{{kB, 3}}));
  EXPECT_EQ(main_.ParamsOf(WMX_GLYPHCHANGED),
            (std::vector<std::pair<intptr_t, intptr_t>>{{kB, view}}));
  EXPECT_EQ(window->view()->glyphIndex, kB);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(GlyphWindowDropTest, RefusedCtrlDropsBeepAndChangeNothing) {
  struct Case {
    const char* name;
    int kind;
    intptr_t data;
    int32_t sourceIndex;
    bool undoPoint;  // the snapshot is still taken on the window's own font
  };
  // A source on another font is turned down before the main frame hears anything. A wrong glyph of
  // the window's own font is found only after WMX_BEFOREGLYPHCHANGE was sent, so undoPoint is true
  // there. Code kCodeB leads to the shown glyph itself, which cannot be its own component.
  const Case cases[] = {
      {"a glyph of another font", 3, kA, 1, false},
      {"a cell of another font", 2, kCodeA, 1, false},
      {"the window's own glyph", 3, kB, 0, true},
      {"the window's own glyph by its cell", 2, kCodeB, 0, true},
      {"an index the font does not have", 3, 77, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FGEDIT* window = OpenOn(0, kCodeB);
    ASSERT_NE(window, nullptr);
    Drop(window, c.kind, c.data, c.sourceIndex, true);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Components(window), 0u);
    EXPECT_EQ(window->Send(WMX_GETFONT, 0), 0);
    EXPECT_EQ(window->view()->glyphIndex, kB);
    EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), c.undoPoint ? 1u : 0u);
    // The closing notice must be missing in each case, even where the opening one was sent, since
    // the glyph did not change.
    EXPECT_TRUE(main_.Of(WMX_GLYPHCHANGED).empty());
  }
}

TEST_F(GlyphWindowDropTest, ADropFromAnotherFontWithoutCtrlAttachesThatFont) {
  FGEDIT* window = OpenOn(0, kCodeB);
  ASSERT_NE(window, nullptr);
  // Without Ctrl a foreign font is not refused: the window moves over to the source's font first,
  // and then index kH is looked up in that font.
  Drop(window, 3, kH, 1, false);
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), 1);
  EXPECT_EQ(window->view()->font, second_.get());
  EXPECT_EQ(window->glyphsBar.font(), second_.get());
  EXPECT_EQ(window->view()->glyphIndex, kH);

  // A source whose font the registry does not have: ignored.
  Drop(window, 3, kA, 7, false);
  // The window must stay on the font and glyph of the drop before. An unknown index may not detach
  // it, although WMX_SETFONT with such an index does.
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), 1);
  EXPECT_EQ(window->view()->glyphIndex, kH);
}

}  // namespace glyph_window_test_detail
