// Command routing: commands from a menu, an accelerator and a toolbar button
// go view, frame, application and stop at the first handler; range handlers
// get the id; control notifications stay with the parent. The update pass
// enables, checks and renames menu items, toolbar buttons and status panes on
// idle; status prompts come from the string table.
#include "platform/command.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls_bars.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::CommandTarget;
using ui::CommandUI;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace mf = ui::mf;
namespace t = ui::testing;

std::vector<std::string> g_log;

class View : public Window, public CommandTarget {};

// A frame as the frames of the program will be: its active view first, then
// itself; the command message enters the route in its WindowProc and a menu
// about to show is updated there.
class Frame : public Window, public CommandTarget {
 public:
  View* view = nullptr;
  std::vector<std::string> unrouted;

  void AppendCommandRoute(std::vector<CommandTarget*>* route) override {
    if (view) view->AppendCommandRoute(route);
    CommandTarget::AppendCommandRoute(route);
  }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kCommand) {
      if (!ui::HandleCommandMessage(this, this, wParam, lParam))
        unrouted.push_back(std::to_string(ui::LowWord(wParam)) + "/" +
                           std::to_string(ui::HighWord(wParam)));
      return 0;
    }
    if (message == msg::kInitMenuPopup) {
      ui::UpdateMenuCommandUI(this, reinterpret_cast<ui::Menu*>(wParam));
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

class Application : public CommandTarget {};

// Status panes as the status bar will hold them.
class FakePanes : public ui::CommandUIHost {
 public:
  struct Pane {
    uint32_t id;
    bool enabled = true;
    std::string text;
  };
  std::vector<Pane> panes{{35001}, {35002}, {35003}};

  int CommandUICount() const override { return int(panes.size()); }
  uint32_t CommandUIId(int index) const override { return panes[size_t(index)].id; }
  void ApplyCommandUI(int index, const CommandUI& ui) override {
    Pane& p = panes[size_t(index)];
    if (ui.enabled) p.enabled = *ui.enabled;
    if (ui.text) p.text = *ui.text;
  }
  bool DisableUnhandledItems() const override { return false; }
};

class CommandTest : public ::testing::Test {
 public:
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    static bool registered = [] {
      ui::WindowClass plain;
      plain.name = "SxCommandHost";
      return ui::RegisterWindowClass(plain);
    }();
    (void)registered;
    g_log.clear();
    ASSERT_TRUE(frame.Create("SxCommandHost", "frame", ws::kPopup | ws::kVisible, 0,
                             Rect{100, 100, 700, 500}, nullptr, 0));
    ASSERT_TRUE(view.Create("SxCommandHost", "view", ws::kChild | ws::kVisible, 0,
                            Rect{0, 40, 600, 400}, &frame, 1));
    frame.view = &view;
    ui::SetApplicationCommandTarget(&app);
    frame.SetActive();
    view.SetFocus();
    t::RunUntilIdle();
  }
  void TearDown() override {
    ui::SetApplicationCommandTarget(nullptr);
    t::ResetPlatform();
  }

  // The handlers of the routing table: 100 everyone, 101 frame and
  // application, 102 application only, 103 nobody, the frame's range
  // 11000-13000 and the application's 40000-40999.
  void InstallRoutingHandlers() {
    view.OnCommand(100, [] { g_log.push_back("view 100"); });
    frame.OnCommand(100, [] { g_log.push_back("frame 100"); });
    frame.OnCommand(101, [] { g_log.push_back("frame 101"); });
    frame.OnCommandRange(11000, 13000,
                         [](uint32_t id) { g_log.push_back("frame range " + std::to_string(id)); });
    app.OnCommand(100, [] { g_log.push_back("app 100"); });
    app.OnCommand(101, [] { g_log.push_back("app 101"); });
    app.OnCommand(102, [] { g_log.push_back("app 102"); });
    app.OnCommandRange(40000, 40999,
                       [](uint32_t id) { g_log.push_back("app range " + std::to_string(id)); });
  }

  Frame frame;
  View view;
  Application app;
};

TEST_F(CommandTest, MenuAcceleratorAndButtonCommandsStopAtTheFirstHandlerOnTheRoute) {
  InstallRoutingHandlers();
  struct Case {
    uint16_t id;
    const char* expected;  // empty: nobody took it
  } cases[] = {
      {100, "view 100"},
      {101, "frame 101"},
      {102, "app 102"},
      {103, ""},
      {11000, "frame range 11000"},
      {11005, "frame range 11005"},
      {13000, "frame range 13000"},
      {13001, ""},
      {40500, "app range 40500"},
  };
  for (const Case& c : cases) {
    // The toolbar's only button carries the case's command.
    auto* bar = static_cast<ui::ToolBarCtrl*>(
        ui::CreateWindowOfClass(ui::control_class::kToolBar, "", ws::kChild | ws::kVisible, 0,
                                Rect{0, 0, 600, 30}, &frame, 50));
    ASSERT_NE(bar, nullptr);
    ui::ToolBarButton button;
    button.command = c.id;
    ASSERT_TRUE(bar->AddButtons(1, &button));
    ui::ACCEL_ENTRY entry{ui::kAccelVirtualKey | ui::kAccelControl, 'K', c.id};
    ui::AccelTable accel = ui::CreateAccelTable(std::span(&entry, 1));
    frame.SetAccelerators(accel);
    t::RunUntilIdle();

    struct Source {
      const char* name;
      std::function<void()> send;
    } sources[] = {
        {"menu", [&] { frame.Post(msg::kCommand, ui::MakeWParam(c.id, 0), 0); }},
        {"accelerator",
         [&] {
           t::KeyDown(ui::vk::kControl);
           t::KeyPress('K');
           t::KeyUp(ui::vk::kControl);
         }},
        {"button",
         [&] {
           Rect r;
           ASSERT_TRUE(bar->GetItemRect(0, &r));
           t::Click(bar, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
         }},
    };
    for (const Source& s : sources) {
      g_log.clear();
      frame.unrouted.clear();
      s.send();
      t::RunUntilIdle();
      std::vector<std::string> expected;
      if (*c.expected) expected.push_back(c.expected);
      EXPECT_EQ(g_log, expected) << s.name << " command " << c.id;
      EXPECT_EQ(frame.unrouted.size(), expected.empty() ? 1u : 0u) << s.name << " " << c.id;
    }
    bar->Destroy();
    frame.SetAccelerators(ui::AccelTable{});
    ui::DestroyAccelTable(accel);
  }
}

TEST_F(CommandTest, ControlNotificationsStayWithTheParent) {
  InstallRoutingHandlers();
  auto* child = ui::CreateWindowOfClass(ui::control_class::kButton, "b", ws::kChild | ws::kVisible,
                                        0, Rect{0, 0, 50, 20}, &frame, 100);
  ASSERT_NE(child, nullptr);
  // Code 0 (a click) is a command and goes the route; another code is a
  // notification for the parent alone.
  child->NotifyParentCommand(0);
  EXPECT_EQ(g_log, std::vector<std::string>{"view 100"});
  g_log.clear();
  child->NotifyParentCommand(5);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(frame.unrouted, std::vector<std::string>{"100/5"});
  // A control that takes its own command back (reflection) keeps it off the
  // route.
  class Keeper : public Window {
   public:
    int kept = 0;
    bool OnChildNotify(uint32_t message, WPARAM, LPARAM, LRESULT*) override {
      if (message != msg::kCommand) return false;
      ++kept;
      return true;
    }
  } keeper;
  ASSERT_TRUE(keeper.Create("SxCommandHost", "", ws::kChild, 0, Rect{0, 0, 5, 5}, &frame, 100));
  g_log.clear();
  frame.unrouted.clear();
  keeper.NotifyParentCommand(0);
  EXPECT_EQ(keeper.kept, 1);
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(frame.unrouted.empty());
}

TEST_F(CommandTest, RouteVisitsEachTargetOnceAndTheApplicationLast) {
  // A view that names the application itself, and the frame twice.
  class Odd : public CommandTarget {
   public:
    std::vector<CommandTarget*> extra;
    void AppendCommandRoute(std::vector<CommandTarget*>* route) override {
      for (CommandTarget* e : extra)
        route->push_back(e);
      CommandTarget::AppendCommandRoute(route);
    }
  } odd;
  odd.extra = {&app, &frame, &frame};
  const std::vector<CommandTarget*> route = ui::CommandRoute(&odd);
  EXPECT_EQ(route, (std::vector<CommandTarget*>{&frame, &odd, &app}));
  ui::SetApplicationCommandTarget(nullptr);
  EXPECT_EQ(ui::CommandRoute(&odd), (std::vector<CommandTarget*>{&app, &frame, &odd}));
  EXPECT_FALSE(ui::RouteCommand(nullptr, 1));
}

TEST_F(CommandTest, HandlersMayChangeTheirTablesWhileRunning) {
  frame.OnCommand(7, [&] {
    g_log.push_back("first");
    frame.ClearHandlers();
    frame.OnCommand(7, [] { g_log.push_back("second"); });
  });
  EXPECT_TRUE(ui::RouteCommand(&frame, 7));
  EXPECT_TRUE(ui::RouteCommand(&frame, 7));
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "second"}));
}

// The update handlers the update-UI cases share: 100 disabled, 101 checked,
// 102 renamed and radio-checked, 103 without any handler (so disabled), 104
// with a command handler only (so enabled), 105 indeterminate; the panes:
// 35001 gets a text, 35002 is disabled, 35003 has no handler.
void InstallUpdateHandlers(View& view, Frame& frame, Application& app) {
  view.OnUpdateUI(100, [](CommandUI& ui) { ui.Enable(false); });
  frame.OnUpdateUI(101, [](CommandUI& ui) { ui.SetCheck(1); });
  app.OnUpdateUIRange(102, 102, [](CommandUI& ui) {
    ui.SetText("Re&named " + std::to_string(ui.id));
    ui.SetRadio(true);
  });
  app.OnCommand(104, [] {});
  frame.OnUpdateUI(105, [](CommandUI& ui) { ui.SetCheck(2); });
  for (uint32_t id : {100u, 101u, 102u, 105u})
    app.OnCommand(id, [] {});
  frame.OnUpdateUI(35001, [](CommandUI& ui) { ui.SetText("Line 3"); });
  frame.OnUpdateUI(35002, [](CommandUI& ui) { ui.Enable(false); });
}

TEST_F(CommandTest, IdleUpdateDrivesToolbarButtonsAndStatusPanes) {
  InstallUpdateHandlers(view, frame, app);
  auto* bar = static_cast<ui::ToolBarCtrl*>(
      ui::CreateWindowOfClass(ui::control_class::kToolBar, "", ws::kChild | ws::kVisible, 0,
                              Rect{0, 0, 600, 30}, &frame, 50));
  ASSERT_NE(bar, nullptr);
  std::vector<ui::ToolBarButton> buttons(7);
  const int commands[] = {100, 101, 102, 103, 0, 104, 105};
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i].command = commands[i];
    if (commands[i] == 0) buttons[i].style = ui::btns::kSep;
  }
  ASSERT_TRUE(bar->AddButtons(int(buttons.size()), buttons.data()));
  FakePanes panes;
  int idleRuns = 0;
  ui::SetIdleHook([&](long) {
    ++idleRuns;
    ui::IdleUpdateCommandUI(&frame, {bar}, {&panes});
    return false;
  });
  t::RunUntilIdle();
  ASSERT_GT(idleRuns, 0);
  struct Expect {
    int command;
    bool enabled;
    bool checked;
    bool indeterminate;
  } expects[] = {
      {100, false, false, false}, {101, true, true, false},  {102, true, true, false},
      {103, false, false, false}, {104, true, false, false}, {105, true, false, true},
  };
  for (const Expect& e : expects) {
    EXPECT_EQ(bar->IsButtonEnabled(e.command), e.enabled) << e.command;
    EXPECT_EQ(bar->IsButtonChecked(e.command), e.checked) << e.command;
    EXPECT_EQ((bar->GetState(e.command) & ui::tbstate::kIndeterminate) != 0, e.indeterminate)
        << e.command;
  }
  EXPECT_EQ(panes.panes[0].text, "Line 3");
  EXPECT_TRUE(panes.panes[0].enabled);
  EXPECT_FALSE(panes.panes[1].enabled);
  EXPECT_TRUE(panes.panes[2].enabled) << "a pane nobody answers for keeps its state";

  // The state follows the handlers on the next idle pass.
  view.ClearHandlers();
  frame.ClearHandlers();
  frame.OnUpdateUI(101, [](CommandUI& ui) { ui.SetCheck(0); });
  frame.Post(msg::kNull);
  t::RunUntilIdle();
  EXPECT_TRUE(bar->IsButtonEnabled(100)) << "the application's handler enables it now";
  EXPECT_FALSE(bar->IsButtonChecked(101));
}

TEST_F(CommandTest, MenuAboutToShowIsUpdatedThroughTheRoute) {
  InstallUpdateHandlers(view, frame, app);
  auto menu = ui::Menu::CreatePopup();
  for (uint32_t id : {100u, 101u, 102u, 103u, 104u})
    menu->Append(mf::kString, id, "Item " + std::to_string(id));
  menu->AppendSeparator();
  auto sub = ui::Menu::CreatePopup();
  sub->Append(mf::kString, 103, "Deep");
  menu->AppendSubMenu(mf::kString, std::move(sub), "Sub");
  // Items that start out disabled or checked are set by the pass as well.
  menu->EnableItem(104, mf::kGrayed);
  menu->CheckItem(103, mf::kChecked);

  frame.Send(msg::kInitMenuPopup, reinterpret_cast<WPARAM>(menu.get()), 0);

  struct Expect {
    uint32_t id;
    uint32_t state;
    const char* text;
  } expects[] = {
      {100, mf::kGrayed, "Item 100"},
      {101, mf::kChecked, "Item 101"},
      {102, mf::kChecked | mf::kRadioCheck, "Re&named 102"},
      {103, mf::kGrayed | mf::kChecked, "Item 103"},
      {104, 0, "Item 104"},
  };
  for (size_t i = 0; i < std::size(expects); ++i) {
    const uint32_t state = menu->GetState(uint32_t(i), mf::kByPosition);
    EXPECT_EQ(state & (mf::kGrayed | mf::kDisabled | mf::kChecked | mf::kRadioCheck),
              expects[i].state)
        << expects[i].id;
    EXPECT_EQ(menu->GetString(uint32_t(i), mf::kByPosition), expects[i].text);
  }
  // Only the menu that shows is updated, not its sub-menus.
  EXPECT_EQ(menu->GetSubMenu(6)->GetState(0, mf::kByPosition), 0u);
  EXPECT_EQ(menu->GetState(6, mf::kByPosition), mf::kPopup);
}

TEST_F(CommandTest, UpdateHandlersThatEditOrDestroyTheMenuDoNotMisplaceTheirResults) {
  // An update handler may insert or delete items of the menu being updated,
  // or destroy it: each result lands on the item of its id, or nowhere.
  std::unique_ptr<ui::Menu> menu;
  auto fresh = [&] {
    menu = ui::Menu::CreatePopup();
    for (uint32_t id : {1u, 2u, 3u})
      menu->Append(mf::kString, id, "Item " + std::to_string(id));
  };
  struct Case {
    const char* meaning;
    std::function<void(CommandUI&)> onTwo;  // the update handler of item 2
    const char* expected;                   // "id:c" checked or "id:-" per item
  } cases[] = {
      {"an item inserted in front moves the updated one down",
       [&](CommandUI& ui) {
         if (menu->GetItemCount() == 3) menu->Insert(0, mf::kByPosition, mf::kString, 9, "New");
         ui.SetCheck(1);
       },
       "9:- 1:- 2:c 3:-"},
      {"the updated item deleted by its own handler",
       [&](CommandUI& ui) {
         menu->Delete(2, mf::kByCommand);
         ui.SetCheck(1);
       },
       "1:- 3:-"},
      {"the menu destroyed by the handler",
       [&](CommandUI& ui) {
         menu.reset();
         ui.SetCheck(1);
       },
       ""},
  };
  std::function<void(CommandUI&)> onTwo;
  frame.OnUpdateUI(2, [&](CommandUI& ui) { onTwo(ui); });
  for (const Case& c : cases) {
    fresh();
    onTwo = c.onTwo;
    ui::UpdateMenuCommandUI(&frame, menu.get(), false);
    std::string got;
    for (int i = 0; menu && i < menu->GetItemCount(); ++i) {
      if (i) got += " ";
      got += std::to_string(menu->GetItemId(i)) +
             ((menu->GetState(uint32_t(i), mf::kByPosition) & mf::kChecked) ? ":c" : ":-");
    }
    EXPECT_EQ(got, c.expected) << c.meaning;
  }
}

TEST_F(CommandTest, AToolbarDestroyedByAnUpdateHandlerEndsItsPass) {
  // A control made by class name goes with its window; the pass must not
  // touch it afterwards.
  auto* bar = static_cast<ui::ToolBarCtrl*>(
      ui::CreateWindowOfClass(ui::control_class::kToolBar, "", ws::kChild | ws::kVisible, 0,
                              Rect{0, 0, 600, 30}, &frame, 51));
  ASSERT_NE(bar, nullptr);
  std::vector<ui::ToolBarButton> buttons(3);
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i].command = int(i) + 1;
  ASSERT_TRUE(bar->AddButtons(int(buttons.size()), buttons.data()));
  int later = 0;
  frame.OnUpdateUI(1, [&](CommandUI& ui) {
    bar->Destroy();
    ui.Enable(false);
  });
  frame.OnUpdateUI(2, [&](CommandUI&) { ++later; });
  ui::UpdateToolBarCommandUI(&frame, bar, true);
  EXPECT_EQ(later, 0) << "no button of a destroyed bar is updated";
}

TEST_F(CommandTest, ContinueRoutingLetsLaterTargetsAnswerToo) {
  view.OnUpdateUI(9, [](CommandUI& ui) {
    ui.Enable(false);
    ui.ContinueRouting();
  });
  frame.OnUpdateUI(9, [](CommandUI& ui) { ui.SetText("frame"); });
  app.OnUpdateUI(9, [](CommandUI& ui) { ui.SetText("app"); });
  CommandUI ui;
  ui.id = 9;
  EXPECT_TRUE(ui::RouteCommandUI(&frame, &ui));
  EXPECT_EQ(ui.enabled, false);
  EXPECT_EQ(ui.text, "frame");
}

TEST_F(CommandTest, ATargetAnsweringWithoutATableIsNotTakenForNoHandler) {
  // A frame that hands a range of updates to something of its own (a tool)
  // answers them in OnUpdateCmdMsg; the pass must keep that answer rather
  // than disable the items as unhandled.
  class Answering : public CommandTarget {
   public:
    bool enable = true;
    bool OnUpdateCmdMsg(CommandUI* ui) override {
      if (ui->id < 40000 || ui->id > 40999) return CommandTarget::OnUpdateCmdMsg(ui);
      ui->Enable(enable);
      return true;
    }
  };
  Answering answering;
  for (const bool enable : {true, false}) {
    answering.enable = enable;
    CommandUI ui;
    ui.id = 40090;
    ui::UpdateCommandUIItem(&answering, &ui, true);
    EXPECT_TRUE(ui.handled);
    EXPECT_EQ(ui.enabled, enable);
  }
  // Outside the range nobody answers: disabled as before.
  CommandUI other;
  other.id = 39999;
  ui::UpdateCommandUIItem(&answering, &other, true);
  EXPECT_FALSE(other.handled);
  EXPECT_EQ(other.enabled, false);
}

TEST(CommandPrompts, PromptAndTooltipSplitAtTheLineFeed) {
  static constexpr res::TEXT_ENTRY texts[] = {
      {100, "Opens a font\nOpen"},
      {101, "Only a prompt"},
      {102, "\nOnly a tip"},
  };
  static constexpr res::TEXT_ENTRY idle[] = {{57345, "Waiting"}};
  res::MODULE_RESOURCES withTexts;
  withTexts.texts = texts;
  res::MODULE_RESOURCES withIdle;
  withIdle.texts = idle;
  const res::ModuleId a = res::RegisterModule(&withTexts);
  const res::ModuleId b = res::RegisterModule(&withIdle);
  ASSERT_NE(a, res::kNoModule);
  struct Case {
    uint32_t id;
    const char* prompt;
    const char* tip;
  } cases[] = {{100, "Opens a font", "Open"},
               {101, "Only a prompt", ""},
               {102, "", "Only a tip"},
               {999, "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ui::CommandPrompt(c.id, a), c.prompt) << c.id;
    EXPECT_EQ(ui::CommandTooltip(c.id, a), c.tip) << c.id;
  }
  EXPECT_EQ(ui::IdlePrompt(a), "Ready");
  EXPECT_EQ(ui::IdlePrompt(b), "Waiting");
  res::UnregisterModule(a);
  res::UnregisterModule(b);
}

}  // namespace
