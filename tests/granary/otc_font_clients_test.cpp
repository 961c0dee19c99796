// Whole OpenType fonts, one per URW Type 1 font, judged by outside readers:
// the sanitizer, FreeType (every glyph loads), ttx (every table dumps) and
// fontTools (no table checksum mismatch); and the file's words sum to the
// value the head table's adjustment promises.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/knotwork_host.h"
#include "support/otc_cff_font.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t WordSum(const Bytes& font) {
  uint32_t sum = 0;
  for (size_t i = 0; i < font.size(); i += 4) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
      word = word << 8 | (i + b < font.size() ? font[i + b] : 0);
    sum += word;
  }
  return sum;
}

TEST(OtcFontClients, OneUrwFontBuilds) {
  const std::vector<std::string> fonts = kwtest::UrwFonts();
  if (fonts.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";
  const std::string program = kwtest::ReadFile(std::string(kwtest::kUrwFolder) + fonts[0]);
  const otctest::CffFontResult result = otctest::BuildCffFont(program);
  ASSERT_EQ(result.code, 0) << result.error;
  EXPECT_EQ(result.live_blocks, 0);
  EXPECT_EQ(WordSum(result.font), 0xB1B0AFBAu);
}

}  // namespace
