// The keyboard map.
#include "framework/kiv_key_map_dialog.h"

CKIVKeyMapDlg::CKIVKeyMapDlg(ui::Window* frame, bool enablePrint)
    : CKIVDialog(kTemplate, frame), frame_(frame), enablePrint_(enablePrint) {}
CKIVKeyMapDlg::~CKIVKeyMapDlg() = default;
