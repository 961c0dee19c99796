// The start-up tablet probe: the desktop's pens, then the configured driver,
// and nothing loaded when neither is there.
#include "tools/tablet_probe.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appkit/tablet_binding.h"
#include "platform/window_testing.h"

namespace tablet_probe_test_detail {

using ui::testing::InputDeviceKind;

// A driver binding that answers a fixed value and notes what it was asked.
class TabletProbeFakeBinding : public TABLET_BINDING {
 public:
  explicit TabletProbeFakeBinding(uint32_t answer) : answer_(answer) {}
  uint32_t Info(uint32_t category, uint32_t index, void* output) override {
    calls.push_back({category, index, output});
    return answer_;
  }
  intptr_t Open(void*, void*, int) override { return 0; }
  int Packet(intptr_t, uint32_t, void*) override { return 0; }
  void Unload() override {}

  struct Call {
    uint32_t category, index;
    void* output;
  };
  std::vector<Call> calls;

 private:
  uint32_t answer_;
};

// The shared objects mapped into the process, by name.
std::vector<std::string> LoadedObjects() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name ? info->dlpi_name
                                                                                : "");
        return 0;
      },
      &names);
  return names;
}

class TabletProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    bindingBefore_ = g_TabletBinding;
    g_TabletBinding = nullptr;
  }
  void TearDown() override {
    g_TabletBinding = bindingBefore_;
    ui::testing::ResetPlatform();
  }
  TABLET_BINDING* bindingBefore_ = nullptr;
};

TEST_F(TabletProbeTest, NoPenAndNoDriverAnswersZeroAndLoadsNothing) {
  ui::testing::ListInputDevices({InputDeviceKind::kMouse, InputDeviceKind::kTouchPad});
  const std::vector<std::string> before = LoadedObjects();
  EXPECT_EQ(ProbeTablet(), 0);
  EXPECT_EQ(LoadedObjects(), before);
  // The probe answers; the main frame is the one that keeps the answer.
  EXPECT_EQ(g_TabletPresent, 0);
}

TEST_F(TabletProbeTest, APenOrAnAnsweringDriverMeansATablet) {
  struct Case {
    const char* name;
    std::vector<InputDeviceKind> devices;
    std::optional<uint32_t> driverAnswer;  // nullopt: no driver bound
    int want;
    size_t driverCalls;
  };
  const Case cases[] = {
      {"a stylus listed: the driver is not asked",
       {InputDeviceKind::kMouse, InputDeviceKind::kStylus},
       0u,
       1,
       0},
      {"a puck listed", {InputDeviceKind::kPuck}, std::nullopt, 1, 0},
      {"no pen, a driver that gives its answer's size", {InputDeviceKind::kMouse}, 84u, 1, 1},
      {"no pen, a driver that answers nothing", {InputDeviceKind::kMouse}, 0u, 0, 1},
      {"no pen, no driver", {}, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::ListInputDevices(c.devices);
    std::optional<TabletProbeFakeBinding> driver;
    if (c.driverAnswer) driver.emplace(*c.driverAnswer);
    g_TabletBinding = driver ? &*driver : nullptr;
    EXPECT_EQ(ProbeTablet(), c.want);
    if (driver) {
      ASSERT_EQ(driver->calls.size(), c.driverCalls);
      // Category 0, index 0, no buffer: only the size of the answer.
      for (const TabletProbeFakeBinding::Call& call : driver->calls) {
        EXPECT_EQ(call.category, 0u);
        EXPECT_EQ(call.index, 0u);
        EXPECT_EQ(call.output, nullptr);
      }
    }
    g_TabletBinding = nullptr;
  }
}

}  // namespace tablet_probe_test_detail
