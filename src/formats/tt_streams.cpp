#include "formats/tt_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int64_t kMaxPosition = INT32_MAX;

int32_t ClampPosition(int64_t value, int64_t high) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, high));
}

// Where a seek goes, before clamping: from the start, from the position, or
// offset bytes back from the end. False for an unknown origin.
bool SeekTarget(int32_t offset, int32_t origin, int64_t position, int64_t length, int64_t* target) {
  switch (origin) {
    case kTtfSeekSet:
      *target = offset;
      return true;
    case kTtfSeekCur:
      *target = position + offset;
      return true;
    case kTtfSeekEnd:
      *target = length - offset;
      return true;
    default:
      return false;
  }
}

// write() may take fewer bytes than asked or be interrupted by a signal; both
// are continued. Returns the bytes written before an error or a zero result.
int32_t WriteAll(int fd, const uint8_t* bytes, int32_t n) {
  int32_t done = 0;
  while (done < n) {
    const ssize_t r = ::write(fd, bytes + done, static_cast<size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<int32_t>(r);
  }
  return done;
}

// Reads until n bytes, the end of the file or an error. *failed reports an
// error (as opposed to the end of the file).
int32_t ReadAll(int fd, uint8_t* destination, int32_t n, bool* failed) {
  int32_t done = 0;
  *failed = false;
  while (done < n) {
    const ssize_t r = ::read(fd, destination + done, static_cast<size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) *failed = true;
    if (r <= 0) break;
    done += static_cast<int32_t>(r);
  }
  return done;
}

// The size of an open file, or -1 when it cannot be had or does not fit the
// streams' 32-bit positions.
int64_t FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  if (st.st_size < 0 || st.st_size > kMaxPosition) return -1;
  return st.st_size;
}

void CloseHandle(int fd) {
  // A close interrupted by a signal has still released the handle on Linux;
  // repeating it could close a handle opened meanwhile by another thread.
  ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------------------
// File-handle stream

TTF_FILE_PC::TTF_FILE_PC(const char* path, int flags, int permission) {
  handle_ = path ? ::open(path, flags, static_cast<mode_t>(permission)) : -1;
  if (handle_ < 0) {
    handle_ = -1;
    failure = kTtfFileNotOpen;
    return;
  }
  if (FileSize(handle_) < 0) {
    CloseHandle(handle_);
    handle_ = -1;
    failure = kTtfFileNotOpen;
  }
}

TTF_FILE_PC::~TTF_FILE_PC() {
  if (handle_ >= 0) CloseHandle(handle_);
}

int32_t TTF_FILE_PC::Write(const void* bytes, int32_t n) {
  if (handle_ < 0 || bytes == nullptr || n <= 0) return 0;
  // A handle that cannot seek (a pipe) has no position to run out of.
  const off_t position = ::lseek(handle_, 0, SEEK_CUR);
  if (position >= 0) n = static_cast<int32_t>(std::min<int64_t>(n, kMaxPosition - position));
  if (n <= 0) return 0;
  return WriteAll(handle_, static_cast<const uint8_t*>(bytes), n);
}

int32_t TTF_FILE_PC::Read(void* destination, int32_t n) {
  if (handle_ < 0 || destination == nullptr || n <= 0) return 0;
  bool failed = false;
  return ReadAll(handle_, static_cast<uint8_t*>(destination), n, &failed);
}

int32_t TTF_FILE_PC::Seek(int32_t offset, int32_t origin) {
  if (handle_ < 0) return 0;
  int64_t target;
  const int32_t position = Tell();
  if (!SeekTarget(offset, origin, position, origin == kTtfSeekEnd ? Length() : 0, &target))
    return position;
  const off_t result = ::lseek(handle_, ClampPosition(target, kMaxPosition), SEEK_SET);
  return result < 0 ? -1 : static_cast<int32_t>(result);
}

int32_t TTF_FILE_PC::Tell() {
  if (handle_ < 0) return 0;
  const off_t position = ::lseek(handle_, 0, SEEK_CUR);
  return position < 0 ? -1 : ClampPosition(position, kMaxPosition);
}

int32_t TTF_FILE_PC::Length() {
  if (handle_ < 0) return 0;
  struct stat st;
  if (::fstat(handle_, &st) != 0) return 0;
  return ClampPosition(st.st_size, kMaxPosition);
}

int TTF_FILE_PC::Close() {
  if (handle_ < 0) return 0;
  const int result = ::close(handle_);
  handle_ = -1;
  return result == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Memory stream

TTF_FILE_RAM::TTF_FILE_RAM(int32_t capacity) {
  if (capacity < 0) {
    failure = kTtfRamNoMemory;
    return;
  }
  // malloc(0) may give null; one byte keeps "no buffer" meaning failure.
  buffer_ = static_cast<uint8_t*>(std::malloc(std::max<size_t>(static_cast<size_t>(capacity), 1)));
  if (buffer_ == nullptr) {
    failure = kTtfRamNoMemory;
    return;
  }
  capacity_ = capacity;
}

TTF_FILE_RAM::~TTF_FILE_RAM() {
  std::free(buffer_);
}

void TTF_FILE_RAM::SetLength(int32_t n) {
  if (buffer_ == nullptr) return;
  length_ = std::clamp(n, 0, capacity_);
  position_ = std::min(position_, length_);
}

int32_t TTF_FILE_RAM::Write(const void* bytes, int32_t n) {
  if (buffer_ == nullptr || bytes == nullptr || n <= 0) return 0;
  n = static_cast<int32_t>(std::min<int64_t>(n, kMaxPosition - position_));
  if (n <= 0) return 0;
  if (int64_t{position_} + n > capacity_) {
    const int64_t growth = n > kGrowth ? n : kGrowth;
    const int64_t wanted = std::min<int64_t>(int64_t{capacity_} + growth, kMaxPosition);
    auto* grown = static_cast<uint8_t*>(std::realloc(buffer_, static_cast<size_t>(wanted)));
    if (grown == nullptr) {
      failure = kTtfRamNoMemory;
      return 0;
    }
    buffer_ = grown;
    capacity_ = static_cast<int32_t>(wanted);
  }
  std::memcpy(buffer_ + position_, bytes, static_cast<size_t>(n));
  position_ += n;
  length_ = std::max(length_, position_);
  return n;
}

int32_t TTF_FILE_RAM::Read(void* destination, int32_t n) {
  if (buffer_ == nullptr || destination == nullptr || n <= 0) return 0;
  const int32_t count = std::min(n, length_ - position_);
  if (count <= 0) return 0;
  std::memcpy(destination, buffer_ + position_, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int32_t TTF_FILE_RAM::Seek(int32_t offset, int32_t origin) {
  if (buffer_ == nullptr) return 0;
  int64_t target;
  if (!SeekTarget(offset, origin, position_, length_, &target)) return position_;
  position_ = ClampPosition(target, length_);
  return position_;
}

int32_t TTF_FILE_RAM::Tell() {
  return buffer_ ? position_ : 0;
}

int32_t TTF_FILE_RAM::Length() {
  return buffer_ ? length_ : 0;
}

int TTF_FILE_RAM::Close() {
  return 0;
}

// ---------------------------------------------------------------------------
// Buffered file stream

TTF_FILE_BUFFERED::TTF_FILE_BUFFERED(const char* path, int flags, int permission) : flags_(flags) {
  const int fd = path ? ::open(path, flags, static_cast<mode_t>(permission)) : -1;
  if (fd < 0) {
    failure = kTtfBufferedFailed;
    return;
  }
  // The length is taken from the file even when it is opened write-only, so
  // that a seek from the end finds the end of what is already there.
  const int64_t size = FileSize(fd);
  buffer_ = size < 0 ? nullptr : new (std::nothrow) uint8_t[kBufferSize];
  if (buffer_ == nullptr) {
    CloseHandle(fd);
    failure = kTtfBufferedFailed;
    return;
  }
  handle_ = fd;
  length_ = static_cast<int32_t>(size);
  Fill(0, true);
}

TTF_FILE_BUFFERED::~TTF_FILE_BUFFERED() {
  // Owners are expected to Close and look at the result; the flush here only
  // keeps the bytes of an owner that did not.
  if (handle_ >= 0) {
    Flush();
    CloseHandle(handle_);
  }
  delete[] buffer_;
}

bool TTF_FILE_BUFFERED::Flush() {
  if (!dirty_) return true;
  dirty_ = false;
  const int64_t start = int64_t{position_} - buffer_position_;
  if (::lseek(handle_, start, SEEK_SET) != start || WriteAll(handle_, buffer_, valid_) != valid_) {
    failure = kTtfBufferedFailed;
    return false;
  }
  return true;
}

bool TTF_FILE_BUFFERED::Fill(int32_t target, bool force) {
  const int64_t start = int64_t{position_} - buffer_position_;
  if (!force && target >= start && target - start <= int64_t{valid_} - kKeepMargin) {
    buffer_position_ = static_cast<int32_t>(target - start);
    position_ = target;
    return true;
  }
  const bool flushed = Flush();
  position_ = target;
  buffer_position_ = 0;
  valid_ = 0;
  // A write-only handle cannot read ahead: its buffer starts empty at the
  // target, and what is written there is flushed back to the same place.
  if (WriteOnly()) return flushed;
  // Nothing past the length is read, so a device that never ends (or a file
  // grown by someone else) cannot put bytes behind our length into the buffer.
  const int32_t wanted = std::min(kBufferSize, std::max(length_ - target, 0));
  if (wanted > 0 && ::lseek(handle_, target, SEEK_SET) == target) {
    bool failed = false;
    valid_ = ReadAll(handle_, buffer_, wanted, &failed);
  }
  return flushed;
}

int32_t TTF_FILE_BUFFERED::Write(const void* bytes, int32_t n) {
  // After a failed transfer the file is already short; nothing more is taken.
  // Bytes for a read-only handle are refused here rather than lost at the flush.
  if (handle_ < 0 || failure != 0 || ReadOnly() || bytes == nullptr || n <= 0) return 0;
  n = static_cast<int32_t>(std::min<int64_t>(n, kMaxPosition - position_));
  if (n <= 0) return 0;
  if (n > kBufferSize) {
    if (!Flush()) return 0;
    int32_t written = 0;
    if (::lseek(handle_, position_, SEEK_SET) == position_) {
      written = WriteAll(handle_, static_cast<const uint8_t*>(bytes), n);
    }
    if (written < n) failure = kTtfBufferedFailed;
    const int32_t end = position_ + written;
    length_ = std::max(length_, end);
    Fill(end, true);
    return written;
  }
  if (buffer_position_ + n > kBufferSize && !Fill(position_, true)) return 0;
  std::memcpy(buffer_ + buffer_position_, bytes, static_cast<size_t>(n));
  buffer_position_ += n;
  position_ += n;
  dirty_ = true;
  valid_ = std::max(valid_, buffer_position_);
  length_ = std::max(length_, position_);
  return n;
}

int32_t TTF_FILE_BUFFERED::Read(void* destination, int32_t n) {
  if (handle_ < 0 || WriteOnly() || destination == nullptr || n <= 0) return 0;
  if (n > kBufferSize) {
    Flush();
    int32_t got = 0;
    if (::lseek(handle_, position_, SEEK_SET) == position_) {
      bool failed = false;
      got = ReadAll(handle_, static_cast<uint8_t*>(destination), n, &failed);
      if (failed) failure = kTtfBufferedFailed;
    }
    Fill(position_ + got, true);
    return got;
  }
  if (valid_ - buffer_position_ < n) Fill(position_, true);
  const int32_t count = std::min(n, valid_ - buffer_position_);
  if (count <= 0) return 0;
  std::memcpy(destination, buffer_ + buffer_position_, static_cast<size_t>(count));
  buffer_position_ += count;
  position_ += count;
  return count;
}

int32_t TTF_FILE_BUFFERED::Seek(int32_t offset, int32_t origin) {
  if (handle_ < 0) return 0;
  int64_t target;
  if (!SeekTarget(offset, origin, position_, length_, &target)) return position_;
  Fill(ClampPosition(target, length_), false);
  return position_;
}

int32_t TTF_FILE_BUFFERED::Tell() {
  return handle_ < 0 ? 0 : position_;
}

int32_t TTF_FILE_BUFFERED::Length() {
  return handle_ < 0 ? 0 : length_;
}

int TTF_FILE_BUFFERED::Close() {
  if (handle_ < 0) return 0;
  const bool flushed = Flush();
  const int result = ::close(handle_);
  handle_ = -1;
  return flushed && result == 0 ? 0 : -1;
}
