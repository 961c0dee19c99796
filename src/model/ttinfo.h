// What a font keeps for TrueType and OpenType generation beyond its outlines:
// the two stem tables with their pixel-size thresholds, the name records, the
// values of the 'head', 'hhea', 'maxp' and 'OS/2' tables, the programs and
// control values as raw bytes, the 'gasp', 'hdmx' and 'vdmx' data, and the
// per-size records of the hinting tool. The TrueType readers and writers, the
// Font Info pages, the hinting tool and scripting read and write the fields
// directly.
#pragma once

#include <cstdint>
#include <vector>

#include "model/exarray.h"

class BINSTREAM;

// One entry of the 'name' table. The text is UTF-16, not terminated; editing
// shows it in an 8-bit form where a backslash starts a hexadecimal escape.
struct FONTNAMERECORD {
  static constexpr uint16_t kMacintosh = 1;
  static constexpr int32_t kMaxLength = 0xFFFF;  // code units: the length is 16-bit

  uint16_t name_id = 0;
  uint16_t platform_id = 3;  // Microsoft
  uint16_t encoding_id = 1;  // Unicode
  uint16_t language_id = 1033;
  std::vector<uint16_t> text;  // at most kMaxLength units

  FONTNAMERECORD() = default;
  FONTNAMERECORD(const FONTNAMERECORD& other) = default;
  FONTNAMERECORD& operator=(const FONTNAMERECORD& other) = default;

  // Back to the defaults, empty text.
  void Init() { *this = FONTNAMERECORD(); }
  // Copies the four ids and the text.
  void Assign(const FONTNAMERECORD& other) { *this = other; }
  uint16_t Length() const { return uint16_t(text.size() < kMaxLength ? text.size() : kMaxLength); }

  // 1 when the name id is equal and each other id is equal or given negative
  // (any), else 0.
  int Matches(int32_t platform, int32_t encoding, int32_t language, int32_t nameId) const;

  // Replace the text by the decoded 8-bit (or UTF-16) form: "\\" is one
  // backslash, a backslash and 2 (Macintosh platform) or 4 (other platforms)
  // hexadecimal digits one code unit, a backslash with fewer characters left
  // nothing; other characters stand for themselves. Null gives an empty text;
  // a longer result is cut at kMaxLength units.
  void SetText(const char* s);
  void SetUnicodeText(const uint16_t* s);

  // The escaped 8-bit form, always terminated inside out[0..size); stops at a
  // zero code unit and once fewer than 6 characters of room are left.
  void GetText(char* out, int32_t size) const;
  // Copies min(length, size - 1) units and a terminating zero; returns the
  // units copied (0 without room).
  int32_t GetUnicodeText(uint16_t* out, int32_t size) const;
  // Characters the 8-bit form of the unit takes: 1 for ASCII other than the
  // backslash, else 3 ("\E9", Macintosh: low byte) or 5 ("\2013"). With
  // append set the form is added to the terminated string in out.
  int AppendEscapedChar(char* out, uint16_t unit, bool append) const;
};

// One TrueType stem: its width and the smallest pixel-per-em sizes at which it
// is 2, 3, 4, 5 and 6 pixels wide (0 for not set).
struct TTINFO_STEMRECORD {
  static constexpr int kNameChars = 63;

  int16_t ppm[5] = {};  // ppm[0] is ppm2, ..., ppm[4] is ppm6
  char name[kNameChars + 1] = {};
  int16_t width = 0;  // font units

  TTINFO_STEMRECORD() = default;
  // Stores the width (clamped to 16 bits) and computes every threshold:
  // ppm_k = ceiling((2k - 1) u / 2w), all 0 for width 0.
  TTINFO_STEMRECORD(int32_t w, int32_t unitsPerEm);
  // Stores the width and computes only the thresholds that are 0.
  void SetWidthKeepPPM(int32_t w, int32_t unitsPerEm);
  void Clear() { *this = TTINFO_STEMRECORD(); }
  bool operator==(const TTINFO_STEMRECORD&) const = default;
};

// A value the hinting tool keeps per (key, pixel size).
struct PPMRECORD {
  int16_t first_key = -1;
  int16_t second_key = 0;  // a pixel size
  int16_t value = 0;

  PPMRECORD() = default;
  PPMRECORD(int16_t a, int16_t b, int16_t v) : first_key(a), second_key(b), value(v) {}
  bool SameKey(const PPMRECORD& other) const {
    return first_key == other.first_key && second_key == other.second_key;
  }
  bool operator==(const PPMRECORD&) const = default;
};

struct TTINFO_GASPRECORD {
  uint16_t pixel_size = 0;
  uint16_t flags = 0;  // rendering behaviour up to this size
  bool operator==(const TTINFO_GASPRECORD&) const = default;
};

struct TTINFO_VDMXRECORD {
  uint16_t pixel_height = 0;
  int16_t y_max = 0;
  int16_t y_min = 0;
  bool operator==(const TTINFO_VDMXRECORD&) const = default;
};

class TTINFO {
 public:
  static constexpr int32_t kMaxNameRecords = 0xFFFF;
  static constexpr int32_t kMaxSizeList = 255;  // the size lists keep an 8-bit count

  EXARRAY<TTINFO_STEMRECORD> hstem_data;
  EXARRAY<TTINFO_STEMRECORD> vstem_data;
  EXARRAY<FONTNAMERECORD*> name_records;  // owned
  EXARRAY<PPMRECORD> ppm_records;         // new slots are (-1, 0, 0)

  std::vector<uint8_t> prep;  // pre-program
  std::vector<uint8_t> fpgm;  // font program
  std::vector<uint8_t> cvt;   // control value table

  int32_t max_zones;
  int32_t max_twilight_points;
  int32_t max_storage;
  int32_t max_function_defs;
  int32_t max_instruction_defs;
  int32_t max_stack_elements;

  // Low 16 bits: the 'head' flags; bits 16 and up: export options of the
  // Font Info pages.
  uint32_t head_flags;
  uint16_t head_units_per_em;
  uint16_t head_mac_style;
  // Handed to the hinting compiler with the programs; not stored in a block.
  uint16_t hinting_compiler_params[3];
  int16_t hhea_line_gap;
  int16_t hhea_ascender;
  int16_t hhea_descender;
  int32_t head_lowest_rec_ppem;
  int32_t head_font_direction_hint;
  uint32_t head_creation[2];  // seconds since 1904, low half first

  uint16_t os2_us_weight_class;
  uint16_t os2_us_width_class;
  int32_t os2_fs_type;
  int32_t os2_y_subscript_x_size;
  int32_t os2_y_subscript_y_size;
  int32_t os2_y_subscript_x_offset;
  int32_t os2_y_subscript_y_offset;
  int32_t os2_y_superscript_x_size;
  int32_t os2_y_superscript_y_size;
  int32_t os2_y_superscript_x_offset;
  int32_t os2_y_superscript_y_offset;
  int32_t os2_y_strikeout_size;
  int32_t os2_y_strikeout_position;
  int32_t os2_s_family_class;
  uint32_t os2_ul_code_page_range1;
  uint32_t os2_ul_code_page_range2;
  uint32_t unicode_ranges[4];
  uint8_t reserved[10];  // kept and copied, never interpreted
  int32_t os2_s_typo_ascender;
  int32_t os2_s_typo_descender;
  int32_t os2_s_typo_line_gap;
  uint16_t os2_fs_selection;
  uint16_t os2_us_win_ascent;
  uint16_t os2_us_win_descent;

  std::vector<TTINFO_GASPRECORD> gasp;
  std::vector<uint8_t> hdmx;         // pixel sizes of the device metrics, at most 255
  std::vector<uint8_t> hdmx_sizes2;  // second size list, at most 255
  std::vector<TTINFO_VDMXRECORD> vdmx;

  TTINFO();
  TTINFO(const TTINFO&) = delete;  // CopyFrom is the copy
  TTINFO& operator=(const TTINFO&) = delete;
  ~TTINFO();

  // Defaults (for 2048 units per em) of every field but the name records;
  // empties the stems, the PPM records, the programs, 'gasp' and 'vdmx', and
  // sets both size lists to the 23 default sizes.
  void Reset();
  // Deletes the name records; frees the programs, both size lists, 'gasp' and
  // 'vdmx'.
  void Clear();
  // Clear and Reset, then a deep copy of other (copying itself does nothing).
  void CopyFrom(const TTINFO& other);

  // Replaces the record found by FindNameRecord on the same ids, or appends;
  // returns its index (-1 when the list is full).
  int32_t SetNameRecord(int32_t platform, int32_t encoding, int32_t language, int32_t nameId,
                        const char* text);
  // First record matching (negative platform, encoding or language match
  // any); -1 when none.
  int32_t FindNameRecord(int32_t platform, int32_t encoding, int32_t language,
                         int32_t nameId) const;

  // First PPM record with both keys, -1 when none.
  int32_t FindPPMRecord(int16_t firstKey, int16_t secondKey) const;
  // Sets the value of the record with both keys, removes it for value 0, or
  // appends a new record (nothing for value 0).
  void SetPPMRecord(int16_t firstKey, int16_t secondKey, int16_t value);

  // Index of the first horizontal (vertical) stem of that width, -1 when none.
  int32_t FindHStem(int32_t width) const;
  int32_t FindVStem(int32_t width) const;
  // Gives close ppm2..ppm5 thresholds of both stem tables one common value,
  // so that stems of nearly equal widths change pixel width at one size.
  void SortStemPPMs();

  // Block writers return 1 when everything fit in the stream, else 0. Readers
  // return 1 when the stream did not run past its end, else 0; a count that is
  // negative, above its capacity or beyond the bytes left stops the reader at
  // once with 0, leaving that field as it was.
  int WriteNameRecords(BINSTREAM& s) const;
  int ReadNameRecords(BINSTREAM& s);  // appends to the list
  int WriteTables(BINSTREAM& s) const;
  // Items in any order up to the end item; fields absent keep their values;
  // an unknown item ends reading with 1.
  int ReadTables(BINSTREAM& s);
  int ReadStemThresholds2(BINSTREAM& s);
  int WriteStemThresholds(BINSTREAM& s) const;
  int ReadStemThresholds(BINSTREAM& s);
  // Names are written and read up to 63 bytes; a longer stored name is read
  // cut to 63 bytes and the rest skipped.
  int WriteStemWidths(BINSTREAM& s) const;
  int ReadStemWidths(BINSTREAM& s);
  int WriteVdmx(BINSTREAM& s) const;
  int ReadVdmx(BINSTREAM& s);
  int WritePPMRecords(BINSTREAM& s) const;
  int ReadPPMRecords(BINSTREAM& s);
};

// Seconds from 1904-01-01 to 1970-01-01 (both UTC), the same in every zone.
int64_t MacTimeOffset();
// Calendar time of a 'head' date (low half first, then the high half of the
// 64-bit count); 0 when both halves are 0.
int64_t MacTimeToTime(const uint32_t macTime[2]);
// The 'head' date of calendar time t, both halves.
void TimeToMacTime(uint32_t macTime[2], int64_t t);
// The 'head' date of the current time.
void MacTimeNow(uint32_t macTime[2]);
