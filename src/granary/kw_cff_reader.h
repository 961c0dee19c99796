// The compiler's CFF reader: reads back the CFF data Knotwork wrote (or an
// embedded Multiple Master CFF) for the font values and, glyph by glyph,
// the identifiers, codes, advances and boxes the OpenType tables are built
// from. Glyphs run through its own Type 2 interpreter, which can also replay
// an outline to the caller's callbacks.
//
// The host hands the CFF data over in blocks of any size. Every error goes to
// the message callback at error level and then to the fatal callback, which
// does not return (hosts throw from it); the reader stays owned by the
// caller, who frees it once with CffReaderFree afterwards.
//
// Kept apart from the import side's reader of CFF tables (src/formats): this
// one lives in the compiler's namespace and shares only the published tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace otc {

struct CFF_READER;

struct CFF_CALLBACKS {
  void* user = nullptr;                                     // first argument of every call
  void (*fatal)(void* user) = nullptr;                      // never returns
  void (*message)(void* user, int level, const char* text) = nullptr;  // optional; 2 error
  void* (*allocate)(void* user, size_t size) = nullptr;  // null: "out of memory"
  void (*release)(void* user, void* block) = nullptr;
  // The host's data from `offset` on: a pointer and, in *count, how many
  // bytes are there (0: none).
  const uint8_t* (*data_at)(void* user, int64_t offset, int64_t* count) = nullptr;
  // The bytes that follow the last ones handed over, the same way.
  const uint8_t* (*next_block)(void* user, int64_t* count) = nullptr;
};

// What CffFontInfo returns. SIDs are -1 when the entry is absent; 16.16
// values are fixed-point numbers in int32_t.
inline constexpr int kCffMaxAxes = 15;
inline constexpr int kCffMaxMasters = 16;
struct CFF_FONT_INFO {
  int32_t font_name_length;
  int64_t font_name_offset;  // in the CFF data (from its start)
  int32_t version_sid;
  int32_t notice_sid;
  int32_t copyright_sid;
  int32_t family_name_sid;
  int32_t full_name_sid;
  int32_t weight_sid;
  // FontBBox in font units: left and bottom rounded down, right and top up.
  int32_t bbox_left;
  int32_t bbox_bottom;
  int32_t bbox_right;
  int32_t bbox_top;
  int32_t units_per_em;          // 1000 unless FontMatrix says otherwise
  int32_t is_fixed_pitch;        // 0 or 1
  int32_t italic_angle;          // 16.16
  int32_t underline_position;    // 16.16, -100 by default
  int32_t underline_thickness;   // 16.16, 50 by default
  int32_t encoding_kind;         // 0 Standard, 1 Expert, 2 custom
  int32_t charset_kind;          // 0 ISOAdobe, 1 Expert, 2 ExpertSubset, 3 custom
  // Multiple Master CFF (axis_count 0 otherwise).
  int32_t axis_count;
  int32_t master_count;  // 1 for a single-master font
  int32_t len_build_char_array;
  int32_t ndv_sid;
  int32_t cdv_sid;
  int32_t axis_types[kCffMaxAxes];          // SIDs of BlendAxisTypes, -1 when absent
  int32_t user_design_vector[kCffMaxAxes];  // 16.16
  double cid_font_version;
  // CID-keyed font (-1 when absent, so -1 for a name-keyed font).
  int32_t registry_sid;
  int32_t ordering_sid;
  int32_t supplement;
  int32_t glyph_count;
};

// A further code of a glyph (from an encoding supplement).
struct CFF_CODE {
  int32_t code;
  const CFF_CODE* next;
};

struct CFF_GLYPH_INFO {
  int32_t id;    // SID, or CID in a CID-keyed font
  int32_t code;  // -1 when none
  int32_t advance_width;   // rounded to an integer
  int32_t advance_height;  // rounded; -1000 unless a font matrix scales it
  // Left and bottom rounded down, right and top rounded up; all 0 for a
  // glyph without outline.
  int32_t bbox_left;
  int32_t bbox_bottom;
  int32_t bbox_right;
  int32_t bbox_top;
  const CFF_CODE* further_codes;  // null when none
};

// Outline callbacks; each may be absent. Coordinates are absolute 16.16.
struct CFF_OUTLINE_CALLBACKS {
  void* user = nullptr;
  void (*begin_path)(void* user) = nullptr;
  void (*move_to)(void* user, int32_t x, int32_t y) = nullptr;
  void (*line_to)(void* user, int32_t x, int32_t y) = nullptr;
  void (*curve_to)(void* user, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t x3, int32_t y3) = nullptr;
  void (*close_path)(void* user) = nullptr;
  void (*stem)(void* user, bool vertical, int32_t edge, int32_t edge_plus_width) = nullptr;
  void (*mask)(void* user, bool counter, int byte_count, const uint8_t* bytes) = nullptr;
  void (*end)(void* user) = nullptr;
};

// A reader over the CFF data at `offset` of the host's data. Reads nothing
// yet. "out of memory" and fatal when its record cannot be allocated.
CFF_READER* CffReaderNew(const CFF_CALLBACKS* callbacks, int64_t offset);
// Frees the reader and all it holds; null is allowed.
void CffReaderFree(CFF_READER* reader);

// The font information; reads the header and Top DICT on first use and the
// Top DICT again on each later call, so blended values follow the current
// weight vector. Valid until the next call on the reader.
const CFF_FONT_INFO* CffFontInfo(CFF_READER* reader);
// One glyph (0 .. glyph count - 1): builds the glyph table on first use and
// runs the glyph, replaying its outline when callbacks are given. Valid
// until the next call on the reader.
const CFF_GLYPH_INFO* CffGlyphInfo(CFF_READER* reader, int32_t glyph,
                                   const CFF_OUTLINE_CALLBACKS* outline);
// Runs the glyph only as far as its width: the rounded advances.
void CffGlyphAdvance(CFF_READER* reader, int32_t glyph, int32_t* width, int32_t* height);
// At most 15 values (16.16) as the user design vector; recomputes the
// weight vector through the font's NDV and CDV procedures.
void CffSetUserDesignVector(CFF_READER* reader, int count, const int32_t* values);
// At most 16 values (16.16) as the weight vector.
void CffSetWeightVector(CFF_READER* reader, int count, const int32_t* values);
// The text of a SID: a standard string up to 390, else the String INDEX
// entry SID - 391 (valid until the next call on the reader). Unterminated;
// its length in *length.
const char* CffGetString(CFF_READER* reader, int32_t sid, int32_t* length);
// Runs a Type 2 snippet outside any glyph (reading the Top DICT first when
// needed) and copies the values it leaves (16.16, at most 48) to `values`;
// returns their count.
int CffRunSnippet(CFF_READER* reader, const uint8_t* bytes, int32_t length, int32_t* values);

}  // namespace otc
