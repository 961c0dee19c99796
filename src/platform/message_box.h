// Message boxes: a modal dialog made at run time, sized to its text, with
// one of the usual button sets and a plainly drawn icon; returns the id of
// the button pressed. Tests answer boxes through a hook instead of waiting
// on one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

namespace ui {

// Flags of MessageBox.
namespace mb {
// Button sets.
constexpr uint32_t kOk = 0x0;
constexpr uint32_t kOkCancel = 0x1;
constexpr uint32_t kAbortRetryIgnore = 0x2;
constexpr uint32_t kYesNoCancel = 0x3;
constexpr uint32_t kYesNo = 0x4;
constexpr uint32_t kRetryCancel = 0x5;
constexpr uint32_t kTypeMask = 0xF;
// Icons.
constexpr uint32_t kIconError = 0x10;
constexpr uint32_t kIconQuestion = 0x20;
constexpr uint32_t kIconWarning = 0x30;
constexpr uint32_t kIconExclamation = kIconWarning;
constexpr uint32_t kIconInformation = 0x40;
constexpr uint32_t kIconMask = 0xF0;
// Which button is the default (first, second or third).
constexpr uint32_t kDefButton1 = 0x000;
constexpr uint32_t kDefButton2 = 0x100;
constexpr uint32_t kDefButton3 = 0x200;
constexpr uint32_t kDefMask = 0xF00;
}  // namespace mb

// Shows the box modally over the owner's top-level window (the active window
// when null) and returns the id of the button pressed (dlgid::kOk ...
// dlgid::kNo); Esc gives Cancel when the box has it, OK for a box with OK
// alone, and does nothing otherwise. An empty caption takes the default one.
// Returns 0 when the box cannot be made.
int MessageBox(Window* owner, const std::string& text, const std::string& caption = std::string(),
               uint32_t flags = mb::kOk);

// The caption of boxes that name none (the program's name); "Error" until
// set. ResetPlatform clears it.
void SetDefaultMessageBoxCaption(const std::string& caption);

namespace testing {
// While set, MessageBox shows nothing and returns the answerer's answer for
// the text, the caption it would show and the flags. Null restores real
// boxes; ResetPlatform clears it.
using MessageBoxAnswerer =
    std::function<int(const std::string& text, const std::string& caption, uint32_t flags)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
}  // namespace testing

}  // namespace ui
