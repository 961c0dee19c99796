// Byte helpers shared by the sfnt table readers and writers: reading a
// table's bytes into memory, a bounds-checked big-endian cursor over them,
// big-endian loads, stores and appends, and single values through a table's
// own stream. Internal to src/formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/tt_model.h"

// The table's bytes from the read position, at most source_length and at most
// what the stream still holds. A stream shorter than the directory promised
// still gives its bytes, true with error 4 set; false with error 2 when there
// is no stream, error 1 when the buffer cannot be had, and an empty buffer
// when the read fails.
bool ReadTableBytes(TTF_TABLE& table, std::vector<uint8_t>& bytes);

// The table's whole directory length from the read position (the directory
// reader has checked that length against the file). False with the table's
// error set when the length is out of range (4), the buffer cannot be had (1)
// or the read fails (the stream's error, else 4); bytes are then empty.
bool ReadWholeTableBytes(TTF_TABLE& table, std::vector<uint8_t>& bytes);

// The big-endian value at p; the caller has checked the bytes are there.
inline uint16_t LoadBE16(const uint8_t* p) {
  return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t LoadBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Overwrite bytes already appended (a length or offset learnt later); the
// caller has checked position.
void StoreBE16(std::vector<uint8_t>& out, size_t position, uint32_t value);
void StoreBE32(std::vector<uint8_t>& out, size_t position, uint32_t value);

// Appends for the writers, which build a table in memory and hand it to one
// checked write. Only the low 8, 16 or 32 bits of value are kept.
void AppendBE8(std::vector<uint8_t>& out, uint32_t value);
void AppendBE16(std::vector<uint8_t>& out, uint32_t value);
void AppendBE32(std::vector<uint8_t>& out, uint32_t value);

// A big-endian reader over bytes in memory. Every read fails at the end,
// leaving the value and the position as they were; nothing is read from
// outside. The bytes must outlive the cursor.
class TTByteCursor {
 public:
  TTByteCursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  explicit TTByteCursor(const std::vector<uint8_t>& bytes, size_t position = 0)
      : bytes_(bytes.data()), size_(bytes.size()), at_(position) {}

  bool U8(uint8_t& value);
  bool U16(uint16_t& value);
  bool I16(int16_t& value);
  bool U32(uint32_t& value);
  // Copies n bytes out.
  bool Bytes(uint8_t* destination, size_t n);
  bool Skip(size_t n);
  // Moves to an absolute position; false past the end.
  bool Seek(uint64_t position);

  // True when n more bytes lie inside.
  bool Has(uint64_t n) const { return n <= Left(); }
  size_t Left() const { return at_ <= size_ ? size_ - at_ : 0; }
  size_t Size() const { return size_; }
  size_t Position() const { return at_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// One value through the table's stream. A value that cannot be read whole
// leaves the field as it was.
template <typename T>
bool ReadValue(TTStreamed& table, T& value) {
  T read{};
  if (table.ReadValues(&read, sizeof read, 1) != 1) return false;
  value = read;
  return true;
}

template <typename T>
bool WriteValue(TTStreamed& table, const T& value) {
  return table.WriteValues(&value, sizeof value, 1) == static_cast<int32_t>(sizeof value);
}
