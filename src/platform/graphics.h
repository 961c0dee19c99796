// Drawing with the raster semantics the program's views are written for: pens
// and brushes selected into a drawing context, pen mix modes (copy, not-copy,
// XOR, not-XOR, invert), the blit raster codes, monochrome bitmaps coloured at use time,
// 8 x 8 pattern brushes, styled cosmetic pens, polygon fills with both fill
// rules, clipping, a viewport origin and a save/restore stack. Every target is
// an off-screen image: 32-bit pixels stored blue, green, red, unused in memory,
// or 1-bit word-aligned rows. Windows (platform/window.h) paint into such
// images and present them unchanged.
//
// No Qt type appears here; the implementation draws text through Qt and does
// everything else with its own exact rasteriser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx {

// A colour as 0x00BBGGRR (red in the low byte).
using Color = uint32_t;
constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return Color(r) | (Color(g) << 8) | (Color(b) << 16); }
constexpr uint8_t Red(Color c) { return uint8_t(c); }
constexpr uint8_t Green(Color c) { return uint8_t(c >> 8); }
constexpr uint8_t Blue(Color c) { return uint8_t(c >> 16); }
// What GetPixel and SetPixel of a context answer for a pixel outside its clip.
constexpr Color kInvalidColor = 0xFFFFFFFF;
// A colour that names an entry of the default palette (DefaultPalette, below),
// or of the system palette on a screen that draws through one
// instead of giving red, green and blue: 0x01000000 with the index in the low
// 16 bits. Pens, brushes, the text and background colours and SetPixel draw
// the entry's colour; an index past the palette's end draws black.
constexpr Color kPaletteIndexFlag = 0x01000000;
constexpr Color PaletteIndex(uint16_t index) {
  return kPaletteIndexFlag | index;
}
constexpr bool IsPaletteIndex(Color c) {
  return (c & 0xFF000000) == kPaletteIndexFlag;
}
constexpr uint16_t PaletteIndexOf(Color c) {
  return uint16_t(c & 0xFFFF);
}

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Whether the point lies inside: the left and top edges in, the right and
  // bottom edges out.
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect& other) const = default;
};
// The part two rectangles share; an empty rectangle (all zero) when they
// share none.
Rect IntersectRect(const Rect& a, const Rect& b);

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
};

// Pen mix modes: how a pen's colour combines with the destination. kNot
// inverts the destination whatever the colour, so that drawing the same
// shape twice restores it with any pen.
enum class Mix { kCopy, kNotCopy, kXor, kNotXor, kNot };

// Blit raster codes: each combines pattern (the selected brush), source and
// destination as the code's truth table says.
namespace rop {
constexpr uint32_t kSrcCopy = 0x00CC0020;    // S
constexpr uint32_t kNotSrcCopy = 0x00330008; // not S
constexpr uint32_t kSrcAnd = 0x008800C6;     // S and D
constexpr uint32_t kSrcPaint = 0x00EE0086;   // S or D
constexpr uint32_t kSrcInvert = 0x00660046;  // S xor D
constexpr uint32_t kDSxn = 0x00990066;       // not (S xor D)
constexpr uint32_t kPatCopy = 0x00F00021;    // P
constexpr uint32_t kPatInvert = 0x005A0049;  // P xor D
constexpr uint32_t kNotPatCopy = 0x000F0001; // not P
constexpr uint32_t kBlackness = 0x00000042;  // 0
constexpr uint32_t kWhiteness = 0x00FF0062;  // 1
constexpr uint32_t kDstInvert = 0x00550009;  // not D
}  // namespace rop

enum class BkMode { kTransparent, kOpaque };
enum class FillRule { kAlternate, kWinding };

class Bitmap;

// Dots are 1 pixel on, 1 off; dashes 6 on, 2 off. The pattern runs on along a
// polyline, a polygon or rectangle outline and successive LineTo calls (MoveTo
// and selecting a pen restart it); gaps take the background colour in opaque
// mode. Wider pens and ellipse outlines are drawn solid.
class Pen {
 public:
  enum class Style { kSolid, kDot, kDash, kNull };
  Pen(Style style, int32_t width, Color color);
  Style style() const { return style_; }
  int32_t width() const { return width_; }  // 0 and 1: one pixel at any scale
  Color color() const { return color_; }

 private:
  Style style_;
  int32_t width_;
  Color color_;
};

class Brush {
 public:
  enum class Kind { kSolid, kPattern, kHatch, kNull };
  enum class Hatch { kHorizontal, kVertical, kForwardDiagonal, kBackwardDiagonal, kCross, kDiagonalCross };
  static std::unique_ptr<Brush> Solid(Color color);
  // An 8 x 8 monochrome pattern (the low byte of each of the first 8 rows of a
  // 1-bit bitmap); its 0 bits take the text colour and its 1 bits the
  // background colour of the context when it is used.
  static std::unique_ptr<Brush> Pattern(const Bitmap& monochrome);
  static std::unique_ptr<Brush> Hatched(Hatch hatch, Color color);
  static std::unique_ptr<Brush> Null();

  Kind kind() const { return kind_; }
  Color color() const { return color_; }
  Hatch hatch() const { return hatch_; }
  uint8_t patternRow(int y) const { return pattern_[y & 7]; }

 private:
  Brush() = default;
  Kind kind_ = Kind::kNull;
  Color color_ = 0;
  Hatch hatch_ = Hatch::kHorizontal;
  uint8_t pattern_[8] = {};
};

// A bitmap of 1 bit per pixel (rows padded to 16-bit words, most significant
// bit leftmost, 1 = white) or 32 bits per pixel (bytes blue, green, red, 0).
class Bitmap {
 public:
  static std::unique_ptr<Bitmap> Create(int32_t width, int32_t height, int bitsPerPixel);
  // A monochrome bitmap from word-aligned rows, as the resource and pattern
  // formats give them.
  static std::unique_ptr<Bitmap> FromMonochromeRows(int32_t width, int32_t height, const uint8_t* rows);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int bitsPerPixel() const { return bpp_; }
  int32_t bytesPerRow() const { return stride_; }
  uint8_t* bits() { return bits_.data(); }
  const uint8_t* bits() const { return bits_.data(); }
  size_t byteCount() const { return bits_.size(); }

  // The colour of a pixel (monochrome: black or white); 0 outside.
  Color GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, Color color);

 private:
  Bitmap() = default;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int bpp_ = 32;
  int32_t stride_ = 0;
  std::vector<uint8_t> bits_;
};

// Character sets a font is asked for in (the numbers the program stores).
namespace charset {
constexpr uint8_t kAnsi = 0;
constexpr uint8_t kDefault = 1;
constexpr uint8_t kSymbol = 2;
constexpr uint8_t kOem = 255;
}  // namespace charset

// A font by face name and height in pixels: a positive height is the cell
// height, a negative one the character height. Requested faces are mapped to
// installed ones. The escapement turns the text line in tenths of a degree,
// counter-clockwise: 900 runs upwards, 2700 downwards. Text is turned by the
// nearest quarter turn, about the top-left corner of its first cell, so that
// each pixel stays exact. The character set is carried for the program's
// records and metrics; text is Unicode whatever it says.
class Font {
 public:
  Font(const std::string& face, int32_t height, int32_t weight = 400, bool italic = false,
       int32_t escapement = 0, uint8_t charSet = charset::kAnsi);
  const std::string& face() const { return face_; }
  int32_t height() const { return height_; }
  int32_t weight() const { return weight_; }
  bool italic() const { return italic_; }
  int32_t escapement() const { return escapement_; }
  uint8_t charSet() const { return charSet_; }

 private:
  std::string face_;
  int32_t height_;
  int32_t weight_;
  bool italic_;
  int32_t escapement_;
  uint8_t charSet_;
};

// The measures of the font selected into a context, in pixels: the cell
// height is ascent plus descent, the internal leading the part of it above
// the character height (the font's pixel size), the external leading the
// space the font asks for between lines.
struct TextMetrics {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t averageCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t weight = 400;
  bool italic = false;
  uint8_t charSet = charset::kAnsi;
};

// Text layout flags of DrawText.
namespace text {
constexpr uint32_t kLeft = 0x0;
constexpr uint32_t kCenter = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kVCenter = 0x4;
constexpr uint32_t kBottom = 0x8;
constexpr uint32_t kWordBreak = 0x10;
constexpr uint32_t kSingleLine = 0x20;
constexpr uint32_t kNoClip = 0x100;
constexpr uint32_t kCalcRect = 0x400;  // measure only: nothing is drawn
constexpr uint32_t kEndEllipsis = 0x8000;
// Mnemonics: "&x" draws x underlined and "&&" draws one "&" (controls' texts).
constexpr uint32_t kMnemonic = 0x00200000;
}  // namespace text

// A drawing context over one selected bitmap. It starts with a 1 x 1
// monochrome bitmap selected, black solid pen, white solid brush, copy mix,
// opaque background, white background colour, black text colour.
class DrawContext {
 public:
  DrawContext();
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Selection returns what was selected before (the context's own default
  // objects count as selected objects). A null argument selects nothing.
  Bitmap* SelectBitmap(Bitmap* bitmap);
  const Pen* SelectPen(const Pen* pen);
  const Brush* SelectBrush(const Brush* brush);
  const Font* SelectFont(const Font* font);
  Bitmap* bitmap() const;
  const Pen* pen() const;
  const Brush* brush() const;
  const Font* font() const;
  static const Pen* StockBlackPen();
  static const Pen* StockWhitePen();
  static const Pen* StockNullPen();
  static const Brush* StockBlackBrush();
  static const Brush* StockWhiteBrush();
  static const Brush* StockNullBrush();

  Mix SetMix(Mix mix);
  Color SetTextColor(Color color);
  Color SetBkColor(Color color);
  BkMode SetBkMode(BkMode mode);
  FillRule SetFillRule(FillRule rule);
  Mix mix() const;
  Color textColor() const;
  Color bkColor() const;
  BkMode bkMode() const;
  FillRule fillRule() const;

  // Device coordinates = logical + viewport origin.
  Point SetViewportOrg(int32_t x, int32_t y);
  Point viewportOrg() const;
  // Clipping to the intersection of the bitmap and the clip rectangles (in
  // logical coordinates when set).
  void IntersectClipRect(const Rect& r);
  void ResetClip();
  // Replaces the clip with the union of the rectangles (logical coordinates);
  // no rectangles clip everything away. IntersectClipRect narrows it further.
  void SelectClipRegion(const Rect* rects, int count);
  bool RectVisible(const Rect& r) const;
  Rect ClipBox() const;

  int SaveDC();
  // level > 0: back to that level; level < 0: that many levels back.
  bool RestoreDC(int level);

  // Lines exclude their last pixel, so a polyline never draws a joint twice.
  bool MoveTo(int32_t x, int32_t y, Point* previous = nullptr);
  bool LineTo(int32_t x, int32_t y);
  Point CurrentPosition() const;
  bool Polyline(const Point* points, int count);
  bool Polygon(const Point* points, int count);
  bool PolyPolygon(const Point* points, const int* counts, int polygons);
  bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // FillRect copies the brush (the mix mode does not apply); FrameRect paints
  // the band of the given thickness just inside the rectangle through the mix
  // mode, so that a patterned frame can be XORed.
  bool FillRect(const Rect& r, const Brush* brush);
  bool FrameRect(const Rect& r, const Brush* brush, int32_t thicknessX = 1, int32_t thicknessY = 1);
  bool InvertRect(const Rect& r);
  // XOR of a dotted frame; drawing it twice restores the image.
  bool DrawFocusRect(const Rect& r);
  // SetPixel writes the colour as the target stores it (no mix) and returns it.
  Color SetPixel(int32_t x, int32_t y, Color color);
  Color GetPixel(int32_t x, int32_t y) const;

  bool PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop);
  // A monochrome source blitted to colour maps its 0 bits to the text colour and
  // its 1 bits to the background colour; a colour source blitted to monochrome
  // gives 1 where a pixel equals the source's background colour.
  bool BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DrawContext& source, int32_t sx,
              int32_t sy, uint32_t rop);
  bool StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DrawContext& source, int32_t sx,
                  int32_t sy, int32_t sw, int32_t sh, uint32_t rop);

  bool TextOut(int32_t x, int32_t y, const std::string& text);
  // Lines break at line feeds unless single line; with word break also
  // between words where a line would pass the rectangle's width (a word wider
  // than that keeps a line of its own). With end ellipsis a line wider than the
  // rectangle loses characters at its end for "...". Measure only draws nothing
  // and, through the pointer form, sets the rectangle's right and bottom to the
  // extent of the lines. Returns the height of the text.
  int32_t DrawText(const std::string& text, Rect r, uint32_t flags);
  int32_t DrawText(const std::string& text, Rect* r, uint32_t flags);
  Size GetTextExtent(const std::string& text) const;
  TextMetrics GetTextMetrics() const;

 private:
  // Text output renders its glyphs into a coverage mask (maskWidth x maskHeight
  // bytes, non-zero = ink, its top-left at (maskLeft, maskTop) from the cell's)
  // and hands it here with the text cell whose top-left is the logical (x, y);
  // the cell takes the background colour in opaque mode. extraClip (logical)
  // limits both.
  void PaintText(int64_t x, int64_t y, int32_t cellWidth, int32_t cellHeight, const uint8_t* mask,
                 int32_t maskLeft, int32_t maskTop, int32_t maskWidth, int32_t maskHeight,
                 const Rect* extraClip);

  struct State;
  std::unique_ptr<State> state_;
  std::vector<State> saved_;
  std::unique_ptr<Bitmap> defaultBitmap_;
};

// Writes a bitmap, or 32-bit top-down pixels (blue, green, red, unused), as a
// PNG file; false when it cannot be written.
bool SavePng(const Bitmap& bitmap, const std::string& path);
bool SavePng(const uint8_t* pixels, int32_t width, int32_t height, const std::string& path);

// Makes sure the process has its one GUI application object, of the kind both
// text drawing and the windows (platform/window.h) need: whichever of them
// comes first creates it, offscreen when there is no display. Safe to call
// more than once.
void EnsureGraphics();

// ---------------------------------------------------------------------------
// Drawing for windows and controls, built on the context above so that its
// clipping and mix modes hold for it.

// The system's user-interface fonts.
enum class SystemFontKind { kMenu, kSmallCaption };
const Font& SystemFont(SystemFontKind kind);

// An area of pixels made of rectangles in bands of rows. A polygon's region
// holds the pixels whose centres lie inside the polygon under the fill rule,
// which are exactly the pixels Polygon fills. Rows beyond +-2^16 are left out
// of polygon regions, so hostile coordinates cost bounded work.
enum class RegionOp { kAnd, kOr, kXor, kDiff };
class Region {
 public:
  Region() = default;
  static Region FromRect(const Rect& r);
  static Region FromPolygon(const Point* points, int count, FillRule rule);
  static Region FromPolyPolygon(const Point* points, const int* counts, int polygons,
                                FillRule rule);
  static Region Combine(const Region& a, const Region& b, RegionOp op);

  bool IsEmpty() const { return bands_.empty(); }
  bool Contains(int32_t x, int32_t y) const;
  Rect Bounds() const;
  // Rows top to bottom, each band's rectangles left to right.
  std::vector<Rect> Rects() const;
  void Offset(int32_t dx, int32_t dy);
  bool operator==(const Region& other) const;

 private:
  struct Band {
    int64_t top = 0;
    int64_t bottom = 0;
    std::vector<std::pair<int64_t, int64_t>> spans;  // [left, right), sorted, apart
  };
  static Region FromBands(std::vector<Band> bands);
  std::vector<Band> bands_;
};

// FillRegion copies the brush as FillRect does; FrameRegion paints, through
// the mix mode, the pixels of the region that lie within width columns or
// height rows of its outside.
bool FillRegion(DrawContext& dc, const Region& region, const Brush* brush);
bool FrameRegion(DrawContext& dc, const Region& region, const Brush* brush, int32_t width,
                 int32_t height);

// Flood fill with the context's brush from the pixel (x, y): to a border
// fills the connected pixels that are not the colour; of a surface fills the
// connected pixels that are the colour (4-connected, within the clip). False
// when the start pixel is outside the clip or would not be filled.
enum class FloodMode { kBorder, kSurface };
bool FloodFill(DrawContext& dc, int32_t x, int32_t y, Color color, FloodMode mode);

// An icon: a small (16 x 16) and a large (32 x 32) image, either may be
// missing. Each image is a 32-bit colour bitmap and a 1-bit mask of its size;
// where the mask is 1 the screen is kept (and XORed with the colour), where it
// is 0 the colour replaces it.
struct IconImage {
  std::unique_ptr<Bitmap> color;
  std::unique_ptr<Bitmap> mask;
};
class Icon {
 public:
  static constexpr int32_t kSmallSize = 16;
  static constexpr int32_t kLargeSize = 32;
  // Null unless at least one image is given and every given image has its
  // size with a 32-bit colour bitmap and a 1-bit mask.
  static std::unique_ptr<Icon> Create(IconImage small, IconImage large);
  const IconImage* small() const { return small_.color ? &small_ : nullptr; }
  const IconImage* large() const { return large_.color ? &large_ : nullptr; }
  // The image of the size asked for, else the other one.
  const IconImage& ImageFor(int32_t size) const;

 private:
  Icon() = default;
  IconImage small_;
  IconImage large_;
};
// Draws the icon at (x, y) at width x height (0 x 0: the large size), from the
// image of that size or the other one stretched.
bool DrawIcon(DrawContext& dc, int32_t x, int32_t y, const Icon& icon, int32_t width = 0,
              int32_t height = 0);

// The disabled look of a bitmap: every pixel that is not the background
// colour becomes ink, drawn in the highlight colour one pixel right and down
// and in the shadow colour on top at (x, y); the rest of the target stays.
bool DrawDisabledBitmap(DrawContext& dc, int32_t x, int32_t y, const Bitmap& bitmap,
                        Color highlight, Color shadow, Color background = 0xFFFFFF);
// The same drawn into a new 32-bit bitmap of the source's size filled with
// the face colour.
std::unique_ptr<Bitmap> MakeDisabledBitmap(const Bitmap& bitmap, Color face, Color highlight,
                                           Color shadow, Color background = 0xFFFFFF);

// Push buttons and the buttons of a caption (minimise, maximise, restore,
// close), drawn by one routine of our own in the colours given (the window
// layer hands the system's: ui::SystemButtonColors).
struct ButtonColors {
  Color face = 0xF0F0F0;
  Color highlight = 0xFFFFFF;
  Color light = 0xE3E3E3;
  Color shadow = 0xA0A0A0;
  Color darkShadow = 0x404040;
  Color text = 0x000000;
  Color grayText = 0x808080;
};
// A button's frame is two pixels on every side; what lies inside is its face,
// where the glyph goes. This is also the rule that sizes a caption button
// from a metric: the square of the caption-button metric taken through it (an
// 18-pixel square leaves a 14-pixel face).
constexpr int32_t kButtonEdge = 2;
Rect ButtonFaceRect(const Rect& button);
// The frame filled with the face colour. Raised: light then highlight on the
// top and left, dark shadow then shadow on the bottom and right (outer edge
// first). Pushed: the edges the other way round, dark shadow then shadow on
// the top and left, highlight then light on the bottom and right.
enum class ButtonLook { kRaised, kPushed };
void DrawButtonFrame(DrawContext& dc, const Rect& button, ButtonLook look,
                     const ButtonColors& colors = ButtonColors{});
enum class CaptionGlyph { kMinimize, kMaximize, kRestore, kClose };
namespace caption_state {
constexpr uint32_t kNormal = 0;
constexpr uint32_t kPushed = 0x1;    // pushed frame, the glyph one pixel down and right
constexpr uint32_t kInactive = 0x2;  // the glyph embossed: grey text over highlight
}  // namespace caption_state
// The button frame with the glyph centred on its face, in the text colour. The
// glyph fills a square of two thirds of the face's smaller side (3 to 256
// pixels): minimise a bar along the square's bottom, two thirds of its width;
// maximise a window outline with a title bar two pixels high; restore two
// smaller outlines, the front one at the bottom left over the back one at the
// top right; close a cross along both diagonals. From a 7-pixel square up the
// bar and the cross are two pixels thick (the cross then one row shorter).
void DrawCaptionButton(DrawContext& dc, const Rect& button, CaptionGlyph glyph, uint32_t state,
                       const ButtonColors& colors = ButtonColors{});

// The screen as drawing code sees it: 24 bits per pixel in one plane, no
// palette, 96 pixels per inch, unless a test fixed other values
// (ui::testing::SetScreenCaps, until ResetPlatform).
struct DisplayCaps {
  int32_t bitsPerPixel = 24;
  int32_t planes = 1;
  int32_t colors = -1;  // more than a palette can hold
  bool usesPalette = false;
  int32_t paletteSize = 0;
  int32_t pixelsPerInchX = 96;
  int32_t pixelsPerInchY = 96;
};
DisplayCaps ScreenCaps();
// A logical palette; on a screen without one it only answers questions.
class Palette {
 public:
  explicit Palette(std::vector<Color> entries);
  size_t size() const { return entries_.size(); }
  Color entry(size_t index) const { return index < entries_.size() ? entries_[index] : 0; }
  // The first entry nearest in red, green and blue (squared distance); 0 for an
  // empty palette.
  size_t NearestIndex(Color color) const;

 private:
  std::vector<Color> entries_;
};
// The 20 colours a context draws palette-index colours from (PaletteIndex):
// 0 to 9 black, dark red, dark green, olive, navy, purple, teal, silver,
// money green and sky blue; 10 to 19 cream, light grey, grey, red, green,
// yellow, blue, magenta, cyan and white.
const Palette& DefaultPalette();
// Copies entries of the system palette and answers how many; a screen without
// one has none, so the answer is 0 and nothing is written. A screen with one
// (a test's, ui::testing::SetScreenCaps with usesPalette) holds paletteSize
// entries, at most 256: the default palette's 20, a 6 x 6 x 6 colour cube,
// then greys; palette-index colours then draw its entries.
int32_t SystemPaletteEntries(int32_t start, int32_t count, Color* entries);

// A character's outline from an installed font, as straight lines and
// quadratic splines in 16.16 fixed point pixels, y upwards from the baseline
// origin (the record form screen-font outlines are read in).
struct FixedPoint {
  int32_t x = 0;  // 16.16
  int32_t y = 0;
};
struct OutlineCurve {
  // In a spline every point but the last is an off-curve control; between two
  // controls the on-curve point is their midpoint.
  enum class Kind : uint16_t { kLine = 1, kQSpline = 2 };
  Kind kind = Kind::kLine;
  std::vector<FixedPoint> points;
};
struct OutlineContour {
  FixedPoint start;  // on-curve; the contour closes back to it
  std::vector<OutlineCurve> curves;
};
struct GlyphMetrics {
  int32_t blackBoxX = 0;  // ink box in whole pixels
  int32_t blackBoxY = 0;
  Point origin;  // ink box's top-left from the origin, y upwards
  int32_t cellIncX = 0;  // advance in whole pixels
  int32_t cellIncY = 0;
};
struct GlyphOutline {
  GlyphMetrics metrics;
  std::vector<OutlineContour> contours;
  // The byte form: per contour a 16-byte header (its byte count with the
  // curves, type 24, start x, start y), then per curve its kind and point
  // count (16 bits each) and the points (x, y, 32 bits each); little-endian.
  size_t RecordBytes() const;
  std::vector<uint8_t> Records() const;
};
// The outline of character code (a Unicode value) in the font as mapped for
// text, at the font's pixel size, unhinted; a character without ink (a space)
// gives no contours and its metrics, one the font lacks gives the font's
// missing-glyph shape. False for a code beyond Unicode or a surrogate, or when
// the font cannot be loaded.
bool GetGlyphOutline(const Font& font, uint32_t code, GlyphOutline* outline);

}  // namespace gfx
