// Tab controls, tooltips and toolbars: what they tell their parent for
// simulated input, their layout (separator slots, auto size, a toolbar from
// the program's resources, the tab page area) and their answers to bad
// indexes.
#include "platform/controls_bars.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace t = ui::testing;

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A parent that writes down every command and notification it gets, answers
// the tab's selection-changing notice as told and fills tooltip texts.
class Host : public Window {
 public:
  std::vector<std::string> events;
  LRESULT refuseChange = 0;
  std::map<uintptr_t, std::string> tipTexts;
  ui::ToolTip* relayTo = nullptr;
  // When set, called for every notification after it is written down; its
  // answer is the host's.
  std::function<LRESULT(ui::NotifyHeader*)> onNotify;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (relayTo && ui::IsWindow(relayTo) && message >= msg::kMouseMove &&
        message <= msg::kMButtonDblClk) {
      ui::Message m;
      m.window = this;
      m.message = message;
      m.wParam = wParam;
      m.lParam = lParam;
      relayTo->RelayEvent(m);
    }
    if (message == msg::kCommand) {
      events.push_back("command " + std::to_string(ui::LowWord(wParam)) + "/" +
                       std::to_string(ui::HighWord(wParam)));
      return 0;
    }
    if (message == msg::kNotify) {
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      std::string e =
          "notify " + std::to_string(header->code) + " from " + std::to_string(header->idFrom);
      if (header->code == ui::tbn::kDropDown) {
        const auto* n = reinterpret_cast<const ui::ToolBarNotify*>(header);
        e += " item " + std::to_string(n->item) + " rect " + RectText(n->rect);
      }
      events.push_back(e);
      if (header->code == ui::ttn::kGetDispInfo) {
        auto* request = reinterpret_cast<ui::ToolTipTextInfo*>(header);
        request->text = tipTexts[header->idFrom];
      }
      if (onNotify) return onNotify(header);
      if (header->code == ui::tcn::kSelChanging) return refuseChange;
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

class BarsTest : public ::testing::Test {
 public:
  void SetUp() override {
    control_host::StartPlatform("SxBarsHost");
    host.events.clear();
    host.refuseChange = 0;
    host.tipTexts.clear();
    host.relayTo = nullptr;
    host.onNotify = nullptr;
    ASSERT_TRUE(control_host::OpenHost(host, "SxBarsHost", Rect{100, 100, 700, 500}));
    t::RunUntilIdle();
  }
  void TearDown() override {
    host.onNotify = nullptr;
    t::ResetPlatform();
  }

  // Tabs "One", "Two", "Three" with tab 0 selected.
  ui::TabCtrl* MakeTabs(uint32_t style = 0, Rect rect = Rect{10, 10, 410, 210}) {
    auto* tabs = static_cast<ui::TabCtrl*>(ui::CreateWindowOfClass(
        ui::control_class::kTabControl, "", ws::kChild | ws::kVisible | style, 0, rect, &host, 10));
    EXPECT_NE(tabs, nullptr);
    tabs->InsertItem(0, "One");
    tabs->InsertItem(1, "Two");
    tabs->InsertItem(2, "Three");
    tabs->SetCurSel(0);
    t::RunUntilIdle();
    return tabs;
  }

  static Point Centre(const Rect& r) {
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  ui::ToolBarCtrl* MakeToolBar(uint32_t style, const std::vector<ui::ToolBarButton>& buttons,
                               Rect rect = Rect{0, 0, 600, 30}, int id = 30) {
    auto* bar = static_cast<ui::ToolBarCtrl*>(ui::CreateWindowOfClass(
        ui::control_class::kToolBar, "", ws::kChild | ws::kVisible | style, 0, rect, &host, id));
    EXPECT_NE(bar, nullptr);
    if (bar && !buttons.empty()) EXPECT_TRUE(bar->AddButtons(int(buttons.size()), buttons.data()));
    t::RunUntilIdle();
    return bar;
  }

  static ui::ToolBarButton Btn(int command, uint8_t style = ui::btns::kButton,
                               uint8_t state = ui::tbstate::kEnabled, int image = 0) {
    ui::ToolBarButton b;
    b.command = command;
    b.style = style;
    b.state = state;
    b.image = image;
    return b;
  }
  static ui::ToolBarButton Sep(int width = 0) { return Btn(0, ui::btns::kSep, 0, width); }

  Host host;
};

// ---------------------------------------------------------------------------
// The notifications each control sends for simulated input.

TEST_F(BarsTest, NotificationsForSimulatedInput) {
  using ui::btns::kCheck;
  using ui::btns::kDropDown;
  using ui::btns::kWholeDropDown;
  struct Case {
    const char* name;
    std::function<void(BarsTest&)> act;
    std::vector<std::string> expected;
  };
  const std::vector<ui::ToolBarButton> plain = {Btn(101), Btn(102), Btn(103, 0, 0 /* disabled */)};
  // Buttons are 24 wide from x = 0; a divider puts them 2 pixels down.
  const Case cases[] = {
      {"tab click changes the selection",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         Rect r;
         tabs->GetItemRect(1, &r);
         t::Click(tabs, Centre(r));
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 1);
       },
       {"notify -552 from 10", "notify -551 from 10", "notify -2 from 10"}},
      {"tab click refused keeps the selection",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         f.host.refuseChange = 1;
         Rect r;
         tabs->GetItemRect(2, &r);
         t::Click(tabs, Centre(r));
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 0);
       },
       {"notify -552 from 10", "notify -2 from 10"}},
      {"tabs below the page take clicks the same way",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs(ui::tcs::kBottom);
         Rect r;
         tabs->GetItemRect(2, &r);
         EXPECT_GT(r.top, 100);
         t::Click(tabs, Centre(r));
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 2);
       },
       {"notify -552 from 10", "notify -551 from 10", "notify -2 from 10"}},
      {"tab click on the selected tab changes nothing",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         Rect r;
         tabs->GetItemRect(0, &r);
         t::Click(tabs, Centre(r));
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 0);
       },
       {"notify -2 from 10"}},
      {"tab right arrow moves to the next tab",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         tabs->SetFocus();
         t::KeyPress(ui::vk::kRight);
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 1);
       },
       {"notify -550 from 10", "notify -552 from 10", "notify -551 from 10"}},
      {"tab End moves to the last tab; left at the first stays",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         tabs->SetFocus();
         t::KeyPress(ui::vk::kLeft);
         t::KeyPress(ui::vk::kEnd);
         t::RunUntilIdle();
         EXPECT_EQ(tabs->GetCurSel(), 2);
         EXPECT_EQ(tabs->GetCurFocus(), 2);
       },
       {"notify -550 from 10", "notify -550 from 10", "notify -552 from 10",
        "notify -551 from 10"}},
      {"setting the focus tab moves the selection with the same notices",
       [](BarsTest& f) {
         ui::TabCtrl* tabs = f.MakeTabs();
         tabs->SetCurFocus(2);
         EXPECT_EQ(tabs->GetCurSel(), 2);
         EXPECT_EQ(tabs->SetCurSel(1), 2) << "setting the selection sends nothing";
       },
       {"notify -552 from 10", "notify -551 from 10"}},
      {"toolbar click sends the button's command",
       [plain](BarsTest& f) {
         ui::ToolBarCtrl* bar = f.MakeToolBar(0, plain);
         t::Click(bar, Point{30, 10});
         t::RunUntilIdle();
       },
       {"command 102/0"}},
      {"a disabled button sends nothing",
       [plain](BarsTest& f) {
         ui::ToolBarCtrl* bar = f.MakeToolBar(0, plain);
         t::Click(bar, Point{60, 10});
         t::RunUntilIdle();
       },
       {}},
      {"released off the button sends nothing",
       [plain](BarsTest& f) {
         ui::ToolBarCtrl* bar = f.MakeToolBar(0, plain);
         t::MouseDown(bar, t::Button::kLeft, Point{5, 10});
         t::RunUntilIdle();
         EXPECT_TRUE(bar->IsButtonPressed(101));
         t::MouseMove(bar, Point{200, 10});
         t::RunUntilIdle();
         EXPECT_FALSE(bar->IsButtonPressed(101));
         t::MouseUp(bar, t::Button::kLeft, Point{200, 10});
         t::RunUntilIdle();
       },
       {}},
      {"a drop-down button sends its notice with the rect and no command",
       [](BarsTest& f) {
         f.MakeToolBar(0, {Btn(101), Btn(102, kDropDown)});
         t::Click(f.host.GetChild(30), Point{30, 10});
         t::RunUntilIdle();
       },
       {"notify -710 from 30 item 102 rect 24,2,48,24"}},
      {"with drawn arrows the main part is a button, the arrow drops down",
       [](BarsTest& f) {
         ui::ToolBarCtrl* bar = f.MakeToolBar(0, {Btn(101, kDropDown), Btn(102, kWholeDropDown)});
         bar->SetExtendedStyle(ui::tbstyle_ex::kDrawDropDownArrows);
         Rect r;
         ASSERT_TRUE(bar->GetItemRect(0, &r));
         EXPECT_EQ(r.Width(), 24 + 14);
         t::Click(bar, Point{5, 10});
         t::Click(bar, Point{r.right - 3, 10});
         t::Click(bar, Point{r.right + 3, 10});
         t::RunUntilIdle();
       },
       {"command 101/0", "notify -710 from 30 item 101 rect 0,2,38,24",
        "notify -710 from 30 item 102 rect 38,2,76,24"}},
      {"check buttons toggle and send their command",
       [](BarsTest& f) {
         ui::ToolBarCtrl* bar = f.MakeToolBar(0, {Btn(201, kCheck)});
         t::Click(bar, Point{5, 10});
         t::RunUntilIdle();
         EXPECT_TRUE(bar->IsButtonChecked(201));
         t::Click(bar, Point{5, 10});
         t::RunUntilIdle();
         EXPECT_FALSE(bar->IsButtonChecked(201));
       },
       {"command 201/0", "command 201/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.act(*this);
    EXPECT_EQ(host.events, c.expected);
  }
}

TEST_F(BarsTest, CheckGroupKeepsOneChecked) {
  using ui::btns::kCheckGroup;
  ui::ToolBarCtrl* bar = MakeToolBar(0, {Btn(201, kCheckGroup), Btn(202, kCheckGroup),
                                         Btn(203, kCheckGroup), Sep(), Btn(204, kCheckGroup)});
  bar->CheckButton(204);
  struct Step {
    int x;
    std::vector<int> checked;  // of 201, 202, 203, 204
  };
  const Step steps[] = {
      {5, {1, 0, 0, 1}},   // the group after the separator is another group
      {30, {0, 1, 0, 1}},  //
      {30, {0, 1, 0, 1}},  // a checked group button stays checked
      {55, {0, 0, 1, 1}},
  };
  for (const Step& s : steps) {
    t::Click(bar, Point{s.x, 10});
    t::RunUntilIdle();
    std::vector<int> now;
    for (int c = 201; c <= 204; ++c)
      now.push_back(bar->IsButtonChecked(c) ? 1 : 0);
    EXPECT_EQ(now, s.checked) << "click at " << s.x;
  }
  EXPECT_EQ(host.events.size(), 4u);
  // An indeterminate check button loses both states on a click.
  bar->InsertButton(
      0, Btn(300, ui::btns::kCheck,
             ui::tbstate::kEnabled | ui::tbstate::kIndeterminate | ui::tbstate::kChecked));
  t::Click(bar, Point{5, 10});
  t::RunUntilIdle();
  EXPECT_EQ(bar->GetState(300), ui::tbstate::kEnabled);
}

TEST_F(BarsTest, ToolBarCommandsGoToTheSetTarget) {
  Host other;
  ASSERT_TRUE(other.Create("SxBarsHost", "", ws::kPopup, 0, Rect{0, 0, 10, 10}, nullptr, 0));
  ui::ToolBarCtrl* bar = MakeToolBar(0, {Btn(101)});
  EXPECT_EQ(bar->SetOwner(&other), &host);
  t::Click(bar, Point{5, 10});
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(other.events, std::vector<std::string>{"command 101/0"});
}

// ---------------------------------------------------------------------------
// Tooltips.

class ToolTipTest : public BarsTest {
 public:
  // A tool over host rectangle (10, 10, 110, 60) with id 7, text asked.
  ui::ToolTip* MakeTip(uint32_t flags = 0, bool relay = true) {
    tip = static_cast<ui::ToolTip*>(
        ui::CreateWindowOfClass(ui::control_class::kToolTip, "", ws::kPopup, 0, Rect{}, &host, 0));
    EXPECT_NE(tip, nullptr);
    ui::ToolInfo tool;
    tool.flags = flags;
    tool.window = &host;
    tool.id = 7;
    tool.rect = Rect{10, 10, 110, 60};
    tool.askOwner = true;
    EXPECT_TRUE(tip->AddTool(tool));
    host.tipTexts[7] = "Seven";
    if (relay) host.relayTo = tip;
    return tip;
  }
  ui::ToolTip* tip = nullptr;
};

TEST_F(ToolTipTest, ShowsAfterTheInitialDelayAndPopsAfterAutoPop) {
  MakeTip();
  t::MouseMove(&host, Point{20, 20});
  t::RunUntilIdle();
  t::AdvanceClock(499);
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
  EXPECT_FALSE(tip->IsVisible());
  // Moves within the tool restart nothing.
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(1);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, (std::vector<std::string>{"notify -520 from 7", "notify -521 from 7"}));
  EXPECT_TRUE(tip->IsVisible());
  ui::ToolInfo current;
  EXPECT_TRUE(tip->GetCurrentTool(&current));
  EXPECT_EQ(current.id, 7u);
  // Below the cursor, so that the mouse never rests on the tip.
  const Point cursor = host.ClientToScreen(Point{30, 25});
  EXPECT_GT(tip->GetWindowRect().top, cursor.y);
  host.events.clear();
  t::MouseMove(&host, Point{40, 25});
  t::RunUntilIdle();
  t::AdvanceClock(4999);
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
  t::AdvanceClock(1);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"notify -522 from 7"});
  EXPECT_FALSE(tip->IsVisible());
  // Popped by time, it stays away while the mouse stays on the tool.
  host.events.clear();
  t::MouseMove(&host, Point{41, 25});
  t::RunUntilIdle();
  t::AdvanceClock(1000);
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ToolTipTest, PopsOnAPressALeaveOrWhenAsked) {
  struct Case {
    const char* name;
    std::function<void(ToolTipTest&)> act;
  };
  const Case cases[] = {
      {"button press",
       [](ToolTipTest& f) {
         t::MouseDown(&f.host, t::Button::kLeft, Point{30, 25});
       }},
      {"mouse leaves the tool",
       [](ToolTipTest& f) {
         t::MouseMove(&f.host, Point{300, 200});
       }},
      {"pop message", [](ToolTipTest& f) { f.tip->Pop(); }},
      {"deactivated", [](ToolTipTest& f) { f.tip->Activate(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeTip();
    t::MouseMove(&host, Point{30, 25});
    t::RunUntilIdle();
    t::AdvanceClock(500);
    t::RunUntilIdle();
    ASSERT_TRUE(tip->IsVisible());
    host.events.clear();
    c.act(*this);
    t::RunUntilIdle();
    EXPECT_EQ(host.events, std::vector<std::string>{"notify -522 from 7"});
    EXPECT_FALSE(tip->IsVisible());
    t::MouseUp(&host, t::Button::kLeft, Point{30, 25});
    t::RunUntilIdle();
  }
}

TEST_F(ToolTipTest, ReturnsAfterLeavingAndComingBack) {
  MakeTip();
  tip->SetDelayTime(ui::ttdt::kInitial, 100);
  EXPECT_EQ(tip->GetDelayTime(ui::ttdt::kInitial), 100);
  EXPECT_EQ(tip->GetDelayTime(ui::ttdt::kAutoPop), 5000);
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(100);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  t::MouseDown(&host, t::Button::kLeft, Point{30, 25});
  t::MouseUp(&host, t::Button::kLeft, Point{30, 25});
  t::MouseMove(&host, Point{31, 25});
  t::RunUntilIdle();
  t::AdvanceClock(1000);
  t::RunUntilIdle();
  EXPECT_FALSE(tip->IsVisible());
  t::MouseMove(&host, Point{300, 200});
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(100);
  t::RunUntilIdle();
  EXPECT_TRUE(tip->IsVisible());
}

TEST_F(ToolTipTest, PopsWhenTheMouseGoesToAnotherWindow) {
  // No relayed message tells the tip of it; it looks at the cursor itself.
  MakeTip();
  Window other;
  ASSERT_TRUE(other.Create("SxBarsHost", "", ws::kPopup | ws::kVisible, 0, Rect{800, 100, 900, 200},
                           nullptr, 0));
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  host.events.clear();
  t::MouseMove(&other, Point{10, 10});
  t::RunUntilIdle();
  t::AdvanceClock(100);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"notify -522 from 7"});
  EXPECT_FALSE(tip->IsVisible());
  // Nor does the show timer survive a leave before the tip shows.
  host.events.clear();
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::MouseMove(&other, Point{10, 10});
  t::AdvanceClock(100);
  t::RunUntilIdle();
  t::AdvanceClock(1000);
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ToolTipTest, GivenTextNeedsNoRequestAndEmptyTextShowsNothing) {
  MakeTip();
  tip->UpdateTipText(&host, 7, "Fixed");
  EXPECT_EQ(tip->GetText(&host, 7), "Fixed");
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"notify -521 from 7"});
  host.events.clear();
  // A tip sized to its text, in the info colours inside a frame.
  const Rect shown = tip->GetWindowRect();
  EXPECT_GT(shown.Width(), 12);
  EXPECT_EQ(tip->image()->GetPixel(0, 0), ui::GetSysColor(ui::color::kWindowFrame));
  EXPECT_EQ(tip->image()->GetPixel(1, 1), ui::GetSysColor(ui::color::kInfoBackground));
  // A long text wraps at the widest allowed.
  tip->Pop();
  t::MouseMove(&host, Point{300, 200});
  tip->SetMaxTipWidth(80);
  tip->UpdateTipText(&host, 7, "Some words that need more than one line to fit");
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  EXPECT_LE(tip->GetWindowRect().Width(), 80 + 10);
  EXPECT_GT(tip->GetWindowRect().Height(), 2 * shown.Height() - 8);
  host.events.clear();
  tip->Pop();
  t::RunUntilIdle();

  // The owner answering nothing: no tip, no show notice.
  ui::ToolInfo other;
  other.window = &host;
  other.id = 8;
  other.rect = Rect{200, 10, 300, 60};
  other.askOwner = true;
  ASSERT_TRUE(tip->AddTool(other));
  EXPECT_FALSE(tip->AddTool(other)) << "the same tool twice";
  EXPECT_EQ(tip->GetToolCount(), 2);
  host.events.clear();
  t::MouseMove(&host, Point{250, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"notify -520 from 8"});
  EXPECT_FALSE(tip->IsVisible());
  // A moved tool rectangle is where the tip answers.
  tip->NewToolRect(&host, 8, Rect{400, 10, 500, 60});
  host.events.clear();
  t::MouseMove(&host, Point{350, 200});
  t::MouseMove(&host, Point{450, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"notify -520 from 8"});
  tip->DelTool(&host, 8);
  EXPECT_EQ(tip->GetToolCount(), 1);
}

TEST_F(ToolTipTest, SubclassedWindowToolNeedsNoRelay) {
  // A child window as the tool; the request names it.
  Window child;
  ASSERT_TRUE(child.Create("SxBarsHost", "", ws::kChild | ws::kVisible, 0, Rect{200, 100, 260, 130},
                           &host, 55));
  tip = static_cast<ui::ToolTip*>(
      ui::CreateWindowOfClass(ui::control_class::kToolTip, "", ws::kPopup, 0, Rect{}, &host, 0));
  ASSERT_NE(tip, nullptr);
  ui::ToolInfo tool;
  tool.flags = ui::ttf::kIdIsWindow | ui::ttf::kSubclass;
  tool.window = &host;
  tool.id = reinterpret_cast<uintptr_t>(&child);
  tool.askOwner = true;
  ASSERT_TRUE(tip->AddTool(tool));
  host.tipTexts[tool.id] = "Child";
  t::MouseMove(&child, Point{5, 5});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  const std::string from = std::to_string(tool.id);
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"notify -520 from " + from, "notify -521 from " + from}));
  EXPECT_TRUE(tip->IsVisible());
  // The mouse off the tool, over its parent: the tip goes.
  t::MouseMove(&host, Point{5, 5});
  t::RunUntilIdle();
  EXPECT_FALSE(tip->IsVisible());
  tip->Destroy();
  t::MouseMove(&child, Point{6, 6});
  t::RunUntilIdle();
}

// ---------------------------------------------------------------------------
// Toolbar layout.

TEST_F(BarsTest, SeparatorWidthsAndAWindowInASeparatorSlot) {
  ui::ToolBarCtrl* bar = MakeToolBar(ui::tbstyle::kFlat | ui::ccs::kNoDivider,
                                     {Btn(101), Sep(), Btn(102), Sep(20), Btn(103)});
  const Rect before[] = {
      {0, 0, 24, 22}, {24, 0, 32, 22}, {32, 0, 56, 22}, {56, 0, 76, 22}, {76, 0, 100, 22}};
  for (int i = 0; i < 5; ++i) {
    Rect r;
    ASSERT_TRUE(bar->GetItemRect(i, &r));
    EXPECT_TRUE(SameRect(r, before[i])) << i << ": " << RectText(r);
  }
  // The program widens a separator and puts a window of its own on it.
  ui::ToolBarButtonInfo info;
  info.mask = ui::tbif::kSize | ui::tbif::kByIndex;
  info.width = 120;
  ASSERT_TRUE(bar->SetButtonInfo(3, info));
  Rect slot, after;
  ASSERT_TRUE(bar->GetItemRect(3, &slot));
  EXPECT_TRUE(SameRect(slot, Rect{56, 0, 176, 22})) << RectText(slot);
  ASSERT_TRUE(bar->GetRect(103, &after));
  EXPECT_TRUE(SameRect(after, Rect{176, 0, 200, 22})) << RectText(after);
  ui::ToolBarButton sep;
  ASSERT_TRUE(bar->GetButton(3, &sep));
  EXPECT_EQ(sep.image, 120) << "a separator keeps its width in its image field";
  Window child;
  ASSERT_TRUE(child.Create("SxBarsHost", "", ws::kChild | ws::kVisible, 0, slot, bar, 1201));
  EXPECT_EQ(bar->ChildFromPoint(Centre(slot)), &child);
  EXPECT_LT(bar->HitTest(Centre(slot)), 0) << "the slot is no button";
  t::Click(&child, Point{5, 5});
  t::RunUntilIdle();
  EXPECT_TRUE(host.events.empty());
  t::Click(bar, Centre(after));
  t::RunUntilIdle();
  EXPECT_EQ(host.events, std::vector<std::string>{"command 103/0"});

  // A button turned into a separator slot of a given width.
  info.mask = ui::tbif::kStyle | ui::tbif::kSize;
  info.style = ui::btns::kSep;
  info.width = 40;
  ASSERT_TRUE(bar->SetButtonInfo(102, info));
  ASSERT_TRUE(bar->GetItemRect(2, &slot));
  EXPECT_TRUE(SameRect(slot, Rect{32, 0, 72, 22})) << RectText(slot);
  // Hidden buttons take no room.
  bar->HideButton(101);
  ASSERT_TRUE(bar->GetItemRect(1, &slot));
  EXPECT_EQ(slot.left, 0);
  EXPECT_FALSE(bar->GetItemRect(0, &slot));
}

TEST_F(BarsTest, ButtonTextsWidenTheButtons) {
  ui::ToolBarButton named = Btn(101);
  named.text = "A rather long label";
  // Below the image, the button grows to the text and gets taller; beside
  // it (list style), the button holds the image and the text side by side.
  for (uint32_t style : {0u, ui::tbstyle::kList}) {
    SCOPED_TRACE(style);
    ui::ToolBarCtrl* bar = MakeToolBar(style | ui::ccs::kNoDivider, {named, Btn(102)});
    Rect r, plain;
    ASSERT_TRUE(bar->GetItemRect(0, &r));
    ASSERT_TRUE(bar->GetItemRect(1, &plain));
    EXPECT_GT(r.Width(), 24 + 40);
    EXPECT_EQ(plain.left, r.right);
    if (style == 0)
      EXPECT_GT(r.Height(), 22);
    else
      EXPECT_EQ(plain.Width(), 24);
    std::string text;
    EXPECT_EQ(bar->Send(ui::tb::kGetButtonText, 101, LPARAM(&text)), LRESULT(named.text.size()));
    EXPECT_EQ(text, named.text);
    bar->Destroy();
  }
}

// A window that paints itself one colour.
class Painted : public Window {
 public:
  gfx::Color color = gfx::Rgb(200, 30, 30);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) {
        auto brush = gfx::Brush::Solid(color);
        dc->FillRect(GetClientRect(), brush.get());
      }
      EndPaint(&info);
      return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

TEST_F(BarsTest, TransparentToolBarShowsItsParent) {
  Painted panel;
  ASSERT_TRUE(panel.Create("SxBarsHost", "", ws::kChild | ws::kVisible, 0, Rect{20, 40, 320, 140},
                           &host, 77));
  for (uint32_t style : {ui::tbstyle::kTransparent, 0u}) {
    SCOPED_TRACE(style);
    auto* bar = static_cast<ui::ToolBarCtrl*>(ui::CreateWindowOfClass(
        ui::control_class::kToolBar, "",
        ws::kChild | ws::kVisible | ui::ccs::kNoDivider | ui::tbstyle::kFlat | style, 0,
        Rect{10, 20, 210, 50}, &panel, 5));
    ASSERT_NE(bar, nullptr);
    ui::ToolBarButton b = Btn(1);
    bar->AddButtons(1, &b);
    t::RunUntilIdle();
    // Right of the button, where nothing is drawn.
    const gfx::Color beside = bar->image()->GetPixel(100, 10);
    if (style)
      EXPECT_EQ(beside, panel.color);
    else
      EXPECT_EQ(beside, ui::GetSysColor(ui::color::kButtonFace));
    bar->Destroy();
  }
}

TEST_F(BarsTest, AutoSize) {
  struct Case {
    const char* name;
    uint32_t style;
    Rect expected;  // in the host's client area
    int32_t buttonTop;
  };
  const Case cases[] = {
      {"across the top of the parent", 0, Rect{0, 0, 600, 26}, 2},
      {"no divider", ui::ccs::kNoDivider, Rect{0, 0, 600, 24}, 0},
      {"at the bottom", ui::ccs::kBottom, Rect{0, 374, 600, 400}, 2},
      {"no parent align keeps the place", ui::ccs::kNoParentAlign, Rect{5, 50, 105, 76}, 2},
      {"no resize keeps the window", ui::ccs::kNoResize, Rect{5, 50, 105, 90}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ToolBarCtrl* bar = MakeToolBar(c.style, {Btn(1), Sep(), Btn(2)}, Rect{5, 50, 105, 90});
    bar->AutoSize();
    t::RunUntilIdle();
    EXPECT_TRUE(SameRect(bar->GetRectInParent(), c.expected)) << RectText(bar->GetRectInParent());
    Rect r;
    ASSERT_TRUE(bar->GetItemRect(2, &r));
    EXPECT_TRUE(SameRect(r, Rect{32, c.buttonTop, 56, c.buttonTop + 22})) << RectText(r);
    bar->Destroy();
  }
}

TEST_F(BarsTest, ToolBarFromTheProgramsResource) {
  // Toolbar 369 (the kerning panel's): 33486, a separator, 33204, 33363.
  struct Case {
    uint32_t style;
    int32_t separator;
  };
  for (const Case& c : {Case{ui::tbstyle::kFlat, 6}, Case{0, 8}}) {
    SCOPED_TRACE(c.separator);
    ui::ToolBarCtrl* bar = MakeToolBar(c.style | ui::ccs::kNoDivider, {});
    ASSERT_TRUE(bar->LoadToolBar(369));
    ASSERT_EQ(bar->GetButtonCount(), 4);
    const Size size = bar->GetButtonSize();
    EXPECT_EQ(size.cx, 16 + 7);
    EXPECT_EQ(size.cy, 15 + 7);
    const int commands[] = {33486, 0, 33204, 33363};
    const int images[] = {0, c.separator, 1, 2};
    for (int i = 0; i < 4; ++i) {
      ui::ToolBarButton b;
      ASSERT_TRUE(bar->GetButton(i, &b));
      EXPECT_EQ(b.command, commands[i]);
      EXPECT_EQ(b.image, images[i]);
      EXPECT_EQ(b.style, i == 1 ? ui::btns::kSep : ui::btns::kButton);
      if (i != 1) EXPECT_TRUE(bar->IsButtonEnabled(commands[i]));
    }
    Rect r;
    ASSERT_TRUE(bar->GetRect(33204, &r));
    EXPECT_TRUE(SameRect(r, Rect{23 + c.separator, 0, 46 + c.separator, 22})) << RectText(r);
    EXPECT_EQ(bar->CommandToIndex(33363), 3);
    EXPECT_FALSE(bar->LoadToolBar(9)) << "no such resource";
    EXPECT_EQ(bar->GetButtonCount(), 4);
    bar->Destroy();
  }
}

TEST_F(BarsTest, ToolBarFromAPlugInsResource) {
  // The plug-in's toolbar 9 (command 7 and a separator) with its bitmap of
  // one 8 x 6 image, and toolbar 10 whose images have no height.
  static constexpr uint16_t kNine[] = {1, 8, 6, 2, 7, 0};
  static constexpr uint16_t kTen[] = {1, 8, 0, 1, 7};
  static const res::TOOLBAR_RESOURCE toolbars[] = {{9, kNine}, {10, kTen}};
  static constexpr res::INK inks[] = {{'r', 0x0000FF}};
  static const char* const rows[6] = {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr",
                                      "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"};
  static const res::BITMAP_RESOURCE bitmaps[] = {{9, res::PIXEL_ART{8, 6, rows, inks}}};
  static const res::ModuleId module = [] {
    static res::MODULE_RESOURCES tables;
    tables.name = "bars-test";
    tables.toolbars = toolbars;
    tables.bitmaps = bitmaps;
    return res::RegisterModule(&tables);
  }();
  ASSERT_NE(module, res::kNoModule);

  ui::ToolBarCtrl* bar = MakeToolBar(ui::tbstyle::kFlat | ui::ccs::kNoDivider, {});
  ASSERT_TRUE(bar->LoadToolBar(9, module));
  ASSERT_EQ(bar->GetButtonCount(), 2);
  EXPECT_EQ(bar->GetButtonSize().cx, 8 + 7);
  EXPECT_EQ(bar->GetButtonSize().cy, 6 + 7);
  ASSERT_NE(bar->GetImageList(), nullptr);
  EXPECT_EQ(bar->GetImageList()->Count(), 1) << "the plug-in's bitmap";
  EXPECT_FALSE(bar->LoadToolBar(9)) << "the program has no toolbar 9";
  EXPECT_FALSE(bar->LoadToolBar(10, module)) << "images without a height";
  EXPECT_EQ(bar->GetButtonCount(), 2) << "a refused load changes nothing";
  bar->Destroy();
}

TEST_F(BarsTest, ToolBarDrawsItsImagesAndTracksTheHotButton) {
  ui::ToolBarCtrl* bar = MakeToolBar(ui::tbstyle::kFlat | ui::ccs::kNoDivider, {});
  auto strip = gfx::Bitmap::Create(32, 15, 32);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 32; ++x)
      strip->SetPixel(x, y, x < 16 ? gfx::Rgb(255, 0, 0) : gfx::Rgb(0, 0, 255));
  strip->SetPixel(16, 0, gfx::Rgb(192, 192, 192));  // the mask colour
  EXPECT_EQ(bar->AddBitmap(2, *strip), 0);
  EXPECT_EQ(bar->AddBitmap(3, *strip), -1) << "more images than the strip holds";
  ASSERT_TRUE(bar->AddButtons(
      2,
      std::vector<ui::ToolBarButton>{Btn(1, 0, ui::tbstate::kEnabled, 1), Btn(2, 0, 0, 1)}.data()));
  t::RunUntilIdle();
  // Images sit centred: (24 - 16) / 2 across, (22 - 15) / 2 down.
  const gfx::Bitmap* image = bar->image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixel(4 + 8, 3 + 7), gfx::Rgb(0, 0, 255));
  EXPECT_EQ(image->GetPixel(4, 3), ui::GetSysColor(ui::color::kButtonFace)) << "masked pixel";
  EXPECT_NE(image->GetPixel(24 + 4 + 8, 3 + 7), gfx::Rgb(0, 0, 255)) << "disabled look";
  // Flat buttons light up under the mouse, disabled ones do not.
  t::MouseMove(bar, Point{5, 5});
  t::RunUntilIdle();
  EXPECT_EQ(bar->GetHotItem(), 0);
  EXPECT_EQ(bar->image()->GetPixel(0, 0), ui::GetSysColor(ui::color::kButtonHighlight));
  t::MouseMove(bar, Point{30, 5});
  t::RunUntilIdle();
  EXPECT_EQ(bar->GetHotItem(), -1);
  t::MouseMove(bar, Point{5, 5});
  t::MouseMove(&host, Point{300, 300});
  t::RunUntilIdle();
  EXPECT_EQ(bar->GetHotItem(), -1);
  // Lists of their own for disabled and hot buttons.
  auto Solid = [](gfx::Color c) {
    auto list = ui::ImageList::Create(16, 15, false);
    auto bitmap = gfx::Bitmap::Create(32, 15, 32);
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 32; ++x)
        bitmap->SetPixel(x, y, c);
    list->Add(*bitmap);
    return list;
  };
  auto disabled = Solid(gfx::Rgb(0, 160, 0));
  auto hot = Solid(gfx::Rgb(250, 250, 0));
  bar->SetDisabledImageList(disabled.get());
  bar->SetHotImageList(hot.get());
  t::MouseMove(bar, Point{5, 5});
  t::RunUntilIdle();
  EXPECT_EQ(bar->image()->GetPixel(4 + 8, 3 + 7), gfx::Rgb(250, 250, 0));
  EXPECT_EQ(bar->image()->GetPixel(24 + 4 + 8, 3 + 7), gfx::Rgb(0, 160, 0));
  bar->SetDisabledImageList(nullptr);
  bar->SetHotImageList(nullptr);
}

TEST_F(BarsTest, TooltipTextsAreAskedOfTheParent) {
  struct Case {
    const char* name;
    std::function<Window*(BarsTest&)> make;
    Point at;
    uintptr_t id;
  };
  const Case cases[] = {
      {"toolbar button, by command",
       [](BarsTest& f) -> Window* {
         return f.MakeToolBar(ui::tbstyle::kToolTips, {Btn(101), Sep(), Btn(102)});
       },
       Point{40, 10}, 102},
      {"tab, by index", [](BarsTest& f) -> Window* { return f.MakeTabs(ui::tcs::kToolTips); },
       Point{-1, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Window* control = c.make(*this);
    Point at = c.at;
    if (at.x < 0) {
      Rect r;
      static_cast<ui::TabCtrl*>(control)->GetItemRect(1, &r);
      at = Centre(r);
    }
    host.tipTexts[c.id] = "Tip text";
    t::MouseMove(control, at);
    t::RunUntilIdle();
    t::AdvanceClock(500);
    t::RunUntilIdle();
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events[0], "notify -520 from " + std::to_string(c.id));
    ui::ToolTip* tip = control->className() == ui::control_class::kToolBar
                           ? static_cast<ui::ToolBarCtrl*>(control)->GetToolTips()
                           : static_cast<ui::TabCtrl*>(control)->GetToolTips();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible());
    // A press on the control pops it.
    t::MouseDown(control, t::Button::kLeft, at);
    t::RunUntilIdle();
    EXPECT_FALSE(tip->IsVisible());
    t::MouseUp(control, t::Button::kLeft, at);
    t::RunUntilIdle();
  }
}

// ---------------------------------------------------------------------------
// Tab layout and drawing.

TEST_F(BarsTest, TabAdjustRectBothWays) {
  for (uint32_t style : {ui::tcs::kTabs, ui::tcs::kBottom, ui::tcs::kButtons}) {
    SCOPED_TRACE(style);
    ui::TabCtrl* tabs = MakeTabs(style, Rect{0, 0, 400, 200});
    Rect item;
    ASSERT_TRUE(tabs->GetItemRect(0, &item));
    Rect display{0, 0, 400, 200};
    tabs->AdjustRect(false, &display);
    EXPECT_FALSE(display.IsEmpty());
    if (style & ui::tcs::kBottom)
      EXPECT_LE(display.bottom, item.top - 2);
    else
      EXPECT_GE(display.top, item.bottom);
    EXPECT_GE(display.left, 0);
    EXPECT_LE(display.right, 400);
    Rect window = display;
    tabs->AdjustRect(true, &window);
    EXPECT_TRUE(SameRect(window, Rect{0, 0, 400, 200})) << RectText(window);
    tabs->Destroy();
  }
}

TEST_F(BarsTest, SelectedTabIsRaisedAndJoinedToThePage) {
  ui::TabCtrl* tabs = MakeTabs();
  t::RunUntilIdle();
  Rect selected, other;
  ASSERT_TRUE(tabs->GetItemRect(0, &selected));
  ASSERT_TRUE(tabs->GetItemRect(1, &other));
  const gfx::Bitmap* image = tabs->image();
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  const gfx::Color light = ui::GetSysColor(ui::color::kButtonHighlight);
  const int32_t sx = Centre(selected).x, ox = Centre(other).x;
  // The page's top edge runs under the other tabs, not under the selected.
  EXPECT_EQ(image->GetPixel(ox, other.bottom), light);
  EXPECT_EQ(image->GetPixel(sx, selected.bottom), face);
  // The selected tab stands taller.
  EXPECT_EQ(image->GetPixel(sx, selected.top - 2), light);
  EXPECT_EQ(image->GetPixel(ox, other.top - 2), face);
  EXPECT_EQ(image->GetPixel(ox, other.top), light);
}

TEST_F(BarsTest, TabSizes) {
  // Fixed width: every tab as wide as the set item size; the height follows
  // the set height. Otherwise a tab is as wide as its text and padding.
  ui::TabCtrl* tabs = MakeTabs(ui::tcs::kFixedWidth);
  tabs->SetItemSize(Size{60, 20});
  for (int i = 0; i < 3; ++i) {
    Rect r;
    ASSERT_TRUE(tabs->GetItemRect(i, &r));
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.left, 2 + 60 * i);
  }
  tabs->Destroy();
  tabs = MakeTabs();
  Rect one, three;
  ASSERT_TRUE(tabs->GetItemRect(0, &one));
  ASSERT_TRUE(tabs->GetItemRect(2, &three));
  EXPECT_GT(three.Width(), one.Width()) << "\"Three\" is longer than \"One\"";
  tabs->SetPadding(Size{20, 3});
  Rect padded;
  ASSERT_TRUE(tabs->GetItemRect(0, &padded));
  EXPECT_EQ(padded.Width(), one.Width() + 2 * (20 - 6));
  // An image makes room for itself before the text.
  auto images = ui::ImageList::Create(16, 16, false);
  auto square = gfx::Bitmap::Create(16, 16, 32);
  images->Add(*square);
  tabs->SetImageList(images.get());
  ui::TabItem item;
  item.mask = ui::tcif::kImage;
  item.image = 0;
  ASSERT_TRUE(tabs->SetItem(0, item));
  Rect withImage;
  ASSERT_TRUE(tabs->GetItemRect(0, &withImage));
  EXPECT_EQ(withImage.Width(), padded.Width() + 16 + 3);
  ui::TabHitTestInfo hit;
  hit.point = Point{withImage.left + 25, Centre(withImage).y};
  EXPECT_EQ(tabs->HitTest(&hit), 0);
  EXPECT_EQ(hit.flags, ui::tcht::kOnItemIcon);
  hit.point = Point{withImage.right - 5, Centre(withImage).y};
  EXPECT_EQ(tabs->HitTest(&hit), 0);
  EXPECT_EQ(hit.flags, ui::tcht::kOnItemLabel);
}

TEST_F(BarsTest, TabsThatDoNotFitScroll) {
  auto* tabs = static_cast<ui::TabCtrl*>(
      ui::CreateWindowOfClass(ui::control_class::kTabControl, "", ws::kChild | ws::kVisible, 0,
                              Rect{10, 10, 160, 110}, &host, 10));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < 12; ++i)
    tabs->InsertItem(i, "Tab " + std::to_string(i));
  t::RunUntilIdle();
  Rect first;
  ASSERT_TRUE(tabs->GetItemRect(0, &first));
  EXPECT_EQ(first.left, 2);
  // The right arrow sits at the row's right end.
  const Point arrow{150 - 8, first.top + 8};
  ui::TabHitTestInfo hit;
  hit.point = arrow;
  EXPECT_EQ(tabs->HitTest(&hit), -1);
  EXPECT_EQ(hit.flags, ui::tcht::kNowhere);
  t::Click(tabs, arrow);
  t::RunUntilIdle();
  Rect second;
  ASSERT_TRUE(tabs->GetItemRect(1, &second));
  EXPECT_EQ(second.left, 2);
  EXPECT_TRUE(host.events.empty() || host.events == std::vector<std::string>{"notify -2 from 10"});
  // Selecting a tab out of sight brings it into view, without notices.
  host.events.clear();
  tabs->SetCurSel(11);
  Rect last;
  ASSERT_TRUE(tabs->GetItemRect(11, &last));
  EXPECT_LE(last.right, 150 - 32);
  EXPECT_GE(last.left, 0);
  EXPECT_TRUE(host.events.empty());
}

// ---------------------------------------------------------------------------
// Answers and handlers that change the control under its feet.

TEST_F(BarsTest, DropDownAnswerActsOnTheButtonWhereverItMoved) {
  struct Case {
    const char* name;
    int deleteIndex;  // the button the target deletes while it hears of the drop-down
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a button before it goes: the same button is pressed and clicked",
       0,
       {"notify -710 from 30 item 2 rect 24,2,48,24", "command 2/0"}},
      {"the drop-down button itself goes: nothing is pressed",
       1,
       {"notify -710 from 30 item 2 rect 24,2,48,24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui::ToolBarCtrl* bar = MakeToolBar(0, {Btn(1), Btn(2, ui::btns::kDropDown), Btn(3)});
    const int doomed = c.deleteIndex;
    host.onNotify = [bar, doomed](ui::NotifyHeader* header) -> LRESULT {
      if (header->code != ui::tbn::kDropDown) return 0;
      bar->DeleteButton(doomed);
      return ui::tbddret::kTreatPressed;
    };
    t::MouseDown(bar, t::Button::kLeft, Point{30, 10});
    t::RunUntilIdle();
    EXPECT_FALSE(bar->IsButtonPressed(3));
    EXPECT_FALSE(bar->IsButtonPressed(1));
    Rect r;
    if (bar->GetRect(2, &r)) {
      EXPECT_TRUE(bar->IsButtonPressed(2));
      t::MouseUp(bar, t::Button::kLeft, Centre(r));
    } else {
      t::MouseUp(bar, t::Button::kLeft, Point{30, 10});
    }
    t::RunUntilIdle();
    EXPECT_EQ(host.events, c.expected);
    EXPECT_FALSE(bar->IsButtonPressed(2));
  }
}

TEST_F(ToolTipTest, OwnerMayDestroyTheTooltipWhenItHearsOfThePop) {
  // Every way a shown tip pops, with an owner that destroys the (self-
  // deleting) tooltip in its pop handler: nothing of it is touched after.
  struct Case {
    const char* name;
    std::function<void(ToolTipTest&)> act;
  };
  const Case cases[] = {
      {"relayed button press",
       [](ToolTipTest& f) {
         t::MouseDown(&f.host, t::Button::kLeft, Point{30, 25});
       }},
      {"relayed move off the tool",
       [](ToolTipTest& f) {
         t::MouseMove(&f.host, Point{300, 200});
       }},
      {"the mouse goes to another window",
       [](ToolTipTest&) {
         Window other;
         ASSERT_TRUE(other.Create("SxBarsHost", "", ws::kPopup | ws::kVisible, 0,
                                  Rect{800, 100, 900, 200}, nullptr, 0));
         t::MouseMove(&other, Point{10, 10});
         t::AdvanceClock(100);
         t::RunUntilIdle();
       }},
      {"deactivated", [](ToolTipTest& f) { f.tip->Activate(false); }},
      {"pop message", [](ToolTipTest& f) { f.tip->Pop(); }},
      {"auto-pop", [](ToolTipTest&) { t::AdvanceClock(5000); }},
      {"the shown tool deleted", [](ToolTipTest& f) { f.tip->DelTool(&f.host, 7); }},
      {"the mouse reaches the tip", [](ToolTipTest& f) { f.tip->Send(msg::kMouseMove, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeTip();
    t::MouseMove(&host, Point{30, 25});
    t::RunUntilIdle();
    t::AdvanceClock(500);
    t::RunUntilIdle();
    ASSERT_TRUE(tip->IsVisible());
    host.events.clear();
    ui::ToolTip* doomed = tip;
    host.onNotify = [doomed](ui::NotifyHeader* header) -> LRESULT {
      if (header->code == ui::ttn::kPop && ui::IsWindow(doomed)) doomed->Destroy();
      return 0;
    };
    c.act(*this);
    t::RunUntilIdle();
    EXPECT_FALSE(ui::IsWindow(doomed));
    EXPECT_EQ(host.events, std::vector<std::string>{"notify -522 from 7"});
    host.onNotify = nullptr;
    t::MouseUp(&host, t::Button::kLeft, Point{30, 25});
    t::MouseMove(&host, Point{31, 25});
    t::AdvanceClock(6000);
    t::RunUntilIdle();
  }
}

TEST_F(ToolTipTest, OwnerMayDeleteTheToolBeingDeletedWhenItHearsOfThePop) {
  MakeTip();
  t::MouseMove(&host, Point{30, 25});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  ui::ToolTip* same = tip;
  host.onNotify = [same, this](ui::NotifyHeader* header) -> LRESULT {
    if (header->code == ui::ttn::kPop) same->DelTool(&host, 7);
    return 0;
  };
  tip->DelTool(&host, 7);
  EXPECT_EQ(tip->GetToolCount(), 0);
  EXPECT_FALSE(tip->IsVisible());
}

TEST_F(BarsTest, ToolBarToolsFollowButtonsChangedInThePopHandler) {
  ui::ToolBarCtrl* bar = MakeToolBar(ui::tbstyle::kToolTips, {Btn(101), Btn(102), Btn(103)});
  ui::ToolTip* tip = bar->GetToolTips();
  ASSERT_NE(tip, nullptr);
  host.tipTexts[102] = "Two";
  t::MouseMove(bar, Point{30, 10});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  // Taking a button away pops the tip; the parent takes another away when
  // it hears of that.
  bool once = false;
  host.onNotify = [bar, &once](ui::NotifyHeader* header) -> LRESULT {
    if (header->code == ui::ttn::kPop && !once) {
      once = true;
      bar->DeleteButton(bar->CommandToIndex(103));
    }
    return 0;
  };
  ASSERT_TRUE(bar->DeleteButton(0));
  EXPECT_TRUE(once);
  EXPECT_EQ(bar->GetButtonCount(), 1);
  EXPECT_EQ(tip->GetToolCount(), 1);
  ui::ToolInfo tool;
  tool.window = bar;
  tool.id = 102;
  EXPECT_TRUE(tip->GetToolInfo(&tool));
  tool.id = 103;
  EXPECT_FALSE(tip->GetToolInfo(&tool));
  tool.id = 101;
  EXPECT_FALSE(tip->GetToolInfo(&tool));
  host.onNotify = nullptr;
}

TEST_F(BarsTest, ATooltipSetFromOutsideLosesTheToolsOfItsControl) {
  struct Case {
    const char* name;
    bool toolbar;
    bool destroy;  // else the control is given another tooltip
  };
  const Case cases[] = {
      {"toolbar destroyed", true, true},
      {"toolbar given another tooltip", true, false},
      {"tab control destroyed", false, true},
      {"tab control given another tooltip", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto makeTip = [this] {
      return static_cast<ui::ToolTip*>(ui::CreateWindowOfClass(ui::control_class::kToolTip, "",
                                                               ws::kPopup, 0, Rect{}, &host, 0));
    };
    ui::ToolTip* tip = makeTip();
    ui::ToolTip* other = makeTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(other, nullptr);
    ui::ToolBarCtrl* bar = nullptr;
    ui::TabCtrl* tabs = nullptr;
    Window* control = nullptr;
    if (c.toolbar) {
      control = bar = MakeToolBar(0, {Btn(101), Sep(), Btn(102)});
      bar->SetToolTips(tip);
      EXPECT_EQ(bar->GetToolTips(), tip);
    } else {
      control = tabs = MakeTabs();
      tabs->SetToolTips(tip);
      EXPECT_EQ(tabs->GetToolTips(), tip);
    }
    const int tools = c.toolbar ? 2 : 3;
    EXPECT_EQ(tip->GetToolCount(), tools);
    if (c.destroy) {
      control->Destroy();
    } else {
      if (bar) bar->SetToolTips(other);
      if (tabs) tabs->SetToolTips(other);
      EXPECT_EQ(other->GetToolCount(), tools);
    }
    EXPECT_EQ(tip->GetToolCount(), 0);
    if (c.destroy) continue;
    // The tooltip in use deleted: the control no longer answers with it.
    other->Destroy();
    if (bar) EXPECT_EQ(bar->GetToolTips(), nullptr);
    if (tabs) EXPECT_EQ(tabs->GetToolTips(), nullptr);
  }
}

TEST_F(BarsTest, ToolBarTooltipsStyleBringsAndTakesTheOwnTooltip) {
  ui::ToolBarCtrl* bar = MakeToolBar(0, {Btn(101), Sep(), Btn(102)});
  EXPECT_EQ(bar->GetToolTips(), nullptr);
  bar->Send(ui::tb::kSetStyle, 0, ui::tbstyle::kToolTips);
  ui::ToolTip* tip = bar->GetToolTips();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetToolCount(), 2);
  bar->Send(ui::tb::kSetStyle, 0, 0);
  EXPECT_EQ(bar->GetToolTips(), nullptr);
  EXPECT_FALSE(ui::IsWindow(tip));
}

TEST_F(BarsTest, ButtonsSharingACommandShareATool) {
  ui::ToolBarCtrl* bar = MakeToolBar(ui::tbstyle::kToolTips, {Btn(101), Btn(101), Btn(102)});
  ui::ToolTip* tip = bar->GetToolTips();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetToolCount(), 2);
  host.tipTexts[102] = "Two";
  t::MouseMove(bar, Point{55, 10});
  t::RunUntilIdle();
  t::AdvanceClock(500);
  t::RunUntilIdle();
  ASSERT_TRUE(tip->IsVisible());
  // A change of layout that keeps the buttons keeps the tip.
  host.events.clear();
  bar->SetExtendedStyle(0);
  bar->SetButtonSize(Size{24, 22});
  t::RunUntilIdle();
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_TRUE(host.events.empty());
}

TEST_F(BarsTest, ToolBarImagesFromOutsideStay) {
  auto list = ui::ImageList::Create(16, 15, false);
  auto bitmap = gfx::Bitmap::Create(32, 15, 32);
  list->Add(*bitmap);
  ASSERT_EQ(list->Count(), 2);
  ui::ToolBarCtrl* bar = MakeToolBar(ui::ccs::kNoDivider, {Btn(1)});
  bar->SetImageList(list.get());
  // Images added to a toolbar drawing from an outside list would never show.
  EXPECT_EQ(bar->AddBitmap(2, *bitmap), -1);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(bar->GetImageList(), list.get());
  // Loading a toolbar resource replaces the buttons and keeps the list.
  ASSERT_TRUE(bar->LoadToolBar(369));
  EXPECT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(bar->CommandToIndex(1), -1);
  EXPECT_EQ(bar->GetImageList(), list.get());
  // Loaded again, it still has the resource's buttons only.
  bar->SetImageList(nullptr);
  ASSERT_TRUE(bar->LoadToolBar(369));
  EXPECT_EQ(bar->GetButtonCount(), 4);
}

TEST_F(BarsTest, ToolBarWidthsAndTextsAreBounded) {
  ui::ToolBarButton named = Btn(6);
  named.text = std::string(10000, 'x');
  const int32_t huge = 0x7fffffff;
  ui::ToolBarCtrl* bar = MakeToolBar(ui::ccs::kNoDivider, {Sep(huge), Sep(huge), Btn(5), named});
  Rect r;
  ASSERT_TRUE(bar->GetRect(5, &r));
  EXPECT_EQ(r.left, 2 * 4096);
  EXPECT_EQ(r.right, 2 * 4096 + 24);
  ASSERT_TRUE(bar->GetRect(6, &r));
  EXPECT_EQ(r.left, 2 * 4096 + 24);
  EXPECT_LE(r.Width(), 4096);
  ui::ToolBarButton sep;
  ASSERT_TRUE(bar->GetButton(0, &sep));
  EXPECT_EQ(sep.image, 4096);
  std::string text;
  EXPECT_EQ(bar->Send(ui::tb::kGetButtonText, 6, LPARAM(&text)), 4096);
  // The same bounds for an inserted button and for changed ones.
  ASSERT_TRUE(bar->InsertButton(0, Sep(huge)));
  ASSERT_TRUE(bar->GetRect(5, &r));
  EXPECT_EQ(r.left, 3 * 4096);
  ui::ToolBarButtonInfo info;
  info.mask = ui::tbif::kText;
  info.text = std::string(9000, 'y');
  ASSERT_TRUE(bar->SetButtonInfo(5, info));
  EXPECT_EQ(bar->Send(ui::tb::kGetButtonText, 5, LPARAM(&text)), 4096);
  info.mask = ui::tbif::kImage | ui::tbif::kByIndex;
  info.image = huge;
  ASSERT_TRUE(bar->SetButtonInfo(1, info));
  ASSERT_TRUE(bar->GetButton(1, &sep));
  EXPECT_EQ(sep.image, 4096);
  ASSERT_TRUE(bar->GetRect(5, &r));
  EXPECT_EQ(r.left, 3 * 4096);
}

TEST_F(BarsTest, TabClickNeedsAPressOnTheTabs) {
  auto* tabs = static_cast<ui::TabCtrl*>(
      ui::CreateWindowOfClass(ui::control_class::kTabControl, "", ws::kChild | ws::kVisible, 0,
                              Rect{10, 10, 160, 110}, &host, 10));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < 12; ++i)
    tabs->InsertItem(i, "Tab " + std::to_string(i));
  tabs->SetCurSel(0);
  t::RunUntilIdle();
  Rect first;
  ASSERT_TRUE(tabs->GetItemRect(0, &first));
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const Point arrow{150 - 8, first.top + 8};
  const Case cases[] = {
      {"a click on the selected tab",
       [&] { t::Click(tabs, Centre(first)); },
       {"notify -2 from 10"}},
      {"a click on the scroll arrows", [&] { t::Click(tabs, arrow); }, {}},
      {"a release with no press",
       [&] {
         t::MouseDown(&host, t::Button::kLeft, Point{300, 300});
         t::MouseUp(tabs, t::Button::kLeft, Point{5, first.top + 5});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.events.clear();
    c.act();
    t::RunUntilIdle();
    EXPECT_EQ(host.events, c.expected);
  }
  // Setting no selection clears it, quietly.
  host.events.clear();
  EXPECT_EQ(tabs->SetCurSel(-1), 0);
  EXPECT_EQ(tabs->GetCurSel(), -1);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ToolTipTest, AutomaticDelays) {
  MakeTip();
  struct Case {
    int32_t set;
    int32_t initial, autoPop, reshow;
  };
  const Case cases[] = {
      {100, 100, 1000, 20},
      {-1, 500, 5000, 100},
      {500000000, 500000000, INT32_MAX, 100000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    tip->SetDelayTime(ui::ttdt::kAutomatic, c.set);
    EXPECT_EQ(tip->GetDelayTime(ui::ttdt::kInitial), c.initial);
    EXPECT_EQ(tip->GetDelayTime(ui::ttdt::kAutoPop), c.autoPop);
    EXPECT_EQ(tip->GetDelayTime(ui::ttdt::kReshow), c.reshow);
  }
}

// ---------------------------------------------------------------------------
// Bad indexes answer the error value and change nothing.

TEST_F(BarsTest, BadIndexes) {
  ui::TabCtrl* tabs = MakeTabs();
  ui::ToolBarCtrl* bar = MakeToolBar(0, {Btn(101), Sep()}, Rect{0, 250, 600, 280}, 31);
  ui::TabItem item;
  item.mask = ui::tcif::kText;
  Rect r;
  ui::ToolBarButton button;
  ui::ToolBarButtonInfo info;
  info.mask = ui::tbif::kState;
  struct Case {
    const char* name;
    LRESULT got;
    LRESULT expected;
  };
  const Case cases[] = {
      {"tab get item -1", tabs->Send(ui::tcm::kGetItem, WPARAM(-1), LPARAM(&item)), 0},
      {"tab get item 3", tabs->Send(ui::tcm::kGetItem, 3, LPARAM(&item)), 0},
      {"tab set item 9", tabs->Send(ui::tcm::kSetItem, 9, LPARAM(&item)), 0},
      {"tab insert at -1", tabs->Send(ui::tcm::kInsertItem, WPARAM(-1), LPARAM(&item)), -1},
      {"tab insert null", tabs->Send(ui::tcm::kInsertItem, 0, 0), -1},
      {"tab delete 3", tabs->Send(ui::tcm::kDeleteItem, 3), 0},
      {"tab item rect 3", tabs->Send(ui::tcm::kGetItemRect, 3, LPARAM(&r)), 0},
      {"tab set selection 5", tabs->Send(ui::tcm::kSetCurSel, 5), -1},
      {"tab set selection -2", tabs->Send(ui::tcm::kSetCurSel, WPARAM(-2)), -1},
      {"tab hit test null", tabs->Send(ui::tcm::kHitTest, 0, 0), -1},
      {"toolbar get button 2", bar->Send(ui::tb::kGetButton, 2, LPARAM(&button)), 0},
      {"toolbar get button -1", bar->Send(ui::tb::kGetButton, WPARAM(-1), LPARAM(&button)), 0},
      {"toolbar delete 5", bar->Send(ui::tb::kDeleteButton, 5), 0},
      {"toolbar insert at 3", bar->Send(ui::tb::kInsertButton, 3, LPARAM(&button)), 0},
      {"toolbar add null", bar->Send(ui::tb::kAddButtons, 1, 0), 0},
      {"toolbar add a huge count", bar->Send(ui::tb::kAddButtons, WPARAM(-1), LPARAM(&button)), 0},
      {"toolbar item rect 2", bar->Send(ui::tb::kGetItemRect, 2, LPARAM(&r)), 0},
      {"toolbar unknown command index", bar->Send(ui::tb::kCommandToIndex, 999), -1},
      {"toolbar unknown command state", bar->Send(ui::tb::kGetState, 999), -1},
      {"toolbar enable unknown", bar->Send(ui::tb::kEnableButton, 999, 1), 0},
      {"toolbar rect of unknown", bar->Send(ui::tb::kGetRect, 999, LPARAM(&r)), 0},
      {"toolbar info of unknown", bar->Send(ui::tb::kGetButtonInfo, 999, LPARAM(&info)), -1},
      {"toolbar zero button size", bar->Send(ui::tb::kSetButtonSize, 0, 0), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_EQ(tabs->GetItemCount(), 3);
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_EQ(bar->GetButtonCount(), 2);
  EXPECT_TRUE(host.events.empty());
  // Deleting the selected tab leaves none selected; the ones after move up.
  tabs->SetCurSel(2);
  ASSERT_TRUE(tabs->DeleteItem(0));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  ASSERT_TRUE(tabs->DeleteItem(1));
  EXPECT_EQ(tabs->GetCurSel(), -1);
  item.mask = ui::tcif::kText | ui::tcif::kParam;
  ASSERT_TRUE(tabs->GetItem(0, &item));
  EXPECT_EQ(item.text, "Two");
}

}  // namespace
