// The compiler context: its creation over the host's callback block, its
// release and reuse, the message function every module reports through, the
// big-endian output helpers of the table writers and the font description.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "granary/feat_reader.h"
#include "granary/knotwork.h"
#include "granary/kw_cff_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_sfnt.h"

namespace {

constexpr uint32_t kLibraryVersion = 0x0001001D;  // 1.0.29
constexpr int32_t kDefaultRevision = 0x10000;     // 1.0 in 16.16

constexpr size_t kMessageSize = 2048;
// Glyph names in a message are cut so that the text around them still fits.
constexpr int32_t kNoteLimit = 1024;
constexpr int32_t kNoteCut = 1020;

// Initial sizes and increments of the context's arrays.
constexpr int32_t kScratchInitial = 250, kScratchStep = 500;
constexpr int32_t kNoteInitial = 1024, kNoteStep = 1024;
constexpr int32_t kFontNameInitial = 64, kFontNameStep = 32;
constexpr int32_t kKernPairsInitial = 1500, kKernPairsStep = 1000;
constexpr int32_t kKernValuesInitial = 1500, kKernValuesStep = 8500;
constexpr int32_t kKernNamesInitial = 30, kKernNamesStep = 70;
constexpr int32_t kKernNameTextInitial = 16, kKernNameTextStep = 16;
constexpr int32_t kAxesInitial = 4, kAxesStep = 11;
constexpr int32_t kMmRecordsInitial = 2, kMmRecordsStep = 2;
constexpr int32_t kInstancesInitial = 12, kInstancesStep = 12;
constexpr int32_t kInstanceValuesInitial = 32, kInstanceValuesStep = 32;
constexpr int32_t kGlyphsInitial = 315, kGlyphsStep = 350;

// Every element of the nested arrays is initialised when its storage is
// made, so that otcFree can free the whole capacity without knowing which
// elements the host used.
int InitKernName(void* element) {
  otcArrayInit(static_cast<OTC_ARRAY*>(element), kKernNameTextInitial, kKernNameTextStep);
  return 0;
}
int InitInstance(void* element) {
  auto* instance = static_cast<OTC_INSTANCE*>(element);
  otcArrayInit(&instance->values, kInstanceValuesInitial, kInstanceValuesStep);
  instance->name = nullptr;
  instance->text = nullptr;
  return 0;
}

void FreeNestedArrays(OTC_ARRAY* outer, size_t element_size, size_t inner_offset) {
  auto* bytes = static_cast<unsigned char*>(outer->data);
  for (int32_t i = 0; bytes != nullptr && i < outer->capacity; ++i)
    otcArrayFree(reinterpret_cast<OTC_ARRAY*>(bytes + size_t(i) * element_size + inner_offset));
  otcArrayFree(outer);
}

// --- Knotwork's callbacks: each forwards to the slot of the same role. ---

OTC_CONTEXT* Of(void* user) {
  return static_cast<OTC_CONTEXT*>(user);
}

void KwFatal(void* user) {
  OTC_CONTEXT* context = Of(user);
  context->cb.fatal(context->cb.user);
  std::abort();  // the host's fatal slot must not return
}
// A Knotwork error is an error of the compile: it reaches the host at level
// 2, which marks the context failed, before Knotwork ends the compile through
// the fatal slot. Its warnings concern the Type 1 source only and are dropped.
void KwMessage(void* user, int level, const char* text) {
  if (level >= kOtcFatal) otcMessage(Of(user), kOtcError, "%s", text);
}
void* KwAllocate(void* user, size_t size) {
  return otcAllocate(Of(user), size);
}
void* KwResize(void* user, void* block, size_t size) {
  OTC_CONTEXT* context = Of(user);
  void* moved = context->cb.reallocate(context->cb.user, block, size);
  if (moved == nullptr) otcFatal(context, "out of memory");
  return moved;
}
void KwRelease(void* user, void* block) {
  otcRelease(Of(user), block);
}
const char* KwSourceName(void* user) {
  OTC_CONTEXT* context = Of(user);
  return context->cb.source_name ? context->cb.source_name(context->cb.user) : nullptr;
}
const uint8_t* KwInput(void* user, size_t* length) {
  OTC_CONTEXT* context = Of(user);
  if (context->cb.read_source == nullptr) {
    *length = 0;
    return nullptr;
  }
  return context->cb.read_source(context->cb.user, length);
}
const char* KwOutputName(void* user) {
  OTC_CONTEXT* context = Of(user);
  return context->cb.cff_buffer_name ? context->cb.cff_buffer_name(context->cb.user) : nullptr;
}
void KwPutByte(void* user, int value) {
  OTC_CONTEXT* context = Of(user);
  if (context->cb.write_cff_byte) context->cb.write_cff_byte(context->cb.user, value);
}
void KwWrite(void* user, size_t length, const uint8_t* bytes) {
  OTC_CONTEXT* context = Of(user);
  if (context->cb.write_cff_bytes) context->cb.write_cff_bytes(context->cb.user, length, bytes);
}
void KwBeginOutput(void* user, int64_t total_size, int flag) {
  OTC_CONTEXT* context = Of(user);
  if (context->cb.begin_cff) context->cb.begin_cff(context->cb.user, total_size, flag);
}

KW_CALLBACKS KnotworkCallbacks(OTC_CONTEXT* context) {
  KW_CALLBACKS cb;
  cb.user = context;
  cb.fatal = KwFatal;
  cb.message = KwMessage;
  cb.allocate = KwAllocate;
  cb.resize = KwResize;
  cb.release = KwRelease;
  cb.source_name = KwSourceName;
  cb.input = KwInput;
  cb.output_name = KwOutputName;
  cb.put_byte = KwPutByte;
  cb.write = KwWrite;
  cb.begin_output = KwBeginOutput;
  return cb;
}

// The glyph-name buffer as a terminated text of at most its count characters.
// A message never allocates for it: an "out of memory" report must not need
// memory itself.
char* NoteText(OTC_CONTEXT* context, int32_t* length) {
  static char empty[1] = "";
  OTC_ARRAY* note = &context->note;
  *length = 0;
  if (note->data == nullptr || note->capacity <= 0) {
    empty[0] = '\0';
    return empty;
  }
  char* text = static_cast<char*>(note->data);
  // The builders keep the buffer terminated; without room for the
  // terminator the last character gives way.
  int32_t n = int32_t(strnlen(text, size_t(std::min(note->count, note->capacity))));
  if (n >= note->capacity) n = note->capacity - 1;
  text[n] = '\0';
  *length = n;
  return text;
}

void EmptyNote(OTC_CONTEXT* context) {
  context->note.count = 0;
  if (context->note.data != nullptr) static_cast<char*>(context->note.data)[0] = '\0';
}

const char* FontName(const OTC_CONTEXT* context) {
  if (context->font_name.data == nullptr || context->font_name.count == 0) return "";
  return static_cast<const char*>(context->font_name.data);
}

void SendMessage(OTC_CONTEXT* context, int level, const char* format, va_list args) {
  // The fatal slot is the one in force when the message began, whatever the
  // message callback does to the block meanwhile.
  void (*const fatal)(void*) = context->cb.fatal;
  void* const user = context->cb.user;

  if (context->cb.message != nullptr) {
    char text[kMessageSize];
    const char* font = FontName(context);
    if (format != nullptr) {
      int used = 0;
      if (font[0] != '\0') used = std::snprintf(text, sizeof text, "<%s> ", font);
      if (used < 0) used = 0;
      if (size_t(used) >= sizeof text) used = int(sizeof text - 1);
      // The glyph names a builder passes as "%s" point into the buffer: cut
      // them before they are formatted.
      int32_t length = 0;
      char* names = NoteText(context, &length);
      if (length > kNoteLimit) {
        std::memcpy(names + kNoteCut, "...", 4);
        context->note.count = kNoteCut + 3;
      }
      std::vsnprintf(text + used, sizeof text - size_t(used), format, args);
    } else {
      int32_t length = 0;
      const char* names = NoteText(context, &length);
      if (font[0] != '\0') {
        std::snprintf(text, sizeof text, "<%s> %s", font, names);
      } else {
        std::snprintf(text, sizeof text, "%s", names);
      }
    }
    context->cb.message(user, level, text);
  }
  EmptyNote(context);

  if (level >= kOtcFatal) {
    fatal(user);
    std::abort();  // the host's fatal slot must not return
  }
  if (level == kOtcError && context->error == 0) context->error = 1;
}

void ResetSentinels(OTC_CONTEXT* context) {
  context->typo_ascender = kOtcUnset;
  context->typo_descender = kOtcUnset;
  context->typo_line_gap = kOtcUnset;
  context->vert_typo_ascender = kOtcUnset;
  context->vert_typo_descender = kOtcUnset;
  context->vert_typo_line_gap = kOtcUnset;
  context->x_height = kOtcUnset;
  context->cap_height = kOtcUnset;
  context->caret_offset = kOtcUnset;
  context->os2_mask = 0;
}

// Sizes an array of plain records to `count` elements, zeroing new ones.
void SizeArray(OTC_ARRAY* array, size_t element_size, int64_t count) {
  if (count < 0) count = 0;
  if (count > 0) otcArrayGrow(array, element_size, count - 1);
  if (array->initElement == nullptr && count > array->count && array->data != nullptr) {
    std::memset(static_cast<unsigned char*>(array->data) + size_t(array->count) * element_size, 0,
                size_t(count - array->count) * element_size);
  }
  array->count = int32_t(count);
}

// The context owns the reader otcReadFontInfo opened: otcBuildFont closes
// it, and an abandoned compile leaves it for otcReuse or otcFree.
void CloseCffReader(OTC_CONTEXT* context) {
  auto* reader = static_cast<otc::CFF_READER*>(context->cff_reader);
  context->cff_reader = nullptr;
  otc::CffReaderFree(reader);
}

void FreeContextParts(OTC_CONTEXT* context) {
  CloseCffReader(context);
  if (context->knotwork != nullptr) {
    kwFree(context->knotwork);
    context->knotwork = nullptr;
  }
  // Knotwork left the arrays allocating through itself; they go to the host
  // again for what is freed below.
  otcUseHostAllocators(context);
  SfntFree(context);
  if (context->glyph_index != nullptr) otcGlyphIndexFree(context);
  if (context->features != nullptr) otcFeatFree(context);

  otcArrayFree(&context->font_name);
  otcArrayFree(&context->kern_pairs);
  otcArrayFree(&context->kern_values);
  FreeNestedArrays(&context->kern_names, sizeof(OTC_ARRAY), 0);
  otcArrayFree(&context->axes);
  otcArrayFree(&context->mm_records);
  FreeNestedArrays(&context->instances, sizeof(OTC_INSTANCE), offsetof(OTC_INSTANCE, values));
  otcArrayFree(&context->glyphs);
  otcArrayFree(&context->cff_spill);
  otcArrayFree(&context->converted);
  otcArrayFree(&context->note);
  if (context->unicode_map != nullptr) {
    otcRelease(context, context->unicode_map);
    context->unicode_map = nullptr;
  }
}

}  // namespace

OTC_CONTEXT* otcNew(const OTC_CALLBACKS* callbacks) {
  void* block = callbacks->allocate(callbacks->user, sizeof(OTC_CONTEXT));
  if (block == nullptr) {
    if (callbacks->message != nullptr)
      callbacks->message(callbacks->user, kOtcFatal, "out of memory");
    callbacks->fatal(callbacks->user);
    std::abort();
  }
  auto* context = new (block) OTC_CONTEXT{};
  context->version = kLibraryVersion;
  context->font_revision = kDefaultRevision;
  // The head dates count UTC seconds from this record, so it is broken down
  // as UTC: a local breakdown would shift them by the time zone.
  const std::time_t now = std::time(nullptr);
  gmtime_r(&now, &context->created);
  context->cb = *callbacks;
  otcUseHostAllocators(context);

  otcArrayInit(&context->converted, kScratchInitial, kScratchStep);
  otcArrayInit(&context->cff_spill, kScratchInitial, kScratchStep);
  otcArrayInit(&context->note, kNoteInitial, kNoteStep);
  otcArrayInit(&context->font_name, kFontNameInitial, kFontNameStep);
  otcArrayInit(&context->kern_pairs, kKernPairsInitial, kKernPairsStep);
  otcArrayInit(&context->kern_values, kKernValuesInitial, kKernValuesStep);
  otcArrayInit(&context->kern_names, kKernNamesInitial, kKernNamesStep);
  context->kern_names.initElement = InitKernName;
  otcArrayInit(&context->axes, kAxesInitial, kAxesStep);
  otcArrayInit(&context->mm_records, kMmRecordsInitial, kMmRecordsStep);
  otcArrayInit(&context->instances, kInstancesInitial, kInstancesStep);
  context->instances.initElement = InitInstance;
  otcArrayInit(&context->glyphs, kGlyphsInitial, kGlyphsStep);

  context->style = 0;
  context->master_count = 1;
  context->notice_sid = context->full_name_sid = context->copyright_sid = 0xFFFF;
  context->family_name_sid = context->weight_sid = 0xFFFF;
  context->mac_script = -1;
  context->mac_language = -1;
  ResetSentinels(context);

  // A host whose allocator throws part-way leaves nothing behind.
  try {
    const KW_CALLBACKS kw = KnotworkCallbacks(context);
    context->knotwork = kwNew(&kw);
    otcUseHostAllocators(context);
    SfntNew(context);
    otcGlyphIndexNew(context);
    otcFeatNew(context);
  } catch (...) {
    FreeContextParts(context);
    context->cb.release(context->cb.user, context);
    throw;
  }
  return context;
}

void otcFree(OTC_CONTEXT* context) {
  if (context == nullptr) return;
  otcUseHostAllocators(context);
  FreeContextParts(context);
  const OTC_CALLBACKS cb = context->cb;
  cb.release(cb.user, context);
}

void otcReuse(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  CloseCffReader(context);
  context->error = 0;
  if (context->unicode_map != nullptr) {
    otcRelease(context, context->unicode_map);
    context->unicode_map = nullptr;
  }
  ResetSentinels(context);
  SfntReuse(context);
  otcGlyphIndexReset(context);
  otcFeatReset(context);
}

void otcUseHostAllocators(OTC_CONTEXT* context) {
  otcSetAllocators(context->cb.user, context->cb.allocate, context->cb.reallocate,
                   context->cb.release);
}

void otcMessage(OTC_CONTEXT* context, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SendMessage(context, level, format, args);
  va_end(args);
}

void otcCheckErrors(OTC_CONTEXT* context) {
  if (context->error != 0) otcMessage(context, kOtcFatal, "aborting because of errors");
}

void otcNoteAppend(OTC_CONTEXT* context, const char* text, size_t length) {
  OTC_ARRAY* note = &context->note;
  const int64_t end = int64_t(note->count) + int64_t(length);
  if (end >= note->capacity) otcArrayGrow(note, 1, end);
  char* data = otcArrayItems<char>(note);
  std::memcpy(data + note->count, text, length);
  note->count = int32_t(end);
  data[end] = '\0';
}

void otcNoteAppend(OTC_CONTEXT* context, const char* text) {
  otcNoteAppend(context, text, std::strlen(text));
}

const char* otcNoteText(OTC_CONTEXT* context) {
  return context->note.data != nullptr ? static_cast<const char*>(context->note.data) : "";
}

void otcFatal(OTC_CONTEXT* context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SendMessage(context, kOtcFatal, format, args);
  va_end(args);
  std::abort();  // not reached: SendMessage ends a fatal message
}

void otcWrite16(OTC_CONTEXT* context, uint32_t value) {
  context->cb.put_byte(context->cb.user, int((value >> 8) & 0xFF));
  context->cb.put_byte(context->cb.user, int(value & 0xFF));
}

void otcWrite32(OTC_CONTEXT* context, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    context->cb.put_byte(context->cb.user, int((value >> shift) & 0xFF));
}

void otcWritePString(OTC_CONTEXT* context, const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length > 255) otcFatal(context, "string too long");
  context->cb.put_byte(context->cb.user, int(length));
  if (length > 0) {
    context->cb.write(context->cb.user, length, reinterpret_cast<const uint8_t*>(text));
  }
}

void otcSearchParams(uint32_t unit, uint32_t count, uint16_t* search_range,
                     uint16_t* entry_selector, uint16_t* range_shift) {
  uint32_t power = 1;
  uint16_t log2 = 0;
  while (count >= 2 && power <= count / 2) {
    power *= 2;
    ++log2;
  }
  if (search_range != nullptr) *search_range = uint16_t(unit * power);
  if (entry_selector != nullptr) *entry_selector = log2;
  if (range_shift != nullptr) *range_shift = uint16_t(count >= power ? unit * (count - power) : 0);
}

void otcFlushAnonBlock(OTC_CONTEXT* context) {
  OTC_FEATSTATE* features = context->features;
  if (features == nullptr) return;
  if (context->cb.anon_block != nullptr) {
    const char* text =
        features->anon.data != nullptr ? static_cast<const char*>(features->anon.data) : "";
    context->cb.anon_block(context->cb.user, text, size_t(features->anon.count),
                           features->anon_tag);
  }
  features->anon.count = 0;
}

void hheaSetCaretOffset(OTC_CONTEXT* context, int16_t value) {
  context->caret_offset = value;
}

void* otcAllocate(OTC_CONTEXT* context, size_t size) {
  void* block = context->cb.allocate(context->cb.user, size);
  if (block == nullptr) otcFatal(context, "out of memory");
  return block;
}

void otcRelease(OTC_CONTEXT* context, void* block) {
  if (block != nullptr) context->cb.release(context->cb.user, block);
}

void otcSetFontName(OTC_CONTEXT* context, const char* name) {
  if (name == nullptr) name = "";
  const size_t length = std::strlen(name);
  OTC_ARRAY* font_name = &context->font_name;
  otcArrayGrow(font_name, 1, int64_t(length));
  std::memcpy(font_name->data, name, length + 1);
  font_name->count = int32_t(length);
}

void otcSetFontDescription(OTC_CONTEXT* context, const OTC_FONT_DESCRIPTION* description,
                           const OTC_WIN_INFO* windows, const OTC_MAC_INFO* mac) {
  context->style |= uint16_t(description->flags & 0x01FF);
  const int64_t pairs = description->kern_pair_count > 0 ? description->kern_pair_count : 0;
  SizeArray(&context->kern_pairs, sizeof(OTC_KERN_PAIR), pairs);
  SizeArray(&context->kern_values, sizeof(int16_t), pairs * context->master_count);
  SizeArray(&context->kern_names, sizeof(OTC_ARRAY), windows ? windows->kern_name_count : 0);
  SizeArray(&context->mm_records, sizeof(OTC_STYLE_RECORD), description->mm_record_count);
  SizeArray(&context->instances, sizeof(OTC_INSTANCE), description->instance_count);
  // Records kept from an earlier font of this context would hand its texts,
  // which the host may have freed, to this one: each starts empty.
  for (int32_t i = 0; i < context->instances.count; ++i) {
    OTC_INSTANCE& instance = otcArrayAt<OTC_INSTANCE>(&context->instances, i);
    instance.values.count = 0;
    instance.name = nullptr;
    instance.text = nullptr;
  }
  if (mac != nullptr) {
    context->mac_script = mac->script;
    context->mac_language = mac->language;
  }
  if (windows != nullptr) {
    context->style_class = windows->style_class;
    context->windows_charset = windows->charset;
    context->default_char = windows->default_char;
    context->break_char = windows->break_char;
  } else {
    context->style_class = 0xFF;  // derived from the font (otcComputeOs2Metrics)
  }
  otcApplyEncodings(context, description->encoding, mac ? mac->reencoding : nullptr);
}
