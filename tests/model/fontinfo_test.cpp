/*
 * Pins down the starting values, style rule and deep copy of the font record, then the defaults
 * and blending of the table of masters. The record takes its vendor code from the global
 * preferences while it is constructed, so that test swaps the global pointer around the
 * construction. The blending tests fill the first two masters of a table by hand and combine them
 * under a weight vector with separate x and y weights, checking which of the two drives each
 * metric.
 */
#include "model/fontinfo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/program_options.h"

namespace {

// Gives x and y the same weights, so a test that needs the two axes to differ must overwrite one
// of them afterwards. The count comes from the length of the list.
WEIGHTVECTOR Weights(std::initializer_list<double> xs) {
  WEIGHTVECTOR w(int32_t(xs.size()));
  int i = 0;
  for (double v : xs) w.x[i] = w.y[i] = v, ++i;
  return w;
}

TEST(FontInfoTest, NewRecordHasTheDefaults) {
  FONTINFO info;
  EXPECT_EQ(info.upm, 1000);
  EXPECT_EQ(info.font_style, 64);
  EXPECT_STREQ(info.width.Get(), "medium");
  EXPECT_STREQ(info.pcl_chars_set.Get(), " 9U");
  EXPECT_EQ(info.unique_id, -1);
  EXPECT_EQ(info.pcl_id, -1);
  EXPECT_EQ(info.vp_id, -1);
  EXPECT_EQ(info.ms_id, 5);
  EXPECT_EQ(info.underline_position, -100);
  EXPECT_EQ(info.underline_thickness, 50);
  EXPECT_EQ(info.version_major, 1);
  EXPECT_EQ(info.weight_vector.count, 1);
  EXPECT_EQ(info.weight_vector.x[0], 1.0);
  // These strings start out null, unlike the width and the character set above, which start with
  // text.
  for (const OWNED_STRING* s : {&info.version, &info.notice, &info.font_name, &info.full_name,
                                &info.family_name, &info.style_name, &info.weight,
                                &info.copyright, &info.sample_text, &info.tt_u_id}) {
    EXPECT_TRUE(s->IsNull());
  }
  // The vendor code comes from the preference, four characters at most.
  EXPECT_EQ(std::memcmp(info.vendor, g_Options->VendorCode,
                        std::min<size_t>(4, std::strlen(g_Options->VendorCode))),
            0);
}

TEST(FontInfoTest, VendorCodeKeepsFourCharactersOfThePreference) {
  PROGRAM_OPTIONS options;
  std::strcpy(options.VendorCode, "ABCDE");
  // The preference is read while the record is constructed, so the pointer has to be swapped
  // before that line. It is put back before the check, so later tests do not see a pointer to this
  // local object.
  PROGRAM_OPTIONS* saved = g_Options;
  g_Options = &options;
  FONTINFO info;
  g_Options = saved;
  // The length is given explicitly because the code fills all four characters, which leaves no
  // room to count on a terminator.
  EXPECT_EQ(std::string(info.vendor, 4), "ABCD");
}

TEST(FontInfoTest, UpdateFontStyleFollowsWeightCodeAndItalicAngle) {
  struct Case {
    int weightCode;
    uint16_t upright, italic;
  };
  // The codes sit on both sides of each change: 3 and 4, 9 and 10, 22 and 23. An italic angle
  // replaces 0 or 64 with 1, but is added to 32, giving 33.
  const Case cases[] = {
      {0, 0, 1},    {3, 0, 1},    {4, 64, 1},   {9, 64, 1},
      {10, 32, 33}, {13, 32, 33}, {22, 32, 33}, {23, 64, 1},
  };
  for (const Case& c : cases) {
    FONTINFO info;
    info.weight_code = c.weightCode;
    info.UpdateFontStyle();
    EXPECT_EQ(info.font_style, c.upright) << "weight code " << c.weightCode;
    info.italic_angle = -12.0;
    // The second call works on a record that already holds the upright style. Code 4 must go from
    // 64 to 1, so the old 64 may not linger.
    info.UpdateFontStyle();
    EXPECT_EQ(info.font_style, c.italic) << "italic, weight code " << c.weightCode;
  }
}

TEST(FontInfoTest, CopyFromCopiesEveryFieldDeeply) {
  FONTINFO source;
  SetString(&source.family_name, "Sans");
  SetString(&source.style_name, "Bold Italic");
  SetString(&source.tt_u_id, "id");
  // A new record holds "medium" here. Clearing it in the source shows that the copy also clears
  // the target's own default rather than skipping null strings.
  source.width.Reset();
  source.weight_vector = Weights({0.25, 0.75});
  source.upm = 2048;
  // With a count of 20, index 19 is the last entry in use, so a copy that stops one short fails
  // here.
  source.xuid[19] = 7;
  source.xuid_num = 20;
  std::memcpy(source.vendor, "ABCD", 4);
  source.italic_angle = -11.5;
  source.stem_snap_v_num = 3;
  source.panose[9] = 4;
  source.ms_charset = 2;

  FONTINFO target;
  SetString(&target.notice, "old notice");
  target.CopyFrom(source);
  EXPECT_STREQ(target.family_name.Get(), "Sans");
  EXPECT_STREQ(target.style_name.Get(), "Bold Italic");
  EXPECT_STREQ(target.tt_u_id.Get(), "id");
  EXPECT_TRUE(target.notice.IsNull());  // null in the source stays null
  EXPECT_TRUE(target.width.IsNull());
  // Equal text is not enough: the target must own a separate buffer. The change to the source's
  // family name at the end checks the same thing from the other side.
  EXPECT_NE(target.family_name.Get(), source.family_name.Get());
  EXPECT_EQ(target.weight_vector.count, 2);
  EXPECT_EQ(target.weight_vector.x[1], 0.75);
  EXPECT_EQ(target.upm, 2048);
  EXPECT_EQ(target.xuid[19], 7);
  EXPECT_EQ(target.xuid_num, 20);
  EXPECT_EQ(std::string(target.vendor, 4), "ABCD");
  EXPECT_EQ(target.italic_angle, -11.5);
  EXPECT_EQ(target.stem_snap_v_num, 3);
  EXPECT_EQ(target.panose[9], 4);
  EXPECT_EQ(target.ms_charset, 2);

  SetString(&source.family_name, "Serif");
  EXPECT_STREQ(target.family_name.Get(), "Sans");
}

TEST(MasterTableTest, NewTableHasTheDefaults) {
  MASTERTABLE table;
  EXPECT_EQ(table.force_bold_threshold, 0.5);
  // Looks at a master far from the first, so defaults given to the leading entries alone would not
  // pass.
  const MASTERINFO& m = table.masters[15];
  EXPECT_EQ(m.font_matrix[0], 0.001);
  EXPECT_EQ(m.font_matrix[3], 0.001);
  EXPECT_EQ(m.blue_scale, 0.039625);
  EXPECT_EQ(m.blue_shift, 7);
  EXPECT_EQ(m.blue_fuzz, 1);
  EXPECT_EQ(m.std_hw, 100);
  EXPECT_EQ(m.stem_width, 50);
  // The box starts inverted, with its minimum above its maximum, so the first real point replaces
  // both limits.
  EXPECT_EQ(m.font_bbox.xMin, 32767);
  EXPECT_EQ(m.font_bbox.yMax, -32767);
  EXPECT_EQ(m.default_width, 500);
  EXPECT_EQ(m.descender, -200);
  EXPECT_EQ(m.cap_height, 700);
}

TEST(MasterTableTest, BlendRoundsHalvesDownAndUsesTheRightWeights) {
  MASTERTABLE table;
  table.masters[0].blue_values[0] = 10;
  table.masters[1].blue_values[0] = 11;
  table.masters[0].blue_values[13] = -3;  // beyond any used count: blended too
  table.masters[1].blue_values[13] = -4;
  table.masters[0].ascender = 700;
  table.masters[1].ascender = 800;
  table.masters[0].avg_width = 400;
  table.masters[1].avg_width = 600;
  table.masters[0].font_bbox = {-10, -200, 500, 700};
  table.masters[1].font_bbox = {-30, -300, 900, 800};
  table.masters[0].blue_scale = 0.04;
  table.masters[1].blue_scale = 0.05;

  MASTERINFO out;
  EXPECT_EQ(table.Blend(&out, Weights({0.5, 0.5})), &out);
  EXPECT_EQ(out.blue_values[0], 10);   // 10.5 rounds down
  EXPECT_EQ(out.blue_values[13], -4);  // -3.5 rounds down too
  EXPECT_EQ(out.ascender, 750);
  // Fractional fields are blended without rounding: half of 0.04 plus half of 0.05 stays 0.045.
  EXPECT_DOUBLE_EQ(out.blue_scale, 0.045);
  EXPECT_EQ(out.font_bbox.xMin, -20);
  EXPECT_EQ(out.font_bbox.yMax, 750);

  // x weights drive widths and the horizontal box, y weights the vertical metrics.
  WEIGHTVECTOR w = Weights({1.0, 0.0});
  // Weights has set y to the same 1 and 0 as x. Swapping y makes x select master 0 and y select
  // master 1, so each expected value below shows which weights its field uses. The blue values
  // follow y: 11 comes from master 1.
  w.y[0] = 0.0;
  w.y[1] = 1.0;
  table.Blend(&out, w);
  EXPECT_EQ(out.avg_width, 400);
  EXPECT_EQ(out.ascender, 800);
  EXPECT_EQ(out.font_bbox.xMax, 500);
  EXPECT_EQ(out.font_bbox.yMin, -300);
  EXPECT_EQ(out.blue_values[0], 11);
}

TEST(MasterTableTest, ForceBoldReachesTheThresholdInclusively) {
  MASTERTABLE table;
  table.masters[1].force_bold = 1;
  // The weight of the bold master is compared with the default threshold of 0.5: exactly 0.5 is
  // enough, 0.4 is not.
  EXPECT_EQ(table.BlendForceBold(Weights({0.5, 0.5})), 1);
  EXPECT_EQ(table.BlendForceBold(Weights({0.6, 0.4})), 0);
  MASTERINFO out;
  table.Blend(&out, Weights({0.5, 0.5}));
  EXPECT_EQ(out.force_bold, 1);
  // Masters beyond the vector's count take no part.
  table.masters[2].force_bold = 1;
  WEIGHTVECTOR w = Weights({1.0, 0.0});
  // Written past the vector's count of 2. If it were added in, the bold weight would be 1.0 and
  // pass the threshold.
  w.x[2] = 1.0;
  EXPECT_EQ(table.BlendForceBold(w), 0);
}

}  // namespace
