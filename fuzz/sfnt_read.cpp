// Reads arbitrary bytes as an sfnt font with every table loaded, and writes it
// back. A read may fail or keep only some tables, but it never crashes; a write
// that reports success gives a file whose words sum to the checksum constant,
// that reads back with the same tables and that writes again to the same
// tables (but for head's modification stamp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "formats/tt_glyf.h"
#include "formats/tt_model.h"

namespace {

constexpr int32_t kMaxGlyphsWritten = 4096;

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

uint32_t Load32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
         b[at + 3];
}

// The tables of a file by tag, with what legitimately changes from one write
// to the next set to zero: head's checksum adjustment and modification stamp.
// Tables that no class orders keep the order of the font's children, so two
// writes may place them differently; their contents must agree.
std::map<uint32_t, std::vector<uint8_t>> TablesWithoutStamps(TTF_FILE_RAM& file) {
  std::map<uint32_t, std::vector<uint8_t>> tables;
  std::vector<uint8_t> b(file.Buffer(), file.Buffer() + file.Length());
  if (b.size() < 12) return tables;
  const size_t count = (size_t(b[4]) << 8) | b[5];
  for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= b.size(); ++i) {
    const size_t entry = 12 + 16 * i;
    const size_t offset = Load32(b, entry + 8), length = Load32(b, entry + 12);
    Require(offset + length <= b.size());
    std::vector<uint8_t> data(b.begin() + std::ptrdiff_t(offset),
                              b.begin() + std::ptrdiff_t(offset + length));
    if (std::memcmp(&b[entry], "head", 4) == 0) {
      // A short raw head still carries the adjustment when it reaches it.
      if (data.size() >= 12) std::fill_n(data.begin() + 8, 4, uint8_t{0});
      if (data.size() >= 36) std::fill_n(data.begin() + 28, 8, uint8_t{0});
    }
    tables[Load32(b, entry)] = std::move(data);
  }
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  TTF_FILE_RAM in(static_cast<int32_t>(std::max<size_t>(size, 1)));
  if (size > 0) in.Write(data, static_cast<int32_t>(size));
  in.Seek(0, kTtfSeekSet);

  TTF font;
  font.ReadFrom(&in);
  // A few bytes can claim tens of thousands of glyphs, each written with its
  // metrics, offset and name: the writes then cost a second an input and
  // starve the search. The reading of such inputs is still covered.
  const auto* glyf = dynamic_cast<const glyfTABLE*>(font.GetTable(kTableGlyf));
  if (glyf && glyf->GlyphCount() > kMaxGlyphsWritten) return 0;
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
    // Tables kept as raw bytes come back as they went; a raw head differs
    // in its checksum adjustment. Table classes are compared below through
    // a second write.
    const bool raw = ours && std::strcmp(ours->GetTypeName(), "type_TTF_TABLE") == 0;
    if (raw && index != kTableHead) Require(ours->raw == back->raw);
  }

  TTF_FILE_RAM twice(4096);
  again.WriteTo(&twice);
  Require(again.error == kTtErrorNone);
  Require(TablesWithoutStamps(twice) == TablesWithoutStamps(out));
  return 0;
}
