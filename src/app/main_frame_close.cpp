// Closing the main frame: the open fonts one by one with their prompts, then
// the preferences, the panels' places and the interface state, then the
// window; and what goes with the window.
#include "app/main_frame.h"
#include "app/window_placement.h"
#include "appkit/wmx_messages.h"
#include "model/program_options.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"

void FMAIN::OnClose() {
  // 1. Windows save their own floating bars.
  SendToDescendants(WMX_REQUEST, 2016, 0, true);
  // 2. The fonts, first to last; a Cancel in a save prompt stops here and
  // nothing is saved.
  while (g_FontRegistry.Count() > 0) {
    const int32_t before = g_FontRegistry.Count();
    if (CloseFont(0, true) == 0) return;
    // A close that left the font open would come round again for ever.
    if (g_FontRegistry.Count() >= before) return;
  }
  // 3. Windows being destroyed now may ask to close fonts: nothing happens.
  closingAllowed_ = 0;
  commands_.closingAllowed = false;
  // 4.
  g_Options->Save(AppProfile());
  // 5.
  SavePanelPositions();
  // 6. The framework's part: hidden tear-off bars go, the interface state
  // and the placement are saved; then the window goes.
  CKIVMDIFrameWnd::OnClose();
}

namespace {

// The floating panels in the order their values are written, with their
// names in "General".
struct SavedPanel {
  int panel;
  const char* prefix;
};
constexpr SavedPanel kSavedPanels[] = {
    {kPanelMasters, "Layers"},        {kPanelPrimitives, "Primitives"},
    {kPanelEditingLayers, "ELayers"}, {kPanelAxis, "Vectors"},
    {kPanelFontMap, "MapFrame"},
};

}  // namespace

// Each panel that was made: its frame's top-left corner on the screen and
// its wanted-flag, not whether it shows now (a panel hidden for the active
// window still comes back next time). A panel never made writes nothing.
void FMAIN::SavePanelPositions() {
  SavePropertiesPosition();
  SettingsStore& store = AppProfile();
  for (const SavedPanel& saved : kSavedPanels) {
    ui::Window* frame = framePanels_->PanelFrame(saved.panel);
    if (!IsWindow(frame)) continue;
    const ui::Rect place = frame->GetWindowRect();
    const std::string prefix = saved.prefix;
    store.WriteInt("General", prefix + "PosX", place.left);
    store.WriteInt("General", prefix + "PosY", place.top);
    store.WriteInt("General", prefix + "State", panels_[saved.panel].wanted);
  }
}

void FMAIN::OnDestroy() {
  // The frame's placement, before anything of the window goes; a frame
  // that never finished loading was never where the user put it.
  if (loaded_) {
    SaveWindowPlacement(this, "General", "MainWnd", 7);
    AppProfile().Flush();
  }
  alive_ = 0;
  framePanels_->Destroy();
  panelFrames_.clear();
  KillTimer(kTimerSlow);
  KillTimer(kTimerFast);
  LinkLowerLayers(false);
}
