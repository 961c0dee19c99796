#include "editors/splitter_bar.h"

#include <algorithm>
#include <limits>

#include "appkit/wmx_messages.h"
#include "platform/graphics.h"

namespace splitter_bar_detail {

constexpr const char* kHorizontalClass = "SxSplitterBarNS";
constexpr const char* kVerticalClass = "SxSplitterBarWE";

int32_t Cut(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Each direction has its own class so that the class cursor tells the way the
// bar moves; neither paints a background, the bar paints itself.
void RegisterClasses() {
  if (ui::FindWindowClass(kHorizontalClass)) return;
  ui::WindowClass cls;
  cls.name = kHorizontalClass;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kSizeNS);
  ui::RegisterWindowClass(cls);
  cls.name = kVerticalClass;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kSizeWE);
  ui::RegisterWindowClass(cls);
}

}  // namespace splitter_bar_detail

namespace splitter {

Range RangeBetween(int32_t start, int32_t end, int32_t marginStart, int32_t marginEnd) {
  using splitter_bar_detail::Cut;
  return {Cut(int64_t(start) + marginStart), Cut(int64_t(end) - marginEnd)};
}

int32_t ClampEdge(int32_t pointer, const Range& range, int32_t current) {
  if (range.empty()) return current;
  return std::clamp(pointer, range.min, range.max);
}

}  // namespace splitter

// ---------------------------------------------------------------------------
// Life

CSplitterBar::CSplitterBar(bool horizontal) : horizontal_(horizontal) {}

CSplitterBar::~CSplitterBar() {
  if (ui::IsWindow(this)) Destroy();
}

const ui::RuntimeClass* CSplitterBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CSplitterBar", ui::RuntimeObject::RootClass(), 0xFFFF,
                               [] { return static_cast<ui::RuntimeObject*>(new CSplitterBar); });
  return cls;
}

const ui::RuntimeClass* CSplitterBar::GetRuntimeClass() const {
  return Class();
}

namespace splitter_bar_detail {
// Panels make their bar by its name, so the class is known from the start
// rather than from the first bar made in code.
[[maybe_unused]] const ui::RuntimeClass* const kRegistered = CSplitterBar::Class();
}  // namespace splitter_bar_detail

const char* CSplitterBar::ClassName(bool horizontal) {
  splitter_bar_detail::RegisterClasses();
  return horizontal ? splitter_bar_detail::kHorizontalClass : splitter_bar_detail::kVerticalClass;
}

bool CSplitterBar::Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id) {
  if (!parent) return false;
  style |= ui::ws::kChild | ui::ws::kVisible;
  if (!ui::Window::Create(ClassName(horizontal_), "", style, 0, rect, parent, id)) return false;
  windowRect_ = GetWindowRect();
  SetWindowPos(ui::kInsertTop, 0, 0, 0, 0,
               ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
  const ui::Rect client = parent->GetClientRect();
  range_ = horizontal_
               ? splitter::RangeBetween(client.top, client.bottom, marginStart_, marginEnd_)
               : splitter::RangeBetween(client.left, client.right, marginStart_, marginEnd_);
  return true;
}

// ---------------------------------------------------------------------------
// The panes

void CSplitterBar::SetPanes(ui::Window* first, ui::Window* second) {
  firstPane_ = first;
  secondPane_ = second;
  if (!created() || !ui::IsWindow(first) || !ui::IsWindow(second)) return;
  const ui::Rect a = first->GetRectInParent();
  const ui::Rect b = second->GetRectInParent();
  const ui::Rect bar = horizontal_
                           ? ui::Rect{a.left, a.bottom, a.right, a.bottom + splitter::kThickness}
                           : ui::Rect{a.right, a.top, a.right + splitter::kThickness, a.bottom};
  MoveWindow(bar, true);
  LayPanes();
  range_ = horizontal_ ? splitter::RangeBetween(a.top, b.bottom, marginStart_, marginEnd_)
                       : splitter::RangeBetween(a.left, b.right, marginStart_, marginEnd_);
  Invalidate(nullptr, true);
}

void CSplitterBar::LayPanes() {
  const ui::Rect bar = GetRectInParent();
  if (ui::IsWindow(firstPane_)) {
    ui::Rect r = firstPane_->GetRectInParent();
    // A pane never turns inside out: at the end of the range it keeps its
    // far edge and only thins to nothing, so that the next layout still
    // reads the edge the panel gave it.
    if (horizontal_)
      r.bottom = std::max(bar.top, r.top);
    else
      r.right = std::max(bar.left, r.left);
    firstPane_->MoveWindow(r, true);
    firstPane_->Invalidate(nullptr, true);
  }
  if (ui::IsWindow(secondPane_)) {
    ui::Rect r = secondPane_->GetRectInParent();
    if (horizontal_)
      r.top = std::min(bar.bottom, r.bottom);
    else
      r.left = std::min(bar.right, r.right);
    secondPane_->MoveWindow(r, true);
    secondPane_->Invalidate(nullptr, true);
  }
}

// ---------------------------------------------------------------------------
// Messages

ui::LRESULT CSplitterBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kLButtonDown:
      OnLButtonDown(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kMouseMove:
      if (dragging_ && (wParam & ui::mk::kLButton)) OnMouseMove(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kLButtonUp:
      if (dragging_) OnLButtonUp(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kCaptureChanged:
      if (dragging_) AbandonDrag();
      return 0;
    default:
      return ui::Window::WindowProc(message, wParam, lParam);
  }
}

void CSplitterBar::OnPaint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (dc) dc->FillRect(GetClientRect(), ui::GetSysColorBrush(ui::color::kButtonFace));
  EndPaint(&info);
}

void CSplitterBar::OnLButtonDown(ui::Point client) {
  if (!GetParent()) return;
  SetCapture();
  dragging_ = true;
  windowRect_ = GetWindowRect();
  trackingShown_ = false;
  const ui::Rect next = TrackingRectAt(ClientToScreen(client));
  DrawTracking(&next);
}

void CSplitterBar::OnMouseMove(ui::Point client) {
  const ui::Rect next = TrackingRectAt(ClientToScreen(client));
  DrawTracking(&next);
}

void CSplitterBar::OnLButtonUp(ui::Point client) {
  DrawTracking(nullptr);
  ui::Window* parent = GetParent();
  // The range is kept in the parent's client coordinates; clamping there is
  // clamping the screen point to the range carried to the screen.
  const ui::Point inParent = parent ? parent->ScreenToClient(ClientToScreen(client)) : client;
  ui::Rect bar = GetRectInParent();
  const int32_t current = StartOf(bar);
  const int32_t edge = splitter::ClampEdge(horizontal_ ? inParent.y : inParent.x, range_, current);
  if (horizontal_) {
    bar.bottom += edge - bar.top;
    bar.top = edge;
  } else {
    bar.right += edge - bar.left;
    bar.left = edge;
  }
  MoveWindow(bar, true);
  // Cleared first: giving the capture back must not read as losing it.
  dragging_ = false;
  if (GetCapture() == this) ReleaseCapture();
  LayPanes();
  if (parent) parent->Send(WMX_SPLITTERMOVED, 0, 0);
}

void CSplitterBar::AbandonDrag() {
  DrawTracking(nullptr);
  dragging_ = false;
}

// ---------------------------------------------------------------------------
// The outline

ui::Rect CSplitterBar::TrackingRectAt(ui::Point screen) const {
  ui::Rect r = windowRect_;
  if (horizontal_) {
    r.bottom += screen.y - r.top;
    r.top = screen.y;
  } else {
    r.right += screen.x - r.left;
    r.left = screen.x;
  }
  const ui::Window* parent = GetParent();
  return parent ? parent->ScreenToClient(r) : r;
}

void CSplitterBar::DrawTracking(const ui::Rect* next) {
  ui::Window* parent = GetParent();
  if (!parent || !ui::IsWindow(parent)) {
    trackingShown_ = false;
    return;
  }
  // Inverting the whole rectangle is its own undoing: drawing the last one
  // again erases it exactly, whatever the panes painted meanwhile.
  ui::OverlayContext overlay(parent);
  if (trackingShown_) overlay->InvertRect(lastTracking_);
  trackingShown_ = next != nullptr;
  if (next) {
    lastTracking_ = *next;
    overlay->InvertRect(lastTracking_);
  }
}
