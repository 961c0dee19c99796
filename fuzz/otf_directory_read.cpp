// Reads arbitrary bytes as the import's sfnt directory. A read either throws
// the malformed-directory code or gives entries that all lie inside the bytes;
// every entry copies out as the bytes it names, and a head read into fields
// writes back as the same bytes but for checkSumAdjustment.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/otf_font.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TTF_FILE_RAM input(int32_t(size > 0 ? size : 1));
  if (size > 0) Require(input.Write(data, int32_t(size)) == int32_t(size));
  OTF_FONT font;
  font.input = &input;
  int32_t count = 0;
  try {
    count = font.ReadDirectory();
  } catch (const OT_EXCEPTION& e) {
    Require(e.code == kOtfBadDirectory);
    return 0;
  }
  Require(count == font.tables.Count() && count <= OTF_FONT::kMaxTables);
  for (OTF_TABLE* table : font.tables) {
    Require(uint64_t(table->offset) + table->length <= size);
    Require(table->owner == &font);
    const bool head = table == font.FindTable("head");
    Require(table->state == (head ? kOtfTableParsed : kOtfTableInFile));

    TTF_FILE_RAM out(16);
    if (head) {
      Require(table->Write(&out) == 0);
      Require(out.Length() == TABLE_HEAD::kSize);
      uint8_t expected[TABLE_HEAD::kSize];
      std::memcpy(expected, data + table->offset, sizeof expected);
      std::memset(expected + TABLE_HEAD::kAdjustmentOffset, 0, 4);
      Require(std::memcmp(out.Buffer(), expected, sizeof expected) == 0);
    } else {
      Require(table->CopyRaw(&out) == 0);
      Require(uint32_t(out.Length()) == table->length);
      Require(table->length == 0 ||
              std::memcmp(out.Buffer(), data + table->offset, table->length) == 0);
    }
  }
  return 0;
}
