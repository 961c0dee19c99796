// What the colour bar and colour menu button tests share: a frame that logs
// the prompts and commands it gets in one order and answers the document
// colours question, and lookups of a bar's buttons by kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/kiv_color_bar.h"
#include "framework/kiv_color_menu_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

namespace color_bar_support {

// One message the frame got: 'p' a prompt (string id), 'c' a command.
struct LoggedMessage {
  char kind;
  uint32_t value;
  bool operator==(const LoggedMessage&) const = default;
};

class ColorLogFrame : public toolbar_test::HookFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kSetMessageString) log.push_back({'p', uint32_t(wParam)});
    if (message == ui::msg::kCommand) log.push_back({'c', uint32_t(ui::LowWord(uint32_t(wParam)))});
    if (message == KIVGetDocumentColorsMessage()) {
      asked.push_back(uint32_t(wParam));
      auto* colors = reinterpret_cast<std::vector<gfx::Color>*>(lParam);
      if (colors != nullptr) colors->insert(colors->end(), documents.begin(), documents.end());
      return 0;
    }
    return toolbar_test::HookFrame::WindowProc(message, wParam, lParam);
  }
  std::vector<LoggedMessage> log;
  // The colours it reports as the document's, and the commands asked for.
  std::vector<gfx::Color> documents;
  std::vector<uint32_t> asked;
};

// The bar's colour buttons of a kind, in order.
inline std::vector<CColorButton*> ColorCellsOf(const CKIVColorBar& bar, KIVColorCellKind kind) {
  std::vector<CColorButton*> out;
  for (CKIVToolbarButton* b : bar.GetAllButtons())
    if (auto* cell = dynamic_cast<CColorButton*>(b); cell != nullptr && cell->Kind() == kind)
      out.push_back(cell);
  return out;
}

inline CColorButton* FirstColorCellOf(const CKIVColorBar& bar, KIVColorCellKind kind) {
  const std::vector<CColorButton*> cells = ColorCellsOf(bar, kind);
  return cells.empty() ? nullptr : cells.front();
}

inline gfx::Point CentreOf(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Press and release as the bar's window gets them, in its client points.
inline void PressAndRelease(ui::Window* bar, gfx::Point down, gfx::Point up) {
  bar->Send(ui::msg::kMouseMove, 0, ui::PointToLParam(down));
  bar->Send(ui::msg::kLButtonDown, 0, ui::PointToLParam(down));
  bar->Send(ui::msg::kMouseMove, 0, ui::PointToLParam(up));
  bar->Send(ui::msg::kLButtonUp, 0, ui::PointToLParam(up));
}

// The platform and the framework's colours and fonts, fresh for a test.
inline void FreshColorBarPlatform() {
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  KIVForgetLastColors();
  CKIVColorBar::Class();
  CColorButton::Class();
  CKIVColorMenuButton::Class();
}

}  // namespace color_bar_support
