#include "framework/kiv_edit_button_image.h"

CKIVEditButtonImageDlg::CKIVEditButtonImageDlg(gfx::Bitmap*, ui::Window* parent, int)
    : ui::Dialog(kiv_dialog::kEditButtonImage, parent) {}
CKIVEditButtonImageDlg::~CKIVEditButtonImageDlg() = default;
