#include "editors/preview_options.h"

std::string g_PreviewSecondLineText;

CPreviewOptions::CPreviewOptions(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {}
CPreviewOptions::~CPreviewOptions() = default;
bool CPreviewOptions::OnInitDialog() {
  return ui::Dialog::OnInitDialog();
}
void CPreviewOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::Dialog::DoDataExchange(dx);
}
bool CPreviewOptions::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::Dialog::OnCommand(commandId, code, control);
}
void CPreviewOptions::OnOK() {
  ui::Dialog::OnOK();
}
void CPreviewOptions::OnOpenText() {}
void CPreviewOptions::OnSelectFont() {}
bool CPreviewOptions::ReadTextFile(const std::string&) {
  return false;
}
