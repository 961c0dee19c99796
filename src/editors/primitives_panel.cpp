// The Primitives panel and its floating frame (primitives_panel.h).
#include "editors/primitives_panel.h"

#include <algorithm>

#include "appkit/wmx_messages.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "views/primitive_table.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

//   1461  "Place"    the selected shape into the active glyph window
//   1302  a line between the button and the list
//   1460  list       one row per shape, in the table's order (not sorted)
ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  // Not a control parent of the frame: the frame holds nothing else.
  t.style = ws::kChild | ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 110, 100};
  t.items = {
      dlgitem::PushButton("Place", CPrimWindow::kPlaceButton, {2, 2, 35, 12}),
      dlgitem::Control(ui::control_class::kStatic, "", CPrimWindow::kSeparator, {2, 15, 106, 1},
                       ws::kVisible | ui::ss::kEtchedHorz),
      dlgitem::ListBox(CPrimWindow::kShapeList, {2, 18, 106, 80},
                       ui::lbs::kNotify | ui::lbs::kNoIntegralHeight | ws::kVScroll),
  };
  return t;
}

void RegisterPanelTemplate() {
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CPrimWindow::kTemplateId,
                               &PrimitivesPanelTemplate());
    return true;
  }();
  (void)done;
}

}  // namespace

const ui::DialogTemplate& PrimitivesPanelTemplate() {
  static const ui::DialogTemplate t = PanelTemplate();
  return t;
}

// ---------------------------------------------------------------------------
// The panel.
//
// Messages
//   1461 clicked        Place
//   1460 double click   Place, while "Place" is enabled
//   OK, Cancel          nothing

CPrimWindow::CPrimWindow() : ui::Dialog(kTemplateId) {
  RegisterPanelTemplate();
}

CPrimWindow::~CPrimWindow() {
  if (created()) Destroy();
}

bool CPrimWindow::CreatePanel(ui::Window* frame) {
  RegisterPanelTemplate();
  return Create(frame);
}

bool CPrimWindow::OnInitDialog() {
  FillList();
  ui::Dialog::OnInitDialog();
  EnablePlace(true);
  return true;
}

void CPrimWindow::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeListIndex(dx, kShapeList, selection_);
}

bool CPrimWindow::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kPlaceButton && code == ui::bn::kClicked) {
    Place();
    return true;
  }
  if (commandId == kShapeList && code == ui::lbn::kDblClk) {
    // A double click does what the button does, only when the button could.
    if (placeEnabled()) Place();
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

bool CPrimWindow::ListMatchesTable() const {
  if (rows_.size() != g_Primitives.size()) return false;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i] != g_Primitives[i].shape) return false;
  return true;
}

void CPrimWindow::FillList() {
  auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kShapeList));
  rows_.clear();
  if (list) list->ResetContent();
  for (const PRIMITIVE_ENTRY& entry : g_Primitives) {
    rows_.push_back(entry.shape);
    if (list) list->AddString(entry.name);
  }
  // Row 0 is chosen at first; an empty list has none.
  selection_ = rows_.empty() ? -1 : 0;
  if (list) list->SetCurSel(selection_);
}

void CPrimWindow::EnablePlace(bool enable) {
  if (!ListMatchesTable()) FillList();
  if (ui::Window* button = GetDlgItem(kPlaceButton))
    button->Enable(enable && !g_Primitives.empty());
}

bool CPrimWindow::placeEnabled() const {
  const ui::Window* button = GetDlgItem(kPlaceButton);
  return button && button->IsEnabled();
}

void CPrimWindow::Place() {
  UpdateData(true);
  if (selection_ < 0 || size_t(selection_) >= rows_.size()) return;
  PRIM_BASE* shape = rows_[size_t(selection_)];
  // The table may have lost a library since the list was filled: the row's
  // shape goes by its index now, and a shape that is gone is not placed.
  const auto found = std::find_if(g_Primitives.begin(), g_Primitives.end(),
                                  [shape](const PRIMITIVE_ENTRY& e) { return e.shape == shape; });
  if (!ListMatchesTable()) {
    FillList();
    const bool hasShapes = !g_Primitives.empty();
    if (ui::Window* button = GetDlgItem(kPlaceButton); button && !hasShapes) button->Enable(false);
  }
  if (found == g_Primitives.end()) return;
  const auto index = found - g_Primitives.begin();
  ui::SendToMainWindow(WMX_REQUEST, ui::WPARAM(kPlaceRequest), ui::LPARAM(index));
}

// ---------------------------------------------------------------------------
// The frame.

CPrimitivesFrame::CPrimitivesFrame() = default;

CPrimitivesFrame::~CPrimitivesFrame() {
  if (created()) Destroy();
}

bool CPrimitivesFrame::Create(ui::Window* mainFrame, int32_t x, int32_t y) {
  if (!CreateMiniFrame(StringFromTable(kTitleId),
                       ws::kPopup | ws::kCaption | ws::kSysMenu | ui::mfs::kSyncActive,
                       ui::Rect{x, y, x + 20, y + 20}, mainFrame))
    return false;
  auto panel = std::make_unique<CPrimWindow>();
  if (!panel->CreatePanel(this)) {
    Destroy();
    return false;
  }
  panel_ = std::move(panel);
  // The frame's borders and caption around the panel's size, measured on
  // a window large enough to hold them.
  constexpr uint32_t kFlags = ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate;
  const ui::Rect inner = panel_->GetWindowRect();
  SetWindowPos(nullptr, 0, 0, inner.Width() * 2, inner.Height() * 2, kFlags);
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  SetWindowPos(nullptr, 0, 0, inner.Width() + window.Width() - client.Width(),
               inner.Height() + window.Height() - client.Height(), kFlags);
  panel_->SetWindowPos(nullptr, 0, 0, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}

void CPrimitivesFrame::EnablePlace(bool enable) {
  if (panel_ && panel_->created()) panel_->EnablePlace(enable);
}

ui::LRESULT CPrimitivesFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kClose) {
    // Closing only hides the frame; the main frame forgets that the panel
    // is wanted, so it stays hidden until it is asked for again.
    Show(ui::sw::kHide);
    ui::SendToMainWindow(WMX_UICOMMAND, ui::WPARAM(kPanelCode), 0);
    return 0;
  }
  return MiniFrameWindow::WindowProc(message, wParam, lParam);
}
