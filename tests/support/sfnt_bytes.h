// Big-endian byte building and reading for tests of the sfnt tables, an
// in-memory stream holding given bytes, and the tables of a font file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tt_model.h"
#include "formats/tt_streams.h"

namespace sfnttest {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

inline uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 8) | b[at + 1];
}

inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return (Get16(b, at) << 16) | Get16(b, at + 2);
}

// A stream holding the bytes, positioned at their start.
inline std::unique_ptr<TTF_FILE_RAM> RamOf(const std::vector<uint8_t>& bytes) {
  auto ram = std::make_unique<TTF_FILE_RAM>(int32_t(std::max<size_t>(bytes.size(), 1)));
  if (!bytes.empty()) ram->Write(bytes.data(), int32_t(bytes.size()));
  ram->Seek(0, kTtfSeekSet);
  return ram;
}

// Everything written to the stream.
inline std::vector<uint8_t> Contents(TTF_FILE_RAM& ram) {
  return std::vector<uint8_t>(ram.Buffer(), ram.Buffer() + ram.Length());
}

// The whole file (empty when it cannot be read), copied through the stream
// buffer in blocks: a byte at a time through a stream iterator takes seconds
// over the real fonts in the unoptimised, sanitized test programs.
inline std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  const std::string bytes = out.str();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A table to put into a font as raw bytes: its tag and registry slot.
struct RawTable {
  const char* tag;
  int slot;
  std::vector<uint8_t> bytes;
};

// The font file at path read through our sfnt model and written back, with
// each given table in its registry slot in place of the font's own (a table
// with no bytes only removes it). The model keeps no class for the layout
// tables, so their bytes go in as they are. Empty when the font cannot be
// read or written.
inline std::vector<uint8_t> WithRawTables(const char* path, const std::vector<RawTable>& tables) {
  const std::vector<uint8_t> original = ReadFile(path);
  auto in = RamOf(original);
  TTF font;
  font.ReadFrom(in.get());
  if (font.error != kTtErrorNone) return {};
  for (const RawTable& t : tables) {
    font.RemoveTable(t.slot);
    if (t.bytes.empty()) continue;
    uint32_t model_tag = 0;  // the model keeps tags in the file's byte order
    std::memcpy(&model_tag, t.tag, 4);
    auto* table = new TTF_TABLE(model_tag, &font, 0, 0, 0);
    if (!table->SetRawBytes(t.bytes.data(), uint32_t(t.bytes.size()))) {
      delete table;
      return {};
    }
    table->length = uint32_t(t.bytes.size());
    table->loaded = 1;
    table->state = TTObject::kBuilt;
    const int32_t before = font.ChildCount();
    const int32_t position = font.AddChild(table);
    if (position == before) {
      delete table;
      return {};
    }
    font.tableIndex[t.slot] = position;
  }
  TTF_FILE_RAM out(16);
  font.WriteTo(&out);
  if (font.error != kTtErrorNone) return {};
  return Contents(out);
}

// One table added as above (the layout tables, which the model drops on
// reading).
inline std::vector<uint8_t> WithRawTable(const char* path, const char* tag, int slot,
                                         const std::vector<uint8_t>& table_bytes) {
  return WithRawTables(path, {{tag, slot, table_bytes}});
}

// Where the table tagged tag lies in an sfnt file; not found when absent or
// when its directory entry or its bytes reach past the file.
struct TableEntry {
  bool found = false;
  uint32_t offset = 0;
  uint32_t length = 0;
};

inline TableEntry FindTable(const std::vector<uint8_t>& file, const char* tag) {
  if (file.size() < 12) return {};
  const uint32_t count = Get16(file, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * size_t(i);
    if (entry + 16 > file.size()) break;
    if (std::string(file.begin() + long(entry), file.begin() + long(entry) + 4) != tag) continue;
    const uint32_t offset = Get32(file, entry + 8);
    const uint32_t length = Get32(file, entry + 12);
    if (offset > file.size() || length > file.size() - offset) return {};
    return {true, offset, length};
  }
  return {};
}

// The bytes of the table tagged tag in an sfnt file, empty when absent.
inline std::vector<uint8_t> TableBytes(const std::vector<uint8_t>& file, const char* tag) {
  const TableEntry t = FindTable(file, tag);
  if (!t.found) return {};
  return std::vector<uint8_t>(file.begin() + long(t.offset),
                              file.begin() + long(t.offset) + long(t.length));
}

}  // namespace sfnttest
