// The CFF reader's record and the primitives its two halves share: the byte
// cursor over the host's blocks (or over a snippet in memory), INDEX
// reading, the operand stack with its checked fetches, and the error path.
// The DICT and table reading is in kw_cff_reader.cpp, the Type 2
// interpreter in kw_cff_charstring.cpp, the primitives in kw_cff_input.cpp.
#pragma once

#include <cstdint>

#include "granary/kw_cff_reader.h"

namespace otc {

inline constexpr int kCffMessageError = 2;  // the level of every text the reader sends
inline constexpr int kCffStackSize = 48;
inline constexpr int kCffMaxNesting = 10;  // subroutine calls, as the format allows
inline constexpr int32_t kCffMaxTransient = 65535;
inline constexpr int32_t kCffFixedOne = 0x10000;
// The 16.16 range every value, point and result must stay in:
// -32768 .. 32767.99998, as raw 16.16 values.
inline constexpr int64_t kCffFixedLowest = INT32_MIN;
inline constexpr int64_t kCffFixedHighest = INT32_MAX;

// An operand: charstring numbers are 16.16 values, a DICT's 29 is a 32-bit
// integer and its 30 a real.
enum CffValueKind : uint8_t { kCffFixed, kCffInteger, kCffReal };
struct CffValue {
  CffValueKind kind;
  int32_t value;  // 16.16 (kCffFixed) or the integer (kCffInteger)
  double real;    // kCffReal
};

// An INDEX as read: positions are relative to the start of the CFF data.
struct CffIndex {
  int32_t count = 0;
  int off_size = 0;
  int64_t offsets_at = 0;   // the offset array
  int64_t data_at = 0;      // where offset 1 points
  int64_t data_length = 0;  // the last offset - 1
  int32_t bias = 107;       // of a subroutine INDEX: 107, 1131 or 32768
  int64_t End() const { return data_at + data_length; }
};

// The values of one Private DICT (a name-keyed font's, or one font dict's).
struct CffFontDict {
  bool has_subrs = false;
  CffIndex subrs;
  int32_t default_width = 0;  // 16.16
  int32_t nominal_width = 0;  // 16.16
  bool has_matrix = false;    // CID-keyed: the FD's matrix combined with the Top DICT's
  double matrix[6] = {};
};

// One glyph of the glyph table.
struct CffGlyphEntry {
  int32_t id;    // SID or CID
  int32_t code;  // -1 when none
  int32_t fd;    // font dict (0 for a name-keyed font)
  CFF_CODE* further;
};

// Where the cursor reads: the host's data (refetched on demand) or bytes in
// memory (a snippet handed to CffRunSnippet).
struct CffCursor {
  bool in_memory = false;
  const uint8_t* memory = nullptr;
  int64_t memory_length = 0;
  int64_t pos = 0;  // from the start of the CFF data, or into `memory`
};

// The Type 2 interpreter's state for the glyph or snippet being run.
struct CffRunState {
  CffValue stack[kCffStackSize];
  int depth = 0;
  int nesting = 0;  // subroutine calls in progress
  // The glyph.
  int mode = 0;  // of the outermost run: kCffRunGlyph or kCffRunSnippet
  bool width_only = false;
  bool width_pending = true;  // no stack-clearing operator yet
  bool ended = false;
  bool path_open = false;
  // The path's move point is not in the box yet: a move enters it only when
  // the path draws from there, as a move that draws nothing leaves no point.
  bool move_pending = false;
  int seac_side = 0;  // 0 outside a composite, 1 its base, 2 its accent
  int32_t hint_count = 0;
  int64_t x = 0, y = 0;                        // current point, 16.16
  int64_t hstem_origin = 0, vstem_origin = 0;  // where each stem operator's edges start
  int32_t width = 0;                           // 16.16 (operand + nominalWidthX, or defaultWidthX)
  // The advance after the widths and the font dict's matrix; the height is
  // -1000 unless the matrix scales it.
  double advance_width = 0, advance_height = -1000;
  // The box in font units (after the font dict's matrix); has_box false
  // while no point has been drawn.
  bool has_box = false;
  double box_left = 0, box_bottom = 0, box_right = 0, box_top = 0;
  const CFF_OUTLINE_CALLBACKS* outline = nullptr;
  int32_t fd = 0;            // font dict of the glyph being run
  uint32_t random_seed = 1;  // kept across runs
  // Where the code being run ends in the CFF data (a glyph's or a
  // subroutine's element); a snippet or memory run has none.
  int64_t limit = INT64_MAX;
  // Bytes the run may still read, subroutines included: self-calling
  // subroutines could otherwise take exponential time within the depth limit.
  int64_t budget = 0;
};

struct CFF_READER {
  CFF_CALLBACKS cb;
  int64_t start = 0;  // the CFF data's offset in the host's data

  // The cursor and the host's block under it.
  CffCursor at;
  const uint8_t* block = nullptr;  // host bytes at at.pos
  int64_t block_left = 0;          // 0: fetch at at.pos on the next read
  bool block_valid = false;        // the block continues at at.pos (next_block may follow)

  // Header and Top DICT (read on first CffFontInfo or glyph access).
  bool opened = false;
  int major = 0, minor = 0, hdr_size = 0, off_size = 0;
  CffIndex name_index, top_index, string_index, gsubrs, charstrings;
  CFF_FONT_INFO info{};
  bool is_cid = false;
  int64_t charset_offset = 0;
  int64_t encoding_offset = 0;
  int64_t charstrings_offset = 0;
  int64_t private_offset = 0;
  int64_t private_size = 0;
  int64_t fdarray_offset = 0;
  int64_t fdselect_offset = 0;
  bool has_charstrings = false;
  bool has_private = false;
  bool has_fdarray = false;
  bool has_fdselect = false;
  CffIndex fdarray;
  int32_t units_per_em = 1000;  // settled when opened; later Top DICT reads keep it
  CffFontDict private_values;   // a name-keyed font's
  CffFontDict* fds = nullptr;   // a CID-keyed font's, fd_count of them
  int32_t fd_count = 0;
  void* fd_scratch = nullptr;   // the font dicts' DICT values while they are read
  bool privates_stale = false;  // the weights changed since the Private DICTs were read

  // The glyph table (on first glyph access).
  bool glyphs_built = false;
  CffGlyphEntry* glyphs = nullptr;
  CFF_CODE* further_codes = nullptr;  // storage of the supplements' codes
  int32_t further_count = 0;
  int32_t standard_glyph[256];  // glyph of each Standard-encoding code, -1 none

  // Multiple Master registers: 0 the weight vector, 1 the normalised design
  // vector, 2 the user design vector.
  bool mm_seen = false;            // the MultipleMaster entry has been read
  bool weight_vector_set = false;  // by CffSetWeightVector
  bool design_vector_set = false;  // by CffSetUserDesignVector
  int32_t weight_vector[kCffMaxMasters] = {};
  int32_t ndv[kCffMaxAxes] = {};
  int32_t udv[kCffMaxAxes] = {};
  int weight_count = 0, ndv_count = 0, udv_count = 0;  // assigned entries
  int32_t* transient = nullptr;                        // lenBuildCharArray 16.16 values
  int32_t transient_length = 0;

  // Bytes the reader may still read, every read counted: a small CFF can
  // otherwise make it re-read the same bytes without end (subroutines
  // called from every glyph and every DICT blend, font dicts sharing one
  // large Private DICT). A fixed allowance, raised once the font is open in
  // proportion to its size, far above what reading every glyph many times
  // over takes.
  int64_t read_budget = int64_t(16) << 20;

  CffRunState run;
  CFF_GLYPH_INFO glyph_info{};
  char* string_buffer = nullptr;  // CffGetString's copy of a custom string
  int32_t string_capacity = 0;
};

// --- Errors and memory (kw_cff_input.cpp) ---
// The text at error level, then the fatal callback (which must not return).
[[noreturn]] void CffError(CFF_READER* r, const char* text);
// Host memory; null from the host is "out of memory".
void* CffAllocate(CFF_READER* r, size_t size);
void CffRelease(CFF_READER* r, void* block);

// --- The cursor (kw_cff_input.cpp) ---
// Reads from `pos` of the CFF data; nothing is fetched until the next read.
void CffSeek(CFF_READER* r, int64_t pos);
// Reads `length` bytes of memory from its first byte.
void CffSeekMemory(CFF_READER* r, const uint8_t* bytes, int64_t length);
CffCursor CffTell(const CFF_READER* r);
void CffRestore(CFF_READER* r, const CffCursor& cursor);
// One byte; past the data (the host has none, or the memory is used up) is
// "premature end of data".
uint8_t CffReadByte(CFF_READER* r);
// n (1..4) bytes, most significant first.
uint32_t CffReadUnsigned(CFF_READER* r, int n);
void CffSkip(CFF_READER* r, int64_t n);
// The value of a number that starts with b0, 28 (two bytes follow) or 32 to
// 254 (one more byte from 247 on): DICTs and charstrings share these forms.
// `next` reads each following byte.
int32_t CffShortNumber(CFF_READER* r, int b0, uint8_t (*next)(CFF_READER*));

// --- INDEXes (kw_cff_input.cpp) ---
// Reads the INDEX at `pos`: its count, offSize (1..4), where its offsets and
// data are, its data length from the last offset, and its bias. A bad
// offSize, a first offset other than 1, a last offset below it or data
// that ends past the host's bytes is "INDEX bounds".
void CffReadIndex(CFF_READER* r, int64_t pos, CffIndex* index);
// Where element i starts and its length, checked: i outside the count, or
// offsets that decrease or pass the last, is "INDEX bounds". Moves the cursor.
int64_t CffIndexElement(CFF_READER* r, const CffIndex& index, int32_t i, int64_t* length);
// The bias of a subroutine INDEX of this many entries.
int32_t CffSubrBias(int32_t count);

// --- The operand stack (kw_cff_input.cpp) ---
void CffClearStack(CFF_READER* r);
// A 49th entry is "stack overflow".
void CffPush(CFF_READER* r, const CffValue& value);
void CffPushFixed(CFF_READER* r, int32_t value);
void CffPushInteger(CFF_READER* r, int32_t value);
void CffPushReal(CFF_READER* r, double value);
// An empty stack is "stack underflow".
CffValue CffPop(CFF_READER* r);
// Entry i from the bottom; outside the stack is "stack check".
// As 16.16: reals and integers converted, outside -32768..32767.99998
// "range check\n". As an integer: 16.16 values rounded, reals outside the
// 32-bit range "range check\n". As a real: exact.
int32_t CffFetchFixed(CFF_READER* r, int i);
int32_t CffFetchInteger(CFF_READER* r, int i);
double CffFetchReal(CFF_READER* r, int i);
// A real rounded to 16.16, or "range check\n" outside the range.
int32_t CffFixedOf(CFF_READER* r, double value);
// 16.16 rounded to the nearest integer (halves up).
int32_t CffRoundFixed(int32_t value);

// --- The interpreter (kw_cff_charstring.cpp) ---
inline constexpr int kCffRunGlyph = 0;    // resets the stack, hints and glyph state
inline constexpr int kCffRunSubr = 1;     // continues the current glyph
inline constexpr int kCffRunSnippet = 2;  // endchar only ends the run; stack kept
inline constexpr int64_t kCffContinue = -1;
// Runs Type 2 code from `offset` of the CFF data (or, with kCffContinue, from
// the cursor as it stands: memory or a DICT's snippet) until endchar,
// return or, in width-only mode, the width. True when the code ended the
// glyph (endchar), false when it returned. The snippet mode leaves the stack
// as it finds it (a DICT's operands stay below the snippet's), so callers
// that start afresh clear it first; endchar then only stops the run.
// A snippet stops at `end` (a DICT's, a procedure string's) when given.
bool RunCharstring(CFF_READER* r, int64_t offset, int mode, int64_t end = INT64_MAX);
// Runs glyph `glyph` from the start: its width, box and, with `outline`, its
// outline; width_only stops at the width. Uses the glyph table (built) for
// the glyph's font dict. Results in r->run: advance_width, advance_height,
// has_box and box_*.
void CffRunGlyph(CFF_READER* r, int32_t glyph, const CFF_OUTLINE_CALLBACKS* outline,
                 bool width_only);

// --- The reader (kw_cff_reader.cpp) ---
// Header, INDEXes, Top DICT, Private DICTs and font dicts on first use.
void CffOpen(CFF_READER* r);
// The glyph table, charset, encoding and FDSelect on first use.
void CffBuildGlyphTable(CFF_READER* r);
// Runs the NDV then the CDV procedure to recompute the weight vector.
void CffRunDesignProcedures(CFF_READER* r);

}  // namespace otc
