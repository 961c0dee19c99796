// The GSUB builder: the substitution rules of the feature file, lookup by
// lookup, become single (delta or list), alternate, ligature and chain
// contextual subtables; lookups marked "useExtension" go out through
// extension subtables. The script, feature and lookup lists and the coverage
// tables belong to the layout table builder (otl_table.h).
//
// A built subtable is kept as its 16-bit words plus the places whose value is
// only known when the table is laid out: coverage offsets (the coverages are
// written after all subtables) and the lookup numbers of chain substitution
// records (known once the lookups are numbered).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "granary/otl_table.h"

namespace {

constexpr int kSingle = 1;
constexpr int kMultiple = 2;
constexpr int kAlternate = 3;
constexpr int kLigature = 4;
constexpr int kContext = 5;
constexpr int kChain = 6;
constexpr int kExtension = 7;
constexpr uint16_t kNoLabel = 0xFFFF;
constexpr uint32_t kTagVrt2 = 0x76727432;  // 'vrt2'

// The node lists handed in stay where the feature reader put them (its pool
// is reset with each compile, and the 'aalt' assembly reads its entries
// again after handing them over); nodes the builder made itself go back to
// the pool when their rule is done.
struct GsubRule {
  GLYPHNODE* target;       // single glyph, sequence, or a chain rule's whole pattern
  GLYPHNODE* replacement;  // null: a chain rule that substitutes nothing
  int32_t components;      // ligatures: the length of the sequence
  int32_t order;           // arrival order; sorts keep equal rules in it
  bool owned;              // the nodes were made here
};

enum : int32_t { kFixCoverage = 0, kFixLookup = 1 };
struct GsubFixup {
  int32_t position;  // word index in the subtable
  int32_t kind;
};

// One subtable built (or one reference to a lookup built elsewhere).
struct GsubLookup {
  uint32_t script, language, feature;
  int32_t type;
  int32_t flag;
  uint16_t label;
  bool extension;
  int32_t offset;            // in the subtable area: the subtable, or its 8-byte extension subtable
  int64_t extension_offset;  // in the extension area
  OTL_TABLE* own;            // the coverages of an extension subtable, written after it
  OTC_ARRAY words;           // uint16_t
  OTC_ARRAY fixups;          // GsubFixup, in word order
};

// A lookup made for the substitutions inside chain rules: single ones keep
// (target << 16 | replacement) pairs sorted by target, ligatures GsubRules.
struct GsubAnon {
  int32_t type;
  int32_t flag;
  uint16_t label;
  uint32_t feature;  // of the chain rules that use it, for messages
  OTC_ARRAY rules;
};

struct GSUB_MODULE {
  OTC_CONTEXT* context;
  uint32_t script, language, feature;
  uint32_t message_feature;  // the feature named in messages while an anonymous lookup is built
  int32_t extension, type, flag;
  uint16_t label;
  OTC_ARRAY rules;   // GsubRule (50, 200)
  int32_t arrivals;  // rules recorded in the open lookup
  int64_t area;      // subtable area of the ordinary lookups
  int64_t extension_area;
  int64_t extension_start;
  OTC_ARRAY lookups;  // GsubLookup (10, 10)
  OTC_ARRAY anons;    // GsubAnon (3, 10)
  OTC_ARRAY nodes;    // GLYPHNODE* scratch: a chain rule's elements (20, 100)
  OTC_ARRAY made;     // GLYPHNODE* scratch: sequences for a ligature lookup (20, 100)
  OTC_ARRAY glyphs;   // uint16_t scratch
  OTC_ARRAY pairs;    // uint32_t scratch
  OTC_ARRAY merged;   // uint32_t scratch
  OTC_ARRAY present;  // uint8_t scratch: which of `made` a lookup holds already
  int64_t anon_work;  // comparisons spent looking for an anonymous lookup to share
  uint16_t max_context;
  OTL_TABLE* otl;
};

GSUB_MODULE* GsubOf(OTC_CONTEXT* context) {
  return static_cast<GSUB_MODULE*>(context->gsub);
}

void RaiseMaxContext(GSUB_MODULE* m, int64_t value) {
  if (value > 0xFFFF) value = 0xFFFF;
  if (value > m->max_context) m->max_context = uint16_t(value);
}

// --- Messages -------------------------------------------------------------

uint32_t MessageFeature(const GSUB_MODULE* m) {
  return m->feature == kOtlNoScript ? m->message_feature : m->feature;
}

#define GSUB_TAG(f) char((f) >> 24), char((f) >> 16), char((f) >> 8), char(f)

// "target, replacement" into the message buffer.
void ReplacementText(OTC_CONTEXT* context, uint16_t target, uint16_t replacement) {
  glyphText(context, target, ',', false);
  otcNoteAppend(context, " ");
  glyphText(context, replacement, -1, false);
}

// --- Subtables ------------------------------------------------------------

// Appends the record of a new subtable of the open lookup.
GsubLookup* NewGsubLookup(GSUB_MODULE* m) {
  OTC_CONTEXT* context = m->context;
  GsubLookup& record = otcArrayAppend<GsubLookup>(&m->lookups);
  record.script = m->script;
  record.language = m->language;
  record.feature = m->feature;
  record.type = m->type;
  record.flag = m->flag;
  record.label = m->label;
  record.extension = m->extension != 0;
  record.offset = int32_t(m->area);
  otcArrayInit(&record.words, 16, 64);
  otcArrayInit(&record.fixups, 4, 16);
  if (record.extension) record.own = otlTableNew(context);
  return &record;
}

OTL_TABLE* CoverageTable(GSUB_MODULE* m, const GsubLookup* record) {
  return record->extension ? record->own : m->otl;
}

void Put(GsubLookup* record, int64_t value) {
  otcArrayAppend<uint16_t>(&record->words) = uint16_t(value);
}

void PutFixup(GsubLookup* record, int32_t kind, int64_t value) {
  otcArrayAppend<GsubFixup>(&record->fixups) = GsubFixup{record->words.count, kind};
  Put(record, value);
}

// A subtable larger than its 16-bit offsets can span; `size` in bytes.
// Ordinary subtables report the area they would make, as the check at the
// end of a lookup does.
void CheckSubtableSize(GSUB_MODULE* m, int64_t size) {
  const int64_t reported = m->extension != 0 ? size : m->area + size;
  if (size > kOffsetLimit) {
    const uint32_t f = MessageFeature(m);
    otcFatal(m->context, "GSUB feature '%c%c%c%c' causes overflow of offset to a subtable (0x%lx)",
             GSUB_TAG(f), long(reported));
  }
}

// The subtable's words are complete: it takes its place in its area.
void FinishSubtable(GSUB_MODULE* m, GsubLookup* record) {
  const int64_t size = 2 * int64_t(record->words.count);
  if (record->extension) {
    m->area += 8;
    record->extension_offset = m->extension_area;
    m->extension_area += size + otlCoverageSectionSize(m->context, record->own) +
                         otlClassSectionSize(m->context, record->own);
  } else {
    m->area += size;
  }
}

// Adds the glyphs of `glyphs` (any order, repeats allowed) as one coverage
// and returns its offset in the coverage section.
int32_t Coverage(GSUB_MODULE* m, const GsubLookup* record, OTC_ARRAY* glyphs) {
  OTC_CONTEXT* context = m->context;
  uint16_t* begin = otcArrayItems<uint16_t>(glyphs);
  uint16_t* end = begin + glyphs->count;
  std::sort(begin, end);
  end = std::unique(begin, end);
  OTL_TABLE* table = CoverageTable(m, record);
  otlCoverageBegin(context, table);
  for (const uint16_t* g = begin; g != end; ++g)
    otlCoverageAddGlyph(context, table, *g);
  return otlCoverageEnd(context, table);
}

// The members of a pattern element (glyph or class) into the glyph scratch.
void ElementGlyphs(GSUB_MODULE* m, const GLYPHNODE* element) {
  m->glyphs.count = 0;
  for (const GLYPHNODE* g = element; g != nullptr; g = g->nextClass)
    otcArrayAppendGrowing<uint16_t>(&m->glyphs) = g->gid;
}

GsubRule* Rules(GSUB_MODULE* m) {
  return otcArrayItems<GsubRule>(&m->rules);
}

void ReleaseRule(OTC_CONTEXT* context, GsubRule& rule) {
  if (rule.owned) {
    if (rule.target != nullptr) featRecycleNode(context, rule.target);
    if (rule.replacement != nullptr) featRecycleNode(context, rule.replacement);
  }
  rule.target = nullptr;
  rule.replacement = nullptr;
}

// Sequences: by first glyph, longer ones first, then glyph by glyph.
int CompareSequences(const GsubRule& a, const GsubRule& b) {
  if (a.target->gid != b.target->gid) return a.target->gid < b.target->gid ? -1 : 1;
  if (a.components != b.components) return a.components > b.components ? -1 : 1;
  const GLYPHNODE* x = a.target->next;
  const GLYPHNODE* y = b.target->next;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (x->gid != y->gid) return x->gid < y->gid ? -1 : 1;
  return 0;
}

// Sorts the rules of a single (by target glyph) or ligature (by sequence)
// lookup, equal targets in the order they came, and folds each run of equal
// targets into its last rule: the same replacement gives the note, another
// the fatal. Returns the rules left.
int32_t FoldDuplicates(GSUB_MODULE* m, bool ligature) {
  OTC_CONTEXT* context = m->context;
  auto compare = [ligature](const GsubRule& a, const GsubRule& b) {
    if (ligature) return CompareSequences(a, b);
    return a.target->gid == b.target->gid ? 0 : a.target->gid < b.target->gid ? -1 : 1;
  };
  GsubRule* rules = Rules(m);
  std::sort(rules, rules + m->rules.count, [&](const GsubRule& a, const GsubRule& b) {
    const int c = compare(a, b);
    return c != 0 ? c < 0 : a.order < b.order;
  });
  const uint32_t f = MessageFeature(m);
  int32_t n = 0;
  for (int32_t i = 0; i < m->rules.count; ++i) {
    GsubRule& rule = rules[i];
    if (n > 0 && compare(rules[n - 1], rule) == 0) {
      GsubRule& earlier = rules[n - 1];
      const bool conflict = earlier.replacement->gid != rule.replacement->gid;
      if (ligature) {
        patternText(context, rule.target, ',', false);
        otcNoteAppend(context, " ");
        glyphText(context, rule.replacement->gid, -1, false);
        if (conflict) {
          otcFatal(context,
                   "Duplicate target sequence but different replacement glyphs in ligature "
                   "substitutions in '%c%c%c%c' feature: %s",
                   GSUB_TAG(f), otcNoteText(context));
        }
        otcMessage(context, kOtcNote,
                   "Removing duplicate ligature substitution in '%c%c%c%c' feature: %s",
                   GSUB_TAG(f), otcNoteText(context));
      } else {
        ReplacementText(context, rule.target->gid, rule.replacement->gid);
        if (conflict) {
          otcFatal(context,
                   "Duplicate target glyph for single substitution in '%c%c%c%c' feature: %s",
                   GSUB_TAG(f), otcNoteText(context));
        }
        otcMessage(context, kOtcNote,
                   "Removing duplicate single substitution in '%c%c%c%c' feature: %s", GSUB_TAG(f),
                   otcNoteText(context));
      }
      ReleaseRule(context, earlier);
      earlier = rule;
      rule = GsubRule{};
      continue;
    }
    if (n != i) {
      rules[n] = rule;
      rule = GsubRule{};
    }
    ++n;
  }
  m->rules.count = n;
  return n;
}

// --- Single substitution ----------------------------------------------------

void BuildSingle(GSUB_MODULE* m) {
  OTC_CONTEXT* context = m->context;
  RaiseMaxContext(m, 1);
  const int32_t n = FoldDuplicates(m, false);
  GsubRule* rules = Rules(m);

  if (m->feature == kTagVrt2) {
    for (int32_t i = 0; i < n; ++i) {
      const uint16_t target = rules[i].target->gid;
      const uint16_t replacement = rules[i].replacement->gid;
      if (target < context->glyphs.count && replacement < context->glyphs.count) {
        OTC_GLYPH& glyph = otcArrayAt<OTC_GLYPH>(&context->glyphs, replacement);
        glyph.vwidth = int16_t(-otcArrayAt<OTC_GLYPH>(&context->glyphs, target).width);
      }
    }
  }

  // The delta is applied modulo 65 536, so differences equal modulo 65 536
  // share one format-1 subtable.
  const uint16_t delta = uint16_t(rules[0].replacement->gid - rules[0].target->gid);
  bool same_delta = true;
  for (int32_t i = 1; i < n && same_delta; ++i)
    same_delta = uint16_t(rules[i].replacement->gid - rules[i].target->gid) == delta;
  if (!same_delta) CheckSubtableSize(m, 6 + 2 * int64_t(n));

  GsubLookup* record = NewGsubLookup(m);
  m->glyphs.count = 0;
  for (int32_t i = 0; i < n; ++i)
    otcArrayAppendGrowing<uint16_t>(&m->glyphs) = rules[i].target->gid;
  const int32_t coverage = Coverage(m, record, &m->glyphs);
  if (same_delta) {
    Put(record, 1);
    PutFixup(record, kFixCoverage, coverage);
    Put(record, delta);
  } else {
    Put(record, 2);
    PutFixup(record, kFixCoverage, coverage);
    Put(record, n);
    for (int32_t i = 0; i < n; ++i)
      Put(record, rules[i].replacement->gid);
  }
  FinishSubtable(m, record);
}

// --- Alternate substitution -------------------------------------------------

void BuildAlternate(GSUB_MODULE* m) {
  OTC_CONTEXT* context = m->context;
  GsubRule* rules = Rules(m);
  const int32_t n = m->rules.count;
  std::sort(rules, rules + n, [](const GsubRule& a, const GsubRule& b) {
    if (a.target->gid != b.target->gid) return a.target->gid < b.target->gid;
    return a.order < b.order;
  });
  const uint32_t f = MessageFeature(m);
  for (int32_t i = 1; i < n; ++i) {
    if (rules[i].target->gid == rules[i - 1].target->gid) {
      glyphText(context, rules[i].target->gid, -1, false);
      otcFatal(context,
               "Duplicate target glyph for alternate substitution in '%c%c%c%c' feature: %s",
               GSUB_TAG(f), otcNoteText(context));
    }
  }
  // As many rules per subtable as its 16-bit offsets reach; a rule too large
  // for a subtable of its own is refused.
  for (int32_t start = 0; start < n;) {
    int64_t alternates = 0;
    int32_t end = start;
    while (end < n) {
      const int64_t more = countClassMembers(context, rules[end].replacement);
      const int64_t size = 6 + 4 * int64_t(end - start + 1) + 2 * (alternates + more);
      if (size > kOffsetLimit && end > start) break;
      alternates += more;
      ++end;
    }
    const int32_t sets = end - start;
    CheckSubtableSize(m, 6 + 4 * int64_t(sets) + 2 * alternates);
    GsubLookup* record = NewGsubLookup(m);
    m->glyphs.count = 0;
    for (int32_t i = start; i < end; ++i)
      otcArrayAppendGrowing<uint16_t>(&m->glyphs) = rules[i].target->gid;
    const int32_t coverage = Coverage(m, record, &m->glyphs);
    Put(record, 1);
    PutFixup(record, kFixCoverage, coverage);
    Put(record, sets);
    int64_t at = 6 + 2 * int64_t(sets);
    for (int32_t i = start; i < end; ++i) {
      Put(record, at);
      at += 2 + 2 * int64_t(countClassMembers(context, rules[i].replacement));
    }
    for (int32_t i = start; i < end; ++i) {
      Put(record, countClassMembers(context, rules[i].replacement));
      for (const GLYPHNODE* g = rules[i].replacement; g != nullptr; g = g->nextClass)
        Put(record, g->gid);
    }
    FinishSubtable(m, record);
    start = end;
  }
  RaiseMaxContext(m, 1);
}

// --- Ligature substitution --------------------------------------------------

void BuildLigature(GSUB_MODULE* m) {
  OTC_CONTEXT* context = m->context;
  const int32_t n = FoldDuplicates(m, true);
  GsubRule* rules = Rules(m);

  int64_t sets = 0;
  int64_t size = 6;
  for (int32_t i = 0; i < n; ++i) {
    if (i == 0 || rules[i].target->gid != rules[i - 1].target->gid) {
      ++sets;
      size += 2 + 2;  // its offset and its count
    }
    size += 2 + 4 + 2 * int64_t(rules[i].components - 1);
    RaiseMaxContext(m, rules[i].components);
  }
  if (size > kOffsetLimit) {
    otcFatal(context, "Ligature lookup subtable in GSUB feature '%c%c%c%c' causes offset overflow.",
             GSUB_TAG(MessageFeature(m)));
  }

  GsubLookup* record = NewGsubLookup(m);
  m->glyphs.count = 0;
  for (int32_t i = 0; i < n; ++i)
    if (i == 0 || rules[i].target->gid != rules[i - 1].target->gid)
      otcArrayAppendGrowing<uint16_t>(&m->glyphs) = rules[i].target->gid;
  const int32_t coverage = Coverage(m, record, &m->glyphs);
  Put(record, 1);
  PutFixup(record, kFixCoverage, coverage);
  Put(record, sets);
  // Each set is followed by its ligatures.
  int64_t at = 6 + 2 * sets;
  for (int32_t i = 0; i < n;) {
    int32_t end = i;
    int64_t set_size = 2;
    while (end < n && rules[end].target->gid == rules[i].target->gid) {
      set_size += 2 + 4 + 2 * int64_t(rules[end].components - 1);
      ++end;
    }
    Put(record, at);
    at += set_size;
    i = end;
  }
  for (int32_t i = 0; i < n;) {
    int32_t end = i;
    while (end < n && rules[end].target->gid == rules[i].target->gid)
      ++end;
    Put(record, end - i);
    int64_t ligature_at = 2 + 2 * int64_t(end - i);
    for (int32_t k = i; k < end; ++k) {
      Put(record, ligature_at);
      ligature_at += 4 + 2 * int64_t(rules[k].components - 1);
    }
    for (int32_t k = i; k < end; ++k) {
      Put(record, rules[k].replacement->gid);
      Put(record, rules[k].components);
      for (const GLYPHNODE* g = rules[k].target->next; g != nullptr; g = g->next)
        Put(record, g->gid);
    }
    i = end;
  }
  FinishSubtable(m, record);
}

// --- Chain contextual substitution ------------------------------------------

GsubAnon* NewAnon(GSUB_MODULE* m, int type) {
  // The label first: running out of labels is fatal, and nothing half-made
  // should be left behind.
  const uint16_t label = featNewAnonLabel(m->context);
  GsubAnon& anon = otcArrayAppend<GsubAnon>(&m->anons);
  anon.type = type;
  anon.flag = m->flag;
  anon.label = label;
  anon.feature = MessageFeature(m);
  if (type == kSingle) {
    otcArrayInit(&anon.rules, 32, 256);
  } else {
    otcArrayInit(&anon.rules, 10, 50);
  }
  return &anon;
}

// An anonymous lookup applies to the glyph under the chain rule's position
// with its own lookup flag, so only lookups made with the chain lookup's flag
// are shared.
bool AnonMatches(const GSUB_MODULE* m, const GsubAnon& anon, int type) {
  return anon.type == type && anon.flag == m->flag;
}

// Sharing an anonymous lookup means comparing a chain rule's substitution
// with what each earlier lookup holds, which hostile text can make cost the
// product of the two; past this many comparisons in one compile a rule's
// substitution gets a lookup of its own instead. The tables stay correct,
// only larger, and real fonts never come near it.
constexpr int64_t kAnonWorkAllowance = int64_t(1) << 26;

// Whether a comparison costing `cost` still fits the allowance (and charges
// it when it does).
bool AnonAfford(GSUB_MODULE* m, int64_t cost) {
  if (m->anon_work + cost > kAnonWorkAllowance) return false;
  m->anon_work += cost;
  return true;
}

int64_t Log2Ceil(int64_t n) {
  int64_t bits = 1;
  while (n > 1) {
    n >>= 1;
    ++bits;
  }
  return bits;
}

uint16_t PairTarget(uint32_t pair) {
  return uint16_t(pair >> 16);
}

// The label of a single substitution lookup that maps `target` (a glyph or
// class) to `replacement` (a glyph, or a class paired member by member).
uint16_t AnonSingle(GSUB_MODULE* m, const GLYPHNODE* target, const GLYPHNODE* replacement) {
  OTC_CONTEXT* context = m->context;
  m->pairs.count = 0;
  const bool repeat = replacement->nextClass == nullptr;
  const GLYPHNODE* r = replacement;
  for (const GLYPHNODE* t = target; t != nullptr && r != nullptr; t = t->nextClass) {
    otcArrayAppendGrowing<uint32_t>(&m->pairs) = uint32_t(t->gid) << 16 | r->gid;
    if (!repeat) r = r->nextClass;
  }
  uint32_t* pairs = otcArrayItems<uint32_t>(&m->pairs);
  std::sort(pairs, pairs + m->pairs.count);
  uint32_t* pairs_end = std::unique(pairs, pairs + m->pairs.count);
  const int32_t count = int32_t(pairs_end - pairs);
  for (int32_t i = 1; i < count; ++i) {
    if (PairTarget(pairs[i]) == PairTarget(pairs[i - 1])) {
      // One rule maps a glyph to two replacements: no lookup can hold it.
      ReplacementText(context, PairTarget(pairs[i]), uint16_t(pairs[i]));
      const uint32_t f = MessageFeature(m);
      otcFatal(context, "Duplicate target glyph for single substitution in '%c%c%c%c' feature: %s",
               GSUB_TAG(f), otcNoteText(context));
    }
  }

  auto find = [](const OTC_ARRAY& list, uint16_t glyph) -> const uint32_t* {
    const uint32_t* begin = otcArrayItems<uint32_t>(&list);
    const uint32_t* end = begin + list.count;
    const uint32_t* at = std::lower_bound(begin, end, uint32_t(glyph) << 16);
    return at != end && PairTarget(*at) == glyph ? at : nullptr;
  };
  GsubAnon* chosen = nullptr;
  for (int32_t a = 0; a < m->anons.count && chosen == nullptr; ++a) {
    GsubAnon& anon = otcArrayAt<GsubAnon>(&m->anons, a);
    if (!AnonMatches(m, anon, kSingle)) continue;
    // The probe and the merge that follows it.
    if (!AnonAfford(m, int64_t(count) * Log2Ceil(anon.rules.count) + anon.rules.count + count))
      break;
    bool conflict = false;
    for (int32_t i = 0; i < count && !conflict; ++i) {
      const uint32_t* present = find(anon.rules, PairTarget(pairs[i]));
      conflict = present != nullptr && *present != pairs[i];
    }
    if (!conflict) chosen = &anon;
  }
  if (chosen == nullptr) chosen = NewAnon(m, kSingle);

  // Merge the new pairs into the lookup's sorted list; pairs already there
  // are not added again.
  m->merged.count = 0;
  otcArrayGrow(&m->merged, sizeof(uint32_t), int64_t(chosen->rules.count) + count);
  const uint32_t* old_pairs = otcArrayItems<uint32_t>(&chosen->rules);
  uint32_t* out = otcArrayItems<uint32_t>(&m->merged);
  pairs = otcArrayItems<uint32_t>(&m->pairs);
  const uint32_t* end =
      std::set_union(old_pairs, old_pairs + chosen->rules.count, pairs, pairs + count, out);
  m->merged.count = int32_t(end - out);
  std::swap(chosen->rules, m->merged);
  return chosen->label;
}

bool SameSequence(const GLYPHNODE* a, const GLYPHNODE* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (a->gid != b->gid) return false;
  return a == nullptr && b == nullptr;
}

// Glyph by glyph; a sequence before the longer ones it begins.
bool SequenceBefore(const GLYPHNODE* a, const GLYPHNODE* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (a->gid != b->gid) return a->gid < b->gid;
  return a == nullptr && b != nullptr;
}

bool PrefixOf(const GLYPHNODE* a, const GLYPHNODE* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (a->gid != b->gid) return false;
  return a == nullptr;
}

// The label of a ligature substitution lookup that turns the `count`
// elements from `first` on (glyphs or classes) into `ligature`.
uint16_t AnonLigature(GSUB_MODULE* m, const GLYPHNODE* first, int count,
                      const GLYPHNODE* ligature) {
  OTC_CONTEXT* context = m->context;
  GLYPHNODE* run = nullptr;
  copyPattern(context, &run, first, count);
  int sequences = 0;
  GLYPHNODE** made = crossProduct(context, run, &sequences);
  m->made.count = 0;
  for (int i = 0; i < sequences; ++i)
    otcArrayAppendGrowing<GLYPHNODE*>(&m->made) = made[i];
  featRecycleNode(context, run);
  GLYPHNODE** list = otcArrayItems<GLYPHNODE*>(&m->made);
  // A class repeating a glyph gives the same sequence twice: keep one, so
  // that nothing below compares a rule's sequences with each other.
  std::sort(list, list + sequences, SequenceBefore);
  int kept = 0;
  for (int i = 0; i < sequences; ++i) {
    if (kept > 0 && SameSequence(list[kept - 1], list[i])) {
      featRecycleNode(context, list[i]);
      list[i] = nullptr;
      continue;
    }
    list[kept++] = list[i];
  }
  sequences = kept;
  m->made.count = kept;
  m->present.count = 0;
  otcArrayGrow(&m->present, 1, sequences);
  uint8_t* present = otcArrayItems<uint8_t>(&m->present);

  // Marks in `present` the sequences the lookup holds with this ligature.
  auto conflicts = [&](const GsubAnon& anon) {
    std::fill(present, present + sequences, uint8_t(0));
    const GsubRule* rules = otcArrayItems<GsubRule>(&anon.rules);
    for (int32_t r = 0; r < anon.rules.count; ++r) {
      for (int i = 0; i < sequences; ++i) {
        if (SameSequence(rules[r].target, list[i])) {
          if (rules[r].replacement->gid != ligature->gid) return true;
          present[i] = 1;
        } else if (PrefixOf(rules[r].target, list[i]) || PrefixOf(list[i], rules[r].target)) {
          return true;
        }
      }
    }
    return false;
  };
  GsubAnon* chosen = nullptr;
  for (int32_t a = 0; a < m->anons.count && chosen == nullptr; ++a) {
    GsubAnon& anon = otcArrayAt<GsubAnon>(&m->anons, a);
    if (!AnonMatches(m, anon, kLigature)) continue;
    if (!AnonAfford(m, int64_t(anon.rules.count) * sequences)) break;
    if (!conflicts(anon)) chosen = &anon;
  }
  if (chosen == nullptr) {
    chosen = NewAnon(m, kLigature);
    std::fill(present, present + sequences, uint8_t(0));
  }

  list = otcArrayItems<GLYPHNODE*>(&m->made);
  for (int i = 0; i < sequences; ++i) {
    GLYPHNODE* sequence = list[i];
    list[i] = nullptr;
    if (present[i]) {
      featRecycleNode(context, sequence);
      continue;
    }
    GsubRule& rule = otcArrayAppendGrowing<GsubRule>(&chosen->rules);
    rule.target = sequence;
    rule.replacement = newGlyphNode(context, ligature->gid);
    rule.components = countElements(context, sequence);
  }
  m->made.count = 0;
  return chosen->label;
}

void BuildChain(GSUB_MODULE* m) {
  OTC_CONTEXT* context = m->context;
  const uint32_t f = MessageFeature(m);
  for (int32_t i = 0; i < m->rules.count; ++i) {
    const GsubRule rule = Rules(m)[i];
    // Backtrack, input and look-ahead elements as the rule check marked them.
    m->nodes.count = 0;
    int32_t backtrack = 0, input = 0, lookahead = 0;
    for (GLYPHNODE* e = rule.target; e != nullptr; e = e->next) {
      if (e->flags & kGlyphNodeBacktrack)
        ++backtrack;
      else if (e->flags & kGlyphNodeLookahead)
        ++lookahead;
      else
        ++input;
      otcArrayAppend<GLYPHNODE*>(&m->nodes) = e;
    }
    const int64_t size =
        10 + 2 * (int64_t(backtrack) + input + lookahead) + (rule.replacement != nullptr ? 4 : 0);
    if (size > kOffsetLimit) {
      otcFatal(context,
               "Chain contextual lookup subtable in GSUB feature '%c%c%c%c' causes offset "
               "overflow.",
               GSUB_TAG(f));
    }

    int32_t sequence_index = -1;
    uint16_t label = kNoLabel;
    if (rule.replacement != nullptr) {
      GLYPHNODE* first = nullptr;
      int run = 0;
      int32_t k = 0;
      for (GLYPHNODE* e = rule.target; e != nullptr; e = e->next) {
        if (e->flags & (kGlyphNodeBacktrack | kGlyphNodeLookahead)) continue;
        if (e->flags & kGlyphNodeMarked) {
          if (first == nullptr) {
            first = e;
            sequence_index = k;
          }
          ++run;
        }
        ++k;
      }
      if (first == nullptr) {  // an unmarked input: the whole input is substituted
        for (GLYPHNODE* e = rule.target; e != nullptr && first == nullptr; e = e->next)
          if (!(e->flags & (kGlyphNodeBacktrack | kGlyphNodeLookahead))) first = e;
        sequence_index = 0;
        run = input;
      }
      label = run == 1 ? AnonSingle(m, first, rule.replacement)
                       : AnonLigature(m, first, run, rule.replacement);
    }

    GsubLookup* record = NewGsubLookup(m);
    GLYPHNODE* const* elements = otcArrayItems<GLYPHNODE*>(&m->nodes);
    auto put_coverage = [&](const GLYPHNODE* element) {
      ElementGlyphs(m, element);
      PutFixup(record, kFixCoverage, Coverage(m, record, &m->glyphs));
    };
    Put(record, 3);
    Put(record, backtrack);
    for (int32_t e = backtrack - 1; e >= 0; --e)
      put_coverage(elements[e]);
    Put(record, input);
    for (int32_t e = backtrack; e < backtrack + input; ++e)
      put_coverage(elements[e]);
    Put(record, lookahead);
    for (int32_t e = backtrack + input; e < backtrack + input + lookahead; ++e)
      put_coverage(elements[e]);
    if (rule.replacement != nullptr) {
      Put(record, 1);
      Put(record, sequence_index);
      PutFixup(record, kFixLookup, label);
    } else {
      Put(record, 0);
    }
    FinishSubtable(m, record);
    RaiseMaxContext(m, int64_t(input) + lookahead);
    if (m->area > kOffsetLimit) {
      otcFatal(context,
               "Chain contextual lookup subtable in GSUB feature '%c%c%c%c' causes offset "
               "overflow.",
               GSUB_TAG(f));
    }
  }
  m->nodes.count = 0;
}

const char* KindText(int type) {
  switch (type) {
    case kSingle:
      return "single";
    case kAlternate:
      return "alternate";
    case kLigature:
      return "ligature";
    default:
      return "chain contextual";
  }
}

// The subtable's words; coverage offsets become offsets from the subtable
// (`distance`: from the subtable to its coverage section).
void WriteGsubSubtable(OTC_CONTEXT* context, const GsubLookup& record, int64_t distance) {
  const uint16_t* words = otcArrayItems<uint16_t>(&record.words);
  const GsubFixup* fixups = otcArrayItems<GsubFixup>(&record.fixups);
  int32_t next = 0;
  for (int32_t i = 0; i < record.words.count; ++i) {
    if (next < record.fixups.count && fixups[next].position == i) {
      const int32_t kind = fixups[next++].kind;
      if (kind == kFixCoverage) {
        const int64_t offset = int64_t(words[i]) + distance;
        if (offset > kOffsetLimit) {
          otcFatal(context, "Coverage offset overflow (0x%lx) in %s substitution", long(offset),
                   KindText(record.type));
        }
        otcWrite16(context, uint32_t(offset));
        continue;
      }
    }
    otcWrite16(context, words[i]);
  }
}

void ResetLookupState(GSUB_MODULE* m) {
  m->script = m->language = m->feature = kOtlNoScript;
  m->message_feature = kOtlNoScript;
  m->extension = 0;
  m->type = 0;
  m->flag = 0;
  m->label = kNoLabel;
}

}  // namespace

void gsubNew(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  auto* m = static_cast<GSUB_MODULE*>(otcAllocate(context, sizeof(GSUB_MODULE)));
  std::memset(static_cast<void*>(m), 0, sizeof(GSUB_MODULE));
  m->context = context;
  otcArrayInit(&m->rules, 50, 200);
  otcArrayInit(&m->lookups, 10, 10);
  otcArrayInit(&m->anons, 3, 10);
  otcArrayInit(&m->nodes, 20, 100);
  otcArrayInit(&m->made, 20, 100);
  otcArrayInit(&m->glyphs, 50, 200);
  otcArrayInit(&m->pairs, 50, 200);
  otcArrayInit(&m->merged, 50, 200);
  otcArrayInit(&m->present, 20, 100);
  ResetLookupState(m);
  context->gsub = m;
  m->otl = otlTableNew(context);
}

void gsubSetFeature(OTC_CONTEXT* context, uint32_t script, uint32_t language, uint32_t feature) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  m->script = script;
  m->language = language;
  m->feature = feature;
}

void gsubLookupBegin(OTC_CONTEXT* context, int type, int flag, uint16_t label, int extension) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  m->type = type;
  m->flag = flag;
  m->label = label;
  m->extension = extension != 0 ? 1 : 0;
  m->rules.count = 0;
  m->arrivals = 0;
}

void gsubAddRule(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr || context->error != 0 || target == nullptr) return;
  otcUseHostAllocators(context);
  auto append = [&](GLYPHNODE* t, GLYPHNODE* r, int32_t components, bool owned) {
    GsubRule& rule = otcArrayAppendGrowing<GsubRule>(&m->rules);
    rule.target = t;
    rule.replacement = r;
    rule.components = components;
    rule.order = m->arrivals++;
    rule.owned = owned;
  };
  if (m->type == kSingle) {
    if (replacement == nullptr) return;
    // A class pairs member by member; one replacement glyph serves every member.
    const bool repeat = replacement->nextClass == nullptr;
    const GLYPHNODE* r = replacement;
    for (const GLYPHNODE* t = target; t != nullptr && r != nullptr; t = t->nextClass) {
      append(newGlyphNode(context, t->gid), newGlyphNode(context, r->gid), 1, true);
      if (!repeat) r = r->nextClass;
    }
    return;
  }
  if (m->type == kLigature) {
    if (replacement == nullptr) return;
    const int components = countElements(context, target);
    bool classes = false;
    for (const GLYPHNODE* e = target; e != nullptr; e = e->next)
      classes = classes || e->nextClass != nullptr;
    if (!classes) {
      append(target, replacement, components, false);
      return;
    }
    // Every combination of the classes' glyphs, each with a ligature glyph of its own.
    int count = 0;
    GLYPHNODE** sequences = crossProduct(context, target, &count);
    for (int i = 0; i < count; ++i)
      append(sequences[i], newGlyphNode(context, replacement->gid), components, true);
    return;
  }
  append(target, replacement, countElements(context, target), false);
}

void gsubLookupEnd(OTC_CONTEXT* context) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  otcUseHostAllocators(context);
  if (m->label != kNoLabel && (m->label & kOtcLabelReference) != 0) {
    GsubLookup& record = otcArrayAppend<GsubLookup>(&m->lookups);
    record.script = m->script;
    record.language = m->language;
    record.feature = m->feature;
    record.type = m->type;
    record.flag = m->flag;
    record.label = m->label;
    record.extension = m->extension != 0;
    otcArrayInit(&record.words, 0, 0);
    otcArrayInit(&record.fixups, 0, 0);
    return;
  }
  if (context->error != 0) {
    for (int32_t i = 0; i < m->rules.count; ++i)
      ReleaseRule(context, Rules(m)[i]);
    m->rules.count = 0;
    return;
  }
  if (m->rules.count == 0) otcFatal(context, "Empty GSUB lookup");
  switch (m->type) {
    case kSingle:
      BuildSingle(m);
      break;
    case kAlternate:
      BuildAlternate(m);
      break;
    case kLigature:
      BuildLigature(m);
      break;
    case kChain:
      BuildChain(m);
      break;
    case kMultiple:
    case kContext:
      otcFatal(context, "unsupported GSUB lkpType <%d>", m->type);
    default:
      otcFatal(context, "unknown GSUB lkpType <%d>", m->type);
  }
  if (m->area > kOffsetLimit) {
    const uint32_t f = MessageFeature(m);
    otcFatal(context, "GSUB feature '%c%c%c%c' causes overflow of offset to a subtable (0x%lx)",
             GSUB_TAG(f), long(m->area));
  }
  for (int32_t i = 0; i < m->rules.count; ++i)
    ReleaseRule(context, Rules(m)[i]);
  m->rules.count = 0;
}

int gsubFill(OTC_CONTEXT* context) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return 0;
  otcUseHostAllocators(context);
  // The lookups the chain rules call, built as lookups of no feature.
  for (int32_t a = 0; a < m->anons.count; ++a) {
    const GsubAnon anon = otcArrayAt<GsubAnon>(&m->anons, a);
    gsubSetFeature(context, kOtlNoScript, kOtlNoScript, kOtlNoScript);
    m->message_feature = anon.feature;
    gsubLookupBegin(context, anon.type, anon.flag, anon.label, 0);
    if (anon.type == kSingle) {
      const uint32_t* pairs = otcArrayItems<uint32_t>(&anon.rules);
      for (int32_t i = 0; i < anon.rules.count; ++i)
        gsubAddRule(context, newGlyphNode(context, PairTarget(pairs[i])),
                    newGlyphNode(context, uint16_t(pairs[i])));
    } else {
      // The rules move to the lookup, which releases them.
      GsubAnon& moved = otcArrayAt<GsubAnon>(&m->anons, a);
      for (int32_t i = 0; i < moved.rules.count; ++i) {
        GsubRule& rule = otcArrayAt<GsubRule>(&moved.rules, i);
        GLYPHNODE* target = rule.target;
        GLYPHNODE* replacement = rule.replacement;
        rule = GsubRule{};
        gsubAddRule(context, target, replacement);
      }
      moved.rules.count = 0;
    }
    gsubLookupEnd(context);
  }
  m->message_feature = kOtlNoScript;
  if (m->lookups.count == 0) return 0;

  for (int32_t i = 0; i < m->lookups.count; ++i) {
    const GsubLookup& record = otcArrayAt<GsubLookup>(&m->lookups, i);
    const bool reference = record.label != kNoLabel && (record.label & kOtcLabelReference) != 0;
    otlSubtableAdd(context, m->otl, record.script, record.language, record.feature,
                   record.extension ? kExtension : record.type, record.flag,
                   record.extension ? record.type : 0, reference ? 0 : record.offset,
                   record.label == kNoLabel ? kOtlNoLabel : int32_t(record.label), 0, false);
  }
  otlFill(context, m->otl);
  m->extension_start =
      m->area + otlCoverageSectionSize(context, m->otl) + otlClassSectionSize(context, m->otl);
  // The 32-bit extension offsets count from each extension subtable.
  if (m->extension_start + m->extension_area > int64_t(0xFFFFFFFF))
    otcFatal(context, "GSUB extension offset overflow (0x%llx)",
             static_cast<unsigned long long>(m->extension_start + m->extension_area));
  for (int32_t i = 0; i < m->lookups.count; ++i) {
    GsubLookup& record = otcArrayAt<GsubLookup>(&m->lookups, i);
    const GsubFixup* fixups = otcArrayItems<GsubFixup>(&record.fixups);
    for (int32_t k = 0; k < record.fixups.count; ++k) {
      if (fixups[k].kind != kFixLookup) continue;
      uint16_t& word = otcArrayAt<uint16_t>(&record.words, fixups[k].position);
      word = uint16_t(otlLookupIndex(context, m->otl, word));
    }
  }
  os2SetMaxContext(context, m->max_context);
  return 1;
}

void gsubWrite(OTC_CONTEXT* context) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  otlWrite(context, m->otl);
  for (int32_t i = 0; i < m->lookups.count; ++i) {
    const GsubLookup& record = otcArrayAt<GsubLookup>(&m->lookups, i);
    if (record.label != kNoLabel && (record.label & kOtcLabelReference) != 0) continue;
    if (record.extension) {
      otcWrite16(context, 1);
      otcWrite16(context, uint32_t(record.type));
      otcWrite32(context, uint32_t(m->extension_start + record.extension_offset - record.offset));
    } else {
      WriteGsubSubtable(context, record, m->area - record.offset);
    }
  }
  otlCoverageWriteAll(context, m->otl);
  otlClassWriteAll(context, m->otl);
  for (int32_t i = 0; i < m->lookups.count; ++i) {
    const GsubLookup& record = otcArrayAt<GsubLookup>(&m->lookups, i);
    if (!record.extension || record.own == nullptr) continue;
    WriteGsubSubtable(context, record, 2 * int64_t(record.words.count));
    otlCoverageWriteAll(context, record.own);
    otlClassWriteAll(context, record.own);
  }
}

void gsubReuse(OTC_CONTEXT* context) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  otcUseHostAllocators(context);
  // The rules' nodes belong to the feature reader's pool, which is reset
  // with the next compile: they are only forgotten here.
  for (int32_t i = 0; i < m->lookups.count; ++i) {
    GsubLookup& record = otcArrayAt<GsubLookup>(&m->lookups, i);
    otcArrayFree(&record.words);
    otcArrayFree(&record.fixups);
    otlTableFree(context, record.own);
    record.own = nullptr;
  }
  m->lookups.count = 0;
  for (int32_t a = 0; a < m->anons.count; ++a)
    otcArrayFree(&otcArrayAt<GsubAnon>(&m->anons, a).rules);
  m->anons.count = 0;
  m->rules.count = 0;
  m->arrivals = 0;
  m->nodes.count = 0;
  m->made.count = 0;
  m->glyphs.count = 0;
  m->pairs.count = 0;
  m->merged.count = 0;
  m->present.count = 0;
  m->anon_work = 0;
  m->area = 0;
  m->extension_area = 0;
  m->extension_start = 0;
  m->max_context = 0;
  ResetLookupState(m);
  otlTableReuse(context, m->otl);
}

void gsubFree(OTC_CONTEXT* context) {
  GSUB_MODULE* m = GsubOf(context);
  if (m == nullptr) return;
  gsubReuse(context);
  OTC_ARRAY* arrays[] = {&m->rules,  &m->lookups, &m->anons,  &m->nodes,  &m->made,
                         &m->glyphs, &m->pairs,   &m->merged, &m->present};
  for (OTC_ARRAY* array : arrays)
    otcArrayFree(array);
  otlTableFree(context, m->otl);
  otcRelease(context, m);
  context->gsub = nullptr;
}

#undef GSUB_TAG
