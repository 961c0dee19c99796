// Stand-in: the mask and template commands.
#include "editors/glyph_window.h"

void FGEDIT::OnPasteMask() {}
void FGEDIT::OnMaskToMaster() {}
void FGEDIT::OnExchangeMask() {}
void FGEDIT::OnMaskWidth() {}
void FGEDIT::OnCopyToTemplate() {}
void FGEDIT::OnCopyMaskToTemplate() {}
void FGEDIT::OnPasteTemplateToMask() {}
void FGEDIT::OnClearTemplate() {}
bool FGEDIT::CanPasteMask() const { return false; }
bool FGEDIT::CanMaskToMaster() const { return false; }
bool FGEDIT::CanExchangeMask() const { return false; }
bool FGEDIT::IsMaskSwapped() const { return false; }
bool FGEDIT::CanMaskWidth() const { return false; }
bool FGEDIT::CanCopyToTemplate() const { return false; }
bool FGEDIT::CanCopyMaskToTemplate() const { return false; }
bool FGEDIT::CanUseTemplate() const { return false; }
