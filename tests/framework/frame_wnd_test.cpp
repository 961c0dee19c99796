// The framework's single-document and in-place frames: what LoadFrame takes
// from the workspace (the stored place, the show command, the interface
// state) and what closing gives back to it, the menu bar taking the frame's
// menu, commands over a popup or while customising, the pre-translation
// rows in which the two frames differ, the menu character, popups offered
// to the frame once, user toolbars, context help and creation by name.
#include "framework/kiv_frame_wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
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
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace frame_wnd_test {

// The program's main frame resource: title "Serivox 4", a menu with File,
// ..., Window and Help.
constexpr int32_t kFrameResource = 128;
constexpr uint32_t kNew = 57600;
constexpr const char* kSection = "FrameWndTest";
// A screen whose work area leaves a panel at the top.
const ui::ScreenArea kScreen{{0, 0, 1600, 1200}, {0, 40, 1600, 1200}, true};
// Where a frame is made when nothing stored says otherwise.
constexpr ui::Rect kCreationRect{100, 100, 740, 580};

enum class Kind { kSingle, kInPlace };

const char* KindName(Kind kind) {
  return kind == Kind::kSingle ? "single-document" : "in-place";
}

// A workspace that counts the loads and saves the frames ask for.
class CountingWorkspace : public CKIVWorkspace {
 public:
  bool SaveState(const char* sectionName, CKIVFrameImpl* frame) override {
    ++saves;
    return CKIVWorkspace::SaveState(sectionName, frame);
  }
  bool LoadState(const char* sectionName, CKIVFrameImpl* frame) override {
    loadedFor.push_back(frame);
    return CKIVWorkspace::LoadState(sectionName, frame);
  }
  int saves = 0;
  std::vector<CKIVFrameImpl*> loadedFor;
};

// What a test frame of either kind records and is told.
struct Record {
  bool failCreate = false;
  bool withMenuBar = true;
  bool refusePopups = false;
  CKIVMenuBar menuBar;
  std::vector<uint32_t> ran;
  std::vector<uintptr_t> helpTopics;
  std::vector<CKIVPopupMenu*> offered;  // null (the chain closed) left out
};

// A frame of the program's kind: docking and a menu bar made in OnCreate,
// a command it writes down, the popups offered to it and the help requests
// it gets.
template <class Base>
class TestFrame : public Base, public Record {
 public:
  TestFrame() {
    this->OnCommand(kNew, [this] { ran.push_back(kNew); });
  }
  int OnCreate() override {
    if (failCreate) return -1;
    if (!withMenuBar) return 0;
    if (!ui::EnableDocking(this, ui::cbrs::kAlignAny)) return -1;
    if (!menuBar.Create(this)) return -1;
    menuBar.EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(this, &menuBar, ui::idw::kDockBarTop);
    return 0;
  }
  bool OnShowPopupMenu(CKIVPopupMenu* popup) override {
    if (popup != nullptr) offered.push_back(popup);
    return !refusePopups;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kHelp && lParam != 0)
      helpTopics.push_back(reinterpret_cast<const ui::HelpInfo*>(lParam)->contextId);
    return Base::WindowProc(message, wParam, lParam);
  }
};

void CloseEveryPopup() {
  for (ui::Window* w : ui::Window::TopLevelWindows())
    if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w); popup != nullptr && ui::IsWindow(popup))
      popup->Destroy();
}

// The items of a popup: "id" words, "-" for separators.
std::vector<std::string> PopupWords(CKIVPopupMenu* popup) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons())
    out.push_back(b->IsSeparator() ? "-" : std::to_string(b->m_nCommand));
  return out;
}

// The same for a menu.
std::vector<std::string> MenuWords(const ui::Menu* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const uint32_t id = menu->GetItemId(i);
    out.push_back(id == 0 ? "-" : std::to_string(id));
  }
  return out;
}

std::string RectText(const gfx::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class FrameWndTest : public ::testing::Test {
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
    KIVCommandsUsage().ClearCounts();
    frame_.reset();
    KIVMenuStore().CleanUp();
    ui::testing::ResetPlatform();
    workspace_.DeleteState();
  }

  // A frame of the kind, not yet loaded.
  KIVPlainFrameBase& Make(Kind kind) {
    frame_.reset();
    if (kind == Kind::kSingle)
      frame_ = std::make_unique<TestFrame<CKIVFrameWnd>>();
    else
      frame_ = std::make_unique<TestFrame<CKIVOleIPFrameWnd>>();
    return *frame_;
  }
  Record& Rec() { return *dynamic_cast<Record*>(frame_.get()); }
  // A frame of the kind loaded from the program's resource.
  KIVPlainFrameBase& Load(Kind kind, uint32_t style = ui::ws::kOverlappedWindow | ui::ws::kVisible) {
    KIVPlainFrameBase& frame = Make(kind);
    EXPECT_TRUE(frame.LoadFrame(kFrameResource, style));
    ui::testing::RunUntilIdle();
    return frame;
  }
  // Opens the menu bar's title of the text; the popup.
  CKIVPopupMenu* OpenTitle(const std::string& title) {
    CKIVMenuBar& bar = Rec().menuBar;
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
  std::unique_ptr<KIVPlainFrameBase> frame_;
};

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

// ---------------------------------------------------------------------------
// Making the frame.

// Both frames are made from their resource and hand the menu to the menu
// bar; only the single-document frame becomes the main window and loads
// the interface state.
TEST_F(FrameWndTest, LoadFrameMakesTheFrameAndOnlyTheSingleDocumentFrameLoadsTheState) {
  struct Case {
    Kind kind;
    bool wantState;
    bool wantMainWindow;
  };
  const Case cases[] = {{Kind::kSingle, true, true}, {Kind::kInPlace, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind));
    workspace_.loadedFor.clear();
    KIVPlainFrameBase& frame = Load(c.kind);
    EXPECT_EQ(frame.GetText(), "Serivox 4");
    EXPECT_EQ(frame.core().GetFrameResourceId(), kFrameResource);
    // The keyboard's record of the frame's resource is read for the main
    // window only.
    EXPECT_EQ(FrameResourceId(&frame), c.wantMainWindow ? kFrameResource : 0);
    EXPECT_TRUE(frame.IsVisible());
    EXPECT_EQ(ui::MainWindow() == &frame, c.wantMainWindow);
    EXPECT_EQ(workspace_.loadedFor,
              c.wantState ? std::vector<CKIVFrameImpl*>{&frame.core()}
                          : std::vector<CKIVFrameImpl*>{});

    // The menu left the frame for the bar, which shows it as its default.
    EXPECT_EQ(ui::GetMenu(&frame), nullptr);
    ui::Menu* menu = frame.core().GetDefaultMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Rec().menuBar.GetCurrentMenu(), menu);
    EXPECT_EQ(Rec().menuBar.GetDefaultMenuId(), uint32_t(kFrameResource));
    frame_.reset();
    ui::SetMainWindow(nullptr);
  }
}

TEST_F(FrameWndTest, AFailedCreationLeavesNoFrame) {
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    SCOPED_TRACE(KindName(kind));
    KIVPlainFrameBase& frame = Make(kind);
    Rec().failCreate = true;
    EXPECT_FALSE(frame.LoadFrame(kFrameResource));
    EXPECT_FALSE(ui::IsWindow(&frame));
    EXPECT_EQ(ui::MainWindow(), nullptr);
    EXPECT_TRUE(workspace_.loadedFor.empty());
  }
}

// The single-document frame is made at a stored place a window can have,
// clipped to the work area, and with a stored maximised state unless the
// program was started minimised; the in-place frame is made where it is
// asked, as it is shown.
TEST_F(FrameWndTest, OnlyTheSingleDocumentFrameTakesTheStoredPlaceAndShowCommand) {
  struct Case {
    const char* what;
    Kind kind;
    ui::Rect stored;
    int storedShow;
    int start;
    ui::Rect want;
    int wantShow;
  };
  const Case cases[] = {
      {"a good place", Kind::kSingle, {200, 150, 900, 650}, ui::sw::kShowNormal,
       ui::sw::kShowNormal, {200, 150, 900, 650}, ui::sw::kShowNormal},
      {"above the work area's top", Kind::kSingle, {200, 0, 900, 500}, ui::sw::kShowNormal,
       ui::sw::kShowNormal, {200, 40, 900, 500}, ui::sw::kShowNormal},
      {"entirely off the work area", Kind::kSingle, {1700, 100, 2300, 600}, ui::sw::kShowNormal,
       ui::sw::kShowNormal, kCreationRect, ui::sw::kShowNormal},
      {"0 x 0", Kind::kSingle, {300, 300, 300, 300}, ui::sw::kShowNormal, ui::sw::kShowNormal,
       kCreationRect, ui::sw::kShowNormal},
      {"stored maximised", Kind::kSingle, {200, 150, 900, 650}, ui::sw::kShowMaximized,
       ui::sw::kShowNormal, {200, 150, 900, 650}, ui::sw::kShowMaximized},
      {"stored maximised, started minimised", Kind::kSingle, {200, 150, 900, 650},
       ui::sw::kShowMaximized, ui::sw::kShowMinimized, {200, 150, 900, 650},
       ui::sw::kShowMinimized},
      {"stored minimised", Kind::kSingle, {200, 150, 900, 650}, ui::sw::kShowMinimized,
       ui::sw::kShowNormal, {200, 150, 900, 650}, ui::sw::kShowNormal},
      {"in place, a good place", Kind::kInPlace, {200, 150, 900, 650}, ui::sw::kShowNormal,
       ui::sw::kShowNormal, kCreationRect, ui::sw::kShowNormal},
      {"in place, stored maximised", Kind::kInPlace, {200, 150, 900, 650},
       ui::sw::kShowMaximized, ui::sw::kShowNormal, kCreationRect, ui::sw::kShowNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StorePlacement(c.stored, c.storedShow);
    StartedProgram program([&] { Load(c.kind); });
    program.Run(c.start);
    ASSERT_TRUE(frame_ && ui::IsWindow(frame_.get()));
    EXPECT_EQ(frame_->m_nCmdShow, c.wantShow);
    EXPECT_EQ(frame_->IsMaximized(), c.wantShow == ui::sw::kShowMaximized);
    EXPECT_EQ(frame_->IsMinimized(), c.wantShow == ui::sw::kShowMinimized);
    EXPECT_EQ(RectText(frame_->GetPlacement().normalPosition), RectText(c.want));
    frame_.reset();
  }
}

TEST_F(FrameWndTest, BothFramesAreMadeByTheirNames) {
  struct Case {
    const char* name;
    const ui::RuntimeClass* cls;
    const ui::RuntimeClass* other;
  };
  const Case cases[] = {
      {"CKIVFrameWnd", CKIVFrameWnd::Class(), CKIVOleIPFrameWnd::Class()},
      {"CKIVOleIPFrameWnd", CKIVOleIPFrameWnd::Class(), CKIVFrameWnd::Class()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ui::FindRuntimeClass(c.name), c.cls);
    std::unique_ptr<ui::RuntimeObject> object(ui::CreateObjectByName(c.name));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), c.cls);
    EXPECT_FALSE(object->IsKindOf(c.other));
    // A frame made by its name is whole: it loads from a resource.
    auto* frame = dynamic_cast<KIVPlainFrameBase*>(object.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->LoadFrame(kFrameResource));
    EXPECT_EQ(frame->GetText(), "Serivox 4");
    EXPECT_EQ(KIVFrameworkFrameOf(frame), frame);
  }
}

// ---------------------------------------------------------------------------
// The menu.

// A menu put on the frame later shows in its non-client area unless a
// visible menu bar shows the menus, which only the single-document frame
// looks at.
TEST_F(FrameWndTest, AMenuOnTheFrameIsDrawnUnderAVisibleMenuBarOnlyInPlace) {
  struct Case {
    Kind kind;
    bool barVisible;
    bool wantDrawn;
  };
  const Case cases[] = {
      {Kind::kSingle, true, false},
      {Kind::kSingle, false, true},
      {Kind::kInPlace, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << KindName(c.kind) << (c.barVisible ? "" : ", bar hidden"));
    KIVPlainFrameBase& frame = Load(c.kind);
    if (!c.barVisible) ui::ShowControlBar(&frame, &Rec().menuBar, false, false);
    auto menu = ui::Menu::CreateBar();
    menu->Append(ui::mf::kString, kNew, "&New");
    ui::Menu* put = menu.get();
    frame.SetFrameMenu(std::move(menu));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame.BarMenu(), c.wantDrawn ? put : nullptr);
    EXPECT_EQ(frame.MenuBarItemRects().empty(), !c.wantDrawn);
    frame_.reset();
  }
}

// A bar's mnemonic closes the menu the platform tracks: high word 65535,
// low word 2; another character is left to the default handling.
TEST_F(FrameWndTest, AMenuCharacterABarTakesClosesTheMenu) {
  struct Case {
    uint32_t character;
    ui::LRESULT want;
  };
  const Case cases[] = {{'W', ui::LRESULT(0xFFFF0002u)}, {'Q', 0}};
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    KIVPlainFrameBase& frame = Load(kind);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << KindName(kind) << " " << char(c.character));
      EXPECT_EQ(frame.Send(ui::msg::kMenuChar, c.character, 0), c.want);
      CloseEveryPopup();
    }
    frame_.reset();
  }
}

// A popup is offered to the frame when it is shown; one shown before (a
// sub-menu closed over it) is not offered again, and a refused one closes.
// Neither frame adds windows to a Window menu.
TEST_F(FrameWndTest, APopupIsOfferedToTheFrameOnce) {
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    SCOPED_TRACE(KindName(kind));
    KIVPlainFrameBase& frame = Load(kind);
    CKIVPopupMenu* popup = OpenTitle("&Window");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Rec().offered, std::vector<CKIVPopupMenu*>{popup});
    ui::Menu* windowMenu = frame.core().GetDefaultMenu()->GetSubMenu(6);
    ASSERT_NE(windowMenu, nullptr);
    EXPECT_EQ(PopupWords(popup), MenuWords(windowMenu));
    EXPECT_TRUE(frame.ShowPopupMenu(popup));
    EXPECT_EQ(Rec().offered.size(), 1u);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), popup);
    CloseEveryPopup();
    ui::testing::RunUntilIdle();

    Rec().refusePopups = true;
    Rec().menuBar.DropDownMenu(Rec().menuBar.GetButton(0));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(Rec().offered.size(), 2u);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr) << "the refused popup closed";
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Input.

// An accelerator counts its command; it runs unless a popup menu is open
// (the popup gets Escape instead) or the bars are being customised, when
// menu commands do nothing either.
TEST_F(FrameWndTest, CommandsRunUnlessAPopupIsOpenOrTheBarsAreCustomised) {
  struct Case {
    const char* what;
    bool popupOpen;
    bool customizing;
    uint16_t code;
    bool wantRun;
  };
  const Case cases[] = {
      {"accelerator", false, false, ui::cmdcode::kAccelerator, true},
      {"menu command", false, false, ui::cmdcode::kMenuOrButton, true},
      {"accelerator over a popup", true, false, ui::cmdcode::kAccelerator, false},
      {"accelerator while customising", false, true, ui::cmdcode::kAccelerator, false},
      {"menu command while customising", false, true, ui::cmdcode::kMenuOrButton, false},
  };
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << KindName(kind) << ", " << c.what);
      KIVPlainFrameBase& frame = Load(kind);
      KIVCommandsUsage().ClearCounts();
      if (c.popupOpen) {
        ASSERT_NE(OpenTitle("&File"), nullptr);
      }
      CKIVToolBar::s_bCustomizeMode = c.customizing;
      frame.Send(ui::msg::kCommand, ui::WPARAM(kNew) | (ui::WPARAM(c.code) << 16), 0);
      ui::testing::RunUntilIdle();
      CKIVToolBar::s_bCustomizeMode = false;
      EXPECT_EQ(Rec().ran.size(), c.wantRun ? 1u : 0u);
      EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
      if (c.code == ui::cmdcode::kAccelerator && !c.customizing) {
        EXPECT_EQ(KIVCommandsUsage().GetUseCount(kNew), 1);
      }
      frame_.reset();
    }
  }
}

// The pre-translation rows in which the frames differ: the in-place frame
// leaves the context-menu and system-key messages to the frame it is shown
// in, and routes double clicks as presses (outside an open popup they close
// it; on its shadow they are taken).
TEST_F(FrameWndTest, TheInPlaceFrameLeavesTheSystemKeysAndRoutesDoubleClicks) {
  enum Where { kNowhere, kFrame, kShadow };
  struct Row {
    const char* what;
    bool popupOpen;
    bool alt;
    uint32_t message;
    uint32_t key;
    Where where;
    bool singleTaken, singleOpen;    // taken, and a popup open afterwards
    bool inPlaceTaken, inPlaceOpen;  // the same for the in-place frame
  };
  const Row rows[] = {
      {"context menu over a popup", true, false, ui::msg::kContextMenu, 0, kFrame, true, true,
       false, true},
      {"Alt pressed over a popup", true, false, ui::msg::kSysKeyDown, ui::vk::kMenu, kNowhere,
       true, false, false, true},
      {"Alt released over a popup", true, false, ui::msg::kSysKeyUp, ui::vk::kMenu, kNowhere, true,
       true, false, true},
      {"Alt with a mnemonic", false, true, ui::msg::kSysKeyDown, 'W', kNowhere, true, true, false,
       false},
      {"double click beside a popup", true, false, ui::msg::kLButtonDblClk, 0, kFrame, false, true,
       false, false},
      {"right double click beside a popup", true, false, ui::msg::kRButtonDblClk, 0, kFrame,
       false, true, false, false},
      {"double click on a popup's shadow", true, false, ui::msg::kLButtonDblClk, 0, kShadow,
       false, true, true, false},
      {"press beside a popup", true, false, ui::msg::kLButtonDown, 0, kFrame, false, false, false,
       false},
  };
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << KindName(kind) << ", " << r.what);
      KIVPlainFrameBase& frame = Load(kind);
      CKIVPopupMenu* popup = r.popupOpen ? OpenTitle("&File") : nullptr;
      if (r.popupOpen) {
        ASSERT_NE(popup, nullptr);
      }
      if (r.alt) ui::testing::KeyDown(ui::vk::kMenu);
      ui::testing::RunUntilIdle();

      ui::Message message;
      message.window = &frame;
      message.message = r.message;
      message.wParam = r.key;
      // Beside the popup, which drops from the bar's left end.
      gfx::Point screen = frame.ClientToScreen(gfx::Point{600, 400});
      if (r.where == kShadow) {
        const gfx::Rect shown = popup->GetWindowRect();
        screen = {shown.right - 1, (shown.top + shown.bottom) / 2};
        ASSERT_EQ(popup->HitTest(screen), CKIVPopupMenu::kHitRightShadow);
      }
      if (r.where != kNowhere) message.lParam = ui::PointToLParam(frame.ScreenToClient(screen));
      if (r.message == ui::msg::kContextMenu) message.lParam = ui::PointToLParam(screen);

      const bool wantTaken = kind == Kind::kSingle ? r.singleTaken : r.inPlaceTaken;
      const bool wantOpen = kind == Kind::kSingle ? r.singleOpen : r.inPlaceOpen;
      EXPECT_EQ(frame.PreTranslateMessage(message), wantTaken);
      ui::testing::RunUntilIdle();
      EXPECT_EQ(CKIVPopupMenu::GetActiveMenu() != nullptr, wantOpen);
      CloseEveryPopup();
      ui::testing::ResetInput();
      frame_.reset();
    }
  }
}

// Leaving the frame while a menu is open drops the menu bar's lit title,
// unless the bars are being customised.
TEST_F(FrameWndTest, LeavingTheFrameDropsTheMenuBarsLitTitle) {
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    for (bool customizing : {false, true}) {
      SCOPED_TRACE(testing::Message() << KindName(kind) << (customizing ? ", customising" : ""));
      KIVPlainFrameBase& frame = Load(kind);
      ASSERT_NE(OpenTitle("&File"), nullptr);
      ASSERT_EQ(Rec().menuBar.GetHighlightedButton(), 0);
      CKIVToolBar::s_bCustomizeMode = customizing;
      frame.Send(ui::msg::kActivate, 0, 0);
      CKIVToolBar::s_bCustomizeMode = false;
      EXPECT_EQ(Rec().menuBar.GetHighlightedButton(), customizing ? 0 : -1);
      CloseEveryPopup();
      frame_.reset();
    }
  }
}

// ---------------------------------------------------------------------------
// User toolbars, closing and context help.

// Both frames make and delete user toolbars on the bars' messages; only the
// single-document frame keeps them across runs, as only it saves on
// closing and loads on making.
TEST_F(FrameWndTest, UserToolbarsComeBackOnlyToTheSingleDocumentFrame) {
  const uint32_t create = KIVToolbarMessageIds().create;
  const uint32_t remove = KIVToolbarMessageIds().deleteBar;
  struct Case {
    Kind kind;
    size_t wantBack;
  };
  const Case cases[] = {{Kind::kSingle, 2}, {Kind::kInPlace, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind));
    workspace_.DeleteState();
    KIVPlainFrameBase& frame = Make(c.kind);
    frame.core().InitUserToolbars(nullptr, 59432, 59434);
    ASSERT_TRUE(frame.LoadFrame(kFrameResource));
    std::vector<ui::Window*> bars;
    for (const char* name : {"Mine", "Yours", "Theirs"}) {
      auto* bar = reinterpret_cast<ui::Window*>(
          frame.Send(create, 0, reinterpret_cast<ui::LPARAM>(name)));
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->GetText(), name);
      EXPECT_TRUE(frame.IsUserDefinedToolbar(bar));
      bars.push_back(bar);
    }
    EXPECT_EQ(frame.Send(remove, 0, reinterpret_cast<ui::LPARAM>(&Rec().menuBar)), 0);
    EXPECT_EQ(frame.Send(remove, 0, reinterpret_cast<ui::LPARAM>(bars[1])), 1);
    EXPECT_EQ(frame.core().UserToolbars().size(), 2u);

    frame.Send(ui::msg::kClose);
    EXPECT_FALSE(ui::IsWindow(&frame));
    KIVPlainFrameBase& next = Make(c.kind);
    next.core().InitUserToolbars(nullptr, 59432, 59434);
    ASSERT_TRUE(next.LoadFrame(kFrameResource));
    std::vector<std::string> names;
    for (CKIVToolBar* bar : next.core().UserToolbars())
      names.push_back(std::to_string(bar->id()) + " " + bar->GetText());
    EXPECT_EQ(names.size(), c.wantBack);
    if (c.wantBack == 2) {
      EXPECT_EQ(names, (std::vector<std::string>{"59432 Mine", "59434 Theirs"}));
    }
    frame_.reset();
  }
}

// Closing drops the torn-off bars the user closed. The single-document
// frame saves the interface state once and stores its place; the in-place
// frame leaves both as they were, the main frame's.
TEST_F(FrameWndTest, ClosingSavesOnlyForTheSingleDocumentFrame) {
  const ui::Rect mainPlace{300, 200, 1000, 700};
  struct Case {
    Kind kind;
    int wantSaves;
    ui::Rect wantStored;
  };
  const Case cases[] = {
      {Kind::kSingle, 1, {210, 160, 910, 660}},
      {Kind::kInPlace, 0, mainPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind));
    StorePlacement(mainPlace, ui::sw::kShowNormal);
    workspace_.saves = 0;
    KIVPlainFrameBase& frame = Load(c.kind);
    frame.SetWindowPos(nullptr, 210, 160, 700, 500, ui::swp::kNoZOrder | ui::swp::kNoActivate);
    // Two torn-off bars, one of them closed by the user.
    auto* shown = new CKIVToolBar;
    auto* hidden = new CKIVToolBar;
    ASSERT_TRUE(shown->Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 32782));
    ASSERT_TRUE(hidden->Create(&frame, ui::ws::kChild | ui::cbrs::kTop, 32783));
    frame.core().AddTearOffBar(shown);
    frame.core().AddTearOffBar(hidden);

    frame.Send(ui::msg::kClose);
    EXPECT_FALSE(ui::IsWindow(&frame));
    EXPECT_EQ(frame.core().TearOffBars(), std::list<ui::ControlBar*>{shown});
    EXPECT_EQ(workspace_.saves, c.wantSaves);
    ui::Rect stored;
    int32_t flags = 0;
    int32_t show = 0;
    ASSERT_TRUE(workspace_.ReadMainWindowPlacement(&stored, &flags, &show));
    EXPECT_EQ(RectText(stored), RectText(c.wantStored));
    EXPECT_EQ(show, ui::sw::kShowNormal);
    frame_.reset();
  }
}

TEST_F(FrameWndTest, ContextHelpAsksForTheCommandOfTheButtonClicked) {
  constexpr uint32_t kHelpedCommand = 32817;
  for (Kind kind : {Kind::kSingle, Kind::kInPlace}) {
    SCOPED_TRACE(KindName(kind));
    KIVPlainFrameBase& frame = Load(kind);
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
    EXPECT_EQ(Rec().helpTopics, (std::vector<uintptr_t>{kHelpedCommand}));
    EXPECT_FALSE(CKIVToolBar::IsMouseHookInstalled());
    EXPECT_FALSE(ui::InContextHelpMode());
    EXPECT_FALSE(frame.m_bContextHelp);
    bar.Destroy();
    frame_.reset();
  }
}

}  // namespace frame_wnd_test
