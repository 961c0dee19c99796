// Reads arbitrary bytes as a ".prg" file through the Transformation program
// dialog's open path: the file read into the program (or refused) and the
// program's lines as the dialog lists them. Nothing may crash, and the lines
// are always exactly the program's, one description per action.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/transform_dialog.h"
#include "geometry/transform_program.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// One file per process, rewritten for every input.
const std::string& ProgramOpenFuzzPath() {
  static const std::string path = [] {
    char name[] = "/tmp/serivox-prg-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    Require(fd >= 0);
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ProgramOpenFuzzPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  Require(f != nullptr);
  Require(size == 0 || std::fwrite(data, 1, size, f) == size);
  std::fclose(f);

  // A program in place, which a refused file must leave, lines and all.
  FreeTransformProgram();
  g_TransformProgram.emplace_back(CreateAction(action_id::kShift, nullptr));

  std::string name = "before";
  std::vector<std::string> lines{"stale"};
  const int read = OpenTransformProgram(path, &name, nullptr, &lines);
  Require(read == 0 || read == 1);
  if (read == 0) Require(name == "before" && g_TransformProgram.size() == 1);
  Require(lines.size() == g_TransformProgram.size());
  Require(g_TransformProgram.size() <= kMaxProgramActions);
  for (size_t i = 0; i < lines.size(); ++i) {
    Require(g_TransformProgram[i] != nullptr);
    Require(lines[i] == g_TransformProgram[i]->GetDescription());
  }
  FreeTransformProgram();
  return 0;
}
