// Painting of the colour picker: the swatch, the luminance bar, the plane,
// the cells and the marker, double-buffered. The cells of the honeycomb and
// the grey strip are laid out here too, on the first paint.
#include <algorithm>
#include <memory>

#include "framework/kiv_color_selector.h"
#include "framework/kiv_global_data.h"
#include "platform/window.h"
#include "views/color_model.h"

namespace {

// The hexagon factors the cell layout was made with, in single precision.
constexpr float kSelectorTanThirty = 0.57735026f;
constexpr float kSelectorSinSixty = 0.8660254f;

// A one-pixel frame: the first colour along the top and left, the second
// along the right and bottom (which own the corners they share).
void SelectorFrame3D(gfx::DrawContext& dc, const ui::Rect& r, gfx::Color topLeft,
                     gfx::Color bottomRight) {
  if (r.IsEmpty()) return;
  const auto light = gfx::Brush::Solid(topLeft);
  const auto dark = gfx::Brush::Solid(bottomRight);
  dc.FillRect({r.left, r.top, r.right - 1, r.top + 1}, light.get());
  dc.FillRect({r.left, r.top, r.left + 1, r.bottom - 1}, light.get());
  dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark.get());
  dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark.get());
}

void SelectorFillSolid(gfx::DrawContext& dc, const ui::Rect& r, gfx::Color color) {
  const auto brush = gfx::Brush::Solid(color);
  dc.FillRect(r, brush.get());
}

// A hexagon of the size centred at (x, y) as a region, for painting frames
// and for hit testing alike.
gfx::Region SelectorHexagonRegion(int x, int y, int size) {
  ui::Point corners[6];
  CKIVColorCell::CalcHexagon(x, y, size, corners);
  return gfx::Region::FromPolygon(corners, 6, gfx::FillRule::kAlternate);
}

}  // namespace

void CKIVColorCell::DrawSelected(gfx::DrawContext& dc) const {
  // White above, black around and black inside: the cell reads as pressed
  // into the honeycomb whatever its own colour.
  gfx::FrameRegion(dc, SelectorHexagonRegion(m_nX, m_nY - 1, m_nSize + 2),
                   gfx::DrawContext::StockWhiteBrush(), 2, 2);
  gfx::FrameRegion(dc, SelectorHexagonRegion(m_nX, m_nY, m_nSize + 2),
                   gfx::DrawContext::StockBlackBrush(), 1, 1);
  gfx::FrameRegion(dc, SelectorHexagonRegion(m_nX, m_nY, m_nSize - 1),
                   gfx::DrawContext::StockBlackBrush(), 1, 1);
}

int CKIVColorSelectorCtrl::GetSelectedCell() const {
  for (size_t i = m_Cells.size(); i-- > 0;)
    if (m_Cells[i]->m_Color == m_Color) return int(i);
  return -1;
}

bool CKIVColorSelectorCtrl::PlaneUsable() const {
  if (!ui::IsWindow(this)) return false;
  const ui::Rect client = GetClientRect();
  return client.Width() > 0 && client.Height() > 0;
}

ui::Point CKIVColorSelectorCtrl::GetMarkerPos() const {
  const ui::Rect client = ui::IsWindow(this) ? GetClientRect() : ui::Rect{};
  switch (m_nType) {
    case kLuminanceBar:
      return {m_nBarWidth + client.left + 6, YFromLuminance(m_dLuminance)};
    case kPlane:
      return {int(client.Width() * ClampUnit(m_dHue)),
              int((1 - ClampUnit(m_dSaturation)) * client.Height())};
    default:
      return {0, 0};
  }
}

ui::Rect CKIVColorSelectorCtrl::GetMarkerRect() const {
  int side = 0;
  if (m_nType == kLuminanceBar)
    side = 9;
  else if (m_nType == kPlane)
    side = 19;
  else
    return {};
  const ui::Point centre = GetMarkerPos();
  const int left = centre.x - side / 2;
  const int top = centre.y - side / 2;
  return {left, top, left + side, top + side};
}

void CKIVColorSelectorCtrl::AddCell(int x, int y, int size, gfx::Color color,
                                    gfx::Color unsnapped) {
  auto cell = std::make_unique<CKIVColorCell>();
  cell->m_nX = x;
  cell->m_nY = y;
  cell->m_nSize = size;
  cell->m_Color = color;
  cell->m_DrawColor = color;
  // A palette screen shows the palette's nearest entry. Without a palette
  // the cell keeps its own colour, which the screen maps as it can.
  if (KIVGlobal().nBitsPerPixel == 8 && m_pPalette != nullptr && m_pPalette->size() > 0) {
    const size_t index = m_pPalette->NearestIndex(unsnapped);
    if (index <= 0xFFFF) cell->m_DrawColor = gfx::PaletteIndex(uint16_t(index));
  }
  CKIVColorCell::CalcHexagon(x, y, size, cell->m_Corners);
  m_Cells.push_back(std::move(cell));
}

void CKIVColorSelectorCtrl::BuildCells() {
  if (!m_Cells.empty()) return;
  if (m_nType == kHexagons)
    BuildHexagons();
  else if (m_nType == kGreys)
    BuildGreys();
}

void CKIVColorSelectorCtrl::BuildHexagons() {
  ui::Rect square = GetClientRect();
  if (square.Width() > square.Height()) {
    const int d = (square.Width() - square.Height()) / 2;
    square.left += d;
    square.right -= d;
  } else {
    const int d = (square.Height() - square.Width()) / 2;
    square.top += d;
    square.bottom -= d;
  }
  const int size = square.Width() / 13 + 1;
  const int cx = (square.left + square.right) / 2;
  const int cy = (square.top + square.bottom) / 2;

  const gfx::Color white = gfx::Rgb(255, 255, 255);
  AddCell(cx, cy, size, white, white);

  // Six directions, walked anticlockwise on the screen from the east.
  const float directions[6][2] = {{-0.5f, kSelectorSinSixty}, {-1.0f, 0.0f},
                                  {-0.5f, -kSelectorSinSixty}, {0.5f, -kSelectorSinSixty},
                                  {1.0f, 0.0f},               {0.5f, kSelectorSinSixty}};
  for (int ring = 1; ring <= 6; ++ring) {
    // Darker outwards: 6/7 + 0.1 on the innermost ring, 1/7 + 0.1 outermost.
    const float luminance = float(double(7 - ring) / 7 + 0.1);
    int x = cx + ring * size;
    int y = cy;
    for (const auto& direction : directions) {
      const int dx = int(float(size) * direction[0]);
      const int dy = int(float(size) * direction[1]);
      for (int step = 0; step < ring; ++step) {
        const float hue = float(AngleOf(x - cx, y - cy));
        const gfx::Color exact = HLStoRGBDegrees(hue, luminance, 1.0f);
        const gfx::Color snapped = gfx::Rgb(uint8_t(SnapComponent(gfx::Red(exact), 16)),
                                            uint8_t(SnapComponent(gfx::Green(exact), 16)),
                                            uint8_t(SnapComponent(gfx::Blue(exact), 16)));
        AddCell(x, y, size, snapped, exact);
        x += dx;
        y += dy;
      }
    }
  }
}

void CKIVColorSelectorCtrl::BuildGreys() {
  const ui::Rect client = GetClientRect();
  int w = std::min(client.Height() / 2 - 2, client.Width() / 13);
  if (w % 2 != 0) ++w;
  const int cy = (client.top + client.bottom) / 2;
  const int e = int(float(w) * kSelectorTanThirty * 1.5f);
  const int y1 = cy - e / 2;
  const int y2 = y1 + e;

  // The first pass only measures where the greys end, so that the second
  // centres the strip (13 cells wide) in the control.
  int x0 = client.left;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      const gfx::Color white = gfx::Rgb(255, 255, 255);
      AddCell(x0 + w, cy, 2 * w, white, white);
    }
    int x = x0 + 3 * w;
    int y = y1;
    int lastX = x;
    for (int level = 240; level >= 30; level -= 15) {
      if (pass == 1) {
        const uint8_t snapped = uint8_t(SnapComponent(level, 7));
        AddCell(x, y, w, gfx::Rgb(snapped, snapped, snapped),
                gfx::Rgb(uint8_t(level), uint8_t(level), uint8_t(level)));
      }
      lastX = x;
      x += w / 2;
      y = y == y1 ? y2 : y1;
    }
    if (pass == 0) {
      x0 = (client.right - w / 2 - x - 2 * w) / 2;
    } else {
      const gfx::Color black = gfx::Rgb(0, 0, 0);
      AddCell(lastX + 2 * w - 1, cy, 2 * w, black, black);
    }
  }
}

void CKIVColorSelectorCtrl::DrawCells(gfx::DrawContext& dc) {
  dc.FillRect(GetClientRect(), KIVGlobal().brBtnFace);
  const gfx::Pen* oldPen = dc.pen();
  const gfx::Brush* oldBrush = dc.brush();
  for (const auto& cell : m_Cells) {
    const gfx::Pen pen(gfx::Pen::Style::kSolid, 1, cell->m_DrawColor);
    const auto brush = gfx::Brush::Solid(cell->m_DrawColor);
    dc.SelectPen(&pen);
    dc.SelectBrush(brush.get());
    dc.Polygon(cell->m_Corners, 6);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
  }
  const int selected = GetSelectedCell();
  if (selected >= 0) m_Cells[size_t(selected)]->DrawSelected(dc);
}

void CKIVColorSelectorCtrl::DrawPlane(gfx::DrawContext& dc) {
  // A plane without width or height has nothing to show.
  if (!PlaneUsable()) return;
  const ui::Rect client = GetClientRect();
  const int width = client.Width();
  const int height = client.Height();
  if (!m_pPlaneBitmap) {
    auto bitmap = gfx::Bitmap::Create(width, height, 32);
    if (!bitmap) return;
    // Few colours: blocks of 4 x 4, each of one colour, show the plane
    // without a dither of single pixels.
    const int step = KIVGlobal().nBitsPerPixel <= 8 ? 4 : 1;
    gfx::DrawContext memory;
    memory.SelectBitmap(bitmap.get());
    for (int r = 0; r < height; r += step) {
      const double saturation = double(r) / height;
      for (int x = 0; x < width; x += step) {
        const gfx::Color color = HLStoRGB(double(x) / width, 0.5, saturation);
        if (step == 1)
          bitmap->SetPixel(x, height - r - 1, color);
        else
          SelectorFillSolid(memory, {x, height - r - step, x + step, height - r}, color);
      }
    }
    memory.SelectBitmap(nullptr);
    m_pPlaneBitmap = std::move(bitmap);
  }
  gfx::DrawContext source;
  source.SelectBitmap(m_pPlaneBitmap.get());
  dc.BitBlt(0, 0, m_pPlaneBitmap->width(), m_pPlaneBitmap->height(), source, 0, 0,
            gfx::rop::kSrcCopy);
  source.SelectBitmap(nullptr);
}

void CKIVColorSelectorCtrl::DrawLuminanceBar(gfx::DrawContext& dc) {
  const ui::Rect client = GetClientRect();
  const int top = client.top + 5;
  const int bottom = client.bottom - 5;
  for (int y = top; y <= bottom; ++y) {
    double luminance = 0;
    // A bar without height has no rows to paint.
    if (!LuminanceFromY(y, &luminance)) return;
    SelectorFillSolid(dc, {0, y, m_nBarWidth, y + 1},
                      HLStoRGB(m_dHue, luminance, m_dSaturation));
  }
}

void CKIVColorSelectorCtrl::DrawMarker(gfx::DrawContext& dc, const ui::Rect& rect) {
  const bool focused = ui::Window::GetFocus() == this;
  if (m_nType == kPlane) {
    // A cross with an open centre, so the picked colour stays visible.
    const gfx::Color ink = focused ? gfx::Rgb(0, 0, 0) : gfx::Rgb(255, 255, 255);
    const int half = rect.Width() / 2;
    SelectorFillSolid(dc, {rect.left + half - 1, rect.top, rect.left + half + 2, rect.top + 5}, ink);
    SelectorFillSolid(
        dc, {rect.left + half - 1, rect.bottom - 5, rect.left + half + 2, rect.bottom}, ink);
    SelectorFillSolid(dc, {rect.left, rect.top + half - 1, rect.left + 5, rect.top + half + 2}, ink);
    SelectorFillSolid(dc, {rect.right - 5, rect.top + half - 1, rect.right, rect.top + half + 2},
                      ink);
  } else if (m_nType == kLuminanceBar) {
    // A triangle pointing at the bar.
    const ui::Point corners[3] = {
        {rect.left, rect.top + 4}, {rect.right - 1, rect.top}, {rect.right - 1, rect.bottom - 1}};
    const gfx::Pen pen(gfx::Pen::Style::kSolid, 1, KIVGlobal().clrBtnText);
    const gfx::Brush* fill =
        ui::GetSysColorBrush(focused ? ui::color::kButtonText : ui::color::kButtonShadow);
    const gfx::Pen* oldPen = dc.SelectPen(&pen);
    const gfx::Brush* oldBrush = dc.SelectBrush(fill);
    dc.Polygon(corners, 3);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
  }
}

void CKIVColorSelectorCtrl::DrawItem(const ui::DrawItemInfo& item) {
  if (item.dc == nullptr) return;
  gfx::DrawContext& target = *item.dc;
  const ui::Rect client = GetClientRect();
  const KIVGlobalData& global = KIVGlobal();

  // Drawn off the screen first, so that the plane, the bar and the marker
  // never flicker through the face they are laid on.
  KIVBufferedPaint paint(target, client);
  gfx::DrawContext* dc = &paint.target();
  if (paint.buffered()) dc->FillRect(paint.clip(), global.brBtnFace);

  switch (m_nType) {
    case kSwatch: {
      const int half = client.Height() / 2;
      SelectorFillSolid(*dc, {client.left, client.top, client.right, client.top + half}, m_Color);
      SelectorFillSolid(*dc, {client.left, client.top + half, client.right, client.top + 2 * half},
                        m_SecondColor);
      SelectorFrame3D(*dc, client, global.clr3DDkShadow, global.clr3DDkShadow);
      break;
    }
    case kLuminanceBar:
      DrawLuminanceBar(*dc);
      // The rest of the control, right of the bar, where the marker moves.
      dc->FillRect({client.left + m_nBarWidth, client.top, client.right, client.bottom},
                   global.brBtnFace);
      DrawMarker(*dc, GetMarkerRect());
      break;
    case kPlane:
      DrawPlane(*dc);
      DrawMarker(*dc, GetMarkerRect());
      SelectorFrame3D(*dc, client, global.clr3DDkShadow, global.clrBtnHilite);
      break;
    case kHexagons:
    case kGreys:
      BuildCells();
      DrawCells(*dc);
      break;
    default:
      break;
  }

}
