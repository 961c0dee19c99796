#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Message;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

struct Seen {
  Window* window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records every message it gets (into a log shared by a test's windows) and
// hands it on to the default handler.
class Recorder : public Window {
 public:
  explicit Recorder(std::vector<Seen>* log = nullptr) : log_(log ? log : &own_) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    log_->push_back(Seen{this, message, wParam, lParam});
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      BeginPaint(&info);
      paints.push_back(info.region);
      if (painter) painter(info);
      EndPaint(&info);
      return 0;
    }
    if (handler) {
      LRESULT result = 0;
      if (handler(message, wParam, lParam, &result)) return result;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Seen> Messages(uint32_t message) const {
    std::vector<Seen> out;
    for (const Seen& s : *log_)
      if (s.window == this && s.message == message) out.push_back(s);
    return out;
  }
  size_t Count(uint32_t message) const { return Messages(message).size(); }

  std::function<bool(uint32_t, WPARAM, LPARAM, LRESULT*)> handler;
  std::function<void(ui::PaintInfo&)> painter;
  std::vector<std::vector<Rect>> paints;

 private:
  std::vector<Seen>* log_;
  std::vector<Seen> own_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxTestPlain", ui::color::kWindow + 1);
    control_host::RegisterPlainClass("SxTestDouble", ui::color::kWindow + 1, ui::cs::kDoubleClicks);
  }
  void TearDown() override { testing_ui::ResetPlatform(); }

  // A shown top-level window at (x, y) of the given size.
  static void MakeTop(Window* w, Rect r, const char* cls = "SxTestPlain") {
    ASSERT_TRUE(w->Create(cls, "top", ws::kPopup | ws::kVisible, 0, r, nullptr, 0));
  }
  static void MakeChild(Window* w, Window* parent, Rect r, int id = 0,
                        const char* cls = "SxTestPlain") {
    ASSERT_TRUE(w->Create(cls, "child", ws::kChild | ws::kVisible, 0, r, parent, id));
  }
};

TEST_F(WindowTest, SentMessagesRunAtOnceAndPostedOnesInOrderLater) {
  std::vector<Seen> log;
  Recorder w(&log);
  MakeTop(&w, {0, 0, 100, 100});
  testing_ui::RunUntilIdle();
  log.clear();
  w.Post(msg::kApp + 1, 1);
  w.Post(msg::kApp + 2, 2);
  EXPECT_EQ(w.Send(msg::kApp + 3, 3), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, msg::kApp + 3u);
  w.Post(msg::kUser + 4, 4);
  testing_ui::RunUntilIdle();
  std::vector<uint32_t> order;
  for (const Seen& s : log)
    order.push_back(s.message);
  EXPECT_EQ(order,
            (std::vector<uint32_t>{msg::kApp + 3, msg::kApp + 1, msg::kApp + 2, msg::kUser + 4}));
  // Results come back from sending; posting to a destroyed window fails.
  w.handler = [](uint32_t m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != msg::kApp + 9) return false;
    *r = LRESULT(wp * 2);
    return true;
  };
  EXPECT_EQ(w.Send(msg::kApp + 9, 21), 42);
  w.Post(msg::kApp + 5);
  w.Destroy();
  EXPECT_FALSE(w.Post(msg::kApp + 6));
  log.clear();
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(log.empty());
}

// Code long after the frame set it reads the main window: the pointer goes
// with the window, not when someone remembers to clear it.
TEST_F(WindowTest, MainWindowIsForgottenWhenItsWindowIsDestroyed) {
  std::vector<Seen> log;
  Recorder main(&log);
  Recorder other(&log);
  MakeTop(&main, {0, 0, 100, 100});
  MakeTop(&other, {0, 0, 50, 50});
  ui::SetMainWindow(&main);
  other.Destroy();
  EXPECT_EQ(ui::MainWindow(), &main);
  constexpr uint32_t kAsked = msg::kUser + 7;
  log.clear();
  ui::SendToMainWindow(kAsked, 3, 4);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].window, &main);
  EXPECT_EQ(log[0].message, kAsked);
  EXPECT_EQ(log[0].wParam, 3u);
  main.Destroy();
  EXPECT_EQ(ui::MainWindow(), nullptr);
  log.clear();
  EXPECT_EQ(ui::SendToMainWindow(kAsked, 3, 4), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, BroadcastReachesEveryDescendant) {
  std::vector<Seen> log;
  Recorder top(&log), a(&log), b(&log), a1(&log), a2(&log), a1x(&log);
  MakeTop(&top, {0, 0, 200, 200});
  MakeChild(&a, &top, {0, 0, 50, 50});
  MakeChild(&b, &top, {60, 0, 110, 50});
  MakeChild(&a1, &a, {0, 0, 20, 20});
  MakeChild(&a2, &a, {20, 0, 40, 20});
  MakeChild(&a1x, &a1, {0, 0, 10, 10});
  log.clear();
  top.SendToDescendants(msg::kApp + 7, 5, 6);
  for (Recorder* r : {&a, &b, &a1, &a2, &a1x})
    EXPECT_EQ(r->Count(msg::kApp + 7), 1u);
  EXPECT_EQ(top.Count(msg::kApp + 7), 0u);
  // Not deep: children only.
  log.clear();
  top.SendToDescendants(msg::kApp + 8, 0, 0, false);
  EXPECT_EQ(a.Count(msg::kApp + 8), 1u);
  EXPECT_EQ(a1.Count(msg::kApp + 8), 0u);
}

TEST_F(WindowTest, RegisteredMessagesGiveOneNumberPerName) {
  const uint32_t a = ui::RegisterWindowMessage("KIVTOOLBAR_TEST_A");
  const uint32_t b = ui::RegisterWindowMessage("KIVTOOLBAR_TEST_B");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(ui::RegisterWindowMessage("KIVTOOLBAR_TEST_A"), a);
  EXPECT_EQ(ui::RegisterWindowMessage("KIVTOOLBAR_TEST_B"), b);
  EXPECT_EQ(ui::RegisterWindowMessage(""), 0u);
}

TEST_F(WindowTest, CaptureTakesPressesOutsideTheWindow) {
  Recorder top, left, right;
  MakeTop(&top, {100, 100, 400, 300});
  MakeChild(&left, &top, {0, 0, 100, 100});
  MakeChild(&right, &top, {150, 0, 250, 100});
  testing_ui::RunUntilIdle();
  // Without capture the press goes to the window under it.
  testing_ui::Click(&right, {10, 10});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(right.Count(msg::kLButtonDown), 1u);
  EXPECT_EQ(left.Count(msg::kLButtonDown), 0u);

  left.SetCapture();
  EXPECT_EQ(Window::GetCapture(), &left);
  // Over the sibling, and outside every window: both go to the capture, in
  // its client coordinates.
  testing_ui::MouseDown(testing_ui::Button::kLeft, {100 + 150 + 10, 100 + 10});
  testing_ui::MouseUp(testing_ui::Button::kLeft, {100 + 150 + 10, 100 + 10});
  testing_ui::MouseDown(testing_ui::Button::kRight, {5, 5});
  testing_ui::RunUntilIdle();
  const auto downs = left.Messages(msg::kLButtonDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(ui::LParamToPoint(downs[0].lParam).x, 160);
  EXPECT_EQ(ui::LParamToPoint(downs[0].lParam).y, 10);
  const auto rights = left.Messages(msg::kRButtonDown);
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(ui::LParamToPoint(rights[0].lParam).x, -95);
  EXPECT_EQ(right.Count(msg::kLButtonDown), 1u);

  // Released capture: the next press goes by position again, and the old
  // capture hears that it lost it.
  Window::ReleaseCapture();
  EXPECT_EQ(left.Count(msg::kCaptureChanged), 1u);
  testing_ui::Click(&right, {10, 10});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(right.Count(msg::kLButtonDown), 2u);
}

TEST_F(WindowTest, TimersFireOnTheClockAndStop) {
  Recorder w;
  MakeTop(&w, {0, 0, 50, 50});
  testing_ui::RunUntilIdle();
  w.SetTimer(7, 100);
  int procCalls = 0;
  w.SetTimer(8, 30, [&](Window* win, uintptr_t id, uint32_t) {
    EXPECT_EQ(win, &w);
    EXPECT_EQ(id, 8u);
    ++procCalls;
  });
  struct Step {
    uint32_t advance;
    size_t timer7;  // total timer-7 messages so far
  };
  const Step steps[] = {
      {99, 0}, {1, 1}, {50, 1}, {50, 2}, {1000, 3}};  // a long gap gives one, not ten
  for (const Step& s : steps) {
    testing_ui::AdvanceClock(s.advance);
    testing_ui::RunUntilIdle();
    size_t seven = 0;
    for (const Seen& m : w.Messages(msg::kTimer))
      seven += m.wParam == 7;
    EXPECT_EQ(seven, s.timer7) << "after +" << s.advance;
  }
  EXPECT_EQ(procCalls, 4);
  EXPECT_TRUE(w.KillTimer(7));
  EXPECT_FALSE(w.KillTimer(7));
  const size_t before = w.Count(msg::kTimer);
  testing_ui::AdvanceClock(500);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.Count(msg::kTimer), before);
  // A destroyed window's timers are gone too.
  w.Destroy();
  testing_ui::AdvanceClock(500);
  EXPECT_EQ(testing_ui::RunUntilIdle(), 0);
  EXPECT_EQ(procCalls, 5);
}

TEST_F(WindowTest, NestedModalLoopsReturnTheirCodes) {
  Recorder outer, inner;
  MakeTop(&outer, {0, 0, 100, 100});
  MakeTop(&inner, {10, 10, 60, 60});
  std::vector<int> results;
  // The outer loop's window starts the inner loop from a posted message; the
  // inner one ends from a timer, the outer one after the inner returned.
  outer.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT*) {
    if (m != msg::kApp + 1) return false;
    inner.SetTimer(1, 40);
    results.push_back(ui::RunModalLoop(&inner));
    ui::EndModalLoop(&outer, 11);
    return true;
  };
  inner.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT*) {
    if (m != msg::kTimer) return false;
    inner.KillTimer(1);
    EXPECT_TRUE(ui::InModalLoop(&inner));
    ui::EndModalLoop(&inner, 22);
    return true;
  };
  // Time moves only while the loops are idle.
  ui::SetIdleHook([](long) {
    testing_ui::AdvanceClock(10);
    return false;
  });
  outer.Post(msg::kApp + 1);
  results.push_back(ui::RunModalLoop(&outer));
  EXPECT_EQ(results, (std::vector<int>{22, 11}));
  EXPECT_FALSE(ui::InModalLoop(&outer));

  // A quit ends a modal loop and stays for the loop outside it.
  ui::SetIdleHook(nullptr);
  ui::PostQuitMessage(3);
  EXPECT_EQ(ui::RunModalLoop(&outer), -1);
  Message m;
  ASSERT_TRUE(ui::PeekMessage(&m, nullptr, true));
  EXPECT_EQ(m.message, msg::kQuit);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowTest, SettingTheCursorWhereItIsGivesOneMouseMove) {
  Recorder w;
  MakeTop(&w, {50, 50, 150, 150});
  testing_ui::RunUntilIdle();
  ui::SetCursorPos(60, 70);
  testing_ui::RunUntilIdle();
  ASSERT_EQ(w.Count(msg::kMouseMove), 1u);
  ui::SetCursorPos(60, 70);  // the same place
  testing_ui::RunUntilIdle();
  const auto moves = w.Messages(msg::kMouseMove);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(ui::LParamToPoint(moves[1].lParam).x, 10);
  EXPECT_EQ(ui::LParamToPoint(moves[1].lParam).y, 20);
  EXPECT_EQ(ui::GetCursorPos().x, 60);
  EXPECT_EQ(ui::GetCursorPos().y, 70);
}

TEST_F(WindowTest, TwoInvalidationsGiveOnePaintClippedToBoth) {
  Recorder w;
  MakeTop(&w, {0, 0, 100, 60});
  testing_ui::RunUntilIdle();
  const size_t paintsBefore = w.paints.size();
  // Paint the whole client black outside the paint messages, then ask for two
  // separate areas; the painter fills its whole clip box red.
  {
    auto dc = w.GetDC();
    dc->FillRect(w.GetClientRect(), gfx::DrawContext::StockBlackBrush());
  }
  auto red = gfx::Brush::Solid(gfx::Rgb(255, 0, 0));
  w.painter = [&](ui::PaintInfo& info) { info.dc->FillRect(w.GetClientRect(), red.get()); };
  const Rect a{10, 10, 20, 20}, b{50, 30, 70, 40};
  w.Invalidate(&a, false);
  w.Invalidate(&b, false);
  testing_ui::RunUntilIdle();
  ASSERT_EQ(w.paints.size(), paintsBefore + 1);
  const std::vector<Rect>& region = w.paints.back();
  ASSERT_EQ(region.size(), 2u);
  gfx::Bitmap* image = w.image();
  ASSERT_NE(image, nullptr);
  struct Probe {
    Point p;
    gfx::Color expected;
  };
  const Probe probes[] = {
      {{10, 10}, gfx::Rgb(255, 0, 0)},
      {{19, 19}, gfx::Rgb(255, 0, 0)},
      {{69, 39}, gfx::Rgb(255, 0, 0)},
      {{30, 25}, 0},  // between the two: outside the region though inside its bounding box
      {{20, 20}, 0},
      {{49, 30}, 0},
  };
  for (const Probe& pr : probes)
    EXPECT_EQ(image->GetPixel(pr.p.x, pr.p.y), pr.expected) << pr.p.x << "," << pr.p.y;
  // The composed image shows the same pixels.
  auto composed = w.ComposeImage();
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(composed->GetPixel(15, 15), gfx::Rgb(255, 0, 0));
  EXPECT_EQ(composed->GetPixel(30, 25), 0u);
}

TEST_F(WindowTest, InvalidatingWithEraseAsksForTheBackground) {
  Recorder w;
  MakeTop(&w, {0, 0, 40, 40});
  testing_ui::RunUntilIdle();
  const size_t erases = w.Count(msg::kEraseBackground);
  w.Invalidate(nullptr, false);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.Count(msg::kEraseBackground), erases);
  w.Invalidate(nullptr, true);
  w.Invalidate(nullptr, false);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.Count(msg::kEraseBackground), erases + 1);
  // The class background is the window colour.
  EXPECT_EQ(w.image()->GetPixel(5, 5), ui::GetSysColor(ui::color::kWindow));
  // Redraw off: nothing is painted until it is on again.
  const size_t paints = w.paints.size();
  w.SetRedraw(false);
  w.Invalidate();
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.paints.size(), paints);
  w.SetRedraw(true);
  w.Update();  // immediately, without the pump
  EXPECT_EQ(w.paints.size(), paints + 1);
  EXPECT_FALSE(w.HasUpdate());
}

TEST_F(WindowTest, ScrollingInvalidatesOnlyTheUncoveredStrip) {
  struct Case {
    const char* name;
    int dx, dy;
    Rect strip;
    Point movedFrom, movedTo;  // a marked pixel and where it ends up
  };
  const Case cases[] = {
      {"down", 0, 7, {0, 0, 80, 7}, {5, 10}, {5, 17}},
      {"up", 0, -5, {0, 45, 80, 50}, {5, 10}, {5, 5}},
      {"right", 12, 0, {0, 0, 12, 50}, {5, 10}, {17, 10}},
      {"left", -3, 0, {77, 0, 80, 50}, {5, 10}, {2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder w;
    MakeTop(&w, {0, 0, 80, 50});
    testing_ui::RunUntilIdle();
    ASSERT_FALSE(w.HasUpdate());
    auto dc = w.GetDC();
    dc->SetPixel(c.movedFrom.x, c.movedFrom.y, gfx::Rgb(1, 2, 3));
    dc.reset();
    w.ScrollWindow(c.dx, c.dy);
    const std::vector<Rect> update = w.GetUpdateRegion();
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0].left, c.strip.left);
    EXPECT_EQ(update[0].top, c.strip.top);
    EXPECT_EQ(update[0].right, c.strip.right);
    EXPECT_EQ(update[0].bottom, c.strip.bottom);
    EXPECT_EQ(w.image()->GetPixel(c.movedTo.x, c.movedTo.y), gfx::Rgb(1, 2, 3));
    w.Destroy();
  }
}

TEST_F(WindowTest, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    const char* cls;
    uint32_t advance;      // between the two clicks
    bool takenBetween;     // the first click handled before the second comes
    uint32_t beforeTaken;  // after both came, before they are handled
    size_t doubles;
  };
  const Case cases[] = {
      {"SxTestDouble", 100, false, 0, 1},
      {"SxTestPlain", 100, false, 0, 0},
      {"SxTestDouble", 900, false, 0, 0},  // too slow
      {"SxTestDouble", 100, true, 0, 1},
      // The time between the clicks counts, not when they are handled.
      {"SxTestDouble", 100, false, 900, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " +" + std::to_string(c.advance) +
                 (c.takenBetween ? " taken between" : "") + " then +" +
                 std::to_string(c.beforeTaken));
    Recorder w;
    MakeTop(&w, {0, 0, 50, 50}, c.cls);
    testing_ui::Click(&w, {10, 10});
    if (c.takenBetween) testing_ui::RunUntilIdle();
    testing_ui::AdvanceClock(c.advance);
    testing_ui::Click(&w, {10, 10});
    testing_ui::AdvanceClock(c.beforeTaken);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(w.Count(msg::kLButtonDblClk), c.doubles);
    EXPECT_EQ(w.Count(msg::kLButtonDown), 2 - c.doubles);
    EXPECT_EQ(w.Count(msg::kLButtonUp), 2u);
    w.Destroy();
  }
}

TEST_F(WindowTest, CursorShowsWhileItsCounterIsNotNegative) {
  EXPECT_EQ(ui::ShowCursor(false), -1);
  EXPECT_EQ(ui::ShowCursor(false), -2);
  EXPECT_EQ(ui::ShowCursor(true), -1);
  EXPECT_EQ(ui::ShowCursor(true), 0);
  EXPECT_EQ(ui::ShowCursor(true), 1);
  EXPECT_EQ(ui::ShowCursor(false), 0);
  // Standard cursors: the arrow's hot spot is its tip, the I-beam's its middle.
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  const ui::Cursor* ibeam = ui::LoadStandardCursor(ui::cursor_id::kIBeam);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(ibeam, nullptr);
  ASSERT_NE(ui::LoadStandardCursor(ui::cursor_id::kWait), nullptr);
  EXPECT_EQ(ui::LoadStandardCursor(12345), nullptr);
  EXPECT_EQ(arrow->image.hotX, 0);
  EXPECT_EQ(ibeam->image.hotX, 15);
  EXPECT_EQ(ui::SetCursor(arrow), nullptr);
  EXPECT_EQ(ui::SetCursor(ibeam), arrow);
  EXPECT_EQ(ui::GetCursor(), ibeam);
}

TEST_F(WindowTest, ClassCursorIsSetOnTheCursorMessage) {
  ui::WindowClass cls;
  cls.name = "SxTestIBeam";
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kIBeam);
  ui::RegisterWindowClass(cls);
  Recorder w;
  MakeTop(&w, {0, 0, 50, 50}, "SxTestIBeam");
  ui::SetCursor(nullptr);
  testing_ui::MouseMove(&w, {5, 5});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.Count(msg::kSetCursor), 1u);
  EXPECT_EQ(ui::GetCursor(), cls.cursor);
}

class SelfDeleting : public Window {
 public:
  static int finals;
  static int deletes;
  ~SelfDeleting() override { ++deletes; }
  void PostNcDestroy() override {
    ++finals;
    delete this;
  }
};
int SelfDeleting::finals = 0;
int SelfDeleting::deletes = 0;

TEST_F(WindowTest, FinalHookRunsOnceAfterDestruction) {
  SelfDeleting::finals = SelfDeleting::deletes = 0;
  Recorder top;
  MakeTop(&top, {0, 0, 100, 100});
  auto* child = new SelfDeleting;
  ASSERT_TRUE(
      child->Create("SxTestPlain", "", ws::kChild | ws::kVisible, 0, {0, 0, 10, 10}, &top, 5));
  auto* alone = new SelfDeleting;
  ASSERT_TRUE(alone->Create("SxTestPlain", "", ws::kPopup, 0, {0, 0, 10, 10}, nullptr, 0));
  // Destroying the parent destroys the child, whose hook deletes it.
  top.Destroy();
  EXPECT_EQ(SelfDeleting::finals, 1);
  EXPECT_EQ(SelfDeleting::deletes, 1);
  EXPECT_FALSE(ui::IsWindow(child));
  // Closing by message: the default handler destroys the window.
  alone->Send(msg::kClose);
  EXPECT_EQ(SelfDeleting::finals, 2);
  EXPECT_EQ(SelfDeleting::deletes, 2);
  // Creation refused by the create message destroys (and here deletes) it.
  class Refusing : public SelfDeleting {
   public:
    LRESULT WindowProc(uint32_t m, WPARAM wp, LPARAM lp) override {
      return m == msg::kCreate ? -1 : DefaultProc(m, wp, lp);
    }
  };
  auto* refused = new Refusing;
  EXPECT_FALSE(refused->Create("SxTestPlain", "", ws::kPopup, 0, {0, 0, 10, 10}, nullptr, 0));
  EXPECT_EQ(SelfDeleting::finals, 3);
  EXPECT_EQ(SelfDeleting::deletes, 3);
}

TEST_F(WindowTest, DestroyingSendsDestroyToParentBeforeChildren) {
  std::vector<Seen> log;
  Recorder top(&log), child(&log);
  MakeTop(&top, {0, 0, 100, 100});
  MakeChild(&child, &top, {0, 0, 10, 10});
  log.clear();
  top.Destroy();
  std::vector<std::pair<Window*, uint32_t>> order;
  for (const Seen& s : log)
    if (s.message == msg::kDestroy || s.message == msg::kNcDestroy)
      order.emplace_back(s.window, s.message);
  const std::vector<std::pair<Window*, uint32_t>> expected = {{&top, msg::kDestroy},
                                                              {&child, msg::kDestroy},
                                                              {&child, msg::kNcDestroy},
                                                              {&top, msg::kNcDestroy}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(ui::IsWindow(&child));
}

class Shape : public ui::RuntimeObject {
 public:
  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
class Circle : public Shape {
 public:
  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};
const ui::RuntimeClass* Shape::Class() {
  static const ui::RuntimeClass* c = ui::RegisterRuntimeClass("SxShape", nullptr, 1, nullptr);
  return c;
}
const ui::RuntimeClass* Circle::Class() {
  static const ui::RuntimeClass* c = ui::RegisterRuntimeClass(
      "SxCircle", Shape::Class(), 3, [] { return static_cast<ui::RuntimeObject*>(new Circle); });
  return c;
}

TEST(RuntimeClassTest, CreatesByNameAndAnswersDerivation) {
  ASSERT_NE(Circle::Class(), nullptr);
  std::unique_ptr<ui::RuntimeObject> made(ui::CreateObjectByName("SxCircle"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), Circle::Class());
  EXPECT_TRUE(made->IsKindOf(Shape::Class()));
  EXPECT_EQ(Circle::Class()->schema, 3u);
  EXPECT_EQ(ui::CreateObjectByName("SxNoSuchClass"), nullptr);
  EXPECT_EQ(ui::CreateObjectByName("SxShape"), nullptr);  // abstract: no factory
  struct Case {
    const char* name;
    const char* base;
    bool derives;
  };
  const Case cases[] = {
      {"SxCircle", "SxShape", true},   {"SxCircle", "SxCircle", true},
      {"SxShape", "SxCircle", false},  {"SxCircle", "SxUnknown", false},
      {"SxUnknown", "SxShape", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::ClassDerivesFrom(c.name, c.base), c.derives) << c.name << " " << c.base;
  EXPECT_EQ(ui::RegisterRuntimeClass("SxCircle", nullptr, 1, nullptr),
            nullptr);  // one class per name
}

TEST_F(WindowTest, WindowsOfAClassAreCreatedByNameAndDeleteThemselves) {
  // Counted from zero on each run of the case (the class outlives it).
  static int made;
  static int gone;
  made = 0;
  gone = 0;
  class Made : public Window {
   public:
    Made() { ++made; }
    ~Made() override { ++gone; }
  };
  ui::WindowClass cls;
  cls.name = "SxTestMade";
  cls.factory = [] { return static_cast<Window*>(new Made); };
  ui::RegisterWindowClass(cls);
  Recorder top;
  MakeTop(&top, {0, 0, 100, 100});
  Window* w = ui::CreateWindowOfClass("SxTestMade", "x", ws::kChild | ws::kVisible, 0, {0, 0, 5, 5},
                                      &top, 9);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(top.GetChild(9), w);
  EXPECT_EQ(ui::CreateWindowOfClass("SxTestUnknown", "", ws::kChild, 0, {}, &top, 1), nullptr);
  top.Destroy();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(gone, 1);
}

TEST_F(WindowTest, ColourChangeReachesEveryWindow) {
  Recorder top, child, grandchild, other;
  MakeTop(&top, {0, 0, 100, 100});
  MakeChild(&child, &top, {0, 0, 50, 50});
  MakeChild(&grandchild, &child, {0, 0, 20, 20});
  MakeTop(&other, {200, 0, 300, 100});
  // Drawing code keeps the brushes: they stay where they are and take the
  // new colour, through a change and through a reset.
  const gfx::Brush* highlight = ui::GetSysColorBrush(ui::color::kHighlight);
  const int which[] = {ui::color::kButtonFace, ui::color::kHighlight};
  const gfx::Color colors[] = {gfx::Rgb(1, 2, 3), gfx::Rgb(4, 5, 6)};
  ui::SetSysColors(which, colors, 2);
  for (Recorder* r : {&top, &child, &grandchild, &other})
    EXPECT_EQ(r->Count(msg::kSysColorChange), 1u);
  EXPECT_EQ(ui::GetSysColor(ui::color::kButtonFace), gfx::Rgb(1, 2, 3));
  EXPECT_EQ(ui::GetSysColorBrush(ui::color::kHighlight), highlight);
  EXPECT_EQ(highlight->color(), gfx::Rgb(4, 5, 6));
  ui::ResetSysColors();
  EXPECT_EQ(ui::GetSysColorBrush(ui::color::kHighlight), highlight);
  EXPECT_EQ(highlight->color(), ui::GetSysColor(ui::color::kHighlight));
  ui::SetSystemMetric(ui::sm::kCxVScroll, 20);
  for (Recorder* r : {&top, &child, &grandchild, &other})
    EXPECT_EQ(r->Count(msg::kSettingChange), 1u);
}

TEST_F(WindowTest, GeometryMapsBetweenWindowsAndScreen) {
  Recorder top, child;
  ASSERT_TRUE(top.Create("SxTestPlain", "t", ws::kPopup | ws::kBorder | ws::kVScroll | ws::kVisible,
                         0, {100, 50, 300, 250}, nullptr, 0));
  MakeChild(&child, &top, {10, 20, 60, 70}, 3);
  const int sb = ui::GetSystemMetric(ui::sm::kCxVScroll);
  EXPECT_EQ(top.GetClientRect().right, 200 - 2 - sb);
  EXPECT_EQ(top.GetClientRect().bottom, 198);
  const Point s = child.ClientToScreen(Point{0, 0});
  EXPECT_EQ(s.x, 100 + 1 + 10);
  EXPECT_EQ(s.y, 50 + 1 + 20);
  const Point back = top.ScreenToClient(s);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.y, 20);
  EXPECT_EQ(Window::FromPoint({s.x + 1, s.y + 1}), &child);
  EXPECT_EQ(Window::FromPoint({s.x + 60, s.y + 1}), &top);
  EXPECT_EQ(Window::FromPoint({5, 5}), nullptr);
  // Scroll bar state clamps the position to the range less the page.
  ui::ScrollInfo si;
  si.mask = ui::ScrollInfo::kRange | ui::ScrollInfo::kPage | ui::ScrollInfo::kPos;
  si.min = 0;
  si.max = 99;
  si.page = 10;
  si.pos = 200;
  EXPECT_EQ(top.SetScrollInfo(ui::sb::kVert, si), 90);
  EXPECT_EQ(top.SetScrollPos(ui::sb::kVert, -5), 90);
  EXPECT_EQ(top.GetScrollPos(ui::sb::kVert), 0);
  // A click on the bar's lower arrow scrolls a line down.
  Recorder* t = &top;
  const Rect wr = top.GetWindowRect();
  testing_ui::Click(t, {0, 0});
  testing_ui::MouseDown(testing_ui::Button::kLeft, {wr.right - 2, wr.bottom - 3});
  testing_ui::RunUntilIdle();
  const auto scrolls = top.Messages(msg::kVScroll);
  ASSERT_GE(scrolls.size(), 1u);
  EXPECT_EQ(ui::LowWord(scrolls[0].wParam), ui::sb::kLineDown);
  // Moving and sizing send the move and size messages with client values.
  child.MoveWindow({5, 5, 45, 25});
  const auto sizes = child.Messages(msg::kSize);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(ui::LowWord(uintptr_t(sizes.back().lParam)), 40);
  EXPECT_EQ(ui::HighWord(uintptr_t(sizes.back().lParam)), 20);
}

TEST_F(WindowTest, ZOrderDeferredPositionsAndPlacement) {
  Recorder top, a, b;
  MakeTop(&top, {0, 0, 200, 200});
  MakeChild(&a, &top, {0, 0, 50, 50});
  MakeChild(&b, &top, {0, 0, 50, 50});
  // The last created is on top and gets the point.
  EXPECT_EQ(Window::FromPoint({10, 10}), &b);
  a.BringToTop();
  EXPECT_EQ(Window::FromPoint({10, 10}), &a);
  EXPECT_EQ(top.GetFirstChild(), &a);
  ui::DeferredPositions moves;
  moves.Add(&a, nullptr, 100, 0, 30, 30, ui::swp::kNoZOrder);
  moves.Add(&b, nullptr, 0, 100, 40, 40, ui::swp::kNoZOrder);
  EXPECT_TRUE(moves.Apply());
  EXPECT_EQ(a.GetRectInParent().left, 100);
  EXPECT_EQ(b.GetRectInParent().bottom, 140);
  ui::WindowPlacement wp = top.GetPlacement();
  EXPECT_EQ(wp.showCmd, ui::sw::kShowNormal);
  wp.normalPosition = {10, 20, 310, 220};
  wp.showCmd = ui::sw::kShowMaximized;
  EXPECT_TRUE(top.SetPlacement(wp));
  EXPECT_TRUE(top.IsMaximized());
  EXPECT_EQ(top.GetWindowRect().Width(), ui::GetWorkArea().Width());
  wp = top.GetPlacement();
  EXPECT_EQ(wp.showCmd, ui::sw::kShowMaximized);
  EXPECT_EQ(wp.normalPosition.left, 10);
  top.Show(ui::sw::kRestore);
  EXPECT_EQ(top.GetWindowRect().left, 10);
  EXPECT_EQ(top.GetWindowRect().bottom, 220);
}

TEST_F(WindowTest, KeysGoToTheFocusWithStateAndCharacters) {
  Recorder top, edit;
  MakeTop(&top, {0, 0, 100, 100});
  MakeChild(&edit, &top, {0, 0, 50, 20});
  edit.SetFocus();
  EXPECT_EQ(Window::GetFocus(), &edit);
  EXPECT_EQ(edit.Count(msg::kSetFocus), 1u);
  bool controlSeen = false;
  edit.handler = [&](uint32_t m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == msg::kKeyDown && wp == 'A') controlSeen = ui::GetKeyState(ui::vk::kControl) < 0;
    return false;
  };
  testing_ui::KeyDown(ui::vk::kShift);
  testing_ui::KeyPress('A');
  testing_ui::KeyUp(ui::vk::kShift);
  testing_ui::KeyPress(ui::vk::kOem3);
  testing_ui::KeyDown(ui::vk::kControl);
  testing_ui::KeyPress('A');
  testing_ui::KeyUp(ui::vk::kControl);
  testing_ui::RunUntilIdle();
  std::vector<WPARAM> chars;
  for (const Seen& s : edit.Messages(msg::kChar))
    chars.push_back(s.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', '`', 1}));
  EXPECT_TRUE(controlSeen);
  EXPECT_GE(ui::GetKeyState(ui::vk::kControl), 0);
  // With Alt down keys are system keys.
  testing_ui::KeyDown(ui::vk::kMenu);
  testing_ui::KeyPress('X');
  testing_ui::KeyUp(ui::vk::kMenu);
  testing_ui::RunUntilIdle();
  EXPECT_GE(edit.Count(msg::kSysKeyDown), 2u);
  EXPECT_EQ(edit.Count(msg::kSysChar), 1u);
  struct CharCase {
    uint32_t key;
    bool shift;
    uint32_t ch;
  };
  const CharCase cases[] = {{'Q', false, 'q'},
                            {'Q', true, 'Q'},
                            {'5', true, '%'},
                            {ui::vk::kOem3, true, '~'},
                            {ui::vk::kSpace, false, ' '},
                            {ui::vk::kF1, false, 0},
                            {ui::vk::kLeft, false, 0}};
  for (const CharCase& c : cases)
    EXPECT_EQ(ui::CharacterOfKey(c.key, c.shift), c.ch) << c.key;
}

// Keys are routed as they are taken, as the mouse is: a click into an edit
// and the typing after it, arriving together while the program was busy,
// put the typing where the click put the focus.
TEST_F(WindowTest, TypedAheadKeysGoWhereTheFocusIsWhenTaken) {
  Recorder top, first;
  MakeTop(&top, {0, 0, 300, 100});
  MakeChild(&first, &top, {0, 0, 100, 30});
  ui::Edit second;
  ASSERT_TRUE(second.Create(ui::control_class::kEdit, "", ws::kChild | ws::kVisible, 0,
                            Rect{150, 0, 250, 30}, &top, 2));
  top.SetActive();
  first.SetFocus();
  testing_ui::RunUntilIdle();

  testing_ui::Click(&second, {10, 10});
  testing_ui::KeyPress('A');
  testing_ui::KeyPress('B');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), &second);
  EXPECT_EQ(second.GetText(), "ab");
  EXPECT_EQ(first.Count(msg::kKeyDown) + first.Count(msg::kChar) + first.Count(msg::kKeyUp), 0u);

  // A key no window takes (no focus, no active window) is dropped as it is
  // taken, and the key state follows it then.
  top.Destroy();
  ASSERT_EQ(Window::GetFocus(), nullptr);
  ASSERT_EQ(Window::GetActive(), nullptr);
  testing_ui::KeyDown(ui::vk::kShift);
  EXPECT_LT(ui::GetAsyncKeyState(ui::vk::kShift), 0);
  EXPECT_GE(ui::GetKeyState(ui::vk::kShift), 0) << "not taken yet";
  testing_ui::RunUntilIdle();
  EXPECT_LT(ui::GetKeyState(ui::vk::kShift), 0);
  testing_ui::KeyUp(ui::vk::kShift);
  testing_ui::RunUntilIdle();
  EXPECT_GE(ui::GetKeyState(ui::vk::kShift), 0);
}

// Taking the message at the front of the queue looks at a few entries
// however long the queue is, so a burst of messages is handled in time that
// grows with its length, not with its square. Input among them (mouse moves
// cooked into messages as they are taken, keys routed then) costs no more.
TEST_F(WindowTest, TakingTheFrontMessageLooksAtAFewEntriesWhateverTheQueuesLength) {
  class Counter : public Window {
   public:
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kApp + 1) ++posted;
      if (message == msg::kMouseMove) ++moves;
      if (message == msg::kKeyDown) ++keys;
      return DefaultProc(message, wParam, lParam);
    }
    int posted = 0, moves = 0, keys = 0;
  } w;
  MakeTop(&w, {0, 0, 100, 100});
  w.SetActive();
  w.SetFocus();
  testing_ui::RunUntilIdle();
  struct Burst {
    const char* what;
    int count;
    bool input;
  };
  for (const Burst& b : {Burst{"posted", 10000, false}, Burst{"posted", 40000, false},
                         Burst{"posted with input", 10000, true}}) {
    SCOPED_TRACE(testing::Message() << b.what << " " << b.count);
    w.posted = w.moves = w.keys = 0;
    for (int i = 0; i < b.count; ++i) {
      w.Post(msg::kApp + 1);
      if (b.input && i % 2 == 0) testing_ui::MouseMove(&w, {i % 50, 10});
      if (b.input && i % 2 == 1) testing_ui::KeyDown(ui::vk::kLeft);
    }
    const uint64_t before = testing_ui::QueueEntriesVisited();
    testing_ui::RunUntilIdle(4 * b.count);
    const uint64_t visited = testing_ui::QueueEntriesVisited() - before;
    EXPECT_EQ(w.posted, b.count);
    EXPECT_EQ(w.moves, b.input ? b.count / 2 : 0);
    EXPECT_EQ(w.keys, b.input ? b.count / 2 : 0);
    EXPECT_LE(visited, uint64_t(4 * b.count));
  }
  testing_ui::KeyUp(ui::vk::kLeft);
}

TEST_F(WindowTest, PreTranslateChainRunsFromTargetUpThroughParents) {
  std::vector<std::string> chain;
  class Filter : public Recorder {
   public:
    Filter(std::vector<std::string>* chain, std::string name, bool eat)
        : chain_(chain), name_(std::move(name)), eat_(eat) {}
    bool PreTranslateMessage(Message& m) override {
      if (m.message < msg::kApp) return false;
      chain_->push_back(name_);
      return eat_ && m.message == msg::kApp + 1;
    }

   private:
    std::vector<std::string>* chain_;
    std::string name_;
    bool eat_;
  };
  Filter top(&chain, "top", true), mid(&chain, "mid", false), leaf(&chain, "leaf", false);
  MakeTop(&top, {0, 0, 100, 100});
  MakeChild(&mid, &top, {0, 0, 50, 50});
  MakeChild(&leaf, &mid, {0, 0, 20, 20});
  testing_ui::RunUntilIdle();
  chain.clear();
  leaf.Post(msg::kApp + 1);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(chain, (std::vector<std::string>{"leaf", "mid", "top"}));
  EXPECT_EQ(leaf.Count(msg::kApp + 1), 0u);  // eaten by the top window
  // PumpPendingMessages dispatches without the chain.
  chain.clear();
  leaf.Post(msg::kApp + 2);
  EXPECT_TRUE(ui::PumpPendingMessages());
  EXPECT_TRUE(chain.empty());
  EXPECT_EQ(leaf.Count(msg::kApp + 2), 1u);

  // Hooks come before the chain, in the order added; each can be removed by
  // its number, also by another hook during the same pass.
  chain.clear();
  int second = 0;
  const int first = ui::AddPreTranslateHook([&](Message& m) {
    if (m.message != msg::kApp + 3) return false;
    chain.push_back("first");
    ui::RemovePreTranslateHook(second);
    return false;
  });
  second = ui::AddPreTranslateHook([&](Message& m) {
    if (m.message == msg::kApp + 3) chain.push_back("second");
    return false;
  });
  EXPECT_NE(first, second);
  leaf.Post(msg::kApp + 3);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(chain, (std::vector<std::string>{"first", "leaf", "mid", "top"}));
  EXPECT_FALSE(ui::RemovePreTranslateHook(second));
  EXPECT_TRUE(ui::RemovePreTranslateHook(first));
  chain.clear();
  leaf.Post(msg::kApp + 3);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(chain, (std::vector<std::string>{"leaf", "mid", "top"}));
}

}  // namespace

namespace {

// What a control does: a window subclass that tells its parent through the
// command and notify messages.
class Control : public Recorder {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kLButtonUp) {
      NotifyParentCommand(0);  // clicked
      ui::NotifyHeader header;
      header.code = -2;
      NotifyParent(&header);
      return 0;
    }
    return Recorder::WindowProc(message, wParam, lParam);
  }
};

TEST_F(WindowTest, ControlsNotifyTheirParentWithCommandAndNotify) {
  Recorder dialog;
  Control button;
  MakeTop(&dialog, {0, 0, 100, 100});
  MakeChild(&button, &dialog, {10, 10, 60, 30}, 1001);
  ui::NotifyHeader seen;
  dialog.handler = [&](uint32_t m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == msg::kNotify) seen = *reinterpret_cast<const ui::NotifyHeader*>(lp);
    return false;
  };
  testing_ui::Click(&button, {5, 5});
  testing_ui::RunUntilIdle();
  const auto commands = dialog.Messages(msg::kCommand);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(ui::LowWord(commands[0].wParam), 1001);
  EXPECT_EQ(ui::HighWord(commands[0].wParam), 0);
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(&button));
  const auto notes = dialog.Messages(msg::kNotify);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wParam, 1001u);
  EXPECT_EQ(seen.from, &button);
  EXPECT_EQ(seen.idFrom, 1001u);
  EXPECT_EQ(seen.code, -2);
}

TEST_F(WindowTest, DisabledWindowsGetNoMouseInputAndLeaveIsReportedOnce) {
  Recorder top, a, b;
  MakeTop(&top, {0, 0, 200, 100});
  MakeChild(&a, &top, {0, 0, 50, 50});
  MakeChild(&b, &top, {100, 0, 150, 50});
  testing_ui::MouseMove(&a, {5, 5});
  testing_ui::RunUntilIdle();
  ui::TrackMouseLeave(&a);
  testing_ui::MouseMove(&a, {6, 6});
  testing_ui::MouseMove(&b, {5, 5});
  testing_ui::MouseMove(&b, {6, 5});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(a.Count(msg::kMouseLeave), 1u);
  EXPECT_EQ(b.Count(msg::kMouseLeave), 0u);
  b.Enable(false);
  EXPECT_FALSE(b.IsEnabled());
  EXPECT_EQ(b.Count(msg::kEnable), 1u);
  testing_ui::Click(&b, {5, 5});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(b.Count(msg::kLButtonDown), 0u);
  b.Enable(true);
  testing_ui::Click(&b, {5, 5});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(b.Count(msg::kLButtonDown), 1u);
  // The wheel goes to the focus window with its signed delta.
  a.SetFocus();
  testing_ui::MouseWheel(-120, b.ClientToScreen(Point{1, 1}));
  testing_ui::RunUntilIdle();
  const auto wheels = a.Messages(msg::kMouseWheel);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(int16_t(ui::HighWord(wheels[0].wParam)), -120);
}

TEST_F(WindowTest, ChildrenComposeOverTheirParentInZOrder) {
  Recorder top, lower, upper;
  MakeTop(&top, {0, 0, 40, 20});
  MakeChild(&lower, &top, {0, 0, 20, 20});
  MakeChild(&upper, &top, {10, 0, 30, 20});
  auto fill = [](Recorder* w, gfx::Color c) {
    auto brush = gfx::Brush::Solid(c);
    auto dc = w->GetDC();
    dc->FillRect(w->GetClientRect(), brush.get());
  };
  testing_ui::RunUntilIdle();
  fill(&top, gfx::Rgb(0, 0, 255));
  fill(&lower, gfx::Rgb(0, 255, 0));
  fill(&upper, gfx::Rgb(255, 0, 0));
  auto image = top.ComposeImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetPixel(5, 5), gfx::Rgb(0, 255, 0));
  EXPECT_EQ(image->GetPixel(15, 5), gfx::Rgb(255, 0, 0));
  EXPECT_EQ(image->GetPixel(35, 5), gfx::Rgb(0, 0, 255));
  lower.BringToTop();
  upper.Show(ui::sw::kHide);
  image = top.ComposeImage();
  EXPECT_EQ(image->GetPixel(15, 5), gfx::Rgb(0, 255, 0));
  EXPECT_EQ(image->GetPixel(25, 5), gfx::Rgb(0, 0, 255));
}

// A window shows only within its parent's client area, whatever its own
// rectangle, and its frame stays visible around the children it holds; a
// sibling above covers both.
TEST_F(WindowTest, ChildrenShowOnlyWithinTheirParentsClientArea) {
  Recorder top, framed, inner, over;
  MakeTop(&top, {0, 0, 60, 40});
  ASSERT_TRUE(framed.Create("SxTestPlain", "", ws::kChild | ws::kVisible | ws::kBorder, 0,
                            {10, 10, 40, 30}, &top, 0));
  MakeChild(&inner, &framed, {-5, -5, 100, 100});
  MakeChild(&over, &top, {30, 0, 50, 20});
  testing_ui::RunUntilIdle();
  auto fill = [](Recorder* w, gfx::Color c) {
    auto brush = gfx::Brush::Solid(c);
    auto dc = w->GetDC();
    dc->FillRect(w->GetClientRect(), brush.get());
  };
  const gfx::Color blue = gfx::Rgb(0, 0, 255), red = gfx::Rgb(255, 0, 0),
                   yellow = gfx::Rgb(255, 255, 0);
  fill(&top, blue);
  fill(&framed, gfx::Rgb(0, 255, 0));
  fill(&inner, red);
  fill(&over, yellow);
  const gfx::Color border = framed.image()->GetPixel(0, 0);
  ASSERT_NE(border, red);
  auto image = top.ComposeImage();
  ASSERT_NE(image, nullptr);
  const struct {
    int32_t x, y;
    gfx::Color color;
  } expected[] = {
      {5, 5, blue},     {10, 10, border}, {11, 11, red},  {38, 28, red},
      {39, 29, border}, {35, 15, yellow}, {45, 25, blue}, {29, 5, blue},
  };
  for (const auto& e : expected)
    EXPECT_EQ(image->GetPixel(e.x, e.y), e.color) << e.x << "," << e.y;
  over.Show(ui::sw::kHide);
  image = top.ComposeImage();
  EXPECT_EQ(image->GetPixel(35, 15), red);
  EXPECT_EQ(image->GetPixel(45, 15), blue);
}

}  // namespace

namespace {

TEST_F(WindowTest, OutsizedWindowsAreBoundedAndStillWork) {
  struct Case {
    const char* name;
    Rect rect;
  };
  const Case cases[] = {
      {"whole 32-bit range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
      {"inverted", {50, 50, 10, 10}},
      {"too big for an image", {0, 0, 40000, 40000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder w;
    ASSERT_TRUE(w.Create("SxTestPlain", "", ws::kPopup | ws::kVisible, 0, c.rect, nullptr, 0));
    EXPECT_GE(w.GetWindowRect().Width(), 0);
    EXPECT_LE(w.GetWindowRect().Width(), 1 << 15);
    w.Invalidate();
    testing_ui::RunUntilIdle();
    w.ScrollWindow(3, 3);
    w.ComposeImage();
    EXPECT_FALSE(w.HasUpdate() && w.IsVisible() && testing_ui::RunUntilIdle() > 100);
  }
}

}  // namespace

namespace {

TEST_F(WindowTest, TheFramesAcceleratorsTurnKeysIntoCommands) {
  Recorder frame, view, other;
  MakeTop(&frame, {0, 0, 200, 200});
  MakeChild(&view, &frame, {0, 0, 100, 100});
  const ui::ACCEL_ENTRY entries[] = {
      {ui::kAccelVirtualKey | ui::kAccelControl | ui::kAccelShift, uint16_t(ui::vk::kF1 + 4), 100},
      {0, uint16_t('q'), 101},
  };
  const ui::AccelTable table = ui::CreateAccelTable(entries);
  ASSERT_TRUE(table);
  frame.SetAccelerators(table);
  view.SetFocus();
  testing_ui::RunUntilIdle();

  testing_ui::KeyDown(ui::vk::kControl);
  testing_ui::KeyDown(ui::vk::kShift);
  testing_ui::KeyPress(ui::vk::kF1 + 4);
  testing_ui::KeyUp(ui::vk::kShift);
  testing_ui::KeyUp(ui::vk::kControl);
  testing_ui::KeyPress('Q');              // gives the character 'q'
  testing_ui::KeyPress(ui::vk::kF1 + 4);  // no modifiers: no entry
  testing_ui::RunUntilIdle();
  std::vector<WPARAM> commands;
  for (const Seen& s : frame.Messages(msg::kCommand)) {
    EXPECT_EQ(ui::HighWord(s.wParam), 1) << "the accelerator code";
    commands.push_back(ui::LowWord(s.wParam));
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{100, 101}));
  // The translated keys go no further; the others reach the focus.
  size_t f5Downs = 0;
  for (const Seen& s : view.Messages(msg::kKeyDown))
    f5Downs += s.wParam == ui::vk::kF1 + 4;
  EXPECT_EQ(f5Downs, 1u);
  EXPECT_EQ(view.Count(msg::kChar), 0u);

  // Another top-level window (a dialog) does not use the frame's table, and
  // a destroyed table translates nothing.
  MakeTop(&other, {300, 0, 400, 100});
  other.SetActive();
  other.SetFocus();
  testing_ui::KeyPress('Q');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(other.Count(msg::kChar), 1u);
  ui::DestroyAccelTable(table);
  view.SetFocus();
  testing_ui::KeyPress('Q');
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame.Count(msg::kCommand), 2u);
  EXPECT_EQ(view.Count(msg::kChar), 1u);
}

// A child frame with a table of its own (an MDI child's keys) is asked
// before its top-level window: its keys become its own commands, and a key
// it lacks still reaches the top-level window's table.
TEST_F(WindowTest, AnInnerWindowsAcceleratorsComeFirst) {
  Recorder frame, child, view;
  MakeTop(&frame, {0, 0, 200, 200});
  MakeChild(&child, &frame, {0, 0, 150, 150});
  MakeChild(&view, &child, {0, 0, 100, 100});
  const ui::ACCEL_ENTRY outer[] = {{0, uint16_t('q'), 101}, {0, uint16_t('w'), 102}};
  const ui::ACCEL_ENTRY inner[] = {{0, uint16_t('q'), 201}};
  const ui::AccelTable outerTable = ui::CreateAccelTable(outer);
  const ui::AccelTable innerTable = ui::CreateAccelTable(inner);
  ASSERT_TRUE(outerTable && innerTable);
  frame.SetAccelerators(outerTable);
  child.SetAccelerators(innerTable);
  view.SetFocus();
  testing_ui::RunUntilIdle();

  testing_ui::KeyPress('Q');
  testing_ui::KeyPress('W');
  testing_ui::RunUntilIdle();
  ASSERT_EQ(child.Messages(msg::kCommand).size(), 1u);
  EXPECT_EQ(ui::LowWord(child.Messages(msg::kCommand)[0].wParam), 201u);
  ASSERT_EQ(frame.Messages(msg::kCommand).size(), 1u);
  EXPECT_EQ(ui::LowWord(frame.Messages(msg::kCommand)[0].wParam), 102u);
  EXPECT_EQ(view.Count(msg::kChar), 0u);
  child.SetAccelerators(ui::AccelTable{});
  frame.SetAccelerators(ui::AccelTable{});
  ui::DestroyAccelTable(innerTable);
  ui::DestroyAccelTable(outerTable);
}

}  // namespace

namespace {

TEST_F(WindowTest, ResourceCursorsAreMadeOnceFromTheModulesImage) {
  ASSERT_FALSE(res::ProgramResources().cursors.empty());
  const int32_t id = res::ProgramResources().cursors.front().id;
  const ui::Cursor* cursor = ui::LoadCursor(id);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(ui::LoadCursor(id), cursor);
  res::CURSOR_IMAGE image;
  ASSERT_TRUE(res::LoadCursorImage(id, &image));
  EXPECT_TRUE(std::equal(std::begin(image.andMask), std::end(image.andMask),
                         std::begin(cursor->image.andMask)));
  EXPECT_TRUE(std::equal(std::begin(image.xorMask), std::end(image.xorMask),
                         std::begin(cursor->image.xorMask)));
  EXPECT_EQ(cursor->image.hotX, image.hotX);
  EXPECT_EQ(cursor->image.hotY, image.hotY);
  EXPECT_EQ(ui::LoadCursor(1), nullptr);
  EXPECT_EQ(ui::LoadCursor(id, 12345), nullptr) << "no such module";
  ui::SetCursor(cursor);
  EXPECT_EQ(ui::GetCursor(), cursor);
}

}  // namespace

namespace {

// A top-level window that answers the hit test as transparent (a tip under
// the cursor) passes the mouse to the window beneath it.
TEST_F(WindowTest, ATransparentTopLevelWindowPassesTheMouseBeneath) {
  Recorder below, tip;
  MakeTop(&below, {0, 0, 100, 100});
  MakeTop(&tip, {20, 20, 60, 60});
  tip.handler = [](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
    if (m != msg::kNcHitTest) return false;
    *r = ui::ht::kTransparent;
    return true;
  };
  testing_ui::RunUntilIdle();
  testing_ui::MouseDown(testing_ui::Button::kLeft, Point{30, 30});
  testing_ui::MouseUp(testing_ui::Button::kLeft, Point{30, 30});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(below.Count(msg::kLButtonDown), 1u);
  EXPECT_EQ(tip.Count(msg::kLButtonDown), 0u);
  // Nothing beneath: nobody gets it.
  below.Show(ui::sw::kHide);
  testing_ui::MouseDown(testing_ui::Button::kLeft, Point{30, 30});
  testing_ui::MouseUp(testing_ui::Button::kLeft, Point{30, 30});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(below.Count(msg::kLButtonDown), 1u);
  EXPECT_EQ(tip.Count(msg::kLButtonDown), 0u);
}

// A window owned by a frame (a floating palette, and a window the palette
// owns in turn) stays above the frame however the frame comes forward, so
// that the pointer over the palette keeps reaching the palette and not the
// frame beneath it.
TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwnerWhenItComesForward) {
  const struct Case {
    const char* how;
    std::function<void(Window& frame, Window& palette)> bringForward;
  } cases[] = {
      {"a click on the frame",
       [](Window& frame, Window&) {
         testing_ui::Click(&frame, {250, 150});
       }},
      {"activating the frame", [](Window& frame, Window&) { frame.SetActive(); }},
      {"bringing the frame to the top", [](Window& frame, Window&) { frame.BringToTop(); }},
      {"sending the palette to the bottom",
       [](Window&, Window& palette) {
         palette.SetWindowPos(ui::kInsertBottom, 0, 0, 0, 0,
                              ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Recorder frame, palette, inner;
    MakeTop(&frame, {0, 0, 300, 200});
    ASSERT_TRUE(palette.Create("SxTestPlain", "palette", ws::kPopup | ws::kVisible, 0,
                               {20, 20, 120, 80}, &frame, 0));
    ASSERT_TRUE(inner.Create("SxTestPlain", "inner", ws::kPopup | ws::kVisible, 0,
                             {100, 60, 140, 100}, &palette, 0));
    ASSERT_EQ(palette.GetOwner(), &frame);
    ASSERT_EQ(inner.GetOwner(), &palette);
    testing_ui::RunUntilIdle();
    // The palette is used first, which makes it the active window.
    testing_ui::Click(&palette, {10, 10});
    testing_ui::RunUntilIdle();
    ASSERT_EQ(palette.Count(msg::kLButtonDown), 1u);

    c.bringForward(frame, palette);
    testing_ui::RunUntilIdle();

    EXPECT_EQ(Window::FromPoint({30, 30}), &palette);
    EXPECT_EQ(Window::FromPoint({130, 90}), &inner);
    EXPECT_EQ(Window::FromPoint({110, 70}), &inner);
    EXPECT_EQ(Window::FromPoint({250, 150}), &frame);
    testing_ui::Click(&palette, {10, 10});
    testing_ui::Click(&inner, {30, 30});
    testing_ui::RunUntilIdle();
    EXPECT_EQ(palette.Count(msg::kLButtonDown), 2u);
    EXPECT_EQ(inner.Count(msg::kLButtonDown), 1u);
    inner.Destroy();
    palette.Destroy();
    frame.Destroy();
  }
}

// Mouse messages a window got, client and non-client, in the order they came.
size_t MouseMessagesOf(const std::vector<Seen>& log, const Window* w) {
  return size_t(std::count_if(log.begin(), log.end(), [w](const Seen& s) {
    const bool client = s.message >= msg::kMouseMove && s.message <= msg::kMouseWheel;
    const bool nonClient = s.message >= msg::kNcMouseMove && s.message <= msg::kNcMButtonUp;
    return s.window == w && (client || nonClient);
  }));
}

// The host hands in a press and what follows it in one batch, before any of
// it is handled. The moves and the release after a press whose handler takes
// the capture still go to the capturing window, wherever they are.
TEST_F(WindowTest, InputQueuedAfterAPressFollowsTheCaptureItsHandlerTook) {
  struct Case {
    const char* name;
    Point to;  // screen point of the move and the release
  };
  // The top-level window is at (100, 100); the pressed child fills its
  // top-left 100 x 100, the sibling is 50 to its right.
  const Case cases[] = {
      {"over the sibling", {100 + 160, 100 + 10}},
      {"outside every window", {20, 20}},
      {"back over the pressed window", {100 + 50, 100 + 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Seen> log;
    Recorder top(&log), pressed(&log), sibling(&log);
    MakeTop(&top, {100, 100, 400, 300});
    MakeChild(&pressed, &top, {0, 0, 100, 100});
    MakeChild(&sibling, &top, {150, 0, 250, 100});
    testing_ui::RunUntilIdle();
    int16_t stateAtPress = 0;
    int16_t asyncAtPress = 0;
    pressed.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT*) {
      if (m == msg::kLButtonDown) {
        pressed.SetCapture();
        stateAtPress = ui::GetKeyState(ui::vk::kLButton);
        asyncAtPress = ui::GetAsyncKeyState(ui::vk::kLButton);
      }
      if (m == msg::kLButtonUp) Window::ReleaseCapture();
      return false;
    };
    testing_ui::MouseDown(&pressed, testing_ui::Button::kLeft, {10, 10});
    testing_ui::MouseMove(c.to);
    testing_ui::MouseUp(testing_ui::Button::kLeft, c.to);
    testing_ui::RunUntilIdle();

    const Point expected{c.to.x - 100, c.to.y - 100};
    const auto moves = pressed.Messages(msg::kMouseMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(ui::LParamToPoint(moves[0].lParam).x, expected.x);
    EXPECT_EQ(ui::LParamToPoint(moves[0].lParam).y, expected.y);
    EXPECT_TRUE(moves[0].wParam & ui::mk::kLButton);
    const auto ups = pressed.Messages(msg::kLButtonUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ui::LParamToPoint(ups[0].lParam).x, expected.x);
    EXPECT_EQ(ui::LParamToPoint(ups[0].lParam).y, expected.y);
    EXPECT_FALSE(ups[0].wParam & ui::mk::kLButton);
    EXPECT_EQ(MouseMessagesOf(log, &sibling), 0u);
    EXPECT_EQ(MouseMessagesOf(log, &top), 0u);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    // While the press was handled the release had come in but was not taken
    // yet: the key state says down, the state now says up.
    EXPECT_LT(stateAtPress, 0);
    EXPECT_EQ(asyncAtPress, 0);
    EXPECT_GE(ui::GetKeyState(ui::vk::kLButton), 0);
    top.Destroy();
  }
}

// An inactive window's answer to the mouse-activate message decides whether
// it is activated and whether the press is delivered. The exchange comes when
// the press is taken: a second click queued with the first finds the window
// active already when the first activated it.
TEST_F(WindowTest, MouseActivateAnswerDecidesActivationAndThePress) {
  struct Case {
    LRESULT answer;
    bool activated;
    size_t exchanges;  // mouse-activate messages for the two clicks
    size_t downs;
  };
  const Case cases[] = {
      {ui::ma::kActivate, true, 1, 2},
      {ui::ma::kActivateAndEat, true, 1, 1},
      {ui::ma::kNoActivate, false, 2, 2},
      {ui::ma::kNoActivateAndEat, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer);
    Recorder clicked, active;
    MakeTop(&clicked, {0, 0, 100, 100});
    MakeTop(&active, {200, 0, 300, 100});
    testing_ui::RunUntilIdle();
    ASSERT_EQ(Window::GetActive(), &active);
    clicked.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
      if (m != msg::kMouseActivate) return false;
      *r = c.answer;
      return true;
    };
    testing_ui::Click(&clicked, {10, 10});
    testing_ui::Click(&clicked, {10, 10});

    // Looking without taking has no effect and reports the press.
    for (int look = 0; look < 2; ++look) {
      Message m;
      ASSERT_TRUE(ui::PeekMessage(&m, nullptr, false));
      EXPECT_EQ(m.window, &clicked);
      EXPECT_EQ(m.message, msg::kLButtonDown);
    }
    EXPECT_EQ(clicked.Count(msg::kMouseActivate), 0u);
    EXPECT_EQ(Window::GetActive(), &active);

    // An eaten press gives no message: the release is the next one taken.
    Message first;
    ASSERT_TRUE(ui::PeekMessage(&first, nullptr, true));
    EXPECT_EQ(first.window, &clicked);
    EXPECT_EQ(first.message, c.downs == 2 ? msg::kLButtonDown : msg::kLButtonUp);
    ui::DispatchMessage(first);
    testing_ui::RunUntilIdle();
    EXPECT_EQ(Window::GetActive(), c.activated ? &clicked : &active);
    EXPECT_EQ(clicked.Count(msg::kMouseActivate), c.exchanges);
    EXPECT_EQ(clicked.Count(msg::kLButtonDown), c.downs);
    EXPECT_EQ(clicked.Count(msg::kLButtonUp), 2u);
    clicked.Destroy();
    active.Destroy();
  }
}

// A peek for one window takes that window's mouse input and leaves input for
// others in the queue, in order.
TEST_F(WindowTest, APeekForOneWindowPassesOverOthersMouseInput) {
  Recorder top, a, b;
  MakeTop(&top, {0, 0, 200, 100});
  MakeChild(&a, &top, {0, 0, 50, 50});
  MakeChild(&b, &top, {100, 0, 150, 50});
  testing_ui::RunUntilIdle();
  testing_ui::MouseMove(&a, {5, 5});
  testing_ui::MouseMove(&b, {7, 8});
  Message m;
  ASSERT_TRUE(ui::PeekMessage(&m, &b, true));
  EXPECT_EQ(m.window, &b);
  EXPECT_EQ(m.message, msg::kMouseMove);
  EXPECT_EQ(ui::LParamToPoint(m.lParam).x, 7);
  EXPECT_EQ(ui::LParamToPoint(m.lParam).y, 8);
  EXPECT_FALSE(ui::PeekMessage(&m, &b, false));
  ASSERT_TRUE(ui::PeekMessage(&m, nullptr, true));
  EXPECT_EQ(m.window, &a);
  EXPECT_EQ(m.message, msg::kMouseMove);
  EXPECT_EQ(ui::LParamToPoint(m.lParam).x, 5);
}

// A window that asks for the leave on every move it gets hears it once when
// the mouse goes elsewhere, before whatever the next window gets, also when
// all the moves come in one batch.
TEST_F(WindowTest, MouseLeaveComesOnceBeforeTheNextWindowsInput) {
  struct Case {
    const char* name;
    bool toSibling;  // else far outside every window
    bool siblingDisabled;
    size_t siblingMoves;
  };
  const Case cases[] = {
      {"onto the sibling", true, false, 2},
      {"onto a disabled sibling", true, true, 0},
      {"outside every window", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Seen> log;
    Recorder top(&log), a(&log), b(&log);
    MakeTop(&top, {0, 0, 200, 100});
    MakeChild(&a, &top, {0, 0, 50, 50});
    MakeChild(&b, &top, {100, 0, 150, 50});
    if (c.siblingDisabled) b.Enable(false);
    testing_ui::RunUntilIdle();
    a.handler = [&a](uint32_t m, WPARAM, LPARAM, LRESULT*) {
      if (m == msg::kMouseMove) ui::TrackMouseLeave(&a);
      return false;
    };
    const Point away = c.toSibling ? b.ClientToScreen(Point{5, 5}) : Point{500, 500};
    testing_ui::MouseMove(&a, {5, 5});
    testing_ui::MouseMove(&a, {6, 6});
    testing_ui::MouseMove(away);
    testing_ui::MouseMove(Point{away.x + 1, away.y});
    testing_ui::RunUntilIdle();
    EXPECT_EQ(a.Count(msg::kMouseMove), 2u);
    EXPECT_EQ(a.Count(msg::kMouseLeave), 1u);
    EXPECT_EQ(b.Count(msg::kMouseMove), c.siblingMoves);
    // Positions in the log: the leave follows a's last move and comes before
    // b's first.
    size_t leave = log.size(), lastOfA = 0, firstOfB = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].window == &a && log[i].message == msg::kMouseLeave) leave = std::min(leave, i);
      if (log[i].window == &a && log[i].message == msg::kMouseMove) lastOfA = i;
      if (log[i].window == &b && log[i].message == msg::kMouseMove)
        firstOfB = std::min(firstOfB, i);
    }
    EXPECT_LT(lastOfA, leave);
    if (c.siblingMoves > 0) {
      EXPECT_LT(leave, firstOfB);
    }
    top.Destroy();
  }
}

// A right release in the client area asks for a context menu at the release's
// screen point, right after the release and before input queued behind it.
TEST_F(WindowTest, ARightReleaseAsksForAContextMenuRightAfterIt) {
  std::vector<Seen> log;
  Recorder w(&log);
  MakeTop(&w, {40, 30, 140, 130});
  testing_ui::RunUntilIdle();
  testing_ui::MouseDown(&w, testing_ui::Button::kRight, {10, 20});
  testing_ui::MouseUp(&w, testing_ui::Button::kRight, {11, 21});
  testing_ui::MouseMove(&w, {12, 22});
  testing_ui::RunUntilIdle();
  std::vector<uint32_t> order;
  for (const Seen& s : log)
    if (s.message == msg::kRButtonDown || s.message == msg::kRButtonUp ||
        s.message == msg::kContextMenu || s.message == msg::kMouseMove)
      order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<uint32_t>{msg::kRButtonDown, msg::kRButtonUp, msg::kContextMenu,
                                          msg::kMouseMove}));
  const auto menus = w.Messages(msg::kContextMenu);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].wParam, reinterpret_cast<WPARAM>(&w));
  EXPECT_EQ(ui::LParamToPoint(menus[0].lParam).x, 40 + 11);
  EXPECT_EQ(ui::LParamToPoint(menus[0].lParam).y, 30 + 21);
}

}  // namespace

namespace {

// A loop run by the clicked window's activation (its activate handler pumps
// the queue) hands out nothing of the input queued behind the press: the
// release comes after the press it belongs to, and the moves too.
TEST_F(WindowTest, ALoopNestedInAPressesActivationKeepsTheInputAfterIt) {
  std::vector<Seen> log;
  Recorder clicked(&log), other(&log);
  MakeTop(&clicked, {0, 0, 100, 100});
  MakeTop(&other, {200, 0, 300, 100});
  testing_ui::RunUntilIdle();
  ASSERT_EQ(Window::GetActive(), &other);
  int pumps = 0;
  clicked.handler = [&](uint32_t m, WPARAM wParam, LPARAM, LRESULT*) {
    if (m == msg::kActivate && (wParam & 0xFFFF) != 0) {
      ++pumps;
      // A message posted meanwhile may pass the press.
      clicked.Post(msg::kApp + 7);
      ui::PumpPendingMessages();
    }
    return false;
  };
  testing_ui::MouseDown(&clicked, testing_ui::Button::kLeft, {10, 10});
  testing_ui::MouseMove(&clicked, {12, 12});
  testing_ui::MouseUp(&clicked, testing_ui::Button::kLeft, {12, 12});
  testing_ui::RunUntilIdle();
  EXPECT_EQ(pumps, 1);
  std::vector<uint32_t> order;
  for (const Seen& s : log)
    if (s.window == &clicked && (s.message == msg::kLButtonDown || s.message == msg::kLButtonUp ||
                                 s.message == msg::kMouseMove || s.message == msg::kApp + 7))
      order.push_back(s.message);
  EXPECT_EQ(order, (std::vector<uint32_t>{msg::kApp + 7, msg::kLButtonDown, msg::kMouseMove,
                                          msg::kLButtonUp}));
}

// A mouse-activate handler that destroys the window clicked, or its whole
// top-level window, ends the press there: nothing is activated and nothing
// is delivered to what is gone.
TEST_F(WindowTest, AMouseActivateHandlerThatDestroysTheWindowEndsThePress) {
  for (bool wholeTop : {false, true}) {
    SCOPED_TRACE(wholeTop ? "top-level window deleted" : "child destroyed");
    std::vector<Seen> log;
    Recorder other(&log);
    auto top = std::make_unique<Recorder>(&log);
    Recorder child(&log);
    MakeTop(top.get(), {0, 0, 100, 100});
    MakeChild(&child, top.get(), {0, 0, 50, 50});
    MakeTop(&other, {200, 0, 300, 100});
    testing_ui::RunUntilIdle();
    ASSERT_EQ(Window::GetActive(), &other);
    child.handler = [&](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
      if (m != msg::kMouseActivate) return false;
      if (wholeTop)
        top.reset();
      else
        child.Destroy();
      *r = ui::ma::kActivate;
      return true;
    };
    testing_ui::Click(&child, {10, 10});
    testing_ui::RunUntilIdle();
    EXPECT_EQ(child.Count(msg::kMouseActivate), 1u);
    EXPECT_EQ(child.Count(msg::kLButtonDown), 0u);
    EXPECT_EQ(Window::GetActive(), &other);
    if (top) top->Destroy();
    other.Destroy();
  }
}

// A child that answers the hit test as transparent (a group box made after
// the controls inside it, so on top of them) passes the mouse to the sibling
// beneath it at that point, and to its parent where there is none.
TEST_F(WindowTest, ATransparentChildPassesTheMouseToTheSiblingBeneath) {
  struct Case {
    const char* name;
    Point at;      // client point of the parent
    int receiver;  // 0 parent, 1 the control inside the group, 2 the group's neighbour
  };
  const Case cases[] = {
      {"over the control inside", {20, 20}, 1},
      {"over the group only", {70, 70}, 0},
      {"over a window outside the group", {130, 20}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder parent, inside, neighbour, group;
    MakeTop(&parent, {0, 0, 200, 100});
    MakeChild(&inside, &parent, {10, 10, 40, 30});
    MakeChild(&neighbour, &parent, {120, 10, 150, 30});
    MakeChild(&group, &parent, {0, 0, 100, 100});
    group.handler = [](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
      if (m != msg::kNcHitTest) return false;
      *r = ui::ht::kTransparent;
      return true;
    };
    testing_ui::RunUntilIdle();
    testing_ui::Click(&parent, c.at);
    testing_ui::RunUntilIdle();
    const Recorder* receivers[] = {&parent, &inside, &neighbour};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(receivers[i]->Count(msg::kLButtonDown), i == c.receiver ? 1u : 0u) << i;
    EXPECT_EQ(group.Count(msg::kLButtonDown), 0u);
    parent.Destroy();
  }
}

// Owner-draw requests reflected back to a control reach the control the
// record names, also when another child shares its id; a record without a
// window goes by id.
TEST_F(WindowTest, OwnerDrawRequestsReflectToTheControlTheyName) {
  class Owned : public Window {
   public:
    bool OnChildNotify(uint32_t message, WPARAM, LPARAM, LRESULT* result) override {
      heard.push_back(message);
      *result = 1;
      return true;
    }
    std::vector<uint32_t> heard;
  };
  struct Case {
    uint32_t message;
    bool named;  // the record names its control
  };
  const Case cases[] = {
      {msg::kDrawItem, true},  {msg::kDeleteItem, true},  {msg::kCompareItem, true},
      {msg::kDrawItem, false}, {msg::kDeleteItem, false}, {msg::kCompareItem, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.message << (c.named ? " named" : " by id"));
    Recorder parent;
    Owned first, second;
    MakeTop(&parent, {0, 0, 200, 100});
    MakeChild(&first, &parent, {0, 0, 50, 50}, 7);
    MakeChild(&second, &parent, {60, 0, 110, 50}, 7);
    // The record names the control the id alone would not find.
    auto* const byId = static_cast<Owned*>(parent.GetChild(7));
    ASSERT_TRUE(byId == &first || byId == &second);
    Owned* const notById = byId == &first ? &second : &first;
    Window* const named = c.named ? notById : nullptr;
    ui::DrawItemInfo draw;
    draw.controlType = ui::odt::kListBox;
    draw.controlId = 7;
    draw.item = named;
    ui::DeleteItemInfo del;
    del.controlType = ui::odt::kListBox;
    del.controlId = 7;
    del.item = named;
    ui::CompareItemInfo compare;
    compare.controlType = ui::odt::kListBox;
    compare.controlId = 7;
    compare.item = named;
    LPARAM record = 0;
    if (c.message == msg::kDrawItem) record = reinterpret_cast<LPARAM>(&draw);
    if (c.message == msg::kDeleteItem) record = reinterpret_cast<LPARAM>(&del);
    if (c.message == msg::kCompareItem) record = reinterpret_cast<LPARAM>(&compare);
    EXPECT_EQ(parent.Send(c.message, 7, record), 1);
    Owned* const expected = c.named ? notById : byId;
    EXPECT_EQ(expected->heard, std::vector<uint32_t>{c.message});
    Owned* const otherOne = expected == &first ? &second : &first;
    EXPECT_TRUE(otherOne->heard.empty());
    parent.Destroy();
  }
}

// A context taken from the window before a resize keeps drawing into the
// window's image after it, whether the window grew, shrank or was empty for
// a while.
TEST_F(WindowTest, AContextHeldAcrossAResizeDrawsIntoTheWindowsImage) {
  struct Case {
    const char* name;
    bool wholeWindow;  // GetWindowDC, else GetDC
    std::vector<Rect> sizes;
    Point at;
  };
  const Case cases[] = {
      {"grown", false, {{0, 0, 90, 70}}, {80, 60}},
      {"shrunk", false, {{0, 0, 20, 20}}, {15, 15}},
      {"empty, then shown again", false, {{0, 0, 0, 0}, {0, 0, 50, 50}}, {45, 45}},
      {"whole window, grown", true, {{0, 0, 90, 70}}, {85, 65}},
  };
  const gfx::Color red = gfx::Rgb(255, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder w;
    MakeTop(&w, {0, 0, 40, 40});
    testing_ui::RunUntilIdle();
    auto dc = c.wholeWindow ? w.GetWindowDC() : w.GetDC();
    for (const Rect& r : c.sizes) {
      ASSERT_TRUE(w.MoveWindow(r, false));
      dc->SetPixel(c.at.x, c.at.y, red);
    }
    w.ReleaseDC(std::move(dc));
    ASSERT_NE(w.image(), nullptr);
    EXPECT_EQ(w.image()->width(), c.sizes.back().Width());
    EXPECT_EQ(w.image()->GetPixel(c.at.x, c.at.y), red);
    w.Destroy();
  }
}

}  // namespace
