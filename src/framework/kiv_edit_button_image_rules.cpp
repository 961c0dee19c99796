// The button image editor's rules over plain records: the pixel grid's
// mapping, the colour convention of the image, the inclusive shapes, the
// fill and the paste placement.
#include <algorithm>

#include "framework/kiv_edit_button_image.h"
#include "framework/kiv_image_list.h"
#include "platform/window.h"

namespace kiv_edit_image {

int32_t ToolCursorId(int tool) {
  switch (tool) {
    case kPencil:
      return 16144;
    case kFill:
      return 16142;
    case kLine:
      return 16143;
    case kRectangle:
      return 16140;
    case kEllipse:
      return 16141;
    case kPicker:
      return 16145;
    default:
      return 0;
  }
}

gfx::Size PixelCellSize(gfx::Size client, gfx::Size image) {
  // The grid keeps a pixel of frame on every side.
  const int32_t width = std::max(0, client.cx - 2);
  const int32_t height = std::max(0, client.cy - 2);
  const int32_t cx = image.cx > 0 ? width / image.cx : 0;
  const int32_t cy = image.cy > 0 ? height / image.cy : 0;
  return {std::max(1, cx), std::max(1, cy)};
}

gfx::Point PixelAtPoint(gfx::Point client, gfx::Size cell, gfx::Size image) {
  const int32_t cx = std::max(1, cell.cx);
  const int32_t cy = std::max(1, cell.cy);
  // A point left of or above the grid counts as its first column or row
  // (integer division truncates towards zero, and limiting does the rest).
  const int32_t column = (client.x - 1) / cx;
  const int32_t row = (client.y - 1) / cy;
  return {std::clamp(column, 0, std::max(0, image.cx - 1)),
          std::clamp(row, 0, std::max(0, image.cy - 1))};
}

gfx::Point PixelCellCentre(gfx::Point pixel, gfx::Size cell) {
  return {pixel.x * cell.cx + 1 + cell.cx / 2, pixel.y * cell.cy + 1 + cell.cy / 2};
}

gfx::Rect PixelCellRect(gfx::Point pixel, gfx::Size cell) {
  const int32_t left = pixel.x * cell.cx + 1;
  const int32_t top = pixel.y * cell.cy + 1;
  // The cell less its grid line on the right and bottom and a pixel of
  // margin on the left and top.
  return {left + 1, top + 1, left + cell.cx - 1, top + cell.cy - 1};
}

gfx::Rect InclusiveShapeRect(gfx::Point start, gfx::Point end) {
  return {std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x) + 1,
          std::max(start.y, end.y) + 1};
}

gfx::Point PastePlacement(gfx::Size image, gfx::Size picture) {
  return {std::max(0, (image.cx - picture.cx) / 2), std::max(0, (image.cy - picture.cy) / 2)};
}

gfx::Color ImageColorOf(gfx::Color standard) {
  return MapStandardToSystemColor(standard & 0xFFFFFF);
}

gfx::Color StandardColorOf(gfx::Color stored) {
  return MapSystemToStandardColor(stored & 0xFFFFFF);
}

namespace {

// A context drawing into the image with a one-pixel pen of the image colour
// and no fill.
class ImagePainter {
 public:
  ImagePainter(gfx::Bitmap& image, gfx::Color color)
      : pen_(gfx::Pen::Style::kSolid, 1, ImageColorOf(color)) {
    dc_.SelectBitmap(&image);
    dc_.SelectPen(&pen_);
    dc_.SelectBrush(gfx::DrawContext::StockNullBrush());
    dc_.SetMix(gfx::Mix::kCopy);
  }
  ~ImagePainter() { dc_.SelectPen(gfx::DrawContext::StockBlackPen()); }
  ImagePainter(const ImagePainter&) = delete;
  ImagePainter& operator=(const ImagePainter&) = delete;
  gfx::DrawContext& dc() { return dc_; }

 private:
  gfx::Pen pen_;
  gfx::DrawContext dc_;
};

bool EditImageInside(const gfx::Bitmap& image, gfx::Point p) {
  return p.x >= 0 && p.y >= 0 && p.x < image.width() && p.y < image.height();
}

}  // namespace

void PaintImagePixel(gfx::Bitmap& image, gfx::Point pixel, gfx::Color color) {
  if (EditImageInside(image, pixel)) image.SetPixel(pixel.x, pixel.y, ImageColorOf(color));
}

void PaintImageLine(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color) {
  if (start.x != end.x || start.y != end.y) {
    ImagePainter painter(image, color);
    painter.dc().MoveTo(start.x, start.y);
    // A line leaves out its last pixel; it is set below.
    painter.dc().LineTo(end.x, end.y);
  }
  PaintImagePixel(image, end, color);
}

void PaintImageRectangle(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color) {
  if (start.x == end.x && start.y == end.y) {
    PaintImagePixel(image, end, color);
    return;
  }
  const gfx::Rect r = InclusiveShapeRect(start, end);
  ImagePainter painter(image, color);
  painter.dc().Rectangle(r.left, r.top, r.right, r.bottom);
}

void PaintImageEllipse(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color) {
  if (start.x == end.x && start.y == end.y) {
    PaintImagePixel(image, end, color);
    return;
  }
  const gfx::Rect r = InclusiveShapeRect(start, end);
  ImagePainter painter(image, color);
  painter.dc().Ellipse(r.left, r.top, r.right, r.bottom);
}

bool FillImageArea(gfx::Bitmap& image, gfx::Point pixel, gfx::Color color) {
  if (!EditImageInside(image, pixel)) return false;
  const gfx::Color area = image.GetPixel(pixel.x, pixel.y);
  const gfx::Color fill = ImageColorOf(color);
  if (area == fill) return true;
  auto brush = gfx::Brush::Solid(fill);
  gfx::DrawContext dc;
  dc.SelectBitmap(&image);
  dc.SelectBrush(brush.get());
  const bool done = gfx::FloodFill(dc, pixel.x, pixel.y, area, gfx::FloodMode::kSurface);
  dc.SelectBrush(gfx::DrawContext::StockWhiteBrush());
  return done;
}

void ClearImage(gfx::Bitmap& image) {
  gfx::DrawContext dc;
  dc.SelectBitmap(&image);
  dc.FillRect({0, 0, image.width(), image.height()},
              ui::GetSysColorBrush(ui::color::kButtonFace));
}

void PasteIntoImage(gfx::Bitmap& image, const gfx::Bitmap& picture) {
  ClearImage(image);
  const gfx::Point at = PastePlacement({image.width(), image.height()},
                                       {picture.width(), picture.height()});
  // Only what both hold: a larger picture gives its top-left part, a smaller
  // one all of its pixels and no more.
  const int32_t width = std::min(picture.width(), image.width() - at.x);
  const int32_t height = std::min(picture.height(), image.height() - at.y);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetPixel(at.x + x, at.y + y, ImageColorOf(picture.GetPixel(x, y)));
}

}  // namespace kiv_edit_image
