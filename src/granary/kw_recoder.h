// The recoder: turns each decrypted Type 1 charstring of a font into a Type 2
// charstring. Its front half (kw_recoder.cpp) walks the Type 1 bytes, follows
// subroutine, othersubr and accented-composite calls, and keeps the widths;
// its back half, the Type 2 recorder (kw_t2_charstring.cpp), records what the
// walk reports (operands, stems, hint and counter masks, path, flex, other
// operators) and emits the Type 2 bytes. Both report a bad charstring through
// ReportBadCharstring, which ends the compile.
//
// Coordinates and operands are 16.16 fixed-point values in int32_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "granary/knotwork.h"
#include "granary/kw_euro.h"

// A subroutine ready for the interpreter: decrypted, lenIV bytes skipped.
// `bytes` null: no subroutine at that index (calling it is a bad charstring).
struct KW_SUBR_BYTES {
  const uint8_t* bytes;
  int32_t length;
};

// The subroutine set of one font dict (the store keeps them).
struct CS_SUBR_SET {
  int32_t len_iv;  // -1: not encrypted, nothing skipped
  bool decrypt;
  OTC_ARRAY subrs;  // KW_SUBR_BYTES by index
};

// One kind of charstring as the subroutinizer sees it: how long each token
// is in the recoded form and how it is finally written, how a subroutine
// number is encoded, and the operators it must know. The recoder makes it
// the context's charstring kind; two kinds are never subroutinized together.
struct CS_KIND {
  const char* name;
  int32_t (*token_length)(const uint8_t* bytes, size_t left);  // cut at `left`
  // Appends the token's written form to `out` (room for `length` bytes);
  // returns the bytes written.
  int32_t (*final_copy)(const uint8_t* bytes, int32_t length, uint8_t* out);
  int (*encode_integer)(int32_t value, uint8_t* out);
  int max_call_depth;
  uint8_t hintmask;
  uint8_t cntrmask;
  uint8_t callsubr;
  uint8_t callgsubr;
  uint8_t return_op;
  uint8_t endchar;
  uint8_t separator;
};
// The Type 2 kind (kw_subroutinizer.cpp).
extern const CS_KIND kType2Kind;

// The designation of the glyph being recoded, for messages.
inline constexpr int kKwGlyphNamed = 0;
inline constexpr int kKwGlyphCID = 1;
inline constexpr int kKwGlyphSubr = 2;

// Seac states: outside an accented composite, drawing its base, its accent.
inline constexpr int kKwSeacNone = 0;
inline constexpr int kKwSeacBase = 1;
inline constexpr int kKwSeacAccent = 2;

inline constexpr int kKwWarningCount = 16;
// Warning numbers (texts in kw_recoder.cpp).
inline constexpr int kWarnStemConflict = 0;
inline constexpr int kWarnNegativeStemFixed = 1;
inline constexpr int kWarnNegativeStemUnfixed = 2;
inline constexpr int kWarnConsecutiveSubstitutions = 3;
inline constexpr int kWarnHintOverlap = 4;
inline constexpr int kWarnRepeatSubstitution = 5;
inline constexpr int kWarnUnhinted = 6;
inline constexpr int kWarnInconsistentFlex = 7;
inline constexpr int kWarnNonPerpendicularFlex = 8;
inline constexpr int kWarnSuspectFlex = 9;
inline constexpr int kWarnNoMoveAfterClose = 10;
inline constexpr int kWarnMoveBeforeClose = 11;
inline constexpr int kWarnMoveSequence = 12;
inline constexpr int kWarnCounterArgCount = 13;
inline constexpr int kWarnSetCurrentPoint = 14;
inline constexpr int kWarnVerticalWidth = 15;

// The placeholder width pushed in width-optimising mode: 28 0x7F 0xFF.
inline constexpr int32_t kKwWidthPlaceholder = 32767;
inline constexpr int kKwStackLimit = 48;

// One font dict's widths: the distinct integral widths with their glyph
// counts, sorted, and the choice of ChooseWidths.
struct RC_WIDTH {
  int32_t width;  // integral, in units
  int32_t count;
};
struct RC_WIDTH_TABLE {
  OTC_ARRAY widths;  // RC_WIDTH, ascending (initial 50, step 50)
  bool has_default;
  int32_t default_width;
  int32_t nominal_width;
  // Off when some (width - nominal) would not fit a charstring number: the
  // font dict's glyphs then carry their widths.
  bool optimise;
  bool chosen;  // ChooseWidths has run
};

struct T2_GLYPH;  // the Type 2 recorder's per-glyph state (kw_t2_charstring.cpp)

struct RECODER {
  // Recoded charstrings in the order they were added. In width-optimising
  // mode each starts with the three placeholder bytes.
  OTC_ARRAY output;     // uint8_t (25 000, step 10 000; CID-keyed 3 000 000, step 1 000 000)
  OTC_ARRAY ends;       // int32_t: end offset of each glyph (250, step 50; CID-keyed 9 000, 1 000)
  OTC_ARRAY widths;     // int32_t 16.16: the width of each glyph
  OTC_ARRAY glyph_fds;  // int32_t: the font dict of each glyph
  OTC_ARRAY width_tables;  // RC_WIDTH_TABLE per font dict (initial 1, step 10)
  T2_GLYPH* t2;            // owned by the recorder

  // The glyph being recoded.
  int designation_kind;  // kKwGlyphNamed, kKwGlyphCID, kKwGlyphSubr
  uint16_t designation;  // SID, CID or subroutine number
  int32_t fd;            // its font dict

  // Per-glyph values shared by the walk and the recorder.
  int32_t sbx, sby;  // side-bearing point
  int32_t width;
  bool has_width;    // hsbw or sbw met
  int seac_state;    // kKwSeac*
  int32_t adx, ady;  // accent offset of an expanded composite
  bool flex;         // othersubr 1 met, setcurrentpoint not yet
  // Where five-byte numbers outside -32000..32000 were pushed raw (bit per
  // stack position) and their values, so that a division knows which of its
  // operands are raw.
  uint64_t raw_positions;
  int32_t raw_values[kKwStackLimit];
  int call_depth;  // subroutine nesting of the walk
  // Bytes the walk may still read, for the glyph and for the font: calls
  // nested ten deep can otherwise repeat a subroutine without end.
  int64_t glyph_budget;
  int64_t font_budget;

  // Per font.
  int32_t master_count;
  bool optimise_widths;          // one master, and no fractional width met so far
  int stack_limit;               // 47 when subroutinizing, else 48
  const CS_SUBR_SET* subr_sets;  // by font dict, from the store
  int32_t subr_set_count;

  int32_t warnings[kKwWarningCount];

  // What the Euro addition keeps of the font (kw_euro.cpp).
  KW_EURO_NOTES euro;
};

// --- Front half (kw_recoder.cpp) ---
void RecoderNew(KW_CONTEXT* kw);   // part of kwNew (creates the recorder too)
void RecoderFree(KW_CONTEXT* kw);  // part of kwFree
void RecoderBeginFont(KW_CONTEXT* kw, KW_FONT* font);
// The store's subroutine sets, once per font, before the first glyph.
void RecoderSetSubrs(KW_CONTEXT* kw, const CS_SUBR_SET* sets, int32_t count);
// Recodes one glyph and appends its bytes. A negative length (a charstring
// shorter than lenIV) is a bad charstring.
void RecoderAddGlyph(KW_CONTEXT* kw, const uint8_t* bytes, int32_t length, uint16_t id, int32_t fd);
// A glyph drawn by Knotwork itself rather than walked from Type 1 bytes (the
// added Euro): Begin empties the recorder for glyph `id` of `width` (16.16)
// with its side-bearing point at the origin; the caller then records stems
// and path as the walk would; End emits it and keeps it like a recoded
// glyph (the store must be told its id, StoreAddDrawnCharstring).
void RecoderBeginDrawnGlyph(KW_CONTEXT* kw, uint16_t id, int32_t width);
void RecoderEndDrawnGlyph(KW_CONTEXT* kw);
// The count of glyphs recoded for the current font.
int32_t RecoderGlyphCount(KW_CONTEXT* kw);
// Appends the bytes of the glyph added at `position` to `out`, its width
// settled: omitted when it equals its font dict's default width, else
// (width - nominal) in place of the placeholder. ChooseWidths must have run
// (RecoderCharstringsSize runs it).
void RecoderFetch(KW_CONTEXT* kw, int32_t position, OTC_ARRAY* out);
int64_t RecoderCharstringsSize(KW_CONTEXT* kw, KW_FONT* font);
// Bytes of all width operands of the font dict's glyphs; writes
// defaultWidthX and nominalWidthX into its Private DICT when chosen.
int64_t ChooseWidths(KW_CONTEXT* kw, KW_FONT* font, int32_t fd);
// 1 when the charstring ended the glyph (endchar or seac), 0 on return.
int InterpretCharstring(KW_CONTEXT* kw, int32_t length, const uint8_t* bytes, int32_t subr_count,
                        const KW_SUBR_BYTES* subrs);
[[noreturn]] void ReportBadCharstring(KW_CONTEXT* kw);
void ReportWarnings(KW_CONTEXT* kw);
// Counts an advance width (from hsbw or sbw) for the current glyph.
void RecordWidth(KW_CONTEXT* kw, int32_t width);

// --- Type 2 recorder (kw_t2_charstring.cpp) ---
void T2RecorderNew(KW_CONTEXT* kw);   // by RecoderNew
void T2RecorderFree(KW_CONTEXT* kw);  // by RecoderFree
// Empties the per-glyph state: stack, stems, masks, counters, path, events.
void T2BeginGlyph(KW_CONTEXT* kw);

// A sum or difference of 16.16 values as one; outside the 16.16 range it is
// a bad charstring.
int32_t CheckedFixed(KW_CONTEXT* kw, int64_t value);

// The operand stack (48 entries). Position 0 is the bottom.
int StackDepth(KW_CONTEXT* kw);
int32_t StackAt(KW_CONTEXT* kw, int position);
void SetStackAt(KW_CONTEXT* kw, int position, int32_t value);
void PushOperand(KW_CONTEXT* kw, int32_t value);  // bad charstring when full
int32_t PopOperand(KW_CONTEXT* kw);               // bad charstring when empty
void ClearStack(KW_CONTEXT* kw);
void AddOperands(KW_CONTEXT* kw);       // a b -> a + b
void SubtractOperands(KW_CONTEXT* kw);  // a b -> a - b
// a b -> a / b in 16.16, rounded half away from zero. A zero divisor or a
// quotient outside the 16.16 range is a bad charstring.
void DivideOperands(KW_CONTEXT* kw);

// Recording. Every call that takes operands clears the stack after them,
// except RecordHintSubstitution, which leaves them.
void RecordStems(KW_CONTEXT* kw, bool vertical, bool stem3);
void RecordHintSubstitution(KW_CONTEXT* kw);
void RecordCounterArgs(KW_CONTEXT* kw, int othersubr, int count);
// Relative operands by stack position; -1: none (0).
void RecordMove(KW_CONTEXT* kw, int dx_position, int dy_position);
void RecordLine(KW_CONTEXT* kw, int dx_position, int dy_position);
void RecordCurve(KW_CONTEXT* kw, const int positions[6]);
// setcurrentpoint outside flex: the two top operands as an absolute point,
// recorded as a move to it.
void RecordSetCurrentPoint(KW_CONTEXT* kw);
void RecordClosePath(KW_CONTEXT* kw);
void RecordDotSection(KW_CONTEXT* kw);
// An operator (code: Type 2 byte, or KwEscape(x)) with all stack entries.
void RecordOperator(KW_CONTEXT* kw, int code);
// The closing operator (14) with 0 arguments, or 4 from the top of the stack
// (adx already corrected, ady, base code, accent code).
void RecordClosing(KW_CONTEXT* kw, int code, int argument_count);
// At othersubr 0 with the 17 flex entries on the stack.
void RecordFlex(KW_CONTEXT* kw);
// Emits the glyph's Type 2 bytes onto the recoder's output; returns the count.
int32_t EmitCharstring(KW_CONTEXT* kw);
// How many of the bytes last emitted are there only for the subroutinizer
// (mask lengths and the separator; 0 when not subroutinizing).
int32_t T2AnnotationBytes(KW_CONTEXT* kw);

// The glyph last recorded, for measuring it: its segments in path order with
// absolute 16.16 points (a move or line one point; a curve its two control
// points and its end; a flex as its two curves). `start` is the point the
// segment starts from (the move's own point for a move).
inline constexpr int kT2SegmentMove = 0;
inline constexpr int kT2SegmentLine = 1;
inline constexpr int kT2SegmentCurve = 2;
struct T2_SEGMENT {
  int kind;
  int32_t start_x, start_y;
  int32_t x[3], y[3];
};
void T2VisitSegments(KW_CONTEXT* kw, void* user, void (*visit)(void* user, const T2_SEGMENT&));
// The width of the first stem of a direction, in the order the stems came,
// whose width is not negative (edge stems are). False when there is none.
bool T2FirstStemWidth(KW_CONTEXT* kw, bool vertical, int32_t* width);
