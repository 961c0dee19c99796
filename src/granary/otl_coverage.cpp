// Coverage and class definition sections of a layout table. Each set is
// collected, sorted, shared with an identical earlier set, given the smaller
// of the two formats and placed at the end of its section; the sections are
// written whole after the caller's subtables.
#include <algorithm>
#include <cstdint>

#include "granary/otc_context.h"
#include "granary/otl_table.h"

namespace {

// Collects coverages and classes in two separate lists of sets, each with its own byte count that
// hands out offsets. A caller begins a set, adds glyphs in any order and ends it; ending returns
// the offset within the section for the caller to store. Each list can have one open set, its last
// element, marked by the building flag. The write functions later run through the sets in list
// order, so the bytes land at the offsets given out before. Marks let a caller drop the newest
// sets again, and copies rebuild a set of one table in another.
constexpr int32_t kItemsInitial = 50, kItemsStep = 50;
constexpr int64_t kSectionLimit = 0xFFFF;

// A class pair keeps the glyph in its high half, so sorting the packed values
// sorts by glyph.
uint16_t PairGlyph(uint32_t pair) {
  return uint16_t(pair >> 16);
}
uint16_t PairClass(uint32_t pair) {
  return uint16_t(pair & 0xFFFF);
}

// Restarting an open set resets only its item count, so its storage is used again and the list
// gains no second open set. Current and Place both rely on the open set being the last element.
void Begin(OTC_CONTEXT* context, OTL_SETS* sets) {
  otcUseHostAllocators(context);
  if (sets->building) {
    // A set begun and never ended would be written without a format; the
    // new one starts over in its place.
    otcArrayAt<OTL_SET>(&sets->sets, sets->sets.count - 1).items.count = 0;
    return;
  }
  OTL_SET& set = otcArrayAppend<OTL_SET>(&sets->sets);
  otcArrayInit(&set.items, kItemsInitial, kItemsStep);
  sets->building = true;
}

// The pointer leads into the sets array, which a later Begin may move, so each caller fetches it
// anew instead of keeping it.
OTL_SET* Current(OTC_CONTEXT* context, OTL_SETS* sets, const char* what) {
  if (!sets->building || sets->sets.count == 0) otcFatal(context, "[internal] %s not begun", what);
  return &otcArrayAt<OTL_SET>(&sets->sets, sets->sets.count - 1);
}

// Both lists are sorted by the time they are compared, so sets match however their glyphs were
// added, and two empty sets match too. T must be the type the items were appended as: uint16_t for
// coverages, uint32_t for class pairs.
template <class T>
bool SameItems(const OTL_SET& a, const OTL_SET& b) {
  return a.items.count == b.items.count &&
         std::equal(otcArrayItems<T>(&a.items), otcArrayItems<T>(&a.items) + a.items.count,
                    otcArrayItems<T>(&b.items));
}

// Shares an identical earlier set (dropping the new one) or places the new
// one at the end of the section; returns the set's offset in the section.
template <class T>
int32_t Place(OTC_CONTEXT* context, OTL_SETS* sets, int64_t size, int32_t format,
              const char* section) {
  OTL_SET* set = &otcArrayAt<OTL_SET>(&sets->sets, sets->sets.count - 1);
  sets->building = false;
  // The last element is the set being placed, so the search stops just before it.
  for (int32_t i = 0; i + 1 < sets->sets.count; ++i) {
    const OTL_SET& earlier = otcArrayAt<OTL_SET>(&sets->sets, i);
    if (SameItems<T>(earlier, *set)) {
      otcArrayFree(&set->items);
      // Only the last element goes, so the offsets of the others and the section size stay as they
      // were and the shared set costs no bytes.
      --sets->sets.count;
      return earlier.offset;
    }
  }
  // Summed in 64 bits and tested before narrowing. A section may end at 0xFFFF at most, which
  // keeps the offsets inside it within 16 bits.
  const int64_t end = int64_t(sets->section_size) + size;
  if (end > kSectionLimit) otcFatal(context, "%s section too large (%0lx)", section, long(end));
  set->offset = sets->section_size;
  set->format = format;
  set->size = int32_t(size);
  sets->section_size = int32_t(end);
  return set->offset;
}

// Keeps the list's own storage for the next round and frees just the items. Clearing the building
// flag also gives up a set left open by a fatal error.
void FreeSets(OTL_SETS* sets) {
  for (int32_t i = 0; i < sets->sets.count; ++i)
    otcArrayFree(&otcArrayAt<OTL_SET>(&sets->sets, i).items);
  sets->sets.count = 0;
  sets->building = false;
  sets->section_size = 0;
}

}  // namespace

// --- Coverage ---

void otlCoverageBegin(OTC_CONTEXT* context, OTL_TABLE* table) {
  Begin(context, &table->coverages);
}

void otlCoverageAddGlyph(OTC_CONTEXT* context, OTL_TABLE* table, uint16_t glyph) {
  OTL_SET* set = Current(context, &table->coverages, "coverage");
  otcUseHostAllocators(context);
  otcArrayAppend<uint16_t>(&set->items) = glyph;
}

int32_t otlCoverageEnd(OTC_CONTEXT* context, OTL_TABLE* table) {
  OTL_SET* set = Current(context, &table->coverages, "coverage");
  uint16_t* glyphs = otcArrayItems<uint16_t>(&set->items);
  const int32_t n = set->items.count;
  std::sort(glyphs, glyphs + n);
  // A repeated glyph would make the table invalid, and dropping it would
  // shift the coverage indexes the caller's parallel arrays follow.
  int64_t runs = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0 && glyphs[i] == glyphs[i - 1])
      otcFatal(context, "[internal] glyph %u repeated in a coverage", unsigned(glyphs[i]));
    // The sum is an int, so glyph 0xFFFF plus one does not wrap round to 0.
    if (i == 0 || glyphs[i] != glyphs[i - 1] + 1) ++runs;
  }
  // Format 1 takes 2 bytes per glyph, format 2 takes 6 per run. Glyphs 5, 6, 9 make two runs: 10
  // bytes against 16, so format 1. Glyphs 5, 6, 7 make one run: 10 against 10, and the tie goes to
  // format 2. An empty set is 4 against 4 and becomes format 2 without ranges.
  const int64_t list_size = 4 + 2 * int64_t(n);
  const int64_t range_size = 4 + 6 * runs;
  if (list_size < range_size)
    return Place<uint16_t>(context, &table->coverages, list_size, 1, "coverage");
  return Place<uint16_t>(context, &table->coverages, range_size, 2, "coverage");
}

int32_t otlCoverageSectionSize(OTC_CONTEXT*, OTL_TABLE* table) {
  return table->coverages.section_size;
}

void otlCoverageWriteAll(OTC_CONTEXT* context, OTL_TABLE* table) {
  // A set still being collected has no format yet and no place in the
  // section the caller laid out.
  if (table->coverages.building) otcFatal(context, "[internal] coverage not ended");
  for (int32_t s = 0; s < table->coverages.sets.count; ++s) {
    const OTL_SET& set = otcArrayAt<OTL_SET>(&table->coverages.sets, s);
    const uint16_t* glyphs = otcArrayItems<uint16_t>(&set.items);
    const int32_t n = set.items.count;
    otcWrite16(context, uint32_t(set.format));
    if (set.format == 1) {
      otcWrite16(context, uint32_t(n));
      for (int32_t i = 0; i < n; ++i)
        otcWrite16(context, glyphs[i]);
      continue;
    }
    // The range count is recovered from the stored size: 16 bytes give (16 - 4) / 6 = 2. The loop
    // below has to split runs by the same test as otlCoverageEnd, or the count and the later
    // offsets would not match the bytes.
    otcWrite16(context, uint32_t((set.size - 4) / 6));
    for (int32_t i = 0; i < n;) {
      int32_t last = i;
      while (last + 1 < n && glyphs[last + 1] == glyphs[last] + 1)
        ++last;
      otcWrite16(context, glyphs[i]);
      otcWrite16(context, glyphs[last]);
      otcWrite16(context, uint32_t(i));  // coverage index of the range's first glyph
      i = last + 1;
    }
  }
}

// --- Class definitions ---

void otlClassBegin(OTC_CONTEXT* context, OTL_TABLE* table) {
  Begin(context, &table->classes);
}

void otlClassAddGlyph(OTC_CONTEXT* context, OTL_TABLE* table, uint16_t glyph, uint16_t klass) {
  OTL_SET* set = Current(context, &table->classes, "class definition");
  if (klass == 0) return;  // class 0 is every glyph not listed
  otcUseHostAllocators(context);
  otcArrayAppend<uint32_t>(&set->items) = uint32_t(glyph) << 16 | klass;
}

int32_t otlClassEnd(OTC_CONTEXT* context, OTL_TABLE* table) {
  OTL_SET* set = Current(context, &table->classes, "class definition");
  uint32_t* pairs = otcArrayItems<uint32_t>(&set->items);
  const int32_t n = set->items.count;
  std::sort(pairs, pairs + n);
  int64_t ranges = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Pairs of one glyph are neighbours after the sort even when their classes differ, so a
    // conflict is caught as well as a plain repeat.
    if (i > 0 && PairGlyph(pairs[i]) == PairGlyph(pairs[i - 1]))
      otcFatal(context, "[internal] glyph %u repeated in a class definition",
               unsigned(PairGlyph(pairs[i])));
    if (i == 0 || PairGlyph(pairs[i]) != PairGlyph(pairs[i - 1]) + 1 ||
        PairClass(pairs[i]) != PairClass(pairs[i - 1]))
      ++ranges;
  }
  // The span includes gaps, since format 1 stores a class for each glyph from first to last.
  // Glyphs 10, 11, 12 with classes 1, 2, 1 take 12 bytes against 22 for three ranges, so format 1;
  // with one shared class it is 12 against 10, so format 2. An empty set is 6 against 4, so format
  // 1 implies at least one pair.
  const int64_t span = n == 0 ? 0 : int64_t(PairGlyph(pairs[n - 1])) - PairGlyph(pairs[0]) + 1;
  const int64_t array_size = 6 + 2 * span;
  const int64_t range_size = 4 + 6 * ranges;
  if (array_size < range_size)
    return Place<uint32_t>(context, &table->classes, array_size, 1, "class");
  return Place<uint32_t>(context, &table->classes, range_size, 2, "class");
}

int32_t otlClassSectionSize(OTC_CONTEXT*, OTL_TABLE* table) {
  return table->classes.section_size;
}

void otlClassWriteAll(OTC_CONTEXT* context, OTL_TABLE* table) {
  if (table->classes.building) otcFatal(context, "[internal] class definition not ended");
  for (int32_t s = 0; s < table->classes.sets.count; ++s) {
    const OTL_SET& set = otcArrayAt<OTL_SET>(&table->classes.sets, s);
    const uint32_t* pairs = otcArrayItems<uint32_t>(&set.items);
    const int32_t n = set.items.count;
    otcWrite16(context, uint32_t(set.format));
    if (set.format == 1) {
      const uint32_t first = PairGlyph(pairs[0]);
      const uint32_t span = PairGlyph(pairs[n - 1]) - first + 1;
      otcWrite16(context, first);
      otcWrite16(context, span);
      int32_t next = 0;
      for (uint32_t glyph = first; glyph < first + span; ++glyph) {
        // The last pair holds the last glyph of the span, so next still points at a pair whenever
        // it is tested here. Glyphs in a gap get class 0.
        if (PairGlyph(pairs[next]) == glyph) {
          otcWrite16(context, PairClass(pairs[next++]));
        } else {
          otcWrite16(context, 0);
        }
      }
      continue;
    }
    otcWrite16(context, uint32_t((set.size - 4) / 6));
    for (int32_t i = 0; i < n;) {
      int32_t last = i;
      while (last + 1 < n && PairGlyph(pairs[last + 1]) == PairGlyph(pairs[last]) + 1 &&
             PairClass(pairs[last + 1]) == PairClass(pairs[i]))
        ++last;
      otcWrite16(context, PairGlyph(pairs[i]));
      otcWrite16(context, PairGlyph(pairs[last]));
      otcWrite16(context, PairClass(pairs[i]));
      i = last + 1;
    }
  }
}

// --- Marks and copies ---

namespace {

// Bisects for the set that starts exactly at the offset. A placed set is at least 4 bytes long, so
// offsets rise strictly with the index. An offset into the middle of a set is fatal.
const OTL_SET& SetAt(OTC_CONTEXT* context, OTL_SETS* sets, int32_t offset, const char* what) {
  // Sets lie in the section in the order they were made.
  int32_t low = 0, high = sets->sets.count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (otcArrayAt<OTL_SET>(&sets->sets, middle).offset < offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == sets->sets.count || otcArrayAt<OTL_SET>(&sets->sets, low).offset != offset)
    otcFatal(context, "[internal] no %s at 0x%x", what, unsigned(offset));
  return otcArrayAt<OTL_SET>(&sets->sets, low);
}

// Count and size must come from the same mark, because the next set is placed at the restored
// size.
void Truncate(OTL_SETS* sets, int32_t count, int32_t size) {
  for (int32_t i = count; i < sets->sets.count; ++i)
    otcArrayFree(&otcArrayAt<OTL_SET>(&sets->sets, i).items);
  if (count < sets->sets.count) sets->sets.count = count;
  sets->section_size = size;
}

}  // namespace

// Offsets handed out before the mark stay good after a truncation to it. Those of sets placed
// later do not, as their bytes are given out again.
OTL_SETS_MARK otlSetsMark(const OTL_TABLE* table) {
  return {table->coverages.sets.count, table->coverages.section_size, table->classes.sets.count,
          table->classes.section_size};
}

void otlSetsTruncate(OTC_CONTEXT* context, OTL_TABLE* table, const OTL_SETS_MARK& mark) {
  // Dropping an open set would leave the building flag on, and the next glyph could then be added
  // to a set already ended.
  if (table->coverages.building || table->classes.building)
    otcFatal(context, "[internal] sets dropped while one is built");
  Truncate(&table->coverages, mark.coverages, mark.coverage_size);
  Truncate(&table->classes, mark.classes, mark.class_size);
}

// The copy is placed afresh, so the returned offset belongs to `to` and may be that of an
// identical set already there. The source set is held by reference while `to` grows, so the two
// must be different tables.
int32_t otlCoverageCopy(OTC_CONTEXT* context, OTL_TABLE* from, int32_t offset, OTL_TABLE* to) {
  const OTL_SET& set = SetAt(context, &from->coverages, offset, "coverage");
  otlCoverageBegin(context, to);
  for (int32_t i = 0; i < set.items.count; ++i)
    otlCoverageAddGlyph(context, to, otcArrayItems<uint16_t>(&set.items)[i]);
  return otlCoverageEnd(context, to);
}

int32_t otlClassCopy(OTC_CONTEXT* context, OTL_TABLE* from, int32_t offset, OTL_TABLE* to) {
  const OTL_SET& set = SetAt(context, &from->classes, offset, "class definition");
  otlClassBegin(context, to);
  for (int32_t i = 0; i < set.items.count; ++i) {
    const uint32_t pair = otcArrayItems<uint32_t>(&set.items)[i];
    otlClassAddGlyph(context, to, PairGlyph(pair), PairClass(pair));
  }
  return otlClassEnd(context, to);
}

// --- Reuse and release ---

void otlSetsReuse(OTC_CONTEXT*, OTL_TABLE* table) {
  FreeSets(&table->coverages);
  FreeSets(&table->classes);
}

void otlSetsFree(OTC_CONTEXT* context, OTL_TABLE* table) {
  // The items go first, since the sets array released next holds the handles to them.
  otlSetsReuse(context, table);
  otcArrayFree(&table->coverages.sets);
  otcArrayFree(&table->classes.sets);
}
