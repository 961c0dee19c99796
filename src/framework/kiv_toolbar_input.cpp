// The toolbar's mouse, keyboard, focus, tooltips and the context-help mouse
// hook.
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"
#include "platform/window.h"

namespace {

// The button classes the input code treats apart. They are looked up by
// name, so a bar works the same whether or not the classes are linked in.
constexpr const char* kInputDropDownButtonClass = "CKIVDropDownToolbarButton";
// Buttons of this class are left out twice: hovering does not open them in customisation mode, and
// their double click is not followed by an ordinary press.
constexpr const char* kInputSystemMenuButtonClass = "CKIVToolbarSystemMenuButton";

// The tooltip keeps one tool per bar, moved to the button under the pointer.
constexpr uintptr_t kInputBarToolId = 1;

// Longest tooltip text taken from the string table.
constexpr size_t kInputMaxTooltipText = 255;

constexpr int32_t kInputNoCommand = -1;

// A null button or a class that is not registered answers false, so callers take the path of an
// ordinary button.
bool InputIsOfClass(const CKIVToolbarButton* button, const char* className) {
  if (button == nullptr) return false;
  const ui::RuntimeClass* cls = ui::FindRuntimeClass(className);
  return cls != nullptr && button->IsKindOf(cls);
}

bool InputIsMenuButton(const CKIVToolbarButton* button) {
  return dynamic_cast<const CKIVToolbarMenuButton*>(button) != nullptr;
}


bool InputIsRealCommand(uint32_t command) {
  return command != 0 && command != uint32_t(kInputNoCommand);
}

// Both ends of the range count. Without a tools manager no command is a user tool's, and the
// manager is tested first because the range is read from it.
bool InputIsUserToolCommand(uint32_t command) {
  return g_pUserToolsManager != nullptr && command >= g_pUserToolsManager->FirstCommand() &&
         command <= g_pUserToolsManager->LastCommand();
}

// The window that gets the bar's commands, prompts and notices.
ui::Window* InputReceiver(const CKIVToolBar* bar) {
  // The order is the precedence: an explicit receiver, the owner, the dock site if it is a window,
  // then the parent. The result may be null, so callers test it before sending.
  if (ui::Window* receiver = bar->GetCommandReceiver()) return receiver;
  if (ui::Window* owner = bar->GetOwner()) return owner;
  if (auto* site = dynamic_cast<ui::Window*>(bar->GetDockSite())) return site;
  return bar->GetParent();
}

// The walk starts at the window itself, so a bar counts as well as a control hosted on one.
bool InputIsInToolbar(const ui::Window* window) {
  for (const ui::Window* w = window; w != nullptr; w = w->GetParent())
    if (dynamic_cast<const CKIVToolBar*>(w) != nullptr) return true;
  return false;
}

// Only ASCII a to z change: 'f' is 102, and 102 - 97 + 65 gives 70, 'F'. Other characters come
// back as they are.
uint32_t InputUpper(uint32_t c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The context-help hook: its number with the platform, and the bar the
// pointer was last over.
int g_inputHookId = 0;
// The bar may be destroyed while this still points to it, so the pointer is only compared until
// InputIsLiveToolbar has confirmed it.
CKIVToolBar* g_inputHookBar = nullptr;

bool InputIsLiveToolbar(const CKIVToolBar* bar) {
  if (bar == nullptr || !ui::IsWindow(bar)) return false;
  for (const CKIVToolBar* b : CKIVToolBar::GetAllToolbars())
    if (b == bar) return true;
  return false;
}

// Climbing the parents lets a pointer over a hosted control find the control's bar. The first bar
// met decides: if it is not live the answer is null, and the climb goes no further.
CKIVToolBar* InputToolbarAt(ui::Point screen) {
  for (ui::Window* w = ui::Window::FromPoint(screen); w != nullptr; w = w->GetParent())
    if (auto* bar = dynamic_cast<CKIVToolBar*>(w)) return InputIsLiveToolbar(bar) ? bar : nullptr;
  return nullptr;
}

bool InputHookProc(const ui::MouseHookInfo& info) {
  if (info.message != ui::msg::kMouseMove) return false;
  CKIVToolBar* bar = InputToolbarAt(info.screen);
  // OnMouseLeave returns at once while the hook is installed, so the bar the pointer has left
  // loses its hot state here instead.
  if (bar != g_inputHookBar && InputIsLiveToolbar(g_inputHookBar)) {
    CKIVToolBar* left = g_inputHookBar;
    const int old = left->m_iHighlighted;
    left->m_iHighlighted = -1;
    // With the last point forgotten, a return to the very same point is not taken by OnMouseMove
    // for no movement.
    left->m_ptLastMouse = {-1, -1};
    left->OnHotButtonChanged(-1);
    if (old >= 0) left->InvalidateButton(old);
  }
  g_inputHookBar = bar;
  if (bar != nullptr) bar->OnMouseMove(bar->ScreenToClient(info.screen));
  // The hook only watches: every message goes on to its window.
  return false;
}

// Hands a mouse message to the bar's tooltip, as the tooltip learns of the
// pointer only from the bar.
void InputRelayToTip(CKIVToolBar* bar, uint32_t message, gfx::Point point) {
  // UpdateToolTip creates the tooltip only when a text is first due, so until then there is
  // nothing to relay to.
  if (!bar->m_pToolTip || !ui::IsWindow(bar->m_pToolTip.get())) return;
  ui::Message m;
  m.window = bar;
  m.message = message;
  m.lParam = ui::PointToLParam(point);
  m.point = bar->ClientToScreen(point);
  bar->m_pToolTip->RelayEvent(m);
}

// The popup a menu button of the bar just opened gets Home: its first item
// lights.
void InputSelectFirstPopupItem(CKIVToolBar* bar) {
  // The popup is a top-level window owned by the bar's frame, not by the
  // bar: the button that opened it knows it.
  auto* open = dynamic_cast<CKIVToolbarMenuButton*>(bar->GetDroppedDownMenu());
  if (open == nullptr || open->m_popupMenu == nullptr || !ui::IsWindow(open->m_popupMenu) ||
      !open->m_popupMenu->IsVisible())
    return;
  // Sent and not posted, so the popup has handled the key before the caller goes on.
  open->m_popupMenu->Send(ui::msg::kKeyDown, ui::vk::kHome, 0);
}

// Runs a menu switch with the popup animation off, as one popup replaces
// another at once.
template <typename F>
void InputWithoutAnimation(F&& f) {
  // The setting is shared by all bars, so it is put back as soon as the switch has run; whatever
  // the callable opens must open before it returns.
  const int saved = CKIVToolBar::s_nMenuAnimation;
  CKIVToolBar::s_nMenuAnimation = 0;
  f();
  CKIVToolBar::s_nMenuAnimation = saved;
}

}  // namespace

// Hidden buttons are passed over but still counted, so the result is a position in m_Buttons: with
// button 0 hidden, a hit on the next one gives 1. A separator under the point ends the search with
// -1, as if nothing were there.
int CKIVToolBar::HitTest(gfx::Point point) {
  int index = 0;
  for (const CKIVToolbarButton* button : m_Buttons) {
    if (!button->IsHidden() && button->m_rect.Contains(point))
      return button->IsSeparator() ? -1 : index;
    ++index;
  }
  return -1;
}

void CKIVToolBar::ShowCommandPrompt(int32_t command) {
  if (IsMouseHookInstalled()) return;
  const uint32_t c = uint32_t(command);
  uint32_t id = c;
  // The no-command value is tested before the ranges, because as an unsigned number it is
  // 0xFFFFFFFF and would be judged as a very large command. System commands map in steps of 16:
  // kFirstSystem + 32 gives 0xEF00 + 2 = 0xEF02.
  if (command == kInputNoCommand)
    id = uint32_t(ui::kIdleMessageId);
  else if (kiv_cmd::IsSystem(c))
    id = 0xEF00 + (c - kiv_cmd::kFirstSystem) / 16;
  else if (c > kiv_cmd::kLastNormal)
    id = 0xEF1F;
  if (ui::Window* receiver = InputReceiver(this))
    receiver->Send(ui::msg::kSetMessageString, ui::WPARAM(id), 0);
}

void CKIVToolBar::DropHotState() {
  if (m_iHighlighted >= 0 && m_iHighlighted < GetCount()) {
    const int old = m_iHighlighted;
    // The index is cleared directly and not through OnHotButtonChanged, so dropping the hot state
    // opens or closes no popup. An index out of range skips this block, yet the focus is still
    // given back.
    m_iHotMenu = -1;
    m_iHighlighted = -1;
    InvalidateButton(old);
    ShowCommandPrompt(kInputNoCommand);
  }
  ReturnFocus();
}

void CKIVToolBar::ReturnFocus() {
  ui::Window* previous = m_hwndPrevFocus;
  // Forgotten before SetFocus below: the bar's loss of focus leads through OnKillFocus and
  // DropHotState back to this method, and that nested call must find nothing to do.
  m_hwndPrevFocus = nullptr;
  if (previous == nullptr || !ui::IsWindow(previous) || previous == this) return;
  // Only a focus the bar (or a control on it) holds is given back; one that
  // has gone elsewhere meanwhile stays there.
  ui::Window* focus = ui::Window::GetFocus();
  if (focus != this && (focus == nullptr || !focus->IsChildOf(this))) return;
  previous->SetFocus();
}

void CKIVToolBar::OnHotButtonChanged(int index) {
  // Naming the button that is hot already works as a toggle: with m_iHotMenu at 3, a call with 3
  // turns into -1 and leaves no hot button. SetHotMenuButton compares the indexes first to avoid
  // this.
  if (index >= 0 && index == m_iHotMenu) index = -1;
  m_iHotMenu = index;

  int openIndex = -1;
  CKIVToolbarButton* open = GetDroppedDownMenu(&openIndex);
  // Outside customisation mode, hovering matters here only while a menu is open; it then switches
  // from menu to menu. With none open, just m_iHotMenu is kept.
  if (open == nullptr && !s_bCustomizeMode) return;

  if (index < 0 || index >= GetCount()) {
    m_iHotMenu = -1;
    // In ordinary use an open popup survives the pointer leaving the buttons, so that the user can
    // move into it. Full customisation mode closes it; quick customisation does not.
    if (s_bCustomizeMode && !s_bQuickCustomize && open != nullptr) open->OnCancel();
    return;
  }

  CKIVToolbarButton* button = GetButton(index);
  if (InputIsMenuButton(button)) {
    if (button == open) {
      // In customisation mode, coming back to the title of the open popup closes it; in ordinary
      // use it stays open.
      if (s_bCustomizeMode) button->OnCancel();
    } else {
      if (open != nullptr) {
        if (s_bCustomizeMode) {
          open->OnCancel();
        } else {
          // The closing popup must not leave its title lit.
          const int saved = m_iHighlighted;
          m_iHighlighted = -1;
          open->OnCancel();
          m_iHighlighted = saved;
        }
      }
      if (!s_bCustomizeMode || !InputIsOfClass(button, kInputSystemMenuButtonClass))
        button->OnClick(this, true);
    }
  }

  // In customisation mode the selection follows the hot button, but not while m_iDropIndex holds a
  // position.
  if (s_bCustomizeMode && m_iDropIndex < 0) {
    const int old = m_iSelected;
    // The button is looked up again from m_iHotMenu, since the popups opened or closed above may
    // have changed it.
    CKIVToolbarButton* hot = GetButton(m_iHotMenu);
    m_iSelected = hot == nullptr || hot->IsSeparator() ? -1 : m_iHotMenu;
    if (old != m_iSelected) {
      if (old >= 0) InvalidateButton(old);
      if (m_iSelected >= 0) InvalidateButton(m_iSelected);
    }
  }

  // OnMouseMove has set m_iHighlighted before it calls, so this normally does nothing for the
  // mouse. It serves callers that only name an index, such as the moves to the previous or next
  // menu.
  if (m_iHotMenu >= 0 && m_iHotMenu != m_iHighlighted) {
    const int old = m_iHighlighted;
    m_iHighlighted = m_iHotMenu;
    if (old >= 0) InvalidateButton(old);
    InvalidateButton(m_iHighlighted);
    Update();
  }
}

CKIVToolbarButton* CKIVToolBar::GetDroppedDownMenu(int* index) const {
  int i = 0;
  for (CKIVToolbarButton* button : m_Buttons) {
    if (InputIsMenuButton(button) && button->IsPopupOpen()) {
      if (index) *index = i;
      return button;
    }
    ++i;
  }
  if (index) *index = -1;
  return nullptr;
}

// False means only that this is no menu button, which OnMnemonicKey takes as the sign to send a
// command instead. True does not promise that a popup opened.
bool CKIVToolBar::DropDownMenu(CKIVToolbarButton* button) {
  if (!InputIsMenuButton(button)) return false;
  button->OnClick(this, true);
  if (button->IsPopupOpen()) InputSelectFirstPopupItem(this);
  m_iHotMenu = ButtonToIndex(button);
  return true;
}

// Null just forgets the hot button; a popup that is open stays open.
void CKIVToolBar::SetHotMenuButton(CKIVToolbarButton* button) {
  if (button == nullptr) {
    m_iHotMenu = -1;
    return;
  }
  const int index = ButtonToIndex(button);
  if (index != m_iHotMenu) OnHotButtonChanged(index);
}

bool CKIVToolBar::SendMenuCommand(CKIVToolbarButton* button) {
  if (button == nullptr || !InputIsRealCommand(button->m_nCommand)) return false;
  const uint32_t command = button->m_nCommand;
  PlayMenuSound(1);
  KIVCommandsUsage().CountCommand(command);
  // Posted, so the command runs after the present key has been dealt with; OnLButtonUp sends its
  // command and waits for it.
  if (ui::Window* receiver = InputReceiver(this)) receiver->Post(ui::msg::kCommand, command, 0);
  return true;
}

bool CKIVToolBar::OnMnemonicKey(uint32_t character) {
  const auto found = m_MnemonicMap.find(InputUpper(character));
  if (found == m_MnemonicMap.end()) return false;
  CKIVToolbarButton* button = found->second;
  InputWithoutAnimation([&] {
    // Menu buttons open and others send their command. Once the character is in the map the key
    // counts as used, even when the button has no command to send.
    if (!DropDownMenu(button)) SendMenuCommand(button);
  });
  return true;
}

namespace {

// The next menu button from the open one, backwards or forwards around the
// bar, that is not disabled; its index, or -1.
int InputNeighbourMenu(const CKIVToolBar& bar, int open, int step) {
  const int count = bar.GetCount();
  for (int n = 1; n < count; ++n) {
    // The second "+ count" is needed because % keeps the sign of a negative number. With 5
    // buttons, 1 open and step -1, the tries are 0, 4, 3, 2: for n = 2, (1 - 2) % 5 is -1, and (-1
    // + 5) % 5 is 4. The open button itself is not tried, as n stops short of count.
    const int i = ((open + step * n) % count + count) % count;
    const CKIVToolbarButton* b = bar.GetButton(i);
    if (InputIsMenuButton(b) && !b->IsDisabled()) return i;
  }
  return -1;
}

// The answer tells whether a menu was open, not whether another one opened: with no other enabled
// menu on the bar it is still true.
bool InputMoveToMenu(CKIVToolBar* bar, int step) {
  int open = -1;
  CKIVToolbarButton* openButton = bar->GetDroppedDownMenu(&open);
  if (openButton == nullptr) return false;
  const int next = InputNeighbourMenu(*bar, open, step);
  CKIVToolbarButton* target = bar->GetButton(next);
  if (target != nullptr && target != openButton) {
    InputWithoutAnimation([&] {
      // This one call closes the old popup and opens the new one; the highlight moves with it.
      bar->OnHotButtonChanged(next);
      if (target->IsPopupOpen()) InputSelectFirstPopupItem(bar);
    });
  }
  return true;
}

}  // namespace

bool CKIVToolBar::MoveToPrevMenu() {
  return InputMoveToMenu(this, -1);
}

bool CKIVToolBar::MoveToNextMenu() {
  return InputMoveToMenu(this, 1);
}

// The map holds plain pointers to the buttons, so it must be rebuilt after buttons are removed or
// their texts change, before OnMnemonicKey uses it again.
void CKIVToolBar::RebuildMnemonicMap() {
  m_MnemonicMap.clear();
  for (CKIVToolbarButton* button : m_Buttons) {
    // A mnemonic works only where its text is shown, by the button itself or by the bar's labels.
    if (button->IsSeparator() || !(button->m_bShowText || m_bDrawTextLabels)) continue;
    const uint32_t c = KIVMnemonicOf(button->m_strText);
    // On a duplicate the later button wins: if buttons 1 and 4 both give the same letter, the key
    // reaches button 4.
    if (c != 0) m_MnemonicMap[c] = button;
  }
}

void CKIVToolBar::InstallMouseHook(bool on) {
  if (on) {
    if (g_inputHookId == 0) g_inputHookId = ui::AddMouseHook(InputHookProc);
    return;
  }
  if (g_inputHookId == 0) return;
  ui::RemoveMouseHook(g_inputHookId);
  // Cleared before the bars are cancelled below, so that whatever those cancels call finds the
  // hook gone, and a nested removal returns at once.
  g_inputHookId = 0;
  g_inputHookBar = nullptr;
  // A bar may be destroyed by another's cancel handling: each is checked
  // when its turn comes.
  const std::vector<CKIVToolBar*> bars = GetAllToolbars();
  for (CKIVToolBar* bar : bars)
    if (InputIsLiveToolbar(bar)) bar->OnCancelMode();
}

bool CKIVToolBar::IsMouseHookInstalled() {
  return g_inputHookId != 0;
}

void CKIVToolBar::OnMouseMove(gfx::Point point) {
  // Comes before the early returns, so the tooltip is kept up to date in customisation mode and
  // when the pointer has not moved.
  UpdateToolTip(point);
  if (m_bStretching && OnStretchMouseMove(point)) return;
  if (s_bCustomizeMode && !m_bLocked) return;
  // A repeated point changes nothing. Code that needs the next move handled in full sets
  // m_ptLastMouse to (-1, -1) first.
  if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y) return;
  m_ptLastMouse = point;

  const int hit = HitTest(point);
  int highlight = hit;
  if (hit < 0 && ui::Window::GetFocus() == this) {
    // Keyboard navigation keeps its button while the pointer is away.
    highlight = m_iHighlighted;
  } else if (const CKIVToolbarButton* button = GetButton(hit)) {
    if (button->IsSeparator() || (button->IsDisabled() && !CanHotTrackDisabled())) highlight = -1;
  }

  // Leave tracking is requested once; OnMouseLeave clears the flag, and the next move over the bar
  // asks again.
  if (!m_bMouseTracked) {
    m_bMouseTracked = true;
    ui::TrackMouseLeave(this);
  }
  if (highlight == m_iHighlighted) return;

  const int old = m_iHighlighted;
  m_iHighlighted = highlight;
  // The pressed look follows the pointer while m_iPressed stays. After a press on button 2,
  // sliding to 3 takes kPressed off 2, and sliding back puts it on again, so the release still
  // counts as a click.
  if (m_iPressed >= 0 && m_iPressed < GetCount()) {
    const uint32_t style = GetButtonStyle(m_iPressed);
    const bool over = hit == m_iPressed;
    const uint32_t wanted = over ? style | tbbs::kPressed : style & ~tbbs::kPressed;
    if (wanted != style) SetButtonStyle(m_iPressed, wanted);
  }

  bool repainted = false;
  for (const int i : {old, highlight}) {
    if (i < 0 || i >= GetCount()) continue;
    // While a button is held, the others do not light up, except in menu mode. With 2 pressed, a
    // move from 3 to 4 repaints neither.
    if (m_iPressed < 0 || i == m_iPressed || m_bMenuMode) {
      InvalidateButton(i);
      repainted = true;
    }
  }

  if (highlight >= 0 && (highlight == m_iPressed || m_iPressed < 0 || m_bMenuMode)) {
    ShowCommandPrompt(int32_t(GetItemID(highlight)));
  } else if ((m_iPressed < 0 || (m_bMenuMode && highlight < 0)) && !IsMouseHookInstalled()) {
    ShowCommandPrompt(kInputNoCommand);
  }

  OnHotButtonChanged(highlight);
  // The call above may open or close popups and run their code, so the bar is checked before it is
  // painted.
  if (repainted && ui::IsWindow(this)) Update();
}

void CKIVToolBar::OnLButtonDown(gfx::Point point) {
  // Relayed before customisation can take the press, so the tooltip hears of those presses too.
  InputRelayToTip(this, ui::msg::kLButtonDown, point);
  // Customisation, or Alt + press for quick customisation, edits the bar.
  if (OnCustomizeLButtonDown(point)) return;
  if (s_bCustomizeMode && !m_bLocked) return;

  const int hit = HitTest(point);
  if (hit < 0) {
    m_iPressed = -1;
    return;
  }
  m_iPressed = hit;
  // The button's state is refreshed before the disabled test below, and the button is fetched only
  // afterwards.
  UpdateButton(hit);
  CKIVToolbarButton* button = GetButton(hit);
  // A disabled button of the drop-down class still takes the press; other disabled buttons end it
  // here.
  if (button == nullptr ||
      (button->IsDisabled() && !InputIsOfClass(button, kInputDropDownButtonClass))) {
    m_iPressed = -1;
    return;
  }

  SetButtonStyle(hit, GetButtonStyle(hit) | tbbs::kPressed);
  InvalidateButton(hit);
  // Painted now, because OnClick below may open a menu and the pressed look should show first.
  Update();
  ShowCommandPrompt(int32_t(button->m_nCommand));

  if (button->OnClick(this, false)) {
    // The button took the press (a menu opened): nothing stays pressed.
    const int index = ButtonToIndex(button);
    if (index >= 0) SetButtonStyle(index, GetButtonStyle(index) & ~tbbs::kPressed);
    m_iPressed = -1;
    m_iHighlighted = -1;
    OnHotButtonChanged(-1);
    Invalidate();
    return;
  }
  // The capture brings the release to the bar even when it happens outside. An earlier holder is
  // remembered and gets the capture back in OnLButtonUp; null is stored when the bar held it
  // already.
  ui::Window* previous = ui::Window::GetCapture();
  m_pPrevCapture = previous == this ? nullptr : previous;
  SetCapture();
}

void CKIVToolBar::OnLButtonUp(gfx::Point point) {
  if (m_bStretching && OnStretchLButtonUp(point)) return;
  if (s_bCustomizeMode && !m_bLocked) return;
  if (m_iPressed < 0) return;

  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  ui::Window* previous = m_pPrevCapture;
  m_pPrevCapture = nullptr;
  if (previous != nullptr && ui::IsWindow(previous)) previous->SetCapture();

  // Kept in a local, since m_iPressed is reset before the command runs and the style is written
  // back after it.
  const int pressed = m_iPressed;
  m_iHighlighted = HitTest(point);
  CKIVToolbarButton* button = GetButton(pressed);
  uint32_t style = GetButtonStyle(pressed) & ~tbbs::kPressed;
  const bool over = button != nullptr && m_iHighlighted == pressed;
  uint32_t command = 0;
  if (over) {
    UpdateButton(pressed);
    // Read again because UpdateButton may have enabled, disabled or checked the button since the
    // press.
    style = GetButtonStyle(pressed) & ~tbbs::kPressed;
    if (!(style & tbbs::kDisabled)) {
      command = button->m_nCommand;
      // An indeterminate box becomes unchecked; otherwise the check flips. The new style is only
      // held here and is written to the button after the command.
      if (style & tbbs::kCheckBox) {
        if (style & tbbs::kIndeterminate)
          style &= ~(tbbs::kIndeterminate | tbbs::kChecked);
        else
          style ^= tbbs::kChecked;
      }
    }
  }

  if (!IsMouseHookInstalled()) ShowCommandPrompt(kInputNoCommand);
  m_iPressed = -1;
  m_iHighlighted = -1;
  // The focus goes back before the command runs, so that a command acting on the focus window
  // finds the user's window and not the bar.
  ReturnFocus();

  // InterceptCommand has the first word and can stop everything. Then OnClickUp may handle the
  // click itself; if it does not, a user tool is started, and only when none matches does the
  // receiver get the command.
  if (over && !InterceptCommand(button) && InputIsRealCommand(command)) {
    InvalidateButton(pressed);
    KIVCommandsUsage().CountCommand(command);
    if (!button->OnClickUp()) {
      if (g_pUserToolsManager != nullptr && g_pUserToolsManager->FindTool(command) != nullptr) {
        g_pUserToolsManager->InvokeTool(command);
      } else if (ui::Window* receiver = InputReceiver(this)) {
        receiver->Send(ui::msg::kCommand, command, 0);
      }
    }
  }

  // The command may have closed the bar or changed its buttons.
  if (!ui::IsWindow(this)) return;
  // The command may have left fewer buttons, so the index is checked. UpdateButton follows the
  // written style so that the command's real state can replace the provisional check mark.
  if (pressed < GetCount()) {
    SetButtonStyle(pressed, style);
    UpdateButton(pressed);
    InvalidateButton(pressed);
  }
  // Forgetting the point makes the call below light the button under the pointer again, even if
  // the mouse has not moved since the press.
  m_ptLastMouse = {-1, -1};
  OnMouseMove(point);
}

void CKIVToolBar::OnLButtonDblClk(gfx::Point point) {
  const int hit = HitTest(point);
  CKIVToolbarButton* button = GetButton(hit);
  if (button == nullptr) return;
  button->OnDoubleClick(this);
  if (!ui::IsWindow(this)) return;
  // The second press of a double click is handled as an ordinary press, so quick repeated clicks
  // are not lost.
  if (!InputIsOfClass(button, kInputSystemMenuButtonClass)) OnLButtonDown(point);
}

void CKIVToolBar::OnCancelMode() {
  if (m_bStretching) CancelStretch();
  if (m_iPressed >= 0) {
    if (m_iPressed < GetCount())
      SetButtonStyle(m_iPressed, GetButtonStyle(m_iPressed) & ~tbbs::kPressed);
    // Only a capture the bar itself holds is released; another window's is left alone.
    if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  }
  m_iPressed = -1;
  m_iHighlighted = -1;
  OnHotButtonChanged(-1);
  // A button's cancel may close a popup that removes buttons.
  const std::vector<CKIVToolbarButton*> buttons(m_Buttons.begin(), m_Buttons.end());
  for (CKIVToolbarButton* button : buttons)
    if (ButtonToIndex(button) >= 0) button->OnCancel();
  if (ui::IsWindow(this)) Invalidate();
}

void CKIVToolBar::OnMouseLeave() {
  if (IsMouseHookInstalled()) return;
  // In menu mode the pointer leaves the bar to enter the open popup, and the popup's title has to
  // stay lit meanwhile.
  if (m_bMenuMode && !s_bCustomizeMode && GetDroppedDownMenu() != nullptr) return;
  InputRelayToTip(this, ui::msg::kMouseLeave, m_ptLastMouse);
  m_ptLastMouse = {-1, -1};
  m_bMouseTracked = false;
  // While the bar has the focus, the highlight belongs to keyboard navigation and outlasts the
  // pointer.
  if (m_iHighlighted >= 0 && ui::Window::GetFocus() != this) {
    const int old = m_iHighlighted;
    m_iHighlighted = -1;
    OnHotButtonChanged(-1);
    InvalidateButton(old);
    ShowCommandPrompt(kInputNoCommand);
  }
}

void CKIVToolBar::OnSetFocus(ui::Window* previous) {
  // Coming from another bar or a control on one, the earlier window is kept, so the focus later
  // returns to the user's own window and not to a bar.
  if (previous != nullptr && ui::IsWindow(previous) && !InputIsInToolbar(previous))
    m_hwndPrevFocus = previous;
}

void CKIVToolBar::OnKillFocus(ui::Window* next) {
  if (s_bCustomizeMode) return;
  // The focus stays with the bar when it moves to a control on it, or into
  // the popup a menu button of the bar opened.
  if (next != nullptr && next->IsChildOf(this)) return;
  // An open menu together with a focus in another top-level window is taken as a move into the
  // popup, so the hot state stays.
  if (next != nullptr && GetDroppedDownMenu() != nullptr && next->GetTopLevel() != GetTopLevel())
    return;
  DropHotState();
}

void CKIVToolBar::OnContextMenu(gfx::Point screen) {
  if (s_bCustomizeMode) {
    OnCustomizeContextMenu(screen);
    return;
  }
  OnHotButtonChanged(-1);
  ui::Window* receiver = InputReceiver(this);
  if (receiver == nullptr) return;
  // The bar travels in wParam and the screen point in lParam, 16 bits for each coordinate. Left of
  // the main monitor x is negative: -5 is packed as 0xFFFB, so the receiver must read the halves
  // as signed.
  receiver->Send(KIVToolbarMessageIds().popupMenu, reinterpret_cast<ui::WPARAM>(this),
                 ui::MakeLParam(uint16_t(int16_t(screen.x)), uint16_t(int16_t(screen.y))));
}

// The result is -1 when no button is hit or the button gave its help itself, 0 for a button
// without a command, and otherwise the command. With 0 the mouse hook stays installed, so the user
// can go on pointing.
ui::LRESULT CKIVToolBar::OnHelpHitTest(gfx::Point point) {
  OnCancelMode();
  CKIVToolbarButton* button = GetButton(HitTest(point));
  if (button == nullptr) {
    ui::MessageBeep(0);
    return -1;
  }
  ui::LRESULT result = 0;
  if (button->OnHelpHitTest(this)) {
    // The button gave its help itself: the help target is hit, with no
    // request left to make.
    InstallMouseHook(false);
    return -1;
  }
  if (InputIsRealCommand(button->m_nCommand)) result = ui::LRESULT(button->m_nCommand);
  if (result > 0) InstallMouseHook(false);
  return result;
}

bool CKIVToolBar::PreTranslateMessage(ui::Message& message) {
  if (message.message == ui::msg::kKeyDown && message.wParam == ui::vk::kEscape) {
    // Escape ends a stretch first. With a menu open it is passed on below; otherwise it drops the
    // hot state, returns the focus and is used up.
    if (m_bStretching) {
      OnCancelMode();
      return true;
    }
    if (GetDroppedDownMenu() == nullptr) {
      DropHotState();
      ReturnFocus();
      return true;
    }
  }
  // A click into a control on the bar takes the focus from a window the
  // bar's Esc gives it back to; the bar itself learns this on its own focus.
  if (message.message == ui::msg::kLButtonDown && message.window != this &&
      message.window != nullptr && message.window->IsChildOf(this)) {
    // Read before the click is dispatched, while the old window still has the focus.
    ui::Window* focus = ui::Window::GetFocus();
    if (focus != nullptr && focus != this && !focus->IsChildOf(this) && !InputIsInToolbar(focus))
      m_hwndPrevFocus = focus;
  }
  return ControlBar::PreTranslateMessage(message);
}

// Returns -1 for no tip, 0 for a tip on a button without a command, and otherwise the command. A
// null info asks for the result alone.
int CKIVToolBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  if (!s_bShowTooltips) return -1;
  // A window on the bar keeps its own tips.
  ui::Window* child = ChildFromPoint(point);
  if (child != nullptr && child != this) return -1;

  const int hit = HitTest(point);
  CKIVToolbarButton* button = GetButton(hit);
  if (button == nullptr) return -1;
  if (button->IsControlVisible()) return -1;

  const uint32_t command = button->m_nCommand;
  const bool real = InputIsRealCommand(command);
  std::string text;
  // The frame's text comes first. Next comes the command's own tooltip, but a button with a user
  // image and a text of its own shows that text, as does one without a command.
  if (!GetFrameTooltipText(button, &text)) {
    if (real && (!button->m_bUseUserImage || button->m_strText.empty())) {
      if (InputIsUserToolCommand(command)) {
        text = button->m_strText;
      } else {
        text = ui::CommandTooltip(command, s_nResourceModule);
        if (text.size() > kInputMaxTooltipText) text.resize(kInputMaxTooltipText);
      }
    } else {
      text = button->TextWithoutMnemonic();
    }
  }
  if (text.empty()) return -1;

  if (s_bShowShortcutKeys && real) {
    std::string key;
    ui::Window* frame = KIVServedFrame(this);
    // The frame's shortcuts are searched first and the active MDI child's only if that finds
    // nothing. A text "Save" with the key "Ctrl+S" becomes "Save (Ctrl+S)".
    bool found = CKIVKeyboardManager::FindShortcutText(command, &key, frame, true);
    if (!found) {
      if (auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(frame)) {
        if (ui::MDIChildWindow* active = mdi->MDIGetActive())
          found = CKIVKeyboardManager::FindShortcutText(command, &key, active, false);
      }
    }
    if (found && !key.empty()) text += " (" + key + ")";
  }

  const int result = real ? int(command) : 0;
  if (info != nullptr) {
    info->text = text;
    GetItemRect(hit, &info->rect);
    info->id = uintptr_t(result);
    info->window = this;
  }
  return result;
}

void CKIVToolBar::UpdateToolTip(gfx::Point point) {
  if (!ui::IsWindow(this)) return;
  ui::ToolInfo wanted;
  const int result = OnToolHitTest(point, &wanted);
  // The tooltip is made only when a text is due, and kept only if its window was created; after a
  // failure the next move tries again.
  if (!m_pToolTip || !ui::IsWindow(m_pToolTip.get())) {
    if (result < 0) return;
    auto tip = std::make_unique<ui::ToolTip>();
    if (!tip->Create(this)) return;
    m_pToolTip = std::move(tip);
  }
  ui::ToolTip* tip = m_pToolTip.get();
  if (const gfx::Font* font = KIVGlobal().fontRegular.get(); font && tip->GetFont() != font)
    tip->SetFont(font, false);

  ui::ToolInfo current;
  current.window = this;
  current.id = kInputBarToolId;
  // The tool now registered is compared with the wanted one, so moves within one button leave it
  // alone and do not restart the tip.
  const bool has = tip->GetToolInfo(&current);
  if (result < 0) {
    if (has) tip->DelTool(this, kInputBarToolId);
  } else if (!has || current.rect != wanted.rect || current.text != wanted.text) {
    // A new tool, so that the tip starts over for the new button.
    if (has) tip->DelTool(this, kInputBarToolId);
    ui::ToolInfo tool;
    tool.window = this;
    tool.id = kInputBarToolId;
    tool.rect = wanted.rect;
    tool.text = wanted.text;
    tip->AddTool(tool);
  }
  // Relayed last, so that the tooltip judges the move by the tool just set.
  InputRelayToTip(this, ui::msg::kMouseMove, point);
}

bool CKIVToolBar::GetFrameTooltipText(CKIVToolbarButton* button, std::string* text) {
  KIVFrameHooks* hooks = KIVFrameHooksOf(this);
  // Without frame hooks, or when they decline, the answer is false and OnToolHitTest finds the
  // text itself.
  return hooks != nullptr && hooks->OnGetToolbarButtonTooltip(button, text);
}
