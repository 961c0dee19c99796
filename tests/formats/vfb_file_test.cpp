// Whole native font files: a font written and read back is the same font, and
// writing it again gives the same bytes; the repairs the reader makes; the
// writer's limits and record order; files on disk; cut files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/tagstream.h"
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/glyph_snapshot.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/ot_data.h"
#include "model/ttinfo.h"
#include "support/glyph_fixtures.h"
#include "support/scratch_folder.h"
#include "support/stream_bytes.h"
#include "support/vfb_fixtures.h"
#include "support/vfb_records.h"

namespace {

// The mode goes to the stream constructors together with either a memory buffer or a path. In
// these tests an OPENSTREAM is built with 1 and a SAVESTREAM with 2.
constexpr int kReadMode = 1;
constexpr int kWriteMode = 2;

// ---- writing, reading and looking at files ----

std::string WriteToMemory(FONT& font, const std::function<void(SAVESTREAM&)>& setup = nullptr,
                          FONT* second = nullptr) {
  // With no path the stream collects its output in memory. The setup hook has to run before
  // WriteFont, because it sets fields such as encoding_slot and modern_glyphs that steer what is
  // written. A refused write is only an EXPECT, so the caller still gets whatever bytes there are
  // and its own checks go on to report what follows from that.
  SAVESTREAM out(kWriteMode);
  if (setup) setup(out);
  EXPECT_EQ(out.WriteFont(&font, second), 1);
  return out.Bytes();
}

// Owns both fonts of a read. The slot starts at -1, the value that also stands for "no slot" when
// a window state is written, and is then overwritten with what the stream restored.
struct ReadBack {
  int result = 0;
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> second;
  int32_t restoredSlot = -1;
};

// ReadFont hands back raw pointers. They start null and go into the unique_ptrs whatever the
// result is, so a font left behind by a failed read is released too. The stream is given a pointer
// into the string's own buffer and ends with this call, while the string is still alive.
ReadBack ReadFromMemory(const std::string& bytes, uint32_t flags = 0) {
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kReadMode);
  FONT* font = nullptr;
  FONT* second = nullptr;
  ReadBack back;
  back.result = in.ReadFont(&font, &second, flags);
  back.font.reset(font);
  back.second.reset(second);
  back.restoredSlot = in.restored_slot;
  return back;
}

// One record of a file: its tag, where its header starts and where it ends.
struct Record {
  // Offsets count from the start of the whole file, not from the end of the file header, so they
  // can be used directly in substr. The end is exclusive: end - begin is the record's header plus
  // its payload, and the end of one record is a valid place to cut the file.
  uint16_t tag = 0;
  size_t begin = 0;
  size_t end = 0;
};

// The walk starts just past the file header, which is not a record. The editing helpers below that
// drop or join records therefore copy those first kHeaderSize bytes separately.
std::vector<Record> RecordsOf(const std::string& bytes) {
  std::vector<Record> records;
  for (const fixtures::VfbRecord& r : fixtures::SplitVfbRecords(bytes, vfb::kHeaderSize))
    records.push_back({r.tag, r.begin, r.end});
  return records;
}

// The record orders the tests expect are spelled in the file's own numbers,
// so that they check the tag table as well as the writer.
std::vector<uint16_t> TagsOf(const std::string& bytes) {
  std::vector<uint16_t> tags;
  for (const Record& r : RecordsOf(bytes))
    tags.push_back(r.tag);
  return tags;
}

// The comparison adds 0 or 1, so an absent tag simply counts 0 and is no failure here.
int CountTag(const std::string& bytes, uint16_t tag) {
  int n = 0;
  for (const Record& r : RecordsOf(bytes))
    n += r.tag == tag;
  return n;
}

// The file without the records the predicate picks.
std::string WithoutRecords(const std::string& bytes,
                           const std::function<bool(const Record&)>& drop) {
  // The predicate is called exactly once per record, in file order. Callers rely on this: some
  // pass a lambda that remembers whether it is inside a block or how many records of a kind it has
  // met. Calling it twice for a record, or in another order, would drop the wrong ones.
  std::string out = bytes.substr(0, vfb::kHeaderSize);
  for (const Record& r : RecordsOf(bytes))
    if (!drop(r)) out += bytes.substr(r.begin, r.end - r.begin);
  return out;
}

// The file with a record inserted before the first record of tag `before`.
std::string WithRecordBefore(const std::string& bytes, uint16_t before, const std::string& record) {
  // Only the first match is used, and the inserted string may hold several records joined
  // together, as it is copied in without being looked at. When the tag is missing, the failure is
  // recorded and the bytes come back unedited, so the test goes on to its own checks.
  for (const Record& r : RecordsOf(bytes))
    if (r.tag == before) return bytes.substr(0, r.begin) + record + bytes.substr(r.begin);
  ADD_FAILURE() << "no record " << before;
  return bytes;
}

// Builds the four-byte header, a 16-bit tag and then a 16-bit payload length, followed by the
// payload. Ten payload bytes thus give a record of 14 bytes, and an empty record is 4. The length
// is cast to 16 bits, so the payload must not be longer than 65535 bytes.
std::string RecordBytes(uint16_t tag, const std::string& payload) {
  std::vector<uint8_t> header;
  PutU16(header, tag);
  PutU16(header, uint16_t(payload.size()));
  return std::string(header.begin(), header.end()) + payload;
}

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode matters: text mode may translate line ends on some platforms, and the result is
  // compared byte for byte with output written to memory. A file that cannot be opened yields an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- comparing fonts ----

std::string Text(const OWNED_STRING& s) {
  // Gives a null string its own text, so that a string the reader failed to set does not compare
  // equal to one that is set but empty.
  return s.IsNull() ? "(none)" : s.Get();
}

// Compares outlines through their stream form, so node headers and points are covered without
// walking them here. A glyph can be passed too, since it is a contour, and then only what
// CONTOUR::Write stores is compared. A null contour gives no bytes.
std::vector<uint8_t> BytesOf(const CONTOUR* c) {
  if (!c) return {};
  return fixtures::Written([c](BINSTREAM& s) { c->Write(s); });
}

void ExpectSameImage(const IMAGE& expected, const IMAGE& actual) {
  EXPECT_EQ(expected.width, actual.width);
  EXPECT_EQ(expected.height, actual.height);
  // The size is asserted, not just expected, because memcmp reads that many bytes from both
  // buffers. As in all these helpers, a failed ASSERT leaves only the helper it stands in; the
  // calling test continues.
  ASSERT_EQ(expected.dataSize, actual.dataSize);
  if (expected.dataSize > 0 && expected.bits && actual.bits)
    EXPECT_EQ(std::memcmp(expected.bits, actual.bits, size_t(expected.dataSize)), 0);
}

// A slot is a row of `width` values, so both the number of slots and the width must agree before
// the flat data can be compared. Three slots of width 4 are compared as values 0 to 11. The
// product is formed in 64 bits so that it cannot overflow the 32-bit counts.
void ExpectSameSlots(const EXARRAY<SHINT>& expected, const EXARRAY<SHINT>& actual,
                     const char* what) {
  ASSERT_EQ(expected.count, actual.count) << what;
  ASSERT_EQ(expected.width, actual.width) << what;
  for (int64_t k = 0; k < int64_t(expected.count) * expected.width; ++k)
    EXPECT_EQ(expected.data()[k], actual.data()[k]) << what << " value " << k;
}

// A missing list and an empty one count as the same. When n is 0 the loop is not entered, so a
// null pointer is not dereferenced.
void ExpectSameLinks(const EXARRAY<HLINK>* expected, const EXARRAY<HLINK>* actual) {
  const int32_t n = expected ? expected->count : 0;
  ASSERT_EQ(n, actual ? actual->count : 0);
  for (int32_t k = 0; k < n; ++k)
    EXPECT_EQ(expected->data()[k], actual->data()[k]) << "link " << k;
}

// Compares glyphs part by part, so that a failure names the part, and ends with the undo snapshot
// as a catch-all. Counts and the presence of optional parts are asserted before anything is
// indexed or dereferenced. The master count comes first because the later loops use the expected
// glyph's count to index both glyphs.
void ExpectSameGlyph(const GLYPH& expected, const GLYPH& actual) {
  SCOPED_TRACE(expected.Name() ? expected.Name() : "(unnamed)");
  EXPECT_STREQ(expected.Name(), actual.Name());
  ASSERT_EQ(expected.Masters(), actual.Masters());
  const int masters = expected.Masters();
  EXPECT_EQ(BytesOf(&expected), BytesOf(&actual)) << "outline";
  for (int m = 0; m < masters; ++m) {
    EXPECT_EQ(expected.Width(m), actual.Width(m)) << "master " << m;
    EXPECT_EQ(expected.Height(m), actual.Height(m)) << "master " << m;
  }
  ASSERT_EQ(expected.UnicodeCount(), actual.UnicodeCount());
  for (int i = 0; i < expected.UnicodeCount(); ++i)
    EXPECT_EQ(expected.GetUnicode(i), actual.GetUnicode(i));

  ASSERT_EQ(expected.hints != nullptr, actual.hints != nullptr);
  if (expected.hints) {
    ExpectSameSlots(expected.hints->hhints, actual.hints->hhints, "hhints");
    ExpectSameSlots(expected.hints->vhints, actual.hints->vhints, "vhints");
    ASSERT_EQ(expected.hints->replaceTable.count, actual.hints->replaceTable.count);
    for (int32_t k = 0; k < expected.hints->replaceTable.count; ++k)
      EXPECT_EQ(expected.hints->replaceTable.data()[k], actual.hints->replaceTable.data()[k]);
    ExpectSameLinks(expected.hints->hlinks.get(), actual.hints->hlinks.get());
    ExpectSameLinks(expected.hints->vlinks.get(), actual.hints->vlinks.get());
  }
  ASSERT_EQ(expected.guides != nullptr, actual.guides != nullptr);
  if (expected.guides) {
    ExpectSameSlots(expected.guides->hguides, actual.guides->hguides, "hguides");
    ExpectSameSlots(expected.guides->vguides, actual.guides->vguides, "vguides");
  }

  // As with links, no component list equals an empty one. A test that cares whether the list
  // itself is gone has to check the pointer, as the one about components naming no glyph does.
  const int32_t components = expected.components ? expected.components->count : 0;
  ASSERT_EQ(components, actual.components ? actual.components->count : 0);
  for (int32_t i = 0; i < components; ++i) {
    const SEACDATA& e = expected.components->data()[i];
    const SEACDATA& a = actual.components->data()[i];
    EXPECT_EQ(e.index, a.index);
    for (int m = 0; m < masters; ++m) {
      EXPECT_EQ(e.delta[m], a.delta[m]);
      EXPECT_EQ(e.scale[m].x, a.scale[m].x);
      EXPECT_EQ(e.scale[m].y, a.scale[m].y);
    }
  }
  // Keys and values are parallel arrays: the value of pair i at master m lies at i * width + m, so
  // pair 2 at master 1 of a two-wide array is element 5. The values are reached only inside the
  // loop over the keys, so a glyph without pairs may have no value array at all.
  ASSERT_EQ(expected.kerningKeys.count, actual.kerningKeys.count);
  for (int32_t i = 0; i < expected.kerningKeys.count; ++i) {
    EXPECT_EQ(expected.kerningKeys.data()[i], actual.kerningKeys.data()[i]);
    for (int m = 0; m < masters; ++m)
      EXPECT_EQ(expected.kerningValues->data()[i * expected.kerningValues->width + m],
                actual.kerningValues->data()[i * actual.kerningValues->width + m]);
  }

  // TrueType data is compared through its written bytes, as outlines are, after both glyphs are
  // known to have it or to lack it.
  ASSERT_EQ(expected.ttData != nullptr, actual.ttData != nullptr);
  if (expected.ttData)
    EXPECT_EQ(fixtures::Written([&](BINSTREAM& s) { expected.ttData->Write(s); }),
              fixtures::Written([&](BINSTREAM& s) { actual.ttData->Write(s); }));
  EXPECT_EQ(expected.hintingProgram, actual.hintingProgram);

  // For anchors, both the coordinate value and the point it may refer to are compared on each
  // axis, as two anchors can share a position and still differ in what they are tied to.
  ASSERT_EQ(expected.otData != nullptr, actual.otData != nullptr);
  if (expected.otData) {
    const OTGLYPHINFO& e = *expected.otData;
    const OTGLYPHINFO& a = *actual.otData;
    EXPECT_EQ(e.type, a.type);
    ASSERT_EQ(e.anchors.Count(), a.anchors.Count());
    for (int32_t i = 0; i < e.anchors.Count(); ++i) {
      const OTANCHOR& ea = e.anchors.data()[i];
      const OTANCHOR& aa = a.anchors.data()[i];
      EXPECT_STREQ(ea.name, aa.name);
      EXPECT_EQ(ea.x.value, aa.x.value);
      EXPECT_EQ(ea.x.point, aa.x.point);
      EXPECT_EQ(ea.y.value, aa.y.value);
      EXPECT_EQ(ea.y.point, aa.y.point);
      EXPECT_EQ(ea.mark, aa.mark);
      EXPECT_EQ(ea.data, aa.data);
    }
    ASSERT_EQ(e.carets.Count(), a.carets.Count());
    for (int32_t i = 0; i < e.carets.Count(); ++i)
      EXPECT_EQ(e.carets.data()[i].value, a.carets.data()[i].value);
    ASSERT_EQ(e.extraList.count, a.extraList.count);
    for (int32_t i = 0; i < e.extraList.count; ++i)
      EXPECT_EQ(e.extraList.data()[i], a.extraList.data()[i]);
  }

  ASSERT_EQ(expected.mask != nullptr, actual.mask != nullptr);
  if (expected.mask) {
    EXPECT_EQ(BytesOf(expected.mask.get()), BytesOf(actual.mask.get())) << "mask";
    EXPECT_EQ(expected.maskWeights.count, actual.maskWeights.count);
    for (int m = 0; m < expected.maskWeights.count; ++m)
      EXPECT_EQ(expected.maskWeights.x[m], actual.maskWeights.x[m]);
    EXPECT_EQ(expected.maskWidth, actual.maskWidth);
  }
  // Compared outside the mask block, so the flag has to agree for glyphs without a mask as well.
  EXPECT_EQ(expected.maskSwapped, actual.maskSwapped);

  ExpectSameImage(expected.image, actual.image);
  // The box is looked at only when the expected glyph has pixels. A test that expects an image to
  // be dropped must check the box itself, as the one on damaged background images does.
  if (expected.image.bits) {
    EXPECT_EQ(expected.imageBox.xMin, actual.imageBox.xMin);
    EXPECT_EQ(expected.imageBox.yMin, actual.imageBox.yMin);
    EXPECT_EQ(expected.imageBox.xMax, actual.imageBox.xMax);
    EXPECT_EQ(expected.imageBox.yMax, actual.imageBox.yMax);
  }
  ASSERT_EQ(expected.bitmaps.Count(), actual.bitmaps.Count());
  for (int32_t i = 0; i < expected.bitmaps.Count(); ++i) {
    const GLYPHBITMAP& e = expected.bitmaps.data()[i];
    const GLYPHBITMAP& a = actual.bitmaps.data()[i];
    EXPECT_EQ(e.ppm, a.ppm);
    EXPECT_EQ(e.x, a.x);
    EXPECT_EQ(e.y, a.y);
    EXPECT_EQ(e.aux1, a.aux1);
    EXPECT_EQ(e.aux2, a.aux2);
    // Presence is settled first, since the next line dereferences both images.
    ASSERT_EQ(e.image != nullptr, a.image != nullptr);
    if (e.image) ExpectSameImage(*e.image, *a.image);
  }

  EXPECT_EQ(expected.flags, actual.flags);
  EXPECT_EQ(expected.mark, actual.mark);
  EXPECT_STREQ(expected.Note(), actual.Note());
  EXPECT_EQ(expected.customData, actual.customData);
  EXPECT_EQ(expected.sketchData, actual.sketchData);
  // Whatever the checks above do not name is still in the undo snapshot.
  EXPECT_EQ(WriteGlyphSnapshot(&expected), WriteGlyphSnapshot(&actual)) << "snapshot";
}

// Compares names code by code over the whole table. A code without a name gives a null pointer,
// and building a std::string from null is undefined, hence the substitute text for both sides. Two
// missing encodings are equal.
void ExpectSameEncoding(const ENCODING* expected, const ENCODING* actual, const char* what) {
  ASSERT_EQ(expected != nullptr, actual != nullptr) << what;
  if (!expected) return;
  ASSERT_EQ(expected->NameCount(), actual->NameCount()) << what;
  for (int code = 0; code < expected->NameCount(); ++code) {
    const char* e = expected->GetName(code);
    const char* a = actual->GetName(code);
    EXPECT_EQ(std::string(e ? e : "(none)"), std::string(a ? a : "(none)"))
        << what << " code " << code;
  }
}

void ExpectSameStems(const EXARRAY<TTINFO_STEMRECORD>& expected,
                     const EXARRAY<TTINFO_STEMRECORD>& actual) {
  ASSERT_EQ(expected.count, actual.count);
  for (int32_t i = 0; i < expected.count; ++i) {
    EXPECT_EQ(expected.data()[i], actual.data()[i])
        << "stem " << i << ": " << expected.data()[i].name << " / " << actual.data()[i].name;
  }
}

// Needs two objects named `expected` and `actual` in scope, which is why ExpectSameInfo binds
// those names to the info parts of its fonts. The message shows the field as it is spelled, so an
// array element prints as xuid[k] and not with the value of k.
#define EXPECT_FIELD(field) EXPECT_EQ(expected.field, actual.field) << #field

void ExpectSameInfo(const FONT& e, const FONT& a) {
  // Pointers to members let one loop compare all these strings. A string field added to FONTINFO
  // is not compared until it is listed here.
  static constexpr OWNED_STRING FONTINFO::*kStrings[] = {
      &FONTINFO::font_name,      &FONTINFO::version,      &FONTINFO::notice,
      &FONTINFO::full_name,      &FONTINFO::family_name,  &FONTINFO::pref_family_name,
      &FONTINFO::menu_name,      &FONTINFO::weight,       &FONTINFO::width,
      &FONTINFO::license,        &FONTINFO::license_url,  &FONTINFO::copyright,
      &FONTINFO::trademark,      &FONTINFO::designer,     &FONTINFO::designer_url,
      &FONTINFO::vendor_url,     &FONTINFO::source,       &FONTINFO::tt_version,
      &FONTINFO::tt_u_id,        &FONTINFO::style_name,   &FONTINFO::pref_style_name,
      &FONTINFO::mac_compatible, &FONTINFO::pcl_chars_set};
  for (auto field : kStrings)
    EXPECT_EQ(Text(e.info.*field), Text(a.info.*field));
  EXPECT_EQ(Text(e.further_name), Text(a.further_name));

  // These two names are what EXPECT_FIELD expands to; from here on the comparison is about
  // FONTINFO alone and no longer about the whole font.
  const FONTINFO& expected = e.info;
  const FONTINFO& actual = a.info;
  EXPECT_FIELD(weight_vector.count);
  for (int m = 0; m < expected.weight_vector.count; ++m) {
    EXPECT_FIELD(weight_vector.x[m]);
    EXPECT_FIELD(weight_vector.y[m]);
  }
  EXPECT_FIELD(upm);
  EXPECT_FIELD(unique_id);
  EXPECT_FIELD(xuid_num);
  // All 20 entries are compared, also those past xuid_num, so leftovers in unused entries count as
  // a difference.
  for (int k = 0; k < 20; ++k)
    EXPECT_FIELD(xuid[k]);
  EXPECT_FIELD(version_major);
  EXPECT_FIELD(version_minor);
  EXPECT_FIELD(year);
  // The vendor code is four characters and is taken by length, so it needs no terminator.
  EXPECT_EQ(std::string(expected.vendor, 4), std::string(actual.vendor, 4));
  EXPECT_FIELD(font_style);
  EXPECT_FIELD(is_fixed_pitch);
  EXPECT_FIELD(italic_angle);
  EXPECT_FIELD(slant_angle);
  EXPECT_FIELD(underline_position);
  EXPECT_FIELD(underline_thickness);
  EXPECT_FIELD(ms_charset);
  EXPECT_EQ(std::memcmp(expected.panose, actual.panose, 10), 0);
  // Only the numbers of alignment values and stem snaps are kept here, once for the font. The
  // values themselves belong to the masters and are compared in ExpectSameMaster.
  EXPECT_FIELD(blue_values_num);
  EXPECT_FIELD(other_blues_num);
  EXPECT_FIELD(family_blues_num);
  EXPECT_FIELD(family_other_blues_num);
  EXPECT_FIELD(stem_snap_h_num);
  EXPECT_FIELD(stem_snap_v_num);
  EXPECT_FIELD(pcl_id);
  EXPECT_FIELD(vp_id);
  EXPECT_FIELD(ms_id);
}

void ExpectSameTrueType(const TTINFO& expected, const TTINFO& actual) {
  EXPECT_FIELD(max_zones);
  EXPECT_FIELD(max_twilight_points);
  EXPECT_FIELD(max_storage);
  EXPECT_FIELD(max_function_defs);
  EXPECT_FIELD(max_instruction_defs);
  EXPECT_FIELD(max_stack_elements);
  EXPECT_FIELD(head_flags);
  EXPECT_FIELD(head_units_per_em);
  EXPECT_FIELD(head_mac_style);
  EXPECT_FIELD(head_lowest_rec_ppem);
  EXPECT_FIELD(head_font_direction_hint);
  EXPECT_FIELD(head_creation[0]);
  EXPECT_FIELD(head_creation[1]);
  for (int k = 0; k < 3; ++k)
    EXPECT_FIELD(hinting_compiler_params[k]);
  EXPECT_FIELD(hhea_line_gap);
  EXPECT_FIELD(hhea_ascender);
  EXPECT_FIELD(hhea_descender);
  EXPECT_FIELD(os2_us_weight_class);
  EXPECT_FIELD(os2_us_width_class);
  EXPECT_FIELD(os2_fs_type);
  EXPECT_FIELD(os2_y_subscript_x_size);
  EXPECT_FIELD(os2_y_subscript_y_size);
  EXPECT_FIELD(os2_y_subscript_x_offset);
  EXPECT_FIELD(os2_y_subscript_y_offset);
  EXPECT_FIELD(os2_y_superscript_x_size);
  EXPECT_FIELD(os2_y_superscript_y_size);
  EXPECT_FIELD(os2_y_superscript_x_offset);
  EXPECT_FIELD(os2_y_superscript_y_offset);
  EXPECT_FIELD(os2_y_strikeout_size);
  EXPECT_FIELD(os2_y_strikeout_position);
  EXPECT_FIELD(os2_s_family_class);
  EXPECT_FIELD(os2_ul_code_page_range1);
  EXPECT_FIELD(os2_ul_code_page_range2);
  for (int k = 0; k < 4; ++k)
    EXPECT_FIELD(unicode_ranges[k]);
  for (int k = 0; k < 10; ++k)
    EXPECT_FIELD(reserved[k]);
  EXPECT_FIELD(os2_s_typo_ascender);
  EXPECT_FIELD(os2_s_typo_descender);
  EXPECT_FIELD(os2_s_typo_line_gap);
  EXPECT_FIELD(os2_fs_selection);
  EXPECT_FIELD(os2_us_win_ascent);
  EXPECT_FIELD(os2_us_win_descent);
  // From here to the control values, whole tables are compared with their own equality, so a
  // difference is reported for the table and not for a single entry.
  EXPECT_FIELD(gasp);
  EXPECT_FIELD(hdmx);
  EXPECT_FIELD(hdmx_sizes2);
  EXPECT_FIELD(vdmx);
  EXPECT_FIELD(prep);
  EXPECT_FIELD(fpgm);
  EXPECT_FIELD(cvt);
  ExpectSameStems(expected.hstem_data, actual.hstem_data);
  ExpectSameStems(expected.vstem_data, actual.vstem_data);
  ASSERT_EQ(expected.ppm_records.count, actual.ppm_records.count);
  for (int32_t i = 0; i < expected.ppm_records.count; ++i)
    EXPECT_FIELD(ppm_records.data()[i]);
  ASSERT_EQ(expected.name_records.count, actual.name_records.count);
  for (int32_t i = 0; i < expected.name_records.count; ++i) {
    // The list holds pointers, so the records are dereferenced and compared by content. Comparing
    // the elements directly would compare addresses, which differ between any two fonts.
    const FONTNAMERECORD& e = *expected.name_records.data()[i];
    const FONTNAMERECORD& a = *actual.name_records.data()[i];
    EXPECT_EQ(e.name_id, a.name_id);
    EXPECT_EQ(e.platform_id, a.platform_id);
    EXPECT_EQ(e.encoding_id, a.encoding_id);
    EXPECT_EQ(e.language_id, a.language_id);
    EXPECT_EQ(e.text, a.text);
  }
}

// Fixed arrays are compared over their full length, whatever the counts in FONTINFO say. Unused
// alignment zones and stem snaps must therefore survive a round trip as well as used ones.
void ExpectSameMaster(const MASTERINFO& expected, const MASTERINFO& actual) {
  for (int k = 0; k < 6; ++k)
    EXPECT_FIELD(font_matrix[k]);
  EXPECT_FIELD(force_bold);
  for (int k = 0; k < 14; ++k)
    EXPECT_FIELD(blue_values[k]);
  for (int k = 0; k < 10; ++k)
    EXPECT_FIELD(other_blues[k]);
  for (int k = 0; k < 14; ++k)
    EXPECT_FIELD(family_blues[k]);
  for (int k = 0; k < 10; ++k)
    EXPECT_FIELD(family_other_blues[k]);
  EXPECT_FIELD(blue_scale);
  EXPECT_FIELD(blue_shift);
  EXPECT_FIELD(blue_fuzz);
  EXPECT_FIELD(std_hw);
  EXPECT_FIELD(stem_width);
  for (int k = 0; k < 12; ++k)
    EXPECT_FIELD(stem_snap_h[k]);
  for (int k = 0; k < 12; ++k)
    EXPECT_FIELD(stem_snap_v[k]);
  EXPECT_FIELD(font_bbox.xMin);
  EXPECT_FIELD(font_bbox.yMin);
  EXPECT_FIELD(font_bbox.xMax);
  EXPECT_FIELD(font_bbox.yMax);
  EXPECT_FIELD(avg_width);
  EXPECT_FIELD(max_width);
  EXPECT_FIELD(default_width);
  EXPECT_FIELD(ascender);
  EXPECT_FIELD(descender);
  EXPECT_FIELD(x_height);
  EXPECT_FIELD(cap_height);
}

// Axes and masters are asserted to be equally many before they are indexed, and so are each axis's
// graph and design map. The design map is a table per axis with its own count, so the inner loop
// runs to design_map_count[a] and not to a common length.
void ExpectSameSpace(const MMSPACE& expected, const MMSPACE& actual) {
  ASSERT_EQ(expected.axis_count, actual.axis_count);
  ASSERT_EQ(expected.master_count, actual.master_count);
  for (int a = 0; a < expected.axis_count; ++a) {
    SCOPED_TRACE("axis " + std::to_string(a));
    EXPECT_STREQ(expected.axes[a]->name, actual.axes[a]->name);
    const EXARRAY<IPOINT>& eg = expected.axes[a]->graph;
    const EXARRAY<IPOINT>& ag = actual.axes[a]->graph;
    ASSERT_EQ(eg.count, ag.count);
    for (int32_t k = 0; k < eg.count; ++k)
      EXPECT_EQ(eg.data()[k], ag.data()[k]);
    ASSERT_EQ(expected.design_map_count[a], actual.design_map_count[a]);
    for (int k = 0; k < expected.design_map_count[a]; ++k) {
      EXPECT_FIELD(design_map[a][k].design);
      EXPECT_FIELD(design_map[a][k].normalized);
    }
  }
  for (int m = 0; m < expected.master_count; ++m) {
    EXPECT_STREQ(expected.masters[m].name, actual.masters[m].name);
    EXPECT_FIELD(masters[m].number);
    // All four coordinates of a master are compared, even in a space with fewer axes, so unused
    // coordinates have to agree too.
    for (int a = 0; a < 4; ++a)
      EXPECT_FIELD(masters[m].position[a]);
  }
}

#undef EXPECT_FIELD

// Compares everything the tests regard as part of the font. It leaves out file_name and
// chart_mode, which depend on how the file was opened and on the stored window state; the disk
// test and the chart mode test check those. The expected font must have a design space, as it is
// dereferenced without a check.
void ExpectSameFont(const FONT& expected, const FONT& actual) {
  ExpectSameInfo(expected, actual);
  ExpectSameTrueType(expected.ttinfo, actual.ttinfo);
  ASSERT_NE(actual.mm_space, nullptr);
  ExpectSameSpace(*expected.mm_space, *actual.mm_space);
  // Only the masters in use are compared; the space's master count, already asserted equal by the
  // call above, sets the limit.
  for (int m = 0; m < expected.mm_space->master_count; ++m) {
    SCOPED_TRACE("master " + std::to_string(m));
    ExpectSameMaster(expected.masters.masters[m], actual.masters.masters[m]);
  }
  ASSERT_EQ(expected.instances.count, actual.instances.count);
  for (int32_t i = 0; i < expected.instances.count; ++i)
    for (int a = 0; a < 4; ++a)
      EXPECT_EQ(expected.instances.data()[i].position[a], actual.instances.data()[i].position[a]);
  ASSERT_EQ(expected.axis_records.count, actual.axis_records.count);
  for (int32_t i = 0; i < expected.axis_records.count; ++i)
    EXPECT_EQ(
        std::memcmp(expected.axis_records.data()[i].bytes, actual.axis_records.data()[i].bytes, 18),
        0);

  const PCLT_VALUES& ep = expected.pclt;
  const PCLT_VALUES& ap = actual.pclt;
  EXPECT_EQ(ep.font_number, ap.font_number);
  EXPECT_EQ(ep.pitch, ap.pitch);
  EXPECT_EQ(ep.x_height, ap.x_height);
  EXPECT_EQ(ep.style, ap.style);
  EXPECT_EQ(ep.type_family, ap.type_family);
  EXPECT_EQ(ep.cap_height, ap.cap_height);
  EXPECT_EQ(ep.symbol_set, ap.symbol_set);
  EXPECT_EQ(std::memcmp(ep.typeface, ap.typeface, 16), 0);
  EXPECT_EQ(std::memcmp(ep.character_complement, ap.character_complement, 8), 0);
  EXPECT_EQ(std::memcmp(ep.file_name, ap.file_name, 6), 0);
  EXPECT_EQ(ep.stroke_weight, ap.stroke_weight);
  EXPECT_EQ(ep.width_type, ap.width_type);
  EXPECT_EQ(ep.serif_style, ap.serif_style);
  EXPECT_EQ(expected.pcl_option, actual.pcl_option);

  EXPECT_EQ(expected.customdata, actual.customdata);
  ASSERT_EQ(expected.truetypetables.size(), actual.truetypetables.size());
  for (size_t i = 0; i < expected.truetypetables.size(); ++i) {
    EXPECT_EQ(expected.truetypetables[i].tag, actual.truetypetables[i].tag);
    EXPECT_EQ(expected.truetypetables[i].data, actual.truetypetables[i].data);
  }
  // Feature tags are four bytes and compared by length, without relying on a terminator. The texts
  // go through Text, so a feature with no text differs from one with an empty text.
  ASSERT_EQ(expected.ot_data != nullptr, actual.ot_data != nullptr);
  if (expected.ot_data) {
    EXPECT_EQ(Text(expected.ot_data->sourceText), Text(actual.ot_data->sourceText));
    const EXARRAY<OT_FEATURE_INFO*>& e = expected.ot_data->featureInfos;
    const EXARRAY<OT_FEATURE_INFO*>& a = actual.ot_data->featureInfos;
    ASSERT_EQ(e.Count(), a.Count());
    for (int32_t i = 0; i < e.Count(); ++i) {
      EXPECT_EQ(std::memcmp(e.data()[i]->tag, a.data()[i]->tag, 4), 0) << i;
      EXPECT_EQ(Text(e.data()[i]->text), Text(a.data()[i]->text)) << i;
    }
  }
  ASSERT_EQ(expected.classes.size(), actual.classes.size());
  for (size_t i = 0; i < expected.classes.size(); ++i)
    EXPECT_EQ(Text(expected.classes[i]), Text(actual.classes[i]));
  ASSERT_EQ(expected.collection.count, actual.collection.count);
  for (int32_t i = 0; i < expected.collection.count; ++i)
    EXPECT_EQ(expected.collection.data()[i], actual.collection.data()[i]);

  ExpectSameEncoding(expected.encoding.get(), actual.encoding.get(), "encoding");
  ExpectSameEncoding(expected.custom_encoding.get(), actual.custom_encoding.get(),
                     "second encoding");
  EXPECT_EQ(expected.encoding_id, actual.encoding_id);

  ASSERT_EQ(expected.guides != nullptr, actual.guides != nullptr);
  if (expected.guides) {
    ExpectSameSlots(expected.guides->hguides, actual.guides->hguides, "font hguides");
    ExpectSameSlots(expected.guides->vguides, actual.guides->vguides, "font vguides");
  }
  ASSERT_EQ(expected.mask != nullptr, actual.mask != nullptr);
  if (expected.mask)
    EXPECT_EQ(BytesOf(expected.mask.get()), BytesOf(actual.mask.get())) << "font mask";
  EXPECT_EQ(Text(expected.default_glyph), Text(actual.default_glyph));
  // The flags are compared only when the font has export parameters of its own; without them their
  // value plays no part in this comparison.
  ASSERT_EQ(expected.export_params != nullptr, actual.export_params != nullptr);
  if (expected.export_params) {
    EXPECT_EQ(fixtures::Written([&](BINSTREAM& s) { expected.export_params->Write(s); }),
              fixtures::Written([&](BINSTREAM& s) { actual.export_params->Write(s); }));
    EXPECT_EQ(expected.export_flags, actual.export_flags);
  }

  ASSERT_EQ(expected.glyphs.count, actual.glyphs.count);
  for (int32_t i = 0; i < expected.glyphs.count; ++i) {
    SCOPED_TRACE("glyph " + std::to_string(i));
    const GLYPH* e = expected.glyphs.data()[i];
    const GLYPH* a = actual.glyphs.data()[i];
    // An empty slot must be empty in both fonts at the same index. Glyphs refer to each other by
    // slot number, in components for instance, so a slot that moved would be an error even if
    // every glyph were intact.
    ASSERT_EQ(e != nullptr, a != nullptr);
    if (e) ExpectSameGlyph(*e, *a);
  }
}

// ---- round trips ----

struct FontCase {
  // Holds a function and not a font, so each use builds a fresh font that a test may change
  // freely.
  const char* name;
  std::function<std::unique_ptr<FONT>()> make;
};

// The argument of MakeVfbFullFont is the number of axes, and the masters are two to that power: 0,
// 1 and 2 axes give 1, 2 and 4 masters.
const FontCase kFontCases[] = {
    {"every part, one master", [] { return fixtures::MakeVfbFullFont(0); }},
    {"every part, two masters on one axis", [] { return fixtures::MakeVfbFullFont(1); }},
    {"every part, four masters on two axes", [] { return fixtures::MakeVfbFullFont(2); }},
    {"empty slots between glyphs", [] { return fixtures::MakeVfbGappedFont(); }},
};

TEST(VfbFileTest, WrittenFontReadsBackAsTheSameFontAndWritesTheSameBytes) {
  for (const FontCase& c : kFontCases) {
    SCOPED_TRACE(c.name);
    auto font = c.make();
    const std::string bytes = WriteToMemory(*font);
    ReadBack back = ReadFromMemory(bytes);
    ASSERT_EQ(back.result, 1);
    ASSERT_NE(back.font, nullptr);
    // Only one font was written, so the pointer for a second one has to stay null.
    EXPECT_EQ(back.second, nullptr);
    ExpectSameFont(*font, *back.font);
    // The second write covers what the field-by-field comparison may not name: anything stored
    // that came back altered would change the bytes. It works the other way round too, since
    // something the writer fails to store would leave the bytes equal but be caught by the
    // comparison above.
    EXPECT_EQ(WriteToMemory(*back.font), bytes);
  }
}

// The font shows its mask in place of the outline when it is written. The writer has to store the
// glyph the other way round and yet leave the font in memory as it found it, which the flag and
// the snapshot taken before the write prove. The file is then compared with a twin font that was
// never swapped.
TEST(VfbFileTest, GlyphShowingItsMaskIsStoredUnswappedAndStaysSwapped) {
  auto font = fixtures::MakeVfbMaskFont(true);
  GLYPH& shown = *font->glyphs.data()[0];
  const std::vector<uint8_t> before = WriteGlyphSnapshot(&shown);
  const std::string bytes = WriteToMemory(*font);
  EXPECT_EQ(shown.maskSwapped, 1);
  EXPECT_EQ(WriteGlyphSnapshot(&shown), before);

  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  auto unswapped = fixtures::MakeVfbMaskFont(false);
  ExpectSameGlyph(*unswapped->glyphs.data()[0], *back.font->glyphs.data()[0]);
}

TEST(VfbFileTest, RecordsFollowTheFileOrder) {
  auto font = fixtures::MakeVfbFullFont(1);
  const std::vector<uint16_t> tags = TagsOf(WriteToMemory(*font));
  // Guards the iterator arithmetic below, which reaches three records in from the front and five
  // from the back.
  ASSERT_GE(tags.size(), 10u);
  EXPECT_EQ(std::vector<uint16_t>(tags.begin(), tags.begin() + 3),
            (std::vector<uint16_t>{1, 4, 262}));
  // Gives the index of the first record with the tag. Two records that follow each other directly
  // have indexes one apart, which is what the next checks use.
  auto position = [&](uint16_t tag) {
    return std::find(tags.begin(), tags.end(), tag) - tags.begin();
  };
  EXPECT_EQ(position(257), position(518) + 1);
  EXPECT_EQ(position(271), position(513) + 1);
  EXPECT_EQ(
      std::vector<uint16_t>(tags.begin() + position(527) + 1, tags.begin() + position(527) + 5),
      (std::vector<uint16_t>{1294, 1295, 1066, 2001}));
  // The file closes with 5 and then 2: the end of the font data is the last record but one, a fact
  // ExpectCutsFail builds on.
  EXPECT_EQ(std::vector<uint16_t>(tags.end() - 5, tags.end()),
            (std::vector<uint16_t>{1743, 1744, 1742, 5, 2}));
  // One record for each of the four glyphs of the full font.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 2001), 4);
}

// The least a font can write. Here 527 is followed at once by 1742, where the full font has its
// export parameters and glyphs in between, so an empty part leaves no trace in the file instead of
// an empty record.
TEST(VfbFileTest, FontWithoutGlyphsOrOwnParametersWritesNoGlyphRecords) {
  FONT font(1);
  const std::string bytes = WriteToMemory(font);
  const std::vector<uint16_t> tags = TagsOf(bytes);
  EXPECT_EQ(std::vector<uint16_t>(tags.end() - 4, tags.end()),
            (std::vector<uint16_t>{527, 1742, 5, 2}));
  for (uint16_t absent : {2001, 2006, 1743, 1744, 1294, 1295, 1066})
    EXPECT_EQ(CountTag(bytes, absent), 0) << absent;

  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  EXPECT_EQ(back.font->glyphs.count, 0);
  EXPECT_EQ(back.font->glyphs.capacity, 0) << "an empty list keeps no storage";
}

// The gapped font has five slots with glyphs at 0, 2 and 4. Two more empty ones make seven, of
// which 1, 3, 5 and 6 are empty.
TEST(VfbFileTest, TrailingEmptySlotsAreDroppedAndInteriorOnesKept) {
  auto font = fixtures::MakeVfbGappedFont();
  GLYPH* none = nullptr;
  font->glyphs.Append(&none, 1);
  font->glyphs.Append(&none, 1);
  const std::string bytes = WriteToMemory(*font);
  // All four empty slots are in the file, so it is the reader that drops the last two. The ones at
  // 1 and 3 have to stay, or the glyph at 4 would change its number.
  EXPECT_EQ(CountTag(bytes, vfb::kEmptySlot), 4);

  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  const GLYPHTABLE& glyphs = back.font->glyphs;
  ASSERT_EQ(glyphs.count, 5);
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(glyphs.data()[i] == nullptr, i == 1 || i == 3) << i;
  // Trimmed to one growth step of spare room.
  EXPECT_EQ(glyphs.growBy, 256);
  EXPECT_EQ(glyphs.capacity, 256);
}

// The refusal flag acts on the presence of the multiple master block, not on the number of
// masters, so the same bytes that fail with the flag open without it.
TEST(VfbFileTest, MultipleMasterRefusalFailsOnlyFilesWithTheBlock) {
  auto font = fixtures::MakeVfbFullFont(1);
  const std::string bytes = WriteToMemory(*font);
  EXPECT_EQ(ReadFromMemory(bytes, OPENSTREAM::kRefuseMultipleMaster).result, 0);
  EXPECT_EQ(ReadFromMemory(bytes, 0).result, 1);

  // Every file of this writer has the block, a one-master font too.
  auto single = fixtures::MakeVfbFullFont(0);
  const std::string singleBytes = WriteToMemory(*single);
  EXPECT_EQ(ReadFromMemory(singleBytes, OPENSTREAM::kRefuseMultipleMaster).result, 0);
  bool inBlock = false;
  const std::string withoutBlock = WithoutRecords(singleBytes, [&](const Record& r) {
    // The order of these steps drops the block together with both of its limits: the flag is
    // raised before the decision on the opening record is taken and lowered only after the
    // decision on the closing one.
    if (r.tag == vfb::kMultipleMasterBlock) inBlock = true;
    const bool drop = inBlock;
    if (r.tag == vfb::kMultipleMasterEnd) inBlock = false;
    return drop;
  });
  EXPECT_EQ(ReadFromMemory(withoutBlock, OPENSTREAM::kRefuseMultipleMaster).result, 1);
}

// Appends a node to a two-master outline: point k of master m at points[k][m].
void AddTwoMasterNode(CONTOUR& c, uint16_t header,
                      std::initializer_list<std::array<SPOINT, 2>> points) {
  // Lays out a node's points one by one with the value of each master. SetPoint takes the number
  // of masters as well, since a point's place in the node depends on it; here it is always 2, so
  // the contour must have two masters.
  NODE_BUFFER b;
  b.node.header = header;
  int k = 0;
  for (const auto& p : points) {
    for (int m = 0; m < 2; ++m)
      b.node.SetPoint(k, p[size_t(m)], m, 2);
    ++k;
  }
  c.AppendNode(&b.node);
}

// The reader puts a line node before a curve that directly follows an off-curve point. Six nodes
// are written, and the curves at 2 and 4 each follow such a point, so eight are read. The last
// curve follows another curve and gets none.
TEST(VfbFileTest, CurveAfterOffCurvePointGetsLineNodeAtTheMidpoint) {
  auto font = fixtures::MakeVfbFullFont(1);
  GLYPH* g = new GLYPH(2);
  g->SetName("bowl");
  AddTwoMasterNode(*g, nMOVE, {{SPOINT(0, 0), SPOINT(5, 5)}});
  AddTwoMasterNode(*g, nOFF, {{SPOINT(-101, 201), SPOINT(-99, 203)}});
  AddTwoMasterNode(*g, nCURVE,
                   {{SPOINT(300, 0), SPOINT(310, 0)},
                    {SPOINT(-200, 100), SPOINT(-200, -100)},
                    {SPOINT(250, 50), SPOINT(250, 50)}});
  AddTwoMasterNode(*g, nOFF, {{SPOINT(400, 7), SPOINT(400, 8)}});
  AddTwoMasterNode(*g, nCURVE | nSMOOTH,
                   {{SPOINT(0, 0), SPOINT(0, 0)},
                    {SPOINT(300, 300), SPOINT(301, 301)},
                    {SPOINT(9, 9), SPOINT(9, 9)}});
  AddTwoMasterNode(
      *g, nCURVE,
      {{SPOINT(1, 1), SPOINT(1, 1)}, {SPOINT(2, 2), SPOINT(2, 2)}, {SPOINT(3, 3), SPOINT(3, 3)}});
  g->hints = std::make_unique<HINTSET>(2);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  // Hint links name nodes by index, so they must move with the inserted nodes. Old nodes 0 to 5
  // become 0, 1, 3, 4, 6 and 7, which turns {1, 4} into {1, 6}, {2, 3} into {3, 4} and {0, 5} into
  // {0, 7}.
  const HLINK links[] = {{1, 4}, {2, 3}, {0, 5}};
  g->hints->vlinks->Append(links, 3);
  font->glyphs.Append(&g, 1);

  ReadBack back = ReadFromMemory(WriteToMemory(*font));
  ASSERT_EQ(back.result, 1);
  const GLYPH& read = *back.font->glyphs.data()[4];
  ASSERT_EQ(read.NodeCount(), 8);
  const int kinds[] = {nMOVE, nOFF, nLINE, nCURVE, nOFF, nLINE, nCURVE, nCURVE};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(read.GetNode(i)->Kind(), kinds[i]) << i;
  // (a + b) / 2 truncated toward zero, master by master.
  EXPECT_EQ(read.GetNode(2)->Point(0, 0, 2), SPOINT(-150, 150));
  EXPECT_EQ(read.GetNode(2)->Point(0, 1, 2), SPOINT(-149, 51));
  EXPECT_EQ(read.GetNode(5)->Point(0, 0, 2), SPOINT(350, 153));
  EXPECT_EQ(read.GetNode(5)->Point(0, 1, 2), SPOINT(350, 154));
  // The whole header is compared, not just the kind: the inserted line carries no flags, and the
  // smooth flag stays with the curve it was set on.
  EXPECT_EQ(read.GetNode(5)->header, nLINE);
  EXPECT_EQ(read.GetNode(6)->header, nCURVE | nSMOOTH);
  const EXARRAY<HLINK>& shifted = *read.hints->vlinks;
  ASSERT_EQ(shifted.count, 3);
  EXPECT_EQ(shifted.data()[0], HLINK(1, 6));
  EXPECT_EQ(shifted.data()[1], HLINK(3, 4));
  EXPECT_EQ(shifted.data()[2], HLINK(0, 7));
  // The other glyphs, which have no such place, are left as they were.
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(BytesOf(font->glyphs.data()[i]), BytesOf(back.font->glyphs.data()[i])) << i;
}

TEST(VfbFileTest, ComponentsNamingNoGlyphAreRemoved) {
  auto font = fixtures::MakeVfbGappedFont();  // glyphs at 0, 2 and 4
  GLYPH& composite = *font->glyphs.data()[0];
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  // With five slots only 2 and 4 name a glyph. 7 lies beyond the table, 5 is the first index past
  // its end, -1 is negative and 3 is an empty slot. The order of those that stay is kept.
  for (int32_t index : {2, 7, -1, 3, 4, 5}) {
    SEACDATA c;
    c.index = index;
    composite.components->Append(&c, 1);
  }
  GLYPH& lost = *font->glyphs.data()[2];
  lost.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA beyond;
  beyond.index = 7;
  lost.components->Append(&beyond, 1);

  ReadBack back = ReadFromMemory(WriteToMemory(*font));
  ASSERT_EQ(back.result, 1);
  EXPECT_EQ(fixtures::ComponentIndexes(*back.font->glyphs.data()[0]), (std::vector<int32_t>{2, 4}));
  // When every component goes, the list itself goes as well, so the glyph is no longer a composite
  // with nothing in it.
  EXPECT_EQ(back.font->glyphs.data()[2]->components, nullptr);
}

// On reading, stem i takes its width from stem snap i of master 0, as long as i is below the
// number of snaps. Vertical snaps feed vstem_data and horizontal ones hstem_data.
TEST(VfbFileTest, TrueTypeStemsTakeTheStemSnapsOfMasterZero) {
  FONT font(1);
  font.info.upm = 2048;
  font.info.stem_snap_v_num = 2;
  font.info.stem_snap_h_num = 1;
  font.masters.masters[0].stem_snap_v[0] = 80;
  font.masters.masters[0].stem_snap_v[1] = 95;
  font.masters.masters[0].stem_snap_h[0] = 41;
  TTINFO_STEMRECORD unnamed;
  TTINFO_STEMRECORD named;
  std::strcpy(named.name, "bar");
  named.ppm[0] = 7;
  named.width = 10;
  // There are two vertical snaps, so this third stem has no counterpart and must come back as it
  // was, with its width of 3.
  TTINFO_STEMRECORD beyond;
  beyond.width = 3;
  for (const TTINFO_STEMRECORD& s : {unnamed, named, beyond})
    font.ttinfo.vstem_data.Append(&s, 1);
  font.ttinfo.hstem_data.Append(&unnamed, 1);

  ReadBack back = ReadFromMemory(WriteToMemory(font));
  ASSERT_EQ(back.result, 1);
  const EXARRAY<TTINFO_STEMRECORD>& v = back.font->ttinfo.vstem_data;
  ASSERT_EQ(v.count, 3);
  // A stem without a name gets one made from the direction and the width. The other thresholds are
  // expected to be what the constructor derives from the width and the units per em, since the
  // whole record is compared.
  TTINFO_STEMRECORD first(80, 2048);
  std::strcpy(first.name, "X: 80");
  EXPECT_EQ(v.data()[0], first);
  // The stored width of 10 gives way to the snap's 95, while the name that was set is kept.
  TTINFO_STEMRECORD second(95, 2048);
  std::strcpy(second.name, "bar");
  second.ppm[0] = 7;  // set thresholds stay
  EXPECT_EQ(v.data()[1], second);
  EXPECT_EQ(v.data()[2], beyond);
  TTINFO_STEMRECORD horizontal(41, 2048);
  std::strcpy(horizontal.name, "Y: 41");
  ASSERT_EQ(back.font->ttinfo.hstem_data.count, 1);
  EXPECT_EQ(back.font->ttinfo.hstem_data.data()[0], horizontal);
}

TEST(VfbFileTest, HheaMetricsComeFromTheWindowsMetricsWhenTheFileLacksThem) {
  auto font = fixtures::MakeVfbFullFont(0);
  font->ttinfo.os2_us_win_ascent = 1010;
  font->ttinfo.os2_us_win_descent = 333;
  const std::string bytes = WriteToMemory(*font);
  // A record that is absent leaves the new font's own value, unless both are.
  const TTINFO defaults;
  const struct {
    const char* name;
    std::vector<uint16_t> dropped;
    int16_t ascender;
    int16_t descender;
  } cases[] = {
      {"both present", {}, 940, -260},
      {"ascender only", {1279}, 940, defaults.hhea_descender},
      {"descender only", {1278}, defaults.hhea_ascender, -260},
      {"neither", {1278, 1279}, 1010, -333},  // the descent counts downward
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edited = WithoutRecords(bytes, [&](const Record& r) {
      return std::find(c.dropped.begin(), c.dropped.end(), r.tag) != c.dropped.end();
    });
    ReadBack back = ReadFromMemory(edited);
    ASSERT_EQ(back.result, 1);
    EXPECT_EQ(back.font->ttinfo.hhea_ascender, c.ascender);
    EXPECT_EQ(back.font->ttinfo.hhea_descender, c.descender);
  }
}

// The buffer size includes the terminator: 8 bytes hold "Serivox" and a zero, and 1 byte holds an
// empty string, which still counts as a name found. A name longer than 1023 bytes is cut there
// however large the buffer is. A font without a name gives 0 and an empty string.
TEST(VfbFileTest, FontNameIsFoundCutToTheBufferAndTerminated) {
  const std::string longName(3000, 'n');
  const struct {
    const char* name;
    const char* fontName;
    size_t buffer;
    int result;
    std::string expected;
  } cases[] = {
      {"whole name", "SerivoxTest-Bold", 64, 1, "SerivoxTest-Bold"},
      {"cut to the buffer", "SerivoxTest-Bold", 8, 1, "Serivox"},
      {"one-byte buffer", "SerivoxTest-Bold", 1, 1, ""},
      {"no name", nullptr, 64, 0, ""},
      {"cut to 1023 bytes", longName.c_str(), 4096, 1, std::string(1023, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(1);
    SetString(&font.info.font_name, c.fontName);
    const std::string bytes = WriteToMemory(font);
    OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kReadMode);
    // One byte more than the reader is told about, filled with a marker, so that a terminator
    // written one place too far is noticed.
    std::vector<char> out(c.buffer + 1, 'x');
    EXPECT_EQ(in.ReadFontName(out.data(), c.buffer), c.result);
    EXPECT_EQ(std::string(out.data()), c.expected);
    EXPECT_EQ(out[c.buffer], 'x') << "wrote past the buffer";
  }

  const std::string notAFont(200, '\x1A');
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(notAFont.data()), notAFont.size(), kReadMode);
  char out[16] = "unchanged";
  EXPECT_EQ(in.ReadFontName(out, sizeof out), 0);
}

using VfbDiskTest = fixtures::ScratchFolderTest;

TEST_F(VfbDiskTest, FontOfFiveThousandSlotsIsRefusedBeforeTheFileIsTouched) {
  auto font = fixtures::MakeVfbGappedFont();
  GLYPH* none = nullptr;
  // The loop stops two short of the limit and one glyph follows, which gives 4999 slots, the
  // largest number the writer takes with its limit of 5000.
  while (font->glyphs.count < SAVESTREAM::kGlyphLimit - 2)
    font->glyphs.Append(&none, 1);
  // The last slot has to hold a glyph. If it were empty, the reader would drop the whole run of
  // empty slots and the count of 4999 could not be checked.
  GLYPH* last = fixtures::MakeVfbGlyph(1, "last");
  font->glyphs.Append(&last, 1);
  ASSERT_EQ(font->glyphs.count, 4999);

  const std::filesystem::path path = dir_ / "limit.vfb";
  {
    // The block ends the stream's life before the file is read back, so nothing is still held by
    // the stream when the bytes are compared.
    SAVESTREAM out(path.c_str(), kWriteMode);
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 1);
  }
  const std::string written = FileBytes(path);
  {
    OPENSTREAM in(path.c_str(), kReadMode);
    FONT* read = nullptr;
    EXPECT_EQ(in.ReadFont(&read, nullptr, 0), 1);
    std::unique_ptr<FONT> owner(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->glyphs.count, 4999);
    EXPECT_STREQ(read->glyphs.data()[4998]->Name(), "last");
  }

  GLYPH* more = fixtures::MakeVfbGlyph(1, "one too many");
  font->glyphs.Append(&more, 1);
  {
    // The stream is opened on a file that already holds a good font. Neither its construction nor
    // the refused write may empty that file, which the comparison with the bytes saved earlier
    // checks.
    SAVESTREAM out(path.c_str(), kWriteMode);
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 0);
  }
  EXPECT_EQ(FileBytes(path), written) << "the existing file was touched";
  const std::filesystem::path fresh = dir_ / "never.vfb";
  {
    // For a path with no file yet, a refused write must not leave an empty one behind. The same
    // stream is also given no font at all, which is refused in the same way.
    SAVESTREAM out(fresh.c_str(), kWriteMode);
    EXPECT_EQ(out.WriteFont(font.get(), nullptr), 0);
    EXPECT_EQ(out.WriteFont(nullptr, nullptr), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST_F(VfbDiskTest, FontRoundTripsThroughAFileOnDisk) {
  auto font = fixtures::MakeVfbFullFont(1);
  const std::filesystem::path path = dir_ / "Serivox Test.vfb";
  {
    SAVESTREAM out(path.c_str(), kWriteMode);
    ASSERT_EQ(out.WriteFont(font.get(), nullptr), 1);
  }
  // Output to disk and to memory has to be the same bytes, so what the other tests show with
  // memory streams holds for files too.
  EXPECT_EQ(FileBytes(path), WriteToMemory(*font));

  OPENSTREAM in(path.c_str(), kReadMode);
  ASSERT_TRUE(in.good());
  FONT* read = nullptr;
  ASSERT_EQ(in.ReadFont(&read, nullptr, 0), 1);
  std::unique_ptr<FONT> owner(read);
  ExpectSameFont(*font, *read);
  // A font read from disk remembers the path it came from.
  EXPECT_EQ(Text(read->file_name), path.string());

  // A path that does not exist shows in good() right after construction, and a read from that
  // stream fails with 0 instead of needing the check first. Deleting the pointer is fine if it is
  // still null.
  OPENSTREAM missing((dir_ / "missing.vfb").c_str(), kReadMode);
  EXPECT_FALSE(missing.good());
  FONT* none = nullptr;
  EXPECT_EQ(missing.ReadFont(&none, nullptr, 0), 0);
  delete none;

  // The folder is missing, so the file cannot be created. The failure is reported by the result of
  // WriteFont, with nothing else asked of the caller.
  SAVESTREAM nowhere((dir_ / "no folder" / "x.vfb").c_str(), kWriteMode);
  EXPECT_EQ(nowhere.WriteFont(font.get(), nullptr), 0);
}

// The slot itself travels in every case, -1 included, but the chart mode is taken over only when
// the slot is not -1. The first case writes the codepage mode with no slot and gets the names mode
// back. Index mode has no stored form of its own and returns as names.
TEST(VfbFileTest, WindowStateRestoresTheChartModeOnlyForAGivenSlot) {
  const struct {
    const char* name;
    int32_t slot;
    int32_t written;
    int32_t read;
  } cases[] = {
      {"no slot", -1, FONT::kCodepageMode, FONT::kNamesMode},
      {"codepages", 4, FONT::kCodepageMode, FONT::kCodepageMode},
      {"Unicode ranges", 0, FONT::kUnicodeRangeMode, FONT::kUnicodeRangeMode},
      {"names", 2, FONT::kNamesMode, FONT::kNamesMode},
      {"index mode is stored as names", 2, FONT::kIndexMode, FONT::kNamesMode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(1);
    // The mode belongs to the font and the slot to the stream, so one is set here and the other in
    // the setup hook, both before the write begins.
    font.chart_mode = c.written;
    ReadBack back =
        ReadFromMemory(WriteToMemory(font, [&](SAVESTREAM& out) { out.encoding_slot = c.slot; }));
    ASSERT_EQ(back.result, 1);
    EXPECT_EQ(back.restoredSlot, c.slot);
    EXPECT_EQ(back.font->chart_mode, c.read);
  }
}

TEST(VfbFileTest, RecordsTheLoopDoesNotKnowArePassedOver) {
  auto font = fixtures::MakeVfbGappedFont();
  const std::string bytes = WriteToMemory(*font);
  // Three records the glyph loop must skip by their length: one with a payload, one empty, and
  // 513, a tag the writer uses elsewhere in a file. They go in front of the first empty slot,
  // between glyphs, so a reader that took one of them for a slot would shift all later glyphs.
  const std::string unknown = RecordBytes(3000, std::string(10, '\x02')) + RecordBytes(6, "") +
                              RecordBytes(513, std::string(3, '\x05'));
  ReadBack back = ReadFromMemory(WithRecordBefore(bytes, vfb::kEmptySlot, unknown));
  ASSERT_EQ(back.result, 1);
  ExpectSameFont(*font, *back.font);

  // Nothing is read after the end of the font data.
  const std::string afterEnd =
      WithRecordBefore(bytes, vfb::kEndOfFile, RecordBytes(vfb::kGlyph, std::string(5, '\xFF')));
  // The bytes inserted before the last record would make a broken glyph if they were read. The
  // result stays 1 because reading has stopped by then.
  EXPECT_EQ(ReadFromMemory(afterEnd).result, 1);
}

TEST(VfbFileTest, FileMustOpenWithEmptyRecordsOneAndFour) {
  auto font = fixtures::MakeVfbGappedFont();
  const std::string bytes = WriteToMemory(*font);
  const std::string head = bytes.substr(0, vfb::kHeaderSize);
  // Skips the file header and the two opening records, which are empty and so four bytes each. The
  // cases below put their own opening in front of this rest.
  const std::string rest = bytes.substr(vfb::kHeaderSize + 8);
  // The two opening records must both be there and both be empty, but records before them are
  // passed over. The version case changes the single byte at offset 6 of the file header, which is
  // enough for the file to be refused.
  const struct {
    const char* name;
    std::string file;
    int result;
  } cases[] = {
      {"as written", bytes, 1},
      {"record 1 with a payload", head + RecordBytes(1, "ab") + RecordBytes(4, "") + rest, 0},
      {"record 4 with a payload", head + RecordBytes(1, "") + RecordBytes(4, "x") + rest, 0},
      {"record 4 missing", head + RecordBytes(1, "") + rest, 0},
      {"other records before them",
       head + RecordBytes(77, "zz") + RecordBytes(1, "") + RecordBytes(4, "") + rest, 1},
      {"wrong version", std::string(bytes).replace(6, 1, 1, '\x02'), 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFromMemory(c.file).result, c.result);
  }
}

TEST(VfbFileTest, GlyphGroupsOfOlderWritersReadIntoTheFont) {
  auto font = fixtures::MakeVfbGappedFont();
  // With modern_glyphs off, each glyph is written as a group of records opened by kGroupOpen. The
  // counts show that all three glyphs took the older form and that none was written in both.
  const std::string bytes = WriteToMemory(*font, [](SAVESTREAM& out) { out.modern_glyphs = 0; });
  EXPECT_EQ(CountTag(bytes, vfb::kGlyph), 0);
  EXPECT_EQ(CountTag(bytes, vfb::kGroupOpen), 3);

  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  ASSERT_EQ(back.font->glyphs.count, 5);
  // Only the name, outline and width are compared for the older form, and the glyphs have to land
  // in the slots they came from.
  for (int32_t i : {0, 2, 4}) {
    const GLYPH& e = *font->glyphs.data()[i];
    const GLYPH* a = back.font->glyphs.data()[i];
    ASSERT_NE(a, nullptr) << i;
    EXPECT_STREQ(e.Name(), a->Name());
    EXPECT_EQ(BytesOf(&e), BytesOf(a));
    EXPECT_EQ(e.Width(0), a->Width(0));
  }
  EXPECT_EQ(back.font->glyphs.data()[1], nullptr);
}

TEST(VfbFileTest, SecondFontTravelsWithoutItsEmptySlots) {
  auto font = fixtures::MakeVfbGappedFont();
  auto second = fixtures::MakeVfbGappedFont();
  // The name makes the second font's encoding different from the first one's, so the check at the
  // end shows that it was read from its own block.
  second->encoding->SetName(0x41, "two");
  const std::string bytes = WriteToMemory(*font, nullptr, second.get());
  EXPECT_EQ(CountTag(bytes, vfb::kSecondEncodingBlock), 1);
  EXPECT_EQ(CountTag(bytes, vfb::kSecondGroupOpen), 3);

  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  ExpectSameFont(*font, *back.font);
  ASSERT_NE(back.second, nullptr);
  // The second font closes its gaps: its glyphs at 0, 2 and 4 arrive as 0, 1 and 2. That is why
  // glyph i is compared with slot 2 * i of the font that was written.
  ASSERT_EQ(back.second->glyphs.count, 3);
  const char* names[] = {"zero", "two", "four"};
  for (int32_t i = 0; i < 3; ++i) {
    const GLYPH* g = back.second->glyphs.data()[i];
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->Name(), names[i]);
    EXPECT_EQ(BytesOf(g), BytesOf(second->glyphs.data()[2 * i]));
  }
  EXPECT_STREQ(back.second->encoding->GetName(0x41), "two");

  // A caller that takes no second font still reads the file.
  OPENSTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kReadMode);
  FONT* only = nullptr;
  EXPECT_EQ(in.ReadFont(&only, nullptr, 0), 1);
  delete only;
}

// ---- glyphs whose master count is not the font's ----

// The span of glyph slot `slot`: its 2001, 2006 or group record (a group up to
// its closing 1231), and the records after it that belong to the glyph.
std::pair<size_t, size_t> GlyphSlotSpan(const std::string& bytes, int slot) {
  // Counts the records that open a slot, in any of the three forms, until the wanted one is
  // reached; starting at -1 makes the first of them slot 0. If there is no such slot, an empty
  // span at the end of the file is returned, which still works as substr offsets.
  const std::vector<Record> records = RecordsOf(bytes);
  int seen = -1;
  for (size_t k = 0; k < records.size(); ++k) {
    const uint16_t tag = records[k].tag;
    if (tag != vfb::kGlyph && tag != vfb::kEmptySlot && tag != vfb::kGroupOpen) continue;
    if (++seen < slot) continue;
    size_t last = k;
    // A group's inner records have tags of their own, so its end is found by walking to the
    // closing record. The loop stops on that record, and it is therefore part of the span.
    if (tag == vfb::kGroupOpen)
      while (last + 1 < records.size() && records[last].tag != vfb::kGlyphEnd)
        ++last;
    // The tags of records that add to a glyph lie above kGlyph and up to kLastGlyphRecord, with
    // kUnicodes apart from them. kEmptySlot falls inside that range but opens the next slot, so it
    // has to be left out; otherwise replacing one glyph would swallow the empty slot after it.
    auto follows = [](uint16_t t) {
      return t == vfb::kUnicodes ||
             (t > vfb::kGlyph && t <= vfb::kLastGlyphRecord && t != vfb::kEmptySlot);
    };
    while (last + 1 < records.size() && follows(records[last + 1].tag))
      ++last;
    return {records[k].begin, records[last].end};
  }
  ADD_FAILURE() << "no glyph slot " << slot;
  return {bytes.size(), bytes.size()};
}

// The records one glyph writes, in the modern form or as an older group.
std::string GlyphBytes(GLYPH& glyph, int modern) {
  // Writes the glyph alone, without the font around it, so the result can be spliced into an
  // existing file. The glyph's master count need not match that of the file it goes into, which is
  // the point of the tests below.
  SAVESTREAM out(kWriteMode);
  out.modern_glyphs = modern;
  EXPECT_EQ(out.WriteGlyph(&glyph, false), 1);
  return out.Bytes();
}

std::string WithGlyphSlot(const std::string& bytes, int slot, const std::string& records) {
  // The new records may be of another length or form than the old ones. Nothing else needs
  // adjusting, because each record carries just its own length.
  const auto [begin, end] = GlyphSlotSpan(bytes, slot);
  return bytes.substr(0, begin) + records + bytes.substr(end);
}

// The file with the payload of the first record of a tag replaced.
std::string WithPayload(const std::string& bytes, uint16_t tag, const std::string& payload) {
  // The record is rebuilt with a fresh length, so the payload may be shorter or longer than the
  // one it replaces. Later records with the same tag are left alone.
  for (const Record& r : RecordsOf(bytes))
    if (r.tag == tag)
      return bytes.substr(0, r.begin) + RecordBytes(tag, payload) + bytes.substr(r.end);
  ADD_FAILURE() << "no record " << tag;
  return bytes;
}

// A glyph without nodes that still has a value per master.
GLYPH* NodelessGlyph(int masters) {
  // The widths differ by master, 250 and 260 for two, so a value taken from the wrong master
  // shows. Without nodes there is no point data to widen, and the widths and the hint are what is
  // left to get right.
  auto* g = new GLYPH(masters);
  g->SetName("space");
  g->hints = std::make_unique<HINTSET>(masters);
  g->hints->hhints.Append(fixtures::VfbValueSlot(masters, 40, 20).data(), 1);
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(250 + 10 * m));
  return g;
}

GLYPH* CompositeGlyph(int masters) {
  GLYPH* g = fixtures::MakeVfbGlyph(masters, "Aring");
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA ring;
  // Slot 2 of the full font holds a glyph, so the reader's removal of components that name none
  // does not touch this one. Only master 0 is given a delta and a scale; the other masters keep
  // the defaults of a new SEACDATA.
  ring.index = 2;
  ring.delta[0] = SPOINT(15, 720);
  ring.scale[0] = {0.75, 1.25};
  g->components->Append(&ring, 1);
  g->SetKerningPair(3, -25, 0, 1, 0);
  return g;
}

// The file of a full font of 1, 2 or 4 masters whose glyph slot 0 holds
// these glyph records.
std::string FullFontWithGlyph(int masters, const std::string& glyph) {
  // Turns the master count back into the axis count the fixture wants: 1, 2 and 4 masters are 0, 1
  // and 2 axes.
  auto font = fixtures::MakeVfbFullFont(masters == 1 ? 0 : masters == 2 ? 1 : 2);
  return WithGlyphSlot(WriteToMemory(*font), 0, glyph);
}

// A glyph widened to the font's masters keeps its own masters and is, at
// every master beyond them, what it is at master 0; every value array it has
// is laid out for the font's masters. `alone` is the same glyph read from a
// font of its own master count.
void ExpectWidened(const GLYPH& alone, const GLYPH& widened, int masters) {
  ASSERT_EQ(widened.Masters(), masters);
  // The widths of the arrays are checked on the widened glyph itself, before the comparison below
  // works on glyphs of a single master, where the layout no longer shows.
  if (widened.hints) EXPECT_EQ(widened.hints->masters, masters);
  if (widened.guides) EXPECT_EQ(widened.guides->masters, masters);
  if (widened.kerningValues) EXPECT_EQ(widened.kerningValues->width, masters);
  for (int m = 0; m < masters; ++m) {
    SCOPED_TRACE("master " + std::to_string(m));
    // For a glyph of two masters in a font of four, masters 0 and 1 are compared with themselves
    // and masters 2 and 3 with master 0.
    const int from = m < alone.Masters() ? m : 0;
    ExpectSameGlyph(GLYPH(&alone, from, nullptr), GLYPH(&widened, m, nullptr));
  }
}

TEST(VfbFileTest, GlyphWithFewerMastersThanTheFontIsWidenedAndOneWithMoreRefused) {
  struct Case {
    const char* name;
    int masters;  // of the font: 1, 2 or 4
    std::function<GLYPH*()> glyph;
    int modern;
    int result;
  };
  const Case cases[] = {
      {"one master in a font of two", 2, [] { return fixtures::MakeVfbFullGlyph(1, "A"); }, 1, 1},
      {"composite of two masters in a font of four", 4, [] { return CompositeGlyph(2); }, 1, 1},
      {"no nodes, one master in a font of two", 2, [] { return NodelessGlyph(1); }, 1, 1},
      {"older group of one master in a font of four", 4,
       [] { return fixtures::MakeVfbFullGlyph(1, "A"); }, 0, 1},
      {"two masters in a font of one", 1, [] { return fixtures::MakeVfbFullGlyph(2, "A"); }, 1, 0},
      {"four masters in a font of two", 2, [] { return fixtures::MakeVfbFullGlyph(4, "A"); }, 1, 0},
      {"no nodes, two masters in a font of one", 1, [] { return NodelessGlyph(2); }, 1, 0},
      {"older group of two masters in a font of one", 1,
       [] { return fixtures::MakeVfbFullGlyph(2, "A"); }, 0, 0},
  };
  // Each glyph is written once, and the same records go into two files: the font under test and a
  // font with the glyph's own master count. Reading the second gives the reference, so any other
  // repair the reader makes applies to both sides and only the widening is left to compare.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GLYPH> glyph(c.glyph());
    const std::string records = GlyphBytes(*glyph, c.modern);
    ReadBack back = ReadFromMemory(FullFontWithGlyph(c.masters, records));
    ASSERT_EQ(back.result, c.result);
    // A refused file has no glyph to compare; the refusal is the whole result.
    if (c.result == 0) continue;
    ReadBack alone = ReadFromMemory(FullFontWithGlyph(glyph->Masters(), records));
    ASSERT_EQ(alone.result, 1);
    ExpectWidened(*alone.font->glyphs.data()[0], *back.font->glyphs.data()[0], c.masters);
    // The repaired font is a sound one: it writes and reads back.
    EXPECT_EQ(ReadFromMemory(WriteToMemory(*back.font)).result, 1);
  }
}

TEST(VfbFileTest, FontRecordOfMoreMastersWidensEveryGlyphAndOfFewerRefuses) {
  // Empty slots have nothing to widen.
  const std::string gapped = WriteToMemory(*fixtures::MakeVfbGappedFont());
  ReadBack alone = ReadFromMemory(gapped);
  ReadBack wider =
      ReadFromMemory(WithPayload(gapped, vfb::kMasterCount, std::string("\x02\x00", 2)));
  ASSERT_EQ(wider.result, 1);
  ASSERT_EQ(wider.font->glyphs.count, 5);
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const GLYPH* one = alone.font->glyphs.data()[i];
    const GLYPH* read = wider.font->glyphs.data()[i];
    ASSERT_EQ(read != nullptr, one != nullptr);
    if (one) ExpectWidened(*one, *read, 2);
  }

  // The file says one master where its glyphs have two; the design space's
  // records of the second master go too, so that only the glyphs disagree.
  auto font = fixtures::MakeVfbFullFont(1);
  // Counts name, design and info records apart and drops the second of each, the ones of the
  // second master. This works because the predicate sees every record once and in order.
  int seen[3] = {};
  const std::string narrower = WithoutRecords(
      WithPayload(WriteToMemory(*font), vfb::kMasterCount, std::string("\x01\x00", 2)),
      [&](const Record& r) {
        const int k = r.tag == vfb::kMasterName     ? 0
                      : r.tag == vfb::kMasterRecord ? 1
                      : r.tag == vfb::kMasterInfo   ? 2
                                                    : -1;
        return k >= 0 && ++seen[k] == 2;
      });
  EXPECT_EQ(ReadFromMemory(narrower).result, 0);
}

TEST(VfbFileTest, FontGuidesAndMaskAreHeldToTheMasterCountTheFontEndsWith) {
  // A later font record may raise the master count after the font's guides
  // and mask were read with the earlier one; they are widened so that the
  // written file, which stores them after the count, reads again.
  auto font = fixtures::MakeVfbFullFont(1);
  ASSERT_EQ(FontMasters(*font), 2);
  // Sets up by hand the state a later master count leaves behind: guides and a mask for one master
  // in a font of two. MatchMasters has to widen both, keeping the one guide, before the font is
  // written.
  font->guides = std::make_unique<GUIDESET>(1);
  font->guides->hguides.Append(fixtures::VfbValueSlot(1, 640, 0).data(), 1);
  font->mask = std::make_unique<CONTOUR>(1);
  fixtures::AppendVfbSquare(*font->mask, -20, -20, 560);
  ASSERT_EQ(OPENSTREAM::MatchMasters(*font), 1);
  ASSERT_EQ(font->guides->masters, 2);
  EXPECT_EQ(font->guides->hguides.count, 1);
  EXPECT_EQ(font->mask->Masters(), 2);
  ReadBack back = ReadFromMemory(WriteToMemory(*font));
  ASSERT_EQ(back.result, 1);
  ASSERT_NE(back.font->guides, nullptr);
  ExpectSameSlots(font->guides->hguides, back.font->guides->hguides, "font hguides");
  // The reader lays out guides and mask by the font's master count, so data still written for one
  // master would not come back equal.
  EXPECT_EQ(BytesOf(font->mask.get()), BytesOf(back.font->mask.get()));

  // More masters than the font has are refused, as for a glyph.
  auto wider = fixtures::MakeVfbFullFont(1);
  wider->guides = std::make_unique<GUIDESET>(4);
  EXPECT_EQ(OPENSTREAM::MatchMasters(*wider), 0);
  auto widerMask = fixtures::MakeVfbFullFont(1);
  widerMask->mask = std::make_unique<CONTOUR>(4);
  EXPECT_EQ(OPENSTREAM::MatchMasters(*widerMask), 0);
}

// Whatever the reader accepts, the writer's output must read again: every
// input of the native file's fuzz corpus that opens is saved and reopened. The
// corpus holds the file whose font guides were read before a later record
// raised the master count, which once opened and then saved unreadably.
TEST(VfbFileTest, EveryCorpusFileThatOpensSavesToAFileThatOpens) {
  const std::filesystem::path corpus = std::filesystem::path(SERIVOX_FUZZ_CORPUS_DIR) / "vfb_read";
  // Looks for one known file by name, so that a wrong or emptied folder fails here instead of
  // leaving the loop below with nothing to do.
  ASSERT_TRUE(std::filesystem::exists(corpus / "font-guides-read-before-a-later-master-count.vfb"));
  int opened = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a string.
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    ReadBack first = ReadFromMemory(bytes);
    // An input that does not open has nothing to save, so it is left out here and does not count
    // as a failure.
    if (first.result != 1) continue;
    ++opened;
    SCOPED_TRACE(entry.path().filename().string());
    SAVESTREAM out(kWriteMode);
    const int written = out.WriteFont(first.font.get(), nullptr);
    // A font of too many slots is the writer's one refusal.
    if (first.font->glyphs.count >= SAVESTREAM::kGlyphLimit) {
      EXPECT_EQ(written, 0);
      continue;
    }
    ASSERT_EQ(written, 1);
    ReadBack again = ReadFromMemory(out.Bytes());
    EXPECT_EQ(again.result, 1);
    ASSERT_TRUE(again.font);
    EXPECT_EQ(FontMasters(*again.font), FontMasters(*first.font));
    EXPECT_EQ(again.font->GlyphCount(), first.font->GlyphCount());
  }
  // Most of the corpus is damaged on purpose; the seeds and many finds open.
  EXPECT_GT(opened, 10);
}

TEST(VfbFileTest, OlderKerningPairKeepsEveryMasterOfAWidenedGlyph) {
  std::unique_ptr<GLYPH> one(fixtures::MakeVfbFullGlyph(1, "A"));
  // A pair's payload is two 32-bit numbers, here glyph 0 and the other glyph 3, then one 16-bit
  // value for each master of the font: 12 bytes for two masters. The casts keep the two's
  // complement bits of the negative values.
  std::vector<uint8_t> pair;
  PutU32(pair, 0);
  PutU32(pair, 3);
  PutU16(pair, uint16_t(-11));
  PutU16(pair, uint16_t(-22));
  const std::string block = RecordBytes(vfb::kKerningBlock, "") +
                            RecordBytes(vfb::kKerningPair, std::string(pair.begin(), pair.end())) +
                            RecordBytes(vfb::kKerningEnd, "");
  const std::string bytes =
      WithRecordBefore(FullFontWithGlyph(2, GlyphBytes(*one, 1)), vfb::kWindowState, block);
  ReadBack back = ReadFromMemory(bytes);
  ASSERT_EQ(back.result, 1);
  // The glyph was stored with one master, while the pair brings two values. Both must arrive, so
  // -22 has to be the pair's own value at master 1 and not a copy of -11 from widening.
  const GLYPH& a = *back.font->glyphs.data()[0];
  ASSERT_EQ(a.Masters(), 2);
  const int32_t k = a.FindKerningPair(3);
  ASSERT_GE(k, 0);
  EXPECT_EQ(a.kerningValues->data()[2 * k], -11);
  EXPECT_EQ(a.kerningValues->data()[2 * k + 1], -22);
}

// ---- damaged background images ----

// An image record: the box, then the image's stream form with the given
// packed bytes.
std::string ImageRecordPayload(const SRECT& box, int32_t w, int32_t h,
                               const std::vector<uint8_t>& packed) {
  // Seven integers come first: the four sides of the box, the width, the height and the number of
  // packed bytes. That number always matches the bytes that follow, so the damage in the cases
  // below lies in the packets or in the image size, not in the count.
  const std::vector<uint8_t> form = fixtures::Written([&](BINSTREAM& s) {
    for (int32_t v : {int32_t(box.xMin), int32_t(box.yMin), int32_t(box.xMax), int32_t(box.yMax), w,
                      h, int32_t(packed.size())})
      s.WriteInt(v);
    s.WriteBlock(packed.data(), int32_t(packed.size()));
  });
  return std::string(form.begin(), form.end());
}

TEST(VfbFileTest, FontWithADamagedBackgroundImageOpens) {
  // A damaged image must not cost the user the font: the reader keeps the rows it could unpack or
  // drops the image, and then reads the remaining records as usual.
  const SRECT box{-5, -6, 300, 400};
  // The first glyph's image is 40 x 30: 6 bytes a row, 180 bytes.
  struct Case {
    const char* name;
    std::string payload;
    size_t covered;  // leading bytes the packets fill with 0x5A; -1: no image
  };
  const size_t kDropped = size_t(-1);
  // A packet opening with a byte n of 0x80 or more repeats the next byte 257 - n times: 0xFB gives
  // 6, 0x80 gives 129, 0xC5 gives 60 and 0xCE gives 51. Two runs of 6 cover 12 bytes. 129 + 60 is
  // 189, past the 180 of the image, so only the first run counts, while 129 + 51 fills it exactly.
  // The byte 0x09 announces ten literal bytes where one is left, so that packet adds nothing.
  const Case cases[] = {
      {"packets end before the image", ImageRecordPayload(box, 40, 30, {0xFB, 0x5A, 0xFB, 0x5A}),
       12},
      {"packet past the packed bytes", ImageRecordPayload(box, 40, 30, {0xFB, 0x5A, 0x09, 1}), 6},
      {"packet past the image", ImageRecordPayload(box, 40, 30, {0x80, 0x5A, 0xC5, 0x5A}), 129},
      {"stray packet after the image",
       ImageRecordPayload(box, 40, 30, {0x80, 0x5A, 0xCE, 0x5A, 0x00, 7}), 180},
      {"more bytes than two packed bytes can describe",
       ImageRecordPayload(box, 40, 30, {0x80, 0x5A}), kDropped},
      {"record cut inside the box", std::string(2, '\x8B'), kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = fixtures::MakeVfbFullFont(0);
    // The replaced record has a correct length of its own, whatever its payload holds, so the
    // reader can find the next record even when this one ends inside the box.
    const std::string bytes = WithPayload(WriteToMemory(*font), vfb::kGlyphImage, c.payload);
    ReadBack back = ReadFromMemory(bytes);
    ASSERT_EQ(back.result, 1);

    // The font is the one written but for the first glyph's image.
    GLYPH& expected = *font->glyphs.data()[0];
    if (c.covered == kDropped) {
      expected.ClearImage();
    } else {
      expected.image.Create(40, 30);
      expected.image.Fill(0);
      std::memset(expected.image.bits, 0x5A, c.covered);
      expected.imageBox = box;
    }
    ExpectSameFont(*font, *back.font);
    // Needed besides the comparison above, which skips the box of a glyph that has no pixels.
    if (c.covered == kDropped) EXPECT_TRUE(back.font->glyphs.data()[0]->imageBox.IsEmpty());
  }
}

// A cut file reads as whole only once it holds the end of the font data; any
// shorter cut fails without harm.
void ExpectCutsFail(const std::string& bytes, const std::vector<size_t>& cuts) {
  const std::vector<Record> records = RecordsOf(bytes);
  ASSERT_GE(records.size(), 2u);
  // The end of the font data is the last record but one, with only the closing record after it. A
  // cut at or past that point reads as whole, even if it goes through the closing record; one byte
  // less must fail.
  const size_t endOfFont = records[records.size() - 2].end;
  for (size_t n : cuts) {
    ReadBack back = ReadFromMemory(bytes.substr(0, n));
    // Stops at the first wrong cut, so that one mistake does not report thousands of lengths. The
    // font of a failed read is released by ReadBack at the end of each round.
    ASSERT_EQ(back.result, n >= endOfFont ? 1 : 0) << "cut at " << n;
  }
}

TEST(VfbFileTest, CutSmallFileFailsAtEveryLengthBeforeTheEndOfTheFontData) {
  // Glyphs, empty slots and every font block, without the encoding's names.
  auto small = fixtures::MakeVfbGappedFont();
  // Each length is read from the start, so the work grows with the square of the file's size.
  // Clearing the names keeps the file small enough to try every one.
  small->encoding->Clear();
  const std::string smallBytes = WriteToMemory(*small);
  // One more than the size, because both the empty file and the whole file are tried.
  std::vector<size_t> every(smallBytes.size() + 1);
  for (size_t n = 0; n < every.size(); ++n)
    every[n] = n;
  ExpectCutsFail(smallBytes, every);
}

TEST(VfbFileTest, CutFileFailsInsideAndBetweenAllRecordsOfEveryPart) {
  // The encoding's many name records aside.
  auto full = fixtures::MakeVfbFullFont(1);
  const std::string fullBytes = WriteToMemory(*full);
  std::vector<size_t> cuts;
  for (const Record& r : RecordsOf(fullBytes)) {
    if (r.tag == vfb::kEncodingName || r.tag == vfb::kSecondEncodingName) continue;
    // Four cuts for each record: inside its header, at its middle, one byte short of its end and
    // just after it. A record from 100 to 104 is cut at 101, 102, 103 and 104. This reaches every
    // kind of record in the full font without trying each of its many lengths.
    for (size_t n : {r.begin + 1, (r.begin + r.end) / 2, r.end - 1, r.end})
      if (n <= fullBytes.size()) cuts.push_back(n);
  }
  ExpectCutsFail(fullBytes, cuts);
}

}  // namespace
