// Data exchange between a dialog's members and its controls. A dialog names
// its fields in DoDataExchange; the same list runs towards the controls
// (load) and back into the members (save). On save, a text that does not
// parse, or a value outside its range, shows its message in a message box,
// leaves the focus on the control and stops the exchange: that field and the
// fields after it keep their old member values, and UpdateData answers false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace ui {

class DataExchange {
 public:
  DataExchange(Window* dialog, bool save) : dialog_(dialog), save_(save) {}

  Window* dialog() const { return dialog_; }
  bool saving() const { return save_; }
  // A field was refused; every later call does nothing.
  bool failed() const { return failed_; }

  // The control of an id, remembered as the one a refusal puts the focus
  // on; null when the dialog has none (the exchange then skips the field).
  Window* PrepareControl(int controlId);
  // Shows the message, puts the focus on the last prepared control and stops
  // the exchange.
  void Fail(const std::string& message);
  Window* lastControl() const { return last_; }

 private:
  Window* dialog_;
  bool save_;
  bool failed_ = false;
  Window* last_ = nullptr;
};

// The messages of refused fields.
namespace dx_message {
constexpr const char* kInteger = "Please enter an integer.";
constexpr const char* kPositiveInteger = "Please enter a positive integer.";
constexpr const char* kNumber = "Please enter a number.";
constexpr const char* kIntegerRange = "Please enter an integer between %1 and %2.";
constexpr const char* kNumberRange = "Please enter a number between %1 and %2.";
constexpr const char* kMaxChars = "Please enter no more than %1 characters.";
}  // namespace dx_message

// Replaces %1, %2, ... in a message by the arguments in order.
std::string FormatMessage(const std::string& pattern, const std::vector<std::string>& args);

// Edits and other windows with a text.
void ExchangeText(DataExchange* dx, int controlId, std::string& value);
// Decimal "%d"; a text that is not one is refused with kInteger.
void ExchangeInt(DataExchange* dx, int controlId, int32_t& value);
// Decimal "%u"; refused with kPositiveInteger (a sign is refused too).
void ExchangeUnsigned(DataExchange* dx, int controlId, uint32_t& value);
// Written with 15 significant digits ("%.*g"); the first 31 characters of
// the text are parsed, refused with kNumber.
void ExchangeReal(DataExchange* dx, int controlId, double& value);
// Written with 6 significant digits, else as the real.
void ExchangeFloat(DataExchange* dx, int controlId, float& value);

// A check box: the value is the check state; a value outside 0..2 is shown,
// and stored back, as 0.
void ExchangeCheck(DataExchange* dx, int controlId, int& value);
// A radio group named by its first button: button n of the group is checked
// for value n; back, the index of the checked button, -1 when none.
void ExchangeRadio(DataExchange* dx, int controlId, int& value);
// Selections by index (-1: none).
void ExchangeListIndex(DataExchange* dx, int controlId, int& index);
void ExchangeComboIndex(DataExchange* dx, int controlId, int& index);
// A list box's selected text: shown by selecting the first item beginning
// with the value (any case); back, the selected item's text ("" when none).
void ExchangeListText(DataExchange* dx, int controlId, std::string& value);
// A combo box's text: shown by selecting the first item beginning with the
// value (any case), or, when none does, by putting the value in the edit
// part; back, the combo box's text.
void ExchangeComboText(DataExchange* dx, int controlId, std::string& value);

// Control binding: with our windows a control is its object, so binding
// gives the caller the dialog's object for the id, typed. A control of
// another type is a programming error: the pointer is left null and the
// exchange fails without a message.
template <class ControlType>
void ExchangeControl(DataExchange* dx, int controlId, ControlType*& control) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  control = dynamic_cast<ControlType*>(w);
  if (!control) dx->Fail(std::string());
}

// Range checks of the value just exchanged (on save only).
void ValidateRange(DataExchange* dx, int32_t value, int32_t minimum, int32_t maximum);
void ValidateRange(DataExchange* dx, uint32_t value, uint32_t minimum, uint32_t maximum);
void ValidateRange(DataExchange* dx, double value, double minimum, double maximum);
// The text's length in characters; on load, the edit's limit is set.
void ValidateMaxChars(DataExchange* dx, const std::string& value, int maximum);

}  // namespace ui
