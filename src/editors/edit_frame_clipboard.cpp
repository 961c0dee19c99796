// Stand-in: the outline clipboard.
#include "editors/edit_frame.h"

bool CEditFrame::CanCopy() const { return false; }
bool CEditFrame::CanCopyGlyph() const { return false; }
bool CEditFrame::CanPaste() const { return false; }
bool CEditFrame::CanPasteGlyph() const { return false; }
int CEditFrame::Copy() { return 0; }
int CEditFrame::CopyGlyph() { return 0; }
int CEditFrame::Paste() { return 0; }
int CEditFrame::PasteGlyph() { return 0; }
