// Reads arbitrary bytes as the user's list of default applications and makes
// the program the default of its file type there, as start-up does. Nothing
// may crash; another program's default leaves the text as it was; a taken
// default reads as ours the next time (nothing more changes); and every
// line of the list that does not name the type comes back, in its order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell_registration.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool NamesTheType(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  std::string key = line.substr(0, equals);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r'))
    key.pop_back();
  const size_t first = key.find_first_not_of(" \t\r");
  return first != std::string::npos && key.substr(first) == kNativeFontMimeType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  std::string edited;
  const int result = SetDefaultApplication(list, kNativeFontMimeType, "serivox4.desktop", &edited);
  Require(result == shell_result::kDone || result == shell_result::kDefaultLeft);
  if (result == shell_result::kDefaultLeft) {
    Require(edited == list);
    return 0;
  }
  std::string again;
  Require(SetDefaultApplication(edited, kNativeFontMimeType, "serivox4.desktop", &again) ==
          shell_result::kDone);
  Require(again == edited);

  const std::vector<std::string> out = Lines(edited);
  size_t at = 0;
  for (const std::string& line : Lines(list)) {
    if (NamesTheType(line)) continue;
    while (at < out.size() && out[at] != line)
      ++at;
    Require(at < out.size());
    ++at;
  }
  return 0;
}
