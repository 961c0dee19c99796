/*
 * Turns objects into a little-endian byte buffer and back. A storing archive appends to out_; a
 * loading one moves pos_ through bytes it does not own, and every byte it reads is first checked
 * by Take. Object records nest by recursion: WriteObject and ReadObject call the object's
 * Serialize, which calls back into the same archive. Nothing here clears failed_, so a caller can
 * run a whole sequence and test Failed() at the end.
 */
#include "platform/archive.h"

namespace ui {

namespace {

// An object record holds at least a one-byte name length and the schema.
constexpr size_t kMinObjectRecordBytes = 3;

}  // namespace

Archive::Archive() : storing_(true) {}

Archive::Archive(std::span<const uint8_t> bytes) : storing_(false), in_(bytes) {}

// The wider integer writes split down to this one and inherit its check. An earlier failure does
// not stop storing, so Bytes() is a complete result only while Failed() is false.
void Archive::WriteU8(uint8_t value) {
  if (!storing_) {
    failed_ = true;
    return;
  }
  out_.push_back(value);
}

void Archive::WriteU16(uint16_t value) {
  WriteU8(static_cast<uint8_t>(value));
  WriteU8(static_cast<uint8_t>(value >> 8));
}

void Archive::WriteU32(uint32_t value) {
  WriteU16(static_cast<uint16_t>(value));
  WriteU16(static_cast<uint16_t>(value >> 16));
}

void Archive::WriteCount(uint32_t count) {
  // 0xFFFF is the marker of the long form, so that count itself must use it: 65534 is stored as FE
  // FF, 65535 as FF FF FF FF 00 00.
  if (count < 0xFFFF) {
    WriteU16(static_cast<uint16_t>(count));
    return;
  }
  WriteU16(0xFFFF);
  WriteU32(count);
}

void Archive::WriteString(std::string_view text) {
  const size_t size = text.size();
  // 0xFF marks a longer form, so 254 is the largest one-byte length. A length of 300 is stored as
  // FF 2C 01.
  if (size <= 254) {
    WriteU8(static_cast<uint8_t>(size));
  } else if (size <= 0xFFFD) {
    WriteU8(0xFF);
    WriteU16(static_cast<uint16_t>(size));
  } else {
    WriteU8(0xFF);
    WriteU16(0xFFFF);
    WriteU32(static_cast<uint32_t>(size));
  }
  WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), size});
}

void Archive::WriteBytes(std::span<const uint8_t> bytes) {
  if (!storing_) {
    failed_ = true;
    return;
  }
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void Archive::WriteObject(ArchiveObject* object) {
  if (!storing_ || object == nullptr) {
    failed_ = true;
    return;
  }
  // Name and schema come before the body because ReadObject needs them to choose a factory before
  // it has an object to read with.
  const RuntimeClass* cls = object->GetRuntimeClass();
  WriteString(cls->name);
  WriteU16(static_cast<uint16_t>(cls->schema));
  object->Serialize(*this);
}

void Archive::WriteObjectList(std::span<ArchiveObject* const> objects) {
  // The count includes null elements, for which WriteObject stores no record, so after such a
  // failure the bytes no longer form a valid list.
  WriteCount(static_cast<uint32_t>(objects.size()));
  for (ArchiveObject* object : objects)
    WriteObject(object);
}

bool Archive::Take(size_t size, const uint8_t** bytes) {
  // The size is compared with the bytes left instead of being added to pos_, a sum that could
  // wrap. This keeps pos_ within in_, which BytesLeft relies on for its subtraction.
  if (storing_ || failed_ || size > BytesLeft()) {
    failed_ = true;
    return false;
  }
  *bytes = in_.data() + pos_;
  pos_ += size;
  return true;
}

bool Archive::ReadU8(uint8_t* value) {
  const uint8_t* p = nullptr;
  if (!Take(1, &p)) return false;
  *value = p[0];
  return true;
}

bool Archive::ReadU16(uint16_t* value) {
  const uint8_t* p = nullptr;
  if (!Take(2, &p)) return false;
  *value = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

// Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
bool Archive::ReadU32(uint32_t* value) {
  const uint8_t* p = nullptr;
  if (!Take(4, &p)) return false;
  *value = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  return true;
}

bool Archive::ReadI32(int32_t* value) {
  uint32_t word = 0;
  if (!ReadU32(&word)) return false;
  *value = static_cast<int32_t>(word);
  return true;
}

bool Archive::ReadCount(uint32_t* count, size_t minRecordBytes) {
  // Kept so that a failure puts pos_ back before the count; failed_ stays set, so later reads
  // still fail.
  const size_t start = pos_;
  uint16_t shortCount = 0;
  if (!ReadU16(&shortCount)) return false;
  uint32_t value = shortCount;
  if (shortCount == 0xFFFF && !ReadU32(&value)) {
    pos_ = start;
    return false;
  }
  if (!CountFits(value, minRecordBytes)) {
    pos_ = start;
    return false;
  }
  *count = value;
  return true;
}

// With 10 bytes left and records of at least 3, 10 / 3 allows 3 records and a count of 4 fails. A
// minimum of 0 turns the check off.
bool Archive::CountFits(uint32_t count, size_t minRecordBytes) {
  // Division rather than multiplication, so a huge count cannot wrap.
  if (minRecordBytes > 0 && count > BytesLeft() / minRecordBytes) {
    failed_ = true;
    return false;
  }
  return true;
}

bool Archive::ReadString(std::string* text) {
  const size_t start = pos_;
  uint8_t shortLength = 0;
  if (!ReadU8(&shortLength)) return false;
  uint32_t length = shortLength;
  if (shortLength == 0xFF) {
    uint16_t middle = 0;
    if (!ReadU16(&middle)) {
      pos_ = start;
      return false;
    }
    length = middle;
    if (middle == 0xFFFF && !ReadU32(&length)) {
      pos_ = start;
      return false;
    }
  }
  const uint8_t* p = nullptr;
  // The length is checked here before the string is assigned, so a damaged length cannot cause a
  // huge allocation.
  if (!Take(length, &p)) {
    pos_ = start;
    return false;
  }
  text->assign(reinterpret_cast<const char*>(p), length);
  return true;
}

std::unique_ptr<ArchiveObject> Archive::ReadObject(const RuntimeClass* expected) {
  std::string name;
  uint16_t schema = 0;
  if (!ReadString(&name) || !ReadU16(&schema)) return nullptr;
  const RuntimeClass* cls = FindRuntimeClass(name);
  // A stored schema equal to or below the class's own is accepted. The outermost record is read at
  // depth 0, so 16 nested records pass and a seventeenth fails.
  if (cls == nullptr || !cls->factory || expected == nullptr || !cls->DerivesFrom(expected) ||
      schema > cls->schema || depth_ >= kMaxArchiveDepth) {
    failed_ = true;
    return nullptr;
  }
  std::unique_ptr<RuntimeObject> made(cls->factory());
  auto* object = dynamic_cast<ArchiveObject*>(made.get());
  if (object == nullptr) {
    failed_ = true;
    return nullptr;
  }
  // Ownership moves only after the cast succeeded; until then made deletes the object on the
  // failing return.
  made.release();
  std::unique_ptr<ArchiveObject> result(object);
  ++depth_;
  result->Serialize(*this);
  --depth_;
  // A body that failed part way leaves a half-filled object, which result deletes here.
  if (failed_) return nullptr;
  return result;
}

bool Archive::ReadObjectList(const RuntimeClass* expected,
                             std::vector<std::unique_ptr<ArchiveObject>>* out) {
  out->clear();
  uint32_t count = 0;
  // The minimum record size bounds the count by the bytes left before the loop starts.
  if (!ReadCount(&count, kMinObjectRecordBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<ArchiveObject> object = ReadObject(expected);
    if (object == nullptr) {
      out->clear();
      return false;
    }
    out->push_back(std::move(object));
  }
  return true;
}

}  // namespace ui
