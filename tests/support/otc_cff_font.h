// A whole OpenType font from a Type 1 program, as the tests build it until
// the compiler's own hosts read the font information: Knotwork compiles the
// program to subroutinized CFF; a compiler context reads the font values and
// the glyph records back through the CFF reader, runs the encoding, cmap and
// metric steps, and fills and writes every table module into a seekable file
// in memory, serving the CFF bytes through slots 11 and 12.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "granary/kw_cff_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_sfnt.h"
#include "support/knotwork_host.h"
#include "support/otc_host.h"

namespace otctest {

// The subroutinized CFF of a Type 1 program (the .t1 form); empty, with the
// error in *error, when Knotwork refuses it.
inline std::vector<uint8_t> CompileType1(const std::string& program, std::string* error = nullptr) {
  kwtest::OutputHost kw;
  kw.OpenWithOutput();
  if (kw.Compile(program, kKwSubroutinize) != 0) {
    if (error != nullptr) *error = kw.Error();
    return {};
  }
  return std::move(kw.output);
}

// An otctest::Host whose context holds a font read back from its CFF data.
// The CFF reader forwards to the context's own slots (fatal, message,
// allocate, free, CFF data at an offset and the next piece), as the compiler
// opens it; the host frees it, before the context.
struct CffFontHost : Host {
  otc::CFF_READER* reader = nullptr;

  CffFontHost() = default;
  ~CffFontHost() { CloseReader(); }

  void CloseReader() {
    if (reader != nullptr) otc::CffReaderFree(reader);
    reader = nullptr;
    if (context != nullptr) context->cff_reader = nullptr;
  }

  static OTC_CONTEXT* Context(void* user) { return static_cast<OTC_CONTEXT*>(user); }
  static void ReaderFatal(void* user) { Context(user)->cb.fatal(Context(user)->cb.user); }
  static void ReaderMessage(void* user, int level, const char* text) {
    const OTC_CALLBACKS& cb = Context(user)->cb;
    if (cb.message != nullptr) cb.message(cb.user, level, text);
  }
  static void* ReaderAllocate(void* user, size_t size) {
    return Context(user)->cb.allocate(Context(user)->cb.user, size);
  }
  static void ReaderRelease(void* user, void* block) {
    Context(user)->cb.release(Context(user)->cb.user, block);
  }
  static const uint8_t* ReaderDataAt(void* user, int64_t offset, int64_t* count) {
    size_t n = 0;
    const uint8_t* at = Context(user)->cb.cff_data_at(Context(user)->cb.user, offset, &n);
    *count = int64_t(n);
    return at;
  }
  static const uint8_t* ReaderNext(void* user, int64_t* count) {
    size_t n = 0;
    const uint8_t* at = Context(user)->cb.cff_more(Context(user)->cb.user, &n);
    *count = int64_t(n);
    return at;
  }

  static std::string Text(OTC_CONTEXT* context, int32_t sid) {
    if (sid < 0) return {};
    int32_t length = 0;
    const char* text = otcCffString(context, uint16_t(sid), &length);
    return text != nullptr ? std::string(text, size_t(length)) : std::string();
  }
  static int16_t Integer(int32_t fixed) { return int16_t(std::lround(fixed / 65536.0)); }

  // Opens the context on `cff_bytes` and fills it: font values, the names
  // a host adds, glyph records, the 8-bit encoding, the font description (which assigns the
  // Unicode values), the cmaps, the feature file when one is given, and the
  // horizontal, OS/2 and vertical metrics.
  // Returns 0 or the thrown code.
  int Load(std::vector<uint8_t> cff_bytes) {
    cff = std::move(cff_bytes);
    messages.clear();
    errors.clear();
    Open();
    ServeCff();
    CaptureFile();
    CloseReader();
    try {
      otc::CFF_CALLBACKS rcb;
      rcb.user = context;
      rcb.fatal = ReaderFatal;
      rcb.message = ReaderMessage;
      rcb.allocate = ReaderAllocate;
      rcb.release = ReaderRelease;
      rcb.data_at = ReaderDataAt;
      rcb.next_block = ReaderNext;
      reader = otc::CffReaderNew(&rcb, 0);
      context->cff_reader = reader;
      LoadFontInfo();
      LoadGlyphs();
      OTC_FONT_DESCRIPTION description{};
      description.flags = style_flags;
      otcSetFontDescription(context, &description, nullptr, nullptr);
      otcComputeHorizontalMetrics(context);
      otcBuildCmaps(context);
      if (!feature_text.empty()) {
        files[""] = feature_text;
        otcParseFeatures(context);
      }
      otcComputeOs2Metrics(context);
      otcComputeVerticalMetrics(context);
    } catch (int code) {
      return code;
    }
    return 0;
  }

  // Fills and writes every table module into `file`; 0 or the thrown code.
  int WriteFont() {
    try {
      SfntFill(context);
      SfntWrite(context);
    } catch (int code) {
      return code;
    }
    return 0;
  }

  // Bold and italic as a host would pass them with the font description.
  uint16_t style_flags = 0;
  // The font's feature file, parsed after the cmaps when not empty.
  std::string feature_text;

 private:
  void LoadFontInfo() {
    context->style = 0;  // every font's style starts afresh, as its description sets it
    const otc::CFF_FONT_INFO info = *otc::CffFontInfo(reader);
    const std::string font_name(reinterpret_cast<const char*>(cff.data()) + info.font_name_offset,
                                size_t(info.font_name_length));
    otcSetFontName(context, font_name.c_str());
    auto sid = [](int32_t value) { return value < 0 ? uint16_t(0xFFFF) : uint16_t(value); };
    context->notice_sid = sid(info.notice_sid);
    context->copyright_sid = sid(info.copyright_sid);
    context->full_name_sid = sid(info.full_name_sid);
    context->family_name_sid = sid(info.family_name_sid);
    context->weight_sid = sid(info.weight_sid);
    context->font_bbox[0] = int16_t(info.bbox_left);
    context->font_bbox[1] = int16_t(info.bbox_bottom);
    context->font_bbox[2] = int16_t(info.bbox_right);
    context->font_bbox[3] = int16_t(info.bbox_top);
    context->units_per_em = uint16_t(info.units_per_em);
    context->italic_angle = info.italic_angle;
    context->underline_position = Integer(info.underline_position);
    context->underline_thickness = Integer(info.underline_thickness);
    context->encoding_selector = int16_t(info.encoding_kind);
    if (info.is_fixed_pitch != 0) context->style |= kOtcFixedPitch;

    const std::string version = info.version_sid >= 0 ? Text(context, info.version_sid)
                                                      : std::string("(version unavailable)");
    std::snprintf(context->version_string, sizeof context->version_string, "%.31s",
                  version.c_str());
    const std::string notice = Text(context, info.notice_sid);
    context->vendor = otcVendorFromNotice(context, notice.c_str());

    // The names a host gives: the Windows family and full name; the name
    // module derives the rest.
    std::string family = Text(context, info.family_name_sid);
    if (family.empty()) family = font_name;
    otcAddName(context, 3, 1, 0x409, 1, family.c_str());
    const std::string full = Text(context, info.full_name_sid);
    if (!full.empty()) otcAddName(context, 3, 1, 0x409, 4, full.c_str());

    style_flags = 0;
    if (Text(context, info.weight_sid).find("Bold") != std::string::npos) style_flags |= kOtcBold;
    if (info.italic_angle != 0) style_flags |= kOtcItalic;
    glyph_count = info.glyph_count;
  }

  void LoadGlyphs() {
    std::vector<std::pair<uint16_t, int32_t>> codes;  // glyph, code
    for (int32_t g = 0; g < glyph_count; ++g) {
      const otc::CFF_GLYPH_INFO info = *otc::CffGlyphInfo(reader, g, nullptr);
      for (const otc::CFF_CODE* c = info.further_codes; c != nullptr; c = c->next)
        codes.emplace_back(uint16_t(g), c->code);
      if (info.code >= 0) codes.emplace_back(uint16_t(g), info.code);
      const std::string name = Text(context, info.id);
      const uint16_t index = otcAddGlyph(context, name.c_str());
      OTC_GLYPH& glyph = otcArrayAt<OTC_GLYPH>(&context->glyphs, index);
      glyph.id = uint16_t(info.id);
      glyph.code = int16_t(info.code);
      glyph.width = int16_t(info.advance_width);
      glyph.bbox[0] = int16_t(info.bbox_left);
      glyph.bbox[1] = int16_t(info.bbox_bottom);
      glyph.bbox[2] = int16_t(info.bbox_right);
      glyph.bbox[3] = int16_t(info.bbox_top);
      glyph.vwidth = kOtcUnset;
      glyph.vorigin = kOtcUnset;
      glyph.flags = 0;
    }
    otcIndexGlyphs(context);
    for (const auto& [glyph, code] : codes)
      otcSetCodeGlyph(context, code & 0xFF, glyph);
  }

  int32_t glyph_count = 0;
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
                                  const std::string& features = std::string()) {
  CffFontResult result;
  result.cff = CompileType1(program, &result.error);
  if (result.cff.empty()) {
    result.code = -1;
    return result;
  }
  CffFontHost host;
  host.feature_text = features;
  result.code = host.Load(result.cff);
  if (result.code == 0) result.code = host.WriteFont();
  result.error = host.LastError();
  result.messages = host.messages;
  result.font = host.file;
  result.glyph_count = host.context != nullptr ? host.context->glyphs.count : 0;
  host.CloseReader();
  host.Free();
  result.live_blocks = long(host.live_blocks);
  return result;
}

}  // namespace otctest
