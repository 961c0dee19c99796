// The Editing Layers panel: the mask rules of its three columns, its
// owner-drawn layer boxes, the panel dialog and its floating frame.
#include "editors/editing_layers.h"

#include "appkit/wmx_messages.h"
#include "platform/application.h"
#include "platform/resource_images.h"
#include "resources/resources.h"
#include "views/draw_resources.h"

// ---------------------------------------------------------------------------
// The mask rules.

namespace edit_layers {

// Rows from top to bottom; per column (show, snap, lock) the box's id and
// its bit, 0 where the box is disabled.
const LAYER_ROW kRows[kRowCount] = {
    {"Outline", {1802, 1803, 1804}, {0, 0x10, 0x10}},
    {"Guidelines", {1781, 1782, 1783}, {0x40000, 0x2, 0x2}},
    {"Hints", {1784, 1785, 1786}, {0x10000, 0x1, 0x1}},
    {"Mask", {1787, 1788, 1789}, {0x100000, 0x4, 0x4}},
    {"Grid", {1790, 1791, 1793}, {0x80000, 0x8, 0}},
    {"Vertical metrics", {1751, 1792, 1794}, {0x1000, 0x100, 0x400}},
    {"Template", {1796, 1797, 1795}, {0x2000, 0x40, 0x40}},
    {"Glyph metrics", {1752, 1798, 1799}, {0, 0x20, 0x20}},
    {"Components", {1754, 1805, 1806}, {0, 0, 0x80}},
    {"Anchors and carets", {1755, 1807, 1808}, {0x800000, 0x200, 0x100}},
    {"Alignment zones", {1756, 1809, 1810}, {0x200000, 0x80, 0x200}},
};

int AllStateOf(int column, uint32_t mask) {
  if (mask == 0) return kUnchecked;
  const uint32_t full = kFullMasks[column];
  return (mask & full) == full ? kChecked : kIndeterminate;
}

COLUMN_STATE ColumnFromMask(int column, uint32_t mask, uint32_t* mixed) {
  COLUMN_STATE state;
  for (int row = 0; row < kRowCount; ++row) {
    const uint32_t bit = kRows[row].bits[column];
    state.checks[row] = bit != 0 && (mask & bit) != 0 ? 1 : 0;
  }
  state.all = AllStateOf(column, mask);
  if (state.all == kIndeterminate && mixed) *mixed = mask & kFullMasks[column];
  return state;
}

uint32_t MaskFromChecks(int column, const int checks[kRowCount]) {
  uint32_t mask = 0;
  for (int row = 0; row < kRowCount; ++row)
    if (checks[row] != 0) mask |= kRows[row].bits[column];
  return mask;
}

uint32_t AllClickMask(int column, int allState, uint32_t mixed, bool anyChecked) {
  const uint32_t full = kFullMasks[column];
  switch (allState) {
    case kUnchecked:
      return 0;
    case kChecked:
      return full;
    default:
      if (mixed != 0 && mixed != full) return mixed;
      // Nothing mixed to bring back: the third state turns the column
      // over instead.
      return anyChecked ? 0 : full;
  }
}

}  // namespace edit_layers

namespace el = edit_layers;

// ---------------------------------------------------------------------------
// The layer box.

CMyCheckBox::CMyCheckBox() = default;

CMyCheckBox::~CMyCheckBox() {
  if (created()) Destroy();
}

ui::Point CMyCheckBox::CellOf(int state, bool enabled) {
  return {kCell * (state + 1), enabled ? 0 : kCell};
}

void CMyCheckBox::Toggle() {
  checkState = checkState == 0 ? 1 : 0;
  NotifyParentCommand(ui::bn::kClicked);
}

ui::LRESULT CMyCheckBox::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      // The box draws itself: its parent reflects the drawing request back.
      if (result != -1) ModifyStyle(ui::bs::kTypeMask, ui::bs::kOwnerDraw);
      return result;
    }
    case ui::bm::kGetCheck:
      return checkState;
    case ui::bm::kSetCheck:
      checkState = wParam == 1 ? 1 : 0;
      Invalidate();
      return 0;
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonDblClk:
      pressed = 1;
      SetFocus();
      if (ui::IsWindow(this)) SetCapture();
      return 0;
    case ui::msg::kMouseMove:
      return 0;
    case ui::msg::kLButtonUp: {
      // Decided before the capture goes: losing it clears the press.
      const bool click = pressed != 0 && GetClientRect().Contains(ui::LParamToPoint(lParam));
      if (GetCapture() == this) ReleaseCapture();
      if (click) Toggle();
      if (!ui::IsWindow(this)) return 0;
      pressed = 0;
      Invalidate();
      return 0;
    }
    case ui::msg::kGetDlgCode:
      // A check box to the dialog's keys, not a push button Enter clicks.
      return ui::dlgc::kButton;
    case ui::msg::kCancelMode:
    case ui::msg::kCaptureChanged:
      pressed = 0;
      return 0;
    case ui::msg::kKeyDown:
    case ui::msg::kKeyUp:
      // Space clicks the box as the mouse does.
      if (wParam == ui::vk::kSpace) {
        if (message == ui::msg::kKeyUp) Toggle();
        if (ui::IsWindow(this)) Invalidate();
        return 0;
      }
      return ui::Button::WindowProc(message, wParam, lParam);
    default:
      return ui::Button::WindowProc(message, wParam, lParam);
  }
}

bool CMyCheckBox::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->dc != nullptr && item->controlType == ui::odt::kButton) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

void CMyCheckBox::DrawItem(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  // The cell darkens what lies below it, so the box's own ground is laid
  // first: a repaint must not darken the picture before it.
  dc.FillRect(item.rect, ui::GetSysColorBrush(ui::color::kButtonFace));
  gfx::Bitmap* cells = g_DrawResources != nullptr ? g_DrawResources->Bitmap(kBitmap) : nullptr;
  if (cells == nullptr) return;
  const ui::Point cell = CellOf(checkState, (item.itemState & ui::ods::kDisabled) == 0);
  gfx::DrawContext source;
  source.SelectBitmap(cells);
  // A monochrome picture takes the text colour for black, the background
  // colour for white.
  const gfx::Color text = dc.SetTextColor(gfx::Rgb(0, 0, 0));
  const gfx::Color back = dc.SetBkColor(gfx::Rgb(255, 255, 255));
  dc.BitBlt(item.rect.left, item.rect.top, kCell, kCell, source, cell.x, cell.y, gfx::rop::kSrcAnd);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
}

// ---------------------------------------------------------------------------
// The panel.

namespace {
namespace editing_layers_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The column heads' statics.
constexpr int kHeadIds[el::kColumnCount] = {1811, 1812, 1813};

// Places in dialog units: the labels left, one column of boxes per mask,
// the "All layers" row set a little apart below the others.
constexpr int32_t kLabelX = 4;
constexpr int32_t kLabelWidth = 72;
constexpr int32_t kColumnX[el::kColumnCount] = {78, 92, 106};
constexpr int32_t kBoxSide = 10;
constexpr int32_t kFirstRowY = 14;
constexpr int32_t kRowPitch = 10;
constexpr int32_t kAllRowY = kFirstRowY + el::kRowCount * kRowPitch + 3;

ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, kColumnX[el::kLock] + kBoxSide + 4, kAllRowY + kRowPitch + 3};
  for (int column = 0; column < el::kColumnCount; ++column)
    t.items.push_back(dlgitem::Control(ui::control_class::kStatic, "", kHeadIds[column],
                                       {kColumnX[column], 2, kBoxSide, kBoxSide},
                                       ws::kVisible | ui::ss::kBitmap | ui::ss::kCenterImage));
  for (int row = 0; row < el::kRowCount; ++row) {
    const int32_t y = kFirstRowY + row * kRowPitch;
    t.items.push_back(dlgitem::Label(el::kRows[row].label, -1, {kLabelX, y + 1, kLabelWidth, 8}));
    for (int column = 0; column < el::kColumnCount; ++column) {
      uint32_t style = ws::kVisible | ws::kTabStop | ui::bs::kAutoCheckBox;
      if (el::kRows[row].bits[column] == 0) style |= ws::kDisabled;
      t.items.push_back(dlgitem::Control(ui::control_class::kButton, "", el::kRows[row].ids[column],
                                         {kColumnX[column], y, kBoxSide, kBoxSide}, style));
    }
  }
  t.items.push_back(dlgitem::Label("All layers", -1, {kLabelX, kAllRowY + 1, kLabelWidth, 8}));
  for (int column = 0; column < el::kColumnCount; ++column)
    t.items.push_back(
        dlgitem::Control(ui::control_class::kButton, "", el::kAllIds[column],
                         {kColumnX[column], kAllRowY, kBoxSide, kBoxSide},
                         ws::kVisible | ws::kTabStop | ui::bs::kAuto3State | ui::bs::kFlat));
  return t;
}

void RegisterPanelTemplate() {
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, EditLayers::kTemplateId, &EditLayersTemplate());
    return true;
  }();
  (void)done;
}

// Which column's "All layers" box an id is, -1 when none.
int AllColumnOf(int id) {
  for (int column = 0; column < el::kColumnCount; ++column)
    if (el::kAllIds[column] == id) return column;
  return -1;
}

// Which column an enabled row box's id is in, -1 when none.
int RowColumnOf(int id) {
  for (const el::LAYER_ROW& row : el::kRows)
    for (int column = 0; column < el::kColumnCount; ++column)
      if (row.ids[column] == id && row.bits[column] != 0) return column;
  return -1;
}

}  // namespace editing_layers_detail
}  // namespace

namespace eld = editing_layers_detail;

const ui::DialogTemplate& EditLayersTemplate() {
  static const ui::DialogTemplate t = eld::PanelTemplate();
  return t;
}

EditLayers::EditLayers() : ui::Dialog(kTemplateId) {
  // Every row box is ours, the disabled ones too, so that all draw alike.
  for (int column = 0; column < el::kColumnCount; ++column)
    for (int row = 0; row < el::kRowCount; ++row)
      BindControl(el::kRows[row].ids[column], &boxes_[column][row]);
}

EditLayers::~EditLayers() {
  // The window (and the boxes in it) go while the panel is whole.
  if (created()) Destroy();
}

bool EditLayers::CreatePanel(ui::Window* frame) {
  eld::RegisterPanelTemplate();
  return Create(frame);
}

bool EditLayers::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  for (int column = 0; column < el::kColumnCount; ++column) {
    heads_[column] = gfx::LoadResourceBitmap(el::kHeadBitmaps[column]);
    if (auto* head = dynamic_cast<ui::Static*>(GetDlgItem(eld::kHeadIds[column])))
      head->SetBitmap(heads_[column].get());
  }
  ShowValues();
  return true;
}

void EditLayers::OnOK() {}
void EditLayers::OnCancel() {}

void EditLayers::SetColumn(int column, uint32_t mask) {
  const el::COLUMN_STATE state = el::ColumnFromMask(column, mask, &mixed_[column]);
  for (int row = 0; row < el::kRowCount; ++row)
    checks_[column][row] = state.checks[row];
  all_[column] = state.all;
}

void EditLayers::SetLayerStates(const uint32_t* show, const uint32_t* snap, const uint32_t* lock) {
  const uint32_t* masks[el::kColumnCount] = {show, snap, lock};
  for (int column = 0; column < el::kColumnCount; ++column)
    if (masks[column]) SetColumn(column, *masks[column]);
  ShowValues();
}

void EditLayers::ReadColumn(int column) {
  if (!created()) return;
  for (int row = 0; row < el::kRowCount; ++row)
    if (el::kRows[row].bits[column] != 0)
      checks_[column][row] = int(boxes_[column][row].Send(ui::bm::kGetCheck));
  all_[column] = int(IsDlgButtonChecked(el::kAllIds[column]));
}

void EditLayers::ShowValues() {
  if (!created()) return;
  for (int column = 0; column < el::kColumnCount; ++column) {
    for (int row = 0; row < el::kRowCount; ++row)
      if (el::kRows[row].bits[column] != 0)
        boxes_[column][row].Send(ui::bm::kSetCheck, ui::WPARAM(checks_[column][row]));
    CheckDlgButton(el::kAllIds[column], all_[column]);
  }
}

void EditLayers::RowClicked(int column) {
  ReadColumn(column);
  const uint32_t mask = el::MaskFromChecks(column, checks_[column]);
  ui::SendToMainWindow(WMX_UICOMMAND, ui::WPARAM(el::kCommandCodes[column]), ui::LPARAM(mask));
  all_[column] = el::AllStateOf(column, mask);
  mixed_[column] = mask;
  ShowValues();
}

void EditLayers::AllClicked(int column) {
  ReadColumn(column);
  bool anyChecked = false;
  for (int row = 0; row < el::kRowCount; ++row)
    anyChecked = anyChecked || checks_[column][row] != 0;
  const uint32_t mask = el::AllClickMask(column, all_[column], mixed_[column], anyChecked);
  SetColumn(column, mask);
  ShowValues();
  ui::SendToMainWindow(WMX_UICOMMAND, ui::WPARAM(el::kCommandCodes[column]), ui::LPARAM(mask));
}

bool EditLayers::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::bn::kClicked) {
    if (const int column = eld::AllColumnOf(commandId); column >= 0) {
      AllClicked(column);
      return true;
    }
    if (const int column = eld::RowColumnOf(commandId); column >= 0) {
      RowClicked(column);
      return true;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

// ---------------------------------------------------------------------------
// The frame.

CEditLayersFrame::CEditLayersFrame() = default;

CEditLayersFrame::~CEditLayersFrame() {
  if (created()) Destroy();
}

bool CEditLayersFrame::CreateFrame(ui::Window* mainFrame, int32_t x, int32_t y) {
  if (!CreateMiniFrame("Editing Layers",
                       ui::ws::kPopup | ui::ws::kCaption | ui::ws::kSysMenu | ui::mfs::kSyncActive,
                       ui::Rect{x, y, x + 20, y + 20}, mainFrame))
    return false;
  FitToPanel();
  return true;
}

void CEditLayersFrame::FitToPanel() {
  if (!panel_) return;
  const ui::Rect inner = panel_->GetWindowRect();
  constexpr uint32_t kFlags = ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate;
  // The borders and caption are measured on a window large enough to hold
  // them: the frame is made small.
  SetWindowPos(nullptr, 0, 0, inner.Width(), inner.Height(), kFlags);
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  SetWindowPos(nullptr, 0, 0, inner.Width() + window.Width() - client.Width(),
               inner.Height() + window.Height() - client.Height(), kFlags);
  panel_->SetWindowPos(nullptr, 0, 0, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void CEditLayersFrame::SetLayerStates(uint32_t paint, uint32_t snap, uint32_t lock) {
  if (panel_) panel_->SetLayerStates(&paint, &snap, &lock);
}

ui::LRESULT CEditLayersFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      if (MiniFrameWindow::WindowProc(message, wParam, lParam) == -1) return -1;
      // Without its panel the frame has nothing to show.
      auto panel = std::make_unique<EditLayers>();
      if (!panel->CreatePanel(this)) return -1;
      panel_ = std::move(panel);
      return 0;
    }
    case ui::msg::kClose:
      // The user no longer wants the panel; it stays made.
      Show(ui::sw::kHide);
      ui::SendToMainWindow(WMX_UICOMMAND, kWantedCode, 0);
      return 0;
    default:
      return MiniFrameWindow::WindowProc(message, wParam, lParam);
  }
}
