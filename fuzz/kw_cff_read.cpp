// Reads arbitrary bytes as CFF through the compiler's CFF reader. The first
// byte sets the host's block size and what is asked; the rest is the CFF:
// the font information, every glyph (the first 3 000) with outline callbacks
// and for its advance alone, the strings of the SIDs met, and for a Multiple
// Master font a new design vector, the font information and advances again.
// Every run either ends through the throwing fatal callback or returns; once
// the reader is freed nothing may stay allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "granary/kw_cff_reader.h"
#include "support/cff_reader_host.h"

namespace {

void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "kw_cff_read: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

constexpr int32_t kGlyphLimit = 3000;
constexpr int64_t kBlockSizes[8] = {1, 7, int64_t(1) << 40, 2, 3, 16, 255, 4096};

// Reads every string the caller of a SID would; the text is touched so that a
// bad pointer or length shows under the sanitizers.
void TouchString(otc::CFF_READER* reader, int32_t sid) {
  if (sid < 0) return;
  int32_t length = -1;
  const char* text = otc::CffGetString(reader, sid, &length);
  Require(length >= 0);
  unsigned sum = 0;
  for (int32_t i = 0; i < length; ++i)
    sum += uint8_t(text[i]);
  (void)sum;
}

void TouchInfo(otc::CFF_READER* reader, const otc::CFF_FONT_INFO& info) {
  for (int32_t sid : {info.version_sid, info.notice_sid, info.copyright_sid, info.family_name_sid,
                      info.full_name_sid, info.weight_sid, info.registry_sid, info.ordering_sid})
    TouchString(reader, sid);
  Require(info.units_per_em >= 1 && info.units_per_em <= 65535);
  Require(info.axis_count >= 0 && info.axis_count <= otc::kCffMaxAxes);
  Require(info.master_count >= 1 && info.master_count <= otc::kCffMaxMasters);
}

struct Outline {
  int calls = 0;
  static void Count(void* user) { ++static_cast<Outline*>(user)->calls; }
  otc::CFF_OUTLINE_CALLBACKS Callbacks() {
    otc::CFF_OUTLINE_CALLBACKS cb;
    cb.user = this;
    cb.begin_path = Count;
    cb.move_to = [](void* u, int32_t, int32_t) { Count(u); };
    cb.line_to = [](void* u, int32_t, int32_t) { Count(u); };
    cb.curve_to = [](void* u, bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
      Count(u);
    };
    cb.close_path = Count;
    cb.stem = [](void* u, bool, int32_t, int32_t) { Count(u); };
    cb.mask = [](void* u, bool, int byte_count, const uint8_t* bytes) {
      Require(byte_count >= 0);
      unsigned sum = 0;
      for (int i = 0; i < byte_count; ++i)
        sum += bytes[i];
      (void)sum;
      Count(u);
    };
    cb.end = Count;
    return cb;
  }
};

void ReadAll(otc::CFF_READER* reader, uint8_t settings) {
  const otc::CFF_FONT_INFO info = *otc::CffFontInfo(reader);
  TouchInfo(reader, info);
  const int32_t glyphs = info.glyph_count < kGlyphLimit ? info.glyph_count : kGlyphLimit;
  Require(glyphs >= 0);
  const bool advances_first = (settings & 0x08) != 0;
  int32_t width = 0, height = 0;
  if (advances_first) {
    for (int32_t g = 0; g < glyphs; ++g)
      otc::CffGlyphAdvance(reader, g, &width, &height);
  }
  Outline outline;
  const otc::CFF_OUTLINE_CALLBACKS callbacks = outline.Callbacks();
  for (int32_t g = 0; g < glyphs; ++g) {
    const otc::CFF_GLYPH_INFO glyph =
        *otc::CffGlyphInfo(reader, g, (settings & 0x10) ? nullptr : &callbacks);
    Require(glyph.bbox_left <= glyph.bbox_right && glyph.bbox_bottom <= glyph.bbox_top);
    int further = 0;
    for (const otc::CFF_CODE* c = glyph.further_codes; c; c = c->next) {
      Require(c->code >= 0 && c->code <= 255);
      Require(++further <= 256 * 256);
    }
    if (info.registry_sid < 0) TouchString(reader, glyph.id);
    if (!advances_first) {
      otc::CffGlyphAdvance(reader, g, &width, &height);
      Require(width == glyph.advance_width && height == glyph.advance_height);
    }
  }
  if (info.axis_count > 0 || info.master_count > 1) {
    // Another instance: the procedures run again, the DICTs are read again.
    int32_t design[otc::kCffMaxAxes];
    for (int i = 0; i < otc::kCffMaxAxes; ++i)
      design[i] = info.user_design_vector[i] + ((settings & 0x20) ? 0x10000 * 50 : 0x8000);
    otc::CffSetUserDesignVector(reader, info.axis_count, design);
    TouchInfo(reader, *otc::CffFontInfo(reader));
    for (int32_t g = 0; g < glyphs && g < 64; ++g)
      otc::CffGlyphAdvance(reader, g, &width, &height);
    const int32_t weights[2] = {0x4000, 0xC000};
    otc::CffSetWeightVector(reader, 2, weights);
    TouchInfo(reader, *otc::CffFontInfo(reader));
    for (int32_t g = 0; g < glyphs && g < 64; ++g)
      otc::CffGlyphAdvance(reader, g, &width, &height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (size_t(1) << 20)) return 0;
  const uint8_t settings = data[0];
  cfftest::ReaderHost host(std::vector<uint8_t>(data + 1, data + size));
  host.block_size = kBlockSizes[settings & 7];
  host.allocation_limit = size_t(64) << 20;
  const int code = host.Run([&] { ReadAll(host.Open(), settings); });
  // KW_CFF_READ_VERBOSE=1 prints how each input ended, to check seeds.
  if (std::getenv("KW_CFF_READ_VERBOSE") != nullptr)
    std::fprintf(stderr, "code %d%s%s\n", code, host.errors.empty() ? "" : ": ",
                 host.LastError().c_str());
  if (settings & 0x40) {
    // A snippet outside any glyph, from the last bytes of the input (the
    // reader's Top DICT read first when needed, and fine to fail).
    const size_t length = size - 1 < 48 ? size - 1 : 48;
    int32_t values[48];
    host.Run([&] {
      otc::CFF_READER* reader = host.Open();
      const int count = otc::CffRunSnippet(reader, data + size - length, int32_t(length), values);
      Require(count >= 0 && count <= 48);
    });
  }
  host.Close();
  Require(host.live_blocks == 0);
  return 0;
}
