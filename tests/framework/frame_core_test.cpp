// The framework's MDI frame and its core: making the frame from its resource
// at the stored place, the menu bar taking the frame's menu, keys and
// accelerators while a popup is open or the bars are customised, the Window
// menu's windows and Windows dialog item, user toolbars, context help and
// closing.
#include "framework/kiv_frame_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/application.h"
#include "platform/context_help.h"
#include "platform/dialog.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_testing.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace frame_core_test {

// The program's main frame resource: title "Serivox 4", menu File, Window,
// Help.
constexpr int32_t kFrameResource = 128;
constexpr uint32_t kNew = 57600;
constexpr uint32_t kWindowsDialogCommand = 33333;
constexpr const char* kSection = "FrameCoreTest";
// A screen whose work area leaves a panel at the top.
const ui::ScreenArea kScreen{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true};
// Where the frame is made when nothing stored says otherwise.
constexpr ui::Rect kCreationRect{100, 100, 740, 580};

// A workspace that counts the saves of closing frames.
class CountingWorkspace : public CKIVWorkspace {
 public:
  bool OnClosingMainFrame(CKIVFrameImpl* frame) override {
    ++closings;
    return CKIVWorkspace::OnClosingMainFrame(frame);
  }
  bool SaveState(const char* sectionName, CKIVFrameImpl* frame) override {
    ++saves;
    return CKIVWorkspace::SaveState(sectionName, frame);
  }
  bool LoadState(const char* sectionName, CKIVFrameImpl* frame) override {
    loadedFor.push_back(frame);
    return CKIVWorkspace::LoadState(sectionName, frame);
  }
  int closings = 0;
  int saves = 0;
  std::vector<CKIVFrameImpl*> loadedFor;
};

// The program's frame as these cases need it: a menu bar made in OnCreate,
// commands it writes down, and the help requests it gets.
class CoreFrame : public CKIVMDIFrameWnd {
 public:
  CoreFrame() {
    OnCommand(kNew, [this] { ran.push_back(kNew); });
  }
  int OnCreate() override {
    if (failCreate) return -1;
    if (!withMenuBar) return 0;
    if (!EnableDocking(ui::cbrs::kAlignAny)) return -1;
    if (!menuBar.Create(this)) return -1;
    menuBar.EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(this, &menuBar, ui::idw::kDockBarTop);
    return 0;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kHelp && lParam != 0)
      helpTopics.push_back(reinterpret_cast<const ui::HelpInfo*>(lParam)->contextId);
    return CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  using ui::CommandTarget::OnCommand;

  bool failCreate = false;
  bool withMenuBar = true;
  CKIVMenuBar menuBar;
  std::vector<uint32_t> ran;
  std::vector<uintptr_t> helpTopics;
};

// The items of a popup: "id" words, "-" for separators, "*" after checked
// items.
std::vector<std::string> PopupWords(CKIVPopupMenu* popup) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons()) {
    if (b->IsSeparator())
      out.push_back("-");
    else
      out.push_back(std::to_string(b->m_nCommand) + (b->IsChecked() ? "*" : ""));
  }
  return out;
}

void CloseEveryPopup() {
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w); popup != nullptr && ui::IsWindow(popup))
      popup->Destroy();
}

class FrameCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    workspace_.SetSectionName(kSection);
    workspace_.DeleteState();
  }
  void TearDown() override {
    CloseEveryPopup();
    CKIVToolBar::InstallMouseHook(false);
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::s_BasicCommands.clear();
    KIVCommandsUsage().ClearCounts();
    children_.clear();
    frame_.reset();
    KIVMenuStore().CleanUp();
    ui::testing::ResetPlatform();
    workspace_.DeleteState();
  }

  // Loads the frame from the program's resource.
  CoreFrame& Load(uint32_t style = ui::ws::kOverlappedWindow | ui::ws::kVisible) {
    frame_ = std::make_unique<CoreFrame>();
    EXPECT_TRUE(frame_->LoadFrame(kFrameResource, style));
    ui::testing::RunUntilIdle();
    return *frame_;
  }
  void AddChildren(int count) {
    for (int i = 0; i < count; ++i) {
      children_.push_back(std::make_unique<ui::MDIChildWindow>());
      ASSERT_TRUE(children_.back()->CreateChild(frame_.get(), "Doc " + std::to_string(i + 1)));
    }
    ui::testing::RunUntilIdle();
  }
  // Opens the menu bar's title of the text; the popup.
  CKIVPopupMenu* OpenTitle(const std::string& title) {
    CKIVMenuBar& bar = frame_->menuBar;
    for (int i = 0; i < bar.GetCount(); ++i) {
      CKIVToolbarButton* button = bar.GetButton(i);
      if (button->m_strText != title) continue;
      EXPECT_TRUE(bar.DropDownMenu(button));
      ui::testing::RunUntilIdle();
      return CKIVPopupMenu::GetActiveMenu();
    }
    ADD_FAILURE() << "no title " << title;
    return nullptr;
  }
  void StorePlacement(const ui::Rect& rect, int32_t show) {
    ASSERT_TRUE(workspace_.WriteMainWindowPlacement(rect, 0, show));
  }

  CountingWorkspace workspace_;
  std::unique_ptr<CoreFrame> frame_;
  std::vector<std::unique_ptr<ui::MDIChildWindow>> children_;
};

// ---------------------------------------------------------------------------
// Making the frame and the menu bar.

TEST_F(FrameCoreTest, LoadFrameMakesTheFrameAndHandsItsMenuToTheMenuBar) {
  CoreFrame& frame = Load();
  EXPECT_EQ(frame.GetText(), "Serivox 4");
  EXPECT_EQ(ui::MainWindow(), &frame);
  EXPECT_EQ(frame.clientArea().GetClient(), frame.client());
  EXPECT_EQ(FrameResourceId(&frame), kFrameResource);
  ASSERT_EQ(workspace_.loadedFor.size(), 1u) << "the interface state loads once, for the frame";
  EXPECT_EQ(workspace_.loadedFor[0], &frame.core());

  // The menu left the frame for the bar, which shows it as its default.
  EXPECT_EQ(ui::GetMenu(&frame), nullptr);
  EXPECT_EQ(frame.BarMenu(), nullptr);
  ui::Menu* menu = frame.core().GetDefaultMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(frame.menuBar.GetDefaultMenu(), menu);
  EXPECT_EQ(frame.menuBar.GetCurrentMenu(), menu);
  EXPECT_EQ(frame.menuBar.GetDefaultMenuId(), uint32_t(kFrameResource));
  std::vector<std::string> titles;
  for (const CKIVToolbarButton* b : frame.menuBar.GetAllButtons())
    titles.push_back(b->m_strText);
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Glyph", "F&ont", "&View",
                                              "&Tools", "&Window", "&Help"}));

  // A child's own menu shows on the bar while it is active, the default
  // menu again when the frame asks for null; never on the frame.
  AddChildren(1);
  auto childMenu = ui::Menu::CreateBar();
  childMenu->Append(ui::mf::kString, kNew, "&Glyph");
  ui::Menu* childMenuPtr = childMenu.get();
  EXPECT_TRUE(frame.OnSetMenu(childMenuPtr));
  EXPECT_EQ(frame.menuBar.GetCurrentMenu(), childMenuPtr);
  EXPECT_TRUE(frame.OnSetMenu(nullptr));
  EXPECT_EQ(frame.menuBar.GetCurrentMenu(), menu);
  EXPECT_EQ(ui::GetMenu(&frame), nullptr);

  // Without a menu bar the platform's bar stays and OnSetMenu declines.
  frame_.reset();
  frame_ = std::make_unique<CoreFrame>();
  frame_->withMenuBar = false;
  ASSERT_TRUE(frame_->LoadFrame(kFrameResource));
  EXPECT_NE(ui::GetMenu(frame_.get()), nullptr);
  EXPECT_EQ(frame_->BarMenu(), ui::GetMenu(frame_.get()));
  EXPECT_FALSE(frame_->OnSetMenu(nullptr));
}

TEST_F(FrameCoreTest, AFailedCreationLeavesNoFrame) {
  frame_ = std::make_unique<CoreFrame>();
  frame_->failCreate = true;
  EXPECT_FALSE(frame_->LoadFrame(kFrameResource));
  EXPECT_FALSE(ui::IsWindow(frame_.get()));
  EXPECT_EQ(ui::MainWindow(), nullptr);
  EXPECT_TRUE(workspace_.loadedFor.empty());
}

// The maximised child's buttons go on the menu bar when the frame moves,
// never into the frame's non-client area.
TEST_F(FrameCoreTest, AMaximisedChildPutsItsButtonsOnTheMenuBar) {
  CoreFrame& frame = Load();
  AddChildren(2);
  frame.MDIMaximize(children_[1].get());
  frame.SetWindowPos(nullptr, 120, 110, 800, 600, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame.menuBar.IsMaximizeMode());
  EXPECT_EQ(frame.MenuBarButtonsTarget(), nullptr);
  EXPECT_EQ(frame.BarMenu(), nullptr);
  EXPECT_TRUE(frame.MenuBarButtonRects().empty());

  frame.MDIRestore(children_[1].get());
  frame.SetWindowPos(nullptr, 130, 110, 800, 600, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  EXPECT_FALSE(frame.menuBar.IsMaximizeMode());
}


// ---------------------------------------------------------------------------
// The stored place.

// A place the window could not be reached at, or could not have, leaves the
// creation rectangle; a good one is taken, clipped to the work area.
TEST_F(FrameCoreTest, AStoredPlaceIsTakenOnlyWhenAWindowCanBeThere) {
  struct Case {
    const char* what;
    ui::Rect stored;
    ui::Rect want;
  };
  const Case cases[] = {
      {"good", {200, 150, 900, 650}, {200, 150, 900, 650}},
      {"above the work area's top", {200, 0, 900, 500}, {200, 40, 900, 500}},
      {"entirely off the work area", {1700, 100, 2300, 600}, kCreationRect},
      {"0 x 0", {300, 300, 300, 300}, kCreationRect},
      {"negative size", {900, 650, 200, 150}, kCreationRect},
      {"100 000 pixels wide", {0, 100, 100000, 600}, kCreationRect},
      {"taller than the work area", {100, 40, 700, 1300}, kCreationRect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StorePlacement(c.stored, ui::sw::kShowNormal);
    CoreFrame& frame = Load(ui::ws::kOverlappedWindow);
    const ui::Rect got = frame.GetWindowRect();
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.right, c.want.right);
    EXPECT_EQ(got.bottom, c.want.bottom);
    frame_.reset();
  }
}

// A program started with a show command of its own.
class StartedProgram : public ui::Application {
 public:
  explicit StartedProgram(std::function<void()> body) : body_(std::move(body)) {}
  bool InitInstance() override {
    body_();
    return false;
  }

 private:
  std::function<void()> body_;
};

TEST_F(FrameCoreTest, AMaximisedStoredStateStartsMaximisedUnlessStartedMinimised) {
  struct Case {
    int start;
    int stored;
    int want;
  };
  const Case cases[] = {
      {ui::sw::kShowNormal, ui::sw::kShowMaximized, ui::sw::kShowMaximized},
      {ui::sw::kShowMinimized, ui::sw::kShowMaximized, ui::sw::kShowMinimized},
      {ui::sw::kShowNormal, ui::sw::kShowMinimized, ui::sw::kShowNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " stored " << c.stored);
    StorePlacement({200, 150, 900, 650}, c.stored);
    StartedProgram program([&] { Load(); });
    program.Run(c.start);
    ASSERT_TRUE(frame_ && ui::IsWindow(frame_.get()));
    EXPECT_EQ(frame_->m_nCmdShow, c.want);
    EXPECT_EQ(frame_->IsMaximized(), c.want == ui::sw::kShowMaximized);
    EXPECT_EQ(frame_->IsMinimized(), c.want == ui::sw::kShowMinimized);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Keys and commands.

// Alt with a key opens the bar's menu of that mnemonic; minimised there is
// no menu, and the key goes nowhere. Keys that are no characters never
// answer a mnemonic.
TEST_F(FrameCoreTest, AltWithAKeyOpensAMenuOrIsSwallowedWhileMinimised) {
  struct Case {
    const char* what;
    bool minimised;
    uint32_t key;
    bool shift;
    bool wantTaken;
    bool wantPopup;
  };
  const Case cases[] = {
      {"mnemonic", false, 'W', false, true, true},
      {"no such mnemonic", false, 'Q', false, false, false},
      {"with Shift", false, 'W', true, false, false},
      {"F8's code reads as 'w'", false, ui::vk::kF1 + 7, false, false, false},
      {"minimised", true, 'Q', false, true, false},
      {"minimised, mnemonic", true, 'W', false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFrame& frame = Load();
    frame.Show(c.minimised ? ui::sw::kShowMinimized : ui::sw::kShowNormal);
    ui::testing::KeyDown(ui::vk::kMenu);
    if (c.shift) ui::testing::KeyDown(ui::vk::kShift);
    ui::testing::RunUntilIdle();
    ui::Message message;
    message.window = &frame;
    message.message = ui::msg::kSysKeyDown;
    message.wParam = c.key;
    EXPECT_EQ(ui::PreTranslate(message), c.wantTaken);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu() != nullptr, c.wantPopup);
    CloseEveryPopup();
    ui::testing::ResetInput();
    frame_.reset();
  }
}

// Alt pressed and released alone moves the keyboard to the menu bar; Alt
// held over a key (Alt+1 picks a tool), a click or a wheel turn was a chord
// (the glyph view zooms with Alt and the wheel), and its release leaves the
// keyboard where it was, so the next keys reach the window the user works in.
TEST_F(FrameCoreTest, OnlyAltAloneMovesTheKeyboardToTheMenuBar) {
  struct Case {
    const char* what;
    std::function<void(ui::Window*)> between;
    bool wantMenuBar;
  };
  const Case cases[] = {
      {"alone", [](ui::Window*) {}, true},
      {"wheel up",
       [](ui::Window* w) {
         ui::testing::MouseWheel(120, w->ClientToScreen(ui::Point{5, 5}));
       },
       false},
      {"wheel down",
       [](ui::Window* w) {
         ui::testing::MouseWheel(-120, w->ClientToScreen(ui::Point{5, 5}));
       },
       false},
      {"a key without a mnemonic", [](ui::Window*) { ui::testing::KeyPress('Q'); }, false},
      {"Alt+1", [](ui::Window*) { ui::testing::KeyPress('1'); }, false},
      {"a click", [](ui::Window* w) { ui::testing::Click(w, ui::Point{10, 10}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFrame& frame = Load();
    frame.Show(ui::sw::kShowNormal);
    AddChildren(1);
    ui::Window* child = children_.back().get();
    child->SetFocus();
    ui::testing::RunUntilIdle();
    ASSERT_EQ(ui::Window::GetFocus(), child);
    ui::testing::KeyDown(ui::vk::kMenu);
    c.between(child);
    ui::testing::KeyUp(ui::vk::kMenu);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(ui::Window::GetFocus() == &frame.menuBar, c.wantMenuBar);
    if (!c.wantMenuBar) EXPECT_EQ(ui::Window::GetFocus(), child);
    CloseEveryPopup();
    ui::testing::ResetInput();
    children_.clear();
    frame_.reset();
  }
}

// An accelerator counts its command; it runs unless a popup menu is open
// (the popup gets Escape instead) or the bars are being customised, when
// menu commands do nothing either.
TEST_F(FrameCoreTest, CommandsRunUnlessAPopupIsOpenOrTheBarsAreCustomised) {
  struct Case {
    const char* what;
    bool popupOpen;
    bool customizing;
    uint16_t code;
    bool wantRun;
    bool wantPopupAfter;
  };
  const Case cases[] = {
      {"accelerator", false, false, ui::cmdcode::kAccelerator, true, false},
      {"menu command", false, false, ui::cmdcode::kMenuOrButton, true, false},
      {"accelerator over a popup", true, false, ui::cmdcode::kAccelerator, false, false},
      {"accelerator while customising", false, true, ui::cmdcode::kAccelerator, false, false},
      {"menu command while customising", false, true, ui::cmdcode::kMenuOrButton, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFrame& frame = Load();
    KIVCommandsUsage().ClearCounts();
    if (c.popupOpen) {
      ASSERT_NE(OpenTitle("&File"), nullptr);
    }
    CKIVToolBar::s_bCustomizeMode = c.customizing;
    frame.Send(ui::msg::kCommand, ui::WPARAM(kNew) | (ui::WPARAM(c.code) << 16), 0);
    ui::testing::RunUntilIdle();
    CKIVToolBar::s_bCustomizeMode = false;
    EXPECT_EQ(frame.ran.size(), c.wantRun ? 1u : 0u);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu() != nullptr, c.wantPopupAfter);
    if (c.code == ui::cmdcode::kAccelerator && !c.customizing) {
      EXPECT_EQ(KIVCommandsUsage().GetUseCount(kNew), 1);
    }
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// The Window menu.

// The platform's list of the open windows as popup words: a separator, then
// the first nine windows (the newest, which is active, checked) and, with
// more, the platform's entry for the rest.
std::vector<std::string> WindowListWords(int windows) {
  if (windows == 0) return {};
  std::vector<std::string> out{"-"};
  for (int i = 0; i < std::min(windows, ui::kMaxListedMDIChildren); ++i)
    out.push_back(std::to_string(ui::kFirstMDIChildId + i) + (i == windows - 1 ? "*" : ""));
  if (windows > ui::kMaxListedMDIChildren) out.push_back(std::to_string(ui::kMoreWindowsId));
  return out;
}

TEST_F(FrameCoreTest, TheWindowMenuListsTheWindowsWithTheWindowsDialogItem) {
  const std::string dialog = std::to_string(kWindowsDialogCommand);
  const std::string more = std::to_string(ui::kMoreWindowsId);
  // The menu's own items: the new document windows, the Window commands and
  // the tabs' switch.
  const std::vector<std::string> commands = {"32990", "32991", "-",  "57650",
                                             "57651", "57652", "57649", "-", "33347"};
  struct Case {
    const char* what;
    int windows;
    bool dialogItem;
    bool showAlways;
    bool wantMore;
    bool wantDialog;
  };
  const Case cases[] = {
      {"two windows", 2, false, false, false, false},
      {"two windows with the dialog", 2, true, false, false, false},
      {"two windows, the dialog always", 2, true, true, false, true},
      {"no window, the dialog always", 0, true, true, false, true},
      {"ten windows", 10, false, false, true, false},
      {"ten windows with the dialog", 10, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFrame& frame = Load();
    if (c.dialogItem) frame.EnableWindowsDialog(kWindowsDialogCommand, "&Windows...", c.showAlways);
    AddChildren(c.windows);
    CKIVPopupMenu* popup = OpenTitle("&Window");
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> want = commands;
    for (const std::string& word : WindowListWords(c.windows))
      if (word != more || c.wantMore) want.push_back(word);
    if (c.wantDialog) want.push_back(dialog);
    EXPECT_EQ(PopupWords(popup), want);
    if (c.wantDialog) {
      CKIVPopupMenuBar* items = popup->GetMenuBar();
      EXPECT_EQ(items->GetButton(items->CommandToIndex(kWindowsDialogCommand))->m_strText,
                "&Windows...");
    }
    // A sub-menu closing makes this popup active again: nothing is added.
    EXPECT_TRUE(frame.ShowPopupMenu(popup));
    EXPECT_EQ(PopupWords(popup), want);
    CloseEveryPopup();
    children_.clear();
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// User toolbars.

TEST_F(FrameCoreTest, UserToolbarsAreMadeUpToTheirRangeAndKeptAcrossRuns) {
  CoreFrame& frame = Load();
  frame.core().InitUserToolbars(nullptr, 59432, 59441);
  const uint32_t create = KIVToolbarMessageIds().create;
  const uint32_t remove = KIVToolbarMessageIds().deleteBar;
  std::vector<std::string> boxes;
  ui::testing::SetMessageBoxAnswerer([&](const std::string& text, const std::string&,
                                         uint32_t flags) {
    boxes.push_back(text + ((flags & ui::mb::kIconInformation) ? " (i)" : ""));
    return ui::dlgid::kOk;
  });

  std::vector<ui::Window*> bars;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Mine " + std::to_string(i);
    auto* bar = reinterpret_cast<ui::Window*>(
        frame.Send(create, 0, reinterpret_cast<ui::LPARAM>(name.c_str())));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->id(), 59432 + i);
    EXPECT_EQ(bar->GetText(), name);
    EXPECT_TRUE(frame.IsUserDefinedToolbar(bar));
    EXPECT_NE(ui::FloatingFrameOf(static_cast<CKIVToolBar*>(bar)), nullptr) << "new bars float";
    bars.push_back(bar);
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(frame.Send(create, 0, reinterpret_cast<ui::LPARAM>("Eleventh")), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "You can't create more than 10 user-defined toolbars! (i)"}));

  // A deleted bar's id is the next one given; a window that is no user
  // toolbar of the frame is refused.
  EXPECT_EQ(frame.Send(remove, 0, reinterpret_cast<ui::LPARAM>(&frame.menuBar)), 0);
  EXPECT_EQ(frame.Send(remove, 0, reinterpret_cast<ui::LPARAM>(bars[3])), 1);
  EXPECT_EQ(frame.core().UserToolbars().size(), 9u);
  auto* again = reinterpret_cast<ui::Window*>(
      frame.Send(create, 0, reinterpret_cast<ui::LPARAM>("Again")));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id(), 59435);

  // A menu of toolbar commands takes the bars' names; commands without a
  // bar go.
  auto menu = ui::Menu::CreatePopup();
  for (uint32_t command = 40000; command < 40012; ++command)
    menu->Append(ui::mf::kString, command, "?");
  frame.core().FillToolbarsMenu(menu.get(), 40000, 40011);
  ASSERT_EQ(menu->GetItemCount(), 10);
  EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), "Mine 0");
  EXPECT_EQ(menu->GetString(9, ui::mf::kByPosition), "Again");

  // Closing saves them; the next run's frame makes them again from their
  // states.
  frame.Send(ui::msg::kClose);
  EXPECT_FALSE(ui::IsWindow(&frame));
  frame_.reset();
  CoreFrame* next = nullptr;
  frame_ = std::make_unique<CoreFrame>();
  next = frame_.get();
  next->core().InitUserToolbars(nullptr, 59432, 59441);
  ASSERT_TRUE(next->LoadFrame(kFrameResource));
  std::vector<std::string> names;
  for (CKIVToolBar* bar : next->core().UserToolbars())
    names.push_back(std::to_string(bar->id()) + " " + bar->GetText());
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "59432 Mine 0");
  EXPECT_EQ(names[3], "59435 Again");
}

// ---------------------------------------------------------------------------
// Closing and context help.

TEST_F(FrameCoreTest, ClosingSavesTheInterfaceStateOnceAndThePlace) {
  CoreFrame& frame = Load();
  frame.SetWindowPos(nullptr, 210, 160, 700, 500, ui::swp::kNoZOrder | ui::swp::kNoActivate);
  frame.Send(ui::msg::kClose);
  EXPECT_FALSE(ui::IsWindow(&frame));
  EXPECT_EQ(workspace_.closings, 1);
  EXPECT_EQ(workspace_.saves, 1);
  ui::Rect stored;
  int32_t flags = 0;
  int32_t show = 0;
  ASSERT_TRUE(workspace_.ReadMainWindowPlacement(&stored, &flags, &show));
  EXPECT_EQ(stored.left, 210);
  EXPECT_EQ(stored.top, 160);
  EXPECT_EQ(stored.right, 910);
  EXPECT_EQ(show, ui::sw::kShowNormal);
}

TEST_F(FrameCoreTest, ContextHelpAsksForTheCommandOfTheButtonClicked) {
  constexpr uint32_t kHelpedCommand = 32817;
  CoreFrame& frame = Load();
  CKIVToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 59500));
  ASSERT_GE(bar.InsertButton(CKIVToolbarButton(kHelpedCommand, -1, "Reverse")), 0);
  bar.EnableDocking(ui::cbrs::kAlignAny);
  ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop);
  frame.RecalcLayout();
  ui::testing::RunUntilIdle();
  ui::Rect button;
  bar.GetItemRect(0, &button);

  // The click waits in the queue for the help mode the command starts.
  ui::testing::Click(&bar, {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  frame.Send(ui::msg::kCommand, ui::kContextHelpCommand, 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame.helpTopics, (std::vector<uintptr_t>{kHelpedCommand}));
  EXPECT_FALSE(CKIVToolBar::IsMouseHookInstalled());
  EXPECT_FALSE(ui::InContextHelpMode());
  EXPECT_FALSE(frame.m_bContextHelp);
}

}  // namespace frame_core_test
