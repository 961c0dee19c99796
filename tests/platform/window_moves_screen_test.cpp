// Windows that move on a real display: the pointer of the display drags a
// caption, and another program moves the toolkit's window behind the
// window's back. These cases need a display and xdotool; off-screen, or
// without xdotool, they are skipped.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/screen_capture.h"

namespace {

using screencap::RunProgram;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

constexpr const char* kMovesClass = "SxMovesScreenTest";

std::string Text(const Rect& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

bool Same(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps its window on a grid of 10 pixels and counts the moves offered.
class GridWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kMoving) {
      auto* r = reinterpret_cast<Rect*>(lParam);
      offered.push_back(*r);
      const int32_t dx = -(r->left % 10), dy = -(r->top % 10);
      *r = Rect{r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
      return 1;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Rect> offered;
};

// Where the display has the window, as xdotool reads it; {-1, -1} when it
// cannot tell.
Point DisplayedAt(uint64_t id) {
  std::string out;
  if (RunProgram({"xdotool", "getwindowgeometry", "--shell", std::to_string(id)}, &out) != 0)
    return Point{-1, -1};
  Point at{-1, -1};
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) at.x = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) at.y = std::stoi(line.substr(2));
  }
  return at;
}

class WindowMovesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::HasDisplay()) GTEST_SKIP() << "needs a display (runs under Xvfb)";
    if (!testing_ui::ProgramAvailable("xdotool")) GTEST_SKIP() << "needs xdotool";
    testing_ui::ResetPlatform();
    control_host::RegisterPlainClass(kMovesClass);
    ASSERT_TRUE(window.Create(kMovesClass, "moves",
                              ws::kPopup | ws::kCaption | ws::kThickFrame | ws::kVisible, 0,
                              Rect{100, 100, 300, 250}, nullptr, 0));
    ASSERT_TRUE(screencap::ShowFrame(&window));
    id = testing_ui::HostNativeId(&window);
    ASSERT_NE(id, 0u);
  }
  void TearDown() override { testing_ui::ResetPlatform(); }

  // Handles our events and messages until the window was offered a move (a
  // bounded number of rounds).
  void WaitForAMove() {
    int rounds = 0;
    testing_ui::PumpEventsUntil([&] {
      testing_ui::RunUntilIdle();
      return !window.offered.empty() || ++rounds > 1000;
    });
    testing_ui::RunUntilIdle();
    testing_ui::SyncWithDisplay();
  }

  GridWindow window;
  uint64_t id = 0;
};

TEST_F(WindowMovesScreenTest, TheDisplaysPointerDragsTheCaption) {
  // From a point of the caption, 40 right and 30 down (on the grid).
  ASSERT_EQ(RunProgram({"xdotool", "mousemove", "150", "110", "mousedown", "1", "mousemove", "170",
                        "125", "mousemove", "190", "140", "mouseup", "1"}),
            0);
  WaitForAMove();
  EXPECT_TRUE(Same(window.GetWindowRect(), Rect{140, 130, 340, 280}))
      << Text(window.GetWindowRect());
  const Point shown = DisplayedAt(id);
  EXPECT_EQ(shown.x, 140);
  EXPECT_EQ(shown.y, 130);
}

TEST_F(WindowMovesScreenTest, AMoveByAnotherProgramEndsWhereTheWindowAnswers) {
  ASSERT_EQ(RunProgram({"xdotool", "windowmove", std::to_string(id), "403", "298"}), 0);
  WaitForAMove();
  ASSERT_FALSE(window.offered.empty());
  EXPECT_TRUE(Same(window.offered[0], Rect{403, 298, 603, 448})) << Text(window.offered[0]);
  EXPECT_TRUE(Same(window.GetWindowRect(), Rect{400, 290, 600, 440}))
      << Text(window.GetWindowRect());
  const Point shown = DisplayedAt(id);
  EXPECT_EQ(shown.x, 400);
  EXPECT_EQ(shown.y, 290);
  // The display's report of the correction is not taken for another move.
  testing_ui::RunUntilIdle();
  EXPECT_EQ(window.offered.size(), 1u);
}

}  // namespace
