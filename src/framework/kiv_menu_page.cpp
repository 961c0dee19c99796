// The Menu page.
#include "framework/kiv_menu_page.h"

CKIVMenuPage::CKIVMenuPage(ui::Window* frame, bool autoFill)
    : ui::PropertyPage(kTemplate), frame_(frame), autoFill_(autoFill) {}
CKIVMenuPage::~CKIVMenuPage() = default;
