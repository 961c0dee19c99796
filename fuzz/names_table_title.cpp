// Reads arbitrary bytes as the start of a names-table file (a file of the
// program's "mapping" folder, which a user may supply) through the bounded
// first-line reading and the title rule. The title comes from at most the
// first 511 characters of the first line, whether or not a line end comes;
// it holds no line end and starts with no blank, and only a line that starts
// with the header gives one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appkit/generate_dialogs.h"

namespace {

void RequireTitleRule(bool condition) {
  if (!condition) std::abort();
}

constexpr char kTitleHeader[] = "%%SERIVOX NAMETABLE";
constexpr size_t kTitleHeaderLength = sizeof kTitleHeader - 1;
constexpr size_t kTitleLineLimit = 511;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string title = CGenerateDlg::TitleOfTableStart(bytes, size);
  if (title.empty()) return 0;
  // The header, two characters of its own, then the title.
  RequireTitleRule(size > kTitleHeaderLength + 2);
  RequireTitleRule(std::string_view(bytes, kTitleHeaderLength) == kTitleHeader);
  RequireTitleRule(title.size() <= kTitleLineLimit - kTitleHeaderLength - 2);
  RequireTitleRule(title.find_first_of("\r\n") == std::string::npos);
  RequireTitleRule(title[0] != ' ' && title[0] != '\t');
  // The title is the end of the line as read, cut at 511 characters, and
  // only blanks stand between the header's two characters and it.
  size_t lineEnd = 0;
  while (lineEnd < size && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
    ++lineEnd;
  const size_t cut = std::min(lineEnd, kTitleLineLimit);
  RequireTitleRule(cut >= kTitleHeaderLength + 2 + title.size());
  RequireTitleRule(std::string_view(bytes + cut - title.size(), title.size()) == title);
  for (size_t i = kTitleHeaderLength + 2; i < cut - title.size(); ++i)
    RequireTitleRule(bytes[i] == ' ' || bytes[i] == '\t');
  return 0;
}
