// Any program's bytes under the sketch's clipboard format, read with the
// bounded sketch reader: it refuses them, or returns records that survive
// being written as Copy writes them and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/glyph.h"
#include "tools/sketch_clipboard.h"

namespace sketch_blob_read_detail {

void SketchBlobRequire(bool condition) {
  if (!condition) std::abort();
}

}  // namespace sketch_blob_read_detail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sketch_blob_read_detail::SketchBlobRequire;
  std::vector<SKETCHRECORD> records;
  if (!sketch::ReadSketchBlob(std::span<const uint8_t>(data, size), &records)) {
    SketchBlobRequire(records.empty());
    return 0;
  }
  SketchBlobRequire(!records.empty() && records.size() * 3 <= size);
  // Read back through what Copy writes: the same records.
  std::vector<SKETCHRECORD> again;
  SketchBlobRequire(sketch::ReadSketchBlob(sketch::WriteSketchBlob(records), &again));
  SketchBlobRequire(again.size() == records.size());
  for (size_t i = 0; i < again.size(); ++i)
    SketchBlobRequire(again[i].first == records[i].first && again[i].second == records[i].second &&
                      again[i].third == records[i].third);
  return 0;
}
