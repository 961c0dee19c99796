// The multiple-master tables of a whole font: fvar (the design axes and the
// named instances), MMSD (the axis and instance texts and the host's style
// records) and MMFX (the metrics, each a small Type 2 program that blends
// its per-master values for whatever instance a reader asks for).
//
// The three modules share one record on the context. Metric programs are
// stored once: the records stay sorted by program (length, then bytes), so
// an identical program is found by binary search and shares its bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "granary/kw_cff_reader.h"
#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"

namespace {

constexpr uint32_t kVersion = 0x00010000;
constexpr uint16_t kNamedMetrics = 8;  // ids 0 to 7 must each be given once
// The table counts its metrics in 16 bits: with the eight named ones, the
// automatic ids 8..0xFFFE fill that count exactly.
constexpr uint32_t kLargestId = 0xFFFE;
constexpr int64_t kLargestOffset = 0xFFFF;
constexpr int kDesignValues = 16;  // the context's default design vector
// The longest program otcEncodeBlend makes: five bytes a number, the blend
// count and two operators.
constexpr int kProgramRoom = 5 * otc::kCffMaxMasters + 3;
constexpr int kSnippetValues = 48;  // what CffRunSnippet may leave

// fvar's fixed sizes.
constexpr uint16_t kFvarDataOffset = 16;
constexpr uint16_t kFvarSizePairs = 2;
constexpr uint16_t kFvarAxisSize = 20;
// MMSD's fixed sizes.
constexpr int64_t kMmsdAxisPart = 12;
constexpr uint16_t kMmsdAxisRecord = 4;
constexpr uint16_t kMmsdInstanceRecord = 2;
constexpr uint16_t kMmsdStyleRecord = 18;
// MMFX's header: version, count and offSize.
constexpr int64_t kMmfxHeader = 8;

// One metric: its id and where its program lies in the store.
struct MM_METRIC {
  uint16_t id;
  uint16_t length;
  int32_t offset;
};

struct MmModule {
  // fvar: the name IDs nameAddUser gave, and the instances' coordinates
  // (axis count values each).
  OTC_ARRAY axis_names;      // uint16_t (4, 11)
  OTC_ARRAY instance_names;  // uint16_t (12, 12)
  OTC_ARRAY coordinates;     // int32_t (48, 48)
  uint16_t axis_count;
  uint16_t instance_count;

  // MMSD: the parts' offsets and where the texts begin.
  uint16_t instance_part;
  uint16_t style_part;
  uint16_t texts_start;

  // MMFX.
  OTC_ARRAY metrics;  // MM_METRIC, sorted by program (1 000, 2 000)
  OTC_ARRAY store;    // uint8_t: the programs (5 000, 10 000)
  OTC_ARRAY by_id;    // int32_t: the metrics in id order, made by fill
  uint32_t next_id;   // 8 onwards
  uint16_t off_size;
};

void InitArrays(MmModule* m) {
  otcArrayInit(&m->axis_names, 4, 11);
  otcArrayInit(&m->instance_names, 12, 12);
  otcArrayInit(&m->coordinates, 48, 48);
  otcArrayInit(&m->metrics, 1000, 2000);
  otcArrayInit(&m->store, 5000, 10000);
  otcArrayInit(&m->by_id, 1000, 2000);
}

MmModule* MmOf(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  if (context->mm == nullptr) {
    auto* m = static_cast<MmModule*>(otcAllocate(context, sizeof(MmModule)));
    std::memset(static_cast<void*>(m), 0, sizeof(MmModule));
    InitArrays(m);
    m->next_id = kNamedMetrics;
    context->mm = m;
  }
  return static_cast<MmModule*>(context->mm);
}

const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

int32_t DesignValue(const OTC_CONTEXT* context, int32_t axis) {
  return axis < kDesignValues ? context->design_values[axis] : 0;
}

int32_t Coordinate(const OTC_INSTANCE& instance, int32_t axis) {
  return axis < instance.values.count ? otcArrayAt<int32_t>(&instance.values, axis) : 0;
}

const uint8_t* Store(const MmModule* m) {
  return static_cast<const uint8_t*>(m->store.data);
}

// --- Metric programs -------------------------------------------------------

int CompareProgram(const MmModule* m, const MM_METRIC& metric, const uint8_t* bytes, int length) {
  if (metric.length != length) return metric.length < length ? -1 : 1;
  return std::memcmp(Store(m) + metric.offset, bytes, size_t(length));
}

// The first record whose program is not below (bytes, length); *found when
// that record's program is the same.
int32_t FindProgram(const MmModule* m, const uint8_t* bytes, int length, bool* found) {
  int32_t low = 0, high = m->metrics.count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (CompareProgram(m, otcArrayAt<MM_METRIC>(&m->metrics, middle), bytes, length) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  *found = low < m->metrics.count &&
           CompareProgram(m, otcArrayAt<MM_METRIC>(&m->metrics, low), bytes, length) == 0;
  return low;
}

int EncodeProgram(OTC_CONTEXT* context, const int16_t* values, uint8_t* out) {
  const int masters = std::clamp<int>(context->master_count, 1, otc::kCffMaxMasters);
  // A program holds each master's difference from the first as a 16-bit
  // number. A wider difference would come back as another value, so it is
  // held to the widest the program can carry, and the user is told.
  int16_t held[otc::kCffMaxMasters];
  bool clamped = false;
  for (int i = 0; i < masters; ++i) {
    const int32_t difference = int32_t(values[i]) - values[0];
    const int32_t kept = std::clamp<int32_t>(difference, -32768, 32767);
    clamped = clamped || kept != difference;
    held[i] = int16_t(values[0] + kept);
  }
  if (clamped) {
    otcMessage(
        context, 1,
        "metric values of the masters differ by more than 32767; the difference was reduced");
  }
  return otcEncodeBlend(held, masters, out);
}

// Inserts a record at `at`, its program at `offset` of the store.
void InsertMetric(MmModule* m, int32_t at, uint16_t id, int length, int32_t offset) {
  otcArrayAppendGrowing<MM_METRIC>(&m->metrics);
  MM_METRIC* metrics = otcArrayItems<MM_METRIC>(&m->metrics);
  std::memmove(metrics + at + 1, metrics + at,
               sizeof(MM_METRIC) * size_t(m->metrics.count - 1 - at));
  metrics[at] = MM_METRIC{id, uint16_t(length), offset};
}

int32_t StoreProgram(MmModule* m, const uint8_t* bytes, int length) {
  const int32_t offset = m->store.count;
  otcArrayAppendBytes(&m->store, bytes, size_t(length));
  return offset;
}

// The first number of a program (the first master's value) as 16.16: what
// a metric is worth when no font reader can blend it.
int32_t FirstNumber(const uint8_t* bytes, int length) {
  if (length < 1) return 0;
  const int b0 = bytes[0];
  int32_t value = 0;
  if (b0 >= 32 && b0 <= 246) {
    value = b0 - 139;
  } else if (b0 >= 247 && b0 <= 250 && length >= 2) {
    value = (b0 - 247) * 256 + bytes[1] + 108;
  } else if (b0 >= 251 && b0 <= 254 && length >= 2) {
    value = -(b0 - 251) * 256 - bytes[1] - 108;
  } else if (b0 == 28 && length >= 3) {
    value = int16_t(bytes[1] << 8 | bytes[2]);
  }
  return value * 65536;
}

void ClearFvar(MmModule* m) {
  m->axis_names.count = 0;
  m->instance_names.count = 0;
  m->coordinates.count = 0;
  m->axis_count = m->instance_count = 0;
}

void FreeArrays(MmModule* m) {
  OTC_ARRAY* arrays[] = {&m->axis_names, &m->instance_names, &m->coordinates,
                         &m->metrics,    &m->store,          &m->by_id};
  for (OTC_ARRAY* array : arrays) {
    otcArrayFree(array);
    array->count = 0;
  }
}

void FreeMmModule(OTC_CONTEXT* context) {
  if (context->mm == nullptr) return;
  otcUseHostAllocators(context);
  auto* m = static_cast<MmModule*>(context->mm);
  FreeArrays(m);
  otcRelease(context, m);
  context->mm = nullptr;
}

uint16_t Count16(int32_t count) {
  return uint16_t(std::clamp<int32_t>(count, 0, 0xFFFF));
}

}  // namespace

// --- Metrics ---------------------------------------------------------------

uint16_t mmMetricAdd(OTC_CONTEXT* context, const int16_t* values) {
  MmModule* m = MmOf(context);
  uint8_t program[kProgramRoom];
  const int length = EncodeProgram(context, values, program);
  bool found = false;
  const int32_t at = FindProgram(m, program, length, &found);
  if (found) return otcArrayAt<MM_METRIC>(&m->metrics, at).id;
  // Ids are 16 bits wide in the table and in the builders that hold them;
  // wrapping would hand two metrics one id.
  if (m->next_id > kLargestId) otcFatal(context, "too many metrics");
  const auto id = uint16_t(m->next_id++);
  InsertMetric(m, at, id, length, StoreProgram(m, program, length));
  return id;
}

uint16_t mmMetricSet(OTC_CONTEXT* context, uint16_t id, const int16_t* values) {
  MmModule* m = MmOf(context);
  uint8_t program[kProgramRoom];
  const int length = EncodeProgram(context, values, program);
  bool found = false;
  int32_t at = FindProgram(m, program, length, &found);
  int32_t offset = 0;
  if (found) {
    offset = otcArrayAt<MM_METRIC>(&m->metrics, at).offset;
    ++at;
  } else {
    offset = StoreProgram(m, program, length);
  }
  InsertMetric(m, at, id, length, offset);
  return id;
}

int32_t mmMetricValue(OTC_CONTEXT* context, uint16_t id) {
  MmModule* m = MmOf(context);
  // The search runs from the last record back; the records are in program
  // order, so of an id set twice this finds the one with the later program.
  for (int32_t i = m->metrics.count - 1; i >= 0; --i) {
    const MM_METRIC& metric = otcArrayAt<MM_METRIC>(&m->metrics, i);
    if (metric.id != id) continue;
    const uint8_t* program = Store(m) + metric.offset;
    auto* reader = static_cast<otc::CFF_READER*>(context->cff_reader);
    // Without a reader (only a context a test builds has none) the value is
    // the first master's, the program's first number.
    if (reader == nullptr) return FirstNumber(program, metric.length);
    int32_t left[kSnippetValues] = {};
    const int count = otc::CffRunSnippet(reader, program, metric.length, left);
    return count > 0 ? left[0] : 0;
  }
  otcFatal(context, "Metric id <%u> not found", unsigned(id));
}

uint16_t mmAddValue(OTC_CONTEXT* context, const int16_t* values) {
  return mmMetricAdd(context, values);
}

int32_t mmDefaultValue(OTC_CONTEXT* context, uint16_t id) {
  // The reader normally rests at the font's own design vector; setting it
  // again costs little and keeps the value the default instance's.
  auto* reader = static_cast<otc::CFF_READER*>(context->cff_reader);
  const int axes = std::clamp<int32_t>(context->axes.count, 0, otc::kCffMaxAxes);
  if (reader != nullptr && axes > 0)
    otc::CffSetUserDesignVector(reader, axes, context->design_values);
  return mmMetricValue(context, id);
}

void mmSetOs2Row(OTC_CONTEXT* context, int row, const int16_t* values) {
  mmMetricSet(context, uint16_t(row), values);
}

// --- fvar ------------------------------------------------------------------

void fvarNew(OTC_CONTEXT* context) {
  MmOf(context);
}

int fvarFill(OTC_CONTEXT* context) {
  if (!MultipleMaster(context)) return 0;
  MmModule* m = MmOf(context);
  ClearFvar(m);
  const OTC_ARRAY* axes = &context->axes;
  const OTC_ARRAY* instances = &context->instances;
  m->axis_count = Count16(axes->count);
  m->instance_count = Count16(instances->count);

  for (int32_t a = 0; a < m->axis_count; ++a) {
    const uint16_t name_id = nameAddUser(context, TextOrEmpty(otcArrayAt<OTC_AXIS>(axes, a).name));
    otcArrayAppend<uint16_t>(&m->axis_names) = name_id;
    if (m->instance_count > 0 &&
        DesignValue(context, a) != Coordinate(otcArrayAt<OTC_INSTANCE>(instances, 0), a)) {
      otcMessage(context, kOtcWarning, "default instance doesn't match user design vector in font");
    }
  }
  for (int32_t i = 0; i < m->instance_count; ++i) {
    const OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(instances, i);
    otcArrayAppend<uint16_t>(&m->instance_names) = nameAddUser(context, TextOrEmpty(instance.name));
    for (int32_t a = 0; a < m->axis_count; ++a)
      otcArrayAppendGrowing<int32_t>(&m->coordinates) = Coordinate(instance, a);
  }
  return 1;
}

void fvarWrite(OTC_CONTEXT* context) {
  MmModule* m = MmOf(context);
  otcWrite32(context, kVersion);
  otcWrite16(context, kFvarDataOffset);
  otcWrite16(context, kFvarSizePairs);
  otcWrite16(context, m->axis_count);
  otcWrite16(context, kFvarAxisSize);
  otcWrite16(context, m->instance_count);
  otcWrite16(context, uint16_t(4 + 4 * uint32_t(m->axis_count)));
  for (int32_t a = 0; a < m->axis_count; ++a) {
    const OTC_AXIS& axis = otcArrayAt<OTC_AXIS>(&context->axes, a);
    otcWrite32(context, axis.tag);
    otcWrite32(context, uint32_t(axis.minimum));
    otcWrite32(context, uint32_t(DesignValue(context, a)));
    otcWrite32(context, uint32_t(axis.maximum));
    otcWrite16(context, 0);
    otcWrite16(context, otcArrayAt<uint16_t>(&m->axis_names, a));
  }
  const int32_t* coordinates = otcArrayItems<int32_t>(&m->coordinates);
  for (int32_t i = 0; i < m->instance_count; ++i) {
    otcWrite16(context, otcArrayAt<uint16_t>(&m->instance_names, i));
    otcWrite16(context, 0);
    for (int32_t a = 0; a < m->axis_count; ++a)
      otcWrite32(context, uint32_t(coordinates[int64_t(i) * m->axis_count + a]));
  }
}

void fvarReuse(OTC_CONTEXT* context) {
  if (context->mm != nullptr) ClearFvar(MmOf(context));
}

void fvarFree(OTC_CONTEXT* context) {
  FreeMmModule(context);
}

// --- MMSD ------------------------------------------------------------------

void mmsdNew(OTC_CONTEXT* context) {
  MmOf(context);
}

int mmsdFill(OTC_CONTEXT* context) {
  if (!MultipleMaster(context)) return 0;
  MmModule* m = MmOf(context);
  const int64_t axes = Count16(context->axes.count);
  const int64_t instances = Count16(context->instances.count);
  const int64_t styles = Count16(context->mm_records.count);
  const int64_t after_axes = kMmsdAxisPart + 4 + kMmsdAxisRecord * axes;
  const int64_t after_instances =
      after_axes + (instances > 0 ? 4 + kMmsdInstanceRecord * instances : 0);
  const int64_t texts = after_instances + (styles > 0 ? 4 + kMmsdStyleRecord * styles : 0);
  // Every text's offset is 16 bits wide. A text too long for its length
  // byte counts here as 256 characters: the write then reports it as "string
  // too long" rather than the table as too large.
  int64_t last_text = texts;
  int64_t end = texts;
  auto count_text = [&](const char* text) {
    last_text = end;
    end += int64_t(std::min<size_t>(std::strlen(TextOrEmpty(text)), 256)) + 1;
  };
  for (int32_t a = 0; a < axes; ++a) {
    const OTC_AXIS& axis = otcArrayAt<OTC_AXIS>(&context->axes, a);
    count_text(axis.name);
    count_text(axis.label);
  }
  for (int32_t i = 0; i < instances; ++i)
    count_text(otcArrayAt<OTC_INSTANCE>(&context->instances, i).text);
  if (last_text > kLargestOffset) otcFatal(context, "MMSD table too large");
  m->instance_part = uint16_t(instances > 0 ? after_axes : 0);
  m->style_part = uint16_t(styles > 0 ? after_instances : 0);
  m->texts_start = uint16_t(texts);
  return 1;
}

void mmsdWrite(OTC_CONTEXT* context) {
  MmModule* m = MmOf(context);
  const uint16_t axes = Count16(context->axes.count);
  const uint16_t instances = Count16(context->instances.count);
  const uint16_t styles = Count16(context->mm_records.count);
  uint16_t flags = 0;
  if (context->style & 0x0004) flags |= 0x0001;
  if (context->style & 0x0008) flags |= 0x0002;

  otcWrite32(context, kVersion);
  otcWrite16(context, flags);
  otcWrite16(context, uint16_t(kMmsdAxisPart));
  otcWrite16(context, m->instance_part);
  otcWrite16(context, m->style_part);

  // Text offsets in the order the texts follow the parts.
  uint32_t text_at = m->texts_start;
  auto text_offset = [&](const char* text) {
    otcWrite16(context, text_at);
    text_at += uint32_t(std::strlen(TextOrEmpty(text))) + 1;
  };
  otcWrite16(context, axes);
  otcWrite16(context, kMmsdAxisRecord);
  for (int32_t a = 0; a < axes; ++a) {
    const OTC_AXIS& axis = otcArrayAt<OTC_AXIS>(&context->axes, a);
    text_offset(axis.name);
    text_offset(axis.label);
  }
  if (instances > 0) {
    otcWrite16(context, instances);
    otcWrite16(context, kMmsdInstanceRecord);
    for (int32_t i = 0; i < instances; ++i)
      text_offset(otcArrayAt<OTC_INSTANCE>(&context->instances, i).text);
  }
  if (styles > 0) {
    otcWrite16(context, styles);
    otcWrite16(context, kMmsdStyleRecord);
    for (int32_t s = 0; s < styles; ++s) {
      const OTC_STYLE_RECORD& record = otcArrayAt<OTC_STYLE_RECORD>(&context->mm_records, s);
      context->cb.put_byte(context->cb.user, record.bytes[0]);
      context->cb.put_byte(context->cb.user, record.bytes[1]);
      for (int32_t value : record.values)
        otcWrite32(context, uint32_t(value));
    }
  }
  for (int32_t a = 0; a < axes; ++a) {
    const OTC_AXIS& axis = otcArrayAt<OTC_AXIS>(&context->axes, a);
    otcWritePString(context, TextOrEmpty(axis.name));
    otcWritePString(context, TextOrEmpty(axis.label));
  }
  for (int32_t i = 0; i < instances; ++i)
    otcWritePString(context, TextOrEmpty(otcArrayAt<OTC_INSTANCE>(&context->instances, i).text));
}

void mmsdReuse(OTC_CONTEXT* context) {
  if (context->mm == nullptr) return;
  MmModule* m = MmOf(context);
  m->instance_part = m->style_part = m->texts_start = 0;
}

void mmsdFree(OTC_CONTEXT* context) {
  FreeMmModule(context);
}

// --- MMFX ------------------------------------------------------------------

void mmfxNew(OTC_CONTEXT* context) {
  MmOf(context);
}

int mmfxFill(OTC_CONTEXT* context) {
  if (!MultipleMaster(context)) return 0;
  MmModule* m = MmOf(context);
  const int32_t count = m->metrics.count;

  // Each named metric exactly once. A missing one is reported before a
  // repeated one, since counting ids below 8 alone lets a repeat hide a gap.
  int seen[kNamedMetrics] = {};
  int64_t largest = 0;
  for (int32_t i = 0; i < count; ++i) {
    const MM_METRIC& metric = otcArrayAt<MM_METRIC>(&m->metrics, i);
    if (metric.id < kNamedMetrics) ++seen[metric.id];
    largest = std::max<int64_t>(largest, metric.offset);
  }
  bool missing = false, repeated = false;
  for (int n : seen) {
    missing = missing || n == 0;
    repeated = repeated || n > 1;
  }
  if (missing) otcFatal(context, "Missing named metrics");
  if (repeated) otcFatal(context, "Duplicate named metrics");

  m->off_size = largest + 2 * int64_t(count) + kMmfxHeader > kLargestOffset ? 4 : 2;

  // The offsets go in id order; the records keep their program order for
  // any look-up that follows.
  m->by_id.count = 0;
  if (count > 0) otcArrayGrow(&m->by_id, sizeof(int32_t), count - 1);
  int32_t* order = otcArrayItems<int32_t>(&m->by_id);
  for (int32_t i = 0; i < count; ++i)
    order[i] = i;
  m->by_id.count = count;
  const MM_METRIC* metrics = otcArrayItems<MM_METRIC>(&m->metrics);
  // Equal ids keep their program order through the index, so a plain sort
  // gives what a stable one would without a buffer outside the host's memory.
  std::sort(order, order + count, [metrics](int32_t a, int32_t b) {
    return metrics[a].id != metrics[b].id ? metrics[a].id < metrics[b].id : a < b;
  });
  return 1;
}

void mmfxWrite(OTC_CONTEXT* context) {
  MmModule* m = MmOf(context);
  const int32_t count = m->by_id.count;
  otcWrite32(context, kVersion);
  otcWrite16(context, Count16(count));
  otcWrite16(context, m->off_size);
  const int64_t programs = kMmfxHeader + int64_t(count) * m->off_size;
  for (int32_t i = 0; i < count; ++i) {
    const MM_METRIC& metric = otcArrayAt<MM_METRIC>(&m->metrics, otcArrayAt<int32_t>(&m->by_id, i));
    const auto offset = uint32_t(programs + metric.offset);
    if (m->off_size == 4) {
      otcWrite32(context, offset);
    } else {
      otcWrite16(context, offset);
    }
  }
  if (m->store.count > 0) context->cb.write(context->cb.user, size_t(m->store.count), Store(m));
}

void mmfxReuse(OTC_CONTEXT* context) {
  if (context->mm == nullptr) return;
  MmModule* m = MmOf(context);
  m->metrics.count = 0;
  m->store.count = 0;
  m->by_id.count = 0;
  m->next_id = kNamedMetrics;
  m->off_size = 0;
}

void mmfxFree(OTC_CONTEXT* context) {
  FreeMmModule(context);
}
