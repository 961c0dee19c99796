// The key combination field: every key message is taken before the edit
// (and the dialog) see it, run through KIVKeyFieldStep, and the field shows
// the combination's shortcut text.
#include <string>

#include "framework/kiv_customize_controls.h"
#include "framework/kiv_key_field.h"
#include "framework/kiv_keyboard.h"
#include "platform/window.h"

namespace {

// Turns the keys pressed in the field into one key combination and shows it as text.
// PreTranslateMessage sorts a message into an input kind, CKIVKeyEdit::Step copies the three
// members into a plain record, KIVKeyFieldStep changes the record, and Step copies it back and
// refreshes the text. WindowProc feeds keys that reach the window directly into the same path, so
// both routes obey one set of rules. The helper below gives a modifier key's accelerator flag and
// 0 for other keys, and that 0 is how the step function tells the two apart.
uint8_t KeyFieldModifierFlag(uint32_t key) {
  switch (key) {
    case ui::vk::kShift:
      return ui::kAccelShift;
    case ui::vk::kControl:
      return ui::kAccelControl;
    case ui::vk::kMenu:
      return ui::kAccelAlt;
    default:
      return 0;
  }
}

}  // namespace

KIVKeyFieldResult KIVKeyFieldStep(KIVKeyFieldState* state, KIVKeyFieldInput input, uint32_t key,
                                  bool repeat) {
  KIVKeyFieldResult result;
  switch (input) {
    case KIVKeyFieldInput::kMouseDown:
      state->ready = true;
      return result;
    case KIVKeyFieldInput::kKillFocus:
      state->ready = false;
      result.swallow = false;
      return result;
    default:
      break;
  }
  const bool down = input == KIVKeyFieldInput::kKeyDown || input == KIVKeyFieldInput::kSysKeyDown;
  // Auto-repeats must not start over: holding Ctrl+K repeats only K, so a reset here would lose
  // the Ctrl flag and leave a plain K.
  if (down && !repeat && state->defined) {
    state->key = {};
    state->defined = false;
  }
  // Once a combination is defined, key-ups and repeats change nothing, so it survives the release
  // of its keys.
  if (!state->defined) {
    if (const uint8_t modifier = KeyFieldModifierFlag(key)) {
      if (down)
        state->key.flags = uint8_t(state->key.flags | modifier);
      else
        state->key.flags = uint8_t(state->key.flags & ~modifier);
    } else if (!state->ready) {
      // The key that brought the focus here.
      state->ready = true;
      return result;
    } else {
      // A key-up can get here too, but without the virtual-key flag it defines nothing, and
      // ShowKeyText leaves its code out.
      state->key.key = uint16_t(key);
      if (down) {
        state->key.flags = uint8_t(state->key.flags | ui::kAccelVirtualKey);
        state->defined = true;
      }
    }
  }
  // Only a completed combination without modifiers matches, so Shift+Tab or Ctrl+Escape can still
  // be assigned. Tab is passed on for the dialog to handle, while Escape is swallowed and just
  // empties the field.
  if ((state->key.flags & ui::kAccelVirtualKey) != 0 &&
      (state->key.flags & ui::kAccelModifiers) == 0) {
    if (state->key.key == ui::vk::kTab) {
      state->key = {};
      state->defined = false;
      result.swallow = false;
    } else if (state->key.key == ui::vk::kEscape) {
      state->key = {};
      state->defined = false;
    }
  }
  result.showText = true;
  return result;
}

CKIVKeyEdit::CKIVKeyEdit() = default;
CKIVKeyEdit::~CKIVKeyEdit() = default;

bool CKIVKeyEdit::Step(int input, uint32_t key, bool repeat) {
  KIVKeyFieldState state{key_, defined_, ready_};
  const KIVKeyFieldResult result =
      KIVKeyFieldStep(&state, static_cast<KIVKeyFieldInput>(input), key, repeat);
  key_ = state.key;
  defined_ = state.defined;
  ready_ = state.ready;
  if (result.showText) ShowKeyText();
  return result.swallow;
}

void CKIVKeyEdit::ShowKeyText() {
  std::string text;
  // Only a defined combination shows its key; before that the modifiers
  // held so far, each with its plus sign.
  ui::ACCEL_ENTRY shown = key_;
  if (!defined_) shown = {uint8_t(key_.flags & ui::kAccelModifiers), 0, 0};
  if (shown.flags != 0 || defined_) CKIVAccelText(shown).Format(&text);
  if (!ui::IsWindow(this)) return;
  if (GetText() != text) SetText(text);
}

ui::LRESULT CKIVKeyEdit::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kMButtonDown:
    // A second press soon after the first is a press too.
    case ui::msg::kLButtonDblClk:
    case ui::msg::kRButtonDblClk:
    case ui::msg::kMButtonDblClk:
      // The press makes the field ready, so the next key counts instead of being dropped.
      // Returning 0 keeps the press from the edit itself.
      Step(int(KIVKeyFieldInput::kMouseDown), 0, false);
      SetFocus();
      return 0;
    case ui::msg::kKillFocus:
      Step(int(KIVKeyFieldInput::kKillFocus), 0, false);
      break;
    case ui::msg::kKeyDown:
    case ui::msg::kKeyUp:
    case ui::msg::kSysKeyDown:
    case ui::msg::kSysKeyUp:
    case ui::msg::kChar:
    case ui::msg::kSysChar:
      // Keys sent straight to the window (not through the queue) are the
      // field's too.
      {
        ui::Message m{this, message, wParam, lParam};
        // False comes back for a plain Tab, which then goes on to the edit.
        if (PreTranslateMessage(m)) return 0;
      }
      break;
    default:
      break;
  }
  return ui::Edit::WindowProc(message, wParam, lParam);
}

bool CKIVKeyEdit::PreTranslateMessage(ui::Message& message) {
  if (message.window != this) return ui::Edit::PreTranslateMessage(message);
  KIVKeyFieldInput input;
  switch (message.message) {
    case ui::msg::kKeyDown:
      input = KIVKeyFieldInput::kKeyDown;
      break;
    case ui::msg::kKeyUp:
      input = KIVKeyFieldInput::kKeyUp;
      break;
    case ui::msg::kSysKeyDown:
      input = KIVKeyFieldInput::kSysKeyDown;
      break;
    case ui::msg::kSysKeyUp:
      input = KIVKeyFieldInput::kSysKeyUp;
      break;
    case ui::msg::kChar:
    case ui::msg::kSysChar:
      return true;  // the text is the combination's, never typed
    default:
      return ui::Edit::PreTranslateMessage(message);
  }
  // Bit 30 of lParam tells that the key was already down. It is also set on key-ups, which is
  // harmless because the step function looks at it only for key-downs.
  const bool repeat = (uint64_t(message.lParam) & (uint64_t(1) << 30)) != 0;
  return Step(int(input), uint32_t(message.wParam), repeat);
}

// Leaves ready_ alone, so a field that already accepts keys goes on doing so.
void CKIVKeyEdit::ClearKey() {
  key_ = {};
  defined_ = false;
  if (ui::IsWindow(this)) SetText(std::string());
}
