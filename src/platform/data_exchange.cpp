// Data exchange: each field's load and save, and the range checks.
#include "platform/data_exchange.h"

#include <charconv>
#include <cmath>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/message_box.h"

namespace ui {

namespace {

// The same six characters count as blank whatever the locale. ParseReal skips them at both ends,
// and ParseWholeNumber does so under kAnyWhiteSpace.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Accepts the text only as a whole: blanks, at most one sign, digits, blanks. The result is
// written on success only, so on failure the caller's variable keeps what it held.
bool ParseWholeNumber(std::string_view text, NumberBlanks blanks, bool allowMinus, int64_t minimum,
                      int64_t maximum, int64_t* out) {
  const auto blank = [blanks](char c) {
    return blanks == NumberBlanks::kAnyWhiteSpace ? IsBlank(c) : c == ' ' || c == '\t';
  };
  size_t i = 0;
  while (i < text.size() && blank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    // The sign itself is refused, so "-0" fails too when no minus is allowed.
    if (negative && !allowMinus) return false;
    ++i;
  }
  const size_t digits = i;
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, which keeps the next multiplication by ten far from overflowing 64
    // bits. The bound, 8589934592, lies above UINT32_MAX, so 32-bit limits are still decided by
    // the range test below. Leading zeros do no harm, as the value counts and not the length.
    if (value > (int64_t(1) << 33)) return false;
    ++i;
  }
  // Empty or blank text, a lone sign, or a blank between sign and digits ("- 5") ends here.
  if (i == digits) return false;
  while (i < text.size() && blank(text[i]))
    ++i;
  // Something other than blanks follows the digits, as in "12a", "3.5" or "1 2".
  if (i != text.size()) return false;
  if (negative) value = -value;
  // The sign is applied before this test, so -2147483648 passes with a minimum of INT32_MIN
  // although 2147483648 would exceed INT32_MAX.
  if (value < minimum || value > maximum) return false;
  *out = value;
  return true;
}

namespace {

bool ParseReal(std::string text, double* out) {
  // Cuts by bytes, leading blanks included. Whatever stands beyond the cut is neither parsed nor
  // checked.
  if (text.size() > 31) text.resize(31);
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  // std::from_chars takes a minus but no plus, so a plus has to be stepped over first.
  if (i < text.size() && text[i] == '+') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  double value = 0;
  // Reads with a '.' as decimal point in any locale. A number out of double's range, such as
  // "1e999", comes back as an error and is refused below.
  const auto [end, error] = std::from_chars(first, last, value);
  // Infinities and "nan" are no numbers a field can hold.
  if (error != std::errc() || end == first || !std::isfinite(value)) return false;
  for (const char* p = end; p != last; ++p)
    if (!IsBlank(*p)) return false;
  *out = value;
  return true;
}

// Formats like "%.*g" in the C locale: with 15 digits, 0.1 gives "0.1" and 1e20 gives "1e+20".
// std::to_chars writes no terminating zero, so the string is built from the two ends.
std::string FormatReal(double value, int digits) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  if (error != std::errc()) return std::string();
  return std::string(buffer, end);
}

// Compares byte by byte. An empty prefix matches any text, so FindPrefix with an empty value gives
// item 0 of a list that has items.
bool StartsWithAnyCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char holding a UTF-8 byte may
    // be.
    const unsigned char a = static_cast<unsigned char>(text[i]);
    const unsigned char b = static_cast<unsigned char>(prefix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// The first item whose text begins with the value; -1 when none.
int FindPrefix(Window* control, uint32_t countMessage, uint32_t textMessage,
               const std::string& value) {
  const LRESULT count = control->Send(countMessage);
  for (LRESULT i = 0; i < count; ++i) {
    std::string item;
    control->Send(textMessage, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    // The first match wins even if a later item is equal to the value: "Red" against "Redwood",
    // "Red" gives 0.
    if (StartsWithAnyCase(item, value)) return int(i);
  }
  return -1;
}

// The radio buttons of the group that starts at the control.
std::vector<Window*> RadioGroup(Window* dialog, Window* first) {
  std::vector<Window*> group;
  const std::vector<Window*> list = DialogControls(dialog);
  auto it = std::find(list.begin(), list.end(), first);
  for (; it != list.end(); ++it) {
    // Controls of another parent (a child dialog's) neither join the group
    // nor end it.
    if ((*it)->GetParent() != first->GetParent()) continue;
    // A group flag ends the group only on a later control; the first one normally carries it
    // itself.
    if (it != list.begin() && *it != first && ((*it)->style() & ws::kGroup)) break;
    // Other controls in between are skipped and take no index. For radio A, a label, radio B and
    // then radio C with the group flag, the group is A and B, and B has index 1.
    if ((*it)->Send(msg::kGetDlgCode) & dlgc::kRadioButton) group.push_back(*it);
  }
  return group;
}

}  // namespace

// Works in one pass and never rescans inserted text, so a "%1" inside an argument stays as it is.
// A placeholder with no argument is copied unchanged, and "%10" means %1 followed by a 0.
std::string FormatMessage(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
        pattern[i + 1] <= '9') {
      const size_t n = size_t(pattern[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

Window* DataExchange::PrepareControl(int controlId) {
  if (!dialog_) return nullptr;
  Window* control = dialog_->GetChild(controlId);
  if (!control) control = FindInDialog(dialog_, controlId);
  // Stored even when null, so a later Fail cannot put the focus on the control of an earlier
  // field.
  last_ = control;
  return control;
}

void DataExchange::Fail(const std::string& message) {
  if (failed_) return;
  // Set before the box is shown, so a further Fail on this exchange returns at once and only the
  // first refusal is reported.
  failed_ = true;
  if (!message.empty()) MessageBox(dialog_, message, std::string(), mb::kOk | mb::kIconExclamation);
  // The control is checked again because it may have been destroyed while the box was up.
  if (last_ && IsWindow(last_)) GotoDlgCtrl(dialog_, last_);
}

void ExchangeText(DataExchange* dx, int controlId, std::string& value) {
  // Without this test, fields after a refused one would still be stored. The other exchange
  // functions begin the same way.
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving())
    value = ControlText(w);
  else
    w->SetText(value);
}

namespace {

// Shows `shown` when loading; when saving, parses the control's whole number
// within [low, high] into *parsed, or fails the exchange with `refusal`.
// True only when *parsed holds a value to store.
bool ExchangeWhole(DataExchange* dx, int controlId, int64_t shown, bool allowSign, int64_t low,
                   int64_t high, const char* refusal, int64_t* parsed) {
  if (dx->failed()) return false;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return false;
  if (!dx->saving()) {
    w->SetText(std::to_string(shown));
    return false;
  }
  if (!ParseWholeNumber(ControlText(w), NumberBlanks::kAnyWhiteSpace, allowSign, low, high,
                        parsed)) {
    dx->Fail(refusal);
    return false;
  }
  return true;
}

}  // namespace

// The parsed value travels as 64 bits so that one helper serves both int32_t and uint32_t. The
// limits passed here make the narrowing cast lossless.
void ExchangeInt(DataExchange* dx, int controlId, int32_t& value) {
  int64_t parsed = 0;
  if (ExchangeWhole(dx, controlId, value, true, INT32_MIN, INT32_MAX, dx_message::kInteger,
                    &parsed))
    value = int32_t(parsed);
}

void ExchangeUnsigned(DataExchange* dx, int controlId, uint32_t& value) {
  int64_t parsed = 0;
  if (ExchangeWhole(dx, controlId, value, false, 0, UINT32_MAX, dx_message::kPositiveInteger,
                    &parsed))
    value = uint32_t(parsed);
}

void ExchangeReal(DataExchange* dx, int controlId, double& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (!dx->saving()) {
    // Fifteen digits may not restore the exact double: 1.0/3 is shown as 0.333333333333333, and
    // saving stores that slightly different number.
    w->SetText(FormatReal(value, 15));
    return;
  }
  double parsed = 0;
  if (!ParseReal(ControlText(w), &parsed)) {
    dx->Fail(dx_message::kNumber);
    return;
  }
  value = parsed;
}

void ExchangeFloat(DataExchange* dx, int controlId, float& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (!dx->saving()) {
    w->SetText(FormatReal(double(value), 6));
    return;
  }
  double parsed = 0;
  // The limit is the largest finite float. It must be tested before the cast below, since
  // converting a double outside float's range is undefined.
  if (!ParseReal(ControlText(w), &parsed) || std::fabs(parsed) > 3.4028234663852886e38) {
    dx->Fail(dx_message::kNumber);
    return;
  }
  value = float(parsed);
}

void ExchangeCheck(DataExchange* dx, int controlId, int& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving()) {
    value = int(w->Send(bm::kGetCheck));
    return;
  }
  if (value < 0 || value > 2) value = 0;
  w->Send(bm::kSetCheck, WPARAM(value));
}

void ExchangeRadio(DataExchange* dx, int controlId, int& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  const std::vector<Window*> group = RadioGroup(dx->dialog(), w);
  if (dx->saving()) {
    // Stays -1 when no button is checked or the group is empty.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (group[i]->Send(bm::kGetCheck) != bst::kUnchecked) {
        value = int(i);
        break;
      }
    return;
  }
  // Each button gets a message, so a value outside the group, such as -1, unchecks them all.
  for (size_t i = 0; i < group.size(); ++i)
    group[i]->Send(bm::kSetCheck, int(i) == value ? bst::kChecked : bst::kUnchecked);
}

void ExchangeListIndex(DataExchange* dx, int controlId, int& index) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving())
    index = int(w->Send(lb::kGetCurSel));
  else
    w->Send(lb::kSetCurSel, WPARAM(intptr_t(index)));
}

void ExchangeComboIndex(DataExchange* dx, int controlId, int& index) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving())
    index = int(w->Send(cb::kGetCurSel));
  else
    w->Send(cb::kSetCurSel, WPARAM(intptr_t(index)));
}

void ExchangeListText(DataExchange* dx, int controlId, std::string& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving()) {
    const LRESULT selected = w->Send(lb::kGetCurSel);
    // Cleared first, so the value ends up empty when nothing is selected.
    value.clear();
    if (selected >= 0) w->Send(lb::kGetText, WPARAM(selected), reinterpret_cast<LPARAM>(&value));
    return;
  }
  // With no match, -1 is sent and means no selection. A partial value changes on a round trip:
  // "Re" selects "Red", and saving then stores "Red".
  const int found = FindPrefix(w, lb::kGetCount, lb::kGetText, value);
  w->Send(lb::kSetCurSel, WPARAM(intptr_t(found)));
}

void ExchangeComboText(DataExchange* dx, int controlId, std::string& value) {
  if (dx->failed()) return;
  Window* w = dx->PrepareControl(controlId);
  if (!w) return;
  if (dx->saving()) {
    value = ControlText(w);
    return;
  }
  const int found = FindPrefix(w, cb::kGetCount, cb::kGetLBText, value);
  if (found >= 0)
    w->Send(cb::kSetCurSel, WPARAM(found));
  else
    w->SetText(value);
}

// Call it right after the field's exchange: Fail puts the focus on the control prepared last. Both
// bounds are allowed values.
void ValidateRange(DataExchange* dx, int32_t value, int32_t minimum, int32_t maximum) {
  if (!dx->saving() || dx->failed()) return;
  if (value >= minimum && value <= maximum) return;
  dx->Fail(
      FormatMessage(dx_message::kIntegerRange, {std::to_string(minimum), std::to_string(maximum)}));
}

void ValidateRange(DataExchange* dx, uint32_t value, uint32_t minimum, uint32_t maximum) {
  if (!dx->saving() || dx->failed()) return;
  if (value >= minimum && value <= maximum) return;
  dx->Fail(
      FormatMessage(dx_message::kIntegerRange, {std::to_string(minimum), std::to_string(maximum)}));
}

// A NaN fails both comparisons and is therefore refused.
void ValidateRange(DataExchange* dx, double value, double minimum, double maximum) {
  if (!dx->saving() || dx->failed()) return;
  if (value >= minimum && value <= maximum) return;
  dx->Fail(
      FormatMessage(dx_message::kNumberRange, {FormatReal(minimum, 15), FormatReal(maximum, 15)}));
}

void ValidateMaxChars(DataExchange* dx, const std::string& value, int maximum) {
  if (dx->failed()) return;
  if (!dx->saving()) {
    // The limit goes to the control prepared last, so the text's exchange has to come directly
    // before this call.
    if (Window* w = dx->lastControl()) w->Send(em::kLimitText, WPARAM(std::max(0, maximum)));
    return;
  }
  // Characters, not bytes: continuation bytes of UTF-8 do not count.
  int count = 0;
  // The two top bits of a continuation byte are 10. An "é" stored as C3 A9 counts once, because A9
  // & C0 is 80.
  for (const char c : value)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  if (count <= maximum) return;
  dx->Fail(FormatMessage(dx_message::kMaxChars, {std::to_string(maximum)}));
}

}  // namespace ui
