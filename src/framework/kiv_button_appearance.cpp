#include "framework/kiv_button_appearance.h"

CKIVButtonAppearanceDlg::CKIVButtonAppearanceDlg(CKIVToolbarButton*, CKIVImageList*,
                                                 ui::Window* parent, bool)
    : ui::Dialog(kiv_dialog::kButtonAppearance, parent) {}
CKIVButtonAppearanceDlg::~CKIVButtonAppearanceDlg() = default;
