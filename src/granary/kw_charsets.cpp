// Charsets, encodings and the glyph order of a name-keyed font.
//
// The compile keeps one table of charsets and one of custom encodings. A
// font's charset or encoding equal to a predefined one, or to one already
// stored, is not stored again; the rest are written, each in its cheapest
// format, into the charset and encoding areas of the CFF data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/kw_t1_parser.h"

namespace {

constexpr int32_t kPredefinedCharsets = 3;
constexpr int32_t kPredefinedEncodings = 2;

constexpr int32_t kEntriesInitial = 4;
constexpr int32_t kEntriesStep = 10;
constexpr int32_t kSidsInitial = 256;
constexpr int32_t kSidsStep = 1024;
constexpr int32_t kCodesInitial = 256;
constexpr int32_t kCodesStep = 256;
constexpr int32_t kSupplementsInitial = 16;
constexpr int32_t kSupplementsStep = 64;

}  // namespace

// A custom charset: its SIDs (glyph 1 onward) in the shared pool, and the
// format and offset of the size pass.
struct KW_CHARSET_ENTRY {
  int32_t start;  // in `sids`
  int32_t count;
  int32_t format;
  int64_t offset;  // within the charset area
};

struct KW_CHARSETS {
  OTC_ARRAY entries;  // KW_CHARSET_ENTRY; charset index 3 + position
  OTC_ARRAY sids;     // uint16_t, the entries' SIDs one after another
};

// A custom encoding: its codes and supplements in the shared pools, and the
// format byte and offset of the size pass.
struct KW_ENCODING_ENTRY {
  int32_t code_start;  // in `codes`
  int32_t code_count;
  int32_t supplement_start;  // in `supplements`
  int32_t supplement_count;
  int32_t format;  // 0 or 1, bit 7 set with supplements
  int32_t range_count;
  int64_t offset;  // within the encoding area
};

struct KW_ENCODINGS {
  OTC_ARRAY entries;      // KW_ENCODING_ENTRY; encoding index 2 + position
  OTC_ARRAY codes;        // uint8_t
  OTC_ARRAY supplements;  // KW_SUPPLEMENT
};

namespace {

// A predefined charset without its glyph 0.
struct PredefinedCharset {
  const uint16_t* sids;
  int32_t count;
};

PredefinedCharset Predefined(int32_t index) {
  switch (index) {
    case kKwCharsetISOAdobe:
      return {kCffISOAdobeCharset + 1, int32_t(std::size(kCffISOAdobeCharset)) - 1};
    case kKwCharsetExpert:
      return {kCffExpertCharset + 1, int32_t(std::size(kCffExpertCharset)) - 1};
    default:
      return {kCffExpertSubsetCharset + 1, int32_t(std::size(kCffExpertSubsetCharset)) - 1};
  }
}

bool SameSids(const uint16_t* a, const uint16_t* b, int32_t count) {
  return count == 0 || std::memcmp(a, b, size_t(count) * sizeof(uint16_t)) == 0;
}

// Walks the runs of consecutive values, each of at most `most_left` + 1
// values, handing each run's first value and the count after it to `take`;
// returns the count of runs. Charsets and encodings store their ranges so.
template <class T, class Take>
int64_t ForEachRange(const T* values, int32_t count, int64_t most_left, Take take) {
  int64_t ranges = 0;
  int32_t i = 0;
  while (i < count) {
    const T first = values[i];
    int64_t left = 0;
    while (i + 1 < count && left < most_left && values[i + 1] == values[i] + 1) {
      ++left;
      ++i;
    }
    take(first, left);
    ++ranges;
    ++i;
  }
  return ranges;
}

int64_t SidRanges(const uint16_t* sids, int32_t count, int64_t most_left) {
  return ForEachRange(sids, count, most_left, [](uint16_t, int64_t) {});
}

struct CharsetChoice {
  int32_t format;
  int64_t size;
};

// Format 0 only when strictly cheaper than both others, format 1 only when
// strictly cheaper than format 2: ties go to the later format.
CharsetChoice ChooseCharsetFormat(const uint16_t* sids, int32_t count) {
  const int64_t size0 = 2 * int64_t(count) + 1;
  const int64_t size1 = 3 * SidRanges(sids, count, 255) + 1;
  const int64_t size2 = 4 * SidRanges(sids, count, 65535) + 1;
  if (size0 < size1 && size0 < size2) return {0, size0};
  if (size1 < size2) return {1, size1};
  return {2, size2};
}

void WriteCharsetRanges(KW_CONTEXT* kw, const uint16_t* sids, int32_t count, bool two_byte) {
  ForEachRange(sids, count, two_byte ? 65535 : 255, [&](uint16_t first, int64_t left) {
    kwPut2(kw, first);
    if (two_byte) {
      kwPut2(kw, uint32_t(left));
    } else {
      kwPutByte(kw, int(left));
    }
  });
}

// Encodings count the codes after a range's first in one byte.
int32_t CodeRanges(const uint8_t* codes, int32_t count) {
  return int32_t(ForEachRange(codes, count, 255, [](uint8_t, int64_t) {}));
}

bool MatchesEncoding(const uint16_t* sid_by_code, const uint16_t* encoding) {
  for (int code = 0; code < 256; ++code) {
    if (sid_by_code[code] != 0 && sid_by_code[code] != encoding[code]) return false;
  }
  return true;
}

}  // namespace

// --- Tables ---

void CharsetsNew(KW_CONTEXT* kw) {
  kw->charsets = new (kwAllocate(kw, sizeof(KW_CHARSETS))) KW_CHARSETS{};
  otcArrayInit(&kw->charsets->entries, kEntriesInitial, kEntriesStep);
  otcArrayInit(&kw->charsets->sids, kSidsInitial, kSidsStep);
}

void CharsetsFree(KW_CONTEXT* kw) {
  if (kw->charsets == nullptr) return;
  otcArrayFree(&kw->charsets->entries);
  otcArrayFree(&kw->charsets->sids);
  kwRelease(kw, kw->charsets);
  kw->charsets = nullptr;
}

void EncodingsNew(KW_CONTEXT* kw) {
  kw->encodings = new (kwAllocate(kw, sizeof(KW_ENCODINGS))) KW_ENCODINGS{};
  otcArrayInit(&kw->encodings->entries, kEntriesInitial, kEntriesStep);
  otcArrayInit(&kw->encodings->codes, kCodesInitial, kCodesStep);
  otcArrayInit(&kw->encodings->supplements, kSupplementsInitial, kSupplementsStep);
}

void EncodingsFree(KW_CONTEXT* kw) {
  if (kw->encodings == nullptr) return;
  otcArrayFree(&kw->encodings->entries);
  otcArrayFree(&kw->encodings->codes);
  otcArrayFree(&kw->encodings->supplements);
  kwRelease(kw, kw->encodings);
  kw->encodings = nullptr;
}

void CharsetsReset(KW_CONTEXT* kw) {
  if (kw->charsets == nullptr) return;
  kw->charsets->entries.count = 0;
  kw->charsets->sids.count = 0;
}

void EncodingsReset(KW_CONTEXT* kw) {
  if (kw->encodings == nullptr) return;
  kw->encodings->entries.count = 0;
  kw->encodings->codes.count = 0;
  kw->encodings->supplements.count = 0;
}

// --- Charsets ---

int32_t CharsetAdd(KW_CONTEXT* kw, int32_t count, const uint16_t* sids) {
  if (count < 0) count = 0;
  // The predefined charsets name glyphs by SID. A CID-keyed font's charset
  // holds CIDs: its font has no glyph names for a reader to take from them,
  // so it always writes a charset of its own.
  const KW_FONT* font = kwCurrentFont(kw);
  const bool cid = font != nullptr && (font->flags & kKwFontCID) != 0;
  for (int32_t index = 0; index < kPredefinedCharsets && !cid; ++index) {
    const PredefinedCharset predefined = Predefined(index);
    if (predefined.count >= count && SameSids(predefined.sids, sids, count)) return index;
  }
  KW_CHARSETS* table = kw->charsets;
  const auto* entries = otcArrayItems<KW_CHARSET_ENTRY>(&table->entries);
  for (int32_t i = 0; i < table->entries.count; ++i) {
    const uint16_t* stored = otcArrayItems<uint16_t>(&table->sids) + entries[i].start;
    if (entries[i].count >= count && SameSids(stored, sids, count)) {
      return kPredefinedCharsets + i;
    }
  }
  const int32_t start = table->sids.count;
  if (count > 0) {
    otcArrayGrow(&table->sids, sizeof(uint16_t), int64_t(start) + count - 1);
    std::memcpy(otcArrayItems<uint16_t>(&table->sids) + start, sids,
                size_t(count) * sizeof(uint16_t));
    table->sids.count = start + count;
  }
  KW_CHARSET_ENTRY& entry = otcArrayAppend<KW_CHARSET_ENTRY>(&table->entries);
  entry.start = start;
  entry.count = count;
  return kPredefinedCharsets + table->entries.count - 1;
}

int64_t CharsetOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start) {
  const int32_t position = index - kPredefinedCharsets;
  if (position < 0 || position >= kw->charsets->entries.count) return index;
  return area_start + otcArrayAt<KW_CHARSET_ENTRY>(&kw->charsets->entries, position).offset;
}

int64_t CharsetAreaSize(KW_CONTEXT* kw) {
  KW_CHARSETS* table = kw->charsets;
  auto* entries = otcArrayItems<KW_CHARSET_ENTRY>(&table->entries);
  int64_t offset = 0;
  for (int32_t i = 0; i < table->entries.count; ++i) {
    const uint16_t* sids = otcArrayItems<uint16_t>(&table->sids) + entries[i].start;
    const CharsetChoice choice = ChooseCharsetFormat(sids, entries[i].count);
    entries[i].format = choice.format;
    entries[i].offset = offset;
    offset += choice.size;
  }
  return offset;
}

void CharsetAreaWrite(KW_CONTEXT* kw) {
  CharsetAreaSize(kw);  // the formats follow the table as it is now
  KW_CHARSETS* table = kw->charsets;
  const auto* entries = otcArrayItems<KW_CHARSET_ENTRY>(&table->entries);
  for (int32_t i = 0; i < table->entries.count; ++i) {
    const KW_CHARSET_ENTRY& entry = entries[i];
    const uint16_t* sids = otcArrayItems<uint16_t>(&table->sids) + entry.start;
    kwPutByte(kw, entry.format);
    if (entry.format == 0) {
      for (int32_t g = 0; g < entry.count; ++g)
        kwPut2(kw, sids[g]);
    } else {
      WriteCharsetRanges(kw, sids, entry.count, entry.format == 2);
    }
  }
  CharsetsReset(kw);
}

// --- Encodings ---

int32_t EncodingAdd(KW_CONTEXT* kw, const uint8_t* codes, int32_t code_count,
                    const KW_SUPPLEMENT* supplements, int32_t supplement_count) {
  if (code_count < 0) code_count = 0;
  if (supplement_count < 0) supplement_count = 0;
  KW_ENCODINGS* table = kw->encodings;
  const auto* entries = otcArrayItems<KW_ENCODING_ENTRY>(&table->entries);
  for (int32_t i = 0; i < table->entries.count; ++i) {
    const KW_ENCODING_ENTRY& entry = entries[i];
    if (entry.code_count != code_count || entry.supplement_count != supplement_count) continue;
    const uint8_t* stored_codes = otcArrayItems<uint8_t>(&table->codes) + entry.code_start;
    if (code_count != 0 && std::memcmp(stored_codes, codes, size_t(code_count)) != 0) continue;
    const KW_SUPPLEMENT* stored =
        otcArrayItems<KW_SUPPLEMENT>(&table->supplements) + entry.supplement_start;
    bool same = true;
    for (int32_t s = 0; s < supplement_count && same; ++s)
      same = stored[s].code == supplements[s].code && stored[s].sid == supplements[s].sid;
    if (same) return kPredefinedEncodings + i;
  }
  const int32_t code_start = table->codes.count;
  otcArrayAppendBytes(&table->codes, codes, size_t(code_count));
  const int32_t supplement_start = table->supplements.count;
  for (int32_t s = 0; s < supplement_count; ++s)
    otcArrayAppend<KW_SUPPLEMENT>(&table->supplements) = supplements[s];
  KW_ENCODING_ENTRY& entry = otcArrayAppend<KW_ENCODING_ENTRY>(&table->entries);
  entry.code_start = code_start;
  entry.code_count = code_count;
  entry.supplement_start = supplement_start;
  entry.supplement_count = supplement_count;
  return kPredefinedEncodings + table->entries.count - 1;
}

int64_t EncodingOffset(KW_CONTEXT* kw, int32_t index, int64_t area_start) {
  const int32_t position = index - kPredefinedEncodings;
  if (position < 0 || position >= kw->encodings->entries.count) return index;
  return area_start + otcArrayAt<KW_ENCODING_ENTRY>(&kw->encodings->entries, position).offset;
}

int64_t EncodingAreaSize(KW_CONTEXT* kw) {
  KW_ENCODINGS* table = kw->encodings;
  auto* entries = otcArrayItems<KW_ENCODING_ENTRY>(&table->entries);
  int64_t offset = 0;
  for (int32_t i = 0; i < table->entries.count; ++i) {
    KW_ENCODING_ENTRY& entry = entries[i];
    const uint8_t* codes = otcArrayItems<uint8_t>(&table->codes) + entry.code_start;
    const int32_t ranges = CodeRanges(codes, entry.code_count);
    entry.range_count = ranges;
    // Format 0 counts its codes in one byte: 256 codes (only ever one range
    // 0..255 in glyph order) must take format 1.
    const bool ranged =
        (2 * ranges + 2 < entry.code_count + 2 || entry.code_count > 255) && ranges <= 255;
    entry.format = ranged ? 1 : 0;
    int64_t size = ranged ? 2 * int64_t(ranges) + 2 : int64_t(entry.code_count) + 2;
    if (entry.supplement_count > 0) {
      entry.format |= 0x80;
      size += 3 * int64_t(entry.supplement_count) + 1;
    }
    entry.offset = offset;
    offset += size;
  }
  return offset;
}

void EncodingAreaWrite(KW_CONTEXT* kw) {
  EncodingAreaSize(kw);  // the formats follow the table as it is now
  KW_ENCODINGS* table = kw->encodings;
  const auto* entries = otcArrayItems<KW_ENCODING_ENTRY>(&table->entries);
  for (int32_t i = 0; i < table->entries.count; ++i) {
    const KW_ENCODING_ENTRY& entry = entries[i];
    const uint8_t* codes = otcArrayItems<uint8_t>(&table->codes) + entry.code_start;
    kwPutByte(kw, entry.format);
    if ((entry.format & 0x7F) == 0) {
      kwPutByte(kw, entry.code_count);
      kwWrite(kw, size_t(entry.code_count), codes);
    } else {
      kwPutByte(kw, entry.range_count);
      ForEachRange(codes, entry.code_count, 255, [&](uint8_t first, int64_t left) {
        kwPutByte(kw, first);
        kwPutByte(kw, int(left));
      });
    }
    if (entry.supplement_count > 0) {
      const KW_SUPPLEMENT* supplements =
          otcArrayItems<KW_SUPPLEMENT>(&table->supplements) + entry.supplement_start;
      kwPutByte(kw, entry.supplement_count);
      for (int32_t s = 0; s < entry.supplement_count; ++s) {
        kwPutByte(kw, supplements[s].code);
        kwPut2(kw, supplements[s].sid);
      }
    }
  }
  // The charsets are written after the encodings, so only this table goes.
  EncodingsReset(kw);
}

int PredefinedEncodingMatch(const uint16_t* sid_by_code) {
  if (MatchesEncoding(sid_by_code, kCffStandardEncoding)) return kKwEncodingStandard;
  if (MatchesEncoding(sid_by_code, kCffExpertEncoding)) return kKwEncodingExpert;
  return -1;
}

namespace {

// The code of each SID in one of the published encodings, inverted once
// from its table: the lowest code where a SID stands at several, -1 where
// it has none.
struct CodesBySid {
  int16_t code[379];
  int limit;
  CodesBySid(const uint16_t* sid_by_code, int sid_limit) : limit(sid_limit) {
    std::fill(std::begin(code), std::end(code), int16_t(-1));
    for (int c = 255; c >= 0; --c) {
      const uint16_t sid = sid_by_code[c];
      if (sid != 0 && sid < limit) code[sid] = int16_t(c);
    }
  }
  int Of(uint16_t sid) const { return sid < limit ? code[sid] : -1; }
};

}  // namespace

int StandardCodeOfSID(uint16_t sid) {
  static const CodesBySid codes(kCffStandardEncoding, 150);
  return codes.Of(sid);
}

int ExpertCodeOfSID(uint16_t sid) {
  static const CodesBySid codes(kCffExpertEncoding, 379);
  return codes.Of(sid);
}

// --- Glyph order ---

void FontGlyphOrderFinish(KW_CONTEXT* kw, KW_FONT* font) {
  T1_PARSER* p = kw->parser;
  KW_GLYPH* glyphs = otcArrayItems<KW_GLYPH>(&p->glyphs);
  const int32_t count = p->glyphs.count;
  if (count == 0) return;
  for (int32_t g = 0; g < count; ++g)
    glyphs[g].code = -1;

  // The glyphs after .notdef, by SID: the encoding's names are found in them.
  std::vector<int32_t> order;
  order.reserve(size_t(count - 1));
  for (int32_t g = 1; g < count; ++g)
    order.push_back(g);
  std::sort(order.begin(), order.end(),
            [&](int32_t a, int32_t b) { return glyphs[a].id < glyphs[b].id; });

  std::vector<KW_SUPPLEMENT> supplements;
  if (p->standard_encoding) {
    for (int32_t g = 1; g < count; ++g)
      glyphs[g].code = StandardCodeOfSID(glyphs[g].id);
  } else {
    const char* names = otcArrayItems<char>(&p->encoding_names);
    for (int code = 0; code < 256; ++code) {
      const KW_TEXT_RANGE& entry = p->encoding[code];
      if (entry.offset < 0) continue;
      const uint16_t sid = StringFindSID(kw, names + entry.offset, size_t(entry.length));
      if (sid == 0xFFFF) continue;  // no glyph can have a name never stored
      const auto found =
          std::lower_bound(order.begin(), order.end(), sid,
                           [&](int32_t g, uint16_t value) { return glyphs[g].id < value; });
      if (found == order.end() || glyphs[*found].id != sid) continue;  // no such charstring
      KW_GLYPH& glyph = glyphs[*found];
      if (glyph.code < 0) {
        glyph.code = code;
      } else {
        supplements.push_back({uint8_t(code), sid});
      }
    }
  }

  // Encoded glyphs in code order, then the rest in SID order.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const bool a_coded = glyphs[a].code >= 0;
    const bool b_coded = glyphs[b].code >= 0;
    if (a_coded != b_coded) return a_coded;
    if (a_coded) return glyphs[a].code < glyphs[b].code;
    return glyphs[a].id < glyphs[b].id;
  });

  std::vector<uint8_t> codes;
  std::vector<uint16_t> charset;
  std::vector<uint16_t> ids;
  uint16_t sid_by_code[256] = {};
  ids.reserve(size_t(count));
  charset.reserve(size_t(count - 1));
  glyphs[0].index = 0;
  ids.push_back(glyphs[0].id);
  for (size_t i = 0; i < order.size(); ++i) {
    KW_GLYPH& glyph = glyphs[order[i]];
    glyph.index = int32_t(i + 1);
    if (glyph.code >= 0) {
      codes.push_back(uint8_t(glyph.code));
      sid_by_code[glyph.code] = glyph.id;
    }
    charset.push_back(glyph.id);
    ids.push_back(glyph.id);
  }

  if (p->standard_encoding) {
    font->encoding_index = kKwEncodingStandard;
  } else if (!supplements.empty()) {
    font->encoding_index = EncodingAdd(kw, codes.data(), int32_t(codes.size()), supplements.data(),
                                       int32_t(supplements.size()));
  } else {
    int predefined = PredefinedEncodingMatch(sid_by_code);
    // A predefined encoding also codes every glyph of its own names: it
    // stands for the font's only when it codes none the font leaves
    // unencoded. Its names are all standard strings.
    if (predefined >= 0) {
      bool unencoded[kCffStandardStringCount] = {};
      for (int32_t g : order) {
        if (glyphs[g].code < 0 && glyphs[g].id < kCffStandardStringCount)
          unencoded[glyphs[g].id] = true;
      }
      const uint16_t* table =
          predefined == kKwEncodingStandard ? kCffStandardEncoding : kCffExpertEncoding;
      for (int code = 0; code < 256; ++code) {
        if (table[code] != 0 && table[code] < kCffStandardStringCount && unencoded[table[code]]) {
          predefined = -1;
          break;
        }
      }
    }
    font->encoding_index = predefined >= 0
                               ? predefined
                               : EncodingAdd(kw, codes.data(), int32_t(codes.size()), nullptr, 0);
  }
  font->charset_index = CharsetAdd(kw, int32_t(charset.size()), charset.data());
  StoreSetOrder(kw, int32_t(ids.size()), ids.data());
}
