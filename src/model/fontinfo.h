// The font-wide records every font carries besides its glyphs: the names,
// identifiers, style and line metrics of the font (FONTINFO) and the hinting and
// vertical metrics of each master (MASTERINFO, 16 of them in MASTERTABLE).
#pragma once

#include <cstdint>

#include "model/points.h"
#include "model/strings.h"
#include "model/weightvector.h"

// The weight names (codes 0..23) and width names (codes 0..9) whose positions
// are the codes FONTINFO stores, and their TrueType classes.
constexpr int kWeightNameCount = 24;
constexpr int kWidthNameCount = 10;
constexpr int kAllWeightsCode = 23;
constexpr int kNormalWeightCode = 7;
constexpr int kBoldWeightCode = 13;
constexpr int kMediumWidthCode = 5;
// Null outside the table.
const char* GetWeightName(int code);
const char* GetWidthName(int code);
// 400 outside the table.
int WeightCodeToClass(int code);
int WeightClassToCode(int weightClass);
int WidthClassToCode(int widthClass);
// -1 for null or an unknown name; 0 for a name beginning "all" or "any".
int FindWeightCode(const char* name);
// The first width name found inside a style or width text (5 for null or
// none); kAllWeightsCode for a text beginning "all" or "any".
int FindWidthCode(const char* name);
// The font revision of head and of an OpenType font, 16.16: the major
// version plus the minor one as thousandths (5 is .500, 12 is .120, above 999
// .999), rounded to the nearest.
int32_t FontRevisionFixed(uint16_t major, uint16_t minor);

struct FONTINFO {
  // Style bits of font_style.
  static constexpr uint16_t kItalic = 1;
  static constexpr uint16_t kBold = 32;
  static constexpr uint16_t kRegular = 64;

  WEIGHTVECTOR weight_vector;  // blend weights of the current instance
  uint16_t upm = 1000;
  int32_t unique_id = -1;  // Type 1 UniqueID, -1 for none
  int32_t xuid[20] = {};
  uint16_t xuid_num = 0;
  uint16_t version_major = 1;
  uint16_t version_minor = 0;

  OWNED_STRING version;
  OWNED_STRING notice;
  OWNED_STRING font_name;  // the PostScript name
  OWNED_STRING full_name;
  OWNED_STRING menu_name;
  OWNED_STRING family_name;
  OWNED_STRING style_name;
  OWNED_STRING weight;  // weight name
  OWNED_STRING width;   // width name
  OWNED_STRING copyright;
  OWNED_STRING source;
  OWNED_STRING pref_family_name;
  OWNED_STRING pref_style_name;
  OWNED_STRING mac_compatible;  // Macintosh compatible full name
  OWNED_STRING sample_text;     // TrueType name 19
  OWNED_STRING license;
  OWNED_STRING license_url;
  OWNED_STRING trademark;
  OWNED_STRING designer;
  OWNED_STRING designer_url;
  OWNED_STRING vendor_url;
  OWNED_STRING tt_version;
  OWNED_STRING tt_u_id;

  char vendor[4] = {};  // four-letter vendor code, not terminated
  uint16_t font_style = kRegular;
  uint16_t year = 0;
  int32_t weight_code = 0;  // index into the weight names (9 medium, 13 bold, 23 all)
  int32_t is_fixed_pitch = 0;
  double italic_angle = 0.0;  // degrees
  double slant_angle = 0.0;   // degrees
  // The underline: the position of its centre line, as Type 1, AFM and the
  // native file give it, and its thickness. The sfnt post table gives its top
  // instead: the TrueType and OpenType import and exports convert with
  // half = thickness / 2 (truncated toward zero, in the units written), the
  // same on both sides, so that a round trip keeps post's values exactly.
  int16_t underline_position = -100;
  int16_t underline_thickness = 50;

  // Used entries of the per-master zone and stem arrays.
  int32_t blue_values_num = 0;
  int32_t other_blues_num = 0;
  int32_t family_blues_num = 0;
  int32_t family_other_blues_num = 0;
  int32_t stem_snap_h_num = 0;
  int32_t stem_snap_v_num = 0;

  uint16_t ms_charset = 0;  // Windows character set
  int32_t pcl_id = -1;
  int32_t vp_id = -1;
  int32_t ms_id = 5;
  OWNED_STRING pcl_chars_set;  // PCL symbol set
  uint8_t panose[10] = {};

  // Defaults; the vendor code comes from the "VendorCode" preference.
  FONTINFO();
  FONTINFO(const FONTINFO&) = delete;
  FONTINFO& operator=(const FONTINFO&) = delete;

  // Copies every field, strings as new copies (null stays null).
  void CopyFrom(const FONTINFO& other);
  // Recomputes font_style from weight_code and italic_angle.
  void UpdateFontStyle();
};

struct MASTERINFO {
  double font_matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  int32_t force_bold = 0;
  int32_t blue_values[14] = {};
  int32_t other_blues[10] = {};
  int32_t family_blues[14] = {};
  int32_t family_other_blues[10] = {};
  double blue_scale = 0.039625;
  int32_t blue_shift = 7;
  int32_t blue_fuzz = 1;
  int32_t std_hw = 100;     // standard horizontal stem (StdHW)
  int32_t stem_width = 50;  // standard vertical stem (StdVW)
  int32_t stem_snap_h[12] = {};
  int32_t stem_snap_v[12] = {};
  // Starts empty (32767, 32767, -32767, -32767) for min/max accumulation.
  SRECT font_bbox = {32767, 32767, -32767, -32767};
  int32_t avg_width = 0;
  int32_t max_width = 0;
  int32_t default_width = 500;
  int32_t ascender = 700;
  int32_t descender = -200;
  int32_t x_height = 500;
  int32_t cap_height = 700;
};

struct MASTERTABLE {
  static constexpr int kMasters = 16;

  double force_bold_threshold = 0.5;
  MASTERINFO masters[kMasters];

  // One master's values for the blend of the masters at the weights.
  MASTERINFO* Blend(MASTERINFO* out, const WEIGHTVECTOR& w) const;
  // 1 when the x weights of the masters that force bold reach the threshold.
  int BlendForceBold(const WEIGHTVECTOR& w) const;
};
