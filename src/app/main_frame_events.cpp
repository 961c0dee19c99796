// The main frame's panels, bars and toolbars from the View menu and the
// toolbar context menu, the popup menus' hooks, and the frame's own events.
//
//   command                       what it does                 enabled / ticked
//   32945 Masters panel           TogglePanel                  not a font window, >1 master / shown
//   32955 Axis panel              TogglePanel                  >1 master / shown
//   33242 Editing Layers panel    TogglePanel                  glyph window and a font / shown
//   32977 Primitives panel        TogglePanel                  glyph window and a font / shown
//   33376 Font Map panel          TogglePanel                  always / shown
//   32946, 33272, 163, 33202,     the docking bars             always / shown
//   33263
//   33221 Edit Macro panel,       the macro bar and toolbar    interpreter bound or shown / shown
//   33220 Macro toolbar
//   35009, 35010, 30008, 35012    the toolbar of that id       the bar exists / shown
//   32771 to 32781                the user toolbars            the toolbar exists / shown
//   33177 Auto hide               "HideToolbars"               always / set
//   33348 Keyboard shortcuts      the keyboard map             always
//   33344 Customize               the Customize sheet          always
//   33043 About, 33347 tabs       the splash, the MDI tabs     always / tabs on
//   33160, 57666, 57668 Help      nothing                      always
//
//   message                       handling
//   timer 22, 37                  counts the tick; the first and every fifth
//                                 give the registry its turn; then the base
//   system colour change          the base, then the drawing resources' colours
//   setting change                the base, then to every glyph window
//   "KIVTOOLBAR_POPUPMENU"        the toolbars' list at the packed point
//   tablet proximity, packet      the tablet globals
#include <memory>
#include <vector>

#include "app/main_frame.h"
#include "app/main_frame_services.h"
#include "app/splash.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "model/font.h"
#include "model/program_options.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "registry/font_registry.h"
#include "views/draw_resources.h"

namespace {

constexpr uint32_t kTraceBackgroundCommand = 33042;
// The View menu's empty item that the toolbars' list replaces.
constexpr uint32_t kToolbarsPlaceholder = 33364;
// The toolbars' list (menu resource 215) and its user toolbars' items.
constexpr int32_t kToolbarsMenu = 215;
constexpr uint32_t kFirstUserToolbarCommand = 32771;
constexpr uint32_t kLastUserToolbarCommand = 32781;
constexpr uint32_t kAutoHideCommand = 33177;
constexpr uint32_t kKeyboardMapCommand = 33348;
constexpr uint32_t kCustomizeCommand = 33344;

// The floating panels' toggles.
struct PanelToggle {
  uint32_t command;
  int panel;
};
constexpr PanelToggle kPanelToggles[] = {
    {32945, kPanelMasters},      {32955, kPanelAxis},    {33242, kPanelEditingLayers},
    {32977, kPanelPrimitives},   {33376, kPanelFontMap},
};

// The docking bars' toggles (the Edit Macro panel has a rule of its own).
constexpr uint32_t kCollectionCommand = 33272;
constexpr uint32_t kPreviewCommand = 33263;
constexpr uint32_t kMacroPanelCommand = 33221;
struct BarToggle {
  uint32_t command;
  int bar;
};
constexpr BarToggle kBarToggles[] = {
    {32946, kBarFonts},   {kCollectionCommand, kBarCollection}, {163, kBarOutput},
    {33202, kBarOpenType}, {kPreviewCommand, kBarPreview},
};

// The toolbars the framework's bar-check commands show and hide (35012, the
// Layers toolbar, belongs to the glyph window's bars).
constexpr uint32_t kBarCheckCommands[] = {35009, 35010, 30008, 35012};

// Help commands the program answers with nothing.
constexpr uint32_t kSilentHelpCommands[] = {33160, 57666, 57668};

// Whether a bar or panel frame is shown: its own style, whatever its
// parent's, so a bar in a hidden floating frame counts as it will show.
bool EventsShown(const ui::Window* window) {
  return ui::IsWindow(window) && (window->style() & ui::ws::kVisible) != 0;
}

// Shows a hidden bar and hides a shown one, laid out at once; its new state.
bool EventsToggleBar(ui::Window* frame, ui::ControlBar* bar) {
  const bool show = !EventsShown(bar);
  ui::ShowControlBar(frame, bar, show, false);
  return show;
}

// The toolbars' list: the first sub-menu of menu resource 215, its user
// toolbars' items named after the frame's user toolbars, the others gone.
std::unique_ptr<ui::Menu> EventsToolbarsList(CKIVFrameCore& core) {
  std::unique_ptr<ui::Menu> resource = ui::Menu::Load(kToolbarsMenu);
  if (!resource) return nullptr;
  std::unique_ptr<ui::Menu> list = resource->Remove(0, ui::mf::kByPosition);
  if (!list) return nullptr;
  core.FillToolbarsMenu(list.get(), kFirstUserToolbarCommand, kLastUserToolbarCommand);
  return list;
}

}  // namespace

void FMAIN::RegisterPanelCommands() {
  // The floating panels.
  for (const PanelToggle& toggle : kPanelToggles) {
    const int panel = toggle.panel;
    OnCommand(toggle.command, [this, panel] { TogglePanel(panel); });
    OnUpdateUI(toggle.command, [this, panel](ui::CommandUI& ui) {
      const FONT* font = CurrentFont();
      bool enabled = true;
      switch (panel) {
        case kPanelMasters:
          enabled = ActiveKind() != kFontWindowKind && HasMasters(font);
          break;
        case kPanelAxis:
          enabled = HasMasters(font);
          break;
        case kPanelEditingLayers:
        case kPanelPrimitives:
          enabled = ActiveKind() == kGlyphWindowKind && font != nullptr;
          break;
        default:
          break;
      }
      ui.Enable(enabled);
      ui.SetCheck(EventsShown(panels().PanelFrame(panel)) ? 1 : 0);
    });
  }

  // The docking bars.
  for (const BarToggle& toggle : kBarToggles) {
    const int which = toggle.bar;
    const uint32_t command = toggle.command;
    OnCommand(command, [this, which, command] {
      ui::ControlBar* bar = panels().Bar(which);
      if (!ui::IsWindow(bar) || !EventsToggleBar(this, bar)) return;
      // A pane that shows again takes up the font (and glyph) of now.
      FONT* font = CurrentFont();
      if (command == kCollectionCommand) {
        panels().CollectionSetFont(font, true);
        panels().ClassesSetFont(font, true);
      } else if (command == kPreviewCommand && ActiveKind() == kGlyphWindowKind) {
        ui::MDIChildWindow* child = ActiveDocument();
        const int32_t glyph = child != nullptr ? int32_t(child->Send(WMX_GETGLYPH)) : -1;
        panels().AnchorsSetGlyph(font, glyph, true);
        panels().PreviewSetFont(font, glyph, true);
      }
    });
    OnUpdateUI(command, [this, which](ui::CommandUI& ui) {
      ui.Enable(true);
      ui.SetCheck(EventsShown(panels().Bar(which)) ? 1 : 0);
    });
  }

  // The Edit Macro panel and the Macro toolbar: macros need the
  // interpreter, but a bar that shows can always be hidden.
  auto macroToggle = [this](ui::ControlBar* bar) {
    if (!ui::IsWindow(bar) || !(g_PythonAvailable || EventsShown(bar))) return;
    EventsToggleBar(this, bar);
  };
  auto macroUpdate = [](ui::ControlBar* bar, ui::CommandUI& ui) {
    const bool shown = EventsShown(bar);
    ui.Enable(g_PythonAvailable != 0 || shown);
    ui.SetCheck(shown ? 1 : 0);
  };
  OnCommand(kMacroPanelCommand, [this, macroToggle] { macroToggle(panels().Bar(kBarMacro)); });
  OnUpdateUI(kMacroPanelCommand,
             [this, macroUpdate](ui::CommandUI& ui) { macroUpdate(panels().Bar(kBarMacro), ui); });
  OnCommand(kMacroBarId, [this, macroToggle] { macroToggle(&macroBar_); });
  OnUpdateUI(kMacroBarId, [this, macroUpdate](ui::CommandUI& ui) { macroUpdate(&macroBar_, ui); });

  // The toolbars by their ids.
  for (const uint32_t command : kBarCheckCommands) {
    OnCommand(command, [this, command] {
      if (ui::ControlBar* bar = GetControlBar(int(command)); ui::IsWindow(bar))
        EventsToggleBar(this, bar);
    });
    OnUpdateUI(command, [this, command](ui::CommandUI& ui) {
      ui::ControlBar* bar = GetControlBar(int(command));
      ui.Enable(ui::IsWindow(bar));
      ui.SetCheck(EventsShown(bar) ? 1 : 0);
    });
  }

  // The user toolbars, by their place in the frame's list.
  OnCommandRange(kFirstUserToolbarCommand, kLastUserToolbarCommand, [this](uint32_t command) {
    CKIVToolBar* bar = core().GetUserToolbar(int(command - kFirstUserToolbarCommand));
    if (!ui::IsWindow(bar)) return;
    EventsToggleBar(this, bar);
    RecalcLayout();
  });
  OnUpdateUIRange(kFirstUserToolbarCommand, kLastUserToolbarCommand, [this](ui::CommandUI& ui) {
    CKIVToolBar* bar = core().GetUserToolbar(int(ui.id - kFirstUserToolbarCommand));
    ui.Enable(ui::IsWindow(bar));
    ui.SetCheck(EventsShown(bar) ? 1 : 0);
  });

  // Auto hide: the font-dependent toolbars follow the active window from
  // the next activation on.
  OnCommand(kAutoHideCommand, [] { g_Options->HideToolbars = g_Options->HideToolbars ? 0 : 1; });
  OnUpdateUI(kAutoHideCommand,
             [](ui::CommandUI& ui) { ui.SetCheck(g_Options->HideToolbars != 0 ? 1 : 0); });

  OnCommand(kKeyboardMapCommand, [this] { dialogs().KeyboardMap(this); });
  OnCommand(kCustomizeCommand, [this] { dialogs().Customize(this); });
  for (const uint32_t command : kSilentHelpCommands)
    OnCommand(command, [] {});

  // About: the splash picture, until a click or a key.
  OnCommand(33043, [this] { CSplashWnd::ShowSplash(this, false); });
  // The window selection tabs below the document windows, with their icons.
  OnCommand(kWindowTabsCommand, [this] {
    windowTabs_ = windowTabs_ ? 0 : 1;
    EnableMDITabs(windowTabs_ != 0, true, CKIVTabWnd::kLocationBottom);
  });
  OnUpdateUI(kWindowTabsCommand, [this](ui::CommandUI& ui) { ui.SetCheck(windowTabs_ != 0); });
}

bool FMAIN::FrameEvent(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                       ui::LRESULT* result) {
  switch (message) {
    case ui::msg::kTimer:
      // Both timers count in one counter; the first tick and every fifth
      // after it give the open-font registry its turn.
      if (wParam == kTimerSlow || wParam == kTimerFast) {
        ++ticks_;
        if (ticks_ % 5 == 1) services_->RegistryPeriodic();
      }
      return false;
    case ui::msg::kSysColorChange:
      // The shared pens and brushes in the system colours are made again;
      // their owners look them up each time they draw.
      *result = CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (g_DrawResources != nullptr) g_DrawResources->OnSysColorChange();
      return true;
    case ui::msg::kSettingChange:
      *result = CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (IsWindow(client()))
        for (ui::MDIChildWindow* child : client()->MDIChildren())
          if (IsWindow(child) && child->Send(WMX_GETWINDOWKIND) == kGlyphWindowKind)
            child->Send(ui::msg::kSettingChange, 0, 0);
      return true;
    case ui::msg::kTabletProximity:
      // Non-zero while the pen is inside the tablet's context.
      g_TabletProximity = ui::LowWord(uintptr_t(lParam));
      *result = 0;
      return true;
    case ui::msg::kTabletPacket: {
      uint32_t pressure = 0;
      if (services_->TabletPacket(intptr_t(lParam), uintptr_t(wParam), &pressure))
        g_TabletPressure = pressure;
      *result = 0;
      return true;
    }
    default:
      break;
  }
  const uint32_t toolbarMenu = KIVToolbarMessageIds().popupMenu;
  if (toolbarMenu != 0 && message == toolbarMenu) {
    // The toolbars' context menu at the screen point (signed coordinates:
    // left of or above the first screen is negative).
    if (std::unique_ptr<ui::Menu> list = EventsToolbarsList(core())) {
      const ui::Point at = ui::LParamToPoint(lParam);
      auto* popup = new CKIVPopupMenu;
      // A popup that cannot be made deletes itself.
      popup->Create(this, at.x, at.y, std::move(list), false, false);
    }
    *result = 0;
    return true;
  }
  return false;
}

bool FMAIN::OnShowPopupMenu(CKIVPopupMenu* popup) {
  if (popup == nullptr) return true;
  std::erase(contextPopups_, popup);
  if (popup->GetParentButton() == nullptr) contextPopups_.push_back(popup);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  // Without the autotracer there is nothing to trace with; while customising
  // every command stays, so that the menus are stored whole.
  if (!g_Options->AutotracePresent && !customizing) {
    for (int index = items->CommandToIndex(kTraceBackgroundCommand); index >= 0;
         index = items->CommandToIndex(kTraceBackgroundCommand))
      if (!items->RemoveButton(index)) break;
  }
  if (items->CommandToIndex(kToolbarsPlaceholder) >= 0) {
    // The customise sheet edits the placeholder, not the list.
    if (customizing) return false;
    if (std::unique_ptr<ui::Menu> list = EventsToolbarsList(core()))
      items->ImportFromMenu(list.get(), true);
  }
  return true;
}

void FMAIN::OnClosePopupMenu(CKIVPopupMenu* popup) {
  // A context menu ends a menu loop the windows below may be waiting for.
  if (popup != nullptr && std::erase(contextPopups_, popup) > 0)
    SendToDescendants(ui::msg::kExitMenuLoop, 1, 0, true);
  CKIVMDIFrameWnd::OnClosePopupMenu(popup);
}

void FMAIN::TogglePanel(int panel) {
  if (panel < 0 || panel >= kPanelCount) return;
  ui::Window* frame = panels().PanelFrame(panel);
  if (!IsWindow(frame)) return;
  const bool show = !EventsShown(frame);
  frame->Show(show ? ui::sw::kShowNA : ui::sw::kHide);
  // What the user asked for: the panel shows again with a window that
  // suits it, and the shut-down stores it.
  panels_[panel].wanted = show ? 1 : 0;
}
