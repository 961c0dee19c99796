// The glyph window's Paint, Edit and Meter bars: where they go the first
// time, how they follow their tools and the window's activation, what the
// Meter bar shows, and the places kept in the "General" profile values
// between windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_bar.h"
#include "editors/tool.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace glyph_window_bars_test {

using editframe::EditFrameTest;

constexpr const char* kGeneral = "General";
// ClearProfile removes exactly these names before and after a test, so a bar value that a test
// stores or a window saves has to be listed here or it leaks into the next test. The size is
// written out: a name added without raising it does not compile, and one taken out without
// lowering it leaves a null entry that would be passed to Remove.
constexpr std::array<const char*, 16> kBarKeys = {
    "Paint_BarPosX",  "Paint_BarPosY",    "Paint_BarWidth", "Paint_BarHeight",
    "Paint_BarFloat", "Paint_BarDock",    "Edit_BarPosX",   "Edit_BarPosY",
    "Edit_BarFloat",  "Edit_BarDock",     "Edit_BarWidth",  "Meter_BarVisible",
    "Meter_BarPosX",  "Meter_BarPosY",    "Meter_BarFloat", "Meter_BarDock"};

// Request codes travel as the wParam of WMX_REQUEST, with lParam 0. The meter tool sends this one
// when it is made.
constexpr uint32_t kRequestShowMeter = 2010;
// Makes the window write the bars' places; for the Meter bar it also deletes the bar, so
// meterBar() is null afterwards.
constexpr uint32_t kRequestSaveBars = 2016;

// A main tool that says, as the edit, paint and meter tools do, that it
// came and went: the bar message with 1 when made and 0 when deleted, or
// the request that shows the Meter bar when made.
struct BAR_TOOL_SPEC {
  uint32_t message;
  bool toggles;  // sends 0 again when deleted
  // Sent when the tool is made: 1 for the two show-bar messages, the request code for WMX_REQUEST.
  ui::WPARAM wParam;
};

// The tool commands the bar tools were given, in order.
inline std::vector<uint32_t>& ToolCommands() {
  // One list shared by all the bar tools for the whole run of the program. Neither SetUp nor
  // TearDown empties it, so a test clears it before it counts commands.
  static std::vector<uint32_t> commands;
  return commands;
}

// Stands in for the real tools so that the bars can be tested through messages alone. It talks to
// its frame from the constructor and the destructor, so replacing one tool with another is enough
// to hide one bar and show the next.
class BarTool : public TOOL {
 public:
  BarTool(CEditWnd* view, TOOL* previous, const BAR_TOOL_SPEC& spec)
      : TOOL(view, previous), spec_(spec) {
    // The frame handles this while the constructor is still running, before the maker has returned
    // the tool. Its handler therefore cannot yet have the new tool's pointer from the maker.
    Frame()->Send(spec_.message, spec_.wParam, 0);
  }
  ~BarTool() override {
    // A tool can be deleted while its frame's window is already gone, hence the check before
    // sending. The view must still exist here, because the frame is found through it. The meter
    // tool has toggles false and leaves silently, so its bar is not hidden by this class.
    if (spec_.toggles && ui::IsWindow(Frame())) Frame()->Send(spec_.message, 0, 0);
  }
  // Its bar's buttons are all enabled.
  void OnUpdateToolCommand(uint32_t, int* enable, int*) override { *enable = 1; }
  // Keeps the command id and drops the second argument. The drop-down test reads the list to tell
  // a click on a button's main part, which adds an entry, from one on its arrow, which must not.
  void OnToolCommand(uint32_t id, uint32_t) override { ToolCommands().push_back(id); }

 private:
  // Looked up anew at each use rather than stored, so it follows the view's current parent.
  ui::Window* Frame() const { return view->GetParent(); }
  // A copy, so the tool does not depend on the lifetime of the reference it was given.
  BAR_TOOL_SPEC spec_;
};

constexpr BAR_TOOL_SPEC kEditToolSpec{WMX_SHOWEDITBAR, true, 1};
constexpr BAR_TOOL_SPEC kPaintToolSpec{WMX_SHOWPAINTBAR, true, 1};
// The request code stands in wParam and toggles is false: starting the meter tool asks for the
// bar, ending it sends nothing.
constexpr BAR_TOOL_SPEC kMeterToolSpec{WMX_REQUEST, false, kRequestShowMeter};

// A maker is a plain function pointer and has no place for extra data, so the spec is a template
// argument. Each spec gives a function of its own with the same signature. A reference argument
// needs an object of static storage, which the constants above are.
template <const BAR_TOOL_SPEC& Spec>
TOOL* MakeBarTool(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new BarTool(view, previous, Spec);
}

// A glyph window in the recording main frame's MDI client, at a known
// place, with the bars' profile values cleared before and after.
class GlyphWindowBarsTest : public EditFrameTest {
 protected:
  // The profile is cleared after the base class is set up and before a window exists, because a
  // window reads its bar values when it is opened. Setting the screens here also undoes the
  // layouts that the clamping tests leave behind.
  void SetUp() override {
    EditFrameTest::SetUp();
    ClearProfile();
    // The fixed desktop of the platform: one screen of 1280 x 1024.
    ui::testing::SetScreens({ui::ScreenArea{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}, true}});
  }
  void TearDown() override {
    // Windows go first: deleting them may delete tools that still send to their frame, and the
    // frames are children of the main frame that the base class owns. The old makers and the empty
    // profile follow, so values written up to that point are cleared too, and the base class comes
    // last.
    for (auto& w : windows_) w.reset();
    for (const auto& [toolClass, maker] : savedMakers_) RegisterToolMaker(toolClass, maker);
    ClearProfile();
    EditFrameTest::TearDown();
  }

  static void ClearProfile() {
    // Removes the keys instead of writing defaults, since a window has to see them as absent to
    // choose its own defaults and IsStored has to tell absent from written.
    for (const char* key : kBarKeys) AppProfile().Remove(kGeneral, key);
  }
  static void Store(const char* key, int32_t value) {
    AppProfile().WriteInt(kGeneral, key, value);
  }
  // The fallback is a number that no test here expects, so a key that was never written fails a
  // comparison instead of passing as 0.
  static int32_t Stored(const char* key) { return AppProfile().GetInt(kGeneral, key, -12345); }
  static bool IsStored(const char* key) { return AppProfile().Has(kGeneral, key); }

  // The edit, paint and meter tools say when they come and go.
  void RegisterBarTools() {
    Register(tool_class::kEdit, &MakeBarTool<kEditToolSpec>);
    Register(tool_class::kPaint, &MakeBarTool<kPaintToolSpec>);
    Register(tool_class::kMeter, &MakeBarTool<kMeterToolSpec>);
  }
  void Register(int toolClass, TOOL_MAKER maker) {
    TOOL_MAKER before = RegisterToolMaker(toolClass, maker);
    // Keeps just the first maker seen for a class. If a test registers kEdit twice, the second
    // call gets the test's own maker back as the previous one; saving that as well would make
    // TearDown restore it last and leave it registered.
    for (const auto& saved : savedMakers_)
      if (saved.first == toolClass) return;
    savedMakers_.emplace_back(toolClass, before);
  }

  // A new glyph window at (0, 0) in the MDI client, laid out.
  FGEDIT* OpenWindow() {
    // Ownership stays here until the window is complete, so a failed creation frees the object on
    // return and the caller gets null.
    auto window = std::make_unique<FGEDIT>();
    const ui::Rect place{0, 0, kFrameWidth, kFrameHeight};
    if (!window->CreateChild(&main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                             &place))
      return nullptr;
    window->MoveWindow(place);
    // Lets pending layout work finish, so that the bars' and the view's rectangles can be read as
    // soon as this returns.
    ui::testing::RunUntilIdle();
    // The fixture owns the window and the caller gets a plain pointer. It stays good when the
    // vector grows, since only the owning pointers move, and ends with Drop or TearDown.
    windows_.push_back(std::move(window));
    return windows_.back().get();
  }
  // Closes the window's object and window, without the close message's
  // saving steps.
  void Drop(FGEDIT* window) {
    // Empties the slot but leaves it in the vector; the later reset of an empty slot in TearDown
    // does nothing. The caller's pointer is dead after this, as are references to the window's
    // bars.
    for (auto& w : windows_)
      if (w.get() == window) w.reset();
    ui::testing::RunUntilIdle();
  }

  // Reads the window's own style bit, so the answer does not depend on whether a parent or a
  // floating frame around it is visible.
  static bool OwnVisible(const ui::Window& w) { return (w.style() & ui::ws::kVisible) != 0; }
  static ui::Rect FloatingFrameRect(const ui::ControlBar& bar) {
    ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&bar);
    // A bar that does not float gives an empty rectangle at 0, 0, so a wrong state shows up as a
    // failed comparison and not as a null pointer used. Floating places are in screen coordinates.
    return mini != nullptr ? mini->GetWindowRect() : ui::Rect{};
  }

  std::vector<std::unique_ptr<FGEDIT>> windows_;
  // The tool class and the maker it had before the test, at most one entry a class.
  std::vector<std::pair<int, TOOL_MAKER>> savedMakers_;
};

// ---------------------------------------------------------------------------
// Stored places and the screens

struct CLAMP_CASE {
  const char* name;
  std::vector<ui::ScreenArea> screens;
  // Input and expected result stand side by side, first for x and then for y.
  int32_t x, expectedX;
  int32_t y, expectedY;
};

// The limits are those of the one rectangle around all the screens, not of the screen nearest to
// the point. With the second screen on the left it spans -1920 to 1280 across and 0 to 1080 down,
// so y 1050 stays although the primary screen ends at 1024. The far edge itself is allowed: 5000
// becomes 1280, not 1279.
TEST_F(GlyphWindowBarsTest, StoredPlacesAreClampedIntoAllTheScreensTogether) {
  // The second rectangle, the work area, ends at 1000, while the cases expect 1024: the full area
  // of the screen counts.
  const ui::ScreenArea primary{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}, true};
  const ui::ScreenArea leftOfIt{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, false};
  const ui::ScreenArea aboveIt{{0, -900, 1600, 0}, {0, -900, 1600, 0}, false};
  const std::vector<CLAMP_CASE> cases = {
      {"inside stays", {primary}, 300, 300, 200, 200},
      {"past the right and bottom edges", {primary}, 5000, 1280, 3000, 1024},
      {"negative on one screen goes to its edge", {primary}, -200, 0, -5, 0},
      {"screen on the left keeps a negative x", {primary, leftOfIt}, -200, -200, 100, 100},
      {"past the left screen's edge", {primary, leftOfIt}, -5000, -1920, 1050, 1050},
      {"past the bottom of the taller screen", {primary, leftOfIt}, 0, 0, 2000, 1080},
      {"screen above keeps a negative y", {primary, aboveIt}, 1500, 1500, -200, -200},
      {"past the top of the upper screen", {primary, aboveIt}, 1700, 1600, -2000, -900},
      {"extremes", {primary}, INT32_MIN, 0, INT32_MAX, 1024},
  };
  for (const CLAMP_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::SetScreens(c.screens);
    // Both functions are static and look at the screens of the moment, so no window is needed and
    // each case can change the screens just before.
    EXPECT_EQ(FGEDIT::ClampStoredX(c.x), c.expectedX);
    EXPECT_EQ(FGEDIT::ClampStoredY(c.y), c.expectedY);
  }
}

// ---------------------------------------------------------------------------
// The Paint and Edit bars

TEST_F(GlyphWindowBarsTest, ANewWindowMakesBothBarsHiddenWithTheProfileDefaults) {
  // The bar tools are not registered here, so nothing shows a bar and the fields still hold what
  // was read at the opening.
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);

  struct Expected {
    CKIVToolBar* bar;
    int id;
    const char* title;
    std::vector<uint32_t> dropDowns;
  };
  for (const Expected& e : {Expected{&window->paintBar(), FGEDIT::kPaintBarId, "Paint",
                                     {40090u, 40014u}},
                            Expected{&window->editBar(), FGEDIT::kEditBarId, "Edit", {}}}) {
    SCOPED_TRACE(e.title);
    ASSERT_TRUE(ui::IsWindow(e.bar));
    EXPECT_EQ(e.bar->id(), e.id);
    EXPECT_EQ(e.bar->GetText(), e.title);
    EXPECT_FALSE(OwnVisible(*e.bar));
    EXPECT_FALSE(e.bar->IsFloating());
    EXPECT_EQ(e.bar->dockStyle(), ui::cbrs::kAlignAny);
    EXPECT_EQ(window->GetControlBar(e.id), e.bar);
    for (int i = 0; i < e.bar->GetCount(); ++i) {
      const uint32_t command = e.bar->GetItemID(i);
      const auto* menuButton = dynamic_cast<const CKIVToolbarMenuButton*>(e.bar->GetButton(i));
      const bool dropDown = menuButton != nullptr && menuButton->m_drawDownArrow;
      // Compared in both directions: a listed command must have its arrow, and a button outside
      // the list must have none. An ordinary button fails the cast and counts as having no arrow.
      const bool wanted =
          std::find(e.dropDowns.begin(), e.dropDowns.end(), command) != e.dropDowns.end();
      EXPECT_EQ(dropDown, wanted) << "button " << command;
    }
  }
  // The Paint bar's buttons as its resource lists them.
  const std::vector<uint32_t> paintButtons = {40082, 40089, 40084, 40085, 40086, 40088,
                                              40087, 40081, 0,     40083, 40080, 40097,
                                              40096, 0,     40090, 40014};
  std::vector<uint32_t> seen;
  for (int i = 0; i < window->paintBar().GetCount(); ++i)
    seen.push_back(window->paintBar().GetItemID(i));
  EXPECT_EQ(seen, paintButtons);

  // With nothing stored, the Paint bar's place is the view's corner in screen coordinates, as
  // suits a bar that floats by default. The Edit bar is docked by default and starts from 0, 0.
  const ui::Rect view = window->view()->GetWindowRect();
  EXPECT_EQ(window->paintBarPlaced, 0);
  EXPECT_EQ(window->paintBarPosX, view.left);
  EXPECT_EQ(window->paintBarPosY, view.top);
  EXPECT_EQ(window->paintBarWidth, 100);
  EXPECT_EQ(window->paintBarHeight, 100);
  EXPECT_EQ(window->paintBarFloats, 1);
  EXPECT_EQ(window->paintBarDock, FGEDIT::kLeftDockBar);
  EXPECT_EQ(window->editBarPlaced, 0);
  EXPECT_EQ(window->editBarPosX, 0);
  EXPECT_EQ(window->editBarPosY, 0);
  EXPECT_EQ(window->editBarFloats, 0);
  EXPECT_EQ(window->editBarDock, FGEDIT::kTopDockBar);
}

TEST_F(GlyphWindowBarsTest, StoredValuesAreReadAndPlacesPulledOntoTheScreen) {
  // Only positions are pulled in: 5000 becomes 1280, -300 becomes 0 and 9000 becomes 1024, while
  // 40 is inside and stays. Sizes, the float flag and the dock bar come back as stored. No bar is
  // shown here, so the reading is done by the opening alone.
  Store("Paint_BarPosX", 5000);
  Store("Paint_BarPosY", -300);
  Store("Paint_BarWidth", 80);
  Store("Paint_BarHeight", 60);
  Store("Paint_BarFloat", 0);
  Store("Paint_BarDock", FGEDIT::kTopDockBar);
  Store("Edit_BarPosX", 40);
  Store("Edit_BarPosY", 9000);
  Store("Edit_BarFloat", 1);
  Store("Edit_BarDock", FGEDIT::kLeftDockBar);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->paintBarPosX, 1280);
  EXPECT_EQ(window->paintBarPosY, 0);
  EXPECT_EQ(window->paintBarWidth, 80);
  EXPECT_EQ(window->paintBarHeight, 60);
  EXPECT_EQ(window->paintBarFloats, 0);
  EXPECT_EQ(window->paintBarDock, FGEDIT::kTopDockBar);
  EXPECT_EQ(window->editBarPosX, 40);
  EXPECT_EQ(window->editBarPosY, 1024);
  EXPECT_EQ(window->editBarFloats, 1);
  EXPECT_EQ(window->editBarDock, FGEDIT::kLeftDockBar);
}

TEST_F(GlyphWindowBarsTest, TheFirstShowPlacesTheBarWhereStoredAndLaterShowsLeaveItWhereItIs) {
  struct Case {
    const char* name;
    int floats;
    int dock;
  };
  for (const Case& c : {Case{"floating", 1, 0}, Case{"docked left", 0, FGEDIT::kLeftDockBar},
                        Case{"docked at the bottom", 0, ui::idw::kDockBarBottom}}) {
    SCOPED_TRACE(c.name);
    ClearProfile();
    Store("Paint_BarPosX", 300);
    Store("Paint_BarPosY", 250);
    Store("Paint_BarFloat", c.floats);
    // Dock 0 means that the key is left out, since the floating case has no use for it.
    if (c.dock != 0) Store("Paint_BarDock", c.dock);
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CKIVToolBar& bar = window->paintBar();

    // The wParam says show or hide. An lParam of 0 is a tool starting or ending; the activation
    // test sends 1 there. The first show uses the stored values and sets paintBarPlaced, which
    // turns later shows into a plain change of visibility.
    window->Send(WMX_SHOWPAINTBAR, 1, 0);
    EXPECT_EQ(window->paintBarPlaced, 1);
    EXPECT_EQ(window->paintBarShown, 1);
    EXPECT_TRUE(OwnVisible(bar));
    EXPECT_EQ(bar.IsFloating(), c.floats == 1);
    if (c.floats == 1) {
      const ui::Rect frame = FloatingFrameRect(bar);
      EXPECT_EQ(frame.left, 300);
      EXPECT_EQ(frame.top, 250);
      EXPECT_TRUE(ui::IsWindow(ui::FloatingFrameOf(&bar)));
    } else {
      EXPECT_EQ(ui::LastDockBarId(&bar), c.dock);
    }

    // The user moves it; the tool ends and starts again.
    ui::FloatControlBar(window, &bar, ui::Point{500, 420});
    window->Send(WMX_SHOWPAINTBAR, 0, 0);
    EXPECT_FALSE(OwnVisible(bar));
    EXPECT_EQ(window->paintBarShown, 0);
    // If this show placed the bar again it would go back to 300, 250 or to its dock bar. It has to
    // stay at 500, 420, also in the cases where it began docked.
    window->Send(WMX_SHOWPAINTBAR, 1, 0);
    EXPECT_TRUE(OwnVisible(bar));
    EXPECT_EQ(FloatingFrameRect(bar).left, 500);
    EXPECT_EQ(FloatingFrameRect(bar).top, 420);
    Drop(window);
  }
}

TEST_F(GlyphWindowBarsTest, ADockedBarGoesWhereItWasSavedInTheClientArea) {
  FGEDIT* first = OpenWindow();
  ASSERT_NE(first, nullptr);
  // The fields are set directly, after the window read the profile and before the first show,
  // which is when they are used. Set after that show they would no longer move the bar.
  first->paintBarFloats = 0;
  first->paintBarDock = FGEDIT::kLeftDockBar;
  first->paintBarPosX = 0;
  first->paintBarPosY = 30;
  first->Send(WMX_SHOWPAINTBAR, 1, 0);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(ui::LastDockBarId(&first->paintBar()), FGEDIT::kLeftDockBar);
  // A docked bar is saved in the frame's client coordinates, a floating one by its frame's corner
  // on the screen. Which of the two a stored position means depends on the float flag saved with
  // it.
  const ui::Rect saved = first->ScreenToClient(first->paintBar().GetWindowRect());
  first->SaveBarPlacement();
  EXPECT_EQ(Stored("Paint_BarFloat"), 0);
  EXPECT_EQ(Stored("Paint_BarDock"), FGEDIT::kLeftDockBar);
  EXPECT_EQ(Stored("Paint_BarPosX"), saved.left);
  EXPECT_EQ(Stored("Paint_BarPosY"), saved.top);
  Drop(first);

  // The profile is not cleared in between, so the second window starts from what the first one
  // saved.
  FGEDIT* second = OpenWindow();
  ASSERT_NE(second, nullptr);
  second->Send(WMX_SHOWPAINTBAR, 1, 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(ui::LastDockBarId(&second->paintBar()), FGEDIT::kLeftDockBar);
  EXPECT_EQ(second->ScreenToClient(second->paintBar().GetWindowRect()), saved);
}

TEST_F(GlyphWindowBarsTest, AFloatingPaintBarComesBackAtItsSavedPlaceAndSize) {
  // Narrower than one row of its buttons: they wrap.
  Store("Paint_BarPosX", 200);
  Store("Paint_BarPosY", 300);
  Store("Paint_BarWidth", 120);
  Store("Paint_BarFloat", 1);
  FGEDIT* first = OpenWindow();
  ASSERT_NE(first, nullptr);
  first->Send(WMX_SHOWPAINTBAR, 1, 0);
  const ui::Rect floating = FloatingFrameRect(first->paintBar());
  EXPECT_LE(floating.Width(), 120);
  // CalcFixedLayout gives the size of the buttons in a single row, the measure for having wrapped.
  EXPECT_GT(floating.Height(), first->paintBar().CalcFixedLayout(false, true).cy);

  // Moves the bar away from the stored 200, 300, so that the values checked below must come from
  // the save and cannot be the ones the test put there.
  ui::FloatControlBar(first, &first->paintBar(), ui::Point{240, 330});
  const ui::Rect moved = FloatingFrameRect(first->paintBar());
  first->SaveBarPlacement();
  EXPECT_EQ(Stored("Paint_BarFloat"), 1);
  EXPECT_EQ(Stored("Paint_BarPosX"), 240);
  EXPECT_EQ(Stored("Paint_BarPosY"), 330);
  EXPECT_EQ(Stored("Paint_BarWidth"), moved.Width());
  EXPECT_EQ(Stored("Paint_BarHeight"), moved.Height());
  Drop(first);

  FGEDIT* second = OpenWindow();
  ASSERT_NE(second, nullptr);
  second->Send(WMX_SHOWPAINTBAR, 1, 0);
  // Compares the whole rectangle, so the wrapped size has to be rebuilt from the stored width as
  // well as the corner.
  EXPECT_EQ(FloatingFrameRect(second->paintBar()), moved);
}

// A settings file may hold any number as the floating width: one no frame
// can have leaves the bar's buttons in their one row.
TEST_F(GlyphWindowBarsTest, AStoredFloatingWidthNoFrameCanHaveLeavesTheBarItsOwnSize) {
  Store("Paint_BarPosX", 200);
  Store("Paint_BarPosY", 300);
  Store("Paint_BarFloat", 1);
  for (const int32_t width : {INT32_MIN, -1, 0}) {
    SCOPED_TRACE(width);
    // The other three values stay in the profile through the loop; only the width changes from
    // case to case.
    Store("Paint_BarWidth", width);
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->Send(WMX_SHOWPAINTBAR, 1, 0);
    ASSERT_TRUE(window->paintBar().IsFloating());
    ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&window->paintBar());
    ASSERT_NE(mini, nullptr);
    // The frame's client area must hold the full row, so a width of 0 or less may neither shrink
    // the frame nor wrap the buttons.
    EXPECT_GE(mini->GetClientRect().Width(), window->paintBar().CalcFixedLayout(false, true).cx);
    Drop(window);
  }
}

TEST_F(GlyphWindowBarsTest, FloatingBarsFollowActivationAndDockedOnesStay) {
  struct Case {
    const char* name;
    bool floats;
    bool shownBefore;
    bool visibleWhileInactive;
    bool visibleAfter;
  };
  const Case cases[] = {
      {"floating and shown", true, true, false, true},
      {"floating and hidden", true, false, false, false},
      {"docked and shown", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearProfile();
    Store("Paint_BarFloat", c.floats ? 1 : 0);
    Store("Paint_BarPosX", 400);
    Store("Paint_BarPosY", 300);
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CKIVToolBar& bar = window->paintBar();
    window->Send(WMX_SHOWPAINTBAR, 1, 0);
    // Hides the bar behind the window's back, without the show message: the bar is placed but not
    // visible when the window is deactivated.
    if (!c.shownBefore) ui::ShowControlBar(window, &bar, false, false);

    // With lParam 1 the window notes in paintBarShown whether the bar was visible, and hides it if
    // it floats. The matching message with wParam 1 brings it back from that note, so a bar that
    // was hidden before stays hidden. A docked bar keeps its visibility throughout.
    window->Send(WMX_SHOWPAINTBAR, 0, 1);
    EXPECT_EQ(OwnVisible(bar), c.visibleWhileInactive);
    EXPECT_EQ(window->paintBarShown, c.shownBefore ? 1 : 0);
    window->Send(WMX_SHOWPAINTBAR, 1, 1);
    EXPECT_EQ(OwnVisible(bar), c.visibleAfter);
    Drop(window);
  }
}

TEST_F(GlyphWindowBarsTest, TheEditBarFollowsTheEditToolAndComesBackWhereItWas) {
  RegisterBarTools();
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  CKIVToolBar& edit = window->editBar();
  CKIVToolBar& paint = window->paintBar();
  // The edit tool of the new window showed it, docked at the top.
  EXPECT_EQ(window->editBarPlaced, 1);
  EXPECT_TRUE(OwnVisible(edit));
  EXPECT_EQ(ui::LastDockBarId(&edit), FGEDIT::kTopDockBar);
  EXPECT_FALSE(OwnVisible(paint));

  // The user floats it somewhere.
  ui::FloatControlBar(window, &edit, ui::Point{700, 120});
  // Changing the tool sends both messages: the edit tool sends 0 as it is deleted and the paint
  // tool 1 as it is made, so one bar replaces the other with no further call.
  window->StartPaintTool();
  EXPECT_FALSE(OwnVisible(edit));
  EXPECT_TRUE(OwnVisible(paint));
  window->StartEditTool();
  EXPECT_TRUE(OwnVisible(edit));
  EXPECT_FALSE(OwnVisible(paint));
  EXPECT_EQ(FloatingFrameRect(edit).left, 700);
  EXPECT_EQ(FloatingFrameRect(edit).top, 120);
}

TEST_F(GlyphWindowBarsTest, SavingWritesEachBarsPlaceAndLeavesAnUnplacedBarsValuesAlone) {
  RegisterBarTools();
  Store("Paint_BarPosX", 444);
  Store("Paint_BarPosY", 333);
  Store("Paint_BarFloat", 1);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ui::testing::RunUntilIdle();
  // Read before the request, in client coordinates, because the Edit bar is docked and is saved
  // that way.
  const ui::Rect edit = window->ScreenToClient(window->editBar().GetWindowRect());

  // Through the main frame's request at its close; the Paint tool never
  // ran, so its bar was never placed.
  window->Send(WMX_REQUEST, kRequestSaveBars, 0);
  EXPECT_EQ(Stored("Edit_BarFloat"), 0);
  EXPECT_EQ(Stored("Edit_BarDock"), FGEDIT::kTopDockBar);
  EXPECT_EQ(Stored("Edit_BarPosX"), edit.left);
  EXPECT_EQ(Stored("Edit_BarPosY"), edit.top);
  EXPECT_FALSE(IsStored("Edit_BarWidth"));
  // The stored 444, 333 must survive, and the width and dock bar must stay absent: saving an
  // unplaced bar would otherwise write mere defaults into the profile as if the user had chosen
  // them.
  EXPECT_EQ(Stored("Paint_BarPosX"), 444);
  EXPECT_EQ(Stored("Paint_BarPosY"), 333);
  EXPECT_EQ(Stored("Paint_BarFloat"), 1);
  EXPECT_FALSE(IsStored("Paint_BarWidth"));
  EXPECT_FALSE(IsStored("Paint_BarDock"));

  // Floated, the Edit bar saves its floating frame's corner.
  ui::FloatControlBar(window, &window->editBar(), ui::Point{610, 95});
  window->SaveBarPlacement();
  EXPECT_EQ(Stored("Edit_BarFloat"), 1);
  EXPECT_EQ(Stored("Edit_BarPosX"), 610);
  EXPECT_EQ(Stored("Edit_BarPosY"), 95);
  // The top dock bar remains stored while the bar floats.
  EXPECT_EQ(Stored("Edit_BarDock"), FGEDIT::kTopDockBar);
  EXPECT_FALSE(IsStored("Edit_BarWidth"));
}

// ---------------------------------------------------------------------------
// The Paint bar's drop-down menus

TEST_F(GlyphWindowBarsTest, TheArrowsOfThePaintBarOpenTheirMenusBelowTheButton) {
  editorstest::RecordingPopups popups;
  RegisterBarTools();
  // Entries of earlier tests may still be in the shared list.
  ToolCommands().clear();
  Store("Paint_BarFloat", 1);
  Store("Paint_BarPosX", 300);
  Store("Paint_BarPosY", 300);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // The paint tool has to be running: it shows the bar, enables its buttons and receives their
  // commands.
  window->StartPaintTool();
  ui::testing::RunUntilIdle();
  CKIVToolBar& bar = window->paintBar();
  ASSERT_TRUE(OwnVisible(bar));

  struct Case {
    uint32_t button;
    int32_t menu;
    uint32_t firstItem;
  };
  // Each case is a button, the menu its arrow opens and the first command of that menu.
  for (const Case& c : {Case{40090, 441, 40099}, Case{40014, 488, 40131}}) {
    SCOPED_TRACE(c.menu);
    popups.tracked.clear();
    ui::Rect item;
    bar.GetItemRect(bar.CommandToIndex(c.button), &item);
    // The main part runs the button's command (the tool's): no menu.
    ToolCommands().clear();
    // Four pixels in from the left is the button's main part; three in from the right, used
    // further down, is its arrow.
    ui::testing::Click(&bar, ui::Point{item.left + 4, item.top + item.Height() / 2});
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(popups.tracked.empty());
    EXPECT_EQ(ToolCommands(), std::vector<uint32_t>{c.button});
    // The arrow at its right asks the frame for the menu.
    ui::testing::Click(&bar, ui::Point{item.right - 3, item.top + item.Height() / 2});
    ui::testing::RunUntilIdle();
    // Still the one command of the first click: opening the menu must not run the button as well.
    EXPECT_EQ(ToolCommands().size(), 1u);
    ASSERT_EQ(popups.tracked.size(), 1u);
    const editorstest::RecordingPopups::Call& call = popups.tracked.front();
    ASSERT_NE(call.menu, nullptr);
    // What pops up is the first submenu of the loaded menu, compared as the same object and not by
    // its contents.
    EXPECT_EQ(call.menu, popups.GetMenuById(c.menu)->GetSubMenu(0));
    EXPECT_EQ(call.menu->GetItemId(0), c.firstItem);
    // The menu opens at the button's lower left corner, turned into screen coordinates.
    const ui::Point corner = bar.ClientToScreen(ui::Point{item.left, item.bottom});
    EXPECT_EQ(call.x, corner.x);
    EXPECT_EQ(call.y, corner.y);
    EXPECT_EQ(call.owner, window);
  }

  // No menu for a bar the window does not have, or a button not on it.
  popups.tracked.clear();
  window->ShowToolBarDropDown(FGEDIT::kHintBarId, 33375, 442);
  // The Paint bar exists but has no button 33375, so there is no place to open a menu at.
  window->ShowToolBarDropDown(FGEDIT::kPaintBarId, 33375, 442);
  EXPECT_TRUE(popups.tracked.empty());
}

// ---------------------------------------------------------------------------
// The Meter bar

TEST_F(GlyphWindowBarsTest, TheMeterBarShowsTheFieldsOfEachRecordAndKeepsTheOthersDisabled) {
  Store("Meter_BarVisible", 1);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ui::DialogBar* meter = window->meterBar();
  ASSERT_NE(meter, nullptr);
  ASSERT_TRUE(ui::IsWindow(meter));

  struct Field {
    std::string text;
    bool enabled;
  };
  struct Case {
    const char* name;
    METERRECORD record;
    std::array<Field, 4> fields;  // point, offset, distance, angle
  };
  // Sets the record field by field, so the cases do not depend on the order of its members. The
  // cases give the bits of shown: 0x01 x, 0x02 y, 0x04 dx, 0x08 dy, 0x10 distance and 0x20 angle.
  // So 0x06 is y with dx, and 0x28 is dy with the angle.
  auto record = [](int16_t shown, int32_t x, int32_t y, int32_t dx, int32_t dy, double distance,
                   double angle) {
    METERRECORD r;
    r.shown = shown;
    r.x = x;
    r.y = y;
    r.dx = dx;
    r.dy = dy;
    r.distance = distance;
    r.angle = angle;
    return r;
  };
  // Each case follows the one before: fields not shown keep their text.
  const std::vector<Case> cases = {
      {"everything", record(0x3F, 3, -4, 10, 0, 5.04, 30.06),
       {{{"(3,-4)", true}, {"(10,0)", true}, {"5.0", true}, {"30.1", true}}}},
      {"only x", record(0x01, 12, 99, 99, 99, 99, 99),
       {{{"(x: 12)", true}, {"(10,0)", false}, {"5.0", false}, {"30.1", false}}}},
      {"only y and dx", record(0x06, 99, -7, 5, 99, 99, 99),
       {{{"(y: -7)", true}, {"(dx: 5)", true}, {"5.0", false}, {"30.1", false}}}},
      {"only dy and the angle", record(0x28, 0, 0, 0, -1, 0, -0.04),
       {{{"(y: -7)", false}, {"(dy: -1)", true}, {"5.0", false}, {"-0.0", true}}}},
      {"nothing", record(0, 1, 1, 1, 1, 1, 1),
       {{{"(y: -7)", false}, {"(dy: -1)", false}, {"5.0", false}, {"-0.0", false}}}},
      {"extreme numbers", record(0x3F, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0.05, 1e300),
       {{{"(-2147483648,2147483647)", true},
         {"(2147483647,-2147483648)", true},
         {"0.1", true},
         {"1" + std::string(300, '0') + ".0", true}}}},
  };
  // In the same order as the fields of a case, since one index runs over both.
  const std::array<int, 4> ids = {FGEDIT::kMeterPointField, FGEDIT::kMeterOffsetField,
                                  FGEDIT::kMeterDistanceField, FGEDIT::kMeterAngleField};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One window takes all the cases in turn, so a disabled field is compared with the text an
    // earlier case left there. Numbers are rounded to one decimal: 30.06 gives 30.1, and -0.04
    // gives -0.0 with its sign kept.
    EXPECT_EQ(window->Send(WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&c.record)), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
      ui::Window* field = meter->GetDlgItem(ids[i]);
      ASSERT_NE(field, nullptr) << ids[i];
      // A double cannot hold 1e300 exactly, so its printed digits are not a 1 followed by zeros.
      // The length is still certain: 301 digits, the point and one decimal make 303 characters.
      if (c.name == std::string("extreme numbers") && i == 3) {
        // Only the size of the text matters here: nothing is cut or lost.
        EXPECT_EQ(field->GetText().size(), c.fields[i].text.size());
      } else {
        EXPECT_EQ(field->GetText(), c.fields[i].text) << ids[i];
      }
      EXPECT_EQ(field->IsEnabled(), c.fields[i].enabled) << ids[i];
    }
  }

  // No record, or no bar: nothing changes.
  EXPECT_EQ(window->Send(WMX_SHOWCOORDINATES, 1, 0), 0);
  EXPECT_EQ(meter->GetDlgItem(FGEDIT::kMeterPointField)->GetText(), "(-2147483648,2147483647)");
  // Saving the Meter bar also deletes it. The message sent next carries a good record but finds no
  // bar, and must still answer 0.
  window->SaveMeterBar();
  ASSERT_EQ(window->meterBar(), nullptr);
  const METERRECORD any = record(0x3F, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(window->Send(WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&any)), 0);
}

TEST_F(GlyphWindowBarsTest, OnAFirstRunTheMeterBarDocksHiddenBesideTheToolbarAndAsTall) {
  RegisterBarTools();
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ui::DialogBar* meter = window->meterBar();
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->id(), FGEDIT::kMeterBarId);
  EXPECT_EQ(meter->GetText(), "Meter");
  EXPECT_EQ(meter->dockStyle(), ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  EXPECT_FALSE(OwnVisible(*meter));
  EXPECT_EQ(window->meterBarVisible, 0);
  EXPECT_EQ(ui::LastDockBarId(meter), FGEDIT::kTopDockBar);
  // Each field has its picture.
  for (const int id : {meter_picture::kPoint, meter_picture::kOffset, meter_picture::kDistance,
                       meter_picture::kAngle}) {
    SCOPED_TRACE(id);
    ui::Window* picture = meter->GetDlgItem(id);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->Send(ui::stm::kGetImage, ui::image_kind::kBitmap), 0);
  }

  // The meter tool shows it.
  window->StartMeterTool();
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OwnVisible(*meter));
  const ui::Rect toolbar = window->windowToolBar().GetWindowRect();
  const ui::Rect bar = meter->GetWindowRect();
  // Same row and same height as the toolbar, with the left edge at the toolbar's right edge or at
  // most four pixels inside it.
  EXPECT_EQ(bar.top, toolbar.top);
  EXPECT_EQ(bar.Height(), toolbar.Height());
  EXPECT_GE(bar.left, toolbar.right - 4);
  EXPECT_LE(bar.left, toolbar.right);
}

TEST_F(GlyphWindowBarsTest, AStoredMeterPlaceIsPulledOntoTheScreens) {
  struct Case {
    const char* name;
    std::vector<ui::ScreenArea> screens;
    int32_t x, y;
    ui::Point expected;
  };
  const ui::ScreenArea primary{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}, true};
  const ui::ScreenArea leftOfIt{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, false};
  const Case cases[] = {
      {"past the screen", {primary}, 6000, 4000, {1280, 1024}},
      {"on a screen left of the primary", {primary, leftOfIt}, -200, 150, {-200, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the window is opened, because the Meter bar is made and placed during the
    // opening.
    ui::testing::SetScreens(c.screens);
    ClearProfile();
    Store("Meter_BarVisible", 1);
    Store("Meter_BarFloat", 1);
    Store("Meter_BarPosX", c.x);
    Store("Meter_BarPosY", c.y);
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->meterBar(), nullptr);
    EXPECT_TRUE(window->meterBar()->IsFloating());
    const ui::Rect frame = FloatingFrameRect(*window->meterBar());
    EXPECT_EQ(frame.left, c.expected.x);
    EXPECT_EQ(frame.top, c.expected.y);
    Drop(window);
  }
}

TEST_F(GlyphWindowBarsTest, TheCloseRequestSavesAndDeletesTheMeterBarAndTheMeterToolBringsItBack) {
  RegisterBarTools();
  struct Case {
    const char* name;
    bool floats;
  };
  for (const Case& c : {Case{"floating", true}, Case{"docked at the bottom", false}}) {
    SCOPED_TRACE(c.name);
    ClearProfile();
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Set by hand so that the window counts as active while it saves. The next test covers the
    // inactive window, which saves the visibility it remembers.
    window->active = 1;
    window->StartMeterTool();
    ui::DialogBar* meter = window->meterBar();
    ASSERT_NE(meter, nullptr);
    if (c.floats)
      ui::FloatControlBar(window, meter, ui::Point{350, 640});
    else
      ui::DockControlBar(window, meter, ui::idw::kDockBarBottom);
    ui::testing::RunUntilIdle();
    // Taken in the coordinates the save will use: the screen for a floating bar, the client area
    // for a docked one.
    const ui::Rect place = c.floats ? FloatingFrameRect(*meter)
                                    : window->ScreenToClient(meter->GetWindowRect());

    window->Send(WMX_REQUEST, kRequestSaveBars, 0);
    // The bar is deleted by now, so the local pointer is dead and is fetched again after the tool
    // has been restarted.
    EXPECT_EQ(window->meterBar(), nullptr);
    EXPECT_EQ(Stored("Meter_BarFloat"), c.floats ? 1 : 0);
    EXPECT_EQ(Stored("Meter_BarPosX"), place.left);
    EXPECT_EQ(Stored("Meter_BarPosY"), place.top);
    EXPECT_EQ(Stored("Meter_BarVisible"), 1);
    // A floating bar writes no dock bar, and the profile was cleared for this case, so the key
    // must be absent. The docked case has to write it.
    if (c.floats)
      EXPECT_FALSE(IsStored("Meter_BarDock"));
    else
      EXPECT_EQ(Stored("Meter_BarDock"), ui::idw::kDockBarBottom);

    // The next meter tool makes it again, where it was.
    window->StartEditTool();
    // Starting the edit tool first ends the meter tool, so this makes a new one, whose request
    // creates the bar from the values just saved.
    window->StartMeterTool();
    ui::testing::RunUntilIdle();
    meter = window->meterBar();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(OwnVisible(*meter));
    EXPECT_EQ(meter->IsFloating(), c.floats);
    if (c.floats) {
      EXPECT_EQ(FloatingFrameRect(*meter), place);
    } else {
      EXPECT_EQ(ui::LastDockBarId(meter), ui::idw::kDockBarBottom);
      EXPECT_EQ(window->ScreenToClient(meter->GetWindowRect()), place);
    }
    Drop(window);
  }
}

TEST_F(GlyphWindowBarsTest, AnInactiveWindowSavesTheMeterBarsRememberedVisibility) {
  Store("Meter_BarVisible", 1);
  Store("Meter_BarFloat", 1);
  Store("Meter_BarPosX", 500);
  Store("Meter_BarPosY", 500);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ui::DialogBar* meter = window->meterBar();
  ASSERT_NE(meter, nullptr);
  ASSERT_TRUE(meter->IsFloating());

  // Deactivation hides the floating bar and remembers it was shown.
  window->OnMDIActivate(false, nullptr, window);
  EXPECT_FALSE(OwnVisible(*meter));
  // The bar's own style now says hidden. Saving that would store 0 and lose the bar for the next
  // window, so the remembered value is the one to write.
  EXPECT_EQ(window->meterBarVisible, 1);
  window->SaveMeterBar();
  EXPECT_EQ(Stored("Meter_BarVisible"), 1);
}

TEST_F(GlyphWindowBarsTest, AFloatingMeterBarFollowsActivationAndADockedOneStays) {
  struct Case {
    const char* name;
    int floats;
    bool visibleWhileInactive;
  };
  for (const Case& c : {Case{"floating", 1, false}, Case{"docked", 0, true}}) {
    SCOPED_TRACE(c.name);
    ClearProfile();
    Store("Meter_BarVisible", 1);
    Store("Meter_BarFloat", c.floats);
    Store("Meter_BarPosX", 500);
    // For the docked case the position lies in the client area, and 0 is its top edge.
    Store("Meter_BarPosY", c.floats == 1 ? 500 : 0);
    FGEDIT* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ui::DialogBar* meter = window->meterBar();
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(OwnVisible(*meter));
    window->OnMDIActivate(false, nullptr, window);
    EXPECT_EQ(OwnVisible(*meter), c.visibleWhileInactive);
    // The floating bar returns from the remembered visibility; for the docked one this must change
    // nothing.
    window->OnMDIActivate(true, window, nullptr);
    EXPECT_TRUE(OwnVisible(*meter));
    Drop(window);
  }
}

}  // namespace glyph_window_bars_test
