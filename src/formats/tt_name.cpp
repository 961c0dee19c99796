/*
 * Loads, edits and saves the naming strings of a font. Reading turns the table's bytes into child
 * records after checking them against the table's size; writing sorts those children, turns them
 * back into bytes and lays out the string storage. A record's platform ID decides both which of
 * its two string forms goes to the file and which code page converts between them, so it must be
 * set before a conversion runs. The setters change one form and leave the other stale until
 * ToUnicode or ToText is called. Failures show up as flags: allocation_failed on a record, error
 * on the table.
 */
#include "formats/tt_name.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <string_view>
#include <vector>

#include "formats/tt_bytes.h"
#include "formats/tt_table_helpers.h"
#include "model/codepage.h"

namespace {

constexpr int kMacPlatform = 1;
constexpr int16_t kLastPlatform = 16;
constexpr uint16_t kNameHeaderSize = 6;
constexpr uint16_t kNameRecordSize = 12;
constexpr uint16_t kTagRecordSize = 4;
constexpr uint16_t kFormatWithLanguageTags = 1;
constexpr size_t kMaxStorage = 0xFFFF;
constexpr char kDefaultChar = '?';

// One code page both ways. Bytes the page leaves unmapped stand for the code
// of the same value, so that no byte is lost on the way to UTF-16 and back.
struct CodePage {
  // Both directions are plain array lookups, by byte and by UTF-16 unit. The reverse array alone
  // takes 128 KB, so pages are better passed by reference than copied.
  std::array<char16_t, 256> to_unicode{};
  std::array<int16_t, 65536> to_byte{};  // -1: no byte
};

CodePage BuildCodePage(int index) {
  CodePage page;
  page.to_byte.fill(-1);
  const uint16_t* values = CodeTableValues(GetBuiltinCodepageTable(index));
  for (int b = 0; b < 256; ++b) {
    uint16_t code = values ? values[b] : uint16_t(b);
    if (code == kUnmappedCode) continue;
    page.to_unicode[b] = char16_t(code);
    // When two bytes map to the same code, the lower byte keeps the reverse entry; both still
    // convert to that code.
    if (page.to_byte[code] < 0) page.to_byte[code] = int16_t(b);
  }
  // Second pass, for the unmapped bytes. If the table has nothing for 0x81, that byte becomes
  // U+0081, and U+0081 goes back to 0x81 unless the first pass already gave that code to another
  // byte.
  for (int b = 0; b < 256; ++b) {
    if (values && values[b] != kUnmappedCode) continue;
    page.to_unicode[b] = char16_t(b);
    if (page.to_byte[b] < 0) page.to_byte[b] = int16_t(b);
  }
  return page;
}

const CodePage& PageOfPlatform(uint16_t platform) {
  // Function-local statics: both pages are built on the first call, whatever platform it asks for,
  // and the returned reference stays valid for the rest of the program.
  static const CodePage mac = BuildCodePage(kMacRomanPage);
  static const CodePage ansi = BuildCodePage(kWindowsAnsiPage);
  return platform == kMacPlatform ? mac : ansi;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The record's string as the file stores it.
std::string StoredBytes(const TTNameRecord& record) {
  // The platform picks the form that reaches the file. A change made to unicode alone on an 8-bit
  // platform, or to text alone on a UTF-16 one, is not saved until the other form is derived from
  // it.
  if (!record.StoresUnicode()) return record.text;
  std::string bytes;
  bytes.reserve(record.unicode.size() * 2);
  for (char16_t unit : record.unicode) {
    // High byte first, as the file format requires whatever the host's byte order: U+0041 gives 00
    // 41.
    bytes.push_back(char(unit >> 8));
    bytes.push_back(char(unit & 0xFF));
  }
  return bytes;
}

// Exchanges everything a record holds except its parent link, so both objects keep their place
// among the children. A new field in TTNameRecord must be added here too, or Write would leave it
// behind on the wrong record. Swapping the strings allocates nothing.
void SwapValues(TTNameRecord& a, TTNameRecord& b) {
  std::swap(a.state, b.state);
  std::swap(a.error, b.error);
  std::swap(a.platformID, b.platformID);
  std::swap(a.encodingID, b.encodingID);
  std::swap(a.languageID, b.languageID);
  std::swap(a.nameID, b.nameID);
  std::swap(a.length, b.length);
  std::swap(a.offset, b.offset);
  std::swap(a.allocation_failed, b.allocation_failed);
  a.unicode.swap(b.unicode);
  a.text.swap(b.text);
}

}  // namespace

// ---- TTNameRecord ----

TTNameRecord::TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name,
                           const char* text_value)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(name) {
  state = kBuilt;
  // The identifiers are already set by the initializer list, which ToUnicode depends on for its
  // code page. If the copy fails the conversion is skipped and both forms stay empty.
  if (SetText(text_value)) ToUnicode();
}

TTNameRecord::TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t name,
                           const char16_t* unicode_text)
    : platformID(platform), encodingID(encoding), languageID(language), nameID(name) {
  state = kBuilt;
  if (SetUnicode(unicode_text)) ToText();
}

TTNameRecord::TTNameRecord(const TTNameRecord& other) : TTObject() {
  // CopyFrom does not touch the parent, so the copy constructor takes it over itself.
  parent = other.parent;
  CopyFrom(other);
}

TTObject* TTNameRecord::Clone() const {
  try {
    auto* copy = new TTNameRecord(*this);
    // The copy constructor reports a failed string copy through the flag instead of throwing. A
    // flag that the source already carried is merely copied along and does not count as a failure
    // of this copy.
    if (copy->allocation_failed && !allocation_failed) {
      delete copy;
      return nullptr;
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTNameRecord::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* record = dynamic_cast<const TTNameRecord*>(&other);
  if (!record) return;
  platformID = record->platformID;
  encodingID = record->encodingID;
  languageID = record->languageID;
  nameID = record->nameID;
  length = record->length;
  offset = record->offset;
  // Must come before the two setters: they raise the flag when a copy fails, and a later
  // assignment would wipe that out.
  allocation_failed = record->allocation_failed;
  // Both forms are copied as they are rather than derived, so a pair that does not match in the
  // source does not match here either.
  SetUnicode(record->unicode.data(), record->unicode.size());
  SetText(record->text.data(), record->text.size());
}

bool TTNameRecord::SetText(const char* text_value) {
  return SetText(text_value, text_value ? std::char_traits<char>::length(text_value) : 0);
}

bool TTNameRecord::SetText(const char* bytes, size_t size) {
  try {
    // The explicit size keeps embedded zeros. A null pointer forces the size to 0, whatever the
    // caller passed.
    text.assign(bytes ? bytes : "", bytes ? size : 0);
  } catch (const std::bad_alloc&) {
    text.clear();
    allocation_failed = 1;
    return false;
  }
  return true;
}

bool TTNameRecord::SetUnicode(const char16_t* unicode_text) {
  return SetUnicode(unicode_text,
                    unicode_text ? std::char_traits<char16_t>::length(unicode_text) : 0);
}

bool TTNameRecord::SetUnicode(const char16_t* units, size_t count) {
  try {
    unicode.assign(units ? units : u"", units ? count : 0);
  } catch (const std::bad_alloc&) {
    unicode.clear();
    allocation_failed = 1;
    return false;
  }
  return true;
}

// Gives one UTF-16 unit per byte. The result is built aside and swapped in, and running out of
// memory leaves unicode empty rather than out of step with text.
void TTNameRecord::ToUnicode() {
  const CodePage& page = PageOfPlatform(platformID);
  std::u16string converted;
  try {
    converted.resize(text.size());
  } catch (const std::bad_alloc&) {
    unicode.clear();
    allocation_failed = 1;
    return;
  }
  // The cast to uint8_t matters where char is signed: byte 0xE9 would otherwise be a negative
  // number and index outside the array.
  for (size_t i = 0; i < text.size(); ++i)
    converted[i] = page.to_unicode[uint8_t(text[i])];
  unicode.swap(converted);
}

void TTNameRecord::ToText() {
  const CodePage& page = PageOfPlatform(platformID);
  std::string converted;
  try {
    // The result has at most one byte per unit, so this reservation covers all the push_back calls
    // below, which stand outside the try block.
    converted.reserve(unicode.size());
  } catch (const std::bad_alloc&) {
    text.clear();
    allocation_failed = 1;
    return;
  }
  for (size_t i = 0; i < unicode.size(); ++i) {
    const char16_t unit = unicode[i];
    // A surrogate pair such as D83D DE00 is consumed as one character and gives a single '?'. An
    // unpaired surrogate falls through to the lookup below like any other unit.
    if (IsHighSurrogate(unit) && i + 1 < unicode.size() && IsLowSurrogate(unicode[i + 1])) {
      // One character outside the code page, one default character.
      converted.push_back(kDefaultChar);
      ++i;
      continue;
    }
    const int16_t byte = page.to_byte[unit];
    converted.push_back(byte < 0 ? kDefaultChar : char(uint8_t(byte)));
  }
  text.swap(converted);
}

// Needs platformID to be set already, since it selects how the bytes are read. Both forms are
// emptied first, so a failed allocation leaves no old string behind.
void TTNameRecord::SetRaw(const uint8_t* bytes, size_t size) {
  state = kBuilt;
  text.clear();
  unicode.clear();
  if (!bytes) size = 0;
  if (StoresUnicode()) {
    // Five bytes give two units; the fifth is ignored.
    const size_t units = size / 2;
    try {
      unicode.resize(units);
    } catch (const std::bad_alloc&) {
      allocation_failed = 1;
      return;
    }
    for (size_t i = 0; i < units; ++i)
      unicode[i] = char16_t(LoadBE16(bytes + 2 * i));
    ToText();
  } else {
    if (!SetText(reinterpret_cast<const char*>(bytes), size)) return;
    ToUnicode();
  }
}

int CompareNameRecords(const TTNameRecord& a, const TTNameRecord& b) {
  // The signed view puts platform 0xFFFF, which is -1, ahead of platform 0. Read applies the same
  // signed view when it filters platforms.
  const auto pa = int16_t(a.platformID), pb = int16_t(b.platformID);
  if (pa != pb) return pa < pb ? -1 : 1;
  if (a.encodingID != b.encodingID) return a.encodingID < b.encodingID ? -1 : 1;
  if (a.languageID != b.languageID) return a.languageID < b.languageID ? -1 : 1;
  if (a.nameID != b.nameID) return a.nameID < b.nameID ? -1 : 1;
  return 0;
}

// ---- nameTABLE ----

nameTABLE::nameTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableName)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* nameTABLE::Clone() const {
  try {
    return new nameTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void nameTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  // The base part is copied even when the source turns out not to be a name table; the fields
  // below are then left alone.
  TTF_TABLE::CopyFrom(other);
  const auto* table = dynamic_cast<const nameTABLE*>(&other);
  if (!table) return;
  format = table->format;
  stringOffset = table->stringOffset;
  try {
    language_tags = table->language_tags;
  } catch (const std::bad_alloc&) {
    language_tags.clear();
    error = kTtErrorNoMemory;
  }
}

void nameTABLE::Reset() {
  TTStreamed::Reset();
  // With format 0 the language tags stay in memory, but Write leaves them out.
  format = 0;
}

TTNameRecord* nameTABLE::Record(int32_t position) const {
  return dynamic_cast<TTNameRecord*>(Child(position));
}

// Checks each count and offset from the file against the bytes at hand before using it. Damage
// that can be skipped sets error and reading goes on, so a non-zero error does not mean that the
// table is empty.
void nameTABLE::Read() {
  if (!BeginRead()) return;
  std::vector<uint8_t> bytes;
  if (!ReadTableBytes(*this, bytes)) return;
  if (bytes.size() < kNameHeaderSize) {
    error = kTtErrorFormat;
    return;
  }
  format = LoadBE16(bytes.data());
  uint32_t count = LoadBE16(bytes.data() + 2);
  stringOffset = LoadBE16(bytes.data() + 4);
  Clear();

  // Records past the end of the table are not there to read.
  const uint32_t room = uint32_t((bytes.size() - kNameHeaderSize) / kNameRecordSize);
  if (count > room) {
    count = room;
    error = kTtErrorFormat;
  }
  // A string offset past the end leaves no storage; only empty strings fit.
  const size_t storage_start = std::min<size_t>(stringOffset, bytes.size());
  const size_t storage_size = bytes.size() - storage_start;
  const uint8_t* storage = bytes.data() + storage_start;

  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes.data() + kNameHeaderSize + i * kNameRecordSize;
    const uint16_t platform = LoadBE16(p);
    if (int16_t(platform) > kLastPlatform) continue;
    const uint16_t string_length = LoadBE16(p + 8);
    const uint16_t string_offset = LoadBE16(p + 10);
    if (string_length > 0 && size_t{string_offset} + string_length > storage_size) {
      // The string lies outside the storage: drop the record. An empty
      // string reads nothing, wherever it points.
      error = kTtErrorFormat;
      continue;
    }
    TTNameRecord* record = new (std::nothrow) TTNameRecord();
    if (!record) {
      error = kTtErrorNoMemory;
      return;
    }
    record->platformID = platform;
    record->encodingID = LoadBE16(p + 2);
    record->languageID = LoadBE16(p + 4);
    record->nameID = LoadBE16(p + 6);
    record->length = string_length;
    record->offset = string_offset;
    const int32_t before = ChildCount();
    // A result equal to the earlier count means that the child was not taken, so the record still
    // belongs to this function and has to be deleted here.
    if (AddChild(record) == before) {
      delete record;
      return;
    }
    // Comes after platformID is set, because that decides between UTF-16 and 8-bit. SetRaw marks
    // the record as built, hence the state is set to read afterwards.
    record->SetRaw(storage + string_offset, string_length);
    record->state = kRead;
    if (record->allocation_failed) {
      error = kTtErrorNoMemory;
      return;
    }
  }

  // Format 1: the language-tag records follow the name records.
  language_tags.clear();
  if (format != kFormatWithLanguageTags) return;
  const size_t tags_at = kNameHeaderSize + size_t{count} * kNameRecordSize;
  // The subtraction cannot wrap, because count was cut to the records that fit and tags_at is
  // therefore at most the table size. Two bytes are needed for the tag count itself.
  if (bytes.size() - tags_at < 2) {
    error = kTtErrorFormat;
    return;
  }
  uint32_t tag_count = LoadBE16(bytes.data() + tags_at);
  const auto tag_room = uint32_t((bytes.size() - tags_at - 2) / kTagRecordSize);
  if (tag_count > tag_room) {
    tag_count = tag_room;
    error = kTtErrorFormat;
  }
  try {
    // Sizing the list up front gives every tag its position before any string is checked, so a bad
    // one leaves an empty entry in place.
    language_tags.resize(tag_count);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  for (uint32_t i = 0; i < tag_count; ++i) {
    const uint8_t* p = bytes.data() + tags_at + 2 + i * kTagRecordSize;
    const uint16_t string_length = LoadBE16(p);
    const uint16_t string_offset = LoadBE16(p + 2);
    if (size_t{string_offset} + string_length > storage_size) {
      // Left empty rather than dropped: records refer to tags by position.
      error = kTtErrorFormat;
      continue;
    }
    std::u16string& tag = language_tags[i];
    try {
      tag.resize(string_length / 2);
    } catch (const std::bad_alloc&) {
      error = kTtErrorNoMemory;
      return;
    }
    for (size_t k = 0; k < tag.size(); ++k)
      tag[k] = char16_t(LoadBE16(storage + string_offset + 2 * k));
  }
}

// Works out the whole layout first and starts output once it is known to fit, so a size error
// leaves nothing written. The lists run in parallel: stored and offsets hold the name records in
// sorted order, then the language tags.
void nameTABLE::Write() {
  if (!BeginWrite()) return;
  std::vector<TTNameRecord*> records;
  std::vector<std::string> stored;
  std::vector<uint16_t> offsets;
  std::vector<std::string_view> storage;
  try {
    for (int32_t position = 0; position < ChildCount(); ++position) {
      if (TTNameRecord* record = Record(position)) records.push_back(record);
    }
    const size_t tag_count = format == kFormatWithLanguageTags ? language_tags.size() : 0;
    const size_t header_size =
        kNameHeaderSize + records.size() * kNameRecordSize +
        (format == kFormatWithLanguageTags ? 2 + tag_count * kTagRecordSize : 0);
    // This also bounds the counts: without tags, 5460 records need 65526 bytes and pass, while
    // 5461 need 65538 and fail. The 16-bit casts of the counts further down rely on it.
    if (header_size > kMaxStorage) {
      // The string offset would not fit its 16 bits.
      error = kTtErrorFormat;
      return;
    }

    // Sort in place: the records trade their values, so the children stay
    // the objects they are.
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    // Sorts indices, not records. Stability keeps records with four equal identifiers in their
    // present order, so Find still returns the same one of them.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return CompareNameRecords(*records[a], *records[b]) < 0;
    });
    // at[v] is the slot where original record v now sits, and who[s] is the original record now in
    // slot s. Both are needed because every swap moves a second record out of its place.
    std::vector<size_t> at(order.size()), who(order.size());
    for (size_t i = 0; i < order.size(); ++i)
      at[i] = who[i] = i;
    // Example with keys C, A, B: order is 1, 2, 0. Slot 0 wants record 1 and swaps with slot 1,
    // giving A, C, B. Slot 1 wants record 2 and swaps with slot 2, giving A, B, C. Slot 2 then
    // already holds record 0. A pointer to a record that was kept across Write may therefore show
    // another record's values.
    for (size_t i = 0; i < order.size(); ++i) {
      const size_t wanted = order[i], from = at[wanted];
      if (from == i) continue;
      SwapValues(*records[i], *records[from]);
      const size_t displaced = who[i];
      who[i] = wanted;
      who[from] = displaced;
      at[wanted] = i;
      at[displaced] = from;
    }

    size_t total = 0;
    for (const TTNameRecord* record : records) {
      stored.push_back(StoredBytes(*record));
      // The length field has 16 bits too, so 32768 UTF-16 units, or 65536 bytes, are one unit too
      // many.
      if (stored.back().size() > kMaxStorage) {
        error = kTtErrorFormat;
        return;
      }
      total += stored.back().size();
    }
    if (format == kFormatWithLanguageTags) {
      for (const std::u16string& tag : language_tags) {
        std::string bytes;
        for (char16_t unit : tag) {
          bytes.push_back(char(unit >> 8));
          bytes.push_back(char(unit & 0xFF));
        }
        if (bytes.size() > kMaxStorage) {
          error = kTtErrorFormat;
          return;
        }
        total += bytes.size();
        stored.push_back(std::move(bytes));
      }
    }
    offsets.resize(stored.size());
    // With the total within 0xFFFF, every running offset is as well. Strings of 10, 4 and 6 bytes
    // get the offsets 0, 10 and 14, even if two of them are equal.
    if (total <= kMaxStorage) {
      size_t next = 0;
      for (size_t i = 0; i < stored.size(); ++i) {
        offsets[i] = uint16_t(next);
        next += stored[i].size();
        // The views point into the strings of stored, so that vector must not grow or change from
        // here until the last byte is written.
        storage.push_back(stored[i]);
      }
    } else {
      // Too much for 16-bit offsets one string each: store equal strings once.
      std::map<std::string_view, uint16_t> placed;
      size_t next = 0;
      for (size_t i = 0; i < stored.size(); ++i) {
        // Looks up by content. Two equal strings of 40000 bytes total 80000, but the second reuses
        // offset 0 and the storage stays at 40000.
        auto found = placed.find(stored[i]);
        if (found != placed.end()) {
          offsets[i] = found->second;
          continue;
        }
        if (next + stored[i].size() > kMaxStorage) {
          error = kTtErrorFormat;
          return;
        }
        offsets[i] = uint16_t(next);
        placed.emplace(stored[i], uint16_t(next));
        storage.push_back(stored[i]);
        next += stored[i].size();
      }
    }
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }

  const auto count = uint16_t(records.size());
  const bool tagged = format == kFormatWithLanguageTags;
  const size_t tag_count = tagged ? language_tags.size() : 0;
  stringOffset = uint16_t(kNameHeaderSize + count * kNameRecordSize +
                          (tagged ? 2 + tag_count * kTagRecordSize : 0));
  const uint16_t header[3] = {format, count, stringOffset};
  // The result is compared in bytes: three values of two bytes make 6.
  if (WriteValues(header, 2, 3) != 6) return;
  for (size_t i = 0; i < records.size(); ++i) {
    const TTNameRecord& record = *records[i];
    const uint16_t values[6] = {record.platformID, record.encodingID,          record.languageID,
                                record.nameID,     uint16_t(stored[i].size()), offsets[i]};
    if (WriteValues(values, 2, 6) != 12) return;
  }
  if (tagged) {
    const auto tags = uint16_t(tag_count);
    if (WriteValues(&tags, 2, 1) != 2) return;
    for (size_t i = 0; i < tag_count; ++i) {
      // The tags' entries come after those of the name records in stored and offsets.
      const size_t k = records.size() + i;
      const uint16_t values[2] = {uint16_t(stored[k].size()), offsets[k]};
      if (WriteValues(values, 2, 2) != 4) return;
    }
  }
  // Must follow the order in which the offsets were handed out, since each offset is the sum of
  // the sizes before it.
  for (std::string_view bytes : storage) {
    if (bytes.empty()) continue;
    const auto size = int32_t(bytes.size());
    if (WriteValues(bytes.data(), 1, size) != size) return;
  }
}

// Walks the children in their current order, so among duplicates the first one wins.
TTNameRecord* nameTABLE::Find(uint16_t platform, uint16_t encoding, uint16_t language,
                              uint16_t name) const {
  for (int32_t position = 0; position < ChildCount(); ++position) {
    TTNameRecord* record = Record(position);
    if (record && record->platformID == platform && record->encodingID == encoding &&
        record->languageID == language && record->nameID == name) {
      return record;
    }
  }
  return nullptr;
}

const char* nameTABLE::GetString(int32_t language, uint16_t name, uint16_t platform) const {
  for (int32_t position = 0; position < ChildCount(); ++position) {
    const TTNameRecord* record = Record(position);
    if (!record || record->platformID != platform || record->nameID != name) continue;
    if (language != -1 && record->languageID != uint16_t(language)) continue;
    // The pointer belongs to the record and is good until its text changes or the record goes
    // away. Read as a C string, it ends at the first embedded zero.
    return record->GetText();
  }
  return "";
}

// Appends without looking for a record with the same identifiers; SetRecord is the call that
// replaces. The caller keeps its own record, and the table takes the clone.
TTNameRecord* nameTABLE::AddRecord(const TTNameRecord& record) {
  auto* copy = dynamic_cast<TTNameRecord*>(record.Clone());
  if (!copy) {
    error = kTtErrorNoMemory;
    return nullptr;
  }
  const int32_t before = ChildCount();
  if (AddChild(copy) == before) {
    delete copy;
    return nullptr;
  }
  copy->state = kBuilt;
  state = kBuilt;
  return copy;
}

TTNameRecord* nameTABLE::SetRecord(const TTNameRecord& record) {
  state = kBuilt;
  TTNameRecord* found =
      Find(record.platformID, record.encodingID, record.languageID, record.nameID);
  if (!found) return AddRecord(record);
  // Passing in a record that already belongs to the table would copy its strings onto themselves,
  // so that case is skipped.
  if (found != &record) {
    if (!found->SetUnicode(record.unicode.data(), record.unicode.size()) ||
        !found->SetText(record.text.data(), record.text.size())) {
      error = kTtErrorNoMemory;
    }
    found->state = kBuilt;
  }
  return found;
}
