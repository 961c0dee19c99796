// The metrics window's automatic metrics and kerning, Reset Kerning and the
// expansion of class kerning.
#include "editors/metrics_frame.h"

void FPREVIEW::RegisterAutoCommands() {}
void FPREVIEW::OnAutoMetrics() {}
void FPREVIEW::OnResetKerning() {}
void FPREVIEW::OnExpandClassKerning() {}
void FPREVIEW::AutoSpacePosition(int32_t, const AUTOSPACEPARAMS&) {}
void FPREVIEW::AutoKernPosition(int32_t, const AUTOKERNPARAMS&) {}
