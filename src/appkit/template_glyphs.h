// The glyph template store: 24 x 24 pictures of characters by Unicode value.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class FONT;

struct TEMPLATE_GLYPHS {
  uint16_t index[65536];  // picture number per BMP code, 0xFFFF none
  std::vector<std::array<uint8_t, 72>> pictures;
  const uint8_t* PictureOf(uint32_t code) const;  // null when none
};
extern TEMPLATE_GLYPHS g_TemplateGlyphs;
bool LoadTemplateFile();
int WriteTemplateFile(const FONT& font);
