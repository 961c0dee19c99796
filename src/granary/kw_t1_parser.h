// Knotwork's Type 1 reader: the PostScript token stream with eexec decryption
// (kw_ps_tokens.cpp), the font and Private dictionary keys with their
// conversion into Top and Private DICT bytes (kw_t1_parser.cpp), and the
// structures: Encoding, Subrs, CharStrings and CID-keyed fonts
// (kw_t1_structures.cpp). Every byte read is kept in the parser's buffer
// (decrypted where eexec applies) and tokens are positions in it, so values
// can be read again later. Errors end the compile through the fatal callback.
#pragma once

#include <cstddef>
#include <cstdint>

#include "granary/knotwork.h"

// Token types.
inline constexpr int kTokEnd = 0;
inline constexpr int kTokInteger = 1;
inline constexpr int kTokReal = 2;
inline constexpr int kTokLiteral = 3;      // /name
inline constexpr int kTokImmediate = 4;    // //name
inline constexpr int kTokString = 5;       // (...)
inline constexpr int kTokHex = 6;          // <...>
inline constexpr int kTokAscii85 = 7;      // <~...~>
inline constexpr int kTokDict = 8;         // << ... >>
inline constexpr int kTokArray = 9;        // [ ... ]
inline constexpr int kTokProcedure = 10;   // { ... }
inline constexpr int kTokHeader = 11;      // the "%!" comment that begins the input
inline constexpr int kTokExecutable = 12;  // any other name or operator

struct PS_TOKEN {
  int type;
  int64_t start;   // in the parser's buffer
  int64_t length;  // the whole token text (delimiters included)
};

inline constexpr int kReadPlain = 0;
inline constexpr int kReadEexecBinary = 1;
inline constexpr int kReadEexecHex = 2;

struct PS_TOKENS {
  const uint8_t* block;  // the host's current piece and what is left of it
  size_t left;
  bool input_ended;
  int reader;    // kReadPlain, kReadEexecBinary or kReadEexecHex
  uint16_t key;  // eexec key
  PS_TOKEN last;
  int lookahead;  // a byte already read (and kept in the buffer), pending
  bool lookahead_pending;
  bool first_comment_pending;  // the input has not yet shown its first byte
  bool reading_raw;
};

// One glyph of the font: where its (still encrypted) charstring lies.
struct KW_GLYPH {
  int64_t offset;
  int32_t length;
  uint16_t id;     // SID (name-keyed) or CID
  int32_t code;    // -1 until the glyph order gives one
  int32_t index;   // final glyph index, -1 until set
  int32_t fd;      // font dict (CID-keyed), else 0
  bool encrypted;  // still under the charstring cipher
};

inline constexpr int kT1KeyCount = 69;
inline constexpr int kT1KeyIgnored = 68;

struct T1_KEY_STATE {
  bool seen;
  PS_TOKEN value;
};

// One byte range of a string: the encoding names, the Erode procedure...
struct KW_TEXT_RANGE {
  int32_t offset;  // -1: empty
  int32_t length;
};

struct T1_PARSER {
  PS_TOKENS tokens;
  OTC_ARRAY buffer;  // uint8_t: the font program as read (35 000, step 50 000)
  T1_KEY_STATE keys[kT1KeyCount];
  int32_t len_iv;      // 4 by default; -1: charstrings not encrypted
  OTC_ARRAY glyphs;    // KW_GLYPH; glyph 0 is .notdef (250, step 50)
  OTC_ARRAY subrs;     // KW_SUBR of a name-keyed font, by index (500, step 200)
  int32_t subr_count;  // the count the Subrs array declared, -1 until seen
  double font_matrix[6];
  KW_TEXT_RANGE encoding[256];  // names in encoding_names
  OTC_ARRAY encoding_names;     // char (1 500, step 500)
  bool standard_encoding;
  int32_t seac_glyph[256];  // glyph by Standard code when expanding composites; -1 none
  bool notdef_seen;
  bool private_seen;
  bool synthetic;
  bool family_blues_seen;
  bool rnd_stem_up_seen;
  bool font_name_seen;
  PS_TOKEN last_integer;  // the last integer and string met, for StartData
  PS_TOKEN last_string;
  // CID-keyed fonts.
  bool cid;
  int32_t current_fd;   // -1 outside the FDArray
  int32_t fd_declared;  // n of the FDArray
  int32_t fd_closed;    // font dicts closed so far
  int64_t cid_map_offset;
  int32_t fd_bytes;
  int32_t gd_bytes;
  int32_t cid_count;
  int64_t data_start;  // the binary data block in the buffer
  int64_t data_length;
  OTC_ARRAY fdselect;  // uint8_t: font dict per kept glyph, before renumbering
};

// --- Token stream (kw_ps_tokens.cpp) ---
// A fresh stream on the host's input; the buffer is emptied.
void TokensBegin(KW_CONTEXT* kw);
// Skips white space and comments and returns the next token (type 0 at the
// end of input).
PS_TOKEN NextToken(KW_CONTEXT* kw);
// Reads tokens until one of `type` whose text is `text`; "premature EOF" at the end.
PS_TOKEN SkipToToken(KW_CONTEXT* kw, int type, const char* text);
bool TokenEquals(KW_CONTEXT* kw, const PS_TOKEN& token, int type, const char* text);
const char* TokenText(KW_CONTEXT* kw, const PS_TOKEN& token);  // not terminated
// Decimal or radix value; beyond 32 bits it saturates at INT32_MIN/INT32_MAX.
int32_t TokenInteger(KW_CONTEXT* kw, const PS_TOKEN& token);
// The value of an integer or real token, read in the C locale whatever the
// process locale.
double TokenReal(KW_CONTEXT* kw, const PS_TOKEN& token);
const char* TokenStringBody(KW_CONTEXT* kw, const PS_TOKEN& token, size_t* length);
const char* TokenNameBody(KW_CONTEXT* kw, const PS_TOKEN& token, size_t* length);
// Reads `count` bytes through the current reader into the buffer (the bytes of
// an RD entry, after the one blank that ends the RD token) and returns where
// they start. Grows as the bytes arrive; "premature end of input" when they
// do not.
int64_t ReadRaw(KW_CONTEXT* kw, int64_t count);
// After "currentfile eexec": drops the blank that ended the token and any
// blanks, tabs, CRs and LFs after it (a cipher text never begins with one of
// them; a NUL or form feed there is a cipher byte), then reads
// four bytes to tell binary from hexadecimal. The plaintext of the four lead
// cipher bytes is dropped in both forms.
void BeginEexec(KW_CONTEXT* kw);
void EndEexec(KW_CONTEXT* kw);
// The Type 1 charstring cipher (key 4330), in place.
void DecryptCharstring(uint8_t* bytes, size_t length);
// True unless the token is the literal name "/CCRun".
bool kwNotCCRun(KW_CONTEXT* kw, const PS_TOKEN& token);

// --- Parser state (kw_t1_parser.cpp) ---
void T1ParserNew(KW_CONTEXT* kw);   // part of kwNew
void T1ParserFree(KW_CONTEXT* kw);  // part of kwFree
// The key id of a name (without its slash), -1 when it is not a key.
int FindT1Key(const char* name, size_t length);
const char* T1KeyName(int id);
// Parses the font program on the host's input into `font`.
void ParseFont(KW_CONTEXT* kw, KW_FONT* font);
// Converts one seen key into DICT bytes.
void KeyHandler(KW_CONTEXT* kw, int id, OTC_ARRAY* dict);
// Converts the seen keys 0..24 into `top` and 26..41 into `priv` (either may be
// null to skip that half), then the missing-FontBBox and Erode rules when
// `top`/`priv` are given.
void ConvertKeys(KW_CONTEXT* kw, OTC_ARRAY* top, OTC_ARRAY* priv);
int32_t KeyNeeded(KW_CONTEXT* kw, int id, bool report);
// Clears the seen flags of every key (a new font dict), lenIV back to 4.
void ClearKeys(KW_CONTEXT* kw);

// --- Structures (kw_t1_structures.cpp) ---
void ParseEncoding(KW_CONTEXT* kw);
void ParseSubrs(KW_CONTEXT* kw, KW_FONT* font);
void ParseCharStrings(KW_CONTEXT* kw, KW_FONT* font);
[[noreturn]] void ParseChameleon(KW_CONTEXT* kw);  // "Chameleon fonts not supported"
void BeginCID(KW_CONTEXT* kw, KW_FONT* font);
void ParseFDArray(KW_CONTEXT* kw, KW_FONT* font);
// Closes the open font dict (its keys into its FD DICT and Private DICT, its
// subroutine layout and lenIV kept); with `open_next` opens the next one with
// every key cleared, refusing "bad FDCount" when that would pass the FDArray's
// count, before anything is written past it.
void CloseFontDict(KW_CONTEXT* kw, KW_FONT* font, bool open_next);
void ParseStartData(KW_CONTEXT* kw, KW_FONT* font, const PS_TOKEN& last_string,
                    const PS_TOKEN& last_integer);
void FinishCIDFont(KW_CONTEXT* kw, KW_FONT* font);
// A name-keyed font after its CharStrings: "missing .notdef charstring"; the
// hand-over to the store, the Euro when the option asks for it, and the
// glyph order.
void FinishNameKeyedFont(KW_CONTEXT* kw, KW_FONT* font);
// The charstring of the glyph with Standard code `code`, decrypted on first
// use, lenIV bytes skipped; false when there is none.
bool SeacComponent(KW_CONTEXT* kw, int code, const uint8_t** bytes, int32_t* length);
uint32_t ReadBigEndian(const uint8_t* bytes, int n);  // n = 1..4, else 0
