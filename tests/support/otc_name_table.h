// Reads back a name table that the compiler's name module wrote: the header,
// the records and each record's string bytes, checked against the table's
// bounds, with Windows strings decoded from UTF-16 for comparison with the
// UTF-8 text that was added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace otctest {

struct NameRecord {
  uint16_t platform = 0, encoding = 0, language = 0, id = 0;
  uint16_t length = 0, offset = 0;
  std::vector<uint8_t> bytes;

  // The big-endian 16-bit units of a Unicode or Windows string.
  std::vector<uint16_t> Units() const {
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
    return units;
  }
  // The string as text: a Unicode or Windows string decoded to UTF-8
  // (surrogate pairs joined), a Macintosh string as its bytes.
  std::string Text() const {
    if (platform != 0 && platform != 3) return std::string(bytes.begin(), bytes.end());
    std::string out;
    const std::vector<uint16_t> units = Units();
    for (size_t i = 0; i < units.size(); ++i) {
      uint32_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        ++i;
      }
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
};

struct NameTable {
  bool ok = false;  // the header, records and strings lie within the bytes
  uint16_t format = 0, count = 0, string_offset = 0;
  std::vector<NameRecord> records;  // in table order
  size_t storage = 0;               // bytes of string storage

  const NameRecord* Find(uint16_t platform, uint16_t encoding, uint16_t language,
                         uint16_t id) const {
    for (const NameRecord& r : records)
      if (r.platform == platform && r.encoding == encoding && r.language == language && r.id == id)
        return &r;
    return nullptr;
  }
  const NameRecord* Windows(uint16_t id) const { return Find(3, 1, 0x409, id); }
  const NameRecord* Mac(uint16_t id) const { return Find(1, 0, 0, id); }
  // The record's text, or "<none>" when there is no such record.
  std::string Text(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t id) const {
    const NameRecord* r = Find(platform, encoding, language, id);
    return r ? r->Text() : "<none>";
  }
  std::string WindowsText(uint16_t id) const { return Text(3, 1, 0x409, id); }
  std::string MacText(uint16_t id) const { return Text(1, 0, 0, id); }
  size_t CountOf(uint16_t id) const {
    size_t n = 0;
    for (const NameRecord& r : records)
      n += r.id == id;
    return n;
  }
};

inline NameTable ReadNameTable(const std::vector<uint8_t>& b) {
  NameTable t;
  const auto u16 = [&](size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); };
  if (b.size() < 6) return t;
  t.format = u16(0);
  t.count = u16(2);
  t.string_offset = u16(4);
  if (t.string_offset != 6 + 12 * size_t(t.count) || b.size() < t.string_offset) return t;
  t.storage = b.size() - t.string_offset;
  for (size_t i = 0; i < t.count; ++i) {
    const size_t at = 6 + 12 * i;
    NameRecord r;
    r.platform = u16(at);
    r.encoding = u16(at + 2);
    r.language = u16(at + 4);
    r.id = u16(at + 6);
    r.length = u16(at + 8);
    r.offset = u16(at + 10);
    if (size_t(r.offset) + r.length > t.storage) return t;
    const auto* s = b.data() + t.string_offset + r.offset;
    r.bytes.assign(s, s + r.length);
    t.records.push_back(r);
  }
  t.ok = true;
  return t;
}

// Fills and writes the context's name module into the host's output and
// reads the table back (`ok` false when fill declined the table).
inline NameTable FillAndReadNames(Host& host) {
  host.CaptureOutput();
  if (!nameFill(host.context)) return NameTable{};
  nameWrite(host.context);
  return ReadNameTable(host.output);
}

}  // namespace otctest
