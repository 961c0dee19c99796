/*
 * Turns the directory of an sfnt file into a list of table entries and can write single tables out
 * again. ReadDirectory checks each record against the file length, has CreateTable make the entry
 * and then reads head into fields, while other tables stay as an offset and length into the input.
 * On the writing side a table goes either through CopyRaw, straight from input to output, or
 * through WriteData, which first sets its length and checksum. Entries reach both streams through
 * their owner, so the streams must be set there before a call that passes none.
 */
#include "formats/otf_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int32_t kHeaderSize = 12;  // version, numTables, the three search fields
constexpr int32_t kRecordSize = 16;  // tag, checkSum, offset, length
constexpr int32_t kCopyChunk = 4096;

uint16_t Get16(const uint8_t* b) {
  return uint16_t((b[0] << 8) | b[1]);
}
uint32_t Get32(const uint8_t* b) {
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
uint64_t Get64(const uint8_t* b) {
  return (uint64_t(Get32(b)) << 32) | Get32(b + 4);
}

// Moves the caller's pointer past the bytes written, so successive calls lay fields out one after
// another.
void Put16(uint8_t*& b, uint16_t v) {
  *b++ = uint8_t(v >> 8);
  *b++ = uint8_t(v);
}
void Put32(uint8_t*& b, uint32_t v) {
  Put16(b, uint16_t(v >> 16));
  Put16(b, uint16_t(v));
}
void Put64(uint8_t*& b, uint64_t v) {
  Put32(b, uint32_t(v >> 32));
  Put32(b, uint32_t(v));
}

// Reads exactly n bytes at position, or throws `code`.
void ReadExactly(TTF_FILE* stream, int64_t position, void* destination, int32_t n, int32_t code) {
  // The sum is formed in 64 bits and checked before the position is narrowed for Seek, so a large
  // unsigned table offset cannot wrap to a negative position.
  if (position < 0 || position + n > stream->Length()) throw OT_EXCEPTION(code);
  if (stream->Seek(int32_t(position), kTtfSeekSet) != position) throw OT_EXCEPTION(code);
  if (stream->Read(destination, n) != n) throw OT_EXCEPTION(code);
}

void WriteExactly(TTF_FILE* output, const void* bytes, int32_t n) {
  if (n > 0 && output->Write(bytes, n) != n) throw OT_EXCEPTION(kOtfNoOutput);
}

}  // namespace

// ---- OTF_TABLE ----

OTF_TABLE::~OTF_TABLE() = default;

int32_t OTF_TABLE::Read(TTF_FILE*) {
  return 0;
}

int32_t OTF_TABLE::Write(TTF_FILE* out) {
  return CopyRaw(out);
}

int32_t OTF_TABLE::Size() {
  return 0;
}

// An explicit stream wins over the owner's, and an entry without an owner can still be written
// when a stream is passed.
TTF_FILE* OTF_TABLE::OutputOrOwners(TTF_FILE* out) const {
  if (out) return out;
  if (owner && owner->output) return owner->output;
  throw OT_EXCEPTION(kOtfNoOutput);
}

uint32_t OTF_TABLE::Checksum(const uint8_t* bytes, uint32_t n) {
  uint32_t sum = 0;
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4)
    sum += Get32(bytes + i);
  // One to three bytes are left over here and count as the high bytes of a last word. The six
  // bytes 00 01 00 02 00 03 give 0x00010002 + 0x00030000 = 0x00040002.
  if (i < n) {
    uint8_t last[4] = {};
    std::memcpy(last, bytes + i, n - i);
    sum += Get32(last);
  }
  return sum;
}

int32_t OTF_TABLE::CopyRaw(TTF_FILE* out) {
  if (!owner) throw OT_EXCEPTION(kOtfNoOwner);
  // A head that has been parsed is refused here, since its state is no longer kOtfTableInFile; it
  // goes out through TABLE_HEAD::Write.
  if (state != kOtfTableInFile) throw OT_EXCEPTION(kOtfNotInFile);
  TTF_FILE* in = owner->input;
  if (!in) throw OT_EXCEPTION(kOtfNoInput);
  out = OutputOrOwners(out);

  // The directory checked that the table lies inside the input; a stream that
  // has since become shorter gives a short read, refused below.
  const int32_t chunk_size = int32_t(std::min<uint32_t>(length, kCopyChunk));
  std::vector<uint8_t> chunk(static_cast<size_t>(chunk_size));
  uint32_t left = length;
  int64_t at = offset;
  while (left > 0) {
    // A table of 10000 bytes goes out in pieces of 4096, 4096 and 1808; one of length 0 never
    // enters the loop.
    const int32_t n = int32_t(std::min<uint32_t>(left, uint32_t(chunk_size)));
    ReadExactly(in, at, chunk.data(), n, kOtfBadDirectory);
    WriteExactly(out, chunk.data(), n);
    at += n;
    left -= uint32_t(n);
  }
  return 0;
}

int32_t OTF_TABLE::WriteData(TTF_FILE_RAM* memory, TTF_FILE* out) {
  out = OutputOrOwners(out);
  const int32_t n = memory->Length();
  // The padding makes the last word whole in memory; only the table's own
  // bytes go out, the writer pads between tables.
  static constexpr uint8_t kZeros[4] = {};
  // The padding must follow the data, wherever the caller left the position.
  memory->Seek(0, kTtfSeekEnd);
  // For 54 bytes the remainder is 2 and the pad 2; for 56 the outer remainder turns 4 into 0.
  const int32_t pad = (4 - n % 4) % 4;
  if (pad > 0 && memory->Write(kZeros, pad) != pad) throw OT_EXCEPTION(kOtfNoOutput);
  length = uint32_t(n);
  checksum = Checksum(memory->Buffer(), length);
  WriteExactly(out, memory->Buffer(), n);
  return 0;
}

// ---- TABLE_HEAD ----

int32_t TABLE_HEAD::Read(TTF_FILE* stream) {
  if (!owner) throw OT_EXCEPTION(kOtfNoOwner);
  if (!stream) stream = owner->input;
  if (!stream) throw OT_EXCEPTION(kOtfNoInput);
  // Fields past the table's end would be another table's bytes.
  if (length < uint32_t(kSize)) throw OT_EXCEPTION(kOtfBadDirectory);
  uint8_t b[kSize];
  ReadExactly(stream, offset, b, kSize, kOtfBadDirectory);
  version = Get32(b);
  fontRevision = Get32(b + 4);
  checkSumAdjustment = Get32(b + 8);
  magicNumber = Get32(b + 12);
  flags = Get16(b + 16);
  unitsPerEm = Get16(b + 18);
  created = Get64(b + 20);
  modified = Get64(b + 28);
  // The cast restores the sign: the stored word 0xFF38 becomes -200.
  xMin = int16_t(Get16(b + 36));
  yMin = int16_t(Get16(b + 38));
  xMax = int16_t(Get16(b + 40));
  yMax = int16_t(Get16(b + 42));
  macStyle = Get16(b + 44);
  lowestRecPPEM = Get16(b + 46);
  fontDirectionHint = int16_t(Get16(b + 48));
  indexToLocFormat = int16_t(Get16(b + 50));
  glyphDataFormat = int16_t(Get16(b + 52));
  state = kOtfTableParsed;
  return 0;
}

int32_t TABLE_HEAD::Write(TTF_FILE* out) {
  if (!owner) throw OT_EXCEPTION(kOtfNoOwner);
  out = OutputOrOwners(out);
  TTF_FILE_RAM memory(Size());
  if (memory.failure != 0) throw OT_EXCEPTION(kOtfNoOutput);
  // The sum taken in WriteData must see this field as zero, because the final value depends on the
  // whole file. The value read earlier is lost from the entry as well.
  checkSumAdjustment = 0;
  uint8_t b[kSize];
  uint8_t* p = b;
  Put32(p, version);
  Put32(p, fontRevision);
  Put32(p, checkSumAdjustment);
  Put32(p, magicNumber);
  Put16(p, flags);
  Put16(p, unitsPerEm);
  Put64(p, created);
  Put64(p, modified);
  Put16(p, uint16_t(xMin));
  Put16(p, uint16_t(yMin));
  Put16(p, uint16_t(xMax));
  Put16(p, uint16_t(yMax));
  Put16(p, macStyle);
  Put16(p, lowestRecPPEM);
  Put16(p, uint16_t(fontDirectionHint));
  Put16(p, uint16_t(indexToLocFormat));
  Put16(p, uint16_t(glyphDataFormat));
  if (memory.Write(b, kSize) != kSize) throw OT_EXCEPTION(kOtfNoOutput);
  // Taken before WriteData moves the output on: a head starting at 300 has its adjustment at 308.
  const int32_t at = out->Tell();
  WriteData(&memory, out);
  owner->head_adjustment_position = at + kAdjustmentOffset;
  return 0;
}

// ---- OTF_FONT ----

OTF_FONT::OTF_FONT() {
  tables.growBy = 16;
}

OTF_FONT::~OTF_FONT() {
  DeleteTables();
}

void OTF_FONT::DeleteTables() {
  for (OTF_TABLE* table : tables)
    delete table;
  tables.RemoveAll();
}

// The new entry is not yet in tables; until the caller appends it, the caller must free it.
OTF_TABLE* OTF_FONT::CreateTable(const char* tag) {
  OTF_TABLE* table = std::memcmp(tag, "head", 4) == 0 ? new (std::nothrow) TABLE_HEAD
                                                      : new (std::nothrow) OTF_TABLE;
  if (!table) return nullptr;
  std::memcpy(table->tag, tag, 4);
  table->owner = this;
  return table;
}

int32_t OTF_FONT::FindTableIndex(const char* tag) const {
  for (int32_t i = 0; i < tables.Count(); ++i) {
    // Compares exactly four bytes, as tags carry no terminator. The scan does not rely on the
    // directory being sorted, and of duplicate tags the first is found.
    if (std::memcmp(tables.data()[i]->tag, tag, 4) == 0) return i;
  }
  return -1;
}

OTF_TABLE* OTF_FONT::FindTable(const char* tag) const {
  const int32_t i = FindTableIndex(tag);
  return i < 0 ? nullptr : tables.data()[i];
}

int32_t OTF_FONT::ReadDirectory() {
  if (!input) throw OT_EXCEPTION(kOtfNoInput);
  // Pointers obtained earlier from FindTable dangle after this. If a later step throws, the
  // entries appended so far stay in the list.
  DeleteTables();
  const int64_t file_length = input->Length();

  uint8_t header[kHeaderSize];
  ReadExactly(input, 0, header, kHeaderSize, kOtfBadDirectory);
  const int32_t count = Get16(header + 4);
  if (count > kMaxTables) throw OT_EXCEPTION(kOtfBadDirectory);

  // The whole directory must lie in the file before any entry is made.
  std::vector<uint8_t> records(size_t(count) * kRecordSize);
  if (count > 0) {
    // The limit on count keeps this product at 4096 bytes or less.
    ReadExactly(input, kHeaderSize, records.data(), count * kRecordSize, kOtfBadDirectory);
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* r = records.data() + size_t(i) * kRecordSize;
    std::unique_ptr<OTF_TABLE> table(CreateTable(reinterpret_cast<const char*>(r)));
    if (!table) throw OT_EXCEPTION(kOtfBadDirectory);
    table->checksum = Get32(r + 4);
    table->offset = Get32(r + 8);
    table->length = Get32(r + 12);
    // The sum, not each value alone: a table must end inside the file. An empty
    // table may sit exactly at the end.
    if (uint64_t(table->offset) + table->length > uint64_t(file_length)) {
      throw OT_EXCEPTION(kOtfBadDirectory);
    }
    table->state = kOtfTableInFile;
    OTF_TABLE* held = table.get();
    tables.Append(&held, 1);  // may throw; the entry is still ours until it is in
    table.release();
  }

  OTF_TABLE* head = FindTable("head");
  if (!head) {
    std::fputs("NO HEAD TABLE LOCATED!\n", stdout);
    return count;
  }
  // Null makes head read from input. A damaged head throws from here and so fails the whole call,
  // unlike a missing one.
  head->Read(nullptr);
  return count;
}
