// The layout table builder under the compiler's GSUB, GPOS and GDEF tables:
// the coverage and class definition sections (otl_coverage.cpp), and the
// script, feature and lookup lists built from the registered subtables, with
// lookup numbering and label resolution (otl_table.cpp). The callers write
// their subtables and the two sections after the lists; every value goes out
// big-endian through the compiler's output (otcWrite16/otcWrite32). Errors
// are internal inconsistencies of the callers and are fatal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "granary/otc_array.h"

struct OTC_CONTEXT;
struct OTL_BUILT;  // the lists built by otlFill (otl_table.cpp)

inline constexpr uint32_t kOtlNoScript = 0xFFFFFFFF;  // a record of no script
inline constexpr uint32_t kOtlDefaultLanguage = 0x20202020;
inline constexpr int32_t kOtlNoLabel = -1;
inline constexpr int32_t kOtlLabelReference = 0x8000;  // the record only refers to a label
// The tag a script is written under: the compiler holds the default script
// as four blanks, which fonts name 'DFLT'.
inline constexpr uint32_t otlWrittenScriptTag(uint32_t script) {
  return script == kOtlDefaultLanguage ? 0x44464C54 : script;
}

// One registered subtable.
struct OTL_SUBTABLE {
  uint32_t script;  // kOtlNoScript: takes part in lookup numbering only
  uint32_t language;
  uint32_t feature;
  int32_t lookup_type;
  int32_t lookup_flag;
  int32_t extension_type;  // the real lookup type of a type 9 (or 7) record, else 0
  int32_t offset;          // in the subtable area
  int32_t label;           // kOtlNoLabel, or a label (kOtlLabelReference: a reference)
  int32_t value;           // the caller's
  bool feature_params;     // the subtable holds feature parameters
  // Filled by otlFill.
  int32_t feature_index;
  int32_t lookup_index;  // -1 for feature parameters
};

// One coverage or class definition being collected or built.
struct OTL_SET {
  OTC_ARRAY items;  // uint16_t glyphs (coverage) or uint32_t (glyph << 16 | class)
  int32_t offset;   // in its section
  int32_t format;   // 1 or 2
  int32_t size;     // bytes
};

struct OTL_SETS {
  OTC_ARRAY sets;  // OTL_SET, in order of creation (10, 5)
  bool building;   // between Begin and End
  int32_t section_size;
};

struct OTL_TABLE {
  OTC_ARRAY subtables;  // OTL_SUBTABLE (10, 5)
  OTC_ARRAY label_map;  // (label, lookup index) pairs, sorted by label (50, 100)
  OTL_SETS coverages;
  OTL_SETS classes;
  // Known after otlFill.
  uint32_t version;             // 0x00010000
  uint16_t script_list_offset;  // always 10
  uint16_t feature_list_offset;
  uint16_t lookup_list_offset;
  int32_t lookup_list_size;  // also the distance from the LookupList to the subtable area
  int32_t no_script_count;
  int32_t reference_count;
  int32_t params_count;
  OTL_BUILT* built;  // the script, feature and lookup lists
};

// --- Coverage and class definitions (otl_coverage.cpp) ---
void otlCoverageBegin(OTC_CONTEXT* context, OTL_TABLE* table);
// A glyph given twice to one coverage is fatal, naming the glyph.
void otlCoverageAddGlyph(OTC_CONTEXT* context, OTL_TABLE* table, uint16_t glyph);
int32_t otlCoverageEnd(OTC_CONTEXT* context, OTL_TABLE* table);
int32_t otlCoverageSectionSize(OTC_CONTEXT* context, OTL_TABLE* table);
void otlCoverageWriteAll(OTC_CONTEXT* context, OTL_TABLE* table);
void otlClassBegin(OTC_CONTEXT* context, OTL_TABLE* table);
// Class 0 is ignored; a glyph given twice to one class definition is fatal.
void otlClassAddGlyph(OTC_CONTEXT* context, OTL_TABLE* table, uint16_t glyph, uint16_t klass);
int32_t otlClassEnd(OTC_CONTEXT* context, OTL_TABLE* table);
int32_t otlClassSectionSize(OTC_CONTEXT* context, OTL_TABLE* table);
void otlClassWriteAll(OTC_CONTEXT* context, OTL_TABLE* table);
// What both sections hold at one moment: the sets made after it can be
// dropped again (otlSetsTruncate) once nothing refers to them.
struct OTL_SETS_MARK {
  int32_t coverages;
  int32_t coverage_size;
  int32_t classes;
  int32_t class_size;
};
OTL_SETS_MARK otlSetsMark(const OTL_TABLE* table);
void otlSetsTruncate(OTC_CONTEXT* context, OTL_TABLE* table, const OTL_SETS_MARK& mark);
// The coverage (class definition) at `offset` in the section of `from`, added
// to `to`; returns its offset there. An offset no set has is fatal.
int32_t otlCoverageCopy(OTC_CONTEXT* context, OTL_TABLE* from, int32_t offset, OTL_TABLE* to);
int32_t otlClassCopy(OTC_CONTEXT* context, OTL_TABLE* from, int32_t offset, OTL_TABLE* to);
// Part of otlTableReuse and otlTableFree.
void otlSetsReuse(OTC_CONTEXT* context, OTL_TABLE* table);
void otlSetsFree(OTC_CONTEXT* context, OTL_TABLE* table);

// --- The lists (otl_table.cpp) ---
OTL_TABLE* otlTableNew(OTC_CONTEXT* context);
void otlTableFree(OTC_CONTEXT* context, OTL_TABLE* table);
void otlTableReuse(OTC_CONTEXT* context, OTL_TABLE* table);
void otlSubtableAdd(OTC_CONTEXT* context, OTL_TABLE* table, uint32_t script, uint32_t language,
                    uint32_t feature, int lookup_type, int lookup_flag, int extension_type,
                    int32_t offset, int32_t label, int32_t value, bool feature_params);
void otlFill(OTC_CONTEXT* context, OTL_TABLE* table);
int32_t otlLookupIndex(OTC_CONTEXT* context, OTL_TABLE* table, int32_t label);
void otlWrite(OTC_CONTEXT* context, OTL_TABLE* table);
// Quicksort with a user pointer (not stable); binary search giving the
// insertion index when not found.
void otlSort(void* base, size_t count, size_t size,
             int (*compare)(const void* a, const void* b, void* user), void* user);
bool otlSearch(const void* key, const void* base, size_t count, size_t size,
               int (*compare)(const void* key, const void* element), size_t* index);
