/*
 * Keeps a base point and a target point in step with six edits showing the target as an offset, in
 * polar form and absolutely. A changed edit goes from OnCommand to EditChanged, which parses the
 * text and moves the target, for angle and distance by way of TargetFromPolar. Refresh then
 * derives all shown values from the target again and rewrites the edits. The shared flag
 * rewriting_ stops those writes from coming back as user edits; it stays up until OnInitDialog has
 * prepared the controls. One table of fields drives both the template and the icon loading.
 */
#include "tools/set_dialog.h"
#include "tools/tool_panel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"
#include "platform/resource_images.h"
#include "platform/window.h"

namespace set_dialog_detail {

constexpr double kDegrees = 57.29577951308232;

// Each edit's icon: its static's id is the icon's number.
struct Field {
  int icon;
  int edit;
  int spin;
  ui::DialogUnits editAt;
  ui::DialogUnits spinAt;
};
// The order is the order of creation in the template, and a row's index is also its slot in
// icons_, so a new row needs a larger icons_ array too.
constexpr Field kFields[] = {
    {220, CSetDlg::kOffsetX, CSetDlg::kOffsetXSpin, {20, 17, 34, 12}, {46, 17, 8, 12}},
    {221, CSetDlg::kOffsetY, CSetDlg::kOffsetYSpin, {73, 17, 34, 12}, {94, 17, 8, 12}},
    {223, CSetDlg::kAngle, CSetDlg::kAngleSpin, {20, 32, 34, 12}, {46, 32, 8, 12}},
    {222, CSetDlg::kDistance, CSetDlg::kDistanceSpin, {73, 32, 34, 12}, {98, 31, 9, 12}},
    {238, CSetDlg::kAbsoluteX, CSetDlg::kAbsoluteXSpin, {20, 62, 34, 12}, {45, 61, 9, 12}},
    {236, CSetDlg::kAbsoluteY, CSetDlg::kAbsoluteYSpin, {73, 62, 34, 12}, {94, 61, 8, 12}},
};

ui::DialogTemplate SetNodeTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Set Node";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 110, 100};
  // Without kNoThousands an up-down would write 1000 with a separator, and ParseInt, which stops
  // at the first non-digit, would read 1.
  const uint32_t spinStyle = ui::uds::kSetBuddyInt | ui::uds::kAlignRight | ui::uds::kAutoBuddy |
                             ui::uds::kArrowKeys | ui::uds::kNoThousands | ws::kVisible;
  t.items.push_back(dlgitem::Label("Relative Offset:", CSetDlg::kOffsetLabel, {3, 5, 100, 8}));
  for (const Field& f : kFields) {
    if (f.edit == CSetDlg::kAbsoluteX)
      t.items.push_back(
          dlgitem::Label("Absolute Position:", CSetDlg::kAbsoluteLabel, {3, 51, 100, 8}));
    // The icon sits left of its edit, centred on the edit's height.
    t.items.push_back(dlgitem::Icon(f.icon, {f.editAt.x - 13, f.editAt.y + 1, 11, 10}));
    t.items.push_back(dlgitem::EditBox(f.edit, f.editAt, ws::kGroup | ws::kTabStop));
    // Each up-down takes the edit made just before it as its buddy.
    t.items.push_back(
        dlgitem::Control(ui::control_class::kUpDown, std::string(), f.spin, f.spinAt, spinStyle));
  }
  t.items.push_back(dlgitem::DefPushButton("OK", ui::dlgid::kOk, {40, 83, 32, 14}, ws::kGroup));
  t.items.push_back(dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {75, 83, 32, 14}));
  return t;
}

// ceil(v - 0.5), held where every int holds it; nothing that is not a
// number has a nearest integer, and 0 stands in for it.
int32_t Nearest(double v) {
  // Halves go down: 2.5 gives 2 and -2.5 gives -3, while 2.6 gives 3.
  if (!std::isfinite(v)) return 0;
  return int32_t(std::clamp(std::ceil(v - 0.5), double(INT32_MIN), double(INT32_MAX)));
}

int32_t Limited(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -CSetDlg::kLimit, CSetDlg::kLimit));
}

// A leading integer as " %d" reads it (blanks first, a sign, digits, what
// follows ignored), saturated to 32 bits instead of wrapping.
bool ParseInt(const std::string& text, int64_t* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(start, &end, 10);
  // Empty text or a lone "-" has no digits: the result is false and *value stays as it was, so a
  // half-typed number moves nothing.
  if (end == start) return false;
  *value = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  return true;
}

// A leading real number as " %f" reads it: single precision.
bool ParseFloat(const std::string& text, double* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  const float v = std::strtof(start, &end);
  // Text too large for a float comes back infinite and is refused here, as are a typed "inf" or
  // "nan".
  if (end == start || !std::isfinite(v)) return false;
  *value = double(v);
  return true;
}

std::string TwoDecimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace set_dialog_detail

namespace sdd = set_dialog_detail;

void RegisterSetDialog() {
  // Registration takes the template's address, so it is static and outlives every dialog.
  static const ui::DialogTemplate setNode = sdd::SetNodeTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CSetDlg::kTemplate, &setNode);
    return true;
  }();
  (void)registered;
}

CSetDlg::CSetDlg(ui::Window* parent) : ui::Dialog(kTemplate, parent) {
  RegisterSetDialog();
}

// Members are destroyed before the base class's destructor runs, so the window has to go here,
// while boldFont_ and icons_ still exist.
CSetDlg::~CSetDlg() {
  // The icons and the bold font must outlive the controls showing them.
  if (created()) Destroy();
}

bool CSetDlg::OnInitDialog() {
  // The controls' first texts (the exchange's, the up-downs' own) are no
  // user's edits.
  rewriting_ = true;
  // Fills the shown values from the caller's target before the base class sets up the controls.
  Refresh();
  ui::Dialog::OnInitDialog();
  if (!caption.empty()) SetText(caption);

  if (const gfx::Font* font = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), 700, font->italic(),
                                            font->escapement(), font->charSet());
    for (const int label : {kOffsetLabel, kAbsoluteLabel})
      if (ui::Window* w = GetDlgItem(label)) w->SetFont(boldFont_.get());
  }
  for (size_t i = 0; i < std::size(sdd::kFields); ++i) {
    icons_[i] = gfx::LoadResourceIcon(sdd::kFields[i].icon);
    if (icons_[i] != nullptr)
      SendDlgItemMessage(sdd::kFields[i].icon, ui::stm::kSetIcon, ui::WPARAM(icons_[i].get()));
  }

  // The lower bound travels in an unsigned WPARAM; the step through intptr_t keeps its sign.
  for (const int spin : {kOffsetXSpin, kOffsetYSpin, kDistanceSpin, kAbsoluteXSpin, kAbsoluteYSpin})
    SendDlgItemMessage(spin, ui::udm::kSetRange32, ui::WPARAM(intptr_t(-kLimit)), ui::LPARAM(kLimit));
  SendDlgItemMessage(kAngleSpin, ui::udm::kSetRange32, ui::WPARAM(intptr_t(-360)), ui::LPARAM(360));

  // Beside the cursor, and wholly on the screen.
  const ui::Rect box = GetWindowRect();
  const ui::Point cursor = ui::GetCursorPos();
  const int32_t right = ui::GetSystemMetric(ui::sm::kCxFullScreen) - box.Width() - kCursorGap;
  const int32_t bottom = ui::GetSystemMetric(ui::sm::kCyFullScreen) - box.Height() - kCursorGap;
  // On a screen 1920 wide, a box of 200 and a cursor at 1900 give right = 1712, which wins over
  // 1908. The max with 0 comes last, so a box too large for the screen still shows its top left
  // corner.
  const int32_t left = std::max(0, std::min(cursor.x + kCursorGap, right));
  const int32_t top = std::max(0, std::min(cursor.y + kCursorGap, bottom));
  SetWindowPos(nullptr, left, top, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder);

  rewriting_ = false;
  // Repeated now that the ranges are set, as the positions sent earlier were held to the up-downs'
  // initial ranges.
  Refresh();
  return true;
}

// The target is not exchanged: it changes only through EditChanged, and these members just mirror
// the edits.
void CSetDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::Dialog::DoDataExchange(dx);
  ui::ExchangeInt(dx, kOffsetX, offsetX);
  ui::ExchangeInt(dx, kOffsetY, offsetY);
  ui::ExchangeText(dx, kAngle, angleText);
  ui::ExchangeText(dx, kDistance, distanceText);
  ui::ExchangeInt(dx, kAbsoluteX, absoluteX);
  ui::ExchangeInt(dx, kAbsoluteY, absoluteY);
}

void CSetDlg::Refresh() {
  // In 64 bits: a caller's points may lie anywhere in 32 bits.
  const int64_t dx = int64_t(targetX) - baseX;
  const int64_t dy = int64_t(targetY) - baseY;
  offsetX = int32_t(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX));
  offsetY = int32_t(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX));
  // atan2 gives -180 to 180, and 0 when target and base coincide. A target 30 right and 40 up of
  // its base gives 53.13 degrees and distance 50.
  angle = std::atan2(double(dy), double(dx)) * sdd::kDegrees;
  distance = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
  angleText = sdd::TwoDecimals(angle);
  distanceText = sdd::TwoDecimals(distance);
  absoluteX = targetX;
  absoluteY = targetY;
  if (!created()) return;
  // Rewriting an edit reports a change of it, and an up-down writes its
  // position (held to its range) into its edit: neither is the user's.
  const bool outer = !rewriting_;
  rewriting_ = true;
  // The up-downs hold 16-bit positions.
  SendDlgItemMessage(kAngleSpin, ui::udm::kSetPos32, 0, ui::LPARAM(int16_t(sdd::Nearest(angle))));
  SendDlgItemMessage(kDistanceSpin, ui::udm::kSetPos32, 0,
                     ui::LPARAM(int16_t(sdd::Nearest(distance))));
  // Must follow the up-down positions: those put whole numbers into the angle and distance edits,
  // and this puts the two-decimal texts back.
  UpdateData(false);
  // Only the call that raised the flag lowers it, so the first Refresh in OnInitDialog leaves it
  // up.
  if (outer) rewriting_ = false;
}

bool CSetDlg::OnCommand(int commandId, int code, ui::Window* control) {
  // The six edits have consecutive ids, 1533 to 1538; the up-downs start at 1540 and fall outside
  // the test.
  if (code == ui::en::kChange && commandId >= kOffsetX && commandId <= kAbsoluteY) {
    EditChanged(commandId);
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void CSetDlg::TargetFromPolar() {
  const double a = angle / sdd::kDegrees;
  // A negative distance points the opposite way; Refresh then shows it as positive with the angle
  // turned by 180 degrees.
  targetX = sdd::Limited(int64_t(baseX) + sdd::Nearest(distance * std::cos(a)));
  targetY = sdd::Limited(int64_t(baseY) + sdd::Nearest(distance * std::sin(a)));
}

void CSetDlg::EditChanged(int editId) {
  if (!created() || rewriting_) return;
  const std::string text = GetDlgItemText(editId);
  int64_t number = 0;
  double real = 0;
  switch (editId) {
    case kOffsetX:
      if (!sdd::ParseInt(text, &number) || number == int64_t(targetX) - baseX) return;
      // With base 100, a typed 20000 asks for 20100, is held to 10000, and Refresh rewrites the
      // offset as 9900.
      targetX = sdd::Limited(baseX + number);
      break;
    case kOffsetY:
      if (!sdd::ParseInt(text, &number) || number == int64_t(targetY) - baseY) return;
      targetY = sdd::Limited(baseY + number);
      break;
    case kAbsoluteX:
      if (!sdd::ParseInt(text, &number) || number == targetX) return;
      targetX = sdd::Limited(number);
      break;
    case kAbsoluteY:
      if (!sdd::ParseInt(text, &number) || number == targetY) return;
      targetY = sdd::Limited(number);
      break;
    case kAngle:
      // A polar entry counts as a change only if its nearest whole number differs: with 53.13
      // held, 53.4 is ignored and 54 is taken.
      if (!sdd::ParseFloat(text, &real) || sdd::Nearest(real) == sdd::Nearest(angle)) return;
      angle = real;
      TargetFromPolar();
      break;
    case kDistance:
      if (!sdd::ParseFloat(text, &real) || sdd::Nearest(real) == sdd::Nearest(distance)) return;
      distance = real;
      TargetFromPolar();
      break;
    default:
      return;
  }
  // The polar values are recomputed from the rounded target, so they can differ from what was
  // typed: distance 10 turned from 0 to 30 degrees lands on (9, 5) from the base and shows 29.05
  // and 10.30.
  Refresh();
}
