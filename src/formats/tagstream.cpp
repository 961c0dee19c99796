/*
 * Reads and writes files made of tagged records, each a 16-bit tag, a length and a payload, all
 * little-endian. TAGSTREAMI checks a file header, jumps to the first record and then alternates
 * between record headers and payloads, weighing every requested length against the bytes left
 * before it reads or allocates. TAGSTREAMO either sends records straight to its output or stages
 * them in a byte vector that FlushStaging hands over in one write. Both sides keep a sticky error:
 * once it is set, good() is false and further reads and writes return 0. A path output has to be
 * opened with Open before the first write, while the memory form is ready at once.
 */
#include "formats/tagstream.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "formats/vfb_tags.h"

namespace {

constexpr uint8_t kMagic[4] = {0x1A, 0x57, 0x58, 0x53};
constexpr uint8_t kOldMagic[4] = {0xFF, 0x4E, 0x56, 0x53};
// WriteHeader reaches this position by pushing the four magic bytes and four more before the
// offset, so adding a byte there would move the field away from where the readers look.
constexpr size_t kFirstRecordOffsetAt = 8;
constexpr size_t kOldRevisionAt = 12;
constexpr int32_t kPayloadStart = 30000;

// An output stream that appends to a string it owns, so that the bytes can be
// handed out by reference without a copy.
class StringSink : public std::streambuf {
 public:
  std::string bytes;

 protected:
  // The buffer sets up no put area, so single characters arrive here one at a time. An eof
  // argument carries no character, and not_eof reports success for it.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    bytes.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    bytes.append(s, size_t(n));
    return n;
  }
};

class StringOutput : public std::ostream {
 public:
  // The base class is constructed before sink_ exists, so it starts with a null buffer, which sets
  // badbit. Installing the sink with rdbuf also clears that state, leaving the stream usable.
  StringOutput() : std::ostream(nullptr) { rdbuf(&sink_); }
  std::string& Bytes() { return sink_.bytes; }

 private:
  StringSink sink_;
};

// The 4- or 6-byte record header: the long form exactly when the length does
// not fit 16 bits. Tags are 15-bit numbers; bit 15 belongs to the framing.
void AppendRecordHeader(std::vector<uint8_t>& out, uint16_t tag, uint32_t length) {
  // A tag that arrived with bit 15 set would make ReadRecordHeader expect six bytes; 0x8005 is
  // therefore written as tag 5.
  tag &= uint16_t(~vfb::kLongHeaderBit);
  if (length > vfb::kShortLengthLimit) {
    PutU16(out, uint16_t(tag | vfb::kLongHeaderBit));
    // In the file this is the low half of the length followed by the high half: 70000 (0x11170)
    // becomes 70 11 01 00, which lets the reader fetch the first four header bytes before it knows
    // the form.
    PutU32(out, length);
  } else {
    PutU16(out, tag);
    PutU16(out, uint16_t(length));
  }
}

uint32_t TextLength(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  return n > std::numeric_limits<uint32_t>::max() ? 0 : uint32_t(n);
}

// A payload whose writer ran past a buffer that could not grow.
bool PayloadOverflowed(const BINSTREAM& payload) {
  return payload.GetSize() > payload.Capacity() ||
         (payload.GetSize() > 0 && payload.Buffer() == nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Little-endian fields

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Shifting the value out byte by byte gives the same file on hosts of either byte order.
  for (int k = 0; k < 4; ++k)
    out.push_back(uint8_t(v >> (8 * k)));
}

void PutDouble(std::vector<uint8_t>& out, double v) {
  auto bits = std::bit_cast<uint64_t>(v);
  for (int k = 0; k < 8; ++k)
    out.push_back(uint8_t(bits >> (8 * k)));
}

uint16_t GetU16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double GetDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int k = 7; k >= 0; --k)
    bits = (bits << 8) | p[k];
  return std::bit_cast<double>(bits);
}

float GetFloat(const uint8_t* p) {
  return std::bit_cast<float>(GetU32(p));
}

// ---------------------------------------------------------------------------
// TAGSTREAMI

TAGSTREAMI::TAGSTREAMI(const char* path, int mode) : mode(mode), file_name(path ? path : "") {
  auto file = std::make_unique<std::ifstream>();
  if (path) file->open(path, std::ios::binary | std::ios::in);
  if (file->is_open()) {
    file->seekg(0, std::ios::end);
    std::streamoff end = file->tellg();
    file->seekg(0, std::ios::beg);
    if (end >= 0) size_ = uint64_t(end);
  } else {
    // With a null path nothing was tried, so the stream has no failure of its own yet; setting
    // failbit makes good() false in that case too.
    file->setstate(std::ios::failbit);
  }
  in_ = std::move(file);
}

TAGSTREAMI::TAGSTREAMI(const uint8_t* data, size_t size, int mode) : mode(mode) {
  // The stream keeps its own copy, so the caller's data need not outlive the constructor.
  std::string copy;
  if (data && size > 0) copy.assign(reinterpret_cast<const char*>(data), size);
  size_ = copy.size();
  in_ = std::make_unique<std::istringstream>(std::move(copy), std::ios::in | std::ios::binary);
}

TAGSTREAMI::~TAGSTREAMI() = default;

bool TAGSTREAMI::good() const {
  return error == 0 && in_ && !in_->fail();
}

uint64_t TAGSTREAMI::BytesLeft() const {
  if (!in_ || in_->fail()) return 0;
  return position_ < size_ ? size_ - position_ : 0;
}

// A read or skip that wanted more than the file holds: the stream is at its
// end from now on, and the next record header reads as the end-of-file record.
int TAGSTREAMI::RunShort() {
  ranShort_ = true;
  error = 1;
  return 0;
}

int TAGSTREAMI::Read(void* buffer, uint32_t length) {
  if (!good()) return 0;
  if (length == 0) return 1;
  if (length > BytesLeft()) {
    // Nothing is consumed on a short read, and the caller's buffer holds zeros instead of stale
    // bytes.
    std::memset(buffer, 0, length);
    return RunShort();
  }
  in_->read(static_cast<char*>(buffer), std::streamsize(length));
  if (in_->gcount() != std::streamsize(length)) return RunShort();
  position_ += length;
  return good() ? 1 : 0;
}

int TAGSTREAMI::Skip(uint32_t length) {
  if (!good()) return 0;
  if (length == 0) return 1;
  // A file stream accepts a seek past its end without failing, so the length has to be checked
  // here.
  if (length > BytesLeft()) return RunShort();
  in_->seekg(std::streamoff(length), std::ios::cur);
  position_ += length;
  return good() ? 1 : 0;
}

int TAGSTREAMI::ReadHeader() {
  if (!good()) return 0;
  // Both header readers rewind first and reset position_ with it, since BytesLeft is computed from
  // position_. A magic mismatch returns 0 without setting error, so the other header reader can
  // still be tried on the same stream.
  in_->seekg(0, std::ios::beg);
  position_ = 0;
  uint8_t header[vfb::kHeaderSize];
  if (!Read(header, sizeof header)) return 0;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || header[4] != '1' || header[5] != '0' ||
      header[6] != 3) {
    return 0;
  }
  return SeekToFirstRecord(GetU32(header + kFirstRecordOffsetAt));
}

int TAGSTREAMI::ReadOldHeader() {
  if (!good()) return 0;
  in_->seekg(0, std::ios::beg);
  position_ = 0;
  uint8_t header[vfb::kHeaderSize];
  if (!Read(header, sizeof header)) return 0;
  if (std::memcmp(header, kOldMagic, sizeof kOldMagic) != 0 || header[4] != 0x0A ||
      header[5] != 0x0D || header[6] > 1) {
    return 0;
  }
  old_revision = GetU32(header + kOldRevisionAt);
  return SeekToFirstRecord(GetU32(header + kFirstRecordOffsetAt));
}

// The first record may not start inside the header nor beyond the file.
int TAGSTREAMI::SeekToFirstRecord(uint32_t offset) {
  // An offset equal to the file size is accepted and means a file without records.
  if (offset < uint32_t(vfb::kHeaderSize) || offset > size_) {
    error = 1;
    return 0;
  }
  in_->seekg(std::streamoff(offset), std::ios::beg);
  position_ = offset;
  return good() ? 1 : 0;
}

int TAGSTREAMI::ReadRecordHeader(uint16_t* tag, uint32_t* length) {
  // The read that runs short returns 0; the call after it returns 1 with the made-up end record,
  // although error is set and good() is false.
  if (ranShort_) {
    *tag = vfb::kEndOfFile;
    *length = 0;
    return 1;
  }
  *tag = 0;
  *length = 0;
  uint8_t field[4];
  if (!Read(field, 4)) return 0;
  uint16_t t = GetU16(field);
  uint32_t n = GetU16(field + 2);
  if (t & vfb::kLongHeaderBit) {
    t &= uint16_t(~vfb::kLongHeaderBit);
    uint8_t high[2];
    if (!Read(high, 2)) return 0;
    // The first four bytes gave the low half of the length. For 05 80 70 11 01 00 the tag is 5 and
    // the length 0x1170 + 0x10000 = 70000.
    n |= uint32_t(GetU16(high)) << 16;
  }
  *tag = t;
  *length = n;
  return 1;
}

int TAGSTREAMI::ReadString(OWNED_STRING* text, uint32_t length) {
  text->Reset();
  if (!good()) return 0;
  if (length == 0) return 1;
  if (length > BytesLeft()) return RunShort();
  // One byte more than the length, left at zero, terminates the text.
  std::vector<char> bytes(size_t(length) + 1, '\0');
  if (!Read(bytes.data(), length)) return 0;
  *text = OWNED_STRING(bytes.data());
  return 1;
}

int TAGSTREAMI::SeekToTag(uint16_t tag, uint32_t* length) {
  *length = 0;
  // Every real record header moves the position on; the end-of-file record
  // made up after a short read comes with the error set, so its Skip fails.
  for (;;) {
    uint16_t t = 0;
    uint32_t n = 0;
    // The payload is skipped before the tags are compared, so after a match the stream stands
    // behind that record's payload and length only tells its size.
    if (!ReadRecordHeader(&t, &n) || !Skip(n)) return 0;
    if (t == tag) {
      *length = n;
      return 1;
    }
  }
}

int TAGSTREAMI::ReadPayload(uint32_t length) {
  // Detaching first leaves an empty payload after any failure below, not the previous record.
  payload.Attach(nullptr, 0);
  if (!good()) return 0;
  // Checked before anything is allocated: a length from a hostile file may
  // claim far more than the file holds.
  if (length > BytesLeft()) return RunShort();
  if (length > uint32_t(std::numeric_limits<int32_t>::max())) {
    error = 1;
    return 0;
  }
  // The buffer only grows and is reused, so payload is a view that the next ReadPayload
  // overwrites.
  if (payloadBytes_.size() < length) payloadBytes_.resize(length);
  if (!Read(payloadBytes_.data(), length)) return 0;
  payload.Attach(payloadBytes_.data(), int32_t(length));
  return 1;
}

int TAGSTREAMI::ReadU16(uint32_t length, uint16_t* value) {
  *value = 0;
  if (!good()) return 0;
  // A wrong length sets the sticky error and consumes nothing.
  if (length != 2) {
    error = 1;
    return 0;
  }
  uint8_t field[2];
  if (!Read(field, 2)) return 0;
  *value = GetU16(field);
  return 1;
}

// ---------------------------------------------------------------------------
// TAGSTREAMO

TAGSTREAMO::TAGSTREAMO(const char* path, int mode) : mode(mode), file_name(path ? path : "") {
  payload.Create(kPayloadStart);
  payload.growable = true;
  staging_.reserve(size_t(kPayloadStart));
}

TAGSTREAMO::TAGSTREAMO(int mode) : mode(mode) {
  payload.Create(kPayloadStart);
  payload.growable = true;
  staging_.reserve(size_t(kPayloadStart));
  auto out = std::make_unique<StringOutput>();
  // The pointer stays valid after the move below, because only the unique_ptr changes hands and
  // the stream object stays where it is.
  memory_ = &out->Bytes();
  out_ = std::move(out);
}

TAGSTREAMO::~TAGSTREAMO() = default;

int TAGSTREAMO::Open() {
  // A second call, or one on a memory stream, opens nothing and so cannot truncate what was
  // already written.
  if (out_) return good() ? 1 : 0;
  auto file = std::make_unique<std::ofstream>(file_name,
                                              std::ios::binary | std::ios::out | std::ios::trunc);
  if (!file->is_open()) error = 1;
  out_ = std::move(file);
  return good() ? 1 : 0;
}

// A path stream that was never opened has failed nothing yet; its writes fail.
bool TAGSTREAMO::good() const {
  return error == 0 && (!out_ || !out_->fail());
}

int TAGSTREAMO::Close() {
  if (!out_) return good() ? 1 : 0;
  out_->flush();
  // Buffered data may fail only when it is flushed or the file closed, so both steps are checked
  // before success is reported.
  if (out_->fail()) error = 1;
  if (auto* file = dynamic_cast<std::ofstream*>(out_.get())) {
    file->close();
    if (file->fail()) error = 1;
  }
  return good() ? 1 : 0;
}

const std::string& TAGSTREAMO::Bytes() const {
  static const std::string kNone;
  return memory_ ? *memory_ : kNone;
}

int TAGSTREAMO::Write(const void* buffer, uint32_t length) {
  if (!good()) return 0;
  if (length == 0) return 1;
  if (!out_ || !buffer) {
    error = 1;
    return 0;
  }
  out_->write(static_cast<const char*>(buffer), std::streamsize(length));
  if (out_->fail()) error = 1;
  return good() ? 1 : 0;
}

int TAGSTREAMO::WriteHeader() {
  std::vector<uint8_t> header(kMagic, kMagic + sizeof kMagic);
  header.push_back('1');
  header.push_back('0');
  header.push_back(3);
  header.push_back(0);
  PutU32(header, uint32_t(vfb::kHeaderSize));
  // The rest of the header is zero-filled up to its full size, which is also the offset stored
  // above, so the first record follows directly.
  header.resize(size_t(vfb::kHeaderSize), 0);
  return Write(header.data(), uint32_t(header.size()));
}

int TAGSTREAMO::WriteRecordHeader(uint16_t tag, uint32_t length) {
  std::vector<uint8_t> header;
  AppendRecordHeader(header, tag, length);
  return Write(header.data(), uint32_t(header.size()));
}

int TAGSTREAMO::WriteRecord(uint16_t tag, const void* buffer, uint32_t length) {
  if (!WriteRecordHeader(tag, length)) return 0;
  return Write(buffer, length);
}

int TAGSTREAMO::WriteString(uint16_t tag, const char* text) {
  return WriteRecord(tag, text, TextLength(text));
}

int TAGSTREAMO::WriteU16Record(uint16_t tag, int32_t value) {
  std::vector<uint8_t> field;
  // Only the low 16 bits are kept: -1 is stored as FF FF, and 70000 as 4464.
  PutU16(field, uint16_t(uint32_t(value) & 0xFFFF));
  return WriteRecord(tag, field.data(), uint32_t(field.size()));
}

int TAGSTREAMO::WritePayloadRecord(uint16_t tag) {
  if (PayloadOverflowed(payload)) {
    error = 1;
    return 0;
  }
  return WriteRecord(tag, payload.Buffer(), uint32_t(payload.GetSize()));
}

void TAGSTREAMO::ResetStaging() {
  // Flushing does not empty the staging area, so this has to run before a new batch or the earlier
  // records go out again.
  staging_.clear();
}

void TAGSTREAMO::StageRecordHeader(uint16_t tag, uint32_t length) {
  AppendRecordHeader(staging_, tag, length);
}

void TAGSTREAMO::StageBytes(const void* buffer, uint32_t length) {
  if (length == 0 || !buffer) return;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  staging_.insert(staging_.end(), bytes, bytes + length);
}

void TAGSTREAMO::StageRecord(uint16_t tag, const void* buffer, uint32_t length) {
  StageRecordHeader(tag, length);
  StageBytes(buffer, length);
}

void TAGSTREAMO::StageString(uint16_t tag, const char* text) {
  StageRecord(tag, text, TextLength(text));
}

void TAGSTREAMO::StageU16Record(uint16_t tag, int32_t value) {
  uint8_t field[2] = {uint8_t(value), uint8_t(uint32_t(value) >> 8)};
  StageRecord(tag, field, 2);
}

void TAGSTREAMO::StagePayloadRecord(uint16_t tag) {
  // The flush that follows reports the failure.
  if (PayloadOverflowed(payload)) {
    error = 1;
    return;
  }
  StageRecord(tag, payload.Buffer(), uint32_t(payload.GetSize()));
}

int TAGSTREAMO::FlushStaging() {
  // Write takes a 32-bit length, and a larger batch would be cut by the conversion.
  if (staging_.size() > std::numeric_limits<uint32_t>::max()) {
    error = 1;
    return 0;
  }
  return Write(staging_.data(), uint32_t(staging_.size()));
}
