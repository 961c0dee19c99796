// What the two lists of glyph cells (the glyph window's strip and the font
// window's chart) share when they paint a cell: the caption text of a code,
// the caption band, the colours of the cell states, the glyph's cached
// picture (made when missing, in one or two levels), the status marks and
// note mark over it, the template picture or template character of a code
// without a glyph, and the frame of a cell without a caption. Each list
// lays its cell out, draws its edges and picks its own caption colours; the
// rest comes from here, so that a glyph looks the same in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics.h"

class CANVAS;
class CPaintData;
class FONT;
class GLYPH;
struct FONTRECORD;

namespace glyph_cell {

// The two states a list gives a cell. `chosen` is the strip's "holds the
// glyph the window shows" and the chart's "selected"; `current` is the
// list's current cell. A cell in either state is drawn marked (light ink
// on a dark ground).
struct CellState {
  bool chosen = false;
  bool current = false;
  bool marked() const { return chosen || current; }
};

// The caption modes both lists know; each list adds its own beyond them.
enum CaptionMode : int {
  kCaptionName = 0,
  kCaptionUnicode = 1,
  kCaptionIndex = 2,
  kCaptionWidth = 3,
  kCaptionDecimal = 4,
  kCaptionHex = 5,
  kCaptionOctal = 6,
  kCaptionCharacter = 7,
};

// What a caption shows when its mode has nothing to say.
inline constexpr const char* kNoCaption = "***";
// The longest name (or macro text) a caption shows, in bytes.
inline constexpr size_t kMostCaptionBytes = 254;

// The text of code's caption in one of the shared modes; false, with *text
// untouched, for any other mode. With ffffIsNone the Unicode mode treats
// U+FFFF (the non-character) as no value.
bool CaptionOfCode(FONT& font, int32_t code, int mode, bool ffffIsNone, std::string* text);

// The one character the character mode draws when text can be drawn as
// Unicode: the cell's value in the Unicode chart modes, else the code
// itself. Empty when there is none.
std::string CaptionCharacter(const FONT& font, int32_t code);

// At most `most` bytes of a UTF-8 text, not ending inside a character.
std::string Utf8Prefix(const char* text, size_t most);
// A character of the Basic Multilingual Plane as UTF-8; empty for none
// (0, negative, beyond the plane or a surrogate).
std::string Utf8Of(int32_t value);
// "%d"-style formatting of one value.
std::string Printed(const char* format, int64_t value);

// The hue of a glyph's mark value, 0..1.
double MarkHue(uint16_t mark);

// The caption band's ground: olive when marked and light yellow otherwise
// for a code in the chart, the button shadow or face outside it; a glyph's
// mark colour tints it at the list's luminance and saturation.
gfx::Color CaptionBackground(bool inRange, bool marked, uint16_t mark, double markLuminance,
                             double markSaturation);
// The text centred in the band, opaque and clipped to it, in the context's
// font and colours; the whole band takes the background colour.
void DrawCaptionText(gfx::DrawContext& dc, const gfx::Rect& band, const std::string& text);

// The ground of a glyph's picture: navy (chosen and current), teal (chosen),
// black (current), else the mark colour's tint or white.
gfx::Color PictureBackground(CellState state, uint16_t mark);
// White on a marked cell and black otherwise for a glyph with nodes or
// components; light grey for one with neither.
gfx::Color InkOf(const GLYPH& glyph, bool marked);

// The picture's place in the glyph area: 2 pixels in on every side, no
// larger than the picture.
gfx::Rect PictureRect(const gfx::Rect& area, int32_t width, int32_t height);
// Fills the four bands between outer and inner.
void FillAround(gfx::DrawContext& dc, const gfx::Rect& outer, const gfx::Rect& inner,
                const gfx::Brush* brush);

// How a list shows its pictures.
struct PictureLook {
  int sizeIndex = 2;  // "ChartSampleSize"
  int32_t width = 32;
  int32_t height = 32;
  bool smooth = false;  // two levels of grey
};

// Blits the glyph's cached picture onto the rectangle in the ink and
// background given; a picture missing, or made for another size or number
// of levels, is made first (and the font's cell-image stamp and the glyph's
// mask flags follow). Without a picture the rectangle is filled plain.
void DrawGlyphPicture(gfx::DrawContext& dc, CPaintData& pd, FONT& font, GLYPH& glyph,
                      const gfx::Rect& picture, const PictureLook& look, gfx::Color ink,
                      gfx::Color background);

// The status marks round the picture (TrueType instructions or program,
// hint replacement, several Unicode values, mask, default glyph) and the
// note mark; none on the smallest pictures (size index 0 or below).
// flagMarks gates the marks the "ChartPreviewMarks" switch governs.
void DrawGlyphMarks(CANVAS& canvas, CPaintData& pd, const FONT& font, const GLYPH& glyph,
                    const gfx::Rect& picture, int sizeIndex, bool flagMarks);

// How a list shows a code without a glyph.
struct EmptyLook {
  bool templates = true;  // template pictures or characters at all
  int32_t pictureWidth = 32;
  const FONTRECORD* templateFont = nullptr;
};

// A code without a glyph: the plain fill of the state, or, for a code of
// the chart with templates on, its template picture ("ChartUseTemplate") or
// its character in the template font.
void DrawEmptyCell(CANVAS& canvas, CPaintData& pd, const FONT& font, int32_t code,
                   const gfx::Rect& area, CellState state, bool inRange, const EmptyLook& look);

// The frame of a chart cell shown without a caption.
void FrameCell(CANVAS& canvas, CPaintData& pd, const gfx::Rect& area, bool marked);

// Drops the glyph's cached picture (the next paint makes it again).
void FreeCellPicture(GLYPH& glyph);

}  // namespace glyph_cell
