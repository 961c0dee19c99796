// Whole OpenType fonts from a Type 1 program in tests, built as the
// OpenType export builds them: the compiler's own steps (otcReadFontInfo,
// otcIndexCffGlyphs, otcBuildFont) over a host that serves the program and
// the CFF data from memory and keeps the written font in a seekable file in
// memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/knotwork_host.h"
#include "support/otc_host.h"

namespace otctest {

// An otctest::Host that builds whole fonts as the OpenType export does: it
// serves a Type 1 program through slots 6 and 7, takes Knotwork's CFF through
// slots 13, 9 and 10 (refusing a write past the announced size), serves it
// back through slots 11 and 12 and writes the font into `file`. Between the
// compiler's steps it plays the host: the names, the style flags and the
// feature file.
struct CffFontHost : Host {
  std::string program;  // served through slot 7
  size_t program_piece = 512;
  size_t program_served = 0;
  int options = 0x20;  // the conversion-option byte of otcReadFontInfo
  bool cff_announced = false;
  size_t cff_cursor = 0;
  int64_t cff_size_limit = int64_t(1) << 26;  // a larger announcement is refused
  int64_t cff_value = -1;                     // the value announced with the size
  int read_flags = 0;                         // what otcReadFontInfo gave in *flags
  int32_t glyph_count = 0;                    // the glyph list after otcReadFontInfo
  // Bold and italic as a host passes them with the font description (from
  // the Weight text and the italic angle).
  uint16_t style_flags = 0;
  // The font's feature file; none when empty.
  std::string feature_text;

  static CffFontHost& Of(void* user) { return *static_cast<CffFontHost*>(user); }
  [[noreturn]] static void HostError(void* user, const std::string& text) {
    Message(user, 3, text.c_str());
    throw kFatalCode;
  }
  static const char* SourceName(void*) { return "fixture.t1"; }
  static const uint8_t* ReadSource(void* user, size_t* count) {
    CffFontHost& h = Of(user);
    const size_t n = std::min(h.program_piece, h.program.size() - h.program_served);
    *count = n;
    const auto* at = reinterpret_cast<const uint8_t*>(h.program.data()) + h.program_served;
    h.program_served += n;
    return n ? at : nullptr;
  }
  static const char* CffBufferName(void*) { return "internal CFF data buffer"; }
  static void BeginCff(void* user, int64_t size, int value) {
    CffFontHost& h = Of(user);
    if (size < 0 || size > h.cff_size_limit) HostError(user, "out of memory");
    h.cff.assign(size_t(size), 0);
    h.cff_cursor = 0;
    h.cff_announced = true;
    h.cff_value = value;
  }
  static void WriteCffBytes(void* user, size_t count, const uint8_t* bytes) {
    CffFontHost& h = Of(user);
    if (!h.cff_announced || count > h.cff.size() - h.cff_cursor)
      HostError(user, "CFF data beyond the announced size");
    std::copy(bytes, bytes + count, h.cff.begin() + std::ptrdiff_t(h.cff_cursor));
    h.cff_cursor += count;
  }
  static void WriteCffByte(void* user, int value) {
    const auto byte = uint8_t(value);
    WriteCffBytes(user, 1, &byte);
  }

  // Creates the context (once) and points every slot of the whole-font
  // build at this host.
  OTC_CONTEXT* Install() {
    Open();
    ServeCff();
    CaptureFile();
    OTC_CALLBACKS& cb = context->cb;
    cb.source_name = SourceName;
    cb.read_source = ReadSource;
    cb.cff_buffer_name = CffBufferName;
    cb.write_cff_byte = WriteCffByte;
    cb.write_cff_bytes = WriteCffBytes;
    cb.begin_cff = BeginCff;
    return context;
  }

  static std::string Text(OTC_CONTEXT* context, uint16_t sid) {
    int32_t length = 0;
    const char* text = otcCffString(context, sid, &length);
    return text != nullptr ? std::string(text, size_t(length)) : std::string();
  }

  // otcReadFontInfo on `source`; 0 or the thrown code.
  int ReadInfo(const std::string& source) {
    program = source;
    program_served = 0;
    cff.clear();
    cff_announced = false;
    messages.clear();
    errors.clear();
    Install();
    try {
      otcReadFontInfo(context, options, &read_flags);
    } catch (int code) {
      return code;
    }
    glyph_count = context->glyphs.count;
    return 0;
  }

  // The whole font of `source` into `file`, in the order of the OpenType
  // export; 0 or the thrown code.
  int Build(const std::string& source) {
    const int code = ReadInfo(source);
    if (code != 0) return code;
    if (feature_text.empty()) {
      files.erase("");
    } else {
      files[""] = feature_text;
    }
    try {
      otcIndexCffGlyphs(context);
      // The names a host gives: the Windows family and full name; the name
      // module derives the rest.
      std::string family = Text(context, context->family_name_sid);
      if (family.empty()) family = static_cast<const char*>(context->font_name.data);
      otcAddName(context, 3, 1, 0x409, 1, family.c_str());
      const std::string full = Text(context, context->full_name_sid);
      if (!full.empty()) otcAddName(context, 3, 1, 0x409, 4, full.c_str());
      style_flags = 0;
      if (Text(context, context->weight_sid).find("Bold") != std::string::npos)
        style_flags |= kOtcBold;
      if (context->italic_angle != 0) style_flags |= kOtcItalic;
      OTC_FONT_DESCRIPTION description{};
      description.flags = style_flags;
      otcSetFontDescription(context, &description, nullptr, nullptr);
      otcBuildFont(context);
    } catch (int code) {
      return code;
    }
    return 0;
  }
};

// The whole font of a Type 1 program, with the compile's messages.
struct CffFontResult {
  int code = 0;  // 0, or the code thrown by a fatal
  std::string error;
  std::vector<std::string> messages;
  std::vector<uint8_t> cff;
  std::vector<uint8_t> font;
  int32_t glyph_count = 0;
  long live_blocks = 0;  // blocks still allocated once the context is freed
};

inline CffFontResult BuildCffFont(const std::string& program,
                                  const std::string& features = std::string(), int options = 0x20) {
  CffFontResult result;
  CffFontHost host;
  host.feature_text = features;
  host.options = options;
  result.code = host.Build(program);
  result.error = host.LastError();
  result.messages = host.messages;
  result.cff = host.cff;
  result.font = host.file;
  result.glyph_count = host.glyph_count;
  host.Free();
  result.live_blocks = long(host.live_blocks);
  return result;
}

}  // namespace otctest
