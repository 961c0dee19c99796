#include "views/paint_data.h"

std::unique_ptr<gfx::Font> FONTRECORD::Create() const {
  return std::make_unique<gfx::Font>(face, height, weight, italic, escapement, charSet);
}
