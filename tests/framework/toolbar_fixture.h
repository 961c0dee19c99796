// What the toolbar tests share: a frame that docks bars, answers the bars'
// frame hooks and records what the bars send it (commands, registered
// messages, status prompts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/window.h"
#include "support/dock_frame.h"

namespace toolbar_test {

struct SentMessage {
  uint32_t message;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
};

class HookFrame : public dock_test::TestFrame, public KIVFrameHooks {
 public:
  bool Make(const ui::Rect& rect, const std::string& title = "Frame") {
    return dock_test::TestFrame::Make(rect, title, nullptr, /*docking=*/true);
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= 0xC000 && message <= 0xFFFF) registered.push_back({message, wParam, lParam});
    if (message == ui::msg::kSetMessageString) prompts.push_back(uint32_t(wParam));
    return dock_test::TestFrame::WindowProc(message, wParam, lParam);
  }
  bool OnGetToolbarButtonTooltip(CKIVToolbarButton*, std::string* text) override {
    if (!frameTooltip) return false;
    *text = tooltipText;
    return true;
  }
  // Registered messages, prompts (string ids) in the order they came.
  std::vector<SentMessage> registered;
  std::vector<uint32_t> prompts;
  bool frameTooltip = false;
  std::string tooltipText;
};

}  // namespace toolbar_test
