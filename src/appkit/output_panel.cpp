#include "appkit/output_panel.h"

#include "appkit/app_dialogs.h"
#include "appkit/last_folder.h"
#include "framework/kiv_framework.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/controls.h"
#include "platform/docking.h"

namespace {

const gfx::Color kOutputPanelWhite = gfx::Rgb(255, 255, 255);

}  // namespace

// ---------------------------------------------------------------------------
// The text.

COutputEdit::COutputEdit() {
  using namespace output_panel;
  OnCommand(kCopy, [this] { Copy(); });
  OnCommand(kDelete, [this] { DeleteSelection(); });
  OnCommand(kClear, [this] { SetText(""); });
  OnCommand(kSelectAll, [this] {
    SetSel(0, -1);
    Send(ui::em::kScrollCaret);
    Invalidate();
  });
  OnCommand(kClosePanel, [this] { ClosePanel(); });
  OnUpdateUI(kCopy, [this](ui::CommandUI& ui) { ui.Enable(HasSelection()); });
  OnUpdateUI(kDelete, [this](ui::CommandUI& ui) { ui.Enable(HasSelection()); });
  OnUpdateUI(kClear, [this](ui::CommandUI& ui) { ui.Enable(HasText()); });
  OnUpdateUI(kSelectAll, [this](ui::CommandUI& ui) { ui.Enable(HasText()); });
  OnUpdateUI(kClosePanel, [](ui::CommandUI& ui) { ui.Enable(true); });
}

bool COutputEdit::HasSelection() {
  uint32_t start = 0, end = 0;
  GetSel(&start, &end);
  return start != end;
}

bool COutputEdit::HasText() {
  return Send(ui::msg::kGetTextLength) > 0;
}

void COutputEdit::DeleteSelection() {
  if (HasSelection()) ReplaceSel("");
}

void COutputEdit::AppendLine(const std::string& text) {
  // Where the user is looking: the line at the bottom left of the view.
  const ui::Rect client = GetClientRect();
  const int lastVisible =
      int(ui::HighWord(uintptr_t(CharFromPos(ui::Point{client.left + 2, client.bottom - 2}))));
  const int before = LineCount();

  // Without redrawing the edit neither paints nor scrolls its caret into
  // view while the text changes.
  Send(ui::msg::kSetRedraw, 0);
  if (before > output_panel::kMostLines) {
    // The first line up to where the second starts: its line break with it
    // (a row the edit wrapped ends without one, and loses no character of
    // the next).
    const int second = LineIndex(1);
    if (second > 0) {
      SetSel(0, second);
      ReplaceSel("");
    }
  }
  const int end = int(Send(ui::msg::kGetTextLength));
  SetSel(end, end);
  ReplaceSel(text + "\r\n");
  Send(ui::msg::kSetRedraw, 1);
  Invalidate();

  // The user was at the end: the lines added come into view.
  if (lastVisible >= before - 2) LineScroll(LineCount() - before);
}

void COutputEdit::ClosePanel() {
  ui::Window* panel = GetParent();
  auto* bar = dynamic_cast<ui::ControlBar*>(panel != nullptr ? panel->GetParent() : nullptr);
  if (bar == nullptr) return;
  // The frame whose bar it is hides it (also while it floats); the panel
  // and its text stay as they are.
  ui::Window* frame = dynamic_cast<ui::Window*>(bar->GetDockSite());
  if (frame == nullptr) frame = ui::MainWindow();
  ui::ShowControlBar(frame, bar, false, false);
}

void COutputEdit::ShowContextMenu(ui::LPARAM screenPoint) {
  SetFocus();
  if (g_pContextMenuManager == nullptr || !ui::IsWindow(this)) return;
  const ui::Point at = ui::LParamToPoint(screenPoint);
  g_pContextMenuManager->ShowPopupMenu(output_panel::kMenu, at.x, at.y, this, true);
}

ui::LRESULT COutputEdit::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kGetDlgCode:
      // Every key stays with the text: the panel's dialog navigation takes
      // neither arrows, Tab, Enter nor Esc.
      return ui::Edit::WindowProc(message, wParam, lParam) | ui::dlgc::kWantAllKeys |
             ui::dlgc::kWantArrows | ui::dlgc::kWantTab | ui::dlgc::kWantChars;
    case ui::msg::kKeyDown:
      if (wParam == ui::vk::kDelete || wParam == ui::vk::kBack) {
        DeleteSelection();
        return 0;
      }
      break;
    case ui::msg::kChar:
      // Backspace did its work as a key; the read-only text would only
      // beep at its character.
      if (wParam == '\b') return 0;
      break;
    case ui::msg::kContextMenu:
      ShowContextMenu(lParam);
      return 0;
    case ui::msg::kCommand: {
      const uint16_t code = ui::HighWord(wParam);
      if ((code == ui::cmdcode::kMenuOrButton || code == ui::cmdcode::kAccelerator) &&
          OnCmdMsg(ui::LowWord(wParam), code))
        return 0;
      break;
    }
    default:
      break;
  }
  return ui::Edit::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The panel.

COutputPanelDlg::COutputPanelDlg(ui::Window* parent)
    : ui::Dialog(app_dialog::kOutputPanel, parent), white_(gfx::Brush::Solid(kOutputPanelWhite)) {
  RegisterAppDialogs();
  BindControl(app_dialog::kOutputText, &edit);
}

COutputPanelDlg::~COutputPanelDlg() {
  // The text is a member: its window goes before the object does.
  if (ui::IsWindow(this)) Destroy();
}

bool COutputPanelDlg::OnInitDialog() {
  const bool result = ui::Dialog::OnInitDialog();
  if (g_MonoFont != nullptr) edit.SetFont(g_MonoFont);
  return result;
}

ui::LRESULT COutputPanelDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize:
      if (ui::IsWindow(&edit)) {
        const ui::Rect client = GetClientRect();
        edit.MoveWindow(ui::Rect{0, 0, client.Width(), client.Height()});
      }
      break;
    case ui::msg::kCtlColorEdit:
    case ui::msg::kCtlColorStatic:
      if (auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam)) dc->SetBkColor(kOutputPanelWhite);
      return reinterpret_cast<ui::LRESULT>(white_.get());
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
