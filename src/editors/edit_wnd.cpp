// Stand-in bodies; the view is built in its own change.
#include "editors/edit_wnd.h"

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
void CEditWnd::InvalidateTrackedBox() {}
void CEditWnd::ZoomInAt(ui::LPARAM) {}
void CEditWnd::ZoomOutAt(ui::LPARAM) {}
void CEditWnd::ScrollBy(int32_t, int32_t) {}
void CEditWnd::ScrollContent(int32_t, int32_t) {}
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
