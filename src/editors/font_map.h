// What the font map shows, without a window: which codes of the Basic
// Multilingual Plane the font covers, as a 256 x 256 bitmap in which pixel
// (x, y) stands for the code y * 256 + x; or, for a double-byte code page, the
// same bitmap laid out by the code page (lead byte down, trail byte across)
// with a second bitmap of the codes the page defines. It also keeps the zoom
// (a block of 32 x 32 codes), the cell under the mouse, the status text of
// that cell and the glyph a release over it goes to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FONT;
struct CODEPAGE;

struct FONT_MAP_CELL {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const FONT_MAP_CELL&) const = default;
};

class FONT_MAP {
 public:
  static constexpr int32_t kSide = 256;
  static constexpr int32_t kRowBytes = kSide / 8;
  // The zoomed block and the pixels of one of its codes.
  static constexpr int32_t kZoomSpan = 32;
  static constexpr int32_t kZoomCell = kSide / kZoomSpan;
  static constexpr int32_t kMaxZoomOrigin = kSide - kZoomSpan;
  static constexpr uint16_t kNoCode = 0xFFFF;

  FONT_MAP();

  // Rebuilds both bitmaps and the glyph of every code from the font (null:
  // both bitmaps clear). A page lays the map out by that code page; null
  // gives the Unicode layout.
  void Rebuild(const FONT* font, const CODEPAGE* page);

  // Whether the code at (x, y) has a glyph, and (code-page layout) whether
  // the page defines it; false outside the map.
  bool HasGlyphAt(int32_t x, int32_t y) const;
  bool IsPageCodeAt(int32_t x, int32_t y) const;
  // The bitmaps' rows, 32 bytes each, the leftmost pixel in the most
  // significant bit.
  const uint8_t* codeRows() const { return codeMap_.data(); }
  const uint8_t* pageRows() const { return pageMap_.data(); }
  // The glyph of a Unicode value as of the last rebuild: of two glyphs that
  // share one the later wins; -1 when none.
  int32_t GlyphOfCode(uint16_t code) const;

  bool zoomed() const { return zoomed_; }
  FONT_MAP_CELL zoomOrigin() const { return zoomOrigin_; }
  FONT_MAP_CELL hover() const { return hover_; }
  // Each coordinate is held within the map.
  void SetHover(FONT_MAP_CELL cell);
  // Turning the zoom on puts the block so that the hovered code lands near
  // its middle; turning it off keeps the block for the next time.
  void ToggleZoom();

  // The cell under a point given from the map's top-left corner, the point
  // inside the map.
  FONT_MAP_CELL CellAt(int32_t dx, int32_t dy) const;
  // One mouse move of a drag to a point from the map's top-left, inside the
  // map or not. Zoomed, a point beyond an edge scrolls the block that way;
  // the hover cell follows the point (counted from the block as it was) and
  // stops at the map's edges.
  struct DRAG_STEP {
    bool scrolled = false;
    bool hoverChanged = false;
  };
  DRAG_STEP DragTo(int32_t dx, int32_t dy);

  // The status line of the hovered cell: "Uni: %.4X" in the Unicode layout;
  // "Code: %.4X Uni: %.4X" (the code page's value) in the layout of a page,
  // with "***" for a code the page leaves undefined. A row the layout leaves
  // blank reads the page's single-byte table.
  std::string StatusText(const CODEPAGE* page) const;
  // The Unicode value of the hovered cell, kNoCode when there is none.
  uint16_t HoveredUnicode(const CODEPAGE* page) const;
  // The glyph a release over the hovered cell goes to: the one the map
  // colours for its Unicode value while it is still there with that value,
  // else the font's glyph of that value; -1 when none.
  int32_t GlyphToGo(const FONT* font, const CODEPAGE* page) const;

 private:
  std::vector<int32_t> glyphOfCode_;
  std::array<uint8_t, kSide * kRowBytes> codeMap_{};
  std::array<uint8_t, kSide * kRowBytes> pageMap_{};
  bool zoomed_ = false;
  FONT_MAP_CELL zoomOrigin_;
  FONT_MAP_CELL hover_;
};

// The code page a map is laid out by: the loaded page of the slot when the
// font's window shows code pages and the layout is chosen; else null.
const CODEPAGE* FontMapLayoutPage(const FONT* font, bool codepageMode, int32_t slot);
// A slot the code-page layout can use: one of a loaded page with lead-byte
// rows (a double-byte page); -1 otherwise.
int32_t FontMapDoubleByteSlot(int32_t slot);
