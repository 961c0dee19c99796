// The names of keys, as shortcut texts show them, from a fixed table of our
// own beside the virtual-key codes (window.h): no keyboard layout is asked.
// The names are the plain ones a keyboard's caps carry ("Ctrl", "Shift",
// "Alt", "Backspace", "Insert", "Page Up", "F5", "Num 3", "A", ";"); callers
// shorten and re-case them as they need.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// The name of a virtual key; empty for a code the table does not know.
std::string KeyName(uint32_t virtualKey);

// The character a key gives for menu mnemonics with the current key state:
// keypad digits give their digit, letters and digits themselves; 0 for a key
// that gives none.
uint32_t MnemonicCharacterOfKey(uint32_t virtualKey);

}  // namespace ui
