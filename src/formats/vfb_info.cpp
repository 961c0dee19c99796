// The font information block of the native file: records 257 to 513 with the
// names, PostScript and TrueType values of the font as a whole.
//
// Fixed-size records are read leniently: a record shorter than its field
// replaces the low bytes of the field's little-endian image (the rest keeps
// its value), a longer one fills the field and its surplus is skipped. Files
// of earlier versions that wrote a narrower or wider value still read, and no
// length taken from a file ever decides how many bytes land in a field. The
// records whose value is checked (the master count, the 16-bit TrueType and
// PCL values, the Unicode ranges, the old master metrics) demand their exact
// length instead and fail the read otherwise.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/mmspace.h"
#include "model/ot_data.h"
#include "model/ttinfo.h"

namespace {

// The string records of the full information, in the order they are written.
constexpr uint16_t kNameStrings[] = {
    vfb::kVersion,        vfb::kNotice,      vfb::kFullName,  vfb::kFamilyName,
    vfb::kPrefFamilyName, vfb::kMenuName,    vfb::kWeight,    vfb::kWidth,
    vfb::kLicense,        vfb::kLicenseUrl,  vfb::kCopyright, vfb::kTrademark,
    vfb::kDesigner,       vfb::kDesignerUrl, vfb::kVendorUrl, vfb::kSource};
constexpr uint16_t kStyleStrings[] = {vfb::kTTVersion,     vfb::kTTUniqueId,    vfb::kStyleName,
                                      vfb::kPrefStyleName, vfb::kMacCompatible, vfb::kFurtherName};
// The 16-bit records of the full information after the XUID, in order.
constexpr uint16_t kVersionValues[] = {vfb::kXuidCount, vfb::kYear, vfb::kVersionMajor,
                                       vfb::kVersionMinor, vfb::kUpm};
// The counts of the per-master zone and stem arrays, always written.
constexpr uint16_t kHintingCounts[] = {vfb::kBlueValuesCount,  vfb::kOtherBluesCount,
                                       vfb::kFamilyBluesCount, vfb::kFamilyOtherBluesCount,
                                       vfb::kStemSnapHCount,   vfb::kStemSnapVCount,
                                       vfb::kFontStyle};

constexpr int kUnicodeRangeWords = 4;
constexpr int kXuidValues = 20;
constexpr uint32_t kGaspRecordBytes = 4;
constexpr uint32_t kTableTagBytes = 4;

// The text field of a string record, null for other tags. Font is FONT or
// const FONT, so the writer and the reader share one mapping.
template <typename Font>
auto StringField(Font& font, uint16_t t) -> decltype(&font.info.version) {
  auto& info = font.info;
  switch (t) {
    case vfb::kFontName:
      return &info.font_name;
    case vfb::kVersion:
      return &info.version;
    case vfb::kNotice:
      return &info.notice;
    case vfb::kFullName:
      return &info.full_name;
    case vfb::kFamilyName:
      return &info.family_name;
    case vfb::kPrefFamilyName:
      return &info.pref_family_name;
    case vfb::kMenuName:
      return &info.menu_name;
    case vfb::kWeight:
      return &info.weight;
    case vfb::kWidth:
      return &info.width;
    case vfb::kLicense:
      return &info.license;
    case vfb::kLicenseUrl:
      return &info.license_url;
    case vfb::kCopyright:
      return &info.copyright;
    case vfb::kTrademark:
      return &info.trademark;
    case vfb::kDesigner:
      return &info.designer;
    case vfb::kDesignerUrl:
      return &info.designer_url;
    case vfb::kVendorUrl:
      return &info.vendor_url;
    case vfb::kSource:
      return &info.source;
    case vfb::kTTVersion:
      return &info.tt_version;
    case vfb::kTTUniqueId:
      return &info.tt_u_id;
    case vfb::kStyleName:
      return &info.style_name;
    case vfb::kPrefStyleName:
      return &info.pref_style_name;
    case vfb::kMacCompatible:
      return &info.mac_compatible;
    case vfb::kFurtherName:
      return &font.further_name;
    case vfb::kPclCharsSet:
      return &info.pcl_chars_set;
    default:
      return nullptr;
  }
}

// Calls visit(field) with the field of a plain 16-bit record and answers true;
// false for other tags. The field may be 16 or 32 bits wide.
template <typename Font, typename Visit>
bool VisitU16Field(Font& font, uint16_t t, Visit&& visit) {
  auto& info = font.info;
  auto& tt = font.ttinfo;
  switch (t) {
    case vfb::kIsFixedPitch:
      visit(info.is_fixed_pitch);
      return true;
    case vfb::kUnderlinePosition:
      visit(info.underline_position);
      return true;
    case vfb::kUnderlineThickness:
      visit(info.underline_thickness);
      return true;
    case vfb::kMsCharset:
      visit(info.ms_charset);
      return true;
    case vfb::kXuidCount:
      visit(info.xuid_num);
      return true;
    case vfb::kYear:
      visit(info.year);
      return true;
    case vfb::kVersionMajor:
      visit(info.version_major);
      return true;
    case vfb::kVersionMinor:
      visit(info.version_minor);
      return true;
    case vfb::kUpm:
      visit(info.upm);
      return true;
    case vfb::kBlueValuesCount:
      visit(info.blue_values_num);
      return true;
    case vfb::kOtherBluesCount:
      visit(info.other_blues_num);
      return true;
    case vfb::kFamilyBluesCount:
      visit(info.family_blues_num);
      return true;
    case vfb::kFamilyOtherBluesCount:
      visit(info.family_other_blues_num);
      return true;
    case vfb::kStemSnapHCount:
      visit(info.stem_snap_h_num);
      return true;
    case vfb::kStemSnapVCount:
      visit(info.stem_snap_v_num);
      return true;
    case vfb::kFontStyle:
      visit(info.font_style);
      return true;
    case vfb::kPclId:
      visit(info.pcl_id);
      return true;
    case vfb::kVpId:
      visit(info.vp_id);
      return true;
    case vfb::kMsId:
    case vfb::kOldMsId:
      visit(info.ms_id);
      return true;
    case vfb::kHheaLineGap:
      visit(tt.hhea_line_gap);
      return true;
    case vfb::kHheaAscender:
      visit(tt.hhea_ascender);
      return true;
    case vfb::kHheaDescender:
      visit(tt.hhea_descender);
      return true;
    default:
      return false;
  }
}

// The largest value a count record may leave in its field: each indexes an
// array of the master records or the XUID, so nothing larger may be stored.
// -1 for records without a bound.
int32_t CountLimit(uint16_t t) {
  switch (t) {
    case vfb::kBlueValuesCount:
      return 14;
    case vfb::kOtherBluesCount:
      return 10;
    case vfb::kFamilyBluesCount:
      return 14;
    case vfb::kFamilyOtherBluesCount:
      return 10;
    case vfb::kStemSnapHCount:
      return 12;
    case vfb::kStemSnapVCount:
      return 12;
    case vfb::kXuidCount:
      return kXuidValues;
    default:
      return -1;
  }
}

// The per-master metrics of master 0 carried by old files, 16 bits each.
int32_t* OldMasterMetric(FONT& font, uint16_t t) {
  MASTERINFO& m = font.masters.masters[0];
  switch (t) {
    case vfb::kOldAscender:
      return &m.ascender;
    case vfb::kOldDescender:
      return &m.descender;
    case vfb::kOldCapHeight:
      return &m.cap_height;
    case vfb::kOldXHeight:
      return &m.x_height;
    default:
      return nullptr;
  }
}

// ---- little-endian images of fixed fields ----

template <typename T>
uint64_t BitsOf(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<uint64_t>(v);
  else
    return uint64_t(std::make_unsigned_t<T>(v));
}

template <typename T>
T FromBits(uint64_t bits) {
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<T>(bits);
  else
    return T(std::make_unsigned_t<T>(bits));
}

// Reads a fixed record of `length` bytes over the start of `image` (size
// bytes): min(length, size) bytes are read, the rest of the payload skipped.
bool ReadOver(TAGSTREAMI& s, uint32_t length, uint8_t* image, uint32_t size) {
  uint32_t n = std::min(length, size);
  return s.Read(image, n) && s.Skip(length - n);
}

// The same for one number: the payload replaces the low bytes of the value.
template <typename T>
bool ReadValueOver(TAGSTREAMI& s, uint32_t length, T* value) {
  static_assert(sizeof(T) <= sizeof(uint64_t));
  uint8_t image[sizeof(T)];
  uint64_t bits = BitsOf(*value);
  for (size_t k = 0; k < sizeof(T); ++k)
    image[k] = uint8_t(bits >> (8 * k));
  if (!ReadOver(s, length, image, sizeof image)) return false;
  bits = 0;
  for (size_t k = 0; k < sizeof(T); ++k)
    bits |= uint64_t(image[k]) << (8 * k);
  *value = FromBits<T>(bits);
  return true;
}

bool ReadXuid(TAGSTREAMI& s, uint32_t length, int32_t (&xuid)[kXuidValues]) {
  std::vector<uint8_t> image;
  for (int32_t v : xuid)
    PutU32(image, uint32_t(v));
  if (!ReadOver(s, length, image.data(), uint32_t(image.size()))) return false;
  for (int k = 0; k < kXuidValues; ++k)
    xuid[k] = int32_t(GetU32(image.data() + 4 * k));
  return true;
}

// Reads a whole payload of bytes; the caller checked the length against the
// bytes left, so the allocation is justified by the file.
bool ReadTagBytes(TAGSTREAMI& s, uint32_t length, std::vector<uint8_t>* out) {
  std::vector<uint8_t> bytes(length);
  if (!s.Read(bytes.data(), length)) return false;
  *out = std::move(bytes);
  return true;
}

// ---- number streams made by this block ----

void WriteCollection(BINSTREAM& s, const EXARRAY<int32_t>& collection) {
  s.WriteInt(collection.count);
  for (int32_t i = 0; i < collection.count; ++i)
    s.WriteInt(collection.data()[i]);
}

// Appends the collection's indexes; the count must fit in the bytes left
// (each index takes at least one), so a hostile count allocates nothing.
bool ReadCollection(BINSTREAM& s, EXARRAY<int32_t>& collection) {
  int32_t count = s.ReadInt();
  if (s.ReadPastEnd() || count < 0 || count > s.BytesLeft()) return false;
  std::vector<int32_t> indexes(static_cast<size_t>(count));
  for (int32_t& index : indexes)
    index = s.ReadInt();
  if (s.ReadPastEnd()) return false;
  collection.Append(indexes.data(), count);
  return true;
}

void WritePcl(BINSTREAM& s, const PCLT_VALUES& p) {
  s.WriteInt(int32_t(p.font_number));
  for (uint16_t v : {p.pitch, p.x_height, p.style, p.type_family, p.cap_height, p.symbol_set})
    s.WriteInt(v);
  s.WriteBlock(p.typeface, sizeof p.typeface);
  s.WriteBlock(p.character_complement, sizeof p.character_complement);
  s.WriteBlock(p.file_name, sizeof p.file_name);
  s.WriteByte(p.stroke_weight);
  s.WriteByte(p.width_type);
  s.WriteByte(p.serif_style);
}

// Decodes into a copy so that a cut record leaves the font's record alone.
bool ReadPcl(BINSTREAM& s, PCLT_VALUES& out) {
  PCLT_VALUES p = out;
  p.font_number = uint32_t(s.ReadInt());
  for (uint16_t* v :
       {&p.pitch, &p.x_height, &p.style, &p.type_family, &p.cap_height, &p.symbol_set})
    *v = uint16_t(s.ReadInt());
  s.ReadBlock(p.typeface, sizeof p.typeface);
  s.ReadBlock(p.character_complement, sizeof p.character_complement);
  s.ReadBlock(p.file_name, sizeof p.file_name);
  p.stroke_weight = s.ReadByte();
  p.width_type = s.ReadByte();
  p.serif_style = s.ReadByte();
  if (s.ReadPastEnd()) return false;
  out = p;
  return true;
}

// Drops the per-size zone records of zones the font no longer has: the zone
// count is half the number of BlueValues and OtherBlues entries.
void PruneZoneRecords(FONT& font) {
  int64_t zones = (int64_t(font.info.blue_values_num) + font.info.other_blues_num) / 2;
  EXARRAY<PPMRECORD>& records = font.ttinfo.ppm_records;
  PPMRECORD* r = records.data();
  int32_t kept = 0;
  for (int32_t i = 0; i < records.count; ++i)
    if (r[i].first_key < zones) r[kept++] = r[i];
  if (kept < records.count) records.RemoveAt(kept, records.count - kept, true);
}

}  // namespace

int SAVESTREAM::WriteFontInfo(const FONT& font) {
  const FONTINFO& info = font.info;
  const TTINFO& tt = font.ttinfo;
  const bool full = (write_flags & kFullInfo) != 0;

  auto writeStrings = [&](const auto& tags) {
    for (uint16_t t : tags)
      if (!WriteString(t, StringField(font, t)->Get())) return false;
    return true;
  };
  auto writeU16 = [&](const auto& tags) {
    for (uint16_t t : tags) {
      int ok = 0;
      VisitU16Field(font, t, [&](const auto& field) { ok = WriteU16Record(t, int32_t(field)); });
      if (!ok) return false;
    }
    return true;
  };
  auto writeRaw = [&](uint16_t t, const std::vector<uint8_t>& bytes) {
    return bytes.size() <= std::numeric_limits<uint32_t>::max() &&
           WriteRecord(t, bytes.data(), uint32_t(bytes.size()));
  };
  // Encodes through the payload buffer; the encoder's answer says whether it fit.
  auto writeStream = [&](uint16_t t, auto&& encode) {
    payload.Rewind();
    return encode(payload) && WritePayloadRecord(t);
  };

  if (!WriteRecord(vfb::kFontInfoBlock, nullptr, 0)) return 0;
  if (!WriteString(vfb::kFontName, info.font_name.Get())) return 0;

  if (full) {
    const int32_t masters = FontMasters(font);
    std::vector<uint8_t> weights;
    for (int32_t m = 0; m < masters; ++m)
      PutDouble(weights, info.weight_vector.x[m]);
    std::vector<uint8_t> uniqueId, italic, slant, xuid;
    PutU32(uniqueId, uint32_t(info.unique_id));
    PutDouble(italic, info.italic_angle);
    PutDouble(slant, info.slant_angle);
    for (int32_t v : info.xuid)
      PutU32(xuid, uint32_t(v));

    if (!WriteU16Record(vfb::kMasterCount, masters) || !writeRaw(vfb::kBlendWeights, weights) ||
        !writeRaw(vfb::kUniqueId, uniqueId) || !writeStrings(kNameStrings) ||
        !writeU16(std::initializer_list<uint16_t>{vfb::kIsFixedPitch}) ||
        !writeRaw(vfb::kItalicAngle, italic) || !writeRaw(vfb::kSlantAngle, slant) ||
        !writeU16(std::initializer_list<uint16_t>{vfb::kUnderlinePosition, vfb::kUnderlineThickness,
                                                  vfb::kMsCharset}) ||
        !WriteRecord(vfb::kPanose, info.panose, sizeof info.panose) ||
        !writeStrings(kStyleStrings) ||
        !WriteRecord(vfb::kVendor, info.vendor, sizeof info.vendor) ||
        !writeRaw(vfb::kXuid, xuid) || !writeU16(kVersionValues))
      return 0;
    auto collection = [&](BINSTREAM& s) {
      WriteCollection(s, font.collection);
      return s.GetSize() <= s.Capacity();
    };
    if (!writeStream(vfb::kCollection, collection)) return 0;
  }

  if (!writeU16(kHintingCounts)) return 0;
  if (info.pcl_id != 0 && !WriteU16Record(vfb::kPclId, info.pcl_id)) return 0;
  if (info.vp_id != 0 && !WriteU16Record(vfb::kVpId, info.vp_id)) return 0;
  if (!WriteU16Record(vfb::kMsId, info.ms_id)) return 0;
  if (!info.pcl_chars_set.IsNull() && !WriteString(vfb::kPclCharsSet, info.pcl_chars_set.Get()))
    return 0;

  std::vector<uint8_t> gasp, ranges;
  for (const TTINFO_GASPRECORD& g : tt.gasp) {
    PutU16(gasp, g.pixel_size);
    PutU16(gasp, g.flags);
  }
  for (uint32_t word : tt.unicode_ranges)
    PutU32(ranges, word);
  if (!writeRaw(vfb::kCvt, tt.cvt) || !writeRaw(vfb::kPrep, tt.prep) ||
      !writeRaw(vfb::kFpgm, tt.fpgm) || !writeRaw(vfb::kGasp, gasp) ||
      !writeStream(vfb::kTrueTypeTables, [&](BINSTREAM& s) { return tt.WriteTables(s); }) ||
      !writeStream(vfb::kVdmx, [&](BINSTREAM& s) { return tt.WriteVdmx(s); }) ||
      !writeU16(std::initializer_list<uint16_t>{vfb::kHheaLineGap, vfb::kHheaAscender,
                                                vfb::kHheaDescender}) ||
      !writeStream(vfb::kStemThresholds, [&](BINSTREAM& s) { return tt.WriteStemThresholds(s); }) ||
      !writeStream(vfb::kStemWidths, [&](BINSTREAM& s) { return tt.WriteStemWidths(s); }) ||
      !writeRaw(vfb::kUnicodeRanges, ranges) ||
      !WriteU16Record(vfb::kCompilerParam1, tt.hinting_compiler_params[0]) ||
      !WriteU16Record(vfb::kCompilerParam2, tt.hinting_compiler_params[1]) ||
      !WriteU16Record(vfb::kCompilerParam3, tt.hinting_compiler_params[2]) ||
      !writeStream(vfb::kPPMRecords, [&](BINSTREAM& s) { return tt.WritePPMRecords(s); }) ||
      !writeStream(vfb::kNameRecords, [&](BINSTREAM& s) { return tt.WriteNameRecords(s); }))
    return 0;
  auto pcl = [&](BINSTREAM& s) {
    WritePcl(s, font.pclt);
    return s.GetSize() <= s.Capacity();
  };
  if (!writeStream(vfb::kPcl, pcl) || !WriteU16Record(vfb::kPclOption, font.pcl_option) ||
      !writeRaw(vfb::kFontCustomData, font.customdata))
    return 0;

  for (const TT_CUSTOM_TABLE& table : font.truetypetables) {
    std::vector<uint8_t> bytes;
    PutU32(bytes, uint32_t(table.tag));
    bytes.insert(bytes.end(), table.data.begin(), table.data.end());
    if (!writeRaw(vfb::kCustomTable, bytes)) return 0;
  }
  if (font.ot_data) {
    // The whole feature text: the source part and every block, all features.
    std::string featureText;
    font.ot_data->WriteFeatureText(featureText, "");
    if (!WriteString(vfb::kFeatureText, featureText.c_str())) return 0;
  }
  for (const OWNED_STRING& text : font.classes)
    if (!WriteString(vfb::kGlyphClass, text.Get())) return 0;
  return WriteRecord(vfb::kFontInfoEnd, nullptr, 0);
}

int OPENSTREAM::ReadFontInfo(FONT& font) {
  FONTINFO& info = font.info;
  TTINFO& tt = font.ttinfo;
  if (!font.mm_space) font.mm_space = std::make_unique<MMSPACE>();
  font.mm_space->master_count = 1;
  int32_t masters = 1;  // the count record 1517 must match
  carried_hhea = false;

  for (;;) {
    uint16_t t = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(&t, &length)) return 0;
    if (t == vfb::kFontInfoEnd) break;
    // The end of the file inside the block: the block was cut short.
    if (t == vfb::kEndOfFile) return 0;
    // No payload may promise more than the file holds; this also bounds
    // every allocation below.
    if (length > BytesLeft()) return 0;

    if (OWNED_STRING* text = StringField(font, t)) {
      if (!ReadString(text, length)) return 0;
      continue;
    }
    bool ok = true;
    if (VisitU16Field(font, t, [&](auto& field) {
          auto value = field;
          ok = ReadValueOver(*this, length, &value);
          // A 32-bit signed field written as 16 bits comes back sign-extended:
          // keeping the reader's upper bits would turn a saved -1 default, or a
          // value written over one, into a different number.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int32_t>) {
            if (ok && length == 2) value = int16_t(uint16_t(value));
          }
          int32_t limit = CountLimit(t);
          if (ok && limit >= 0 && (int64_t(value) < 0 || int64_t(value) > limit)) ok = false;
          if (ok) field = value;
        })) {
      if (!ok) return 0;
      if (t == vfb::kHheaAscender || t == vfb::kHheaDescender) carried_hhea = true;
      continue;
    }
    if (int32_t* metric = OldMasterMetric(font, t)) {
      uint16_t v;
      if (!ReadU16(length, &v)) return 0;
      *metric = int16_t(v);
      continue;
    }

    switch (t) {
      case vfb::kMasterCount: {
        uint16_t v;
        if (!ReadU16(length, &v) || v < 1 || v > MMSPACE::kMaxMasters) return 0;
        font.mm_space->master_count = v;
        masters = v;
        break;
      }
      case vfb::kBlendWeights: {
        info.weight_vector.count = masters;
        if (length != uint32_t(masters) * 8) {
          if (!Skip(length)) return 0;
          break;
        }
        uint8_t bytes[WEIGHTVECTOR::kMaxMasters * 8];
        if (!Read(bytes, length)) return 0;
        for (int32_t m = 0; m < masters; ++m)
          info.weight_vector.x[m] = GetDouble(bytes + 8 * m);
        break;
      }
      case vfb::kUniqueId:
        if (!ReadValueOver(*this, length, &info.unique_id)) return 0;
        break;
      case vfb::kItalicAngle:
        if (!ReadValueOver(*this, length, &info.italic_angle)) return 0;
        break;
      case vfb::kSlantAngle:
        if (!ReadValueOver(*this, length, &info.slant_angle)) return 0;
        break;
      case vfb::kPanose:
        if (!ReadOver(*this, length, info.panose, sizeof info.panose)) return 0;
        break;
      case vfb::kVendor:
        if (!ReadOver(*this, length, reinterpret_cast<uint8_t*>(info.vendor), sizeof info.vendor))
          return 0;
        break;
      case vfb::kXuid:
        if (!ReadXuid(*this, length, info.xuid)) return 0;
        break;
      case vfb::kCollection:
        if (!ReadPayload(length) || !ReadCollection(payload, font.collection)) return 0;
        break;
      case vfb::kCvt:
        if (!ReadTagBytes(*this, length, &tt.cvt)) return 0;
        break;
      case vfb::kPrep:
        if (!ReadTagBytes(*this, length, &tt.prep)) return 0;
        break;
      case vfb::kFpgm:
        if (!ReadTagBytes(*this, length, &tt.fpgm)) return 0;
        break;
      case vfb::kGasp: {
        // Whole records only; a stray tail of fewer than four bytes is skipped.
        uint32_t count = length / kGaspRecordBytes;
        std::vector<uint8_t> bytes;
        if (!ReadTagBytes(*this, count * kGaspRecordBytes, &bytes) ||
            !Skip(length - count * kGaspRecordBytes))
          return 0;
        std::vector<TTINFO_GASPRECORD> gasp(count);
        for (uint32_t i = 0; i < count; ++i) {
          gasp[i].pixel_size = GetU16(bytes.data() + 4 * i);
          gasp[i].flags = GetU16(bytes.data() + 4 * i + 2);
        }
        tt.gasp = std::move(gasp);
        break;
      }
      case vfb::kTrueTypeTables:
        if (!ReadPayload(length) || !tt.ReadTables(payload)) return 0;
        break;
      case vfb::kVdmx:
        if (!ReadPayload(length) || !tt.ReadVdmx(payload)) return 0;
        break;
      case vfb::kStemThresholds:
        if (!ReadPayload(length) || !tt.ReadStemThresholds(payload)) return 0;
        break;
      case vfb::kStemWidths:
        if (!ReadPayload(length) || !tt.ReadStemWidths(payload)) return 0;
        break;
      case vfb::kOldStems:
        if (!ReadPayload(length) || !tt.ReadStemThresholds2(payload)) return 0;
        break;
      case vfb::kPPMRecords:
        if (!ReadPayload(length) || !tt.ReadPPMRecords(payload)) return 0;
        break;
      case vfb::kNameRecords:
        if (!ReadPayload(length) || !tt.ReadNameRecords(payload)) return 0;
        break;
      case vfb::kUnicodeRanges: {
        uint8_t bytes[kUnicodeRangeWords * 4];
        if (length != sizeof bytes || !Read(bytes, length)) return 0;
        for (int k = 0; k < kUnicodeRangeWords; ++k)
          tt.unicode_ranges[k] = GetU32(bytes + 4 * k);
        break;
      }
      case vfb::kCompilerParam1:
      case vfb::kCompilerParam2:
      case vfb::kCompilerParam3: {
        uint16_t v;
        if (!ReadU16(length, &v)) return 0;
        int k = t == vfb::kCompilerParam1 ? 0 : t == vfb::kCompilerParam2 ? 1 : 2;
        tt.hinting_compiler_params[k] = v;
        break;
      }
      case vfb::kPcl:
        if (!ReadPayload(length) || !ReadPcl(payload, font.pclt)) return 0;
        break;
      case vfb::kPclOption: {
        uint16_t v;
        if (!ReadU16(length, &v)) return 0;
        font.pcl_option = int16_t(v);
        break;
      }
      case vfb::kFontCustomData:
        if (!ReadTagBytes(*this, length, &font.customdata)) return 0;
        break;
      case vfb::kCustomTable: {
        if (length < kTableTagBytes) return 0;
        uint8_t tableTag[kTableTagBytes];
        TT_CUSTOM_TABLE table;
        if (!Read(tableTag, kTableTagBytes) ||
            !ReadTagBytes(*this, length - kTableTagBytes, &table.data))
          return 0;
        table.tag = int32_t(GetU32(tableTag));
        font.truetypetables.push_back(std::move(table));
        break;
      }
      case vfb::kFeatureText:
        // The record's bytes, checked against the file, are split into the
        // source part and the feature blocks of new layout data.
        font.ot_data = std::make_unique<OT_DATA>();
        if (!ReadPayload(length)) return 0;
        font.ot_data->SplitSource(payload, int32_t(length));
        break;
      case vfb::kGlyphClass: {
        OWNED_STRING text;
        if (!ReadString(&text, length)) return 0;
        if (!text.IsNull()) font.classes.push_back(std::move(text));
        break;
      }
      default:
        if (!Skip(length)) return 0;
        break;
    }
  }

  font.preview_weights.CopyFrom(&info.weight_vector);
  PruneZoneRecords(font);
  if (info.font_style == 0) info.font_style = FONTINFO::kRegular;
  return good() ? 1 : 0;
}
