// Splitting written native-file bytes into records, for tests that check what
// a writer put where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/tagstream.h"

namespace fixtures {

struct VfbRecord {
  uint16_t tag = 0;
  size_t begin = 0;  // where its header starts
  size_t end = 0;    // one past its payload
  std::vector<uint8_t> payload;
};

// The records of bytes from offset `at` on, either header form. A record that
// runs past the end is not returned; *end (when given) receives where splitting
// stopped, which equals the size when the bytes split exactly.
inline std::vector<VfbRecord> SplitVfbRecords(const std::string& bytes, size_t at = 0,
                                              size_t* end = nullptr) {
  std::vector<VfbRecord> records;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  while (at + 4 <= bytes.size()) {
    VfbRecord r;
    r.begin = at;
    uint16_t tag = GetU16(p + at);
    uint64_t length = GetU16(p + at + 2);
    size_t next = at + 4;
    if (tag & vfb::kLongHeaderBit) {
      if (next + 2 > bytes.size()) break;
      tag &= uint16_t(~vfb::kLongHeaderBit);
      length |= uint64_t(GetU16(p + next)) << 16;
      next += 2;
    }
    if (next + length > bytes.size()) break;
    r.tag = tag;
    r.end = next + size_t(length);
    r.payload.assign(p + next, p + r.end);
    records.push_back(std::move(r));
    at = records.back().end;
  }
  if (end) *end = at;
  return records;
}

}  // namespace fixtures
