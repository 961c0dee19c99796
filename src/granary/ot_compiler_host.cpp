#include "granary/ot_compiler_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "granary/feat_reader.h"
#include "granary/feature_files.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "model/font.h"
#include "model/glyph.h"

int32_t g_OTCLastFatalLine = 0;
std::string g_OTCLastFatalFile;

const char* OTCLevelPrefix(int level) {
  switch (level) {
    case kOtcNote:
      return "[NOTE] ";
    case kOtcWarning:
      return "[WARNING] ";
    case kOtcError:
      return "[ERROR] ";
    case kOtcFatal:
      return "[FATAL] ";
    default:
      return "";
  }
}

namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kOutputStep = 4096;

}  // namespace

struct OTCOMPILER {
  FONT* font = nullptr;
  OTC_CONTEXT* context = nullptr;
  OTC_CALLBACKS callbacks;
  OTC_MESSAGE_FUNCTION message = nullptr;  // the caller's; null: the default printer

  // The output stream of the current compile: a growing memory block with
  // one position for writing and reading back, as a file would have.
  std::vector<uint8_t> output;
  size_t position = 0;
  uint8_t read_back[kBlockSize];

  // The feature files of the current compile.
  const char* main_path = nullptr;
  std::string feature_folder = "./";
  std::string include_folder;
  std::FILE* input = nullptr;
  std::string current_path;
  // Every path this compile has handed to the reader: the reader reopens an
  // outer file after an include with the path it was given, which is then
  // used as it stands rather than searched for again.
  std::vector<std::string> opened_paths;
  uint8_t feature_buffer[kBlockSize];
  // The main file that could not be opened: the position a fatal error
  // records when no line of any file was read.
  std::string missing_main;
};

namespace {

OTCOMPILER& Host(void* user) {
  return *static_cast<OTCOMPILER*>(user);
}

void CloseInput(OTCOMPILER& host) {
  if (host.input != nullptr) std::fclose(host.input);
  host.input = nullptr;
  host.current_path.clear();
}

void DefaultPrinter(int level, const char* text) {
  std::printf("%s%s\n", OTCLevelPrefix(level), text != nullptr ? text : "");
  std::fflush(stdout);
}

// Slot 2.
void MessageSlot(void* user, int level, const char* text) {
  OTCOMPILER& host = Host(user);
  if (host.message != nullptr)
    host.message(&host, level, text);
  else
    DefaultPrinter(level, text);
}

// Slot 1: keeps the position of the last positioned message for the
// OpenType panel, closes the open file and leaves the compile.
[[noreturn]] void FatalSlot(void* user) {
  OTCOMPILER& host = Host(user);
  g_OTCLastFatalLine = otcLastLine();
  g_OTCLastFatalFile = otcLastFile();
  // Before any file of this compile was read, the reader's position is an
  // earlier compile's: the main file stands in, at no line.
  if (host.opened_paths.empty()) {
    g_OTCLastFatalLine = 0;
    g_OTCLastFatalFile = !host.missing_main.empty()  ? host.missing_main
                         : host.main_path != nullptr ? host.main_path
                                                     : "";
  }
  CloseInput(host);
  throw 1;
}

// A failure of the host itself: reported like a compiler text (through the
// caller's message function when there is one), then fatal.
[[noreturn]] void HostError(OTCOMPILER& host, const std::string& text) {
  if (host.context != nullptr) {
    otcMessage(host.context, kOtcFatal, "%s", text.c_str());
  } else {
    MessageSlot(&host, kOtcFatal, text.c_str());
    FatalSlot(&host);
  }
  std::abort();  // not reached: the fatal slot throws
}

// Slots 3, 4 and 5.
void* AllocateSlot(void* user, size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) HostError(Host(user), "out of memory");
  return block;
}
void* ReallocateSlot(void* user, void* block, size_t size) {
  void* moved = std::realloc(block, size != 0 ? size : 1);
  if (moved == nullptr) HostError(Host(user), "out of memory");
  return moved;
}
void ReleaseSlot(void*, void* block) {
  std::free(block);
}

// Slots 14 to 19: the output stream.
const char* OutputNameSlot(void*) {
  return nullptr;
}
void Reserve(OTCOMPILER& host, size_t end) {
  if (end <= host.output.size()) return;
  try {
    // Whole steps, and at least double: a large GPOS written byte by byte
    // must not be copied over once per step.
    if (end > host.output.capacity())
      host.output.reserve(std::max((end + kOutputStep - 1) / kOutputStep * kOutputStep,
                                   host.output.capacity() * 2));
    host.output.resize(end);
  } catch (const std::bad_alloc&) {
    HostError(host, "out of memory");
  }
}
void PutByteSlot(void* user, int value) {
  OTCOMPILER& host = Host(user);
  Reserve(host, host.position + 1);
  host.output[host.position++] = uint8_t(value & 0xFF);
}
void WriteSlot(void* user, size_t count, const uint8_t* bytes) {
  OTCOMPILER& host = Host(user);
  if (count == 0) return;
  Reserve(host, host.position + count);
  std::memcpy(host.output.data() + host.position, bytes, count);
  host.position += count;
}
int64_t TellSlot(void* user) {
  return int64_t(Host(user).position);
}
void SeekSlot(void* user, int64_t offset) {
  Host(user).position = offset > 0 ? size_t(offset) : 0;
}
const uint8_t* ReadBackSlot(void* user, size_t* count) {
  OTCOMPILER& host = Host(user);
  const size_t size = host.output.size();
  const size_t n = host.position < size ? std::min(kBlockSize, size - host.position) : 0;
  if (n > 0) std::memcpy(host.read_back, host.output.data() + host.position, n);
  host.position += n;
  *count = n;
  return host.read_back;
}

// Slots 20 to 22: the feature files.
const char* OpenFeatureSlot(void* user, const char* name, int64_t offset) {
  OTCOMPILER& host = Host(user);
  std::string path;
  if (name == nullptr) {
    if (host.main_path == nullptr) return nullptr;
    path = host.main_path;
  } else {
    for (const std::string& opened : host.opened_paths)
      if (opened == name) path = opened;
    if (path.empty()) path = FindFeatureFile(host.feature_folder, host.include_folder, name);
    if (path.empty()) return nullptr;
  }
  if (host.input != nullptr) HostError(host, "previous feature file not closed");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // Without its main file a compile would end with no table and no word
    // of why.
    if (name == nullptr) {
      host.missing_main = path;
      otcMessage(host.context, kOtcFatal, "feature file <%s> not found", path.c_str());
    }
    return nullptr;
  }
  if (offset > 0 && std::fseek(file, long(offset), SEEK_SET) != 0) {
    std::fclose(file);
    HostError(host, "cannot resume feature file <" + path + ">");
  }
  host.input = file;
  host.current_path = path;
  bool known = false;
  for (const std::string& opened : host.opened_paths)
    known = known || opened == path;
  if (!known) host.opened_paths.push_back(path);
  return host.current_path.c_str();
}
const uint8_t* ReadFeatureSlot(void* user, size_t* count) {
  OTCOMPILER& host = Host(user);
  *count = 0;
  if (host.input == nullptr) return nullptr;
  const size_t n = std::fread(host.feature_buffer, 1, kBlockSize, host.input);
  *count = n;
  return n > 0 ? host.feature_buffer : nullptr;
}
void CloseFeatureSlot(void* user) {
  CloseInput(Host(user));
}

// Slot 23: anonymous blocks are dropped.
void AnonBlockSlot(void*, const char*, size_t, uint32_t) {}

// Slot 30.
const char* GlyphAliasSlot(void*, const char* name) {
  return name;
}

OTC_CALLBACKS MakeCallbacks(OTCOMPILER* host, OTC_GLYPH_RESOLVER resolver) {
  OTC_CALLBACKS cb;
  cb.user = host;
  cb.fatal = FatalSlot;
  cb.message = MessageSlot;
  cb.allocate = AllocateSlot;
  cb.reallocate = ReallocateSlot;
  cb.release = ReleaseSlot;
  cb.output_name = OutputNameSlot;
  cb.put_byte = PutByteSlot;
  cb.write = WriteSlot;
  cb.tell = TellSlot;
  cb.seek = SeekSlot;
  cb.read_back = ReadBackSlot;
  cb.open_feature = OpenFeatureSlot;
  cb.read_feature = ReadFeatureSlot;
  cb.close_feature = CloseFeatureSlot;
  cb.anon_block = AnonBlockSlot;
  cb.resolve_glyph = resolver;
  cb.glyph_alias = GlyphAliasSlot;
  return cb;
}

// The glyph list of a layout compile: one record per glyph of the font in
// glyph-index order, each with the glyph's first Unicode value. A value is
// entered once, with a warning for the later glyph: a look-up by value must
// find one glyph, and a repeat must not cost the font its layout.
void FillGlyphList(OTCOMPILER& host) {
  OTC_CONTEXT* context = host.context;
  FONT* font = host.font;
  if (font == nullptr) return;
  const int32_t count = font->GlyphCount();
  if (count <= 0) return;
  std::vector<int32_t> holder(0x10000, -1);
  GLYPH* const* glyphs = font->glyphs.data();
  for (int32_t i = 0; i < count; ++i) {
    const GLYPH* glyph = glyphs[i];
    const char* name = glyph != nullptr ? glyph->Name() : nullptr;
    const uint16_t gid = otcAddGlyph(context, name != nullptr ? name : "");
    const uint16_t value = glyph != nullptr ? glyph->GetUnicode(0) : 0xFFFF;
    if (value == 0xFFFF) continue;
    if (holder[value] >= 0) {
      const GLYPH* first = glyphs[holder[value]];
      const char* first_name = first != nullptr && first->Name() != nullptr ? first->Name() : "";
      otcMessage(context, kOtcWarning,
                 "glyphs <%s> and <%s> both have the Unicode value %04X; <%s> is compiled "
                 "without it",
                 first_name, name != nullptr ? name : "", value, name != nullptr ? name : "");
      continue;
    }
    holder[value] = i;
    otcArrayAt<OTC_GLYPH>(&context->glyphs, gid).unicode = value;
  }
}

// What a compile owns until it ends, also when a fatal error throws through:
// the open file and the output stream.
class CompileScope {
 public:
  explicit CompileScope(OTCOMPILER& host) : host_(host) {}
  ~CompileScope() {
    CloseInput(host_);
    host_.output.clear();
    host_.output.shrink_to_fit();
    host_.position = 0;
    host_.opened_paths.clear();
    host_.main_path = nullptr;
    host_.missing_main.clear();
  }
  CompileScope(const CompileScope&) = delete;
  CompileScope& operator=(const CompileScope&) = delete;

 private:
  OTCOMPILER& host_;
};

}  // namespace

OTCOMPILER* OTCompilerNew(const char* include_folder, OTC_MESSAGE_FUNCTION message,
                          OTC_GLYPH_RESOLVER resolver) {
  OTCOMPILER* host = new (std::nothrow) OTCOMPILER;
  if (host == nullptr) {
    // Ending the process here would lose every unsaved font.
    std::fputs("[FATAL]: out of memory\n", stderr);
    return nullptr;
  }
  host->message = message;
  host->callbacks = MakeCallbacks(host, resolver);
  try {
    if (include_folder != nullptr) host->include_folder = include_folder;
    host->context = otcNew(&host->callbacks);
  } catch (...) {
    delete host;
    std::fputs("[FATAL]: out of memory\n", stderr);
    return nullptr;
  }
  return host;
}

int OTCompilerCompile(OTCOMPILER* host, void* unused, FONT* font, const char* path,
                      OTC_COMPILE_RESULT* result) {
  (void)unused;
  if (result == nullptr || host == nullptr) return 0;
  result->gsub.clear();
  result->gpos.clear();

  CompileScope scope(*host);
  OTC_CONTEXT* context = host->context;
  host->font = font;
  host->main_path = path;
  host->feature_folder = FeatureFolderOf(path);
  host->output.clear();
  host->position = 0;

  otcUseHostAllocators(context);
  // A host reused after an earlier compile starts from an empty context.
  cmapReuse(context);
  otcReuse(context);
  context->style = 0;
  const char* font_name = font != nullptr ? font->info.font_name.Get() : nullptr;
  otcSetFontName(context, font_name != nullptr && font_name[0] != 0 ? font_name : "Untitled");
  context->master_count = 1;
  FillGlyphList(*host);

  otcIndexGlyphs(context);
  // No character map: this host writes none, and laying one out could only
  // fail (a format 4 subtable past 64K) or warn (a font without Unicode
  // values) over a table nobody gets.
  otcParseFeatures(context);
  const int gpos_filled = gposFill(context);
  const int gsub_filled = gsubFill(context);

  if (gsub_filled) {
    host->position = 0;
    gsubWrite(context);
    result->gsub.assign(host->output.begin(),
                        host->output.begin() + std::ptrdiff_t(host->position));
  }
  if (gpos_filled) {
    host->position = 0;
    host->output.clear();
    gposWrite(context);
    result->gpos.assign(host->output.begin(),
                        host->output.begin() + std::ptrdiff_t(host->position));
  }
  if (gsub_filled > 0) gsubReuse(context);
  if (gpos_filled > 0) gposReuse(context);
  return 1;
}

void OTCompilerFree(OTCOMPILER* host) {
  if (host == nullptr) return;
  CloseInput(*host);
  if (host->context != nullptr) {
    otcUseHostAllocators(host->context);
    try {
      cmapReuse(host->context);
      otcReuse(host->context);
    } catch (int) {
      // A failed reuse leaves nothing that otcFree does not release.
    }
    otcFree(host->context);
  }
  delete host;
}

OTC_CONTEXT* OTCompilerContext(OTCOMPILER* host) {
  return host != nullptr ? host->context : nullptr;
}
