// Drawing with the raster semantics the program's views are written for: pens
// and brushes selected into a drawing context, pen mix modes (copy, not-copy,
// XOR, not-XOR), the blit raster codes, monochrome bitmaps coloured at use time,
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
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
};

// Pen mix modes: how a pen's colour combines with the destination.
enum class Mix { kCopy, kNotCopy, kXor, kNotXor };

// Blit raster codes: each combines pattern (the selected brush), source and
// destination as the code's truth table says.
namespace rop {
constexpr uint32_t kSrcCopy = 0x00CC0020;    // S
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

// A font by face name and height in pixels: a positive height is the cell
// height, a negative one the character height. Requested faces are mapped to
// installed ones.
class Font {
 public:
  Font(const std::string& face, int32_t height, int32_t weight = 400, bool italic = false);
  const std::string& face() const { return face_; }
  int32_t height() const { return height_; }
  int32_t weight() const { return weight_; }
  bool italic() const { return italic_; }

 private:
  std::string face_;
  int32_t height_;
  int32_t weight_;
  bool italic_;
};

// Text layout flags of DrawText.
namespace text {
constexpr uint32_t kLeft = 0x0;
constexpr uint32_t kCenter = 0x1;
constexpr uint32_t kRight = 0x2;
constexpr uint32_t kVCenter = 0x4;
constexpr uint32_t kBottom = 0x8;
constexpr uint32_t kSingleLine = 0x20;
constexpr uint32_t kNoClip = 0x100;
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
  int32_t DrawText(const std::string& text, Rect r, uint32_t flags);
  Size GetTextExtent(const std::string& text) const;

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

}  // namespace gfx
