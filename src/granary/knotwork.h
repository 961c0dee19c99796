// Knotwork: the compiler that turns the Type 1 font program written by the
// editor into CFF data. It is plain functions on one context; the host feeds
// the program through its input callback, and every error ends in the host's
// fatal callback, which does not return (hosts throw an integer code from it).
// All memory is owned by the context or its font set, so an abandoned compile
// leaks nothing and the next compile starts clean.
#pragma once

#include <cstddef>
#include <cstdint>

#include "granary/otc_array.h"

struct T1_PARSER;
struct KW_CHARSETS;
struct KW_ENCODINGS;
struct CS_STORE;
struct RECODER;
struct SUBROUTINIZER;

// The host's callback block, 19 slots in this order.
struct KW_CALLBACKS {
  void* user = nullptr;                 // 0: first argument of every call
  void (*fatal)(void* user) = nullptr;  // 1: abandons the compile; never returns
  void (*message)(void* user, int level,
                  const char* text) = nullptr;           // 2: optional; 1 warning, 3 fatal
  void* (*allocate)(void* user, size_t size) = nullptr;  // 3: never returns without memory
  void* (*resize)(void* user, void* block,
                  size_t size) = nullptr;              // 4: never returns without memory
  void (*release)(void* user, void* block) = nullptr;  // 5
  const char* (*source_name)(void* user) = nullptr;    // 6: the font's file name; optional
  // 7: the next piece of the font program, its length in *length (0 at the end).
  const uint8_t* (*input)(void* user, size_t* length) = nullptr;
  void* unused8 = nullptr;                                                   // 8
  const char* (*output_name)(void* user) = nullptr;                          // 9
  void (*put_byte)(void* user, int value) = nullptr;                         // 10
  void (*write)(void* user, size_t length, const uint8_t* bytes) = nullptr;  // 11
  void (*begin_output)(void* user, int64_t total_size, int flag) = nullptr;  // 12: optional
  void* temporary_file[5] = {};                                              // 13-17: never called
  void* unused18 = nullptr;                                                  // 18
};

// The option word of a compile.
inline constexpr uint32_t kKwSubroutinize = 0x001;
inline constexpr uint32_t kKwAddEuro = 0x100;
inline constexpr uint32_t kKwExpandSeac =
    0x200;  // components by Standard code, composites expanded

// State flags, set afresh for each font. Bit 0 stands for a glyph subset,
// which this compiler is never given.
inline constexpr uint32_t kKwSourceShown = 0x2;  // the "--- source" line went before a message
inline constexpr uint32_t kKwEuroAdded = 0x4;    // passed to the begin-output callback

// Escaped DICT operators are written 12 followed by the low byte.
constexpr int KwEscape(int op) {
  return 0x0C00 | op;
}

// The string index: custom strings sorted for binary search (by length, then
// bytes), their SIDs given in order of first use from 391, and the marks of
// SIDs used as glyph names.
struct KW_SINDEX_ENTRY {
  int32_t offset;  // into `text`
  int32_t length;
  uint16_t sid;
};
struct KW_SINDEX {
  OTC_ARRAY entries;      // KW_SINDEX_ENTRY, sorted by string
  OTC_ARRAY text;         // char: the custom strings one after another, unterminated
  OTC_ARRAY glyph_marks;  // uint8_t per SID: used by a glyph name
  // StringGetText's cut copies: the last kKwTextSlots texts returned stay valid.
  static constexpr int kKwTextSlots = 4;
  char returned[kKwTextSlots][101];
  int next_slot;
};

// One font dict of a CID-keyed font.
struct KW_SUBR {
  int64_t offset;  // of its (still encrypted) bytes in the parser's buffer
  int32_t length;  // 0: no subroutine at this index
};
// A subroutine INDEX built by the subroutinizer: `count` subroutines whose
// bytes end at `ends` (int32_t, from the start of `data`).
struct KW_SUBR_INDEX {
  int32_t count;
  OTC_ARRAY ends;  // int32_t
  OTC_ARRAY data;  // uint8_t
};

struct KW_FD {
  OTC_ARRAY top_dict;      // uint8_t: the FD DICT
  OTC_ARRAY private_dict;  // uint8_t
  int64_t subr_map_offset;
  int32_t subr_count;
  int32_t sd_bytes;
  int32_t len_iv;  // -1: charstrings not encrypted
  bool used;
  int32_t new_index;     // after the unused dicts are dropped
  OTC_ARRAY subrs;       // KW_SUBR, its local subroutines
  int32_t private_size;  // settled by the writer
  int64_t private_offset;
  KW_SUBR_INDEX local_subrs;  // used font dicts, when subroutinized
  int64_t subrs_offset;       // settled by the writer
};

inline constexpr uint32_t kKwFontSynthetic = 0x1;
inline constexpr uint32_t kKwFontCID = 0x2;
inline constexpr uint32_t kKwFontChameleon = 0x4;

// The sizes and offsets of one font's structures, settled by the writer's
// fill step (offsets from the start of the CFF data).
struct KW_FONT_LAYOUT {
  int32_t font_name_length;
  int64_t top_dict_length;  // with the offset operators appended
  int64_t charstrings_size;
  int64_t fdarray_size;  // CID-keyed
  int64_t private_size;  // name-keyed: its Private DICT
  int64_t subrs_size;    // its local Subrs INDEX, 0 when none
  int64_t encoding_offset;
  int64_t charset_offset;
  int64_t fdselect_offset;
  int64_t charstrings_offset;
  int64_t fdarray_offset;
  int64_t private_offset;
};

// One font of the compile. The parser fills it; the glyph and subroutine
// records of a name-keyed font stay in the parser (T1_PARSER), which keeps
// their storage for the next compile.
struct KW_FONT {
  uint32_t flags;
  char* source_name;       // owned; "?" when the host gives none
  char* font_name;         // owned; null until the font names itself
  OTC_ARRAY top_dict;      // uint8_t
  OTC_ARRAY private_dict;  // uint8_t
  int32_t fd_count;        // CID-keyed: font dicts declared by the FDArray (1..255)
  OTC_ARRAY fds;           // KW_FD
  int32_t charset_index;   // in the shared tables (later); -1 until set
  int32_t encoding_index;
  int32_t fdselect_index;    // CID-keyed: its entry in the FDSelect table
  char* synthetic_base;      // owned; the base font a synthetic font names
  OTC_ARRAY synthetic_dict;  // uint8_t; collected, never written
  // The CharStrings in the final glyph order (the store fills them).
  int32_t charstring_count;
  OTC_ARRAY charstring_ends;  // int32_t: end offset of each charstring in the data
  OTC_ARRAY charstring_data;  // uint8_t
  KW_SUBR_INDEX local_subrs;  // a name-keyed font's, when subroutinized
  KW_FONT_LAYOUT layout;      // sizes and offsets settled by the writer
};

// The header and INDEX values of the compile, settled by the fill step.
struct KW_SET_LAYOUT {
  int abs_off_size;  // the header's offSize, from the end offset
  int64_t name_index_size;
  int64_t top_dict_index_size;
  int64_t string_index_size;
  int64_t gsubrs_index_size;
  int64_t encodings_size;
  int64_t charsets_size;
  int64_t fdselects_size;
  int64_t encodings_offset;
  int64_t charsets_offset;
  int64_t fdselects_offset;
  int64_t end_offset;
};

struct KW_FONTSET {
  OTC_ARRAY fonts;  // KW_FONT, initial 4, step 120
  int64_t total_size;
  KW_SET_LAYOUT layout;
};

// The FDSelect table: distinct FDSelect byte strings, each with its glyph
// count, one font-dict byte per glyph, and its settled format and offset.
struct KW_FDSELECT_ENTRY {
  int32_t glyph_count;
  OTC_ARRAY indexes;  // uint8_t, glyph_count of them
  int32_t format;     // 0 or 3, settled by FdSelectAreaSize
  int32_t range_count;
  int64_t offset;  // within the FDSelect area
};
struct KW_FDSELECT {
  OTC_ARRAY entries;  // KW_FDSELECT_ENTRY, initial 4, step 10
};

struct KW_CONTEXT {
  KW_CALLBACKS cb;
  uint32_t options;
  uint32_t state_flags;
  int32_t master_count;
  const void* charstring_kind;  // shared with the subroutiniser; empty until recoding
  // The module records, created in this order (the back-reference record
  // joins them in its place when it is built).
  KW_SINDEX* strings;
  KW_ENCODINGS* encodings;
  KW_CHARSETS* charsets;
  T1_PARSER* parser;
  CS_STORE* store;
  RECODER* recoder;
  SUBROUTINIZER* subroutinizer;
  KW_FDSELECT* fdselect;
  KW_FONTSET* set;
};

// --- Context and compile flow (kw_context.cpp) ---
KW_CONTEXT* kwNew(const KW_CALLBACKS* callbacks);
void kwFree(KW_CONTEXT* kw);
// Appends a font record, takes the options and the source designation and
// parses the host's input into the record. The fonts of one set are all
// subroutinized or none: a font whose subroutinize option differs from the
// set's is refused.
void kwAddFont(KW_CONTEXT* kw, uint32_t options);
// One font per compile: drops whatever an earlier (finished or abandoned)
// compile left in the set, the string index, the FDSelect, charset and
// encoding tables, then kwAddFont and kwWriteSet.
void kwCompile(KW_CONTEXT* kw, uint32_t options);
// The fill step (the subroutinizer when the options ask for it, the sizes
// of the shared areas, the settled layout, the total size) and the write
// step (begin-output, then the CFF bytes in order), then the fonts of the
// set are freed (kw_cff_writer.cpp).
void kwWriteSet(KW_CONTEXT* kw);
// Frees every font of the set (the set stays, empty) and resets the string
// index, the FDSelect, charset and encoding tables and the subroutinizer.
void kwResetSet(KW_CONTEXT* kw);
// The font being compiled: the last of the set (null when empty).
KW_FONT* kwCurrentFont(KW_CONTEXT* kw);

// Memory of the context, through the host's callbacks; a null result is
// taken as "out of memory".
void* kwAllocate(KW_CONTEXT* kw, size_t size);
void* kwResize(KW_CONTEXT* kw, void* block, size_t size);
void kwRelease(KW_CONTEXT* kw, void* block);

// Messages, printf-formatted into 512 bytes (a longer text is cut).
// kwWarning: level 1, after a once-per-font "--- %s" line with the source.
// kwError: level 3 with the same line, then fatal. kwFatalAt: level 3 with
// " [%s]" and the source appended, then fatal. kwWarnAt: level 1 with " [%s]".
// Without a message callback nothing is sent; the fatal ones still end.
void kwWarning(KW_CONTEXT* kw, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void kwError(KW_CONTEXT* kw, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void kwFatalAt(KW_CONTEXT* kw, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void kwWarnAt(KW_CONTEXT* kw, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The source designation of the current font ("?" when none).
const char* kwSourceName(KW_CONTEXT* kw);

// Output: one byte, a block, a 16-bit value high byte first, an offset of
// 1..4 bytes (any other size writes nothing).
void kwPutByte(KW_CONTEXT* kw, int value);
void kwWrite(KW_CONTEXT* kw, size_t length, const uint8_t* bytes);
void kwPut2(KW_CONTEXT* kw, uint32_t value);
void kwPutOffset(KW_CONTEXT* kw, int size, uint32_t value);

// Strings: compare a counted string with a terminated one (0 equal; the
// difference of the first differing bytes; 1 when the terminated one is
// shorter, -1 when longer); owned copies through the context's memory.
int kwCompareCounted(const char* counted, size_t length, const char* text);
char* kwCopyString(KW_CONTEXT* kw, const char* text);
char* kwCopyCounted(KW_CONTEXT* kw, const char* text, size_t length);

// --- FDSelect table (kw_context.cpp) ---
int32_t FdSelectAdd(KW_CONTEXT* kw, int32_t glyph_count, const uint8_t* bytes);
int64_t FdSelectAreaSize(KW_CONTEXT* kw);
int64_t FdSelectOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start);
void FdSelectAreaWrite(KW_CONTEXT* kw);  // writes and frees the entries

// --- DICT and charstring numbers, string index (kw_cff_dict.cpp) ---
// The Type 2 and DICT integer forms; `out` has room for 5 bytes.
int EncodeInteger(int32_t value, uint8_t* out);
// A 16.16 value: integral as EncodeInteger, else 255 and the four bytes.
int EncodeFixed(int32_t value, uint8_t* out);
void DictPutInteger(OTC_ARRAY* dict, int32_t value);
// Non-integral values as the BCD real of their "%g" text in the C locale
// (whatever the process locale), one leading "0" dropped.
void DictPutReal(OTC_ARRAY* dict, double value);
void DictPutOp(OTC_ARRAY* dict, int op);  // KwEscape(x) for escaped operators

uint16_t StringGetSID(KW_CONTEXT* kw, const char* text, size_t length);
uint16_t StringFindSID(KW_CONTEXT* kw, const char* text, size_t length);  // 0xFFFF: none
// The text of a SID, terminated; custom strings cut to 100 characters. Fatal
// "can't get string for id [%d]" for an unknown SID.
const char* StringGetText(KW_CONTEXT* kw, uint16_t sid);
uint16_t GlyphNameAdd(KW_CONTEXT* kw, const char* text, size_t length);  // 0xFFFF: duplicate
bool GlyphNameExists(KW_CONTEXT* kw, uint16_t sid);
void GlyphNamesReset(KW_CONTEXT* kw);
// Empties the custom strings and the marks (storage kept).
void StringIndexReset(KW_CONTEXT* kw);
// The String INDEX: the custom strings in SID order (kw_cff_writer.cpp).
int64_t StringIndexSize(KW_CONTEXT* kw);
void StringIndexWrite(KW_CONTEXT* kw);

// --- INDEX encoding (kw_cff_writer.cpp) ---
// 2 for an empty INDEX; else 3 + (count + 1) * offSize + data bytes, offSize
// the smallest of 1..4 bytes that holds data bytes + 1.
int64_t IndexSize(int64_t count, int64_t data_bytes);
int IndexOffSize(int64_t data_bytes);
// count (2 bytes), offSize, then count + 1 offsets from 1; `ends` holds the
// end offset of each element relative to the data's start (so the offsets
// written are 1 + 0, 1 + ends[0], ...). An empty INDEX is the bytes 0, 0.
void IndexWriteHeader(KW_CONTEXT* kw, int32_t count, const int32_t* ends);

// --- Charsets, encodings and glyph order (kw_charsets.cpp) ---
void CharsetsNew(KW_CONTEXT* kw);   // part of kwNew
void CharsetsFree(KW_CONTEXT* kw);  // part of kwFree
void EncodingsNew(KW_CONTEXT* kw);
void EncodingsFree(KW_CONTEXT* kw);
// Empties both tables (storage kept); a new compile starts with them empty.
void CharsetsReset(KW_CONTEXT* kw);
void EncodingsReset(KW_CONTEXT* kw);
inline constexpr int32_t kKwCharsetISOAdobe = 0;
inline constexpr int32_t kKwCharsetExpert = 1;
inline constexpr int32_t kKwCharsetExpertSubset = 2;
inline constexpr int32_t kKwEncodingStandard = 0;
inline constexpr int32_t kKwEncodingExpert = 1;
// The charset of glyphs 1.. (glyph 0 is .notdef): the first stored charset,
// predefined ones included, whose first `count` SIDs equal these; else a copy.
int32_t CharsetAdd(KW_CONTEXT* kw, int32_t count, const uint16_t* sids);
int64_t CharsetOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start);
int64_t CharsetAreaSize(KW_CONTEXT* kw);
void CharsetAreaWrite(KW_CONTEXT* kw);
struct KW_SUPPLEMENT {
  uint8_t code;
  uint16_t sid;
};
// A custom encoding: the code of each encoded glyph in glyph order (glyph 1
// on) and the supplements. Returns 2 + its place in the table.
int32_t EncodingAdd(KW_CONTEXT* kw, const uint8_t* codes, int32_t code_count,
                    const KW_SUPPLEMENT* supplements, int32_t supplement_count);
int64_t EncodingOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start);
int64_t EncodingAreaSize(KW_CONTEXT* kw);
void EncodingAreaWrite(KW_CONTEXT* kw);  // writes, then empties the encoding table
// 0 when every code with a glyph (SID not 0) carries the Standard encoding's
// SID, else 1 for the Expert encoding, else -1.
int PredefinedEncodingMatch(const uint16_t* sid_by_code);
// The code of a SID in the Standard encoding (only SIDs below 150 have one)
// or the Expert encoding (below 379); the lowest where a SID stands at
// several codes, -1 where it has none.
int StandardCodeOfSID(uint16_t sid);
int ExpertCodeOfSID(uint16_t sid);
// A name-keyed font at the end of parsing: glyph order, codes, charset and
// encoding, then the charstrings handed to the store in that order.
void FontGlyphOrderFinish(KW_CONTEXT* kw, KW_FONT* font);

// --- Charstring store (kw_store.cpp) ---
void StoreNew(KW_CONTEXT* kw);   // part of kwNew
void StoreFree(KW_CONTEXT* kw);  // part of kwFree
void StoreBeginFont(KW_CONTEXT* kw, KW_FONT* font);
// A subroutine set per font dict (0 for a name-keyed font); lenIV -1: the
// charstrings are not encrypted and no byte is skipped.
void StoreAddSubrSet(KW_CONTEXT* kw, int32_t fd, int32_t len_iv, bool decrypt);
// Subroutines in index order; length 0 (or bytes null): no subroutine at this
// index. Decrypted in place unless lenIV is -1 or `decrypt` is false.
void StoreAddSubr(KW_CONTEXT* kw, int32_t length, uint8_t* bytes, int32_t fd);
// Decrypts the same way (in place), then has the charstring recoded.
void StoreAddCharstring(KW_CONTEXT* kw, int32_t length, uint8_t* bytes, uint16_t id, int32_t fd,
                        bool decrypt);
// The glyph the recoder has just drawn and kept (RecoderEndDrawnGlyph) is `id`.
void StoreAddDrawnCharstring(KW_CONTEXT* kw, uint16_t id);
// The font's CharStrings in this order of ids (each id added before), widths
// settled; "too many glyphs" beyond 65 535.
void StoreSetOrder(KW_CONTEXT* kw, int32_t count, const uint16_t* ids);
int64_t CharStringsIndexSize(const KW_FONT* font);
void CharStringsIndexWrite(KW_CONTEXT* kw, const KW_FONT* font);

// --- Subroutinizer (kw_subroutinizer.cpp) ---
void SubroutinizerNew(KW_CONTEXT* kw);   // part of kwNew
void SubroutinizerFree(KW_CONTEXT* kw);  // part of kwFree
// Returns the pools' blocks to their free lists and empties the global
// INDEX (their memory stays for the next compile).
void SubroutinizerReset(KW_CONTEXT* kw);
// The whole pass over the fonts of the set, whose charstrings are in the
// recoded form (mask-length bytes, separators): afterwards each font's
// CharStrings hold calls, the global INDEX and the fonts' (or used font
// dicts') local INDEXes hold the subroutines.
void Subroutinize(KW_CONTEXT* kw, int32_t font_count, KW_FONT* fonts);
// The global Subrs INDEX: 2 bytes (empty) when no subroutinizer ran.
int64_t GlobalSubrsSize(KW_CONTEXT* kw);
void GlobalSubrsWrite(KW_CONTEXT* kw);
// A local Subrs INDEX; nothing is written for an empty one.
int64_t SubrsSize(const KW_SUBR_INDEX* index);
void SubrsWrite(KW_CONTEXT* kw, const KW_SUBR_INDEX* index);
