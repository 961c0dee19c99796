// Glyphs, classes and patterns of the feature front end: the node pool, the
// resolution of glyph names and CIDs, named classes with their hash table,
// glyph ranges, patterns, and the node services the rule assembly and the
// table builders use.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "granary/feat_internal.h"
#include "granary/feat_reader.h"
#include "granary/otc_context.h"

namespace {

constexpr int32_t kFirstBlockNodes = 3000;
constexpr int32_t kLaterBlockNodes = 6000;

// A cross product grows as the product of its class sizes, so a short text
// could ask for more memory than any machine has. Fonts stay far below these.
constexpr int64_t kMaxCrossSequences = 4000000;
constexpr int64_t kMaxCrossNodes = 8000000;

// Class definitions can double a class with each short statement, so the
// nodes held at once are bounded too; fonts use a small part of this.
constexpr int64_t kMaxPoolNodes = 12000000;

// A range field of more digits than this is refused (at most 1 000 names).
constexpr int kMaxRangeDigits = 3;

bool IsCidFont(const OTC_CONTEXT* context) {
  return (context->style & kOtcCidKeyed) != 0;
}

[[noreturn]] void SyntaxError(OTC_CONTEXT* context, std::initializer_list<int> expected) {
  const TokenSet set(expected);
  otcSyntaxError(context, set.bits);
}

int CurrentToken(OTC_CONTEXT* context) {
  return State(context)->lexer.token;
}

// A fatal message with the position while a file is being read; after the
// parse (the builders expand classes when they fill) there is none to give.
[[noreturn]] void FatalHere(OTC_CONTEXT* context, const char* text) {
  OTC_FEATSTATE* state = State(context);
  if (state != nullptr && state->includes.count > 0) {
    reportAtPosition(context, kOtcFatal, "%s", text);
  } else {
    otcMessage(context, kOtcFatal, "%s", text);
  }
  // The fatal callback does not return; stop here should a host's do so.
  std::abort();
}

// --- The glyph-name buffer of messages --------------------------------------

void Emit(OTC_CONTEXT* context, bool to_stderr, const char* text, size_t length) {
  if (to_stderr) {
    std::fwrite(text, 1, length, stderr);
  } else {
    otcNoteAppend(context, text, length);
  }
}

void EmitCharacter(OTC_CONTEXT* context, bool to_stderr, int character) {
  if (character < 0) return;
  const char c = char(character);
  Emit(context, to_stderr, &c, 1);
}

bool IsClassElement(const GLYPHNODE* node) {
  return node->nextClass != nullptr || (node->flags & kGlyphNodeClass) != 0;
}

// --- Glyph look-ups -----------------------------------------------------------

// The glyph list first, then the host's resolver; 0xFFFF when neither knows
// the name. An answer beyond the glyph list is no glyph of this font either:
// the builders index glyph records by it.
uint16_t ResolveName(OTC_CONTEXT* context, const char* name) {
  uint16_t gid = otcGlyphIndexByName(context, name);
  if (gid == 0xFFFF && context->cb.resolve_glyph != nullptr) {
    gid = context->cb.resolve_glyph(context->cb.user, name);
  }
  if (gid != 0xFFFF && gid >= context->glyphs.count) gid = 0xFFFF;
  return gid;
}

OTC_CLASSENTRY** Bucket(OTC_CONTEXT* context, const char* name) {
  uint16_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    h = uint16_t(h * 33 + *p);
  return &State(context)->buckets[h & (kOtcClassBuckets - 1)];
}

OTC_CLASSENTRY* FindClass(OTC_CONTEXT* context, const char* name) {
  for (OTC_CLASSENTRY* e = *Bucket(context, name); e != nullptr; e = e->next)
    if (e->name != nullptr && std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

char* DuplicateText(OTC_CONTEXT* context, const char* text) {
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(otcAllocate(context, n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

// Copies a class chain (through nextClass), flags kept.
GLYPHNODE* CopyClassChain(OTC_CONTEXT* context, const GLYPHNODE* chain, GLYPHNODE*** tail_out) {
  GLYPHNODE* head = nullptr;
  GLYPHNODE** tail = &head;
  for (const GLYPHNODE* m = chain; m != nullptr; m = m->nextClass) {
    GLYPHNODE* copy = newGlyphNode(context, m->gid);
    copy->flags = m->flags;
    copy->order = m->order;
    *tail = copy;
    tail = &copy->nextClass;
  }
  if (tail_out != nullptr) *tail_out = tail;
  return head;
}

// A T_GCLASS reference (the current token): a copy of the named class.
GLYPHNODE* ClassReference(OTC_CONTEXT* context, GLYPHNODE*** tail_out) {
  OTC_FEATSTATE* state = State(context);
  OTC_ATTR attr{};
  otcMakeAttribute(context, &attr, feat::T_GCLASS, state->lexer.text);
  const char* name = attr.text[0] == '@' ? attr.text + 1 : attr.text;
  OTC_CLASSENTRY* entry = FindClass(context, name);
  if (entry != nullptr && entry == state->defining) {
    reportTokenError(context, "can't define a glyph class in terms of itself");
  }
  if (entry == nullptr) reportTokenError(context, "glyph class not defined");
  GLYPHNODE* copy = CopyClassChain(context, entry->nodes, tail_out);
  otcLexNextToken(context);
  return copy;
}

// --- Ranges -------------------------------------------------------------------

// Glyph names are ASCII; these do not depend on the process's locale.
bool IsUpper(int c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(int c) {
  return c >= 'a' && c <= 'z';
}

void AppendMember(OTC_CONTEXT* context, GLYPHNODE*** tail, uint16_t gid) {
  GLYPHNODE* node = newGlyphNode(context, gid);
  **tail = node;
  *tail = &node->nextClass;
}

[[noreturn]] void InvalidRange(OTC_CONTEXT* context, const char* first, const char* last) {
  reportAtPosition(context, kOtcFatal, "Invalid glyph range [%s-%s]", first, last);
  std::abort();
}

uint16_t ResolveRangeName(OTC_CONTEXT* context, const char* name) {
  const uint16_t gid = ResolveName(context, name);
  if (gid == 0xFFFF) {
    // The name is made here, not read, so it is shown in place of the token.
    reportAtPosition(context, kOtcFatal, "glyph not found in font (text was \"%s\")", name);
    std::abort();
  }
  return gid;
}

// Every glyph of a range of names, the ends included (their ids already known).
void NameRange(OTC_CONTEXT* context, GLYPHNODE*** tail, const char* first, uint16_t first_gid,
               const char* last, uint16_t last_gid) {
  const size_t length = std::strlen(first);
  if (length != std::strlen(last) || std::strcmp(first, last) == 0) {
    InvalidRange(context, first, last);
  }
  size_t start = 0;
  while (first[start] == last[start])
    ++start;
  size_t end = start;
  while (end < length && first[end] != last[end])
    ++end;
  if (std::strcmp(first + end, last + end) != 0 || end - start > size_t(kMaxRangeDigits)) {
    InvalidRange(context, first, last);
  }

  const unsigned char a = static_cast<unsigned char>(first[start]);
  const unsigned char b = static_cast<unsigned char>(last[start]);
  // Letters of one case only: between "Z" and "a" lie characters that are no
  // letters at all, which would make names nobody wrote.
  const bool letters = (IsUpper(a) && IsUpper(b)) || (IsLower(a) && IsLower(b));
  if (end - start == 1 && letters && b > a && b - a < 26) {
    char name[32];
    std::memcpy(name, first, length + 1);
    AppendMember(context, tail, first_gid);
    for (unsigned c = a + 1u; c < b; ++c) {
      name[start] = char(c);
      AppendMember(context, tail, ResolveRangeName(context, name));
    }
    AppendMember(context, tail, last_gid);
    return;
  }

  for (size_t i = start; i < end; ++i) {
    if (!IsDigit(first[i]) || !IsDigit(last[i])) {
      InvalidRange(context, first, last);
    }
  }
  while (start > 0 && IsDigit(first[start - 1]))
    --start;
  while (end < length && IsDigit(first[end]))
    ++end;
  const int width = int(end - start);
  if (width > kMaxRangeDigits) InvalidRange(context, first, last);

  char prefix[32];
  std::memcpy(prefix, first, start);
  prefix[start] = '\0';
  const char* suffix = first + end;
  int from = 0;
  int to = 0;
  for (int i = 0; i < width; ++i) {
    from = from * 10 + (first[start + size_t(i)] - '0');
    to = to * 10 + (last[start + size_t(i)] - '0');
  }
  for (int value = from; value <= to; ++value) {
    uint16_t gid;
    if (value == from) {
      gid = first_gid;
    } else if (value == to) {
      gid = last_gid;
    } else {
      char name[64];
      std::snprintf(name, sizeof name, "%s%0*d%s", prefix, width, value, suffix);
      gid = ResolveRangeName(context, name);
    }
    AppendMember(context, tail, gid);
  }
}

// "[" members "]" or a class reference.
GLYPHNODE* ReadClass(OTC_CONTEXT* context) {
  const int token = CurrentToken(context);
  if (token == feat::T_GCLASS) return ClassReference(context, nullptr);
  if (token != feat::LBracket) SyntaxError(context, {feat::T_GCLASS, feat::LBracket});
  otcLexNextToken(context);

  GLYPHNODE* head = nullptr;
  GLYPHNODE** tail = &head;
  bool any_member = false;
  bool after_glyph = false;  // a lone glyph may still become a range
  for (;;) {
    const int t = CurrentToken(context);
    if (t == feat::RBracket && any_member) break;
    if (t == feat::T_GCLASS) {
      GLYPHNODE** after = nullptr;
      GLYPHNODE* members = ClassReference(context, &after);
      *tail = members;
      tail = after;
    } else if (t == feat::T_GNAME || t == feat::T_CID) {
      char first[32] = "";
      const uint16_t first_gid = featGlyph(context, first);
      if (CurrentToken(context) == feat::Hyphen) {
        otcLexNextToken(context);
        const int t2 = CurrentToken(context);
        if (t2 != feat::T_GNAME && t2 != feat::T_CID) {
          SyntaxError(context, {feat::T_CID, feat::T_GNAME});
        }
        char last[32] = "";
        const uint16_t last_gid = featGlyph(context, last);
        if (IsCidFont(context)) {
          if (last_gid < first_gid) {
            reportAtPosition(context, kOtcFatal, "Bad GID range: %u thru %u", unsigned(first_gid),
                             unsigned(last_gid));
            std::abort();
          }
          for (uint32_t gid = first_gid; gid <= last_gid; ++gid)
            AppendMember(context, &tail, uint16_t(gid));
        } else {
          NameRange(context, &tail, first, first_gid, last, last_gid);
        }
      } else {
        AppendMember(context, &tail, first_gid);
        any_member = true;
        after_glyph = true;
        continue;
      }
    } else if (after_glyph) {
      SyntaxError(context,
                  {feat::T_GCLASS, feat::T_CID, feat::T_GNAME, feat::Hyphen, feat::RBracket});
    } else if (any_member) {
      SyntaxError(context, {feat::T_GCLASS, feat::T_CID, feat::T_GNAME, feat::RBracket});
    } else {
      SyntaxError(context, {feat::T_GCLASS, feat::T_CID, feat::T_GNAME});
    }
    any_member = true;
    after_glyph = false;
  }
  // A range whose numbers run backwards adds no glyph; a class left with no
  // member at all would reach the rules as an element without a glyph.
  if (head == nullptr) reportTokenError(context, "glyph class is empty");
  otcLexNextToken(context);  // "]"
  head->flags = uint16_t(head->flags | kGlyphNodeClass);
  return head;
}

// Sorts a class chain by glyph id (stable, in place, no allocation).
GLYPHNODE* SortChain(GLYPHNODE* list) {
  if (list == nullptr || list->nextClass == nullptr) return list;
  for (size_t width = 1;; width *= 2) {
    GLYPHNODE* result = nullptr;
    GLYPHNODE** tail = &result;
    GLYPHNODE* rest = list;
    size_t merges = 0;
    while (rest != nullptr) {
      ++merges;
      GLYPHNODE* a = rest;
      GLYPHNODE* b = rest;
      size_t a_size = 0;
      while (a_size < width && b != nullptr) {
        b = b->nextClass;
        ++a_size;
      }
      size_t b_size = width;
      while (a_size > 0 || (b_size > 0 && b != nullptr)) {
        GLYPHNODE* take;
        if (a_size == 0) {
          take = b;
          b = b->nextClass;
          --b_size;
        } else if (b_size == 0 || b == nullptr || a->gid <= b->gid) {
          take = a;
          a = a->nextClass;
          --a_size;
        } else {
          take = b;
          b = b->nextClass;
          --b_size;
        }
        *tail = take;
        tail = &take->nextClass;
      }
      rest = b;
    }
    *tail = nullptr;
    list = result;
    if (merges <= 1) return list;
  }
}

}  // namespace

// --- Node pool ------------------------------------------------------------------

GLYPHNODE* newGlyphNode(OTC_CONTEXT* context, uint16_t gid) {
  OTC_FEATSTATE* state = State(context);
  GLYPHNODE* node;
  if (state->free_nodes != nullptr) {
    node = state->free_nodes;
    state->free_nodes = node->next;
  } else {
    if (state->blocks == nullptr || state->block_used >= state->blocks->size) {
      int64_t held = 0;
      for (const OTC_NODEBLOCK* b = state->blocks; b != nullptr; b = b->next)
        held += b->size;
      if (held + kLaterBlockNodes > kMaxPoolNodes) {
        FatalHere(context, "too many glyphs held in glyph classes and rules");
      }
      const int32_t size = state->blocks == nullptr ? kFirstBlockNodes : kLaterBlockNodes;
      auto* block = static_cast<OTC_NODEBLOCK*>(otcAllocate(context, sizeof(OTC_NODEBLOCK)));
      // The newest block leads the list: it is the one nodes are taken from.
      // It is linked before its nodes are asked for, so that a compile ended
      // by the host's allocator leaves nothing the pool does not free.
      block->nodes = nullptr;
      block->size = 0;
      block->next = state->blocks;
      state->blocks = block;
      state->block_used = 0;
      block->nodes =
          static_cast<GLYPHNODE*>(otcAllocate(context, sizeof(GLYPHNODE) * size_t(size)));
      block->size = size;
    }
    node = &state->blocks->nodes[state->block_used++];
  }
  node->flags = 0;
  node->gid = gid;
  node->next = nullptr;
  node->nextClass = nullptr;
  node->order = 0;
  return node;
}

void featRecycleNode(OTC_CONTEXT* context, GLYPHNODE* pattern) {
  OTC_FEATSTATE* state = State(context);
  while (pattern != nullptr) {
    GLYPHNODE* element = pattern;
    pattern = pattern->next;
    while (element != nullptr) {
      GLYPHNODE* member = element;
      element = element->nextClass;
      member->nextClass = nullptr;
      member->next = state->free_nodes;
      state->free_nodes = member;
    }
  }
}

GLYPHNODE** copyPattern(OTC_CONTEXT* context, GLYPHNODE** destination, const GLYPHNODE* pattern,
                        int count) {
  for (const GLYPHNODE* e = pattern; e != nullptr && count != 0; e = e->next) {
    GLYPHNODE* copy = CopyClassChain(context, e, nullptr);
    *destination = copy;
    destination = &copy->next;
    if (count > 0) --count;
  }
  return destination;
}

int countElements(OTC_CONTEXT*, const GLYPHNODE* pattern) {
  int n = 0;
  for (; pattern != nullptr; pattern = pattern->next)
    ++n;
  return n;
}

int countClassMembers(OTC_CONTEXT*, const GLYPHNODE* node) {
  int n = 0;
  for (; node != nullptr; node = node->nextClass)
    ++n;
  return n;
}

void extendClass(OTC_CONTEXT* context, GLYPHNODE* node, int count) {
  if (node->nextClass != nullptr) FatalHere(context, "[internal] can't extend glyph class");
  GLYPHNODE** tail = &node->nextClass;
  for (int i = 0; i < count; ++i)
    AppendMember(context, &tail, node->gid);
  node->flags = uint16_t(node->flags | kGlyphNodeClass);
}

void sortClass(OTC_CONTEXT* context, GLYPHNODE** slot, bool remove_duplicates) {
  GLYPHNODE* old_head = *slot;
  if (old_head == nullptr) return;
  GLYPHNODE* const next = old_head->next;
  const uint16_t head_flags = old_head->flags;
  GLYPHNODE* head = SortChain(old_head);

  if (remove_duplicates && context->error == 0) {
    for (GLYPHNODE* m = head; m != nullptr && m->nextClass != nullptr;) {
      GLYPHNODE* repeat = m->nextClass;
      if (repeat->gid != m->gid) {
        m = repeat;
        continue;
      }
      m->nextClass = repeat->nextClass;
      glyphText(context, repeat->gid, -1, false);
      const char* text = otcNoteText(context);
      if (State(context)->includes.count > 0) {
        reportAtPosition(context, kOtcNote, "Removing duplicate glyph <%s>", text);
      } else {
        otcMessage(context, kOtcNote, "Removing duplicate glyph <%s>", text);
      }
      context->note.count = 0;
      if (context->note.data) static_cast<char*>(context->note.data)[0] = '\0';
      repeat->next = nullptr;
      repeat->nextClass = nullptr;
      featRecycleNode(context, repeat);
    }
  }

  // The class stands where the old first member stood: in its pattern and
  // with its flags.
  if (head != old_head) {
    old_head->flags = head->flags;
    old_head->next = nullptr;
  }
  head->flags = head_flags;
  head->next = next;
  *slot = head;
}

GLYPHNODE** crossProduct(OTC_CONTEXT* context, const GLYPHNODE* pattern, int* count) {
  OTC_FEATSTATE* state = State(context);
  OTC_ARRAY* list = &state->sequences;

  int64_t total = 1;
  int64_t length = 0;
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next) {
    total *= countClassMembers(context, e);
    ++length;
    if (total > kMaxCrossSequences || total * length > kMaxCrossNodes) {
      FatalHere(context, "glyph classes in one rule give too many glyph sequences");
    }
  }
  // Grow once to the final size: growing step by step would copy the list
  // over and over. The upper half holds the last node of each sequence, so
  // appending never walks a sequence (a long pattern of single glyphs would
  // make that quadratic).
  otcArrayGrow(list, sizeof(GLYPHNODE*), 2 * total - 1);
  GLYPHNODE** sequences = otcArrayItems<GLYPHNODE*>(list);
  GLYPHNODE** tails = sequences + total;
  sequences[0] = nullptr;
  tails[0] = nullptr;
  int64_t n = 1;
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next) {
    const uint16_t flags = uint16_t(e->flags & ~kGlyphNodeClass);
    int64_t k = 0;
    for (const GLYPHNODE* m = e; m != nullptr; m = m->nextClass, ++k) {
      for (int64_t i = 0; i < n; ++i) {
        const int64_t j = i + k * n;
        if (k > 0) {
          // Sequence i already holds the first member: copy what came before it.
          sequences[j] = nullptr;
          tails[j] = nullptr;
          GLYPHNODE** slot = &sequences[j];
          for (const GLYPHNODE* g = sequences[i]; g != tails[i]; g = g->next) {
            GLYPHNODE* copy = newGlyphNode(context, g->gid);
            copy->flags = g->flags;
            *slot = copy;
            slot = &copy->next;
            tails[j] = copy;
          }
        }
        GLYPHNODE* node = newGlyphNode(context, m->gid);
        node->flags = flags;
        if (tails[j] == nullptr) {
          sequences[j] = node;
        } else {
          tails[j]->next = node;
        }
        tails[j] = node;
      }
    }
    n *= k;
  }
  list->count = int32_t(n);
  *count = int32_t(n);
  return sequences;
}

// --- Text of glyphs for messages ------------------------------------------------

void glyphText(OTC_CONTEXT* context, uint16_t gid, int character, bool to_stderr) {
  char buffer[48];
  const char* text = buffer;
  if (gid >= context->glyphs.count) {
    std::snprintf(buffer, sizeof buffer, "#%u", unsigned(gid));
  } else {
    const OTC_GLYPH& glyph = otcArrayAt<OTC_GLYPH>(&context->glyphs, gid);
    if (IsCidFont(context)) {
      // CIDs go up to 65 535: written unsigned.
      std::snprintf(buffer, sizeof buffer, "\\%u", unsigned(glyph.id));
    } else if (glyph.name != nullptr) {
      text = glyph.name;
    } else {
      std::snprintf(buffer, sizeof buffer, "#%u", unsigned(gid));
    }
  }
  Emit(context, to_stderr, text, std::strlen(text));
  EmitCharacter(context, to_stderr, character);
}

void classText(OTC_CONTEXT* context, const GLYPHNODE* node, int character, bool to_stderr) {
  EmitCharacter(context, to_stderr, '[');
  for (const GLYPHNODE* m = node; m != nullptr; m = m->nextClass)
    glyphText(context, m->gid, m->nextClass != nullptr ? ' ' : -1, to_stderr);
  EmitCharacter(context, to_stderr, ']');
  EmitCharacter(context, to_stderr, character);
}

void patternText(OTC_CONTEXT* context, const GLYPHNODE* pattern, int character, bool to_stderr) {
  EmitCharacter(context, to_stderr, '{');
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next) {
    const int after = (e->flags & kGlyphNodeMarked) ? '\'' : -1;
    if (IsClassElement(e)) {
      classText(context, e, after, to_stderr);
    } else {
      glyphText(context, e->gid, after, to_stderr);
    }
    if (e->next != nullptr) EmitCharacter(context, to_stderr, ' ');
  }
  EmitCharacter(context, to_stderr, '}');
  EmitCharacter(context, to_stderr, character);
}

// --- Reading glyphs, classes and patterns -----------------------------------------

uint16_t featGlyph(OTC_CONTEXT* context, char* name) {
  OTC_FEATSTATE* state = State(context);
  const int token = state->lexer.token;
  if (token != feat::T_GNAME && token != feat::T_CID) {
    SyntaxError(context, {feat::T_CID, feat::T_GNAME});
  }
  OTC_ATTR attr{};
  otcMakeAttribute(context, &attr, token, state->lexer.text);
  uint16_t gid;
  if (token == feat::T_GNAME) {
    if (IsCidFont(context)) reportTokenError(context, "glyph name specified for a CID font");
    // A name in neither the glyph list nor the resolver's answer is refused
    // here, so no glyph id 0xFFFF reaches the builders.
    gid = ResolveName(context, attr.text);
    if (gid == 0xFFFF) reportTokenError(context, "glyph not found in font");
  } else {
    if (!IsCidFont(context)) reportTokenError(context, "CID specified for a non-CID font");
    gid = otcGlyphIndexByCid(context, uint16_t(attr.number));
    if (gid == 0xFFFF) reportTokenError(context, "CID not found in font");
  }
  if (name != nullptr) {
    std::memcpy(name, attr.text, sizeof attr.text);
    name[sizeof attr.text - 1] = '\0';
  }
  otcLexNextToken(context);
  return gid;
}

GLYPHNODE* featClass(OTC_CONTEXT* context) {
  return ReadClass(context);
}

GLYPHNODE* featPattern(OTC_CONTEXT* context, bool marks_allowed) {
  GLYPHNODE* head = nullptr;
  GLYPHNODE** tail = &head;
  if (!featStartsElement(context)) {
    SyntaxError(context, {feat::T_GCLASS, feat::T_CID, feat::T_GNAME, feat::LBracket});
  }
  while (featStartsElement(context)) {
    const int token = CurrentToken(context);
    GLYPHNODE* element;
    if (token == feat::T_GNAME || token == feat::T_CID) {
      element = newGlyphNode(context, featGlyph(context, nullptr));
    } else {
      element = ReadClass(context);
    }
    *tail = element;
    tail = &element->next;
    if (CurrentToken(context) == feat::Quote) {
      if (!marks_allowed) reportTokenError(context, "cannot mark a replacement glyph pattern");
      element->flags = uint16_t(element->flags | kGlyphNodeMarked);
      head->flags = uint16_t(head->flags | kGlyphNodeMarkedPattern);
      otcLexNextToken(context);
    }
  }
  return head;
}

// Called with the class name read; reads "=", the class and ";".
void featClassDefinition(OTC_CONTEXT* context, const char* name) {
  OTC_FEATSTATE* state = State(context);
  if (name[0] == '@') ++name;
  if (CurrentToken(context) != feat::Equals) SyntaxError(context, {feat::Equals});
  otcLexNextToken(context);

  // Every block is owned by the table before the next is asked for, so a
  // compile ended by the host's allocator leaves nothing that the reset
  // does not free.
  OTC_CLASSENTRY* entry = FindClass(context, name);
  if (entry != nullptr) {
    reportAtPosition(context, kOtcWarning, "Glyph class @%s redefined", name);
    char* copy = DuplicateText(context, name);
    otcRelease(context, entry->name);
    entry->name = copy;
    GLYPHNODE* old = entry->nodes;
    entry->nodes = nullptr;
    featRecycleNode(context, old);
  } else {
    OTC_CLASSENTRY** bucket = Bucket(context, name);
    entry = static_cast<OTC_CLASSENTRY*>(otcAllocate(context, sizeof(OTC_CLASSENTRY)));
    entry->name = nullptr;
    entry->nodes = nullptr;
    entry->next = *bucket;
    *bucket = entry;
    entry->name = DuplicateText(context, name);
  }

  state->defining = entry;
  state->defining_tail = &entry->nodes;
  entry->nodes = ReadClass(context);
  state->defining = nullptr;
  state->defining_tail = nullptr;

  if (CurrentToken(context) != feat::Semicolon) SyntaxError(context, {feat::Semicolon});
  otcLexNextToken(context);
}

void featClassesFree(OTC_CONTEXT* context) {
  OTC_FEATSTATE* state = State(context);
  for (OTC_CLASSENTRY*& bucket : state->buckets) {
    while (bucket != nullptr) {
      OTC_CLASSENTRY* entry = bucket;
      bucket = entry->next;
      featRecycleNode(context, entry->nodes);
      otcRelease(context, entry->name);
      otcRelease(context, entry);
    }
  }
  state->defining = nullptr;
  state->defining_tail = nullptr;
}

bool featStartsElement(OTC_CONTEXT* context) {
  const int token = CurrentToken(context);
  return token == feat::T_GNAME || token == feat::T_CID || token == feat::T_GCLASS ||
         token == feat::LBracket;
}
