#include "appkit/options_format_pages.h"

#include <utility>

#include "model/program_options.h"

namespace {
TT_AUTOHINT_OPTIONS_DIALOG& AutohintOptionsDialog() {
  static TT_AUTOHINT_OPTIONS_DIALOG dialog;
  return dialog;
}
}  // namespace

TT_AUTOHINT_OPTIONS_DIALOG SetTrueTypeAutohintOptionsDialog(TT_AUTOHINT_OPTIONS_DIALOG dialog) {
  return std::exchange(AutohintOptionsDialog(), std::move(dialog));
}

COptHintsPage::COptHintsPage(const PROGRAM_OPTIONS&) : COptionsPage(app_dialog::kOptionsType1) {}
COptHintsPage::~COptHintsPage() = default;
void COptHintsPage::Store(PROGRAM_OPTIONS&) {}

COptTrueType::COptTrueType(const PROGRAM_OPTIONS&) : COptionsPage(app_dialog::kOptionsTrueType) {}
COptTrueType::~COptTrueType() = default;
void COptTrueType::Store(PROGRAM_OPTIONS&) {}

COptOpenType::COptOpenType(const PROGRAM_OPTIONS&) : COptionsPage(app_dialog::kOptionsOpenType) {}
COptOpenType::~COptOpenType() = default;
void COptOpenType::Store(PROGRAM_OPTIONS&) {}
