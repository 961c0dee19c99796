// The CFF outlines of OpenType fonts read into the font model: the font-wide
// values of the Top DICT, the per-master hinting values of the Private DICTs,
// the encoding, one glyph per charstring named from the charset, and the
// Multiple Master design space (with the fvar table). The Type 2 charstring
// interpreter runs on the same reading context: it builds each glyph's
// outline, stem hints, hint replacement and width, and runs the charstring
// code a DICT may embed.
//
// The OpenType import calls it for every CFF font the user opens, so nothing
// in the table is trusted: every INDEX, offset and count is checked against
// the table and the stream before it is used, nesting and the operand stack
// are bounded, and integer arithmetic wraps instead of overflowing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/progress.h"
#include "formats/tt_streams.h"

class ENCODING;
class FONT;
class GLYPH;
class OWNED_STRING;

// ---- result codes (0 or more is success) ----
inline constexpr int32_t kCffAfterEndchar = -1;  // interpreter entered after endchar
inline constexpr int32_t kCffEmptyNameIndex = -101;
inline constexpr int32_t kCffMultipleMasterOperands = -103;  // 4 operands or fewer
inline constexpr int32_t kCffRealTooLong = -105;
inline constexpr int32_t kCffEndOfData =
    -108;  // also a charstring without endchar, or one over 65 535 bytes
inline constexpr int32_t kCffEmptyTopDict = -109;
inline constexpr int32_t kCffNoFont = -110;
inline constexpr int32_t kCffAxisCountDiffers = -112;
// Structural faults of the table.
inline constexpr int32_t kCffTooManyMasters = -113;  // more than 16
inline constexpr int32_t kCffBadFDSelect = -114;     // index past the Font DICTs, ranges backwards
inline constexpr int32_t kCffNoCharStrings = -115;   // CharStrings offset 0
inline constexpr int32_t kCffBadPrivate = -116;      // Private DICT past the table
inline constexpr int32_t kCffBadSubrs = -117;        // Subrs offset of another Font DICT
inline constexpr int32_t kCffBadIndex =
    -118;  // offSize outside 1..4, offsets backwards or past the end
// Operands and the interpreter.
inline constexpr int32_t kCffTooManyOperands = -200;  // also stack overflow (48 entries)
inline constexpr int32_t kCffTooFewOperands = -201;   // also stack underflow
inline constexpr int32_t kCffTransientIndex = -202;
inline constexpr int32_t kCffDivideByZero = -203;
inline constexpr int32_t kCffSqrtNegative = -204;
inline constexpr int32_t kCffRollNegative = -205;
inline constexpr int32_t kCffBlendNegative = -206;
inline constexpr int32_t kCffBadSubrNumber = -207;   // also callsubr without a local INDEX
inline constexpr int32_t kCffNestingTooDeep = -208;  // subroutines nested deeper than 10

// One INDEX structure as read.
struct CFF_INDEX {
  uint16_t count = 0;
  // count + 1 offsets, each the file's offset minus 1 (the first is 0).
  std::vector<int32_t> offsets;
  // The data plus one spare byte; empty when not loaded.
  std::vector<uint8_t> data;
  int32_t data_position = 0;  // stream position of the first data byte

  void Clear();  // count 0, nothing held
  void Free();   // the data only
  // offsets[i + 1] - offsets[i]; 0 outside 0..count - 1.
  int32_t ItemSize(int32_t i) const;
  // Reads at the stream's position: the count (0 reads nothing more), the
  // offsets and, with loadData, the data. Returns the count, or kCffBadIndex
  // when offSize is outside 1..4, an offset goes backwards or the data would
  // pass `limit` (the end of the table or of the stream), or kCffEndOfData
  // when the stream ends first.
  int32_t Read(TTF_FILE* stream, bool loadData, int64_t limit);
  // Item i as a zero-terminated string (empty outside the items or when the
  // data is not loaded).
  void GetString(int32_t i, OWNED_STRING* out) const;
};

class CFF_READER {
 public:
  static constexpr int32_t kMaxMasters = 16;
  static constexpr int32_t kStackSize = 48;
  static constexpr int32_t kTransientSize = 48;
  static constexpr int32_t kMaxGlyphs = 5000;
  static constexpr int32_t kMaxCharstring = 65535;  // the Type 2 limit
  static constexpr int32_t kMaxNesting = 10;        // subroutine levels
  // Per-master array capacities; values beyond them are dropped with a warning.
  static constexpr int32_t kMaxBlueValues = 14;
  static constexpr int32_t kMaxOtherBlues = 10;
  static constexpr int32_t kMaxFamilyBlues = 14;
  static constexpr int32_t kMaxFamilyOtherBlues = 10;
  static constexpr int32_t kMaxStemSnap = 12;
  static constexpr int32_t kMaxXUID = 20;

  // One operand: a value per master, the integer value and the real value.
  struct OPERAND {
    int32_t master[kMaxMasters] = {};
    int32_t value = 0;
    double real = 0.0;
  };
  struct TRANSIENT {
    int32_t value = 0;
    double real = 0.0;
  };

  CFF_READER();
  ~CFF_READER();
  CFF_READER(const CFF_READER&) = delete;
  CFF_READER& operator=(const CFF_READER&) = delete;

  // ---- the table reader (cff_reader.cpp) ----
  // 0, or kCffNoFont.
  int32_t ReadFvar(TTF_FILE* stream, int32_t offset, FONT* font);
  // 0 or a negative code. The glyphs read before a failure stay in the font.
  int32_t ReadCFF(TTF_FILE* stream, int32_t offset, FONT* font, const PROGRESSFUNCTION& progress,
                  int32_t reserved);
  // kCffNoFont without a font, else 0; reads nothing.
  int32_t ReadMMFX(TTF_FILE* stream, int32_t offset, int32_t length, FONT* font);
  // The standard string below 391, else String INDEX item sid - 391; null
  // beyond.
  const char* GetString(int32_t sid) const;
  // 107 below 1240 subroutines, 1131 below 33900, else 32768.
  static int32_t SubrBias(int32_t count);
  // The parser range: position start, end start + length, over data.
  void SetSource(const uint8_t* data, int32_t start, int32_t length);
  // The next DICT operator (escaped ones as 1000 + x) with its operands on the
  // stack, or a negative code (kCffEndOfData at the end of the range).
  int32_t ReadDictToken();

  // ---- the Type 2 interpreter (cff_charstring.cpp) ----
  // New count, or kCffTooManyOperands with nothing pushed.
  int32_t Push(int32_t value, double real);
  // New count, or kCffTooFewOperands.
  int32_t Pop(int32_t* value, double* real);
  int32_t PushInt(int32_t v) { return Push(v, double(v)); }
  // The integer slot is the value rounded (halves down, saturating; NaN 0);
  // the real slot keeps the exact value.
  int32_t PushReal(double x);
  int32_t PopInt(int32_t* value);
  int32_t PopReal(double* real);
  // Transient array; kCffTransientIndex outside 0..47.
  int32_t Put(int32_t i, int32_t value, double real);
  int32_t Get(int32_t i, int32_t* value, double* real);
  // n, or kCffTooFewOperands when fewer than n x masters entries are held.
  int32_t Blend(int32_t n);
  void RollUp(int32_t n);
  void RollDown(int32_t n);
  // With entries on the stack: every master's advance width becomes the
  // current Font DICT's nominalWidthX plus the bottom entry; the stack is
  // emptied.
  void SetWidth(GLYPH* glyph);
  // Resets the glyph state, sets the default width and runs the charstring.
  int32_t ReadGlyph(GLYPH* glyph, const uint8_t* data, int32_t length);
  // Runs the parser range as charstring code: with a glyph it builds the
  // glyph; without one, DICT code (only the stack and arithmetic matter).
  // The stack count left by endchar, 0 from return, or a negative code.
  int32_t RunCharstring(GLYPH* glyph);

  // Oddities repaired on the way (values past a capacity, a damaged glyph
  // read empty, ...), one line each, for the import to show.
  std::vector<std::string> warnings;
  // The table's length in the stream; 0 when it reaches the end of the stream.
  uint32_t table_length = 0;

  // ---- the reading context, shared by reader and interpreter ----
  int32_t masters = 1;
  OPERAND stack[kStackSize];
  int32_t stack_count = 0;
  int32_t truncated = 0;
  // How many glyphs of the table were left out for the glyph limit.
  int32_t glyphs_left_out = 0;
  TRANSIENT transient[kTransientSize];
  TTF_FILE* stream = nullptr;  // not owned
  int32_t table_offset = 0;
  FONT* font = nullptr;              // not owned
  std::vector<std::string> strings;  // the String INDEX
  // One slot per Font DICT, one value per master; empty until first used.
  std::vector<std::vector<int32_t>> nominal_widths;
  std::vector<std::vector<int32_t>> default_widths;
  std::unique_ptr<ENCODING> work_encoding;
  std::vector<uint16_t> charset;  // SID (CID) per glyph
  int32_t current_font_dict = 0;
  std::vector<uint8_t> charstring;  // the charstring being interpreted
  // Parser range.
  int32_t source_end = 0;
  int32_t source_position = 0;
  const uint8_t* source = nullptr;
  uint8_t encoding_codes[256] = {};
  CFF_INDEX global_subrs;
  int32_t global_bias = 0;
  int32_t cid_keyed = 0;
  std::vector<uint8_t> fd_select;                       // Font DICT per glyph
  std::vector<std::unique_ptr<CFF_INDEX>> local_subrs;  // per Font DICT (null: none)
  std::vector<int32_t> local_biases;
  std::vector<int32_t> private_sizes;
  std::vector<int32_t> private_offsets;
  std::vector<int32_t> local_subrs_offsets;  // table-relative, 0 none
  // Interpreter state, reset per glyph.
  int32_t current_x[kMaxMasters] = {};
  int32_t current_y[kMaxMasters] = {};
  int32_t hstem_count = 0;
  int32_t vstem_count = 0;
  int32_t endchar = 0;
  int32_t nesting = 0;  // subroutine levels entered
  // Components of the glyph being read whose base or accent character no
  // glyph read so far bears: its place in the glyph's component list and its
  // code. ReadCFF looks them up again once every glyph is in, since a font
  // may place an accented glyph before its base or its accent.
  struct UNRESOLVED_COMPONENT {
    int32_t slot = 0;
    int32_t code = 0;
  };
  std::vector<UNRESOLVED_COMPONENT> unresolved_components;
};
