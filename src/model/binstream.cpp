/*
 * Writes and reads numbers, blocks and strings through one cursor over a memory buffer. A write
 * that does not fit stores nothing yet still moves the cursor past the capacity, which tells the
 * writer of the overflow and blocks later writes. Reads stop at the capacity instead, yield zeros
 * and set a flag. Reading back what was written needs Rewind first.
 */
#include "model/binstream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

BINSTREAM::BINSTREAM(int32_t n) { Create(n); }

BINSTREAM::~BINSTREAM() { Free(); }

void BINSTREAM::Create(int32_t n) {
  Free();
  if (n < 0) n = 0;
  // At least one byte is requested, so an empty stream still owns a buffer. If allocation fails,
  // the capacity is 0 and writes only move the cursor.
  buffer_ = static_cast<uint8_t*>(std::malloc(n > 0 ? size_t(n) : 1));
  capacity_ = buffer_ ? n : 0;
  ownsBuffer_ = buffer_ != nullptr;
  writable_ = buffer_ != nullptr;
  position_ = 0;
  readPastEnd_ = false;
}

void BINSTREAM::Attach(const void* buffer, int32_t n) {
  Free();
  // The const is cast away only to share the member; writable_ stays false, so Fits refuses every
  // write.
  buffer_ = static_cast<uint8_t*>(const_cast<void*>(buffer));
  capacity_ = buffer && n > 0 ? n : 0;
  ownsBuffer_ = false;
  writable_ = false;
  position_ = 0;
  readPastEnd_ = false;
}

// An owned buffer passes to the caller, who must release it with std::free.
uint8_t* BINSTREAM::Detach() {
  uint8_t* b = buffer_;
  buffer_ = nullptr;
  position_ = 0;
  capacity_ = 0;
  ownsBuffer_ = false;
  writable_ = false;
  return b;
}

void BINSTREAM::Free() {
  if (ownsBuffer_) std::free(buffer_);
  buffer_ = nullptr;
  position_ = 0;
  capacity_ = 0;
  ownsBuffer_ = false;
  writable_ = false;
}

// The 512 spare bytes save a reallocation on each small write: at position 100 of 100, room for 20
// more gives a capacity of 632. With no buffer yet, realloc allocates the first one.
void BINSTREAM::Reserve(int32_t n) {
  if (n < 0 || position_ + n < capacity_) return;
  if (buffer_ && !ownsBuffer_) return;  // a caller's buffer never moves
  int64_t wanted = position_ + n + 512;
  // A buffer that cannot grow leaves the stream as a full fixed stream: the
  // write does not fit and the writer sees the position pass the capacity.
  if (wanted > std::numeric_limits<int32_t>::max()) return;
  auto* grown = static_cast<uint8_t*>(std::realloc(buffer_, size_t(wanted)));
  if (!grown) return;
  buffer_ = grown;
  capacity_ = int32_t(wanted);
  ownsBuffer_ = true;
  writable_ = true;
}

// Here n is a total counted from the start of the buffer, not from the cursor.
void BINSTREAM::EnsureSize(int32_t n) {
  int64_t more = n - position_;
  if (more > 0) Reserve(int32_t(more));
}

int BINSTREAM::IntSize(int32_t v) {
  if (v >= -107 && v <= 107) return 1;
  if (v >= -1131 && v <= 1131) return 2;
  return 5;
}

void BINSTREAM::WriteByte(uint8_t b) {
  if (growable) Reserve(1);
  if (position_ > capacity_) return;
  if (Fits(1)) buffer_[position_] = b;
  position_ += 1;
}

void BINSTREAM::WriteBlock(const void* p, int32_t n) {
  if (n <= 0) return;
  if (growable) Reserve(n);
  if (Fits(n)) std::memcpy(buffer_ + position_, p, size_t(n));
  position_ += n;
}

// One byte holds v + 139. Two bytes hold the magnitude less 108: 500 leaves 392, written as 248,
// 136, and -500 as 252, 136. Anything larger is 255 and four bytes, high byte first.
void BINSTREAM::WriteInt(int32_t v) {
  int size = IntSize(v);
  if (growable) Reserve(size);
  if (position_ > capacity_) return;
  if (Fits(size)) {
    uint8_t* out = buffer_ + position_;
    if (size == 1) {
      out[0] = uint8_t(v + 139);
    } else if (size == 2) {
      int32_t magnitude = (v > 0 ? v : -v) - 108;
      out[0] = uint8_t((v > 0 ? 247 : 251) + magnitude / 256);
      out[1] = uint8_t(magnitude % 256);
    } else {
      uint32_t u = uint32_t(v);
      out[0] = 255;
      out[1] = uint8_t(u >> 24);
      out[2] = uint8_t(u >> 16);
      out[3] = uint8_t(u >> 8);
      out[4] = uint8_t(u);
    }
  }
  position_ += size;
}

// The length goes first and no terminator is stored. A null pointer is written as an empty string.
void BINSTREAM::WriteString(const char* s) {
  size_t n = s ? std::strlen(s) : 0;
  if (n > size_t(std::numeric_limits<int32_t>::max())) n = 0;
  WriteInt(int32_t(n));
  WriteBlock(s, int32_t(n));
}

uint8_t BINSTREAM::ReadByte() {
  if (position_ >= capacity_) {
    readPastEnd_ = true;
    return 0;
  }
  return buffer_[position_++];
}

void BINSTREAM::ReadBlock(void* destination, int32_t n) {
  if (n <= 0) return;
  int64_t available = BytesLeft();
  int64_t copied = n < available ? n : available;
  if (copied > 0) std::memcpy(destination, buffer_ + position_, size_t(copied));
  if (copied < n) {
    std::memset(static_cast<uint8_t*>(destination) + copied, 0, size_t(n - copied));
    readPastEnd_ = true;
  }
  position_ += copied;
}

// Reverses WriteInt: 248, 136 gives 256 + 136 + 108 = 500. Lead bytes below 32, which WriteInt
// never produces, come back unchanged.
int32_t BINSTREAM::ReadInt() {
  if (position_ >= capacity_) {
    readPastEnd_ = true;
    return 0;
  }
  int32_t b0 = ReadByte();
  if (b0 >= 32 && b0 <= 246) return b0 - 139;
  if (b0 >= 247 && b0 <= 250) return (b0 - 247) * 256 + ReadByte() + 108;
  if (b0 >= 251 && b0 <= 254) return -(b0 - 251) * 256 - ReadByte() - 108;
  if (b0 == 255) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u = (u << 8) | ReadByte();
    return int32_t(u);
  }
  return b0;
}

void BINSTREAM::ReadString(char* destination, int32_t n) {
  // This zero fill supplies the terminator, so there is one only when the string is shorter than
  // n.
  if (destination && n > 0) std::memset(destination, 0, size_t(n));
  int32_t length = ReadInt();
  if (length <= 0) return;
  int32_t copied = 0;
  if (destination && n > 0) {
    copied = length < n ? length : n;
    ReadBlock(destination, copied);
  }
  // Skip the rest; the cursor never goes past the end.
  int64_t rest = int64_t(length) - copied;
  int64_t available = BytesLeft();
  if (rest > available) {
    readPastEnd_ = true;
    rest = available;
  }
  position_ += rest;
}

// The capacity stays as allocated, so reads can run on into spare bytes after the written ones.
void BINSTREAM::Rewind() {
  position_ = 0;
  readPastEnd_ = false;
}
