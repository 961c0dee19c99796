// The colour dialog: its templates, opening, the swatch and the pages'
// shared calls.
#include "framework/kiv_color_dialog.h"

#include "framework/kiv_property_sheet_ctrl.h"

void KIVRegisterColorDialog() {}

CKIVColorDialog::CKIVColorDialog(gfx::Color color, ui::Window* parent,
                                 const gfx::Palette* palette)
    : ui::Dialog(kiv_color_dialog::kTemplateId, parent),
      m_CurrentColor(color),
      m_NewColor(color),
      m_pPalette(palette) {}

CKIVColorDialog::~CKIVColorDialog() = default;

void CKIVColorDialog::SetNewColor(gfx::Color color) {
  m_NewColor = color;
}

void CKIVColorDialog::SetPageOne(int, int, int) {}
void CKIVColorDialog::SetPageTwo(int, int, int) {}

unsigned CKIVColorDialog::ToByte(double) {
  return 0;
}

double CKIVColorDialog::FromByte(unsigned) {
  return 0;
}

ui::LRESULT CKIVColorDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

bool CKIVColorDialog::OnInitDialog() {
  return ui::Dialog::OnInitDialog();
}
