// Reads arbitrary bytes as a CMap file into a fresh record. None may crash,
// hang or grow without bound; the record keeps its shape: 256 x 256 codes,
// at most 20 XUID numbers, and no more notdef ranges than the bytes could
// hold entries.
#include <cstdint>
#include <cstdlib>

#include "formats/cidcmap.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CIDCMAP m;
  const int result = m.ReadFromMemory(data, size);
  Require(result == 0 || result == 1);
  Require(m.codes.size() == 256 * 256);
  Require(m.xuidCount >= 0 && m.xuidCount <= CIDCMAP::kMaxXUID);
  // An entry takes at least a code, a blank and a CID: four bytes.
  Require(size_t(m.notdefRanges.Count()) <= size / 4);
  Require(m.fileName.IsNull());
  // A second read of the same bytes gives the same record.
  CIDCMAP again;
  Require(again.ReadFromMemory(data, size) == result);
  Require(again.codes == m.codes);
  Require(again.notdefRanges.Count() == m.notdefRanges.Count());
  m.Clear();
  Require(m.name.IsNull() && m.notdefRanges.Count() == 0);
  return 0;
}
