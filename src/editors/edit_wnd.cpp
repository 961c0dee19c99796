// Stand-in bodies; the view is built in its own change.
#include "editors/edit_wnd.h"

#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/tool.h"

VIEW_OWNER* ViewOwnerOf(const ui::Window* window) {
  return window != nullptr ? dynamic_cast<VIEW_OWNER*>(window->GetParent()) : nullptr;
}

void CEditWnd::RegisterClass() {
  if (ui::FindWindowClass(kClassName) != nullptr) return;
  ui::WindowClass c;
  c.name = kClassName;
  c.style = ui::cs::kDoubleClicks;
  ui::RegisterWindowClass(c);
}

CEditWnd::CEditWnd() : transform_(std::make_unique<VIEWTRANSFORM>()) {
  context.weights = &weights;
  context.view = transform_.get();
}
CEditWnd::~CEditWnd() {
  DeleteTools();
}
bool CEditWnd::Create(const ui::Rect& rect, ui::Window* parent, int id) {
  return ui::Window::Create(kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0, rect, parent, id);
}
void CEditWnd::PaintLayers(CANVAS*, const IRECT&) {}
void CEditWnd::SetCurrentElement(int, int32_t, int32_t) {}
void CEditWnd::InvalidateTrackedBox() {
  const SRECT& box = context.box;
  if (box.xMin > box.xMax || box.yMin > box.yMax) return;
  const ui::Rect r{box.xMin - kTrackedGrowX, box.yMin - kTrackedGrowY, box.xMax + kTrackedGrowX + 1,
                   box.yMax + kTrackedGrowY + 1};
  Invalidate(&r, true);
}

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
void CEditWnd::ScrollToNode(int32_t, int32_t, int) {}
void CEditWnd::EditAnchorName(int32_t) {}
void CEditWnd::CommitAnchorName() {}
void CEditWnd::NoteMarkRect(IRECT*) {}
void CEditWnd::EditNote(int) {}
void CEditWnd::DeleteTools() {
  while (currentTool_ != nullptr) {
    TOOL* below = currentTool_->previous;
    delete currentTool_;
    currentTool_ = below;
  }
}
ui::LRESULT CEditWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CDragWnd::WindowProc(message, wParam, lParam);
}
void CEditWnd::PostNcDestroy() {
  if (deleteOnDestroy_) delete this;
}
void CEditWnd::OnPaint() {}
int CEditWnd::OnCreate() {
  return 0;
}

WGEDIT::WGEDIT() = default;
WGEDIT::~WGEDIT() = default;
void WGEDIT::PaintLayers(CANVAS*, const IRECT&) {}
gfx::Color WGEDIT::MarkColor(uint16_t) {
  return gfx::Rgb(0, 0, 0);
}
