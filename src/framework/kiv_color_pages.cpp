// The colour dialog's two pages: "Standard" and "Custom".
#include "framework/kiv_color_dialog.h"

CColorPage1::CColorPage1() : ui::PropertyPage(kiv_color_dialog::kStandardPageId) {}
CColorPage1::~CColorPage1() = default;

bool CColorPage1::OnInitDialog() {
  return ui::PropertyPage::OnInitDialog();
}

bool CColorPage1::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::PropertyPage::OnCommand(commandId, code, control);
}

CColorPage2::CColorPage2() : ui::PropertyPage(kiv_color_dialog::kCustomPageId) {}
CColorPage2::~CColorPage2() = default;

void CColorPage2::SetRGB(int, int, int) {}

bool CColorPage2::OnInitDialog() {
  return ui::PropertyPage::OnInitDialog();
}

void CColorPage2::DoDataExchange(ui::DataExchange* dx) {
  ui::PropertyPage::DoDataExchange(dx);
}

bool CColorPage2::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::PropertyPage::OnCommand(commandId, code, control);
}
