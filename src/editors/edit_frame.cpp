#include "editors/edit_frame.h"

#include "framework/kiv_toolbar.h"
#include "platform/dialog_bar.h"
#include "platform/resource_images.h"

namespace zoom_mode {
int32_t ValueOf(int) {
  return 0;
}
}  // namespace zoom_mode

CEditFrame::CEditFrame() = default;
CEditFrame::~CEditFrame() = default;

const ui::RuntimeClass* CEditFrame::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CEditFrame", CKIVMDIChildWnd::Class(), 1, [] { return new CEditFrame; });
  return cls;
}
const ui::RuntimeClass* CEditFrame::GetRuntimeClass() const {
  return Class();
}

void CEditFrame::OnViewScrolled(int32_t, int32_t) {}
void CEditFrame::OnGlyphDataChanged(FONT*, int32_t) {}
void CEditFrame::RedrawMarks() {}
void CEditFrame::ShowGlyphCode(int32_t) {}
void CEditFrame::RefreshGlyphBarGlyph(int32_t) {}
void CEditFrame::SetZoom(int32_t) {}
void CEditFrame::StartZoomTool() {}
void CEditFrame::ApplyZoom() {}
int CEditFrame::CreateBars() {
  return 1;
}

bool CEditFrame::HasGlyph() {
  return view_ != nullptr && view_->HasGlyph();
}
void CEditFrame::AttachFont(FONT*) {}
void CEditFrame::SetGlyphByCode(int32_t) {}
void CEditFrame::SetGlyph(int32_t, bool) {}
int32_t CEditFrame::GetGlyphCode() const {
  return -1;
}
void CEditFrame::UpdateTitle(int32_t) {}
void CEditFrame::RefreshAudit() {}
void CEditFrame::UpdateScrollBars(uint32_t) {}
void CEditFrame::OnHScroll(uint32_t, int32_t) {}
void CEditFrame::OnVScroll(uint32_t, int32_t) {}
void CEditFrame::ScrollViewBy(int32_t, int32_t) {}
bool CEditFrame::CanUndo() const {
  return false;
}
bool CEditFrame::CanRedo() const {
  return false;
}
void CEditFrame::OnUndo() {}
void CEditFrame::OnRedo() {}
bool CEditFrame::IsLayerShown(uint32_t) const {
  return false;
}
void CEditFrame::SetLayerFlag(int, uint32_t) {}
bool CEditFrame::IsLocked(uint32_t) const {
  return false;
}
void CEditFrame::SetLockFlag(int, uint32_t) {}
bool CEditFrame::IsSnapOn(uint32_t) const {
  return false;
}
void CEditFrame::SetSnapFlag(int, uint32_t) {}
int CEditFrame::OnCreateBase() {
  return 0;
}
void CEditFrame::OnGetMinMaxInfo(ui::LPARAM) {}
