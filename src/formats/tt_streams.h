// Byte streams under the sfnt model: raw bytes only, the big-endian values are
// converted above them. Three forms share one interface: a file handle
// (TTF_FILE_PC), a growable memory buffer (TTF_FILE_RAM) and a file with a
// 64 KB read-write buffer (TTF_FILE_BUFFERED), which the font writer uses for
// its many one-byte writes.
//
// Positions, counts and lengths are 32-bit and never pass INT32_MAX: a file of
// 2 GiB or more is refused at open, and a write that would carry the position
// past INT32_MAX accepts only the bytes below that limit.
//
// Every Write returns the number of bytes it actually accepted; a count below
// the one asked for is a failed write, and callers must treat it as one.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <memory>

// Open flags and permission for the two ways the sfnt code opens files.
// Reading fonts:
constexpr int kTtfOpenRead = O_RDONLY | O_CLOEXEC;
// Writing a font of our own: read-write, created, truncated.
constexpr int kTtfOpenReadWriteCreate = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
// Read and write for everyone, before the umask.
constexpr int kTtfCreatePermission = 0666;

// Seek origins.
constexpr int kTtfSeekSet = 0;  // offset from the start
constexpr int kTtfSeekCur = 1;  // offset from the current position
constexpr int kTtfSeekEnd = 2;  // offset bytes back from the end: length - offset

// Failure states of the forms (0 is usable).
constexpr int32_t kTtfFileNotOpen = -1;    // file-handle stream: open failed or refused
constexpr int32_t kTtfRamNoMemory = -1;    // memory stream: allocation failed
constexpr int32_t kTtfBufferedFailed = 1;  // buffered stream: open failed, or a transfer failed

class TTF_FILE {
 public:
  virtual ~TTF_FILE() = default;
  TTF_FILE() = default;
  TTF_FILE(const TTF_FILE&) = delete;
  TTF_FILE& operator=(const TTF_FILE&) = delete;

  // Returns the bytes accepted (0..n); fewer than n means the write failed.
  virtual int32_t Write(const void* bytes, int32_t n) = 0;
  // Returns the bytes read (0..n); fewer than n at the end of the data.
  virtual int32_t Read(void* destination, int32_t n) = 0;
  // origin: kTtfSeekSet, kTtfSeekCur or kTtfSeekEnd. Returns the new position;
  // another origin leaves the position as it is and returns it.
  virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t Length() = 0;
  // Returns 0, or -1 when pending bytes could not be written or the handle
  // could not be closed. On the file forms every later operation returns 0;
  // the memory stream keeps its bytes and goes on working.
  virtual int Close() = 0;

  // A token that expires when the stream is destroyed. The sfnt model does
  // not own the streams it reads; it keeps this to tell whether the stream
  // behind its pointer still exists before it reaches back into it.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }

  // Negative: the stream is unusable (the sfnt model will not use it).
  int32_t failure = 0;

 private:
  std::shared_ptr<const void> lifetime_ = std::make_shared<const char>(0);
};

// A stream over a file handle. Seeks are clamped to 0..INT32_MAX; a seek past
// the end is allowed, as the file handle allows it. On a handle that cannot
// seek (a pipe) Seek and Tell return -1.
class TTF_FILE_PC : public TTF_FILE {
 public:
  // Opens path with the given flags (kTtfOpenRead, kTtfOpenReadWriteCreate)
  // and permission for a created file. A failed open, or a file of 2 GiB or
  // more, leaves failure at kTtfFileNotOpen and every operation returns 0.
  TTF_FILE_PC(const char* path, int flags, int permission = kTtfCreatePermission);
  ~TTF_FILE_PC() override;

  // write() and read() are repeated after an interruption or a partial
  // transfer until the count is moved, the end is reached or an error occurs.
  int32_t Write(const void* bytes, int32_t n) override;
  int32_t Read(void* destination, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override;
  int32_t Length() override;
  int Close() override;

  int handle() const { return handle_; }

 private:
  int handle_ = -1;
};

// A growable memory buffer. The length is the highest position written (or set
// with SetLength); reads stop at the length and seeks are clamped to 0..length.
class TTF_FILE_RAM : public TTF_FILE {
 public:
  // Buffer of `capacity` bytes; failure kTtfRamNoMemory when it cannot be had.
  explicit TTF_FILE_RAM(int32_t capacity);
  ~TTF_FILE_RAM() override;

  // The buffer, for an owner that reads or fills it directly; an owner that
  // fills it sets the length afterwards (SetLength), or nothing can be read.
  uint8_t* Buffer() { return buffer_; }
  int32_t Capacity() const { return capacity_; }
  // Sets the length to n, clamped to 0..capacity; the position is kept inside.
  void SetLength(int32_t n);

  // Grows the buffer when the bytes do not fit: by n when n is above 4096,
  // else by 4096. A failed growth sets failure kTtfRamNoMemory and returns 0.
  int32_t Write(const void* bytes, int32_t n) override;
  int32_t Read(void* destination, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override;
  int32_t Length() override;
  // Keeps the bytes; they go with the stream.
  int Close() override;

  static constexpr int32_t kGrowth = 4096;

 private:
  uint8_t* buffer_ = nullptr;
  int32_t capacity_ = 0;
  int32_t position_ = 0;
  int32_t length_ = 0;
};

// A file read and written through a 64 KB buffer. Small transfers go through
// the buffer; transfers above 64 KB go straight to the file. A seek inside the
// buffered window keeps the buffer when at least 512 valid bytes remain behind
// the target. Seeks are clamped to 0..length.
//
// Buffered bytes reach the file when the buffer is refilled, on Close and in
// the destructor. When that write fails the stream's failure becomes
// kTtfBufferedFailed, Close returns -1 and every later Write returns 0.
class TTF_FILE_BUFFERED : public TTF_FILE {
 public:
  // A failed open, or a file of 2 GiB or more, leaves failure at
  // kTtfBufferedFailed and the stream inert (every operation returns 0).
  TTF_FILE_BUFFERED(const char* path, int flags, int permission = kTtfCreatePermission);
  ~TTF_FILE_BUFFERED() override;

  int32_t Write(const void* bytes, int32_t n) override;
  int32_t Read(void* destination, int32_t n) override;
  int32_t Seek(int32_t offset, int32_t origin) override;
  int32_t Tell() override;
  int32_t Length() override;
  int Close() override;

  int handle() const { return handle_; }

  static constexpr int32_t kBufferSize = 65536;
  // Bytes that must stay valid behind a seek target for the buffer to be kept.
  static constexpr int32_t kKeepMargin = 512;

 private:
  bool WriteOnly() const { return (flags_ & O_ACCMODE) == O_WRONLY; }
  bool ReadOnly() const { return (flags_ & O_ACCMODE) == O_RDONLY; }
  // Makes `target` the position; refills the buffer from there unless it is
  // already inside the kept window (force refills anyway). False when the
  // buffered bytes could not be written out.
  bool Fill(int32_t target, bool force);
  // Writes dirty buffered bytes at the buffer's start. False on failure.
  bool Flush();

  int handle_ = -1;
  int flags_ = 0;
  uint8_t* buffer_ = nullptr;
  int32_t position_ = 0;         // logical position in the file
  int32_t length_ = 0;           // file length, buffered bytes included
  int32_t buffer_position_ = 0;  // the buffer holds the file from position_ - buffer_position_
  int32_t valid_ = 0;            // valid bytes in the buffer
  bool dirty_ = false;
};
