// The FontAudit and Trace pages of the Options sheet, and the rules by which
// they move values between the preferences record and what they show.
#pragma once

#include <cstdint>

#include "appkit/options_page.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsFontAudit = 548;
constexpr int32_t kOptionsTrace = 130;
}  // namespace app_dialog

// The FontAudit page (template 548).
class COptFontAudit : public COptionsPage {
 public:
  explicit COptFontAudit(const PROGRAM_OPTIONS& options);
  ~COptFontAudit() override;

  void Store(PROGRAM_OPTIONS& options) override;
};

// The Trace page (template 130): keeps the platform's apply, so applying it
// tells nobody.
class CTracerOptionsPage : public COptionsPage {
 public:
  explicit CTracerOptionsPage(const PROGRAM_OPTIONS& options);
  ~CTracerOptionsPage() override;

  void Store(PROGRAM_OPTIONS& options) override;
};
