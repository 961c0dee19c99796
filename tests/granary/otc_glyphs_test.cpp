#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace {

using otctest::Host;

TEST(OtcGlyphsTest, LooksUpGlyphsByNameAfterIndexing) {
  Host host;
  OTC_CONTEXT* context = host.Open({".notdef", "b", "a", "c.alt", "A"});
  struct Case {
    const char* name;
    uint16_t gid;
  };
  const Case cases[] = {{".notdef", 0}, {"b", 1},      {"a", 2},     {"c.alt", 3},
                        {"A", 4},       {"c", 0xFFFF}, {"", 0xFFFF}, {"aa", 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(otcGlyphIndexByName(context, c.name), c.gid);
  }
  // Names stay valid however far the glyph list grows.
  const char* first = otcArrayAt<OTC_GLYPH>(&context->glyphs, 0).name;
  for (int i = 0; i < 2000; ++i)
    otcAddGlyph(context, ("g" + std::to_string(i)).c_str());
  otcIndexGlyphs(context);
  EXPECT_STREQ(otcArrayAt<OTC_GLYPH>(&context->glyphs, 0).name, ".notdef");
  EXPECT_EQ(otcArrayAt<OTC_GLYPH>(&context->glyphs, 0).name, first);
  EXPECT_EQ(otcGlyphIndexByName(context, "g1999"), 2004);
  EXPECT_EQ(otcGlyphIndexByName(context, "a"), 2);
}

}  // namespace
