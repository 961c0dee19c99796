// The small popup beside a font audit mark (or beside a TrueType hinting
// problem): a title, a description and "&Fix", "Fix &All" and "Cancel". It
// opens 12 pixels right of and below its point, on the other side of the
// point near the right edge of the screen and moved up near the bottom. The
// dialog only answers; the caller repairs: 1 "&Fix", 3 "Fix &All", 2
// "Cancel".
#pragma once

#include <cstdint>

#include "platform/dialog.h"

class FA_BASE;
class GLYPH;
struct GEOMCONTEXT;

namespace app_dialog {
constexpr int32_t kFontAudit = 303;
// The template of systems before version 4, which the resources do not
// hold, so that the popup does not open there.
constexpr int32_t kFontAuditOld = 27275;
constexpr int kFixAll = 3;
}  // namespace app_dialog

class CFontAuditDlg : public ui::Dialog {
 public:
  // A finding of the audit: it places itself on the glyph in the context;
  // its point goes through the view's mapping to the view's client
  // coordinates and then to the screen. Title and description are the
  // finding's string-table entries.
  CFontAuditDlg(ui::Window* view, FA_BASE* finding, GLYPH* glyph, const GEOMCONTEXT& context);
  // A plain message (the hinting tool's problems): the client point (x, y)
  // of the parent mapped to the screen; the description is the string
  // messageId; there is no finding to fix.
  CFontAuditDlg(int32_t templateId, ui::Window* parent, int32_t x, int32_t y, int32_t messageId);

  // The screen point the dialog's top-left corner goes to before the edge
  // rules.
  gfx::Point place() const { return place_; }

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  FA_BASE* finding_ = nullptr;
  int32_t titleId_ = -1;
  int32_t descriptionId_ = -1;
  gfx::Point place_;
};
