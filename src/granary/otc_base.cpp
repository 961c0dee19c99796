// The BASE table: per axis (horizontal, vertical) a list of baseline tags and,
// per script, its default baseline and one coordinate per baseline tag.
//
// Scripts with the same default baseline and the same coordinates share one
// BaseScript table (also across the two axes), and every coordinate value is
// written once as a BaseCoord table. Both are found through hash tables, so
// that many scripts or coordinates cost time in proportion to the input.
//
// The table's offsets are 16 bits wide; a table whose offsets would not fit
// ends the compile ("BASE table too large") rather than wrapping them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otl_table.h"

namespace {

constexpr int64_t kMaxOffset = 0xFFFF;

// One script of an axis; `order` keeps the order the scripts were given in,
// so that sorting by tag is deterministic and a repeated tag keeps its last.
struct ScriptEntry {
  uint32_t tag;
  int32_t data;  // index of the shared BaseScript data
  int32_t order;
};

// Shared BaseScript data: the default baseline's index in the axis's tags
// and `count` coordinate indexes (into the module's values) from `first` of
// the module's coordinate-index pool.
struct ScriptData {
  uint16_t default_index;
  int32_t first;
  int32_t count;
  uint32_t hash;
};

struct BaseAxis {
  OTC_ARRAY tags;     // uint32_t (5, 5)
  OTC_ARRAY scripts;  // ScriptEntry (10, 10)
};

struct BaseModule {
  BaseAxis axes[2];
  OTC_ARRAY data;         // ScriptData (10, 10)
  OTC_ARRAY refs;         // int32_t: coordinate indexes of all the data (10, 20)
  OTC_ARRAY values;       // int16_t: the distinct coordinate values (10, 20)
  OTC_ARRAY data_slots;   // int32_t: hash table of `data`, -1 empty
  OTC_ARRAY value_slots;  // int32_t: hash table of `values`, -1 empty
  int32_t data_size;      // slots of the hash tables (powers of two; 0 before the first)
  int32_t value_size;

  // The layout built by fill. Only the data that a script refers to are
  // written (a replaced tag list or a repeated script can leave some unused),
  // in the order they were made; the coordinate values in order of first use.
  OTC_ARRAY data_place;   // int32_t per data: layout position, -1 unused
  OTC_ARRAY data_order;   // int32_t: the used data in layout order
  OTC_ARRAY value_place;  // int32_t per value: BaseCoord position, -1 unused
  OTC_ARRAY coord_order;  // int32_t: the used values in BaseCoord order
  OTC_ARRAY values_at;    // int64_t per used data: offset of its BaseValues table
  int64_t axis_offset[2];
  int64_t script_start;  // first BaseScript table
  int64_t coord_start;   // first BaseCoord table
};

BaseModule* BaseOf(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  return static_cast<BaseModule*>(context->base);
}

const char* AxisName(int axis) {
  return axis == 0 ? "horizontal" : "vertical";
}

int AxisIndex(int axis) {
  return axis == 0 ? 0 : 1;
}

uint32_t Mix(uint32_t hash, uint32_t value) {
  hash ^= value + 0x9E3779B9u + (hash << 6) + (hash >> 2);
  return hash;
}

uint32_t ValueHash(int16_t value) {
  uint32_t x = uint16_t(value) * 0x9E3779B1u;
  return x ^ (x >> 15);
}

// Open addressing over the first `size` (a power of two) int32_t slots of an
// OTC_ARRAY, each an index or -1 when empty; `count` holds the filled slots.
int32_t* Slots(OTC_ARRAY* table) {
  return otcArrayItems<int32_t>(table);
}

void ClearSlots(OTC_ARRAY* table, int32_t size) {
  if (table->capacity < size) otcArrayGrow(table, sizeof(int32_t), size - 1);
  table->count = 0;
  std::memset(table->data, 0xFF, sizeof(int32_t) * size_t(size));
}

ScriptData& DataAt(BaseModule* m, int32_t i) {
  return otcArrayAt<ScriptData>(&m->data, i);
}

const int32_t* Refs(const BaseModule* m, const ScriptData& d) {
  return otcArrayItems<int32_t>(&m->refs) + d.first;
}

// The hash tables are rebuilt at twice their size once half full.
void RehashValues(BaseModule* m, int32_t size) {
  m->value_size = size;
  ClearSlots(&m->value_slots, size);
  int32_t* slots = Slots(&m->value_slots);
  const int16_t* values = otcArrayItems<int16_t>(&m->values);
  for (int32_t i = 0; i < m->values.count; ++i) {
    uint32_t at = ValueHash(values[i]) & uint32_t(size - 1);
    while (slots[at] >= 0)
      at = (at + 1) & uint32_t(size - 1);
    slots[at] = i;
  }
  m->value_slots.count = m->values.count;
}

void RehashData(BaseModule* m, int32_t size) {
  m->data_size = size;
  ClearSlots(&m->data_slots, size);
  int32_t* slots = Slots(&m->data_slots);
  for (int32_t i = 0; i < m->data.count; ++i) {
    uint32_t at = DataAt(m, i).hash & uint32_t(size - 1);
    while (slots[at] >= 0)
      at = (at + 1) & uint32_t(size - 1);
    slots[at] = i;
  }
  m->data_slots.count = m->data.count;
}

// The index of a coordinate value, stored at its first use.
int32_t ValueIndex(BaseModule* m, int16_t value) {
  if ((m->value_slots.count + 1) * 2 > m->value_size)
    RehashValues(m, m->value_size == 0 ? 16 : m->value_size * 2);
  const int32_t size = m->value_size;
  int32_t* slots = Slots(&m->value_slots);
  uint32_t at = ValueHash(value) & uint32_t(size - 1);
  for (; slots[at] >= 0; at = (at + 1) & uint32_t(size - 1))
    if (otcArrayAt<int16_t>(&m->values, slots[at]) == value) return slots[at];
  otcArrayAppendGrowing<int16_t>(&m->values) = value;
  slots[at] = m->values.count - 1;
  ++m->value_slots.count;
  return m->values.count - 1;
}

// The shared data of a script: an existing entry with the same default
// index and the same coordinates, else a new one.
int32_t DataIndex(BaseModule* m, uint16_t default_index, int count, const int16_t* coordinates) {
  // The coordinate indexes go to the end of the pool first; a match takes
  // them back off.
  const int32_t first = m->refs.count;
  uint32_t hash = Mix(0x2545F491u, default_index);
  hash = Mix(hash, uint32_t(count));
  for (int i = 0; i < count; ++i) {
    const int32_t value = ValueIndex(m, coordinates[i]);
    otcArrayAppendGrowing<int32_t>(&m->refs) = value;
    hash = Mix(hash, uint32_t(value));
  }
  hash = uint32_t(otcHashMix(hash));
  if ((m->data_slots.count + 1) * 2 > m->data_size)
    RehashData(m, m->data_size == 0 ? 16 : m->data_size * 2);
  const int32_t size = m->data_size;
  int32_t* slots = Slots(&m->data_slots);
  const int32_t* refs = otcArrayItems<int32_t>(&m->refs) + first;
  uint32_t at = hash & uint32_t(size - 1);
  for (; slots[at] >= 0; at = (at + 1) & uint32_t(size - 1)) {
    const ScriptData& d = DataAt(m, slots[at]);
    if (d.hash == hash && d.default_index == default_index && d.count == count &&
        std::equal(refs, refs + count, Refs(m, d))) {
      m->refs.count = first;
      return slots[at];
    }
  }
  ScriptData& d = otcArrayAppendGrowing<ScriptData>(&m->data);
  d.default_index = default_index;
  d.first = first;
  d.count = count;
  d.hash = hash;
  slots[at] = m->data.count - 1;
  ++m->data_slots.count;
  return m->data.count - 1;
}

bool ScriptBefore(const ScriptEntry& a, const ScriptEntry& b) {
  return a.tag != b.tag ? a.tag < b.tag : a.order < b.order;
}

// Sorts an axis's scripts by tag; of a tag given more than once the last
// record stands (a script list is searched by tag, so two records of one
// script would leave the choice to the reader).
void SortScripts(OTC_CONTEXT* context, BaseAxis& axis, int index) {
  ScriptEntry* scripts = otcArrayItems<ScriptEntry>(&axis.scripts);
  const int32_t n = axis.scripts.count;
  std::sort(scripts, scripts + n, ScriptBefore);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (i + 1 < n && scripts[i + 1].tag == scripts[i].tag) {
      const uint32_t t = scripts[i].tag;
      otcMessage(context, kOtcWarning,
                 "script %c%c%c%c given more than once for %s axis; the last record is kept",
                 char(t >> 24), char(t >> 16), char(t >> 8), char(t), AxisName(index));
      continue;
    }
    scripts[kept++] = scripts[i];
  }
  axis.scripts.count = kept;
}

[[noreturn]] void TooLarge(OTC_CONTEXT* context) {
  otcFatal(context, "BASE table too large");
}

void CheckOffset(OTC_CONTEXT* context, int64_t offset) {
  if (offset < 0 || offset > kMaxOffset) TooLarge(context);
}

int64_t AxisSize(const BaseAxis& axis) {
  return 4 + (2 + 4 * int64_t(axis.tags.count)) + (2 + 6 * int64_t(axis.scripts.count));
}

int64_t ScriptListOffset(const BaseAxis& axis) {
  return 4 + 2 + 4 * int64_t(axis.tags.count);
}

// Where the BaseScript table of used data at layout position k starts.
int64_t ScriptAt(const BaseModule* m, int32_t k) {
  return m->script_start + 6 * int64_t(k);
}

// Sets `array` to `count` int32_t elements of -1.
void FillUnset(OTC_ARRAY* array, int32_t count) {
  if (count > 0 && array->capacity < count) otcArrayGrow(array, sizeof(int32_t), count - 1);
  if (count > 0) std::memset(array->data, 0xFF, sizeof(int32_t) * size_t(count));
  array->count = count;
}

// Gives the data that a script refers to their layout positions, in the
// order they were made, and their values BaseCoord positions in order of
// first use; what no script refers to keeps -1 and is not written.
void Place(BaseModule* m) {
  FillUnset(&m->data_place, m->data.count);
  FillUnset(&m->value_place, m->values.count);
  int32_t* place = otcArrayItems<int32_t>(&m->data_place);
  for (const BaseAxis& axis : m->axes) {
    const ScriptEntry* scripts = otcArrayItems<ScriptEntry>(&axis.scripts);
    for (int32_t i = 0; i < axis.scripts.count; ++i)
      place[scripts[i].data] = 0;
  }
  int32_t coords = 0;
  int32_t* value_place = otcArrayItems<int32_t>(&m->value_place);
  for (int32_t index = 0; index < m->data.count; ++index) {
    if (place[index] < 0) continue;
    place[index] = m->data_order.count;
    otcArrayAppendGrowing<int32_t>(&m->data_order) = index;
    const ScriptData& d = DataAt(m, index);
    const int32_t* refs = Refs(m, d);
    for (int32_t i = 0; i < d.count; ++i)
      if (value_place[refs[i]] < 0) value_place[refs[i]] = coords++;
  }
  FillUnset(&m->coord_order, coords);
  int32_t* order = otcArrayItems<int32_t>(&m->coord_order);
  for (int32_t v = 0; v < m->values.count; ++v)
    if (value_place[v] >= 0) order[value_place[v]] = v;
}

void ResetLayout(BaseModule* m) {
  m->data_place.count = 0;
  m->data_order.count = 0;
  m->value_place.count = 0;
  m->coord_order.count = 0;
  m->values_at.count = 0;
  m->axis_offset[0] = m->axis_offset[1] = 0;
  m->script_start = m->coord_start = 0;
}

}  // namespace

// --- Module operations -----------------------------------------------------------

void baseNew(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  auto* m = static_cast<BaseModule*>(otcAllocate(context, sizeof(BaseModule)));
  std::memset(static_cast<void*>(m), 0, sizeof(BaseModule));
  for (BaseAxis& axis : m->axes) {
    otcArrayInit(&axis.tags, 5, 5);
    otcArrayInit(&axis.scripts, 10, 10);
  }
  otcArrayInit(&m->data, 10, 10);
  otcArrayInit(&m->refs, 10, 20);
  otcArrayInit(&m->values, 10, 20);
  otcArrayInit(&m->data_slots, 16, 16);
  otcArrayInit(&m->value_slots, 16, 16);
  otcArrayInit(&m->data_place, 10, 10);
  otcArrayInit(&m->data_order, 10, 10);
  otcArrayInit(&m->value_place, 10, 20);
  otcArrayInit(&m->coord_order, 10, 20);
  otcArrayInit(&m->values_at, 10, 10);
  context->base = m;
}

void baseReuse(OTC_CONTEXT* context) {
  BaseModule* m = BaseOf(context);
  if (m == nullptr) return;
  OTC_ARRAY* arrays[] = {
      &m->axes[0].tags, &m->axes[0].scripts, &m->axes[1].tags, &m->axes[1].scripts, &m->data,
      &m->refs,         &m->values,          &m->data_slots,   &m->value_slots,     &m->data_place,
      &m->data_order,   &m->value_place,     &m->coord_order,  &m->values_at};
  for (OTC_ARRAY* array : arrays) {
    otcArrayFree(array);
    array->count = 0;
  }
  // The step of the growing lists may have been raised; start afresh.
  otcArrayInit(&m->refs, 10, 20);
  otcArrayInit(&m->values, 10, 20);
  otcArrayInit(&m->data, 10, 10);
  for (BaseAxis& axis : m->axes)
    otcArrayInit(&axis.scripts, 10, 10);
  otcArrayInit(&m->data_order, 10, 10);
  otcArrayInit(&m->values_at, 10, 10);
  m->data_size = m->value_size = 0;
  ResetLayout(m);
}

void baseFree(OTC_CONTEXT* context) {
  BaseModule* m = BaseOf(context);
  if (m == nullptr) return;
  baseReuse(context);
  otcRelease(context, m);
  context->base = nullptr;
}

int baseFill(OTC_CONTEXT* context) {
  BaseModule* m = BaseOf(context);
  if (m == nullptr) return 0;
  ResetLayout(m);
  bool present = false;
  for (int a = 0; a < 2; ++a) {
    BaseAxis& axis = m->axes[a];
    if (axis.tags.count == 0) continue;
    if (axis.scripts.count == 0)
      otcFatal(context, "scripts not specified for %s baseline axis", AxisName(a));
    SortScripts(context, axis, a);
    present = true;
  }
  if (!present) return 0;

  // Scripts of an axis without tags were dropped with their tag list.
  Place(m);
  int64_t offset = 8;
  for (int a = 0; a < 2; ++a) {
    BaseAxis& axis = m->axes[a];
    if (axis.tags.count == 0) continue;
    m->axis_offset[a] = offset;
    CheckOffset(context, offset);
    CheckOffset(context, ScriptListOffset(axis));
    if (axis.tags.count > 0xFFFF || axis.scripts.count > 0xFFFF) TooLarge(context);
    offset += AxisSize(axis);
  }
  m->script_start = offset;
  offset += 6 * int64_t(m->data_order.count);
  for (int32_t k = 0; k < m->data_order.count; ++k) {
    const ScriptData& d = DataAt(m, otcArrayAt<int32_t>(&m->data_order, k));
    if (d.count > 0xFFFF) TooLarge(context);
    CheckOffset(context, offset - ScriptAt(m, k));
    otcArrayAppendGrowing<int64_t>(&m->values_at) = offset;
    offset += 4 + 2 * int64_t(d.count);
  }
  m->coord_start = offset;

  // Every offset measured from where the format measures it.
  for (int a = 0; a < 2; ++a) {
    const BaseAxis& axis = m->axes[a];
    if (axis.tags.count == 0) continue;
    const int64_t list = m->axis_offset[a] + ScriptListOffset(axis);
    const ScriptEntry* scripts = otcArrayItems<ScriptEntry>(&axis.scripts);
    for (int32_t i = 0; i < axis.scripts.count; ++i)
      CheckOffset(context,
                  ScriptAt(m, otcArrayAt<int32_t>(&m->data_place, scripts[i].data)) - list);
  }
  for (int32_t k = 0; k < m->data_order.count; ++k) {
    const ScriptData& d = DataAt(m, otcArrayAt<int32_t>(&m->data_order, k));
    const int64_t values = otcArrayAt<int64_t>(&m->values_at, k);
    const int32_t* refs = Refs(m, d);
    for (int32_t i = 0; i < d.count; ++i)
      CheckOffset(context, m->coord_start +
                               4 * int64_t(otcArrayAt<int32_t>(&m->value_place, refs[i])) - values);
  }
  return 1;
}

void baseWrite(OTC_CONTEXT* context) {
  BaseModule* m = BaseOf(context);
  if (m == nullptr) return;
  otcWrite32(context, 0x00010000);
  otcWrite16(context, uint32_t(m->axis_offset[0]));
  otcWrite16(context, uint32_t(m->axis_offset[1]));
  for (int a = 0; a < 2; ++a) {
    const BaseAxis& axis = m->axes[a];
    if (axis.tags.count == 0) continue;
    const int64_t list = m->axis_offset[a] + ScriptListOffset(axis);
    otcWrite16(context, 4);
    otcWrite16(context, uint32_t(ScriptListOffset(axis)));
    otcWrite16(context, uint32_t(axis.tags.count));
    for (int32_t i = 0; i < axis.tags.count; ++i)
      otcWrite32(context, otcArrayAt<uint32_t>(&axis.tags, i));
    otcWrite16(context, uint32_t(axis.scripts.count));
    const ScriptEntry* scripts = otcArrayItems<ScriptEntry>(&axis.scripts);
    for (int32_t i = 0; i < axis.scripts.count; ++i) {
      otcWrite32(context, scripts[i].tag);
      otcWrite16(
          context,
          uint32_t(ScriptAt(m, otcArrayAt<int32_t>(&m->data_place, scripts[i].data)) - list));
    }
  }
  for (int32_t k = 0; k < m->data_order.count; ++k) {
    otcWrite16(context, uint32_t(otcArrayAt<int64_t>(&m->values_at, k) - ScriptAt(m, k)));
    otcWrite16(context, 0);  // DefaultMinMax
    otcWrite16(context, 0);  // BaseLangSysCount
  }
  for (int32_t k = 0; k < m->data_order.count; ++k) {
    const ScriptData& d = DataAt(m, otcArrayAt<int32_t>(&m->data_order, k));
    const int64_t values = otcArrayAt<int64_t>(&m->values_at, k);
    otcWrite16(context, d.default_index);
    otcWrite16(context, uint32_t(d.count));
    const int32_t* refs = Refs(m, d);
    for (int32_t i = 0; i < d.count; ++i)
      otcWrite16(context,
                 uint32_t(m->coord_start +
                          4 * int64_t(otcArrayAt<int32_t>(&m->value_place, refs[i])) - values));
  }
  const int32_t* order = otcArrayItems<int32_t>(&m->coord_order);
  for (int32_t c = 0; c < m->coord_order.count; ++c) {
    otcWrite16(context, 1);  // BaseCoord format
    otcWrite16(context, uint16_t(otcArrayAt<int16_t>(&m->values, order[c])));
  }
}

// --- Calls of the grammar ------------------------------------------------------------

void baseSetTagList(OTC_CONTEXT* context, int axis, int count, const uint32_t* tags) {
  BaseModule* m = BaseOf(context);
  const int a = AxisIndex(axis);
  for (int i = 1; i < count; ++i)
    if (tags[i] < tags[i - 1])
      otcFatal(context, "baseline tag list not sorted for %s axis", AxisName(a));
  BaseAxis& target = m->axes[a];
  // A new tag list starts the axis afresh: the indexes and coordinate counts
  // of scripts given for the old list would not fit the new one.
  target.scripts.count = 0;
  target.tags.count = 0;
  if (count <= 0) return;
  otcArrayGrow(&target.tags, sizeof(uint32_t), count - 1);
  std::memcpy(target.tags.data, tags, sizeof(uint32_t) * size_t(count));
  target.tags.count = count;
}

void baseAddScript(OTC_CONTEXT* context, int axis, uint32_t script, uint32_t default_baseline,
                   int count, const int16_t* coordinates) {
  BaseModule* m = BaseOf(context);
  const int a = AxisIndex(axis);
  BaseAxis& target = m->axes[a];
  if (target.tags.count == 0)
    otcFatal(context, "baseline tags not specified for %s axis", AxisName(a));
  int32_t index = -1;
  const uint32_t* tags = otcArrayItems<uint32_t>(&target.tags);
  for (int32_t i = 0; i < target.tags.count; ++i)
    if (tags[i] == default_baseline) index = i;
  if (index < 0)
    otcFatal(context, "baseline %c%c%c%c not specified for %s axis", char(default_baseline >> 24),
             char(default_baseline >> 16), char(default_baseline >> 8), char(default_baseline),
             AxisName(a));
  if (index > 0xFFFF) TooLarge(context);
  const int32_t data = DataIndex(m, uint16_t(index), std::max(count, 0), coordinates);
  ScriptEntry& entry = otcArrayAppendGrowing<ScriptEntry>(&target.scripts);
  entry.tag = otlWrittenScriptTag(script);
  entry.data = data;
  entry.order = target.scripts.count - 1;
}
