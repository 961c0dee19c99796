// The main frame's making and deleting (the program's services), its message
// and command tables, and what the font commands ask of it.
#include "app/main_frame.h"

#include <cstdio>

#include "app/main_frame_glyph_window.h"
#include "app/main_frame_services.h"
#include "editors/anchors_page.h"
#include "editors/element_property_pages.h"
#include "editors/glyph_property_page.h"
#include "editors/property_panel.h"
#include "app/splash.h"
#include "appkit/document_windows.h"
#include "appkit/last_folder.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_popup_menu.h"
#include "granary/feature_files.h"
#include "model/frame_link.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"

namespace {

// The clipboard formats the program's windows exchange, in the order they
// are registered.
constexpr const char* kClipboardFormats[6] = {
    "SX Glyph Collection",     "SX Glyph Selection", "SX Glyph",
    "Encapsulated PostScript", "Adobe AI3",          "SX Drawing",
};

// Longest "RangesFileName" taken into the path.
constexpr size_t kMaxRangesFileName = 255;

// A font height in pixels for a size in points on a 96-dpi screen (negative:
// the character height, as a point size means).
int32_t PointsToPixels(int points) {
  return -((points * 96 + 36) / 72);
}

// The frame that receives what code below the windows sends it.
FMAIN* g_receiverFrame = nullptr;

intptr_t SendToMainFrame(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!ui::IsWindow(g_receiverFrame)) return 0;
  return ui::SendMessage(g_receiverFrame, message, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------------------
// Making and deleting: the services in their order.

FMAIN::FMAIN()
    : services_(&MainFrameServices()),
      commands_(*this, g_FontRegistry),
      framePanels_(&MainFramePanels()),
      dialogs_(&MainFrameDialogs()) {
  MAIN_FRAME_SERVICES& s = *services_;
  // 1. The base frame and the members are made; the frame is alive until
  // its window goes. Without a stored place the window is made here.
  m_rectDefault = {100, 100, 900, 700};
  alive_ = 1;
  // 2.
  g_PythonAvailable = s.BindInterpreter();
  // 3.
  currentMacroFolder_.clear();
  closingAllowed_ = 1;
  macroRunning_ = 0;
  s.ClearFontInfoPageFlags();
  // 4.
  s.SeedRandomGenerator();
  // 5. The frame's own preferences record stands in for the built-in one.
  options_ = s.CreateOptions();
  optionsBefore_ = g_Options;
  if (options_) g_Options = options_.get();
  // 6.
  s.CreateStorageManager();
  // 7. and 8. Run-time facts, never stored.
  const int autotracer = s.BindAutotracer();
  g_Options->AutotracePresent = autotracer;
  const int typeManager = s.StartTypeManager();
  g_Options->AtmPresent = typeManager;
  // 9.
  g_TabletPresent = s.ProbeTablet();
  // 10.
  s.InitSmoothRasterizer();
  // The glyph views make their temporary tools through the table of tool
  // makers; it is filled before any glyph window exists, and the glyph
  // window class is known by its name from then on.
  RegisterNavigationTools();
  RegisterEditingTools();
  glyph_windows::RegisterWindowClass();
  // The property panel's pages take the places of their stand-ins.
  RegisterNodeAndElementPages();
  RegisterGlyphAndSelectionPages();
  RegisterAnchorsPage();
  // 11.
  for (int i = 0; i < 6; ++i)
    clipboardFormats_[i] = s.RegisterClipboardFormat(kClipboardFormats[i]);
  // 12.
  SetProgramFolder(s.ProgramFolder().c_str());
  g_DefaultFeaturePath = g_ProgramFolder + "serivox.fea";
  // 13. The program's own screen fonts when they can be added, else fonts
  // every desktop has.
  monoFontPath_ = ProgramPathForReading("data/SerivoxMono.fnt");
  monoInstalled_ = s.AddFontFile(monoFontPath_) == 1;
  monoFont_ = monoInstalled_ ? std::make_unique<gfx::Font>("SerivoxMono", PointsToPixels(10))
                             : std::make_unique<gfx::Font>("Courier", PointsToPixels(8));
  g_MonoFont = monoFont_.get();
  narrowFontPath_ = ProgramPathForReading("data/SerivoxNarrow.fnt");
  narrowInstalled_ = s.AddFontFile(narrowFontPath_) == 1;
  narrowFont_ = narrowInstalled_ ? std::make_unique<gfx::Font>("SerivoxNarrow", PointsToPixels(10))
                                 : std::make_unique<gfx::Font>("Impact", PointsToPixels(10));
  g_NarrowFont = narrowFont_.get();
  // 14.
  windowTabs_ = 0;
  // 15.
  s.ScanEncodings();
  s.LoadCodepages();
  // 16.
  s.LoadUnicodeRanges(UnicodeRangesPath());
  // 17.
  s.LoadTemplateFile();
  // 18.
  s.BuildActionRegistry();
  // 19. From here on the stored preferences hold.
  s.LoadOptions(*g_Options);
  // 20.
  s.LoadPrimitivePlugins(g_ProgramFolder);
  // 21.
  s.BuildPSKeywordIndex();
  // 22.
  s.CreateNameTables();
  // 23. A stored glyph-name file that is not there gives way to the standard
  // one, in the settings too.
  std::string names = AppProfile().GetString("Options", "NamesFileName", "STANDARD.NAM");
  if (!s.FileExists(ProgramPathForReading("mapping/" + names))) {
    names = "STANDARD.NAM";
    AppProfile().WriteString("Options", "NamesFileName", names);
    AppProfile().Flush();
  }
  s.LoadNameTable(names);
  // 24.
  s.LoadAliasTable("alias.dat");
  // 25.
  s.LoadOpenTypeTags(ProgramPathForReading("data/tags.txt"));
  // 26.
  s.CreateDrawResources();
  // 27.
  StartPython();

  RegisterCommands();
}

FMAIN::~FMAIN() {
  // The window goes before the services it works with.
  if (created()) Destroy();
  MAIN_FRAME_SERVICES& s = *services_;
  // 1.
  SaveMacroShortcuts();
  // 2.
  if (g_Options->AtmPresent) s.ReleaseTypeManager();
  // 3.
  if (g_TabletPresent) s.UnloadTablet();
  // 4. The tables, then the frame's preferences record (the built-in one
  // stands again).
  s.DeleteSharedTables();
  if (options_) {
    if (g_Options == options_.get()) g_Options = optionsBefore_;
    options_.reset();
  }
  // 5.
  s.FreeCodepages();
  // 6. Each screen font that was added goes again.
  if (monoInstalled_) s.RemoveFontFile(monoFontPath_);
  if (narrowInstalled_) s.RemoveFontFile(narrowFontPath_);
  if (g_MonoFont == monoFont_.get()) g_MonoFont = nullptr;
  if (g_NarrowFont == narrowFont_.get()) g_NarrowFont = nullptr;
  // 7.
  s.DestroyProgress();
  // 8.
  StopPython();
  // 9.
  s.FreeTransformProgram();
  // 10.
  s.DeleteStorageManager();
  // 11.
  s.FreeActionRegistry();
  s.FreeSmoothRasterizer();
  // 12. The members and the base frame go with the object.
}

std::string FMAIN::UnicodeRangesPath() {
  const std::string ranges = AppProfile().GetString("Options", "RangesFileName", "uranges.dat");
  return ProgramPathForReading("data/" + ranges.substr(0, kMaxRangesFileName));
}

// ---------------------------------------------------------------------------
// Loading.

bool FMAIN::LoadFrame(int32_t resourceId, uint32_t style) {
  // The menu is part of the frame resource: without it there is no frame.
  if (!ui::Menu::Load(resourceId)) return false;
  // The framework's frame: the stored place, the window with its menu and
  // MDI client, OnCreate, then the interface state.
  loaded_ = CKIVMDIFrameWnd::LoadFrame(resourceId, style) && IsWindow(this);
  return loaded_;
}

// ---------------------------------------------------------------------------
// What the font commands ask of the frame.

int FMAIN::OpenFontFile(const std::string& path, int flags) {
  return commands_.OpenFontFile(path, flags);
}
void FMAIN::FileOpen() {
  commands_.FileOpen();
}
bool FMAIN::SaveFont(int32_t index) {
  return commands_.SaveFont(index);
}
bool FMAIN::SaveFontAs(int32_t index) {
  return commands_.SaveFontAs(index);
}
bool FMAIN::GenerateFont(int32_t index) {
  return commands_.GenerateFont(index);
}
int FMAIN::CloseFont(int32_t index, bool destroyWindow) {
  return commands_.CloseFont(index, destroyWindow);
}

int32_t FMAIN::CurrentIndex() const {
  return g_FontRegistry.Count() > 0 ? g_FontRegistry.current : -1;
}

FONT* FMAIN::CurrentFont() const {
  return g_FontRegistry.GetFont(CurrentIndex());
}

bool FMAIN::HasMasters(const FONT* font) {
  return font != nullptr && FontMasters(*font) > 1;
}

ui::Window* FMAIN::FindFontWindow(int32_t index) {
  if (index < 0) index = CurrentIndex();
  if (index < 0 || !IsWindow(client())) return nullptr;
  // The active child first, then the others from the top.
  for (ui::MDIChildWindow* child : client()->MDIChildren()) {
    if (child->Send(WMX_GETWINDOWKIND) == kFontWindowKind && child->Send(WMX_GETFONT, 0) == index)
      return child;
  }
  return nullptr;
}

void FMAIN::OpenFontWindow(int32_t index) {
  if (index < 0) index = CurrentIndex();
  if (index < 0 || index >= g_FontRegistry.Count()) return;
  // Command 32992 works on the current font.
  g_FontRegistry.current = index;
  OpenFontWindowOnCurrent();
}

void FMAIN::AddToFontsPanel(int32_t index) {
  framePanels_->FontsAdd(index);
}

// The current font selected in the Fonts panel; without one, the Masters and
// Axis panels follow no font.
void FMAIN::SyncFontsPanel() {
  if (g_FontRegistry.Count() > 0 && g_FontRegistry.current >= 0) {
    framePanels_->FontsSelect(g_FontRegistry.current);
    return;
  }
  RefreshMastersPanel(nullptr, nullptr);
  RefreshAxisPanel(nullptr, nullptr);
}

void FMAIN::RemoveFromFontsPanel(int32_t index) {
  framePanels_->FontsRemove(index);
}

void FMAIN::RunFirstSystemMacro(int event) {
  if (!g_PythonAvailable) return;
  RunSystemMacro(g_SystemMacros.FindNth(event, 0));
}

int32_t FMAIN::FontWindowEncodingSlot(int32_t index) {
  // -1 names the current font; its window answers only for its own index.
  if (index < 0) index = CurrentIndex();
  ui::Window* window = FindFontWindow(index);
  if (!window) return -1;
  return int32_t(window->Send(WMX_QUERY, 1003, ui::LPARAM(index)));
}

// ---------------------------------------------------------------------------
// Commands.

void FMAIN::RegisterCommands() {
  auto fontOpen = [](ui::CommandUI& ui) { ui.Enable(g_FontRegistry.Count() > 0); };
  OnCommand(57601, [this] { FileOpen(); });
  OnCommand(57602, [this] {
    if (CurrentIndex() >= 0) CloseFont(CurrentIndex(), true);
  });
  OnUpdateUI(57602, fontOpen);
  OnCommand(57603, [this] {
    if (CurrentIndex() >= 0) SaveFont(CurrentIndex());
  });
  OnUpdateUI(57603, fontOpen);
  OnCommand(57604, [this] { SaveFontAs(CurrentIndex()); });
  OnUpdateUI(57604, fontOpen);
  OnCommand(33531, [this] { GenerateFont(CurrentIndex()); });
  OnUpdateUI(33531, fontOpen);
  RegisterWindowCommands();
  RegisterMasterCommands();
  RegisterGlyphCommands();
  RegisterPropertiesCommand();
  RegisterPanelCommands();
  RegisterMacroListCommands();
  RegisterMacroCommands();
}

// ---------------------------------------------------------------------------
// Messages.

ui::LRESULT FMAIN::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kClose:
      OnClose();
      return 0;
    case ui::msg::kDestroy:
      OnDestroy();
      break;
    case ui::msg::kNcDestroy: {
      // The main window gone, the program ends.
      const bool mainWindow = ui::MainWindow() == this;
      const ui::LRESULT result = CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (mainWindow) ui::PostQuitMessage(0);
      return result;
    }
    case ui::msg::kInitMenuPopup:
      // The recent files take the place of their placeholder first.
      if (ui::HighWord(uintptr_t(lParam)) == 0)
        if (ui::Application* app = ui::Application::Current())
          app->recentFiles().UpdateMenu(reinterpret_cast<ui::Menu*>(wParam));
      break;
    case ui::msg::kDropFiles:
      // Dropped files open as File Open's do, in the order given.
      if (auto* drop = reinterpret_cast<const ui::DropFiles*>(lParam)) {
        const std::vector<std::string> paths = drop->paths;
        for (const std::string& path : paths)
          OpenFontFile(path, 3);
      }
      return 0;
    default:
      break;
  }
  if (ui::LRESULT result = 0; MacroListEvent(message, wParam, lParam, &result)) return result;
  if (ui::LRESULT result = 0; FrameEvent(message, wParam, lParam, &result)) return result;
  bool handled = false;
  const ui::LRESULT result = HubMessage(message, wParam, lParam, &handled);
  if (handled) return result;
  return CKIVMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Code below the windows reaches the frame through the frame link and the
// registry's frame services while the frame's window exists.
void FMAIN::LinkLowerLayers(bool on) {
  if (on) {
    g_receiverFrame = this;
    SetFrameReceiver(&SendToMainFrame);
    if (!registryFrameInstalled_) registryFrameBefore_ = SetRegistryFrame(&registryFrame_);
    registryFrameInstalled_ = true;
    return;
  }
  if (g_receiverFrame == this) {
    g_receiverFrame = nullptr;
    SetFrameReceiver(nullptr);
  }
  if (registryFrameInstalled_) {
    SetRegistryFrame(registryFrameBefore_);
    registryFrameBefore_ = nullptr;
    registryFrameInstalled_ = false;
  }
}
