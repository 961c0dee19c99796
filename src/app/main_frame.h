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
// host those commands ask for windows. Each open font gets a font window
// (FCHART).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_registry_frame.h"
#include "app/font_commands.h"
#include "app/frame_dialogs.h"
#include "app/frame_panels.h"
#include "appkit/python_binding.h"
#include "appkit/tablet_binding.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/mdi.h"
#include "platform/status_bar.h"
#include "tools/tablet_probe.h"

class CPropertyFrame;
class CPropertySwitcher;
class PROPERTY_HOST;
class GLYPH;
class GLYPH_WINDOW_HOOKS;
class MAIN_FRAME_SERVICES;
struct PROGRAM_OPTIONS;
namespace gfx {
class Font;
}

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
  // The first system macro of an event (0 Init, 2 Open, 3 Save, 2100
  // Preview); nothing when the event has none.
  void RunFirstSystemMacro(int event) override;
  int32_t FontWindowEncodingSlot(int32_t index) override;

  // ---- the message hub (main_frame_hub.cpp) ----
  // The private messages the frame answers; handled false for the others.
  ui::LRESULT HubMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam, bool* handled);
  // The active MDI child (a hidden one counts as none), its kind
  // (WMX_GETWINDOWKIND, 0 without a child) and, when it is a glyph window,
  // the child and its hooks.
  ui::MDIChildWindow* ActiveDocument();
  int ActiveKind();
  ui::MDIChildWindow* GetActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks();
  // The active child's glyph with a current font, else "DefaultGlyph".
  int32_t GetGlyphForCommand();
  void RefreshMastersPanel(FONT* font, ui::Window* child);
  void RefreshAxisPanel(FONT* font, ui::Window* child);
  // The status bar's panes: 0 no document window, 1 a glyph window, 2 the
  // others.
  void SetStatusPanes(int situation);
  ui::LRESULT Query(int code, ui::LPARAM argument);
  void Request(int code, ui::LPARAM argument);
  void UICommand(int code, ui::LPARAM argument);
  // The floating panels' frames in creation order (WMX_QUERY 1008, 1009).
  const std::vector<ui::Window*>& panelFrames() const { return panelFrames_; }
  // The three bar states of WMX_UICOMMAND 14, 20, 21 (stored, not read).
  int32_t barState(int which) const { return barStates_[which]; }
  MAIN_FRAME_PANELS& panels() { return *framePanels_; }
  MAIN_FRAME_DIALOGS& dialogs() { return *dialogs_; }
  // The message pane's prompt: the idle prompt gives way to the active
  // glyph window's tool prompt.
  std::string GetMessageString(uint32_t id) const override;
  // ---- end hub ----

  // ---- font and window commands (main_frame_window_commands.cpp) ----
  void RegisterWindowCommands();
  // The last registry entry becomes current, joins the Fonts panel.
  void OnFontAppended();
  void NewFont();
  // Command 32992: a font window on the current font.
  void OpenFontWindowOnCurrent();
  void OpenGlyphWindow(int32_t glyph, int32_t index);
  ui::LRESULT OnEditGlyph(int32_t glyph, int32_t index);
  void ShowGlyphInFontWindow();
  void OpenFontInfo(int32_t index);
  void OpenOptions(int page, ui::Window* parent);
  void NewGlyphWindowCommand();
  void NewMetricsWindow();
  void TransformRange();
  void SaveAll();
  void CloseAll();
  void Revert();
  // The metrics text's entry for a glyph at font-window code `code`, by the
  // font's font-window mode (empty in a mode that writes nothing).
  static std::string MetricsTextEntry(const FONT& font, const GLYPH& glyph, int32_t code);
  // A new metrics window's text from a font window's selected cells (in
  // cell order): the first kMetricsTextGlyphs glyphs, empty cells skipped.
  static constexpr int kMetricsTextGlyphs = 128;
  static std::string MetricsTextFromCells(const FONT& font, const std::vector<int32_t>& cells);
  // ---- end font and window commands ----

  // ---- Multiple Master commands (main_frame_master_commands.cpp) ----
  void RegisterMasterCommands();
  void DefineNewAxis();
  void RemoveAxisCommand();
  void EditAxisGraph();
  void ModifyAxisNames();
  void AssignMaskCommand();
  void GenerateInstanceCommand();
  // ---- end Multiple Master commands ----

  // ---- glyph and encoding commands (main_frame_glyph_commands.cpp) ----
  void RegisterGlyphCommands();
  // The current font's glyph at the active window's current glyph; null
  // when there is none.
  GLYPH* GetCurrentGlyph();
  void ChooseGlyph();
  void TransformCommand();
  void RenameGlyphCommand();
  void GenerateGlyphs();
  void ClearUnicode();
  void GenerateUnicode();
  void GenerateNames();
  // The Unicode pane's text for a glyph.
  static std::string UnicodePaneText(const GLYPH& glyph);
  // ---- end glyph and encoding commands ----

  // ---- Properties panel (main_frame_properties.cpp) ----
  void RegisterPropertiesCommand();
  void ShowPropertiesPanel();
  void HidePropertiesPanel();
  ui::LRESULT OnUpdateProperties(int code, ui::LPARAM argument);
  ui::LRESULT SyncPropertyPage(int focus);
  void PropertiesCommand();
  CPropertyFrame* propertyFrame();
  // Writes the panel's place ("General" "PropertiesPosX"/"PropertiesPosY")
  // when the panel exists; part of the shut-down.
  void SavePropertiesPosition();
  // The glyph page, when it is on screen, shows the glyph's values again.
  void RefreshGlyphPropertyPage();
  // ---- end Properties panel ----

  // ---- the interpreter and the macro lists (main_frame_macros.cpp) ----
  // Starts the interpreter and prepares it (nothing when it is not bound).
  void StartPython();
  // Ends the interpreter's running state (when bound).
  void StopPython();
  // Stop, start, the start-up system macros, the lists anew (WMX_REQUEST
  // 2012); with Ctrl held the encodings, code pages and Unicode ranges are
  // read again first.
  void RestartPython();
  // The folder list and combo, the programs of the current folder and the
  // tool-macro combo (whose modules are imported).
  void FillMacroLists();
  void FillMacroPrograms(const std::string& folder);
  // Appends one macro file; 0 when the interpreter is missing or the file
  // does not exist.
  int AddMacroProgram(const std::string& path);
  // "KIVTOOLBAR_RESETTOOLBAR": the Macro toolbar's (315) combos and image
  // button put back in place; 0.
  ui::LRESULT OnResetToolbar(ui::WPARAM resourceId);
  // The Macro toolbar's command states and the choices of its folder and
  // tool-macro lists.
  void RegisterMacroListCommands();
  // The trace routine the scripting module calls for traced events: every
  // 100th call dispatches the pending messages (only the Macro toolbar takes
  // input, nothing closes); 0 stops the running code (the frame's macro
  // flag is clear).
  static int PythonTracePump(int event);
  // Resets the pump's counter (each interpreter start and macro start).
  static void ResetTracePump();
  // The macro folders ("Top level" first) and the current folder's
  // programs.
  struct MacroProgram {
    std::string path;
    std::string title;
  };
  const std::vector<std::string>& macroFolders() const { return macroFolders_; }
  const std::vector<MacroProgram>& macroPrograms() const { return macroPrograms_; }
  const std::string& currentMacroFolder() const { return currentMacroFolder_; }
  // The module name of the system macro chosen in the tool-macro combo;
  // empty without a combo, a choice or such a macro (WMX_QUERY 13).
  std::string ChosenToolMacroModule() const;
  // ---- end interpreter ----

  // ---- macro commands, shortcuts and output (main_frame_macro_commands.cpp) ----
  void RegisterMacroCommands();
  // Runs a macro file (nothing while one runs or without the interpreter).
  // expectedDigest, when not empty, is the SHA-256 the bytes read must have:
  // a file changed since it was trusted does not run.
  void RunMacroFile(const std::string& path, const std::string& expectedDigest = std::string());
  // Runs system macro `index` of g_SystemMacros.
  void RunSystemMacro(int index);
  // Stop (33191): one progress level closed, the running flag cleared.
  void StopMacro();
  void RunMacroShortcut(int slot);
  void LoadMacroShortcuts();
  void SaveMacroShortcuts();
  // The output writer: whole lines go to the output panel, the rest waits.
  void AppendOutput(const char* text);
  // The hooks every run of the frame hands the scripting module.
  static SCRIPTING_RUN_HOOKS RunHooks();
  // A macro file's text prepared for running: carriage returns dropped,
  // trailing ASCII blanks and control characters cut, one line feed added;
  // empty for an empty (or all-blank) file.
  static std::string PrepareMacroText(const std::string& bytes);
  struct MacroShortcut {
    std::string path;
    std::string title;
  };
  static constexpr int kMacroShortcuts = 10;
  const MacroShortcut& macroShortcut(int slot) const { return macroShortcuts_[slot]; }
  int macroRunning() const { return macroRunning_; }
  // ---- end macro commands ----

  // ---- panels, toolbars, menus and frame events (main_frame_events.cpp) ----
  void RegisterPanelCommands();
  // The frame's own events (timers, colour and setting changes, the
  // tablet, the toolbar context menu); false for other messages.
  bool FrameEvent(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam, ui::LRESULT* result);
  bool OnShowPopupMenu(CKIVPopupMenu* popup) override;
  void OnClosePopupMenu(CKIVPopupMenu* popup) override;
  // Shows or hides a floating panel (MAIN_FRAME_PANEL) as its toggle does.
  void TogglePanel(int panel);
  // ---- end panels, toolbars, menus and frame events ----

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
  void ReadPanelPlaces();
  // Makes and loads a toolbar from its resource (id = resource), titled.
  bool MakeToolbar(CKIVToolBar& bar, int id, uint32_t style, int32_t resource,
                   const std::string& title);
  void DockToolbars();
  void OfferUserImages();
  ui::LRESULT OnChildActivated(ui::WPARAM wParam, ui::LPARAM lParam);
  ui::LRESULT OnUpdateFont(int32_t index, ui::LPARAM flags);
  int32_t CurrentIndex() const;
  // The current font, null when none is open.
  FONT* CurrentFont() const;
  // Whether the font's design space holds more than one master.
  static bool HasMasters(const FONT* font);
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
  std::vector<std::string> macroFolders_;
  std::vector<MacroProgram> macroPrograms_;
  MacroShortcut macroShortcuts_[kMacroShortcuts];
  int alive_ = 0;
  int closingAllowed_ = 1;
  int macroRunning_ = 0;
  int windowTabs_ = 0;
  uint32_t ticks_ = 0;
  bool loaded_ = false;

  // Hub state.
  MAIN_FRAME_PANELS* framePanels_;
  MAIN_FRAME_DIALOGS* dialogs_;
  std::vector<ui::Window*> panelFrames_;
  int32_t barStates_[3] = {};
  int32_t lastPromptId_ = 0;
  // The interpreter and the macro lists (main_frame_macros.cpp): the
  // toolbar reset message and the lists' selection-ended notices; false
  // for other messages.
  bool MacroListEvent(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam, ui::LRESULT* result);
  void OnMacroFolderChosen();
  void OnToolMacroChosen();
  // The Unicode ranges file the preferences name ("RangesFileName" of
  // "Options", its first 255 characters) in the program's "data" folder;
  // read at start-up and again by a restart with Ctrl held.
  static std::string UnicodeRangesPath();

  // The hub's own helpers and the text WMX_QUERY 13 answers.
  void RunKerningDialog(ui::LPARAM argument);
  void ShowToolsBar(bool show);
  std::string toolMacroModule_;

  // Font and window commands.
  std::string MetricsTextOfActiveWindow();
  bool ActiveChildMaximized() const;

  // Properties panel state: the frame's owner and what it asks of this
  // frame, made on first use.
  std::unique_ptr<PROPERTY_HOST> propertyHost_;
  std::unique_ptr<CPropertySwitcher> properties_;
  // Properties panel helpers (main_frame_properties.cpp): the switcher, and
  // the current font's glyph at the active window's current glyph.
  CPropertySwitcher& Properties();
  GLYPH* PropertiesGlyph();

  // Panels and events state.
  // The open popups shown without a menu button (context menus): the
  // framework forgets a popup's button before it tells the frame of its
  // closing.
  std::vector<const CKIVPopupMenu*> contextPopups_;
};
