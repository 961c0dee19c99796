// Windows that move and size themselves: a left press on the caption or a
// sizing border starts a loop that follows the pointer, the cursor each
// hit-test answer shows, a move the desktop makes on its own, and the
// floating-status query.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host_testing.h"
#include "platform/mini_frame.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ht = ui::ht;
namespace ws = ui::ws;
namespace cursor_id = ui::cursor_id;
namespace testing_ui = ui::testing;

constexpr const char* kSizingClass = "SxSizingTest";

bool Same(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const Rect& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// A window that keeps the rectangles the loop offered it and lets a test
// answer any message; heap-made ones delete themselves once destroyed.
class Sizable : public Window {
 public:
  explicit Sizable(bool deleteWhenDestroyed = false) : deleteWhenDestroyed_(deleteWhenDestroyed) {}

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kMoving || message == msg::kSizing) {
      offered.push_back(*reinterpret_cast<Rect*>(lParam));
      hits.push_back(message == msg::kSizing ? LRESULT(wParam) : ht::kCaption);
      capturedThen.push_back(Window::GetCapture() == this);
      cursorThen.push_back(ui::GetCursor());
    }
    if (handler) {
      LRESULT result = 0;
      if (handler(message, wParam, lParam, &result)) return result;
      if (!ui::IsWindow(this)) return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  void PostNcDestroy() override {
    if (deleteWhenDestroyed_) delete this;
  }

  std::function<bool(uint32_t, WPARAM, LPARAM, LRESULT*)> handler;
  std::vector<Rect> offered;
  std::vector<LRESULT> hits;
  std::vector<bool> capturedThen;
  std::vector<const ui::Cursor*> cursorThen;

 private:
  bool deleteWhenDestroyed_;
};

class WindowSizingTest : public ::testing::Test {
 protected:
  void SetUp() override { control_host::StartPlatform(kSizingClass); }
  void TearDown() override { testing_ui::ResetPlatform(); }

  // A shown window with a caption and a sizing border: window rectangle
  // {100, 100, 300, 250}, caption from y 104 to 123 on the screen.
  static void MakeCaptioned(Window* w) {
    ASSERT_TRUE(w->Create(kSizingClass, "moves",
                          ws::kPopup | ws::kCaption | ws::kThickFrame | ws::kVisible, 0,
                          Rect{100, 100, 300, 250}, nullptr, 0));
    testing_ui::RunUntilIdle();
  }
};

constexpr Rect kStart{100, 100, 300, 250};
constexpr Point kOnCaption{150, 110};

// The press and the pointer's way, then how the loop is ended.
enum class Ending { kRelease, kEscape, kEnter };

TEST_F(WindowSizingTest, ACaptionDragMovesTheWindowByTheDragAndEscapePutsItBack) {
  struct Case {
    const char* name;
    Ending ending;
    bool child;  // in a parent whose client area starts at (50, 40) on the screen
    Rect expected;
  };
  const Case cases[] = {
      {"the release keeps the place", Ending::kRelease, false, Rect{130, 120, 330, 270}},
      {"Enter keeps the place", Ending::kEnter, false, Rect{130, 120, 330, 270}},
      {"Escape puts it back", Ending::kEscape, false, kStart},
      {"a child moves within its parent", Ending::kRelease, true, Rect{130, 120, 330, 270}},
      {"Escape puts a child back", Ending::kEscape, true, kStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window parent;
    Sizable w;
    if (c.child) {
      ASSERT_TRUE(parent.Create(kSizingClass, "", ws::kPopup | ws::kVisible, 0,
                                Rect{50, 40, 650, 540}, nullptr, 0));
      ASSERT_TRUE(w.Create(kSizingClass, "moves",
                           ws::kChild | ws::kCaption | ws::kThickFrame | ws::kVisible, 0,
                           Rect{50, 60, 250, 210}, &parent, 1));
      testing_ui::RunUntilIdle();
    } else {
      MakeCaptioned(&w);
    }
    ASSERT_TRUE(Same(w.GetWindowRect(), kStart)) << Text(w.GetWindowRect());
    testing_ui::MouseDown(testing_ui::Button::kLeft, kOnCaption);
    testing_ui::MouseMove(Point{kOnCaption.x + 10, kOnCaption.y + 5});
    testing_ui::MouseMove(Point{kOnCaption.x + 30, kOnCaption.y + 20});
    if (c.ending == Ending::kEscape) testing_ui::KeyDown(ui::vk::kEscape);
    if (c.ending == Ending::kEnter) testing_ui::KeyDown(ui::vk::kReturn);
    testing_ui::MouseUp(testing_ui::Button::kLeft, Point{kOnCaption.x + 30, kOnCaption.y + 20});
    testing_ui::RunUntilIdle();
    EXPECT_TRUE(Same(w.GetWindowRect(), c.expected)) << Text(w.GetWindowRect());
    // Each step offered the window rectangle the pointer asked for, on the
    // screen, while the window held the mouse; the mouse is free after it.
    ASSERT_EQ(w.offered.size(), 2u);
    EXPECT_TRUE(Same(w.offered[0], Rect{110, 105, 310, 255})) << Text(w.offered[0]);
    EXPECT_TRUE(Same(w.offered[1], Rect{130, 120, 330, 270})) << Text(w.offered[1]);
    EXPECT_EQ(w.capturedThen, (std::vector<bool>{true, true}));
    EXPECT_EQ(Window::GetCapture(), nullptr);
    testing_ui::ResetInput();
  }
}

TEST_F(WindowSizingTest, ASideOrCornerDragSizesWithinTheTrackingSizes) {
  // Without a caption every border and corner of the frame sizes: the
  // frame is 4 pixels wide around {104, 104, 296, 246}.
  struct Case {
    const char* name;
    LRESULT hit;
    Point press;
    Point drag;
    Rect expected;
    int cursor;
  };
  // clang-format off
  const Case cases[] = {
      {"right edge grows", ht::kRight, {298, 175}, {50, 0},
       {100, 100, 350, 250}, cursor_id::kSizeWE},
      {"right edge stops at the widest", ht::kRight, {298, 175}, {200, 0},
       {100, 100, 400, 250}, cursor_id::kSizeWE},
      {"left edge stops at the narrowest, the right edge kept", ht::kLeft, {102, 175}, {100, 0},
       {150, 100, 300, 250}, cursor_id::kSizeWE},
      {"top edge grows", ht::kTop, {200, 102}, {0, -30},
       {100, 70, 300, 250}, cursor_id::kSizeNS},
      {"bottom edge stops at the tallest", ht::kBottom, {200, 248}, {0, 100},
       {100, 100, 300, 320}, cursor_id::kSizeNS},
      {"top-left corner moves both its edges", ht::kTopLeft, {102, 102}, {-20, -20},
       {80, 80, 300, 250}, cursor_id::kSizeNWSE},
      {"bottom-right corner stops at both largest sizes", ht::kBottomRight, {298, 248}, {500, 500},
       {100, 100, 400, 320}, cursor_id::kSizeNWSE},
      {"top-right corner stops at the lowest height", ht::kTopRight, {298, 102}, {20, 100},
       {100, 150, 320, 250}, cursor_id::kSizeNESW},
      {"bottom-left corner keeps the top-right corner", ht::kBottomLeft, {102, 248}, {-300, -100},
       {0, 100, 300, 200}, cursor_id::kSizeNESW},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sizable w;
    w.handler = [](uint32_t m, WPARAM, LPARAM l, LRESULT*) {
      if (m != msg::kGetMinMaxInfo) return false;
      auto* info = reinterpret_cast<ui::MinMaxInfo*>(l);
      info->minTrackSize = Point{150, 100};
      info->maxTrackSize = Point{300, 220};
      return true;
    };
    ASSERT_TRUE(w.Create(kSizingClass, "sizes", ws::kPopup | ws::kThickFrame | ws::kVisible, 0,
                         kStart, nullptr, 0));
    testing_ui::RunUntilIdle();
    const Point to{c.press.x + c.drag.x, c.press.y + c.drag.y};
    testing_ui::MouseDown(testing_ui::Button::kLeft, c.press);
    testing_ui::MouseMove(to);
    testing_ui::MouseUp(testing_ui::Button::kLeft, to);
    testing_ui::RunUntilIdle();
    EXPECT_TRUE(Same(w.GetWindowRect(), c.expected)) << Text(w.GetWindowRect());
    // The sizing message named the border and offered the rectangle already
    // within the sizes, while the window held the mouse and the border's
    // cursor showed.
    ASSERT_EQ(w.offered.size(), 1u);
    EXPECT_EQ(w.hits[0], c.hit);
    EXPECT_TRUE(Same(w.offered[0], c.expected)) << Text(w.offered[0]);
    EXPECT_TRUE(w.capturedThen[0]);
    EXPECT_EQ(w.cursorThen[0], ui::LoadStandardCursor(c.cursor));
    testing_ui::ResetInput();
  }
}

// The window has the last word on where it goes, whether the pointer or the
// desktop moved it: here it keeps to a grid of 10 pixels.
// With a caption, the sizing frame still runs round it: the two top
// corners and the frame at either end of the caption band size the window,
// and only the band between them is the caption (frame 4 pixels wide).
TEST_F(WindowSizingTest, TheFrameRoundACaptionSizesAtItsCornersAndEnds) {
  Sizable w;
  MakeCaptioned(&w);
  const struct {
    Point at;
    LRESULT hit;
  } cases[] = {
      {{101, 101}, ht::kTopLeft},  {{298, 101}, ht::kTopRight}, {{200, 101}, ht::kTop},
      {{101, 112}, ht::kLeft},     {{298, 112}, ht::kRight},    {{200, 112}, ht::kCaption},
      {{101, 248}, ht::kBottomLeft}, {{298, 248}, ht::kBottomRight},
  };
  for (const auto& c : cases)
    EXPECT_EQ(w.Send(msg::kNcHitTest, 0, ui::PointToLParam(c.at)), c.hit)
        << c.at.x << "," << c.at.y;
  // A press on a top corner sizes both of its edges.
  testing_ui::MouseDown(testing_ui::Button::kLeft, {101, 101});
  testing_ui::MouseMove({81, 91});
  testing_ui::MouseUp(testing_ui::Button::kLeft, {81, 91});
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(Same(w.GetWindowRect(), Rect{80, 90, 300, 250})) << Text(w.GetWindowRect());
}

TEST_F(WindowSizingTest, TheMovingHandlersRectangleIsTheOneApplied) {
  Sizable w;
  w.handler = [](uint32_t m, WPARAM, LPARAM l, LRESULT*) {
    if (m != msg::kMoving) return false;
    auto* r = reinterpret_cast<Rect*>(l);
    const int32_t dx = -(r->left % 10), dy = -(r->top % 10);
    *r = Rect{r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
    return true;
  };
  MakeCaptioned(&w);
  testing_ui::MouseDown(testing_ui::Button::kLeft, kOnCaption);
  testing_ui::MouseMove(Point{kOnCaption.x + 27, kOnCaption.y + 14});
  testing_ui::MouseUp(testing_ui::Button::kLeft, Point{kOnCaption.x + 27, kOnCaption.y + 14});
  testing_ui::RunUntilIdle();
  ASSERT_EQ(w.offered.size(), 1u);
  EXPECT_TRUE(Same(w.offered[0], Rect{127, 114, 327, 264})) << Text(w.offered[0]);
  EXPECT_TRUE(Same(w.GetWindowRect(), Rect{120, 110, 320, 260})) << Text(w.GetWindowRect());

  // The desktop moves the toolkit's window behind our back: the window is
  // asked, and both it and the toolkit's window end where it answered.
  w.offered.clear();
  ASSERT_TRUE(testing_ui::MoveHostFromOutside(&w, Point{403, 298}));
  testing_ui::RunUntilIdle();
  ASSERT_EQ(w.offered.size(), 1u);
  EXPECT_TRUE(Same(w.offered[0], Rect{403, 298, 603, 448})) << Text(w.offered[0]);
  EXPECT_TRUE(Same(w.GetWindowRect(), Rect{400, 290, 600, 440})) << Text(w.GetWindowRect());
  EXPECT_TRUE(Same(testing_ui::HostGeometry(&w), Rect{400, 290, 600, 440}))
      << Text(testing_ui::HostGeometry(&w));
  // The correction is ours: it is not taken for another move.
  testing_ui::RunUntilIdle();
  EXPECT_EQ(w.offered.size(), 1u);
}

TEST_F(WindowSizingTest, EachHitTestAnswerSetsItsCursor) {
  static const ui::Cursor* const kClassCursor = ui::LoadStandardCursor(cursor_id::kIBeam);
  static bool registered = false;
  if (!registered) {
    ui::WindowClass cls;
    cls.name = "SxSizingCursor";
    cls.cursor = kClassCursor;
    registered = ui::RegisterWindowClass(cls);
  }
  const ui::Cursor* arrow = ui::LoadStandardCursor(cursor_id::kArrow);
  auto standard = [](int id) { return ui::LoadStandardCursor(id); };
  struct Case {
    LRESULT hit;
    const ui::Cursor* cursor;
  };
  const Case cases[] = {
      {ht::kClient, kClassCursor},
      {ht::kCaption, arrow},
      {ht::kSysMenu, arrow},
      {ht::kBorder, arrow},
      {ht::kClose, arrow},
      {ht::kLeft, standard(cursor_id::kSizeWE)},
      {ht::kRight, standard(cursor_id::kSizeWE)},
      {ht::kTop, standard(cursor_id::kSizeNS)},
      {ht::kBottom, standard(cursor_id::kSizeNS)},
      {ht::kTopLeft, standard(cursor_id::kSizeNWSE)},
      {ht::kBottomRight, standard(cursor_id::kSizeNWSE)},
      {ht::kTopRight, standard(cursor_id::kSizeNESW)},
      {ht::kBottomLeft, standard(cursor_id::kSizeNESW)},
  };
  Sizable w;
  LRESULT answer = ht::kClient;
  w.handler = [&answer](uint32_t m, WPARAM, LPARAM, LRESULT* r) {
    if (m != msg::kNcHitTest) return false;
    *r = answer;
    return true;
  };
  ASSERT_TRUE(w.Create("SxSizingCursor", "", ws::kPopup | ws::kVisible, 0, kStart, nullptr, 0));
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    answer = c.hit;
    ui::SetCursor(nullptr);
    testing_ui::MouseMove(Point{150 + (++step), 150});
    testing_ui::RunUntilIdle();
    EXPECT_EQ(ui::GetCursor(), c.cursor);
  }
}

// The mend: a handler the loop or the cursor request calls may destroy the
// window (here a self-deleting one); nothing touches it afterwards.
TEST_F(WindowSizingTest, AHandlerThatDestroysTheWindowEndsItsLoop) {
  struct Case {
    const char* name;
    uint32_t message;
    int destroyAt;  // the how-many-th such message destroys
    Point press;
  };
  const Case cases[] = {
      {"moving", msg::kMoving, 1, kOnCaption},
      {"sizing", msg::kSizing, 1, {298, 175}},
      {"tracking sizes at the start", msg::kGetMinMaxInfo, 1, {298, 175}},
      {"tracking sizes while placed", msg::kGetMinMaxInfo, 2, {298, 175}},
      {"placed", msg::kWindowPosChanged, 1, {298, 175}},
      {"mouse taken", msg::kCaptureChanged, 1, kOnCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = new Sizable(true);
    MakeCaptioned(w);
    int seen = 0;
    w->handler = [w, &c, &seen](uint32_t m, WPARAM, LPARAM, LRESULT*) {
      if (m == c.message && ++seen == c.destroyAt) w->Destroy();
      return false;
    };
    testing_ui::MouseDown(testing_ui::Button::kLeft, c.press);
    testing_ui::MouseMove(Point{c.press.x + 20, c.press.y + 10});
    testing_ui::MouseMove(Point{c.press.x + 40, c.press.y + 20});
    testing_ui::MouseUp(testing_ui::Button::kLeft, Point{c.press.x + 40, c.press.y + 20});
    testing_ui::RunUntilIdle();
    EXPECT_FALSE(ui::IsWindow(w));
    EXPECT_EQ(Window::GetCapture(), nullptr);
    if (ui::IsWindow(w)) w->Destroy();
    testing_ui::ResetInput();
  }

  // A parent's cursor handler that destroys the child asking it.
  Sizable parent;
  MakeCaptioned(&parent);
  auto* child = new Sizable(true);
  ASSERT_TRUE(child->Create(kSizingClass, "", ws::kChild | ws::kVisible, 0, Rect{10, 10, 60, 60},
                            &parent, 1));
  parent.handler = [child](uint32_t m, WPARAM, LPARAM, LRESULT*) {
    if (m == msg::kSetCursor && ui::IsWindow(child)) child->Destroy();
    return false;
  };
  testing_ui::MouseMove(&parent, Point{20, 20});
  testing_ui::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(child));
}

TEST_F(WindowSizingTest, ASyncActiveMiniFrameAnswersTheFloatStatusQuery) {
  Sizable frame;
  MakeCaptioned(&frame);
  ui::MiniFrameWindow following;
  ASSERT_TRUE(following.CreateMiniFrame("Palette", ui::mfs::kSyncActive | ws::kVisible,
                                        Rect{400, 100, 500, 200}, &frame));
  ui::MiniFrameWindow loose;
  ASSERT_TRUE(loose.CreateMiniFrame("Loose", ws::kVisible, Rect{400, 300, 500, 400}, &frame));
  Window popup;
  ASSERT_TRUE(popup.Create(kSizingClass, "", ws::kPopup | ws::kVisible, 0, Rect{600, 100, 700, 200},
                           nullptr, 0));
  const WPARAM asked = ui::floatstatus::kSyncActive;
  EXPECT_NE(ui::SendMessage(&following, msg::kQueryFloatStatus, asked, 0), 0);
  EXPECT_EQ(ui::SendMessage(&loose, msg::kQueryFloatStatus, asked, 0), 0);
  EXPECT_EQ(ui::SendMessage(&popup, msg::kQueryFloatStatus, asked, 0), 0);
  EXPECT_EQ(ui::SendMessage(&frame, msg::kQueryFloatStatus, asked, 0), 0);
}

}  // namespace
