// The toolbar's part in the idle command update, the immediate update of a
// pressed button, the commands of hosted controls and the toolbar-control
// messages other code may send a bar.
#include <string>
#include <vector>

#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/frame.h"
#include "platform/window.h"

namespace {

// The dialog answers a hosted control sends as commands with no control.
constexpr ui::WPARAM kCmdUiOk = 1;
constexpr ui::WPARAM kCmdUiCancel = 2;

// The last command the idle update looks at; above are the window list and
// other ids that are not the bar's to update.
constexpr uint32_t kCmdUiLastUpdated = 0xFEFF;

bool CmdUiIsUserTool(uint32_t command) {
  return g_pUserToolsManager != nullptr && command >= g_pUserToolsManager->FirstCommand() &&
         command <= g_pUserToolsManager->LastCommand();
}

bool CmdUiIsUpdated(uint32_t command) {
  return command != 0 && !kiv_cmd::IsSystem(command) && command <= kCmdUiLastUpdated;
}

// The text a caption is compared by: the part before a tab, which is where
// menus put the shortcut.
std::string CmdUiBeforeTab(const std::string& text) {
  return text.substr(0, text.find('\t'));
}

ui::Window* CmdUiReceiver(const CKIVToolBar* bar) {
  if (ui::Window* receiver = bar->GetCommandReceiver()) return receiver;
  if (ui::Window* owner = bar->GetOwner()) return owner;
  if (auto* site = dynamic_cast<ui::Window*>(bar->GetDockSite())) return site;
  return bar->GetParent();
}

// Runs the update handlers of one button's command along the route and
// applies what they set to the button.
void CmdUiUpdateOne(CKIVToolBar* bar, int index, ui::CommandTarget* target,
                    bool disableIfNoHandler) {
  CKIVToolbarButton* button = bar->GetButton(index);
  if (button == nullptr) return;
  ui::CommandUI ui;
  ui.id = button->m_nCommand;
  ui.index = index;
  // No menu, bar control or host is named: the record only collects.
  ui::UpdateCommandUIItem(target, &ui, disableIfNoHandler);
  // A handler may have closed the bar or changed its buttons.
  if (!ui::IsWindow(bar) || bar->GetButton(index) != button) return;
  KIVToolCmdUI cmdUI;
  cmdUI.bar = bar;
  cmdUI.index = index;
  cmdUI.count = bar->GetCount();
  cmdUI.Apply(ui);
}

// The bar's own child windows (the controls buttons host) as update items,
// by their ids.
class CmdUiChildControls : public ui::CommandUIHost {
 public:
  CmdUiChildControls(ui::Window* bar, bool disable) : disable_(disable) {
    for (ui::Window* child : bar->Children()) {
      const uint32_t id = uint32_t(child->id());
      if (id != 0 && id != 0xFFFF && id != 0xFFFFFFFF) controls_.push_back(child);
    }
  }
  int CommandUICount() const override { return int(controls_.size()); }
  uint32_t CommandUIId(int index) const override {
    ui::Window* c = controls_[size_t(index)];
    return ui::IsWindow(c) ? uint32_t(c->id()) : 0;
  }
  void ApplyCommandUI(int index, const ui::CommandUI& ui) override {
    ui::Window* c = controls_[size_t(index)];
    if (!ui::IsWindow(c)) return;
    if (ui.enabled && c->IsEnabled() != *ui.enabled) c->Enable(*ui.enabled);
    if (ui.text && c->GetText() != *ui.text) c->SetText(*ui.text);
  }
  bool DisableUnhandledItems() const override { return disable_; }

 private:
  std::vector<ui::Window*> controls_;
  bool disable_;
};

}  // namespace

void KIVToolCmdUI::Enable(bool on) {
  if (bar == nullptr || bar->GetButton(index) == nullptr) return;
  const uint32_t style = bar->GetButtonStyle(index);
  const uint32_t wanted = on ? style & ~tbbs::kDisabled : style | tbbs::kDisabled;
  if (wanted != style) bar->SetButtonStyle(index, wanted);
}

void KIVToolCmdUI::SetCheck(int check) {
  if (bar == nullptr || bar->GetButton(index) == nullptr) return;
  if (check != 0 && check != 2) check = 1;
  const uint32_t style = bar->GetButtonStyle(index);
  uint32_t wanted = (style & ~(tbbs::kChecked | tbbs::kIndeterminate)) | tbbs::kCheckBox;
  if (check == 1) wanted |= tbbs::kChecked;
  if (check == 2) wanted |= tbbs::kIndeterminate;
  if (wanted != style) bar->SetButtonStyle(index, wanted);
}

void KIVToolCmdUI::SetRadio(bool on) {
  SetCheck(on ? 1 : 0);
  if (CKIVToolbarButton* button = bar != nullptr ? bar->GetButton(index) : nullptr)
    button->ShowAsRadio();
}

void KIVToolCmdUI::SetText(const std::string& text) {
  if (bar == nullptr || bar->m_bIgnoreSetText) return;
  CKIVToolbarButton* button = bar->GetButton(index);
  if (button == nullptr) return;
  if (CmdUiBeforeTab(text) == CmdUiBeforeTab(button->m_strText)) return;
  button->m_strText = text;
  bar->RecalcBarLayout();
}

void KIVToolCmdUI::Apply(const ui::CommandUI& ui) {
  if (ui.enabled) Enable(*ui.enabled);
  if (ui.check) SetCheck(*ui.check);
  if (ui.radio) SetRadio(*ui.radio);
  if (ui.text) SetText(*ui.text);
}

void CKIVToolBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  // Handlers may close the bar or change its buttons: both are looked at
  // again on every step.
  for (int i = 0; ui::IsWindow(this) && i < GetCount(); ++i) {
    const CKIVToolbarButton* button = GetButton(i);
    if (button == nullptr || button->IsSeparator() || !CmdUiIsUpdated(button->m_nCommand))
      continue;
    // A user tool is handled by the tools manager, not by a target.
    const bool disable = disableIfNoHandler && !CmdUiIsUserTool(button->m_nCommand);
    CmdUiUpdateOne(this, i, target, disable);
  }
  if (!ui::IsWindow(this)) return;
  CmdUiChildControls controls(this, disableIfNoHandler && m_bDisableIfNoHandler);
  ui::UpdateHostCommandUI(target, &controls);
}

void CKIVToolBar::UpdateButton(int index) {
  ui::Window* receiver = GetCommandReceiver();
  auto* target = dynamic_cast<ui::CommandTarget*>(receiver);
  const CKIVToolbarButton* button = GetButton(index);
  if (target == nullptr || button == nullptr || button->IsSeparator() ||
      !CmdUiIsUpdated(button->m_nCommand))
    return;
  const bool disable = dynamic_cast<ui::FrameWindow*>(receiver) != nullptr &&
                       !CmdUiIsUserTool(button->m_nCommand);
  CmdUiUpdateOne(this, index, target, disable);
}

bool CKIVToolBar::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  if (s_bCustomizeMode && !m_bLocked) return false;
  ui::Window* from = nullptr;
  uint16_t code = ui::HighWord(wParam);
  const bool ok = lParam == 0 && wParam == kCmdUiOk;
  if (lParam == 0) {
    if (wParam == kCmdUiCancel) {
      ReturnFocus();
      return true;
    }
    if (!ok) return false;
    // Enter stands for the focused control.
    from = ui::Window::GetFocus();
    code = 0;
  } else {
    from = reinterpret_cast<ui::Window*>(lParam);
    if (!ui::IsWindow(from)) return true;
  }
  if (from == nullptr) return true;

  const std::vector<CKIVToolbarButton*> buttons(m_Buttons.begin(), m_Buttons.end());
  for (CKIVToolbarButton* button : buttons) {
    if (!button->OwnsWindow(from)) continue;
    if (ok || button->OnControlNotify(code)) {
      if (ui::Window* receiver = CmdUiReceiver(this))
        receiver->Post(ui::msg::kCommand, ui::MakeWParam(uint16_t(button->m_nCommand), code),
                       lParam);
    }
    break;
  }
  return true;
}

ui::LRESULT CKIVToolBar::OnCompatMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::tb::kButtonCount:
      return GetCount();
    case ui::tb::kGetItemRect: {
      auto* rect = reinterpret_cast<gfx::Rect*>(lParam);
      const int index = int(wParam);
      if (rect == nullptr || GetButton(index) == nullptr) return 0;
      GetItemRect(index, rect);
      return 1;
    }
    case ui::tb::kGetButton: {
      auto* out = reinterpret_cast<ui::ToolBarButton*>(lParam);
      const CKIVToolbarButton* button = GetButton(int(wParam));
      if (out == nullptr || button == nullptr) return 0;
      const uint32_t style = GetButtonStyle(int(wParam));
      out->command = int32_t(button->m_nCommand);
      out->style = uint8_t(style & 0xFF);
      // The style word keeps the button states in its third byte, with the
      // disabled bit where the control keeps its enabled bit.
      out->state = uint8_t((style >> 16) & 0xFF) ^ ui::tbstate::kEnabled;
      out->image = 0;
      out->data = 0;
      out->text.clear();
      return 1;
    }
    case ui::tb::kGetButtonText: {
      for (const CKIVToolbarButton* button : m_Buttons) {
        if (button->m_nCommand != uint32_t(wParam)) continue;
        if (auto* out = reinterpret_cast<std::string*>(lParam)) *out = button->m_strText;
        return ui::LRESULT(button->m_strText.size());
      }
      return -1;
    }
    default:
      return 0;
  }
}
