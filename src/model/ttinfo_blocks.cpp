// The contents of the native file's blocks that hold a font's TrueType
// information. Every integer uses the stream's integer coding unless noted as
// a raw byte. Each writer sits next to its reader.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "model/binstream.h"
#include "model/ttinfo.h"

namespace {

constexpr int32_t kNoCapacity = std::numeric_limits<int32_t>::max();

// Item numbers of the block of table values.
enum TableItem : uint8_t {
  kItemEnd = 50,
  kItemMaxZones = 51,
  kItemMaxTwilightPoints = 52,
  kItemMaxStorage = 53,
  kItemMaxFunctionDefs = 54,
  kItemMaxInstructionDefs = 55,
  kItemMaxStackElements = 56,
  kItemHeadFlags = 57,
  kItemUnitsPerEm = 58,
  kItemMacStyle = 59,
  kItemLowestRecPpem = 60,
  kItemFontDirectionHint = 61,
  kItemWeightClass = 62,
  kItemWidthClass = 63,
  kItemFsType = 64,
  kItemFirstScriptValue = 65,  // ten items: subscript, superscript, strikeout
  kItemLastScriptValue = 74,
  kItemFamilyClass = 75,
  kItemReserved = 76,
  kItemTypoAscender = 77,
  kItemTypoDescender = 78,
  kItemTypoLineGap = 79,
  kItemFsSelection = 80,
  kItemWinAscent = 81,
  kItemWinDescent = 82,
  kItemHdmxSizes = 83,
  kItemCodePageRanges = 84,
  kItemCreationLow = 86,
  kItemCreationHigh = 87,
  kItemHdmxSizes2 = 88,
};

// The subscript, superscript and strikeout values in item order.
template <typename Info>
auto ScriptValues(Info& t) {
  return std::array{&t.os2_y_subscript_x_size,     &t.os2_y_subscript_y_size,
                    &t.os2_y_subscript_x_offset,   &t.os2_y_subscript_y_offset,
                    &t.os2_y_superscript_x_size,   &t.os2_y_superscript_y_size,
                    &t.os2_y_superscript_x_offset, &t.os2_y_superscript_y_offset,
                    &t.os2_y_strikeout_size,       &t.os2_y_strikeout_position};
}

int WriteResult(const BINSTREAM& s) {
  return s.GetSize() <= s.Capacity() ? 1 : 0;
}

int ReadResult(const BINSTREAM& s) {
  return !s.ReadPastEnd() && s.GetSize() <= s.Capacity() ? 1 : 0;
}

// Reads a count and accepts it only when it is not negative, within the
// field's capacity, and its entries, each at least minBytes long, fit in the
// bytes left: nothing is allocated for entries the input cannot hold.
bool ReadBoundedCount(BINSTREAM& s, int64_t minBytes, int64_t capacity, int32_t* count) {
  int32_t n = s.ReadInt();
  if (s.ReadPastEnd() || n < 0 || n > capacity || int64_t(n) * minBytes > s.BytesLeft())
    return false;
  *count = n;
  return true;
}

// Sets the array to exactly n slots; the slots kept keep their values, new
// ones get the fill.
template <typename T>
void SetCount(EXARRAY<T>& a, int32_t n) {
  if (n > a.count) {
    a.GrowBy(n - a.count);
    a.count = n;
  } else {
    a.RemoveAt(n, a.count - n, false);
  }
}

// A stem table: the count, then per stem what `readStem` reads (at least
// minBytes). Only the fields the block holds change; the rest of a kept stem
// stays, so the blocks of thresholds and of widths complete each other.
template <typename ReadStem>
bool ReadStemTable(BINSTREAM& s, EXARRAY<TTINFO_STEMRECORD>& table, int64_t minBytes,
                   ReadStem readStem) {
  int32_t count;
  if (!ReadBoundedCount(s, minBytes, kNoCapacity, &count)) return false;
  SetCount(table, count);
  for (int32_t i = 0; i < count; ++i)
    readStem(table.data()[i]);
  return true;
}

void WriteSizeList(BINSTREAM& s, uint8_t item, const std::vector<uint8_t>& list) {
  int32_t n = int32_t(std::min<size_t>(list.size(), TTINFO::kMaxSizeList));
  s.WriteByte(item);
  s.WriteInt(n);
  s.WriteBlock(list.data(), n);
}

bool ReadSizeList(BINSTREAM& s, std::vector<uint8_t>& list) {
  int32_t n;
  if (!ReadBoundedCount(s, 1, TTINFO::kMaxSizeList, &n)) return false;
  std::vector<uint8_t> sizes(size_t(n), 0);
  s.ReadBlock(sizes.data(), n);
  list = std::move(sizes);
  return true;
}

}  // namespace

// Tag 1138: the count; per record the name, platform, encoding and language
// ids, the length and the code units.
int TTINFO::WriteNameRecords(BINSTREAM& s) const {
  s.WriteInt(name_records.count);
  for (int32_t i = 0; i < name_records.count; ++i) {
    static const FONTNAMERECORD kEmpty;
    const FONTNAMERECORD& r = name_records.data()[i] ? *name_records.data()[i] : kEmpty;
    s.WriteInt(r.name_id);
    s.WriteInt(r.platform_id);
    s.WriteInt(r.encoding_id);
    s.WriteInt(r.language_id);
    s.WriteInt(r.Length());
    for (int32_t k = 0; k < r.Length(); ++k)
      s.WriteInt(r.text[size_t(k)]);
  }
  return WriteResult(s);
}

int TTINFO::ReadNameRecords(BINSTREAM& s) {
  int32_t count;
  // A record takes at least five integers of one byte each.
  if (!ReadBoundedCount(s, 5, int64_t(kMaxNameRecords) - name_records.count, &count)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    auto r = std::make_unique<FONTNAMERECORD>();
    r->name_id = uint16_t(s.ReadInt());
    r->platform_id = uint16_t(s.ReadInt());
    r->encoding_id = uint16_t(s.ReadInt());
    r->language_id = uint16_t(s.ReadInt());
    int32_t length;
    if (!ReadBoundedCount(s, 1, FONTNAMERECORD::kMaxLength, &length)) return 0;
    r->text.resize(size_t(length));
    for (uint16_t& unit : r->text)
      unit = uint16_t(s.ReadInt());
    if (s.ReadPastEnd()) return 0;  // a cut record is not kept
    FONTNAMERECORD* p = r.get();
    name_records.Append(&p, 1);
    r.release();
  }
  return ReadResult(s);
}

// Tag 1264: items of one byte followed by their values, ending with item 50.
int TTINFO::WriteTables(BINSTREAM& s) const {
  auto item = [&s](uint8_t n, int32_t v) {
    s.WriteByte(n);
    s.WriteInt(v);
  };
  item(kItemMaxZones, max_zones);
  item(kItemMaxTwilightPoints, max_twilight_points);
  item(kItemMaxStorage, max_storage);
  item(kItemMaxFunctionDefs, max_function_defs);
  item(kItemMaxInstructionDefs, max_instruction_defs);
  item(kItemMaxStackElements, max_stack_elements);
  item(kItemHeadFlags, int32_t(head_flags));
  item(kItemUnitsPerEm, head_units_per_em);
  item(kItemMacStyle, head_mac_style);
  item(kItemLowestRecPpem, head_lowest_rec_ppem);
  item(kItemCreationLow, int32_t(head_creation[0]));
  item(kItemCreationHigh, int32_t(head_creation[1]));
  item(kItemFontDirectionHint, head_font_direction_hint);
  item(kItemWeightClass, os2_us_weight_class);
  item(kItemWidthClass, os2_us_width_class);
  item(kItemFsType, os2_fs_type);
  auto scripts = ScriptValues(*this);
  for (size_t k = 0; k < scripts.size(); ++k)
    item(uint8_t(kItemFirstScriptValue + k), *scripts[k]);
  item(kItemFamilyClass, os2_s_family_class);
  s.WriteByte(kItemReserved);
  for (uint8_t b : reserved)
    s.WriteByte(b);
  item(kItemTypoAscender, os2_s_typo_ascender);
  item(kItemTypoDescender, os2_s_typo_descender);
  item(kItemTypoLineGap, os2_s_typo_line_gap);
  item(kItemFsSelection, os2_fs_selection);
  item(kItemWinAscent, os2_us_win_ascent);
  item(kItemWinDescent, os2_us_win_descent);
  WriteSizeList(s, kItemHdmxSizes, hdmx);
  WriteSizeList(s, kItemHdmxSizes2, hdmx_sizes2);
  item(kItemCodePageRanges, int32_t(os2_ul_code_page_range1));
  s.WriteInt(int32_t(os2_ul_code_page_range2));
  s.WriteByte(kItemEnd);
  return WriteResult(s);
}

int TTINFO::ReadTables(BINSTREAM& s) {
  // A value cut by the end of the stream leaves its field alone. Values wider
  // than their field keep its low bits.
  auto get = [&s](auto& field) {
    int32_t v = s.ReadInt();
    if (!s.ReadPastEnd()) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  };
  auto scripts = ScriptValues(*this);
  // Each pass takes at least the item byte, so the loop ends with the stream.
  for (;;) {
    uint8_t item = s.ReadByte();
    if (s.ReadPastEnd()) return 0;
    switch (item) {
      case kItemEnd:
        return ReadResult(s);
      case kItemMaxZones:
        get(max_zones);
        break;
      case kItemMaxTwilightPoints:
        get(max_twilight_points);
        break;
      case kItemMaxStorage:
        get(max_storage);
        break;
      case kItemMaxFunctionDefs:
        get(max_function_defs);
        break;
      case kItemMaxInstructionDefs:
        get(max_instruction_defs);
        break;
      case kItemMaxStackElements:
        get(max_stack_elements);
        break;
      case kItemHeadFlags:
        get(head_flags);
        break;
      case kItemUnitsPerEm:
        get(head_units_per_em);
        break;
      case kItemMacStyle:
        get(head_mac_style);
        break;
      case kItemLowestRecPpem:
        get(head_lowest_rec_ppem);
        break;
      case kItemCreationLow:
        get(head_creation[0]);
        break;
      case kItemCreationHigh:
        get(head_creation[1]);
        break;
      case kItemFontDirectionHint:
        get(head_font_direction_hint);
        break;
      case kItemWeightClass:
        get(os2_us_weight_class);
        break;
      case kItemWidthClass:
        get(os2_us_width_class);
        break;
      case kItemFsType:
        get(os2_fs_type);
        break;
      case kItemFamilyClass:
        get(os2_s_family_class);
        break;
      case kItemReserved: {
        uint8_t bytes[sizeof reserved];
        s.ReadBlock(bytes, sizeof bytes);
        if (!s.ReadPastEnd()) std::memcpy(reserved, bytes, sizeof reserved);
        break;
      }
      case kItemTypoAscender:
        get(os2_s_typo_ascender);
        break;
      case kItemTypoDescender:
        get(os2_s_typo_descender);
        break;
      case kItemTypoLineGap:
        get(os2_s_typo_line_gap);
        break;
      case kItemFsSelection:
        get(os2_fs_selection);
        break;
      case kItemWinAscent:
        get(os2_us_win_ascent);
        break;
      case kItemWinDescent:
        get(os2_us_win_descent);
        break;
      case kItemHdmxSizes:
        if (!ReadSizeList(s, hdmx)) return 0;
        break;
      case kItemHdmxSizes2:
        if (!ReadSizeList(s, hdmx_sizes2)) return 0;
        break;
      case kItemCodePageRanges:
        get(os2_ul_code_page_range1);
        get(os2_ul_code_page_range2);
        break;
      default:
        if (item >= kItemFirstScriptValue && item <= kItemLastScriptValue) {
          get(*scripts[size_t(item - kItemFirstScriptValue)]);
          break;
        }
        // An item this version does not know: what follows cannot be parsed,
        // but what was read stands.
        return ReadResult(s);
    }
    if (s.ReadPastEnd()) return 0;
  }
}

// Tag 1266, the oldest stems: per table the count, then ppm2 and ppm3 per stem.
int TTINFO::ReadStemThresholds2(BINSTREAM& s) {
  auto readStem = [&s](TTINFO_STEMRECORD& r) {
    for (int k = 0; k < 2; ++k)
      r.ppm[k] = int16_t(s.ReadInt());
  };
  if (!ReadStemTable(s, hstem_data, 2, readStem)) return 0;
  if (!ReadStemTable(s, vstem_data, 2, readStem)) return 0;
  return ReadResult(s);
}

// Tag 1268: per table the count, then ppm2 to ppm5 per stem.
int TTINFO::WriteStemThresholds(BINSTREAM& s) const {
  for (const EXARRAY<TTINFO_STEMRECORD>* table : {&hstem_data, &vstem_data}) {
    s.WriteInt(table->count);
    for (int32_t i = 0; i < table->count; ++i)
      for (int k = 0; k < 4; ++k)
        s.WriteInt(table->data()[i].ppm[k]);
  }
  return WriteResult(s);
}

int TTINFO::ReadStemThresholds(BINSTREAM& s) {
  auto readStem = [&s](TTINFO_STEMRECORD& r) {
    for (int k = 0; k < 4; ++k)
      r.ppm[k] = int16_t(s.ReadInt());
  };
  if (!ReadStemTable(s, hstem_data, 4, readStem)) return 0;
  if (!ReadStemTable(s, vstem_data, 4, readStem)) return 0;
  return ReadResult(s);
}

// Tag 1269: per table the count, then per stem the width, the name's length
// as a byte, the name's bytes and ppm6.
int TTINFO::WriteStemWidths(BINSTREAM& s) const {
  for (const EXARRAY<TTINFO_STEMRECORD>* table : {&hstem_data, &vstem_data}) {
    s.WriteInt(table->count);
    for (int32_t i = 0; i < table->count; ++i) {
      const TTINFO_STEMRECORD& r = table->data()[i];
      s.WriteInt(r.width);
      auto length = uint8_t(strnlen(r.name, TTINFO_STEMRECORD::kNameChars));
      s.WriteByte(length);
      s.WriteBlock(r.name, length);
      s.WriteInt(r.ppm[4]);
    }
  }
  return WriteResult(s);
}

int TTINFO::ReadStemWidths(BINSTREAM& s) {
  auto readStem = [&s](TTINFO_STEMRECORD& r) {
    r.width = int16_t(s.ReadInt());
    int length = s.ReadByte();
    int kept = std::min(length, TTINFO_STEMRECORD::kNameChars);
    std::memset(r.name, 0, sizeof r.name);
    s.ReadBlock(r.name, kept);
    // The rest of a longer name is skipped so that the next value is read
    // from its own place.
    for (int k = kept; k < length; ++k)
      s.ReadByte();
    r.ppm[4] = int16_t(s.ReadInt());
  };
  // Width, length byte and ppm6 take at least three bytes.
  if (!ReadStemTable(s, hstem_data, 3, readStem)) return 0;
  if (!ReadStemTable(s, vstem_data, 3, readStem)) return 0;
  return ReadResult(s);
}

// Tag 1271: the count, then per record the pixel height, y max and y min.
int TTINFO::WriteVdmx(BINSTREAM& s) const {
  s.WriteInt(int32_t(std::min<size_t>(vdmx.size(), size_t(kNoCapacity))));
  for (const TTINFO_VDMXRECORD& r : vdmx) {
    s.WriteInt(r.pixel_height);
    s.WriteInt(r.y_max);
    s.WriteInt(r.y_min);
  }
  return WriteResult(s);
}

int TTINFO::ReadVdmx(BINSTREAM& s) {
  int32_t count;
  if (!ReadBoundedCount(s, 3, kNoCapacity, &count)) return 0;
  std::vector<TTINFO_VDMXRECORD> records(static_cast<size_t>(count));
  for (TTINFO_VDMXRECORD& r : records) {
    r.pixel_height = uint16_t(s.ReadInt());
    r.y_max = int16_t(s.ReadInt());
    r.y_min = int16_t(s.ReadInt());
  }
  vdmx = std::move(records);
  return ReadResult(s);
}

// Tag 1273: the count, then per record its two keys and its value.
int TTINFO::WritePPMRecords(BINSTREAM& s) const {
  s.WriteInt(ppm_records.count);
  for (int32_t i = 0; i < ppm_records.count; ++i) {
    const PPMRECORD& r = ppm_records.data()[i];
    s.WriteInt(r.first_key);
    s.WriteInt(r.second_key);
    s.WriteInt(r.value);
  }
  return WriteResult(s);
}

int TTINFO::ReadPPMRecords(BINSTREAM& s) {
  int32_t count;
  if (!ReadBoundedCount(s, 3, kNoCapacity, &count)) return 0;
  SetCount(ppm_records, count);
  for (int32_t i = 0; i < count; ++i) {
    PPMRECORD& r = ppm_records.data()[i];
    r.first_key = int16_t(s.ReadInt());
    r.second_key = int16_t(s.ReadInt());
    r.value = int16_t(s.ReadInt());
  }
  return ReadResult(s);
}
