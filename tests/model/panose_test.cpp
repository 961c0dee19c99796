#include "model/panose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/strings.h"

namespace {

constexpr int kNoGlyph = -1;  // an empty slot of the glyph table

// The weight vector is sized to the master count and put wholly on master 0, so a test that wants
// a blend has to overwrite the weights afterwards.
std::unique_ptr<FONT> MakeFont(int masters = 1, uint16_t upm = 1000) {
  auto font = std::make_unique<FONT>(0);
  font->mm_space->master_count = masters;
  font->info.upm = upm;
  font->info.weight_vector = WEIGHTVECTOR(masters);
  font->info.weight_vector.SetMaster(0);
  return font;
}

// Appends a glyph with one advance per master (an empty slot for kNoGlyph).
void AddGlyph(FONT& font, const char* name, std::initializer_list<int> widths) {
  GLYPH* g = nullptr;
  // The first width decides whether a glyph is made, so the list must hold at least one value.
  if (*widths.begin() != kNoGlyph) {
    g = new GLYPH(int32_t(widths.size()));
    g->SetName(name);
    int m = 0;
    for (int w : widths)
      g->SetWidth(m++, int16_t(w));
  }
  // A null g is appended too: that is what makes the empty slot.
  font.glyphs.Append(&g, 1);
  // The glyph list has just changed, so the name index is dropped before a test depends on finding
  // M or N by name.
  font.InvalidateNameIndex();
}

using Digits = std::array<int, 10>;

// Widens the digits to int and gathers them in an array, so that one comparison covers all ten.
Digits PanoseOf(const FONT& font) {
  Digits d{};
  for (int i = 0; i < 10; ++i)
    d[size_t(i)] = font.info.panose[i];
  return d;
}

// ---- fixed pitch ----

TEST(FontFixedPitch, SameAdvanceAfterTheFirstNonZeroOne) {
  struct Case {
    const char* meaning;
    std::vector<int> widths;
    int fixed;
  };
  // The first non-zero advance is the reference. In {0, 0, 600, 600} the zeros come before it and
  // are passed over; in {600, 0, 600} the zero comes after it and breaks the match.
  const Case cases[] = {
      {"every glyph alike", {600, 600, 600}, 1},
      {"leading zero widths not counted", {0, 0, 600, 600}, 1},
      {"a zero width after the first counts as different", {600, 0, 600}, 0},
      {"two widths", {600, 600, 500}, 0},
      {"empty slots skipped", {600, kNoGlyph, 600}, 1},
      {"a font without glyphs", {}, 1},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    for (int w : c.widths)
      AddGlyph(*font, "g", {w});
    EXPECT_EQ(font->IsFixedPitch(), c.fixed) << c.meaning;
  }
}

// ---- PANOSE ----

TEST(FontGuessPanose, WeightDigitFromTheNameAndTheBoldBit) {
  struct Case {
    const char* meaning;
    const char* weight;
    uint16_t style;
    int digit;
  };
  constexpr uint16_t kBold = FONTINFO::kBold;
  // The bold bit picks the group of names first. Without it Medium gives 6 and the other names
  // here 5; with it the name selects 7 to 11, and a name from outside the bold group, such as
  // Medium, falls back to 8.
  const Case cases[] = {
      {"regular", "Regular", 0, 5},
      {"bold name without the bold bit is plain", "Bold", 0, 5},
      {"regular name with the bold bit is bold", "Regular", kBold, 8},
      {"medium", "Medium", 0, 6},
      {"book", "Book", 0, 5},
      {"light is not a plain weight", "Light", 0, 5},
      {"unknown name", "Wobbly", 0, 5},
      {"no name", nullptr, 0, 5},
      {"demi with the bold bit", "Demi", kBold, 7},
      {"semibold", "Semibold", kBold, 8},
      {"heavy", "Heavy", kBold, 9},
      {"black", "Black", kBold, 10},
      {"ultra", "Ultra", kBold, 11},
      {"medium with the bold bit is bold", "Medium", kBold, 8},
      {"all with the bold bit is bold", "All", kBold, 8},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    SetString(&font->info.weight, c.weight);
    font->info.font_style = c.style;
    font->GuessPanose();
    EXPECT_EQ(font->info.panose[2], c.digit) << c.meaning;
  }
}

TEST(FontGuessPanose, FixedDigitsAndOldDigitsCleared) {
  auto font = MakeFont();
  AddGlyph(*font, "M", {600});
  AddGlyph(*font, "N", {650});
  // Filling with 7, a value expected nowhere below, makes any digit that GuessPanose fails to
  // write stand out.
  std::fill(std::begin(font->info.panose), std::end(font->info.panose), uint8_t(7));
  font->info.font_style = FONTINFO::kItalic;
  font->info.stem_snap_h_num = 0;
  font->masters.masters[0].x_height = 0;
  font->GuessPanose();
  // Index 2 is the plain weight and index 3 the old-style class of M 600. Indices 4 and 9 are 0
  // because the stem count and the x-height were zeroed above.
  EXPECT_EQ(PanoseOf(*font), (Digits{2, 0, 5, 6, 0, 0, 0, 9, 0, 0}));
  // GuessPanose also stores the pitch flag; 600 against 650 clears it.
  EXPECT_EQ(font->info.is_fixed_pitch, 0);
}

TEST(FontGuessPanose, ProportionFromTheWidthsOfMAndN) {
  struct Case {
    const char* meaning;
    uint16_t upm;
    int m;  // kNoGlyph: no glyph of that name
    int n;
    int digit;
  };
  // M's advance, scaled to a 1000-unit em, picks the class: 1229 of 2048 is about 600, hence 6.
  // Near 900 to 1000 the gap to N decides between 4 and 3. In the evenness row the gap of 99 is
  // 9.9% of M but 11% of N, so dividing by N could change the class.
  const Case cases[] = {
      {"M 600 N 650", 1000, 600, 650, 6},
      {"M 900 N 880, square and even", 1000, 900, 880, 4},
      {"M 900 N 700, square but uneven", 1000, 900, 700, 3},
      {"just below the narrowest class", 1000, 49, 60, 7},
      {"narrowest class starts at 50", 1000, 50, 60, 8},
      {"narrow up to 450", 1000, 450, 500, 8},
      {"old style from 451", 1000, 451, 500, 6},
      {"evenness measured against M", 1000, 1000, 901, 4},
      {"expanded", 1000, 1100, 900, 5},
      {"very expanded", 1000, 1201, 900, 7},
      {"scaled to a 1000-unit em", 2048, 1229, 1100, 6},
      {"no M", 1000, kNoGlyph, 600, 0},
      {"no N", 1000, 600, kNoGlyph, 0},
      {"units per em 0", 0, 600, 650, 0},
  };
  for (const Case& c : cases) {
    auto font = MakeFont(1, c.upm);
    // Rows lacking M or N would otherwise hold a single glyph, and a single advance counts as
    // fixed pitch.
    AddGlyph(*font, "space", {250});  // keeps the font proportional
    if (c.m != kNoGlyph) AddGlyph(*font, "M", {c.m});
    if (c.n != kNoGlyph) AddGlyph(*font, "N", {c.n});
    font->GuessPanose();
    EXPECT_EQ(font->info.panose[3], c.digit) << c.meaning;
    EXPECT_EQ(font->info.is_fixed_pitch, 0) << c.meaning;
  }
}

TEST(FontGuessPanose, ProportionOfTheBlendedWidths) {
  auto font = MakeFont(2);
  font->info.weight_vector.x[0] = font->info.weight_vector.x[1] = 0.5;
  AddGlyph(*font, "M", {800, 1000});  // 900 at the blend
  AddGlyph(*font, "N", {500, 900});   // 700: square but uneven
  font->GuessPanose();
  EXPECT_EQ(font->info.panose[3], 3);
  // The second run on the same font must follow the new weights: M is now 800 and N 500, and the
  // earlier 3 is replaced.
  font->info.weight_vector.SetMaster(0);  // 800: old style
  font->GuessPanose();
  EXPECT_EQ(font->info.panose[3], 6);
}

// By width alone 1300 would fall in the very expanded class, 7; equal advances take precedence and
// give 9.
TEST(FontGuessPanose, MonospacedWhateverTheWidthOfM) {
  auto font = MakeFont();
  AddGlyph(*font, "M", {1300});
  AddGlyph(*font, "N", {1300});
  font->GuessPanose();
  EXPECT_EQ(font->info.panose[3], 9);
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
}

TEST(FontGuessPanose, ContrastFromTheFirstStems) {
  struct Case {
    const char* meaning;
    int h;
    int v;
    int hNum;
    int vNum;
    int digit;
  };
  // The ratio is horizontal over vertical stem, and each limit belongs to the class above it:
  // 10/100 gives 9, while 20/100, exactly 0.2, already gives 8. From 1.0 up the digit stays 2.
  const Case cases[] = {
      {"very high contrast", 10, 100, 1, 1, 9},
      {"0.2 is past the highest class", 20, 100, 1, 1, 8},
      {"0.45", 45, 100, 1, 1, 7},
      {"0.6", 60, 100, 1, 1, 6},
      {"0.75", 75, 100, 1, 1, 5},
      {"0.85", 85, 100, 1, 1, 4},
      {"0.99", 99, 100, 1, 1, 3},
      {"even stems", 100, 100, 1, 1, 2},
      {"horizontals heavier", 150, 100, 1, 1, 2},
      {"no horizontal stems", 10, 100, 0, 1, 0},
      {"no vertical stems", 10, 100, 1, 0, 0},
      {"vertical stem 0 gives no ratio", 10, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    font->masters.masters[0].stem_snap_h[0] = c.h;
    font->masters.masters[0].stem_snap_v[0] = c.v;
    // The stem values are set even where a count is 0, so those rows prove that the count decides
    // whether a stem is used.
    font->info.stem_snap_h_num = c.hNum;
    font->info.stem_snap_v_num = c.vNum;
    font->GuessPanose();
    EXPECT_EQ(font->info.panose[4], c.digit) << c.meaning;
  }
}

TEST(FontGuessPanose, ContrastAndXHeightOfTheBlendedMasters) {
  auto font = MakeFont(2);
  font->info.weight_vector.x[0] = font->info.weight_vector.x[1] = 0.5;
  // Both x and y weights are halved, so the expected blends hold whichever of the two a value is
  // weighted with.
  font->info.weight_vector.y[0] = font->info.weight_vector.y[1] = 0.5;
  font->info.stem_snap_h_num = font->info.stem_snap_v_num = 1;
  MASTERINFO* m = font->masters.masters;
  m[0].stem_snap_h[0] = 10;
  m[1].stem_snap_h[0] = 70;  // 40
  m[0].stem_snap_v[0] = m[1].stem_snap_v[0] = 100;
  m[0].x_height = 300;
  m[1].x_height = 500;  // 400
  m[0].cap_height = m[1].cap_height = 700;
  font->GuessPanose();
  // 40/100 is 0.4, class 7, whereas master 0 alone would give 10/100 and class 9. The x-height
  // ratio is 400/700, about 0.57, hence 3 below.
  EXPECT_EQ(font->info.panose[4], 7);
  EXPECT_EQ(font->info.panose[9], 3);
}

TEST(FontGuessPanose, XHeightFromItsRatioToTheCapHeight) {
  struct Case {
    const char* meaning;
    int xHeight;
    int capHeight;
    int digit;
  };
  // Both limits are tested from the data: 350/700 is exactly 0.5 and still small, 480/700 is about
  // 0.69, and 490/700 reaches 0.7. If either height is 0 the digit is 0.
  const Case cases[] = {
      {"half the cap height is small", 350, 700, 2},
      {"below 0.7", 480, 700, 3},
      {"0.7 and up is large", 490, 700, 4},
      {"no x-height", 0, 700, 0},
      {"no cap height", 500, 0, 0},
  };
  for (const Case& c : cases) {
    auto font = MakeFont();
    font->masters.masters[0].x_height = c.xHeight;
    font->masters.masters[0].cap_height = c.capHeight;
    font->GuessPanose();
    EXPECT_EQ(font->info.panose[9], c.digit) << c.meaning;
  }
}

// ---- copyright notice ----

TEST(ParseCopyrightNotice, YearAndSourceOfTheNotice) {
  struct Case {
    const char* meaning;
    const char* notice;
    int year;
    const char* source;  // null: none
  };
  // The year is the last number of the whole notice, even from text the source loses, as in the
  // Alpha row. 70000 wraps to 4464, while a number too large to read ends at 0xFFFF. The suffix
  // row cuts at "Intl." although "Ltd." stands earlier in the text. The accented letter is written
  // in octal because a hex escape would swallow the following "c" as another digit.
  const Case cases[] = {
      {"years, company and reservation",
       "Copyright (c) 1997, 1998 Example Corp. All rights reserved.", 1998, "Example Corp"},
      {"upper-case sign is not a sign", "(C) 2001 Foo Ltd", 2001, "C) Foo Ltd"},
      {"no digits", "Copyright Example Type Foundry", 0, "Example Type Foundry"},
      {"reservation in any case", "Copyright 2002 Foo ALL RIGHTS RESERVED by Bar", 2002, "Foo"},
      {"text after a second (c) goes", "(c) 1999 Alpha (c) 2000 Beta", 2000, "Alpha"},
      {"copyright sign byte", "\xA9 2003 Bar Type \xA9 other", 2003, "Bar Type"},
      {"copyright sign in UTF-8", "Copyright \xC2\xA9 2010 Zeta", 2010, "Zeta"},
      {"leading bytes from 0x80 up skipped", "Copyright 2011 \303\211cole", 2011, "cole"},
      {"company suffix ends the name", "Copyright 2004 Acme Inc. and partners", 2004, "Acme Inc"},
      {"suffixes searched in list order", "Copyright 2005 Big Ltd. of Small Intl. Group", 2005,
       "Big Ltd. of Small Intl"},
      {"spaces collapse, trailing dots go", "Copyright   2006   Wide    Space   Co.  ..", 2006,
       "Wide Space Co"},
      {"a comma-joined run is one number", "Copyright 1997,1998 Foo", 1997, "Foo"},
      {"leading zeros read as decimal", "Copyright 010 Foo", 10, "Foo"},
      {"year keeps its low 16 bits", "Copyright 70000 Foo", 70000 & 0xFFFF, "Foo"},
      {"a huge number saturates", "Copyright 123456789012345678901234567890 Foo", 0xFFFF, "Foo"},
      {"nothing left for the source", "Copyright 2000", 2000, nullptr},
  };
  for (const Case& c : cases) {
    FONTINFO info;
    SetString(&info.copyright, c.notice);
    // Old values are planted so that the rows without a number or a name show that the year is
    // reset to 0 and the source cleared, not left over.
    SetString(&info.source, "old source");
    info.year = 1234;
    ParseCopyrightNotice(&info);
    EXPECT_EQ(info.year, c.year) << c.meaning;
    if (c.source)
      EXPECT_STREQ(info.source.Get(), c.source) << c.meaning;
    else
      EXPECT_TRUE(info.source.IsNull()) << c.meaning;
  }
}

TEST(ParseCopyrightNotice, NoNoticeChangesNothing) {
  FONTINFO info;
  SetString(&info.source, "Kept");
  info.year = 1999;
  ParseCopyrightNotice(&info);
  EXPECT_EQ(info.year, 1999);
  EXPECT_STREQ(info.source.Get(), "Kept");
}

}  // namespace
