// Prints the character-set tables as the program sees them, for
// check_charsets.py to compare with the published tables they come from.
//
//   charset_dump <program-folder> builtin   the 28 built-in code tables, one
//                                           line each: index, then 258 values
//   charset_dump <program-folder> names     for each glyph name read from stdin
//                                           (one a line): "name value", value
//                                           being the name table's lookup
//                                           (-1 for none)
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "model/codepage.h"
#include "model/nametable.h"
#include "model/textfiles.h"

namespace {

constexpr int kBuiltinTableCount = 28;
constexpr int kBuiltinTableLength = 258;

int DumpBuiltinTables() {
  for (int index = 0; index < kBuiltinTableCount; ++index) {
    const uint16_t* table = GetBuiltinCodepageTable(index);
    if (table == nullptr) {
      std::fprintf(stderr, "charset_dump: no built-in table %d\n", index);
      return 1;
    }
    std::printf("%d", index);
    for (int i = 0; i < kBuiltinTableLength; ++i) std::printf(" %04X", table[i]);
    std::printf("\n");
  }
  return 0;
}

int DumpNameValues() {
  NAMETABLE names;
  if (!names.Load("STANDARD.NAM")) {
    std::fprintf(stderr, "charset_dump: cannot load %s\n", ProgramPath("mapping/STANDARD.NAM").c_str());
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("%s %d\n", line.c_str(), names.NameToUnicode(line.c_str()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "builtin") != 0 && std::strcmp(argv[2], "names") != 0)) {
    std::fprintf(stderr, "usage: charset_dump <program-folder> builtin|names\n");
    return 2;
  }
  SetProgramFolder(argv[1]);
  return std::strcmp(argv[2], "builtin") == 0 ? DumpBuiltinTables() : DumpNameValues();
}
