/*
 * Draws the text's glyphs with a font opened from its two files and joins the pictures into one
 * grey line. The drawing methods work only while the font name set on the panel equals the name
 * the open font was attached under, so setting the name and attaching the font must both have
 * happened.
 */
#include "tools/hint_preview_panel.h"

#include <algorithm>

void T1_FACE_PANEL::SetGlyphs(const int32_t* list, const int32_t* slotList, int32_t count) {
  count = std::max(count, int32_t(0));
  glyphs.assign(list, list + count);
  slots.assign(slotList, slotList + count);
}

int T1_FACE_PANEL::AttachFont(const std::string& name, const std::string& pfbPath,
                              const std::string& pfmPath) {
  if (face_.Open(pfbPath, pfmPath) != 0) {
    // After a failed open no name is kept, so the name test in the drawing methods fails until a
    // later attach succeeds.
    attachedName_.clear();
    return 1;
  }
  attachedName_ = name;
  return 0;
}

void T1_FACE_PANEL::DropFont() {
  face_.Close();
  attachedName_.clear();
}

bool T1_FACE_PANEL::DrawPosition(int32_t k, int32_t pixelSize, GREYMAP& out) const {
  out = GREYMAP();
  if (fontName.empty() || fontName != attachedName_) return false;
  if (k < 0 || k >= int32_t(slots.size())) return false;
  return face_.Draw(slots[size_t(k)] + kFirstSlotCode, pixelSize, out);
}

bool T1_FACE_PANEL::DrawCurrent(int32_t pixelSize, GREYMAP& out) const {
  out = GREYMAP();
  if (fontName.empty() || fontName != attachedName_) return false;
  return face_.Draw(kCurrentCode, pixelSize, out);
}

GREYMAP T1_FACE_PANEL::DrawLine(int32_t height) const {
  GREYMAP line;
  if (fontName.empty() || fontName != attachedName_ || height <= 0) return line;
  // The size leaves a quarter of the height below the baseline.
  const int32_t size = std::max(height * 3 / 4, int32_t(1));
  // A height of 40 gives size 30, the baseline at row 30 and a gap of 15.
  const int32_t baseline = size;
  std::vector<GREYMAP> drawn;
  GREYMAP g;
  if (DrawCurrent(size, g)) drawn.push_back(g);
  const int32_t gap = size / 2;
  for (int32_t k = 0; k < int32_t(slots.size()); ++k)
    if (DrawPosition(k, size, g)) drawn.push_back(g);
  int32_t width = 0;
  // This sum must match the pen steps below. Ink may reach past the advance: advance 20, left 3
  // and width 19 take 22 pixels.
  for (size_t i = 0; i < drawn.size(); ++i)
    width += std::max(drawn[i].advance, drawn[i].left + drawn[i].width) + (i == 0 ? gap : 0);
  line.width = width;
  line.height = height;
  line.pixels.assign(size_t(width) * size_t(height), 0);
  int32_t pen = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const GREYMAP& d = drawn[i];
    for (int32_t y = 0; y < d.height; ++y) {
      const int32_t ty = baseline - d.top + y;
      if (ty < 0 || ty >= height) continue;
      for (int32_t x = 0; x < d.width; ++x) {
        const int32_t tx = pen + d.left + x;
        if (tx < 0 || tx >= width) continue;
        uint8_t& p = line.pixels[size_t(ty) * size_t(width) + size_t(tx)];
        // The larger value wins, so empty pixels of one glyph cannot wipe out a neighbour's ink.
        p = std::max(p, d.pixels[size_t(y) * size_t(d.width) + size_t(x)]);
      }
    }
    pen += std::max(d.advance, d.left + d.width) + (i == 0 ? gap : 0);
  }
  return line;
}
