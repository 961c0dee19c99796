#include "tools/sketch_clipboard.h"

#include <cstddef>

#include "model/binstream.h"
#include "model/glyph.h"

namespace sketch {
namespace {

// One integer of the stream coding at *pos; false when its bytes run past
// the end.
bool ReadCodedInt(std::span<const uint8_t> bytes, size_t* pos, int32_t* out) {
  if (*pos >= bytes.size()) return false;
  const int32_t b0 = bytes[*pos];
  size_t need = 1;
  if (b0 >= 247 && b0 <= 254)
    need = 2;
  else if (b0 == 255)
    need = 5;
  if (bytes.size() - *pos < need) return false;
  BINSTREAM s;
  s.Attach(bytes.data() + *pos, int32_t(need));
  *out = s.ReadInt();
  if (s.ReadPastEnd()) return false;
  *pos += need;
  return true;
}

}  // namespace

std::vector<uint8_t> WriteSketchBlob(const std::vector<SKETCHRECORD>& records) {
  GLYPH glyph(1);
  glyph.SetSketchData(records);
  return glyph.sketchData;
}

bool ReadSketchBlob(std::span<const uint8_t> bytes, std::vector<SKETCHRECORD>* records) {
  size_t pos = 0;
  int32_t count = 0;
  if (!ReadCodedInt(bytes, &pos, &count) || count <= 0) return false;
  // Every record takes at least three bytes: a count the bytes cannot hold
  // is refused before anything is kept.
  if (uint64_t(count) * 3 > bytes.size() - pos) return false;
  std::vector<SKETCHRECORD> read;
  for (int32_t i = 0; i < count; ++i) {
    SKETCHRECORD r;
    int32_t kind = 0;
    if (!ReadCodedInt(bytes, &pos, &r.first) || !ReadCodedInt(bytes, &pos, &r.second) ||
        !ReadCodedInt(bytes, &pos, &kind))
      return false;
    if (kind < 0 || kind > 0xFFFF) return false;
    r.third = uint16_t(kind);
    read.push_back(r);
  }
  if (pos != bytes.size()) return false;
  *records = std::move(read);
  return true;
}

}  // namespace sketch
