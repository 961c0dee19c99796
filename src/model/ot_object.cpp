#include "model/ot_object.h"

#include <cstring>

OT_OBJECT::OT_OBJECT(const char* text) {
  SetString(text);
}

OT_OBJECT::~OT_OBJECT() = default;

void OT_OBJECT::SetString(const char* new_text) {
  // An empty text is a text: a feature whose code was emptied is not one
  // without code.
  text = OWNED_STRING::CopyKeepingEmpty(new_text);
}

OT_TAGOBJECT::OT_TAGOBJECT(const char* new_tag) {
  std::memcpy(tag, new_tag, sizeof tag);
}

OT_TAGOBJECT::~OT_TAGOBJECT() = default;

// ---- tags ----

int CompareTag(const char* tag, const char* string) {
  return std::strncmp(tag, string ? string : "", 4) == 0 ? 1 : 0;
}

void CopyTag(char* tag, const char* string) {
  std::memset(tag, 0, 4);
  if (!string) return;
  for (int i = 0; i < 4 && string[i]; ++i)
    tag[i] = string[i];
}

const char* TagToString(const char* tag) {
  static char buffer[5];
  std::memcpy(buffer, tag, 4);
  buffer[4] = 0;
  return buffer;
}

// ---- the read cursor ----

void BECURSOR::Init(const uint8_t* bytes, uint32_t n) {
  data = bytes;
  size = bytes ? n : 0;
  offset = 0;
  ResetBudget();
  tableBudget = kOtTableReadBudget;
}

void BECURSOR::Seek(uint32_t position) {
  if (position >= size) throw OT_EXCEPTION(kOtPastTableEnd);
  offset = position;
}

uint16_t BECURSOR::ReadWord(uint32_t position) {
  if (position != OT_NO_SEEK) Seek(position);
  if (offset > size || size - offset < 2) throw OT_EXCEPTION(kOtPastTableEnd);
  const uint16_t value = uint16_t(data[offset] << 8 | data[offset + 1]);
  offset += 2;
  return value;
}

uint8_t BECURSOR::ReadByte(uint32_t position) {
  if (position != OT_NO_SEEK) Seek(position);
  if (offset >= size) throw OT_EXCEPTION(kOtPastTableEnd);
  return data[offset++];
}

void BECURSOR::ReadBytes(void* destination, uint32_t n) {
  if (offset > size || size - offset < n) throw OT_EXCEPTION(kOtPastTableEnd);
  if (n > 0) std::memcpy(destination, data + offset, n);
  offset += n;
}

void BECURSOR::Charge(int64_t units) {
  budget -= units;
  tableBudget -= units;
  if (budget < 0 || tableBudget < 0) throw OT_EXCEPTION(kOtUnknownFormat);
}

void ReadTag(char* tag, BECURSOR& cursor, uint32_t* position) {
  cursor.Seek(*position);
  cursor.ReadBytes(tag, 4);
  *position = cursor.offset;
}

// ---- feature descriptions ----

OT_FEATURE_INFO::OT_FEATURE_INFO() = default;

OT_FEATURE_INFO::OT_FEATURE_INFO(const OT_FEATURE_INFO& other) : OT_TAGOBJECT(other) {}

OT_FEATURE_INFO::OT_FEATURE_INFO(const char* new_tag, const char* new_text) {
  // Callers pass short literals as well as four-byte holders: stop at a zero.
  CopyTag(tag, new_tag);
  SetString(new_text);
}

// The uses, the class's own member, go before the text of its base.
OT_FEATURE_INFO::~OT_FEATURE_INFO() = default;
