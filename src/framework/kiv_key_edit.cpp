// The key combination field.
#include "framework/kiv_customize_controls.h"

CKIVKeyEdit::CKIVKeyEdit() = default;
CKIVKeyEdit::~CKIVKeyEdit() = default;
ui::LRESULT CKIVKeyEdit::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Edit::WindowProc(message, wParam, lParam);
}
bool CKIVKeyEdit::PreTranslateMessage(ui::Message& message) {
  return ui::Edit::PreTranslateMessage(message);
}
void CKIVKeyEdit::ClearKey() {
  key_ = {};
  defined_ = false;
}
