// The GPOS builder: single adjustments (formats 1 and 2), pair adjustments
// with glyph pairs (format 1) or class pairs (format 2), extension subtables
// for "useExtension" lookups and the 'size' feature's parameters. The rules
// of one lookup are collected here and turned into subtable records when the
// lookup (or a pair subtable) ends; the script, feature and lookup lists, the
// coverages and the class definitions belong to the layout table builder.
//
// Every block the module takes hangs from the module record the moment it
// is taken, so that a fatal message thrown in the middle of a lookup leaves
// nothing that gposReuse or gposFree would not find.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "granary/otl_table.h"

namespace {

constexpr int kSingleType = 1;
constexpr int kPairType = 2;
constexpr int kExtensionType = 9;
constexpr int kParamsType = 10;

constexpr int kNoPairs = 0;
constexpr int kGlyphPairs = 1;
constexpr int kClassPairs = 2;

constexpr int32_t kNoValue = -1;

constexpr uint32_t kTagKern = 0x6B65726E;  // 'kern'
constexpr uint32_t kTagLatn = 0x6C61746E;  // 'latn'
constexpr uint32_t kTagSize = 0x73697A65;  // 'size'
constexpr uint32_t kTagVkrn = 0x766B726E;  // 'vkrn'

// One single-positioning rule of the open lookup. Values in the order
// x placement, y placement, x advance, y advance.
struct SingleRule {
  uint16_t glyph;
  int16_t values[4];
  uint16_t format;
  int32_t unused;
};
static_assert(sizeof(SingleRule) == 16);

// One pair of the open pair subtable: glyphs, or class numbers in a
// class-pair subtable. `magnitude` orders duplicates (the absolute value, or
// in a multiple-master font that of the default master's value).
struct PairRule {
  uint16_t first;
  uint16_t second;
  int16_t value;
  uint16_t unused;
  int32_t order;
  int32_t magnitude;
};

// One class of a side of the open class-pair subtable: its members as given
// (from `start` in the side's member list) and the number it got.
struct PairClass {
  uint16_t number;
  uint16_t first;
  int32_t start;
  int32_t count;
};

// A glyph of a side with the class it belongs to; kept sorted by glyph, each
// glyph once.
struct ClassGlyph {
  uint16_t glyph;
  uint16_t number;
};

struct ClassSide {
  OTC_ARRAY classes;  // PairClass, sorted by first glyph (200, 500)
  OTC_ARRAY members;  // uint16_t (500, 1 000)
  OTC_ARRAY glyphs;   // ClassGlyph (50, 100)
};

// A built subtable. `data` follows the header in the same block:
//   single format 2: the value index of each covered glyph;
//   pair format 1: for each pair set the index of its first entry, then the
//     end, then (second glyph, value index) entries;
//   pair format 2: the class 1 x class 2 matrix of value indices;
//   size parameters: the five words.
struct Subtable {
  int32_t lookup_type;
  int32_t format;
  uint16_t value_format;
  int32_t coverage;  // in its coverage section
  int32_t class1;    // in its class section
  int32_t class2;
  int32_t count;   // single 2: glyphs; pair 1: pair sets; pair 2: class 1 count
  int32_t count2;  // pair 1: pairs; pair 2: class 2 count
  int32_t value;   // single 1: value index
  int32_t size;    // bytes
  int32_t* data;
};

// One registration: a subtable built, a size block, or a reference.
struct LookupRecord {
  uint32_t script;
  uint32_t language;
  uint32_t feature;
  int32_t type;
  int32_t flag;
  int32_t label;
  int32_t offset;  // in the subtable area
  bool extension;
  OTL_TABLE* ext_table;  // the extension subtable's own coverages and classes
  int32_t ext_offset;    // in the extension area
  Subtable* subtable;
};

struct GposModule {
  OTC_CONTEXT* context;
  uint32_t script;
  uint32_t language;
  uint32_t feature;
  bool extension;
  int32_t type;
  int32_t flag;
  int32_t label;

  OTC_ARRAY singles;  // SingleRule (500, 1 000)
  OTC_ARRAY pairs;    // PairRule (1 000, 500)
  OTC_ARRAY values;   // int16_t value pool (1 000, 500)
  OTC_ARRAY records;  // LookupRecord (10, 10)
  ClassSide sides[2];

  int pair_kind;
  bool new_subtable;
  int32_t pair_order;
  uint16_t menu_name;
  uint16_t max_context;
  int32_t size_record;  // the size block of the open lookup, -1 none

  int64_t area;       // subtable area of the ordinary lookups
  int64_t ext_area;   // extension area
  int64_t ext_start;  // where the extension area starts (gposFill)

  // The open lookup as it began: its label, its first record, the ordinary
  // area and sections. A pair lookup that outgrows the ordinary area moves
  // there to an extension lookup.
  int32_t lookup_label;
  int32_t lookup_first;
  int64_t lookup_area;
  OTL_SETS_MARK lookup_sets;
  bool lookup_moved;  // it moved to the extension area

  OTL_TABLE* table;
};

GposModule* GposOf(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  return static_cast<GposModule*>(context->gpos);
}

// The value-format bit of field i (0 x placement .. 3 y advance).
uint16_t FieldBit(const OTC_CONTEXT* context, int i) {
  return uint16_t((MultipleMaster(context) ? 0x0100 : 0x0001) << i);
}

int FieldCount(uint16_t format) {
  int n = 0;
  for (uint16_t f = format; f != 0; f = uint16_t(f & (f - 1)))
    ++n;
  return n;
}

char TagChar(uint32_t tag, int shift) {
  return char((tag >> shift) & 0xFF);
}

// A class as given, for messages: "[a b c]".
void ClassMembersText(OTC_CONTEXT* context, const ClassSide& side, const PairClass& klass) {
  otcNoteAppend(context, "[");
  const uint16_t* members = otcArrayItems<uint16_t>(&side.members) + klass.start;
  for (int32_t i = 0; i < klass.count; ++i)
    glyphText(context, members[i], i + 1 < klass.count ? ' ' : -1, false);
  otcNoteAppend(context, "]");
}

// A rule's side for messages: the glyph, or the class in brackets.
void SideText(OTC_CONTEXT* context, const GLYPHNODE* node, int character) {
  if (node->nextClass != nullptr || (node->flags & kGlyphNodeClass) != 0) {
    classText(context, node, character, false);
  } else {
    glyphText(context, node->gid, character, false);
  }
}

// " [file line]" after a pair's names, or nothing without a file name.
void PositionText(char* buffer, size_t size, const char* file, int line) {
  if (file == nullptr) {
    buffer[0] = '\0';
  } else {
    std::snprintf(buffer, size, " [%s %d]", file, line);
  }
}

template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// --- Records and the areas ---------------------------------------------------

void FeatureOverflow(OTC_CONTEXT* context, const GposModule* m, int64_t size) {
  otcFatal(context, "GPOS feature '%c%c%c%c' causes overflow of offset to a subtable (0x%lx)",
           TagChar(m->feature, 24), TagChar(m->feature, 16), TagChar(m->feature, 8),
           TagChar(m->feature, 0), long(size));
}

// A subtable of `size` bytes about to be built, checked before anything is
// taken for it: an ordinary one must fit the 16-bit subtable area; an
// extension subtable is followed by its own coverages, whose offsets must
// fit in 16 bits from its start.
void CheckRoom(OTC_CONTEXT* context, const GposModule* m, int64_t size, const char* kind) {
  if (m->extension) {
    if (size > kOffsetLimit)
      otcFatal(context, "%s offset overflow (0x%0lx) in %s positioning", "Coverage", long(size),
               kind);
  } else if (m->area + size > kOffsetLimit) {
    FeatureOverflow(context, m, m->area + size);
  }
}

// Appends the record of a subtable about to be built (or of a reference);
// returns its index. An extension record gets its layout object and its
// 8-byte extension subtable in the ordinary area at once.
int32_t AddRecord(OTC_CONTEXT* context, GposModule* m, int32_t type) {
  const int32_t index = m->records.count;
  LookupRecord& record = otcArrayAppend<LookupRecord>(&m->records);
  record.script = m->script;
  record.language = m->language;
  record.feature = m->feature;
  record.type = type;
  record.flag = m->flag;
  record.label = m->label;
  record.offset = int32_t(m->area);
  record.extension = m->extension && type != kParamsType;
  record.ext_offset = int32_t(m->ext_area);
  if (record.extension && (m->label & kOtcLabelReference) == 0) {
    m->area += 8;
    OTL_TABLE* table = otlTableNew(context);
    otcArrayAt<LookupRecord>(&m->records, index).ext_table = table;
  }
  return index;
}

LookupRecord& RecordAt(GposModule* m, int32_t index) {
  return otcArrayAt<LookupRecord>(&m->records, index);
}

OTL_TABLE* TableOf(GposModule* m, int32_t index) {
  const LookupRecord& record = RecordAt(m, index);
  return record.extension ? record.ext_table : m->table;
}

Subtable* NewSubtable(OTC_CONTEXT* context, GposModule* m, int32_t index, int32_t type,
                      int64_t data_count) {
  const size_t bytes = sizeof(Subtable) + sizeof(int32_t) * size_t(data_count);
  auto* subtable = static_cast<Subtable*>(otcAllocate(context, bytes));
  std::memset(static_cast<void*>(subtable), 0, sizeof(Subtable));
  subtable->lookup_type = type;
  subtable->data = reinterpret_cast<int32_t*>(subtable + 1);
  RecordAt(m, index).subtable = subtable;
  return subtable;
}

// The subtable of record `index` is complete: the area it lives in grows.
void PlaceSubtable(OTC_CONTEXT* context, GposModule* m, int32_t index, int64_t size) {
  LookupRecord& record = RecordAt(m, index);
  record.subtable->size = int32_t(size);
  if (record.extension) {
    m->ext_area += size + otlCoverageSectionSize(context, record.ext_table) +
                   otlClassSectionSize(context, record.ext_table);
  } else {
    m->area += size;
  }
}

int64_t OrdinarySections(OTC_CONTEXT* context, GposModule* m) {
  return int64_t(otlCoverageSectionSize(context, m->table)) +
         otlClassSectionSize(context, m->table);
}

// Whether an ordinary subtable of `size` bytes, whose coverages and class
// definitions take at most `sets` bytes more, leaves every offset of the
// ordinary subtables within 16 bits: the farthest reaches from the start of
// the area to the end of the class definitions.
bool FitsOrdinary(OTC_CONTEXT* context, GposModule* m, int64_t size, int64_t sets) {
  return m->area + size + OrdinarySections(context, m) + sets <= kOffsetLimit;
}

// The open lookup's subtables built so far leave the ordinary area, each
// behind an 8-byte extension subtable, for the extension area with coverages
// and class definitions of their own; the lookup's further subtables follow
// them there. The ordinary sets made for them are dropped: only this lookup
// made sets since it began.
void MoveLookupToExtension(OTC_CONTEXT* context, GposModule* m) {
  m->extension = true;
  m->lookup_moved = true;
  int64_t at = m->lookup_area;
  for (int32_t i = m->lookup_first; i < m->records.count; ++i) {
    LookupRecord& record = RecordAt(m, i);
    Subtable* s = record.subtable;
    // References to default-language lookups made inside a named block
    // lie among its records; they have no subtable.
    if ((record.label & kOtcLabelReference) != 0 || s == nullptr) continue;
    record.ext_table = otlTableNew(context);
    s->coverage = otlCoverageCopy(context, m->table, s->coverage, record.ext_table);
    if (s->lookup_type == kPairType && s->format == 2) {
      s->class1 = otlClassCopy(context, m->table, s->class1, record.ext_table);
      s->class2 = otlClassCopy(context, m->table, s->class2, record.ext_table);
    }
    record.extension = true;
    record.offset = int32_t(at);
    at += 8;
    record.ext_offset = int32_t(m->ext_area);
    m->ext_area += s->size + otlCoverageSectionSize(context, record.ext_table) +
                   otlClassSectionSize(context, record.ext_table);
  }
  m->area = at;
  otlSetsTruncate(context, m->table, m->lookup_sets);
}

int32_t AddValues(GposModule* m, const int16_t values[4], uint16_t format) {
  const int32_t index = m->values.count;
  for (int i = 0; i < 4; ++i) {
    if ((format & FieldBit(m->context, i)) != 0)
      otcArrayAppendGrowing<int16_t>(&m->values) = values[i];
  }
  return index;
}

void RaiseContext(GposModule* m, uint16_t length) {
  if (m->max_context < length) m->max_context = length;
}

void ReleaseRecords(OTC_CONTEXT* context, GposModule* m) {
  for (int32_t i = 0; i < m->records.count; ++i) {
    LookupRecord& record = RecordAt(m, i);
    otcRelease(context, record.subtable);
    record.subtable = nullptr;
    otlTableFree(context, record.ext_table);
    record.ext_table = nullptr;
  }
  m->records.count = 0;
}

void ClearClasses(GposModule* m) {
  for (ClassSide& side : m->sides) {
    side.classes.count = 0;
    side.members.count = 0;
    side.glyphs.count = 0;
  }
}

// --- Single adjustment -------------------------------------------------------

int CompareValues(const SingleRule& x, const SingleRule& y) {
  for (int i = 3; i >= 0; --i)
    if (int c = Compare(x.values[i], y.values[i])) return c;
  return 0;
}

int CompareSinglesByGlyph(const void* a, const void* b, void*) {
  const auto& x = *static_cast<const SingleRule*>(a);
  const auto& y = *static_cast<const SingleRule*>(b);
  if (int c = Compare(x.glyph, y.glyph)) return c;
  return CompareValues(x, y);
}

int CompareSinglesByValue(const void* a, const void* b, void*) {
  const auto& x = *static_cast<const SingleRule*>(a);
  const auto& y = *static_cast<const SingleRule*>(b);
  if (int c = CompareValues(x, y)) return c;
  return Compare(x.glyph, y.glyph);
}

// Drops repeated glyphs: equal values with a note, different ones fatally.
int32_t RemoveDuplicateSingles(OTC_CONTEXT* context, GposModule* m) {
  SingleRule* rules = otcArrayItems<SingleRule>(&m->singles);
  const int32_t n = m->singles.count;
  otlSort(rules, size_t(n), sizeof(SingleRule), CompareSinglesByGlyph, nullptr);
  const uint32_t f = m->feature;
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (kept > 0 && rules[kept - 1].glyph == rules[i].glyph) {
      glyphText(context, rules[i].glyph, -1, false);
      if (CompareValues(rules[kept - 1], rules[i]) != 0) {
        otcFatal(context,
                 "Duplicate single positioning glyph with different values in '%c%c%c%c' "
                 "feature: %s",
                 TagChar(f, 24), TagChar(f, 16), TagChar(f, 8), TagChar(f, 0),
                 otcNoteText(context));
      }
      otcMessage(context, kOtcNote,
                 "Removing duplicate single positioning in '%c%c%c%c' feature: %s", TagChar(f, 24),
                 TagChar(f, 16), TagChar(f, 8), TagChar(f, 0), otcNoteText(context));
      rules[kept - 1] = rules[i];
      continue;
    }
    rules[kept++] = rules[i];
  }
  m->singles.count = kept;
  return kept;
}

int32_t GroupEnd(const SingleRule* rules, int32_t n, int32_t start) {
  int32_t end = start + 1;
  while (end < n && rules[end].format == rules[start].format)
    ++end;
  return end;
}

int32_t RunEnd(const SingleRule* rules, int32_t n, int32_t start) {
  int32_t end = start + 1;
  while (end < n && CompareValues(rules[end], rules[start]) == 0)
    ++end;
  return end;
}

// One format-1 subtable for the run [start, end).
void BuildSingleRun(OTC_CONTEXT* context, GposModule* m, int32_t start, int32_t end) {
  const SingleRule first = otcArrayAt<SingleRule>(&m->singles, start);
  const int64_t size = 6 + 2 * int64_t(FieldCount(first.format));
  CheckRoom(context, m, size, "single");
  const int32_t index = AddRecord(context, m, kSingleType);
  Subtable* subtable = NewSubtable(context, m, index, kSingleType, 0);
  subtable->format = 1;
  subtable->value_format = first.format;
  OTL_TABLE* table = TableOf(m, index);
  otlCoverageBegin(context, table);
  for (int32_t i = start; i < end; ++i)
    otlCoverageAddGlyph(context, table, otcArrayAt<SingleRule>(&m->singles, i).glyph);
  subtable->coverage = otlCoverageEnd(context, table);
  subtable->value = AddValues(m, first.values, first.format);
  PlaceSubtable(context, m, index, size);
}

// One format-2 subtable for the group [start, end), its glyphs in order.
void BuildSingleGroup(OTC_CONTEXT* context, GposModule* m, int32_t start, int32_t end) {
  SingleRule* rules = otcArrayItems<SingleRule>(&m->singles);
  const uint16_t format = rules[start].format;
  const int32_t n = end - start;
  const int64_t size = 8 + 2 * int64_t(FieldCount(format)) * n;
  CheckRoom(context, m, size, "single");
  otlSort(rules + start, size_t(n), sizeof(SingleRule), CompareSinglesByGlyph, nullptr);
  const int32_t index = AddRecord(context, m, kSingleType);
  Subtable* subtable = NewSubtable(context, m, index, kSingleType, n);
  subtable->format = 2;
  subtable->value_format = format;
  subtable->count = n;
  OTL_TABLE* table = TableOf(m, index);
  otlCoverageBegin(context, table);
  for (int32_t i = 0; i < n; ++i)
    otlCoverageAddGlyph(context, table, otcArrayAt<SingleRule>(&m->singles, start + i).glyph);
  subtable->coverage = otlCoverageEnd(context, table);
  for (int32_t i = 0; i < n; ++i) {
    const SingleRule rule = otcArrayAt<SingleRule>(&m->singles, start + i);
    subtable->data[i] = AddValues(m, rule.values, rule.format);
  }
  PlaceSubtable(context, m, index, size);
}

void BuildSingles(OTC_CONTEXT* context, GposModule* m) {
  if (m->singles.count == 0) otcFatal(context, "Empty GPOS Single lookup");
  const int32_t n = RemoveDuplicateSingles(context, m);
  SingleRule* rules = otcArrayItems<SingleRule>(&m->singles);
  otlSort(rules, size_t(n), sizeof(SingleRule), CompareSinglesByValue, nullptr);
  // Both layouts are sized in 64 bits: a sum cut to 16 bits could make the
  // larger one look smaller.
  int64_t runs_size = 0;
  int64_t groups_size = 0;
  for (int32_t g = 0; g < n;) {
    const int32_t group_end = GroupEnd(rules, n, g);
    const int64_t fields = FieldCount(rules[g].format);
    groups_size += 8 + 2 * fields * (group_end - g);
    for (int32_t r = g; r < group_end; r = RunEnd(rules, group_end, r))
      runs_size += 6 + 2 * fields;
    g = group_end;
  }
  const bool by_runs = runs_size < groups_size;
  if (!m->extension) CheckRoom(context, m, by_runs ? runs_size : groups_size, "single");
  for (int32_t g = 0; g < n;) {
    const int32_t group_end = GroupEnd(otcArrayItems<SingleRule>(&m->singles), n, g);
    if (by_runs) {
      for (int32_t r = g; r < group_end;) {
        const int32_t run_end = RunEnd(otcArrayItems<SingleRule>(&m->singles), group_end, r);
        BuildSingleRun(context, m, r, run_end);
        r = run_end;
      }
    } else {
      BuildSingleGroup(context, m, g, group_end);
    }
    g = group_end;
  }
  RaiseContext(m, 1);
}

// --- Pair adjustment ---------------------------------------------------------

// By glyphs (or classes), then the larger absolute value first, so that of
// two pairs of the same glyphs the later one holds the smaller value. In a
// multiple-master font the values are identifiers: equal magnitudes keep
// their order of arrival.
int ComparePairs(const void* a, const void* b, void* user) {
  const auto& x = *static_cast<const PairRule*>(a);
  const auto& y = *static_cast<const PairRule*>(b);
  if (int c = Compare(x.first, y.first)) return c;
  if (int c = Compare(x.second, y.second)) return c;
  if (int c = Compare(y.magnitude, x.magnitude)) return c;
  if (user == nullptr)
    if (int c = Compare(y.value, x.value)) return c;
  return Compare(x.order, y.order);
}

const PairClass* FindClassByNumber(const ClassSide& side, uint16_t number) {
  for (int32_t i = 0; i < side.classes.count; ++i) {
    const PairClass& klass = otcArrayAt<PairClass>(&side.classes, i);
    if (klass.number == number) return &klass;
  }
  return nullptr;
}

// The names of a pair for messages: its glyphs, or its two classes.
void PairText(OTC_CONTEXT* context, GposModule* m, const PairRule& pair) {
  if (m->pair_kind != kClassPairs) {
    glyphText(context, pair.first, ' ', false);
    glyphText(context, pair.second, -1, false);
    return;
  }
  const uint16_t numbers[2] = {pair.first, pair.second};
  for (int s = 0; s < 2; ++s) {
    const PairClass* klass = FindClassByNumber(m->sides[s], numbers[s]);
    if (klass == nullptr)
      otcFatal(context, "class <%u> not valid in classDef", unsigned(numbers[s]));
    ClassMembersText(context, m->sides[s], *klass);
    if (s == 0) otcNoteAppend(context, " ");
  }
}

// Sorts the pairs and drops every pair that a later one with the same glyphs
// (or classes) replaces: equal values with a note, else the larger absolute
// value with a warning.
int32_t RemoveDuplicatePairs(OTC_CONTEXT* context, GposModule* m) {
  const int32_t n = m->pairs.count;
  otlSort(m->pairs.data, size_t(n), sizeof(PairRule), ComparePairs,
          MultipleMaster(context) ? m : nullptr);
  const uint32_t f = m->feature;
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    PairRule* pairs = otcArrayItems<PairRule>(&m->pairs);
    if (kept > 0 && pairs[kept - 1].first == pairs[i].first &&
        pairs[kept - 1].second == pairs[i].second) {
      const PairRule earlier = pairs[kept - 1];
      const PairRule later = pairs[i];
      PairText(context, m, later);
      if (earlier.value == later.value) {
        otcMessage(context, kOtcNote,
                   "Removing duplicate pair positioning in '%c%c%c%c' feature: %s", TagChar(f, 24),
                   TagChar(f, 16), TagChar(f, 8), TagChar(f, 0), otcNoteText(context));
      } else {
        otcMessage(context, kOtcWarning,
                   "Pair positioning has two different values in '%c%c%c%c' feature; choosing "
                   "the smaller absolute value: %s",
                   TagChar(f, 24), TagChar(f, 16), TagChar(f, 8), TagChar(f, 0),
                   otcNoteText(context));
      }
      otcArrayItems<PairRule>(&m->pairs)[kept - 1] = later;
      continue;
    }
    pairs[kept++] = pairs[i];
  }
  m->pairs.count = kept;
  return kept;
}

uint16_t PairValueFormat(const GposModule* m) {
  const uint16_t format = m->feature == kTagVkrn ? 0x0008 : 0x0004;
  return MultipleMaster(m->context) ? uint16_t(format << 8) : format;
}

int32_t AddPairValue(GposModule* m, int16_t value) {
  const int32_t index = m->values.count;
  otcArrayAppendGrowing<int16_t>(&m->values) = value;
  return index;
}

// One format-1 subtable for the sorted pairs [start, end), which hold every
// pair of their first glyphs.
void BuildGlyphPairRange(OTC_CONTEXT* context, GposModule* m, int32_t start, int32_t end) {
  const uint16_t format = PairValueFormat(m);
  const int64_t record = 2 + 2 * int64_t(FieldCount(format));
  const int32_t n = end - start;
  int32_t sets = 0;
  for (int32_t i = start; i < end; ++i)
    if (i == start ||
        otcArrayAt<PairRule>(&m->pairs, i).first != otcArrayAt<PairRule>(&m->pairs, i - 1).first)
      ++sets;
  const int64_t size = 10 + 2 * int64_t(sets) + 2 * int64_t(sets) + record * n;
  CheckRoom(context, m, size, "pair");
  const int32_t index = AddRecord(context, m, kPairType);
  Subtable* subtable =
      NewSubtable(context, m, index, kPairType, int64_t(sets) + 1 + 2 * int64_t(n));
  subtable->format = 1;
  subtable->value_format = format;
  subtable->count = sets;
  subtable->count2 = n;
  int32_t* starts = subtable->data;
  int32_t* entries = subtable->data + sets + 1;
  OTL_TABLE* table = TableOf(m, index);
  otlCoverageBegin(context, table);
  int32_t set = 0;
  for (int32_t i = 0; i < n; ++i) {
    const PairRule pair = otcArrayAt<PairRule>(&m->pairs, start + i);
    if (i == 0 || pair.first != otcArrayAt<PairRule>(&m->pairs, start + i - 1).first) {
      starts[set++] = i;
      otlCoverageAddGlyph(context, table, pair.first);
    }
    entries[2 * i] = pair.second;
    entries[2 * i + 1] = AddPairValue(m, pair.value);
  }
  starts[sets] = n;
  subtable->coverage = otlCoverageEnd(context, table);
  PlaceSubtable(context, m, index, size);
}

// The glyph pairs of the open subtable, sorted. Where they do not fit the
// ordinary area the lookup becomes an extension lookup and the pairs are
// cut into subtables of at most 64 KB, between first glyphs: a first glyph
// is looked up in the first subtable that covers it, so all its pairs stay
// together and the pairs apply as one subtable would.
void BuildGlyphPairs(OTC_CONTEXT* context, GposModule* m, int32_t n) {
  const int64_t record = 2 + 2 * int64_t(FieldCount(PairValueFormat(m)));
  int64_t sets = 0;
  for (int32_t i = 0; i < n; ++i)
    if (i == 0 ||
        otcArrayAt<PairRule>(&m->pairs, i).first != otcArrayAt<PairRule>(&m->pairs, i - 1).first)
      ++sets;
  const int64_t size = 10 + 4 * sets + record * n;
  if (!m->extension && !FitsOrdinary(context, m, size, 4 + 2 * sets))
    MoveLookupToExtension(context, m);
  if (!m->extension) {
    BuildGlyphPairRange(context, m, 0, n);
    return;
  }
  // An extension subtable's coverage follows it: its offsets reach the
  // coverage when the subtable itself is at most 0xFFFF bytes.
  int32_t start = 0;
  int64_t part = 10;
  for (int32_t i = 0; i < n;) {
    const uint16_t first = otcArrayAt<PairRule>(&m->pairs, i).first;
    int32_t end = i + 1;
    while (end < n && otcArrayAt<PairRule>(&m->pairs, end).first == first)
      ++end;
    const int64_t set_size = 4 + record * (end - i);
    if (i > start && part + set_size > kOffsetLimit) {
      BuildGlyphPairRange(context, m, start, i);
      start = i;
      part = 10;
    }
    part += set_size;
    i = end;
  }
  BuildGlyphPairRange(context, m, start, n);
}

// At most the bytes of a class-pair subtable's coverage and two class
// definitions, each in the larger of its formats.
int64_t ClassPairSets(const GposModule* m) {
  const int64_t side1 = m->sides[0].glyphs.count;
  const int64_t side2 = m->sides[1].glyphs.count;
  return (4 + 2 * side1) + (4 + 6 * side1) + (4 + 6 * side2);
}

void BuildClassPairs(OTC_CONTEXT* context, GposModule* m, int32_t n) {
  const ClassSide& side1 = m->sides[0];
  const ClassSide& side2 = m->sides[1];
  if (side1.classes.count == 0 || side2.classes.count == 0) otcFatal(context, "empty classdef");
  const uint16_t format = PairValueFormat(m);
  const int64_t rows = side1.classes.count;
  const int64_t columns = int64_t(side2.classes.count) + 1;
  // Known before the matrix is taken: a few lines of text can name classes
  // enough for a matrix of hundreds of megabytes that no offset could reach.
  const int64_t size = 16 + 2 * int64_t(FieldCount(format)) * rows * columns;
  // Past the ordinary area the lookup moves to an extension lookup when the
  // subtable fits one with its coverage and class definitions.
  const int64_t sets = ClassPairSets(m);
  if (!m->extension && !FitsOrdinary(context, m, size, sets) && size + sets <= kOffsetLimit)
    MoveLookupToExtension(context, m);
  CheckRoom(context, m, size, "pair");
  const int32_t index = AddRecord(context, m, kPairType);
  Subtable* subtable = NewSubtable(context, m, index, kPairType, rows * columns);
  subtable->format = 2;
  subtable->value_format = format;
  subtable->count = int32_t(rows);
  subtable->count2 = int32_t(columns);
  for (int64_t c = 0; c < rows * columns; ++c)
    subtable->data[c] = kNoValue;
  OTL_TABLE* table = TableOf(m, index);
  // Each glyph of a side once, whatever its class repeated.
  otlCoverageBegin(context, table);
  for (int32_t i = 0; i < side1.glyphs.count; ++i)
    otlCoverageAddGlyph(context, table, otcArrayAt<ClassGlyph>(&side1.glyphs, i).glyph);
  subtable->coverage = otlCoverageEnd(context, table);
  otlClassBegin(context, table);
  for (int32_t i = 0; i < side1.glyphs.count; ++i) {
    const ClassGlyph entry = otcArrayAt<ClassGlyph>(&side1.glyphs, i);
    otlClassAddGlyph(context, table, entry.glyph, entry.number);
  }
  subtable->class1 = otlClassEnd(context, table);
  otlClassBegin(context, table);
  for (int32_t i = 0; i < side2.glyphs.count; ++i) {
    const ClassGlyph entry = otcArrayAt<ClassGlyph>(&side2.glyphs, i);
    otlClassAddGlyph(context, table, entry.glyph, entry.number);
  }
  subtable->class2 = otlClassEnd(context, table);
  for (int32_t i = 0; i < n; ++i) {
    const PairRule pair = otcArrayAt<PairRule>(&m->pairs, i);
    if (pair.first >= rows || pair.second >= columns)
      otcFatal(context, "class <%u> not valid in classDef", unsigned(pair.first));
    subtable->data[int64_t(pair.first) * columns + pair.second] = AddPairValue(m, pair.value);
  }
  PlaceSubtable(context, m, index, size);
}

// Builds the open pair subtable, if it holds pairs, and empties it.
void BuildPairSubtable(OTC_CONTEXT* context, GposModule* m) {
  if (m->pairs.count > 0) {
    const int32_t n = RemoveDuplicatePairs(context, m);
    if (m->pair_kind == kClassPairs) {
      BuildClassPairs(context, m, n);
    } else {
      BuildGlyphPairs(context, m, n);
    }
    RaiseContext(m, 2);
  }
  m->pairs.count = 0;
  ClearClasses(m);
}

void AppendPair(GposModule* m, uint16_t first, uint16_t second, int16_t value) {
  PairRule& pair = otcArrayAppendGrowing<PairRule>(&m->pairs);
  pair.first = first;
  pair.second = second;
  pair.value = value;
  pair.order = m->pair_order++;
  if (MultipleMaster(m->context)) {
    // Duplicates are judged by the default master's value, rounded.
    const int32_t fixed = mmDefaultValue(m->context, uint16_t(value));
    const int32_t rounded = int32_t((int64_t(fixed) + 0x7FFF) >> 16);
    pair.magnitude = rounded < 0 ? -rounded : rounded;
    pair.value = value;
  } else {
    pair.magnitude = value < 0 ? -int32_t(value) : int32_t(value);
  }
}

int CompareClassFirst(const void* key, const void* element) {
  return Compare(*static_cast<const uint16_t*>(key), static_cast<const PairClass*>(element)->first);
}

int CompareClassGlyph(const void* key, const void* element) {
  return Compare(*static_cast<const uint16_t*>(key),
                 static_cast<const ClassGlyph*>(element)->glyph);
}

bool SideHasGlyph(const ClassSide& side, uint16_t glyph, size_t* at) {
  return otlSearch(&glyph, side.glyphs.data, size_t(side.glyphs.count), sizeof(ClassGlyph),
                   CompareClassGlyph, at);
}

// The class number `klass` already has on the side (>= 0), -1 when it is
// new and may be added, -2 when the side refuses it.
int32_t MatchClass(const ClassSide& side, const GLYPHNODE* klass) {
  size_t at = 0;
  if (otlSearch(&klass->gid, side.classes.data, size_t(side.classes.count), sizeof(PairClass),
                CompareClassFirst, &at)) {
    const PairClass& known = otcArrayAt<PairClass>(&side.classes, int32_t(at));
    const uint16_t* members = otcArrayItems<uint16_t>(&side.members) + known.start;
    int32_t i = 0;
    for (const GLYPHNODE* g = klass; g != nullptr; g = g->nextClass, ++i)
      if (i >= known.count || members[i] != g->gid) return -2;
    return i == known.count ? known.number : -2;
  }
  for (const GLYPHNODE* g = klass; g != nullptr; g = g->nextClass)
    if (SideHasGlyph(side, g->gid, &at)) return -2;
  return -1;
}

uint16_t AddClass(OTC_CONTEXT* context, ClassSide& side, const GLYPHNODE* klass, int side_index) {
  const uint16_t number = uint16_t(side.classes.count + side_index);
  const int32_t start = side.members.count;
  int32_t count = 0;
  for (const GLYPHNODE* g = klass; g != nullptr; g = g->nextClass, ++count)
    otcArrayAppendGrowing<uint16_t>(&side.members) = g->gid;
  size_t at = 0;
  otlSearch(&klass->gid, side.classes.data, size_t(side.classes.count), sizeof(PairClass),
            CompareClassFirst, &at);
  otcArrayAppendGrowing<PairClass>(&side.classes);
  PairClass* classes = otcArrayItems<PairClass>(&side.classes);
  std::memmove(classes + at + 1, classes + at,
               sizeof(PairClass) * (size_t(side.classes.count - 1) - at));
  classes[at] = PairClass{number, klass->gid, start, count};
  for (const GLYPHNODE* g = klass; g != nullptr; g = g->nextClass) {
    if (SideHasGlyph(side, g->gid, &at)) {
      // Only a repeat within this class gets here; the glyph keeps its place.
      otcMessage(context, kOtcWarning, "Duplicate glyph found in glyph class");
      continue;
    }
    otcArrayAppendGrowing<ClassGlyph>(&side.glyphs);
    ClassGlyph* glyphs = otcArrayItems<ClassGlyph>(&side.glyphs);
    std::memmove(glyphs + at + 1, glyphs + at,
                 sizeof(ClassGlyph) * (size_t(side.glyphs.count - 1) - at));
    glyphs[at] = ClassGlyph{g->gid, number};
  }
  return number;
}

bool IsClassNode(const GLYPHNODE* node) {
  return node->nextClass != nullptr || (node->flags & kGlyphNodeClass) != 0;
}

void StartPairSubtable(OTC_CONTEXT* context, GposModule* m, int kind, const GLYPHNODE* first,
                       const GLYPHNODE* second, const char* file, int line) {
  const bool after_classes = m->pair_kind == kClassPairs;
  BuildPairSubtable(context, m);
  if (after_classes && kind == kGlyphPairs) {
    SideText(context, first, ' ');
    SideText(context, second, -1);
    char position[512];
    PositionText(position, sizeof position, file, line);
    otcMessage(context, kOtcWarning, "Specific kern pair occurring after class kern pair: %s%s",
               otcNoteText(context), position);
  }
  m->pair_kind = kind;
  m->new_subtable = false;
}

void AddPairNodes(OTC_CONTEXT* context, GposModule* m, GLYPHNODE* first, GLYPHNODE* second,
                  int16_t value, int enumerate, const char* file, int line) {
  const int kind =
      (!IsClassNode(first) && !IsClassNode(second)) || enumerate != 0 ? kGlyphPairs : kClassPairs;
  if (kind != m->pair_kind || m->new_subtable)
    StartPairSubtable(context, m, kind, first, second, file, line);
  if (kind == kGlyphPairs) {
    if (first->nextClass == nullptr && second->nextClass == nullptr) {
      AppendPair(m, first->gid, second->gid, value);
      return;
    }
    // Every combination, within the bound the pattern expansion keeps.
    first->next = second;
    int count = 0;
    GLYPHNODE** sequences = crossProduct(context, first, &count);
    first->next = nullptr;
    for (int i = 0; i < count; ++i) {
      GLYPHNODE* sequence = sequences[i];
      sequences[i] = nullptr;
      AppendPair(m, sequence->gid, sequence->next->gid, value);
      featRecycleNode(context, sequence);
    }
    return;
  }
  const int32_t number1 = MatchClass(m->sides[0], first);
  const int32_t number2 = MatchClass(m->sides[1], second);
  if (number1 == -2 || number2 == -2) {
    classText(context, first, ' ', false);
    classText(context, second, -1, false);
    char position[512];
    PositionText(position, sizeof position, file, line);
    otcMessage(context, kOtcWarning,
               "Start of new pair positioning subtable; some pairs may never be accessed: %s%s",
               otcNoteText(context), position);
    m->new_subtable = true;
    AddPairNodes(context, m, first, second, value, enumerate, file, line);
    return;
  }
  const uint16_t class1 =
      number1 >= 0 ? uint16_t(number1) : AddClass(context, m->sides[0], first, 0);
  const uint16_t class2 =
      number2 >= 0 ? uint16_t(number2) : AddClass(context, m->sides[1], second, 1);
  if (number1 < 0 || number2 < 0) {
    // The classes of a subtable only grow, so a matrix already too large
    // for its offsets can never fit: refuse it now rather than gather more.
    const int64_t rows = m->sides[0].classes.count;
    const int64_t columns = int64_t(m->sides[1].classes.count) + 1;
    const int64_t size = 16 + 2 * int64_t(FieldCount(PairValueFormat(m))) * rows * columns;
    // An ordinary lookup may still move to an extension lookup when the
    // subtable is built; a matrix past 16-bit offsets fits neither.
    if (m->extension || size > kOffsetLimit) CheckRoom(context, m, size, "pair");
  }
  AppendPair(m, class1, class2, value);
}

// --- Writing -----------------------------------------------------------------

void WriteValue(OTC_CONTEXT* context, const GposModule* m, uint16_t format, int32_t index) {
  const int fields = FieldCount(format);
  for (int i = 0; i < fields; ++i) {
    const int16_t value = index == kNoValue ? 0 : otcArrayAt<int16_t>(&m->values, index + i);
    otcWrite16(context, uint16_t(value));
  }
}

uint16_t CheckedOffset(OTC_CONTEXT* context, const char* what, int64_t offset, const char* kind) {
  if (offset > kOffsetLimit)
    otcFatal(context, "%s offset overflow (0x%0lx) in %s positioning", what, long(offset), kind);
  return uint16_t(offset);
}

// Writes a subtable; its coverages start `coverage_base` bytes after it and
// its class definitions `class_base` bytes after it.
void WriteSubtable(OTC_CONTEXT* context, const GposModule* m, const Subtable* s,
                   int64_t coverage_base, int64_t class_base) {
  if (s->lookup_type == kParamsType) {
    for (int i = 0; i < 5; ++i)
      otcWrite16(context, uint16_t(s->data[i]));
    return;
  }
  const char* kind = s->lookup_type == kSingleType ? "single" : "pair";
  otcWrite16(context, uint16_t(s->format));
  otcWrite16(context, CheckedOffset(context, "Coverage", coverage_base + s->coverage, kind));
  otcWrite16(context, s->value_format);
  if (s->lookup_type == kSingleType) {
    if (s->format == 1) {
      WriteValue(context, m, s->value_format, s->value);
    } else {
      otcWrite16(context, uint16_t(s->count));
      for (int32_t i = 0; i < s->count; ++i)
        WriteValue(context, m, s->value_format, s->data[i]);
    }
    return;
  }
  otcWrite16(context, 0);  // no value record for the second glyph
  if (s->format == 1) {
    const int32_t sets = s->count;
    const int32_t* starts = s->data;
    const int32_t* entries = s->data + sets + 1;
    const int64_t record = 2 + 2 * int64_t(FieldCount(s->value_format));
    otcWrite16(context, uint16_t(sets));
    int64_t at = 10 + 2 * int64_t(sets);
    for (int32_t p = 0; p < sets; ++p) {
      otcWrite16(context, uint16_t(at));
      at += 2 + record * (starts[p + 1] - starts[p]);
    }
    for (int32_t p = 0; p < sets; ++p) {
      otcWrite16(context, uint16_t(starts[p + 1] - starts[p]));
      for (int32_t i = starts[p]; i < starts[p + 1]; ++i) {
        otcWrite16(context, uint16_t(entries[2 * i]));
        WriteValue(context, m, s->value_format, entries[2 * i + 1]);
      }
    }
    return;
  }
  otcWrite16(context, CheckedOffset(context, "ClassDef", class_base + s->class1, kind));
  otcWrite16(context, CheckedOffset(context, "ClassDef", class_base + s->class2, kind));
  otcWrite16(context, uint16_t(s->count));
  otcWrite16(context, uint16_t(s->count2));
  for (int64_t c = 0; c < int64_t(s->count) * s->count2; ++c)
    WriteValue(context, m, s->value_format, s->data[c]);
}

bool IsReference(const LookupRecord& record) {
  return (record.label & kOtcLabelReference) != 0;
}

}  // namespace

// --- Module operations -----------------------------------------------------------

void gposNew(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  auto* m = static_cast<GposModule*>(otcAllocate(context, sizeof(GposModule)));
  std::memset(static_cast<void*>(m), 0, sizeof(GposModule));
  m->context = context;
  otcArrayInit(&m->singles, 500, 1000);
  otcArrayInit(&m->pairs, 1000, 500);
  otcArrayInit(&m->values, 1000, 500);
  otcArrayInit(&m->records, 10, 10);
  for (ClassSide& side : m->sides) {
    otcArrayInit(&side.classes, 200, 500);
    otcArrayInit(&side.members, 500, 1000);
    otcArrayInit(&side.glyphs, 50, 100);
  }
  m->label = kOtlNoLabel;
  m->lookup_label = kOtlNoLabel;
  m->size_record = -1;
  context->gpos = m;
  m->table = otlTableNew(context);
}

void gposReuse(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if (m == nullptr) return;
  ReleaseRecords(context, m);
  OTC_ARRAY* arrays[] = {&m->singles,          &m->pairs,
                         &m->values,           &m->records,
                         &m->sides[0].classes, &m->sides[0].members,
                         &m->sides[0].glyphs,  &m->sides[1].classes,
                         &m->sides[1].members, &m->sides[1].glyphs};
  for (OTC_ARRAY* array : arrays) {
    otcArrayFree(array);
    array->count = 0;
  }
  if (m->table != nullptr) otlTableReuse(context, m->table);
  m->script = m->language = m->feature = 0;
  m->extension = false;
  m->type = 0;
  m->flag = 0;
  m->label = kOtlNoLabel;
  m->pair_kind = kNoPairs;
  m->new_subtable = false;
  m->pair_order = 0;
  m->menu_name = 0;
  m->max_context = 0;
  m->size_record = -1;
  m->area = m->ext_area = m->ext_start = 0;
  m->lookup_label = kOtlNoLabel;
  m->lookup_first = 0;
  m->lookup_area = 0;
  m->lookup_sets = {};
  m->lookup_moved = false;
}

void gposFree(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if (m == nullptr) return;
  gposReuse(context);
  otlTableFree(context, m->table);
  otcRelease(context, m);
  context->gpos = nullptr;
}

int gposFill(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if (m == nullptr || m->records.count == 0) return 0;
  for (int32_t i = 0; i < m->records.count; ++i) {
    const LookupRecord& r = RecordAt(m, i);
    const bool reference = IsReference(r);
    otlSubtableAdd(context, m->table, r.script, r.language, r.feature,
                   r.extension ? kExtensionType : r.type, r.flag, r.extension ? r.type : 0,
                   reference ? 0 : r.offset, r.label, 0, r.type == kParamsType);
  }
  otlFill(context, m->table);
  m->ext_start =
      m->area + otlCoverageSectionSize(context, m->table) + otlClassSectionSize(context, m->table);
  os2SetMaxContext(context, m->max_context);
  return 1;
}

void gposWrite(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if (m == nullptr) return;
  otlWrite(context, m->table);
  const int64_t coverage_size = otlCoverageSectionSize(context, m->table);
  for (int32_t i = 0; i < m->records.count; ++i) {
    const LookupRecord& r = RecordAt(m, i);
    if (IsReference(r) || r.subtable == nullptr) continue;
    if (r.extension) {
      otcWrite16(context, 1);
      otcWrite16(context, uint16_t(r.type));
      otcWrite32(context, uint32_t(m->ext_start + r.ext_offset - r.offset));
      continue;
    }
    const int64_t coverage_base = m->area - r.offset;
    WriteSubtable(context, m, r.subtable, coverage_base, coverage_base + coverage_size);
  }
  otlCoverageWriteAll(context, m->table);
  otlClassWriteAll(context, m->table);
  for (int32_t i = 0; i < m->records.count; ++i) {
    const LookupRecord& r = RecordAt(m, i);
    if (IsReference(r) || !r.extension || r.subtable == nullptr) continue;
    const int64_t size = r.subtable->size;
    WriteSubtable(context, m, r.subtable, size,
                  size + otlCoverageSectionSize(context, r.ext_table));
    otlCoverageWriteAll(context, r.ext_table);
    otlClassWriteAll(context, r.ext_table);
  }
}

// --- Rules of the grammar ----------------------------------------------------------

void gposSetFeature(OTC_CONTEXT* context, uint32_t script, uint32_t language, uint32_t feature) {
  GposModule* m = GposOf(context);
  m->script = script;
  m->language = language;
  m->feature = feature;
}

void gposLookupBegin(OTC_CONTEXT* context, int type, int flag, uint16_t label, int extension) {
  GposModule* m = GposOf(context);
  m->type = type;
  m->flag = flag;
  m->label = label;
  m->size_record = -1;
  // A named lookup goes on under another script or language with the same
  // label: it is still one lookup, which may have moved to the extension
  // area already.
  const bool reference = (label & kOtcLabelReference) != 0;
  const bool continued = !reference && int32_t(label) == m->lookup_label;
  m->extension = extension != 0 || (continued && m->lookup_moved);
  if (!reference && !continued) {
    m->lookup_label = label;
    m->lookup_moved = false;
    m->lookup_first = m->records.count;
    m->lookup_area = m->area;
    m->lookup_sets = otlSetsMark(m->table);
  }
  if (type == kSingleType) m->singles.count = 0;
  if (type == kPairType) {
    m->pairs.count = 0;
    m->pair_kind = kNoPairs;
    ClearClasses(m);
  }
}

void gposAddSingle(OTC_CONTEXT* context, GLYPHNODE* glyphs, int16_t x_placement,
                   int16_t y_placement, int16_t x_advance, int16_t y_advance) {
  GposModule* m = GposOf(context);
  if (context->error == 0) {
    const int16_t values[4] = {x_placement, y_placement, x_advance, y_advance};
    uint16_t format = 0;
    for (int i = 0; i < 4; ++i)
      if (values[i] != 0) format = uint16_t(format | FieldBit(context, i));
    for (const GLYPHNODE* g = glyphs; g != nullptr; g = g->nextClass) {
      SingleRule& rule = otcArrayAppendGrowing<SingleRule>(&m->singles);
      rule.glyph = g->gid;
      std::memcpy(rule.values, values, sizeof values);
      rule.format = format;
    }
  }
  featRecycleNode(context, glyphs);
}

void gposAddPair(OTC_CONTEXT* context, GLYPHNODE* first, GLYPHNODE* second, int16_t value,
                 int enumerate, const char* file, int line) {
  GposModule* m = GposOf(context);
  if (context->error == 0 && first != nullptr && second != nullptr) {
    first->next = nullptr;
    second->next = nullptr;
    AddPairNodes(context, m, first, second, value, enumerate, file, line);
  }
  featRecycleNode(context, first);
  featRecycleNode(context, second);
}

int gposSubtableBreak(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if (m->type != kPairType) return 1;
  m->new_subtable = true;
  return 0;
}

void gposSetSizeParams(OTC_CONTEXT* context, const uint16_t* params, int count) {
  GposModule* m = GposOf(context);
  if (context->error != 0) return;
  const uint16_t subfamily = count >= 2 ? params[1] : 0;
  if (subfamily != 0 && count != 4)
    otcFatal(context, "size feature must have 4 parameters if sub family ID code is non-zero!");
  if (subfamily == 0 && count != 2 && count != 4)
    otcFatal(context, "size feature must have 4 or 2 parameters if sub family code is zero!");
  // One Feature table holds one parameter block; a second would reach the
  // layout lists as a label registered twice.
  if (m->size_record >= 0) {
    const uint32_t f = m->feature;
    otcFatal(context, "GPOS feature '%c%c%c%c' has more than one FeatureParameter subtable! ",
             TagChar(f, 24), TagChar(f, 16), TagChar(f, 8), TagChar(f, 0));
  }
  const int32_t index = AddRecord(context, m, kParamsType);
  Subtable* block = NewSubtable(context, m, index, kParamsType, 5);
  block->data[0] = params[0];
  block->data[1] = subfamily;
  block->data[2] = 0;  // the menu name id, known when the lookup ends
  block->data[3] = subfamily != 0 ? params[2] : 0;
  block->data[4] = subfamily != 0 ? params[3] : 0;
  PlaceSubtable(context, m, index, 10);
  m->size_record = index;
}

void gposSetSizeMenuName(OTC_CONTEXT* context, uint16_t name_id) {
  GposOf(context)->menu_name = name_id;
}

void gposLookupEnd(OTC_CONTEXT* context) {
  GposModule* m = GposOf(context);
  if ((m->label & kOtcLabelReference) != 0) {
    AddRecord(context, m, m->type);
    return;
  }
  if (context->error != 0) {
    m->singles.count = 0;
    m->pairs.count = 0;
    ClearClasses(m);
    m->new_subtable = false;
    return;
  }
  const uint32_t f = m->feature;
  switch (m->type) {
    case kSingleType:
      BuildSingles(context, m);
      m->singles.count = 0;
      break;
    case kPairType:
      if (m->pairs.count == 0) otcFatal(context, "Empty GPOS Pair lookup");
      BuildPairSubtable(context, m);
      m->pair_kind = kNoPairs;
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      otcFatal(context, "unsupported GPOS lkpType <%d>\n", int(m->type));
    case kParamsType: {
      if (f != kTagSize)
        otcFatal(context, "feature '%c%c%c%c'with FeatureParameter is not supported.",
                 TagChar(f, 24), TagChar(f, 16), TagChar(f, 8), TagChar(f, 0));
      if (m->size_record < 0) break;
      Subtable* block = RecordAt(m, m->size_record).subtable;
      const uint16_t name_id = block->data[1] != 0 ? m->menu_name : 0;
      block->data[2] = name_id;
      if (name_id != 0) {
        const int missing = nameMissing(context, name_id) & 3;
        if (missing == 1)
          otcFatal(context, "Missing Windows default name for size feature menu name nameid %i",
                   int(name_id));
        if (missing == 2)
          otcFatal(context, "Missing Mac default name for size feature menu name nameid %i",
                   int(name_id));
        if (missing == 3)
          otcFatal(context,
                   "Missing both Mac and Windows default names for size feature menu name "
                   "nameid %i",
                   int(name_id));
      }
      break;
    }
    default:
      otcFatal(context, "unknown GPOS lkpType <%d>\n", int(m->type));
  }
  if (m->area > kOffsetLimit) FeatureOverflow(context, m, m->area);
  m->new_subtable = false;
}

// --- The host's kerning ------------------------------------------------------------

namespace {

uint16_t KernGlyph(OTC_CONTEXT* context, uint16_t reference) {
  if ((reference & 0x8000) != 0) {
    const int32_t index = reference & 0x7FFF;
    if (index >= context->kern_names.count) return 0xFFFF;
    const OTC_ARRAY& name = otcArrayAt<OTC_ARRAY>(&context->kern_names, index);
    if (name.data == nullptr || name.count <= 0) return 0xFFFF;
    // The records are not always terminated: look the name up as a copy.
    char buffer[256];
    if (name.count >= int32_t(sizeof buffer)) return 0xFFFF;
    std::memcpy(buffer, name.data, size_t(name.count));
    buffer[name.count] = '\0';
    const char* stored = nullptr;
    const OTC_GLYPH* glyph = otcGlyphByName(context, buffer, &stored);
    return glyph == nullptr ? 0xFFFF : otcGlyphIndex(context, glyph);
  }
  // A CID-keyed font has no 8-bit encoding: a code names no glyph there.
  if (reference < 256 && (context->style & kOtcCidKeyed) == 0)
    return otcGlyphIndexByCode(context, reference);
  return 0xFFFF;
}

}  // namespace

void otcRegisterKernFeature(OTC_CONTEXT* context) {
  GposOf(context);
  const int masters = context->master_count > 0 ? context->master_count : 1;
  const bool blended = MultipleMaster(context);
  uint16_t label = 0;
  bool opened = false;
  for (int32_t i = 0; i < context->kern_pairs.count; ++i) {
    const OTC_KERN_PAIR pair = otcArrayAt<OTC_KERN_PAIR>(&context->kern_pairs, i);
    const uint16_t first = KernGlyph(context, pair.first);
    const uint16_t second = KernGlyph(context, pair.second);
    if (first == 0xFFFF || second == 0xFFFF) continue;
    const int64_t value_index = int64_t(i) * (blended ? masters : 1);
    if (value_index + (blended ? masters : 1) > context->kern_values.count) continue;
    if (!opened) {
      // A label of its own: the feature file's first named lookup holds 0.
      label = featNewAnonLabel(context);
      gposSetFeature(context, kTagLatn, kOtlDefaultLanguage, kTagKern);
      gposLookupBegin(context, kPairType, 0, label, 0);
      opened = true;
    }
    const int16_t* values = otcArrayItems<int16_t>(&context->kern_values) + value_index;
    const int16_t value = blended ? int16_t(mmAddValue(context, values)) : values[0];
    gposAddPair(context, newGlyphNode(context, first), newGlyphNode(context, second), value, 0,
                nullptr, 0);
  }
  if (!opened) return;
  gposLookupEnd(context);
  uint32_t registered[kOtcCodePageRowCount];
  int count = 0;
  for (int row = 0; row < kOtcCodePageRowCount; ++row) {
    const uint32_t script = kOtcCodePageRows[row].script;
    if (script == 0 || script == kTagLatn || !otcCodePageRowPresent(context, row)) continue;
    bool seen = false;
    for (int k = 0; k < count; ++k)
      seen = seen || registered[k] == script;
    if (seen) continue;
    registered[count++] = script;
    gposSetFeature(context, script, kOtlDefaultLanguage, kTagKern);
    gposLookupBegin(context, kPairType, 0, uint16_t(label | kOtcLabelReference), 0);
    gposLookupEnd(context);
    otcMessage(context, kOtcNote, "registering 'kern' feature under '%c%c%c%c' script",
               TagChar(script, 24), TagChar(script, 16), TagChar(script, 8), TagChar(script, 0));
  }
}
