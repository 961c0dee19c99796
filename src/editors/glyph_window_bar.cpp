// The glyph window's toolbar dialog (template 198): the master list and the
// zoom list with their marks, and the Meter bar's template (27287), which
// the window makes into a dialog bar of its own.
#include "editors/glyph_window_bar.h"

#include <cstdint>
#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace glyph_window_bar_detail {

namespace dlgitem = ui::dlgitem;
namespace control_class = ui::control_class;

// The Meter bar's fields and their template.
constexpr int32_t kMeterTemplate = 27287;
constexpr int kMeterPointField = 1806;
constexpr int kMeterOffsetField = 1802;
constexpr int kMeterDistanceField = 1804;
constexpr int kMeterAngleField = 1805;

// The master list's item until a font is attached.
constexpr const char* kMasterPlaceholder = "Optical Size";
// The zoom list's items, in the order of the frame's zoom modes.
constexpr const char* kZoomItems[DGEDIT::kZoomItemCount] = {
    "Custom", "Fit", "25 %", "50 %", "75 %", "100 %", "150 %",
    "200 %",  "1:4", "1:2",  "1:1",  "2:1",  "4:1",
};

// One row of the toolbar's height: the master mark and list, then the zoom
// mark and list. The hidden frame's left edge is how wide the master part
// is; the marks stand a little above the top edge, as the lists' fields do
// not fill it.
ui::DialogTemplate BarTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 131, 14};
  constexpr uint32_t kList =
      ui::ws::kVisible | ui::cbs::kDropDownList | ui::ws::kVScroll | ui::ws::kTabStop;
  t.items = {
      dlgitem::Control(control_class::kStatic, "", DGEDIT::kMasterIcon, {2, -2, 20, 20},
                       ui::ws::kVisible | ui::ss::kIcon),
      dlgitem::Control(control_class::kStatic, "", DGEDIT::kZoomIcon, {78, -2, 20, 20},
                       ui::ws::kVisible | ui::ss::kIcon),
      dlgitem::Control(control_class::kComboBox, "", DGEDIT::kMasterList, {16, 0, 60, 68}, kList),
      dlgitem::Control(control_class::kComboBox, "", DGEDIT::kZoomList, {89, 0, 40, 68}, kList),
      dlgitem::Control(control_class::kStatic, "", DGEDIT::kMarker, {76, 0, 55, 14},
                       ui::ss::kBlackFrame),
  };
  return t;
}

// The Meter bar: four fields, each after its picture (point, offset,
// distance, angle).
ui::DialogTemplate MeterTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 213, 20};
  constexpr uint32_t kPicture = ui::ws::kVisible | ui::ss::kBitmap;
  constexpr uint32_t kField = ui::ws::kVisible | ui::ss::kLeft;
  t.items = {
      dlgitem::Control(control_class::kStatic, "", meter_picture::kPoint, {12, 4, 14, 10},
                       kPicture),
      dlgitem::Control(control_class::kStatic, "", kMeterPointField, {21, 6, 41, 8}, kField),
      dlgitem::Control(control_class::kStatic, "", meter_picture::kOffset, {65, 6, 14, 9},
                       kPicture),
      dlgitem::Control(control_class::kStatic, "", kMeterOffsetField, {81, 6, 39, 8}, kField),
      dlgitem::Control(control_class::kStatic, "", meter_picture::kDistance, {125, 6, 14, 11},
                       kPicture),
      dlgitem::Control(control_class::kStatic, "", kMeterDistanceField, {138, 6, 21, 8}, kField),
      dlgitem::Control(control_class::kStatic, "", meter_picture::kAngle, {166, 5, 14, 10},
                       kPicture),
      dlgitem::Control(control_class::kStatic, "", kMeterAngleField, {183, 6, 25, 8}, kField),
  };
  return t;
}

const gfx::Icon* MasterIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(DGEDIT::kMasterIconResource);
  return icon.get();
}
const gfx::Icon* ZoomIcon() {
  static const std::unique_ptr<gfx::Icon> icon = gfx::LoadResourceIcon(DGEDIT::kZoomIconResource);
  return icon.get();
}

}  // namespace glyph_window_bar_detail

namespace gwbd = glyph_window_bar_detail;

namespace glyph_window_bar_detail {

// An item number from a message: one beyond 32 bits names no item, as -1
// does, instead of wrapping onto one.
int ItemOf(ui::LPARAM value) {
  return value >= INT32_MIN && value <= INT32_MAX ? int(value) : -1;
}

}  // namespace glyph_window_bar_detail

void RegisterGlyphWindowTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate bar = gwbd::BarTemplate();
    static const ui::DialogTemplate meter = gwbd::MeterTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, DGEDIT::kTemplateId, &bar);
    ui::RegisterDialogTemplate(res::kProgramModule, gwbd::kMeterTemplate, &meter);
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------------------
// Messages
//
//   WMX_DIALOGBARSET       0 owner frame, 1 zoom item, 3 master list on or
//                          off, 4 master item; other codes nothing
//   command OK, Cancel     nothing: Enter and Esc leave the bar on its
//                          toolbar
//   combo selection change the zoom mode to the frame; the master to the
//                          frame, then to the main window

ui::LRESULT DGEDIT::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == WMX_DIALOGBARSET) {
    switch (wParam) {
      case kSetOwner: {
        auto* window = reinterpret_cast<ui::Window*>(lParam);
        owner_ = ui::IsWindow(window) ? dynamic_cast<CCompleteEditFrame*>(window) : nullptr;
        break;
      }
      case kSelectZoom:
        if (ui::ComboBox* list = zoomList()) list->SetCurSel(gwbd::ItemOf(lParam));
        break;
      case kEnableMasters:
        if (ui::ComboBox* list = masterList()) list->Enable(lParam != 0);
        break;
      case kSelectMaster:
        if (ui::ComboBox* list = masterList()) list->SetCurSel(gwbd::ItemOf(lParam));
        break;
      default:
        break;
    }
    return 0;
  }
  if (message == ui::msg::kCommand) {
    const int id = ui::LowWord(wParam);
    const int code = ui::HighWord(wParam);
    if (id == ui::dlgid::kOk || id == ui::dlgid::kCancel) return 0;
    if (code == ui::cbn::kSelChange && (id == kZoomList || id == kMasterList)) {
      OnListChosen(id);
      return 0;
    }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

DGEDIT::DGEDIT(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterGlyphWindowTemplates();
}

DGEDIT::~DGEDIT() {
  if (ui::IsWindow(this)) Destroy();
}

bool DGEDIT::CreateOn(ui::Window* toolBar) {
  if (!ui::IsWindow(toolBar)) return false;
  return Create(toolBar);
}

ui::ComboBox* DGEDIT::masterList() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kMasterList));
}
ui::ComboBox* DGEDIT::zoomList() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kZoomList));
}

bool DGEDIT::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (auto* mark = dynamic_cast<ui::Static*>(GetDlgItem(kMasterIcon)))
    mark->SetIcon(gwbd::MasterIcon());
  if (auto* mark = dynamic_cast<ui::Static*>(GetDlgItem(kZoomIcon)))
    mark->SetIcon(gwbd::ZoomIcon());
  if (ui::ComboBox* masters = masterList()) masters->AddString(gwbd::kMasterPlaceholder);
  if (ui::ComboBox* zooms = zoomList())
    for (const char* item : gwbd::kZoomItems)
      zooms->AddString(item);

  toolTip_ = std::make_unique<ui::ToolTip>();
  if (toolTip_->Create(this, 0)) {
    toolTip_->Activate(true);
    if (ui::ComboBox* zooms = zoomList()) toolTip_->AddTool(zooms, res::LoadText(kZoomTipText));
    if (ui::ComboBox* masters = masterList())
      toolTip_->AddTool(masters, res::LoadText(kMasterTipText));
  } else {
    toolTip_.reset();
  }
  return true;
}

bool DGEDIT::PreTranslateMessage(ui::Message& message) {
  if (toolTip_ && ui::IsWindow(toolTip_.get())) toolTip_->RelayEvent(message);
  return ui::Dialog::PreTranslateMessage(message);
}

// ---------------------------------------------------------------------------
// The lists

void DGEDIT::OnListChosen(int listId) {
  // The frame may have gone before its bar.
  if (owner_ == nullptr || !ui::IsWindow(owner_)) return;
  ui::ComboBox* list = listId == kZoomList ? zoomList() : masterList();
  if (list == nullptr) return;
  const int item = list->GetCurSel();
  if (listId == kZoomList) {
    owner_->Send(WMX_CONTEXTMENU, kZoomChoice, ui::LPARAM(item));
    return;
  }
  owner_->Send(WMX_CONTEXTMENU, kMasterChoice, ui::LPARAM(item));
  ui::SendToMainWindow(WMX_SETCURRENTMASTER, 1, ui::LPARAM(item));
}

bool DGEDIT::ShowMasterSelector(bool show) {
  ui::Window* masterMark = GetDlgItem(kMasterIcon);
  ui::Window* masters = GetDlgItem(kMasterList);
  ui::Window* marker = GetDlgItem(kMarker);
  ui::Window* zoomMark = GetDlgItem(kZoomIcon);
  ui::Window* zooms = GetDlgItem(kZoomList);
  if (!masterMark || !masters || !marker || !zoomMark || !zooms) return false;
  masterMark->Show(show ? ui::sw::kShow : ui::sw::kHide);
  masters->Show(show ? ui::sw::kShow : ui::sw::kHide);

  // Where the zoom part stands tells which way the gap is (pixels).
  const int32_t gap = marker->GetRectInParent().left;
  const int32_t zoomLeft = zoomMark->GetRectInParent().left;
  int32_t dx = 0;
  if (show) {
    if (zoomLeft >= kMovedLeftEdge) return false;
    dx = gap;
  } else {
    if (zoomLeft <= kMovedLeftEdge) return false;
    dx = -gap;
  }
  if (dx == 0) return false;

  for (ui::Window* moved : {zoomMark, zooms}) {
    const ui::Rect r = moved->GetRectInParent();
    moved->SetWindowPos(nullptr, r.left + dx, r.top, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    moved->Invalidate();
  }
  const ui::Rect own = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, own.Width() + dx, own.Height(),
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}
