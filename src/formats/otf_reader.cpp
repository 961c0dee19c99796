#include "formats/otf_reader.h"

int32_t OTF_READER::ImportFont(TTF_FILE*, FONT*, const PROGRESSFUNCTION&, int32_t, int32_t) {
  return kReaderFailed;
}

void OTF_READER::ReadGDEF(const uint8_t*, uint32_t, FONT*) {}
