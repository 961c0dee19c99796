// The OpenType compiler's context: everything the compiler knows about one
// font, and the host's block of 31 callbacks through which it allocates,
// reports, reads feature files and writes table bytes. Also the glyph list
// with its look-ups by name, CID, Unicode value and code, and the font-wide
// metrics computed from it. One compile runs at a time; the fatal callback
// never returns (hosts throw an integer code from it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "granary/otc_array.h"

struct KW_CONTEXT;
struct OTC_FEATSTATE;
struct OTC_GLYPHINDEX;
struct OTC_SFNT;

// The host's callbacks; slot numbers in the comments. Optional slots may be
// null; the others must be set when the compile calls them.
struct OTC_CALLBACKS {
  void* user = nullptr;                                                 // 0
  void (*fatal)(void* user) = nullptr;                                  // 1: never returns
  void (*message)(void* user, int level, const char* text) = nullptr;   // 2: optional
  void* (*allocate)(void* user, size_t size) = nullptr;                 // 3: never null
  void* (*reallocate)(void* user, void* block, size_t size) = nullptr;  // 4: never null
  void (*release)(void* user, void* block) = nullptr;                   // 5: block may be null
  const char* (*source_name)(void* user) = nullptr;                     // 6
  const uint8_t* (*read_source)(void* user, size_t* count) = nullptr;   // 7
  const char* (*cff_buffer_name)(void* user) = nullptr;                 // 8
  void (*write_cff_byte)(void* user, int value) = nullptr;              // 9
  void (*write_cff_bytes)(void* user, size_t count, const uint8_t* bytes) = nullptr;   // 10
  const uint8_t* (*cff_data_at)(void* user, int64_t offset, size_t* count) = nullptr;  // 11
  const uint8_t* (*cff_more)(void* user, size_t* count) = nullptr;                     // 12
  void (*begin_cff)(void* user, int64_t size, int value) = nullptr;                    // 13
  const char* (*output_name)(void* user) = nullptr;                                    // 14
  void (*put_byte)(void* user, int value) = nullptr;                                   // 15
  void (*write)(void* user, size_t count, const uint8_t* bytes) = nullptr;             // 16
  int64_t (*tell)(void* user) = nullptr;                                               // 17
  void (*seek)(void* user, int64_t offset) = nullptr;                                  // 18
  const uint8_t* (*read_back)(void* user, size_t* count) = nullptr;  // 19: at most 512
  // 20: opens the main feature file (name null) or an include file, resuming
  // at `offset`; returns the name the file is known under, null when missing.
  const char* (*open_feature)(void* user, const char* name, int64_t offset) = nullptr;
  const uint8_t* (*read_feature)(void* user, size_t* count) = nullptr;  // 21: at most 512
  void (*close_feature)(void* user) = nullptr;                          // 22
  void (*anon_block)(void* user, const char* text, size_t length, uint32_t tag) = nullptr;  // 23
  uint16_t (*resolve_glyph)(void* user, const char* name) = nullptr;   // 24: optional
  void* temporary_file[5] = {};                                        // 25-29: never called
  const char* (*glyph_alias)(void* user, const char* name) = nullptr;  // 30: optional
};

// Message levels.
inline constexpr int kOtcNote = 0;
inline constexpr int kOtcWarning = 1;
inline constexpr int kOtcError = 2;
inline constexpr int kOtcFatal = 3;

// Style flags.
inline constexpr uint16_t kOtcBold = 0x0001;
inline constexpr uint16_t kOtcItalic = 0x0002;
inline constexpr uint16_t kOtcDerivedMetrics = 0x0010;
inline constexpr uint16_t kOtcStandardEncodingVector = 0x0040;
inline constexpr uint16_t kOtcMacReencoding = 0x0080;
inline constexpr uint16_t kOtcSkipLastGlyph = 0x0100;
inline constexpr uint16_t kOtcFixedPitch = 0x2000;
inline constexpr uint16_t kOtcMultipleMaster = 0x4000;
inline constexpr uint16_t kOtcCidKeyed = 0x8000;

inline constexpr int16_t kOtcUnset = 0x7FFF;

// Further codes and further Unicode values of a glyph (nodes from slot 3).
struct OTC_CODE_NODE {
  OTC_CODE_NODE* next;
  int16_t code;
};
struct OTC_UNICODE_NODE {
  OTC_UNICODE_NODE* next;
  uint16_t value;
};

// One glyph, in glyph-index order in the context's glyph list.
struct OTC_GLYPH {
  uint16_t id;                 // SID of the name, or the CID of a CID-keyed font
  int16_t code;                // primary 8-bit code, -1 none
  int16_t width;               // horizontal advance
  int16_t vwidth;              // vertical advance, negative; kOtcUnset
  int16_t bbox[4];             // xMin, yMin, xMax, yMax
  OTC_CODE_NODE* codes;        // further codes
  const char* name;            // the glyph's name, in the glyph index module's name pool
  uint16_t flags;              // Unicode assignment flags of the cmap step
  uint16_t unicode;            // primary Unicode value, 0xFFFF none
  OTC_UNICODE_NODE* unicodes;  // further Unicode values
  int16_t vorigin;             // y of the vertical origin; kOtcUnset
};

// A kerning pair of the host: two glyph references (bit 15: a name record).
struct OTC_KERN_PAIR {
  uint16_t first;
  uint16_t second;
};

// The Multiple Master records the host describes the font's design space
// with. Their texts stay the host's (like `client_version`), and must last
// until the font is written; a null text counts as empty.
//
// One design axis: its tag, its range (16.16) and two texts, the axis name
// (fvar and MMSD) and its short label (MMSD).
struct OTC_AXIS {
  uint32_t tag;
  int32_t minimum;
  int32_t maximum;
  const char* name;
  const char* label;
};

// A named instance: its design coordinates, one 16.16 value per axis in
// `values` (int32_t, 32, 32; a missing axis reads 0), its name (fvar) and a
// second text (MMSD).
struct OTC_INSTANCE {
  OTC_ARRAY values;
  const char* name;
  const char* text;
};

// A style record of the host, stored in MMSD as it is given.
struct OTC_STYLE_RECORD {
  uint8_t bytes[2];
  int32_t values[4];
};

struct OTC_CONTEXT {
  uint32_t version;       // 0x0001001D
  std::tm created;        // broken down as UTC (the head dates count UTC seconds)
  int32_t font_revision;  // 16.16, 0x10000
  char version_string[32];
  uint16_t style;       // kOtc... flags
  OTC_ARRAY font_name;  // char, terminated (64, 32)

  // Font-wide values; 16-bit metrics the host may preset hold kOtcUnset when unset.
  uint16_t notice_sid, full_name_sid, family_name_sid, weight_sid;  // 0xFFFF absent
  uint16_t copyright_sid;                                           // 0xFFFF absent
  // Texts of the host for the name table's standard strings; null when not
  // given: the client's version (appended to name ID 5) and the copyright
  // holder named by the default copyright text.
  const char* client_version;
  const char* copyright_holder;
  uint16_t units_per_em;
  int16_t font_bbox[4];
  int16_t min_lsb, min_bsb, min_rsb, min_tsb;  // minimum left, bottom, right, top side bearings
  int16_t max_advance_width, max_advance_height;
  int16_t max_x_extent, max_y_extent;
  int32_t italic_angle;  // 16.16
  int16_t underline_position, underline_thickness;
  int16_t typo_ascender, typo_descender, typo_line_gap;
  int16_t vert_typo_ascender, vert_typo_descender, vert_typo_line_gap;
  int16_t encoding_selector;  // 0 standard, 1 expert, else custom
  uint8_t style_class;        // 0xFF: derive
  uint8_t windows_charset;
  uint16_t default_char, break_char;
  int16_t avg_char_width;
  int16_t win_ascent, win_descent;
  int16_t x_height, cap_height;
  int16_t subscript_x_size, subscript_y_size, subscript_x_offset, subscript_y_offset;
  int16_t superscript_x_size, superscript_y_size, superscript_x_offset, superscript_y_offset;
  int16_t strikeout_size, strikeout_position;
  int16_t caret_offset;              // hhea; kOtcUnset until the feature file sets it
  int32_t mac_script, mac_language;  // -1: detect

  // The host's kerning input.
  OTC_ARRAY kern_pairs;   // OTC_KERN_PAIR (1 500, 1 000)
  OTC_ARRAY kern_values;  // int16_t, one per master per pair (1 500, 8 500)
  OTC_ARRAY kern_names;   // OTC_ARRAY of char each (30, 70; each 16, 16)

  // Multiple masters.
  uint16_t master_count;      // 1
  int32_t design_values[16];  // the default design vector, 16.16 per axis
  OTC_ARRAY axes;             // OTC_AXIS (4, 11)
  OTC_ARRAY mm_records;       // OTC_STYLE_RECORD (2, 2)
  OTC_ARRAY instances;        // OTC_INSTANCE (12, 12); the first is the default
  uint16_t os2_mask;          // OS/2 values not computed for a multiple-master font

  uint16_t cid_registry, cid_ordering, cid_supplement;
  const char* vendor;     // four characters
  uint16_t* unicode_map;  // the host's 65 536 glyph indices, owned once handed over
  OTC_ARRAY glyphs;       // OTC_GLYPH (315, 350)

  OTC_CALLBACKS cb;

  // Module handles, null until created.
  void* cff_reader;  // owned: otcBuildFont, otcReuse and otcFree close it
  KW_CONTEXT* knotwork;
  OTC_GLYPHINDEX* glyph_index;
  OTC_FEATSTATE* features;
  void* gpos;
  void* gsub;
  void* cmap;
  void* os2;
  void* name;
  void* base;
  void* metrics;   // the header and metrics tables (head ... VORG, CFF)
  void* mm;        // fvar, MMSD and MMFX
  OTC_SFNT* sfnt;  // the table modules and the file assembly

  // Scratch buffers.
  OTC_ARRAY cff_spill;  // uint8_t (250, 500)
  OTC_ARRAY converted;  // char (250, 500)
  OTC_ARRAY note;       // char: glyph names for messages (1 024, 1 024)

  uint16_t error;  // set by the first level-2 message
};

// --- Context (otc_context.cpp) ---
OTC_CONTEXT* otcNew(const OTC_CALLBACKS* callbacks);
void otcFree(OTC_CONTEXT* context);
void otcReuse(OTC_CONTEXT* context);
// Reports through slot 2 with the "<font> " prefix; level 2 sets the error
// flag, level 3 calls the fatal slot and does not return. A null format sends
// the glyph-name buffer (`note`) instead. Formatted into 2 048 bytes.
void otcMessage(OTC_CONTEXT* context, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void otcCheckErrors(OTC_CONTEXT* context);
// The glyph-name buffer of messages: appends text (kept terminated, so that
// the buffer can go to a "%s"), and the text so far ("" when none).
void otcNoteAppend(OTC_CONTEXT* context, const char* text, size_t length);
void otcNoteAppend(OTC_CONTEXT* context, const char* text);
const char* otcNoteText(OTC_CONTEXT* context);  // "aborting because of errors" when flagged
[[noreturn]] void otcFatal(OTC_CONTEXT* context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void otcWrite16(OTC_CONTEXT* context, uint32_t value);
void otcWrite32(OTC_CONTEXT* context, uint32_t value);
void otcWritePString(OTC_CONTEXT* context, const char* text);
void otcSearchParams(uint32_t unit, uint32_t count, uint16_t* search_range,
                     uint16_t* entry_selector, uint16_t* range_shift);
void otcFlushAnonBlock(OTC_CONTEXT* context);
void hheaSetCaretOffset(OTC_CONTEXT* context, int16_t value);
// The arrays' allocator is process-wide: entry points that may allocate
// claim it for this context's host, since another context made or freed
// meanwhile may have left it pointing at its own.
void otcUseHostAllocators(OTC_CONTEXT* context);
// Memory through slot 3/5 (never null).
void* otcAllocate(OTC_CONTEXT* context, size_t size);
void otcRelease(OTC_CONTEXT* context, void* block);
// Sets the context's font name (shown in front of every message).
void otcSetFontName(OTC_CONTEXT* context, const char* name);

// The font description records of otcSetFontDescription.
struct OTC_FONT_DESCRIPTION {
  uint16_t flags;  // the low 9 bits are ORed into the style flags
  int32_t unused;  // stored, never read
  int32_t kern_pair_count;
  uint16_t mm_record_count;  // OTC_STYLE_RECORD
  uint16_t instance_count;
  const char* const* encoding;  // 256 glyph names by code; null entries unencoded
};
struct OTC_WIN_INFO {
  uint16_t kern_name_count;
  uint8_t style_class;
  uint8_t charset;
  uint8_t default_char;  // codes of the font's 8-bit encoding
  uint8_t break_char;
};
struct OTC_MAC_INFO {
  const char* const* reencoding;  // 256 names, or null
  int32_t script;
  int32_t language;
};
// Ends in the cmap step's otcApplyEncodings.
void otcSetFontDescription(OTC_CONTEXT* context, const OTC_FONT_DESCRIPTION* description,
                           const OTC_WIN_INFO* windows, const OTC_MAC_INFO* mac);

// --- Glyph list, look-ups and metrics (otc_glyphs.cpp) ---
void otcGlyphIndexNew(OTC_CONTEXT* context);
void otcGlyphIndexReset(OTC_CONTEXT* context);
void otcGlyphIndexFree(OTC_CONTEXT* context);
// Appends a glyph record as the layout host fills it (id -1, code -1, width
// 1000, box 0 0 1000 1000, flags 2, no Unicode), its name copied into the
// context's name pool, and returns its index.
uint16_t otcAddGlyph(OTC_CONTEXT* context, const char* name);
OTC_GLYPH* otcGlyphByName(OTC_CONTEXT* context, const char* name, const char** stored_name);
uint16_t otcGlyphIndexByName(OTC_CONTEXT* context, const char* name);
OTC_GLYPH* otcGlyphByCid(OTC_CONTEXT* context, uint16_t cid);
uint16_t otcGlyphIndexByCid(OTC_CONTEXT* context, uint16_t cid);
OTC_GLYPH* otcGlyphByUnicode(OTC_CONTEXT* context, uint16_t value);
uint16_t otcGlyphIndexByUnicode(OTC_CONTEXT* context, uint16_t value);
OTC_GLYPH* otcGlyphByCode(OTC_CONTEXT* context, int code);
uint16_t otcGlyphIndexByCode(OTC_CONTEXT* context, int code);
uint16_t otcCodeToUnicode(OTC_CONTEXT* context, int code);
uint16_t otcGlyphIndex(OTC_CONTEXT* context, const OTC_GLYPH* glyph);
// Whole-font host, after otcReadFontInfo: every glyph's name from its SID
// (into the name pool), the 8-bit encoding from its codes, the Unicode values
// cleared; sorted by name (by CID in a CID-keyed font).
void otcIndexCffGlyphs(OTC_CONTEXT* context);
// A block of the glyph index module's pool (names, value and code nodes),
// released when the glyph list is emptied (otcGlyphIndexReset, otcReuse,
// otcFree); never null.
void* otcGlyphPoolAllocate(OTC_CONTEXT* context, size_t size);
// Layout host: sorts the glyphs by name (by CID in a CID-keyed font), clears
// the 8-bit encoding and records each glyph's Unicode value again.
void otcIndexGlyphs(OTC_CONTEXT* context);
// Places a glyph at an 8-bit code of the font's encoding (null clears it).
void otcSetCodeGlyph(OTC_CONTEXT* context, int code, uint16_t glyph);
void otcAddUnicode(OTC_CONTEXT* context, uint16_t glyph, uint16_t value);
// The glyphs with a primary Unicode value, in ascending order of it (sorted
// on demand); valid until the next otcAddUnicode.
const uint16_t* otcEncodedGlyphs(OTC_CONTEXT* context, int32_t* count);
// The smallest and largest further Unicode value (0xFFFF and 0 when none).
void otcFurtherUnicodeRange(OTC_CONTEXT* context, uint16_t* smallest, uint16_t* largest);
void otcSetVertOriginY(OTC_CONTEXT* context, uint16_t glyph, int16_t value, const char* file,
                       int line);
// The Type 2 program of one value per master; returns its length (out has
// room for 5 * masters + 3 bytes).
int otcEncodeBlend(const int16_t* values, int masters, uint8_t* out);
// The text of a CFF string (unterminated, *length bytes): a standard string
// for SIDs up to 390, else the font's own through the context's CFF reader
// (a SID past its String INDEX is the reader's fatal); null (length 0) for
// 0xFFFF or without a reader. Valid until the next call.
const char* otcCffString(OTC_CONTEXT* context, uint16_t sid, int32_t* length);
// The OS/2 vendor identifier of a Notice text ("UKWN" when nothing matches).
const char* otcVendorFromNotice(OTC_CONTEXT* context, const char* notice);
// --- The whole-font build from the host's Type 1 program (otc_font_info.cpp) ---
// Knotwork compiles the program the host serves through slots 6 and 7 into
// CFF data (slots 13, 9 and 10) under the option byte (0x20 subroutinize,
// 0x40 add a Euro, 0x80 expand accented composites; 0x10 has no effect); then
// the compiler's CFF reader, opened on slots 11 and 12, gives back the font
// values and the glyph list. *flags: 2 for a CID-keyed font, else 1 for a
// Multiple Master font, else 0, plus 0x10 when the CFF uses the standard
// encoding. Returns the font name (the context's). It begins with otcReuse,
// so a font starts on an emptied context whatever an abandoned compile left;
// the host's own values come after it.
const char* otcReadFontInfo(OTC_CONTEXT* context, int options, int* flags);
// `length` bytes of the CFF data at `offset`: the host's own pointer when
// slot 11 covers them, else gathered through slot 12 into the spill buffer;
// fatal "invalid CFF data offset" when the data ends first.
const uint8_t* otcCffData(OTC_CONTEXT* context, int64_t offset, int32_t length);
// The per-master OS/2 rows of a Multiple Master font (mmSetOs2Row); the
// reader is left at the font's own design vector again.
void otcComputeMasterMetrics(OTC_CONTEXT* context);
// Builds and writes the whole font after otcReadFontInfo, the host's values,
// otcIndexCffGlyphs, the Unicode map, the names and otcSetFontDescription:
// metrics, cmap, the feature file (when the host opens one), every table
// through slots 15 to 19; then closes the CFF reader and reuses the context.
void otcBuildFont(OTC_CONTEXT* context);
void otcSortInstances(OTC_CONTEXT* context);
void otcComputeHorizontalMetrics(OTC_CONTEXT* context);
void otcComputeOs2Metrics(OTC_CONTEXT* context);
void otcComputeVerticalMetrics(OTC_CONTEXT* context);
