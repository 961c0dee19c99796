// A property sheet as a child control: the tab control fills it, and the
// pages fill the tab control's page area.
//
// What it answers:
//   OnInitDialog          joins its parent's keyboard, fits the pages
//   msg::kSize            fits the pages (after the sheet's own layout)
//   TCN_SELCHANGE         fits the pages (the new one may just be made)
//   PreTranslateMessage   the accelerator table first, when one is set
//   PostNcDestroy         deletes itself when made with new
#include "framework/kiv_property_sheet_ctrl.h"

#include "platform/controls_bars.h"

CPropertySheetCtrl::CPropertySheetCtrl() = default;

CPropertySheetCtrl::CPropertySheetCtrl(const std::string& caption, ui::Window* parent,
                                       int startPage)
    : ui::PropertySheet(caption, parent, startPage) {}

CPropertySheetCtrl::~CPropertySheetCtrl() = default;

void CPropertySheetCtrl::FitPages() {
  auto* tab = reinterpret_cast<ui::TabCtrl*>(Send(ui::psm::kGetTabControl));
  if (!tab || !ui::IsWindow(tab)) return;
  tab->MoveWindow(GetClientRect());
  const ui::Rect client = tab->GetClientRect();
  const int32_t edgeX = ui::GetSystemMetric(ui::sm::kCxEdge);
  const int32_t edgeY = ui::GetSystemMetric(ui::sm::kCyEdge);
  for (int i = 0; i < GetPageCount(); ++i) {
    ui::PropertyPage* page = GetPage(i);
    if (!page || !page->created()) continue;
    // Pages and the tab control are siblings, and the tab control sits at
    // the sheet's origin: its coordinates are the sheet's.
    const ui::Rect at = page->GetRectInParent();
    const int32_t width = client.Width() - 3 * edgeX;
    const int32_t height = client.Height() - at.top - edgeY;
    page->SetWindowPos(nullptr, at.left, at.top, width > 0 ? width : 0, height > 0 ? height : 0,
                       ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
}

bool CPropertySheetCtrl::OnInitDialog() {
  const bool result = ui::PropertySheet::OnInitDialog();
  ModifyExStyle(0, ui::wsx::kControlParent);
  FitPages();
  return result;
}

bool CPropertySheetCtrl::PreTranslateMessage(ui::Message& message) {
  if (m_hAccel && ui::IsWindow(this)) {
    const uint32_t m = message.message;
    if (m == ui::msg::kKeyDown || m == ui::msg::kSysKeyDown || m == ui::msg::kChar ||
        m == ui::msg::kSysChar) {
      uint8_t modifiers = 0;
      if (ui::GetKeyState(ui::vk::kShift) < 0) modifiers |= ui::kAccelShift;
      if (ui::GetKeyState(ui::vk::kControl) < 0) modifiers |= ui::kAccelControl;
      if (ui::GetKeyState(ui::vk::kMenu) < 0) modifiers |= ui::kAccelAlt;
      const int32_t command =
          ui::TranslateAccelKey(m_hAccel, ui::KeyMessage(m), uint32_t(message.wParam), modifiers);
      if (command != ui::kNoAccelCommand) {
        Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(command), 1), 0);
        return true;
      }
    }
  }
  return ui::PropertySheet::PreTranslateMessage(message);
}

ui::LRESULT CPropertySheetCtrl::WindowProc(uint32_t message, ui::WPARAM wParam,
                                           ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      const ui::LRESULT result = ui::PropertySheet::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) FitPages();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      const bool selChange = header && header->code == ui::tcn::kSelChange &&
                             header->from == GetTabControl();
      const ui::LRESULT result = ui::PropertySheet::WindowProc(message, wParam, lParam);
      if (selChange && ui::IsWindow(this)) FitPages();
      return result;
    }
    default:
      break;
  }
  return ui::PropertySheet::WindowProc(message, wParam, lParam);
}

void CPropertySheetCtrl::PostNcDestroy() {
  ui::PropertySheet::PostNcDestroy();
  if (m_bAutoDelete) delete this;
}
