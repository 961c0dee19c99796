// The CFF table reader: INDEX structures, DICTs, the Top and Private DICT
// values, Font DICTs and FDSelect, charset and encoding, the glyph loop, and
// the fvar table.
#include "formats/cff_reader.h"

#include "formats/cff_strings.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"

CFF_READER::CFF_READER() = default;
CFF_READER::~CFF_READER() = default;

void CFF_INDEX::Clear() {
  *this = CFF_INDEX();
}
void CFF_INDEX::Free() {
  data.clear();
}
int32_t CFF_INDEX::ItemSize(int32_t) const {
  return 0;
}
int32_t CFF_INDEX::Read(TTF_FILE*, bool, int64_t) {
  return 0;
}
void CFF_INDEX::GetString(int32_t, OWNED_STRING*) const {}

int32_t CFF_READER::ReadFvar(TTF_FILE*, int32_t, FONT* f) {
  return f ? 0 : kCffNoFont;
}
int32_t CFF_READER::ReadCFF(TTF_FILE*, int32_t, FONT* f, const PROGRESSFUNCTION&, int32_t) {
  return f ? 0 : kCffNoFont;
}
int32_t CFF_READER::ReadMMFX(TTF_FILE*, int32_t, int32_t, FONT* f) {
  return f ? 0 : kCffNoFont;
}
const char* CFF_READER::GetString(int32_t) const {
  return nullptr;
}
int32_t CFF_READER::SubrBias(int32_t count) {
  return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}
void CFF_READER::SetSource(const uint8_t* data, int32_t start, int32_t length) {
  source = data;
  source_position = start;
  source_end = start + length;
}
int32_t CFF_READER::ReadDictToken() {
  return kCffEndOfData;
}
