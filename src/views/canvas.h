// The one drawing surface of the program. A canvas wraps a target drawing
// context (a window's, a paint's, or an off-screen buffer over the paint
// rectangle while double buffering) and a second context through which bitmaps
// are copied. On top of the plain drawing calls it keeps a current point and a
// path with a segment counter, flattens curves with culling, draws arrow heads,
// anti-aliased lines, node markers and digit strips, frames and XOR feedback.
// Pens, brushes, bitmaps and fonts selected by number come from the shared
// drawing resources; the canvas owns none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/points.h"
#include "platform/graphics.h"
#include "platform/window.h"

// A window rectangle as the canvas takes it (right and bottom exclusive).
inline IRECT IRectOf(const ui::Rect& r) {
  return IRECT{r.left, r.top, r.right, r.bottom};
}

// What a paint message hands its owner: the context to paint and the area.
struct PAINTINFO {
  gfx::DrawContext* dc = nullptr;
  IRECT rcPaint;  // left, top, right, bottom (right and bottom exclusive)
};

class CANVAS {
 public:
  CANVAS() = default;
  CANVAS(const CANVAS&) = delete;
  CANVAS& operator=(const CANVAS&) = delete;
  ~CANVAS();

  // ---- set-up and buffering ----
  gfx::Bitmap* Init();
  void Free();
  // Draws on a window outside its paint message: the canvas takes the
  // window's context and gives it back on release. A canvas already attached
  // keeps its target.
  gfx::DrawContext* AttachWindowDC(ui::Window* window);
  // The same over a context the caller keeps (an off-screen image standing
  // for a window).
  gfx::DrawContext* AttachWindowDC(gfx::DrawContext* window);
  void ReleaseWindowDC();
  // Makes the paint context the target (what the owner of a paint message
  // does), from what BeginPaint handed out or from a context and area.
  void AttachPaintDC(const ui::PaintInfo& paint);
  void AttachPaintDC(const PAINTINFO& paint);
  gfx::BkMode BeginBuffer();
  void FlushBuffer(int mode);
  void EndBuffer();
  int GetBufferBits();
  int PutBufferBits();
  void FreeBufferBits();
  bool IsBuffering() const { return bufferBitmap_ != nullptr; }

  // ---- drawing state ----
  const gfx::Pen* SelectPen(const gfx::Pen* pen);
  const gfx::Brush* SelectBrush(const gfx::Brush* brush);
  void SelectFont(const gfx::Font* font);
  gfx::Mix SetROP2(gfx::Mix mix);
  // Saves the target's state with the pen, brush and font the canvas
  // records; RestoreDC brings both back, so that what the canvas names as
  // selected is what the target has.
  int SaveDC();
  void RestoreDC();
  gfx::Color SetTextColor(gfx::Color color);
  gfx::Color SetBkColor(gfx::Color color);
  gfx::BkMode SetBkMode(gfx::BkMode mode);
  void SetTextColors(gfx::Color text, gfx::Color background);

  // ---- paths, lines and curves ----
  bool MoveTo(int32_t x, int32_t y);
  int32_t LineTo(int32_t x, int32_t y);
  int32_t QuadTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
  int32_t CurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y);
  void BeginPath(int32_t x, int32_t y);
  // arrowLength < 0: the "ClosepathArrowLen" preference.
  void ClosePath(bool withArrow, bool forced, int32_t arrowLength);
  void HLine(int32_t x1, int32_t x2, int32_t y);
  void VLine(int32_t y1, int32_t y2, int32_t x);
  void DrawCross(const IRECT& r);

  // ---- arrows ----
  void DrawArrowHead(double ux, double uy, int32_t x, int32_t y, double length);
  void LineToWithArrow(int32_t x, int32_t y, int32_t maxLength);
  void SmoothArrowTo(int32_t x, int32_t y, int32_t maxLength, gfx::Color color);
  void ArrowOnLine(int32_t x, int32_t y, int32_t maxLength, bool atEnd);
  void ArrowOnQuad(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t maxLength, bool atEnd);
  void ArrowOnCurve(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y,
                    int32_t maxLength, bool atEnd);

  // ---- anti-aliased pixels ----
  void BlendPixel(int32_t x, int32_t y, int32_t coverage, gfx::Color color);
  void SmoothLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, gfx::Color color);

  // ---- shapes, fills and feedback ----
  void Rectangle(const IRECT& r);
  void Ellipse(const IRECT& r);
  void DrawPointMark(int32_t x, int32_t y, int32_t size, bool square);
  void FillBlack(const IRECT& r);
  void FillWhite(const IRECT& r);
  void FillRect(const IRECT& r, const gfx::Brush* brush);
  void FillLightYellow(const IRECT& r);
  void FrameLightYellow(const IRECT& r);
  void FillButtonFace(const IRECT& r);
  void FrameButtonFace(const IRECT& r);
  void FillButtonShadow(const IRECT& r);
  void FrameBlack(const IRECT& r);
  void InvertRect(const IRECT& r);
  void DrawThickFrame(const IRECT& r, int32_t thickness);
  void DottedHLine(int32_t x1, int32_t x2, int32_t y, uint32_t rop);
  void DottedVLine(int32_t y1, int32_t y2, int32_t x, uint32_t rop);
  void DrawFocusRect(const IRECT& r, bool inclusive);
  void DrawFocusBands(const IRECT& r, uint32_t packedPoint);
  void DrawXorFrame(const IRECT& r);
  void DrawXorDisc(int32_t x, int32_t y, int32_t radius);

  // ---- 3D frames ----
  void DrawRaisedEdge(const IRECT& r);
  void DrawSunkenEdge(const IRECT& r);
  void DrawButtonFrameUp(const IRECT& r);
  void DrawButtonFrameDown(const IRECT& r);
  void DrawButtonUp(const IRECT& r);
  void DrawButtonDown(const IRECT& r);

  // ---- bitmaps ----
  void OpenBlitDC();
  void CloseBlitDC();
  int SelectBlitBitmap(gfx::Bitmap* bitmap);
  int BlitBitmap(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, uint32_t rop);
  int StretchBitmap(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                    int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
  int BlitBitmapAligned(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, uint32_t rop, uint32_t align);
  int BlitImageCell(gfx::Bitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t cell,
                    uint32_t rop, uint32_t align);
  void DrawMarker(int32_t x, int32_t y, int32_t kind);
  void DrawCenterMarker(const IRECT& r);
  void DrawCornerMarkers(const IRECT& r);

  // ---- text and numbers ----
  void DrawText(const IRECT& r, const std::string& text, uint32_t format, bool throughBitmap,
                uint32_t rop);
  void DrawBigNumber(int32_t x, int32_t y, int32_t value);
  int32_t DrawSmallNumber(int32_t x, int32_t y, int32_t value, uint32_t align, uint32_t rop);

  // ---- state read by owners ----
  gfx::DrawContext* target() const { return target_; }
  IPOINT current() const { return {currentX_, currentY_}; }
  int32_t segments() const { return segments_; }
  IRECT BufferRect() const;  // origin and size of the buffer in window coordinates
  // The 32-bit top-down copy of the buffer (blue, green, red, 0), after GetBufferBits.
  uint8_t* bufferBits() { return dibBits_.empty() ? nullptr : dibBits_.data(); }
  int32_t bufferWidth() const { return bufferWidth_; }
  int32_t bufferHeight() const { return bufferHeight_; }
  const gfx::Pen* currentPen() const { return currentPen_; }
  const gfx::Brush* currentBrush() const { return currentBrush_; }
  const gfx::Font* currentFont() const { return currentFont_; }

 private:
  int32_t currentX_ = 0, currentY_ = 0;
  int32_t pathStartX_ = 0, pathStartY_ = 0;
  std::unique_ptr<gfx::DrawContext> bufferDC_;
  std::unique_ptr<gfx::Bitmap> bufferBitmap_;
  int32_t bufferX_ = 0, bufferY_ = 0, bufferWidth_ = 0, bufferHeight_ = 0;
  std::vector<uint8_t> dibBits_;
  int32_t segments_ = 0;
  gfx::DrawContext* window_ = nullptr;
  ui::Window* windowOwner_ = nullptr;  // whose context windowDC_ is
  std::unique_ptr<gfx::DrawContext> windowDC_;
  gfx::DrawContext* target_ = nullptr;
  PAINTINFO paint_;
  std::unique_ptr<gfx::Bitmap> placeholder_;
  gfx::Bitmap* previousBlitBitmap_ = nullptr;
  int bufferSaveLevel_ = 0;
  const gfx::Pen* currentPen_ = nullptr;
  const gfx::Brush* currentBrush_ = nullptr;
  gfx::Bitmap* selectedBlitBitmap_ = nullptr;
  const gfx::Font* currentFont_ = nullptr;
  struct SavedSelection {
    const gfx::Pen* pen;
    const gfx::Brush* brush;
    const gfx::Font* font;
  };
  std::vector<SavedSelection> savedSelections_;
  std::unique_ptr<gfx::DrawContext> blitDC_;
  int savedLevel_ = 0;
};

// One paint message of a window drawn through a canvas: begins the window's
// paint and attaches its own canvas to it, with a buffer over the paint
// rectangle when asked. At its end a buffered canvas is copied to the
// window (FlushBuffer(1)), the canvas freed and the paint ended. A paint
// that got no context draws nothing, and is ended all the same.
class WINDOW_PAINT {
 public:
  enum Buffering { kDirect, kBuffered };

  WINDOW_PAINT(ui::Window* window, Buffering buffering);
  ~WINDOW_PAINT();
  WINDOW_PAINT(const WINDOW_PAINT&) = delete;
  WINDOW_PAINT& operator=(const WINDOW_PAINT&) = delete;

  // False when there is nothing to paint on.
  explicit operator bool() const { return info_.dc != nullptr; }
  CANVAS& canvas() { return canvas_; }
  // The context and the area as BeginPaint handed them out.
  const ui::PaintInfo& info() const { return info_; }

 private:
  ui::Window* window_ = nullptr;
  ui::PaintInfo info_;
  CANVAS canvas_;
};
