/*
 * Shows one glyph of a font in a child window and lets the user zoom into it with a rubber band. A
 * caller sets the font, then the glyph, then calls Refresh, which fits the view and requests a
 * repaint; the setters do neither. Painting and the mouse handlers share one view: dragging with
 * the left button refits it to the band, and a right click goes back to the whole glyph. The band
 * is drawn directly on the window, outside the buffered paint.
 */
#include "appkit/sample_glyph_window.h"

#include <cmath>
#include <numbers>

#include "model/font.h"
#include "model/glyph.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"

namespace {

constexpr const char* kSampleClassName = "SxSampleGlyph";
// Context flags: nodes, preview and hints; the painter decides what they show.
constexpr uint32_t kSampleDefaultFlags = 0x10101;
// The band must span at least this many pixels each way to zoom.
constexpr int32_t kSampleMinimumBand = 3;
// Fitting a zoom band: the rectangle centred both ways.
constexpr uint32_t kSampleCentred = 0x22;
constexpr gfx::Color kSampleInk = gfx::Rgb(0, 0, 0);

// Double clicks reach the window, the arrow shows over it and nothing erases
// its background: the paint covers every pixel.
void SampleRegisterClass() {
  // Every Create comes through here, so a class that is already registered is left alone.
  if (ui::FindWindowClass(kSampleClassName) != nullptr) return;
  ui::WindowClass cls;
  cls.name = kSampleClassName;
  cls.style = ui::cs::kDoubleClicks;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  ui::RegisterWindowClass(cls);
}

IRECT SampleClientRect(const ui::Window& window) {
  const ui::Rect c = window.GetClientRect();
  IRECT r;
  r.Set(c.left, c.top, c.right, c.bottom);
  return r;
}

}  // namespace

CSampleWnd::CSampleWnd() {
  weights.SetMaster(0);
  context.master = -1;
  // The context points at this object's own weights and view. A copied or moved window would carry
  // pointers into the old object.
  context.weights = &weights;
  context.view = &view;
  context.flags = kSampleDefaultFlags;
  context.gridX = 100;
  context.gridY = 100;
  context.box.MakeEmpty();
  context.window.SetEmpty();
  band.SetEmpty();
}

CSampleWnd::~CSampleWnd() = default;

bool CSampleWnd::Create(uint32_t /*style*/, const ui::Rect& rect, ui::Window* parent, int id) {
  SampleRegisterClass();
  return ui::Window::Create(kSampleClassName, "", ui::ws::kChild | ui::ws::kVisible, 0, rect,
                            parent, id);
}

// The glyph is dropped because it belonged to the previous font, so SetGlyph has to follow.
// Weights are rebuilt only when the master count differs: between two fonts with equal counts the
// current weights survive. A null font counts as one master.
void CSampleWnd::SetFont(FONT* newFont) {
  glyph = nullptr;
  font = newFont;
  const int32_t masters = font ? FontMasters(*font) : 1;
  if (masters != weights.count) {
    weights = WEIGHTVECTOR(masters);
    weights.SetMaster(0);
  }
}

void CSampleWnd::SetGlyph(GLYPH* newGlyph) {
  glyph = newGlyph;
}

void CSampleWnd::SetWeightVector(const WEIGHTVECTOR* newWeights) {
  // Copies into the existing vector, so the caller keeps its own and the context's pointer stays
  // good. Null leaves the weights as they are.
  if (newWeights) weights.CopyFrom(newWeights);
}

// Returns 0, with the view untouched and no repaint requested, unless both font and glyph are set.
int CSampleWnd::Refresh() {
  if (!glyph || !font) return 0;
  IRECT client = SampleClientRect(*this);
  glyph->FitToView(&context, 100, &client, &font->glyphs, 0, font->info.upm);
  InvalidateSample();
  return 1;
}

void CSampleWnd::InvalidateSample() {
  Invalidate(nullptr, true);
}

// Draws nothing here. Paint calls it after the glyph and before the frame, and only when there is
// a glyph to show.
void CSampleWnd::DrawOverlay(CANVAS& /*canvas*/, const IRECT& /*client*/) {}

// Drawing the same rectangle a second time removes it, so calls come in pairs: the band must be
// drawn once more, unchanged, before its coordinates move or the drag ends.
void CSampleWnd::DrawBand() {
  CANVAS canvas;
  if (!canvas.AttachWindowDC(this)) return;
  canvas.DrawFocusRect(band, true);
  canvas.ReleaseWindowDC();
}

void CSampleWnd::Paint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const IRECT client = SampleClientRect(*this);
  if (glyph && font) {
    GLYPHPAINTER painter;
    painter.glyph = glyph;
    painter.masters = glyph->Masters();
    // Turns the italic angle from degrees into horizontal shift per unit of height: an angle of 12
    // gives about 0.213, and 0 gives no slant.
    const double slant = std::tan(font->info.italic_angle * std::numbers::pi / 180.0);
    if (context.flags & viewflags::kHints)
      painter.DrawHints(context, canvas, glyph->hints.get(), nullptr, client);
    // This flag works the opposite way to the hints flag: metric lines are drawn unless it is set.
    if (!(context.flags & viewflags::kHiddenMetricLines))
      painter.DrawMetricLines(context, canvas, client);
    if (filled) {
      // The smooth fill works on the buffer's pixel copy; it goes back
      // into the buffer before anything else draws over it.
      painter.DrawFilled(context, canvas, kSampleInk, &font->glyphs, slant);
      canvas.PutBufferBits();
      canvas.FreeBufferBits();
    } else {
      painter.DrawMask(context, canvas, false);
      painter.DrawMasters(context, canvas, nullptr, &font->glyphs, slant);
    }
    DrawOverlay(canvas, client);
  } else {
    canvas.FillButtonFace(client);
  }
  // The frame comes last so that no part of the glyph or overlay covers it.
  if (sunkenFrame)
    canvas.DrawSunkenEdge(client);
  else
    canvas.DrawButtonFrameDown(client);
}

void CSampleWnd::OnLeftDown(IPOINT at) {
  if (!glyph || banding) return;
  anchor = current = at;
  band.Set(at.x, at.y, at.x, at.y);
  banding = 1;
  // With the capture, moves and the button release still arrive when the pointer leaves the window
  // during the drag.
  SetCapture();
  DrawBand();
}

void CSampleWnd::OnMouseMove(IPOINT at) {
  if (!glyph || !banding || (at.x == current.x && at.y == current.y)) return;
  // Erases the old band while its coordinates are still in place; the call after Set draws the new
  // one.
  DrawBand();
  current = at;
  band.Set(anchor.x, anchor.y, current.x, current.y);
  DrawBand();
}

void CSampleWnd::OnLeftUp() {
  ReleaseCapture();
  // After a right click has cancelled the band, the later release of the left button ends here and
  // changes nothing.
  if (!glyph || !banding) return;
  DrawBand();
  banding = 0;
  // A plain click or a tiny drag leaves the view alone: from x 100 to 102 spans 2 and is refused,
  // 100 to 103 spans 3 and passes if the height does too.
  if (band.xmax - band.xmin < kSampleMinimumBand || band.ymax - band.ymin < kSampleMinimumBand)
    return;
  IPOINT corner1, corner2;
  // Both corners are converted before Fit, because ToFont reads the same view that Fit is about to
  // change.
  view.ToFont(&corner1, band.xmax, band.ymax);
  view.ToFont(&corner2, band.xmin, band.ymin);
  IRECT fontRect;
  fontRect.Set(corner1.x, corner1.y, corner2.x, corner2.y);
  view.Fit(SampleClientRect(*this), fontRect, 1, kSampleCentred, 1, 0, 1.0);
  InvalidateSample();
}

void CSampleWnd::OnRightDown() {
  if (!glyph) return;
  // During a drag the right button only cancels: the band is erased and the view stays. Otherwise
  // it undoes any zoom by fitting the glyph again.
  if (banding) {
    ReleaseCapture();
    DrawBand();
    banding = 0;
    return;
  }
  Refresh();
}

ui::LRESULT CSampleWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  auto pointOf = [lParam] {
    const ui::Point p = ui::LParamToPoint(lParam);
    return IPOINT{p.x, p.y};
  };
  switch (message) {
    case ui::msg::kPaint:
      Paint();
      return 0;
    case ui::msg::kLButtonDown:
      OnLeftDown(pointOf());
      return 0;
    case ui::msg::kMouseMove:
      OnMouseMove(pointOf());
      return 0;
    case ui::msg::kLButtonUp:
      OnLeftUp();
      return 0;
    case ui::msg::kRButtonDown:
      OnRightDown();
      return 0;
    // The second press of a double click arrives as a message of its own and goes to the default
    // handling, so it starts no band.
    default:
      return DefaultProc(message, wParam, lParam);
  }
}
