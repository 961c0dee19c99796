/*
 * Keeps a FreeType library and face together behind STATE, so the header needs no FreeType
 * include. Open builds both or leaves neither, Close may be called at any time, and Draw copies
 * FreeType's rendered bitmap into the caller's map.
 */
#include "views/private_type1_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

int32_t GREYMAP::Inked() const {
  return int32_t(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0; }));
}

struct PRIVATE_TYPE1_FACE::STATE {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

PRIVATE_TYPE1_FACE::PRIVATE_TYPE1_FACE() : state_(std::make_unique<STATE>()) {}

PRIVATE_TYPE1_FACE::~PRIVATE_TYPE1_FACE() {
  Close();
}

int PRIVATE_TYPE1_FACE::Open(const std::string& pfbPath, const std::string& pfmPath) {
  Close();
  if (FT_Init_FreeType(&state_->library) != 0) {
    state_->library = nullptr;
    return 1;
  }
  if (FT_New_Face(state_->library, pfbPath.c_str(), 0, &state_->face) != 0) {
    state_->face = nullptr;
    // The face is already null here, so Close releases just the library.
    Close();
    return 1;
  }
  // The metrics give the widths and the style bits; the program still draws
  // without them.
  if (!pfmPath.empty()) FT_Attach_File(state_->face, pfmPath.c_str());
  return 0;
}

void PRIVATE_TYPE1_FACE::Close() {
  // The face goes first, because FT_Done_FreeType also destroys the faces of its library and would
  // leave this pointer dangling.
  if (state_->face) FT_Done_Face(state_->face);
  state_->face = nullptr;
  if (state_->library) FT_Done_FreeType(state_->library);
  state_->library = nullptr;
}

bool PRIVATE_TYPE1_FACE::IsOpen() const {
  return state_->face != nullptr;
}

int32_t PRIVATE_TYPE1_FACE::GlyphCount() const {
  return state_->face ? int32_t(state_->face->num_glyphs) : 0;
}

bool PRIVATE_TYPE1_FACE::Draw(int32_t code, int32_t pixelSize, GREYMAP& out) const {
  // Clearing first means a false return leaves an empty map, not the previous glyph.
  out = GREYMAP();
  FT_Face face = state_->face;
  if (!face || pixelSize <= 0) return false;
  // The program's own encoding answers by code.
  for (int i = 0; i < face->num_charmaps; ++i) {
    // FreeType selects a Unicode map by default when it has one; the first other map replaces it.
    if (face->charmaps[i]->encoding != FT_ENCODING_UNICODE) {
      FT_Set_Charmap(face, face->charmaps[i]);
      break;
    }
  }
  const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
  // Index 0 is .notdef, FreeType's answer for an unmapped code.
  if (index == 0) return false;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_Bitmap& map = face->glyph->bitmap;
  out.width = int32_t(map.width);
  out.height = int32_t(map.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  // The advance is in 64ths of a pixel: 640 gives 10.
  out.advance = int32_t(face->glyph->advance.x >> 6);
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int32_t y = 0; y < out.height; ++y) {
    // Source rows are pitch bytes apart, while pixels is packed: at width 5, row 2 starts at 10.
    const uint8_t* row = map.buffer + ptrdiff_t(y) * map.pitch;
    std::copy(row, row + out.width, out.pixels.begin() + ptrdiff_t(y) * out.width);
  }
  return true;
}
