// Push-button frames and the glyphs of caption buttons. Everything is drawn
// with FillRect runs, so the context's clip holds and every pixel is exact at
// any size.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace gfx {
namespace {

// One-pixel lines along the top and left in one colour, then along the
// bottom and right in the other (which so takes the two far corners).
void ButtonEdgeLines(DrawContext& dc, const Rect& r, Color topLeft, Color bottomRight) {
  if (r.IsEmpty()) return;
  const std::unique_ptr<Brush> a = Brush::Solid(topLeft);
  const std::unique_ptr<Brush> b = Brush::Solid(bottomRight);
  dc.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, a.get());
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, a.get());
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, b.get());
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, b.get());
}

Rect ButtonInset(const Rect& r, int32_t by) {
  const int32_t left = r.left + by;
  const int32_t top = r.top + by;
  return Rect{left, top, std::max(left, r.right - by), std::max(top, r.bottom - by)};
}

// A glyph as a square of pixels, row by row.
class GlyphMask {
 public:
  explicit GlyphMask(int32_t side) : side_(side), bits_(size_t(side) * size_t(side), false) {}
  int32_t side() const { return side_; }
  void Set(int32_t x, int32_t y, bool on = true) {
    if (x >= 0 && y >= 0 && x < side_ && y < side_)
      bits_[size_t(y) * size_t(side_) + size_t(x)] = on;
  }
  bool Get(int32_t x, int32_t y) const { return bits_[size_t(y) * size_t(side_) + size_t(x)]; }
  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, bool on = true) {
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x)
        Set(x, y, on);
  }
  // A window outline at (x, y) of the given side: a title bar of `title`
  // rows, one-pixel sides and bottom; its inside is cleared, so an outline
  // drawn over another hides what it covers.
  void Outline(int32_t x, int32_t y, int32_t side, int32_t title) {
    Fill(x, y, x + side, y + side, true);
    Fill(x + 1, y + title, x + side - 1, y + side - 1, false);
  }
  // Paints the set pixels with their top-left at (x, y), a run per row.
  void Paint(DrawContext& dc, int32_t x, int32_t y, Color color) const {
    const std::unique_ptr<Brush> ink = Brush::Solid(color);
    for (int32_t row = 0; row < side_; ++row) {
      int32_t col = 0;
      while (col < side_) {
        if (!Get(col, row)) {
          ++col;
          continue;
        }
        const int32_t start = col;
        while (col < side_ && Get(col, row))
          ++col;
        dc.FillRect(Rect{x + start, y + row, x + col, y + row + 1}, ink.get());
      }
    }
  }

 private:
  int32_t side_;
  std::vector<bool> bits_;
};

// Glyphs stop growing here, whatever the button's size.
constexpr int64_t kMaxGlyph = 256;

GlyphMask MakeGlyph(CaptionGlyph glyph, int32_t side) {
  GlyphMask m(side);
  const int32_t stroke = side >= 7 ? 2 : 1;
  const int32_t title = side >= 4 ? 2 : 1;
  switch (glyph) {
    case CaptionGlyph::kMinimize:
      m.Fill(0, side - stroke, std::max(stroke, side * 2 / 3), side);
      break;
    case CaptionGlyph::kMaximize:
      m.Outline(0, 0, side, title);
      break;
    case CaptionGlyph::kRestore: {
      const int32_t small = std::max(3, (side * 3 + 2) / 4);
      const int32_t smallTitle = small >= 6 ? 2 : 1;
      m.Outline(side - small, 0, small, smallTitle);
      m.Outline(0, side - small, small, smallTitle);
      break;
    }
    case CaptionGlyph::kClose:
      // A thick cross is one row shorter than it is wide, so that both its
      // strokes keep their thickness to their ends.
      for (int32_t i = 0; i + stroke - 1 < side; ++i) {
        for (int32_t k = 0; k < stroke; ++k) {
          m.Set(i + k, i);
          m.Set(side - 1 - i - k, i);
        }
      }
      break;
  }
  return m;
}

}  // namespace

Rect ButtonFaceRect(const Rect& button) {
  return ButtonInset(button, kButtonEdge);
}

void DrawButtonFrame(DrawContext& dc, const Rect& button, ButtonLook look,
                     const ButtonColors& colors) {
  if (button.IsEmpty()) return;
  if (look == ButtonLook::kRaised) {
    ButtonEdgeLines(dc, button, colors.light, colors.darkShadow);
    ButtonEdgeLines(dc, ButtonInset(button, 1), colors.highlight, colors.shadow);
  } else {
    ButtonEdgeLines(dc, button, colors.darkShadow, colors.highlight);
    ButtonEdgeLines(dc, ButtonInset(button, 1), colors.shadow, colors.light);
  }
  const std::unique_ptr<Brush> face = Brush::Solid(colors.face);
  dc.FillRect(ButtonFaceRect(button), face.get());
}

void DrawCaptionButton(DrawContext& dc, const Rect& button, CaptionGlyph glyph, uint32_t state,
                       const ButtonColors& colors) {
  if (button.IsEmpty()) return;
  const bool pushed = (state & caption_state::kPushed) != 0;
  DrawButtonFrame(dc, button, pushed ? ButtonLook::kPushed : ButtonLook::kRaised, colors);
  const Rect face = ButtonFaceRect(button);
  const int64_t width = int64_t(face.right) - face.left;
  const int64_t height = int64_t(face.bottom) - face.top;
  const int32_t side = int32_t(std::clamp<int64_t>(std::min(width, height) * 2 / 3, 3, kMaxGlyph));
  const GlyphMask mask = MakeGlyph(glyph, side);
  const int32_t x = int32_t(face.left + (width - side) / 2 + (pushed ? 1 : 0));
  const int32_t y = int32_t(face.top + (height - side) / 2 + (pushed ? 1 : 0));
  if (state & caption_state::kInactive) {
    mask.Paint(dc, x + 1, y + 1, colors.highlight);
    mask.Paint(dc, x, y, colors.grayText);
  } else {
    mask.Paint(dc, x, y, colors.text);
  }
}

}  // namespace gfx
