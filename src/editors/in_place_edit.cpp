// Stand-in bodies; the in-place editor is built in its own change.
#include "editors/in_place_edit.h"

CPlaceEdit::~CPlaceEdit() = default;
void CPlaceEdit::EndEditing(bool) {}
bool CPlaceEdit::PreTranslateMessage(ui::Message& message) {
  return ui::Edit::PreTranslateMessage(message);
}
bool CPlaceEdit::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                               ui::LRESULT* result) {
  return ui::Edit::OnChildNotify(message, wParam, lParam, result);
}
ui::LRESULT CPlaceEdit::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Edit::WindowProc(message, wParam, lParam);
}
