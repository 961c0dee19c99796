// The Knotwork context: its creation and release, the compile flow that
// collects one font per compile, the messages and output helpers every part
// uses, and the table of FDSelect byte strings shared by the CID-keyed fonts.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "granary/knotwork.h"
#include "granary/kw_recoder.h"
#include "granary/kw_t1_parser.h"

namespace {

// Growth of the per-font lists. DICT byte arrays rarely pass a few hundred
// bytes; a CID-keyed font holds up to 255 font dicts.
constexpr int32_t kFontSetInitial = 4;
constexpr int32_t kFontSetStep = 120;
constexpr int32_t kDictInitial = 200;
constexpr int32_t kDictStep = 500;
constexpr int32_t kSyntheticDictInitial = 50;
constexpr int32_t kSyntheticDictStep = 100;
constexpr int32_t kFdInitial = 4;
constexpr int32_t kFdStep = 8;
constexpr int32_t kCharstringEndsInitial = 250;
constexpr int32_t kCharstringEndsStep = 250;
constexpr int32_t kCharstringDataInitial = 25000;
constexpr int32_t kCharstringDataStep = 25000;
constexpr int32_t kFdSelectInitial = 4;
constexpr int32_t kFdSelectStep = 10;
constexpr int32_t kSidEntriesInitial = 500;
constexpr int32_t kSidEntriesStep = 1000;
constexpr int32_t kSidTextInitial = 5000;
constexpr int32_t kSidTextStep = 10000;
constexpr int32_t kGlyphMarksInitial = 1000;
constexpr int32_t kGlyphMarksStep = 1000;

constexpr size_t kKwMessageSize = 512;

// Font-dict records beyond `count` must hold empty arrays, so that an
// abandoned compile can free every record the storage holds.
int ZeroFontDict(void* element) {
  *static_cast<KW_FD*>(element) = KW_FD{};
  return 0;
}

// The library's arrays allocate through the context, so a host allocator
// that returns null still ends the compile with "out of memory" instead of
// leaving an array without storage that its caller then writes into.
void* ArrayAllocate(void* context, size_t bytes) {
  return kwAllocate(static_cast<KW_CONTEXT*>(context), bytes);
}
void* ArrayResize(void* context, void* block, size_t bytes) {
  return kwResize(static_cast<KW_CONTEXT*>(context), block, bytes);
}
void ArrayRelease(void* context, void* block) {
  kwRelease(static_cast<KW_CONTEXT*>(context), block);
}

// The arrays' allocator is process-wide; each entry point claims it for its
// own context, so a second context alive in the same process cannot leave the
// arrays allocating through a host that has gone.
void UseContext(KW_CONTEXT* kw) {
  otcSetAllocators(kw, ArrayAllocate, ArrayResize, ArrayRelease);
}

[[noreturn]] void CallFatal(KW_CONTEXT* kw) {
  kw->cb.fatal(kw->cb.user);
  std::abort();  // the host's fatal callback must not return
}

void Send(KW_CONTEXT* kw, int level, const char* text) {
  if (kw->cb.message != nullptr) kw->cb.message(kw->cb.user, level, text);
}

// The "--- source" line goes once per font, before its first message.
void SendSourceLine(KW_CONTEXT* kw, int level) {
  if (kw->state_flags & kKwSourceShown) return;
  kw->state_flags |= kKwSourceShown;
  char line[kKwMessageSize];
  std::snprintf(line, sizeof line, "--- %s", kwSourceName(kw));
  Send(kw, level, line);
}

void FormatWithSource(KW_CONTEXT* kw, char* out, const char* format, va_list args) {
  char text[kKwMessageSize];
  std::vsnprintf(text, sizeof text, format, args);
  std::snprintf(out, kKwMessageSize, "%s [%s]", text, kwSourceName(kw));
}

void FreeFont(KW_CONTEXT* kw, KW_FONT* font) {
  kwRelease(kw, font->source_name);
  kwRelease(kw, font->font_name);
  kwRelease(kw, font->synthetic_base);
  font->source_name = font->font_name = font->synthetic_base = nullptr;
  otcArrayFree(&font->top_dict);
  otcArrayFree(&font->private_dict);
  otcArrayFree(&font->synthetic_dict);
  otcArrayFree(&font->charstring_ends);
  otcArrayFree(&font->charstring_data);
  otcArrayFree(&font->local_subrs.ends);
  otcArrayFree(&font->local_subrs.data);
  font->local_subrs.count = 0;
  // Every record the storage holds, not only the counted ones: a compile
  // abandoned while a font dict was being filled leaves it past the count.
  auto* fds = otcArrayItems<KW_FD>(&font->fds);
  for (int32_t i = 0; i < font->fds.capacity; ++i) {
    otcArrayFree(&fds[i].top_dict);
    otcArrayFree(&fds[i].private_dict);
    otcArrayFree(&fds[i].subrs);
    otcArrayFree(&fds[i].local_subrs.ends);
    otcArrayFree(&fds[i].local_subrs.data);
  }
  otcArrayFree(&font->fds);
  font->fds.count = 0;
}

void FreeFdSelectEntries(KW_CONTEXT* kw) {
  OTC_ARRAY& entries = kw->fdselect->entries;
  auto* items = otcArrayItems<KW_FDSELECT_ENTRY>(&entries);
  for (int32_t i = 0; i < entries.count; ++i)
    otcArrayFree(&items[i].indexes);
  entries.count = 0;
}

}  // namespace

// --- Memory ---

void* kwAllocate(KW_CONTEXT* kw, size_t size) {
  void* block = kw->cb.allocate(kw->cb.user, size);
  if (block == nullptr) kwError(kw, "out of memory");
  return block;
}

void* kwResize(KW_CONTEXT* kw, void* block, size_t size) {
  void* moved = kw->cb.resize(kw->cb.user, block, size);
  if (moved == nullptr) kwError(kw, "out of memory");
  return moved;
}

void kwRelease(KW_CONTEXT* kw, void* block) {
  if (block != nullptr) kw->cb.release(kw->cb.user, block);
}

// --- Context and compile flow ---

KW_CONTEXT* kwNew(const KW_CALLBACKS* callbacks) {
  void* block = callbacks->allocate(callbacks->user, sizeof(KW_CONTEXT));
  if (block == nullptr) {
    callbacks->fatal(callbacks->user);
    std::abort();
  }
  auto* kw = new (block) KW_CONTEXT{};
  kw->cb = *callbacks;
  kw->master_count = 1;
  UseContext(kw);

  kw->set = new (kwAllocate(kw, sizeof(KW_FONTSET))) KW_FONTSET{};
  otcArrayInit(&kw->set->fonts, kFontSetInitial, kFontSetStep);

  kw->strings = new (kwAllocate(kw, sizeof(KW_SINDEX))) KW_SINDEX{};
  otcArrayInit(&kw->strings->entries, kSidEntriesInitial, kSidEntriesStep);
  otcArrayInit(&kw->strings->text, kSidTextInitial, kSidTextStep);
  otcArrayInit(&kw->strings->glyph_marks, kGlyphMarksInitial, kGlyphMarksStep);

  EncodingsNew(kw);
  CharsetsNew(kw);
  T1ParserNew(kw);
  StoreNew(kw);
  RecoderNew(kw);
  SubroutinizerNew(kw);

  kw->fdselect = new (kwAllocate(kw, sizeof(KW_FDSELECT))) KW_FDSELECT{};
  otcArrayInit(&kw->fdselect->entries, kFdSelectInitial, kFdSelectStep);
  return kw;
}

void kwFree(KW_CONTEXT* kw) {
  if (kw == nullptr) return;
  UseContext(kw);
  if (kw->strings != nullptr) {
    otcArrayFree(&kw->strings->entries);
    otcArrayFree(&kw->strings->text);
    otcArrayFree(&kw->strings->glyph_marks);
    kwRelease(kw, kw->strings);
    kw->strings = nullptr;
  }
  EncodingsFree(kw);
  CharsetsFree(kw);
  T1ParserFree(kw);
  StoreFree(kw);
  RecoderFree(kw);
  SubroutinizerFree(kw);
  if (kw->fdselect != nullptr) {
    FreeFdSelectEntries(kw);
    otcArrayFree(&kw->fdselect->entries);
    kwRelease(kw, kw->fdselect);
    kw->fdselect = nullptr;
  }
  if (kw->set != nullptr) {
    auto* fonts = otcArrayItems<KW_FONT>(&kw->set->fonts);
    for (int32_t i = 0; i < kw->set->fonts.count; ++i)
      FreeFont(kw, &fonts[i]);
    otcArrayFree(&kw->set->fonts);
    kwRelease(kw, kw->set);
    kw->set = nullptr;
  }
  const KW_CALLBACKS cb = kw->cb;
  // Arrays of the compiler that outlive this context go straight to the host.
  otcSetAllocators(cb.user, cb.allocate, cb.resize, cb.release);
  cb.release(cb.user, kw);
}

void kwAddFont(KW_CONTEXT* kw, uint32_t options) {
  UseContext(kw);
  // The fonts of a set share one form of charstring: the subroutinizer runs
  // over all of them and reads the separators and mask lengths that only
  // the subroutinizing form has.
  if (kw->set->fonts.count > 0 && ((kw->options ^ options) & kKwSubroutinize) != 0)
    kwError(kw, "can't mix charstring types when subroutinizing");
  KW_FONT& font = otcArrayAppend<KW_FONT>(&kw->set->fonts);
  otcArrayInit(&font.top_dict, kDictInitial, kDictStep);
  otcArrayInit(&font.private_dict, kDictInitial, kDictStep);
  otcArrayInit(&font.synthetic_dict, kSyntheticDictInitial, kSyntheticDictStep);
  otcArrayInit(&font.fds, kFdInitial, kFdStep);
  otcArrayInit(&font.charstring_ends, kCharstringEndsInitial, kCharstringEndsStep);
  otcArrayInit(&font.charstring_data, kCharstringDataInitial, kCharstringDataStep);
  font.fds.initElement = ZeroFontDict;
  font.charset_index = -1;
  font.encoding_index = -1;
  font.fdselect_index = -1;

  kw->options = options;
  kw->state_flags = 0;
  kw->master_count = 1;
  const char* source = kw->cb.source_name != nullptr ? kw->cb.source_name(kw->cb.user) : nullptr;
  font.source_name = kwCopyString(kw, source != nullptr ? source : "?");
  ParseFont(kw, &font);
}

void kwCompile(KW_CONTEXT* kw, uint32_t options) {
  kwResetSet(kw);
  kwAddFont(kw, options);
  kwWriteSet(kw);
}

void kwResetSet(KW_CONTEXT* kw) {
  UseContext(kw);
  auto* fonts = otcArrayItems<KW_FONT>(&kw->set->fonts);
  for (int32_t i = 0; i < kw->set->fonts.count; ++i)
    FreeFont(kw, &fonts[i]);
  kw->set->fonts.count = 0;
  kw->set->total_size = 0;
  StringIndexReset(kw);
  FreeFdSelectEntries(kw);
  CharsetsReset(kw);
  EncodingsReset(kw);
  // A compile abandoned inside the subroutinizer leaves its pools and the
  // global INDEX as they were; the next compile must not find them.
  SubroutinizerReset(kw);
}

KW_FONT* kwCurrentFont(KW_CONTEXT* kw) {
  if (kw->set == nullptr || kw->set->fonts.count == 0) return nullptr;
  return &otcArrayAt<KW_FONT>(&kw->set->fonts, kw->set->fonts.count - 1);
}

// --- Messages ---

const char* kwSourceName(KW_CONTEXT* kw) {
  const KW_FONT* font = kwCurrentFont(kw);
  return font != nullptr && font->source_name != nullptr ? font->source_name : "?";
}

void kwWarning(KW_CONTEXT* kw, const char* format, ...) {
  char text[kKwMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SendSourceLine(kw, 1);
  Send(kw, 1, text);
}

void kwError(KW_CONTEXT* kw, const char* format, ...) {
  char text[kKwMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SendSourceLine(kw, 3);
  Send(kw, 3, text);
  CallFatal(kw);
}

void kwFatalAt(KW_CONTEXT* kw, const char* format, ...) {
  char text[kKwMessageSize];
  va_list args;
  va_start(args, format);
  FormatWithSource(kw, text, format, args);
  va_end(args);
  Send(kw, 3, text);
  CallFatal(kw);
}

void kwWarnAt(KW_CONTEXT* kw, const char* format, ...) {
  char text[kKwMessageSize];
  va_list args;
  va_start(args, format);
  FormatWithSource(kw, text, format, args);
  va_end(args);
  Send(kw, 1, text);
}

// --- Output ---

void kwPutByte(KW_CONTEXT* kw, int value) {
  if (kw->cb.put_byte != nullptr) kw->cb.put_byte(kw->cb.user, value & 0xFF);
}

void kwWrite(KW_CONTEXT* kw, size_t length, const uint8_t* bytes) {
  if (length == 0) return;
  if (kw->cb.write != nullptr) {
    kw->cb.write(kw->cb.user, length, bytes);
    return;
  }
  for (size_t i = 0; i < length; ++i)
    kwPutByte(kw, bytes[i]);
}

void kwPut2(KW_CONTEXT* kw, uint32_t value) {
  kwPutByte(kw, int((value >> 8) & 0xFF));
  kwPutByte(kw, int(value & 0xFF));
}

void kwPutOffset(KW_CONTEXT* kw, int size, uint32_t value) {
  if (size < 1 || size > 4) return;
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
    kwPutByte(kw, int((value >> shift) & 0xFF));
}

// --- Strings ---

int kwCompareCounted(const char* counted, size_t length, const char* text) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return 1;
    const int difference =
        int(static_cast<unsigned char>(counted[i])) - int(static_cast<unsigned char>(text[i]));
    if (difference != 0) return difference;
  }
  return text[length] == '\0' ? 0 : -1;
}

char* kwCopyString(KW_CONTEXT* kw, const char* text) {
  return kwCopyCounted(kw, text, std::strlen(text));
}

char* kwCopyCounted(KW_CONTEXT* kw, const char* text, size_t length) {
  if (length == SIZE_MAX) kwError(kw, "out of memory");
  auto* copy = static_cast<char*>(kwAllocate(kw, length + 1));
  if (length != 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// --- FDSelect table ---

int32_t FdSelectAdd(KW_CONTEXT* kw, int32_t glyph_count, const uint8_t* bytes) {
  if (glyph_count < 0) glyph_count = 0;
  OTC_ARRAY& entries = kw->fdselect->entries;
  const auto* items = otcArrayItems<KW_FDSELECT_ENTRY>(&entries);
  // A string that is the start of a stored one shares that entry.
  for (int32_t i = 0; i < entries.count; ++i) {
    if (items[i].glyph_count >= glyph_count &&
        (glyph_count == 0 || std::memcmp(items[i].indexes.data, bytes, size_t(glyph_count)) == 0)) {
      return i;
    }
  }
  KW_FDSELECT_ENTRY& entry = otcArrayAppend<KW_FDSELECT_ENTRY>(&entries);
  otcArrayInit(&entry.indexes, glyph_count > 0 ? glyph_count : 1, 1000);
  otcArrayAppendBytes(&entry.indexes, bytes, size_t(glyph_count));
  entry.glyph_count = glyph_count;
  return entries.count - 1;
}

int64_t FdSelectAreaSize(KW_CONTEXT* kw) {
  OTC_ARRAY& entries = kw->fdselect->entries;
  auto* items = otcArrayItems<KW_FDSELECT_ENTRY>(&entries);
  int64_t offset = 0;
  for (int32_t i = 0; i < entries.count; ++i) {
    KW_FDSELECT_ENTRY& entry = items[i];
    const auto* fd = static_cast<const uint8_t*>(entry.indexes.data);
    int64_t ranges = 1;
    for (int32_t g = 1; g < entry.glyph_count; ++g)
      ranges += fd[g] != fd[g - 1] ? 1 : 0;
    entry.range_count = int32_t(ranges);
    entry.offset = offset;
    if (3 * ranges + 5 < int64_t(entry.glyph_count) + 1) {
      entry.format = 3;
      offset += 3 * ranges + 5;
    } else {
      entry.format = 0;
      offset += int64_t(entry.glyph_count) + 1;
    }
  }
  return offset;
}

int64_t FdSelectOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start) {
  const OTC_ARRAY& entries = kw->fdselect->entries;
  if (index < 0 || index >= entries.count) return area_start;
  return area_start + otcArrayAt<KW_FDSELECT_ENTRY>(&entries, index).offset;
}

void FdSelectAreaWrite(KW_CONTEXT* kw) {
  FdSelectAreaSize(kw);  // the formats follow the bytes as they are now
  OTC_ARRAY& entries = kw->fdselect->entries;
  const auto* items = otcArrayItems<KW_FDSELECT_ENTRY>(&entries);
  for (int32_t i = 0; i < entries.count; ++i) {
    const KW_FDSELECT_ENTRY& entry = items[i];
    const auto* fd = static_cast<const uint8_t*>(entry.indexes.data);
    kwPutByte(kw, entry.format);
    if (entry.format == 0) {
      kwWrite(kw, size_t(entry.glyph_count), fd);
      continue;
    }
    kwPut2(kw, uint32_t(entry.range_count));
    kwPut2(kw, 0);
    for (int32_t g = 1; g < entry.glyph_count; ++g) {
      if (fd[g] == fd[g - 1]) continue;
      kwPutByte(kw, fd[g - 1]);
      kwPut2(kw, uint32_t(g));
    }
    kwPutByte(kw, fd[entry.glyph_count - 1]);
    kwPut2(kw, uint32_t(entry.glyph_count));
  }
  FreeFdSelectEntries(kw);
}
