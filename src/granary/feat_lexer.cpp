// The feature-file scanner and the parser's support: token names and sets,
// the analysis of a failed match, resynchronisation and the attribute stack.
//
// The scanner is written by hand, one routine per mode, but it behaves as the
// deterministic automaton of the token rules: a token ends where no rule can
// go on, without backing up to a shorter match. So "inclu" in tag mode is an
// invalid token (it can only have become "include"), never the tag "incl"
// followed by "u". A state that no character can leave ends its token at once,
// so nothing past a closing ")" or a "\n" is read before the action runs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "granary/feat_internal.h"
#include "granary/feat_reader.h"

const char* const feat::kTokenNames[feat::TokenCount] = {
    "Invalid",
    "Eof",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "K_include",
    ";",
    "T_TAG",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "T_LABEL",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "INCLFILE",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "\\{",
    "#~[\\r\\n]*",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "\\r\\n",
    "[\\r\\n]",
    "~[]",
    "\"",
    "\\r\\n",
    "[\\r\\n]",
    "[\\0x20-\\0x7E]",
    "#~[\\r\\n]*",
    "[\\ \\t]+",
    "\\r\\n",
    "[\\r\\n]",
    "K_feature",
    "K_table",
    "K_script",
    "K_language",
    "K_languagesystem",
    "K_subtable",
    "K_lookup",
    "K_lookupflag",
    "K_RightToLeft",
    "K_IgnoreBaseGlyphs",
    "K_IgnoreLigatures",
    "K_IgnoreMarks",
    "K_MarkAttachmentType",
    "K_anon",
    "K_includeDFLT",
    "K_excludeDFLT",
    "K_useExtension",
    "K_enumerate",
    "K_except",
    "K_ignore",
    "K_substitute",
    "K_by",
    "K_from",
    "K_position",
    "K_parameters",
    "K_sizemenuname",
    "K_contourpoint",
    "K_device",
    "K_anchor",
    "K_caret",
    "K_NULL",
    "K_BASE",
    "K_HorizAxis_BaseTagList",
    "K_HorizAxis_BaseScriptList",
    "K_VertAxis_BaseTagList",
    "K_VertAxis_BaseScriptList",
    "K_GDEF",
    "K_GlyphClassDef",
    "K_LigatureCaret",
    "K_head",
    "K_FontRevision",
    "K_hhea",
    "K_CaretOffset",
    "K_name",
    "K_nameid",
    "K_OS_2",
    "K_FSType",
    "K_Panose",
    "K_TypoAscender",
    "K_TypoDescender",
    "K_TypoLineGap",
    "K_XHeight",
    "K_CapHeight",
    "K_WeightClass",
    "K_WidthClass",
    "K_vhea",
    "K_VertTypoAscender",
    "K_VertTypoDescender",
    "K_VertTypoLineGap",
    "K_vmtx",
    "K_VertOriginY",
    "T_FONTREV",
    "T_NUMEXT",
    "T_NUM",
    "T_GCLASS",
    "T_CID",
    "T_GNAME",
    "T_STRING",
    "\\[",
    "\\-",
    "\\]",
    "'",
    ",",
    "<",
    "0",
    ">",
    "=",
    ";",
    "\\{",
    "\\}",
};

namespace {

using namespace feat;

constexpr int kEnd = -1;  // the end of input, a character class of its own
constexpr size_t kTextLimit = sizeof(OTC_LEXER::text) - 1;

struct Keyword {
  const char* text;
  int token;
};

// Keywords of the main mode; the aliases share a token.
constexpr Keyword kKeywords[] = {
    {"include", K_include},
    {"feature", K_feature},
    {"table", K_table},
    {"script", K_script},
    {"language", K_language},
    {"languagesystem", K_languagesystem},
    {"subtable", K_subtable},
    {"lookup", K_lookup},
    {"lookupflag", K_lookupflag},
    {"RightToLeft", K_RightToLeft},
    {"IgnoreBaseGlyphs", K_IgnoreBaseGlyphs},
    {"IgnoreLigatures", K_IgnoreLigatures},
    {"IgnoreMarks", K_IgnoreMarks},
    {"MarkAttachmentType", K_MarkAttachmentType},
    {"anon", K_anon},
    {"anonymous", K_anon},
    {"includeDFLT", K_includeDFLT},
    {"excludeDFLT", K_excludeDFLT},
    {"useExtension", K_useExtension},
    {"enum", K_enumerate},
    {"enumerate", K_enumerate},
    {"except", K_except},
    {"ignore", K_ignore},
    {"sub", K_substitute},
    {"substitute", K_substitute},
    {"by", K_by},
    {"from", K_from},
    {"pos", K_position},
    {"position", K_position},
    {"parameters", K_parameters},
    {"sizemenuname", K_sizemenuname},
    {"contourpoint", K_contourpoint},
    {"device", K_device},
    {"anchor", K_anchor},
    {"caret", K_caret},
    {"NULL", K_NULL},
    {"BASE", K_BASE},
    {"HorizAxis.BaseTagList", K_HorizAxis_BaseTagList},
    {"HorizAxis.BaseScriptList", K_HorizAxis_BaseScriptList},
    {"VertAxis.BaseTagList", K_VertAxis_BaseTagList},
    {"VertAxis.BaseScriptList", K_VertAxis_BaseScriptList},
    {"GDEF", K_GDEF},
    {"GlyphClassDef", K_GlyphClassDef},
    {"LigatureCaret", K_LigatureCaret},
    {"head", K_head},
    {"FontRevision", K_FontRevision},
    {"hhea", K_hhea},
    {"CaretOffset", K_CaretOffset},
    {"name", K_name},
    {"nameid", K_nameid},
    {"OS/2", K_OS_2},
    {"FSType", K_FSType},
    {"Panose", K_Panose},
    {"TypoAscender", K_TypoAscender},
    {"TypoDescender", K_TypoDescender},
    {"TypoLineGap", K_TypoLineGap},
    {"XHeight", K_XHeight},
    {"CapHeight", K_CapHeight},
    {"WeightClass", K_WeightClass},
    {"WidthClass", K_WidthClass},
    {"vhea", K_vhea},
    {"VertTypoAscender", K_VertTypoAscender},
    {"VertTypoDescender", K_VertTypoDescender},
    {"VertTypoLineGap", K_VertTypoLineGap},
    {"vmtx", K_vmtx},
    {"VertOriginY", K_VertOriginY},
};

bool IsOctal(int c) {
  return c >= '0' && c <= '7';
}
bool IsHex(int c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameChar(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '.' || c == '_';
}
bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsTagChar(int c) {
  return c >= '!' && c <= '~' && c != ';';
}

// What one scan recognised, before its action runs.
enum class Scanned {
  kEnd,
  kBlank,
  kLineBreak,
  kComment,
  kToken,    // a token of the main, tag or label mode (number in `token`)
  kInclude,  // the include keyword
  kTagSemicolon,
  kIncludeFile,
  kAnonOpen,
  kAnonChar,
  kStringQuote,
  kStringChar,
  kInvalid,      // nothing matched; the offending character (if any) is held
  kInvalidStart  // the first character starts no token; it is dropped
};

struct Scanner {
  OTC_CONTEXT* context;
  OTC_FEATSTATE* state;
  OTC_LEXER* lexer;
  int previous;  // the token handed to the parser before this one
  size_t length = 0;

  int Get() {
    if (lexer->held_pending) {
      lexer->held_pending = false;
      return lexer->held;
    }
    if (lexer->input == nullptr) {
      std::fputs("No input stream, function, or string\n", stderr);
      return kEnd;
    }
    return lexer->input(context);
  }
  void Hold(int c) {
    lexer->held = c;
    lexer->held_pending = true;
  }
  // Characters past the buffer's room are read and dropped.
  void Append(int c) {
    if (length < kTextLimit) lexer->text[length++] = char(c);
    lexer->text[length] = 0;
  }
  // Appends characters while `accept` takes them; the first refused is held.
  template <class Accept>
  void AppendWhile(Accept accept) {
    for (;;) {
      const int c = Get();
      if (!accept(c)) {
        Hold(c);
        return;
      }
      Append(c);
    }
  }
  // After a CR: a following LF belongs to the same line break.
  void LineBreak(int first) {
    Append(first);
    if (first == '\r') {
      const int c = Get();
      if (c == '\n')
        Append(c);
      else
        Hold(c);
    }
  }
};

// The keywords in byte order, for a search by halving: every word of a
// rule is looked up, and most of them are glyph names.
constexpr auto kSortedKeywords = [] {
  std::array<Keyword, std::size(kKeywords)> sorted{};
  std::copy(std::begin(kKeywords), std::end(kKeywords), sorted.begin());
  std::sort(sorted.begin(), sorted.end(), [](const Keyword& a, const Keyword& b) {
    return std::string_view(a.text) < std::string_view(b.text);
  });
  return sorted;
}();

int KeywordToken(const char* text) {
  const auto at = std::lower_bound(
      kSortedKeywords.begin(), kSortedKeywords.end(), text,
      [](const Keyword& k, const char* word) { return std::strcmp(k.text, word) < 0; });
  return at != kSortedKeywords.end() && std::strcmp(at->text, text) == 0 ? at->token : Invalid;
}

// The main-mode token of a run of name characters (or "OS/2").
int ClassifyWord(const char* text) {
  const int keyword = KeywordToken(text);
  if (keyword != Invalid) return keyword;
  const size_t n = std::strlen(text);
  // digits "." digits
  size_t i = 0;
  while (i < n && IsDigit(text[i]))
    ++i;
  if (i > 0 && i + 1 < n && text[i] == '.') {
    size_t j = i + 1;
    while (j < n && IsDigit(text[j]))
      ++j;
    if (j == n) return T_FONTREV;
  }
  if (text[0] == '0' && n >= 2) {
    if (text[1] == 'x') {
      size_t j = 2;
      while (j < n && IsHex(text[j]))
        ++j;
      if (j == n && n > 2) return T_NUMEXT;
    } else {
      size_t j = 1;
      while (j < n && IsOctal(text[j]))
        ++j;
      if (j == n) return T_NUMEXT;
    }
  }
  if (n == 1 && text[0] == '0') return T_NUM;
  if (text[0] >= '1' && text[0] <= '9') {
    size_t j = 1;
    while (j < n && IsDigit(text[j]))
      ++j;
    if (j == n) return T_NUM;
  }
  return T_GNAME;
}

Scanned ScanMain(Scanner& s, int c) {
  OTC_LEXER* lexer = s.lexer;
  if (IsBlank(c)) {
    s.Append(c);
    s.AppendWhile(IsBlank);
    return Scanned::kBlank;
  }
  if (c == '\r' || c == '\n') {
    s.LineBreak(c);
    return Scanned::kLineBreak;
  }
  if (c == '#') {
    s.Append(c);
    s.AppendWhile([](int d) { return d != '\r' && d != '\n' && d != kEnd; });
    return Scanned::kComment;
  }
  if (c == '"') {
    s.Append(c);
    return Scanned::kStringQuote;
  }
  if (c == '-') {
    s.Append(c);
    const int d = s.Get();
    if (d >= '1' && d <= '9') {
      s.Append(d);
      s.AppendWhile(IsDigit);
      lexer->token = T_NUM;
    } else {
      s.Hold(d);
      lexer->token = Hyphen;
    }
    return Scanned::kToken;
  }
  if (c == '@' || c == '\\') {
    s.Append(c);
    s.AppendWhile(IsNameChar);
    if (s.length == 1) return Scanned::kInvalid;
    if (c == '@') {
      lexer->token = T_GCLASS;
    } else {
      bool digits = true;
      for (size_t i = 1; i < s.length; ++i)
        digits = digits && IsDigit(lexer->text[i]);
      lexer->token = digits ? T_CID : T_GNAME;
    }
    return Scanned::kToken;
  }
  if (IsNameChar(c)) {
    s.Append(c);
    s.AppendWhile(IsNameChar);
    // "OS/2" is the one keyword with a character no name has.
    if (std::strcmp(lexer->text, "OS") == 0) {
      int d = s.Get();
      if (d != '/') {
        s.Hold(d);
      } else {
        s.Append(d);
        d = s.Get();
        if (d != '2') {
          s.Hold(d);
          return Scanned::kInvalid;
        }
        s.Append(d);
      }
    }
    lexer->token = ClassifyWord(lexer->text);
    return lexer->token == K_include ? Scanned::kInclude : Scanned::kToken;
  }
  static constexpr struct {
    char c;
    int token;
  } kPunctuation[] = {{'[', LBracket}, {']', RBracket}, {'\'', Quote}, {',', Comma},
                      {'<', Less},     {'>', Greater},  {'=', Equals}, {';', Semicolon},
                      {'{', LBrace},   {'}', RBrace}};
  for (const auto& p : kPunctuation) {
    if (c == p.c) {
      s.Append(c);
      lexer->token = p.token;
      return Scanned::kToken;
    }
  }
  return Scanned::kInvalidStart;
}

// A tag is at most four characters; "include" shares its first four with the
// tag "incl", so only that prefix may run on past four.
Scanned ScanTag(Scanner& s, int c) {
  if (IsBlank(c)) {
    s.Append(c);
    s.AppendWhile(IsBlank);
    return Scanned::kBlank;
  }
  if (c == '\r' || c == '\n') {
    s.LineBreak(c);
    return Scanned::kLineBreak;
  }
  if (c == ';') {
    s.Append(c);
    return Scanned::kTagSemicolon;
  }
  if (!IsTagChar(c)) return Scanned::kInvalidStart;
  s.Append(c);
  while (s.length < 4) {
    const int d = s.Get();
    if (!IsTagChar(d)) {
      s.Hold(d);
      s.lexer->token = T_TAG;
      return Scanned::kToken;
    }
    s.Append(d);
  }
  if (std::strcmp(s.lexer->text, "incl") == 0) {
    static constexpr char kRest[] = "ude";
    int d = s.Get();
    if (d != 'u') {
      s.Hold(d);
      s.lexer->token = T_TAG;
      return Scanned::kToken;
    }
    s.Append(d);
    for (int i = 1; i < 3; ++i) {
      d = s.Get();
      if (d != kRest[i]) {
        s.Hold(d);
        return Scanned::kInvalid;
      }
      s.Append(d);
    }
    return Scanned::kInclude;
  }
  s.lexer->token = T_TAG;
  return Scanned::kToken;
}

// White space and line breaks of the modes that have them.
bool ScanSpace(Scanner& s, int c, Scanned* scanned) {
  if (IsBlank(c)) {
    s.Append(c);
    s.AppendWhile(IsBlank);
    *scanned = Scanned::kBlank;
    return true;
  }
  if (c == '\r' || c == '\n') {
    s.LineBreak(c);
    *scanned = Scanned::kLineBreak;
    return true;
  }
  return false;
}

Scanned Scan(Scanner& s, int c) {
  Scanned scanned;
  switch (s.lexer->mode) {
    case kModeStart:
      return ScanMain(s, c);
    case kModeTag:
      return ScanTag(s, c);
    case kModeLabel:
      if (ScanSpace(s, c, &scanned)) return scanned;
      if (!IsNameChar(c)) return Scanned::kInvalidStart;
      s.Append(c);
      s.AppendWhile(IsNameChar);
      s.lexer->token = T_LABEL;
      return Scanned::kToken;
    case kModeInclude: {
      if (ScanSpace(s, c, &scanned)) return scanned;
      if (c != '(') return Scanned::kInvalidStart;
      s.Append(c);
      int d = s.Get();
      if (d == ')' || d == kEnd) {
        s.Hold(d);
        return Scanned::kInvalid;
      }
      for (;;) {
        s.Append(d);
        if (d == ')') return Scanned::kIncludeFile;
        d = s.Get();
        if (d == kEnd) {
          s.Hold(d);
          return Scanned::kInvalid;
        }
      }
    }
    case kModeAnonHead:
      if (ScanSpace(s, c, &scanned)) return scanned;
      if (c != '{') return Scanned::kInvalidStart;
      s.Append(c);
      return Scanned::kAnonOpen;
    case kModeAnonFirstLine:
      if (ScanSpace(s, c, &scanned)) return scanned;
      if (c != '#') return Scanned::kInvalidStart;
      s.Append(c);
      s.AppendWhile([](int d) { return d != '\r' && d != '\n' && d != kEnd; });
      return Scanned::kComment;
    case kModeAnonBody:
      if (c == '\r' || c == '\n') {
        s.LineBreak(c);
        return Scanned::kLineBreak;
      }
      s.Append(c);
      return Scanned::kAnonChar;
    case kModeString:
      if (c == '\r' || c == '\n') {
        s.LineBreak(c);
        return Scanned::kLineBreak;
      }
      if (c == '"') {
        s.Append(c);
        return Scanned::kStringQuote;
      }
      if (c < 0x20 || c > 0x7E) return Scanned::kInvalidStart;
      s.Append(c);
      return Scanned::kStringChar;
    default:
      return Scanned::kInvalidStart;
  }
}

void ReportLexical(OTC_CONTEXT* context, const char* message) {
  OTC_LEXER* lexer = &context->features->lexer;
  if (lexer->error != nullptr)
    lexer->error(context, message);
  else
    otcLexDefaultError(context, message);
}

// Runs the action of one scanned token. Returns true when the token goes to
// the parser.
bool Act(Scanner& s, Scanned scanned) {
  OTC_CONTEXT* context = s.context;
  OTC_FEATSTATE* state = s.state;
  OTC_LEXER* lexer = s.lexer;
  const int mode = lexer->mode;
  switch (scanned) {
    case Scanned::kEnd:
      lexer->token = Eof;
      // A file may end right after the closing line of a block, without a
      // line break of its own: that line still closes the block.
      if (mode == kModeAnonBody) {
        if (otcLexAnonAdd(context, '\n', 1)) {
          lexer->mode = kModeStart;
          state->tag_return = kModeStart;
          return !otcLexIncludeEnd(context, 0);
        }
        --state->anon.count;  // the line break it was tried with
      }
      if (mode >= kModeAnonHead) otcLexUnexpectedEnd(context);
      // In the main mode the end of an include file goes back to the file
      // that included it; anywhere else the parser sees the end.
      if (mode == kModeStart && otcLexIncludeEnd(context, 0)) return false;
      return true;
    case Scanned::kBlank:
    case Scanned::kComment:
      return false;
    case Scanned::kLineBreak:
      ++lexer->line;
      if (mode == kModeAnonFirstLine) {
        lexer->mode = kModeAnonBody;
      } else if (mode == kModeAnonBody) {
        int closed = 0;
        for (size_t i = 0; i < s.length; ++i)
          closed = otcLexAnonAdd(context, uint8_t(lexer->text[i]), i + 1 == s.length);
        if (closed) {
          lexer->mode = kModeStart;
          // A tag read after the block belongs to a statement again.
          state->tag_return = kModeStart;
        }
      }
      return false;
    case Scanned::kToken:
      switch (mode) {
        case kModeStart:
          if (lexer->token == K_lookup) {
            lexer->mode = kModeLabel;
          } else if (lexer->token == K_anon) {
            state->tag_return = kModeAnonHead;
            lexer->mode = kModeTag;
          } else if (lexer->token == K_feature || lexer->token == K_script ||
                     lexer->token == K_language || lexer->token == K_languagesystem ||
                     (lexer->token >= K_HorizAxis_BaseTagList &&
                      lexer->token <= K_VertAxis_BaseScriptList)) {
            lexer->mode = kModeTag;
          }
          return true;
        case kModeTag:
          // The tag right after "anon" opens its block even when the parser,
          // done with an earlier block, has meanwhile set the return mode
          // back: it does so only after this "anon" has been read ahead.
          if (s.previous == K_anon) state->tag_return = kModeAnonHead;
          // The block's tag is needed while its lines are scanned, before
          // the parser has taken the tag's value.
          if (state->tag_return == kModeAnonHead) state->anon_tag = otcMakeTag(lexer->text);
          lexer->mode = state->tag_return;
          return true;
        default:  // the label mode
          lexer->mode = kModeStart;
          return true;
      }
    case Scanned::kInclude:
      state->include_return = mode;
      lexer->mode = kModeInclude;
      return false;
    case Scanned::kTagSemicolon:
      lexer->mode = state->tag_return;
      return false;
    case Scanned::kIncludeFile: {
      lexer->mode = state->include_return;
      char* path = otcLexIncludePath(context, lexer->text);
      otcLexInclude(context, path);
      return false;
    }
    case Scanned::kAnonOpen:
      state->anon.count = 0;
      state->anon_line_start = 0;
      lexer->mode = kModeAnonFirstLine;
      return false;
    case Scanned::kAnonChar:
      otcLexAnonAdd(context, uint8_t(lexer->text[0]), 0);
      return false;
    case Scanned::kStringQuote:
      if (mode == kModeStart) {
        lexer->token = T_STRING;
        lexer->mode = kModeString;
        return true;
      }
      lexer->mode = kModeStart;
      return false;
    case Scanned::kStringChar:
      otcLexStringAdd(context, uint8_t(lexer->text[0]));
      return false;
    case Scanned::kInvalid:
      lexer->token = Invalid;
      ReportLexical(context, "invalid token");
      otcLexAdvance(context);
      return false;
    case Scanned::kInvalidStart:
      lexer->token = Invalid;
      ReportLexical(context, "invalid token");
      return false;
  }
  return false;
}

}  // namespace

int otcGlyphNameForm(const char* name) {
  // The same limits the token values meet (otcMakeAttribute): 31 characters,
  // and no digit or '.' first except in ".notdef".
  constexpr size_t kMaxNameLength = 31;
  if (name == nullptr || name[0] == 0) return kGlyphNameUnreadable;
  const size_t length = std::strlen(name);
  if (length > kMaxNameLength) return kGlyphNameUnreadable;
  for (size_t i = 0; i < length; ++i)
    if (!IsNameChar(static_cast<unsigned char>(name[i]))) return kGlyphNameUnreadable;
  if (std::strcmp(name, ".notdef") == 0) return kGlyphNamePlain;
  if (IsDigit(name[0]) || name[0] == '.') return kGlyphNameUnreadable;
  if (KeywordToken(name) != Invalid) return kGlyphNameEscaped;
  return ClassifyWord(name) == T_GNAME ? kGlyphNamePlain : kGlyphNameUnreadable;
}

void otcLexSetInput(OTC_CONTEXT* context, int (*input)(OTC_CONTEXT* context)) {
  if (input == nullptr) return;
  OTC_LEXER* lexer = &context->features->lexer;
  lexer->input = input;
  lexer->line = 1;
  lexer->held_pending = false;
}

void otcLexNextToken(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  OTC_LEXER* lexer = &state->lexer;
  const int previous = lexer->token;
  for (;;) {
    Scanner s{context, state, lexer, previous};
    lexer->text[0] = 0;
    lexer->skip = false;
    const int c = s.Get();
    Scanned scanned;
    if (c == kEnd) {
      scanned = Scanned::kEnd;
    } else {
      scanned = Scan(s, c);
      if (scanned == Scanned::kInvalidStart) {
        // Shown in the message, then dropped.
        lexer->text[0] = char(c);
        lexer->text[1] = 0;
      }
    }
    if (Act(s, scanned) && !lexer->skip) return;
  }
}

void otcLexSetMode(OTC_CONTEXT* context, int mode) {
  if (mode < 0 || mode > kModeString) {
    char message[64];
    std::snprintf(message, sizeof message, "Invalid automaton mode = %d ", mode);
    ReportLexical(context, message);
    return;
  }
  context->features->lexer.mode = mode;
}

void otcLexSkip(OTC_CONTEXT* context) {
  context->features->lexer.skip = true;
}

void otcLexAdvance(OTC_CONTEXT* context) {
  OTC_LEXER* lexer = &context->features->lexer;
  if (lexer->input == nullptr) {
    std::fputs("No input stream, function, or string\n", stderr);
    return;
  }
  lexer->held = lexer->input(context);
  lexer->held_pending = true;
}

void otcLexDefaultError(OTC_CONTEXT* context, const char* message) {
  const OTC_LEXER* lexer = &context->features->lexer;
  std::fprintf(stderr, "%s near line %d (text was '%s')\n", message ? message : "Lexical error",
               lexer->line, lexer->text);
}

bool otcTokenSetHas(int token, const OTC_TOKENSET set) {
  if (set == nullptr || token < 0 || token >= 128) return false;
  return (set[token / 8] & (1u << (token % 8))) != 0;
}

int otcTokenSetCount(const uint8_t* set) {
  if (set == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < 16; ++i) {
    for (int bit = 0; bit < 8; ++bit)
      count += (set[i] >> bit) & 1;
  }
  return count;
}

void otcPrintTokenName(FILE* stream, int token) {
  if (token < 0 || token >= TokenCount) {
    std::fprintf(stream, "%d", token);
    return;
  }
  const char* name = kTokenNames[token];
  const size_t n = std::strlen(name);
  if (std::strcmp(name, "K_OS_2") == 0) {
    std::fputs("OS/2", stream);
  } else if (n > 2 && (name[0] == 'K' || name[0] == 'T') && name[1] == '_') {
    std::fputs(name + 2, stream);
  } else if (n == 2 && name[0] == '\\' && std::strchr("[]{}-", name[1]) != nullptr) {
    std::fprintf(stream, "\"%c\"", name[1]);
  } else if (n == 1 && std::strchr(";,'@=<>", name[0]) != nullptr) {
    std::fprintf(stream, "\"%c\"", name[0]);
  } else {
    std::fputs(name, stream);
  }
}

void otcTokenSetPrint(FILE* stream, const uint8_t* set) {
  const bool several = otcTokenSetCount(set) > 1;
  if (several) std::fputs(" {", stream);
  for (int token = 0; token < 128 && set != nullptr; ++token) {
    if (!otcTokenSetHas(token, set)) continue;
    std::fputc(' ', stream);
    otcPrintTokenName(stream, token);
  }
  if (several) std::fputs(" }", stream);
}

// The scanner looks one token ahead, so only the first position has a token
// of its own; later positions are taken as matched.
const uint8_t* otcParseFail(OTC_CONTEXT* context, int k, const uint8_t* const* sets, int* bad_token,
                            char* text, size_t size, int* position) {
  const OTC_LEXER* lexer = &context->features->lexer;
  if (text != nullptr && size > 0) std::snprintf(text, size, "%s", lexer->text);
  if (bad_token != nullptr) *bad_token = lexer->token;
  if (k >= 1 && sets != nullptr && !otcTokenSetHas(lexer->token, sets[0])) {
    if (position != nullptr) *position = 1;
    return sets[0];
  }
  if (position != nullptr) *position = k;
  return nullptr;
}

void otcParseResync(OTC_CONTEXT* context, const uint8_t* set, const uint8_t* mask) {
  OTC_FEATSTATE* state = context->features;
  auto wanted = [&](int token) {
    return otcTokenSetHas(token, set) && (mask == nullptr || otcTokenSetHas(token, mask));
  };
  if (!state->resync_consumed) {
    otcLexNextToken(context);
    return;
  }
  if (wanted(state->lexer.token) || state->lexer.token == Eof) {
    state->resync_consumed = false;
    return;
  }
  do {
    otcLexNextToken(context);
  } while (!wanted(state->lexer.token) && state->lexer.token != Eof);
  state->resync_consumed = true;
}

int otcParseMatch(OTC_CONTEXT* context, int expected) {
  OTC_FEATSTATE* state = context->features;
  if (state->lexer.token != expected) return 0;
  if (state->attr_count >= kOtcAttrStackSize) {
    std::fprintf(stderr, "fatal: attrib/AST stack overflow %s(%d)!\n", "feat_lexer.cpp", __LINE__);
    reportTokenError(context, "attrib/AST stack overflow");
  }
  OTC_ATTR* attribute = &state->attrs[state->attr_count++];
  otcMakeAttribute(context, attribute, state->lexer.token, state->lexer.text);
  otcLexNextToken(context);
  return 1;
}

void otcAttrPop(OTC_CONTEXT* context, int count) {
  OTC_FEATSTATE* state = context->features;
  state->attr_count = count >= state->attr_count ? 0 : state->attr_count - count;
}

OTC_ATTR* otcAttrAt(OTC_CONTEXT* context, int back) {
  OTC_FEATSTATE* state = context->features;
  if (back < 0 || back >= state->attr_count) return nullptr;
  return &state->attrs[state->attr_count - 1 - back];
}
