// What the main frame builds around its MDI client once its window exists,
// in the order the frame builds it, and its timers.
//
// The menu bar and the toolbars are the framework's, docked by the
// platform's docking until the framework's dock bars exist. The toolbars'
// customisation, the floating panels and the docking bars come with the
// docking framework and the font window; their steps are marked where they
// belong. Until then the panels' stored places and wanted-flags are read
// and kept for them.
#include <algorithm>
#include <string>

#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "framework/kiv_global_data.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "resources/resources.h"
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
  // client (LoadFrame). The frame is the program's main window from now
  // on: what it makes below may ask for it.
  ui::SetMainWindow(this);
  // 2.
  services_->CreateProgress(this);
  LinkLowerLayers(true);
  // 3. The framework's menu fonts: the desktop's menu font, and the same
  // turned a quarter for bars docked on the left or right.
  const gfx::Font& menuFont = ui::MenuFont();
  CKIVMenuBar::SetMenuFont(menuFont, true);
  CKIVMenuBar::SetMenuFont(gfx::Font(menuFont.face(), menuFont.height(), menuFont.weight(),
                                     menuFont.italic(), 2700, menuFont.charSet()),
                           false);
  // 4. The status bar with the message pane alone.
  if (!statusBar_.Create(this, ui::ws::kVisible, ui::cbrs::kBottom, int(kStatusBarId))) return -1;
  const uint32_t separator = ui::kSeparatorPaneId;
  statusBar_.SetIndicators(&separator, 1);
  // 5. The menu bar, on any side; made, it takes the frame's menu (the
  // frame core's link).
  constexpr uint32_t kMenuBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                     ui::cbrs::kGripper | ui::cbrs::kHideInPlace;
  if (!menuBar_.Create(this, kMenuBarStyle, kMenuBarId)) return -1;
  menuBar_.SetBarStyle(menuBar_.GetBarStyle() | ui::cbrs::kToolTips | ui::cbrs::kFlyBy |
                       ui::cbrs::kSizeDynamic);
  menuBar_.EnableDocking(ui::cbrs::kAlignAny);
  // 6. Menus without shadows; bars dock on every side, the menu bar first,
  // so it has the top row to itself.
  CKIVToolBar::s_bMenuShadows = false;
  if (!EnableDocking(ui::cbrs::kAlignAny)) return -1;
  ui::DockControlBar(this, &menuBar_, ui::idw::kDockBarTop);
  // 7.
  constexpr uint32_t kBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                 ui::cbrs::kGripper | ui::cbrs::kToolTips | ui::cbrs::kFlyBy |
                                 ui::cbrs::kSizeDynamic;
  if (!MakeToolbar(standardBar_, kStandardBarId, kBarStyle, 128, res::LoadText(59283)))
    return -1;
  if (!MakeToolbar(panelsBar_, kPanelsBarId, kBarStyle, 429, "Panels")) return -1;
  // 8. The tablet's context, when a tablet answered.
  if (g_TabletPresent) services_->OpenTabletContext(this);
  // 9. The titles were given with the bars; both dock anywhere.
  // 10. The image-only toolbar resources (434, 192, 450, 570) come with the
  // windows whose commands they picture.
  // 11. and 12.
  if (!MakeToolbar(toolsBar_, kToolsBarId, kBarStyle | ui::cbrs::kFloating, 190,
                   res::LoadText(59285)))
    return -1;
  constexpr uint32_t kMacroStyle = ui::ws::kChild | ui::cbrs::kTop | ui::cbrs::kGripper |
                                   ui::cbrs::kToolTips | ui::cbrs::kFlyBy |
                                   ui::cbrs::kSizeFixed;
  if (!MakeToolbar(macroBar_, kMacroBarId, kMacroStyle, 315, res::LoadText(59307))) return -1;
  macroBar_.EnableDocking(ui::cbrs::kAlignTop | ui::cbrs::kAlignBottom);
  // 13. and 15. (the Macro toolbar docks with the others).
  DockToolbars();
  // 14.
  SetTimer(kTimerSlow, 13541);
  // 16. to 21. The floating panels (Axis, Masters, Primitives, Editing
  // Layers, the "HideToolbars" rule for the Tools toolbar, Font Map) and
  // 22. the docking bars (Collection/Classes, Fonts, Edit Macro, then
  // Output, OpenType, Preview) come with their panels (MAIN_FRAME_PANELS);
  // the places and wanted-flags are read first.
  ReadPanelPlaces();
  framePanels_->Create(*this);
  panelFrames_.clear();
  for (int panel = 0; panel < kPanelCount; ++panel)
    if (ui::Window* frame = framePanels_->PanelFrame(panel)) panelFrames_.push_back(frame);
  SetTimer(kTimerFast, 500);
  // 23. and 24. The docking bars' links and docking come with them.
  // 25. The start-up events' system macros.
  RunFirstSystemMacro(0);
  RunFirstSystemMacro(2100);
  // 26. The four toolbars keep a customise button at their end, which lists
  // the buttons a short bar has no room for; no customise command.
  for (CKIVToolBar* bar : {&macroBar_, &panelsBar_, &standardBar_, &toolsBar_})
    bar->EnableCustomizeButton(true, 0, std::string());
  // 27.
  OfferUserImages();
  // 28. Alt+drag rearranges the bars' buttons.
  CKIVToolBar::EnableQuickCustomization(true);
  CKIVToolBar::SetSizes({20, 19}, {16, 15});
  // 29. Ten user-defined toolbars.
  core().InitUserToolbars(nullptr, kFirstUserToolbarId, kLastUserToolbarId);
  // 30. The Windows dialog, listed in every Window menu.
  EnableWindowsDialog(kWindowsDialogCommand, "Windows...", true, false);
  // 31. The bars' look.
  CKIVVisualManager::GetInstance()->SetLook2000(true);
  RecalcLayout();
  // 32.
  if (IsWindow(client())) client()->SetFocus();
  return 0;
}

bool FMAIN::MakeToolbar(CKIVToolBar& bar, int id, uint32_t style, int32_t resource,
                        const std::string& title) {
  if (!bar.Create(this, style, id) || !bar.LoadFromResource(uint32_t(resource))) return false;
  bar.SetText(title);
  if (bar.dockStyle() == 0) bar.EnableDocking(ui::cbrs::kAlignAny);
  return true;
}

void FMAIN::CreateDockingBar(CKIVSizingControlBar& bar, const std::string& title, int id) {
  constexpr uint32_t kStyle = ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kBottom;
  if (!bar.Create(title, this, {300, 200}, true, id, kStyle)) return;
  bar.m_nBorder = 2;
  CKIVSizingControlBar::SetCaptionStyle(true, false, false);
  bar.SetMinSize(80, 100);
  bar.EnableDocking(ui::cbrs::kAlignAny);
}

void FMAIN::DockToolbars() {
  ui::DockControlBar(this, &standardBar_, ui::idw::kDockBarTop);
  // The Panels toolbar shares the Standard toolbar's row, just right of it.
  RecalcLayout();
  ui::Rect place = standardBar_.GetWindowRect();
  place.left += 1;
  place.top += 1;
  place.right += 1;
  place.bottom += 1;
  ui::DockControlBar(this, &panelsBar_, ui::idw::kDockBarTop, &place);
  ui::DockControlBar(this, &toolsBar_, ui::idw::kDockBarLeft);
  ui::DockControlBar(this, &macroBar_, ui::idw::kDockBarTop);
}

// The user's own button images, beside the program; offered to the toolbars,
// which take them only at their image size.
void FMAIN::OfferUserImages() {
  userImages_.SetImageSize({16, 15});
  if (userImages_.LoadFromFile(KIVUserImagesPath())) CKIVToolBar::SetUserImages(&userImages_);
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
