// Arbitrary bytes as a text whose line separator is replaced: the first
// byte's value modulo 4 is the replacement's length, that many bytes follow as
// the replacement, and the rest is the text. The separator found must be a run
// of carriage returns and line feeds shorter than 15 that occurs in the text;
// there is one exactly when the text holds such a run; and the replacement
// must equal a plain find-and-replace of that separator from the start, in
// size as well.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "model/line_separators.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasShortBreakRun(std::string_view text) {
  size_t run = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      ++run;
    } else {
      if (run > 0 && run < size_t(FindLineSeparator::kLongRun)) return true;
      run = 0;
    }
  }
  return false;
}

std::string PlainReplace(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, what.size()) == what) {
      out.append(with);
      i += what.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t replacementLength = std::min<size_t>(uint8_t(bytes[0]) % 4, size - 1);
  const std::string_view replacement = bytes.substr(1, replacementLength);
  const std::string_view text = bytes.substr(1 + replacementLength);

  const FindLineSeparator finder(text);
  const std::string_view separator = finder.Separator();
  for (char c : separator)
    Require(c == '\r' || c == '\n');
  Require(separator.size() < size_t(FindLineSeparator::kLongRun));
  Require(separator.empty() || text.find(separator) != std::string_view::npos);
  Require(separator.empty() != HasShortBreakRun(text));

  const std::optional<std::string> replaced = ReplaceLineSeparators(text, replacement);
  Require(replaced.has_value() == !separator.empty());
  if (!replaced) return 0;
  Require(*replaced == PlainReplace(text, separator, replacement));
  size_t count = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, at + separator.size()))
    ++count;
  Require(replaced->size() + 1 ==
          text.size() + (replacement.size() - separator.size()) * count + 1);
  return 0;
}
