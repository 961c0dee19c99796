// Reads arbitrary bytes as each of the program's character-set data files: the
// glyph-name table, the alias table, an encoding and its header line, a code
// page and the Unicode ranges file. None may crash, hang or grow without bound;
// a name table that loads must find every entry it read by its name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::string& ScratchPath() {
  static const std::string path = "/tmp/serivox-fuzz-charset-" + std::to_string(getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string& path = ScratchPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  NAMETABLE names;
  if (names.LoadPath(path.c_str()) == 1) {
    for (int i = 0; i < names.Count(); ++i) {
      const char* name = names.Entry(i).name.Get();
      Require(name != nullptr && names.FindName(name) >= 0);
      Require(names.NameToUnicode(name) == names.Entry(names.FindName(name)).unicode);
    }
  }
  ALIASTABLE aliases;
  aliases.LoadPath(path.c_str());
  ENCODING encoding;
  Require(encoding.Load(path.c_str()) == 1);
  Require(encoding.NameCount() >= 256 && encoding.NameCount() <= 65536);
  ENCODINGENTRY entry;
  entry.ReadHeader(path.c_str());
  CODEPAGE page;
  page.Load(path.c_str());
  Require(page.leadTables.size() <= 255);
  LoadUnicodeRanges(path.c_str());
  unlink(path.c_str());
  return 0;
}
