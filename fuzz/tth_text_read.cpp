// Reads arbitrary bytes as a hinting text file into an interpreter bound to
// nothing. Nothing may crash, hang or allocate without bound; the result is
// one of the documented codes. A file that reads is written back and read
// again: that must succeed and give the same base lists and program.
//
// The writer converts points through whole pixels at the current size, which
// is exact only when the size equals upm, so the size is set to upm before
// writing (an unbound interpreter has upm 1000 and size 48).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hinting/tth_interpreter.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A temporary file in /tmp, removed when it goes out of scope.
class TempFile {
 public:
  TempFile() {
    char pattern[] = "/tmp/tth_text_read-XXXXXX";
    const int fd = mkstemp(pattern);
    Require(fd >= 0);
    close(fd);
    path_ = pattern;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

bool SameState(const TTH_INTERPRETER& a, const TTH_INTERPRETER& b) {
  if (a.base_outline.size() != b.base_outline.size()) return false;
  for (size_t i = 0; i < a.base_outline.size(); ++i) {
    const TTH_POINT &p = a.base_outline[i], &q = b.base_outline[i];
    if (p.x != q.x || p.y != q.y || p.mode != q.mode || p.state != q.state) return false;
  }
  if (a.base_bottom_zones != b.base_bottom_zones || a.base_top_zones != b.base_top_zones ||
      a.base_hstems != b.base_hstems || a.base_vstems != b.base_vstems) {
    return false;
  }
  if (a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const TTH_COMMAND &c = *a.commands[i], &d = *b.commands[i];
    if (c.code != d.code || c.parameterCount != d.parameterCount) return false;
    for (int32_t k = 0; k < c.UsedParameters(); ++k) {
      if (c.parameters[k] != d.parameters[k]) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TempFile input;
  {
    FILE* f = std::fopen(input.path(), "wb");
    Require(f != nullptr);
    Require(size == 0 || std::fwrite(data, 1, size, f) == size);
    Require(std::fclose(f) == 0);
  }

  TTH_INTERPRETER reader;
  const int result = reader.LoadFromTextFile(input.path());
  Require(result == 0 || result == -2 || result == -3 || result == -4);
  Require(reader.outline.size() == reader.base_outline.size());
  Require(reader.base_outline.size() <= size_t(TTH_INTERPRETER::kMaxTextItems));
  Require(reader.commands.size() <= size_t(TTH_INTERPRETER::kMaxTextItems));
  if (result != 0) return 0;

  reader.ppm = reader.upm;
  TempFile output;
  Require(reader.SaveToTextFile(output.path()) == 0);
  TTH_INTERPRETER again;
  Require(again.LoadFromTextFile(output.path()) == 0);
  Require(SameState(reader, again));
  return 0;
}
