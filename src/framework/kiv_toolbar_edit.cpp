// Customisation mode on the bars: the class-wide switch, the press that
// selects and drags a button (with Alt, quick customisation), the stretching
// of a button's width, and what a bar answers its hosted controls and the
// customise dialog while it is being edited.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/kiv_button_appearance.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_drop.h"
#include "platform/dragdrop.h"
#include "platform/window.h"

namespace {

KIVButtonAppearance* g_buttonAppearance = nullptr;
KIVCustomizeToolbarList* g_customizeToolbarList = nullptr;

// A grab this close to a resizable button's right edge stretches it.
constexpr int32_t kEditStretchGrip = 6;
// The narrowest width a stretch gives, and the least change it makes.
constexpr int32_t kEditMinStretchWidth = 4;
constexpr int32_t kEditMinStretchChange = 6;
// The rubber band's thickness.
constexpr int32_t kEditBandThickness = 2;

bool EditIsLiveBar(const CKIVToolBar* bar) {
  if (bar == nullptr || !ui::IsWindow(bar)) return false;
  const std::vector<CKIVToolBar*>& bars = CKIVToolBar::GetAllToolbars();
  return std::find(bars.begin(), bars.end(), bar) != bars.end();
}

bool EditCtrlDown() {
  return ui::GetKeyState(ui::vk::kControl) < 0;
}

bool EditAltDown() {
  return ui::GetKeyState(ui::vk::kMenu) < 0;
}

gfx::Rect EditGrown(gfx::Rect r, int32_t by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The one stretch under way: the mouse is captured by one bar at a time.
struct EditStretchState {
  CKIVToolBar* bar = nullptr;
  // The band as drawn (bar client coordinates); empty while none shows.
  gfx::Rect shown{};
  // Escape reaches the focus window, not the bar that holds the mouse:
  // a pre-translate hook hears it for the bar.
  int escapeHook = 0;
};
EditStretchState g_editStretch;

// Inverts the band's frame over the bar's top-level window, so that the
// band follows the pointer past the bar's end; the same call again takes
// it away.
void EditInvertBand(CKIVToolBar* bar, const gfx::Rect& clientRect) {
  if (clientRect.IsEmpty() || !ui::IsWindow(bar)) return;
  ui::Window* top = bar->GetTopLevel();
  if (!ui::IsWindow(top)) return;
  const gfx::Rect screen = bar->ClientToScreen(clientRect);
  const gfx::Rect frame = top->GetWindowRect();
  const gfx::Rect r{screen.left - frame.left, screen.top - frame.top, screen.right - frame.left,
                    screen.bottom - frame.top};
  const int32_t t = std::min({kEditBandThickness, r.Width() / 2, r.Height() / 2});
  if (t <= 0) return;
  ui::OverlayContext overlay(top, ui::OverlayContext::Area::kWindow);
  gfx::DrawContext& dc = overlay.dc();
  dc.SetTextColor(gfx::Rgb(0, 0, 0));
  dc.SetBkColor(gfx::Rgb(255, 255, 255));
  const gfx::Brush* old = dc.SelectBrush(KIVHalftoneBrush());
  // Four strips that do not overlap, so that every pixel is inverted once.
  dc.PatBlt(r.left, r.top, r.Width(), t, gfx::rop::kPatInvert);
  dc.PatBlt(r.left, r.bottom - t, r.Width(), t, gfx::rop::kPatInvert);
  dc.PatBlt(r.left, r.top + t, t, r.Height() - 2 * t, gfx::rop::kPatInvert);
  dc.PatBlt(r.right - t, r.top + t, t, r.Height() - 2 * t, gfx::rop::kPatInvert);
  dc.SelectBrush(old);
}

void EditHideBand() {
  if (g_editStretch.bar != nullptr && !g_editStretch.shown.IsEmpty())
    EditInvertBand(g_editStretch.bar, g_editStretch.shown);
  g_editStretch.shown = {};
}

void EditEndStretchState() {
  EditHideBand();
  if (g_editStretch.escapeHook != 0) ui::RemovePreTranslateHook(g_editStretch.escapeHook);
  g_editStretch = {};
}

bool EditStretchEscapeHook(ui::Message& message) {
  if (message.message != ui::msg::kKeyDown || message.wParam != ui::vk::kEscape) return false;
  CKIVToolBar* bar = g_editStretch.bar;
  if (!EditIsLiveBar(bar) || !bar->m_bStretching) {
    EditEndStretchState();
    return false;
  }
  bar->OnCancelMode();
  return true;
}

}  // namespace

KIVButtonAppearance* SetKIVButtonAppearance(KIVButtonAppearance* dialog) {
  KIVButtonAppearance* before = g_buttonAppearance;
  g_buttonAppearance = dialog;
  return before;
}

bool KIVEditButtonAppearance(CKIVToolbarButton* button, CKIVImageList* userImages, CKIVToolBar* bar,
                             bool menuMode) {
  if (button == nullptr) return false;
  if (g_buttonAppearance != nullptr)
    return g_buttonAppearance->EditButton(button, userImages, bar, menuMode);
  // Nothing else installed: the framework's own dialog answers.
  CKIVButtonAppearanceDlg dialog(button, userImages, bar, menuMode);
  return dialog.DoModal() == ui::dlgid::kOk;
}

KIVCustomizeToolbarList* SetKIVCustomizeToolbarList(KIVCustomizeToolbarList* list) {
  KIVCustomizeToolbarList* before = g_customizeToolbarList;
  g_customizeToolbarList = list;
  return before;
}

// ---------------------------------------------------------------------------
// The mode.

bool CKIVToolBar::SetCustomizeMode(bool on) {
  if (s_bCustomizeMode == on) return false;

  // A bar's change may create or destroy bars: the walk starts again over
  // the new list, and no bar hears of the change twice.
  std::vector<CKIVToolBar*> told;
  for (bool restart = true; restart;) {
    restart = false;
    const std::vector<CKIVToolBar*> bars = s_AllToolbars;
    for (CKIVToolBar* bar : bars) {
      if (std::find(told.begin(), told.end(), bar) != told.end() || !EditIsLiveBar(bar)) continue;
      told.push_back(bar);
      bar->OnCustomizeModeChanged(on);
      if (s_AllToolbars != bars) {
        restart = true;
        break;
      }
    }
  }

  s_bCustomizeMode = on;

  // The customise button shows only outside the mode; every bar shows its
  // buttons as the mode draws them.
  const std::vector<CKIVToolBar*> bars = s_AllToolbars;
  for (CKIVToolBar* bar : bars)
    if (EditIsLiveBar(bar) && bar->m_pCustomizeButton != nullptr) bar->RecalcBarLayout();
  for (CKIVToolBar* bar : bars) {
    if (!EditIsLiveBar(bar)) continue;
    bar->Invalidate();
    bar->Update();
  }
  return true;
}

void CKIVToolBar::OnCustomizeModeChanged(bool on) {
  if (m_bStretching) CancelStretch();
  m_iPressed = -1;
  m_iHighlighted = -1;
  m_iSelected = -1;
  // A button's cancel may close a popup that changes the list.
  const std::vector<CKIVToolbarButton*> buttons(m_Buttons.begin(), m_Buttons.end());
  for (CKIVToolbarButton* button : buttons)
    if (ButtonToIndex(button) >= 0) button->OnCancel();
  // Hosted controls are not used while the bar is edited.
  for (CKIVToolbarButton* button : buttons)
    if (ButtonToIndex(button) >= 0 && !button->IsDisabled()) button->EnableControl(!on);
}

// ---------------------------------------------------------------------------
// The press.

bool CKIVToolBar::OnCustomizeLButtonDown(gfx::Point point) {
  if (m_bLocked) return false;
  const bool customizing = s_bCustomizeMode;
  const bool quick = !customizing && s_bAltCustomization && EditAltDown();
  if (!customizing && !quick) return false;

  const int hit = HitTest(point);
  if (hit < 0) {
    // Alt off the buttons is an ordinary press (a docking drag).
    if (quick) return false;
    const int old = m_iSelected;
    m_iSelected = -1;
    if (old >= 0) InvalidateButton(old);
    OnHotButtonChanged(-1);
    if (ui::IsWindow(this))
      ControlBar::WindowProc(ui::msg::kLButtonDown, 0, ui::PointToLParam(point));
    return true;
  }

  if (quick) s_bQuickCustomize = true;
  CKIVToolbarButton* button = GetButton(hit);
  const int old = m_iSelected;
  m_iSelected = hit;
  if (old >= 0 && old != hit) InvalidateButton(old);
  InvalidateButton(hit);
  m_pDragButton = button;
  m_bDragCopy = EditCtrlDown();

  // Ends a quick customisation when the gesture is over.
  auto endQuick = [this, quick] {
    if (!quick) return;
    s_bQuickCustomize = false;
    SetCustomizeMode(false);
    if (ui::IsWindow(this)) Invalidate();
  };

  if (!button->IsCustomizable()) {
    m_iSelected = -1;
    m_pDragButton = nullptr;
    endQuick();
    return true;
  }

  if (!quick && button->IsResizable() && point.x >= button->m_rect.right - kEditStretchGrip &&
      point.x < button->m_rect.right) {
    m_bStretching = true;
    m_rectStretch = button->m_rect;
    if (button->GetControlWindow() != nullptr) m_rectStretch = EditGrown(m_rectStretch, 2);
    EditEndStretchState();
    g_editStretch.bar = this;
    g_editStretch.escapeHook = ui::AddPreTranslateHook(EditStretchEscapeHook);
    SetCapture();
    ui::SetCursor(KIVGlobal().StretchCursor());
    return true;
  }

  if (button->IsStorable() && button->OnBeforeDrag()) {
    // The button may have gone with the popups its menu closed.
    button = GetButton(ButtonToIndex(button));
    if (button == nullptr) {
      m_pDragButton = nullptr;
      endQuick();
      return true;
    }
    ui::DataObject data;
    if (!button->PrepareDrag(data)) {
      // Data no bar could take would end the drag as a deletion.
      m_pDragButton = nullptr;
      endQuick();
      return true;
    }
    ShowCommandPrompt(int32_t(button->m_nCommand));
    CKIVToolBarDropSource& source = GetDropSource();
    source.m_bDragStarted = false;
    source.m_bEscapePressed = false;
    m_ptDragStart = point;
    if (quick) s_bCustomizeMode = true;

    const gfx::Rect itemRect = button->m_rect;
    const gfx::Rect start = ClientToScreen(itemRect);
    uint32_t effect = ui::dropeffect::kNone;
    ui::DoDragDrop(data, &source, ui::dropeffect::kCopy | ui::dropeffect::kMove, &effect, &start);

    if (!ui::IsWindow(this)) {
      // The bar went during the drag: nothing of it is touched.
      if (quick) {
        s_bQuickCustomize = false;
        s_bCustomizeMode = false;
      }
      return true;
    }

    // A drop on this bar has taken the dragged button already (it moved
    // within the bar, or a copy was put in).
    CKIVToolbarButton* dragged = m_pDragButton;
    const int draggedIndex = ButtonToIndex(dragged);
    const gfx::Point now = ScreenToClient(ui::GetCursorPos());
    if (!source.m_bDragStarted || itemRect.Contains(now)) {
      if (draggedIndex >= 0) {
        const int oldHot = m_iHighlighted;
        m_iHighlighted = draggedIndex;
        if (oldHot >= 0) InvalidateButton(oldHot);
        InvalidateButton(draggedIndex);
      }
    } else if (draggedIndex >= 0) {
      if (effect != ui::dropeffect::kCopy && !source.m_bEscapePressed) {
        // Moved elsewhere, or dropped where no bar takes it: it leaves.
        RemoveButton(draggedIndex);
        RecalcBarLayout();
      } else {
        InvalidateButton(draggedIndex);
      }
    }
  }

  if (ui::IsWindow(this)) {
    m_pDragButton = nullptr;
    m_ptDragStart = {-1, -1};
  }
  endQuick();
  return true;
}

// ---------------------------------------------------------------------------
// Stretching.

bool CKIVToolBar::OnStretchMouseMove(gfx::Point point) {
  if (!m_bStretching) return false;
  CKIVToolbarButton* button = m_pDragButton;
  if (button != nullptr && ButtonToIndex(button) >= 0 &&
      point.x - button->m_rect.left > kEditMinStretchWidth) {
    gfx::Rect next = m_rectStretch;
    next.right = point.x;
    if (g_editStretch.bar == this) {
      EditHideBand();
      EditInvertBand(this, next);
      g_editStretch.shown = next;
    }
    m_rectStretch = next;
  }
  ui::SetCursor(KIVGlobal().StretchCursor());
  return true;
}

bool CKIVToolBar::OnStretchLButtonUp(gfx::Point point) {
  if (!m_bStretching) return false;
  CKIVToolbarButton* button = m_pDragButton;
  const bool live = button != nullptr && ButtonToIndex(button) >= 0;
  // The band goes before the layout moves the buttons beneath it.
  if (g_editStretch.bar == this) EditEndStretchState();
  m_bStretching = false;
  m_pDragButton = nullptr;
  if (live) {
    const int32_t width = point.x - button->m_rect.left;
    if (width > kEditMinStretchWidth &&
        std::abs(point.x - button->m_rect.right) > kEditMinStretchChange) {
      button->SetWidth(width);
      RecalcBarLayout();
    }
  }
  if (ui::IsWindow(this)) Invalidate();
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  return true;
}

void CKIVToolBar::CancelStretch() {
  if (g_editStretch.bar == this) EditEndStretchState();
  const bool was = m_bStretching;
  m_bStretching = false;
  if (was) {
    m_pDragButton = nullptr;
    if (ui::IsWindow(this)) Invalidate();
  }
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
      stretch = r.Contains(p) && p.x >= r.right - kEditStretchGrip;
    }
  }
  if (!stretch) return false;
  ui::SetCursor(KIVGlobal().StretchCursor());
  return true;
}

// ---------------------------------------------------------------------------
// Hosted controls and the customise dialog while the bar is edited.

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
