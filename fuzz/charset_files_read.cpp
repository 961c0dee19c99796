// Reads arbitrary bytes as each of the program's character-set data files: the
// glyph-name table, the alias table, an encoding and its header line, a code
// page and the Unicode ranges file. None may crash, hang or grow without bound;
// a name table that loads must find every entry it read by its name, and an
// encoding has one Unicode value per code.
//
// The loaders read the bytes in memory through the parsers their files go
// through, and the name table that gives encodings their Unicode values is
// made once at start-up: an input costs no file access.
#include <cstdint>
#include <cstdlib>

#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Kept from one input to the next: a new table would fill its 65536-slot
// Unicode index each time, which costs about as much as reading a small input
// with every loader.
NAMETABLE& FuzzedNames() {
  static NAMETABLE names;
  return names;
}

// The name table the encodings take their Unicode values from. A few names do
// for every path of the lookup (found, "!" names, "uni" names, unknown names);
// the program's full table would only make each lookup dearer.
constexpr char kStandardNames[] =
    "%%SERIVOX NAMETABLE\n0x0020 space\n0x0041 A\n0x0042 B\n0x0061 a\n0x00A0 !nbspace\n"
    "0x00C5 Aring\n0x03A9 !Omegagreek\n0x2126 Omega\n0x20AC Euro\n0xFB01 !fi\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static NAMETABLE standard;
  standard.LoadFromMemory(kStandardNames, sizeof kStandardNames - 1);
  g_NameTable = &standard;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const char* text = reinterpret_cast<const char*>(data);

  NAMETABLE& names = FuzzedNames();
  if (names.LoadFromMemory(text, size) == 1) {
    for (int i = 0; i < names.Count(); ++i) {
      const char* name = names.Entry(i).name.Get();
      Require(name != nullptr && names.FindName(name) >= 0);
      Require(names.NameToUnicode(name) == names.Entry(names.FindName(name)).unicode);
    }
  }
  // Emptied again, so that every input frees what it allocated and the leak
  // check has nothing to look into.
  names.Clear();

  ALIASTABLE aliases;
  aliases.LoadFromMemory(text, size);
  ENCODING encoding;
  Require(encoding.LoadFromMemory(text, size) == 1);
  Require(encoding.NameCount() >= 256 && encoding.NameCount() <= 65536);
  Require(encoding.UnicodeCount() == encoding.NameCount());
  ENCODINGENTRY entry;
  entry.ReadHeaderFromMemory(text, size);
  CODEPAGE page;
  page.LoadFromMemory(text, size);
  Require(page.leadTables.size() <= 255);
  LoadUnicodeRangesFromMemory(text, size);
  g_UnicodeRanges.RemoveAll();
  return 0;
}
