// The pixel grid of the button image editor.
//
// What it answers:
//   msg::kNcCreate        the owner-drawn button type, whatever the template says
//   msg::kLButtonDown     starts the tool at the pixel under the point and captures
//   msg::kMouseMove       free drawing with the pencil, the preview of the shapes
//   msg::kLButtonUp       ends the tool: the shape, the fill or the pick goes in
//   msg::kCancelMode      lets the capture go
//   msg::kSetCursor       the current tool's cursor
//   msg::kSysColorChange  the band pen again in the new button text colour
//   msg::kDrawItem        (reflected) the grid and the image's pixels
#include <algorithm>

#include "framework/kiv_edit_button_image.h"
#include "framework/kiv_global_data.h"

namespace kei = kiv_edit_image;

CKIVPixelEditor::CKIVPixelEditor(CKIVEditButtonImageDlg* owner) : m_pOwner(owner) {}

// The window goes while this object is still whole, so that messages sent during its destruction
// still reach this class's WindowProc.
CKIVPixelEditor::~CKIVPixelEditor() {
  if (created()) Destroy();
}

// Measures the cells from the client area at the time of the call, so call it again after the grid
// changes size. A client area of 162 x 152 with a 16 x 15 image gives cells of 160 / 16 = 10 by
// 150 / 15 = 10. Before the window exists the client area is empty and the cells come out as 1 x
// 1.
void CKIVPixelEditor::SetBitmap(gfx::Bitmap* bitmap) {
  m_pBitmap = bitmap;
  if (bitmap == nullptr) {
    m_nWidth = 0;
    m_nHeight = 0;
    return;
  }
  m_nWidth = bitmap->width();
  m_nHeight = bitmap->height();
  const gfx::Rect client = created() ? GetClientRect() : gfx::Rect{};
  const gfx::Size cell = kei::PixelCellSize({client.Width(), client.Height()},
                                            {m_nWidth, m_nHeight});
  m_nCellWidth = cell.cx;
  m_nCellHeight = cell.cy;
  // The pen is as wide as the smaller side of a cell, so that a previewed line looks about as
  // thick as the pixels it will set.
  m_pBandPen = std::make_unique<gfx::Pen>(gfx::Pen::Style::kSolid,
                                          std::min(m_nCellWidth, m_nCellHeight),
                                          ui::GetSysColor(ui::color::kButtonText));
}

// Holds a standard colour; the paint functions map it to the image's colour when they store it.
void CKIVPixelEditor::SetColor(gfx::Color color) {
  m_Color = color;
}

ui::LRESULT CKIVPixelEditor::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNcCreate:
      // The style must be in place before the base class handles the creation, hence the break
      // instead of a return.
      ModifyStyle(ui::bs::kTypeMask, ui::bs::kOwnerDraw);
      break;
    case ui::msg::kLButtonDown:
    // The second press of a quick pair arrives as a double click, and it has to draw like the
    // first.
    case ui::msg::kLButtonDblClk:
      OnLButtonDown(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kMouseMove:
      OnMouseMove(ui::LParamToPoint(lParam), wParam);
      return 0;
    case ui::msg::kLButtonUp:
      OnLButtonUp(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kCancelMode: {
      const ui::LRESULT result = ui::Button::WindowProc(message, wParam, lParam);
      // Without the capture, OnMouseMove and OnLButtonUp ignore the rest of the drag, so a
      // cancelled shape never enters the image. Pixels the pencil has already set stay.
      if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
      m_rectShape = {};
      return result;
    }
    case ui::msg::kSetCursor:
      // The low word is the hit-test code. Outside the client area, or for a tool without a
      // cursor, the base class chooses the cursor.
      if (ui::LowWord(uintptr_t(lParam)) == ui::ht::kClient && OnSetCursor()) return 1;
      break;
    case ui::msg::kSysColorChange:
      // Setting the same bitmap again is what rebuilds the band pen, since SetBitmap is where its
      // colour is read.
      SetBitmap(m_pBitmap);
      break;
    default:
      break;
  }
  return ui::Button::WindowProc(message, wParam, lParam);
}

bool CKIVPixelEditor::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                    ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item != nullptr && item->item == this && item->dc != nullptr) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

bool CKIVPixelEditor::OnSetCursor() {
  const int32_t id = kei::ToolCursorId(m_nTool);
  if (id == 0) return false;
  const ui::Cursor* cursor = ui::LoadCursor(id);
  if (cursor == nullptr) return false;
  ui::SetCursor(cursor);
  return true;
}

void CKIVPixelEditor::DrawItem(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  gfx::Rect r = item.rect;
  // Changed and SetPixelAt invalidate without erasing, so this fill is what removes an old shape
  // preview and covers the gaps between the cells.
  dc.FillRect(r, ui::GetSysColorBrush(ui::color::kButtonFace));
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};

  // The grid can be smaller than the client area: a width of 165 with 16 columns gives cells of
  // 163 / 16 = 10 and a grid of 160, and 3 pixels stay in the face colour.
  const gfx::Rect grid{r.left, r.top, r.left + m_nWidth * m_nCellWidth,
                       r.top + m_nHeight * m_nCellHeight};
  KIVDraw3dRect(dc, {grid.left - 1, grid.top - 1, grid.right + 1, grid.bottom + 1},
                ui::GetSysColor(ui::color::k3DDarkShadow),
                ui::GetSysColor(ui::color::kButtonHighlight));

  const gfx::Pen gridPen(gfx::Pen::Style::kSolid, 1, ui::GetSysColor(ui::color::kButtonShadow));
  const gfx::Pen* oldPen = dc.SelectPen(&gridPen);
  const gfx::Mix oldMix = dc.SetMix(gfx::Mix::kCopy);
  // Starts at 1 because the frame drawn above already closes the outer edges.
  for (int x = 1; x < m_nWidth; ++x) {
    dc.MoveTo(grid.left + x * m_nCellWidth, grid.top + 1);
    dc.LineTo(grid.left + x * m_nCellWidth, grid.bottom - 1);
  }
  for (int y = 1; y < m_nHeight; ++y) {
    dc.MoveTo(grid.left + 1, grid.top + y * m_nCellHeight);
    dc.LineTo(grid.right - 1, grid.top + y * m_nCellHeight);
  }
  // gridPen is local to this function, so it must be out of the context before it is destroyed.
  dc.SelectPen(oldPen);
  dc.SetMix(oldMix);

  if (m_pBitmap == nullptr) return;
  for (int x = 0; x < m_nWidth; ++x) {
    for (int y = 0; y < m_nHeight; ++y) {
      const gfx::Color color = kei::StandardColorOf(m_pBitmap->GetPixel(x, y));
      const gfx::Rect cell = kei::PixelCellRect({x, y}, {m_nCellWidth, m_nCellHeight});
      // PixelCellRect counts from a grid that starts at 1; this moves the cell to where the item's
      // rectangle starts. With cells of 10, column 1 covers 12 up to but not including 20, clear
      // of the grid line at 11.
      const gfx::Rect at{cell.left - 1 + r.left, cell.top - 1 + r.top, cell.right - 1 + r.left,
                         cell.bottom - 1 + r.top};
      // Small cells have no room left inside their margins: a width of 2 runs from left + 1 to
      // left + 1.
      if (at.IsEmpty()) continue;
      auto brush = gfx::Brush::Solid(color);
      dc.FillRect(at, brush.get());
    }
  }
}

// The pencil passes false because it has invalidated its own cell; a fill or a shape can touch
// many cells and passes true, which also clears the drag preview.
void CKIVPixelEditor::Changed(bool wholeEditor) {
  if (wholeEditor) Invalidate(nullptr, false);
  if (m_pOwner != nullptr && ui::IsWindow(m_pOwner)) m_pOwner->InvalidatePreview();
}

// Needs a bitmap; the three mouse handlers check for one before they call it.
void CKIVPixelEditor::SetPixelAt(gfx::Point point) {
  const gfx::Point pixel =
      kei::PixelAtPoint(point, {m_nCellWidth, m_nCellHeight}, {m_nWidth, m_nHeight});
  kei::PaintImagePixel(*m_pBitmap, pixel, m_Color);
  const gfx::Rect cell = kei::PixelCellRect(pixel, {m_nCellWidth, m_nCellHeight});
  Invalidate(&cell, false);
  Changed(false);
}

// The pencil paints at once and a shape notes its first pixel, while the fill and the picker wait
// for the button to come up.
void CKIVPixelEditor::OnLButtonDown(gfx::Point point) {
  if (m_pBitmap == nullptr) return;
  const gfx::Point pixel =
      kei::PixelAtPoint(point, {m_nCellWidth, m_nCellHeight}, {m_nWidth, m_nHeight});
  switch (m_nTool) {
    case kei::kPencil:
      SetPixelAt(point);
      break;
    case kei::kLine:
    case kei::kRectangle:
    case kei::kEllipse:
      // Equal ends mean that no preview is on the screen yet; left and top stay fixed during the
      // drag.
      m_rectShape = {pixel.x, pixel.y, pixel.x, pixel.y};
      break;
    default:
      break;
  }
  // Taken for each tool, because OnLButtonUp does nothing without the capture.
  if (ui::IsWindow(this)) SetCapture();
}

// The caller sets the pen, the empty brush and the inverting mix. Ends lie on cell centres: with
// cells of 10, column 3 gives 3 * 10 + 1 + 5 = 36.
void CKIVPixelEditor::DrawShapePreview(gfx::DrawContext& dc, const gfx::Rect& shape) {
  const gfx::Size cell{m_nCellWidth, m_nCellHeight};
  const gfx::Point from = kei::PixelCellCentre({shape.left, shape.top}, cell);
  const gfx::Point to = kei::PixelCellCentre({shape.right, shape.bottom}, cell);
  if (m_nTool == kei::kLine) {
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
  } else if (m_nTool == kei::kRectangle) {
    dc.Rectangle(from.x, from.y, to.x, to.y);
  } else if (m_nTool == kei::kEllipse) {
    dc.Ellipse(from.x, from.y, to.x, to.y);
  }
}

void CKIVPixelEditor::OnMouseMove(gfx::Point point, ui::WPARAM keys) {
  if (m_pBitmap == nullptr || !(keys & ui::mk::kLButton) || ui::Window::GetCapture() != this)
    return;
  const gfx::Rect client = GetClientRect();
  // A captured mouse can report points outside the window. The inner max keeps the upper limit
  // from falling below the lower one in an empty client area, which std::clamp does not allow.
  point.x = std::clamp(point.x, client.left, std::max(client.left, client.right - 1));
  point.y = std::clamp(point.y, client.top, std::max(client.top, client.bottom - 1));
  if (m_nTool == kei::kPencil) {
    SetPixelAt(point);
    return;
  }
  if (m_nTool != kei::kLine && m_nTool != kei::kRectangle && m_nTool != kei::kEllipse) return;

  const gfx::Point pixel =
      kei::PixelAtPoint(point, {m_nCellWidth, m_nCellHeight}, {m_nWidth, m_nHeight});
  // Movement inside the same cell changes nothing, so the preview is left alone and does not
  // flicker.
  if (pixel.x == m_rectShape.right && pixel.y == m_rectShape.bottom) return;
  std::unique_ptr<gfx::DrawContext> dc = GetDC();
  if (!dc) return;
  // The band pen is wide and would otherwise paint over the frame when a shape runs along the
  // edge.
  dc->IntersectClipRect({2, 2, 1 + m_nWidth * m_nCellWidth, 1 + m_nHeight * m_nCellHeight});
  if (m_pBandPen) dc->SelectPen(m_pBandPen.get());
  dc->SelectBrush(gfx::DrawContext::StockNullBrush());
  dc->SetMix(gfx::Mix::kNot);
  // With equal ends nothing was drawn, and an inverting stroke meant to erase would draw instead.
  const bool hadShape = m_rectShape.left != m_rectShape.right || m_rectShape.top != m_rectShape.bottom;
  if (hadShape) DrawShapePreview(*dc, m_rectShape);
  // The new end is stored after the old shape has been inverted away, since erasing needs exactly
  // the old coordinates.
  m_rectShape.right = pixel.x;
  m_rectShape.bottom = pixel.y;
  if (m_rectShape.left != m_rectShape.right || m_rectShape.top != m_rectShape.bottom)
    DrawShapePreview(*dc, m_rectShape);
  // The band pen belongs to the editor and may be replaced later, so the context must not keep it.
  dc->SelectPen(gfx::DrawContext::StockBlackPen());
  ReleaseDC(std::move(dc));
}

void CKIVPixelEditor::OnLButtonUp(gfx::Point point) {
  // A release whose press was elsewhere, or whose drag was cancelled, ends here.
  if (ui::Window::GetCapture() != this) return;
  ui::Window::ReleaseCapture();
  if (m_pBitmap == nullptr) return;
  const gfx::Size cell{m_nCellWidth, m_nCellHeight};
  const gfx::Size size{m_nWidth, m_nHeight};
  const gfx::Point pixel = kei::PixelAtPoint(point, cell, size);
  // Copied before the shape is reset below. The other end comes from the release point, limited to
  // the image, and not from the last preview.
  const gfx::Point start{m_rectShape.left, m_rectShape.top};
  m_rectShape = {};
  switch (m_nTool) {
    case kei::kPencil:
      SetPixelAt(point);
      break;
    case kei::kFill:
      kei::FillImageArea(*m_pBitmap, pixel, m_Color);
      Changed(true);
      break;
    case kei::kLine:
      kei::PaintImageLine(*m_pBitmap, start, pixel, m_Color);
      Changed(true);
      break;
    case kei::kRectangle:
      kei::PaintImageRectangle(*m_pBitmap, start, pixel, m_Color);
      Changed(true);
      break;
    case kei::kEllipse:
      kei::PaintImageEllipse(*m_pBitmap, start, pixel, m_Color);
      Changed(true);
      break;
    case kei::kPicker:
      if (m_pOwner != nullptr)
        m_pOwner->OnColorPicked(kei::StandardColorOf(m_pBitmap->GetPixel(pixel.x, pixel.y)));
      break;
    default:
      break;
  }
}
