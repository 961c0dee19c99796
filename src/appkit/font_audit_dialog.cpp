#include "appkit/font_audit_dialog.h"

#include "model/audit_findings.h"
#include "model/geomcontext.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/string_table.h"
#include "platform/controls_basic.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kAuditTitle = 1483;
constexpr int kAuditDescription = 1482;
constexpr int kAuditFix = 1;
// How far the popup stands off its point, right and down (or left).
constexpr int32_t kAuditOffset = 12;

// A small bordered popup without a caption bar: the title line stands in
// for it, so the card covers as little of the glyph as it can.
ui::DialogTemplate FontAuditTemplate() {
  ui::DialogTemplate t;
  t.caption = "FontAudit";
  t.style = ws::kPopup | ws::kBorder | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 186, 72};
  t.items = {
      dlgitem::Label("", kAuditTitle, {7, 6, 172, 9}, ui::ss::kNoPrefix),
      dlgitem::Label("", kAuditDescription, {7, 18, 172, 30}, ui::ss::kNoPrefix),
      dlgitem::DefPushButton("&Fix", kAuditFix, {7, 52, 54, 14}),
      dlgitem::PushButton("Fix &All", app_dialog::kFixAll, {66, 52, 54, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {125, 52, 54, 14}),
  };
  return t;
}

void RegisterFontAuditDialog() {
  static const ui::DialogTemplate auditTemplate = FontAuditTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kFontAudit, &auditTemplate);
    return true;
  }();
  (void)done;
}

// Older systems get a template number the resources do not hold, so that
// the popup stays shut there.
int32_t FontAuditTemplateId() {
  return g_Options && g_Options->SystemVersion4 ? app_dialog::kFontAudit
                                                : app_dialog::kFontAuditOld;
}

gfx::Point AuditPopupPlace(gfx::Point screen) {
  return {screen.x + kAuditOffset, screen.y + kAuditOffset};
}

}  // namespace

CFontAuditDlg::CFontAuditDlg(ui::Window* view, FA_BASE* finding, GLYPH* glyph,
                             const GEOMCONTEXT& context)
    : ui::Dialog(FontAuditTemplateId(), view), finding_(finding) {
  RegisterFontAuditDialog();
  if (!finding_) return;
  finding_->ComputePosition(context, glyph);
  const IPOINT font = finding_->GetPosition();
  SPOINT client;
  context.ToScreenPacked(&client, SPOINT::Clamped(font.x, font.y));
  const gfx::Point point{client.x, client.y};
  place_ = AuditPopupPlace(view ? view->ClientToScreen(point) : point);
  titleId_ = finding_->name;
  descriptionId_ = finding_->description;
}

CFontAuditDlg::CFontAuditDlg(int32_t templateId, ui::Window* parent, int32_t x, int32_t y,
                             int32_t messageId)
    : ui::Dialog(templateId, parent), descriptionId_(messageId) {
  RegisterFontAuditDialog();
  const gfx::Point point{x, y};
  place_ = AuditPopupPlace(parent ? parent->ClientToScreen(point) : point);
}

bool CFontAuditDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (titleId_ >= 0) SetDlgItemText(kAuditTitle, StringFromTable(titleId_));
  if (descriptionId_ >= 0) SetDlgItemText(kAuditDescription, StringFromTable(descriptionId_));
  if (ui::Window* fix = GetDlgItem(kAuditFix)) fix->Enable(finding_ && finding_->CanBeFixed());

  // Beside the point, but whole on the screen: to the left of the point
  // (as far off it as on the right) when it would leave the right edge, and
  // pushed up when it would leave the bottom.
  const ui::Rect frame = GetWindowRect();
  const int32_t areaWidth = ui::GetSystemMetric(ui::sm::kCxFullScreen);
  const int32_t areaHeight = ui::GetSystemMetric(ui::sm::kCyFullScreen);
  int32_t x = place_.x;
  int32_t y = place_.y;
  if (x + frame.Width() > areaWidth) x = place_.x - frame.Width() - 2 * kAuditOffset;
  if (y + frame.Height() > areaHeight) y = areaHeight - frame.Height() - 1;
  SetWindowPos(nullptr, x, y, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}

bool CFontAuditDlg::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId != app_dialog::kFixAll || code != ui::bn::kClicked) return false;
  EndDialog(app_dialog::kFixAll);
  return true;
}
