#include "appkit/char_ranges.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kTextLimit = 2048;
constexpr int kCodes = 256;
// Any number past this is out of range whatever digits follow; reading stops
// growing the value there, so a run of any length cannot overflow.
constexpr int kTooBig = 100000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a number at the start of a piece of the normalised list (digits and
// hyphens only): an optional minus, then at least one digit; what follows
// the digits is ignored. The minus matters after a range's hyphen: "5--3"
// ends below its start and names nothing, while "0--0" names 0.
// Magnitudes stop at kTooBig, which every caller treats as out of range.
bool ReadNumber(std::string_view text, int* value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || !IsDigit(text.front())) return false;
  int magnitude = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i)
    magnitude = std::min(kTooBig, magnitude * 10 + (text[i] - '0'));
  *value = negative ? -magnitude : magnitude;
  return true;
}

// Marks the codes one item of the normalised list names; a malformed,
// reversed or out-of-range item marks nothing.
void MarkItem(std::string_view item, bool* mask) {
  const size_t hyphen = item.find('-');
  int first = 0;
  if (hyphen == std::string_view::npos) {
    if (ReadNumber(item, &first) && first >= 0 && first < kCodes) mask[first] = true;
    return;
  }
  int last = 0;
  if (!ReadNumber(item.substr(0, hyphen), &first) || !ReadNumber(item.substr(hyphen + 1), &last))
    return;
  if (first < 0 || first >= kCodes || last >= kCodes || first > last) return;
  for (int code = first; code <= last; ++code)
    mask[code] = true;
}

// Turns a list into digits, hyphens and commas only, one character at a
// time. Blanks (spaces, tabs, line ends) matter only between two numbers
// ("32 40" becomes "32,40"); a blank next to a hyphen joins the range
// ("32 - 40" becomes "32-40"). A semicolon separates like a comma: dropping
// it, as other characters are, would join "1;2" into the code 12.
class ListNormaliser {
 public:
  void Add(char c, std::string& out) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      blank_ = true;
    } else if (c == ',' || c == ';') {
      out += ',';
      blank_ = false;
    } else if (c == '-') {
      out += c;
      blank_ = false;
      digit_ = false;
    } else if (IsDigit(c)) {
      if (blank_ && digit_) out += ',';
      out += c;
      digit_ = true;
      blank_ = false;
    }
  }

 private:
  bool blank_ = false;
  bool digit_ = false;
};

}  // namespace

std::unique_ptr<uint8_t[]> ParseCharRanges(int* count, std::string_view text) {
  int scratch = 0;
  int& found = count != nullptr ? *count : scratch;
  found = 0;
  // The list is a text: it ends at a NUL, as it does for every reader of it.
  text = text.substr(0, text.find('\0'));

  ListNormaliser normaliser;
  std::string normal;
  const size_t read = std::min(text.size(), kTextLimit);
  normal.reserve(read * 2);
  for (size_t i = 0; i < read; ++i)
    normaliser.Add(text[i], normal);
  // Only the first kTextLimit characters are read, and an item the limit cuts
  // through is dropped rather than read as another one ("72" cut after the 7
  // is not the code 7): the item goes on past the limit when the first thing
  // the rest of the text adds is not a separator.
  std::string rest;
  for (size_t i = read; i < text.size() && rest.empty(); ++i)
    normaliser.Add(text[i], rest);
  if (!rest.empty() && rest.front() != ',') {
    const size_t itemStart = normal.rfind(',');
    normal.resize(itemStart == std::string::npos ? 0 : itemStart + 1);
  }

  bool mask[kCodes] = {};
  size_t start = 0;
  while (start <= normal.size()) {
    size_t end = normal.find(',', start);
    if (end == std::string::npos) end = normal.size();
    if (end > start) MarkItem(std::string_view(normal).substr(start, end - start), mask);
    start = end + 1;
  }

  const int marked = int(std::count(mask, mask + kCodes, true));
  if (marked == 0) return nullptr;
  auto codes = std::make_unique<uint8_t[]>(size_t(marked));
  int n = 0;
  for (int code = 0; code < kCodes; ++code)
    if (mask[code]) codes[size_t(n++)] = uint8_t(code);
  found = marked;
  return codes;
}

std::string FormatCharRanges(const uint8_t* codes, int count) {
  std::string text;
  if (codes == nullptr || count <= 0) return text;
  const auto close = [&text](int start, int end) {
    if (!text.empty()) text += ", ";
    text += std::to_string(start);
    if (end > start) text += "-" + std::to_string(end);
  };
  // A code 0 is always written on its own ("0, 1-5"): a run is only opened
  // and extended by codes above 0.
  bool open = false;
  int start = 0;
  int end = 0;
  for (int i = 0; i < count; ++i) {
    const int code = codes[i];
    if (open && start > 0 && code == end + 1) {
      end = code;
      continue;
    }
    if (open) close(start, end);
    start = end = code;
    open = true;
  }
  if (open) close(start, end);
  return text;
}
