// Writes the seed corpus of ot_subtable: every subtable fixture of the tests,
// prefixed by the kind byte that selects its class and two bytes of run and
// mask choices.
//   serivox_fuzz_seeds ot_subtable <folder>
#include <cstdio>
#include <string>

#include "support/ot_subtable_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  int index = 0;
  for (const ottest::SubtableFixture& f : ottest::SubtableFixtures()) {
    const int kind = f.tableKind == 2 ? f.lookupType - 1 : 6 + f.lookupType - 1;
    const std::string path = std::string(argv[1]) + "/fixture-" + std::to_string(index++);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 1;
    const unsigned char head[3] = {static_cast<unsigned char>(kind), 0, 0x35};
    std::fwrite(head, 1, 3, out);
    std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
    std::fclose(out);
  }
  return 0;
}
