#include "appkit/template_glyphs.h"

#include <algorithm>

TEMPLATE_GLYPHS g_TemplateGlyphs;

const uint8_t* TEMPLATE_GLYPHS::PictureOf(uint32_t) const {
  return nullptr;
}

bool LoadTemplateFile() {
  std::fill(std::begin(g_TemplateGlyphs.index), std::end(g_TemplateGlyphs.index), uint16_t(0xFFFF));
  g_TemplateGlyphs.pictures.clear();
  return false;
}

int WriteTemplateFile(const FONT&) {
  return 0;
}
