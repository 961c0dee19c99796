#include "formats/otf_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/tt_reader.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "support/sfnt_bytes.h"

namespace {

constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr const char* kFreeSerifBold = "/usr/share/fonts/opentype/freefont/FreeSerifBold.otf";

// Sets the two layout options for one test and puts them back afterwards.
class LayoutOptions {
 public:
  LayoutOptions(int32_t readOT, int32_t readKern)
      : savedOT_(g_Options->TTIReadOT), savedKern_(g_Options->TTIReadKernFeature) {
    g_Options->TTIReadOT = readOT;
    g_Options->TTIReadKernFeature = readKern;
  }
  ~LayoutOptions() {
    g_Options->TTIReadOT = savedOT_;
    g_Options->TTIReadKernFeature = savedKern_;
  }
  LayoutOptions(const LayoutOptions&) = delete;
  LayoutOptions& operator=(const LayoutOptions&) = delete;

 private:
  int32_t savedOT_;
  int32_t savedKern_;
};

struct IMPORTED {
  int32_t result = -1;
  int32_t truncated = 0;
  std::unique_ptr<FONT> font = std::make_unique<FONT>();
  std::unique_ptr<OT_DATA> layout = std::make_unique<OT_DATA>();
};

IMPORTED ImportBytes(const std::vector<uint8_t>& bytes, int32_t flags, bool withLayout = true) {
  IMPORTED r;
  auto stream = sfnttest::RamOf(bytes);
  OTF_READER reader;
  reader.layout = withLayout ? r.layout.get() : nullptr;
  r.result = reader.ImportFont(stream.get(), r.font.get(), {}, 0, flags);
  r.truncated = reader.truncated;
  return r;
}

bool HaveFile(const char* path) {
  return !sfnttest::ReadFile(path).empty();
}

TEST(OtfReaderTest, RealFontsGiveTheirGlyphCountOnBothRoads) {
  LayoutOptions options(1, 0);
  const struct {
    const char* path;
    int32_t glyphs;
    uint16_t sourceUnits;
  } cases[] = {
      {kDejaVuSerif, 3528, 2048},
      {kNimbusSans, 855, 1000},
      {kFreeSerifBold, 4777, 1000},
  };
  for (const auto& c : cases) {
    if (!HaveFile(c.path)) continue;
    const IMPORTED r = ImportBytes(sfnttest::ReadFile(c.path), 0);
    EXPECT_EQ(r.result, 0) << c.path;
    EXPECT_EQ(r.truncated, 0) << c.path;
    EXPECT_EQ(r.font->GlyphCount(), c.glyphs) << c.path;
    EXPECT_EQ(r.font->ttinfo.head_units_per_em, c.sourceUnits) << c.path;
  }
}

// DejaVu Sans holds more glyphs than a font may keep: the font is cut, the
// caller is told.
TEST(OtfReaderTest, LargeFontIsTruncated) {
  if (!HaveFile(kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  LayoutOptions options(1, 1);
  const IMPORTED r = ImportBytes(sfnttest::ReadFile(kDejaVuSans), 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.truncated, 1);
  EXPECT_EQ(r.font->GlyphCount(), TT_READER::kMaxGlyphs);
}

}  // namespace
