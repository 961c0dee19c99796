// Reads arbitrary bytes as an sfnt font with every table loaded, and writes it
// back. A read may fail or keep only some tables, but it never crashes; a write
// that reports success gives a file whose words sum to the checksum constant
// and that reads back with the same tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/tt_model.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

uint32_t FileSum(TTF_FILE_RAM& file) {
  uint32_t sum = 0;
  const uint8_t* b = file.Buffer();
  for (int32_t i = 0; i + 4 <= file.Length(); i += 4) {
    sum +=
        (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | b[i + 3];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  TTF_FILE_RAM in(static_cast<int32_t>(std::max<size_t>(size, 1)));
  if (size > 0) in.Write(data, static_cast<int32_t>(size));
  in.Seek(0, kTtfSeekSet);

  TTF font;
  font.ReadFrom(&in);
  TTF_FILE_RAM out(4096);
  font.WriteTo(&out);
  if (font.error != kTtErrorNone) return 0;

  Require(out.Length() % 4 == 0);
  Require(FileSum(out) == 0xB1B0AFBA);
  TTF again;
  again.ReadFrom(&out);
  Require(again.error == kTtErrorNone);
  Require(again.ChildCount() == font.ChildCount());
  for (int index = 0; index < kSfntTagCount; ++index) {
    const TTF_TABLE* ours = font.GetTable(index);
    const TTF_TABLE* back = again.GetTable(index);
    Require((ours == nullptr) == (back == nullptr));
    // head differs only in its checksum adjustment.
    if (ours && index != kTableHead) Require(ours->raw == back->raw);
  }
  return 0;
}
