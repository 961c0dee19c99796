// The feature-file front end: the scanner (feat_lexer.cpp), the reading of the
// feature file and its includes with token values and positioned messages
// (feat_reader.cpp), glyphs, classes and patterns (feat_glyphs.cpp), rules,
// lookups and language systems (feat_rules.cpp) and the grammar
// (feat_grammar.cpp). All of it lives in one OTC_FEATSTATE per compiler
// context; a compile resets it at its start, so nothing of an earlier compile
// (finished or abandoned by the fatal callback) is seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "granary/otc_array.h"
#include "granary/otc_context.h"

namespace feat {

// Token numbers; the parser sees 1, 35..108 and 110..114.
enum Token : int {
  Invalid = 0,
  Eof = 1,
  K_include = 5,
  TagSemicolon = 6,  // ";" in tag mode
  T_TAG = 7,
  T_LABEL = 11,
  INCLFILE = 15,
  AnonOpen = 19,  // "{" of an anonymous block
  K_feature = 35,
  K_table,
  K_script,
  K_language,
  K_languagesystem,
  K_subtable,
  K_lookup,
  K_lookupflag,
  K_RightToLeft,
  K_IgnoreBaseGlyphs,
  K_IgnoreLigatures,
  K_IgnoreMarks,
  K_MarkAttachmentType,
  K_anon,
  K_includeDFLT,
  K_excludeDFLT,
  K_useExtension,
  K_enumerate,
  K_except,
  K_ignore,
  K_substitute,
  K_by,
  K_from,
  K_position,
  K_parameters,
  K_sizemenuname,
  K_contourpoint,
  K_device,
  K_anchor,
  K_caret,
  K_NULL,
  K_BASE,
  K_HorizAxis_BaseTagList,
  K_HorizAxis_BaseScriptList,
  K_VertAxis_BaseTagList,
  K_VertAxis_BaseScriptList,
  K_GDEF,
  K_GlyphClassDef,
  K_LigatureCaret,
  K_head,
  K_FontRevision,
  K_hhea,
  K_CaretOffset,
  K_name,
  K_nameid,
  K_OS_2,
  K_FSType,
  K_Panose,
  K_TypoAscender,
  K_TypoDescender,
  K_TypoLineGap,
  K_XHeight,
  K_CapHeight,
  K_WeightClass,
  K_WidthClass,
  K_vhea,
  K_VertTypoAscender,
  K_VertTypoDescender,
  K_VertTypoLineGap,
  K_vmtx,
  K_VertOriginY,
  T_FONTREV = 96,
  T_NUMEXT,
  T_NUM,
  T_GCLASS,
  T_CID,
  T_GNAME,
  T_STRING,
  LBracket = 103,
  Hyphen = 104,
  RBracket = 105,
  Quote = 106,
  Comma = 107,
  Less = 108,
  Zero = 109,
  Greater = 110,
  Equals = 111,
  Semicolon = 112,
  LBrace = 113,
  RBrace = 114,
  TokenCount = 115
};

// Scanner modes.
enum Mode : int {
  kModeStart = 0,
  kModeTag,
  kModeLabel,
  kModeInclude,
  kModeAnonHead,
  kModeAnonFirstLine,
  kModeAnonBody,
  kModeString
};

// The token names as syntax errors print them ("K_feature", "\\[", ...).
extern const char* const kTokenNames[TokenCount];

}  // namespace feat

// A token set: bit t of byte t / 8 (tokens 0..127).
using OTC_TOKENSET = uint8_t[16];

// One cell of the parser's value stack: the token and its value (a text of
// at most 31 characters, a number or a packed tag).
struct OTC_ATTR {
  int token;
  char text[32];
  int32_t number;
  uint32_t tag;
};
inline constexpr int kOtcAttrStackSize = 400;

// Packed tags: first character in the most significant byte, padded with
// spaces; "DFLT" is four spaces.
inline constexpr uint32_t kOtcDefaultTag = 0x20202020;
uint32_t otcMakeTag(const char* text);

// The scanner's state.
struct OTC_LEXER {
  int mode;
  int token;        // the token last recognised (the parser's look-ahead)
  char text[2000];  // its text, at most 1 999 characters
  int line;
  int held;  // the character read past the previous token
  bool held_pending;
  bool skip;
  int (*input)(OTC_CONTEXT* context);  // next byte, -1 at the end; null: none attached
  void (*error)(OTC_CONTEXT* context, const char* message);  // the error routine
};

// One open file of the include stack.
struct OTC_INCLUDE {
  char* name;        // owned copy
  int32_t line;      // saved line number
  int64_t position;  // saved read position
};

// One glyph of a glyph set (a pattern element, a class member).
struct GLYPHNODE {
  uint16_t flags;        // kGlyphNode... below
  uint16_t gid;          // 0xFFFF none
  GLYPHNODE* next;       // next element of the pattern
  GLYPHNODE* nextClass;  // next member of this element's class
  int32_t order;         // 'aalt' ordering value
};
inline constexpr uint16_t kGlyphNodeMarkedPattern = 0x01;  // first element of a marked pattern
inline constexpr uint16_t kGlyphNodeMarked = 0x02;
inline constexpr uint16_t kGlyphNodeClass = 0x04;
inline constexpr uint16_t kGlyphNodeBacktrack = 0x08;
inline constexpr uint16_t kGlyphNodeInput = 0x10;
inline constexpr uint16_t kGlyphNodeLookahead = 0x20;

struct OTC_NODEBLOCK {
  GLYPHNODE* nodes;
  OTC_NODEBLOCK* next;
  int32_t size;
};

struct OTC_CLASSENTRY {
  char* name;            // without "@", owned
  OTC_CLASSENTRY* next;  // in its bucket
  GLYPHNODE* nodes;
};
inline constexpr int kOtcClassBuckets = 2048;

// The lookup state record, kept as the current and the previous one.
struct OTC_LOOKUPSTATE {
  uint32_t script;
  uint32_t language;
  uint32_t feature;
  int32_t table;  // 'GSUB' or 'GPOS' packed; -1 none
  int32_t type;   // 0 none
  int32_t flag;
  uint16_t label;  // named 0..8191, anonymous 8192..32766, bit 15 a reference
};
inline constexpr int32_t kOtcTableGSUB = 0x47535542;
inline constexpr int32_t kOtcTableGPOS = 0x47504F53;
inline constexpr uint16_t kOtcLabelReference = 0x8000;

struct OTC_LANGSYS {
  uint32_t script;
  uint32_t language;
};
struct OTC_REGISTERED_LOOKUP {  // a lookup to register under further language systems
  int32_t table;
  int32_t type;
  int32_t flag;
  uint16_t label;
  int32_t extension;
};
struct OTC_NAMED_LOOKUP {
  char* name;             // owned
  OTC_LOOKUPSTATE state;  // filled at the end of the block
  uint16_t extension;
};
struct OTC_AALT_ENTRY {
  GLYPHNODE* target;
  GLYPHNODE* alternates;  // chain through `next`, each with its order value
};

// Substitution kinds of the rules.
inline constexpr int kOtcSubPlain = 0;
inline constexpr int kOtcSubAlternate = 1;
inline constexpr int kOtcSubContextual = 2;

struct OTC_FEATSTATE {
  OTC_CONTEXT* context;

  // Reading (feat_reader.cpp).
  OTC_LEXER lexer;
  OTC_ARRAY includes;    // OTC_INCLUDE (5, 5); entry 0 the main file
  int64_t delivered;     // characters handed to the scanner
  int64_t read;          // characters read from the host (end of the current block)
  const uint8_t* block;  // the current block; block + (read - delivered) ... its end
  size_t block_left;
  bool main_opened;
  int include_return;  // mode to resume after an include directive
  int tag_return;      // mode to resume after a tag
  OTC_ARRAY string;    // char (256, 256)
  OTC_ARRAY anon;      // char (2 000, 4 000)
  int32_t anon_line_start;
  uint32_t anon_tag;
  uint16_t deprecated_single_pos;
  uint16_t deprecated_except;
  OTC_ATTR attrs[kOtcAttrStackSize];
  int attr_count;
  bool resync_consumed;  // the parse-resync flag

  // Glyphs and classes (feat_glyphs.cpp).
  GLYPHNODE* free_nodes;
  OTC_NODEBLOCK* blocks;
  int32_t block_used;  // nodes used in the newest block
  OTC_CLASSENTRY* buckets[kOtcClassBuckets];
  OTC_CLASSENTRY* defining;   // the class being defined
  GLYPHNODE** defining_tail;  // where its next member goes
  OTC_ARRAY sequences;        // GLYPHNODE*: crossProduct's work list (100, 2 000)

  // Rules and lookups (feat_rules.cpp).
  OTC_LOOKUPSTATE current;
  OTC_LOOKUPSTATE previous;
  int32_t label_defining;  // -1 none; a reference holds its label with bit 15
  bool force_new_lookup;
  uint16_t anon_label;     // from 8192
  uint16_t named_label;    // from 0
  uint16_t file_flags;     // 1 a feature block seen; 2 a languagesystem accepted
  uint16_t feature_flags;  // 1 explicit script/language; 2 registered under all systems
  int include_dflt;        // 1 include, 0 exclude
  OTC_ARRAY langsys;       // OTC_LANGSYS (5, 10)
  OTC_ARRAY features;      // uint32_t tags defined (15, 15)
  OTC_ARRAY scripts;       // uint32_t (4, 4)
  OTC_ARRAY languages;     // uint32_t (4, 4)
  OTC_ARRAY tables;        // uint32_t (5, 5)
  OTC_ARRAY registered;    // OTC_REGISTERED_LOOKUP (7, 20)
  OTC_ARRAY dflt_lookups;  // OTC_LOOKUPSTATE (5, 20)
  OTC_ARRAY named;         // OTC_NAMED_LOOKUP (5, 20)
  uint16_t aalt_extension;
  OTC_ARRAY aalt_features;     // uint32_t (10, 20)
  OTC_ARRAY aalt_entries;      // OTC_AALT_ENTRY, sorted by target gid (50, 200)
  uint16_t size_menu_name_id;  // 0 until the first "sizemenuname"
  int64_t references;          // lookups registered again by reference in this compile
};

// ---------------------------------------------------------------------------
// Scanner and parser support (feat_lexer.cpp)

void otcLexSetInput(OTC_CONTEXT* context, int (*input)(OTC_CONTEXT* context));
void otcLexNextToken(OTC_CONTEXT* context);
void otcLexSetMode(OTC_CONTEXT* context, int mode);
void otcLexSkip(OTC_CONTEXT* context);
void otcLexAdvance(OTC_CONTEXT* context);
// The default error routine: "%s near line %d (text was '%s')\n" on stderr.
void otcLexDefaultError(OTC_CONTEXT* context, const char* message);
// How a glyph name must be written for the scanner to read it back as that
// glyph name: kGlyphNamePlain as it stands, kGlyphNameEscaped behind a
// backslash (it spells a keyword), kGlyphNameUnreadable not at all (empty,
// too long, a character no name holds, or a first character a name may not
// begin with).
inline constexpr int kGlyphNameUnreadable = 0;
inline constexpr int kGlyphNamePlain = 1;
inline constexpr int kGlyphNameEscaped = 2;
int otcGlyphNameForm(const char* name);
bool otcTokenSetHas(int token, const OTC_TOKENSET set);
int otcTokenSetCount(const uint8_t* set);
void otcTokenSetPrint(FILE* stream, const uint8_t* set);
// Display name of a token in syntax errors.
void otcPrintTokenName(FILE* stream, int token);
// `k` look-ahead sets: the first that misses, its token and text (joined by
// blanks into `text`, `size` bytes), and its position (1-based; k when all matched).
const uint8_t* otcParseFail(OTC_CONTEXT* context, int k, const uint8_t* const* sets, int* bad_token,
                            char* text, size_t size, int* position);
void otcParseResync(OTC_CONTEXT* context, const uint8_t* set, const uint8_t* mask);
// Pushes the current token's attribute and reads the next token when it is
// `expected`, returning 1; else 0.
int otcParseMatch(OTC_CONTEXT* context, int expected);
// Pops `count` attributes (the statement's values have been used).
void otcAttrPop(OTC_CONTEXT* context, int count);
// The attribute `back` cells below the top (0: the top).
OTC_ATTR* otcAttrAt(OTC_CONTEXT* context, int back);

// ---------------------------------------------------------------------------
// Reading (feat_reader.cpp)

void otcFeatNew(OTC_CONTEXT* context);    // part of otcNew
void otcFeatReset(OTC_CONTEXT* context);  // part of otcReuse and of every parse start
void otcFeatFree(OTC_CONTEXT* context);   // part of otcFree
// Parses the context's feature file (slot 20 with a null name); returns 1.
int otcParseFeatures(OTC_CONTEXT* context);
int otcLexInclude(OTC_CONTEXT* context, const char* path);
int otcLexIncludeEnd(OTC_CONTEXT* context, int force);
// Checks and strips the parentheses and surrounding white space; the
// returned copy is owned by the caller (free through the context).
char* otcLexIncludePath(OTC_CONTEXT* context, const char* directive);
int otcLexAnonAdd(OTC_CONTEXT* context, int character, int line_end);
void otcLexStringAdd(OTC_CONTEXT* context, int character);
[[noreturn]] void otcLexUnexpectedEnd(OTC_CONTEXT* context);
void otcMakeAttribute(OTC_CONTEXT* context, OTC_ATTR* attribute, int token, const char* text);
void otcLexSetIncludeReturn(OTC_CONTEXT* context, int mode);
int otcLexGetIncludeReturn(OTC_CONTEXT* context);
void otcLexSetTagReturn(OTC_CONTEXT* context, int mode);
int otcLexGetTagReturn(OTC_CONTEXT* context);
// "%s [%s %d]" with the file on top of the include stack and the current line.
void reportAtPosition(OTC_CONTEXT* context, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Fatal "%s (text was \"%s\")" with the current token's text, positioned.
[[noreturn]] void reportTokenError(OTC_CONTEXT* context, const char* text);
// The syntax-error report: "syntax error at ..." on stderr, then fatal.
[[noreturn]] void otcSyntaxError(OTC_CONTEXT* context, const uint8_t* expected);
// The last reported position (process-wide).
int otcLastLine();
const char* otcLastFile();
const char* otcCurrentFile(OTC_CONTEXT* context);
int otcCurrentLine(OTC_CONTEXT* context);

// ---------------------------------------------------------------------------
// Glyphs, classes and patterns (feat_glyphs.cpp)

GLYPHNODE* newGlyphNode(OTC_CONTEXT* context, uint16_t gid);
void featRecycleNode(OTC_CONTEXT* context, GLYPHNODE* pattern);
GLYPHNODE** copyPattern(OTC_CONTEXT* context, GLYPHNODE** destination, const GLYPHNODE* pattern,
                        int count);
int countElements(OTC_CONTEXT* context, const GLYPHNODE* pattern);
int countClassMembers(OTC_CONTEXT* context, const GLYPHNODE* node);
void extendClass(OTC_CONTEXT* context, GLYPHNODE* node, int count);
void sortClass(OTC_CONTEXT* context, GLYPHNODE** slot, bool remove_duplicates);
// All single-glyph sequences of a pattern of classes, in the work list.
GLYPHNODE** crossProduct(OTC_CONTEXT* context, const GLYPHNODE* pattern, int* count);
void glyphText(OTC_CONTEXT* context, uint16_t gid, int character, bool to_stderr);
void classText(OTC_CONTEXT* context, const GLYPHNODE* node, int character, bool to_stderr);
void patternText(OTC_CONTEXT* context, const GLYPHNODE* pattern, int character, bool to_stderr);
// The glyph id of the current T_GNAME or T_CID token (consumed); the name is
// copied into `name` (32 bytes) when given.
uint16_t featGlyph(OTC_CONTEXT* context, char* name);
// A class: a T_GCLASS reference or "[" members "]" (consumed).
GLYPHNODE* featClass(OTC_CONTEXT* context);
// A pattern of glyphs and classes, each optionally marked with "'".
GLYPHNODE* featPattern(OTC_CONTEXT* context, bool marks_allowed);
// "@name = class ;" after the name: defines or redefines the class.
void featClassDefinition(OTC_CONTEXT* context, const char* name);
// Recycles every named class and empties the table (all of it, always).
void featClassesFree(OTC_CONTEXT* context);
// True when the current token can start a glyph or a class.
bool featStartsElement(OTC_CONTEXT* context);

// ---------------------------------------------------------------------------
// Rules, lookups and language systems (feat_rules.cpp)

void featRulesBegin(OTC_CONTEXT* context);  // the parse entry's reset
void featFeatureStart(OTC_CONTEXT* context, uint32_t tag);
void featFeatureEnd(OTC_CONTEXT* context, uint32_t tag);
void featScript(OTC_CONTEXT* context, uint32_t tag);
void featLanguage(OTC_CONTEXT* context, uint32_t tag, bool include_dflt, bool explicit_keyword);
void featLanguageSystem(OTC_CONTEXT* context, uint32_t script, uint32_t language);
void featNamedLookupStart(OTC_CONTEXT* context, const char* name);
void featNamedLookupEnd(OTC_CONTEXT* context, const char* name);
void featNamedLookupReference(OTC_CONTEXT* context, const char* name);
void featSetExtension(OTC_CONTEXT* context);  // "useExtension" of a feature or named lookup
void featLookupFlag(OTC_CONTEXT* context, int flag);
void featSubtableBreak(OTC_CONTEXT* context);
void featSubstitution(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement, int kind);
// "except" patterns, then the rule itself.
void featExceptRule(OTC_CONTEXT* context, GLYPHNODE* const* patterns, int count, GLYPHNODE* target,
                    GLYPHNODE* replacement, int kind);
void featIgnoreSubstitution(OTC_CONTEXT* context, GLYPHNODE* pattern);
void featPositioning(OTC_CONTEXT* context, GLYPHNODE* target, bool enumerate, bool bracketed,
                     const int16_t* values, int count);
void featSizeParams(OTC_CONTEXT* context, const uint16_t* values, int count);
void featAaltReference(OTC_CONTEXT* context, uint32_t tag);
void featDeprecatedNotes(OTC_CONTEXT* context);
void featAaltBuild(OTC_CONTEXT* context);
// The next anonymous lookup label (fatal once they run out); also taken by
// the GSUB builder for the lookups it makes out of chain rules.
uint16_t featNewAnonLabel(OTC_CONTEXT* context);

// ---------------------------------------------------------------------------
// The grammar (feat_grammar.cpp)

// The start rule: top-level statements to the end of input.
void featGrammar(OTC_CONTEXT* context);
