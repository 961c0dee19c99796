// The Options sheet: the modal property sheet through which the user edits
// the preferences record, with the pages General, Font Window, FontAudit,
// Type 1, TrueType, OpenType and, when the autotracer was found, Trace. Each
// page applies at once to the record and tells the main window; the opener
// (the main frame) saves the record and tells every window after OK.
#pragma once

#include <cstdint>

#include "appkit/options_audit_pages.h"
#include "appkit/options_format_pages.h"
#include "appkit/options_general_pages.h"
#include "platform/property_sheet.h"

struct PROGRAM_OPTIONS;

class COptionsSheet : public ui::PropertySheet {
 public:
  // The sheet's title, string 59511.
  static constexpr int32_t kTitleString = 59511;

  // Builds every page from `options` (Trace only when its AutotracePresent
  // is set) and starts on `startPage`, or on the remembered page when it is
  // negative. `ntFamily` is the application's flag that enables the Unicode
  // check box of the General page.
  COptionsSheet(ui::Window* parent, int startPage, const PROGRAM_OPTIONS& options,
                bool ntFamily = true);
  ~COptionsSheet() override;

  // The index of the page that was active when a sheet last ended with OK;
  // 0 at program start, never stored.
  static int rememberedPage;

  COptEditPage general;
  COptFontWindow fontWindow;
  COptFontAudit fontAudit;
  COptHintsPage type1;
  COptTrueType trueType;
  COptOpenType openType;
  CTracerOptionsPage trace;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
};

// What the main frame's Options command runs between its progress-state
// messages: the sheet over `parent` on `startPage` (negative: the remembered
// one) with the active glyph window (or null) handed to the General page.
// The sheet's result: 1 OK, 2 Cancel.
int RunOptionsSheet(ui::Window* parent, int startPage, ui::Window* glyphWindow, bool ntFamily);
