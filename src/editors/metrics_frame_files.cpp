// The metrics window's metrics files: Open Metrics, Save Metrics and the
// quick-save snapshot.
#include "editors/metrics_frame.h"

#include "platform/window.h"

void FPREVIEW::setQuickSaved(int on) {
  quickSaved_ = on;
  if (on != 0) quickSaveTime_ = ui::GetWallClockSeconds();
}

void FPREVIEW::RegisterFileCommands() {}
void FPREVIEW::OnMetricsOpen() {}
void FPREVIEW::OnMetricsSave() {}
void FPREVIEW::OnQuickSave() {}
void FPREVIEW::OnQuickOpen() {}
bool FPREVIEW::ConfirmDangerousOperation() {
  return false;
}
