// Reading a feature file: the feature state's life, the parse entry, the
// character source over the host's file callbacks, the include stack, the
// values that tokens carry, and messages with their file and line.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "granary/feat_reader.h"

namespace {

// `text` into `buffer`, cut to its room and terminated; a plain copy, since
// this runs for every token.
void CopyText(char* buffer, size_t size, const char* text) {
  // The buffer must have room for at least the terminator, since a size of 0 would wrap to a huge
  // limit. strnlen stops at the limit, so a long token is not scanned to its end.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

using namespace feat;

// The main file counts as a level: with 5, it can have four include files open below it, and the
// next one is refused.
constexpr int kMaxIncludeLevels = 5;
// The room of OTC_ATTR's text less its terminator.
constexpr int kMaxValueLength = 31;

// The position of the last positioned message: the host's fatal handler
// reads it after the compile has been abandoned, so it outlives the context.
char g_last_file[1024];
// Shared by the whole process, so each positioned message overwrites the one before it, whichever
// context it came from.
int g_last_line;

void RecordPosition(const char* file, int line) {
  std::snprintf(g_last_file, sizeof g_last_file, "%s", file ? file : "");
  g_last_line = line;
}

// Null when no file is on the stack. Callers fetch the entry again after a push or a pop instead
// of keeping the pointer.
OTC_INCLUDE* TopInclude(OTC_FEATSTATE* state) {
  if (state->includes.count == 0) return nullptr;
  return &otcArrayAt<OTC_INCLUDE>(&state->includes, state->includes.count - 1);
}

// Unlike the overload above, this allocates: the caller owns the copy and gives it back with
// otcRelease. `text` needs no terminator at `length`, so a slice of a longer string will do.
char* CopyText(OTC_CONTEXT* context, const char* text, size_t length) {
  char* copy = static_cast<char*>(otcAllocate(context, length + 1));
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// "text [file line]" into `out`, recorded as the last position.
void Position(OTC_CONTEXT* context, char* out, size_t size, const char* format, va_list args) {
  // The message is cut to 2047 characters on its own first, so that a long one cannot push the
  // file and line out of `out`.
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  const char* file = otcCurrentFile(context);
  const int line = otcCurrentLine(context);
  std::snprintf(out, size, "%s [%s %d]", text, file, line);
  RecordPosition(file, line);
}

// Declared apart from its definition because GCC does not accept the format attribute in this
// place on a definition.
[[noreturn]] void FatalAtPosition(OTC_CONTEXT* context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void FatalAtPosition(OTC_CONTEXT* context, const char* format, ...) {
  char message[2048 + 1024 + 32];
  va_list args;
  va_start(args, format);
  Position(context, message, sizeof message, format, args);
  va_end(args);
  // Passed through "%s" because the finished message may quote per cent signs from the feature
  // file.
  otcFatal(context, "%s", message);
}

// The character source: the current file in the host's blocks.
int NextFeatureChar(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  // The host is asked for more only when its last block is used up. A missing callback, a null
  // block and an empty block all count as the end of the file.
  if (state->block_left == 0) {
    if (context->cb.read_feature == nullptr) return -1;
    size_t count = 0;
    const uint8_t* block = context->cb.read_feature(context->cb.user, &count);
    if (block == nullptr || count == 0) return -1;
    state->block = block;
    state->block_left = count;
    // Keeps read == delivered + block_left: after a block of 100 bytes of which 30 were taken,
    // read is 100, delivered 30 and block_left 70.
    state->read += int64_t(count);
  }
  --state->block_left;
  ++state->delivered;
  // The block is unsigned, so byte 0xFF comes out as 255 and cannot be taken for the end mark -1.
  return *state->block++;
}

// Both counters start at the position where the host opens the file, so a position saved later
// still counts from the file's start. The old block is dropped because it belongs to the file read
// before.
void ResetInput(OTC_FEATSTATE* state, int64_t position) {
  state->delivered = position;
  state->read = position;
  state->block = nullptr;
  state->block_left = 0;
}

void CloseCurrent(OTC_CONTEXT* context) {
  if (context->cb.close_feature != nullptr) context->cb.close_feature(context->cb.user);
}

// Saturates instead of wrapping, so that the statement's range check refuses
// an oversized number.
int32_t ParseNumber(const char* digits, int base, bool negative) {
  int64_t value = 0;
  for (const char* p = digits; *p; ++p) {
    int d;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (*p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      break;
    // A digit outside the base ends the number, and the value read so far stands.
    if (d >= base) break;
    value = value * base + d;
    // The cap is 2147483648, one above INT32_MAX, so that the most negative number can still be
    // told apart. It also keeps the next multiplication far inside 64 bits.
    if (value > int64_t(INT32_MAX) + 1) {
      value = int64_t(INT32_MAX) + 1;
    }
  }
  // "-2147483648" reaches the cap and gives INT32_MIN directly, as does anything lower;
  // "2147483648" without the sign becomes 2147483647.
  if (negative) return value > int64_t(INT32_MAX) ? INT32_MIN : int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// The table keywords listed here are scanned as tokens of their own, yet their spelling is also a
// tag, so they get a packed tag value just as T_TAG does.
bool IsTagToken(int token) {
  switch (token) {
    case T_TAG:
    case K_BASE:
    case K_GDEF:
    case K_head:
    case K_hhea:
    case K_name:
    case K_OS_2:
    case K_vhea:
    case K_vmtx:
      return true;
    default:
      return false;
  }
}

// An array added here must also go into the list in otcFeatFree, or its storage is not released.
void InitArrays(OTC_FEATSTATE* state) {
  otcArrayInit(&state->includes, 5, 5);
  otcArrayInit(&state->string, 256, 256);
  otcArrayInit(&state->anon, 2000, 4000);
  otcArrayInit(&state->sequences, 100, 2000);
  otcArrayInit(&state->langsys, 5, 10);
  otcArrayInit(&state->features, 15, 15);
  otcArrayInit(&state->scripts, 4, 4);
  otcArrayInit(&state->languages, 4, 4);
  otcArrayInit(&state->tables, 5, 5);
  otcArrayInit(&state->registered, 7, 20);
  otcArrayInit(&state->dflt_lookups, 5, 20);
  otcArrayInit(&state->named, 5, 20);
  otcArrayInit(&state->aalt_features, 10, 20);
  otcArrayInit(&state->aalt_entries, 50, 200);
}

// Every node of an earlier compile goes with its blocks: nothing built then
// (classes, 'aalt' entries, rules handed to the builders and filled since)
// is read again, and a context that compiles many files does not keep the
// nodes a compile never recycled.
void FreeNodePool(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  for (OTC_NODEBLOCK* block = state->blocks; block != nullptr;) {
    // Read before the block is released, since the link lies inside it.
    OTC_NODEBLOCK* next = block->next;
    otcRelease(context, block->nodes);
    otcRelease(context, block);
    block = next;
  }
  state->blocks = nullptr;
  // The free list threads through the nodes just released, and the work list below holds pointers
  // to them, so both must be emptied too.
  state->free_nodes = nullptr;
  state->block_used = 0;
  state->sequences.count = 0;
}

void ReleaseIncludeNames(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  for (int32_t i = 0; i < state->includes.count; ++i) {
    OTC_INCLUDE& entry = otcArrayAt<OTC_INCLUDE>(&state->includes, i);
    otcRelease(context, entry.name);
    entry.name = nullptr;
  }
  state->includes.count = 0;
}

}  // namespace

// Characters after the fourth are ignored and a short text is padded: "cv1" gives 0x63763120.
uint32_t otcMakeTag(const char* text) {
  if (std::strcmp(text, "DFLT") == 0) return kOtcDefaultTag;
  uint32_t tag = 0;
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    // Once the terminator is met, no further character is read, so a short text is not overrun.
    if (!ended && text[i] == 0) ended = true;
    tag = (tag << 8) | (ended ? uint8_t(' ') : uint8_t(text[i]));
  }
  return tag;
}

void otcFeatNew(OTC_CONTEXT* context) {
  void* memory = otcAllocate(context, sizeof(OTC_FEATSTATE));
  OTC_FEATSTATE* state = new (memory) OTC_FEATSTATE{};
  state->context = context;
  InitArrays(state);
  // otcFeatReset leaves the error routine alone, so setting it once here serves every later
  // compile.
  state->lexer.error = reportTokenError;
  state->resync_consumed = true;
  context->features = state;
}

// An earlier compile may have been abandoned at any point, so nothing is assumed about the include
// stack, the scanner or the lists.
void otcFeatReset(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  if (state == nullptr) return;
  ReleaseIncludeNames(context);
  ResetInput(state, 0);
  state->main_opened = false;
  state->include_return = kModeStart;
  state->tag_return = kModeStart;
  state->string.count = 0;
  state->anon.count = 0;
  state->anon_line_start = 0;
  state->anon_tag = 0;
  state->deprecated_single_pos = 0;
  state->deprecated_except = 0;
  state->attr_count = 0;
  state->resync_consumed = true;
  OTC_LEXER& lexer = state->lexer;
  lexer.mode = kModeStart;
  lexer.token = Invalid;
  lexer.text[0] = 0;
  lexer.line = 1;
  lexer.held_pending = false;
  lexer.skip = false;
  lexer.input = nullptr;
  // Classes and rules are cleared while their nodes still exist; the pool that holds the nodes
  // goes last.
  featClassesFree(context);
  featRulesBegin(context);
  FreeNodePool(context);
}

void otcFeatFree(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  if (state == nullptr) return;
  // The class names and the named lookups' names are owned by their lists.
  featClassesFree(context);
  featRulesBegin(context);
  ReleaseIncludeNames(context);
  FreeNodePool(context);
  OTC_ARRAY* arrays[] = {&state->includes,      &state->string,       &state->anon,
                         &state->sequences,     &state->langsys,      &state->features,
                         &state->scripts,       &state->languages,    &state->tables,
                         &state->registered,    &state->dflt_lookups, &state->named,
                         &state->aalt_features, &state->aalt_entries};
  for (OTC_ARRAY* array : arrays)
    otcArrayFree(array);
  // Cleared so that a second call returns at the null check.
  context->features = nullptr;
  otcRelease(context, state);
}

int otcParseFeatures(OTC_CONTEXT* context) {
  // Must come before the reset, which already releases memory through the context.
  otcUseHostAllocators(context);
  otcFeatReset(context);
  OTC_FEATSTATE* state = context->features;
  otcLexInclude(context, nullptr);  // runs the grammar over the main file
  if (state->main_opened) {
    // Normally only the main file is left; a parse that ended inside an
    // include file has nothing more to read from the files below it.
    CloseCurrent(context);
    ReleaseIncludeNames(context);
    state->main_opened = false;
  }
  // The include stack holds no named file any more, so otcCurrentFile gives an empty name from
  // here on.
  featDeprecatedNotes(context);
  featAaltBuild(context);
  otcCheckErrors(context);
  return 1;
}

// A null path means the main file, and the call then returns only after the whole grammar has run.
// Any other path is taken over and released here on every way out. Returns 0 when there is nothing
// to read.
int otcLexInclude(OTC_CONTEXT* context, const char* path) {
  OTC_FEATSTATE* state = context->features;
  // The include name is ours to release; fatal reports use a copy of it.
  char name[1024];
  std::snprintf(name, sizeof name, "%s", path ? path : "");
  // The path arrives as const but is a copy made by otcLexIncludePath, so it may be released.
  auto release_path = [&] { otcRelease(context, const_cast<char*>(path)); };

  if (state->includes.count > 0) {
    if (state->includes.count >= kMaxIncludeLevels) {
      release_path();
      otcFatal(context, "Can't include [%s]; maximum include levels <%d> reached", name,
               kMaxIncludeLevels);
    }
    OTC_INCLUDE* top = TopInclude(state);
    top->line = state->lexer.line;
    // Saves the characters handed out, not those fetched: if the host gave a block of 4096 and the
    // scanner took 120, reading must resume at 120.
    top->position = state->delivered;
    CloseCurrent(context);
  }
  otcArrayAppend<OTC_INCLUDE>(&state->includes);
  if (context->cb.open_feature == nullptr) {
    release_path();
    ResetInput(state, 0);  // nothing of the closed file is read again
    return 0;
  }

  const char* opened = context->cb.open_feature(context->cb.user, path, 0);
  if (opened == nullptr) {
    // The entry is popped before the position is taken, so that the message names the including
    // file and not the missing one. A missing main file is not fatal here; the caller sees
    // main_opened still false.
    --state->includes.count;
    if (path == nullptr) return 0;
    release_path();
    const char* file = otcCurrentFile(context);  // the including file
    const int line = otcCurrentLine(context);
    RecordPosition(file, line);
    otcFatal(context, "include file <%s> not found [%s %d]", name, file, line);
  }
  // Copied before the path is released, because the host may return the very pointer it was given.
  // This name appears in messages and is used to reopen the file after a nested include.
  TopInclude(state)->name = CopyText(context, opened, std::strlen(opened));
  ResetInput(state, 0);
  otcLexSetInput(context, NextFeatureChar);
  // For an include only the input changes; the grammar already running goes on with the new file's
  // characters.
  if (path != nullptr) {
    release_path();
    return 1;
  }
  state->main_opened = true;
  // The grammar expects its look-ahead token to be loaded already.
  otcLexNextToken(context);
  featGrammar(context);
  return 1;
}

// Returns 1 when a file was closed and 0 when there is none to go back to. Without `force` the
// main file stays open, and 0 then means the real end of input.
int otcLexIncludeEnd(OTC_CONTEXT* context, int force) {
  OTC_FEATSTATE* state = context->features;
  if (state->includes.count == 0) return 0;
  if (state->includes.count == 1 && !force) return 0;
  CloseCurrent(context);
  OTC_INCLUDE* top = TopInclude(state);
  otcRelease(context, top->name);
  top->name = nullptr;
  --state->includes.count;
  if (state->includes.count == 0) return 1;

  top = TopInclude(state);
  // The main file was opened with a null name, so it is reopened the same way, not by the name the
  // host returned.
  const bool main_file = state->includes.count == 1 && state->main_opened;
  const char* opened = nullptr;
  if (context->cb.open_feature != nullptr) {
    opened =
        context->cb.open_feature(context->cb.user, main_file ? nullptr : top->name, top->position);
  }
  if (opened == nullptr) otcFatal(context, "include file <%s> not found", top->name);
  ResetInput(state, top->position);
  state->lexer.line = top->line;
  // A character still held was read from the file just closed and must not turn up in this one.
  state->lexer.held_pending = false;
  return 1;
}

char* otcLexIncludePath(OTC_CONTEXT* context, const char* directive) {
  const size_t length = std::strlen(directive);
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t begin = 1;
  // Wraps for an empty directive, but the checks on the length keep it from being used.
  size_t end = length - 1;
  if (length >= 2 && directive[0] == '(' && directive[length - 1] == ')') {
    while (begin < end && space(directive[begin]))
      ++begin;
    while (end > begin && space(directive[end - 1]))
      --end;
  }
  // A name of white space alone names no file either.
  if (length < 2 || directive[0] != '(' || directive[length - 1] != ')' || begin == end)
    otcFatal(context, "bad include file: <%s>", directive);
  // For "( a.fea )", 9 characters long, begin moves from 1 to 2 and end from 8 to 7, which leaves
  // the 5 characters "a.fea".
  return CopyText(context, directive + begin, end - begin);
}

// Collects the block's text and, at each line end, tests whether the line is the closing "} tag
// ;". Returns 1 when it is, with that line taken out of the text again.
int otcLexAnonAdd(OTC_CONTEXT* context, int character, int line_end) {
  OTC_FEATSTATE* state = context->features;
  otcArrayAppend<char>(&state->anon) = char(character);
  if (!line_end) return 0;

  const char* text = otcArrayItems<char>(&state->anon);
  int32_t start = state->anon_line_start;
  int32_t end = state->anon.count;
  // The next line starts after the line break, so this is stored before `end` is moved back over
  // it.
  state->anon_line_start = end;
  while (end > start && (text[end - 1] == '\r' || text[end - 1] == '\n'))
    --end;
  auto blanks = [&](int32_t i) {
    while (i < end && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    return i;
  };
  int32_t i = blanks(start);
  if (i >= end || text[i] != '}') return 0;
  i = blanks(i + 1);
  for (int k = 0; k < 4; ++k) {
    const char c = char((state->anon_tag >> (24 - 8 * k)) & 0xFF);
    // Padding ends a short tag. For "cv1 " only c, v and 1 are compared; "} cv12;" still fails,
    // because a ';' must follow the tag apart from blanks.
    if (c == ' ') break;
    if (i >= end || text[i] != c) return 0;
    ++i;
  }
  i = blanks(i);
  if (i >= end || text[i] != ';') return 0;
  i = blanks(i + 1);
  // Only a comment may follow the semicolon; with anything else the line stays part of the block's
  // text.
  if (i < end && text[i] != '#') return 0;
  state->anon.count = start;
  state->anon_line_start = start;
  return 1;
}

void otcLexStringAdd(OTC_CONTEXT* context, int character) {
  otcArrayAppend<char>(&context->features->string) = char(character);
}

void otcLexUnexpectedEnd(OTC_CONTEXT* context) {
  FatalAtPosition(context, "Unexpected end of file");
}

void otcMakeAttribute(OTC_CONTEXT* context, OTC_ATTR* attribute, int token, const char* text) {
  attribute->token = token;
  attribute->number = 0;
  attribute->tag = 0;
  // Tokens that return early keep this text, cut to 31 characters; the others are checked for
  // length and copied again below.
  CopyText(attribute->text, sizeof attribute->text, text);
  switch (token) {
    case T_NUM:
      attribute->number = ParseNumber(text[0] == '-' ? text + 1 : text, 10, text[0] == '-');
      return;
    case T_NUMEXT:
      // "0x1F" is read from its third character as hexadecimal, 31; "017" from its second as
      // octal, 15.
      attribute->number =
          text[1] == 'x' ? ParseNumber(text + 2, 16, false) : ParseNumber(text + 1, 8, false);
      return;
    case T_CID:
      attribute->number = ParseNumber(text + 1, 10, false);
      // Oversized digits saturate in ParseNumber instead of wrapping, so they cannot slip back
      // into the range.
      if (attribute->number > 65535) reportTokenError(context, "not in range 0 .. 65535");
      return;
    default:
      break;
  }
  if (IsTagToken(token)) {
    attribute->tag = otcMakeTag(text);
    return;
  }
  if (std::strlen(text) > size_t(kMaxValueLength))
    reportTokenError(context, "token too long; max length is 31");
  const char* value = text;
  if (token == T_GNAME && value[0] == '\\') ++value;
  CopyText(attribute->text, sizeof attribute->text, value);
  // ".notdef" is the one glyph name that may begin with a period; a label has no such exception.
  // The backslash is already gone, so it cannot hide a bad first character.
  if ((token == T_GNAME && std::strcmp(value, ".notdef") != 0) || token == T_LABEL) {
    if ((value[0] >= '0' && value[0] <= '9') || value[0] == '.')
      reportTokenError(context, "invalid first character in name");
  }
}

void otcLexSetIncludeReturn(OTC_CONTEXT* context, int mode) {
  context->features->include_return = mode;
}
int otcLexGetIncludeReturn(OTC_CONTEXT* context) {
  return context->features->include_return;
}
void otcLexSetTagReturn(OTC_CONTEXT* context, int mode) {
  context->features->tag_return = mode;
}
int otcLexGetTagReturn(OTC_CONTEXT* context) {
  return context->features->tag_return;
}

void reportAtPosition(OTC_CONTEXT* context, int level, const char* format, ...) {
  char message[2048 + 1024 + 32];
  va_list args;
  va_start(args, format);
  Position(context, message, sizeof message, format, args);
  va_end(args);
  // Lower levels return to the caller, and the compile goes on.
  if (level >= kOtcFatal) otcFatal(context, "%s", message);
  otcMessage(context, level, "%s", message);
}

// Quotes the scanner's current text, so it must be called before the next token is read. It does
// not return, so callers need no path after it.
void reportTokenError(OTC_CONTEXT* context, const char* text) {
  FatalAtPosition(context, "%s (text was \"%s\")", text ? text : "Lexical error",
                  context->features->lexer.text);
}

void otcSyntaxError(OTC_CONTEXT* context, const uint8_t* expected) {
  const OTC_LEXER* lexer = &context->features->lexer;
  const char* file = otcCurrentFile(context);
  const int line = otcCurrentLine(context);
  RecordPosition(file, line);
  // The text goes to the standard error stream and to the host as well: a
  // user who compiles from the program sees no terminal.
  char* text = nullptr;
  size_t size = 0;
  // The text and its size are valid only once the stream is closed. If it cannot be opened, the
  // text stays null and only the final fatal message is given.
  FILE* stream = open_memstream(&text, &size);
  if (stream != nullptr) {
    if (lexer->token == Eof)
      std::fputs("syntax error at EOF", stream);
    else
      std::fprintf(stream, "syntax error at \"%s\"", lexer->text);
    if (otcTokenSetCount(expected) > 0) {
      std::fputs(" missing", stream);
      otcTokenSetPrint(stream, expected);
    }
    std::fprintf(stream, " [%s %d]", file, line);
    std::fclose(stream);
  }
  if (text != nullptr) {
    std::fprintf(stderr, "%s\n", text);
    // Copied so that the stream's buffer can be freed before the host is called; the string itself
    // is gone before otcFatal, which does not come back.
    const std::string message(text);
    std::free(text);
    otcMessage(context, kOtcError, "%s", message.c_str());
  }
  otcFatal(context, "aborting because of errors");
}

// Also prints the line to the standard error stream on each call.
int otcLastLine() {
  std::fprintf(stderr, "line_assigned [%d]\n", g_last_line);
  return g_last_line;
}

const char* otcLastFile() {
  return g_last_file;
}

// Gives an empty string, not null, without a state or a named file, so the result can go straight
// into "%s". The name belongs to the include entry and is valid only until that file is popped.
const char* otcCurrentFile(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = context->features;
  const OTC_INCLUDE* top = state ? TopInclude(state) : nullptr;
  return top && top->name ? top->name : "";
}

int otcCurrentLine(OTC_CONTEXT* context) {
  return context->features ? context->features->lexer.line : 0;
}
