// The feature-file grammar: a predictive parser with one token of look-ahead
// over the scanner of feat_lexer.cpp. Each statement's action runs as soon as
// its tokens are read, so its messages carry the statement's line. Glyph sets
// come from feat_glyphs.cpp, rules and lookups go to feat_rules.cpp, table
// blocks set context values or call the table builders.
//
// The grammar has no recursion: blocks do not nest beyond feature > lookup,
// and every list is read by a loop, so hostile input cannot deepen the stack.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "granary/feat_internal.h"
#include "granary/feat_reader.h"
#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"

namespace {

using namespace feat;

constexpr int kMaxSizeParameters = 256;

// A list whose length the input decides (except patterns, metrics, baseline
// tags). The storage comes from the context's allocator; the destructor
// gives it back also when a fatal message unwinds the parse.
template <class T>
struct ScratchList {
  OTC_ARRAY array;
  explicit ScratchList(int32_t initial) { otcArrayInit(&array, initial, initial); }
  ~ScratchList() { otcArrayFree(&array); }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  void Add(T value) { otcArrayAppendGrowing<T>(&array) = value; }
  int Count() const { return array.count; }
  T* Items() { return otcArrayItems<T>(&array); }
};

int Token(OTC_CONTEXT* c) {
  return c->features->lexer.token;
}
bool At(OTC_CONTEXT* c, int token) {
  return Token(c) == token;
}

[[noreturn]] void Unexpected(OTC_CONTEXT* c, const TokenSet& expected) {
  otcSyntaxError(c, expected.bits);
}

// Consumes the current token, which must be `token`, and returns its value.
OTC_ATTR Take(OTC_CONTEXT* c, int token) {
  if (!otcParseMatch(c, token)) Unexpected(c, TokenSet{token});
  OTC_ATTR value = *otcAttrAt(c, 0);
  otcAttrPop(c, 1);
  return value;
}

// The value of the current token, not yet consumed: checks that need the
// offending token's own text in their message look here first.
OTC_ATTR Peek(OTC_CONTEXT* c) {
  OTC_ATTR value{};
  otcMakeAttribute(c, &value, Token(c), c->features->lexer.text);
  return value;
}

void Skip(OTC_CONTEXT* c, int token) {
  (void)Take(c, token);
}

bool Optional(OTC_CONTEXT* c, int token) {
  if (!At(c, token)) return false;
  Skip(c, token);
  return true;
}

// A number token in [low, high], refused with `range` while it is still the
// current token so that the message quotes it.
int32_t Number(OTC_CONTEXT* c, int32_t low, int32_t high, const char* range, bool extended) {
  const int token = Token(c);
  if (token != T_NUM && !(extended && token == T_NUMEXT))
    Unexpected(c, extended ? TokenSet{T_NUMEXT, T_NUM} : TokenSet{T_NUM});
  const int32_t value = Peek(c).number;
  if (value < low || value > high) reportTokenError(c, range);
  Skip(c, token);
  return value;
}
int16_t Metric(OTC_CONTEXT* c) {
  return int16_t(Number(c, -32767, 32767, "not in range -32767 .. 32767", false));
}
uint16_t Uint16(OTC_CONTEXT* c) {
  return uint16_t(Number(c, 0, 65535, "not in range 0 .. 65535", false));
}
uint8_t Byte(OTC_CONTEXT* c) {
  return uint8_t(Number(c, 0, 255, "not in range 0 .. 255", false));
}
uint16_t Id(OTC_CONTEXT* c) {
  return uint16_t(Number(c, 0, 65535, "not in range 0 .. 65535", true));
}
bool AtNumber(OTC_CONTEXT* c) {
  return At(c, T_NUM) || At(c, T_NUMEXT);
}

// ---------------------------------------------------------------------------
// Name records ("nameid", "sizemenuname"): optional platform, encoding and
// language, then the string the scanner gathers into the string buffer.

struct NameKeys {
  uint16_t platform = 3;
  uint16_t encoding = 1;
  uint16_t language = 0x409;
  bool complete = false;  // all three given: only the string can follow
};

NameKeys NameRecordKeys(OTC_CONTEXT* c) {
  NameKeys keys;
  if (!AtNumber(c)) return keys;
  // Checked before the number is consumed: the message names its line.
  const int32_t platform = Peek(c).number;
  if (platform != 3 && platform != 1) reportAtPosition(c, 3, "platform id must be %d or %d", 3, 1);
  keys.platform = Id(c);
  if (keys.platform == 1) {
    keys.encoding = 0;
    keys.language = 0;
  }
  if (AtNumber(c)) {
    keys.encoding = Id(c);
    keys.language = Id(c);
    keys.complete = true;
  }
  return keys;
}

// Reads the T_STRING token; the scanner has gathered the characters once the
// token after it is the look-ahead. Returns the terminated text.
const char* NameString(OTC_CONTEXT* c) {
  Skip(c, T_STRING);
  otcLexStringAdd(c, '\0');
  return otcArrayItems<char>(&State(c)->string);
}

void AddName(OTC_CONTEXT* c, const NameKeys& keys, uint16_t name_id, const char* text) {
  if (otcAddName(c, keys.platform, keys.encoding, keys.language, name_id, text) != 0)
    reportAtPosition(c, 2, "Bad string");
}

// ---------------------------------------------------------------------------
// Feature and lookup statements

const TokenSet kRuleStatements{K_feature,    K_script,       K_language,   K_lookupflag, K_ignore,
                               T_GCLASS,     K_except,       K_substitute, K_enumerate,  K_position,
                               K_parameters, K_sizemenuname, K_subtable,   Semicolon};
const TokenSet kFeatureStatements{kRuleStatements, {K_lookup}};
const TokenSet kFlagNames{K_RightToLeft, K_IgnoreBaseGlyphs, K_IgnoreLigatures, K_IgnoreMarks};

void ClassDefinition(OTC_CONTEXT* c) {
  const OTC_ATTR name = Take(c, T_GCLASS);
  featClassDefinition(c, name.text);
}

void FeatureReference(OTC_CONTEXT* c) {
  Skip(c, K_feature);
  const uint32_t tag = Take(c, T_TAG).tag;
  if (State(c)->current.feature != kTagAalt)
    reportAtPosition(c, 2, "\"feature\" statement allowed only in 'aalt' feature");
  else
    featAaltReference(c, tag);
  Skip(c, Semicolon);
}

void Script(OTC_CONTEXT* c) {
  Skip(c, K_script);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  // Acted on before the tag is consumed, so a refusal quotes the tag.
  featScript(c, Peek(c).tag);
  Skip(c, T_TAG);
  Skip(c, Semicolon);
}

void Language(OTC_CONTEXT* c) {
  Skip(c, K_language);
  const uint32_t tag = Take(c, T_TAG).tag;
  bool include_dflt = true;
  bool explicit_keyword = false;
  if (Optional(c, K_excludeDFLT)) {
    include_dflt = false;
    explicit_keyword = true;
  } else if (Optional(c, K_includeDFLT)) {
    explicit_keyword = true;
  }
  featLanguage(c, tag, include_dflt, explicit_keyword);
  Skip(c, Semicolon);
}

void LookupFlag(OTC_CONTEXT* c) {
  Skip(c, K_lookupflag);
  int flag = 0;
  if (At(c, T_NUM)) {
    flag = Uint16(c);
  } else {
    if (!kFlagNames.Has(Token(c))) Unexpected(c, TokenSet{kFlagNames, {T_NUM}});
    for (;;) {
      const int token = Token(c);
      if (!kFlagNames.Has(token)) Unexpected(c, kFlagNames);
      const int bit = 1 << (token - K_RightToLeft);
      if (flag & bit)
        reportAtPosition(c, 1, "\"%s\" repeated in this statement; ignoring", State(c)->lexer.text);
      flag |= bit;
      Skip(c, token);
      if (!Optional(c, Comma)) break;
    }
  }
  featLookupFlag(c, flag);
  Skip(c, Semicolon);
}

void Ignore(OTC_CONTEXT* c) {
  Skip(c, K_ignore);
  const int kind = Token(c);
  if (kind != K_substitute && kind != K_position) Unexpected(c, TokenSet{K_substitute, K_position});
  Skip(c, kind);
  do {
    GLYPHNODE* pattern = featPattern(c, true);
    if (kind == K_substitute)
      featIgnoreSubstitution(c, pattern);
    else
      featPositioning(c, pattern, false, false, nullptr, 0);
  } while (Optional(c, Comma));
  Skip(c, Semicolon);
}

// The replacement of "sub ... by": a pattern without marks, or "NULL" (none).
GLYPHNODE* Replacement(OTC_CONTEXT* c, bool null_allowed) {
  if (null_allowed && Optional(c, K_NULL)) return nullptr;
  GLYPHNODE* pattern = featPattern(c, false);
  if (At(c, Quote)) reportTokenError(c, "cannot mark a replacement glyph pattern");
  return pattern;
}

// "sub" target ("by" replacement | "from" class) ";", after an optional
// "except" clause whose patterns are given.
void Substitution(OTC_CONTEXT* c, ScratchList<GLYPHNODE*>* except) {
  Skip(c, K_substitute);
  GLYPHNODE* target = featPattern(c, true);
  GLYPHNODE* replacement = nullptr;
  int kind = kOtcSubPlain;
  if (Optional(c, K_by)) {
    replacement = Replacement(c, true);
  } else if (Optional(c, K_from)) {
    replacement = Replacement(c, false);
    kind = kOtcSubAlternate;
  } else {
    Unexpected(c, TokenSet{K_by, K_from});
  }
  if (except) {
    // "from" keeps the rule an alternate substitution even under "except".
    featExceptRule(c, except->Items(), except->Count(), target, replacement,
                   kind == kOtcSubAlternate ? kOtcSubAlternate : kOtcSubContextual);
  } else {
    featSubstitution(c, target, replacement, kind);
  }
  Skip(c, Semicolon);
}

void Except(OTC_CONTEXT* c) {
  Skip(c, K_except);
  ScratchList<GLYPHNODE*> patterns(4);
  do {
    patterns.Add(featPattern(c, true));
  } while (Optional(c, Comma));
  if (!At(c, K_substitute)) Unexpected(c, TokenSet{Comma, K_substitute});
  Substitution(c, &patterns);
}

void Positioning(OTC_CONTEXT* c) {
  const bool enumerate = Optional(c, K_enumerate);
  Skip(c, K_position);
  GLYPHNODE* target = featPattern(c, true);
  ScratchList<int16_t> values(4);
  bool bracketed = false;
  if (Optional(c, Less)) {
    bracketed = true;
    do {
      values.Add(Metric(c));
    } while (At(c, T_NUM));
    Skip(c, Greater);
  } else {
    if (!At(c, T_NUM)) Unexpected(c, TokenSet{Less, T_NUM});
    do {
      values.Add(Metric(c));
    } while (At(c, T_NUM));
  }
  featPositioning(c, target, enumerate, bracketed, values.Items(), values.Count());
  Skip(c, Semicolon);
}

void Parameters(OTC_CONTEXT* c) {
  Skip(c, K_parameters);
  uint16_t values[kMaxSizeParameters];
  int count = 0;
  do {
    // The size feature has five parameters; a list past this bound is not a
    // parameter list any table could hold.
    if (count == kMaxSizeParameters)
      reportAtPosition(c, 3, "\"parameters\" statement has more than %d values",
                       kMaxSizeParameters);
    values[count++] = uint16_t(Metric(c));
  } while (At(c, T_NUM));
  featSizeParams(c, values, count);
  Skip(c, Semicolon);
}

void SizeMenuName(OTC_CONTEXT* c) {
  State(c)->string.count = 0;
  Skip(c, K_sizemenuname);
  const NameKeys keys = NameRecordKeys(c);
  if (!At(c, T_STRING))
    Unexpected(c, keys.complete ? TokenSet{T_STRING} : TokenSet{T_NUMEXT, T_NUM, T_STRING});
  const char* text = NameString(c);
  OTC_FEATSTATE* state = State(c);
  if (state->size_menu_name_id == 0) {
    state->size_menu_name_id = nameReserveId(c);
    gposSetSizeMenuName(c, state->size_menu_name_id);
  }
  AddName(c, keys, state->size_menu_name_id, text);
  state->string.count = 0;
  Skip(c, Semicolon);
}

void RuleStatement(OTC_CONTEXT* c) {
  switch (Token(c)) {
    case K_feature:
      FeatureReference(c);
      break;
    case K_script:
      Script(c);
      break;
    case K_language:
      Language(c);
      break;
    case K_lookupflag:
      LookupFlag(c);
      break;
    case K_ignore:
      Ignore(c);
      break;
    case T_GCLASS:
      ClassDefinition(c);
      break;
    case K_except:
      Except(c);
      break;
    case K_substitute:
      Substitution(c, nullptr);
      break;
    case K_enumerate:
    case K_position:
      Positioning(c);
      break;
    case K_parameters:
      Parameters(c);
      break;
    case K_sizemenuname:
      SizeMenuName(c);
      break;
    case K_subtable:
      Skip(c, K_subtable);
      featSubtableBreak(c);
      Skip(c, Semicolon);
      break;
    default:
      Skip(c, Semicolon);
      break;
  }
}

// "lookup" label, then a reference (";") or a block.
void Lookup(OTC_CONTEXT* c) {
  Skip(c, K_lookup);
  const OTC_ATTR label = Take(c, T_LABEL);
  if (At(c, Semicolon)) {
    // Before the ";" is consumed: its messages name this line, not the next
    // statement's.
    featNamedLookupReference(c, label.text);
    Skip(c, Semicolon);
    return;
  }
  if (!At(c, K_useExtension) && !At(c, LBrace))
    Unexpected(c, TokenSet{K_useExtension, Semicolon, LBrace});
  featNamedLookupStart(c, label.text);
  if (Optional(c, K_useExtension)) featSetExtension(c);
  Skip(c, LBrace);
  // Lookups do not nest: "lookup" is not among the statements here.
  if (!kRuleStatements.Has(Token(c))) Unexpected(c, kRuleStatements);
  while (kRuleStatements.Has(Token(c)))
    RuleStatement(c);
  if (!At(c, RBrace)) Unexpected(c, TokenSet{kRuleStatements, {RBrace}});
  otcLexSetMode(c, kModeLabel);  // the closing label follows the brace
  Skip(c, RBrace);
  if (!At(c, T_LABEL)) Unexpected(c, TokenSet{T_LABEL});
  featNamedLookupEnd(c, State(c)->lexer.text);
  Skip(c, T_LABEL);
  Skip(c, Semicolon);
}

void FeatureBlock(OTC_CONTEXT* c) {
  Skip(c, K_feature);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  const uint32_t tag = Peek(c).tag;
  featFeatureStart(c, tag);
  Skip(c, T_TAG);
  if (Optional(c, K_useExtension)) {
    if (tag == kTagAalt)
      featSetExtension(c);
    else
      reportAtPosition(c, 2, "\"useExtension\" allowed in feature-scope only for 'aalt'");
  }
  Skip(c, LBrace);
  if (!kFeatureStatements.Has(Token(c))) Unexpected(c, kFeatureStatements);
  while (kFeatureStatements.Has(Token(c))) {
    if (At(c, K_lookup))
      Lookup(c);
    else
      RuleStatement(c);
  }
  if (!At(c, RBrace)) Unexpected(c, TokenSet{kFeatureStatements, {RBrace}});
  otcLexSetMode(c, kModeTag);  // the closing tag follows the brace
  Skip(c, RBrace);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  featFeatureEnd(c, Peek(c).tag);
  Skip(c, T_TAG);
  Skip(c, Semicolon);
}

// ---------------------------------------------------------------------------
// Table blocks

// A non-negative 16.16 value with three decimals, rounded as printf's "%.3f"
// rounds (to nearest, ties to even) but always with a decimal point: the
// process may run under a locale that writes a decimal comma.
struct DecimalText {
  char text[32];
};
DecimalText ThreeDecimals(int32_t fixed) {
  // fixed * 1000 needs at most 41 bits and the division is by a power of
  // two, so the quotient is exact and only the final rounding remains.
  const auto thousandths = static_cast<long long>(std::nearbyint(double(fixed) * 1000.0 / 65536.0));
  DecimalText out;
  std::snprintf(out.text, sizeof out.text, "%lld.%03lld", thousandths / 1000, thousandths % 1000);
  return out;
}

// The 16.16 font revision of a T_FONTREV text ("digits.digits"): (major +
// fraction) x 65536 truncated toward zero, worked out in integers so that a
// fraction like .125 is not lost to binary rounding. Every 16.16 step is a
// decimal of at most 16 places (2^-16 = 5^16 / 10^16), so the fraction's
// first 16 digits decide the result, and over 10^16 the 16.16 fraction is
// those digits divided by 5^16. A major version past 32767 does not fit: the
// value is held at the top of the signed 32-bit range.
void FontRevision(OTC_CONTEXT* c) {
  Skip(c, K_FontRevision);
  const OTC_ATTR entry = Take(c, T_FONTREV);
  constexpr uint64_t kMajorLimit = 32768;
  uint64_t major = 0;
  const char* p = entry.text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    major = major * 10 + uint64_t(*p - '0');
    if (major > kMajorLimit) major = kMajorLimit;  // the outcome is the same from here on
  }
  const bool has_fraction = *p == '.';
  uint64_t digits = 0;  // the first 16 fraction digits, padded to 16
  int places = 0;
  if (has_fraction) {
    for (++p; *p >= '0' && *p <= '9'; ++p, ++places)
      if (places < 16) digits = digits * 10 + uint64_t(*p - '0');
    for (int padded = places; padded < 16; ++padded)
      digits *= 10;
  }
  if (major < 1 || major > 255)
    reportAtPosition(c, 1, "Major version number not in range 1 .. 255");
  const int32_t stored =
      major >= kMajorLimit ? INT32_MAX : int32_t(major * 65536 + digits / 152587890625ULL);  // 5^16
  if (!has_fraction)
    reportAtPosition(c, 1,
                     "head FontRevision entry <%d> should have 3 fractional decimal places; it "
                     "now has none.",
                     int(major));
  else if (places != 3)
    reportAtPosition(c, 1,
                     "head FontRevision entry <%s> should have 3 fractional decimal places. "
                     "Stored as <%s>",
                     entry.text, ThreeDecimals(stored).text);
  c->font_revision = stored;
  Skip(c, Semicolon);
}

void HeadTable(OTC_CONTEXT* c) {
  if (At(c, K_FontRevision))
    FontRevision(c);
  else if (At(c, Semicolon))
    Skip(c, Semicolon);
  else
    Unexpected(c, TokenSet{K_FontRevision, Semicolon});
}

void HheaTable(OTC_CONTEXT* c) {
  const bool caret = Optional(c, K_CaretOffset);
  if (caret) hheaSetCaretOffset(c, Metric(c));
  // One statement only: after the value nothing but its ";" may follow.
  if (!At(c, Semicolon))
    Unexpected(c, caret ? TokenSet{Semicolon} : TokenSet{K_CaretOffset, Semicolon});
  Skip(c, Semicolon);
}

const TokenSet kOs2Statements{K_FSType,      K_Panose,  K_TypoAscender, K_TypoDescender,
                              K_TypoLineGap, K_XHeight, K_CapHeight,    K_WeightClass,
                              K_WidthClass,  Semicolon};

void Os2Statement(OTC_CONTEXT* c) {
  const int token = Token(c);
  Skip(c, token);
  switch (token) {
    case K_FSType:
      os2SetFsType(c, Uint16(c));
      break;
    case K_Panose: {
      uint8_t panose[10];
      for (uint8_t& value : panose)
        value = Byte(c);
      os2SetPanose(c, panose);
      break;
    }
    case K_TypoAscender:
      c->typo_ascender = Metric(c);
      break;
    case K_TypoDescender:
      c->typo_descender = Metric(c);
      break;
    case K_TypoLineGap:
      c->typo_line_gap = Metric(c);
      break;
    case K_XHeight:
      c->x_height = Metric(c);
      break;
    case K_CapHeight:
      c->cap_height = Metric(c);
      break;
    case K_WeightClass:
      os2SetWeightClass(c, Uint16(c));
      break;
    case K_WidthClass:
      os2SetWidthClass(c, Uint16(c));
      break;
    default:  // the empty statement: its ";" is taken already
      return;
  }
  Skip(c, Semicolon);
}

const TokenSet kVheaStatements{K_VertTypoAscender, K_VertTypoDescender, K_VertTypoLineGap,
                               Semicolon};

void VheaStatement(OTC_CONTEXT* c) {
  const int token = Token(c);
  Skip(c, token);
  if (token == Semicolon) return;
  const int16_t value = Metric(c);
  if (token == K_VertTypoAscender)
    c->vert_typo_ascender = value;
  else if (token == K_VertTypoDescender)
    c->vert_typo_descender = value;
  else
    c->vert_typo_line_gap = value;
  Skip(c, Semicolon);
}

const TokenSet kVmtxStatements{K_VertOriginY, Semicolon};

void VmtxStatement(OTC_CONTEXT* c) {
  if (Optional(c, Semicolon)) return;
  Skip(c, K_VertOriginY);
  if (!At(c, T_GNAME) && !At(c, T_CID)) Unexpected(c, TokenSet{T_CID, T_GNAME});
  const uint16_t glyph = featGlyph(c, nullptr);
  const int16_t value = Metric(c);
  otcSetVertOriginY(c, glyph, value, otcCurrentFile(c), otcCurrentLine(c));
  Skip(c, Semicolon);
}

const TokenSet kNameStatements{K_nameid, Semicolon};

void NameStatement(OTC_CONTEXT* c) {
  if (Optional(c, Semicolon)) return;
  State(c)->string.count = 0;
  Skip(c, K_nameid);
  if (!AtNumber(c)) Unexpected(c, TokenSet{T_NUMEXT, T_NUM});
  // 1 to 6 are made from the font itself and 256 up are handed out to
  // features; a record for them is read and then dropped.
  const int32_t requested = Peek(c).number;
  const bool registered = requested == 0 || (requested >= 7 && requested <= 255);
  if (!registered && requested >= 0 && requested <= 65535)
    reportAtPosition(c, 1, "name id not in registered range; ignoring record");
  const uint16_t name_id = Id(c);
  const NameKeys keys = NameRecordKeys(c);
  if (!At(c, T_STRING))
    Unexpected(c, keys.complete ? TokenSet{T_STRING} : TokenSet{T_NUMEXT, T_NUM, T_STRING});
  const char* text = NameString(c);
  if (registered) AddName(c, keys, name_id, text);
  State(c)->string.count = 0;
  Skip(c, Semicolon);
}

const TokenSet kGdefStatements{K_GlyphClassDef, K_LigatureCaret, Semicolon};
const TokenSet kClassStart{T_GCLASS, LBracket};

// "<" "device" uint16 metric {"," uint16 metric} ">", or "<" "device" 0 ">".
void Device(OTC_CONTEXT* c) {
  Skip(c, Less);
  Skip(c, K_device);
  const uint16_t first = Uint16(c);
  if (first == 0 && At(c, Greater)) {
    Skip(c, Greater);
    return;
  }
  (void)Metric(c);
  while (Optional(c, Comma)) {
    (void)Uint16(c);
    (void)Metric(c);
  }
  Skip(c, Greater);
}

void CaretValue(OTC_CONTEXT* c) {
  Skip(c, Less);
  if (Optional(c, K_contourpoint)) {
    (void)Uint16(c);
  } else {
    if (!At(c, T_NUM)) Unexpected(c, TokenSet{K_contourpoint, T_NUM});
    (void)Metric(c);
    if (At(c, Less)) Device(c);
  }
  Skip(c, Greater);
}

void GdefStatement(OTC_CONTEXT* c) {
  if (Optional(c, Semicolon)) return;
  if (Optional(c, K_GlyphClassDef)) {
    // Four slots, each a class or empty; read for their syntax only.
    for (int slot = 0; slot < 4; ++slot) {
      if (slot > 0) Skip(c, Comma);
      if (kClassStart.Has(Token(c))) featRecycleNode(c, featClass(c));
    }
  } else {
    Skip(c, K_LigatureCaret);
    GLYPHNODE* pattern = featPattern(c, true);
    if (countElements(c, pattern) > 1)
      reportAtPosition(c, 2, "Only one glyph|glyphClass may be present per statement");
    featRecycleNode(c, pattern);
    if (!At(c, Less)) Unexpected(c, TokenSet{Less});
    while (At(c, Less))
      CaretValue(c);
  }
  Skip(c, Semicolon);
}

// One axis: its baseline tags, then its script records. Tags are read in tag
// mode; the scanner leaves it after each tag, so it is set again for the next.
void BaseAxis(OTC_CONTEXT* c) {
  const int axis = At(c, K_HorizAxis_BaseTagList) ? 0 : 1;
  const int script_list = axis == 0 ? K_HorizAxis_BaseScriptList : K_VertAxis_BaseScriptList;
  Skip(c, Token(c));
  ScratchList<uint32_t> tags(4);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  while (At(c, T_TAG)) {
    otcLexSetMode(c, kModeTag);  // the list ends with a ";" the tag mode swallows
    tags.Add(Take(c, T_TAG).tag);
  }
  baseSetTagList(c, axis, tags.Count(), tags.Items());

  const int other = axis == 0 ? K_VertAxis_BaseScriptList : K_HorizAxis_BaseScriptList;
  if (At(c, other))
    reportTokenError(c, axis == 0 ? "expecting \"HorizAxis.BaseScriptList\""
                                  : "expecting \"VertAxis.BaseScriptList\"");
  if (!At(c, script_list)) Unexpected(c, TokenSet{T_TAG, script_list});
  Skip(c, script_list);
  ScratchList<int16_t> coordinates(4);
  for (;;) {
    if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
    otcLexSetMode(c, kModeTag);  // the default baseline is a tag too
    const uint32_t script = Take(c, T_TAG).tag;
    const uint32_t baseline = Take(c, T_TAG).tag;
    coordinates.array.count = 0;
    if (!At(c, T_NUM)) Unexpected(c, TokenSet{T_NUM});
    while (At(c, T_NUM))
      coordinates.Add(Metric(c));
    if (coordinates.Count() != tags.Count())
      reportTokenError(c, "number of coordinates not equal to number of baseline tags");
    baseAddScript(c, axis, script, baseline, coordinates.Count(), coordinates.Items());
    if (!At(c, Comma)) break;
    otcLexSetMode(c, kModeTag);  // the next record's script tag
    Skip(c, Comma);
  }
  if (!At(c, Semicolon)) Unexpected(c, TokenSet{T_NUM, Comma, Semicolon});
  Skip(c, Semicolon);
}

const TokenSet kAxisStart{K_HorizAxis_BaseTagList, K_VertAxis_BaseTagList};
const TokenSet kTableKeywords{K_BASE, K_GDEF, K_head, K_hhea, K_name, K_OS_2, K_vhea, K_vmtx};

// Runs `statement` while the current token is in `starts`; `at_least_one`
// makes an empty body a syntax error.
template <class Statement>
void StatementList(OTC_CONTEXT* c, const TokenSet& starts, bool at_least_one, Statement statement) {
  if (at_least_one && !starts.Has(Token(c))) Unexpected(c, starts);
  while (starts.Has(Token(c)))
    statement(c);
}

void TableBlock(OTC_CONTEXT* c) {
  Skip(c, K_table);
  const int keyword = Token(c);
  if (!kTableKeywords.Has(keyword)) Unexpected(c, kTableKeywords);
  const uint32_t tag = Peek(c).tag;
  OTC_ARRAY* tables = &State(c)->tables;
  for (int32_t i = 0; i < tables->count; ++i)
    if (otcArrayAt<uint32_t>(tables, i) == tag) reportTokenError(c, "table already specified");
  otcArrayAppend<uint32_t>(tables) = tag;
  Skip(c, keyword);
  Skip(c, LBrace);

  TokenSet ends{RBrace};
  switch (keyword) {
    case K_head:
      HeadTable(c);
      break;
    case K_hhea:
      HheaTable(c);
      break;
    case K_OS_2:
      StatementList(c, kOs2Statements, true, Os2Statement);
      ends = TokenSet{kOs2Statements, {RBrace}};
      break;
    case K_vhea:
      StatementList(c, kVheaStatements, true, VheaStatement);
      ends = TokenSet{kVheaStatements, {RBrace}};
      break;
    case K_vmtx:
      StatementList(c, kVmtxStatements, true, VmtxStatement);
      ends = TokenSet{kVmtxStatements, {RBrace}};
      break;
    case K_name:
      StatementList(c, kNameStatements, true, NameStatement);
      ends = TokenSet{kNameStatements, {RBrace}};
      break;
    case K_GDEF:
      StatementList(c, kGdefStatements, false, GdefStatement);
      ends = TokenSet{kGdefStatements, {RBrace}};
      break;
    default:  // BASE: one axis, optionally a second
      if (!kAxisStart.Has(Token(c))) Unexpected(c, kAxisStart);
      BaseAxis(c);
      if (kAxisStart.Has(Token(c))) BaseAxis(c);
      ends = TokenSet{kAxisStart, {RBrace}};
      break;
  }
  if (!At(c, RBrace)) Unexpected(c, ends);
  otcLexSetMode(c, kModeTag);  // the closing tag follows the brace ("OS/2" is a tag there)
  Skip(c, RBrace);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  if (Peek(c).tag != tag) reportTokenError(c, "doesn't match starting tag of block");
  Skip(c, T_TAG);
  Skip(c, Semicolon);
}

// ---------------------------------------------------------------------------
// Top level

void LanguageSystem(OTC_CONTEXT* c) {
  Skip(c, K_languagesystem);
  if (!At(c, T_TAG)) Unexpected(c, TokenSet{T_TAG});
  otcLexSetMode(c, kModeTag);  // the language is a tag as well
  const uint32_t script = Take(c, T_TAG).tag;
  const uint32_t language = Take(c, T_TAG).tag;
  featLanguageSystem(c, script, language);
  Skip(c, Semicolon);
}

void AnonBlock(OTC_CONTEXT* c) {
  Skip(c, K_anon);
  // The scanner gathers the block (up to the line that closes it with this
  // tag) while it reads the token after the tag, and returns to tags of
  // statements itself at the closing line: by the time the parser is here,
  // the look-ahead may already be the "anon" of a next block, whose return
  // mode must stay.
  Skip(c, T_TAG);
  otcFlushAnonBlock(c);
}

const TokenSet kTopStatements{K_feature, K_table, K_languagesystem, K_anon, T_GCLASS, Semicolon};

void TopStatement(OTC_CONTEXT* c) {
  switch (Token(c)) {
    case K_languagesystem:
      LanguageSystem(c);
      break;
    case T_GCLASS:
      ClassDefinition(c);
      break;
    case K_feature:
      FeatureBlock(c);
      break;
    case K_table:
      TableBlock(c);
      break;
    case K_anon:
      AnonBlock(c);
      break;
    default:
      Skip(c, Semicolon);
      break;
  }
}

}  // namespace

void featGrammar(OTC_CONTEXT* context) {
  StatementList(context, kTopStatements, true, TopStatement);
  if (!At(context, Eof)) reportTokenError(context, "expecting EOF");
}
