#include "framework/kiv_button.h"

CKIVMenuButton::CKIVMenuButton() = default;

CKIVMenuButton::~CKIVMenuButton() = default;

void CKIVMenuButton::OpenMenu() {}

gfx::Size CKIVMenuButton::FitToContent(bool measureOnly) {
  return CKIVButton::FitToContent(measureOnly);
}

ui::LRESULT CKIVMenuButton::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CKIVButton::WindowProc(message, wParam, lParam);
}

void CKIVMenuButton::PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t itemState) {
  CKIVButton::PaintContent(dc, rect, itemState);
}
