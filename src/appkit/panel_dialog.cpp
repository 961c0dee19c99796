// The panel dialog base: Enter and Esc that do nothing, tooltips from the
// string table and the idle update of the panel's own toolbar.
#include "appkit/panel_dialog.h"

#include <string>

#include "platform/control_bar.h"
#include "platform/frame.h"

namespace {

// The longest string-table entry read for a tooltip, and the longest tip
// handed back, in characters.
constexpr size_t kPanelTipEntryLength = 256;
constexpr size_t kPanelTipLength = 80;

// The first `count` characters of a UTF-8 text (never cutting one apart).
std::string PanelTextPrefix(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a character starts one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
      return text.substr(0, i);
  }
  return text;
}

}  // namespace

CPanelDlg::CPanelDlg(int32_t templateId, ui::Window* parent, res::ModuleId module)
    : CKIVDialog(templateId, parent, module), resourceModule_(module) {}

CPanelDlg::~CPanelDlg() = default;

bool CPanelDlg::OnInitDialog() {
  CKIVDialog::OnInitDialog();
  initialised = 1;
  return true;
}

// A panel stays where it is docked: Enter and Esc neither end nor hide it.
void CPanelDlg::OnOK() {}
void CPanelDlg::OnCancel() {}

bool CPanelDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if (CKIVDialog::OnCommand(commandId, code, control)) return true;
  if (code != ui::cmdcode::kMenuOrButton && code != ui::cmdcode::kAccelerator) return false;
  return ui::CommandTarget::OnCmdMsg(uint32_t(uint16_t(commandId)), uint16_t(code));
}

bool CPanelDlg::OnToolTipText(ui::ToolTipTextInfo* request) {
  // While a frame routes a command or a notification, the frame answers.
  if (ui::RoutingFrame() != nullptr) return false;
  uintptr_t id = request->header.idFrom;
  if (request->flags & ui::ttf::kIdIsWindow) {
    auto* tool = reinterpret_cast<ui::Window*>(id);
    id = ui::IsWindow(tool) ? uint16_t(tool->id()) : 0;
  }
  // The entry is "prompt\ntip"; the prompt is the status bar's, not ours.
  std::string tip;
  if (id != 0 && id <= 0xFFFF) {
    const std::string entry =
        PanelTextPrefix(res::LoadText(int32_t(id), resourceModule_), kPanelTipEntryLength);
    const size_t lineFeed = entry.find('\n');
    if (lineFeed != std::string::npos) tip = entry.substr(lineFeed + 1);
  }
  request->text = PanelTextPrefix(tip, kPanelTipLength);
  // The tip may show over a floating panel that sits above it.
  if (ui::Window* tooltip = request->header.from; ui::IsWindow(tooltip))
    tooltip->SetWindowPos(ui::kInsertTop, 0, 0, 0, 0,
                          ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
  return true;
}

ui::LRESULT CPanelDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kIdleUpdateCmdUI:
      // The panel's own handlers decide about its buttons.
      if (created()) toolbar.OnUpdateCmdUI(this);
      return 0;
    case ui::msg::kNotify: {
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      if (header != nullptr && header->code == ui::ttn::kGetDispInfo &&
          OnToolTipText(reinterpret_cast<ui::ToolTipTextInfo*>(lParam)))
        return 0;
      break;
    }
    default:
      break;
  }
  return CKIVDialog::WindowProc(message, wParam, lParam);
}
