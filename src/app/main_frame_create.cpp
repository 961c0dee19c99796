// What the main frame builds around its MDI client once its window exists,
// in the order the frame builds it, and its timers.
//
// The framework's bars (the menu bar as a dockable bar, the toolbars and
// their customisation), the floating panels and the docking bars come with
// the docking framework and the font window; their steps are marked where
// they belong. Until then the frame's menu hangs in its non-client area and
// the panels' stored places and wanted-flags are read and kept for them.
#include <algorithm>

#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "platform/control_bar.h"
#include "settings/settings_store.h"

namespace {

// A panel's values in "General" and their defaults.
struct PanelValues {
  const char* prefix;
  int32_t defaultX;
  int32_t defaultY;
};
constexpr PanelValues kPanelValues[kPanelCount] = {
    {"Vectors", 100, 200},     // Axis
    {"Layers", 100, 100},      // Masters
    {"Primitives", 100, 100},  // Primitives
    {"ELayers", 400, 100},     // Editing Layers
    {"MapFrame", 500, 200},    // Font Map
};

// A stored coordinate taken as an unsigned number and kept on the screen:
// a negative one lands at the far edge, as a very large one does.
int32_t OnScreen(int32_t stored, int32_t extent) {
  return int32_t(std::min<uint32_t>(uint32_t(stored), uint32_t(std::max(extent, 0))));
}

}  // namespace

int FMAIN::OnCreate() {
  // 1. The base frame's creation made the window, its menu bar and the MDI
  // client (LoadFrame).
  // 2.
  services_->CreateProgress(this);
  LinkLowerLayers(true);
  // 3. The framework's horizontal and vertical menu fonts come with its
  // menu bar; the frame's own bar draws with the platform's menu font.
  // 4. The status bar with the message pane alone.
  if (!statusBar_.Create(this, ui::ws::kVisible, ui::cbrs::kBottom, int(kStatusBarId))) return -1;
  const uint32_t separator = ui::kSeparatorPaneId;
  statusBar_.SetIndicators(&separator, 1);
  // 5. and 6. The menu bar as a dockable bar, its shadows and docking on
  // every side come with the docking framework; the menu of the frame
  // resource hangs on the frame meanwhile.
  // 7. The Standard and Panels toolbars come with the framework's toolbars.
  // 8. The tablet's context, when a tablet answered.
  if (g_TabletPresent) services_->OpenTabletContext(this);
  // 9. to 13. The toolbars' titles, the image-only toolbar resources, the
  // Tools and Macro toolbars and their docking come with the toolbars.
  // 14.
  SetTimer(kTimerSlow, 13541);
  // 15. Docking the Macro toolbar comes with it.
  // 16. to 21. The floating panels (Axis, Masters, Primitives, Editing
  // Layers, the "HideToolbars" rule for the Tools toolbar, Font Map) come
  // with the font window; their places and wanted-flags are read now.
  ReadPanelPlaces();
  // 22. The docking bars (Collection/Classes, Fonts, Edit Macro, then
  // Output, OpenType, Preview) come with their panels; timer 37 starts
  // between them.
  SetTimer(kTimerFast, 500);
  // 23. and 24. The docking bars' links and docking come with them.
  // 25. The start-up events' system macros.
  RunSystemMacro(0);
  RunSystemMacro(2100);
  // 26. to 31. The customise buttons, the user images and toolbars, the
  // Windows dialog and the visual manager come with the framework's bars.
  RecalcLayout();
  // 32.
  if (IsWindow(client())) client()->SetFocus();
  return 0;
}

void FMAIN::ReadPanelPlaces() {
  const SettingsStore& store = AppProfile();
  const ui::Size screen = ui::GetScreenSize();
  for (int panel = 0; panel < kPanelCount; ++panel) {
    const PanelValues& v = kPanelValues[panel];
    const std::string prefix = v.prefix;
    PanelPlace& place = panels_[panel];
    place.x = OnScreen(store.GetInt("General", prefix + "PosX", v.defaultX), screen.cx);
    place.y = OnScreen(store.GetInt("General", prefix + "PosY", v.defaultY), screen.cy);
    place.wanted = store.GetInt("General", prefix + "State", 0);
  }
}

// Both timers count in one counter; the first tick and every fifth after it
// give the open-font registry its turn.
void FMAIN::OnTimer() {
  ++ticks_;
  if (ticks_ % 5 == 1) services_->RegistryPeriodic();
}
