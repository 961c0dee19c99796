/*
 * Checks the byte form in which sketch records are written to a blob and read back. One fixture
 * goes through the writer, whose bytes must equal those a glyph stores for the same records, and
 * then through the reader. Blobs that are cut short or malformed must be refused, with the
 * caller's vector left as it was.
 */
#include "tools/sketch_clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/glyph.h"

namespace {

std::vector<SKETCHRECORD> Fixture() {
  // Values across the integer coding's one-, two- and five-byte forms.
  return {{0, 0, 6}, {-107, 107, 1}, {1131, -1131, 8}, {16 * 30000, -16 * 30000, 0xFFFF}};
}

bool Same(const std::vector<SKETCHRECORD>& a, const std::vector<SKETCHRECORD>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || a[i].second != b[i].second || a[i].third != b[i].third)
      return false;
  return true;
}

TEST(SketchClipboard, RoundTripMatchesTheGlyphForm) {
  const std::vector<uint8_t> blob = sketch::WriteSketchBlob(Fixture());
  GLYPH glyph(1);
  glyph.SetSketchData(Fixture());
  EXPECT_EQ(blob, glyph.sketchData);
  std::vector<SKETCHRECORD> read;
  ASSERT_TRUE(sketch::ReadSketchBlob(blob, &read));
  EXPECT_TRUE(Same(read, Fixture()));
}

TEST(SketchClipboard, TruncatedAtEveryLengthIsRefusedAndLeavesTheRecords) {
  const std::vector<uint8_t> blob = sketch::WriteSketchBlob(Fixture());
  const std::vector<SKETCHRECORD> before = {{1, 2, 3}};
  for (size_t n = 0; n < blob.size(); ++n) {
    // A fresh, non-empty vector for each length: a reader that cleared its output or appended part
    // of the records before failing would show here. Length 0 covers the empty blob.
    std::vector<SKETCHRECORD> read = before;
    EXPECT_FALSE(sketch::ReadSketchBlob({blob.data(), n}, &read)) << n;
    EXPECT_TRUE(Same(read, before)) << n;
  }
}

TEST(SketchClipboard, GarbledBlobsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"huge count", {255, 0x7F, 0xFF, 0xFF, 0xFF, 139, 139, 140}},
      {"negative count", {255, 0xFF, 0xFF, 0xFF, 0xFF, 139, 139, 140}},
      {"zero count", {139}},
      {"count one beyond the records", {141, 139, 139, 140}},
      {"five-byte value cut short", {140, 255, 0, 0, 139, 139}},
      {"kind beyond 16 bits", {140, 139, 139, 255, 0, 1, 0, 0}},
      {"bytes left over", {140, 139, 139, 140, 139}},
  };
  for (const Case& c : cases) {
    // Starts empty, so records decoded before the fault was found would show as a non-empty
    // result.
    std::vector<SKETCHRECORD> read;
    EXPECT_FALSE(sketch::ReadSketchBlob(c.bytes, &read)) << c.what;
    EXPECT_TRUE(read.empty()) << c.what;
  }
}

}  // namespace
