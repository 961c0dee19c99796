#include "editors/glyph_window_bar.h"

#include "platform/controls_bars.h"
#include "platform/controls_lists.h"

DGEDIT::DGEDIT(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {}
DGEDIT::~DGEDIT() = default;

bool DGEDIT::CreateOn(ui::Window*) {
  return false;
}
bool DGEDIT::ShowMasterSelector(bool) {
  return false;
}
ui::ComboBox* DGEDIT::masterList() const {
  return nullptr;
}
ui::ComboBox* DGEDIT::zoomList() const {
  return nullptr;
}
bool DGEDIT::OnInitDialog() {
  return ui::Dialog::OnInitDialog();
}
bool DGEDIT::PreTranslateMessage(ui::Message& message) {
  return ui::Dialog::PreTranslateMessage(message);
}
ui::LRESULT DGEDIT::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
