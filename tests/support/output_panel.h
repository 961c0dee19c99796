// A stand-in main frame for the tests of code that reports to the output
// panel, and a test whose layout compiles make their default feature file in
// its scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "granary/feature_files.h"
#include "model/frame_link.h"
#include "support/scratch_folder.h"

namespace fixtures {

// What the stand-in frame received with WMX_OUTPUTTEXT (wParam 0), in order.
inline std::vector<std::string>& ReceivedOutput() {
  static std::vector<std::string> received;
  return received;
}

inline intptr_t ReceiveOutput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WMX_OUTPUTTEXT && wParam == 0)
    ReceivedOutput().push_back(reinterpret_cast<const char*>(lParam));
  return 7;
}

inline std::string AllReceivedOutput() {
  std::string all;
  for (const std::string& r : ReceivedOutput())
    all += r;
  return all;
}

class OutputPanelTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    savedPath_ = g_DefaultFeaturePath;
    g_DefaultFeaturePath = (dir_ / "serivox.fea").string();
    savedReceiver_ = SetFrameReceiver(ReceiveOutput);
    ReceivedOutput().clear();
  }
  void TearDown() override {
    SetFrameReceiver(savedReceiver_);
    g_DefaultFeaturePath = savedPath_;
    ReceivedOutput().clear();
    ScratchFolderTest::TearDown();
  }

  std::string savedPath_;
  FRAME_RECEIVER savedReceiver_ = nullptr;
};

}  // namespace fixtures
