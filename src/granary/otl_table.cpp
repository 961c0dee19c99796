// The script, feature and lookup lists of a layout table, built from the
// subtables its builder registered: lookups are numbered (label references
// resolved through the label map), every (script, language, feature) triple
// gets a feature record of its own, and the header and the three lists are
// written ahead of the caller's subtable area.
#include <climits>
#include <cstdint>
#include <cstring>

#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "granary/otl_table.h"

namespace {

// Turns registered subtable records into the three lists and writes them out. otlSubtableAdd
// collects the records; otlFill numbers lookups and features in the records themselves, lays the
// lists out in an OTL_BUILT and checks the offsets; otlWrite then copies the finished numbers to
// the output. The steps share the fields lookup_index and feature_index and one index array that
// is sorted again and again, so their sequence matters: lookups are numbered first because
// features are sorted by them. otlTableReuse empties a table for another round. The sort and
// search at the end serve the numbering and the label map.
constexpr int32_t kSubtablesInitial = 10, kSubtablesStep = 5;
constexpr int32_t kLabelsInitial = 50, kLabelsStep = 100;
constexpr int32_t kBuiltInitial = 10, kBuiltStep = 10;
constexpr uint32_t kAalt = 0x61616C74;  // 'aalt'

// The map holds one entry per label and is sorted by label at the end of NumberLookups, which lets
// otlLookupIndex bisect it.
struct LabelEntry {
  int32_t label;
  int32_t lookup_index;  // -1 for feature parameters
};

// While languages are being collected, the run covers the default language too; BuildScripts then
// takes it out of the run and into default_langsys.
struct ScriptEntry {
  uint32_t tag;
  int32_t offset;           // from the ScriptList
  int32_t default_langsys;  // index into `langsys`, -1 none
  int32_t first_langsys;    // the other languages, in tag order
  int32_t langsys_count;
};

struct LangSysEntry {
  uint32_t tag;
  int32_t offset;  // from its Script table
  int32_t first_feature;
  int32_t feature_count;
};

struct FeatureEntry {
  uint32_t tag;
  int32_t offset;  // from the FeatureList
  int32_t
      params;  // subtable-area offset of the parameters, -1 none; the written offset after filling
  int32_t first_lookup;
  int32_t lookup_count;
};

struct LookupEntry {
  int32_t type;
  int32_t flag;
  int32_t offset;  // from the LookupList
  int32_t first_subtable;
  int32_t subtable_count;
};

}  // namespace

// The lists otlFill builds. The index lists hold the runs the entries point
// into: feature indices per LangSys, lookup indices per feature and subtable
// offsets per lookup.
struct OTL_BUILT {
  // NumberFeatures fills this with the records that have a script, and BuildScripts and
  // BuildFeatures only sort that same selection again. A new Select between those steps would give
  // them the wrong records.
  OTC_ARRAY order;  // int32_t: record indices being sorted
  OTC_ARRAY scripts;
  OTC_ARRAY langsys;
  OTC_ARRAY langsys_features;  // uint16_t
  OTC_ARRAY features;
  OTC_ARRAY feature_lookups;  // uint16_t
  OTC_ARRAY lookups;
  OTC_ARRAY lookup_subtables;  // int32_t: offsets in the subtable area
  // Byte sizes in 64 bits, so otlFill can add them up and test the sums before narrowing them to
  // header offsets.
  int64_t script_list_size;
  int64_t feature_list_size;
};

namespace {

// Clearing the pointer makes a second call do nothing and lets otlWrite notice that the lists are
// gone.
void FreeBuilt(OTC_CONTEXT* context, OTL_TABLE* table) {
  if (table->built == nullptr) return;
  OTC_ARRAY* arrays[] = {&table->built->order,    &table->built->scripts,
                         &table->built->langsys,  &table->built->langsys_features,
                         &table->built->features, &table->built->feature_lookups,
                         &table->built->lookups,  &table->built->lookup_subtables};
  for (OTC_ARRAY* array : arrays)
    otcArrayFree(array);
  otcRelease(context, table->built);
  table->built = nullptr;
}

// Dropping the earlier result first lets otlFill run more than once on a table without leaking the
// old lists.
OTL_BUILT* NewBuilt(OTC_CONTEXT* context, OTL_TABLE* table) {
  FreeBuilt(context, table);
  auto* built = static_cast<OTL_BUILT*>(otcAllocate(context, sizeof(OTL_BUILT)));
  std::memset(static_cast<void*>(built), 0, sizeof(OTL_BUILT));
  OTC_ARRAY* arrays[] = {
      &built->order,    &built->scripts,         &built->langsys, &built->langsys_features,
      &built->features, &built->feature_lookups, &built->lookups, &built->lookup_subtables};
  for (OTC_ARRAY* array : arrays)
    otcArrayInit(array, kBuiltInitial, kBuiltStep);
  // The table owns the lists before any step fills them, so otlTableFree can still release them
  // when a step ends in a fatal error.
  table->built = built;
  return built;
}

// The no-label value is ruled out before the bit is tested, so an unlabelled record is not taken
// for a reference whatever bits that value has.
bool IsReference(const OTL_SUBTABLE& record) {
  return record.label != kOtlNoLabel && (record.label & kOtlLabelReference) != 0;
}

// The flag minus one is a mask of the bits below it, which removes the flag and leaves the label
// the referenced subtable was registered under.
int32_t ReferencedLabel(const OTL_SUBTABLE& record) {
  return record.label & (kOtlLabelReference - 1);
}

// Compares without subtracting, so unsigned tags and distant numbers cannot overflow. With bools,
// false comes before true, which puts plain lookups ahead of feature parameters in
// CompareForLookups.
template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Lookup order: plain lookups, then feature parameters; 'aalt' first among
// each; then by place in the subtable area.
int CompareForLookups(const void* a, const void* b, void* user) {
  const auto* records = static_cast<const OTL_SUBTABLE*>(user);
  const OTL_SUBTABLE& x = records[*static_cast<const int32_t*>(a)];
  const OTL_SUBTABLE& y = records[*static_cast<const int32_t*>(b)];
  if (int c = Compare(x.feature_params, y.feature_params)) return c;
  // The test is false for 'aalt' and false sorts first, so 'aalt' lookups get the lowest indices.
  if (int c = Compare(x.feature != kAalt, y.feature != kAalt)) return c;
  return Compare(x.offset, y.offset);
}

// The compiler holds the default script as four blanks, as it holds the
// default language; in the table it is 'DFLT', the tag shapers look for, and
// the ScriptList is sorted by the tags as written.

int CompareTriples(const void* a, const void* b, void* user) {
  const auto* records = static_cast<const OTL_SUBTABLE*>(user);
  const OTL_SUBTABLE& x = records[*static_cast<const int32_t*>(a)];
  const OTL_SUBTABLE& y = records[*static_cast<const int32_t*>(b)];
  // The tag as written is compared, not the one held, because BuildScripts groups records by the
  // written tag and needs equal ones to be neighbours.
  if (int c = Compare(otlWrittenScriptTag(x.script), otlWrittenScriptTag(y.script))) return c;
  if (int c = Compare(x.language, y.language)) return c;
  return Compare(x.feature, y.feature);
}

// While numbering features, feature_index holds the triple's running number
// in script order.
int CompareForFeatures(const void* a, const void* b, void* user) {
  const auto* records = static_cast<const OTL_SUBTABLE*>(user);
  const OTL_SUBTABLE& x = records[*static_cast<const int32_t*>(a)];
  const OTL_SUBTABLE& y = records[*static_cast<const int32_t*>(b)];
  if (int c = Compare(x.feature, y.feature)) return c;
  if (int c = Compare(x.feature_index, y.feature_index)) return c;
  // Lookups rise within a feature, so BuildFeatures can drop repeats by looking at the previous
  // one only. Parameter records carry -1 and come first.
  return Compare(x.lookup_index, y.lookup_index);
}

int CompareLabels(const void* a, const void* b, void*) {
  return Compare(static_cast<const LabelEntry*>(a)->label,
                 static_cast<const LabelEntry*>(b)->label);
}

// The key is a bare label, not a LabelEntry, as otlSearch hands the key and the element over
// separately.
int CompareLabelKey(const void* key, const void* element) {
  return Compare(*static_cast<const int32_t*>(key), static_cast<const LabelEntry*>(element)->label);
}

void SwapBytes(unsigned char* a, unsigned char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const unsigned char t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

// A 16-bit offset that does not fit would be written truncated and point
// into the wrong bytes.
void CheckOffset(OTC_CONTEXT* context, const char* table, int64_t offset) {
  if (offset < 0 || offset > kOffsetLimit)
    otcFatal(context, "[internal] %s offset too large (%0lx)", table, long(offset));
}

// The pointer holds until the next otlSubtableAdd, which may move the array. The build steps add
// no records, so they can keep it.
OTL_SUBTABLE* Records(OTL_TABLE* table) {
  return otcArrayItems<OTL_SUBTABLE>(&table->subtables);
}

// Fills `order` with the indices of the records `keep` accepts.
template <class F>
int32_t* Select(OTL_TABLE* table, OTL_BUILT* built, F keep) {
  built->order.count = 0;
  for (int32_t i = 0; i < table->subtables.count; ++i)
    if (keep(Records(table)[i])) otcArrayAppendGrowing<int32_t>(&built->order) = i;
  // Taken after the last append, because the array may move while it grows.
  return otcArrayItems<int32_t>(&built->order);
}

// Step 1: lookup indices and the label map.
void NumberLookups(OTC_CONTEXT* context, OTL_TABLE* table, OTL_BUILT* built) {
  OTL_SUBTABLE* records = Records(table);
  // References own no subtable, so they get no number here; they take over the number of their
  // label once the map is complete.
  int32_t* order = Select(table, built, [](const OTL_SUBTABLE& r) { return !IsReference(r); });
  const int32_t n = built->order.count;
  otlSort(order, size_t(n), sizeof(int32_t), CompareForLookups, records);
  table->label_map.count = 0;
  int32_t lookups = 0;
  for (int32_t k = 0; k < n; ++k) {
    OTL_SUBTABLE& record = records[order[k]];
    const OTL_SUBTABLE* previous = k > 0 ? &records[order[k - 1]] : nullptr;
    // Records with equal keys end up side by side, so testing neighbours finds two subtables at
    // one place. A parameter subtable and a plain one are not compared, nor are an 'aalt' record
    // and another.
    if (previous != nullptr && previous->offset == record.offset &&
        previous->feature_params == record.feature_params &&
        (previous->feature == kAalt) == (record.feature == kAalt))
      otcFatal(context, "[internal] subtables have same offset");
    if (record.feature_params) {
      record.lookup_index = -1;
    } else if (previous != nullptr && !previous->feature_params && record.label != kOtlNoLabel &&
               previous->label == record.label) {
      // Neighbours with one label are subtables of one lookup. Labels 7, 7, 9 at offsets 0, 20, 50
      // get lookups 0, 0, 1, and the map holds 7 and 9 once each. Skipping the map entry matters,
      // since a second 7 would count as a duplicate below.
      record.lookup_index = previous->lookup_index;
      continue;
    } else {
      record.lookup_index = lookups++;
    }
    // An unlabelled subtable is a lookup of its own that nothing can refer to.
    if (record.label == kOtlNoLabel) continue;
    LabelEntry& entry = otcArrayAppendGrowing<LabelEntry>(&table->label_map);
    entry.label = record.label;
    entry.lookup_index = record.lookup_index;
  }
  otlSort(table->label_map.data, size_t(table->label_map.count), sizeof(LabelEntry), CompareLabels,
          nullptr);
  // This also catches a lookup whose subtables are not neighbours: labels 7, 9, 7 enter 7 twice
  // and end here.
  for (int32_t i = 1; i < table->label_map.count; ++i)
    if (otcArrayAt<LabelEntry>(&table->label_map, i).label ==
        otcArrayAt<LabelEntry>(&table->label_map, i - 1).label)
      otcFatal(context, "[internal] duplicate subtable label encountered");
  // Must follow the sort, because otlLookupIndex bisects the map. A reference to feature
  // parameters gets -1.
  for (int32_t i = 0; i < table->subtables.count; ++i)
    if (IsReference(records[i]))
      records[i].lookup_index = otlLookupIndex(context, table, ReferencedLabel(records[i]));
}

// Step 2: feature indices, ordered by feature tag. Returns the feature count.
int32_t NumberFeatures(OTL_TABLE* table, OTL_BUILT* built) {
  OTL_SUBTABLE* records = Records(table);
  // Records without a script belong to no feature and keep feature_index -1. If they are not
  // references, their lookups are still numbered and written.
  int32_t* order =
      Select(table, built, [](const OTL_SUBTABLE& r) { return r.script != kOtlNoScript; });
  const int32_t n = built->order.count;
  otlSort(order, size_t(n), sizeof(int32_t), CompareTriples, records);
  int32_t triple = -1;
  // First pass: records of one triple get one number, in script order. Take 'kern' and 'liga'
  // under 'cyrl' and 'kern' under 'latn': they become 0, 1 and 2.
  for (int32_t k = 0; k < n; ++k) {
    if (k == 0 || CompareTriples(&order[k - 1], &order[k], records) != 0) ++triple;
    records[order[k]].feature_index = triple;
  }
  otlSort(order, size_t(n), sizeof(int32_t), CompareForFeatures, records);
  int32_t feature = -1, running = -1;
  for (int32_t k = 0; k < n; ++k) {
    OTL_SUBTABLE& record = records[order[k]];
    // Second pass: by feature tag the same three come as 0, 2, 1 and are renumbered 0, 1, 2, so
    // both 'kern' features precede 'liga'. The old number is kept in running because the field
    // itself is overwritten as the loop goes on.
    if (k == 0 || record.feature_index != running) {
      running = record.feature_index;
      ++feature;
    }
    record.feature_index = feature;
  }
  // With no record selected, feature is still -1 and the count is 0.
  return feature + 1;
}

// Step 3: one Script table per script tag, its default LangSys and the other
// LangSys tables in tag order. Sizes and offsets only; written by otlWrite.
void BuildScripts(OTC_CONTEXT* context, OTL_TABLE* table, OTL_BUILT* built) {
  OTL_SUBTABLE* records = Records(table);
  int32_t* order = otcArrayItems<int32_t>(&built->order);
  const int32_t n = built->order.count;
  // NumberFeatures left the array in feature order; here records of one script, and within it of
  // one language, have to be neighbours.
  otlSort(order, size_t(n), sizeof(int32_t), CompareTriples, records);
  for (int32_t k = 0; k < n;) {
    const uint32_t script = otlWrittenScriptTag(records[order[k]].script);
    ScriptEntry& entry = otcArrayAppendGrowing<ScriptEntry>(&built->scripts);
    entry.tag = script;
    entry.default_langsys = -1;
    entry.first_langsys = built->langsys.count;
    while (k < n && otlWrittenScriptTag(records[order[k]].script) == script) {
      const uint32_t language = records[order[k]].language;
      LangSysEntry& langsys = otcArrayAppendGrowing<LangSysEntry>(&built->langsys);
      langsys.tag = language;
      langsys.first_feature = built->langsys_features.count;
      int32_t last_feature = -1;
      for (; k < n && otlWrittenScriptTag(records[order[k]].script) == script &&
             records[order[k]].language == language;
           ++k) {
        const int32_t feature = records[order[k]].feature_index;
        // Several subtables of one triple share a feature index and lie together, so comparing
        // with the last one lists the feature once. An index too big for 16 bits would make
        // BuildFeatures fail on its offsets before anything is written.
        if (feature == last_feature) continue;
        otcArrayAppendGrowing<uint16_t>(&built->langsys_features) = uint16_t(feature);
        last_feature = feature;
      }
      langsys.feature_count = built->langsys_features.count - langsys.first_feature;
    }
    ScriptEntry& done = otcArrayAt<ScriptEntry>(&built->scripts, built->scripts.count - 1);
    done.langsys_count = built->langsys.count - done.first_langsys;
    // The default language sorts first among the tags.
    if (otcArrayAt<LangSysEntry>(&built->langsys, done.first_langsys).tag == kOtlDefaultLanguage) {
      // The default language leaves the run by moving its start. A run of three starting at 4
      // becomes default_langsys 4, first_langsys 5 and a count of 2.
      done.default_langsys = done.first_langsys++;
      --done.langsys_count;
    }
  }
  // The list opens with a 2-byte count and 6 bytes per script, a tag and an offset. For one script
  // whose default language has two features and whose one other language has one, the Script table
  // starts at 8. Its LangSys tables sit at 10 and 20 within it, it is 28 bytes long, and the list
  // comes to 36.
  int64_t at = 2 + 6 * int64_t(built->scripts.count);
  for (int32_t s = 0; s < built->scripts.count; ++s) {
    ScriptEntry& script = otcArrayAt<ScriptEntry>(&built->scripts, s);
    CheckOffset(context, "Script table", at);
    script.offset = int32_t(at);
    int64_t inner = 4 + 6 * int64_t(script.langsys_count);
    auto place = [&](int32_t index) {
      LangSysEntry& langsys = otcArrayAt<LangSysEntry>(&built->langsys, index);
      CheckOffset(context, "LangSys table", inner);
      langsys.offset = int32_t(inner);
      inner += 6 + 2 * int64_t(langsys.feature_count);
    };
    // The default language is placed first because otlWrite writes it first; both orders have to
    // change together.
    if (script.default_langsys >= 0) place(script.default_langsys);
    for (int32_t l = 0; l < script.langsys_count; ++l)
      place(script.first_langsys + l);
    at += inner;
  }
  built->script_list_size = at;
}

// Step 4: one Feature table per feature index with its distinct lookups in
// lookup order and the offset of its parameters, if any.
void BuildFeatures(OTC_CONTEXT* context, OTL_TABLE* table, OTL_BUILT* built, int32_t count) {
  OTL_SUBTABLE* records = Records(table);
  int32_t* order = otcArrayItems<int32_t>(&built->order);
  const int32_t n = built->order.count;
  // BuildScripts sorted the array by script, so feature order is restored before the records are
  // taken feature by feature.
  otlSort(order, size_t(n), sizeof(int32_t), CompareForFeatures, records);
  int32_t k = 0;
  for (int32_t f = 0; f < count; ++f) {
    FeatureEntry& entry = otcArrayAppendGrowing<FeatureEntry>(&built->features);
    // Feature numbers run without gaps from 0 to count - 1, so at least one record is left for
    // this feature and order[k] exists.
    entry.tag = records[order[k]].feature;
    entry.params = -1;
    entry.first_lookup = built->feature_lookups.count;
    int32_t last_lookup = -1;
    for (; k < n && records[order[k]].feature_index == f; ++k) {
      const OTL_SUBTABLE& record = records[order[k]];
      if (record.feature_params) {
        // A second parameter record is fatal even if it names the same subtable, since a Feature
        // table has room for one parameter offset.
        if (entry.params >= 0)
          otcFatal(context, "GPOS feature '%c%c%c%c' has more than one FeatureParameter subtable! ",
                   char(entry.tag >> 24), char(entry.tag >> 16), char(entry.tag >> 8),
                   char(entry.tag));
        entry.params = record.offset;
        if (IsReference(record)) {
          // The parameters live in the subtable registered under the label.
          const int32_t label = ReferencedLabel(record);
          int32_t found = -1;
          // The records are searched directly because the label map gives only -1 for parameters,
          // not where they lie.
          for (int32_t i = 0; i < table->subtables.count && found < 0; ++i)
            if (!IsReference(records[i]) && records[i].feature_params && records[i].label == label)
              found = i;
          if (found < 0) otcFatal(context, "(internal) label 0x%x not found", unsigned(label));
          entry.params = records[found].offset;
        }
        continue;
      }
      // A plain record that refers to a parameter label has index -1 and adds no lookup. Repeats
      // are neighbours through the sort, so the last index is enough to drop them.
      if (record.lookup_index < 0 || record.lookup_index == last_lookup) continue;
      otcArrayAppendGrowing<uint16_t>(&built->feature_lookups) = uint16_t(record.lookup_index);
      last_lookup = record.lookup_index;
    }
    entry.lookup_count = built->feature_lookups.count - entry.first_lookup;
  }
  // After the count come 6 bytes per feature, then the Feature tables of 4 bytes plus 2 per
  // lookup. One feature with one lookup starts at 8 and the list is 14 bytes long.
  int64_t at = 2 + 6 * int64_t(count);
  for (int32_t f = 0; f < count; ++f) {
    FeatureEntry& entry = otcArrayAt<FeatureEntry>(&built->features, f);
    CheckOffset(context, "Feature table", at);
    entry.offset = int32_t(at);
    at += 4 + 2 * int64_t(entry.lookup_count);
  }
  built->feature_list_size = at;
}

// Step 5: one Lookup table per lookup index with its subtables in area order.
void BuildLookups(OTC_CONTEXT* context, OTL_TABLE* table, OTL_BUILT* built) {
  OTL_SUBTABLE* records = Records(table);
  int32_t* order = Select(
      table, built, [](const OTL_SUBTABLE& r) { return !IsReference(r) && !r.feature_params; });
  const int32_t n = built->order.count;
  otlSort(order, size_t(n), sizeof(int32_t), CompareForLookups, records);
  // Records of one lookup are consecutive in this order (step 1 numbered them so).
  for (int32_t k = 0; k < n; ++k) {
    const OTL_SUBTABLE& record = records[order[k]];
    // Indices rise from 0 without gaps, so an index equal to the number of entries opens the next
    // lookup. Type and flag are taken from its first subtable; those of later subtables are not
    // compared.
    if (record.lookup_index >= built->lookups.count) {
      LookupEntry& entry = otcArrayAppendGrowing<LookupEntry>(&built->lookups);
      entry.type = record.lookup_type;
      entry.flag = record.lookup_flag;
      entry.first_subtable = built->lookup_subtables.count;
    }
    otcArrayAppendGrowing<int32_t>(&built->lookup_subtables) = record.offset;
    ++otcArrayAt<LookupEntry>(&built->lookups, built->lookups.count - 1).subtable_count;
  }
  int64_t at = 2 + 2 * int64_t(built->lookups.count);
  for (int32_t l = 0; l < built->lookups.count; ++l) {
    LookupEntry& entry = otcArrayAt<LookupEntry>(&built->lookups, l);
    CheckOffset(context, "Lookup table", at);
    entry.offset = int32_t(at);
    at += 6 + 2 * int64_t(entry.subtable_count);
  }
  // Past 0xFFFF every subtable offset of the last lookup is too large as well.
  if (at > INT32_MAX) CheckOffset(context, "lookup subtable", at);
  // The size has to be complete before the subtable offsets can be checked, as the subtable area
  // starts right after this list. That is why the check is a second pass.
  table->lookup_list_size = int32_t(at);
  for (int32_t l = 0; l < built->lookups.count; ++l) {
    const LookupEntry& entry = otcArrayAt<LookupEntry>(&built->lookups, l);
    for (int32_t s = 0; s < entry.subtable_count; ++s) {
      const int32_t area = otcArrayAt<int32_t>(&built->lookup_subtables, entry.first_subtable + s);
      // Offsets are measured from the Lookup table. With one lookup and one subtable at area
      // offset 0, the Lookup table starts at 4 and the list is 12 bytes long, giving 0 + 12 - 4 =
      // 8. otlWrite uses the same sum.
      CheckOffset(context, "lookup subtable", int64_t(area) + at - entry.offset);
    }
  }
}

}  // namespace

OTL_TABLE* otlTableNew(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  auto* table = static_cast<OTL_TABLE*>(otcAllocate(context, sizeof(OTL_TABLE)));
  // Zeroing leaves the built lists null, both set lists closed and the counters at 0, which the
  // other functions take as an empty table.
  std::memset(static_cast<void*>(table), 0, sizeof(OTL_TABLE));
  otcArrayInit(&table->subtables, kSubtablesInitial, kSubtablesStep);
  otcArrayInit(&table->label_map, kLabelsInitial, kLabelsStep);
  otcArrayInit(&table->coverages.sets, 10, 5);
  otcArrayInit(&table->classes.sets, 10, 5);
  table->version = 0x00010000;
  // The header is a 4-byte version and three 2-byte offsets, and the ScriptList follows it
  // directly at 10.
  table->script_list_offset = 10;
  return table;
}

// Accepts null. What the table holds is released before the table itself, because its fields are
// the handles to it.
void otlTableFree(OTC_CONTEXT* context, OTL_TABLE* table) {
  if (table == nullptr) return;
  FreeBuilt(context, table);
  otlSetsFree(context, table);
  otcArrayFree(&table->subtables);
  otcArrayFree(&table->label_map);
  otcRelease(context, table);
}

// Empties the table but keeps the storage of its arrays, the version and the ScriptList offset.
// The built lists are dropped, so otlFill has to run again before otlWrite.
void otlTableReuse(OTC_CONTEXT* context, OTL_TABLE* table) {
  FreeBuilt(context, table);
  otlSetsReuse(context, table);
  table->subtables.count = 0;
  table->label_map.count = 0;
  table->feature_list_offset = 0;
  table->lookup_list_offset = 0;
  table->lookup_list_size = 0;
  table->no_script_count = 0;
  table->reference_count = 0;
  table->params_count = 0;
}

// Stores one record per use of a subtable; its offset counts from the start of the subtable area.
// Records added after otlFill reach the lists only through another otlFill.
void otlSubtableAdd(OTC_CONTEXT* context, OTL_TABLE* table, uint32_t script, uint32_t language,
                    uint32_t feature, int lookup_type, int lookup_flag, int extension_type,
                    int32_t offset, int32_t label, int32_t value, bool feature_params) {
  otcUseHostAllocators(context);
  OTL_SUBTABLE& record = otcArrayAppendGrowing<OTL_SUBTABLE>(&table->subtables);
  record.script = script;
  record.language = language;
  record.feature = feature;
  record.lookup_type = lookup_type;
  record.lookup_flag = lookup_flag;
  record.extension_type = extension_type;
  record.offset = offset;
  record.label = label;
  record.value = value;
  record.feature_params = feature_params;
  // Both stay -1 until otlFill numbers the record.
  record.feature_index = -1;
  record.lookup_index = -1;
  // The three counters are independent, so one record can raise more than one of them.
  if (script == kOtlNoScript) ++table->no_script_count;
  if (IsReference(record)) ++table->reference_count;
  if (feature_params) ++table->params_count;
}

void otlFill(OTC_CONTEXT* context, OTL_TABLE* table) {
  otcUseHostAllocators(context);
  OTL_BUILT* built = NewBuilt(context, table);
  // Lookup indices come before feature numbering because CompareForFeatures sorts by them, and the
  // scripts need the final feature numbers.
  NumberLookups(context, table, built);
  const int32_t features = NumberFeatures(table, built);
  // The lists follow the header in order.
  BuildScripts(context, table, built);
  const int64_t feature_list = int64_t(table->script_list_offset) + built->script_list_size;
  CheckOffset(context, "FeatureList", feature_list);
  BuildFeatures(context, table, built, features);
  const int64_t lookup_list = feature_list + built->feature_list_size;
  CheckOffset(context, "LookupList", lookup_list);
  BuildLookups(context, table, built);
  table->feature_list_offset = uint16_t(feature_list);
  table->lookup_list_offset = uint16_t(lookup_list);
  // FeatureParams are measured from the Feature table that holds them.
  for (int32_t f = 0; f < built->features.count; ++f) {
    FeatureEntry& entry = otcArrayAt<FeatureEntry>(&built->features, f);
    if (entry.params < 0) continue;
    // The sum is the parameters' place in the whole table minus that of the Feature table. With
    // the FeatureList at 30, the Feature table 8 into it, the LookupList at 44 and 12 bytes long,
    // parameters at area offset 20 lie at 76 and the result is 76 - 38 = 38. The caller's subtable
    // area must therefore follow the LookupList without a gap.
    const int64_t offset =
        int64_t(entry.params) + lookup_list + table->lookup_list_size - feature_list - entry.offset;
    CheckOffset(context, "FeatureParams", offset);
    // From here on the field holds the offset to write, no longer an area offset. A repeated
    // otlFill starts from fresh entries, so nothing is converted twice.
    entry.params = int32_t(offset);
  }
}

// Works once NumberLookups has filled and sorted the map. Returns -1 for a label of feature
// parameters; an unknown label is fatal.
int32_t otlLookupIndex(OTC_CONTEXT* context, OTL_TABLE* table, int32_t label) {
  size_t index = 0;
  if (!otlSearch(&label, table->label_map.data, size_t(table->label_map.count), sizeof(LabelEntry),
                 CompareLabelKey, &index))
    otcFatal(context, "(internal) label 0x%x not found", unsigned(label));
  return otcArrayAt<LabelEntry>(&table->label_map, int32_t(index)).lookup_index;
}

// Writes in the very order the build steps used to assign offsets, and stops at the end of the
// LookupList. Each table's bytes must match the size counted for it there, or later offsets would
// point elsewhere.
void otlWrite(OTC_CONTEXT* context, OTL_TABLE* table) {
  const OTL_BUILT* built = table->built;
  if (built == nullptr) otcFatal(context, "[internal] layout lists written before they were built");
  otcWrite32(context, table->version);
  otcWrite16(context, table->script_list_offset);
  otcWrite16(context, table->feature_list_offset);
  otcWrite16(context, table->lookup_list_offset);

  auto write_langsys = [&](const LangSysEntry& langsys) {
    otcWrite16(context, 0);       // LookupOrder
    otcWrite16(context, 0xFFFF);  // no required feature
    otcWrite16(context, uint32_t(langsys.feature_count));
    for (int32_t i = 0; i < langsys.feature_count; ++i)
      otcWrite16(context,
                 otcArrayAt<uint16_t>(&built->langsys_features, langsys.first_feature + i));
  };
  otcWrite16(context, uint32_t(built->scripts.count));
  for (int32_t s = 0; s < built->scripts.count; ++s) {
    const ScriptEntry& script = otcArrayAt<ScriptEntry>(&built->scripts, s);
    otcWrite32(context, script.tag);
    otcWrite16(context, uint32_t(script.offset));
  }
  for (int32_t s = 0; s < built->scripts.count; ++s) {
    const ScriptEntry& script = otcArrayAt<ScriptEntry>(&built->scripts, s);
    const LangSysEntry* default_langsys =
        script.default_langsys >= 0
            ? &otcArrayAt<LangSysEntry>(&built->langsys, script.default_langsys)
            : nullptr;
    // Offset 0 means the script has no default LangSys; a real one is at least 4, as it lies
    // behind this table's own header.
    otcWrite16(context, default_langsys ? uint32_t(default_langsys->offset) : 0);
    otcWrite16(context, uint32_t(script.langsys_count));
    for (int32_t l = 0; l < script.langsys_count; ++l) {
      const LangSysEntry& langsys =
          otcArrayAt<LangSysEntry>(&built->langsys, script.first_langsys + l);
      otcWrite32(context, langsys.tag);
      otcWrite16(context, uint32_t(langsys.offset));
    }
    if (default_langsys) write_langsys(*default_langsys);
    for (int32_t l = 0; l < script.langsys_count; ++l)
      write_langsys(otcArrayAt<LangSysEntry>(&built->langsys, script.first_langsys + l));
  }

  otcWrite16(context, uint32_t(built->features.count));
  for (int32_t f = 0; f < built->features.count; ++f) {
    const FeatureEntry& feature = otcArrayAt<FeatureEntry>(&built->features, f);
    otcWrite32(context, feature.tag);
    otcWrite16(context, uint32_t(feature.offset));
  }
  for (int32_t f = 0; f < built->features.count; ++f) {
    const FeatureEntry& feature = otcArrayAt<FeatureEntry>(&built->features, f);
    // -1 marks a feature without parameters and is written as 0, the null offset.
    otcWrite16(context, feature.params < 0 ? 0 : uint32_t(feature.params));
    otcWrite16(context, uint32_t(feature.lookup_count));
    for (int32_t i = 0; i < feature.lookup_count; ++i)
      otcWrite16(context, otcArrayAt<uint16_t>(&built->feature_lookups, feature.first_lookup + i));
  }

  otcWrite16(context, uint32_t(built->lookups.count));
  for (int32_t l = 0; l < built->lookups.count; ++l)
    otcWrite16(context, uint32_t(otcArrayAt<LookupEntry>(&built->lookups, l).offset));
  for (int32_t l = 0; l < built->lookups.count; ++l) {
    const LookupEntry& lookup = otcArrayAt<LookupEntry>(&built->lookups, l);
    otcWrite16(context, uint32_t(lookup.type));
    otcWrite16(context, uint32_t(lookup.flag));
    otcWrite16(context, uint32_t(lookup.subtable_count));
    for (int32_t s = 0; s < lookup.subtable_count; ++s) {
      const int32_t area = otcArrayAt<int32_t>(&built->lookup_subtables, lookup.first_subtable + s);
      otcWrite16(context, uint32_t(area + table->lookup_list_size - lookup.offset));
    }
  }
}

namespace {

using SortCompare = int (*)(const void* a, const void* b, void* user);

// Sorts in place with no extra memory and takes n log n comparisons for any input order, which
// makes it the fallback of SortRange.
void HeapSort(unsigned char* bytes, size_t count, size_t size, SortCompare compare, void* user) {
  auto at = [&](size_t i) { return bytes + i * size; };
  auto sift = [&](size_t root, size_t end) {
    for (;;) {
      size_t child = 2 * root + 1;
      if (child >= end) return;
      // The larger child is the one to move up, or the parent would end up smaller than its other
      // child.
      if (child + 1 < end && compare(at(child), at(child + 1), user) < 0) ++child;
      if (compare(at(root), at(child), user) >= 0) return;
      SwapBytes(at(root), at(child), size);
      root = child;
    }
  };
  // Only the first half of the elements have children. With five elements i takes the values 1 and
  // 0, and testing before the decrement ends the unsigned loop.
  for (size_t i = count / 2; i-- > 0;)
    sift(i, count);
  // The largest element goes to the end and leaves the heap, which then shrinks by one.
  for (size_t end = count; end > 1; --end) {
    SwapBytes(at(0), at(end - 1), size);
    sift(0, end - 1);
  }
}

// Quicksort with a median of three; a range still being split after
// `depth` levels goes to the heap sort, so no order of the input (a feature
// file's rules are outside input) can make the sort quadratic.
void SortRange(unsigned char* bytes, size_t count, size_t size, SortCompare compare, void* user,
               int depth) {
  auto at = [&](size_t i) { return bytes + i * size; };
  size_t lo = 0, hi = count;  // the range [lo, hi) still to sort
  while (hi - lo > 1) {
    // Short ranges are finished by insertion, so the partitioning below has at least nine
    // elements.
    if (hi - lo <= 8) {
      for (size_t i = lo + 1; i < hi; ++i)
        for (size_t j = i; j > lo && compare(at(j - 1), at(j), user) > 0; --j)
          SwapBytes(at(j - 1), at(j), size);
      return;
    }
    // Each split uses up one level, whether it goes on by recursion or by the loop.
    if (depth-- <= 0) {
      HeapSort(at(lo), hi - lo, size, compare, user);
      return;
    }
    // Median of three as the pivot, kept at lo while partitioning.
    const size_t mid = lo + (hi - lo) / 2;
    // These three swaps order the first, middle and last elements, so the middle one is the
    // median; it then moves to lo, out of the way of the scans.
    if (compare(at(mid), at(lo), user) < 0) SwapBytes(at(mid), at(lo), size);
    if (compare(at(hi - 1), at(lo), user) < 0) SwapBytes(at(hi - 1), at(lo), size);
    if (compare(at(hi - 1), at(mid), user) < 0) SwapBytes(at(hi - 1), at(mid), size);
    SwapBytes(at(lo), at(mid), size);
    size_t i = lo + 1, j = hi - 1;
    for (;;) {
      // Both scans stop at elements equal to the pivot, so a range of many equal keys still splits
      // near the middle. The bounds on i and j keep the scans inside the range.
      while (i <= j && compare(at(i), at(lo), user) < 0)
        ++i;
      while (j > lo && compare(at(j), at(lo), user) > 0)
        --j;
      if (i >= j) break;
      SwapBytes(at(i), at(j), size);
      ++i;
      --j;
    }
    // Elements up to j are not above the pivot and those after it not below, so this puts the
    // pivot in its final place and it needs no more sorting.
    SwapBytes(at(lo), at(j), size);
    // [lo, j) and [j + 1, hi): recurse into the smaller, loop on the larger,
    // so the depth stays logarithmic.
    if (j - lo < hi - (j + 1)) {
      SortRange(at(lo), j - lo, size, compare, user, depth);
      lo = j + 1;
    } else {
      SortRange(at(j + 1), hi - (j + 1), size, compare, user, depth);
      hi = j;
    }
  }
}

}  // namespace

// Elements that compare equal may change places, so a comparison has to settle each order that
// matters. A count of 0 or 1 returns without touching the data.
void otlSort(void* base, size_t count, size_t size,
             int (*compare)(const void* a, const void* b, void* user), void* user) {
  int depth = 0;
  // Allows two levels per halving of the count: 1000 elements halve nine times before reaching 1,
  // so depth is 18.
  for (size_t n = count; n > 1; n >>= 1)
    depth += 2;
  SortRange(static_cast<unsigned char*>(base), count, size, compare, user, depth);
}

// The elements must be sorted in the order the comparison uses. On a miss, index is where the key
// would go: 8 among 3, 7, 9 gives 2, and an empty array gives 0.
bool otlSearch(const void* key, const void* base, size_t count, size_t size,
               int (*compare)(const void* key, const void* element), size_t* index) {
  const auto* bytes = static_cast<const unsigned char*>(base);
  size_t lo = 0, hi = count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int c = compare(key, bytes + mid * size);
    if (c == 0) {
      *index = mid;
      return true;
    }
    if (c < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  *index = lo;
  return false;
}
