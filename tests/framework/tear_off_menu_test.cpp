// Tearing a menu off: the strip atop a tear-off menu and its tip, the drag
// off the strip that turns the menu into a floating toolbar, the floating
// frame's drag that follows, and what a refusal or a cancel leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_mini_frame.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace tear_off_menu_test {

using toolbar_test::OpenPopups;

namespace testing_ = ui::testing;

// The program's main frame resource (title and menu); the menu shown is the
// case's own.
constexpr int32_t kFrameResource = 128;
// The frame's right edge is at 900 and its bottom at 600, so the fixture cases' drop points,
// (1200, 500), (300, 900) and (700, 950), lie off the frame but on the screen.
const ui::ScreenArea kScreen{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true};
const gfx::Rect kFrameRect{100, 100, 900, 600};

constexpr uint32_t kFirstTearOffId = 32782;
constexpr uint32_t kLastTearOffId = 32791;
// The two menus carry the first two ids of the manager's range. Their texts hold the ids from the
// start, so the cases can expect fixed numbers in the bar's id and buttons.
constexpr uint32_t kGlyphMenuId = 32782;
constexpr uint32_t kExportMenuId = 32783;
constexpr uint32_t kHint = 40001;
constexpr uint32_t kMetrics = 40002;
constexpr uint32_t kExportGlyphs = 40010;
constexpr uint32_t kNew = 57600;
// From here on, except for the tools' item at the end, the values are chosen by their range: a
// torn-off bar leaves such commands out, as the expected button list of the dragging case shows.
constexpr uint32_t kRecentFile = 57616;
constexpr uint32_t kSystemClose = 0xF060;
constexpr uint32_t kOleVerb = 57872;
constexpr uint32_t kReserved = 0xFF00;
constexpr uint32_t kToolsPlaceholder = 32900;

// A framework frame with a menu bar and docking, whose tear-off hook may
// refuse, and which handles one command of the torn-off menu.
class TearOffFrame : public CKIVMDIFrameWnd {
 public:
  // An empty handler is enough to make a command count as handled: Metrics stays enabled on the
  // torn-off bar, while Hint, which has none, comes out disabled.
  TearOffFrame() {
    OnCommand(kMetrics, [] {});
  }
  // Docking is enabled on the frame and the menu bar exists before the bar is docked. A failed
  // step returns -1 and skips the rest.
  int OnCreate() override {
    if (!EnableDocking(ui::cbrs::kAlignAny)) return -1;
    if (!menuBar.Create(this)) return -1;
    menuBar.EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(this, &menuBar, ui::idw::kDockBarTop);
    return 0;
  }
  // The call is noted before the answer is given, so a refused tear-off is counted too.
  bool OnTearOffMenu(CKIVPopupMenu* popup, ui::ControlBar* bar) override {
    asked.push_back({popup, bar});
    return !refuse;
  }
  using ui::CommandTarget::OnCommand;

  CKIVMenuBar menuBar;
  // The pointers are not owned. A cancelled drag deletes the new bar, so after one a case may
  // count the entries but must not follow the bar pointer.
  std::vector<std::pair<CKIVPopupMenu*, ui::ControlBar*>> asked;
  bool refuse = false;
};

// The frame's menu: "&File" and the tear-off menu "&Glyph", whose items
// mix what a torn-off bar keeps with what it leaves out, and hold the
// tear-off sub-menu "&Export".
std::unique_ptr<ui::Menu> MakeFrameMenu() {
  // The inner menu is built first because it is moved into its parent below; after the move the
  // local pointer is empty.
  auto exportMenu = ui::Menu::CreatePopup();
  exportMenu->Append(ui::mf::kString, kExportGlyphs, "&Glyphs");
  auto glyph = ui::Menu::CreatePopup();
  glyph->Append(ui::mf::kString, kHint, "&Hint\tF7");
  // This separator survives on the bar although the five items after it are dropped: it still
  // divides Hint from Export.
  glyph->AppendSeparator();
  glyph->Append(ui::mf::kString, kRecentFile, "Recent File");
  glyph->Append(ui::mf::kString, kSystemClose, "&Close");
  glyph->Append(ui::mf::kString, kOleVerb, "&Edit object");
  glyph->Append(ui::mf::kString, kReserved, "&Reserved");
  glyph->Append(ui::mf::kString, kToolsPlaceholder, "&Tools");
  // The menu-bar break marks a tear-off menu, and the item text carries its id. On the bar the
  // button reads just "&Export", without the id and without "Ctrl+E", whereas the plain command
  // Hint keeps its "F7".
  glyph->AppendSubMenu(ui::mf::kPopup | ui::mf::kMenuBarBreak, std::move(exportMenu),
                       KIVTearOffItemText("&Export\tCtrl+E", kExportMenuId));
  glyph->Append(ui::mf::kString, kMetrics, "&Metrics");
  // Nothing follows this separator, so the bar must not keep it.
  glyph->AppendSeparator();
  auto file = ui::Menu::CreatePopup();
  file->Append(ui::mf::kString, kNew, "&New");
  auto bar = ui::Menu::CreateBar();
  // Without the menu-bar break, File is the plain menu that must show no strip.
  bar->AppendSubMenu(ui::mf::kPopup, std::move(file), "&File");
  bar->AppendSubMenu(ui::mf::kPopup | ui::mf::kMenuBarBreak, std::move(glyph),
                     KIVTearOffItemText("&Glyph", kGlyphMenuId));
  return bar;
}

// A bar's buttons as words: "id:text" (text "+" when it shows), "-" for a
// separator, "menu:text:tear-off id" for a sub-menu button, and "off"
// after a disabled command.
std::vector<std::string> ButtonWords(const CKIVToolBar* bar) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : bar->GetAllButtons()) {
    if (b->IsSeparator()) {
      out.push_back("-");
      continue;
    }
    std::string word;
    // Being a menu button is not enough: the command must also be the sub-menu one. A menu button
    // with a command of its own is written as id and text.
    if (const auto* menu = dynamic_cast<const CKIVToolbarMenuButton*>(b);
        menu != nullptr && b->m_nCommand == kKIVSubMenuCommand)
      word = "menu:" + b->m_strText + ":" + std::to_string(menu->m_tearOffId);
    else
      word = std::to_string(b->m_nCommand) + ":" + b->m_strText;
    // The plus needs the image to be off as well as the text on. The disabled command Hint thus
    // reads "40001:&Hint", a tab, "F7+ off".
    if (b->m_bShowText && !b->m_bShowImage) word += "+";
    if (b->IsDisabled()) word += " off";
    out.push_back(word);
  }
  return out;
}

// The frame's bars of the id (docked or floating).
int BarsWithId(TearOffFrame& frame, int id) {
  // Counting, rather than finding the first match, lets a case tell a second bar of the same id
  // (2) from a deleted one (0).
  return int(std::count_if(frame.controlBars().begin(), frame.controlBars().end(),
                           [id](const ui::ControlBar* bar) { return bar->id() == id; }));
}

// The strip's middle, in screen coordinates.
gfx::Point StripMiddle(const CKIVPopupMenu* popup) {
  // The strip is kept in client coordinates. With the expected rectangle of 2, 2, width - 2, 12,
  // the middle is at half the width and 7 pixels down.
  const gfx::Rect& strip = popup->m_rectTearOffCaption;
  return popup->ClientToScreen(
      gfx::Point{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2});
}

class TearOffMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    // Time now moves when a case advances the clock, so the wait for the tip does not depend on
    // how fast the test runs.
    testing_::UseManualClock();
    testing_::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    // The range has to be set before the frame takes the menu, since a menu bar reading a menu
    // counts the ids it finds through the manager.
    ASSERT_TRUE(manager_.Setup("", kFirstTearOffId, kLastTearOffId));
    menu_ = MakeFrameMenu();
    frame_ = std::make_unique<TearOffFrame>();
    frame_->m_rectDefault = kFrameRect;
    ASSERT_TRUE(frame_->LoadFrame(kFrameResource, ui::ws::kOverlappedWindow | ui::ws::kVisible));
    // The frame gets a bare pointer; the fixture goes on owning the menu and must keep it longer
    // than the frame.
    ASSERT_TRUE(frame_->OnSetMenu(menu_.get()));
    testing_::RunUntilIdle();
  }
  void TearDown() override {
    // Runs after failed cases too, when an ASSERT may have left popups open. Destroying one popup
    // may take another on the list with it, hence the check before each.
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    CKIVToolBar::InstallMouseHook(false);
    // The mode is static and would outlive the case that set it.
    CKIVToolBar::s_bCustomizeMode = false;
    testing_::ResetInput();
    // The frame goes before the menu it was handed.
    frame_.reset();
    menu_.reset();
    testing_::ResetPlatform();
  }

  // Opens the menu bar's title of the text; the popup.
  CKIVPopupMenu* OpenTitle(const std::string& title) {
    // Titles are matched with their mnemonic mark but without the tear-off id, which the button
    // keeps apart from its text. Callers must check for null, the result when no title matches.
    CKIVMenuBar& bar = frame_->menuBar;
    for (int i = 0; i < bar.GetCount(); ++i) {
      CKIVToolbarButton* button = bar.GetButton(i);
      if (button->m_strText != title) continue;
      EXPECT_TRUE(bar.DropDownMenu(button));
      testing_::RunUntilIdle();
      return CKIVPopupMenu::GetActiveMenu();
    }
    ADD_FAILURE() << "no title " << title;
    return nullptr;
  }

  // The press on the strip, handed to the popup itself, so that the case
  // does not hang on where the items bar lies below the strip.
  static void PressStrip(CKIVPopupMenu* popup) {
    // The point goes back to client coordinates because that is what a button message carries in
    // its parameter.
    const gfx::Point at = popup->ScreenToClient(StripMiddle(popup));
    popup->Send(ui::msg::kLButtonDown, 0, ui::PointToLParam(at));
  }
  // A point right of the popup, off its strip.
  static gfx::Point OffTheStrip(const CKIVPopupMenu* popup) {
    // Leaves the strip sideways: 6 pixels down is still level with it, but 20 pixels past the
    // right edge is outside the popup.
    const gfx::Rect r = popup->GetWindowRect();
    return {r.right + 20, r.top + 6};
  }

  // Presses the strip and drags off it to `to`; then what the case queues
  // (nothing: the input ends there) runs through the drag.
  template <typename Then>
  void DragOff(CKIVPopupMenu* popup, gfx::Point to, Then then) {
    // The press takes effect at once, while the moves wait in the queue. For a target of (1200,
    // 500) they go beside the popup, then to (1160, 470), then to the target: the first tears the
    // menu off, the other two drag the floating bar.
    PressStrip(popup);
    testing_::MouseMove(OffTheStrip(popup));
    testing_::MouseMove({to.x - 40, to.y - 30});
    testing_::MouseMove(to);
    // This must come before the queue runs. The drag ends as cancelled when its input runs out, so
    // a release queued later would come too late.
    then();
    testing_::RunUntilIdle();
  }

  // Gives the first torn-off bar, or null when there is none or it is not a toolbar. The first is
  // enough, as the cases tear off a single menu.
  CKIVToolBar* TornOffBar() {
    const auto& bars = frame_->core().TearOffBars();
    return bars.empty() ? nullptr : dynamic_cast<CKIVToolBar*>(bars.front());
  }

  // Declared first and so destroyed last, after whatever still gives ids back to it.
  CKIVTearOffManager manager_;
  // No case touches it, but it makes the placeholder command known as the tools' item, which a
  // torn-off bar leaves out.
  CKIVUserToolsManager tools_{kToolsPlaceholder, 32901, 32910, CKIVUserTool::Class()};
  std::unique_ptr<ui::Menu> menu_;
  std::unique_ptr<TearOffFrame> frame_;
};

TEST_F(TearOffMenuTest, ATearOffMenuHasTheStripOnTopWithItsTip) {
  struct Case {
    const char* name;
    const char* title;
    bool customizing;
    bool strip;
  };
  const Case cases[] = {
      {"a tear-off menu", "&Glyph", false, true},
      {"a plain menu", "&File", false, false},
      {"a tear-off menu while customising", "&Glyph", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVPopupMenu* popup = OpenTitle(c.title);
    ASSERT_NE(popup, nullptr);
    // The menu opens with the mode off, and only a new layout takes the strip away again.
    if (c.customizing) {
      CKIVToolBar::s_bCustomizeMode = true;
      popup->RecalcLayout();
    }
    // The items have a 2-pixel margin on each side, which gives the 4 added to width and height.
    // The strip takes 10 more in height, hence 14.
    const gfx::Size items = popup->GetMenuBar()->MeasureButtons(true);
    const gfx::Size size = popup->GetFinalSize();
    EXPECT_EQ(size.cx, items.cx + 4);
    // With a strip from 2 to 12, a point 7 down is in its middle and one 13 down is just below it.
    // Without a strip both points belong to the items.
    const gfx::Point onStrip = popup->ClientToScreen(gfx::Point{size.cx / 2, 7});
    const gfx::Point belowStrip = popup->ClientToScreen(gfx::Point{size.cx / 2, 13});
    EXPECT_EQ(popup->HitTest(belowStrip), CKIVPopupMenu::kHitMenu);
    if (c.strip) {
      EXPECT_EQ(size.cy, items.cy + 14) << "ten pixels taller for the strip";
      const gfx::Rect& strip = popup->m_rectTearOffCaption;
      EXPECT_EQ((std::vector<int32_t>{strip.left, strip.top, strip.right, strip.bottom}),
                (std::vector<int32_t>{2, 2, size.cx - 2, 12}));
      EXPECT_EQ(popup->HitTest(onStrip), CKIVPopupMenu::kHitTearOff);
      ASSERT_NE(popup->m_wndToolTip, nullptr);
      EXPECT_EQ(popup->m_wndToolTip->GetToolCount(), 1);
      EXPECT_EQ(popup->m_wndToolTip->GetText(popup, 1), "Drag to make this menu float");
    } else {
      EXPECT_EQ(size.cy, items.cy + 4);
      EXPECT_TRUE(popup->m_rectTearOffCaption.IsEmpty());
      EXPECT_EQ(popup->HitTest(onStrip), CKIVPopupMenu::kHitMenu);
      // A press there is the menu's own.
      popup->Send(ui::msg::kLButtonDown, 0, ui::PointToLParam(gfx::Point{size.cx / 2, 7}));
      EXPECT_FALSE(popup->m_bTearOffTracking);
      EXPECT_NE(ui::Window::GetCapture(), popup);
    }
    // Cleared before the popup closes, so that neither the closing nor a later case runs in
    // customise mode.
    CKIVToolBar::s_bCustomizeMode = false;
    popup->CloseMenu();
    EXPECT_TRUE(OpenPopups().empty());
  }
}

TEST_F(TearOffMenuTest, TheStripLightsWhileItsTipShows) {
  CKIVPopupMenu* popup = OpenTitle("&Glyph");
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->m_wndToolTip, nullptr);
  const gfx::Point onStrip = StripMiddle(popup);
  // The messages below are handed over directly and move no cursor, so it is put over the strip
  // first.
  ui::SetCursorPos(onStrip.x, onStrip.y);
  testing_::RunUntilIdle();
  // The mouse over the strip, as the popup's pre-translation hands it on.
  const auto relay = [popup](gfx::Point screen) {
    // A hand-made message needs both forms of the point: client coordinates in the parameter,
    // screen coordinates in the point field.
    ui::Message m;
    m.window = popup;
    m.message = ui::msg::kMouseMove;
    m.lParam = ui::PointToLParam(popup->ScreenToClient(screen));
    m.point = screen;
    popup->PreTranslateMessage(m);
  };
  relay(onStrip);
  EXPECT_FALSE(popup->m_bIsTearOffCaptionActive);
  // The delay is asked of the tip itself, so the case holds whatever its value is. Before it has
  // passed, the strip must stay unlit.
  testing_::AdvanceClock(uint32_t(popup->m_wndToolTip->GetDelayTime(ui::ttdt::kInitial)));
  testing_::RunUntilIdle();
  EXPECT_TRUE(popup->m_bIsTearOffCaptionActive) << "the tip shows";

  const gfx::Rect r = popup->GetWindowRect();
  // 20 pixels down is past the strip's lower edge at 12, so the mouse is now over the items.
  relay({onStrip.x, r.top + 20});
  EXPECT_FALSE(popup->m_bIsTearOffCaptionActive) << "the tip went";
  popup->CloseMenu();
}

TEST_F(TearOffMenuTest, ReleasingOnTheStripTearsNothingOff) {
  CKIVPopupMenu* popup = OpenTitle("&Glyph");
  ASSERT_NE(popup, nullptr);
  PressStrip(popup);
  EXPECT_TRUE(popup->m_bTearOffTracking);
  EXPECT_TRUE(popup->m_bIsTearOffCaptionActive);
  EXPECT_EQ(ui::Window::GetCapture(), popup);

  // Moves along the strip change nothing.
  const gfx::Point onStrip = StripMiddle(popup);
  // From 7 down to 8 is well within the strip's 2 to 12, so this move must not start the tear-off.
  testing_::MouseMove({onStrip.x + 3, onStrip.y + 1});
  testing_::RunUntilIdle();
  EXPECT_TRUE(popup->m_bTearOffTracking);
  EXPECT_EQ(ui::Window::GetCapture(), popup);

  testing_::MouseUp(testing_::Button::kLeft, {onStrip.x + 3, onStrip.y + 1});
  testing_::RunUntilIdle();
  EXPECT_FALSE(popup->m_bTearOffTracking);
  EXPECT_FALSE(popup->m_bIsTearOffCaptionActive);
  EXPECT_NE(ui::Window::GetCapture(), popup);
  EXPECT_TRUE(frame_->core().TearOffBars().empty());
  EXPECT_EQ(OpenPopups(), std::vector<CKIVPopupMenu*>{popup});
  popup->CloseMenu();
}

TEST_F(TearOffMenuTest, DraggingOffTheStripFloatsTheMenuAsAToolbar) {
  CKIVPopupMenu* popup = OpenTitle("&Glyph");
  ASSERT_NE(popup, nullptr);
  // What the moves of the drag find: the menu hidden and the bar docking
  // nowhere.
  std::vector<std::pair<bool, uint32_t>> during;
  // Returns false to let the moves through to the drag. The popup may be destroyed while the hook
  // is still in place, so it is checked before it is asked anything.
  const int hook = ui::AddMouseHook([&](const ui::MouseHookInfo& info) {
    if (info.message == ui::msg::kMouseMove && ui::IsWindow(popup))
      if (CKIVToolBar* bar = TornOffBar()) during.push_back({popup->IsVisible(), bar->dockStyle()});
    return false;
  });
  const gfx::Point to{1200, 500};
  DragOff(popup, to, [&] { testing_::MouseUp(testing_::Button::kLeft, to); });
  ui::RemoveMouseHook(hook);
  // Two entries for three moves: the hook sees the first move before the bar exists.
  EXPECT_EQ(during, (std::vector<std::pair<bool, uint32_t>>{{false, 0}, {false, 0}}));

  EXPECT_TRUE(OpenPopups().empty()) << "the menu closed";
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(ui::Window::GetFocus(), frame_.get());

  ASSERT_EQ(frame_->core().TearOffBars().size(), 1u);
  CKIVToolBar* bar = TornOffBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(frame_->asked.size(), 1u);
  EXPECT_EQ(frame_->asked[0].second, bar);
  EXPECT_EQ(bar->id(), int(kGlyphMenuId));
  EXPECT_EQ(bar->GetText(), "Glyph") << "named without its mnemonic mark";
  EXPECT_EQ(ButtonWords(bar),
            (std::vector<std::string>{std::to_string(kHint) + ":&Hint\tF7+ off", "-",
                                      "menu:&Export:" + std::to_string(kExportMenuId) + "+",
                                      std::to_string(kMetrics) + ":&Metrics+"}))
      << "left out: recent files, system and OLE commands, reserved ids, the tools' item and "
         "the last separator; disabled: commands the frame does not handle";
  // The mask leaves other style bits free; just these three must be set.
  const uint32_t extras = ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic;
  EXPECT_EQ(bar->GetBarStyle() & extras, extras);
  EXPECT_EQ(bar->dockStyle(), ui::cbrs::kAlignAny) << "docking comes back after the drag";

  // The floating frame followed the pointer, held by the middle of its
  // caption.
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->IsVisible());
  auto* floating = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(bar));
  ASSERT_NE(floating, nullptr);
  const gfx::Rect f = floating->GetWindowRect();
  // The pointer holds the frame 5 pixels below its top, so a drop at 500 puts the top at 495.
  // Across, halving an odd width loses half a pixel, hence the tolerance of 1.
  EXPECT_EQ(f.top + 5, to.y);
  EXPECT_LE(std::abs(f.left + f.Width() / 2 - to.x), 1);
  EXPECT_EQ(BarsWithId(*frame_, int(kGlyphMenuId)), 1);
}

TEST_F(TearOffMenuTest, AMenuTornOffBeforeFloatsItsBarAgainAtThePointer) {
  CKIVPopupMenu* popup = OpenTitle("&Glyph");
  ASSERT_NE(popup, nullptr);
  const gfx::Point first{1200, 500};
  DragOff(popup, first, [&] { testing_::MouseUp(testing_::Button::kLeft, first); });
  CKIVToolBar* bar = TornOffBar();
  ASSERT_NE(bar, nullptr);
  // The user closed it meanwhile.
  ui::ShowControlBar(frame_.get(), bar, false, false);
  testing_::RunUntilIdle();
  // Closing hides the bar but leaves it in the frame's list; the cases below rely on finding it
  // there.
  ASSERT_FALSE(bar->IsVisible());

  struct Case {
    const char* name;
    gfx::Point to;
    bool escape;
  };
  const Case cases[] = {
      {"released: the bar stays there", {300, 900}, false},
      {"cancelled: the bar is kept all the same", {700, 950}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied each time, so that the count below is that of this drag alone.
    frame_->asked.clear();
    popup = OpenTitle("&Glyph");
    ASSERT_NE(popup, nullptr);
    DragOff(popup, c.to, [&] {
      if (c.escape)
        testing_::KeyDown(ui::vk::kEscape);
      else
        testing_::MouseUp(testing_::Button::kLeft, c.to);
    });
    ASSERT_EQ(frame_->core().TearOffBars().size(), 1u) << "no second bar";
    // The same object must come back, not a new bar with the same id.
    EXPECT_EQ(TornOffBar(), bar);
    EXPECT_EQ(BarsWithId(*frame_, int(kGlyphMenuId)), 1);
    ASSERT_EQ(frame_->asked.size(), 1u);
    EXPECT_EQ(frame_->asked[0].second, bar);
    EXPECT_TRUE(bar->IsVisible());
    auto* floating = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(bar));
    ASSERT_NE(floating, nullptr);
    const gfx::Rect f = floating->GetWindowRect();
    // Holds after Escape too: cancelling neither deletes an older bar nor moves it back, so for
    // (700, 950) its top stays at 945.
    EXPECT_EQ(f.top + 5, c.to.y) << "it was dragged on with the mouse";
    // A release closes the menu, a cancel shows it again. Hence the popup is closed by hand, and
    // its pointer used again, just in the Escape case.
    EXPECT_EQ(OpenPopups().size(), c.escape ? 1u : 0u);
    if (c.escape) {
      testing_::KeyUp(ui::vk::kEscape);
      popup->CloseMenu();
    }
  }
}

TEST_F(TearOffMenuTest, ACancelledDragDeletesTheNewBarAndShowsTheMenuAgain) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and get the drop point as
    // an argument.
    void (*then)(gfx::Point to);
  };
  const Case cases[] = {
      {"Escape", [](gfx::Point) { testing_::KeyDown(ui::vk::kEscape); }},
      {"a right press", [](gfx::Point to) { testing_::MouseDown(testing_::Button::kRight, to); }},
      {"the input runs out without a release", [](gfx::Point) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_->asked.clear();
    CKIVPopupMenu* popup = OpenTitle("&Glyph");
    ASSERT_NE(popup, nullptr);
    const gfx::Point to{1200, 500};
    DragOff(popup, to, [&] { c.then(to); });
    // Shows that the drag got as far as making a bar, without which the empty lists below would
    // prove nothing.
    ASSERT_EQ(frame_->asked.size(), 1u) << "the bar was made";
    EXPECT_TRUE(frame_->core().TearOffBars().empty());
    EXPECT_EQ(BarsWithId(*frame_, int(kGlyphMenuId)), 0);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    ASSERT_EQ(OpenPopups(), std::vector<CKIVPopupMenu*>{popup});
    EXPECT_TRUE(popup->IsVisible()) << "the menu shows again";
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), popup);
    // A floating frame may still exist at this point; what matters is that it is hidden.
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      if (auto* floating = dynamic_cast<CKIVMiniDockFrameWnd*>(w)) {
        EXPECT_FALSE(floating->IsVisible()) << "no floating frame stays on the screen";
      }
    }
    // Lets go of the Escape key or right button still held down, which would otherwise reach into
    // the next case.
    testing_::ResetInput();
    popup->CloseMenu();
  }
}

TEST_F(TearOffMenuTest, AFrameThatRefusesTheTearOffKeepsNoBar) {
  frame_->refuse = true;
  CKIVPopupMenu* popup = OpenTitle("&Glyph");
  ASSERT_NE(popup, nullptr);
  const gfx::Point to{1200, 500};
  DragOff(popup, to, [&] { testing_::MouseUp(testing_::Button::kLeft, to); });
  // Asked once for three moves: the refusal ends the tracking, so the later moves do not ask
  // again.
  ASSERT_EQ(frame_->asked.size(), 1u);
  EXPECT_EQ(frame_->asked[0].first, popup);
  EXPECT_TRUE(frame_->core().TearOffBars().empty());
  EXPECT_EQ(BarsWithId(*frame_, int(kGlyphMenuId)), 0);
  EXPECT_EQ(OpenPopups(), std::vector<CKIVPopupMenu*>{popup}) << "the menu stays open";
  EXPECT_FALSE(popup->m_bTearOffTracking);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  popup->CloseMenu();
}

// The "Glyph" menu torn off its title and floating as a toolbar to the right
// of the frame.
TEST(PopupScreen, TornOffMenuFloats) {
  if (!ui::HasDisplay()) GTEST_SKIP() << "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert"})
    if (!testing_::ProgramAvailable(program))
      GTEST_SKIP() << "needs " << program << " (imagemagick)";
  // This test has no fixture, so it repeats the set-up itself, after the checks that may skip it.
  testing_::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  testing_::UseManualClock();
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  {
    CKIVTearOffManager manager;
    ASSERT_TRUE(manager.Setup("", kFirstTearOffId, kLastTearOffId));
    CKIVUserToolsManager tools(kToolsPlaceholder, 32901, 32910, CKIVUserTool::Class());
    std::unique_ptr<ui::Menu> menu = MakeFrameMenu();
    TearOffFrame frame;
    frame.m_rectDefault = {60, 40, 60 + 420, 40 + 300};
    ASSERT_TRUE(frame.LoadFrame(kFrameResource, ui::ws::kOverlappedWindow | ui::ws::kVisible));
    frame.SetWindowPos(nullptr, 60, 40, 420, 300, ui::swp::kNoZOrder | ui::swp::kNoActivate);
    ASSERT_TRUE(frame.OnSetMenu(menu.get()));
    ASSERT_TRUE(screencap::ShowFrame(&frame));

    CKIVPopupMenu* popup = nullptr;
    // Stops at the first popup opened; if the title is missing, the pointer stays null and the
    // check below ends the test.
    for (int i = 0; i < frame.menuBar.GetCount() && popup == nullptr; ++i) {
      CKIVToolbarButton* title = frame.menuBar.GetButton(i);
      if (title->m_strText != "&Glyph") continue;
      ASSERT_TRUE(frame.menuBar.DropDownMenu(title));
      testing_::RunUntilIdle();
      popup = CKIVPopupMenu::GetActiveMenu();
    }
    ASSERT_NE(popup, nullptr);
    const gfx::Rect strip = popup->m_rectTearOffCaption;
    const gfx::Point at{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2};
    popup->Send(ui::msg::kLButtonDown, 0, ui::PointToLParam(at));
    const gfx::Rect p = popup->GetWindowRect();
    // With the frame's right edge at 480, the pointer lets go at (630, 90), which puts the bar
    // beside the frame.
    const gfx::Point to{frame.GetWindowRect().right + 150, 90};
    testing_::MouseMove({p.right + 20, p.top + 6});
    testing_::MouseMove(to);
    testing_::MouseUp(testing_::Button::kLeft, to);
    testing_::RunUntilIdle();
    ASSERT_EQ(frame.core().TearOffBars().size(), 1u);
    auto* floating = ui::FloatingFrameOf(frame.core().TearOffBars().front());
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(screencap::ShowFrame(floating));
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    const gfx::Rect f = frame.GetWindowRect();
    const gfx::Rect b = floating->GetWindowRect();
    // The picture spans both windows. Its left edge is the frame's, since the bar floats to the
    // right, and 10 pixels are added on the right and at the bottom.
    EXPECT_TRUE(
        screencap::Screenshot({f.left, std::min(f.top, b.top), std::max(f.right, b.right) + 10,
                               std::max(f.bottom, b.bottom) + 10},
                              "popup_screen_torn_off_shot.png"));
  }
  // The block above has ended by now, so the frame, its bars and the managers are gone before the
  // images and the platform state are.
  CKIVToolBar::CleanUpImages();
  testing_::ResetPlatform();
}

}  // namespace tear_off_menu_test
