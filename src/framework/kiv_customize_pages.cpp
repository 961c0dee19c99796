// The Commands and Toolbars pages.
#include "framework/kiv_customize_pages.h"

CKIVCustomizePage::CKIVCustomizePage() : ui::PropertyPage(kTemplate) {}
CKIVCustomizePage::~CKIVCustomizePage() = default;
CKIVToolbarsPage::CKIVToolbarsPage(ui::Window* frame) : ui::PropertyPage(kTemplate), frame_(frame) {}
CKIVToolbarsPage::~CKIVToolbarsPage() = default;
void CKIVToolbarsPage::SetToolbarCheck(CKIVToolBar*, bool) {}
void CKIVToolbarsPage::ResetToolbar(CKIVToolBar*) {}
