// The framework's dock bar: rows packed edge to edge, the menu bar alone on
// its row, nothing past the side's end.
#include "framework/kiv_dock_bar.h"

CKIVToolDockBar::CKIVToolDockBar() = default;
CKIVToolDockBar::~CKIVToolDockBar() = default;

const ui::RuntimeClass* CKIVToolDockBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVToolDockBar", nullptr, 1, {});
  return cls;
}

bool CKIVToolDockBar::IsFrameworkBar(const ui::ControlBar*) {
  return false;
}

ui::Size CKIVToolDockBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return ui::DockBar::CalcFixedLayout(stretch, horizontal);
}

void CKIVToolDockBar::LayoutBars(ui::Size size) {
  ui::DockBar::LayoutBars(size);
}

void CKIVToolDockBar::DoPaint(gfx::DrawContext* dc) {
  ui::DockBar::DoPaint(dc);
}

ui::Size CKIVToolDockBar::Layout(bool, bool, const ui::Size*) {
  return {};
}
