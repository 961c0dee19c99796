// Docking: bars docked at rectangles (rows and offsets), floated at points,
// shown and hidden, dragged between the sides and floating, docked again
// where they were; mini frames following their frame; dialog bars from
// templates; the saved layout and the checks on a stored one.
#include "platform/docking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bar_state.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/dialog_bar.h"
#include "platform/frame.h"
#include "platform/mini_frame.h"
#include "settings/settings_store.h"
#include "platform/window_testing.h"
#include "support/dock_frame.h"


namespace {

using ui::ControlBar;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::Window;
using ui::WPARAM;
namespace cbrs = ui::cbrs;
namespace idw = ui::idw;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace sw = ui::sw;
namespace testing_ = ui::testing;

using dock_test::TestBar;
using dock_test::TestFrame;
constexpr const char* kTestClass = dock_test::kFrameClass;

class DockingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(frame.Make(Rect{100, 100, 700, 500}));
    ASSERT_TRUE(ui::EnableDocking(&frame, cbrs::kAlignAny));
  }
  void TearDown() override { testing_::ResetPlatform(); }

  // The bar's rectangle in its dock bar.
  static Rect InDock(const ControlBar* bar) { return bar->GetRectInParent(); }
  ui::DockBar* Dock(int id) { return ui::GetDockBar(&frame, id); }

  TestFrame frame;
};

void ExpectRect(const Rect& r, int32_t l, int32_t t, int32_t w, int32_t h) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.Width(), w);
  EXPECT_EQ(r.Height(), h);
}

TEST_F(DockingTest, EnableDockingMakesOneDockBarPerSide) {
  for (int id : {idw::kDockBarTop, idw::kDockBarLeft, idw::kDockBarRight, idw::kDockBarBottom}) {
    ui::DockBar* dock = Dock(id);
    ASSERT_NE(dock, nullptr) << id;
    EXPECT_EQ(dock->rowCount(), 0);
  }
  // Empty dock bars take nothing: the view has the whole client area.
  const Rect client = frame.GetClientRect();
  ExpectRect(frame.view.GetRectInParent(), 0, 0, client.Width(), client.Height());
  // Asking again makes nothing new.
  EXPECT_TRUE(ui::EnableDocking(&frame, cbrs::kAlignTop));
  EXPECT_EQ(frame.Children().size(), 5u);
}

TEST_F(DockingTest, DockingAtRectanglesPicksRowsAndOffsets) {
  TestBar a, b, c, d, e;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(b.Make(&frame, 102));
  ASSERT_TRUE(c.Make(&frame, 103));
  ASSERT_TRUE(d.Make(&frame, 104, 80, 24));
  ASSERT_TRUE(e.Make(&frame, 105, 60, 30));
  ui::DockBar* top = Dock(idw::kDockBarTop);
  ui::DockBar* left = Dock(idw::kDockBarLeft);

  // Without a rectangle: a row of its own.
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarTop));
  // In the first row, 150 pixels along it.
  const Rect topScreen = top->GetWindowRect();
  Rect r{topScreen.left + 150, topScreen.top, topScreen.left + 250, topScreen.top + 20};
  ASSERT_TRUE(ui::DockControlBar(&frame, &b, idw::kDockBarTop, &r));
  // Below the first row: a second row.
  r = Rect{topScreen.left + 30, topScreen.top + 22, topScreen.left + 130, topScreen.top + 42};
  ASSERT_TRUE(ui::DockControlBar(&frame, &c, idw::kDockBarTop, &r));
  // A bar asking for a place the one before covers is pushed past it.
  r = Rect{topScreen.left + 40, topScreen.top, topScreen.left + 140, topScreen.top + 20};
  ASSERT_TRUE(ui::DockControlBar(&frame, &d, idw::kDockBarTop, &r));

  struct Case {
    const ControlBar* bar;
    int row, offset;
    Rect place;  // in the dock bar
  } cases[] = {
      {&a, 0, 0, {0, 0, 100, 20}},
      {&d, 0, 40, {100, 0, 180, 24}},
      {&b, 0, 150, {180, 0, 280, 20}},
      {&c, 1, 30, {30, 24, 130, 44}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bar->id());
    int row = -1, offset = -1;
    ASSERT_TRUE(top->Find(k.bar, &row, &offset));
    EXPECT_EQ(row, k.row);
    EXPECT_EQ(offset, k.offset);
    const Rect p = InDock(k.bar);
    ExpectRect(p, k.place.left, k.place.top, k.place.Width(), k.place.Height());
    EXPECT_EQ(k.bar->GetParent(), top);
    EXPECT_FALSE(k.bar->IsFloating());
  }
  // Two rows, 24 and 20 thick: the view starts below them.
  EXPECT_EQ(top->GetRectInParent().Height(), 44);
  EXPECT_EQ(frame.view.GetRectInParent().top, 44);

  // Left: the bar stands upright below the top dock bar.
  const Rect leftScreen = left->GetWindowRect();
  r = Rect{leftScreen.left, leftScreen.top + 10, leftScreen.left + 30, leftScreen.top + 70};
  ASSERT_TRUE(ui::DockControlBar(&frame, &e, idw::kDockBarLeft, &r));
  EXPECT_EQ(ui::LastDockBarId(&e), idw::kDockBarLeft);
  EXPECT_TRUE(e.GetBarStyle() & cbrs::kAlignLeft);
  ExpectRect(InDock(&e), 0, 10, 30, 60);
  ExpectRect(left->GetRectInParent(), 0, 44, 30, frame.GetClientRect().Height() - 44);
  EXPECT_EQ(frame.view.GetRectInParent().left, 30);
}

TEST_F(DockingTest, DockingRefusesSidesTheBarDoesNotAccept) {
  TestBar a;
  ASSERT_TRUE(a.Make(&frame, 101));
  a.EnableDocking(cbrs::kAlignTop | cbrs::kAlignBottom);
  EXPECT_FALSE(ui::DockControlBar(&frame, &a, idw::kDockBarLeft));
  EXPECT_EQ(a.GetParent(), &frame);
  // Without an id, the first side it accepts.
  ASSERT_TRUE(ui::DockControlBar(&frame, &a));
  EXPECT_EQ(a.GetParent(), Dock(idw::kDockBarTop));
}

TEST_F(DockingTest, FloatingAtAPointMakesAMiniFrameThere) {
  TestBar a;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarTop));
  ASSERT_TRUE(ui::FloatControlBar(&frame, &a, Point{300, 250}));
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&a);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->GetWindowRect().left, 300);
  EXPECT_EQ(mini->GetWindowRect().top, 250);
  EXPECT_TRUE(mini->IsVisible());
  EXPECT_EQ(mini->GetOwner(), &frame);
  EXPECT_TRUE(mini->exStyle() & ui::wsx::kToolWindow);
  EXPECT_EQ(mini->GetText(), "Bar 101");
  // The frame around the bar: its client area is the bar.
  EXPECT_EQ(mini->GetClientRect().Width(), 100);
  EXPECT_EQ(mini->GetClientRect().Height(), 20);
  EXPECT_TRUE(a.IsFloating());
  EXPECT_EQ(a.GetDockSite(), &frame);
  // The top dock bar is empty again and takes nothing.
  EXPECT_EQ(Dock(idw::kDockBarTop)->rowCount(), 0);
  EXPECT_EQ(frame.view.GetRectInParent().top, 0);
  // Floating again moves the same frame.
  ASSERT_TRUE(ui::FloatControlBar(&frame, &a, Point{320, 260}));
  EXPECT_EQ(ui::FloatingFrameOf(&a), mini);
  EXPECT_EQ(mini->GetWindowRect().left, 320);
}

TEST_F(DockingTest, FloatingFrameGoesWhenItsBarIsDestroyed) {
  auto bar = std::make_unique<TestBar>();
  ASSERT_TRUE(bar->Make(&frame, 101));
  ASSERT_TRUE(ui::FloatControlBar(&frame, bar.get(), Point{300, 250}));
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(bar.get());
  ASSERT_NE(mini, nullptr);
  bar.reset();
  // The frame's idle pass, as FrameWindow runs it.
  for (ControlBar* b : std::vector<ControlBar*>(frame.controlBars()))
    b->Send(msg::kIdleUpdateCmdUI, 1, 0);
  testing_::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(mini));
  EXPECT_TRUE(ui::DockableBars(&frame).empty());
}

TEST_F(DockingTest, ShowingAndHidingDockedAndFloatingBars) {
  TestBar a, b;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(b.Make(&frame, 102));
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarTop));
  ASSERT_TRUE(ui::FloatControlBar(&frame, &b, Point{300, 250}));
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&b);
  ASSERT_NE(mini, nullptr);

  ui::ShowControlBar(&frame, &a, false, false);
  EXPECT_FALSE(a.IsVisible());
  EXPECT_EQ(frame.view.GetRectInParent().top, 0);
  ui::ShowControlBar(&frame, &b, false, false);
  EXPECT_FALSE(mini->IsVisible());
  // Hidden bars keep their places.
  int row = -1;
  EXPECT_TRUE(Dock(idw::kDockBarTop)->Find(&a, &row, nullptr));
  EXPECT_EQ(ui::FloatingFrameOf(&b), mini);

  // Delayed: nothing changes until the idle layout.
  ui::ShowControlBar(&frame, &a, true, true);
  EXPECT_FALSE(a.IsVisible());
  EXPECT_TRUE(frame.RecalcLayoutIfDelayed());
  EXPECT_TRUE(a.IsVisible());
  EXPECT_EQ(frame.view.GetRectInParent().top, 20);
  ui::ShowControlBar(&frame, &b, true, false);
  EXPECT_TRUE(mini->IsVisible());
  EXPECT_TRUE(b.IsVisible());

  // Closing the floating frame hides its bar, and keeps the frame.
  mini->Send(msg::kClose);
  EXPECT_FALSE(b.IsVisible());
  EXPECT_TRUE(ui::IsWindow(mini));

  // With the frame minimised the floating frame hides; it comes back on
  // restore only while its bar is shown.
  ui::ShowControlBar(&frame, &b, true, false);
  frame.Show(sw::kShowMinimized);
  EXPECT_FALSE(mini->IsVisible());
  frame.Show(sw::kRestore);
  EXPECT_TRUE(mini->IsVisible());
  frame.Show(sw::kShowMinimized);
  ui::ShowControlBar(&frame, &b, false, false);
  frame.Show(sw::kRestore);
  EXPECT_FALSE(mini->IsVisible());
  // Shown while the frame is minimised: it waits for the restore.
  frame.Show(sw::kShowMinimized);
  ui::ShowControlBar(&frame, &b, true, false);
  EXPECT_FALSE(mini->IsVisible());
  frame.Show(sw::kRestore);
  EXPECT_TRUE(mini->IsVisible());
}

TEST_F(DockingTest, ReDockingGoesBackToTheLastPlace) {
  TestBar a, b, c;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(b.Make(&frame, 102));
  ASSERT_TRUE(c.Make(&frame, 103));
  ui::DockBar* left = Dock(idw::kDockBarLeft);
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarLeft));
  ASSERT_TRUE(ui::DockControlBar(&frame, &c, idw::kDockBarLeft));
  // a shares the first row with c, 150 pixels down.
  const Rect l = left->GetWindowRect();
  Rect r{l.left, l.top + 150, l.left + 20, l.top + 250};
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarLeft, &r));
  int row = -1, offset = -1;
  ASSERT_TRUE(left->Find(&a, &row, &offset));
  ASSERT_EQ(row, 0);

  ASSERT_TRUE(ui::FloatControlBar(&frame, &a, Point{300, 250}, cbrs::kAlignLeft));
  EXPECT_EQ(ui::LastDockBarId(&a), idw::kDockBarLeft);
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&a);
  ASSERT_TRUE(ui::ReDockControlBar(&frame, &a));
  EXPECT_EQ(a.GetParent(), left);
  ASSERT_TRUE(left->Find(&a, &row, &offset));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(offset, 150);
  ExpectRect(InDock(&a), 0, 150, 20, 100);
  EXPECT_EQ(ui::FloatingFrameOf(&a), nullptr);
  // The empty floating frame goes.
  testing_::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(mini));
  // A bar that never was docked goes to the first side it accepts.
  ASSERT_TRUE(ui::FloatControlBar(&frame, &b, Point{300, 250}));
  EXPECT_EQ(ui::LastDockBarId(&b), 0);
  ASSERT_TRUE(ui::ReDockControlBar(&frame, &b));
  EXPECT_EQ(b.GetParent(), Dock(idw::kDockBarTop));
}

TEST_F(DockingTest, DraggingByTheGripperFloatsAndTheCaptionDocks) {
  TestBar a;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarTop));
  const Rect start = a.GetWindowRect();

  // Gripper press, a move into the middle of the view, release: floats
  // where the bar was dragged to.
  testing_::MouseDown(&a, testing_::Button::kLeft, Point{2, 5});
  testing_::RunUntilIdle();
  const Point down = a.ClientToScreen(Point{2, 5});
  const Point there{down.x + 150, down.y + 150};
  testing_::MouseMove(there);
  testing_::MouseUp(testing_::Button::kLeft, there);
  testing_::RunUntilIdle();
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&a);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->GetWindowRect().left, start.left + 150);
  EXPECT_EQ(mini->GetWindowRect().top, start.top + 150);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);

  // A press elsewhere on the bar starts nothing.
  testing_::MouseDown(&a, testing_::Button::kLeft, Point{50, 5});
  testing_::MouseUp(&a, testing_::Button::kLeft, Point{50, 5});
  testing_::RunUntilIdle();
  EXPECT_EQ(ui::FloatingFrameOf(&a), mini);

  // Caption drag to the frame's left edge: docks on the left.
  const Rect mr = mini->GetWindowRect();
  const Point caption{mr.left + 20, mr.top + 5};
  testing_::MouseDown(testing_::Button::kLeft, caption);
  testing_::RunUntilIdle();
  const Point leftEdge = frame.ClientToScreen(Point{5, 200});
  testing_::MouseMove(leftEdge);
  testing_::MouseUp(testing_::Button::kLeft, leftEdge);
  testing_::RunUntilIdle();
  EXPECT_EQ(a.GetParent(), Dock(idw::kDockBarLeft));
  EXPECT_TRUE(a.GetBarStyle() & cbrs::kAlignLeft);
  EXPECT_EQ(frame.view.GetRectInParent().left, 20);
  EXPECT_FALSE(ui::IsWindow(mini));
}

TEST_F(DockingTest, EscapeCancelsADrag) {
  TestBar a;
  ASSERT_TRUE(a.Make(&frame, 101));
  ASSERT_TRUE(ui::DockControlBar(&frame, &a, idw::kDockBarTop));
  testing_::MouseDown(&a, testing_::Button::kLeft, Point{2, 5});
  testing_::RunUntilIdle();
  ASSERT_EQ(ui::Window::GetCapture(), Dock(idw::kDockBarTop));
  Dock(idw::kDockBarTop)->Send(msg::kKeyDown, ui::vk::kEscape, 0);
  const Point there = a.ClientToScreen(Point{150, 150});
  testing_::MouseUp(testing_::Button::kLeft, there);
  testing_::RunUntilIdle();
  EXPECT_EQ(a.GetParent(), Dock(idw::kDockBarTop));
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

// A bar destroyed while it is dragged (its owner closed it from a timer,
// say): the drag ends with it, and the release docks or floats nothing.
TEST_F(DockingTest, BarDestroyedDuringItsDragEndsTheDrag) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "dragged by its floating frame's caption" : "dragged by its gripper");
    auto bar = std::make_unique<TestBar>();
    ASSERT_TRUE(bar->Make(&frame, 101));
    ASSERT_TRUE(ui::DockControlBar(&frame, bar.get(), idw::kDockBarTop));
    Point down;
    if (floating) {
      ASSERT_TRUE(ui::FloatControlBar(&frame, bar.get(), Point{300, 300}));
      const Rect mr = ui::FloatingFrameOf(bar.get())->GetWindowRect();
      down = Point{mr.left + 20, mr.top + 5};
      testing_::MouseDown(testing_::Button::kLeft, down);
    } else {
      down = bar->ClientToScreen(Point{2, 5});
      testing_::MouseDown(bar.get(), testing_::Button::kLeft, Point{2, 5});
    }
    testing_::RunUntilIdle();
    ASSERT_NE(ui::Window::GetCapture(), nullptr);
    bar.reset();
    const Point leftEdge = frame.ClientToScreen(Point{5, 200});
    testing_::MouseMove(Point{down.x + 40, down.y + 40});
    testing_::MouseMove(leftEdge);
    testing_::MouseUp(testing_::Button::kLeft, leftEdge);
    testing_::RunUntilIdle();
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_TRUE(ui::DockableBars(&frame).empty());
  }
}

// The caption colour of a top-level window as drawn.
gfx::Color CaptionColour(Window* w) {
  std::unique_ptr<gfx::Bitmap> image = w->ComposeImage();
  const int32_t inset = (w->style() & ws::kThickFrame) ? ui::GetSystemMetric(ui::sm::kCxFrame)
                                                       : ui::GetSystemMetric(ui::sm::kCxDlgFrame);
  return image->GetPixel(image->width() - inset - 3, inset + 2);
}

TEST_F(DockingTest, MiniFrameFollowsItsFrame) {
  const auto active = ui::GetSysColor(ui::color::kActiveCaption);
  const auto inactive = ui::GetSysColor(ui::color::kInactiveCaption);
  ASSERT_NE(active, inactive);
  ui::MiniFrameWindow mini;
  ASSERT_TRUE(mini.CreateMiniFrame("Palette", ui::mfs::kSyncActive | ws::kVisible,
                                   Rect{720, 150, 820, 250}, &frame));
  Window other;
  ASSERT_TRUE(
      other.Create(kTestClass, "Other", ws::kOverlappedWindow, 0, Rect{0, 0, 50, 50}, nullptr, 0));

  frame.SetActive();
  EXPECT_TRUE(mini.captionActive());
  EXPECT_EQ(CaptionColour(&frame), active);

  // The mini frame takes the focus: both captions stay active.
  testing_::Click(&mini, Point{10, 10});
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetActive(), &mini);
  EXPECT_TRUE(mini.captionActive());
  EXPECT_EQ(CaptionColour(&frame), active);
  EXPECT_EQ(CaptionColour(&mini), active);

  // Back to the frame, then away to an unrelated window: both turn inactive.
  frame.SetActive();
  EXPECT_TRUE(mini.captionActive());
  other.Show(sw::kShow);
  EXPECT_EQ(Window::GetActive(), &other);
  EXPECT_FALSE(mini.captionActive());
  EXPECT_EQ(CaptionColour(&frame), inactive);
  EXPECT_EQ(CaptionColour(&mini), inactive);
  // From the mini frame straight to the other window.
  mini.SetActive();
  EXPECT_EQ(CaptionColour(&frame), active);
  other.SetActive();
  EXPECT_EQ(CaptionColour(&frame), inactive);
  EXPECT_FALSE(mini.captionActive());

  // Minimised frame: the mini frame hides, and comes back on restore.
  frame.Show(sw::kShowMinimized);
  EXPECT_FALSE(mini.IsVisible());
  EXPECT_TRUE(mini.hiddenWithFrame());
  frame.Show(sw::kRestore);
  EXPECT_TRUE(mini.IsVisible());

  // A mini frame without the style keeps to itself.
  ui::MiniFrameWindow loose;
  ASSERT_TRUE(loose.CreateMiniFrame("Loose", ws::kVisible, Rect{720, 300, 820, 400}, &frame));
  frame.SetActive();
  EXPECT_FALSE(loose.captionActive());
  frame.Show(sw::kShowMinimized);
  EXPECT_TRUE(loose.IsVisible());
}

// A dialog bar: a label, a button, a check box.
ui::DialogTemplate BarTemplate() {
  ui::DialogTemplate t;
  t.caption = "Tools";
  t.units = {0, 0, 100, 20};
  t.items = {
      ui::dlgitem::Label("Size:", -1, {2, 4, 20, 8}),
      ui::dlgitem::PushButton("Go", 40001, {24, 2, 30, 14}),
      ui::dlgitem::CheckBox("Snap", 40002, {58, 2, 40, 14}),
  };
  return t;
}

TEST_F(DockingTest, DialogBarFromATemplate) {
  ui::DialogBar bar;
  ASSERT_TRUE(bar.Create(&frame, BarTemplate(), cbrs::kTop, 30100));
  bar.EnableDocking(cbrs::kAlignAny);
  // 100 x 20 units at 6 x 13: 150 x 33 pixels (32.5 rounded away from 0).
  EXPECT_EQ(bar.templateSize().cx, 150);
  EXPECT_EQ(bar.templateSize().cy, 33);
  const Size fixed = bar.CalcFixedLayout(false, true);
  // The bar's bottom border line comes on top of the template's height.
  EXPECT_EQ(fixed.cx, 150);
  EXPECT_EQ(fixed.cy, 33 + 1);
  ASSERT_TRUE(ui::DockControlBar(&frame, &bar, idw::kDockBarTop));
  EXPECT_EQ(frame.view.GetRectInParent().top, 34);

  // The button's command reaches the frame, docked and floating.
  Window* go = bar.GetDlgItem(40001);
  ASSERT_NE(go, nullptr);
  testing_::Click(go, Point{3, 3});
  testing_::RunUntilIdle();
  ASSERT_EQ(frame.commands, std::vector<int>{40001});
  ASSERT_TRUE(ui::FloatControlBar(&frame, &bar, Point{300, 300}));
  testing_::Click(go, Point{3, 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(frame.commands, (std::vector<int>{40001, 40001}));

  // Update-UI: the button without a handler is disabled, the check box
  // checked and renamed by its handler.
  ui::CommandTarget target;
  target.OnCommand(40002, [] {});
  target.OnUpdateUI(40002, [](ui::CommandUI& ui) {
    ui.SetCheck(1);
    ui.SetText("Snap!");
  });
  bar.OnUpdateCmdUI(&target, true);
  EXPECT_FALSE(go->IsEnabled());
  Window* snap = bar.GetDlgItem(40002);
  EXPECT_EQ(snap->Send(ui::bm::kGetCheck), 1);
  EXPECT_EQ(snap->GetText(), "Snap!");
  EXPECT_TRUE(snap->IsEnabled());
}

TEST_F(DockingTest, DialogBarFromAnUnknownTemplateFails) {
  ui::DialogBar bar;
  EXPECT_FALSE(bar.Create(&frame, 4242, cbrs::kTop, 30100, 0x7A11));
  EXPECT_FALSE(bar.created());
}

// With the program's frame: the bars take their places around its view, and
// a dialog bar's button goes along the frame's command route, docked or
// floating; the frame's idle pass updates the bar's controls.
TEST_F(DockingTest, DialogBarInTheFrameOfTheProgram) {
  ui::FrameWindow main;
  ASSERT_TRUE(
      main.CreateFrame("Main", ws::kOverlappedWindow | ws::kVisible, Rect{50, 50, 650, 450}));
  Window view;
  ASSERT_TRUE(
      view.Create(kTestClass, "", ws::kChild | ws::kVisible, 0, Rect{}, &main, idw::kPaneFirst));
  ASSERT_TRUE(ui::EnableDocking(&main, cbrs::kAlignAny));
  ui::DialogBar bar;
  ASSERT_TRUE(bar.Create(&main, BarTemplate(), cbrs::kTop, 30100));
  bar.EnableDocking(cbrs::kAlignAny);
  TestBar side;
  ASSERT_TRUE(side.Make(&main, 30101, 120, 26));
  ASSERT_TRUE(ui::DockControlBar(&main, &bar, idw::kDockBarTop));
  ASSERT_TRUE(ui::DockControlBar(&main, &side, idw::kDockBarLeft));
  const Rect v = view.GetRectInParent();
  EXPECT_EQ(v.top, 34);
  EXPECT_EQ(v.left, 26);
  EXPECT_EQ(v.bottom, main.GetClientRect().bottom);

  int runs = 0;
  main.OnCommand(40001, [&] { ++runs; });
  main.OnUpdateUI(40002, [](ui::CommandUI& ui) { ui.SetText("Snap on"); });
  Window* go = bar.GetDlgItem(40001);
  testing_::Click(go, Point{3, 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(ui::FloatControlBar(&main, &bar, Point{200, 480}));
  EXPECT_EQ(view.GetRectInParent().top, 0);
  testing_::Click(go, Point{3, 3});
  testing_::RunUntilIdle();
  EXPECT_EQ(runs, 2);

  main.OnIdleUpdateCmdUI();
  EXPECT_TRUE(go->IsEnabled());
  EXPECT_EQ(bar.GetDlgItem(40002)->GetText(), "Snap on");
  // An item whose update handler answered keeps the state it set.
  EXPECT_TRUE(bar.GetDlgItem(40002)->IsEnabled());
}

// Four bars in every kind of place.
class DockLayoutTest : public DockingTest {
 protected:
  void SetUp() override {
    DockingTest::SetUp();
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(bars[i].Make(&frame, 201 + i));
    ASSERT_TRUE(ui::DockControlBar(&frame, &bars[0], idw::kDockBarTop));
    const Rect top = Dock(idw::kDockBarTop)->GetWindowRect();
    Rect r{top.left + 30, top.top + 25, top.left + 130, top.top + 45};
    ASSERT_TRUE(ui::DockControlBar(&frame, &bars[1], idw::kDockBarTop, &r));
    ASSERT_TRUE(ui::DockControlBar(&frame, &bars[2], idw::kDockBarLeft));
    ASSERT_TRUE(ui::DockControlBar(&frame, &bars[3], idw::kDockBarRight));
    ASSERT_TRUE(ui::FloatControlBar(&frame, &bars[3], Point{400, 300}));
    ASSERT_TRUE(ui::DockControlBar(&frame, &bars[4], idw::kDockBarBottom));
    ui::ShowControlBar(&frame, &bars[4], false, false);
  }
  TestBar bars[5];
};

void ExpectSameLayout(const ui::SavedBarLayout& got, const ui::SavedBarLayout& want) {
  ASSERT_EQ(got.bars.size(), want.bars.size());
  for (const ui::BarPlacement& w : want.bars) {
    SCOPED_TRACE(w.id);
    const ui::BarPlacement* g = got.Find(w.id);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->visible, w.visible);
    EXPECT_EQ(g->floating, w.floating);
    EXPECT_EQ(g->dockBarId, w.dockBarId);
    EXPECT_EQ(g->lastDockBarId, w.lastDockBarId);
    EXPECT_EQ(g->row, w.row);
    EXPECT_EQ(g->offset, w.offset);
    EXPECT_EQ(g->floatPoint.x, w.floatPoint.x);
    EXPECT_EQ(g->floatPoint.y, w.floatPoint.y);
  }
}

TEST_F(DockLayoutTest, SavedLayoutComesBack) {
  const ui::SavedBarLayout before = ui::GetBarLayout(&frame);
  ASSERT_EQ(before.bars.size(), 5u);
  const ui::BarPlacement* floating = before.Find(204);
  ASSERT_TRUE(floating && floating->floating);
  EXPECT_EQ(floating->lastDockBarId, idw::kDockBarRight);
  EXPECT_EQ(before.Find(202)->row, 1);
  EXPECT_EQ(before.Find(202)->offset, 30);
  EXPECT_FALSE(before.Find(205)->visible);
  const Rect viewBefore = frame.view.GetRectInParent();

  SettingsStore store = SettingsStore::FromText("");
  ASSERT_TRUE(ui::SaveBarState(&frame, "Settings", store));
  EXPECT_EQ(store.GetInt("Settings\\ControlBars-Summary", "Bars", -1), 5);
  EXPECT_EQ(store.GetInt("Settings\\ControlBars-Bar3", "BarID", -1), 204);

  // Everything moves: floated, docked elsewhere, shown.
  ASSERT_TRUE(ui::FloatControlBar(&frame, &bars[0], Point{50, 60}));
  ASSERT_TRUE(ui::DockControlBar(&frame, &bars[3], idw::kDockBarTop));
  ASSERT_TRUE(ui::DockControlBar(&frame, &bars[2], idw::kDockBarBottom));
  ui::ShowControlBar(&frame, &bars[4], true, false);
  ASSERT_TRUE(ui::DockControlBar(&frame, &bars[1], idw::kDockBarLeft));
  testing_::RunUntilIdle();

  ui::BarLayoutResult result{};
  ASSERT_TRUE(ui::LoadBarState(&frame, "Settings", store, &result));
  EXPECT_EQ(result, ui::BarLayoutResult::kOk);
  testing_::RunUntilIdle();
  ExpectSameLayout(ui::GetBarLayout(&frame), before);
  const Rect viewAfter = frame.view.GetRectInParent();
  ExpectRect(viewAfter, viewBefore.left, viewBefore.top, viewBefore.Width(), viewBefore.Height());
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(&bars[3]);
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->IsVisible());
  EXPECT_FALSE(bars[4].IsVisible());
  EXPECT_TRUE(bars[0].IsVisible());
  // The floating frame of the bar that docked again went.
  EXPECT_EQ(ui::FloatingFrameOf(&bars[0]), nullptr);

  // A shorter layout saved over a longer one leaves no stale entries.
  ui::SavedBarLayout shorter = before;
  shorter.bars.resize(2);
  ASSERT_TRUE(ui::SaveBarLayout(shorter, "Settings", store));
  EXPECT_FALSE(store.Has("Settings\\ControlBars-Bar2", "BarID"));
  ui::DeleteBarLayout("Settings", store);
  ui::SavedBarLayout none;
  EXPECT_EQ(ui::LoadBarLayout("Settings", store, &none), ui::BarLayoutResult::kMissing);
}

TEST_F(DockLayoutTest, LayoutNamingAMissingBarIsReportedAndNotApplied) {
  ui::SavedBarLayout layout = ui::GetBarLayout(&frame);
  // Everything somewhere else, and one bar the frame does not have.
  for (ui::BarPlacement& p : layout.bars) {
    p.floating = true;
    p.dockBarId = 0;
    p.floatPoint = Point{10, 10};
  }
  ui::BarPlacement ghost;
  ghost.id = 777;
  ghost.dockBarId = idw::kDockBarTop;
  layout.bars.push_back(ghost);
  SettingsStore store = SettingsStore::FromText("");
  ASSERT_TRUE(ui::SaveBarLayout(layout, "Settings", store));

  ui::SavedBarLayout read;
  ASSERT_EQ(ui::LoadBarLayout("Settings", store, &read), ui::BarLayoutResult::kOk);
  EXPECT_EQ(read.BarIds(), (std::vector<int>{201, 202, 203, 204, 205, 777}));
  EXPECT_EQ(ui::MissingBars(&frame, read), std::vector<int>{777});

  const ui::SavedBarLayout before = ui::GetBarLayout(&frame);
  std::vector<int> missing;
  EXPECT_FALSE(ui::LoadBarState(&frame, "Settings", store, nullptr, &missing));
  EXPECT_EQ(missing, std::vector<int>{777});
  EXPECT_FALSE(ui::ApplyBarLayout(&frame, read));
  testing_::RunUntilIdle();
  ExpectSameLayout(ui::GetBarLayout(&frame), before);
}

// A hand-edited layout may put a bar where it cannot go: each such bar is
// reported before anything changes, like a bar the frame lacks.
TEST_F(DockLayoutTest, LayoutPlacingABarWhereItCannotGoIsReported) {
  TestBar fixed;  // placed by the frame itself, like a status bar
  ASSERT_TRUE(fixed.Make(&frame, 301));
  fixed.EnableDocking(0);
  bars[0].EnableDocking(cbrs::kAlignTop | cbrs::kAlignBottom);
  TestFrame narrow;  // a frame docking on its top only
  ASSERT_TRUE(narrow.Make(Rect{50, 50, 450, 350}));
  ASSERT_TRUE(ui::EnableDocking(&narrow, cbrs::kAlignTop));
  TestBar onNarrow;
  ASSERT_TRUE(onNarrow.Make(&narrow, 401));
  ASSERT_TRUE(ui::DockControlBar(&narrow, &onNarrow, idw::kDockBarTop));

  auto docked = [](int id, int dockBarId) {
    ui::BarPlacement p;
    p.id = id;
    p.dockBarId = dockBarId;
    p.lastDockBarId = dockBarId;
    return p;
  };
  auto floated = [](int id) {
    ui::BarPlacement p;
    p.id = id;
    p.floating = true;
    p.floatPoint = Point{20, 20};
    return p;
  };
  struct Case {
    const char* name;
    TestFrame* frame;
    ui::BarPlacement entry;
  } cases[] = {
      {"a bar that does not dock, floated", &frame, floated(301)},
      {"a bar that does not dock, docked", &frame, docked(301, idw::kDockBarTop)},
      {"docked on a side the bar refuses", &frame, docked(201, idw::kDockBarLeft)},
      {"docked on a dock bar the frame lacks", &narrow, docked(401, idw::kDockBarBottom)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SavedBarLayout layout = ui::GetBarLayout(c.frame);
    for (ui::BarPlacement& p : layout.bars)
      p.visible = !p.visible;  // a change everywhere, had it been applied
    std::erase_if(layout.bars, [&](const ui::BarPlacement& p) { return p.id == c.entry.id; });
    layout.bars.push_back(c.entry);
    EXPECT_EQ(ui::MissingBars(c.frame, layout), std::vector<int>{c.entry.id});
    const ui::SavedBarLayout before = ui::GetBarLayout(c.frame);
    EXPECT_FALSE(ui::ApplyBarLayout(c.frame, layout));
    testing_::RunUntilIdle();
    ExpectSameLayout(ui::GetBarLayout(c.frame), before);
    EXPECT_EQ(ui::FloatingFrameOf(&fixed), nullptr);
  }

  // Floating is fine on such a frame; a last dock bar it lacks is forgotten,
  // so re-docking goes to a side that is there.
  ui::BarPlacement last = floated(401);
  last.lastDockBarId = idw::kDockBarBottom;
  last.row = 2;
  ui::SavedBarLayout layout;
  layout.bars.push_back(last);
  ASSERT_TRUE(ui::ApplyBarLayout(&narrow, layout));
  ASSERT_NE(ui::FloatingFrameOf(&onNarrow), nullptr);
  EXPECT_EQ(ui::GetBarLayout(&narrow).Find(401)->lastDockBarId, 0);
  ASSERT_TRUE(ui::ReDockControlBar(&narrow, &onNarrow));
  EXPECT_EQ(onNarrow.GetParent(), ui::GetDockBar(&narrow, idw::kDockBarTop));
}

// A floating frame placed from a layout keeps its caption in reach, however
// far off the screen the layout put it; a point partly off the left edge
// (another screen there, say) stays as far off as that allows.
TEST_F(DockLayoutTest, FloatingFrameFromALayoutKeepsItsCaptionInReach) {
  const Size screen = ui::GetScreenSize();
  struct Case {
    const char* name;
    Point point;
  } cases[] = {
      {"far left", Point{-5000, 40}},
      {"above", Point{40, -300}},
      {"far right and below", Point{screen.cx + 900, screen.cy + 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SavedBarLayout layout = ui::GetBarLayout(&frame);
    ui::BarPlacement* p = const_cast<ui::BarPlacement*>(layout.Find(204));
    ASSERT_TRUE(p && p->floating);
    p->floatPoint = c.point;
    ASSERT_TRUE(ui::ApplyBarLayout(&frame, layout));
    const Rect r = ui::FloatingFrameOf(&bars[3])->GetWindowRect();
    EXPECT_GE(r.top, 0);
    EXPECT_GE(r.right, ui::kFloatKeepVisible);
    EXPECT_LE(r.left, screen.cx - ui::kFloatKeepVisible);
    EXPECT_LE(r.top, screen.cy - ui::kFloatKeepVisible);
  }
  // Stored, read and applied: a frame half off the left edge stays there.
  ui::SavedBarLayout layout = ui::GetBarLayout(&frame);
  const int32_t width = ui::FloatingFrameOf(&bars[3])->GetWindowRect().Width();
  const_cast<ui::BarPlacement*>(layout.Find(204))->floatPoint = Point{-width / 2, 40};
  SettingsStore store = SettingsStore::FromText("");
  ASSERT_TRUE(ui::SaveBarLayout(layout, "Settings", store));
  ASSERT_TRUE(ui::LoadBarState(&frame, "Settings", store));
  EXPECT_EQ(ui::FloatingFrameOf(&bars[3])->GetWindowRect().left, -width / 2);
}

// A delayed show or hide still pending when a layout is applied does not
// undo the layout's visibility at the next idle layout.
TEST_F(DockLayoutTest, AppliedVisibilityOutlivesAPendingDelayedShow) {
  const ui::SavedBarLayout layout = ui::GetBarLayout(&frame);
  ui::ShowControlBar(&frame, &bars[0], false, true);  // visible in the layout
  ui::ShowControlBar(&frame, &bars[4], true, true);   // hidden in the layout
  ASSERT_TRUE(ui::ApplyBarLayout(&frame, layout));
  frame.RecalcLayoutIfDelayed();
  testing_::RunUntilIdle();
  EXPECT_TRUE(bars[0].IsVisible());
  EXPECT_FALSE(bars[4].IsVisible());
  ExpectSameLayout(ui::GetBarLayout(&frame), layout);
}

// Stored layouts as a damaged or hand-edited store may hold them.
TEST(BarStateTest, StoredLayoutsAreCheckedAndClamped) {
  const std::string summary = "[S\\ControlBars-Summary]\nScreenCX=800\nScreenCY=600\n";
  struct Case {
    const char* name;
    std::string text;
    ui::BarLayoutResult result;
  } cases[] = {
      {"nothing stored", "", ui::BarLayoutResult::kMissing},
      {"count not a number", "[S\\ControlBars-Summary]\nBars=many\n",
       ui::BarLayoutResult::kMissing},
      {"negative count", summary + "Bars=-1\n", ui::BarLayoutResult::kBadCount},
      {"huge count", summary + "Bars=100000\n", ui::BarLayoutResult::kBadCount},
      {"count past the entries",
       summary + "Bars=2\n[S\\ControlBars-Bar0]\nBarID=5\nDockBar=59419\n",
       ui::BarLayoutResult::kBadBar},
      {"id 0", summary + "Bars=1\n[S\\ControlBars-Bar0]\nBarID=0\nDockBar=59419\n",
       ui::BarLayoutResult::kBadBar},
      {"id above 16 bits", summary + "Bars=1\n[S\\ControlBars-Bar0]\nBarID=70000\nDockBar=59419\n",
       ui::BarLayoutResult::kBadBar},
      {"bar twice",
       summary + "Bars=2\n[S\\ControlBars-Bar0]\nBarID=5\nDockBar=59419\n"
                 "[S\\ControlBars-Bar1]\nBarID=5\nFloating=1\n",
       ui::BarLayoutResult::kDuplicateBar},
      {"docked on no dock bar", summary + "Bars=1\n[S\\ControlBars-Bar0]\nBarID=5\nDockBar=123\n",
       ui::BarLayoutResult::kBadDockBar},
      {"docked without a dock bar", summary + "Bars=1\n[S\\ControlBars-Bar0]\nBarID=5\n",
       ui::BarLayoutResult::kBadDockBar},
      {"empty layout", summary + "Bars=0\n", ui::BarLayoutResult::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsStore store = SettingsStore::FromText(c.text);
    ui::SavedBarLayout layout;
    layout.bars.resize(3);  // whatever was there goes
    EXPECT_EQ(ui::LoadBarLayout("S", store, &layout, Size{800, 600}), c.result);
    EXPECT_TRUE(layout.bars.empty());
  }

  // Values out of range are held to the screen and the row limit; unknown
  // values and a last dock bar that is none are ignored.
  const SettingsStore store = SettingsStore::FromText(
      summary +
      "Bars=2\n"
      "[S\\ControlBars-Bar0]\nBarID=7\nFloating=1\nFloatX=-5000\nFloatY=99999\n"
      "LastDockBar=5\nColour=12\n"
      "[S\\ControlBars-Bar1]\nBarID=8\nDockBar=59421\nRow=1000\nOffset=-3\nVisible=0\n");
  ui::SavedBarLayout layout;
  ASSERT_EQ(ui::LoadBarLayout("S", store, &layout, Size{800, 600}), ui::BarLayoutResult::kOk);
  ASSERT_EQ(layout.bars.size(), 2u);
  const ui::BarPlacement& f = layout.bars[0];
  EXPECT_TRUE(f.floating);
  // Left of the screen is allowed (how far is settled when applied), below
  // it only as far as keeps the caption in reach.
  EXPECT_EQ(f.floatPoint.x, -799);
  EXPECT_EQ(f.floatPoint.y, 600 - ui::kFloatKeepVisible);
  EXPECT_EQ(f.lastDockBarId, 0);
  EXPECT_TRUE(f.visible);
  const ui::BarPlacement& d = layout.bars[1];
  EXPECT_EQ(d.dockBarId, idw::kDockBarRight);
  EXPECT_EQ(d.lastDockBarId, idw::kDockBarRight);
  EXPECT_EQ(d.row, ui::kMaxDockRows - 1);
  EXPECT_EQ(d.offset, 0);
  EXPECT_FALSE(d.visible);
}

}  // namespace
