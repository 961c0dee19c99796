// Reads arbitrary bytes as a workspace script, line by line. Every line the
// reader takes must come out of the writer again and read back the same: an
// open line names its path exactly, a window line its rectangle and state.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/workspace.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const WORKSPACE_LINE line = ParseWorkspaceLine(text.substr(start, end - start));
    if (line.kind == WORKSPACE_LINE::kOpen) {
      std::string written;
      Require(WorkspaceOpenLine(line.path, &written));
      const WORKSPACE_LINE again = ParseWorkspaceLine(written);
      Require(again.kind == WORKSPACE_LINE::kOpen && again.path == line.path);
    } else if (line.kind == WORKSPACE_LINE::kWindow) {
      const WORKSPACE_LINE again = ParseWorkspaceLine(WorkspaceWindowLine(
          line.rect[0], line.rect[1], line.rect[2], line.rect[3], line.state));
      Require(again.kind == WORKSPACE_LINE::kWindow && again.state == line.state);
      for (int k = 0; k < 4; ++k)
        Require(again.rect[k] == line.rect[k]);
    }
    start = end + 1;
  }
  return 0;
}
