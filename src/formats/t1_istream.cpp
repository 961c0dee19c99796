// The Type 1 input stream: the whole file in memory, read as one plain
// sequence of bytes (PFB segment headers stepped over, the eexec part
// decrypted from binary or hexadecimal form).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/t1_reader.h"
#include "model/glyph.h"
#include "model/textfiles.h"

namespace {

bool StartsAsSegmented(const std::vector<uint8_t>& data) {
  return data.size() >= 2 && data[0] == 0x80 && data[1] == 0x01;
}

// The value of a hexadecimal digit; any other byte below 0x80 counts as 0.
int HexDigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

T1ISTREAM::T1ISTREAM(const char* p) : path(p ? p : "") {
  failed_ = true;
  if (!p) return;
  // Only a regular file of a plausible size is read; anything else fails
  // before a byte is allocated.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return;
  const uintmax_t size = std::filesystem::file_size(p, ec);
  if (ec || size > kMaxFileSize) return;
  if (!ReadWholeFile(p, size_t(kMaxFileSize), &data_)) return;
  failed_ = false;
  textForm = StartsAsSegmented(data_) ? 0 : 1;
}

T1ISTREAM::T1ISTREAM(const uint8_t* data, size_t size) {
  if ((!data && size != 0) || uint64_t(size) > kMaxFileSize) {
    failed_ = true;
    return;
  }
  if (size != 0) data_.assign(data, data + size);
  textForm = StartsAsSegmented(data_) ? 0 : 1;
}

T1ISTREAM::~T1ISTREAM() {
  FreeSubrs();
}

void T1ISTREAM::Seek(uint64_t position) {
  position_ = position;
}

int T1ISTREAM::ReadRawByte() {
  if (failed_) return -1;
  if (position_ >= data_.size()) {
    failed_ = true;
    return -1;
  }
  return data_[position_++];
}

// Reads the PFB segment header at segmentEnd. A segment of no data is
// followed at once by the next header, so headers are read until a segment
// with data is announced: otherwise the next header's marker would be taken
// for data. A header cut short by the end of the file (the end-of-file
// header often has no length) leaves the stream at the end, so that the
// byte just read still counts and the next read fails.
void T1ISTREAM::ReadSegmentHeader() {
  for (;;) {
    if (segmentEnd >= data_.size() || data_.size() - segmentEnd < 6) {
      binarySegment = 0;
      position_ = std::max<uint64_t>(position_, data_.size());
      return;
    }
    const uint8_t* header = data_.data() + segmentEnd;
    binarySegment = header[0] == 0x80 && header[1] == 2 ? 1 : 0;
    const uint32_t length = uint32_t(header[2]) | uint32_t(header[3]) << 8 |
                            uint32_t(header[4]) << 16 | uint32_t(header[5]) << 24;
    segmentEnd += 6;
    position_ = segmentEnd;
    segmentEnd += length;
    if (length != 0) return;
  }
}

int T1ISTREAM::ReadHexDigit() {
  int c = ReadRawByte();
  while (c >= 0 && c <= 0x20)
    c = ReadRawByte();
  if (c < 0) return -1;
  if (c >= 0x80) {
    error = kBadHexDigit;
    return -1;
  }
  return HexDigitValue(c);
}

uint8_t T1ISTREAM::ReadByte() {
  if (failed_) return 0;
  const uint64_t at = position_;
  if (at % 1024 == 0 && progress && progress(progress::kPosition, intptr_t(at)) != 0)
    error = kCancelled;
  const int first = ReadRawByte();
  if (first < 0) return 0;
  if (textForm == 0 && at + 1 >= segmentEnd) ReadSegmentHeader();
  uint8_t cipher = uint8_t(first);
  if (decrypting) {
    if (hexInput) {
      // The byte read above is the first digit of the pair, unless it is
      // white space.
      int high;
      if (first <= 0x20) {
        high = ReadHexDigit();
      } else if (first >= 0x80) {
        error = kBadHexDigit;
        high = -1;
      } else {
        high = HexDigitValue(first);
      }
      if (high < 0) return 0;
      const int low = ReadHexDigit();
      if (low < 0) return 0;
      cipher = uint8_t(high * 16 + low);
    }
    Decrypt(&cipher, 1, r);
  }
  if (binarySegment) decrypting = 1;
  return cipher;
}

int T1ISTREAM::ReadBlock(uint8_t* buffer, uint32_t n) {
  if (failed_) return 0;
  if (decrypting && hexInput) {
    for (uint32_t i = 0; i < n; ++i) {
      buffer[i] = ReadByte();
      if (failed_ || error != 0) {
        std::fill(buffer + i, buffer + n, uint8_t{0});
        return 0;
      }
    }
    return 1;
  }
  // A block of a PFB file may run into the next segment: its header is
  // stepped over, never taken as data, and decryption switches on there as
  // it does for single bytes.
  uint32_t done = 0;
  if (textForm == 0 && position_ >= segmentEnd && n != 0) {
    ReadSegmentHeader();
    if (binarySegment) decrypting = 1;
  }
  while (done < n) {
    uint64_t take = n - done;
    if (textForm == 0 && segmentEnd > position_) take = std::min(take, segmentEnd - position_);
    const uint64_t left = position_ < data_.size() ? data_.size() - position_ : 0;
    const uint64_t available = std::min(take, left);
    if (available != 0) std::memcpy(buffer + done, data_.data() + position_, size_t(available));
    position_ += available;
    if (decrypting) Decrypt(buffer + done, size_t(available), r);
    done += uint32_t(available);
    if (available < take) {
      failed_ = true;
      std::fill(buffer + done, buffer + n, uint8_t{0});
      return 0;
    }
    if (textForm == 0 && position_ >= segmentEnd) {
      ReadSegmentHeader();
      if (binarySegment) decrypting = 1;
    }
  }
  return error == 0 ? 1 : 0;
}

void T1ISTREAM::Decrypt(uint8_t* bytes, size_t n, uint16_t& key) const {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t cipher = bytes[i];
    bytes[i] = uint8_t(cipher ^ (key >> 8));
    key = uint16_t((uint32_t{cipher} + key) * uint32_t{c1} + c2);
  }
}

void T1ISTREAM::DecryptCharstring(uint8_t* bytes, size_t n) const {
  uint16_t key = charstringKey;
  Decrypt(bytes, n, key);
}
