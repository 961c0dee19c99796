#include "appkit/options_audit_pages.h"

#include "model/program_options.h"

COptFontAudit::COptFontAudit(const PROGRAM_OPTIONS&) : COptionsPage(app_dialog::kOptionsFontAudit) {}
COptFontAudit::~COptFontAudit() = default;
void COptFontAudit::Store(PROGRAM_OPTIONS&) {}

CTracerOptionsPage::CTracerOptionsPage(const PROGRAM_OPTIONS&)
    : COptionsPage(app_dialog::kOptionsTrace, false) {}
CTracerOptionsPage::~CTracerOptionsPage() = default;
void CTracerOptionsPage::Store(PROGRAM_OPTIONS&) {}
