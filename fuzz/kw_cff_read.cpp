// Reads arbitrary bytes as CFF through the compiler's CFF reader. The first
// byte sets the host's block size and what is asked; the rest is the CFF:
// the font information, every glyph (the first 3 000) with outline callbacks
// and for its advance alone, the strings of the SIDs met, and for a Multiple
// Master font a new design vector, the font information and advances again.
// Every run either ends through the throwing fatal callback or returns; once
// the reader is freed nothing may stay allocated; and a second reading with
// blocks of another size (whole, or single bytes when the first was whole)
// returns the same, down to the error text.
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
constexpr int64_t kWhole = int64_t(1) << 40;
constexpr int64_t kBlockSizes[8] = {1, 7, kWhole, 2, 3, 16, 255, 4096};

// Everything a reading returned, folded into one value (FNV-1a), so that two
// readings of the same bytes can be compared.
struct Digest {
  uint64_t hash = 1469598103934665603ull;
  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= uint8_t(uint64_t(v) >> (8 * i));
      hash *= 1099511628211ull;
    }
  }
  static Digest& Of(void* user) { return *static_cast<Digest*>(user); }
};

// Reads the string of a SID as its caller would; every byte goes into the
// digest, so that a bad pointer or length shows under the sanitizers.
void MixString(otc::CFF_READER* reader, int32_t sid, Digest* digest) {
  if (sid < 0) return;
  int32_t length = -1;
  const char* text = otc::CffGetString(reader, sid, &length);
  Require(length >= 0);
  digest->Mix(length);
  for (int32_t i = 0; i < length; ++i)
    digest->Mix(uint8_t(text[i]));
}

void MixInfo(otc::CFF_READER* reader, const otc::CFF_FONT_INFO& info, Digest* digest) {
  for (int32_t sid : {info.version_sid, info.notice_sid, info.copyright_sid, info.family_name_sid,
                      info.full_name_sid, info.weight_sid, info.registry_sid, info.ordering_sid})
    MixString(reader, sid, digest);
  Require(info.units_per_em >= 1 && info.units_per_em <= 65535);
  Require(info.axis_count >= 0 && info.axis_count <= otc::kCffMaxAxes);
  Require(info.master_count >= 1 && info.master_count <= otc::kCffMaxMasters);
  for (int64_t v :
       {int64_t(info.font_name_length), info.font_name_offset, int64_t(info.bbox_left),
        int64_t(info.bbox_bottom), int64_t(info.bbox_right), int64_t(info.bbox_top),
        int64_t(info.units_per_em), int64_t(info.is_fixed_pitch), int64_t(info.italic_angle),
        int64_t(info.underline_position), int64_t(info.underline_thickness),
        int64_t(info.encoding_kind), int64_t(info.charset_kind), int64_t(info.axis_count),
        int64_t(info.master_count), int64_t(info.len_build_char_array), int64_t(info.supplement),
        int64_t(info.glyph_count)})
    digest->Mix(v);
}

otc::CFF_OUTLINE_CALLBACKS OutlineInto(Digest* digest) {
  otc::CFF_OUTLINE_CALLBACKS cb;
  cb.user = digest;
  cb.begin_path = [](void* u) { Digest::Of(u).Mix('B'); };
  cb.move_to = [](void* u, int32_t x, int32_t y) {
    for (int64_t v : {int64_t('M'), int64_t(x), int64_t(y)})
      Digest::Of(u).Mix(v);
  };
  cb.line_to = [](void* u, int32_t x, int32_t y) {
    for (int64_t v : {int64_t('L'), int64_t(x), int64_t(y)})
      Digest::Of(u).Mix(v);
  };
  cb.curve_to = [](void* u, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                   int32_t y3) {
    for (int64_t v : {int64_t(flex ? 'F' : 'C'), int64_t(x1), int64_t(y1), int64_t(x2), int64_t(y2),
                      int64_t(x3), int64_t(y3)})
      Digest::Of(u).Mix(v);
  };
  cb.close_path = [](void* u) { Digest::Of(u).Mix('Z'); };
  cb.stem = [](void* u, bool vertical, int32_t edge, int32_t edge_plus_width) {
    for (int64_t v : {int64_t(vertical ? 'V' : 'H'), int64_t(edge), int64_t(edge_plus_width)})
      Digest::Of(u).Mix(v);
  };
  cb.mask = [](void* u, bool counter, int byte_count, const uint8_t* bytes) {
    Require(byte_count >= 0);
    Digest::Of(u).Mix(counter ? 'K' : 'N');
    for (int i = 0; i < byte_count; ++i)
      Digest::Of(u).Mix(bytes[i]);
  };
  cb.end = [](void* u) { Digest::Of(u).Mix('E'); };
  return cb;
}

void ReadAll(otc::CFF_READER* reader, uint8_t settings, Digest* digest) {
  const otc::CFF_FONT_INFO info = *otc::CffFontInfo(reader);
  MixInfo(reader, info, digest);
  const int32_t glyphs = info.glyph_count < kGlyphLimit ? info.glyph_count : kGlyphLimit;
  Require(glyphs >= 0);
  const bool advances_first = (settings & 0x08) != 0;
  int32_t width = 0, height = 0;
  if (advances_first) {
    for (int32_t g = 0; g < glyphs; ++g) {
      otc::CffGlyphAdvance(reader, g, &width, &height);
      digest->Mix(width);
      digest->Mix(height);
    }
  }
  const otc::CFF_OUTLINE_CALLBACKS callbacks = OutlineInto(digest);
  for (int32_t g = 0; g < glyphs; ++g) {
    const otc::CFF_GLYPH_INFO glyph =
        *otc::CffGlyphInfo(reader, g, (settings & 0x10) ? nullptr : &callbacks);
    Require(glyph.bbox_left <= glyph.bbox_right && glyph.bbox_bottom <= glyph.bbox_top);
    for (int64_t v :
         {int64_t(glyph.id), int64_t(glyph.code), int64_t(glyph.advance_width),
          int64_t(glyph.advance_height), int64_t(glyph.bbox_left), int64_t(glyph.bbox_bottom),
          int64_t(glyph.bbox_right), int64_t(glyph.bbox_top)})
      digest->Mix(v);
    int further = 0;
    for (const otc::CFF_CODE* c = glyph.further_codes; c; c = c->next) {
      Require(c->code >= 0 && c->code <= 255);
      Require(++further <= 256 * 256);
      digest->Mix(c->code);
    }
    if (info.registry_sid < 0) MixString(reader, glyph.id, digest);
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
    MixInfo(reader, *otc::CffFontInfo(reader), digest);
    for (int32_t g = 0; g < glyphs && g < 64; ++g) {
      otc::CffGlyphAdvance(reader, g, &width, &height);
      digest->Mix(width);
    }
    const int32_t weights[2] = {0x4000, 0xC000};
    otc::CffSetWeightVector(reader, 2, weights);
    MixInfo(reader, *otc::CffFontInfo(reader), digest);
    for (int32_t g = 0; g < glyphs && g < 64; ++g) {
      otc::CffGlyphAdvance(reader, g, &width, &height);
      digest->Mix(width);
    }
  }
}

// One whole reading with the host handing the data over in blocks of `block`
// bytes: its digest, the error text included. Nothing may stay allocated.
uint64_t Reading(const uint8_t* data, size_t size, int64_t block, uint8_t settings) {
  cfftest::ReaderHost host(std::vector<uint8_t>(data, data + size));
  host.block_size = block;
  host.allocation_limit = size_t(64) << 20;
  Digest digest;
  const int code = host.Run([&] { ReadAll(host.Open(), settings, &digest); });
  digest.Mix(code);
  for (char c : host.LastError())
    digest.Mix(c);
  // KW_CFF_READ_VERBOSE=1 prints how each input ended, to check seeds.
  if (std::getenv("KW_CFF_READ_VERBOSE") != nullptr)
    std::fprintf(stderr, "blocks of %lld: code %d%s%s\n", static_cast<long long>(block), code,
                 host.errors.empty() ? "" : ": ", host.LastError().c_str());
  host.Close();
  Require(host.live_blocks == 0);
  return digest.hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (size_t(1) << 20)) return 0;
  const uint8_t settings = data[0];
  const int64_t block = kBlockSizes[settings & 7];
  // The same reading, whatever the size of the blocks.
  const uint64_t first = Reading(data + 1, size - 1, block, settings);
  const uint64_t second = Reading(data + 1, size - 1, block == kWhole ? 1 : kWhole, settings);
  Require(first == second);
  if (settings & 0x40) {
    // A snippet outside any glyph, from the last bytes of the input (the
    // reader's Top DICT read first when needed, and fine to fail).
    cfftest::ReaderHost host(std::vector<uint8_t>(data + 1, data + size));
    const size_t length = size - 1 < 48 ? size - 1 : 48;
    int32_t values[48];
    host.Run([&] {
      otc::CFF_READER* reader = host.Open();
      const int count = otc::CffRunSnippet(reader, data + size - length, int32_t(length), values);
      Require(count >= 0 && count <= 48);
    });
    host.Close();
    Require(host.live_blocks == 0);
  }
  return 0;
}
