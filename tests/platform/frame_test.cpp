// Frames: commands from the menu bar, accelerators and toolbar buttons reach
// view, frame and application through a real frame; the idle pass updates a
// menu item, a toolbar button and status panes; the bar layout gives the
// rest to the client and its query mode moves nothing; the status bar shows
// prompts while a menu is open; MDI children activate in pairs, go next,
// previous and maximised.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"
#include "platform/status_bar.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/control_host.h"

namespace {

using ui::CommandTarget;
using ui::CommandUI;
using ui::IsWindow;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace mf = ui::mf;
namespace cbrs = ui::cbrs;
namespace idw = ui::idw;
namespace t = ui::testing;

std::vector<std::string> g_log;

// The test module's texts: prompts of the commands and the indicators.
constexpr res::TEXT_ENTRY kTexts[] = {
    {100, "Everyone's command\nEveryone"},
    {101, "The frame's command\nFrame"},
    {200, "Updated item"},
    {35001, "Ln 0000"},
    {35002, "CAPS"},
    {35003, "NUM"},
    {35010, "            "},
    {57345, "Waiting for you"},
};

// A menu bar: "&File" (100, 101, a separator, 102, 11500), "&Edit" (200,
// 201), "&Help" (103).
constexpr res::MENU_ITEM kMenuItems[] = {
    {res::menu_item::kPopup, 0, "&File"},
    {0, 100, "&All\tCtrl+A"},
    {0, 101, "&Frame"},
    {res::menu_item::kSeparator, 0, ""},
    {0, 102, "A&pplication"},
    {res::menu_item::kEnd, 11500, "&Range"},
    {res::menu_item::kPopup, 0, "&Edit"},
    {0, 200, "&Updated"},
    {res::menu_item::kEnd, 201, "&Other"},
    {res::menu_item::kPopup | res::menu_item::kEnd, 0, "&Help"},
    {res::menu_item::kEnd, 103, "&About"},
};
constexpr res::MENU_RESOURCE kMenus[] = {{500, kMenuItems}};

res::ModuleId Module() {
  static const res::MODULE_RESOURCES tables = [] {
    res::MODULE_RESOURCES r;
    r.name = "frame-test";
    r.texts = kTexts;
    r.menus = kMenus;
    return r;
  }();
  static const res::ModuleId id = res::RegisterModule(&tables);
  return id;
}

class View : public Window, public CommandTarget {
 public:
  bool Make(Window* parent, int id = idw::kPaneFirst) {
    static bool registered = [] {
      ui::WindowClass cls;
      cls.name = "SxFrameTestView";
      cls.backgroundColor = ui::color::kWindow + 1;
      return ui::RegisterWindowClass(cls);
    }();
    (void)registered;
    return Create("SxFrameTestView", "", ws::kChild | ws::kVisible, 0, Rect{0, 0, 10, 10}, parent,
                  id);
  }
  std::vector<ui::HelpInfo> help;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kHelp) help.push_back(*reinterpret_cast<ui::HelpInfo*>(lParam));
    return Window::WindowProc(message, wParam, lParam);
  }
};

class TestFrame : public ui::FrameWindow {
 public:
  std::vector<ui::HelpInfo> help;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kHelp) help.push_back(*reinterpret_cast<ui::HelpInfo*>(lParam));
    return FrameWindow::WindowProc(message, wParam, lParam);
  }
};

class Application : public CommandTarget {};

Point Centre(const Rect& r) {
  return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the steps one per idle call of an open menu loop; a loop still open
// when they run out is ended, so that a failing test does not hang.
void RunInMenuLoop(std::vector<std::function<void()>> steps, const std::function<void()>& start) {
  size_t next = 0;
  ui::SetIdleHook([&](long) {
    if (ui::TrackingMenuWindows().empty()) return false;
    if (next < steps.size()) {
      steps[next++]();
      return true;
    }
    ui::EndMenu();
    return false;
  });
  start();
  ui::SetIdleHook(nullptr);
}

std::function<void()> ClickItem(int level, int position) {
  return [level, position] {
    std::vector<Window*> windows = ui::TrackingMenuWindows();
    ASSERT_LT(size_t(level), windows.size());
    t::Click(windows[size_t(level)], Centre(ui::TrackingMenuItemRect(level, position)));
  };
}

std::function<void()> PointAt(int level, int position) {
  return [level, position] {
    std::vector<Window*> windows = ui::TrackingMenuWindows();
    ASSERT_LT(size_t(level), windows.size());
    t::MouseMove(windows[size_t(level)], Centre(ui::TrackingMenuItemRect(level, position)));
  };
}

class FrameTest : public ::testing::Test {
 public:
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    g_log.clear();
    ASSERT_TRUE(frame.CreateFrame("Frame", ws::kOverlappedWindow | ws::kVisible,
                                  Rect{100, 100, 740, 580}, nullptr, 500, Module()));
    ASSERT_TRUE(view.Make(&frame));
    ASSERT_TRUE(toolBar.Create(&frame, ws::kVisible, cbrs::kTop | cbrs::kToolTips));
    ui::ToolBarButton buttons[5];
    const uint32_t commands[] = {100, 101, 102, 11500, 200};
    for (int i = 0; i < 5; ++i) {
      buttons[i].command = int32_t(commands[i]);
      buttons[i].image = i;
    }
    ui::ToolBarCtrl* control = toolBar.GetToolBarCtrl();
    ASSERT_TRUE(control->AddButtons(5, buttons));
    control->SetWindowPos(nullptr, 0, 0, 200, control->GetButtonSize().cy,
                          ui::swp::kNoZOrder | ui::swp::kNoMove);
    ASSERT_TRUE(status.Create(&frame));
    const uint32_t indicators[] = {0, 35001, 35002, 35003};
    ASSERT_TRUE(status.SetIndicators(indicators, 4, Module()));
    frame.RecalcLayout();
    ui::SetApplicationCommandTarget(&app);
    frame.SetActive();
    view.SetFocus();
    t::RunUntilIdle();

    // 100: everyone; 101: frame and application; 102: the application
    // only; 103: nobody; the frame's range 11000-13000.
    view.OnCommand(100, [] { g_log.push_back("view 100"); });
    frame.OnCommand(100, [] { g_log.push_back("frame 100"); });
    frame.OnCommand(101, [] { g_log.push_back("frame 101"); });
    frame.OnCommandRange(11000, 13000,
                         [](uint32_t id) { g_log.push_back("frame range " + std::to_string(id)); });
    app.OnCommand(100, [] { g_log.push_back("app 100"); });
    app.OnCommand(101, [] { g_log.push_back("app 101"); });
    app.OnCommand(102, [] { g_log.push_back("app 102"); });
  }
  void TearDown() override {
    ui::SetApplicationCommandTarget(nullptr);
    t::ResetPlatform();
  }

  // The screen rectangle of a bar item.
  Rect BarItem(int position) {
    const std::vector<Rect> rects = frame.MenuBarItemRects();
    EXPECT_LT(size_t(position), rects.size());
    const Rect wr = frame.GetWindowRect();
    Rect r = rects[size_t(position)];
    return Rect{wr.left + r.left, wr.top + r.top, wr.left + r.right, wr.top + r.bottom};
  }

  TestFrame frame;
  View view;
  ui::ToolBar toolBar;
  ui::StatusBar status;
  Application app;
};

// ---------------------------------------------------------------------------
// Routing.

TEST_F(FrameTest, CommandsFromMenuAcceleratorAndButtonStopAtTheFirstHandler) {
  struct Case {
    uint32_t id;
    int menuPosition;  // in File
    std::string expected;
  };
  const std::vector<Case> cases = {
      {100, 0, "view 100"},
      {101, 1, "frame 101"},
      {102, 3, "app 102"},
      {11500, 4, "frame range 11500"},
  };
  std::vector<ui::ACCEL_ENTRY> entries;
  for (const Case& c : cases)
    entries.push_back(ui::ACCEL_ENTRY{uint8_t(ui::kAccelVirtualKey | ui::kAccelControl),
                                      uint16_t('A' + (c.id % 26)), uint16_t(c.id)});
  const ui::AccelTable accelerators = ui::CreateAccelTable(entries);
  frame.SetAccelerators(accelerators);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The menu bar: File, then the item.
    g_log.clear();
    RunInMenuLoop({ClickItem(0, c.menuPosition)}, [&] { frame.TrackMenuBar(0); });
    t::RunUntilIdle();
    EXPECT_EQ(g_log, std::vector<std::string>{c.expected}) << "menu";

    // The accelerator, typed in the view.
    g_log.clear();
    view.SetFocus();
    t::KeyDown(ui::vk::kControl);
    t::KeyPress('A' + (c.id % 26));
    t::KeyUp(ui::vk::kControl);
    t::RunUntilIdle();
    EXPECT_EQ(g_log, std::vector<std::string>{c.expected}) << "accelerator";

    // The toolbar button.
    g_log.clear();
    ui::ToolBarCtrl* control = toolBar.GetToolBarCtrl();
    Rect r;
    ASSERT_TRUE(control->GetRect(int(c.id), &r));
    t::Click(control, Centre(r));
    t::RunUntilIdle();
    EXPECT_EQ(g_log, std::vector<std::string>{c.expected}) << "button";
  }
  frame.SetAccelerators(ui::AccelTable{});
  ui::DestroyAccelTable(accelerators);

  // Nobody handles 103: the menu item is disabled when it shows, and a
  // posted command goes nowhere.
  g_log.clear();
  ui::Menu* help = ui::GetMenu(&frame)->GetSubMenu(2);
  RunInMenuLoop({[] {}}, [&] { frame.TrackMenuBar(2); });
  EXPECT_TRUE(help->GetState(103, mf::kByCommand) & mf::kGrayed);
  frame.Post(msg::kCommand, 103, 0);
  t::RunUntilIdle();
  EXPECT_TRUE(g_log.empty());
}

TEST_F(FrameTest, KeysAndClicksEnterTheMenuBarAndMoveBetweenMenus) {
  struct Case {
    const char* name;
    std::function<void()> enter;
    int opened;
  };
  const std::vector<Case> cases = {
      {"F10", [] { t::KeyPress(ui::vk::kF1 + 9); }, 0},
      {"Alt alone",
       [] {
         t::KeyDown(ui::vk::kMenu);
         t::KeyUp(ui::vk::kMenu);
       },
       0},
      {"Alt+E",
       [] {
         t::KeyDown(ui::vk::kMenu);
         t::KeyPress('E');
         t::KeyUp(ui::vk::kMenu);
       },
       1},
      {"click on Help",
       [this] {
         const Point p = Centre(BarItem(2));
         t::MouseDown(t::Button::kLeft, p);
         t::MouseUp(t::Button::kLeft, p);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetFocus();
    std::vector<int> hot;
    RunInMenuLoop({[&] { hot.push_back(frame.menuBarHot()); }, [] { t::KeyPress(ui::vk::kRight); },
                   [&] { hot.push_back(frame.menuBarHot()); }, [] { t::KeyPress(ui::vk::kLeft); },
                   [] { t::KeyPress(ui::vk::kLeft); }, [&] { hot.push_back(frame.menuBarHot()); }},
                  [&] {
                    c.enter();
                    t::RunUntilIdle();
                  });
    const int n = 3;
    EXPECT_EQ(hot, (std::vector<int>{c.opened, (c.opened + 1) % n, (c.opened + n - 1) % n}));
    EXPECT_EQ(frame.menuBarHot(), -1) << "the bar lets go of its item";
    t::ResetInput();
  }
}

TEST_F(FrameTest, AltHeldOverAWheelTurnLeavesTheMenuBarAlone) {
  // Alt with the wheel is a chord of its own; its release is not "Alt
  // alone", or the keys typed next would go to the bar instead of the view.
  for (int delta : {120, -120}) {
    SCOPED_TRACE(delta);
    view.SetFocus();
    bool entered = false;
    RunInMenuLoop({[&] { entered = true; }}, [&] {
      t::KeyDown(ui::vk::kMenu);
      t::MouseWheel(delta, view.ClientToScreen(Point{5, 5}));
      t::KeyUp(ui::vk::kMenu);
      t::RunUntilIdle();
    });
    EXPECT_FALSE(entered);
    EXPECT_EQ(frame.menuBarHot(), -1);
    t::ResetInput();
  }
}

TEST_F(FrameTest, F1AsksTheFrameForHelpAndShowsNothing) {
  const size_t windows = Window::TopLevelWindows().size();
  view.SetFocus();
  t::KeyPress(ui::vk::kF1);
  t::RunUntilIdle();
  ASSERT_EQ(frame.help.size(), 1u);
  EXPECT_EQ(frame.help[0].item, &view);
  EXPECT_EQ(frame.help[0].controlId, idw::kPaneFirst);
  EXPECT_EQ(Window::TopLevelWindows().size(), windows);
}

// ---------------------------------------------------------------------------
// Update-UI and prompts.

TEST_F(FrameTest, StatusPaneWidthsAreBoundedAndTheLayoutStaysInTheBar) {
  const Rect bar = status.GetClientRect();
  for (int32_t width : {0, 40, 32767, 1 << 20, INT32_MAX}) {
    SCOPED_TRACE(width);
    for (int i = 1; i < status.GetCount(); ++i)
      status.SetPaneInfo(i, status.GetItemID(i), ui::sbps::kNormal, width);
    int32_t stored = -1;
    ASSERT_TRUE(status.GetPaneInfo(1, nullptr, nullptr, &stored));
    EXPECT_EQ(stored, std::min(width, 32767));
    for (int i = 0; i < status.GetCount(); ++i) {
      const Rect r = status.GetItemRect(i);
      EXPECT_LE(r.left, r.right) << i;
      EXPECT_LE(r.right, bar.right) << i;
      EXPECT_GE(r.left, bar.left) << i;
    }
    EXPECT_GE(status.CalcFixedLayout(false, true).cx, 0);
  }
}

TEST_F(FrameTest, TheSystemMenuKeepsItsCommandsWhenTracked) {
  // The frame's handlers have no say over the system menu: the disable rule
  // for commands without a handler leaves it alone.
  ui::Menu* system = ui::GetSystemMenu(&frame, false);
  ASSERT_NE(system, nullptr);
  RunInMenuLoop({[] {}},
                [&] { ui::TrackPopupMenu(system, ui::tpm::kReturnCmd, 200, 200, &frame); });
  for (uint32_t id : {ui::sc::kRestore, ui::sc::kMove, ui::sc::kClose})
    EXPECT_EQ(system->GetState(id, mf::kByCommand) & (mf::kGrayed | mf::kDisabled), 0u) << id;
}

TEST_F(FrameTest, ABarReplacedWhileItsMenuIsOpenEndsTheWalk) {
  // Right on a plain item asks for the neighbouring menu; the bar that had it
  // is gone by then, and the walk must not go on with it.
  RunInMenuLoop({[&] {
                   auto bar = ui::Menu::CreateBar();
                   auto only = ui::Menu::CreatePopup();
                   only->Append(mf::kString, 100, "&Only");
                   bar->AppendSubMenu(mf::kString, std::move(only), "&New");
                   frame.SetFrameMenu(std::move(bar));
                 },
                 [] {
                   t::KeyPress(ui::vk::kDown);
                   t::KeyPress(ui::vk::kRight);
                 }},
                [&] { frame.TrackMenuBar(0); });
  EXPECT_TRUE(ui::TrackingMenuWindows().empty());
  EXPECT_EQ(frame.menuBarHot(), -1);
}

TEST_F(FrameTest, IdleUpdateEnablesChecksAndRenamesItemsButtonsAndPanes) {
  bool enabled = false;
  int check = 1;
  std::string text = "Renamed";
  frame.OnUpdateUI(200, [&](CommandUI& ui) {
    ui.Enable(enabled);
    ui.SetCheck(check);
    ui.SetText(text);
  });
  frame.OnUpdateUI(35001, [](CommandUI& ui) { ui.SetText("Ln 12"); });
  frame.OnUpdateUI(35002, [&](CommandUI& ui) { ui.Enable(enabled); });

  ui::IdleUpdateFrames();
  ui::ToolBarCtrl* control = toolBar.GetToolBarCtrl();
  EXPECT_FALSE(control->IsButtonEnabled(200));
  EXPECT_TRUE(control->IsButtonChecked(200));
  EXPECT_TRUE(control->IsButtonEnabled(101)) << "a handler on the route enables";
  EXPECT_EQ(status.GetPaneText(1), "Ln 12");
  EXPECT_TRUE(status.GetPaneStyle(2) & ui::sbps::kDisabled);
  EXPECT_EQ(status.GetPaneText(3), "NUM") << "a pane nobody answers for keeps its state";
  EXPECT_FALSE(status.GetPaneStyle(3) & ui::sbps::kDisabled);

  ui::Menu* edit = ui::GetMenu(&frame)->GetSubMenu(1);
  RunInMenuLoop({[] {}}, [&] { frame.TrackMenuBar(1); });
  EXPECT_EQ(edit->GetString(200, mf::kByCommand), "Renamed");
  EXPECT_TRUE(edit->GetState(200, mf::kByCommand) & mf::kGrayed);
  EXPECT_TRUE(edit->GetState(200, mf::kByCommand) & mf::kChecked);

  enabled = true;
  check = 0;
  text = "Again";
  ui::IdleUpdateFrames();
  EXPECT_TRUE(control->IsButtonEnabled(200));
  EXPECT_FALSE(control->IsButtonChecked(200));
  EXPECT_FALSE(status.GetPaneStyle(2) & ui::sbps::kDisabled);
  RunInMenuLoop({[] {}}, [&] { frame.TrackMenuBar(1); });
  EXPECT_EQ(edit->GetString(200, mf::kByCommand), "Again");
  EXPECT_FALSE(edit->GetState(200, mf::kByCommand) & (mf::kGrayed | mf::kChecked));
}

// A window that counts the idle passes reaching it and the target they name.
class IdlePassCounter : public Window {
 public:
  bool Make(Window* parent) {
    return Create("SxFrameTestView", "", ws::kChild | ws::kVisible, 0, Rect{0, 0, 40, 40}, parent,
                  0);
  }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kIdleUpdateCmdUI) {
      ++passes;
      target = reinterpret_cast<CommandTarget*>(lParam);
      disable = wParam;
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
  int passes = 0;
  CommandTarget* target = nullptr;
  WPARAM disable = 0;
};

TEST_F(FrameTest, IdlePassReachesWindowsInsideADockedBarOnce) {
  ASSERT_TRUE(ui::EnableDocking(&frame, cbrs::kAlignAny));
  ui::ControlBar docked;
  ASSERT_TRUE(docked.CreateBar(&frame, ws::kVisible, cbrs::kLeft, idw::kToolBar + 7));
  docked.EnableDocking(cbrs::kAlignAny);
  ASSERT_TRUE(ui::DockControlBar(&frame, &docked, idw::kDockBarLeft));
  // A panel in the bar, a control in the panel, and a bar nested in the
  // panel with a control of its own (that bar has its own pass).
  IdlePassCounter panel, control, nestedControl;
  ASSERT_TRUE(panel.Make(&docked));
  ASSERT_TRUE(control.Make(&panel));
  ui::ControlBar nested;
  ASSERT_TRUE(nested.CreateBar(&panel, ws::kVisible, cbrs::kTop, idw::kToolBar + 8));
  ASSERT_TRUE(nestedControl.Make(&nested));

  ui::IdleUpdateFrames();
  for (IdlePassCounter* w : {&panel, &control, &nestedControl}) {
    EXPECT_EQ(w->passes, 1);
    EXPECT_EQ(w->target, static_cast<CommandTarget*>(&frame));
    EXPECT_EQ(w->disable, WPARAM(1));
  }
}

TEST_F(FrameTest, TheFrameIsTheRoutingFrameWhileItRoutesCommandsAndNotifications) {
  EXPECT_EQ(ui::RoutingFrame(), nullptr);
  ui::FrameWindow* during = nullptr;
  frame.OnCommand(150, [&] { during = ui::RoutingFrame(); });
  frame.Send(msg::kCommand, 150, 0);
  EXPECT_EQ(during, &frame) << "a command";

  // A notification, seen by the control it came from when the frame offers
  // it back.
  class Notifier : public Window {
   public:
    bool OnChildNotify(uint32_t, WPARAM, LPARAM, LRESULT*) override {
      seen = ui::RoutingFrame();
      return true;
    }
    ui::FrameWindow* seen = nullptr;
  };
  Notifier notifier;
  ASSERT_TRUE(notifier.Create("SxFrameTestView", "", ws::kChild, 0, Rect{}, &frame, 77));
  ui::NotifyHeader header{&notifier, 77, -1};
  frame.Send(msg::kNotify, 77, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(notifier.seen, &frame) << "a notification";
  EXPECT_EQ(ui::RoutingFrame(), nullptr) << "after both";
}

TEST_F(FrameTest, StatusBarShowsPromptsWhileTheMenuIsOpenAndTheIdleMessageAfter) {
  EXPECT_EQ(status.GetPaneText(1), "Ln 0000") << "indicator texts from the string table";
  ui::IdleUpdateFrames();
  EXPECT_EQ(status.GetPaneText(0), "Waiting for you") << "the idle message from the start";
  status.SetPaneText(0, "");
  std::vector<std::string> shown;
  auto record = [&] { shown.push_back(status.GetPaneText(0)); };
  RunInMenuLoop({PointAt(0, 0), record, PointAt(0, 1), record, PointAt(0, 4), record},
                [&] { frame.TrackMenuBar(0); });
  EXPECT_EQ(shown, (std::vector<std::string>{"Everyone's command", "The frame's command", ""}));
  EXPECT_EQ(status.GetPaneText(0), "Waiting for you");

  // The message pane stretches over what the indicators leave; each
  // indicator is as wide as its text from the string table (and its edges).
  const Rect inside = status.GetClientRect();
  EXPECT_EQ(status.GetItemRect(3).right, inside.right);
  EXPECT_EQ(status.GetItemRect(0).left, inside.left);
  EXPECT_GT(status.GetItemRect(1).Width(), status.GetItemRect(2).Width()) << "Ln 0000 > CAPS";
  EXPECT_GT(status.GetItemRect(0).Width(), inside.Width() / 2);

  // A blank text sets the width alone; a set of panes replaces the last.
  const uint32_t other[] = {0, 35010};
  ASSERT_TRUE(status.SetIndicators(other, 2, Module()));
  int32_t width = 0;
  ASSERT_TRUE(status.GetPaneInfo(1, nullptr, nullptr, &width));
  EXPECT_GT(width, 20);
  EXPECT_EQ(status.GetCount(), 2);
  const uint32_t missing[] = {0, 35099};
  EXPECT_FALSE(status.SetIndicators(missing, 2, Module())) << "an id without a text";
  const uint32_t indicators[] = {0, 35001, 35002, 35003};
  ASSERT_TRUE(status.SetIndicators(indicators, 4, Module()));

  frame.Send(msg::kSetMessageString, 101, 0);
  EXPECT_EQ(status.GetPaneText(0), "The frame's command");
  frame.Send(msg::kPopMessageString);
  EXPECT_EQ(status.GetPaneText(0), "Waiting for you");
}

TEST_F(FrameTest, ToolbarButtonsShowTheirPromptUnderTheMouseAndTheirTooltipText) {
  toolBar.SetBarStyle(toolBar.GetBarStyle() | cbrs::kFlyBy);
  ui::ToolBarCtrl* control = toolBar.GetToolBarCtrl();
  Rect r;
  ASSERT_TRUE(control->GetRect(101, &r));
  t::MouseMove(control, Centre(r));
  t::RunUntilIdle();
  EXPECT_EQ(status.GetPaneText(0), "The frame's command");
  t::MouseMove(&view, Point{50, 50});
  t::RunUntilIdle();
  EXPECT_EQ(status.GetPaneText(0), "Waiting for you") << "leaving the bar";

  // The tip's text request goes from the control through the bar to the
  // frame, which answers with the command's tooltip part.
  ui::ToolTipTextInfo request;
  request.header.from = control->GetToolTips();
  request.header.idFrom = 100;
  request.header.code = ui::ttn::kGetDispInfo;
  ASSERT_NE(request.header.from, nullptr);
  control->Send(msg::kNotify, 100, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(request.text, "Everyone");
}

// ---------------------------------------------------------------------------
// Layout.

class LayoutTest : public FrameTest {};

TEST_F(LayoutTest, BarsTakeTheirSidesAndTheClientGetsTheRest) {
  // A left bar around a control 30 pixels wide.
  ui::ControlHostBar left;
  ASSERT_TRUE(left.CreateBar(&frame, ws::kVisible, cbrs::kLeft, idw::kToolBar + 5));
  View inner;
  ASSERT_TRUE(inner.Make(&left, 1));
  inner.MoveWindow(Rect{0, 0, 30, 30});
  left.SetControl(&inner);
  frame.RecalcLayout();

  const Rect client = frame.GetClientRect();
  const Rect top = toolBar.GetRectInParent();
  const Rect bottom = status.GetRectInParent();
  const Rect side = left.GetRectInParent();
  EXPECT_EQ(top.top, 0);
  EXPECT_EQ(top.Width(), client.Width());
  EXPECT_GT(top.Height(), 0);
  EXPECT_EQ(bottom.bottom, client.bottom);
  EXPECT_EQ(bottom.Width(), client.Width());
  EXPECT_EQ(side.Width(), 30 + 1) << "the control and the border line facing the client";
  EXPECT_EQ(inner.GetRectInParent().top, 0);
  // A gripper takes room at the start of the bar, before the control.
  left.SetBarStyle(left.GetBarStyle() | cbrs::kGripper);
  EXPECT_EQ(inner.GetRectInParent().top, 8);
  EXPECT_FALSE(left.GripperRect().IsEmpty());
  EXPECT_TRUE(frame.layoutPending());
  left.SetBarStyle(left.GetBarStyle() & ~cbrs::kGripper);
  ui::IdleUpdateFrames();
  EXPECT_FALSE(frame.layoutPending());
  const Rect rest = view.GetRectInParent();
  EXPECT_EQ(rest.left, side.right);
  EXPECT_EQ(rest.right, client.right);
  EXPECT_EQ(rest.top, std::max(top.bottom, side.top));
  EXPECT_EQ(rest.bottom, bottom.top);

  // Query mode: with the left bar hidden (no layout yet) the rest widens,
  // and nothing moves.
  left.Show(ui::sw::kHide);
  const std::vector<Window*> movable = {&toolBar, &status, &left, &view};
  std::vector<Rect> before;
  for (Window* w : movable)
    before.push_back(w->GetRectInParent());
  Rect queried{-1, -1, -1, -1};
  ui::RepositionBars(&frame, 0, 0xFFFF, idw::kPaneFirst, ui::repos::kQuery, &queried);
  EXPECT_EQ(queried.left, 0);
  EXPECT_EQ(queried.top, top.bottom);
  EXPECT_EQ(queried.right, client.right);
  EXPECT_EQ(queried.bottom, bottom.top);
  // A range holding only the status bar's id leaves the top to the client.
  ui::RepositionBars(&frame, idw::kStatusBar, idw::kStatusBar, idw::kPaneFirst, ui::repos::kQuery,
                     &queried);
  EXPECT_EQ(queried.top, 0);
  EXPECT_EQ(queried.bottom, bottom.top);
  for (size_t i = 0; i < movable.size(); ++i) {
    const Rect now = movable[i]->GetRectInParent();
    EXPECT_TRUE(now.left == before[i].left && now.top == before[i].top &&
                now.right == before[i].right && now.bottom == before[i].bottom)
        << "window " << i << " moved";
  }

  // The layout proper follows the hidden bar; the extra mode keeps a border.
  Rect border{4, 3, 2, 1};
  ui::RepositionBars(&frame, 0, 0xFFFF, idw::kPaneFirst, ui::repos::kExtra, &border);
  const Rect framed = view.GetRectInParent();
  EXPECT_EQ(framed.left, 4);
  EXPECT_EQ(framed.top, top.bottom + 3);
  EXPECT_EQ(framed.right, client.right - 2);
  EXPECT_EQ(framed.bottom, bottom.top - 1);

  // A delayed show waits for the idle pass.
  frame.RecalcLayout();
  frame.ShowControlBar(&left, true, true);
  EXPECT_EQ(view.GetRectInParent().left, 0);
  ui::IdleUpdateFrames();
  EXPECT_TRUE(left.IsVisible());
  EXPECT_EQ(view.GetRectInParent().left, side.right);
}

// A bar whose part of the layout runs a hook once.
class HookBar : public ui::ControlHostBar {
 public:
  std::function<void()> onSizeParent;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == ui::msg::kSizeParent && onSizeParent) {
      auto hook = std::move(onSizeParent);
      onSizeParent = nullptr;
      hook();
    }
    return ControlHostBar::WindowProc(message, wParam, lParam);
  }
};

TEST_F(LayoutTest, ABarDestroyedDuringTheLayoutIsPassedOver) {
  HookBar first;
  ASSERT_TRUE(first.CreateBar(&frame, ws::kVisible, cbrs::kLeft, idw::kToolBar + 5));
  auto second = std::make_unique<ui::ControlHostBar>();
  ASSERT_TRUE(second->CreateBar(&frame, ws::kVisible, cbrs::kLeft, idw::kToolBar + 6));
  first.onSizeParent = [&] { second.reset(); };
  frame.RecalcLayout();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(view.GetRectInParent().left, first.GetRectInParent().right)
      << "the view still gets the rest";
}

// A frame whose idle pass runs a hook once.
class IdleHookFrame : public ui::FrameWindow {
 public:
  std::function<void()> onIdle;
  void OnIdleUpdateCmdUI() override {
    if (onIdle) {
      auto hook = std::move(onIdle);
      onIdle = nullptr;
      hook();
    }
    FrameWindow::OnIdleUpdateCmdUI();
  }
};

TEST_F(LayoutTest, AFrameDestroyedByAnotherFramesIdlePassIsPassedOver) {
  // Whichever of the two is visited first destroys the other.
  auto x = std::make_unique<IdleHookFrame>();
  auto y = std::make_unique<IdleHookFrame>();
  ASSERT_TRUE(x->CreateFrame("X", ws::kOverlappedWindow, Rect{0, 0, 200, 200}));
  ASSERT_TRUE(y->CreateFrame("Y", ws::kOverlappedWindow, Rect{0, 0, 200, 200}));
  x->onIdle = [&] { y.reset(); };
  y->onIdle = [&] { x.reset(); };
  ui::IdleUpdateFrames();
  EXPECT_EQ((x ? 1 : 0) + (y ? 1 : 0), 1);
}

TEST_F(LayoutTest, BarsFollowTheFrameAndLeaveItsListWhenDestroyed) {
  EXPECT_EQ(frame.GetControlBar(idw::kToolBar), &toolBar);
  EXPECT_EQ(frame.GetMessageBar(), &status);
  frame.SetWindowPos(nullptr, 0, 0, 500, 300, ui::swp::kNoMove | ui::swp::kNoZOrder);
  EXPECT_EQ(status.GetRectInParent().bottom, frame.GetClientRect().bottom);
  EXPECT_EQ(view.GetRectInParent().bottom, status.GetRectInParent().top);
  {
    ui::ControlHostBar temporary;
    ASSERT_TRUE(temporary.CreateBar(&frame, ws::kVisible, cbrs::kBottom, idw::kToolBar + 9));
    EXPECT_EQ(frame.controlBars().size(), 3u);
  }
  EXPECT_EQ(frame.controlBars().size(), 2u);
  EXPECT_EQ(frame.GetControlBar(idw::kToolBar + 9), nullptr);
}

// ---------------------------------------------------------------------------
// MDI.

class Child : public ui::MDIChildWindow {
 public:
  std::string name;
  View view;
  // Runs after the entry is written (null: nothing).
  std::function<void(bool active)> onActivate;
  void OnMDIActivate(bool active, MDIChildWindow* activated, MDIChildWindow* deactivated) override {
    auto nameOf = [](MDIChildWindow* c) {
      return c ? static_cast<Child*>(c)->name : std::string("-");
    };
    g_log.push_back(name + (active ? " gains " : " loses ") + nameOf(deactivated) + ">" +
                    nameOf(activated));
    if (onActivate) onActivate(active);
  }
  bool Make(ui::MDIFrameWindow* frame, const std::string& title, uint32_t style = 0) {
    name = title;
    if (!CreateChild(frame, title, style)) return false;
    if (!view.Make(this)) return false;
    RecalcLayout();
    // The view came after the activation: it takes the focus now.
    MDIActivate();
    return true;
  }
};

class MDITest : public ::testing::Test {
 public:
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    g_log.clear();
    ASSERT_TRUE(frame.CreateFrame("Frame", ws::kOverlappedWindow | ws::kVisible,
                                  Rect{50, 50, 850, 650}, nullptr, 500, Module()));
    ui::SetApplicationCommandTarget(&app);
    frame.SetActive();
    t::RunUntilIdle();
  }
  void TearDown() override {
    ui::SetApplicationCommandTarget(nullptr);
    t::ResetPlatform();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(g_log);
    return out;
  }
  ui::MDIFrameWindow frame;
  Child a, b, c;
  Application app;
};

TEST_F(MDITest, ActivationSendsThePairLosingFirstAndNextPreviousCycle) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  EXPECT_EQ(Take(), std::vector<std::string>{"A gains ->A"});
  ASSERT_TRUE(b.Make(&frame, "B"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"A loses A>B", "B gains A>B"}));
  ASSERT_TRUE(c.Make(&frame, "C"));
  Take();
  EXPECT_EQ(frame.MDIGetActive(), &c);
  EXPECT_EQ(Window::GetFocus(), &c.view) << "the active child's view has the focus";

  struct Step {
    const char* what;
    std::function<void()> run;
    Child* active;
  };
  // Z order C, B, A: next sends C under and brings B; previous brings up
  // the bottom one.
  const std::vector<Step> steps = {
      {"next", [&] { frame.MDINext(); }, &b},
      {"next", [&] { frame.MDINext(); }, &a},
      {"previous", [&] { frame.MDIPrev(); }, &b},
      {"Ctrl+F6",
       [&] {
         t::KeyDown(ui::vk::kControl);
         t::KeyPress(ui::vk::kF1 + 5);
         t::KeyUp(ui::vk::kControl);
         t::RunUntilIdle();
       },
       &a},
      {"Ctrl+Shift+F6",
       [&] {
         t::KeyDown(ui::vk::kControl);
         t::KeyDown(ui::vk::kShift);
         t::KeyPress(ui::vk::kF1 + 5);
         t::KeyUp(ui::vk::kShift);
         t::KeyUp(ui::vk::kControl);
         t::RunUntilIdle();
       },
       &b},
      {"activate C", [&] { frame.MDIActivate(&c); }, &c},
  };
  Child* previous = &c;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Take();
    Child* before = static_cast<Child*>(frame.MDIGetActive());
    s.run();
    EXPECT_EQ(frame.MDIGetActive(), s.active);
    if (before != s.active) {
      EXPECT_EQ(Take(), (std::vector<std::string>{
                            before->name + " loses " + before->name + ">" + s.active->name,
                            s.active->name + " gains " + before->name + ">" + s.active->name}));
    }
    previous = s.active;
  }
  (void)previous;

  // Clicking into a child activates it.
  Take();
  t::Click(&a.view, Point{5, 5});
  t::RunUntilIdle();
  EXPECT_EQ(frame.MDIGetActive(), &a);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C loses C>A", "A gains C>A"}));

  // Closing the active child hands activation on to the one below it.
  a.Destroy();
  EXPECT_EQ(frame.MDIGetActive(), &c);
  const std::vector<std::string> closing = Take();
  ASSERT_FALSE(closing.empty());
  EXPECT_EQ(closing.front(), "A loses A>C");
  EXPECT_EQ(closing.back(), "C gains A>C");
}

// A modal dialog over the frame that presses its own OK once its loop runs.
class OkAtOnce : public ui::Dialog {
 public:
  explicit OkAtOnce(Window* parent) : ui::Dialog(Template(), parent) {}
  bool OnInitDialog() override {
    ui::Dialog::OnInitDialog();
    Post(msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, 0), 0);
    return true;
  }

 private:
  static ui::DialogTemplate Template() {
    ui::DialogTemplate t;
    t.caption = "Question";
    t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame;
    t.units = {0, 0, 120, 40};
    t.items = {ui::dlgitem::DefPushButton("OK", ui::dlgid::kOk, {35, 20, 50, 14})};
    return t;
  }
};

// A child whose view is not the frame's pane: it hands the focus it takes
// on to the view itself.
class ForwardingChild : public Child {
 public:
  bool Make(ui::MDIFrameWindow* frame) {
    name = "D";
    if (!CreateChild(frame, name, 0)) return false;
    if (!view.Make(this, 4321)) return false;
    view.SetFocus();
    return true;
  }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kSetFocus && IsWindow(&view)) {
      view.SetFocus();
      return 0;
    }
    return Child::WindowProc(message, wParam, lParam);
  }
};

// The focus the frame takes goes on to the active child (its view, or the
// child itself when it has no view the frame knows), so that keys reach the
// document again after a modal dialog over the frame, as they did before
// it; without children the frame keeps it.
TEST_F(MDITest, TheFocusTheFrameTakesGoesOnToTheActiveChild) {
  frame.SetFocus();
  EXPECT_EQ(Window::GetFocus(), &frame);
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  ASSERT_EQ(Window::GetFocus(), &b.view);
  {
    OkAtOnce dialog(&frame);
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  }
  EXPECT_EQ(Window::GetActive(), &frame);
  EXPECT_EQ(Window::GetFocus(), &b.view);

  ForwardingChild d;
  ASSERT_TRUE(d.Make(&frame));
  ASSERT_EQ(Window::GetFocus(), &d.view);
  {
    OkAtOnce dialog(&frame);
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
  }
  EXPECT_EQ(Window::GetFocus(), &d.view);
  frame.MDIActivate(&a);
  frame.SetFocus();
  EXPECT_EQ(Window::GetFocus(), &a.view);
  d.Destroy();
}

TEST_F(MDITest, ALosingHandlerThatActivatesAnotherChildHasTheLastWord) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  ASSERT_TRUE(c.Make(&frame, "C"));
  frame.MDIActivate(&a);
  Take();
  // A, losing to B, hands the activation to C instead; B must not be told
  // it gained after C did.
  bool once = true;
  a.onActivate = [&](bool active) {
    if (!active && once) {
      once = false;
      frame.MDIActivate(&c);
    }
  };
  frame.MDIActivate(&b);
  a.onActivate = nullptr;
  EXPECT_EQ(frame.MDIGetActive(), &c);
  const std::vector<std::string> log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "C gains B>C");
  EXPECT_EQ(std::count(log.begin(), log.end(), "B gains A>B"), 0);

  // A child destroyed by the losing handler: the one that comes back is
  // active and told so last.
  frame.MDIActivate(&a);
  Take();
  a.onActivate = [&](bool active) {
    if (!active) b.Destroy();
  };
  frame.MDIActivate(&b);
  a.onActivate = nullptr;
  EXPECT_FALSE(ui::IsWindow(&b));
  ASSERT_NE(frame.MDIGetActive(), nullptr);
  const std::vector<std::string> after = Take();
  ASSERT_FALSE(after.empty());
  const std::string gaining = static_cast<Child*>(frame.MDIGetActive())->name;
  EXPECT_EQ(after.back().rfind(gaining + " gains", 0), 0u) << after.back();
}

TEST_F(MDITest, ClosingTheFrameActivatesNoDyingChild) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  ASSERT_TRUE(c.Make(&frame, "C"));
  frame.MDIMaximize(&c);
  Take();
  frame.Destroy();
  for (const std::string& entry : Take())
    EXPECT_EQ(entry.find("gains"), std::string::npos) << entry;
}

// Made by class name: a child whose window creation can be made to fail,
// and a registered class that is no window; both count their live objects.
int g_mdiByNameChildrenAlive = 0;
int g_mdiByNameObjectsAlive = 0;

class MdiByNameChild : public ui::MDIChildWindow, public ui::RuntimeObject {
 public:
  MdiByNameChild() { ++g_mdiByNameChildrenAlive; }
  ~MdiByNameChild() override { --g_mdiByNameChildrenAlive; }
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
        "FrameTestNamedChild", ui::RuntimeObject::RootClass(), 1,
        [] { return static_cast<ui::RuntimeObject*>(new MdiByNameChild); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kCreate && failCreate) return -1;
    return MDIChildWindow::WindowProc(message, wParam, lParam);
  }
  bool failCreate = false;
};

class MdiByNameObject : public ui::RuntimeObject {
 public:
  MdiByNameObject() { ++g_mdiByNameObjectsAlive; }
  ~MdiByNameObject() override { --g_mdiByNameObjectsAlive; }
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
        "FrameTestNamedObject", ui::RuntimeObject::RootClass(), 1,
        [] { return static_cast<ui::RuntimeObject*>(new MdiByNameObject); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// A child made by its class name is prepared before its window exists and
// goes with its window; every refusal leaves no object and no child.
TEST_F(MDITest, AChildMadeByItsClassNameIsPreparedFirstAndGoesWithItsWindow) {
  ASSERT_NE(MdiByNameChild::Class(), nullptr);
  ASSERT_NE(MdiByNameObject::Class(), nullptr);
  struct Case {
    const char* what;
    const char* className;
    bool refuse;
    bool failCreate;
    bool prepared;
  };
  const Case refusals[] = {
      {"an unknown class", "FrameTestNoSuchClass", false, false, false},
      {"a class that is no MDI child", "FrameTestNamedObject", false, false, false},
      {"refused by the preparation", "FrameTestNamedChild", true, false, true},
      {"its window not made", "FrameTestNamedChild", false, true, true},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    bool prepared = false;
    ui::MDIChildWindow* child = ui::MDIChildWindow::CreateByClassName(
        c.className, &frame, "Named", 0, [&](ui::MDIChildWindow& made) {
          prepared = true;
          static_cast<MdiByNameChild&>(made).failCreate = c.failCreate;
          return !c.refuse;
        });
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_EQ(g_mdiByNameChildrenAlive, 0);
    EXPECT_EQ(g_mdiByNameObjectsAlive, 0);
    EXPECT_TRUE(frame.client()->MDIChildren().empty());
  }

  bool windowWhilePrepared = true;
  ui::MDIChildWindow* child = ui::MDIChildWindow::CreateByClassName(
      "FrameTestNamedChild", &frame, "Named", 0, [&](ui::MDIChildWindow& made) {
        windowWhilePrepared = IsWindow(&made);
        return true;
      });
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(windowWhilePrepared);
  EXPECT_NE(dynamic_cast<MdiByNameChild*>(child), nullptr);
  EXPECT_EQ(child->GetText(), "Named");
  EXPECT_EQ(frame.MDIGetActive(), child);
  EXPECT_EQ(g_mdiByNameChildrenAlive, 1);
  child->Destroy();
  t::RunUntilIdle();
  EXPECT_EQ(g_mdiByNameChildrenAlive, 0);
  EXPECT_TRUE(frame.client()->MDIChildren().empty());
}

TEST_F(MDITest, ManyChildrenKeepDistinctIdsAndTheWindowMenuShowsTitlesAsWritten) {
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < 12; ++i) {
    children.push_back(std::make_unique<Child>());
    ASSERT_TRUE(children.back()->Make(&frame, i == 0 ? "R&D" : "Doc " + std::to_string(i)));
  }
  std::vector<int> ids;
  for (const auto& child : children) {
    EXPECT_NE(uint32_t(child->id()), ui::kMoreWindowsId) << child->name;
    EXPECT_LT(child->id(), 0xFFFF) << child->name;
    ids.push_back(child->id());
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every child its own id";

  auto menu = ui::Menu::CreatePopup();
  frame.client()->RefreshWindowMenu(menu.get());
  ASSERT_GT(menu->GetItemCount(), 1);
  EXPECT_EQ(menu->GetString(1, mf::kByPosition), "&1 R&&D") << "the title's & is shown, not taken";
  children.clear();
}

// A child whose size handler runs a hook once.
class SizeHookChild : public Child {
 public:
  std::function<void()> onSize;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kSize && onSize) {
      auto hook = std::move(onSize);
      onSize = nullptr;
      hook();
    }
    return Child::WindowProc(message, wParam, lParam);
  }
};

TEST_F(MDITest, TileAndCascadePassOverChildrenDestroyedOnTheWay) {
  for (bool tile : {true, false}) {
    SCOPED_TRACE(tile ? "tile" : "cascade");
    // Whichever is placed first destroys the other.
    auto x = std::make_unique<SizeHookChild>();
    auto y = std::make_unique<SizeHookChild>();
    ASSERT_TRUE(x->Make(&frame, "X"));
    ASSERT_TRUE(y->Make(&frame, "Y"));
    x->onSize = [&] { y.reset(); };
    y->onSize = [&] { x.reset(); };
    if (tile)
      frame.client()->Tile(true);
    else
      frame.client()->Cascade();
    EXPECT_EQ((x ? 1 : 0) + (y ? 1 : 0), 1);
  }
}

TEST_F(MDITest, MaximisedChildFillsTheClientNamesTheFrameAndPassesItsStateOn) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  EXPECT_EQ(frame.GetText(), "Frame");
  frame.MDIMaximize(&b);
  bool maximized = false;
  EXPECT_EQ(frame.MDIGetActive(&maximized), &b);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(frame.GetText(), "Frame - [B]");
  // The child's client covers the MDI client exactly.
  const Rect clientScreen = frame.client()->ClientToScreen(frame.client()->GetClientRect());
  const Rect childClient = b.ClientToScreen(b.GetClientRect());
  EXPECT_EQ(childClient.left, clientScreen.left);
  EXPECT_EQ(childClient.top, clientScreen.top);
  EXPECT_EQ(childClient.right, clientScreen.right);
  EXPECT_EQ(childClient.bottom, clientScreen.bottom);

  // It keeps covering the client when the frame changes size.
  frame.SetWindowPos(nullptr, 0, 0, 500, 400, ui::swp::kNoMove | ui::swp::kNoZOrder);
  const Rect smaller = frame.client()->ClientToScreen(frame.client()->GetClientRect());
  const Rect followed = b.ClientToScreen(b.GetClientRect());
  EXPECT_EQ(followed.right, smaller.right);
  EXPECT_EQ(followed.bottom, smaller.bottom);

  // A new child follows the maximised state; the one before is restored.
  ASSERT_TRUE(c.Make(&frame, "C"));
  EXPECT_EQ(frame.MDIGetActive(&maximized), &c);
  EXPECT_TRUE(maximized);
  EXPECT_FALSE(b.isMaximizedInClient());
  EXPECT_EQ(frame.GetText(), "Frame - [C]");
  c.SetText("C renamed");
  EXPECT_EQ(frame.GetText(), "Frame - [C renamed]");

  // Activation hands the state on as well.
  frame.MDIActivate(&a);
  EXPECT_TRUE(a.isMaximizedInClient());
  EXPECT_FALSE(c.isMaximizedInClient());

  // The bar carries the maximised child's restore and close buttons.
  auto press = [&](size_t button) {
    const std::vector<Rect> buttons = frame.MenuBarButtonRects();
    ASSERT_EQ(buttons.size(), 2u);
    const Rect wr = frame.GetWindowRect();
    const Point p = Centre(buttons[button]);
    t::MouseDown(t::Button::kLeft, Point{wr.left + p.x, wr.top + p.y});
    t::MouseUp(t::Button::kLeft, Point{wr.left + p.x, wr.top + p.y});
    t::RunUntilIdle();
  };
  frame.MDIActivate(&c);
  press(1);
  EXPECT_FALSE(IsWindow(&c)) << "close";
  EXPECT_TRUE(frame.MDIGetActive(&maximized) != nullptr && maximized)
      << "the next child takes the maximised state";
  press(0);
  EXPECT_FALSE(frame.MDIGetActive(&maximized) != nullptr && maximized) << "restore";
  EXPECT_TRUE(frame.MenuBarButtonRects().empty());
  EXPECT_EQ(frame.GetText(), "Frame");
  frame.MDIMaximize(&a);

  // Restoring puts the child back where it was and the caption back.
  const Rect before = b.GetRectInParent();
  frame.MDIActivate(&b);
  frame.MDIRestore(&b);
  EXPECT_FALSE(b.isMaximizedInClient());
  EXPECT_EQ(frame.GetText(), "Frame");
  const Rect after = b.GetRectInParent();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
}

TEST_F(MDITest, WindowMenuCommandsTileAndCascadeTheChildren) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  ASSERT_TRUE(c.Make(&frame, "C"));
  const Rect area = frame.client()->GetClientRect();
  struct Case {
    uint32_t command;
    bool horizontal;
  };
  for (const Case& k :
       {Case{ui::mdicmd::kWindowTileHorz, true}, Case{ui::mdicmd::kWindowTileVert, false}}) {
    SCOPED_TRACE(k.command);
    frame.Post(msg::kCommand, k.command, 0);
    t::RunUntilIdle();
    // Three strips that cover the client without overlapping.
    int32_t covered = 0;
    for (Child* child : {&a, &b, &c}) {
      const Rect r = child->GetRectInParent();
      covered += k.horizontal ? r.Height() : r.Width();
      EXPECT_EQ(k.horizontal ? r.Width() : r.Height(), k.horizontal ? area.Width() : area.Height());
    }
    EXPECT_EQ(covered, k.horizontal ? area.Height() : area.Width());
  }
  frame.Post(msg::kCommand, ui::mdicmd::kWindowCascade, 0);
  t::RunUntilIdle();
  // Each a step further down and right; the active one on top, last.
  const Rect ra = a.GetRectInParent(), rb = b.GetRectInParent(), rc = c.GetRectInParent();
  EXPECT_GT(rc.top, rb.top);
  EXPECT_GT(rb.top, ra.top);
  EXPECT_GT(rc.left, rb.left);
  EXPECT_EQ(frame.client()->MDIChildren().front(), &c);
  bool maximized = true;
  EXPECT_EQ(reinterpret_cast<Window*>(
                frame.client()->Send(msg::kMDIGetActive, 0, reinterpret_cast<LPARAM>(&maximized))),
            &c);
  EXPECT_FALSE(maximized);
}

TEST_F(MDITest, TheWindowMenuListsTheChildrenAndActivatesThePickedOne) {
  std::unique_ptr<ui::Menu> bar = ui::Menu::CreateBar();
  std::unique_ptr<ui::Menu> window = ui::Menu::CreatePopup();
  window->Append(mf::kString, ui::mdicmd::kWindowCascade, "&Cascade");
  ui::Menu* windowMenu = window.get();
  bar->AppendSubMenu(mf::kPopup, std::move(window), "&Window");
  frame.SetFrameMenu(std::move(bar));
  std::vector<std::unique_ptr<Child>> children;
  for (int i = 0; i < 11; ++i) {
    children.push_back(std::make_unique<Child>());
    ASSERT_TRUE(children.back()->Make(&frame, "Doc " + std::to_string(i)));
  }
  children[1].reset();  // the ids close the gap

  auto items = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < windowMenu->GetItemCount(); ++i) {
      ui::MenuItemInfo info;
      windowMenu->GetItem(uint32_t(i), mf::kByPosition, &info);
      out.push_back((info.flags & mf::kSeparator)
                        ? "-"
                        : std::to_string(info.id) + ((info.flags & mf::kChecked) ? "* " : " ") +
                              info.text);
    }
    return out;
  };
  // Shown twice: the list is replaced, not repeated.
  for (int round = 0; round < 2; ++round) {
    RunInMenuLoop({[] {}}, [&] { frame.TrackMenuBar(0); });
    EXPECT_EQ(items(),
              (std::vector<std::string>{"57650 &Cascade", "-", "65280 &1 Doc 0", "65281 &2 Doc 2",
                                        "65282 &3 Doc 3", "65283 &4 Doc 4", "65284 &5 Doc 5",
                                        "65285 &6 Doc 6", "65286 &7 Doc 7", "65287 &8 Doc 8",
                                        "65288 &9 Doc 9", "65289 &More Windows..."}));
  }
  // Picking the second entry activates Doc 2.
  RunInMenuLoop({ClickItem(0, 3)}, [&] { frame.TrackMenuBar(0); });
  t::RunUntilIdle();
  EXPECT_EQ(frame.MDIGetActive(), children[2].get());
  RunInMenuLoop({[] {}}, [&] { frame.TrackMenuBar(0); });
  EXPECT_EQ(items()[3], "65281* &2 Doc 2");
}

// A copy of a child's system menu shown by the frame (the menu bar's icon
// menu): the update pass leaves its system commands as they are, and a pick
// reaches the active child as its system command unless the frame's route
// takes it.
TEST_F(MDITest, SystemCommandsOfAFrameMenuStayEnabledAndReachTheActiveChild) {
  ASSERT_TRUE(a.Make(&frame, "A", ws::kOverlappedWindow));
  ASSERT_TRUE(b.Make(&frame, "B", ws::kOverlappedWindow));
  std::unique_ptr<ui::Menu> copy = ui::Menu::CreatePopup();
  copy->Append(mf::kString, ui::sc::kRestore, "&Restore");
  copy->Append(mf::kString | mf::kGrayed, ui::sc::kMove, "&Move");
  copy->Append(mf::kString, ui::sc::kClose, "&Close");
  copy->Append(mf::kString, 700, "Nobody's");
  frame.Send(msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(copy.get()), 0);
  auto greyed = [&](uint32_t id) {
    return (copy->GetState(id, mf::kByCommand) & (mf::kGrayed | mf::kDisabled)) != 0;
  };
  EXPECT_FALSE(greyed(ui::sc::kRestore));
  EXPECT_TRUE(greyed(ui::sc::kMove));
  EXPECT_FALSE(greyed(ui::sc::kClose));
  EXPECT_TRUE(greyed(700));

  frame.MDIActivate(&b);
  frame.Send(msg::kCommand, ui::sc::kClose, 0);
  t::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(&b));
  EXPECT_TRUE(ui::IsWindow(&a));
  frame.OnCommand(ui::sc::kClose, [] { g_log.push_back("frame close"); });
  Take();
  frame.Send(msg::kCommand, ui::sc::kClose, 0);
  t::RunUntilIdle();
  EXPECT_TRUE(ui::IsWindow(&a));
  EXPECT_EQ(Take(), std::vector<std::string>{"frame close"});
}

// A double click on a child's caption maximises it and a second one
// restores it.
TEST_F(MDITest, ADoubleClickOnTheCaptionMaximisesAndRestores) {
  ASSERT_TRUE(a.Make(&frame, "A", ws::kOverlappedWindow));
  auto doubleClick = [](Child& child) {
    const Rect r = child.GetWindowRect();
    child.Send(msg::kNcLButtonDblClk, WPARAM(ui::ht::kCaption),
               ui::PointToLParam(Point{r.left + 20, r.top + 5}));
  };
  doubleClick(a);
  EXPECT_TRUE(a.isMaximizedInClient());
  doubleClick(a);
  EXPECT_FALSE(a.isMaximizedInClient());
}

// Minimising shrinks a child to its caption in the next free place along the
// bottom of the client and hands the activation on; restoring puts back the
// rectangle and activates it. Each way of asking does the same.
TEST_F(MDITest, MinimisedChildrenLineUpAlongTheBottomAndComeBackWhereTheyWere) {
  ASSERT_TRUE(a.Make(&frame, "A", ws::kOverlappedWindow));
  ASSERT_TRUE(b.Make(&frame, "B", ws::kOverlappedWindow));
  ASSERT_TRUE(c.Make(&frame, "C", ws::kOverlappedWindow));
  const Rect area = frame.client()->GetClientRect();
  const Rect placeB = b.GetRectInParent(), placeC = c.GetRectInParent();
  auto sysCommand = [](Child& child, WPARAM command) { child.Send(msg::kSysCommand, command, 0); };
  struct Way {
    const char* what;
    std::function<void(Child&)> minimize;
    std::function<void(Child&)> restore;
  };
  const std::vector<Way> ways = {
      {"methods", [](Child& child) { child.MDIMinimize(); },
       [&](Child& child) { frame.MDIRestore(&child); }},
      {"system commands", [&](Child& child) { sysCommand(child, ui::sc::kMinimize); },
       [&](Child& child) { sysCommand(child, ui::sc::kRestore); }},
      {"caption double click", [&](Child& child) { sysCommand(child, ui::sc::kMinimize); },
       [](Child& child) {
         const Rect r = child.GetWindowRect();
         child.Send(msg::kNcLButtonDblClk, WPARAM(ui::ht::kCaption),
                    ui::PointToLParam(Point{r.left + 20, r.top + 5}));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    frame.MDIActivate(&c);
    way.minimize(c);
    EXPECT_TRUE(c.IsMinimized());
    EXPECT_EQ(c.GetPlacement().showCmd, ui::sw::kShowMinimized);
    EXPECT_EQ(frame.MDIGetActive(), &b) << "the next child takes over";
    const Rect iconic = c.GetRectInParent();
    EXPECT_EQ(iconic.left, area.left);
    EXPECT_EQ(iconic.bottom, area.bottom);
    EXPECT_EQ(iconic.Width(), 160);
    EXPECT_TRUE(c.GetClientRect().IsEmpty()) << "only the caption is left";
    EXPECT_GT(iconic.Height(), 0);

    way.minimize(b);
    const Rect second = b.GetRectInParent();
    EXPECT_EQ(second.left, iconic.right) << "the next free place, beside the first";
    EXPECT_EQ(second.bottom, area.bottom);
    EXPECT_EQ(frame.MDIGetActive(), &a);

    way.restore(c);
    EXPECT_FALSE(c.IsMinimized());
    EXPECT_EQ(c.GetPlacement().showCmd, ui::sw::kShowNormal);
    EXPECT_EQ(frame.MDIGetActive(), &c) << "a restored child is the active one";
    const Rect back = c.GetRectInParent();
    EXPECT_EQ(back.left, placeC.left);
    EXPECT_EQ(back.top, placeC.top);
    EXPECT_EQ(back.Width(), placeC.Width());
    EXPECT_EQ(back.Height(), placeC.Height());
    EXPECT_FALSE(c.GetClientRect().IsEmpty());

    // Minimised again, C takes the first free place, its old one; B still
    // holds the second.
    way.minimize(c);
    EXPECT_EQ(c.GetRectInParent().left, iconic.left);
    way.restore(c);
    way.restore(b);
    EXPECT_EQ(b.GetRectInParent().top, placeB.top);
    EXPECT_EQ(b.GetRectInParent().Width(), placeB.Width());
  }
}

// A maximised child minimised comes back maximised; with every child
// minimised the last stays active; tiling and cascading pass over the
// minimised children, which keep to the bottom as the client changes size.
TEST_F(MDITest, MinimisingAMaximisedChildAndArrangingAroundMinimisedOnes) {
  ASSERT_TRUE(a.Make(&frame, "A", ws::kOverlappedWindow));
  ASSERT_TRUE(b.Make(&frame, "B", ws::kOverlappedWindow));
  const Rect placeB = b.GetRectInParent();
  frame.MDIMaximize(&b);
  ASSERT_EQ(frame.GetText(), "Frame - [B]");
  b.MDIMinimize();
  bool maximized = true;
  EXPECT_EQ(frame.MDIGetActive(&maximized), &a);
  EXPECT_FALSE(maximized) << "the maximised state went with B";
  EXPECT_FALSE(b.isMaximizedInClient());
  EXPECT_EQ(frame.GetText(), "Frame");
  EXPECT_EQ(b.GetPlacement().normalPosition.top, placeB.top);
  frame.MDIRestore(&b);
  EXPECT_EQ(frame.MDIGetActive(&maximized), &b);
  EXPECT_TRUE(maximized) << "back as it was before";
  EXPECT_FALSE(b.IsMinimized());
  frame.MDIRestore(&b);
  EXPECT_EQ(b.GetRectInParent().top, placeB.top);
  EXPECT_EQ(b.GetRectInParent().Height(), placeB.Height());

  // Maximising a minimised child keeps its rectangle to return to.
  b.MDIMinimize();
  frame.MDIMaximize(&b);
  EXPECT_TRUE(b.isMaximizedInClient());
  EXPECT_FALSE(b.IsMinimized());
  frame.MDIRestore(&b);
  EXPECT_EQ(b.GetRectInParent().Height(), placeB.Height());

  // Every child minimised: the last one minimised stays active.
  a.MDIMinimize();
  b.MDIMinimize();
  EXPECT_EQ(frame.MDIGetActive(), &b);

  ASSERT_TRUE(c.Make(&frame, "C", ws::kOverlappedWindow));
  const Rect row = b.GetRectInParent();
  for (uint32_t command :
       {ui::mdicmd::kWindowTileHorz, ui::mdicmd::kWindowTileVert, ui::mdicmd::kWindowCascade}) {
    SCOPED_TRACE(command);
    frame.Send(msg::kCommand, command, 0);
    EXPECT_TRUE(a.IsMinimized());
    EXPECT_TRUE(b.IsMinimized());
    EXPECT_EQ(a.GetRectInParent().Width(), 160);
    EXPECT_EQ(b.GetRectInParent().top, row.top);
    if (command != ui::mdicmd::kWindowCascade) {
      const Rect tile = c.GetRectInParent();
      EXPECT_EQ(tile.top, 0);
      EXPECT_EQ(tile.bottom, row.top) << "the tile leaves the minimised row free";
      EXPECT_EQ(tile.Width(), frame.client()->GetClientRect().Width());
    }
  }
  frame.SetWindowPos(nullptr, 0, 0, 600, 450, ui::swp::kNoMove | ui::swp::kNoZOrder);
  const Rect smaller = frame.client()->GetClientRect();
  EXPECT_EQ(a.GetRectInParent().bottom, smaller.bottom);
  EXPECT_EQ(b.GetRectInParent().bottom, smaller.bottom);
  EXPECT_NE(a.GetRectInParent().left, b.GetRectInParent().left);
}

TEST_F(MDITest, CommandsGoThroughTheActiveChildAndItsMenuShowsInTheBar) {
  ASSERT_TRUE(a.Make(&frame, "A"));
  ASSERT_TRUE(b.Make(&frame, "B"));
  a.view.OnCommand(100, [] { g_log.push_back("A view"); });
  a.OnCommand(100, [] { g_log.push_back("A frame"); });
  b.OnCommand(100, [] { g_log.push_back("B frame"); });
  frame.OnCommand(100, [] { g_log.push_back("main frame"); });
  app.OnCommand(100, [] { g_log.push_back("app"); });
  frame.OnCommand(101, [] { g_log.push_back("main frame 101"); });

  const std::vector<std::pair<Child*, std::vector<std::string>>> cases = {
      {&a, {"A view"}},
      {&b, {"B frame"}},
  };
  for (const auto& [active, expected] : cases) {
    frame.MDIActivate(active);
    Take();
    frame.Post(msg::kCommand, 100, 0);
    frame.Post(msg::kCommand, 101, 0);
    t::RunUntilIdle();
    std::vector<std::string> want = expected;
    want.push_back("main frame 101");
    EXPECT_EQ(Take(), want);
  }

  // The idle pass reaches the active child's own bars, through its route.
  ui::ToolBar childTools;
  ASSERT_TRUE(childTools.Create(&b, ws::kVisible, cbrs::kTop));
  ui::ToolBarButton button;
  button.command = 400;
  ASSERT_TRUE(childTools.GetToolBarCtrl()->AddButtons(1, &button));
  b.view.OnUpdateUI(400, [](CommandUI& ui) { ui.Enable(false); });
  b.RecalcLayout();
  EXPECT_EQ(b.view.GetRectInParent().top, childTools.GetRectInParent().bottom);
  frame.MDIActivate(&b);
  ui::IdleUpdateFrames();
  EXPECT_FALSE(childTools.GetToolBarCtrl()->IsButtonEnabled(400));

  // The child's own menu replaces the frame's while it is active.
  ui::Menu* own = ui::GetMenu(&frame);
  std::unique_ptr<ui::Menu> childMenu = ui::Menu::CreateBar();
  childMenu->Append(mf::kString, 300, "&Child");
  childMenu->Append(mf::kString, 301, "&More");
  ui::Menu* childBar = childMenu.get();
  b.SetChildMenu(std::move(childMenu));
  EXPECT_EQ(frame.BarMenu(), childBar);
  frame.MDIActivate(&a);
  EXPECT_EQ(frame.BarMenu(), own);
  frame.MDIActivate(&b);
  EXPECT_EQ(frame.BarMenu(), childBar);

  // A bar item without a sub-menu sends its command.
  b.OnCommand(301, [] { g_log.push_back("B 301"); });
  Take();
  frame.TrackMenuBar(1);
  t::RunUntilIdle();
  EXPECT_EQ(Take(), std::vector<std::string>{"B 301"});
}

}  // namespace
