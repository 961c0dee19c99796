/*
 * Checks the font information block by writing a FONT, splitting the bytes into records and
 * reading them into another FONT. Populate and ExpectSameInfo are the two halves of the round
 * trip, and a field added to one belongs in the other. WriteInfo and ReadInfo wrap the streams;
 * ReadInfo consumes the 257 opener before it hands over to ReadFontInfo. Blocks made by hand with
 * Block and the small record builders cover short, long, old, unknown and refused records, with
 * starting values chosen to show what a read leaves untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/tagstream.h"
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "model/ot_data.h"
#include "model/ttinfo.h"
#include "support/vfb_records.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One record without its length, which AppendRecord takes from the payload. Tests that need a
// length that does not match write the header themselves.
struct Record {
  uint16_t tag;
  Bytes payload;
};

Record U16(uint16_t tag, uint16_t v) {
  return {tag, {uint8_t(v), uint8_t(v >> 8)}};
}
// The characters go in without a terminator, since the record length marks the end; an empty
// string gives an empty payload.
Record Text(uint16_t tag, const std::string& s) {
  return {tag, Bytes(s.begin(), s.end())};
}
Record Raw(uint16_t tag, Bytes b) {
  return {tag, std::move(b)};
}
// Values use the stream's variable-length number form, in which a small value v is the single byte
// v + 139. The numbers 2, 5, -1 become 141, 144, 138. The buffer must be growable because the
// stream starts without room for them.
Record Ints(uint16_t tag, std::initializer_list<int32_t> values) {
  BINSTREAM s;
  s.growable = true;
  for (int32_t v : values)
    s.WriteInt(v);
  return {tag, Bytes(s.Buffer(), s.Buffer() + s.GetSize())};
}

Bytes Doubles(std::initializer_list<double> values) {
  Bytes out;
  for (double v : values)
    PutDouble(out, v);
  return out;
}

void AppendRecord(std::string& out, const Record& r) {
  // The length field keeps 16 bits, so payloads have to stay within 65535 bytes.
  Bytes header;
  PutU16(header, r.tag);
  PutU16(header, uint16_t(r.payload.size()));
  out.append(header.begin(), header.end());
  out.append(r.payload.begin(), r.payload.end());
}

// A block made by hand: 257, the records, then 513 unless told otherwise.
std::string Block(const std::vector<Record>& records, bool closed = true) {
  std::string out;
  // The opener has an empty payload; ReadInfo refuses a block whose opener has a length other than
  // 0.
  AppendRecord(out, {vfb::kFontInfoBlock, {}});
  for (const Record& r : records)
    AppendRecord(out, r);
  if (closed) AppendRecord(out, {vfb::kFontInfoEnd, {}});
  return out;
}

std::vector<Record> Parse(const std::string& bytes) {
  std::vector<Record> records;
  size_t end = 0;
  for (const fixtures::VfbRecord& r : fixtures::SplitVfbRecords(bytes, 0, &end))
    records.push_back({r.tag, r.payload});
  // Fails the calling test when bytes remain after the last whole record, so a wrong length in the
  // writer is noticed even if the tags look right.
  EXPECT_EQ(end, bytes.size());
  return records;
}

std::vector<uint16_t> Tags(const std::string& bytes) {
  std::vector<uint16_t> tags;
  for (const Record& r : Parse(bytes))
    tags.push_back(r.tag);
  return tags;
}

// Returns the first match, or null if the tag is absent. The pointer leads into the given vector,
// so callers keep that vector in a variable while they use it. For a repeated tag such as 2014 the
// later records are not reached.
const Record* Find(const std::vector<Record>& records, uint16_t tag) {
  for (const Record& r : records)
    if (r.tag == tag) return &r;
  return nullptr;
}

// The default flags ask for the full set of records; RecordsComeInTheirOrder passes a smaller set
// to get the short form.
std::string WriteInfo(const FONT& font, uint16_t flags = 7) {
  SAVESTREAM out(2);
  out.write_flags = flags;
  EXPECT_EQ(out.WriteFontInfo(font), 1);
  return out.Bytes();
}

// The defaults double as the answer for a block whose opener was refused: result 0 and no hhea
// values seen.
struct ReadOutcome {
  int result = 0;
  bool carried_hhea = false;
};

ReadOutcome ReadInfo(const std::string& bytes, FONT& font) {
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1);
  uint16_t tag = 0;
  uint32_t length = 0;
  // ReadFontInfo expects to start after the opener, so its header is read and checked here. A
  // wrong tag or length ends with the default outcome, which a test sees as a failed read.
  if (!in.ReadRecordHeader(&tag, &length) || tag != vfb::kFontInfoBlock || length != 0) return {};
  int result = in.ReadFontInfo(font);
  // carried_hhea is a member of the stream and goes away with it, so it is copied out along with
  // the result.
  return {result, in.carried_hhea};
}

// A null string gets a text of its own, so a comparison tells it apart from an empty string.
std::string Str(const OWNED_STRING& s) {
  return s.IsNull() ? "<none>" : s.Get();
}

// What record 1276 holds: the layout data's whole feature text. A text read
// back is split into its source part and blocks, so the pieces may differ
// while the text stays.
std::string FeatureText(OT_DATA& data) {
  std::string text;
  data.WriteFeatureText(text, "");
  return text;
}

// A font with every field of the block away from its default.
void Populate(FONT& f) {
  FONTINFO& i = f.info;
  // The master count and the number of weights must agree: the reader drops a blend whose length
  // does not fit the count.
  f.mm_space->master_count = 4;
  i.weight_vector.count = 4;
  // Binary fractions that a double holds exactly and that add up to 1, so the values can be
  // compared with == after the trip.
  const double weights[] = {0.125, 0.25, 0.375, 0.25};
  for (int m = 0; m < 4; ++m)
    i.weight_vector.x[m] = weights[m];
  i.unique_id = 0x12345678;
  i.font_name = OWNED_STRING("SerivoxSans-Bold");
  i.version = OWNED_STRING("001.002");
  i.notice = OWNED_STRING("notice");
  i.full_name = OWNED_STRING("Serivox Sans Bold");
  i.family_name = OWNED_STRING("Serivox Sans");
  i.pref_family_name = OWNED_STRING("Serivox");
  i.menu_name = OWNED_STRING("SerivoxSans");
  i.weight = OWNED_STRING("Bold");
  i.width = OWNED_STRING("Condensed");
  i.license = OWNED_STRING("licence");
  i.license_url = OWNED_STRING("https://licence.example");
  i.copyright = OWNED_STRING("(c) 2024 nobody");
  i.trademark = OWNED_STRING("tm");
  i.designer = OWNED_STRING("designer");
  i.designer_url = OWNED_STRING("https://designer.example");
  i.vendor_url = OWNED_STRING("https://vendor.example");
  i.source = OWNED_STRING("source");
  i.is_fixed_pitch = 1;
  i.italic_angle = -12.5;
  i.slant_angle = 7.25;
  i.underline_position = -321;
  i.underline_thickness = 77;
  i.ms_charset = 2;
  for (int k = 0; k < 10; ++k)
    i.panose[k] = uint8_t(k + 2);
  i.tt_version = OWNED_STRING("Version 1.2");
  i.tt_u_id = OWNED_STRING("uid");
  i.style_name = OWNED_STRING("Bold Italic");
  i.pref_style_name = OWNED_STRING("Heavy");
  i.mac_compatible = OWNED_STRING("Serivox Sans Bold Mac");
  f.further_name = OWNED_STRING("further");
  std::memcpy(i.vendor, "SRVX", 4);
  // The count says 3, but all 20 values are filled below because the record stores the whole
  // array. The alternating signs check that negative values survive.
  i.xuid_num = 3;
  for (int k = 0; k < 20; ++k)
    i.xuid[k] = (k % 2 ? -1 : 1) * (100000 + k);
  i.year = 2024;
  i.version_major = 3;
  i.version_minor = 14;
  i.upm = 2048;
  // 1200 is too large for the one-byte and two-byte number forms, so the collection record
  // contains a five-byte number next to the short ones.
  const int32_t collection[] = {4, 0, 1200, 7};
  f.collection.Append(collection, 4);
  // 14, 10 and 12 are the largest counts the reader takes for their fields. The first two also
  // decide how many zones PPM records may name: (14 + 10) / 2 = 12, which lets the record with key
  // 3 below survive the read.
  i.blue_values_num = 14;
  i.other_blues_num = 10;
  i.family_blues_num = 4;
  i.family_other_blues_num = 2;
  i.stem_snap_h_num = 12;
  i.stem_snap_v_num = 3;
  i.font_style = FONTINFO::kBold | FONTINFO::kItalic;
  i.pcl_id = 1234;
  i.vp_id = 4321;
  i.ms_id = 77;
  i.pcl_chars_set = OWNED_STRING("8U");

  TTINFO& t = f.ttinfo;
  t.cvt = {1, 2, 3, 4, 5};
  t.prep = {0xB0, 0x01};
  t.fpgm = {0x2C, 0x2D, 0x2E};
  t.gasp = {{8, 2}, {0xFFFF, 0x000F}};
  t.os2_us_weight_class = 700;
  t.vdmx = {{12, 10, -3}};
  t.hhea_line_gap = 90;
  t.hhea_ascender = 1800;
  t.hhea_descender = -420;
  TTINFO_STEMRECORD stem(180, 2048);
  std::strcpy(stem.name, "X: 180");
  t.hstem_data.Append(&stem, 1);
  // The first and last of the four words are set and the middle two stay 0, so a changed word
  // order shows. The top bit of the first checks that the value is kept as 32 bits.
  t.unicode_ranges[0] = 0x80000001;
  t.unicode_ranges[3] = 0x12345678;
  t.hinting_compiler_params[0] = 0xFFFF;
  t.hinting_compiler_params[1] = 1;
  t.hinting_compiler_params[2] = 300;
  t.SetPPMRecord(3, 20, 2);
  t.SetNameRecord(3, 1, 1033, 1, "Serivox");

  // 5000, 300 and 20 need five, two and one byte in the variable-length form, so one record covers
  // the three sizes.
  f.pclt.font_number = 5000;
  f.pclt.pitch = 300;
  f.pclt.x_height = 20;
  f.pclt.type_family = 4099;
  f.pclt.cap_height = 700;
  f.pclt.symbol_set = 1;
  // These are fixed-size character fields copied without a terminator. The typeface fills 12 bytes
  // and the rest stays zero, as the four zeros after it in PayloadBytes show.
  std::memcpy(f.pclt.typeface, "Serivox Sans", 12);
  std::memcpy(f.pclt.character_complement, "\xFF\x01\x02\x03\x04\x05\x06\x07", 8);
  std::memcpy(f.pclt.file_name, "SRVX01", 6);
  f.pclt.stroke_weight = 0xF9;
  f.pclt.width_type = 2;
  f.pclt.serif_style = 0x40;
  f.pcl_option = -2;
  f.customdata = {9, 8, 7};
  f.truetypetables.push_back({0x74657374, {1, 2, 3}});
  // A table without data still gives a record, with a payload of just the 4-byte tag.
  f.truetypetables.push_back({0x42415345, {}});
  f.ot_data = std::make_unique<OT_DATA>();
  // As a text read from a file has it: lines ended by CR LF.
  f.ot_data->sourceText = OWNED_STRING("feature liga { sub f i by fi; } liga;\r\n");
  f.classes.emplace_back("@caps = [A B C];");
  f.classes.emplace_back("@digits = [zero one];");
}

void ExpectSameInfo(const FONT& a, const FONT& b) {
  const FONTINFO& x = a.info;
  const FONTINFO& y = b.info;
  // Pointers to members let one loop compare the string fields. A new string field of FONTINFO has
  // to be added to this list to be checked.
  for (auto field :
       {&FONTINFO::font_name,      &FONTINFO::version,      &FONTINFO::notice,
        &FONTINFO::full_name,      &FONTINFO::family_name,  &FONTINFO::pref_family_name,
        &FONTINFO::menu_name,      &FONTINFO::weight,       &FONTINFO::width,
        &FONTINFO::license,        &FONTINFO::license_url,  &FONTINFO::copyright,
        &FONTINFO::trademark,      &FONTINFO::designer,     &FONTINFO::designer_url,
        &FONTINFO::vendor_url,     &FONTINFO::source,       &FONTINFO::tt_version,
        &FONTINFO::tt_u_id,        &FONTINFO::style_name,   &FONTINFO::pref_style_name,
        &FONTINFO::mac_compatible, &FONTINFO::pcl_chars_set})
    EXPECT_EQ(Str(x.*field), Str(y.*field));
  EXPECT_EQ(Str(a.further_name), Str(b.further_name));
  EXPECT_EQ(x.unique_id, y.unique_id);
  EXPECT_EQ(x.is_fixed_pitch, y.is_fixed_pitch);
  EXPECT_EQ(x.italic_angle, y.italic_angle);
  EXPECT_EQ(x.slant_angle, y.slant_angle);
  EXPECT_EQ(x.underline_position, y.underline_position);
  EXPECT_EQ(x.underline_thickness, y.underline_thickness);
  EXPECT_EQ(x.ms_charset, y.ms_charset);
  EXPECT_EQ(0, std::memcmp(x.panose, y.panose, sizeof x.panose));
  EXPECT_EQ(0, std::memcmp(x.vendor, y.vendor, sizeof x.vendor));
  EXPECT_EQ(0, std::memcmp(x.xuid, y.xuid, sizeof x.xuid));
  EXPECT_EQ(x.xuid_num, y.xuid_num);
  EXPECT_EQ(x.year, y.year);
  EXPECT_EQ(x.version_major, y.version_major);
  EXPECT_EQ(x.version_minor, y.version_minor);
  EXPECT_EQ(x.upm, y.upm);
  EXPECT_EQ(x.blue_values_num, y.blue_values_num);
  EXPECT_EQ(x.other_blues_num, y.other_blues_num);
  EXPECT_EQ(x.family_blues_num, y.family_blues_num);
  EXPECT_EQ(x.family_other_blues_num, y.family_other_blues_num);
  EXPECT_EQ(x.stem_snap_h_num, y.stem_snap_h_num);
  EXPECT_EQ(x.stem_snap_v_num, y.stem_snap_v_num);
  EXPECT_EQ(x.font_style, y.font_style);
  EXPECT_EQ(x.pcl_id, y.pcl_id);
  EXPECT_EQ(x.vp_id, y.vp_id);
  EXPECT_EQ(x.ms_id, y.ms_id);
  EXPECT_EQ(x.weight_vector.count, y.weight_vector.count);
  for (int m = 0; m < x.weight_vector.count; ++m)
    EXPECT_EQ(x.weight_vector.x[m], y.weight_vector.x[m]) << "master " << m;
  // An ASSERT guards the count because the loop indexes both collections; on a mismatch the helper
  // stops before it reads beyond the shorter one.
  ASSERT_EQ(a.collection.count, b.collection.count);
  for (int32_t k = 0; k < a.collection.count; ++k)
    EXPECT_EQ(a.collection.data()[k], b.collection.data()[k]);
  EXPECT_EQ(a.mm_space->master_count, b.mm_space->master_count);

  const TTINFO& s = a.ttinfo;
  const TTINFO& t = b.ttinfo;
  EXPECT_EQ(s.cvt, t.cvt);
  EXPECT_EQ(s.prep, t.prep);
  EXPECT_EQ(s.fpgm, t.fpgm);
  EXPECT_EQ(s.gasp, t.gasp);
  EXPECT_EQ(s.os2_us_weight_class, t.os2_us_weight_class);
  EXPECT_EQ(s.vdmx, t.vdmx);
  EXPECT_EQ(s.hhea_line_gap, t.hhea_line_gap);
  EXPECT_EQ(s.hhea_ascender, t.hhea_ascender);
  EXPECT_EQ(s.hhea_descender, t.hhea_descender);
  ASSERT_EQ(s.hstem_data.count, t.hstem_data.count);
  for (int32_t k = 0; k < s.hstem_data.count; ++k)
    EXPECT_EQ(s.hstem_data.data()[k], t.hstem_data.data()[k]);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(s.unicode_ranges[k], t.unicode_ranges[k]);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(s.hinting_compiler_params[k], t.hinting_compiler_params[k]);
  ASSERT_EQ(s.ppm_records.count, t.ppm_records.count);
  for (int32_t k = 0; k < s.ppm_records.count; ++k)
    EXPECT_EQ(s.ppm_records.data()[k], t.ppm_records.data()[k]);
  ASSERT_EQ(s.name_records.count, t.name_records.count);
  for (int32_t k = 0; k < s.name_records.count; ++k)
    EXPECT_EQ(s.name_records.data()[k]->text, t.name_records.data()[k]->text);

  const PCLT_VALUES& p = a.pclt;
  const PCLT_VALUES& q = b.pclt;
  EXPECT_EQ(p.font_number, q.font_number);
  EXPECT_EQ(p.pitch, q.pitch);
  EXPECT_EQ(p.x_height, q.x_height);
  EXPECT_EQ(p.style, q.style);
  EXPECT_EQ(p.type_family, q.type_family);
  EXPECT_EQ(p.cap_height, q.cap_height);
  EXPECT_EQ(p.symbol_set, q.symbol_set);
  EXPECT_EQ(0, std::memcmp(p.typeface, q.typeface, sizeof p.typeface));
  EXPECT_EQ(0, std::memcmp(p.character_complement, q.character_complement,
                           sizeof p.character_complement));
  EXPECT_EQ(0, std::memcmp(p.file_name, q.file_name, sizeof p.file_name));
  EXPECT_EQ(p.stroke_weight, q.stroke_weight);
  EXPECT_EQ(p.width_type, q.width_type);
  EXPECT_EQ(p.serif_style, q.serif_style);
  EXPECT_EQ(a.pcl_option, b.pcl_option);
  EXPECT_EQ(a.customdata, b.customdata);
  ASSERT_EQ(a.truetypetables.size(), b.truetypetables.size());
  for (size_t k = 0; k < a.truetypetables.size(); ++k) {
    EXPECT_EQ(a.truetypetables[k].tag, b.truetypetables[k].tag);
    EXPECT_EQ(a.truetypetables[k].data, b.truetypetables[k].data);
  }
  // Both fonts must have layout data or both must lack it. Just then can the next line use the
  // second pointer after testing the first.
  ASSERT_EQ(a.ot_data != nullptr, b.ot_data != nullptr);
  if (a.ot_data) EXPECT_EQ(FeatureText(*a.ot_data), FeatureText(*b.ot_data));
  ASSERT_EQ(a.classes.size(), b.classes.size());
  for (size_t k = 0; k < a.classes.size(); ++k)
    EXPECT_EQ(Str(a.classes[k]), Str(b.classes[k]));
}

TEST(FontInfoBlock, FullFontReadsBackFieldByField) {
  FONT source;
  Populate(source);
  std::string bytes = WriteInfo(source);
  FONT copy;  // its identifiers start at their default -1
  ReadOutcome read = ReadInfo(bytes, copy);
  ASSERT_EQ(read.result, 1);
  // Populate's block contains the hhea ascender and descender records, and either of them sets
  // this flag.
  EXPECT_TRUE(read.carried_hhea);
  ExpectSameInfo(source, copy);
  // The blend read from the file becomes the font's default blend as well.
  EXPECT_EQ(copy.preview_weights.count, 4);
  for (int m = 0; m < 4; ++m)
    EXPECT_EQ(copy.preview_weights.x[m], source.info.weight_vector.x[m]);

  // Writing what was read gives the same bytes.
  EXPECT_EQ(WriteInfo(copy), bytes);
}

TEST(FontInfoBlock, RecordsComeInTheirOrder) {
  FONT font;
  Populate(font);
  // In the file's own numbers, so that the tag table is checked too.
  const std::vector<uint16_t> expected = {
      257,  1026, 1503, 1517, 1044, 1046, 1038, 1025, 1027, 1024, 1056, 1028, 1065, 1069,
      1070, 1037, 1061, 1062, 1063, 1064, 1039, 1034, 1029, 1047, 1030, 1031, 1054, 1118,
      1128, 1129, 1127, 1137, 1139, 1140, 1121, 1133, 1134, 1132, 1130, 1131, 1135, 1068,
      1530, 1531, 1532, 1533, 1534, 1535, 1267, 1057, 1058, 1060, 1059, 1261, 1262, 1263,
      1265, 1264, 1271, 1270, 1278, 1279, 1268, 1269, 2021, 1272, 1274, 1275, 1273, 1138,
      1136, 2022, 2016, 2014, 2014, 1276, 1277, 1277, 513};
  // Repeated tags count too: two custom tables give 2014 twice and two classes give 1277 twice, so
  // a lost or doubled entry changes the list.
  EXPECT_EQ(Tags(WriteInfo(font)), expected);

  // Without the full-information flag only the name of the full group is written.
  FONT plain;
  // A fresh font still writes 1057, 1058 and 1059, so its defaults count as set. 2014, 1276 and
  // 1277 do not appear because it has no custom tables, layout data or classes.
  const std::vector<uint16_t> short_form = {257,  1026, 1530, 1531, 1532, 1533, 1534, 1535, 1267,
                                            1057, 1058, 1060, 1059, 1261, 1262, 1263, 1265, 1264,
                                            1271, 1270, 1278, 1279, 1268, 1269, 2021, 1272, 1274,
                                            1275, 1273, 1138, 1136, 2022, 2016, 513};
  EXPECT_EQ(Tags(WriteInfo(plain, SAVESTREAM::kEncodingFirst)), short_form);
}

// The payloads this block lays out itself, byte by byte.
TEST(FontInfoBlock, PayloadBytes) {
  FONT font;
  Populate(font);
  std::vector<Record> records = Parse(WriteInfo(font));
  auto doubles = [](std::initializer_list<double> v) { return Doubles(v); };
  // Expects the whole array of 20 values, 80 bytes, although xuid_num is 3; the count travels in a
  // record of its own.
  Bytes xuid;
  for (int32_t v : font.info.xuid)
    PutU32(xuid, uint32_t(v));
  // Plain integers are low byte first: the underline position -321 is 0xFEBF, stored as BF FE.
  // Numbers in variable-length form put the high byte first after 255, so 1200 is 255, 0, 0, 04,
  // B0. In record 1136 the pitch 300 is 247, 192, from (247 - 247) * 256 + 192 + 108.
  const struct {
    uint16_t tag;
    Bytes payload;
  } cases[] = {
      {vfb::kMasterCount, {4, 0}},
      {vfb::kBlendWeights, doubles({0.125, 0.25, 0.375, 0.25})},
      {vfb::kUniqueId, {0x78, 0x56, 0x34, 0x12}},
      {vfb::kItalicAngle, doubles({-12.5})},
      {vfb::kSlantAngle, doubles({7.25})},
      {vfb::kUnderlinePosition, {0xBF, 0xFE}},
      {vfb::kPanose, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {vfb::kVendor, {'S', 'R', 'V', 'X'}},
      {vfb::kXuid, xuid},
      {vfb::kFurtherName, {'f', 'u', 'r', 't', 'h', 'e', 'r'}},
      {vfb::kCollection, {143, 143, 139, 255, 0, 0, 0x04, 0xB0, 146}},
      {vfb::kPclId, {0xD2, 0x04}},
      {vfb::kCvt, {1, 2, 3, 4, 5}},
      {vfb::kGasp, {8, 0, 2, 0, 0xFF, 0xFF, 0x0F, 0}},
      {vfb::kUnicodeRanges, {1, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}},
      {vfb::kCompilerParam1, {0xFF, 0xFF}},
      {vfb::kCompilerParam3, {0x2C, 0x01}},
      {1136,
       {255, 0,   0,   0x13, 0x88, 247, 192, 159, 139, 255, 0,   0,   0x10, 0x03, 249, 80,  140,
        'S', 'e', 'r', 'i',  'v',  'o', 'x', ' ', 'S', 'a', 'n', 's', 0,    0,    0,   0,   0xFF,
        1,   2,   3,   4,    5,    6,   7,   'S', 'R', 'V', 'X', '0', '1',  0xF9, 2,   0x40}},
      {vfb::kPclOption, {0xFE, 0xFF}},
      {vfb::kFontCustomData, {9, 8, 7}},
      {vfb::kCustomTable, {0x74, 0x73, 0x65, 0x74, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    const Record* r = Find(records, c.tag);
    // Stops before the payload is read through a null pointer when the record is not in the block.
    ASSERT_NE(r, nullptr) << c.tag;
    EXPECT_EQ(r->payload, c.payload) << c.tag;
  }
}

TEST(FontInfoBlock, ConditionalRecordsAreLeftOut) {
  FONT font;
  // The two zeros and the null string keep 1057, 1058 and 1059 out of the block. A fresh font
  // holds other values there and would write them.
  font.info.pcl_id = 0;
  font.info.vp_id = 0;
  font.info.pcl_chars_set.Reset();
  std::vector<uint16_t> tags = Tags(WriteInfo(font));
  for (uint16_t absent : {1057, 1058, 1059, 1276, 1277, 2014})
    EXPECT_EQ(std::count(tags.begin(), tags.end(), absent), 0) << absent;
  // Record 1060 sits between the conditional ones but does not depend on these three fields, so it
  // must still be there once.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 1060), 1);

  // An empty custom data block is still written, as an empty record.
  std::vector<Record> records = Parse(WriteInfo(font));
  const Record* custom = Find(records, vfb::kFontCustomData);
  ASSERT_NE(custom, nullptr);
  EXPECT_TRUE(custom->payload.empty());
}

TEST(FontInfoBlock, ReadingWithoutFeatureTextKeepsLayoutData) {
  std::string block = Block({Text(1026, "Name")});
  FONT with;
  with.ot_data = std::make_unique<OT_DATA>();
  with.ot_data->sourceText = OWNED_STRING("feature kern {} kern;");
  // Remembers the object's address, so the check below notices layout data that was replaced by a
  // new object with the same text.
  OT_DATA* before = with.ot_data.get();
  ASSERT_EQ(ReadInfo(block, with).result, 1);
  EXPECT_EQ(with.ot_data.get(), before);
  EXPECT_EQ(Str(with.ot_data->sourceText), "feature kern {} kern;");

  // The other side of the rule: a block without feature text must not create layout data either.
  FONT without;
  ASSERT_EQ(ReadInfo(block, without).result, 1);
  EXPECT_EQ(without.ot_data, nullptr);
}

// A part whose last line has no end (a closing comment typed on it) is
// stored with one, so the next block is not read back into its comment.
TEST(FontInfoBlock, APartEndingInACommentKeepsTheNextBlock) {
  FONT font;
  font.ot_data = std::make_unique<OT_DATA>();
  // The comment runs to the end of its line and the text has no line end. Joined directly to the
  // next part, "feature kern {" would become part of the comment.
  font.ot_data->sourceText = OWNED_STRING("@lc = [f i]; # classes");
  OtAppendOwned(
      font.ot_data->featureInfos,
      std::make_unique<OT_FEATURE_INFO>("kern", "feature kern {\n  pos A V -40;\n} kern;\n"));
  FONT copy;
  ASSERT_EQ(ReadInfo(WriteInfo(font), copy).result, 1);
  ASSERT_NE(copy.ot_data, nullptr);
  // The added line end is CR LF, and the LF line ends of the feature block come back as CR LF too.
  EXPECT_EQ(Str(copy.ot_data->sourceText), "@lc = [f i]; # classes\r\n");
  ASSERT_EQ(copy.ot_data->featureInfos.Count(), 1);
  EXPECT_EQ(Str(copy.ot_data->featureInfos.data()[0]->text),
            "feature kern {\r\n  pos A V -40;\r\n} kern;\r\n");
}

TEST(FontInfoBlock, FeatureTextIsSplitIntoTheSourceAndOneDescriptionPerBlock) {
  // Two lines stand before the first feature block and two blocks follow, so the read should give
  // one source text and two descriptions, in file order.
  const std::string stored =
      "languagesystem DFLT dflt;\n@lc = [f i];\n"
      "feature liga {\n  sub f i by fi;\n} liga;\n"
      "feature kern {\n  pos A V -40;\n} kern;\n";
  FONT font;
  ASSERT_EQ(ReadInfo(Block({Text(vfb::kFeatureText, stored)}), font).result, 1);
  ASSERT_NE(font.ot_data, nullptr);
  EXPECT_EQ(Str(font.ot_data->sourceText), "languagesystem DFLT dflt;\r\n@lc = [f i];\r\n");
  ASSERT_EQ(font.ot_data->featureInfos.Count(), 2);
  const OT_FEATURE_INFO* liga = font.ot_data->featureInfos.data()[0];
  const OT_FEATURE_INFO* kern = font.ot_data->featureInfos.data()[1];
  // The tag is taken as exactly 4 characters, without relying on a terminator after them.
  EXPECT_EQ(std::string(liga->tag, 4), "liga");
  EXPECT_EQ(Str(liga->text), "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n");
  EXPECT_EQ(std::string(kern->tag, 4), "kern");
  EXPECT_EQ(Str(kern->text), "feature kern {\r\n  pos A V -40;\r\n} kern;\r\n");

  // Written back, the record holds the joined pieces; that block reads and
  // writes again to the same bytes.
  const std::string written = WriteInfo(font);
  const std::vector<Record> records = Parse(written);
  const Record* record = Find(records, vfb::kFeatureText);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->payload.begin(), record->payload.end()),
            "languagesystem DFLT dflt;\r\n@lc = [f i];\r\nfeature liga {\r\n  sub f i by "
            "fi;\r\n} liga;\r\nfeature kern {\r\n  pos A V -40;\r\n} kern;\r\n");
  FONT again;
  ASSERT_EQ(ReadInfo(written, again).result, 1);
  // The first write may differ from the stored text because line ends change from LF to CR LF.
  // From then on the text is in its final form, so reading and writing again must not change a
  // byte.
  EXPECT_EQ(WriteInfo(again), written);
}

TEST(FontInfoBlock, FeatureTextCutByTheFileEndFails) {
  // A 1276 whose length runs past the file reads nothing of it.
  std::string block = Block({}, false);
  // The header is made by hand because AppendRecord would store the true length. It claims 400
  // bytes while 14 follow.
  std::vector<uint8_t> header;
  PutU16(header, vfb::kFeatureText);
  PutU16(header, 400);
  block.append(header.begin(), header.end());
  block += "feature liga {";
  FONT font;
  EXPECT_EQ(ReadInfo(block, font).result, 0);
  // The failed read may or may not have created the layout data object; either is accepted as long
  // as no feature block came out of the cut text.
  if (font.ot_data) EXPECT_EQ(font.ot_data->featureInfos.Count(), 0);
}

TEST(FontInfoBlock, SixteenBitRecordsSignExtendIntoWiderFields) {
  FONT source;
  // Has a bit above the low 16. The record keeps the low half, so 0x10001 is written as 1, 0 and
  // reads back as 1.
  source.info.is_fixed_pitch = 0x10001;
  source.info.pcl_id = 1234;
  source.info.vp_id = -1;
  std::string bytes = WriteInfo(source);
  std::vector<Record> records = Parse(bytes);
  const Record* r = Find(records, vfb::kIsFixedPitch);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->payload, (Bytes{1, 0}));

  FONT target;  // identifiers at their default -1, whatever bits a field held before
  // Replacing just the two low bytes of this value would give 0x20001. The expected 1 shows that a
  // two-byte record sets the whole field.
  target.info.is_fixed_pitch = 0x20000;
  ASSERT_EQ(ReadInfo(bytes, target).result, 1);
  EXPECT_EQ(target.info.is_fixed_pitch, 1);
  EXPECT_EQ(target.info.pcl_id, 1234);
  EXPECT_EQ(target.info.vp_id, -1);
}

TEST(FontInfoBlock, StyleZeroReadsAsRegular) {
  FONT source;
  source.info.font_style = 0;
  FONT target;
  // Starts at a style that is neither 0 nor regular, so the expected value has to come from the
  // read.
  target.info.font_style = FONTINFO::kBold;
  ASSERT_EQ(ReadInfo(WriteInfo(source), target).result, 1);
  EXPECT_EQ(target.info.font_style, FONTINFO::kRegular);
}

TEST(FontInfoBlock, ZoneRecordsBeyondTheZonesAreDropped) {
  // The zone count is (blues + other_blues) / 2, rounded down, and a key is kept if it is below
  // that count or is -1. With 14 + 10 there are 12 zones, so 11 stays and 12 goes; with 3 + 0
  // there is one, so just key 0 stays. Kept records hold their order.
  const struct {
    const char* name;
    int32_t blues, other_blues;
    std::vector<int16_t> keys, kept;
  } cases[] = {
      {"14 + 10 give 12 zones", 14, 10, {0, 11, 12, 13, -1, 5, 30}, {0, 11, -1, 5}},
      {"odd total truncates", 3, 0, {0, 1, 2}, {0}},
      {"no zones keeps only unset keys", 0, 0, {4, -1, 0}, {-1}},
      {"all dropped", 1, 0, {5, 7}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FONT source;
    source.info.blue_values_num = c.blues;
    source.info.other_blues_num = c.other_blues;
    // The records go straight into the source font, with keys beyond the zones as well; the
    // dropping is observed in the font that was read.
    for (int16_t k : c.keys) {
      PPMRECORD r(k, 9, 1);
      source.ttinfo.ppm_records.Append(&r, 1);
    }
    FONT target;
    ASSERT_EQ(ReadInfo(WriteInfo(source), target).result, 1);
    const EXARRAY<PPMRECORD>& got = target.ttinfo.ppm_records;
    ASSERT_EQ(got.count, int32_t(c.kept.size()));
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(got.data()[i].first_key, c.kept[i]);
    // When no record is left, the array must give up its storage and not merely set its count to
    // 0.
    if (c.kept.empty()) EXPECT_EQ(got.capacity, 0);
  }
}

// Records read by hand-made blocks; each block ends with a version string, so
// that a record read with the wrong length shows up as a lost version.
TEST(FontInfoBlock, ReadingRecords) {
  // prepare sets the font's state before the read, which shows whether a record replaces, extends
  // or leaves the old value. check sees the font and the outcome afterwards.
  struct Case {
    const char* name;
    std::vector<Record> records;
    std::function<void(FONT&)> prepare;
    std::function<void(const FONT&, const ReadOutcome&)> check;
  };
  auto none = [](FONT&) {};
  // One byte more than the 20 values of 4 bytes. The byte at offset k is k, so a value shows which
  // offsets it was read from.
  Bytes xuid81;
  for (int k = 0; k < 81; ++k)
    xuid81.push_back(uint8_t(k));
  // A whole double and one stray byte, which has to be skipped for the next record to be found.
  Bytes italic9 = Doubles({33.75});
  italic9.push_back(0xEE);
  // For plain fixed-size fields the payload length is not binding. A short payload replaces the
  // low bytes, so 11 22 33 over 0x7A000000 gives 0x7A332211, and the surplus of a long one is
  // skipped. A 16-bit record set into a wider field is sign-extended at 2 bytes, but at 4 bytes it
  // fills the field: 1, 0, 2, 0 gives 0x20001.
  const Case cases[] =
      {
          {"empty string clears the field",
           {Text(1026, "")},
           [](FONT& f) { f.info.font_name = OWNED_STRING("Old"); },
           [](const FONT& f, const ReadOutcome&) { EXPECT_TRUE(f.info.font_name.IsNull()); }},
          {"short fixed record replaces the low bytes",
           {Raw(1044, {0x11, 0x22, 0x33})},
           [](FONT& f) { f.info.unique_id = 0x7A000000; },
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.unique_id, 0x7A332211); }},
          {"long fixed record fills the field and skips the rest",
           {Raw(1044, {1, 0, 0, 0, 9, 9})},
           none,
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.unique_id, 1); }},
          {"italic angle of 9 bytes",
           {Raw(1029, italic9)},
           none,
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.italic_angle, 33.75); }},
          {"empty italic angle keeps the value",
           {Raw(1029, {})},
           [](FONT& f) { f.info.italic_angle = -3.0; },
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.italic_angle, -3.0); }},
          {"panose of 11 bytes",
           {Raw(1118, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
           none,
           [](const FONT& f, const ReadOutcome&) {
             for (int k = 0; k < 10; ++k)
               EXPECT_EQ(f.info.panose[k], k + 1);
           }},
          {"panose of 3 bytes keeps the others",
           {Raw(1118, {7, 7, 7})},
           [](FONT& f) { std::memset(f.info.panose, 5, 10); },
           [](const FONT& f, const ReadOutcome&) {
             // Bytes 0 to 2 come from the record; byte 3 onward keeps the 5 set beforehand.
             EXPECT_EQ(f.info.panose[2], 7);
             EXPECT_EQ(f.info.panose[3], 5);
           }},
          {"xuid of 81 bytes",
           {Raw(1133, xuid81)},
           none,
           [](const FONT& f, const ReadOutcome&) {
             EXPECT_EQ(f.info.xuid[0], 0x03020100);
             // Value 19 takes offsets 76 to 79, which hold 0x4C to 0x4F, low byte first. Offset 80
             // lies past the array and is skipped.
             EXPECT_EQ(f.info.xuid[19], 0x4F4E4D4C);
           }},
          {"vendor of 5 bytes",
           {Raw(1121, {'A', 'B', 'C', 'D', 'E'})},
           none,
           [](const FONT& f, const ReadOutcome&) {
             EXPECT_EQ(std::string(f.info.vendor, 4), "ABCD");
           }},
          {"16-bit record of 4 bytes sets a 32-bit field",
           {Raw(1034, {1, 0, 2, 0})},
           none,
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.is_fixed_pitch, 0x20001); }},
          {"16-bit record of 1 byte",
           {Raw(1132, {0x99})},
           [](FONT& f) { f.info.year = 0x1234; },
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.year, 0x1299); }},
          {"old identifier record",
           {U16(1055, 9)},
           none,
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.info.ms_id, 9); }},
          {"old master metrics are sign-extended",
           {U16(1040, 0x8000), U16(1041, 0xFF38), U16(1042, 650), U16(1043, 0xFFFF)},
           none,
           [](const FONT& f, const ReadOutcome&) {
             // The old records have no master number and go to the first master. 0xFF38 is 65336,
             // and 65336 - 65536 = -200.
             const MASTERINFO& m = f.masters.masters[0];
             EXPECT_EQ(m.ascender, -32768);
             EXPECT_EQ(m.descender, -200);
             EXPECT_EQ(m.cap_height, 650);
             EXPECT_EQ(m.x_height, -1);
           }},
          {"PCL option is sign-extended",
           {U16(2022, 0xFFFE)},
           none,
           [](const FONT& f, const ReadOutcome&) { EXPECT_EQ(f.pcl_option, -2); }},
          {"master count and blend",
           {U16(1503, 3), Raw(1517, Doubles({0.5, 0.25, 0.25}))},
           none,
           [](const FONT& f, const ReadOutcome&) {
             EXPECT_EQ(f.mm_space->master_count, 3);
             EXPECT_EQ(f.info.weight_vector.count, 3);
             EXPECT_EQ(f.info.weight_vector.x[1], 0.25);
             // The blend goes to two places, the font's own weights and its preview weights, and
             // both counts follow the master count of 3.
             EXPECT_EQ(f.preview_weights.count, 3);
             EXPECT_EQ(f.preview_weights.x[0], 0.5);
           }},
          {"blend of the wrong length is dropped",
           {Raw(1517, Doubles({0.5, 0.5}))},
           [](FONT& f) {
             // The font starts with two masters, for which 16 bytes would be the right length. The
             // block names no master count, so it counts as one master and the blend should have
             // been 8 bytes.
             f.mm_space->master_count = 2;
             f.info.weight_vector.count = 2;
             f.info.weight_vector.x[0] = 0.75;
           },
           [](const FONT& f, const ReadOutcome&) {
             EXPECT_EQ(f.mm_space->master_count, 1);
             EXPECT_EQ(f.info.weight_vector.count, 1);
             // The old first weight stays, which shows that nothing of the refused blend was
             // copied.
             EXPECT_EQ(f.info.weight_vector.x[0], 0.75);
           }},
          {"gasp tail shorter than a record is skipped",
           {Raw(1265, {8, 0, 2, 0, 20, 0, 15, 0, 0xAA, 0xBB})},
           none,
           [](const FONT& f, const ReadOutcome&) {
             // The payload has 10 bytes: two records of 4 and a tail of 2 that cannot form a
             // third.
             EXPECT_EQ(f.ttinfo.gasp, (std::vector<TTINFO_GASPRECORD>{{8, 2}, {20, 15}}));
           }},
          {"gasp replaces the old records",
           {Raw(1265, {})},
           [](FONT& f) {
             // An old record is put in first, since an empty payload must clear the list and not
             // leave it alone.
             f.ttinfo.gasp = {{1, 1}};
           },
           [](const FONT& f, const ReadOutcome&) { EXPECT_TRUE(f.ttinfo.gasp.empty()); }},
          {"custom table of only a tag",
           {Raw(2014, {'a', 'b', 'c', 'd'})},
           none,
           [](const FONT& f, const ReadOutcome&) {
             ASSERT_EQ(f.truetypetables.size(), 1u);
             // The tag is read low byte first, so 'a', 0x61, ends up in the lowest byte.
             EXPECT_EQ(f.truetypetables[0].tag, 0x64636261);
             EXPECT_TRUE(f.truetypetables[0].data.empty());
           }},
          {"collection is appended",
           {Ints(1068, {2, 5, -1})},
           [](FONT& f) {
             int32_t first = 9;
             f.collection.Append(&first, 1);
           },
           [](const FONT& f, const ReadOutcome&) {
             // The leading 2 is the number of values and is not stored. The 9 from before stays in
             // front, so three entries remain.
             ASSERT_EQ(f.collection.count, 3);
             EXPECT_EQ(f.collection.data()[1], 5);
             EXPECT_EQ(f.collection.data()[2], -1);
           }},
          {"empty class adds nothing",
           {Text(1277, ""), Text(1277, "@a = [a];")},
           none,
           [](const FONT& f, const ReadOutcome&) {
             // The empty record is read without error but gives no entry, so the class after it is
             // at index 0.
             ASSERT_EQ(f.classes.size(), 1u);
             EXPECT_EQ(Str(f.classes[0]), "@a = [a];");
           }},
          {"feature text replaces the layout data",
           {Text(1276, "")},
           [](FONT& f) {
             f.ot_data = std::make_unique<OT_DATA>();
             OT_FEATURE_INFO* info = new OT_FEATURE_INFO("liga", "feature liga {} liga;");
             f.ot_data->featureInfos.Append(&info, 1);
             f.ot_data->sourceText = OWNED_STRING("old");
           },
           [](const FONT& f, const ReadOutcome&) {
             // An empty feature text still counts as present: the old layout data gives way to an
             // empty one. Without the record it would have been kept, as
             // ReadingWithoutFeatureTextKeepsLayoutData shows.
             ASSERT_NE(f.ot_data, nullptr);
             EXPECT_TRUE(f.ot_data->featureInfos.IsEmpty());
             EXPECT_TRUE(f.ot_data->sourceText.IsNull());
           }},
          {"oldest stem tables",
           {Ints(1266, {1, 11, 12, 0})},
           none,
           [](const FONT& f, const ReadOutcome&) {
             // The leading 1 announces one stem, and 12, the second number after it, becomes
             // ppm[1].
             ASSERT_EQ(f.ttinfo.hstem_data.count, 1);
             EXPECT_EQ(f.ttinfo.hstem_data.data()[0].ppm[1], 12);
           }},
          {"unknown records are skipped",
           {Raw(4000, {1, 2, 3}), Raw(5, {})},
           none,
           [](const FONT&, const ReadOutcome&) {}},
          {"hhea ascender is noted",
           {U16(1278, 900)},
           none,
           [](const FONT& f, const ReadOutcome& r) {
             EXPECT_TRUE(r.carried_hhea);
             EXPECT_EQ(f.ttinfo.hhea_ascender, 900);
           }},
          {"hhea descender is noted",
           {U16(1279, 0xFF00)},
           none,
           [](const FONT& f, const ReadOutcome& r) {
             EXPECT_TRUE(r.carried_hhea);
             // 0xFF00 is sign-extended: 65280 - 65536 = -256.
             EXPECT_EQ(f.ttinfo.hhea_descender, -256);
           }},
          {"line gap alone is not",
           {U16(1270, 10)},
           none,
           [](const FONT&, const ReadOutcome& r) { EXPECT_FALSE(r.carried_hhea); }},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Record> records = c.records;
    // Goes in as the last record before the end of the block, after the case's own records, so it
    // is found just when they were consumed to their exact length.
    records.push_back(Text(1046, "after"));
    FONT font;
    c.prepare(font);
    ReadOutcome read = ReadInfo(Block(records), font);
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(Str(font.info.version), "after");
    c.check(font, read);
  }
}

TEST(FontInfoBlock, RefusedRecordsFailTheRead) {
  // These records are stricter than the plain fields in ReadingRecords: a wrong length, a count
  // over its limit or a payload that ends inside a value fails the whole read. The limits are
  // tested one step above: 17 masters, 15 BlueValues, 11 OtherBlues, 13 StemSnapV and 21 XUID
  // values. The collection 141, 255, 0 announces two values and then breaks off inside a five-byte
  // number.
  const struct {
    const char* name;
    std::vector<Record> records;
    // Cases end with 513 unless they say otherwise; the last one leaves it out to check that the
    // end of the bytes does not count as the end of the block.
    bool closed = true;
  } cases[] = {
      {"master count 17", {U16(1503, 17)}},
      {"master count 0", {U16(1503, 0)}},
      {"master count of 3 bytes", {Raw(1503, {2, 0, 0})}},
      {"Unicode ranges of 15 bytes", {Raw(2021, Bytes(15, 0))}},
      {"Unicode ranges of 17 bytes", {Raw(2021, Bytes(17, 0))}},
      {"compiler value of 1 byte", {Raw(1272, {1})}},
      {"compiler value of 3 bytes", {Raw(1274, {1, 0, 0})}},
      {"empty compiler value", {Raw(1275, {})}},
      {"PCL option of 4 bytes", {Raw(2022, {1, 0, 0, 0})}},
      {"old ascender of 3 bytes", {Raw(1040, {1, 0, 0})}},
      {"custom table shorter than its tag", {Raw(2014, {'a', 'b', 'c'})}},
      {"collection count beyond the payload", {Ints(1068, {1000, 1, 2})}},
      {"negative collection count", {Ints(1068, {-1})}},
      {"cut collection", {Raw(1068, {141, 255, 0})}},
      {"too many BlueValues", {U16(1530, 15)}},
      {"too many OtherBlues", {U16(1531, 11)}},
      {"too many StemSnapV", {U16(1535, 13)}},
      {"too many XUID values", {U16(1134, 21)}},
      {"cut PCL record", {Ints(1136, {5000, 300})}},
      {"cut table values", {Raw(1264, {51})}},
      {"name records beyond the payload", {Ints(1138, {40})}},
      {"block without its end", {Text(1026, "Name")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    EXPECT_EQ(ReadInfo(Block(c.records, c.closed), font).result, 0);
  }
}

TEST(FontInfoBlock, PayloadBeyondTheFileFails) {
  std::string block = Block({Text(1026, "Name")}, false);
  // The last record claims 200 bytes of which 3 are there.
  Bytes header;
  // Written by hand, because AppendRecord would store the real length of 3 in place of the claimed
  // 200.
  PutU16(header, 2016);
  PutU16(header, 200);
  block.append(header.begin(), header.end());
  block.append("abc");
  FONT font;
  EXPECT_EQ(ReadInfo(block, font).result, 0);
  // The three bytes that are there must not reach the field, so a failed read leaves no partial
  // custom data.
  EXPECT_TRUE(font.customdata.empty());
}

}  // namespace
