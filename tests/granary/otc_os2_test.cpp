// The OS/2 module: the code-page rows, the ranges, the table's fields and
// bytes, and the name strings handed to the name module.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace {

// Glyph names with the Unicode values they are given (glyph i + 1; glyph 0
// is .notdef without a value).
using Encoded = std::vector<std::pair<std::string, uint16_t>>;

OTC_CONTEXT* OpenEncoded(otctest::Host& host, const Encoded& glyphs) {
  std::vector<std::string> names{".notdef"};
  for (const auto& glyph : glyphs)
    names.push_back(glyph.first);
  OTC_CONTEXT* context = host.Open(names);
  for (const auto& glyph : glyphs)
    otcAddUnicode(context, otcGlyphIndexByName(context, glyph.first.c_str()), glyph.second);
  return context;
}

std::vector<int> PresentRows(OTC_CONTEXT* context) {
  std::vector<int> rows;
  for (int row = 0; row < kOtcCodePageRowCount; ++row)
    if (otcCodePageRowPresent(context, row)) rows.push_back(row);
  return rows;
}

TEST(Os2CodePageRows, FirstOrSecondCharacterMakesARowPresent) {
  struct Case {
    const char* meaning;
    Encoded glyphs;
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {"no glyphs", {}, {}},
      {"first character only", {{"ecircumflex", 0x00EA}}, {0}},
      {"second character alone", {{"Ccaron", 0x010C}}, {1}},
      {"Cyrillic io without Ya", {{"afii10071", 0x0451}}, {2}},
      // Presence follows the Unicode value, not the glyph's name.
      {"value under another name", {{"thai_ko", 0x0E01}, {"x", 0x0A15}}, {9, 17}},
      {"Greek Omega, eth and dcroat",
       {{"Omega", 0x03A9}, {"eth", 0x00F0}, {"dcroat", 0x0111}},
       {3, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = OpenEncoded(host, c.glyphs);
    EXPECT_EQ(PresentRows(context), c.rows);
  }
}

TEST(Os2CodePageRows, ComputedOncePerFontAndAgainAfterReuse) {
  otctest::Host host;
  OTC_CONTEXT* context = OpenEncoded(host, {{"a", 0x0061}});
  EXPECT_FALSE(otcCodePageRowPresent(context, 0));
  // Values given after the rows were computed do not change them until the
  // next font.
  otcAddUnicode(context, otcGlyphIndexByName(context, "a"), 0x00EA);
  EXPECT_FALSE(otcCodePageRowPresent(context, 0));
  os2Reuse(context);
  EXPECT_TRUE(otcCodePageRowPresent(context, 0));
  EXPECT_FALSE(otcCodePageRowPresent(context, -1));
  EXPECT_FALSE(otcCodePageRowPresent(context, kOtcCodePageRowCount));
}

TEST(Os2CodePageRows, RowsCarryTheirScriptsAndMacintoshValues) {
  // The Macintosh cmap picks one of fifteen mappings by a row's position
  // among the rows with a Macintosh script; the count must stay fifteen.
  int mac_rows = 0;
  for (const OTC_CODEPAGE_ROW& row : kOtcCodePageRows)
    if (row.mac_script >= 0) ++mac_rows;
  EXPECT_EQ(mac_rows, 15);
  EXPECT_EQ(kOtcCodePageRows[2].script, 0x6379726Cu);  // 'cyrl'
  EXPECT_EQ(kOtcCodePageRows[3].mac_language, 15);
  EXPECT_EQ(kOtcCodePageRows[17].script, 0x70756E6Au);  // 'punj'
  EXPECT_EQ(kOtcCodePageRows[9].first_name, nullptr);
}

}  // namespace
