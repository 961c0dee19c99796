// The program's main frame: the MDI frame around the open fonts' windows.
// Making it starts the program's services in a fixed order and deleting it
// releases them in a fixed order (MAIN_FRAME_SERVICES); loading it from the
// frame resource 128 builds what surrounds the MDI client (menu bar, status
// bar, toolbars, timers) and lets the workspace load the interface state; closing it
// closes the fonts one by one, saves the preferences and the interface
// state, and destroys the window, which ends the program.
//
// It answers the private messages that ask for fonts (the current font, a
// font by index), opens and closes fonts through FONT_COMMANDS, and is the
// host those commands ask for windows. Until the font window exists, each
// open font gets a plain MDI child (FontSummaryWindow) that answers as the
// font window would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_registry_frame.h"
#include "app/font_commands.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/mdi.h"
#include "platform/status_bar.h"

class MAIN_FRAME_SERVICES;
struct PROGRAM_OPTIONS;
namespace gfx {
class Font;
}

// The interpreter is bound (the frame's start-up sets it).
extern int g_PythonAvailable;
extern int g_TabletPresent;

// The floating panels whose places and wanted-flags live in "General".
enum MAIN_FRAME_PANEL : int {
  kPanelAxis,
  kPanelMasters,
  kPanelPrimitives,
  kPanelEditingLayers,
  kPanelFontMap,
  kPanelCount,
};

class FMAIN : public CKIVMDIFrameWnd, public FONT_COMMAND_HOST {
 public:
  static constexpr int32_t kResourceId = 128;
  static constexpr uintptr_t kTimerSlow = 22;  // every 13541 ms
  static constexpr uintptr_t kTimerFast = 37;  // every 500 ms
  static constexpr uint32_t kStatusBarId = 59393;
  static constexpr int kMenuBarId = CKIVMenuBar::kMenuBarId;
  // The toolbars' ids (each also the command that shows or hides it).
  static constexpr int kStandardBarId = 35009;
  static constexpr int kPanelsBarId = 30008;
  static constexpr int kToolsBarId = 35010;
  static constexpr int kMacroBarId = 33220;
  // The user-defined toolbars' ids, and the Windows dialog's command.
  static constexpr int kFirstUserToolbarId = 59432;
  static constexpr int kLastUserToolbarId = 59441;
  static constexpr uint32_t kWindowsDialogCommand = 33346;
  // Turns the window selection tabs on and off.
  static constexpr uint32_t kWindowTabsCommand = 33347;

  // Starts the services (the installed MAIN_FRAME_SERVICES).
  FMAIN();
  // Releases them.
  ~FMAIN() override;

  // Makes the window from the frame resource (its menu and title), builds
  // what surrounds the client, makes it the application's main window and
  // lets the workspace load the interface state. False when the window or
  // one of its required parts could not be made; no window is left then.
  bool LoadFrame(int32_t resourceId = kResourceId,
                 uint32_t style = ui::ws::kOverlappedWindow) override;
  // The show command loading settled on: the application's, unless the
  // stored interface state asks for maximised or normal.
  int loadedShowCommand() const { return m_nCmdShow; }

  // The opening, saving and closing of fonts (FONT_COMMANDS); the frame's
  // commands, messages and the application come here.
  virtual int OpenFontFile(const std::string& path, int flags);
  virtual void FileOpen();
  virtual bool SaveFont(int32_t index);
  virtual bool SaveFontAs(int32_t index);
  virtual bool GenerateFont(int32_t index);
  virtual int CloseFont(int32_t index, bool destroyWindow);

  // The macro lists of the Macro toolbar (the interpreter's).
  void FillMacroLists();
  // Writes the floating panels' places and wanted-flags (panels that exist).
  void SavePanelPositions();
  // Makes one of the docking panels: hidden, 300 x 200 with a caption, an
  // inner border of 2, at least 80 x 100, docking on any side; the sizing
  // bars' caption style is set (text, no forced gradient). A failure leaves
  // the bar without a window and is not reported.
  void CreateDockingBar(CKIVSizingControlBar& bar, const std::string& title, int id);

  // FONT_COMMAND_HOST.
  ui::Window* FrameWindow() override { return this; }
  ui::Window* FindFontWindow(int32_t index) override;
  void OpenFontWindow(int32_t index) override;
  void AddToFontsPanel(int32_t index) override;
  void SyncFontsPanel() override;
  void RemoveFromFontsPanel(int32_t index) override;
  void RunSystemMacro(int event) override;
  int32_t FontWindowEncodingSlot(int32_t index) override;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // State for the application and for tests.
  bool alive() const { return alive_ != 0; }
  bool closingAllowed() const { return closingAllowed_ != 0; }
  ui::StatusBar& statusBar() { return statusBar_; }
  CKIVMenuBar& menuBar() { return menuBar_; }
  // The menu of the frame resource, which the menu bar shows when no
  // document is open; the frame keeps it.
  ui::Menu* defaultMenu() { return core().GetDefaultMenu(); }
  CKIVToolBar& standardBar() { return standardBar_; }
  CKIVToolBar& panelsBar() { return panelsBar_; }
  CKIVToolBar& toolsBar() { return toolsBar_; }
  CKIVToolBar& macroBar() { return macroBar_; }
  FONT_COMMANDS& fontCommands() { return commands_; }
  // The panels' places and wanted-flags read from "General".
  struct PanelPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t wanted = 0;
  };
  const PanelPlace& panelPlace(int panel) const { return panels_[panel]; }
  // Ticks of the two timers so far.
  uint32_t timerTicks() const { return ticks_; }
  bool windowTabs() const { return windowTabs_ != 0; }
  bool monoFontInstalled() const { return monoInstalled_; }
  bool narrowFontInstalled() const { return narrowInstalled_; }

 protected:
  // WM_CREATE's work, once the window and its client exist: 0, or -1 when a
  // required part could not be made (the window is then destroyed).
  int OnCreate() override;
  // WM_CLOSE: closes the fonts, saves, destroys the window; returns early
  // when a save prompt was cancelled.
  void OnClose() override;

 private:
  void OnDestroy();
  void OnTimer();
  void ReadPanelPlaces();
  // Makes and loads a toolbar from its resource (id = resource), titled.
  bool MakeToolbar(CKIVToolBar& bar, int id, uint32_t style, int32_t resource,
                   const std::string& title);
  void DockToolbars();
  void OfferUserImages();
  ui::LRESULT OnChildActivated(ui::WPARAM wParam, ui::LPARAM lParam);
  int32_t CurrentIndex() const;
  void RegisterCommands();
  void LinkLowerLayers(bool on);

  MAIN_FRAME_SERVICES* services_;
  ui::StatusBar statusBar_;
  CKIVMenuBar menuBar_;
  CKIVToolBar standardBar_;
  CKIVToolBar panelsBar_;
  CKIVToolBar toolsBar_;
  CKIVToolBar macroBar_;
  CKIVImageList userImages_;
  APP_REGISTRY_FRAME registryFrame_;
  REGISTRY_FRAME* registryFrameBefore_ = nullptr;
  bool registryFrameInstalled_ = false;
  FONT_COMMANDS commands_;
  PanelPlace panels_[kPanelCount];
  std::unique_ptr<PROGRAM_OPTIONS> options_;
  PROGRAM_OPTIONS* optionsBefore_ = nullptr;
  std::unique_ptr<gfx::Font> monoFont_;
  std::unique_ptr<gfx::Font> narrowFont_;
  std::string monoFontPath_;
  std::string narrowFontPath_;
  bool monoInstalled_ = false;
  bool narrowInstalled_ = false;
  uint32_t clipboardFormats_[6] = {};
  std::string currentMacroFolder_;
  int alive_ = 0;
  int closingAllowed_ = 1;
  int macroRunning_ = 0;
  int windowTabs_ = 0;
  uint32_t ticks_ = 0;
  bool loaded_ = false;
};
