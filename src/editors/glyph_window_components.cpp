// Stand-in: the component and anchor commands.
#include "editors/component_chooser.h"
#include "editors/glyph_window.h"

CGetGlyphDlgComposite::CGetGlyphDlgComposite(ui::Window* parent) : CGetGlyphDlg(parent) {}
int CGetGlyphDlgComposite::AcceptGlyph(int32_t) { return 0; }

void FGEDIT::OnAddComponent() {}
void FGEDIT::OnEditComposite() {}
void FGEDIT::OnAddAnchor() {}
bool FGEDIT::CanAddComponent() const { return false; }
bool FGEDIT::CanEditComposite() const { return false; }
bool FGEDIT::CanAddAnchor() const { return false; }
