// A host for the OpenType compiler's front end in tests and fuzz targets:
// feature files served from memory in pieces, messages collected, the fatal
// callback throwing, allocations counted, and a glyph list made from names.
// The builder calls the front end makes are recorded by the double in
// otc_recorder.cpp (otctest::Calls()).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/counted_memory.h"

namespace otctest {

inline constexpr int kFatalCode = 1;

// A packed tag as the recorded lines show it: its four characters in quotes.
inline std::string TagText(uint32_t tag) {
  std::string s = "'";
  for (int shift = 24; shift >= 0; shift -= 8)
    s += char((tag >> shift) & 0xFF);
  return s + "'";
}

// The calls recorded since the last ClearCalls(), one line each: every
// builder call with the front end's recording double (otc_recorder.cpp and
// its BASE part otc_base_recorder.cpp); with the real builders nothing is
// recorded (otc_calls.cpp).
std::vector<std::string>& Calls();
void ClearCalls();
// Front end alone: what gposSubtableBreak answers (0 by default) and
// otcAddName returns.
void SetSubtableBreakResult(int result);
void SetAddNameResult(int result);

struct Host : testsupport::CountedMemory {
  std::map<std::string, std::string> files;  // "" is the main feature file
  size_t piece = 512;
  std::string open_name;  // the file being read
  size_t served = 0;
  std::vector<std::string> opened;    // names asked of the open callback, in order
  std::vector<std::string> messages;  // "level: text"
  std::vector<std::string> errors;    // level 2 and 3 texts
  std::vector<std::pair<std::string, uint32_t>> anon_blocks;
  std::map<std::string, uint16_t> resolver;  // answers of the resolve slot when installed
  bool install_resolver = false;
  bool send_messages = true;
  OTC_CONTEXT* context = nullptr;

  static Host& Of(void* user) { return *static_cast<Host*>(user); }
  static void Fatal(void*) { throw kFatalCode; }
  static void Message(void* user, int level, const char* text) {
    Host& h = Of(user);
    h.messages.push_back(std::to_string(level) + ": " + text);
    if (level >= 2) h.errors.push_back(text);
  }
  [[noreturn]] static void OutOfMemory(Host& h) {
    Message(&h, 3, "out of memory");
    throw kFatalCode;
  }
  static void* Allocate(void* user, size_t size) {
    Host& h = Of(user);
    void* block = h.Take(nullptr, size);
    if (!block) OutOfMemory(h);
    return block;
  }
  static void* Reallocate(void* user, void* block, size_t size) {
    Host& h = Of(user);
    void* moved = h.Take(block, size);
    if (!moved) OutOfMemory(h);
    return moved;
  }
  static void Release(void* user, void* block) { Of(user).Give(block); }
  static const char* Open(void* user, const char* name, int64_t offset) {
    Host& h = Of(user);
    const std::string key = name ? name : "";
    h.opened.push_back(name ? key : std::string("<main>"));
    auto it = h.files.find(key);
    if (it == h.files.end()) return nullptr;
    h.open_name = key;
    h.served = size_t(std::max<int64_t>(0, std::min<int64_t>(offset, int64_t(it->second.size()))));
    return name ? it->first.c_str() : "main.fea";
  }
  static const uint8_t* Read(void* user, size_t* count) {
    Host& h = Of(user);
    const std::string& text = h.files[h.open_name];
    const size_t n = std::min(h.piece, text.size() - h.served);
    *count = n;
    const auto* at = reinterpret_cast<const uint8_t*>(text.data()) + h.served;
    h.served += n;
    return n ? at : nullptr;
  }
  static void Close(void*) {}
  static void Anon(void* user, const char* text, size_t length, uint32_t tag) {
    Of(user).anon_blocks.emplace_back(std::string(text, length), tag);
  }
  static uint16_t Resolve(void* user, const char* name) {
    Host& h = Of(user);
    auto it = h.resolver.find(name);
    return it == h.resolver.end() ? 0xFFFF : it->second;
  }

  OTC_CALLBACKS Callbacks() {
    OTC_CALLBACKS cb;
    cb.user = this;
    cb.fatal = Fatal;
    cb.message = send_messages ? Message : nullptr;
    cb.allocate = Allocate;
    cb.reallocate = Reallocate;
    cb.release = Release;
    cb.open_feature = Open;
    cb.read_feature = Read;
    cb.close_feature = Close;
    cb.anon_block = Anon;
    cb.resolve_glyph = install_resolver ? Resolve : nullptr;
    return cb;
  }

  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() { Free(); }

  // Creates the context (once), appends `glyphs` to its glyph list as the
  // layout host does, and indexes the list.
  OTC_CONTEXT* Open(const std::vector<std::string>& glyphs = {}) {
    if (!context) {
      const OTC_CALLBACKS cb = Callbacks();
      context = otcNew(&cb);
    }
    for (const std::string& name : glyphs)
      otcAddGlyph(context, name.c_str());
    otcIndexGlyphs(context);
    return context;
  }
  void Free() {
    if (context) otcFree(context);
    context = nullptr;
  }

  // Compiles `text` as the main feature file; 0 or the thrown code.
  int Compile(const std::string& text) {
    files[""] = text;
    messages.clear();
    errors.clear();
    anon_blocks.clear();
    opened.clear();
    ClearCalls();
    Open();
    try {
      otcParseFeatures(context);
    } catch (int code) {
      return code;
    }
    return 0;
  }
  std::string LastError() const { return errors.empty() ? std::string() : errors.back(); }
  bool HasMessage(const std::string& text) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }

  // The compiler's table output (slots 15 and 16), captured once
  // CaptureOutput() has set the slots on the open context.
  std::vector<uint8_t> output;
  static void PutByte(void* user, int value) { Of(user).output.push_back(uint8_t(value)); }
  static void WriteBytes(void* user, size_t count, const uint8_t* bytes) {
    Of(user).output.insert(Of(user).output.end(), bytes, bytes + count);
  }
  void CaptureOutput() {
    if (!context) Open();
    context->cb.put_byte = PutByte;
    context->cb.write = WriteBytes;
    output.clear();
  }

  // A whole font's output (slots 15 to 19): a seekable file in memory. The
  // read-back hands over at most `readback_piece` bytes from the current
  // position and moves past them; `readback_limit` ends what it can read
  // (the file's end when larger).
  std::vector<uint8_t> file;
  size_t position = 0;
  size_t readback_piece = 512;
  size_t readback_limit = SIZE_MAX;
  static void FilePut(void* user, int value) {
    Host& h = Of(user);
    if (h.position >= h.file.size()) h.file.resize(h.position + 1);
    h.file[h.position++] = uint8_t(value);
  }
  static void FileWrite(void* user, size_t count, const uint8_t* bytes) {
    for (size_t i = 0; i < count; ++i)
      FilePut(user, bytes[i]);
  }
  static int64_t FileTell(void* user) { return int64_t(Of(user).position); }
  static void FileSeek(void* user, int64_t offset) {
    Of(user).position = size_t(std::max<int64_t>(0, offset));
  }
  static const uint8_t* FileReadBack(void* user, size_t* count) {
    Host& h = Of(user);
    const size_t end = std::min(h.file.size(), h.readback_limit);
    const size_t n = h.position < end ? std::min(h.readback_piece, end - h.position) : 0;
    *count = n;
    const uint8_t* at = n ? h.file.data() + h.position : nullptr;
    h.position += n;
    return at;
  }
  void CaptureFile() {
    if (!context) Open();
    context->cb.put_byte = FilePut;
    context->cb.write = FileWrite;
    context->cb.tell = FileTell;
    context->cb.seek = FileSeek;
    context->cb.read_back = FileReadBack;
    file.clear();
    position = 0;
  }

  // The font's CFF data as slots 11 and 12 serve it: from an offset, then
  // the bytes that follow, at most `cff_piece` at a time.
  std::vector<uint8_t> cff;
  size_t cff_piece = SIZE_MAX;
  size_t cff_next = 0;
  const uint8_t* CffBlock(int64_t offset, size_t* count) {
    if (offset < 0 || size_t(offset) >= cff.size()) {
      *count = 0;
      return nullptr;
    }
    *count = std::min(cff_piece, cff.size() - size_t(offset));
    cff_next = size_t(offset) + *count;
    return cff.data() + offset;
  }
  static const uint8_t* CffDataAt(void* user, int64_t offset, size_t* count) {
    return Of(user).CffBlock(offset, count);
  }
  static const uint8_t* CffMore(void* user, size_t* count) {
    Host& h = Of(user);
    return h.CffBlock(int64_t(h.cff_next), count);
  }
  void ServeCff() {
    if (!context) Open();
    context->cb.cff_data_at = CffDataAt;
    context->cb.cff_more = CffMore;
    cff_next = 0;
  }

  // The layout-only compile as the layout host runs it: parse, fill GPOS
  // and GSUB, write GSUB and then GPOS (each from offset 0 of its own
  // output), reuse both. `code` is 0 or the thrown code; a table that fill
  // declined stays empty.
  struct Layout {
    int code = 0;
    std::vector<uint8_t> gsub, gpos;
  };
  Layout CompileLayout(const std::string& text) {
    Layout result;
    result.code = Compile(text);
    if (result.code != 0) return result;
    CaptureOutput();
    try {
      const int gpos_filled = gposFill(context);
      const int gsub_filled = gsubFill(context);
      if (gsub_filled) gsubWrite(context);
      result.gsub.swap(output);
      output.clear();
      if (gpos_filled) gposWrite(context);
      result.gpos.swap(output);
      output.clear();
      gsubReuse(context);
      gposReuse(context);
    } catch (int code) {
      result.code = code;
    }
    return result;
  }
};

}  // namespace otctest
