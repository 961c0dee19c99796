// Stand-in: the outline commands on the whole glyph.
#include "editors/edit_frame.h"
#include "platform/command.h"

void CEditFrame::RemoveHints(int) {}
void CEditFrame::RemoveGuides(int) {}
void CEditFrame::Autohint() {}
void CEditFrame::AutoReplace() {}
void CEditFrame::MergeContours() {}
bool CEditFrame::DeleteSelection() { return false; }
void CEditFrame::AddExtremes() {}
void CEditFrame::SnapToGuides() {}
void CEditFrame::ToCubic() {}
void CEditFrame::ToQuadratic() {}
void CEditFrame::CheckConnections() {}
void CEditFrame::ReverseAll() {}
void CEditFrame::Flip(double, double) {}
void CEditFrame::Duplicate() {}
void CEditFrame::Decompose() {}
void CEditFrame::HintsToLinks() {}
void CEditFrame::LinksToHints() {}
void CEditFrame::CopyToMask() {}
void CEditFrame::ClearMask() {}
void CEditFrame::RemoveBackground() {}
void CEditFrame::ResetGlyph() {}
bool CEditFrame::SelectAll() { return false; }
void CEditFrame::Deselect() {}
void CEditFrame::InvertSelection() {}
void CEditFrame::ImportEPS() {}
int CEditFrame::ExportEPS() { return 0; }
int CEditFrame::SnapTolerance(double) { return 1; }
bool CEditFrame::CanSelectAll() const { return false; }
bool CEditFrame::HasSelection() const { return false; }
bool CEditFrame::OutlineCondition() const { return false; }
bool CEditFrame::CanRemoveHints(int) const { return false; }
bool CEditFrame::CanRemoveGuides(int) const { return false; }
bool CEditFrame::CanAutohint() const { return false; }
bool CEditFrame::CanDelete() const { return false; }
bool CEditFrame::CanToCubic() const { return false; }
bool CEditFrame::CanToQuadratic() const { return false; }
bool CEditFrame::CanDuplicate() const { return false; }
bool CEditFrame::CanDecompose() const { return false; }
bool CEditFrame::CanHintsToLinks() const { return false; }
bool CEditFrame::CanLinksToHints() const { return false; }
bool CEditFrame::CanCopyToMask() const { return false; }
bool CEditFrame::CanClearMask() const { return false; }
bool CEditFrame::HasBackground() const { return false; }
void CEditFrame::UpdateLayerCommand(ui::CommandUI& ui, uint32_t) const { ui.Enable(false); }
