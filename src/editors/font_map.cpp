/*
 * Keeps a snapshot of which 16-bit codes have a glyph, together with the hover and zoom state of
 * the map. Rebuild fills the glyph table first and derives both bitmaps from it; they stay as they
 * are until the next Rebuild. CellAt and DragTo turn pixels into cells, and the stored hover cell
 * is always clamped, which lets HoveredUnicode index without checks. The page is not remembered,
 * so callers should pass the status and glyph lookups the same one they gave Rebuild.
 */
#include "editors/font_map.h"

#include <algorithm>
#include <cstdio>

#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// 65536 entries, one for each value a uint16_t can hold.
constexpr int32_t kCodeCount = FONT_MAP::kSide * FONT_MAP::kSide;

// No range check here, unlike GetBit: the caller must stay inside the map. For x = 10, y = 1 the
// byte is 32 + 1 = 33 and the mask 0x20.
void SetBit(std::array<uint8_t, FONT_MAP::kSide * FONT_MAP::kRowBytes>& rows, int32_t x,
            int32_t y) {
  rows[size_t(y * FONT_MAP::kRowBytes + x / 8)] |= uint8_t(0x80u >> (x % 8));
}

bool GetBit(const std::array<uint8_t, FONT_MAP::kSide * FONT_MAP::kRowBytes>& rows, int32_t x,
            int32_t y) {
  if (x < 0 || y < 0 || x >= FONT_MAP::kSide || y >= FONT_MAP::kSide) return false;
  return (rows[size_t(y * FONT_MAP::kRowBytes + x / 8)] & (0x80u >> (x % 8))) != 0;
}

int32_t ClampToMap(int32_t v) {
  return std::clamp(v, int32_t(0), FONT_MAP::kSide - 1);
}

// The origin that puts a hovered coordinate near the middle of the block.
int32_t ZoomOriginFor(int32_t hover) {
  // From 240 on the block sits at its last origin, 224, and up to 15 at 0. Between them, a hover
  // of 100 gives 84, which puts the code in column 16 of the block.
  if (hover >= FONT_MAP::kMaxZoomOrigin + FONT_MAP::kZoomSpan / 2) return FONT_MAP::kMaxZoomOrigin;
  if (hover > FONT_MAP::kZoomSpan / 2 - 1) return hover - FONT_MAP::kZoomSpan / 2;
  return 0;
}

// A zoomed block's column (or row) of a point: a point left of the map is
// in a column below 0 from its first pixel on.
int32_t ZoomColumn(int32_t d) {
  // Division truncates toward zero, so -3 / 8 is 0 and would look like the first column; the
  // subtraction makes it -1.
  const int32_t column = d / FONT_MAP::kZoomCell;
  return d < 0 ? column - 1 : column;
}

// How far a zoomed block scrolls for a column outside it.
int32_t ScrollFor(int32_t column) {
  if (column < 0) return column;
  // Scrolls just enough to make the column the last one shown: column 33 gives 33 - 31 = 2.
  if (column >= FONT_MAP::kZoomSpan) return column - (FONT_MAP::kZoomSpan - 1);
  return 0;
}

// The Unicode value of the trail byte `trail` under the lead byte `lead` in
// the layout of a page: a lead byte without a row of its own has none.
uint16_t LayoutCode(const CODEPAGE& page, int32_t lead, int32_t trail) {
  if (lead > 0 && page.FindLeadTable(lead) < 0) return FONT_MAP::kNoCode;
  // The value for byte b is at index b + 1 of a table.
  return page.GetTable(lead)[trail + 1];
}

}  // namespace

FONT_MAP::FONT_MAP() : glyphOfCode_(size_t(kCodeCount), -1) {}

void FONT_MAP::Rebuild(const FONT* font, const CODEPAGE* page) {
  // Clearing comes before the null test, so that a null font leaves nothing of the previous one.
  codeMap_.fill(0);
  pageMap_.fill(0);
  std::fill(glyphOfCode_.begin(), glyphOfCode_.end(), -1);
  if (font == nullptr) return;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (glyph == nullptr) continue;
    for (int k = 0, n = glyph->UnicodeCount(); k < n; ++k) {
      const uint16_t u = glyph->GetUnicode(k);
      if (u != kNoCode) glyphOfCode_[u] = i;
    }
  }
  // Needs the finished glyph table, since a page can map a cell to any code.
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      uint16_t code = uint16_t(y * kSide + x);
      if (page != nullptr) {
        code = LayoutCode(*page, y, x);
        if (code != kNoCode) SetBit(pageMap_, x, y);
      }
      if (code != kNoCode && glyphOfCode_[code] >= 0) SetBit(codeMap_, x, y);
    }
  }
}

bool FONT_MAP::HasGlyphAt(int32_t x, int32_t y) const {
  return GetBit(codeMap_, x, y);
}

bool FONT_MAP::IsPageCodeAt(int32_t x, int32_t y) const {
  return GetBit(pageMap_, x, y);
}

int32_t FONT_MAP::GlyphOfCode(uint16_t code) const {
  // No range check is needed, as the table covers every uint16_t.
  return glyphOfCode_[code];
}

void FONT_MAP::SetHover(FONT_MAP_CELL cell) {
  hover_ = {ClampToMap(cell.x), ClampToMap(cell.y)};
}

void FONT_MAP::ToggleZoom() {
  zoomed_ = !zoomed_;
  if (zoomed_) zoomOrigin_ = {ZoomOriginFor(hover_.x), ZoomOriginFor(hover_.y)};
}

FONT_MAP_CELL FONT_MAP::CellAt(int32_t dx, int32_t dy) const {
  if (!zoomed_) return {ClampToMap(dx), ClampToMap(dy)};
  // With the origin at 84, pixel 100 is in column 12 and gives cell 96.
  return {ClampToMap(dx / kZoomCell + zoomOrigin_.x), ClampToMap(dy / kZoomCell + zoomOrigin_.y)};
}

FONT_MAP::DRAG_STEP FONT_MAP::DragTo(int32_t dx, int32_t dy) {
  DRAG_STEP step;
  FONT_MAP_CELL cell{dx, dy};
  if (zoomed_) {
    const FONT_MAP_CELL column{ZoomColumn(dx), ZoomColumn(dy)};
    const FONT_MAP_CELL before = zoomOrigin_;
    zoomOrigin_.x = std::clamp(before.x + ScrollFor(column.x), int32_t(0), kMaxZoomOrigin);
    zoomOrigin_.y = std::clamp(before.y + ScrollFor(column.y), int32_t(0), kMaxZoomOrigin);
    step.scrolled = !(zoomOrigin_ == before);
    // Uses the origin from before the scroll. From origin 84, a point at 260 is in column 32: the
    // origin moves to 85 and the cell is 116, the last column of the moved block.
    cell = {before.x + column.x, before.y + column.y};
  }
  cell = {ClampToMap(cell.x), ClampToMap(cell.y)};
  // Must be compared before hover_ is overwritten.
  step.hoverChanged = !(cell == hover_);
  hover_ = cell;
  return step;
}

uint16_t FONT_MAP::HoveredUnicode(const CODEPAGE* page) const {
  // The last cell gives 0xFFFF, which equals kNoCode and so counts as having no value.
  if (page == nullptr) return uint16_t(hover_.x + kSide * hover_.y);
  return page->GetTable(hover_.y)[hover_.x + 1];
}

std::string FONT_MAP::StatusText(const CODEPAGE* page) const {
  char text[40];
  const unsigned code = unsigned(hover_.x + kSide * hover_.y);
  const unsigned u = HoveredUnicode(page);
  if (page == nullptr)
    std::snprintf(text, sizeof text, "Uni: %.4X", code);
  else if (u == kNoCode)
    std::snprintf(text, sizeof text, "Code: %.4X Uni: ***", code);
  else
    std::snprintf(text, sizeof text, "Code: %.4X Uni: %.4X", code, u);
  return text;
}

int32_t FONT_MAP::GlyphToGo(const FONT* font, const CODEPAGE* page) const {
  const uint16_t u = HoveredUnicode(page);
  if (font == nullptr || u == kNoCode) return -1;
  // The map is rebuilt only on demand: a glyph deleted or given other values
  // since then is looked up afresh.
  const int32_t mapped = glyphOfCode_[u];
  if (mapped >= 0 && mapped < font->GlyphCount())
    if (const GLYPH* glyph = font->GetGlyph(mapped); glyph && glyph->FindUnicode(u) >= 0)
      return mapped;
  return font->FindGlyphByUnicode(u);
}

const CODEPAGE* FontMapLayoutPage(const FONT* font, bool codepageMode, int32_t slot) {
  if (font == nullptr || !codepageMode || font->chart_mode != FONT::kCodepageMode) return nullptr;
  // This check also covers the range and a null page, so the slot can be indexed below.
  if (FontMapDoubleByteSlot(slot) < 0) return nullptr;
  return g_CodepageList[size_t(slot)].get();
}

int32_t FontMapDoubleByteSlot(int32_t slot) {
  if (slot < 0 || slot >= int32_t(g_CodepageList.size())) return -1;
  const CODEPAGE* page = g_CodepageList[size_t(slot)].get();
  return page && !page->leadTables.empty() ? slot : -1;
}
