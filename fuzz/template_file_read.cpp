// Reads arbitrary bytes as the glyph template file. Nothing may crash; every
// index entry names a picture the store holds or none; a value has the
// picture of its last whole record, a value without a record has none, and
// the store keeps one picture per value it names, no more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "appkit/template_glyphs.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The check walks all 65 536 codes; its comparisons would only feed the
// fuzzer's coverage with noise and cost most of the time, so it is left
// uninstrumented. `last` holds the last whole record of each value, -1 none.
__attribute__((no_sanitize("coverage"))) void CheckStore(const TEMPLATE_GLYPHS& store,
                                                         const uint8_t* data,
                                                         const std::vector<int64_t>& last,
                                                         std::vector<uint8_t>& used) {
  size_t named = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    const uint16_t number = store.index[code];
    const uint8_t* picture = store.PictureOf(code);
    if (number == 0xFFFF) {
      Require(picture == nullptr);
      // Only a store that is full may leave out a value that has a record.
      Require(last[code] < 0 || store.pictures.size() == kMaxTemplatePictures);
      continue;
    }
    Require(number < store.pictures.size() && !used[number]);
    used[number] = 1;
    ++named;
    Require(last[code] >= 0 && picture == store.pictures[number].data());
    const uint8_t* record = data + size_t(last[code]) * kTemplateRecordBytes;
    Require(std::memcmp(picture, record + 2, kTemplatePictureBytes) == 0);
  }
  Require(named == store.pictures.size());
  Require(store.PictureOf(0x10000) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept across inputs: making them anew costs more than the check. What an
  // input marks is cleared at its end.
  static auto store = std::make_unique<TEMPLATE_GLYPHS>();
  static std::vector<int64_t> last(65536, -1);
  static std::vector<uint8_t> used(kMaxTemplatePictures, 0);

  LoadTemplateBytes(data, size, store.get());
  const size_t records = size / kTemplateRecordBytes;
  auto codeOf = [data](size_t r) {
    const uint8_t* record = data + r * kTemplateRecordBytes;
    return size_t(record[0] | (record[1] << 8));
  };
  for (size_t r = 0; r < records; ++r)
    last[codeOf(r)] = int64_t(r);
  CheckStore(*store, data, last, used);
  for (size_t r = 0; r < records; ++r)
    last[codeOf(r)] = -1;
  std::fill(used.begin(), used.begin() + ptrdiff_t(store->pictures.size()), 0);
  return 0;
}
