// Customisation mode on the bars: the class-wide switch, the press that
// selects and drags a button (with Alt, quick customisation), and the
// stretching of a button's width.
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_drop.h"

namespace {

KIVButtonAppearance* g_buttonAppearance = nullptr;
KIVCustomizeToolbarList* g_customizeToolbarList = nullptr;

}  // namespace

KIVButtonAppearance* SetKIVButtonAppearance(KIVButtonAppearance* dialog) {
  KIVButtonAppearance* before = g_buttonAppearance;
  g_buttonAppearance = dialog;
  return before;
}

bool KIVEditButtonAppearance(CKIVToolbarButton* button, CKIVImageList* userImages,
                             CKIVToolBar* bar, bool menuMode) {
  if (g_buttonAppearance == nullptr || button == nullptr) return false;
  return g_buttonAppearance->EditButton(button, userImages, bar, menuMode);
}

KIVCustomizeToolbarList* SetKIVCustomizeToolbarList(KIVCustomizeToolbarList* list) {
  KIVCustomizeToolbarList* before = g_customizeToolbarList;
  g_customizeToolbarList = list;
  return before;
}

bool CKIVToolBar::SetCustomizeMode(bool on) {
  if (s_bCustomizeMode == on) return false;
  s_bCustomizeMode = on;
  return true;
}

void CKIVToolBar::OnCustomizeModeChanged(bool) {}

bool CKIVToolBar::OnCustomizeLButtonDown(gfx::Point) {
  return false;
}

bool CKIVToolBar::OnStretchMouseMove(gfx::Point) {
  return false;
}

bool CKIVToolBar::OnStretchLButtonUp(gfx::Point) {
  return false;
}

void CKIVToolBar::CancelStretch() {
  m_bStretching = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
}

// Over the selected button's right edge in customisation mode, or while a
// width is dragged, the stretch cursor shows.
bool CKIVToolBar::OnCustomizeSetCursor() {
  bool stretch = m_bStretching;
  if (!stretch && IsCustomizeMode() && !m_bLocked) {
    CKIVToolbarButton* selected = GetButton(m_iSelected);
    const gfx::Point p = ScreenToClient(ui::GetCursorPos());
    if (selected != nullptr && selected->IsResizable()) {
      const gfx::Rect& r = selected->m_rect;
      stretch = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom &&
                p.x >= r.right - 6;
    }
  }
  if (!stretch) return false;
  ui::SetCursor(KIVGlobal().StretchCursor());
  return true;
}

const gfx::Brush* CKIVToolBar::OnCustomizeCtlColor(gfx::DrawContext* dc, ui::Window* control,
                                                   uint32_t message) {
  if (!s_bCustomizeMode || m_bLocked || dc == nullptr || control == nullptr) return nullptr;
  for (CKIVToolbarButton* button : m_Buttons)
    if (button->OwnsWindow(control)) return button->GetControlBrush(*dc, message);
  return nullptr;
}

void CKIVToolBar::OnCustomizeShowWindow(bool shown) {
  if (!s_bCustomizeMode || m_bLocked || g_customizeToolbarList == nullptr) return;
  g_customizeToolbarList->OnToolbarShown(this, shown);
}
