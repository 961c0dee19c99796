#include "framework/kiv_property_sheet_ctrl.h"

CPropertySheetCtrl::CPropertySheetCtrl() = default;

CPropertySheetCtrl::CPropertySheetCtrl(const std::string& caption, ui::Window* parent,
                                       int startPage)
    : ui::PropertySheet(caption, parent, startPage) {}

CPropertySheetCtrl::~CPropertySheetCtrl() = default;

void CPropertySheetCtrl::FitPages() {}

bool CPropertySheetCtrl::PreTranslateMessage(ui::Message& message) {
  return ui::PropertySheet::PreTranslateMessage(message);
}

ui::LRESULT CPropertySheetCtrl::WindowProc(uint32_t message, ui::WPARAM wParam,
                                           ui::LPARAM lParam) {
  return ui::PropertySheet::WindowProc(message, wParam, lParam);
}

void CPropertySheetCtrl::PostNcDestroy() {
  ui::PropertySheet::PostNcDestroy();
}

bool CPropertySheetCtrl::OnInitDialog() {
  return ui::PropertySheet::OnInitDialog();
}
