/*
 * Sets up, copies and restyles the font-wide FONTINFO record, and blends the masters of a
 * MASTERTABLE into one MASTERINFO. The zone and stem counts live in FONTINFO while the arrays they
 * count live in the masters, so CopyFrom carries the counts without the values. Blend fills each
 * metric from the weights and leaves the bold flag to BlendForceBold, because a flag cannot be
 * averaged. FontRevisionFixed is independent of both records.
 */
#include "model/fontinfo.h"

#include <algorithm>
#include <cstring>

#include "model/program_options.h"

namespace {

// Every owned string of the record, for copying field by field.
constexpr OWNED_STRING FONTINFO::*kStrings[] = {
    &FONTINFO::version,         &FONTINFO::notice,         &FONTINFO::font_name,
    &FONTINFO::full_name,       &FONTINFO::menu_name,      &FONTINFO::family_name,
    &FONTINFO::style_name,      &FONTINFO::weight,         &FONTINFO::width,
    &FONTINFO::copyright,       &FONTINFO::source,         &FONTINFO::pref_family_name,
    &FONTINFO::pref_style_name, &FONTINFO::mac_compatible, &FONTINFO::sample_text,
    &FONTINFO::license,         &FONTINFO::license_url,    &FONTINFO::trademark,
    &FONTINFO::designer,        &FONTINFO::designer_url,   &FONTINFO::vendor_url,
    &FONTINFO::tt_version,      &FONTINFO::tt_u_id,        &FONTINFO::pcl_chars_set,
};

}  // namespace

FONTINFO::FONTINFO() {
  // Every new font starts at the medium width.
  SetString(&width, GetWidthName(kMediumWidthCode));
  SetString(&pcl_chars_set, " 9U");
  const char* code = g_Options ? g_Options->VendorCode : "";
  // Stops after four characters or at the terminator. A shorter code keeps the member's initial
  // zeros behind it: "AB" is stored as A, B, 0, 0.
  for (size_t i = 0; i < sizeof vendor && code[i]; ++i)
    vendor[i] = code[i];
}

// The owned strings are copied through kStrings, the other fields one by one, so a new field must
// be added to the table or to this list, or copies will lack it.
void FONTINFO::CopyFrom(const FONTINFO& other) {
  if (&other == this) return;
  weight_vector.CopyFrom(&other.weight_vector);
  upm = other.upm;
  unique_id = other.unique_id;
  std::memcpy(xuid, other.xuid, sizeof xuid);
  xuid_num = other.xuid_num;
  version_major = other.version_major;
  version_minor = other.version_minor;
  // The style name is copied too, so that Cancel in Font Info and "Copy all"
  // restore and carry it with the other names.
  for (OWNED_STRING FONTINFO::*s : kStrings)
    this->*s = other.*s;
  std::memcpy(vendor, other.vendor, sizeof vendor);
  font_style = other.font_style;
  year = other.year;
  weight_code = other.weight_code;
  is_fixed_pitch = other.is_fixed_pitch;
  italic_angle = other.italic_angle;
  slant_angle = other.slant_angle;
  underline_position = other.underline_position;
  underline_thickness = other.underline_thickness;
  blue_values_num = other.blue_values_num;
  other_blues_num = other.other_blues_num;
  family_blues_num = other.family_blues_num;
  family_other_blues_num = other.family_other_blues_num;
  stem_snap_h_num = other.stem_snap_h_num;
  stem_snap_v_num = other.stem_snap_v_num;
  ms_charset = other.ms_charset;
  pcl_id = other.pcl_id;
  vp_id = other.vp_id;
  ms_id = other.ms_id;
  std::memcpy(panose, other.panose, sizeof panose);
}

// Rebuilds the style from nothing, so bits set elsewhere are dropped. Codes 10 to 22 give bold, 4
// to 9 and the "all" code 23 give regular, and 0 to 3 give neither.
void FONTINFO::UpdateFontStyle() {
  font_style = 0;
  if (weight_code > 9 && weight_code != 23) {
    font_style = kBold;
  } else if (weight_code >= 4) {
    font_style = kRegular;
  }
  // Italic excludes regular but not bold: code 7 with an angle of -12 ends as 1, code 13 with the
  // same angle as 33 (32 + 1).
  if (italic_angle != 0.0) {
    font_style &= static_cast<uint16_t>(~kRegular);
    font_style |= kItalic;
  }
}

// Each call gets the address of a field in master 0 and the stride that leads to the same field of
// the next master. The masters must therefore stay one contiguous array of MASTERINFO.
MASTERINFO* MASTERTABLE::Blend(MASTERINFO* out, const WEIGHTVECTOR& w) const {
  if (!out) return out;
  constexpr int32_t stride = sizeof(MASTERINFO);
  const MASTERINFO& m = masters[0];
  // Built in a local and stored at the end, so out may point at one of the masters being blended.
  MASTERINFO r;
  for (int i = 0; i < 6; ++i)
    r.font_matrix[i] = w.BlendDoubleX(&m.font_matrix[i], stride);
  r.blue_scale = w.BlendDoubleX(&m.blue_scale, stride);

  r.std_hw = w.BlendIntX(&m.std_hw, stride);
  r.avg_width = w.BlendIntX(&m.avg_width, stride);
  r.max_width = w.BlendIntX(&m.max_width, stride);
  r.default_width = w.BlendIntX(&m.default_width, stride);

  // Zones and stems blend entry by entry, beyond the used counts too.
  for (int i = 0; i < 14; ++i)
    r.blue_values[i] = w.BlendIntY(&m.blue_values[i], stride);
  for (int i = 0; i < 10; ++i)
    r.other_blues[i] = w.BlendIntY(&m.other_blues[i], stride);
  for (int i = 0; i < 14; ++i)
    r.family_blues[i] = w.BlendIntY(&m.family_blues[i], stride);
  for (int i = 0; i < 10; ++i) {
    r.family_other_blues[i] = w.BlendIntY(&m.family_other_blues[i], stride);
  }
  for (int i = 0; i < 12; ++i)
    r.stem_snap_h[i] = w.BlendIntY(&m.stem_snap_h[i], stride);
  for (int i = 0; i < 12; ++i)
    r.stem_snap_v[i] = w.BlendIntY(&m.stem_snap_v[i], stride);
  r.blue_shift = w.BlendIntY(&m.blue_shift, stride);
  r.blue_fuzz = w.BlendIntY(&m.blue_fuzz, stride);
  r.stem_width = w.BlendIntY(&m.stem_width, stride);
  r.ascender = w.BlendIntY(&m.ascender, stride);
  r.descender = w.BlendIntY(&m.descender, stride);
  r.x_height = w.BlendIntY(&m.x_height, stride);
  r.cap_height = w.BlendIntY(&m.cap_height, stride);

  // Weights outside 0 to 1 can carry an edge past the 16-bit range; clamping holds it at the
  // limit.
  r.font_bbox.xMin = ClampToInt16(w.BlendShortX(&m.font_bbox.xMin, stride));
  r.font_bbox.yMin = ClampToInt16(w.BlendShortY(&m.font_bbox.yMin, stride));
  r.font_bbox.xMax = ClampToInt16(w.BlendShortX(&m.font_bbox.xMax, stride));
  r.font_bbox.yMax = ClampToInt16(w.BlendShortY(&m.font_bbox.yMax, stride));

  r.force_bold = BlendForceBold(w);
  *out = r;
  return out;
}

int MASTERTABLE::BlendForceBold(const WEIGHTVECTOR& w) const {
  // The count is held within 0 to 16 so that the loop stays inside the master array.
  int n = w.count < 0 ? 0 : w.count > kMasters ? kMasters : w.count;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    if (masters[i].force_bold != 0) sum += w.x[i];
  }
  // Reaching the threshold is enough: with 0.5, two bold masters weighted 0.25 each give 1.
  return sum >= force_bold_threshold ? 1 : 0;
}

// The minor number is read like decimal digits after the point, so 5, 50 and 500 all mean .500.
int32_t FontRevisionFixed(uint16_t major, uint16_t minor) {
  int64_t m = std::min<int64_t>(minor, 999);
  if (m < 10) m *= 10;
  if (m < 100) m *= 10;
  // Adding 500 before dividing by 1000 rounds to nearest. Version 1 with minor 5 gives 65536 +
  // 32768 = 98304. The sum is unsigned because a major version from 32768 up would overflow a
  // signed one.
  return int32_t(uint32_t(major) * 65536u + uint32_t((m * 65536 + 500) / 1000));
}
