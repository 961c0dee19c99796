/*
 * Turns sketch records into a self-contained byte blob and back. Writing borrows the encoder of a
 * temporary glyph; reading decodes into a local vector and hands it over only once the whole blob
 * has been accepted.
 */
#include "tools/sketch_clipboard.h"

#include <cstddef>
#include <cstdint>

#include "model/binstream.h"
#include "model/glyph.h"

namespace sketch {

std::vector<uint8_t> WriteSketchBlob(const std::vector<SKETCHRECORD>& records) {
  GLYPH glyph(1);
  glyph.SetSketchData(records);
  return glyph.sketchData;
}

bool ReadSketchBlob(std::span<const uint8_t> bytes, std::vector<SKETCHRECORD>* records) {
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
  BINSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  const int32_t count = s.ReadInt();
  // Every record takes at least three bytes: a count the bytes cannot hold
  // is refused before anything is kept.
  if (s.ReadPastEnd() || count <= 0 || int64_t(count) * 3 > s.BytesLeft()) return false;
  std::vector<SKETCHRECORD> read;
  read.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    SKETCHRECORD r;
    r.first = s.ReadInt();
    r.second = s.ReadInt();
    const int32_t kind = s.ReadInt();
    // One test after the three reads catches a record cut short at any of its fields. The range
    // check comes before the cast, which would silently drop bits above the sixteenth.
    if (s.ReadPastEnd() || kind < 0 || kind > 0xFFFF) return false;
    r.third = uint16_t(kind);
    read.push_back(r);
  }
  if (s.BytesLeft() != 0) return false;
  *records = std::move(read);
  return true;
}

}  // namespace sketch
