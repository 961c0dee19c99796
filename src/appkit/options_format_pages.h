// The Type 1, TrueType and OpenType pages of the Options sheet, and the
// rules by which they move values between the preferences record and what
// they show.
#pragma once

#include <cstdint>
#include <functional>

#include "appkit/options_page.h"

struct PROGRAM_OPTIONS;

namespace app_dialog {
constexpr int32_t kOptionsType1 = 117;
constexpr int32_t kOptionsTrueType = 549;
constexpr int32_t kOptionsOpenType = 27302;
}  // namespace app_dialog

// The TrueType Autohinting options dialog (27285) over `parent`, editing
// the autohinter's option word; its result (1 OK). The hinting dialogs
// install it; while none is installed the page's button is disabled.
using TT_AUTOHINT_OPTIONS_DIALOG = std::function<int(ui::Window* parent, int32_t* hintingOptions)>;
// Installs the dialog (empty: none); returns the one before.
TT_AUTOHINT_OPTIONS_DIALOG SetTrueTypeAutohintOptionsDialog(TT_AUTOHINT_OPTIONS_DIALOG dialog);

// The Type 1 page (template 117).
class COptHintsPage : public COptionsPage {
 public:
  explicit COptHintsPage(const PROGRAM_OPTIONS& options);
  ~COptHintsPage() override;

  void Store(PROGRAM_OPTIONS& options) override;
};

// The TrueType page (template 549).
class COptTrueType : public COptionsPage {
 public:
  explicit COptTrueType(const PROGRAM_OPTIONS& options);
  ~COptTrueType() override;

  void Store(PROGRAM_OPTIONS& options) override;
};

// The OpenType page (template 27302).
class COptOpenType : public COptionsPage {
 public:
  explicit COptOpenType(const PROGRAM_OPTIONS& options);
  ~COptOpenType() override;

  void Store(PROGRAM_OPTIONS& options) override;
};
