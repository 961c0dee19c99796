#include "framework/kiv_button.h"

#include "platform/controls_bars.h"

CKIVButton::CKIVButton() = default;

CKIVButton::~CKIVButton() = default;

bool CKIVButton::SetImage(int32_t, int32_t, res::ModuleId) {
  return false;
}

void CKIVButton::SetImage(gfx::Bitmap*, bool, gfx::Bitmap*) {}

void CKIVButton::SetMarkImage(int) {}

void CKIVButton::SetTooltip(const char*) {}

void CKIVButton::ReleaseImages() {}

gfx::Size CKIVButton::FitToContent(bool) {
  return {0, 0};
}

bool CKIVButton::PreTranslateMessage(ui::Message& message) {
  return ui::Button::PreTranslateMessage(message);
}

ui::LRESULT CKIVButton::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Button::WindowProc(message, wParam, lParam);
}

bool CKIVButton::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                               ui::LRESULT* result) {
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

void CKIVButton::DrawItem(const ui::DrawItemInfo&) {}
void CKIVButton::PaintBackground(gfx::DrawContext&, const ui::Rect&) {}
void CKIVButton::PaintBorder(gfx::DrawContext&, ui::Rect&, bool) {}
void CKIVButton::PaintFocus(gfx::DrawContext&, ui::Rect) {}
void CKIVButton::PaintContent(gfx::DrawContext&, ui::Rect, uint32_t) {}
void CKIVButton::PaintText(gfx::DrawContext&, const std::string&, ui::Rect, uint32_t) {}
void CKIVButton::MakeDisabledImage() {}

const gfx::Font* CKIVButton::ChooseFont() {
  return m_pFont;
}

void CKIVButton::Repaint() {}
void CKIVButton::ClearMouseState() {}
