// DICT and charstring number encodings, and the string index that gives
// every string of the font its SID and marks the SIDs used as glyph names.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formats/cff_strings.h"
#include "granary/knotwork.h"

namespace {

// The last SID the format allows; beyond it a SID would wrap or meet 0xFFFF,
// the "no string" answer of the look-ups.
constexpr int32_t kLastSid = 64999;
// Longest custom text StringGetText hands back, without the terminator, so a slot of its ring must
// hold kTextCut + 1 bytes.
constexpr size_t kTextCut = 100;

// Custom strings sort by length first, then bytes.
int CompareLengthFirst(std::string_view a, std::string_view b) {
  // "b" sorts before "aa". The sort and both binary searches must share this order, or strings
  // that are present are missed.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
}

// The standard strings sorted once, as indexes into the constant table.
const std::array<uint16_t, kCffStandardStringCount>& SortedStandardStrings() {
  static const std::array<uint16_t, kCffStandardStringCount> sorted = [] {
    std::array<uint16_t, kCffStandardStringCount> order{};
    for (int i = 0; i < kCffStandardStringCount; ++i)
      order[size_t(i)] = uint16_t(i);
    std::sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) {
      return CompareLengthFirst(kCffStandardStrings[a], kCffStandardStrings[b]) < 0;
    });
    return order;
  }();
  return sorted;
}

int32_t FindStandard(std::string_view text) {
  const auto& sorted = SortedStandardStrings();
  const auto* at =
      std::lower_bound(sorted.begin(), sorted.end(), text, [](uint16_t sid, std::string_view t) {
        return CompareLengthFirst(kCffStandardStrings[sid], t) < 0;
      });
  if (at != sorted.end() && CompareLengthFirst(kCffStandardStrings[*at], text) == 0) return *at;
  return -1;
}

// The view points into the shared text pool and holds only until the pool grows or is reset.
// Entries keep offsets, not pointers, to survive that growth.
std::string_view EntryText(const KW_SINDEX* index, const KW_SINDEX_ENTRY& entry) {
  return {static_cast<const char*>(index->text.data) + entry.offset, size_t(entry.length)};
}

// Binary search among the custom strings: the position of `text`, or where
// it would go, with *found telling which.
int32_t FindCustom(const KW_SINDEX* index, std::string_view text, bool* found) {
  const auto* entries = otcArrayItems<KW_SINDEX_ENTRY>(&index->entries);
  // Entries before `low` sort below the text, those from `high` on above it. Where the two meet,
  // an insert keeps the order; with no entries that is 0.
  int32_t low = 0;
  int32_t high = index->entries.count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int order = CompareLengthFirst(EntryText(index, entries[middle]), text);
    if (order == 0) {
      *found = true;
      return middle;
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  *found = false;
  return low;
}

// Standard strings are tried first, so no custom entry duplicates one. With `add` false a miss
// gives 0xFFFF and changes nothing.
uint16_t LookUp(KW_CONTEXT* kw, const char* text, size_t length, bool add) {
  const std::string_view wanted(length != 0 ? text : "", length);
  const int32_t standard = FindStandard(wanted);
  if (standard >= 0) return uint16_t(standard);

  KW_SINDEX* index = kw->strings;
  bool found = false;
  const int32_t at = FindCustom(index, wanted, &found);
  if (found) return otcArrayAt<KW_SINDEX_ENTRY>(&index->entries, at).sid;
  if (!add) return 0xFFFF;

  // SIDs follow the order of arrival, entries the order of their text. With 391 standard strings
  // the first custom one gets 391 and the next 392, wherever each is inserted.
  const int32_t sid = kCffStandardStringCount + index->entries.count;
  if (sid > kLastSid) kwError(kw, "too many strings");
  if (length > size_t(INT32_MAX - index->text.count)) kwError(kw, "out of memory");
  const int32_t offset = index->text.count;
  otcArrayAppendBytes(&index->text, wanted.data(), length);

  OTC_ARRAY& entries = index->entries;
  if (entries.count >= entries.capacity)
    otcArrayGrow(&entries, sizeof(KW_SINDEX_ENTRY), entries.count);
  auto* items = otcArrayItems<KW_SINDEX_ENTRY>(&entries);
  // The ranges overlap, hence memmove. With three entries and `at` 1, entries 1 and 2 move to 2
  // and 3.
  std::memmove(items + at + 1, items + at, size_t(entries.count - at) * sizeof(KW_SINDEX_ENTRY));
  items[at] = KW_SINDEX_ENTRY{offset, int32_t(length), uint16_t(sid)};
  ++entries.count;
  return uint16_t(sid);
}

void PutBytes(OTC_ARRAY* dict, const uint8_t* bytes, int n) {
  otcArrayAppendBytes(dict, bytes, size_t(n));
}

}  // namespace

// --- Numbers ---

int EncodeInteger(int32_t value, uint8_t* out) {
  // The narrowest form that holds the value is taken and its length returned; `out` needs room for
  // 5 bytes.
  if (value >= -107 && value <= 107) {
    out[0] = uint8_t(value + 139);
    return 1;
  }
  // For 1000, v is 892 = 3 * 256 + 124, giving bytes 250 and 124. At 1131 v is 1023, the most that
  // lead bytes 247 to 250 can carry.
  if (value >= 108 && value <= 1131) {
    const int32_t v = value - 108;
    out[0] = uint8_t((v >> 8) + 247);
    out[1] = uint8_t(v & 0xFF);
    return 2;
  }
  if (value >= -1131 && value <= -108) {
    const int32_t v = -value - 108;
    out[0] = uint8_t((v >> 8) + 251);
    out[1] = uint8_t(v & 0xFF);
    return 2;
  }
  const auto bits = uint32_t(value);
  if (value >= -32768 && value <= 32767) {
    out[0] = 28;
    out[1] = uint8_t(bits >> 8);
    out[2] = uint8_t(bits);
    return 3;
  }
  // For DICT data only: in a charstring 29 is an operator. EncodeFixed never gets here, as its
  // whole part fits 16 bits.
  out[0] = 29;
  out[1] = uint8_t(bits >> 24);
  out[2] = uint8_t(bits >> 16);
  out[3] = uint8_t(bits >> 8);
  out[4] = uint8_t(bits);
  return 5;
}

int EncodeFixed(int32_t value, uint8_t* out) {
  const auto bits = uint32_t(value);
  // A whole 16.16 number divides exactly, negative or not, and takes an integer form. Otherwise
  // 1.5 (0x00018000) becomes 255, 0, 1, 128, 0, a form for charstrings that ReadDict refuses.
  if ((bits & 0xFFFF) == 0) return EncodeInteger(value / 65536, out);
  out[0] = 255;
  out[1] = uint8_t(bits >> 24);
  out[2] = uint8_t(bits >> 16);
  out[3] = uint8_t(bits >> 8);
  out[4] = uint8_t(bits);
  return 5;
}

void DictPutInteger(OTC_ARRAY* dict, int32_t value) {
  uint8_t bytes[5];
  PutBytes(dict, bytes, EncodeInteger(value, bytes));
}

void DictPutReal(OTC_ARRAY* dict, double value) {
  // A value that is not a number has no DICT form; zero stands in for it.
  if (!std::isfinite(value)) value = 0;
  // Whole values keep all their digits as integers, where the six-digit text below would round
  // 1234567. The range is tested before the cast, which is undefined outside it.
  if (value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0) {
    DictPutInteger(dict, int32_t(value));
    return;
  }
  // The text "%g" gives in the C locale, whatever the process locale.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  const char* at = text;
  const char* end = result.ptr;
  // "-0.5" keeps its zero. The value 0 has already gone out as an integer, so this cannot leave
  // the text empty.
  if (at < end && *at == '0') ++at;  // ".5" rather than "0.5"

  uint8_t nibbles[2 * sizeof text + 2];
  size_t n = 0;
  while (at < end) {
    const char c = *at++;
    if (c >= '0' && c <= '9') {
      nibbles[n++] = uint8_t(c - '0');
    } else if (c == '.') {
      nibbles[n++] = 0xA;
    } else if (c == 'e' || c == 'E') {
      // Nibble 0xC stands for the letter and its minus together, and a plus has no nibble, so the
      // sign is consumed here: "1e-05" gives 1, C, 0, 5.
      if (at < end && *at == '-') {
        nibbles[n++] = 0xC;
      } else {
        nibbles[n++] = 0xB;
      }
      if (at < end) ++at;  // the sign after the exponent letter
    } else if (c == '-') {
      nibbles[n++] = 0xE;
    }
  }
  uint8_t bytes[sizeof nibbles / 2 + 3];
  size_t count = 0;
  bytes[count++] = 30;
  for (size_t i = 0; i + 1 < n; i += 2)
    bytes[count++] = uint8_t(nibbles[i] << 4 | nibbles[i + 1]);
  // A nibble 0xF ends the number. 0.25 is ".25", nibbles A, 2, 5, so the bytes are 30, 0xA2, 0x5F;
  // 0.5 has an even count and needs a further byte: 30, 0xA5, 0xFF.
  if (n % 2 != 0) {
    bytes[count++] = uint8_t(nibbles[n - 1] << 4 | 0xF);
  } else {
    bytes[count++] = 0xFF;
  }
  otcArrayAppendBytes(dict, bytes, count);
}

void DictPutOp(OTC_ARRAY* dict, int op) {
  if ((op & 0xFF00) == 0x0C00) {
    const uint8_t bytes[2] = {12, uint8_t(op & 0xFF)};
    otcArrayAppendBytes(dict, bytes, 2);
    return;
  }
  const auto byte = uint8_t(op);
  otcArrayAppendBytes(dict, &byte, 1);
}

// --- String index ---

uint16_t StringGetSID(KW_CONTEXT* kw, const char* text, size_t length) {
  return LookUp(kw, text, length, true);
}

uint16_t StringFindSID(KW_CONTEXT* kw, const char* text, size_t length) {
  return LookUp(kw, text, length, false);
}

const char* StringGetText(KW_CONTEXT* kw, uint16_t sid) {
  if (sid < kCffStandardStringCount) return kCffStandardStrings[sid];
  KW_SINDEX* index = kw->strings;
  const auto* entries = otcArrayItems<KW_SINDEX_ENTRY>(&index->entries);
  // A linear scan, since the entries are sorted by text and not by SID.
  for (int32_t i = 0; i < index->entries.count; ++i) {
    if (entries[i].sid != sid) continue;
    // A ring of copies: the texts of the last few calls stay valid, so one
    // message can name two strings.
    char* slot = index->returned[index->next_slot];
    index->next_slot = (index->next_slot + 1) % KW_SINDEX::kKwTextSlots;
    const std::string_view text = EntryText(index, entries[i]);
    const size_t n = std::min(text.size(), kTextCut);
    if (n != 0) std::memcpy(slot, text.data(), n);
    slot[n] = '\0';
    return slot;
  }
  kwFatalAt(kw, "can't get string for id [%d]", int(sid));
}

// Gives the SID when the name is first marked and 0xFFFF when it already was, which tells the
// caller of a duplicate.
uint16_t GlyphNameAdd(KW_CONTEXT* kw, const char* text, size_t length) {
  const uint16_t sid = StringGetSID(kw, text, length);
  OTC_ARRAY& marks = kw->strings->glyph_marks;
  if (sid >= marks.count) {
    if (sid >= marks.capacity) otcArrayGrow(&marks, 1, sid);
    // Marks are one byte per SID. The whole gap is cleared because a reset only sets the count and
    // leaves old marks in the buffer. From count 0, SID 5 clears six bytes.
    std::memset(static_cast<uint8_t*>(marks.data) + marks.count, 0, size_t(sid + 1 - marks.count));
    marks.count = sid + 1;
  }
  uint8_t& mark = otcArrayAt<uint8_t>(&marks, sid);
  if (mark != 0) return 0xFFFF;
  mark = 1;
  return sid;
}

bool GlyphNameExists(KW_CONTEXT* kw, uint16_t sid) {
  const OTC_ARRAY& marks = kw->strings->glyph_marks;
  return sid < marks.count && otcArrayAt<uint8_t>(&marks, sid) != 0;
}

void GlyphNamesReset(KW_CONTEXT* kw) {
  kw->strings->glyph_marks.count = 0;
}

// SIDs of custom strings given out before are void after this, as numbering starts again at the
// first custom SID. The buffers are kept for reuse.
void StringIndexReset(KW_CONTEXT* kw) {
  KW_SINDEX* index = kw->strings;
  index->entries.count = 0;
  index->text.count = 0;
  index->glyph_marks.count = 0;
  index->next_slot = 0;
}
