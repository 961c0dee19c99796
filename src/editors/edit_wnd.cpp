#include "editors/edit_wnd.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/glyphs_bar.h"
#include "editors/tool.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"
#include "views/glyph_strings.h"

namespace edit_wnd_detail {

// Shared resources the view paints with.
constexpr int kShadowPen = 24;     // the button shadow along the left and top edges
constexpr int kFontGuidePen = 11;  // the font's own guides
constexpr int kGreyFillPen = 1;    // the outline of a glyph filled grey
constexpr int kViewFont = 1;       // the in-place editor's font

// The layer word's bit that leaves the layers to a tool (the TrueType
// hinting tool draws the glyph itself).
constexpr uint32_t kToolPaintsLayers = 0x1000000;

// The mark triangle sits in the bottom-right corner of the drawing area.
constexpr int32_t kMarkSize = 10;
// The note mark's place from the drawing area's top-right corner.
constexpr int32_t kNoteMarkLeft = 12;
constexpr int32_t kNoteMarkTop = 2;
// The note window opens this far below the view's top-right corner.
constexpr int32_t kNoteBelowTop = 10;
// The in-place editor: its size at creation, and what it adds to the
// measured sample and its offset from the anchor.
constexpr int32_t kPlaceEditInitialSize = 30;
constexpr int32_t kPlaceEditExtraWidth = 30;
constexpr int32_t kPlaceEditExtraHeight = 4;
constexpr int32_t kPlaceEditOffsetX = 5;
constexpr int32_t kPlaceEditOffsetY = 4;
// The grid of a new view, in font units.
constexpr int16_t kGridStep = 100;

// The platform's light grey of a glyph filled at a blend.
const gfx::Brush* LightGreyBrush() {
  static const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(gfx::Rgb(192, 192, 192));
  return brush.get();
}

}  // namespace edit_wnd_detail

VIEW_OWNER* ViewOwnerOf(const ui::Window* window) {
  return window != nullptr ? dynamic_cast<VIEW_OWNER*>(window->GetParent()) : nullptr;
}

// ---------------------------------------------------------------------------
// Messages
//
//   create               the hidden in-place editor (child 998, view font)
//   destroy              every tool deleted, top first
//   paint                layers, tool overlays bottom to top, the note mark;
//                        the filled glyph alone in the quick preview
//   set cursor           I-beam while renaming, arrow on the note mark or
//                        without tool or glyph, else the tool's
//   timer 98             a mouse move where the mouse is (auto-scroll)
//   mouse buttons, move  routed to the current tool (edit_wnd_input.cpp)
//   wheel                the tool first, then zoom, glyph or page
//   key down, key up     the quick preview key, Enter, Esc, else the tool
//   system keys          default only: tools never see them
//   get dialog code      every key, Tab, Enter and Esc included
//   context menu         the view's menu through the frame, unless a
//                        window holds the capture
//   drop files           the first file read as EPS into the glyph
//   drag messages        passed on to the frame unchanged

ui::LRESULT CEditWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      if (CDragWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreate();
    case ui::msg::kDestroy:
      DeleteTools();
      break;
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kSetCursor:
      if (OnSetCursor(wParam, lParam)) return 1;
      break;
    case ui::msg::kTimer:
      if (wParam == TOOL::kAutoScrollTimer) {
        const ui::Point p = ui::GetCursorPos();
        ui::SetCursorPos(p.x, p.y);
      }
      return 0;
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonUp:
    case ui::msg::kLButtonDblClk:
    case ui::msg::kMouseMove:
    case ui::msg::kRButtonDown:
    case ui::msg::kRButtonUp:
    case ui::msg::kRButtonDblClk:
      OnMouse(message, wParam, lParam);
      return 0;
    case ui::msg::kMouseWheel:
      OnMouseWheel(wParam, lParam);
      return 0;
    case ui::msg::kKeyDown:
      OnKeyDown(wParam, lParam);
      return 0;
    case ui::msg::kKeyUp:
      OnKeyUp(wParam, lParam);
      return 0;
    case ui::msg::kGetDlgCode:
      return ui::dlgc::kWantAllKeys;
    case ui::msg::kContextMenu:
      OnContextMenu(lParam);
      return 0;
    case ui::msg::kDropFiles:
      OnDropFiles(lParam);
      return 0;
    case WMX_DROP:
    case WMX_DRAGQUERY:
    case WMX_DRAGENTER:
    case WMX_DRAGLEAVE:
    case WMX_DROPSOURCE:
      return SendToViewFrame(this, message, wParam, lParam);
    default:
      break;
  }
  return CDragWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life

void CEditWnd::RegisterClass() {
  if (ui::FindWindowClass(kClassName) != nullptr) return;
  ui::WindowClass c;
  c.name = kClassName;
  c.style = ui::cs::kDoubleClicks;
  ui::RegisterWindowClass(c);
}

CEditWnd::CEditWnd() : transform_(std::make_unique<VIEWTRANSFORM>()) {
  viewFont =
      g_DrawResources != nullptr ? g_DrawResources->Font(edit_wnd_detail::kViewFont) : nullptr;
  context.master = 0;
  context.weights = &weights;
  context.view = transform_.get();
  context.flags = uint32_t(g_Options->PaintStyleEx);
  context.snap = uint16_t(g_Options->SnapStyleEx);
  lockFlags = uint16_t(g_Options->LockStyleEx);
  context.shownMasters = g_Options->HideAllLayers != 0 ? 0 : 0xFFFF;
  context.gridX = edit_wnd_detail::kGridStep;
  context.gridY = edit_wnd_detail::kGridStep;
  context.box.MakeEmpty();
  context.window.SetEmpty();
}

CEditWnd::~CEditWnd() {
  // The window goes while the view's handlers and its editor child are
  // still there; the object is being deleted already, so the window's end
  // must not delete it again.
  if (ui::IsWindow(this)) {
    deleteOnDestroy_ = false;
    Destroy();
  }
  DeleteTools();
  // The shared font stays with the drawing resources.
  viewFont = nullptr;
}

bool CEditWnd::Create(const ui::Rect& rect, ui::Window* parent, int id) {
  return ui::Window::Create(kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0, rect, parent, id);
}

int CEditWnd::OnCreate() {
  if (viewFont == nullptr && g_DrawResources != nullptr)
    viewFont = g_DrawResources->Font(edit_wnd_detail::kViewFont);
  const ui::Rect rect{0, 0, edit_wnd_detail::kPlaceEditInitialSize,
                      edit_wnd_detail::kPlaceEditInitialSize};
  if (!placeEdit.Create(ui::control_class::kEdit, "",
                        ui::ws::kChild | ui::ws::kBorder | ui::es::kAutoHScroll, 0, rect, this,
                        kPlaceEditId))
    return -1;
  placeEdit.SetFont(viewFont, false);
  return 0;
}

void CEditWnd::PostNcDestroy() {
  if (deleteOnDestroy_) delete this;
}

void BeforeFontGlyphChange(FONT* font, int32_t index, int16_t kind) {
  if (font == nullptr) return;
  const auto* current = reinterpret_cast<const FONT*>(ui::SendToMainWindow(WMX_GETCURRENTFONT));
  if (current != nullptr && current != font)
    font->BeforeGlyphChange(index, kind);
  else
    ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), ui::LPARAM(kind));
}

void CEditWnd::BeforeGlyphChange(int32_t index, int16_t kind) {
  BeforeFontGlyphChange(font, index, kind);
}

bool CEditWnd::GlyphStillInFont() const {
  if (glyphGone_ || font == nullptr || glyph == nullptr) return false;
  if (glyphIndex < 0 || glyphIndex >= font->GlyphCount()) return false;
  return font->GetGlyph(glyphIndex) == glyph;
}

void CEditWnd::DeleteTools() {
  while (currentTool_ != nullptr) {
    TOOL* below = currentTool_->previous;
    delete currentTool_;
    currentTool_ = below;
  }
}

// ---------------------------------------------------------------------------
// Painting

void CEditWnd::OnPaint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();

  const ui::Rect client = GetClientRect();
  if (const gfx::Pen* shadow =
          g_DrawResources ? g_DrawResources->Pen(edit_wnd_detail::kShadowPen) : nullptr) {
    canvas.SaveDC();
    canvas.SelectPen(shadow);
    canvas.MoveTo(client.left, client.bottom);
    canvas.LineTo(client.left, client.top);
    canvas.LineTo(client.right, client.top);
    canvas.RestoreDC();
  }
  const IRECT area{client.left + 1, client.top + 1, client.right, client.bottom};
  if (gfx::DrawContext* target = canvas.target())
    target->IntersectClipRect(ui::Rect{area.xmin, area.ymin, area.xmax, area.ymax});

  if (quickPreview == 0) {
    PaintLayers(&canvas, area);
    // The overlays of the whole stack, the current tool's last so that it
    // lies on top; however many tools a drag has stacked.
    std::vector<TOOL*> stack;
    for (TOOL* tool = currentTool_; tool != nullptr; tool = tool->previous)
      stack.push_back(tool);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      (*it)->Draw(&canvas);
    if (HasGlyph())
      DrawGlyphNoteMark(canvas, glyph, nullptr,
                        IPOINT{area.xmax - edit_wnd_detail::kNoteMarkLeft,
                               area.ymin + edit_wnd_detail::kNoteMarkTop});
  } else if (HasGlyph()) {
    const int32_t master = context.master;
    context.master = -1;
    painter.DrawFilled(context, canvas, gfx::Rgb(0, 0, 0), &font->glyphs, 0);
    context.master = master;
  }
}

void CEditWnd::PaintLayers(CANVAS*, const IRECT&) {}

void CEditWnd::InvalidateTrackedBox() {
  const SRECT& box = context.box;
  if (box.xMin > box.xMax || box.yMin > box.yMax) return;
  const ui::Rect r{box.xMin - kTrackedGrowX, box.yMin - kTrackedGrowY, box.xMax + kTrackedGrowX + 1,
                   box.yMax + kTrackedGrowY + 1};
  Invalidate(&r, true);
}

// ---------------------------------------------------------------------------
// Zoom and scroll

// The x scale alone decides: the limits keep the mapping inside the range it
// allows, and both scales change together.
void CEditWnd::ZoomInAt(ui::LPARAM packedPoint) {
  const ui::Point p = ui::LParamToPoint(packedPoint);
  VIEWTRANSFORM& m = *transform_;
  if (!(m.xScale < kZoomInLimit)) return;
  m.xScale *= 2;
  m.xOffset = 2 * m.xOffset - p.x;
  m.yScale *= 2;
  m.yOffset = 2 * m.yOffset - p.y;
  AfterZoom();
}

void CEditWnd::ZoomOutAt(ui::LPARAM packedPoint) {
  const ui::Point p = ui::LParamToPoint(packedPoint);
  VIEWTRANSFORM& m = *transform_;
  if (!(m.xScale >= kZoomOutLimit)) return;
  m.xScale /= 2;
  m.xOffset = (p.x + m.xOffset) / 2;
  m.yScale /= 2;
  m.yOffset = (p.y + m.yOffset) / 2;
  AfterZoom();
}

void CEditWnd::AfterZoom() {
  Invalidate(nullptr, true);
  SendToViewFrame(this, WMX_VIEWCHANGED, 0, 0);
  SendToViewFrame(this, WMX_REQUEST, 0, kZoomRequest);
}

void CEditWnd::ScrollBy(int32_t dx, int32_t dy) {
  ScrollContent(dx, dy);
  if (dx != 0 || dy != 0) SendToViewFrame(this, WMX_VIEWCHANGED, 0, 0);
}

// The border carries marks and labels placed from the window's edges, so it
// is repainted rather than moved with the content.
void CEditWnd::ScrollContent(int32_t dx, int32_t dy) {
  const ui::Rect client = GetClientRect();
  const ui::Rect inner{client.left + TOOL::kMarginLeft, client.top + TOOL::kMarginTop,
                       client.right - TOOL::kMarginRight, client.bottom - TOOL::kMarginBottom};
  if (dx != 0) {
    transform_->xOffset += dx;
    ScrollWindow(dx, 0, &inner, &inner);
  }
  if (dy != 0) {
    transform_->yOffset += dy;
    ScrollWindow(0, dy, &inner, &inner);
  }
  const std::vector<ui::Rect> margins = {
      {client.left, client.top, client.right, client.top + TOOL::kMarginTop},
      {client.left, client.bottom - TOOL::kMarginBottom, client.right, client.bottom},
      {client.left, client.top, client.left + TOOL::kMarginLeft, client.bottom},
      {client.right - TOOL::kMarginRight, client.top, client.right, client.bottom}};
  InvalidateRegion(margins, true);
}

void CEditWnd::ScrollToNode(int32_t node, int32_t subIndex, int middle) {
  if (!HasGlyph() || node < 0 || node >= glyph->NodeCount()) return;
  const double t = subIndex == 3 && middle != 0 ? 0.5 : 1.0;
  const IPOINT at = glyph->GetSegment(context, node, subIndex, t);
  SPOINT screen;
  context.ToScreenPacked(&screen, SPOINT::Wrap(at.x, at.y));
  const ui::Rect client = GetClientRect();
  if (screen.x >= client.left && screen.x <= client.right && screen.y >= client.top &&
      screen.y <= client.bottom)
    return;
  const VIEWTRANSFORM& m = *transform_;
  const int32_t cx = (client.left + client.right) / 2;
  const int32_t cy = (client.top + client.bottom) / 2;
  const int32_t fx = int32_t(at.x * m.xScale);
  const int32_t fy = int32_t(at.y * m.yScale);
  ScrollBy(cx - fx - m.xOffset, cy - fy - m.yOffset);
}

// ---------------------------------------------------------------------------
// The current element

void CEditWnd::SetCurrentElement(int kind, int32_t index, int32_t subIndex) {
  if (!HasGlyph()) return;
  if (glyph->SelectElement(context, kind, index, subIndex,
                           IRectOf(GetClientRect())) == 0)
    return;
  switch (kind) {
    case 1:
      glyph->SetCurrentNode(context, index, subIndex, 0);
      break;
    case 17:
      // The first handle of a curve belongs to the segment that starts at
      // the node before.
      glyph->SetCurrentNode(context, subIndex == 1 ? index - 1 : index, subIndex, 0);
      break;
    case 18:
      glyph->SetCurrentNode(context, index, 3, 0);
      break;
    default:
      break;
  }
  // A point or segment highlight over a selection changes how the selected
  // nodes look everywhere.
  if ((kind == 17 || kind == 18) && glyph->IsAnySelected())
    Invalidate(nullptr, true);
  else
    InvalidateTrackedBox();
  if (kind == 1 || kind == 17) ScrollToNode(index, subIndex, 0);
  if (kind == 17) ui::SendToMainWindow(WMX_UPDATEPROPERTIES, 17, ui::LPARAM(index));
}

// ---------------------------------------------------------------------------
// Renaming an anchor in place

void CEditWnd::EditAnchorName(int32_t anchor) {
  if (!HasGlyph() || !glyph->otData || anchor < 0 || anchor >= glyph->otData->anchors.Count()) return;
  const OTANCHOR& a = glyph->otData->anchors.data()[anchor];
  anchorEdited = anchor;
  placeEdit.text = a.name;

  SPOINT p;
  context.ToScreenPacked(&p, SPOINT(a.x.value, a.y.value));
  ui::Size sample{0, 0};
  {
    CANVAS canvas;
    if (canvas.AttachWindowDC(this) != nullptr) {
      canvas.SaveDC();
      canvas.SelectFont(viewFont);
      sample = canvas.target()->GetTextExtent(kPlaceEditSample);
      canvas.RestoreDC();
      canvas.ReleaseWindowDC();
    }
  }
  placeEdit.SetWindowPos(ui::kInsertTop, p.x + edit_wnd_detail::kPlaceEditOffsetX,
                         p.y + edit_wnd_detail::kPlaceEditOffsetY,
                         sample.cx + edit_wnd_detail::kPlaceEditExtraWidth,
                         sample.cy + edit_wnd_detail::kPlaceEditExtraHeight, 0);
  placeEdit.SetText(placeEdit.text);
  placeEdit.SetSel(0, -1);
  placeEdit.Show(ui::sw::kShow);
  placeEdit.SetFocus();
  placeEdit.SetCapture();
  placeEdit.ownerValue = glyphIndex;
  ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kIBeam));
}

void CEditWnd::CommitAnchorName() {
  const int32_t a = anchorEdited;
  // Cleared first: the editor commits again when it loses the focus.
  anchorEdited = -1;
  if (a < 0 || glyphIndex != placeEdit.ownerValue || !HasGlyph() || !glyph->otData ||
      a >= glyph->otData->anchors.Count())
    return;
  // The name as the anchor would keep it: an edit that changes nothing
  // makes no undo point.
  OTANCHOR renamed;
  renamed.SetName(placeEdit.text.c_str());
  if (std::strcmp(renamed.name, glyph->otData->anchors.data()[a].name) == 0) return;

  const int32_t g = glyphIndex;
  BeforeGlyphChange(g, 0);
  context.ResetBounds();
  context.IncludeAnchor(glyph, a);
  glyph->otData->anchors.data()[a].SetName(placeEdit.text.c_str());
  context.IncludeAnchor(glyph, a);
  InvalidateTrackedBox();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(this));
}

// ---------------------------------------------------------------------------
// The note

void CEditWnd::NoteMarkRect(IRECT* rect) {
  if (rect == nullptr) return;
  const IRECT r = *rect;
  *rect = IRECT{r.xmax - 12, r.ymin + 2, r.xmax - 2, r.ymin + 12};
}

void CEditWnd::EditNote(int readOnly) {
  if (!HasGlyph()) return;
  GLYPH* const noted = glyph;
  const int32_t g = glyphIndex;
  std::string text = noted->Note() != nullptr ? noted->Note() : "";
  const ui::Rect window = GetWindowRect();
  const bool confirmed = GlyphNoteShower().Show(
      this, window.right, window.top + edit_wnd_detail::kNoteBelowTop, readOnly != 0, &text);
  if (readOnly != 0 || !confirmed) return;
  // The note window ran for a while: the view may show another glyph now.
  // The window is asked first: a view destroyed meanwhile has no fields
  // left to read.
  if (!ui::IsWindow(this) || glyph != noted || glyphIndex != g) return;
  // The main frame keeps the glyph as it is now for undo, so the note
  // changes only after it was told.
  BeforeGlyphChange(g, 0);
  noted->SetNote(text.c_str());
  Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(g), reinterpret_cast<ui::LPARAM>(this));
}

// ---------------------------------------------------------------------------
// WGEDIT: the layers

WGEDIT::WGEDIT() : markBitmap(MakeMarkTriangleBitmap()) {}

WGEDIT::~WGEDIT() = default;

gfx::Color WGEDIT::MarkColor(uint16_t mark) {
  if (mark == 0) return gfx::Rgb(255, 255, 255);
  const double hue = std::min((mark + 0.5) * 0.00392156862745098, 1.0);
  return HLStoRGB(hue, 0.5, 1.0);
}

void WGEDIT::PaintLayers(CANVAS* canvasPointer, const IRECT& rect) {
  if (canvasPointer == nullptr) return;
  CANVAS& canvas = *canvasPointer;
  if (!HasGlyph()) {
    canvas.DrawCross(rect);
    return;
  }
  if (context.flags & edit_wnd_detail::kToolPaintsLayers) return;

  if (glyph->mark != 0 && markBitmap) {
    canvas.SaveDC();
    canvas.SetTextColors(MarkColor(glyph->mark), gfx::Rgb(255, 255, 255));
    canvas.BlitBitmap(markBitmap.get(), rect.xmax - edit_wnd_detail::kMarkSize,
                      rect.ymax - edit_wnd_detail::kMarkSize, edit_wnd_detail::kMarkSize,
                      edit_wnd_detail::kMarkSize, 0, 0, gfx::rop::kSrcCopy);
    canvas.RestoreDC();
  }

  painter.DrawBackgroundImage(context, canvas);
  DrawDimensionLines(context, canvas, font, rect);
  DrawAlignmentZones(context, canvas, font, rect);

  if (context.flags & viewflags::kPreview) {
    const int32_t master = context.master;
    // A master the weights do not cover reads master 0's weight.
    const int32_t weightIndex = master >= 0 && master < weights.count ? master : 0;
    const bool atMaster = weights.x[weightIndex] == 1.0;
    context.master = -1;
    if (atMaster && !(context.flags & viewflags::kComponentsOnly))
      painter.FillOutline(context, canvas, nullptr, nullptr, &font->glyphs, 0);
    else
      painter.FillOutline(
          context, canvas,
          g_DrawResources ? g_DrawResources->Pen(edit_wnd_detail::kGreyFillPen) : nullptr,
          edit_wnd_detail::LightGreyBrush(), &font->glyphs, 0);
    context.master = master;
  }

  painter.DrawGrid(context, canvas, rect);
  painter.DrawMetricLines(context, canvas, rect);
  painter.DrawGuides(context, canvas, glyph->guides.get(), nullptr, rect);
  if (font->guides)
    painter.DrawGuides(
        context, canvas, font->guides.get(),
        g_DrawResources ? g_DrawResources->Pen(edit_wnd_detail::kFontGuidePen) : nullptr, rect);
  painter.DrawLinks(context, canvas, rect);
  painter.DrawFontMask(context, canvas, font->mask.get());
  painter.DrawMask(context, canvas, false);
  painter.DrawHints(context, canvas, glyph->hints.get(), nullptr, rect);
  painter.DrawMasters(context, canvas, nullptr, &font->glyphs, 0);
  painter.DrawAuditMarks(context, canvas, rect);
  painter.DrawCarets(context, canvas, nullptr, rect);
  painter.DrawAnchors(context, canvas, rect);
  painter.DrawCurrentElement(context, canvas, rect);
}
