// The name table: the records that the host and the other modules add, the
// default family, subfamily and full names completed from them, the standard
// strings (copyright, unique identifier, version, PostScript name,
// trademark), and the table itself with its strings shared in the storage.
//
// Strings arrive as UTF-8 (Windows) or as 8-bit bytes (Macintosh) and are
// kept terminated in one pool; Windows strings are converted to big-endian
// UTF-16 when the table is filled. A feature file or a font with many
// instances may add tens of thousands of names, so the replace look-up goes
// through a hash index of the four keys and the sharing of equal strings
// through one sort, never through a scan of the earlier records.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "granary/otc_array.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"

namespace {

constexpr uint16_t kDeleted = 0xFFFF;  // platform of a deleted record
constexpr uint16_t kFirstUserId = 256;
constexpr uint32_t kFieldLimit = 0xFFFF;  // what a 16-bit length, offset or count holds

constexpr uint16_t kUnicodePlatform = 0;
constexpr uint16_t kWindows = 3;
constexpr uint16_t kWindowsUnicode = 1;
constexpr uint16_t kMac = 1;
constexpr uint16_t kMacRoman = 0;
constexpr uint16_t kMacEnglish = 0;

constexpr uint16_t kIdCopyright = 0;
constexpr uint16_t kIdFamily = 1;
constexpr uint16_t kIdSubfamily = 2;
constexpr uint16_t kIdUnique = 3;
constexpr uint16_t kIdFull = 4;
constexpr uint16_t kIdVersion = 5;
constexpr uint16_t kIdPostScript = 6;
constexpr uint16_t kIdTrademark = 7;
constexpr uint16_t kIdPreferredFamily = 16;
constexpr uint16_t kIdPreferredSubfamily = 17;
constexpr uint16_t kIdCompatibleFull = 18;

constexpr const char* kRegular = "Regular";
constexpr const char* kStyleNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
constexpr const char* kTrademark =
    "Please refer to the Copyright section for the font trademark attribution notices.";
constexpr const char* kTooLarge = "name table too large";

struct NAME_RECORD {
  uint16_t platform;
  uint16_t encoding;
  uint16_t language;
  uint16_t name_id;
  uint32_t text;       // the terminated string in the pool
  uint32_t converted;  // its table bytes in the conversion buffer (fill)
  uint32_t length;     // bytes written
  uint32_t offset;     // in the output storage
  int32_t owner;       // the earliest record with the same bytes (fill)
};

struct NAME_TABLE {
  uint16_t next_id;   // next user name ID
  OTC_ARRAY pool;     // char: every added string, terminated (1000, 1000)
  OTC_ARRAY records;  // NAME_RECORD (50, 20)
  // Hash index of the records by their four keys: record indices, -1 for an
  // empty slot, a power of two in size and never more than half full. A slot
  // whose record has since been deleted (its platform changed) stays in the
  // probe chains and simply matches no key.
  OTC_ARRAY index;    // int32_t
  int32_t indexed;    // slots in use
  OTC_ARRAY scratch;  // uint8_t: converted strings, then composed texts (250, 250)
  OTC_ARRAY order;    // int32_t: records sorted by their bytes, for sharing
  OTC_ARRAY storage;  // uint8_t: the table's string storage (1000, 1000)
  uint16_t count;     // records written
  uint16_t string_offset;
};

NAME_TABLE* NameTableOf(OTC_CONTEXT* context) {
  return static_cast<NAME_TABLE*>(context->name);
}

// Grows a list whose size the input decides by its own size once past its
// first steps, so that filling it stays linear.
void ReserveArray(OTC_ARRAY* array, size_t element_size, int64_t last) {
  if (last < array->capacity) return;
  if (array->capacity > array->increment) array->increment = array->capacity;
  otcArrayGrow(array, element_size, last);
}

uint64_t Key(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name_id) {
  return uint64_t(platform) << 48 | uint64_t(encoding) << 32 | uint64_t(language) << 16 | name_id;
}

uint64_t KeyOf(const NAME_RECORD& r) {
  return Key(r.platform, r.encoding, r.language, r.name_id);
}

NAME_RECORD* Records(NAME_TABLE* m) {
  return otcArrayItems<NAME_RECORD>(&m->records);
}

const char* TextOf(NAME_TABLE* m, const NAME_RECORD& r) {
  return otcArrayItems<char>(&m->pool) + r.text;
}

// The slot of `key`: the one holding its record, or the empty one where it
// would go.
int32_t Probe(NAME_TABLE* m, uint64_t key) {
  const int32_t* slots = otcArrayItems<int32_t>(&m->index);
  const uint32_t mask = uint32_t(m->index.count) - 1;
  uint32_t slot = uint32_t(otcHashMix(key)) & mask;
  while (slots[slot] >= 0 && KeyOf(Records(m)[slots[slot]]) != key)
    slot = (slot + 1) & mask;
  return int32_t(slot);
}

// Rebuilds the index for the current records with room for at least
// `wanted` of them.
void Reindex(NAME_TABLE* m, int32_t wanted) {
  int32_t size = 64;
  while (size / 2 <= wanted)
    size *= 2;
  OTC_ARRAY* index = &m->index;
  if (index->capacity < size) {
    otcArrayFree(index);
    otcArrayInit(index, size, size);
    otcArrayGrow(index, sizeof(int32_t), size - 1);
  }
  index->count = size;
  std::fill_n(otcArrayItems<int32_t>(index), size, -1);
  m->indexed = 0;
  const NAME_RECORD* records = Records(m);
  for (int32_t i = 0; i < m->records.count; ++i) {
    if (records[i].platform == kDeleted) continue;
    otcArrayItems<int32_t>(index)[Probe(m, KeyOf(records[i]))] = i;
    ++m->indexed;
  }
}

int32_t Find(NAME_TABLE* m, uint16_t platform, uint16_t encoding, uint16_t language,
             uint16_t name_id) {
  if (m->index.count == 0) return -1;
  const int32_t slot = Probe(m, Key(platform, encoding, language, name_id));
  return otcArrayItems<int32_t>(&m->index)[slot];
}

// Appends a terminated copy of `length` bytes of `text` to the pool and
// returns its offset. The text may lie in the pool itself (a record's string
// given to another record), which growing the pool would move.
uint32_t PoolAdd(NAME_TABLE* m, const char* text, size_t length) {
  OTC_ARRAY* pool = &m->pool;
  const char* base = otcArrayItems<char>(pool);
  const bool inside = base != nullptr && text >= base && text < base + pool->count;
  const size_t inside_at = inside ? size_t(text - base) : 0;
  const int64_t start = pool->count;
  ReserveArray(pool, 1, start + int64_t(length));
  char* data = otcArrayItems<char>(pool);
  if (inside) text = data + inside_at;
  std::memmove(data + start, text, length);
  data[start + int64_t(length)] = '\0';
  pool->count = int32_t(start + int64_t(length) + 1);
  return uint32_t(start);
}

void Add(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
         uint16_t name_id, const char* text, size_t length) {
  NAME_TABLE* m = NameTableOf(context);
  const uint32_t at = PoolAdd(m, text, length);
  int32_t found = Find(m, platform, encoding, language, name_id);
  if (found < 0) {
    if ((m->indexed + 1) * 2 > m->index.count) Reindex(m, m->indexed + 1);
    if (m->records.count >= m->records.capacity && m->records.capacity > m->records.increment)
      m->records.increment = m->records.capacity;
    NAME_RECORD& r = otcArrayAppend<NAME_RECORD>(&m->records);
    r.platform = platform;
    r.encoding = encoding;
    r.language = language;
    r.name_id = name_id;
    found = m->records.count - 1;
    otcArrayItems<int32_t>(&m->index)[Probe(m, KeyOf(r))] = found;
    ++m->indexed;
  }
  Records(m)[found].text = at;
}

void Add(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
         uint16_t name_id, const char* text) {
  Add(context, platform, encoding, language, name_id, text, std::strlen(text));
}

// The text of a record, or null when there is none.
const char* TextOrNull(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding,
                       uint16_t language, uint16_t name_id) {
  NAME_TABLE* m = NameTableOf(context);
  const int32_t found = Find(m, platform, encoding, language, name_id);
  return found < 0 ? nullptr : TextOf(m, Records(m)[found]);
}

// The record's text when every byte of it is below 0x80, else null.
const char* AsciiText(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
                      uint16_t name_id) {
  const char* text = TextOrNull(context, platform, encoding, language, name_id);
  if (text == nullptr) return nullptr;
  for (const char* at = text; *at != '\0'; ++at)
    if (static_cast<unsigned char>(*at) >= 0x80) return nullptr;
  return text;
}

bool HasPlatform(NAME_TABLE* m, uint16_t platform) {
  const NAME_RECORD* records = Records(m);
  for (int32_t i = 0; i < m->records.count; ++i)
    if (records[i].platform == platform) return true;
  return false;
}

bool HasId(NAME_TABLE* m, uint16_t platform, uint16_t name_id) {
  const NAME_RECORD* records = Records(m);
  for (int32_t i = 0; i < m->records.count; ++i)
    if (records[i].platform == platform && records[i].name_id == name_id) return true;
  return false;
}

// Pool offsets rather than pointers: every Add may move the pool.
const char* PoolText(NAME_TABLE* m, uint32_t at) {
  return otcArrayItems<char>(&m->pool) + at;
}

uint32_t PoolOffset(NAME_TABLE* m, const char* text) {
  return uint32_t(text - otcArrayItems<char>(&m->pool));
}

// Builds text in the scratch buffer (kept terminated) for Add.
struct Composer {
  NAME_TABLE* m;
  void Clear() { m->scratch.count = 0; }
  void Append(const char* text, size_t length) {
    OTC_ARRAY* s = &m->scratch;
    ReserveArray(s, 1, int64_t(s->count) + int64_t(length));
    std::memcpy(otcArrayItems<char>(s) + s->count, text, length);
    s->count += int32_t(length);
    otcArrayItems<char>(s)[s->count] = '\0';
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
  const char* Text() const { return otcArrayItems<char>(&m->scratch); }
  size_t Length() const { return size_t(m->scratch.count); }
};

// The revision as the C locale's "%.3f" prints it, whatever the process
// locale: a decimal comma would change the font's identifying strings.
void AppendRevision(Composer& out, int32_t revision) {
  char digits[64];
  const double value = revision / 65536.0 + 0.0005;
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
  out.Append(digits, size_t(r.ptr - digits));
}

void AppendNumber(Composer& out, long value) {
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.Append(digits, size_t(r.ptr - digits));
}

const char* FontName(OTC_CONTEXT* context) {
  return context->font_name.data != nullptr ? otcArrayItems<char>(&context->font_name) : "";
}

bool Given(const char* text) {
  return text != nullptr && text[0] != '\0';
}

// The copyright text: the font's Copyright string, else its Notice, else a
// default naming the year of the compile and the host's holder, if any.
void ComposeCopyright(OTC_CONTEXT* context, Composer& out) {
  out.Clear();
  int32_t length = 0;
  const char* text = otcCffString(context, context->copyright_sid, &length);
  if (text == nullptr) text = otcCffString(context, context->notice_sid, &length);
  if (text != nullptr) {
    out.Append(text, size_t(length));
    return;
  }
  out.Append("Copyright ");
  AppendNumber(out, long(context->created.tm_year) + 1900);
  if (Given(context->copyright_holder)) {
    out.Append(" ");
    out.Append(context->copyright_holder);
  }
  out.Append(". All rights reserved.");
}

void SetStandardStrings(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding,
                        uint16_t language) {
  NAME_TABLE* m = NameTableOf(context);
  Composer out{m};
  if (!HasId(m, platform, kIdCopyright)) {
    ComposeCopyright(context, out);
    Add(context, platform, encoding, language, kIdCopyright, out.Text(), out.Length());
  }

  // The vendor identifier is four characters, not necessarily terminated.
  const char* vendor = context->vendor != nullptr ? context->vendor : "UKWN";
  out.Clear();
  AppendRevision(out, context->font_revision);
  out.Append(";");
  out.Append(vendor, strnlen(vendor, 4));
  out.Append(";");
  out.Append(FontName(context));
  Add(context, platform, encoding, language, kIdUnique, out.Text(), out.Length());

  out.Clear();
  out.Append("OTF ");
  AppendRevision(out, context->font_revision);
  out.Append(";PS ");
  out.Append(context->version_string,
             strnlen(context->version_string, sizeof context->version_string));
  out.Append(";Core ");
  AppendNumber(out, long(context->version >> 16 & 0xFF));
  out.Append(".");
  AppendNumber(out, long(context->version >> 8 & 0xFF));
  out.Append(".");
  AppendNumber(out, long(context->version & 0xFF));
  if (Given(context->client_version)) {
    out.Append(";");
    out.Append(context->client_version);
  }
  Add(context, platform, encoding, language, kIdVersion, out.Text(), out.Length());

  Add(context, platform, encoding, language, kIdPostScript, FontName(context));
  if (!HasId(m, platform, kIdTrademark))
    Add(context, platform, encoding, language, kIdTrademark, kTrademark);
}

void AddDefaultNames(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);

  // 1. Windows family and subfamily.
  if (!HasPlatform(m, kWindows)) {
    if (const char* family = AsciiText(context, kMac, kMacRoman, kMacEnglish, kIdCompatibleFull)) {
      Add(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdFamily, family);
      Add(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdSubfamily, kRegular);
    }
  } else {
    if (Find(m, kWindows, kWindowsUnicode, kWindowsEnglish, kIdFamily) < 0) {
      if (const char* family =
              AsciiText(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdPreferredFamily))
        Add(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdFamily, family);
    }
    const char* style = kStyleNames[context->style & (kOtcBold | kOtcItalic)];
    const int32_t count = m->records.count;
    for (int32_t i = 0; i < count; ++i) {
      const NAME_RECORD r = Records(m)[i];
      if (r.platform == kWindows && r.encoding == kWindowsUnicode && r.name_id == kIdFamily)
        Add(context, kWindows, kWindowsUnicode, r.language, kIdSubfamily, style);
    }
  }

  // 2 and 3. Macintosh family and subfamily from the Windows names.
  if (Find(m, kMac, kMacRoman, kMacEnglish, kIdFamily) < 0) {
    const char* family =
        AsciiText(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdPreferredFamily);
    const char* subfamily = nullptr;
    if (family == nullptr) {
      family = AsciiText(context, kMac, kMacRoman, kMacEnglish, kIdCompatibleFull);
      if (family != nullptr) {
        subfamily = kRegular;
      } else {
        family = AsciiText(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdFamily);
      }
    }
    if (subfamily == nullptr && Find(m, kMac, kMacRoman, kMacEnglish, kIdSubfamily) < 0) {
      subfamily =
          AsciiText(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdPreferredSubfamily);
      if (subfamily == nullptr)
        subfamily = AsciiText(context, kWindows, kWindowsUnicode, kWindowsEnglish, kIdSubfamily);
    }
    if (family != nullptr && subfamily != nullptr) {
      // Both lie in the pool (but for "Regular"), which the first Add may move.
      const bool regular = subfamily == kRegular;
      const uint32_t subfamily_at = regular ? 0 : PoolOffset(m, subfamily);
      Add(context, kMac, kMacRoman, kMacEnglish, kIdFamily, family);
      Add(context, kMac, kMacRoman, kMacEnglish, kIdSubfamily,
          regular ? kRegular : PoolText(m, subfamily_at));
    }
  }

  // 4. Each Macintosh compatible full name without a family gives one.
  int32_t count = m->records.count;
  for (int32_t i = 0; i < count; ++i) {
    const NAME_RECORD r = Records(m)[i];
    if (r.platform != kMac || r.name_id != kIdCompatibleFull) continue;
    if (Find(m, kMac, r.encoding, r.language, kIdFamily) >= 0) continue;
    Add(context, kMac, r.encoding, r.language, kIdFamily, PoolText(m, r.text));
    Add(context, kMac, r.encoding, r.language, kIdSubfamily, kRegular);
  }

  // 5. Macintosh full names, written whole.
  count = m->records.count;
  Composer out{m};
  for (int32_t i = 0; i < count; ++i) {
    const NAME_RECORD r = Records(m)[i];
    if (r.platform != kMac || r.name_id != kIdFamily) continue;
    const int32_t sub = Find(m, kMac, r.encoding, r.language, kIdSubfamily);
    if (sub < 0) otcFatal(context, "no Mac subfamily name specified");
    const char* subfamily = TextOf(m, Records(m)[sub]);
    out.Clear();
    out.Append(PoolText(m, r.text));
    if (std::strcmp(subfamily, kRegular) != 0) {
      out.Append(" ");
      out.Append(subfamily);
    }
    Add(context, kMac, r.encoding, r.language, kIdFull, out.Text(), out.Length());
  }

  // 6. Names that only repeat another.
  count = m->records.count;
  for (int32_t i = 0; i < count; ++i) {
    NAME_RECORD& r = Records(m)[i];
    uint16_t partner = 0;
    if (r.platform == kWindows && r.name_id == kIdPreferredFamily) partner = kIdFamily;
    if (r.platform == kWindows && r.name_id == kIdPreferredSubfamily) partner = kIdSubfamily;
    if (r.platform == kMac && r.name_id == kIdCompatibleFull) partner = kIdFull;
    if (partner == 0) continue;
    const char* other = TextOrNull(context, r.platform, r.encoding, r.language, partner);
    if (other != nullptr && std::strcmp(other, TextOf(m, r)) == 0) r.platform = kDeleted;
  }

  // 7. Standard strings.
  if (!HasPlatform(m, kWindows)) return;
  const bool mac = HasPlatform(m, kMac);
  SetStandardStrings(context, kWindows, kWindowsUnicode, kWindowsEnglish);
  if (mac) SetStandardStrings(context, kMac, kMacRoman, kMacEnglish);
}

void PutUnit(uint8_t*& out, uint32_t unit) {
  *out++ = uint8_t(unit >> 8);
  *out++ = uint8_t(unit);
}

bool Continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// UTF-8 to big-endian UTF-16 within `length` bytes; returns the bytes
// written (out has room for 2 * length). A byte that starts no valid
// sequence (a stray continuation byte, an overlong form, an encoded
// surrogate, a sequence cut by the end) is the Latin-1 character of its
// value, so that a lone 0xA9 from a font's Notice stays a copyright sign.
size_t ToUtf16(const uint8_t* text, size_t length, uint8_t* out) {
  uint8_t* const start = out;
  size_t i = 0;
  while (i < length) {
    const uint8_t b = text[i];
    const size_t left = length - i;
    uint32_t value = 0;
    size_t size = 0;
    if (b >= 0xC0 && b <= 0xDF && left >= 2 && Continuation(text[i + 1])) {
      value = uint32_t(b & 0x1F) << 6 | (text[i + 1] & 0x3F);
      if (value >= 0x80) size = 2;
    } else if (b >= 0xE0 && b <= 0xEF && left >= 3 && Continuation(text[i + 1]) &&
               Continuation(text[i + 2])) {
      value = uint32_t(b & 0x0F) << 12 | uint32_t(text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
      if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF)) size = 3;
    } else if (b >= 0xF0 && b <= 0xF4 && left >= 4 && Continuation(text[i + 1]) &&
               Continuation(text[i + 2]) && Continuation(text[i + 3])) {
      value = uint32_t(b & 0x07) << 18 | uint32_t(text[i + 1] & 0x3F) << 12 |
              uint32_t(text[i + 2] & 0x3F) << 6 | (text[i + 3] & 0x3F);
      if (value >= 0x10000 && value <= 0x10FFFF) size = 4;
    }
    if (size == 0) {
      PutUnit(out, b);
      ++i;
      continue;
    }
    if (value >= 0x10000) {
      value -= 0x10000;
      PutUnit(out, 0xD800 | value >> 10);
      PutUnit(out, 0xDC00 | (value & 0x3FF));
    } else {
      PutUnit(out, value);
    }
    i += size;
  }
  return size_t(out - start);
}

// Converts every record's string into the scratch buffer: Windows and
// Unicode-platform strings to UTF-16, the others as they are.
void ConvertStrings(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  OTC_ARRAY* scratch = &m->scratch;
  scratch->count = 0;
  for (int32_t i = 0; i < m->records.count; ++i) {
    NAME_RECORD& r = Records(m)[i];
    const auto* text = reinterpret_cast<const uint8_t*>(TextOf(m, r));
    const size_t length = std::strlen(TextOf(m, r));
    // Unicode-platform strings are UTF-16 as well: the host hands them over
    // in UTF-8 like the Windows ones.
    const bool utf16 = r.platform == kWindows || r.platform == kUnicodePlatform;
    ReserveArray(scratch, 1, int64_t(scratch->count) + int64_t(utf16 ? 2 * length : length));
    uint8_t* out = otcArrayItems<uint8_t>(scratch) + scratch->count;
    size_t written = length;
    if (utf16) {
      written = ToUtf16(text, length, out);
    } else {
      std::memcpy(out, text, length);
    }
    if (written > kFieldLimit) otcFatal(context, "%s", kTooLarge);
    r.converted = uint32_t(scratch->count);
    r.length = uint32_t(written);
    scratch->count += int32_t(written);
  }
}

// Places each string in the storage: a string equal in bytes to an earlier
// record's takes that record's offset. Equal strings are found by one sort
// of the records by their bytes (ties by record order), so the first of each
// run is the earliest record with those bytes and owns the copy.
void ShareStrings(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  const int32_t n = m->records.count;
  OTC_ARRAY* order = &m->order;
  order->count = 0;
  if (n > 0) otcArrayGrow(order, sizeof(int32_t), n - 1);
  int32_t* sorted = otcArrayItems<int32_t>(order);
  for (int32_t i = 0; i < n; ++i)
    sorted[i] = i;
  order->count = n;
  NAME_RECORD* records = Records(m);
  const uint8_t* bytes = otcArrayItems<uint8_t>(&m->scratch);
  const auto equal = [&](const NAME_RECORD& x, const NAME_RECORD& y) {
    return x.length == y.length &&
           (x.length == 0 || std::memcmp(bytes + x.converted, bytes + y.converted, x.length) == 0);
  };
  std::sort(sorted, sorted + n, [&](int32_t a, int32_t b) {
    const NAME_RECORD& x = records[a];
    const NAME_RECORD& y = records[b];
    if (x.length != y.length) return x.length < y.length;
    const int c =
        x.length == 0 ? 0 : std::memcmp(bytes + x.converted, bytes + y.converted, x.length);
    if (c != 0) return c < 0;
    return a < b;
  });
  int32_t owner = -1;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = sorted[k];
    if (owner < 0 || !equal(records[owner], records[i])) owner = i;
    records[i].owner = owner;
  }

  OTC_ARRAY* storage = &m->storage;
  storage->count = 0;
  for (int32_t i = 0; i < n; ++i) {
    NAME_RECORD& r = records[i];
    if (r.owner != i) {
      r.offset = records[r.owner].offset;
      continue;
    }
    const int64_t end = int64_t(storage->count) + int64_t(r.length);
    if (end > int64_t(kFieldLimit)) otcFatal(context, "%s", kTooLarge);
    r.offset = uint32_t(storage->count);
    if (r.length == 0) continue;
    ReserveArray(storage, 1, end - 1);
    std::memcpy(otcArrayItems<uint8_t>(storage) + storage->count, bytes + r.converted, r.length);
    storage->count = int32_t(end);
  }
}

// Sorts the records by their keys and drops the deleted ones (which sort
// last, their platform being 0xFFFF).
void SortRecords(NAME_TABLE* m) {
  NAME_RECORD* records = Records(m);
  std::sort(records, records + m->records.count,
            [](const NAME_RECORD& a, const NAME_RECORD& b) { return KeyOf(a) < KeyOf(b); });
  while (m->records.count > 0 && records[m->records.count - 1].platform == kDeleted)
    --m->records.count;
  Reindex(m, m->records.count);
}

}  // namespace

void nameNew(OTC_CONTEXT* context) {
  if (context->name != nullptr) return;
  auto* m = new (otcAllocate(context, sizeof(NAME_TABLE))) NAME_TABLE{};
  m->next_id = kFirstUserId;
  otcArrayInit(&m->pool, 1000, 1000);
  otcArrayInit(&m->records, 50, 20);
  otcArrayInit(&m->index, 64, 64);
  otcArrayInit(&m->scratch, 250, 250);
  otcArrayInit(&m->order, 50, 20);
  otcArrayInit(&m->storage, 1000, 1000);
  context->name = m;
}

int nameFill(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return 0;
  AddDefaultNames(context);
  SortRecords(m);
  // The header's stringOffset is 16 bits as well as the count.
  const int64_t count = m->records.count;
  if (6 + 12 * count > int64_t(kFieldLimit)) otcFatal(context, "%s", kTooLarge);
  ConvertStrings(context);
  ShareStrings(context);
  m->count = uint16_t(count);
  m->string_offset = uint16_t(6 + 12 * count);
  return 1;
}

void nameWrite(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return;
  otcWrite16(context, 0);
  otcWrite16(context, m->count);
  otcWrite16(context, m->string_offset);
  const NAME_RECORD* records = Records(m);
  for (int32_t i = 0; i < m->count; ++i) {
    const NAME_RECORD& r = records[i];
    otcWrite16(context, r.platform);
    otcWrite16(context, r.encoding);
    otcWrite16(context, r.language);
    otcWrite16(context, r.name_id);
    otcWrite16(context, r.length);
    otcWrite16(context, r.offset);
  }
  if (m->storage.count > 0)
    context->cb.write(context->cb.user, size_t(m->storage.count),
                      otcArrayItems<uint8_t>(&m->storage));
}

// Keeps the memory for the next font; harmless on a module never filled.
void nameReuse(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return;
  m->next_id = kFirstUserId;
  m->pool.count = 0;
  m->records.count = 0;
  m->index.count = 0;
  m->indexed = 0;
  m->scratch.count = 0;
  m->order.count = 0;
  m->storage.count = 0;
  m->count = 0;
  m->string_offset = 0;
}

void nameFree(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return;
  otcArrayFree(&m->pool);
  otcArrayFree(&m->records);
  otcArrayFree(&m->index);
  otcArrayFree(&m->scratch);
  otcArrayFree(&m->order);
  otcArrayFree(&m->storage);
  otcRelease(context, m);
  context->name = nullptr;
}

void nameAdd(OTC_CONTEXT* context, uint16_t platform, uint16_t encoding, uint16_t language,
             uint16_t name_id, const char* text) {
  if (NameTableOf(context) == nullptr || text == nullptr) return;
  otcUseHostAllocators(context);
  Add(context, platform, encoding, language, name_id, text);
}

uint16_t nameReserveId(OTC_CONTEXT* context) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return 0;
  // Past the last ID the numbering would wrap into the predefined IDs.
  if (m->next_id == 0) otcFatal(context, "%s", kTooLarge);
  const uint16_t id = m->next_id;
  m->next_id = uint16_t(id + 1);
  return id;
}

uint16_t nameAddUser(OTC_CONTEXT* context, const char* text) {
  const uint16_t id = nameReserveId(context);
  nameAdd(context, kWindows, kWindowsUnicode, kWindowsEnglish, id, text);
  nameAdd(context, kMac, kMacRoman, kMacEnglish, id, text);
  return id;
}

int nameMissing(OTC_CONTEXT* context, uint16_t name_id) {
  NAME_TABLE* m = NameTableOf(context);
  if (m == nullptr) return 3;
  const bool windows = Find(m, kWindows, kWindowsUnicode, kWindowsEnglish, name_id) >= 0;
  const bool mac = Find(m, kMac, kMacRoman, kMacEnglish, name_id) >= 0;
  return (windows ? 0 : 1) | (mac ? 0 : 2);
}
