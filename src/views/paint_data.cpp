#include "views/paint_data.h"

std::unique_ptr<gfx::Font> FONTRECORD::Create() const {
  return std::make_unique<gfx::Font>(face, height, weight, italic, escapement, charSet);
}

FONTRECORD FontRecordOfTenths(const std::string& face, int32_t tenths, uint8_t charSet) {
  FONTRECORD r;
  r.face = face;
  r.height = -(tenths * 96 / 720);
  r.charSet = charSet;
  return r;
}

int32_t CellSizeFromIndex(int) {
  return 32;
}
