// Framing of the native font file: a 44-byte header, then a flat run of tagged
// records (a 4-byte header with a 16-bit length, or a 6-byte one with bit 15 of
// the tag set and a 32-bit length), all little-endian. TAGSTREAMI reads records,
// TAGSTREAMO writes them; both move payloads through a BINSTREAM.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "formats/vfb_tags.h"
#include "model/binstream.h"
#include "model/strings.h"

namespace vfb {
constexpr int kHeaderSize = 44;
constexpr uint32_t kShortLengthLimit = 65535;  // longer payloads take the 6-byte header
// Set in the tag field of a 6-byte record header, whose length has 32 bits.
constexpr uint16_t kLongHeaderBit = 0x8000;
}  // namespace vfb

class TAGSTREAMI {
 public:
  // Opens the file for binary reading; it must exist. Test good() afterwards.
  TAGSTREAMI(const char* path, int mode);
  // Reads from a copy of bytes held in memory (fuzzing, tests, swap-in).
  TAGSTREAMI(const uint8_t* data, size_t size, int mode);
  virtual ~TAGSTREAMI();
  TAGSTREAMI(const TAGSTREAMI&) = delete;
  TAGSTREAMI& operator=(const TAGSTREAMI&) = delete;

  // True while the underlying stream is in no error state and error is clear.
  bool good() const;

  int ReadHeader();
  int ReadOldHeader();
  // After a read ran short at the end of the file this reports record 2 with
  // length 0, as if the end-of-file record had been read.
  int ReadRecordHeader(uint16_t* tag, uint32_t* length);
  int Skip(uint32_t length);
  int Read(void* buffer, uint32_t length);
  // Replaces *text; an empty payload leaves no string.
  int ReadString(OWNED_STRING* text, uint32_t length);
  int SeekToTag(uint16_t tag, uint32_t* length);

  // Reads a payload of length bytes into `payload`, rewound over exactly those
  // bytes. Fails (without allocating) when the file has fewer bytes left.
  int ReadPayload(uint32_t length);
  // Fixed-size fields of a record: fails unless length equals the size.
  int ReadU16(uint32_t length, uint16_t* value);
  // Bytes left between the read position and the end of the file.
  uint64_t BytesLeft() const;

  int error = 0;
  int mode = 0;
  BINSTREAM payload;
  std::string file_name;
  uint32_t old_revision = 0;  // from the older header, for the older reader

 private:
  int RunShort();
  int SeekToFirstRecord(uint32_t offset);

  std::unique_ptr<std::istream> in_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;  // kept here so that no read has to ask the file
  bool ranShort_ = false;
  std::vector<uint8_t> payloadBytes_;  // what `payload` reads from, reused
};

class TAGSTREAMO {
 public:
  // Writes to path. The file is created (or truncated) only by Open(), so a
  // writer can refuse before it touches an existing file.
  TAGSTREAMO(const char* path, int mode);
  // Writes into memory; Bytes() gives what was written.
  explicit TAGSTREAMO(int mode);
  virtual ~TAGSTREAMO();
  TAGSTREAMO(const TAGSTREAMO&) = delete;
  TAGSTREAMO& operator=(const TAGSTREAMO&) = delete;

  int Open();
  bool good() const;
  // Flushes and closes the file; 1 when everything reached it.
  int Close();
  // The bytes written by a memory stream.
  const std::string& Bytes() const;

  int WriteHeader();
  int WriteRecordHeader(uint16_t tag, uint32_t length);
  int Write(const void* buffer, uint32_t length);
  int WriteRecord(uint16_t tag, const void* buffer, uint32_t length);
  int WriteString(uint16_t tag, const char* text);
  int WriteU16Record(uint16_t tag, int32_t value);
  // Writes what was encoded into `payload` since the last Rewind() as one record.
  int WritePayloadRecord(uint16_t tag);

  // A glyph group is assembled in the staging buffer and written in one piece.
  // The buffer grows as needed.
  void ResetStaging();
  void StageRecordHeader(uint16_t tag, uint32_t length);
  void StageBytes(const void* buffer, uint32_t length);
  void StageRecord(uint16_t tag, const void* buffer, uint32_t length);
  void StageString(uint16_t tag, const char* text);
  void StageU16Record(uint16_t tag, int32_t value);
  void StagePayloadRecord(uint16_t tag);
  int FlushStaging();

  int error = 0;
  int mode = 0;
  BINSTREAM payload;  // growable
  int modern_glyphs = 1;
  std::string file_name;

 private:
  std::unique_ptr<std::ostream> out_;
  std::string* memory_ = nullptr;  // the memory stream's bytes, owned by out_
  std::vector<uint8_t> staging_;
};

// Little-endian field helpers for the raw records.
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutDouble(std::vector<uint8_t>& out, double v);
uint16_t GetU16(const uint8_t* p);
uint32_t GetU32(const uint8_t* p);
double GetDouble(const uint8_t* p);
float GetFloat(const uint8_t* p);
