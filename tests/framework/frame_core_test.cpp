// The framework's MDI frame and its core: making the frame from its resource
// at the stored place, the menu bar taking the frame's menu, keys and
// accelerators while a popup is open or the bars are customised, the Window
// menu's windows and Windows dialog item, user toolbars, context help and
// closing.
#include "framework/kiv_frame_core.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Window", "&Help"}));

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

}  // namespace frame_core_test
