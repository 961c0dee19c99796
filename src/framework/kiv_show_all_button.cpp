// The show-all item of shortened menus.
#include "framework/kiv_show_all_button.h"

#include "platform/runtime_class.h"

CKIVShowAllButton::CKIVShowAllButton() = default;
CKIVShowAllButton::~CKIVShowAllButton() = default;

const ui::RuntimeClass* CKIVShowAllButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVShowAllButton", CKIVToolbarMenuButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVShowAllButton); });
  return cls;
}
const ui::RuntimeClass* CKIVShowAllButton::GetRuntimeClass() const {
  return Class();
}

void CKIVShowAllButton::Draw(gfx::DrawContext&, const gfx::Rect&, CKIVImageList*, bool, bool,
                             bool, bool, bool) {}

gfx::Size CKIVShowAllButton::MeasureSize(gfx::DrawContext&, gfx::Size, bool) {
  return {50, 15};
}

bool CKIVShowAllButton::OnClick(ui::Window*, bool) {
  return false;
}

bool CKIVShowAllButton::AskFrameForTooltip(ui::Window*, ui::ToolInfo*) {
  return false;
}

bool CKIVShowAllButton::OpenPopupMenu(ui::Window* bar) {
  return OnClick(bar, false);
}
