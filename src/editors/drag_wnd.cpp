// Stand-in until the drag sources are built.
#include "editors/drag_wnd.h"

template <class Base>
DRAG_SOURCE<Base>::DRAG_SOURCE() = default;
template <class Base>
DRAG_SOURCE<Base>::~DRAG_SOURCE() = default;
template <class Base>
int DRAG_SOURCE<Base>::AlwaysRefreshDrag() { return 0; }
template <class Base>
void DRAG_SOURCE<Base>::SetDragCursor(bool) {}
template <class Base>
void DRAG_SOURCE<Base>::OnDragAcceptChanged(bool) {}
template <class Base>
void DRAG_SOURCE<Base>::GetFeedbackRect(ui::Rect* rect) { *rect = this->GetClientRect(); }
template <class Base>
void DRAG_SOURCE<Base>::ShowSourceFeedback(int32_t, int32_t) {}
template <class Base>
void DRAG_SOURCE<Base>::HideSourceFeedback(int32_t, int32_t) {}
template <class Base>
int DRAG_SOURCE<Base>::GetDragKind(int32_t, int32_t) { return 0; }
template <class Base>
ui::LPARAM DRAG_SOURCE<Base>::GetDropData() { return 0; }
template <class Base>
void DRAG_SOURCE<Base>::StartDrag(int32_t, int32_t) {}
template <class Base>
void DRAG_SOURCE<Base>::EndDrag(int32_t, int32_t, bool) {}
template <class Base>
int DRAG_SOURCE<Base>::DragTo(int32_t, int32_t) { return 0; }
template <class Base>
void DRAG_SOURCE<Base>::CancelDrag() { EndDrag(0, 0, true); }
template <class Base>
void DRAG_SOURCE<Base>::OnDragTimer() {}
template <class Base>
int32_t DRAG_SOURCE<Base>::GetCurrentCell() const { return -1; }

template class DRAG_SOURCE<ui::Window>;
template class DRAG_SOURCE<ui::Static>;
template class DRAG_SOURCE<ui::ListView>;

void CDragStatic::ShowSourceFeedback(int32_t, int32_t) {}
void CDragStatic::HideSourceFeedback(int32_t, int32_t) {}
int CDragStatic::GetDragKind(int32_t, int32_t) { return drag_kind::kPicture; }
ui::LRESULT CDragStatic::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CDragStaticCtrl::WindowProc(message, wParam, lParam);
}
int CDragClass::GetDragKind(int32_t, int32_t) { return drag_kind::kGlyphClass; }
