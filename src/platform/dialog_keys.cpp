// The keyboard of windows that hold controls: tab stops, groups, mnemonics,
// the default button and the Cancel key.
#include <algorithm>
#include <cctype>

#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"

namespace ui {

namespace {

bool InDialog(const Window* dialog, const Window* w) {
  return w && (w == dialog || w->IsChildOf(dialog));
}

void AppendControls(const Window* parent, std::vector<Window*>* out) {
  std::vector<Window*> children = parent->Children();
  // A new child goes on top of its siblings: creation order is the Z order
  // read from the bottom.
  std::reverse(children.begin(), children.end());
  for (Window* c : children) {
    if (!(c->style() & ws::kChild)) continue;
    if (c->exStyle() & wsx::kControlParent)
      AppendControls(c, out);
    else
      out->push_back(c);
  }
}

// Visible within the dialog, whether or not the dialog itself is shown yet.
bool ShownIn(const Window* dialog, const Window* w) {
  for (const Window* p = w; p && p != dialog; p = p->GetParent())
    if (!(p->style() & ws::kVisible)) return false;
  return true;
}

bool Usable(const Window* dialog, const Window* w) {
  return ShownIn(dialog, w) && w->IsEnabled();
}

// The element of the list that is the window or holds it (the edit inside a
// combo box stands for the combo box); -1 when none.
int IndexOf(const std::vector<Window*>& list, const Window* w) {
  for (; w; w = w->GetParent()) {
    const auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) return int(it - list.begin());
  }
  return -1;
}

bool IsPushButton(LRESULT code) {
  return (code & (dlgc::kDefPushButton | dlgc::kUndefPushButton)) != 0;
}

// The character after the first single "&" of a text (lower case for ASCII),
// 0 when none.
uint32_t MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i + 1]);
    if (c < 0x80) return uint32_t(std::tolower(c));
    // A multi-byte character: its code point.
    uint32_t cp = 0;
    int extra = 0;
    if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return 0;
    }
    if (i + 1 + size_t(extra) >= text.size()) return 0;
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + size_t(k)]) & 0x3F);
    return cp;
  }
  return 0;
}

uint32_t FoldCharCase(uint32_t c) {
  return c < 0x80 ? uint32_t(std::tolower(int(c))) : c;
}

// A button reached by its mnemonic: a push button is pressed; a check box or
// radio button takes the focus and is clicked.
void PressByMnemonic(Window* dialog, Window* control) {
  const LRESULT code = control->Send(msg::kGetDlgCode);
  if (IsPushButton(code)) {
    control->Send(bm::kClick);
    return;
  }
  GotoDlgCtrl(dialog, control);
  if ((code & dlgc::kButton) && IsWindow(control)) control->Send(bm::kClick);
}

bool HandleMnemonic(Window* dialog, uint32_t character) {
  const uint32_t wanted = FoldCharCase(character);
  if (wanted == 0) return false;
  const std::vector<Window*> list = DialogControls(dialog);
  if (list.empty()) return false;
  const int n = int(list.size());
  const int start = IndexOf(list, Window::GetFocus());
  for (int step = 1; step <= n; ++step) {
    const int index = ((start < 0 ? -1 : start) + step + n) % n;
    Window* c = list[size_t(index)];
    if (!ShownIn(dialog, c)) continue;
    const LRESULT code = c->Send(msg::kGetDlgCode);
    const bool isStatic = (code & dlgc::kStatic) != 0;
    if (!isStatic && !(code & dlgc::kButton)) continue;
    if (isStatic && c->className() == control_class::kStatic && (c->style() & ss::kNoPrefix))
      continue;
    if (MnemonicOf(c->GetText()) != wanted) continue;
    if (!isStatic) {
      if (!c->IsEnabled()) continue;
      PressByMnemonic(dialog, c);
      return true;
    }
    // A label hands its mnemonic to the control after it.
    for (int k = 1; k < n; ++k) {
      Window* next = list[size_t((index + k) % n)];
      if (!Usable(dialog, next)) continue;
      if (next->Send(msg::kGetDlgCode) & dlgc::kStatic) continue;
      if (next->Send(msg::kGetDlgCode) & dlgc::kButton)
        PressByMnemonic(dialog, next);
      else
        GotoDlgCtrl(dialog, next);
      return true;
    }
    return false;
  }
  return false;
}

// The default button a dialog names, 0 when it names none (or is no dialog).
int DeclaredDefaultId(Window* dialog) {
  // Only dialogs are asked: dm:: numbers are private numbers of the dialog
  // class, which another window class may use for something else.
  Dialog* d = dynamic_cast<Dialog*>(dialog);
  return d ? d->GetDefID() : 0;
}

// The default look follows the focus: a focused push button has it, else the
// button the dialog names as its default.
void MoveDefaultLook(Window* dialog, Window* focus) {
  const LRESULT focusCode = focus ? focus->Send(msg::kGetDlgCode) : 0;
  const bool focusPush = IsPushButton(focusCode);
  const int defId = DeclaredDefaultId(dialog);
  for (Window* c : DialogControls(dialog)) {
    const uint32_t type = c->style() & bs::kTypeMask;
    if (type != bs::kPushButton && type != bs::kDefPushButton) continue;
    if (!IsPushButton(c->Send(msg::kGetDlgCode))) continue;
    const bool shouldBeDefault = focusPush ? c == focus : c->id() == defId;
    const uint32_t wanted = shouldBeDefault ? bs::kDefPushButton : bs::kPushButton;
    if ((c->style() & bs::kTypeMask) != wanted) SetPushStyle(c, wanted);
  }
}

}  // namespace

std::vector<Window*> DialogControls(const Window* dialog) {
  std::vector<Window*> list;
  if (dialog) AppendControls(dialog, &list);
  return list;
}

std::string ControlText(Window* control) {
  const LRESULT length = control->Send(msg::kGetTextLength);
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  const LRESULT got =
      control->Send(msg::kGetText, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

Window* FindInDialog(Window* dialog, int itemId) {
  for (Window* c : DialogControls(dialog))
    if (c->id() == itemId) return c;
  return nullptr;
}

void SetPushStyle(Window* button, uint32_t type) {
  button->Send(bm::kSetStyle, (button->style() & 0xFFFF & ~bs::kTypeMask) | type, 1);
}

void SendHelp(Window* dialog, Window* about, int controlId) {
  HelpInfo info;
  info.item = about;
  info.controlId = controlId;
  if (const Dialog* d = dynamic_cast<const Dialog*>(dialog)) info.contextId = d->helpContext();
  info.mousePos = GetCursorPos();
  dialog->Send(msg::kHelp, 0, reinterpret_cast<LPARAM>(&info));
}

void SendCancel(Window* dialog, Window* cancelButton) {
  if (cancelButton && !cancelButton->IsEnabled()) {
    MessageBeep(0);
    return;
  }
  dialog->Send(msg::kCommand, MakeWParam(dlgid::kCancel, bn::kClicked),
               reinterpret_cast<LPARAM>(cancelButton));
}

int DefaultButtonId(Window* dialog) {
  const int declared = DeclaredDefaultId(dialog);
  return declared ? declared : dlgid::kOk;
}

Window* GetNextDlgTabItem(Window* dialog, Window* from, bool previous) {
  const std::vector<Window*> list = DialogControls(dialog);
  const int n = int(list.size());
  if (n == 0) return nullptr;
  const int start = from ? IndexOf(list, from) : -1;
  for (int step = 1; step <= n; ++step) {
    int index;
    if (start < 0)
      index = previous ? n - step : step - 1;
    else
      index = ((previous ? start - step : start + step) % n + n) % n;
    Window* c = list[size_t(index)];
    if ((c->style() & ws::kTabStop) && Usable(dialog, c)) return c;
  }
  return nullptr;
}

Window* GetNextDlgGroupItem(Window* dialog, Window* from, bool previous) {
  const std::vector<Window*> list = DialogControls(dialog);
  const int at = IndexOf(list, from);
  if (at < 0) return nullptr;
  // The group runs from the nearest control at or before this one that
  // starts a group to the next one that starts a group, among the controls
  // of the same parent.
  const Window* parent = list[size_t(at)]->GetParent();
  std::vector<Window*> siblings;
  for (Window* c : list)
    if (c->GetParent() == parent) siblings.push_back(c);
  const int self =
      int(std::find(siblings.begin(), siblings.end(), list[size_t(at)]) - siblings.begin());
  int first = self;
  while (first > 0 && !(siblings[size_t(first)]->style() & ws::kGroup))
    --first;
  int end = first + 1;
  while (end < int(siblings.size()) && !(siblings[size_t(end)]->style() & ws::kGroup))
    ++end;
  const int count = end - first;
  for (int step = 1; step < count; ++step) {
    const int offset = ((self - first + (previous ? -step : step)) % count + count) % count;
    Window* c = siblings[size_t(first + offset)];
    // Labels and group boxes are in the group but never take the focus.
    if (Usable(dialog, c) && !(c->Send(msg::kGetDlgCode) & dlgc::kStatic)) return c;
  }
  return list[size_t(at)];
}

void GotoDlgCtrl(Window* dialog, Window* control) {
  if (!control || !IsWindow(control)) return;
  control->SetFocus();
  if (!IsWindow(control)) return;
  if (control->Send(msg::kGetDlgCode) & dlgc::kHasSetSel) control->Send(em::kSetSel, 0, -1);
  if (dialog && IsWindow(dialog)) MoveDefaultLook(dialog, control);
}

bool IsDialogMessage(Window* dialog, Message& m) {
  const uint32_t message = m.message;
  if (message != msg::kKeyDown && message != msg::kChar && message != msg::kSysChar) return false;
  if (!dialog || !IsWindow(dialog) || !InDialog(dialog, m.window)) return false;
  Window* focus = Window::GetFocus();
  if (focus && (!InDialog(dialog, focus) || focus == dialog)) focus = nullptr;
  const LRESULT code =
      focus ? focus->Send(msg::kGetDlgCode, m.wParam, reinterpret_cast<LPARAM>(&m)) : 0;

  if (message == msg::kSysChar) return HandleMnemonic(dialog, uint32_t(m.wParam));
  if (message == msg::kChar) {
    if (code & (dlgc::kWantChars | dlgc::kWantAllKeys)) return false;
    const uint32_t c = uint32_t(m.wParam);
    if (c <= 0x20 || c == 0x7F) return false;
    return HandleMnemonic(dialog, c);
  }

  if (code & dlgc::kWantAllKeys) return false;
  const bool shift = GetKeyState(vk::kShift) < 0;
  const bool control = GetKeyState(vk::kControl) < 0;
  switch (uint32_t(m.wParam)) {
    case vk::kTab: {
      if ((code & dlgc::kWantTab) || control) return false;
      Window* next = GetNextDlgTabItem(dialog, focus, shift);
      if (next) GotoDlgCtrl(dialog, next);
      return true;
    }
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown: {
      if (code & dlgc::kWantArrows) return false;
      if (!focus) return false;
      const bool back = m.wParam == vk::kLeft || m.wParam == vk::kUp;
      Window* next = GetNextDlgGroupItem(dialog, focus, back);
      if (!next || next == focus) return true;
      GotoDlgCtrl(dialog, next);
      // An automatic radio button takes the check with the focus.
      if (IsWindow(next) && (next->Send(msg::kGetDlgCode) & dlgc::kRadioButton) &&
          (next->style() & bs::kTypeMask) == bs::kAutoRadioButton)
        next->Send(bm::kClick);
      return true;
    }
    case vk::kReturn: {
      int commandId;
      Window* button;
      if (focus && IsPushButton(code)) {
        button = focus;
        commandId = focus->id();
      } else {
        commandId = DefaultButtonId(dialog);
        button = FindInDialog(dialog, commandId);
      }
      if (button && !button->IsEnabled()) {
        MessageBeep(0);
        return true;
      }
      dialog->Send(msg::kCommand, MakeWParam(uint16_t(commandId), bn::kClicked),
                   reinterpret_cast<LPARAM>(button));
      return true;
    }
    case vk::kEscape:
      // Cancel whether or not a Cancel button is there or shown.
      SendCancel(dialog, FindInDialog(dialog, dlgid::kCancel));
      return true;
    case vk::kF1:
      SendHelp(dialog, focus, focus ? focus->id() : 0);
      return true;
    default:
      return false;
  }
}

}  // namespace ui
