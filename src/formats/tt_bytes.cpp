/*
 * Loads a table's bytes from its stream into a vector with one read, decodes such bytes through a
 * cursor, and appends or patches big-endian values in an output vector. The two loaders differ on
 * a short stream: ReadTableBytes cuts its request to what is left, ReadWholeTableBytes asks for
 * the full length and fails. Cursor reads check the room for the whole value before they move, so
 * none is half consumed.
 */
#include "formats/tt_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

bool ReadTableBytes(TTF_TABLE& table, std::vector<uint8_t>& bytes) {
  TTF_FILE* stream = table.FindReadStream();
  if (!stream) {
    table.error = kTtErrorNoStream;
    return false;
  }
  // Signed 64-bit arithmetic lets a position past the end clamp to 0. With 60 bytes left and a
  // source_length of 100, size becomes 60 and the shortfall is flagged after the read.
  const int64_t left = std::max<int64_t>(0, int64_t{stream->Length()} - stream->Tell());
  const uint32_t size = uint32_t(std::min<int64_t>(left, table.source_length));
  try {
    bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    table.error = kTtErrorNoMemory;
    return false;
  }
  if (size > 0 && table.ReadValues(bytes.data(), 1, int32_t(size)) == 0) {
    bytes.clear();
    return false;
  }
  if (size < table.source_length) table.error = kTtErrorFormat;
  return true;
}

bool ReadWholeTableBytes(TTF_TABLE& table, std::vector<uint8_t>& bytes) {
  // ReadValues gets its count as an int32_t, so a larger length would turn negative in the cast.
  if (table.source_length > INT32_MAX) {
    table.error = kTtErrorFormat;
    return false;
  }
  try {
    bytes.assign(table.source_length, 0);
  } catch (const std::bad_alloc&) {
    table.error = kTtErrorNoMemory;
    return false;
  }
  if (bytes.empty()) return true;
  if (table.ReadValues(bytes.data(), 1, static_cast<int32_t>(bytes.size())) == 0) {
    // An error already set on the table is kept, being more specific than this fallback.
    if (table.error == kTtErrorNone) table.error = kTtErrorFormat;
    bytes.clear();  // half-read bytes are not the table
    return false;
  }
  return true;
}

void StoreBE16(std::vector<uint8_t>& out, size_t position, uint32_t value) {
  out[position] = uint8_t(value >> 8);
  out[position + 1] = uint8_t(value);
}

void StoreBE32(std::vector<uint8_t>& out, size_t position, uint32_t value) {
  StoreBE16(out, position, value >> 16);
  StoreBE16(out, position + 2, value & 0xFFFF);
}

void AppendBE8(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
}

void AppendBE16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

void AppendBE32(std::vector<uint8_t>& out, uint32_t value) {
  AppendBE16(out, value >> 16);
  AppendBE16(out, value & 0xFFFF);
}

bool TTByteCursor::U8(uint8_t& value) {
  if (!Has(1)) return false;
  value = bytes_[at_++];
  return true;
}

bool TTByteCursor::U16(uint16_t& value) {
  if (!Has(2)) return false;
  value = LoadBE16(bytes_ + at_);
  at_ += 2;
  return true;
}

bool TTByteCursor::I16(int16_t& value) {
  uint16_t raw = 0;
  if (!U16(raw)) return false;
  // Reinterprets the bits as two's complement: 0xFFFE gives -2.
  value = static_cast<int16_t>(raw);
  return true;
}

bool TTByteCursor::U32(uint32_t& value) {
  if (!Has(4)) return false;
  value = LoadBE32(bytes_ + at_);
  at_ += 4;
  return true;
}

bool TTByteCursor::Bytes(uint8_t* destination, size_t n) {
  if (!Has(n)) return false;
  // An empty vector's data pointer may be null, which memcpy must not get even for zero bytes.
  if (n > 0) std::memcpy(destination, bytes_ + at_, n);
  at_ += n;
  return true;
}

bool TTByteCursor::Skip(size_t n) {
  if (!Has(n)) return false;
  at_ += n;
  return true;
}

bool TTByteCursor::Seek(uint64_t position) {
  // Compared in 64 bits before narrowing to size_t; position equal to size_ is allowed and leaves
  // nothing to read.
  if (position > size_) return false;
  at_ = static_cast<size_t>(position);
  return true;
}
