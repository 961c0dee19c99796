// The byte forms in which objects of the interface persist: a memory archive
// that an object writes itself into, or reads itself back from, stored as
// one binary settings value.
//
// Every form, byte by byte (integers little-endian):
//
//   form                 bytes
//   ------------------   --------------------------------------------------
//   8/16/32-bit integer  1, 2 or 4 bytes, least significant first
//   count < 0xFFFF       2 bytes: the count
//   count >= 0xFFFF      FF FF, then 4 bytes: the count
//   string, length n     its UTF-8 bytes, no terminator, after the length:
//     n <= 254             1 byte: n
//     n <= 0xFFFD          FF, then 2 bytes: n
//     otherwise            FF FF FF, then 4 bytes: n
//   object record        the class name as a string, 2 bytes: the class's
//                        schema, then the body the object writes
//   list of objects      a count, then one object record per object
//
// A reader never trusts the bytes: a count or length past the bytes left, a
// class that is not registered, not derived from the class the reader
// expects or abstract, a schema above the class's own, or objects nested
// deeper than kMaxArchiveDepth fail the read. A failure is sticky: every
// read after it fails too, and the caller sees it in Failed().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_class.h"

namespace ui {

class Archive;

// An object that can write itself into an archive and read itself back.
class ArchiveObject : public RuntimeObject {
 public:
  // Writes the body, or reads it when the archive is loading. A read that
  // fails marks the archive.
  virtual void Serialize(Archive& archive) = 0;
};

// Objects nested inside object records deeper than this fail the read.
constexpr int kMaxArchiveDepth = 16;

class Archive {
 public:
  // An archive that stores into an empty buffer.
  Archive();
  // An archive that loads from `bytes`, which must outlive it.
  explicit Archive(std::span<const uint8_t> bytes);

  bool IsStoring() const { return storing_; }

  // ---- storing (ignored, and marking the archive failed, while loading) ----
  void WriteU8(uint8_t value);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
  void WriteCount(uint32_t count);
  void WriteString(std::string_view text);
  void WriteBytes(std::span<const uint8_t> bytes);
  // The object's class record and body; a null object cannot be written
  // (the archive is marked failed).
  void WriteObject(ArchiveObject* object);
  // A count, then each object's record.
  void WriteObjectList(std::span<ArchiveObject* const> objects);
  // The bytes stored so far.
  const std::vector<uint8_t>& Bytes() const { return out_; }

  // ---- loading (each false, the output unchanged, on failure) ----
  bool ReadU8(uint8_t* value);
  bool ReadU16(uint16_t* value);
  bool ReadU32(uint32_t* value);
  bool ReadI32(int32_t* value);
  // A count whose records need at least `minRecordBytes` each: a count
  // those records could not fit in the bytes left fails.
  bool ReadCount(uint32_t* count, size_t minRecordBytes = 1);
  // Whether `count` records of at least `minRecordBytes` each fit in the
  // bytes left; when they do not, the archive is marked failed.
  bool CountFits(uint32_t count, size_t minRecordBytes);
  bool ReadString(std::string* text);
  // An object record of a class derived from `expected`; null on failure.
  std::unique_ptr<ArchiveObject> ReadObject(const RuntimeClass* expected);
  // A list of object records into `out` (emptied first, also on failure:
  // the objects read before the failure are deleted).
  bool ReadObjectList(const RuntimeClass* expected,
                      std::vector<std::unique_ptr<ArchiveObject>>* out);

  size_t BytesLeft() const { return in_.size() - pos_; }

  // Whether a read or write failed; sticky.
  bool Failed() const { return failed_; }
  // Marks the archive failed: for bodies that find a value they refuse.
  void Fail() { failed_ = true; }

 private:
  bool Take(size_t size, const uint8_t** bytes);

  bool storing_;
  bool failed_ = false;
  std::vector<uint8_t> out_;
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace ui
