// The shape interface's own operations. Each plug-in library compiles its
// own hidden copy of this file; the program's copy gives the interface its
// type information, which the program's calls through PRIM_BASE refer to.
#include "views/prim_base.h"

#include <cmath>
#include <cstdlib>

namespace {

// GetHandle grows the handles for an index past the end; an index this far
// out is no handle any shape has, so it reads (0, 0) without a huge block.
constexpr int32_t kPrimMaxGrownHandle = 65535;

int64_t PrimScreenProduct(int64_t v, double scale) {
  // The nearest integer with halves going down, held to the 32-bit range.
  double r = std::ceil(double(v) * scale - 0.5);
  if (std::isnan(r)) return 0;
  return r < -2147483648.0 ? INT32_MIN : r > 2147483647.0 ? INT32_MAX : int64_t(r);
}

int32_t PrimHold32(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

}  // namespace

PRIM_BASE::PRIM_BASE(res::ModuleId moduleId) : module(moduleId) {
  handles.growBy = 8;
  contour.Init(1);
}

PRIM_BASE::~PRIM_BASE() {
  memDC.reset();
  pen.reset();
  bitmap.reset();
}

int32_t PRIM_BASE::GetHandleCount() { return handles.Count(); }

void PRIM_BASE::GetHandle(IPOINT* out, int32_t i) {
  if (!out) return;
  if (i < 0 || i > kPrimMaxGrownHandle) {
    *out = IPOINT{};
    return;
  }
  *out = *handles.ElementAtGrow(i);
}

void PRIM_BASE::SetMapping(const VIEWTRANSFORM* newMapping) {
  if (newMapping) mapping = *newMapping;
}

gfx::Point PRIM_BASE::ToScreen(int64_t x, int64_t y) const {
  int64_t sx = int64_t(mapping.xOffset) + PrimScreenProduct(x, mapping.xScale);
  int64_t sy = int64_t(mapping.yOffset) + PrimScreenProduct(y, mapping.yScale);
  return gfx::Point{PrimHold32(sx), PrimHold32(sy)};
}

int32_t PRIM_BASE::HitHandle(IPOINT pixel) {
  for (int32_t i = 0; i < handles.Count(); ++i) {
    const IPOINT& h = handles.data()[i];
    gfx::Point p = ToScreen(h.x, h.y);
    if (std::llabs(int64_t(p.x) - pixel.x) <= kPrimHitDistance &&
        std::llabs(int64_t(p.y) - pixel.y) <= kPrimHitDistance)
      return i;
  }
  return -1;
}

int32_t PRIM_BASE::CreateResources() {
  ReleaseResources();
  pen = std::make_unique<gfx::Pen>(gfx::Pen::Style::kSolid, 0, gfx::Rgb(0, 0, 192));
  res::PICTURE picture;
  if (res::LoadBitmapPicture(bitmapId, &picture, module) && picture.width > 0 && picture.height > 0) {
    bitmap = gfx::Bitmap::Create(picture.width, picture.height, 32);
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x)
        bitmap->SetPixel(x, y, picture.colors[size_t(y) * size_t(picture.width) + size_t(x)]);
    cellWidth = cellHeight = picture.height / 3;
  } else {
    cellWidth = cellHeight = 0;
  }
  memDC = std::make_unique<gfx::DrawContext>();
  if (bitmap) memDC->SelectBitmap(bitmap.get());
  return 0;
}

void PRIM_BASE::DrawHandles(gfx::DrawContext* dc) {
  if (!dc || !memDC || !bitmap || cellWidth <= 0) return;
  const gfx::Pen* previous = dc->SelectPen(pen.get());
  for (int32_t i = 0; i < handles.Count(); ++i) {
    const IPOINT& h = handles.data()[i];
    gfx::Point p = ToScreen(h.x, h.y);
    int32_t sourceX = i == 0 ? cellWidth : 0;
    int32_t x = PrimHold32(int64_t(p.x) - cellWidth / 2);
    int32_t y = PrimHold32(int64_t(p.y) - cellHeight / 2);
    // The mask clears the mark's pixels and keeps the rest; the image, black
    // outside the mark, then paints the mark into the hole.
    dc->BitBlt(x, y, cellWidth, cellHeight, *memDC, sourceX, cellHeight, gfx::rop::kSrcAnd);
    dc->BitBlt(x, y, cellWidth, cellHeight, *memDC, sourceX, 0, gfx::rop::kSrcPaint);
  }
  // The pen is the shape's and dies with ReleaseResources: the caller's
  // context must not keep it.
  dc->SelectPen(previous);
}

void PRIM_BASE::DrawShape(gfx::DrawContext*) {}

void PRIM_BASE::ReleaseResources() {
  memDC.reset();
  pen.reset();
  bitmap.reset();
  cellWidth = cellHeight = 0;
}

int32_t PRIM_BASE::GetContour(CONTOUR* destination) {
  BuildContour();
  // The destination's own copy operation, so that the nodes land in the
  // caller's memory and the caller frees them with its own allocator.
  if (destination) destination->AssignOutline(&contour);
  return contour.NodeCount();
}

void PRIM_BASE::GetBounds(gfx::Rect*) {}

int32_t PRIM_BASE::EditProperties(ui::Window*) { return 0; }

int32_t PRIM_BASE::HasProperties() { return 0; }

void PRIM_BASE::StartContour(int64_t x, int64_t y) {
  contour.Clear();
  NODE_BUFFER buffer;
  buffer.node.header = kPrimMoveNode;
  buffer.points[0] = SPOINT::Clamped(x, y);
  contour.AppendNode(&buffer.node);
}

void PRIM_BASE::AddLineNode(int64_t x, int64_t y) {
  NODE_BUFFER buffer;
  buffer.node.header = kPrimLineNode;
  buffer.points[0] = SPOINT::Clamped(x, y);
  contour.AppendNode(&buffer.node);
}

void PRIM_BASE::AddCurveNode(const int64_t (&points)[6]) {
  NODE_BUFFER buffer;
  buffer.node.header = kPrimCurveNode;
  for (int k = 0; k < 3; ++k) buffer.points[k] = SPOINT::Clamped(points[2 * k], points[2 * k + 1]);
  contour.AppendNode(&buffer.node);
}
