// Stand-in: the background bitmap commands.
#include "editors/glyph_window.h"

void FGEDIT::OnCreateBackground() {}
void FGEDIT::OnOpenBackground() {}
void FGEDIT::OnSaveBackground() {}
void FGEDIT::OnCopyBackground() {}
void FGEDIT::OnTraceBackground() {}
void FGEDIT::FitBackground(int32_t, int32_t, bool) {}
bool FGEDIT::PasteBitmap() { return false; }
bool FGEDIT::CanPasteBitmap() const { return false; }
bool FGEDIT::CanTraceBackground() const { return false; }
