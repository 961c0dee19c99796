// Helpers the dialog sources share (dialogs, their keyboard, data exchange,
// message boxes and property sheets); not for use outside src/platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace ui {

// Dialog units of the spacing and push buttons of dialogs laid out in code.
namespace dlglayout {
constexpr int32_t kMargin = 7;
constexpr int32_t kButtonWidth = 50;
constexpr int32_t kButtonHeight = 14;
constexpr int32_t kButtonGap = 4;
}  // namespace dlglayout

// Gives a button the push-button type (bs::kPushButton or kDefPushButton),
// keeping its other style bits, and redraws it.
void SetPushStyle(Window* button, uint32_t type);

// The first of a dialog's controls (DialogControls) with the id; null when
// none.
Window* FindInDialog(Window* dialog, int itemId);

// Asks the dialog for help about a control (null: none), the dialog's help
// context and the cursor going with the request.
void SendHelp(Window* dialog, Window* about, int controlId);

// The Cancel command, whether or not there is a Cancel button; a disabled
// one refuses it with a beep.
void SendCancel(Window* dialog, Window* cancelButton);

// The blanks a number's text may have around it.
enum class NumberBlanks { kSpaceAndTab, kAnyWhiteSpace };

// A decimal whole number with an optional sign and blanks around it, as the
// whole text, within [minimum, maximum] (a range within +-2^33); false, with
// *out unchanged, when the text is not one. A minus sign is refused unless
// allowMinus.
bool ParseWholeNumber(std::string_view text, NumberBlanks blanks, bool allowMinus, int64_t minimum,
                      int64_t maximum, int64_t* out);

}  // namespace ui
