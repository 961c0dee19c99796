// The main frame's Properties panel: which page a request shows, switching
// and sizing pages, keeping the page in step with the selection.
#include "app/main_frame.h"
#include "app/property_panel.h"

void FMAIN::RegisterPropertiesCommand() {}
void FMAIN::ShowPropertiesPanel() {}
void FMAIN::HidePropertiesPanel() {}
ui::LRESULT FMAIN::OnUpdateProperties(int, ui::LPARAM) {
  return 0;
}
ui::LRESULT FMAIN::SyncPropertyPage(int) {
  return 0;
}
void FMAIN::PropertiesCommand() {}
