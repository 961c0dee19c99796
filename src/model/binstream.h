// The byte stream in memory through which the model serialises glyph data for
// the clipboard and the undo history. Integers use the Type 1 charstring
// number coding, so small values take one byte.
#pragma once

#include <cstdint>

class BINSTREAM {
 public:
  BINSTREAM() = default;
  explicit BINSTREAM(int32_t n);  // owns a new buffer of n bytes, not growable
  BINSTREAM(const BINSTREAM&) = delete;
  BINSTREAM& operator=(const BINSTREAM&) = delete;
  ~BINSTREAM();

  // When set, every write first makes room by growing the buffer.
  bool growable = false;

  void Create(int32_t n);
  // Reads from the caller's bytes (not owned, never written), rewound.
  void Attach(const void* buffer, int32_t n);
  // Forgets the buffer without freeing it; returns it.
  uint8_t* Detach();
  void Free();
  void Reserve(int32_t n);
  void EnsureSize(int32_t n);

  void WriteByte(uint8_t b);
  void WriteBlock(const void* p, int32_t n);
  void WriteInt(int32_t v);
  void WriteString(const char* s);

  uint8_t ReadByte();
  void ReadBlock(void* destination, int32_t n);
  int32_t ReadInt();
  void ReadString(char* destination, int32_t n);

  void Rewind();
  // The position: bytes written, or bytes read so far. On a fixed stream it
  // passes the capacity after the first write that did not fit.
  int64_t GetSize() const { return position_; }
  int32_t Capacity() const { return capacity_; }
  const uint8_t* Buffer() const { return buffer_; }
  // Bytes between the position and the end; readers check counts against it.
  int64_t BytesLeft() const { return position_ < capacity_ ? capacity_ - position_ : 0; }
  // Set once a read wanted bytes beyond the end (they read as zeros).
  bool ReadPastEnd() const { return readPastEnd_; }

  // Bytes that WriteInt takes for v.
  static int IntSize(int32_t v);

 private:
  bool Fits(int64_t n) const { return writable_ && position_ + n <= capacity_; }

  uint8_t* buffer_ = nullptr;
  int64_t position_ = 0;
  int32_t capacity_ = 0;
  bool ownsBuffer_ = false;
  bool writable_ = false;
  bool readPastEnd_ = false;
};
