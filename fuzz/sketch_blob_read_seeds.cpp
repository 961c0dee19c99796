// Writes the seed corpus of the sketch_blob_read fuzz target: blobs as the
// sketch tool's Copy writes them (one point, a closed curve stroke, two
// strokes with far coordinates).
#include <cstdio>
#include <string>
#include <vector>

#include "model/glyph.h"
#include "tools/sketch.h"
#include "tools/sketch_clipboard.h"

namespace {

void Save(const std::string& folder, const char* name, const std::vector<SKETCHRECORD>& records) {
  const std::vector<uint8_t> blob = sketch::WriteSketchBlob(records);
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(blob.data(), 1, blob.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  using namespace sketch;
  Save(folder, "one_point", {{1600, 3200, uint16_t(kCorner | kStart)}});
  Save(folder, "closed_curve",
       {{0, 0, uint16_t(kCurve | kStart)},
        {3200, 0, kCurve},
        {3200, 3200, kTangent},
        {0, 3200, kCorner},
        {0, 0, kCurve}});
  Save(folder, "two_strokes",
       {{-160000, 0, uint16_t(kCorner | kStart)},
        {160000, 0, kCorner},
        {100, -100, uint16_t(kCurve | kStart)},
        {200, 300, kCurve},
        {300, -50, kTangent}});
  return 0;
}
