#include "appkit/options_general_pages.h"

#include "model/program_options.h"

COptEditPage::COptEditPage(const PROGRAM_OPTIONS&) : COptionsPage(app_dialog::kOptionsGeneral) {}
COptEditPage::~COptEditPage() = default;
void COptEditPage::Store(PROGRAM_OPTIONS&) {}

COptFontWindow::COptFontWindow(const PROGRAM_OPTIONS&)
    : COptionsPage(app_dialog::kOptionsFontWindow) {}
COptFontWindow::~COptFontWindow() = default;
void COptFontWindow::Store(PROGRAM_OPTIONS&) {}
