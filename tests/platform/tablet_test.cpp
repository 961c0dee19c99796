#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

// What a window heard of the pen and the mouse, in order.
struct PenNotice {
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const PenNotice&) const = default;
};

class PenWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    const bool pen = message == msg::kTabletPacket || message == msg::kTabletProximity;
    if (pen || message == msg::kLButtonDown || message == msg::kLButtonUp)
      heard.push_back({message, wParam, pen ? lParam : 0});
    if (message == msg::kTabletPacket && !takesPackets) return DefaultProc(message, wParam, lParam);
    return pen ? 0 : DefaultProc(message, wParam, lParam);
  }
  std::vector<PenNotice> heard;
  bool takesPackets = true;
};

class TabletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform("SxTabletTest");
    ASSERT_TRUE(frame_.Create("SxTabletTest", "frame", ws::kPopup | ws::kVisible, 0,
                              {200, 100, 600, 400}, nullptr, 0));
    ASSERT_TRUE(view_.Create("SxTabletTest", "view", ws::kChild | ws::kVisible, 0,
                             {20, 30, 220, 230}, &frame_, 1));
    testing_ui::RunUntilIdle();
    Clear();
  }
  void TearDown() override { testing_ui::ResetPlatform(); }
  void Clear() {
    frame_.heard.clear();
    view_.heard.clear();
  }

  PenWindow frame_;
  PenWindow view_;
};

PenNotice Packet(uint32_t pressure, Point screen) {
  return {msg::kTabletPacket, pressure, ui::PointToLParam(screen)};
}
PenNotice Proximity(bool near) {
  return {msg::kTabletProximity, 0, ui::MakeLParam(near ? 1 : 0, 0)};
}

TEST_F(TabletTest, PenInputFromTheToolkitBecomesNoticesAheadOfItsMouseInput) {
  testing_ui::PenProximityToApplication(true);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame_.heard, std::vector<PenNotice>{Proximity(true)});
  EXPECT_TRUE(view_.heard.empty()) << "proximity is told to top-level windows only";

  const Point inView{60, 70};  // frame client point inside the view
  const Point screen = frame_.ClientToScreen(inView);
  using testing_ui::PenAction;
  struct Case {
    const char* what;
    PenAction action;
    double pressure;
    uint32_t scaled;
    bool viewTakes;
    bool captured;  // the frame holds the capture
    PenWindow* receiver;
  } const cases[] = {
      {"a half press", PenAction::kPress, 0.5, 512, true, false, &view_},
      {"full pressure", PenAction::kMove, 1.0, 1024, true, false, &view_},
      {"lifted", PenAction::kRelease, 0.0, 0, true, false, &view_},
      {"beyond full is full", PenAction::kMove, 1.5, 1024, true, false, &view_},
      {"a view that leaves it passes it up", PenAction::kMove, 0.25, 256, false, false, &frame_},
      {"the capture window takes it", PenAction::kMove, 0.75, 768, true, true, &frame_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    view_.takesPackets = c.viewTakes;
    if (c.captured) frame_.SetCapture();
    EXPECT_FALSE(testing_ui::PenEventOnHost(&frame_, c.action, inView, c.pressure))
        << "left unaccepted, so that the toolkit makes its mouse input too";
    testing_ui::RunUntilIdle();
    const std::vector<PenNotice> packet = {Packet(c.scaled, screen)};
    // The view hears what reaches it first, also what it passes up.
    const bool viewHears = !c.captured;
    EXPECT_EQ(view_.heard, viewHears ? packet : std::vector<PenNotice>{});
    EXPECT_EQ(frame_.heard, c.receiver == &frame_ ? packet : std::vector<PenNotice>{});
    if (c.captured) Window::ReleaseCapture();
  }

  // The toolkit's mouse input of the same pen input arrives after the
  // packet, so a handler of the mouse message sees the pressure that went
  // with it.
  Clear();
  view_.takesPackets = true;
  testing_ui::PenEventOnHost(&frame_, PenAction::kPress, inView, 0.5);
  testing_ui::MouseDown(&frame_, testing_ui::Button::kLeft, inView);
  testing_ui::RunUntilIdle();
  ASSERT_EQ(view_.heard.size(), 2u);
  EXPECT_EQ(view_.heard[0], Packet(512, screen));
  EXPECT_EQ(view_.heard[1].message, msg::kLButtonDown);
  testing_ui::MouseUp(&frame_, testing_ui::Button::kLeft, inView);

  Clear();
  testing_ui::PenProximityToApplication(false);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(frame_.heard, std::vector<PenNotice>{Proximity(false)});
}

TEST_F(TabletTest, ATabletIsPresentWhenTheDeviceListHoldsAPen) {
  using Kind = testing_ui::InputDeviceKind;
  struct Case {
    const char* what;
    std::vector<Kind> devices;
    bool present;
  } const cases[] = {
      {"nothing listed", {}, false},
      {"a mouse and a touch pad", {Kind::kMouse, Kind::kTouchPad}, false},
      {"a stylus beside the mouse", {Kind::kMouse, Kind::kStylus}, true},
      {"a puck", {Kind::kPuck}, true},
  };
  for (const Case& c : cases) {
    testing_ui::ListInputDevices(c.devices);
    EXPECT_EQ(ui::TabletPresent(), c.present) << c.what;
  }
  testing_ui::ResetPlatform();
  // The toolkit's own list: the off-screen platform lists no pen.
  if (!ui::HasDisplay()) {
    EXPECT_FALSE(ui::TabletPresent());
  }
}

}  // namespace
