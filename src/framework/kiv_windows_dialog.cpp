// The Windows dialog.
#include "framework/kiv_windows_dialog.h"

#include <algorithm>
#include <string>

#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/menu.h"

namespace {

namespace kwdlg = kiv_windows_dialog;

// The frame's standard save command, which a document window answers by
// saving its document.
constexpr uint32_t kWindowsDialogSaveCommand = 57603;
// A title is listed up to this many bytes (cut on a character's start).
constexpr size_t kWindowsDialogTitleLimit = 255;

// The template is built in code. The list box sorts its lines, so a line's index says nothing
// about the order of the windows in the frame, and code must find a window through the line's item
// data. In dialog units the list ends at 7 + 232 = 239 and the buttons run from 246 to 309,
// leaving a margin of 7 in the width of 316.
ui::DialogTemplate WindowsDialogTemplate() {
  namespace dlgitem = ui::dlgitem;
  namespace ws = ui::ws;
  ui::DialogTemplate t;
  t.caption = "Windows";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = {0, 0, 316, 169};
  // The label comes before the list, so that its mnemonic leads to it.
  t.items = {
      dlgitem::Label("Select &window:", -1, {7, 7, 160, 8}),
      dlgitem::ListBox(kwdlg::kList, {7, 18, 232, 144},
                       ui::lbs::kOwnerDrawFixed | ui::lbs::kHasStrings | ui::lbs::kSort |
                           ui::lbs::kExtendedSel | ui::lbs::kNotify | ui::lbs::kNoIntegralHeight |
                           ws::kVScroll),
      dlgitem::DefPushButton("&Activate", kwdlg::kActivate, {246, 7, 63, 14}),
      dlgitem::PushButton("&OK", ui::dlgid::kOk, {246, 24, 63, 14}),
      // Hidden: the program's windows save through their own commands; the
      // button is there for frames that show it.
      dlgitem::Control(ui::control_class::kButton, "&Save", kwdlg::kSave, {246, 41, 63, 14},
                       ui::bs::kPushButton | ws::kTabStop),
      dlgitem::PushButton("&Close Window(s)", kwdlg::kClose, {246, 58, 63, 14}),
      dlgitem::PushButton("Cascade", kwdlg::kCascade, {246, 75, 63, 14}),
      dlgitem::PushButton("Tile &Horizontally", kwdlg::kTileHorz, {246, 92, 63, 14}),
      dlgitem::PushButton("Tile &Vertically", kwdlg::kTileVert, {246, 109, 63, 14}),
      dlgitem::PushButton("&Minimize", kwdlg::kMinimize, {246, 126, 63, 14}),
      dlgitem::PushButton("&Help", kwdlg::kHelp, {246, 148, 63, 14}),
  };
  return t;
}

// The text of a window as listed: its title cut to the limit, never inside
// a character.
std::string WindowsDialogTitle(const ui::Window* window) {
  std::string text = window->GetText();
  if (text.size() <= kWindowsDialogTitleLimit) return text;
  size_t cut = kWindowsDialogTitleLimit;
  // UTF-8 continuation bytes have the form 10xxxxxx, which the mask tests. If a two-byte character
  // fills bytes 254 and 255, text[255] is a continuation byte, so the cut moves back to 254 and
  // the whole character goes. Reading text[cut] stays in range because the text is longer than the
  // limit here.
  while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80)
    --cut;
  text.resize(cut);
  return text;
}

// Switches a window's drawing off for a batch of changes and back on, with
// one repaint, when it goes.
class WindowsDialogRedrawOff {
 public:
  explicit WindowsDialogRedrawOff(ui::Window* window) : window_(window) {
    if (ui::IsWindow(window_)) window_->Send(ui::msg::kSetRedraw, 0, 0);
  }
  // The window is tested again because it may be destroyed during the batch. Drawing comes back on
  // before the repaint is requested. It is switched on without regard to an outer guard, so two
  // guards on the same window must not be nested: the inner one would end the outer one's effect
  // early.
  ~WindowsDialogRedrawOff() {
    if (!ui::IsWindow(window_)) return;
    window_->Send(ui::msg::kSetRedraw, 1, 0);
    window_->Invalidate(nullptr, true);
  }
  WindowsDialogRedrawOff(const WindowsDialogRedrawOff&) = delete;
  WindowsDialogRedrawOff& operator=(const WindowsDialogRedrawOff&) = delete;

 private:
  ui::Window* window_;
};

}  // namespace

// Both statics are set up on the first call, so later calls do nothing more. The template is
// static because its address is handed to the registration and has to outlive this call.
void KIVRegisterWindowsDialog() {
  static const ui::DialogTemplate dialogTemplate = WindowsDialogTemplate();
  static const bool registered = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, kwdlg::kTemplateId, &dialogTemplate);
    return true;
  }();
  (void)registered;
}

// The number is assigned at run time under the registered name, so it cannot serve as a case
// label. Code that sends or recognises the help message has to ask for it here.
uint32_t KIVWindowHelpMessage() {
  static const uint32_t id = ui::RegisterWindowMessage("WINDOW_HELP");
  return id;
}

// The base class receives just the template's number, so the template is registered in the body,
// before the dialog is put on the screen.
CKIVWindowsDialog::CKIVWindowsDialog(ui::MDIFrameWindow* frame, bool helpButton)
    : ui::Dialog(kiv_windows_dialog::kTemplateId, frame),
      m_pMDIFrame(frame),
      m_bShowHelpButton(helpButton) {
  KIVRegisterWindowsDialog();
  // The number is known before anyone asks for help.
  KIVWindowHelpMessage();
}
CKIVWindowsDialog::~CKIVWindowsDialog() = default;

namespace {

// Gives null when either the frame or its client window is gone. The callers take that as having
// no windows to work on.
ui::MDIClient* WindowsDialogClient(const ui::MDIFrameWindow* frame) {
  if (!frame || !ui::IsWindow(frame)) return nullptr;
  ui::MDIClient* client = frame->client();
  return ui::IsWindow(client) ? client : nullptr;
}

}  // namespace

// Rebuilds the list from the client's children. Emptying it comes before the client is looked up,
// so without a client the list ends up empty rather than stale. The selection is lost as well,
// which is why SelectActiveWindow has to follow.
void CKIVWindowsDialog::FillWindowList() {
  if (!ui::IsWindow(m_wndList)) return;
  WindowsDialogRedrawOff off(m_wndList);
  m_wndList->ResetContent();
  ui::MDIClient* client = WindowsDialogClient(m_pMDIFrame);
  if (!client) return;
  for (ui::MDIChildWindow* child : client->MDIChildren()) {
    const int index = m_wndList->AddString(WindowsDialogTitle(child));
    // The index is the line's place after sorting, and later additions may shift it, so the data
    // is attached at once. A negative index means the line was not added. The pointer is stored as
    // a ui::Window*, the type it is read back and compared as.
    if (index >= 0)
      m_wndList->SetItemData(index, reinterpret_cast<uintptr_t>(static_cast<ui::Window*>(child)));
  }
}

void CKIVWindowsDialog::SelectActiveWindow() {
  if (!ui::IsWindow(m_wndList)) return;
  WindowsDialogRedrawOff off(m_wndList);
  // Index -1 stands for all lines of a multiple-selection list, so this clears the whole
  // selection.
  m_wndList->SetSel(-1, false);
  ui::MDIClient* client = WindowsDialogClient(m_pMDIFrame);
  ui::Window* active = client ? client->GetActive() : nullptr;
  if (!active) return;
  const int count = m_wndList->GetCount();
  for (int i = 0; i < count; ++i)
    if (m_wndList->GetItemData(i) == reinterpret_cast<uintptr_t>(active)) {
      // The line is matched by window pointer, since two windows may have the same title. The
      // caret moves along with the selection so that keyboard movement starts from the active
      // window.
      m_wndList->SetSel(i, true);
      m_wndList->SetCaretIndex(i);
      break;
    }
}

void CKIVWindowsDialog::UpdateButtons() {
  // An error count below zero is treated as no selection. With two lines selected, for example,
  // Close, Save, Minimize, Cascade and both Tile buttons are enabled and Activate is disabled;
  // with one line, Cascade and Tile are off and Activate is on.
  const int n = ui::IsWindow(m_wndList) ? std::max(0, m_wndList->GetSelCount()) : 0;
  const struct {
    int id;
    bool enabled;
  } states[] = {
      {kwdlg::kClose, n > 0},     {kwdlg::kSave, n > 0},     {kwdlg::kMinimize, n > 0},
      {kwdlg::kTileHorz, n > 1},  {kwdlg::kTileVert, n > 1}, {kwdlg::kCascade, n > 1},
      {kwdlg::kActivate, n == 1},
  };
  for (const auto& s : states)
    if (ui::Window* button = GetDlgItem(s.id)) button->Enable(s.enabled);
}

// The result is a snapshot taken before the caller sends anything. Handling a message may destroy
// further windows of the snapshot, so callers test a window again before they use it.
std::vector<ui::Window*> CKIVWindowsDialog::SelectedWindows() const {
  std::vector<ui::Window*> out;
  if (!ui::IsWindow(m_wndList)) return out;
  for (int index : m_wndList->GetSelItems()) {
    auto* window = reinterpret_cast<ui::Window*>(m_wndList->GetItemData(index));
    // A window listed earlier may have gone since.
    if (ui::IsWindow(window)) out.push_back(window);
  }
  return out;
}

void CKIVWindowsDialog::OnActivate() {
  // A double click in the list comes here without passing the Activate button, so the button's
  // disabled state does not guard this path and the count is tested again.
  if (!ui::IsWindow(m_wndList) || m_wndList->GetSelCount() != 1) return;
  const std::vector<ui::Window*> selected = SelectedWindows();
  ui::MDIClient* client = WindowsDialogClient(m_pMDIFrame);
  if (selected.size() != 1 || !client) return;
  ui::Window* window = selected.front();
  // A minimized window is restored before it is activated. The restore runs the window's own
  // handlers, so both the window and the client are tested again afterwards.
  if (window->GetPlacement().showCmd == ui::sw::kShowMinimized) {
    window->Send(ui::msg::kSysCommand, ui::sc::kRestore, 0);
    if (!ui::IsWindow(window) || !ui::IsWindow(client)) return;
  }
  client->Send(ui::msg::kMDIActivate, reinterpret_cast<ui::WPARAM>(window), 0);
  if (ui::IsWindow(this)) EndDialog(ui::dlgid::kOk);
}

namespace {

// After the windows changed: the list again, the active one selected, the
// buttons to match.
void RefreshWindowsDialog(CKIVWindowsDialog* dialog) {
  // The order matters: filling drops the selection, selecting needs the new lines, and the buttons
  // are set from the resulting selection count.
  if (!ui::IsWindow(dialog)) return;
  dialog->FillWindowList();
  dialog->SelectActiveWindow();
  dialog->UpdateButtons();
}

}  // namespace

void CKIVWindowsDialog::OnSave() {
  for (ui::Window* window : SelectedWindows())
    if (ui::IsWindow(window)) window->Send(ui::msg::kCommand, kWindowsDialogSaveCommand, 0);
  RefreshWindowsDialog(this);
}

void CKIVWindowsDialog::OnCloseWindows() {
  const std::vector<ui::Window*> selected = SelectedWindows();
  ui::MDIClient* client = WindowsDialogClient(m_pMDIFrame);
  {
    // The guard has its own block so that it ends before the refresh, which sets guards on the
    // same list.
    WindowsDialogRedrawOff off(m_wndList);
    // The last first; one that refuses keeps the rest open.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      ui::Window* window = *it;
      if (!ui::IsWindow(window)) continue;
      window->Send(ui::msg::kClose, 0, 0);
      if (!ui::IsWindow(client)) break;
      // Send returns once the close has been handled, so a window that still exists under the
      // client has refused. With A, B and C selected and B refusing, C is closed while B and A
      // stay open.
      if (ui::IsWindow(window) && window->GetParent() == client) break;
    }
  }
  RefreshWindowsDialog(this);
}

void CKIVWindowsDialog::OnMinimize() {
  const std::vector<ui::Window*> selected = SelectedWindows();
  {
    WindowsDialogRedrawOff off(m_wndList);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
      if (ui::IsWindow(*it)) (*it)->Send(ui::msg::kSysCommand, ui::sc::kMinimize, 0);
  }
  RefreshWindowsDialog(this);
}

// Cascading and tiling leave minimized windows out, so minimizing the windows not chosen limits
// the layout to the selected ones. The list is not refilled, so the selection stays and another
// arrangement can be tried on the same windows.
void CKIVWindowsDialog::Arrange(uint32_t message, ui::WPARAM flags) {
  ui::MDIClient* client = WindowsDialogClient(m_pMDIFrame);
  if (!client || !ui::IsWindow(m_wndList)) return;
  const ui::Cursor* cursorBefore = ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kWait));
  {
    // The client does not draw while windows are restored and minimized, so the steps in between
    // do not show.
    WindowsDialogRedrawOff locked(client);
    // The listed windows, the last first: the chosen come back, the others
    // make room.
    for (int i = m_wndList->GetCount() - 1; i >= 0; --i) {
      // The messages sent in this loop run other windows' code, which may take the dialog's list
      // away, so it is tested on every pass.
      if (!ui::IsWindow(m_wndList)) break;
      auto* window = reinterpret_cast<ui::Window*>(m_wndList->GetItemData(i));
      if (!ui::IsWindow(window)) continue;
      const bool chosen = m_wndList->GetSel(i) > 0;
      window->Send(ui::msg::kSysCommand, chosen ? ui::sc::kRestore : ui::sc::kMinimize, 0);
    }
    if (ui::IsWindow(client)) client->Send(message, flags, 0);
  }
  ui::SetCursor(cursorBefore);
}

namespace {

void DrawWindowsDialogItem(const ui::DrawItemInfo& info) {
  // An item number of -1 means there is no line to draw, as when an empty list has the focus.
  if (!info.dc || info.itemId == uint32_t(-1)) return;
  gfx::DrawContext& dc = *info.dc;
  const bool selected = info.itemState & ui::ods::kSelected;
  const ui::Rect r = info.rect;
  // A change of focus alone skips the background, text and icon and draws just the focus frame at
  // the end.
  if (info.itemAction & (ui::oda::kDrawEntire | ui::oda::kSelect)) {
    dc.FillRect(r, ui::GetSysColorBrush(selected ? ui::color::kHighlight : ui::color::kWindow));
    auto* window = reinterpret_cast<ui::Window*>(info.itemData);
    std::string text;
    if (auto* list = dynamic_cast<ui::ListBox*>(info.item); ui::IsWindow(list))
      text = list->GetItemText(int(info.itemId));
    const int32_t side = r.Height();
    const gfx::Color oldText = dc.SetTextColor(
        ui::GetSysColor(selected ? ui::color::kHighlightText : ui::color::kWindowText));
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
    ui::Rect textRect = r;
    textRect.left += side + 4;
    dc.DrawText(text, textRect, gfx::text::kLeft | gfx::text::kSingleLine | gfx::text::kVCenter);
    // The drawing context belongs to the caller, so its text colour and background mode are put
    // back.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    // The title comes from the list, so a line whose window has gone is still drawn, without an
    // icon.
    if (ui::IsWindow(window)) {
      // The class's small icon; frames here share one class and carry their
      // icons themselves, so the window's own small icon stands in for it.
      const ui::WindowClass* cls = window->windowClass();
      const gfx::Icon* icon = cls ? cls->smallIcon : nullptr;
      if (!icon)
        icon = reinterpret_cast<const gfx::Icon*>(
            window->Send(ui::msg::kGetIcon, ui::icon::kSmall, 0));
      if (icon) gfx::DrawIcon(dc, r.left + 2, r.top, *icon, side, side);
    }
  }
  if (info.itemAction & ui::oda::kFocus) dc.DrawFocusRect(r);
}

}  // namespace

ui::LRESULT CKIVWindowsDialog::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kInitDialog: {
      // The base class handles the message first, so the list is looked up in a dialog it has
      // already set up. The other methods test m_wndList before using it, and it is set here
      // before the first refresh.
      const ui::LRESULT result = ui::Dialog::WindowProc(message, wParam, lParam);
      m_wndList = dynamic_cast<ui::ListBox*>(GetDlgItem(kwdlg::kList));
      RefreshWindowsDialog(this);
      if (ui::Window* help = GetDlgItem(kwdlg::kHelp))
        help->Show(m_bShowHelpButton ? ui::sw::kShowNA : ui::sw::kHide);
      return result;
    }
    case ui::msg::kCommand: {
      const int id = ui::LowWord(wParam);
      const uint16_t code = ui::HighWord(wParam);
      // The list's notices are handled before the test for a button click, which would otherwise
      // pass them on to the base class.
      if (id == kwdlg::kList) {
        if (code == ui::lbn::kSelChange) UpdateButtons();
        if (code == ui::lbn::kDblClk) OnActivate();
        return 0;
      }
      if (code != ui::bn::kClicked) break;
      switch (id) {
        case kwdlg::kActivate:
          OnActivate();
          return 0;
        case kwdlg::kSave:
          OnSave();
          return 0;
        case kwdlg::kClose:
          OnCloseWindows();
          return 0;
        case kwdlg::kCascade:
          Arrange(ui::msg::kMDICascade, 0);
          return 0;
        case kwdlg::kTileHorz:
          Arrange(ui::msg::kMDITile, ui::mditile::kHorizontal);
          return 0;
        case kwdlg::kTileVert:
          Arrange(ui::msg::kMDITile, ui::mditile::kVertical);
          return 0;
        case kwdlg::kMinimize:
          OnMinimize();
          return 0;
        case kwdlg::kHelp:
          ui::SendMessage(ui::MainWindow(), KIVWindowHelpMessage(), 0,
                          reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
          return 0;
        // OK has no case here, so its click goes on to the base dialog.
        default:
          break;
      }
      break;
    }
    // A help request sends the same message as the Help button, even when that button is hidden.
    // The dialog travels in lParam as a ui::Window*, and the receiver has to read it back as that
    // type.
    case ui::msg::kHelp:
      ui::SendMessage(ui::MainWindow(), KIVWindowHelpMessage(), 0,
                      reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
      return 0;
    case ui::msg::kDrawItem: {
      const auto* info = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
      if (info && info->controlId == uint32_t(kwdlg::kList)) {
        DrawWindowsDialogItem(*info);
        // The value 1 reports the line as drawn. Draw requests from other controls go to the base
        // dialog.
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
