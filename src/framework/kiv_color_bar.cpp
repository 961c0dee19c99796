#include "framework/kiv_color_bar.h"

CKIVColorBar::CKIVColorBar() = default;
CKIVColorBar::~CKIVColorBar() = default;

const ui::RuntimeClass* CKIVColorBar::Class() {
  return CKIVPopupMenuBar::Class();
}
const ui::RuntimeClass* CKIVColorBar::GetRuntimeClass() const {
  return Class();
}

bool CKIVColorBar::CreateControl(ui::Window*, uint32_t, int, const gfx::Palette*, int, int, int) {
  return false;
}
void CKIVColorBar::ContextToSize(bool, bool) {}
void CKIVColorBar::SetColor(gfx::Color color) {
  m_Color = color;
}
